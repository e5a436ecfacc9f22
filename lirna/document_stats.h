// TfStats: the statistics window, a read-only document whose fields show the counts of an
// editor; and the character count and number format that document fields share with it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QPushButton;

namespace ov {
class TWPCustomRtfEdit;
class TWPRichText;
class TWPTextObj;
}

namespace ov::lirna {

// The window's document, in the program folder (remade by data/lirna/make_stats.sh).
inline constexpr const char* kStatsTemplate = "lirna/stats.wpt";

// The count with a blank between groups of three digits ("12 345"); "Zero" for 0.
std::string FormatCount(int64_t value);
// The characters of every paragraph of the editor's body, in tree order; 0 without editor or
// text.
int64_t CountAllCharacters(TWPCustomRtfEdit* editor);
// The text of a statistics field ("CHARSCOUNT", "FILENAME", "FILEPATH", "PAGESCOUNT",
// "LINESCOUNT", "WORDSCOUNT"; names in any case) for the editor (null: none); nothing for
// any other name.
std::optional<std::string> StatsFieldText(const TWPTextObj& field, TWPCustomRtfEdit* editor);

class TfStats : public QDialog {
public:
    // Loads the template; EFOpenError-like Exception when it cannot be read.
    explicit TfStats(TWPCustomRtfEdit* editor, QWidget* parent = nullptr);
    ~TfStats() override;

    TWPRichText& wprtStats() const { return *stats_; }
    QPushButton* bClose() const { return close_; }

protected:
    // Esc closes the window wherever the focus is, the document included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWPCustomRtfEdit* editor_;
    TWPRichText* stats_;
    QPushButton* close_;
};

// Shows the statistics of the editor in a modal window.
void ShowStatistics(TWPCustomRtfEdit* editor, QWidget* parent = nullptr);

}  // namespace ov::lirna
