// Autotext: named pieces of formatted text kept in section "AUTOTEKST" of the settings file,
// the dialog that names a new one, and putting one back at the insertion point.
#pragma once

#include <QDialog>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

namespace ov {
class TWPCustomRtfEdit;
}

namespace ov::lirna {

inline constexpr const char* kAutotextSection = "AUTOTEKST";
// The key that holds an entry's length in bytes is this prefix and the title.
inline constexpr const char* kAutotextLengthPrefix = "LEN_";

// A title the settings file can hold as a key: blanks, tabs and every other control character
// (line feeds and carriage returns among them) and "=" become "_"; so does a ";" or "[" at the
// start, which would make the line a comment or a section. A title that begins with "LEN_"
// (in any case) gets a "_" before it, so that it never stands for another entry's length.
std::string AutotextTitle(const std::string& text);

// The title proposed for a selection: its first 15 characters, made a title.
std::string ProposedAutotextTitle(const std::u16string& selection);

// The dialog that names a new entry. "OK" is enabled only with a title; an existing title is
// replaced only after the person agrees, else the dialog stays open for another.
class TFAutotekstNew : public QDialog {
public:
    explicit TFAutotekstNew(const std::string& title, QWidget* parent = nullptr);

    QLineEdit* ETitle() const { return eTitle_; }
    QPushButton* BOK() const { return ok_; }
    std::string Title() const;

private:
    void TitleEdited();
    void OKClicked();

    QLineEdit* eTitle_;
    QPushButton* ok_;
};

// Asks for the title of the block (the selection saved as a document) starting from Title,
// then stores the block and its length. False when the person cancelled; a failed write
// throws.
bool AddAutotext(QWidget* parent, const std::string& title, std::span<const uint8_t> block);

// The titles of the stored entries in the order of the file (the length keys left out).
// False when no list is given.
bool GetAutotextTitles(std::vector<std::string>* list);

// Inserts the entry at the editor's insertion point, its format found from its bytes, and marks
// the document modified. Nothing happens in a read-only editor or when the entry is missing or
// its block is damaged or not of the stored length; true when it was inserted.
bool InsertAutotext(TWPCustomRtfEdit& editor, const std::string& title);

}  // namespace ov::lirna
