// The document properties: counts and variables.
#include "engine/ui/doc_properties.h"

#include "engine/editor/editor_options.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_basis.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/mail_merge.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_block.h"
#include "engine/model/text_style.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>

namespace ov {

namespace {

// The zero stands until ShowStatistics writes the real count; right alignment keeps the digits of
// all rows in line.
QLabel* NewCount(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Words, lines, paragraphs and pages come from the editor's own counters; only the two character
// counts are worked out here. They count UTF-16 units, so a character outside the basic plane
// counts as two.
TWPDocStatistics DocumentStatistics(TWPCustomRtfEdit& editor)
{
    TWPDocStatistics s;
    s.Words = editor.CountWords();
    s.Lines = editor.CountLines();
    s.Paragraphs = editor.CountParagraphs();
    s.Pages = editor.CountPages();
    // Every character of the text shown, read in place: the cursor and the view stay where they
    // are. Objects stand as codes below the tab and count as nothing.
    TWPRTFDataBlock* block = editor.Memo().HasData() ? editor.Memo().ActiveText() : nullptr;
    // Without data or an active text the body is counted; if there is no body either, the loop
    // does not run and adds nothing.
    if (!block) block = editor.BodyText();
    for (TParagraph* p = block ? block->PeekFirstPar() : nullptr; p; p = p->NextInTree())
        for (char16_t c : p->Text()) {
            // A space (32) and a tab (9) count only in the second total. For "a b", a tab and "c",
            // Characters grows by 3 and CharactersWithSpaces by 5.
            if (c > 32) ++s.Characters;
            if (c >= 32 || c == 9) ++s.CharactersWithSpaces;
        }
    return s;
}

// Builds both pages and the buttons but reads nothing from a source, which is not set yet; exec
// fills the controls.
TWPDocProperties::TWPDocProperties(QWidget* parent) : TWPDialogForm(nullptr, "WPDocProperties", parent)
{
    setWindowTitle(QStringLiteral("Document Properties"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The pages are made without a parent because addTab hands them to the tab widget, which then
    // owns them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl->addTab(TabSheet1, QStringLiteral("Statistics"));
    PageControl->addTab(TabSheet2, QStringLiteral("Fields"));

    CWordCount = NewCount(TabSheet1, "CWordCount");
    CCharCount = NewCount(TabSheet1, "CCharCount");
    CCharCountSPC = NewCount(TabSheet1, "CCharCountSPC");
    CParCount = NewCount(TabSheet1, "CParCount");
    CLineCount = NewCount(TabSheet1, "CLineCount");
    CPageCount = NewCount(TabSheet1, "CPageCount");
    auto* grid = new QGridLayout(TabSheet1);
    // Kept in a member, unlike the other captions, because its font is the one the field editor's
    // text is given.
    labWords = NewLabel(TabSheet1, "labWords", "Words", nullptr);
    const std::pair<QLabel*, QLabel*> rows[] = {
        {labWords, CWordCount},
        {NewLabel(TabSheet1, "labCharacters", "Characters", nullptr), CCharCount},
        {NewLabel(TabSheet1, "labCharactersSPC", "Characters with Spaces", nullptr), CCharCountSPC},
        {NewLabel(TabSheet1, "labParagraphs", "Paragraphs", nullptr), CParCount},
        {NewLabel(TabSheet1, "labLines", "Lines", nullptr), CLineCount},
        {NewLabel(TabSheet1, "labPages", "Pages", nullptr), CPageCount},
    };
    int row = 0;
    for (const auto& [caption, count] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(count, row, 1);
        ++row;
    }
    // After the loop row is 6, an empty row below the six counts; it takes the spare height and
    // keeps the counts together at the top.
    grid->setRowStretch(row, 1);

    WPEditFields = new TWPRichText(TabSheet2);
    WPEditFields->setObjectName(QStringLiteral("WPEditFields"));
    WPEditFields->SetWordWrap(true);
    auto* fields = new QVBoxLayout(TabSheet2);
    fields->addWidget(WPEditFields);

    // Not made with NewButton, which turns auto-default off: this is the button Enter should
    // press.
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = NewButton(this, "Button2", "Cancel");
    AddField = NewButton(this, "AddField", "Add");
    // Hidden by hand because the statistics page is in front at first, and the handler that shows
    // or hides the button is connected only after the pages were added.
    AddField->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddField);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int) { AddField->setVisible(PageControl->currentWidget() == TabSheet2); });
    connect(AddField, &QPushButton::clicked, this, &TWPDocProperties::AddNewField);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The fields are stored before accept, so the source is up to date when exec returns
        // Accepted. Cancel and Escape go straight to reject and write nothing.
        StoreFields();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TWPRichText* TWPDocProperties::Source() const
{
    return source_;
}

// Must be called before exec, and the source must outlive the modal run, since OK writes into its
// variables.
void TWPDocProperties::SetSource(TWPRichText* source)
{
    source_ = source;
}

// Counts and fields are rebuilt on every run, so fields typed or added in a cancelled run are gone
// the next time.
int TWPDocProperties::exec()
{
    if (!source_) throw Exception("Assign TWPRichText to \"Source\"");
    ShowStatistics();
    BuildFields();
    return TWPDialogForm::exec();
}

void TWPDocProperties::ShowStatistics()
{
    const TWPDocStatistics s = DocumentStatistics(*source_);
    CWordCount->setText(QString::number(s.Words));
    CCharCount->setText(QString::number(s.Characters));
    CCharCountSPC->setText(QString::number(s.CharactersWithSpaces));
    CParCount->setText(QString::number(s.Paragraphs));
    CLineCount->setText(QString::number(s.Lines));
    CPageCount->setText(QString::number(s.Pages));
}

// Writes one line per visible text variable: its name, a tab, a colon and a merge field holding
// the value. The source is only read here; edits reach it through StoreFields.
void TWPDocProperties::BuildFields()
{
    TWPRichText& ed = *WPEditFields;
    // Protection left by an earlier run is lifted first so that the text can be cleared and
    // written anew.
    ed.SetProtectedProp(0);
    ed.BeginUpdate();
    ed.Clear();
    ed.ApplyFont(labWords->font());
    ed.ChangeTabStop(1440, tkLeft, false, 0, 0);
    TWPRTFExtraDataCollection& variables = source_->RTFVariables();
    bool first = true;
    for (int32_t i = 0; i < variables.Count(); ++i) {
        const TWPRTFExtraDataItem& item = *variables.GetItem(i);
        // Binary data is no text to edit; invisible values are kept out of sight.
        if ((item.Options & wpxInvisible) || item.IsBinary()) continue;
        // The break goes before each line but the first, so no empty line is left at the end. As
        // first changes only after a line was written, skipped variables at the start leave no gap
        // either.
        ed.InputString((first ? "" : "\r") + item.Name + "\t:");
        first = false;
        ed.InsertMergeField(item.Name, Utf8ToUtf16(item.Text), false);
    }
    UseLabelFont();
    // Set once all the text is in: from here on only the contents of the fields can be edited, not
    // the names beside them.
    ed.SetProtectedProp(ProtectBit(wpprotect::ppAllExceptForEditFields));
    ed.SetCPPosition(0);
    ed.EndUpdate();
    ed.ReformatAll(true, false);
}

// Works by selecting the whole text, which disturbs selection and cursor, so BuildFields and
// AddNewField place the cursor after calling it.
void TWPDocProperties::UseLabelFont()
{
    // Every line in the one font, the fields' texts too.
    WPEditFields->SelectAll();
    WPEditFields->ApplyFont(labWords->font());
    WPEditFields->HideSelection();
}

// Adds a line for a new name to the field editor only; the variable itself comes into being when
// OK runs StoreFields. A cancelled query or an empty name changes nothing but the page in front.
void TWPDocProperties::AddNewField()
{
    PageControl->setCurrentWidget(TabSheet2);
    const std::optional<std::string> name = Dialogs().InputQuery(this, "Add Document Field", "Name", "");
    if (!name || name->empty()) return;
    TWPRichText& ed = *WPEditFields;
    ed.SetProtectedProp(0);
    ed.BeginUpdate();
    // The first field starts the text rather than leave an empty line above it.
    const TParagraph* first = ed.BodyText() ? ed.BodyText()->PeekFirstPar() : nullptr;
    // Empty means no paragraph at all, or a single one without characters. An empty first
    // paragraph followed by another does not count, and the new line then starts with a break.
    const bool empty = !first || (first->CharCount() == 0 && !first->NextInTree());
    // The largest position stands for the end of the text, so the new line follows the last one.
    ed.SetCPPosition(INT32_MAX);
    ed.InputString((empty ? "" : "\r") + *name + "\t:");
    TWPTextObj* field = ed.InsertMergeField(*name, u" ", true);
    // Remembered before UseLabelFont reselects everything, then restored so that the user can type
    // the value at once.
    const int32_t inField = ed.CPPosition();
    UseLabelFont();
    if (field) ed.SetCPPosition(inField);
    ed.SetProtectedProp(ProtectBit(wpprotect::ppAllExceptForEditFields));
    ed.EndUpdate();
    ed.ReformatAll(true, false);
    ed.setFocus();
}

// Uses a mail merge over the field editor as a way to visit its fields: the handler reads each
// field's text and supplies no replacement. A value still equal to its variable is skipped, so
// "Plan" left alone writes nothing, while "Plan B" is stored; a name without a variable is added.
void TWPDocProperties::StoreFields()
{
    TWPRTFExtraDataCollection& variables = source_->RTFVariables();
    bool changed = false;
    WPEditFields->OnMailMergeGetText = [&](TWPCustomRtfEdit&, const std::string& name,
                                           TWPMMInsertTextContents& contents) {
        const std::string text = contents.GetFieldText();
        const TWPRTFExtraDataItem* before = variables.Find(name, false);
        if (before && before->Text == text) return;
        variables.SetTextAppend(name, text, false);
        changed = true;
    };
    WPEditFields->MergeText("");
    // The handler refers to local variables of this method, so it must be gone before the method
    // returns.
    WPEditFields->OnMailMergeGetText = nullptr;
    // Variables written are a change of the document, to be saved.
    if (changed) source_->SetModified(true);
}

}  // namespace ov
