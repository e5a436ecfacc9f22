/*
 * Shows a modal window of figures about a document, laid out by a template whose named fields are
 * answered from the editor under inspection. ShowStatistics builds the dialog; its constructor
 * loads the template into a read-only text view and hooks a callback that passes each field to
 * StatsFieldText. That function picks the figure by the field's name and asks the editor for it at
 * that moment, so nothing is stored in between. The dialog keeps a bare pointer to the editor,
 * which must outlive it; a null one yields placeholder texts.
 */
#include "lirna/document_stats.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "engine/editor/rich_text.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/sys/special_folders.h"

namespace ov::lirna {

namespace {

// A folder text this long or longer is cut to kPathShown characters and "...".
constexpr size_t kPathCut = 31;
// Both limits count UTF-16 units, not bytes, so "ó" counts once: a folder of 30 units is shown
// whole, one of 31 as its first 30 and the dots.
constexpr size_t kPathShown = 30;

std::string FileNameOf(TWPCustomRtfEdit* editor)
{
    return editor != nullptr ? editor->LastFileName() : std::string();
}

// "/home/a/x.rtf" gives "/home/a/"; an empty name or one without a slash gives "Brak".
std::string FolderText(const std::string& fileName)
{
    if (fileName.empty()) return "Brak";
    const size_t slash = fileName.rfind('/');
    // The folder keeps its closing separator, as a path is shown to be continued.
    const std::u16string folder = Utf8ToUtf16(slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1));
    if (folder.empty()) return "Brak";
    if (folder.size() < kPathCut) return Utf16ToUtf8(folder);
    return Utf16ToUtf8(folder.substr(0, kPathShown)) + "...";
}

}  // namespace

// Groups the digits in threes from the right, so 1234567 becomes "1 234 567" and -1234 becomes "-1
// 234".
std::string FormatCount(int64_t value)
{
    if (value == 0) return "Zero";
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The test looks at the digits still to come; i > 0 keeps 123456, with six to come at the
        // start, from beginning with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return negative ? "-" + text : text;
}

int64_t CountAllCharacters(TWPCustomRtfEdit* editor)
{
    if (editor == nullptr || editor->RTFData() == nullptr) return 0;
    TWPRTFDataBlock* body = nullptr;
    try {
        body = editor->BodyText();
    } catch (const Exception&) {
        // A document without a body has no characters.
        return 0;
    }
    int64_t count = 0;
    for (TParagraph* par = body != nullptr ? body->FirstPar() : nullptr; par != nullptr; par = par->NextInTree())
        count += par->CharCount();
    return count;
}

// An empty result means that the name is none of these, which differs from a figure of zero. Pages
// are not grouped: 1200 pages read "1200", 1200 lines "1 200".
std::optional<std::string> StatsFieldText(const TWPTextObj& field, TWPCustomRtfEdit* editor)
{
    if (field.NameMatches("CHARSCOUNT")) return FormatCount(CountAllCharacters(editor));
    if (field.NameMatches("FILENAME")) {
        const std::string name = std::filesystem::path(FileNameOf(editor)).filename().string();
        return name.empty() ? std::string("Bez nazwy") : name;
    }
    if (field.NameMatches("FILEPATH")) return FolderText(FileNameOf(editor));
    if (field.NameMatches("PAGESCOUNT")) return editor != nullptr ? std::to_string(editor->CountPages()) : "0";
    if (field.NameMatches("LINESCOUNT")) return editor != nullptr ? FormatCount(editor->CountLines()) : "0";
    if (field.NameMatches("WORDSCOUNT")) return editor != nullptr ? FormatCount(editor->CountWords()) : "0";
    return std::nullopt;
}

TfStats::TfStats(TWPCustomRtfEdit* editor, QWidget* parent)
    : QDialog(parent), editor_(editor), stats_(new TWPRichText(this)), close_(new QPushButton(this))
{
    setObjectName("fStats");
    setWindowTitle(QString::fromUtf8("Statystyki"));
    setWindowFlag(Qt::Tool);
    stats_->setObjectName("wprtStats");
    const std::string templateFile = ProgramFolder() + "/" + kStatsTemplate;
    if (!stats_->LoadFromFile(templateFile, true, "WPT"))
        throw Exception("Nie można odczytać szablonu statystyk: " + templateFile);
    // A field StatsFieldText does not know keeps the text it came with.
    stats_->Memo().OnTextObjGetTextEx = [this](TCanvas*, TWPTextObj& object, std::u16string& text, int32_t&, int32_t&,
                                               TWPTextObj*&, int32_t, int32_t) {
        if (const std::optional<std::string> shown = StatsFieldText(object, editor_)) text = Utf8ToUtf16(*shown);
    };
    stats_->SetReadonly(true);
    stats_->SetLayoutMode(0);
    stats_->ScrollBars = ssNone;
    stats_->SetModified(false);
    stats_->setFixedSize(400, 128);
    // Key presses go to the view while it has the focus, so Escape has to be caught there before
    // the view handles it.
    stats_->installEventFilter(this);

    close_->setObjectName("bClose");
    close_->setText(QString::fromUtf8("Zamknij"));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stats_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Runs last, with the callback and the fixed size already in place.
    stats_->ReformatAll(true, false);
}

TfStats::~TfStats() = default;

// Returning true stops Escape from reaching the view; other events take the usual way.
bool TfStats::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the window closes; the result is dropped, as closing by button or by Escape changes
// nothing.
void ShowStatistics(TWPCustomRtfEdit* editor, QWidget* parent)
{
    TfStats form(editor, parent);
    form.exec();
}

}  // namespace ov::lirna
