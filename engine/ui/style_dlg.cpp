// The style sheet manager: the working copy in the sample editor, the list, the commands, and
// copying the styles in and back.
#include "engine/ui/style_dlg.h"

#include "engine/editor/par_style_collection.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/dialog_undo.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/style_commands.h"
#include "engine/ui/style_sheet_files.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

// Character attributes are IDs 1 to 16; the rest belongs to the paragraph.
constexpr int32_t kLastCharAttr = 16;
// What SelectionChanged copies to the page sample. Character attributes are left out; they show in
// the one-line preview instead.
constexpr int32_t kParagraphGroups = TWPTextStyle::kasParAttrs | TWPTextStyle::kasBorders |
                                     TWPTextStyle::kasMoreParAttrs | TWPTextStyle::kasTabs;
// DrawStyleSample limits the letters to the entry's height less 2, so here to 22 pixels.
constexpr int kEntryHeight = 24;

// Hands the painting of a list entry to the form, because the look of a style comes from the
// working style sheet and not from the list item.
class TStyleEntryDelegate : public QStyledItemDelegate {
public:
    explicit TStyleEntryDelegate(TWPStyleDefinition* form) : QStyledItemDelegate(form), form_(form) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses the same painter for the other entries, so the font and brush set here
        // must not outlast this one.
        painter->save();
        TQtCanvas canvas(*painter);
        const QRect r = option.rect;
        // QRect::right() and bottom() name the last pixel inside, while TRect ends one past it: an
        // entry 160 wide at 0 has right() 159 and passes 160.
        form_->PaintEntry(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, index.row(),
                          option.state & QStyle::State_Selected);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {160, kEntryHeight}; }

private:
    // Not owned: the form is the delegate's parent and deletes it.
    TWPStyleDefinition* form_;
};

QToolButton* NewSpeedButton(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// A label that is never laid out and only carries a text the code reads back later, so the text
// can be replaced on the form like any other caption.
QLabel* HiddenLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
    return label;
}

TParagraph* FirstPar(TWPCustomRtfEdit& editor)
{
    return editor.RTFData() ? editor.BodyText()->FirstPar() : nullptr;
}

}  // namespace

// Builds the form around two small editors. The style sheet in TemplateWP is the working copy that
// the list, the commands and OneStyleDlg use; WPRichText1 only shows paragraph formatting. The
// editor may be null, and the commands that act on its document check for that.
TWPStyleDefinition::TWPStyleDefinition(TWPStyleDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent)
    : TWPDialogForm(dialog, "WPStyleDefinition", parent), editor_(editor)
{
    setWindowTitle(QStringLiteral("Paragraph Styles"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setItemDelegate(new TStyleEntryDelegate(this));
    ListBox1->setMinimumWidth(200);

    TemplateWP = new TWPRichText(this);
    TemplateWP->setObjectName(QStringLiteral("TemplateWP"));
    TemplateWP->setMinimumWidth(300);
    TemplateWP->setFixedHeight(56);
    TemplateWP->setFocusPolicy(Qt::NoFocus);
    TemplateWP->ScrollBars = ssNone;
    TemplateWP->Clear();
    TemplateWP->SetLayoutMode(0);
    TemplateWP->Header().SetLeftMargin(0);
    TemplateWP->Header().SetRightMargin(0);
    TemplateWP->Header().SetPageWidth(4400);
    // A placeholder until showEvent puts in the text of labPreviewText.
    TemplateWP->InputString("Abcd Abcd Abcd Abcd Abcd Abcd Abcd Abcd Abcd Abcd.");
    TemplateWP->SetReadonly(true);

    WPRichText1 = new TWPRichText(this);
    WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
    WPRichText1->setMinimumSize(300, 170);
    WPRichText1->ScrollBars = ssNone;
    WPRichText1->Clear();
    WPRichText1->SetLayoutMode(0);
    // At half size a page of this width fits the sample's width.
    WPRichText1->Header().SetLeftMargin(360);
    WPRichText1->Header().SetRightMargin(360);
    WPRichText1->Header().SetPageWidth(8400);
    WPRichText1->SetZooming(50);
    std::string filler = "Aaaa";
    for (int i = 0; i < 12; ++i) filler += " bbb ccc ddd eee aaa";
    // Two breaks make three paragraphs. SelectionChanged formats the middle one, so its indents
    // and spacing can be seen against plain neighbours.
    WPRichText1->InputString(filler + ".\r" + filler + " " + filler + ".\r" + filler + ".");
    WPRichText1->setEnabled(false);

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setEnabled(false);
    BasedOn = new QLineEdit(this);
    BasedOn->setObjectName(QStringLiteral("BasedOn"));
    BasedOn->setEnabled(false);

    btnChangeStyle = NewButton(this, "btnChangeStyle", "&Change");
    btnChangeStyle->setToolTip(QStringLiteral("Change this Style"));
    NewStyle = NewSpeedButton(this, "NewStyle", "New", "Create a new Style");
    DelStyle = NewSpeedButton(this, "DelStyle", "Delete", "Delete the style");
    LoadStyleSheet = NewSpeedButton(this, "LoadStyleSheet", "Load", "Load a stylesheet");
    SaveStyleSheet = NewSpeedButton(this, "SaveStyleSheet", "Save", "Save this stylesheet");
    LocateThisStyleInText = NewSpeedButton(this, "LocateThisStyleInText", "Locate", "Locate the selected style in the text");
    LocateThisStyleInText->setEnabled(false);
    ParCommands = new QMenu(this);
    ParCommands->setObjectName(QStringLiteral("ParCommands"));
    QAction* normalizeThis = ParCommands->addAction(QStringLiteral("Normalize this Paragraph"));
    normalizeThis->setObjectName(QStringLiteral("NormalizeThisParagraph"));
    QAction* normalizeAll = ParCommands->addAction(QStringLiteral("Normalize all Paragraphs"));
    normalizeAll->setObjectName(QStringLiteral("NormalizeAllParagraphs"));
    LocateThisStyleInText->setMenu(ParCommands);
    // A click on the button itself locates; only the arrow beside it opens the menu with the
    // normalizing commands.
    LocateThisStyleInText->setPopupMode(QToolButton::MenuButtonPopup);

    ValueLines = new QPlainTextEdit(this);
    ValueLines->setObjectName(QStringLiteral("ValueLines"));
    ValueLines->setReadOnly(true);
    ValueLines->setMaximumHeight(60);
    // Takes the place of labFontPreview when ShowValueList is set and a style is selected.
    ValueLines->hide();
    labPreviewText = HiddenLabel(this, "labPreviewText", "The quick brown fox jumps");
    labNewStyleName = HiddenLabel(this, "labNewStyleName", "New Style");
    labFontPreview = new QLabel(QStringLiteral("Preview - Font"), this);
    labFontPreview->setObjectName(QStringLiteral("labFontPreview"));

    btnOk = NewButton(this, "btnOk", "&Ok");
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {NewStyle, DelStyle, LoadStyleSheet, SaveStyleSheet, LocateThisStyleInText}) tools->addWidget(b);
    tools->addStretch();
    auto* fields = new QGridLayout;
    fields->addWidget(NewLabel(this, "labName", "Name", NameEdit), 0, 0);
    fields->addWidget(NameEdit, 0, 1);
    fields->addWidget(NewLabel(this, "labBasedOn", "Based on", BasedOn), 1, 0);
    fields->addWidget(BasedOn, 1, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(labFontPreview);
    right->addWidget(TemplateWP);
    right->addWidget(ValueLines);
    right->addWidget(WPRichText1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(ListBox1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnChangeStyle);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    OneStyleDlg = std::make_unique<TWPOneStyleDlg>();
    // Binds the single-style dialog to the working copy, so its edits reach the real document only
    // when this form is accepted.
    OneStyleDlg->SetEditBox(TemplateWP);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ChangeClick(); });
    connect(btnChangeStyle, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(NewStyle, &QToolButton::clicked, this, [this] { NewClick(); });
    connect(DelStyle, &QToolButton::clicked, this, [this] { DeleteClick(); });
    connect(LoadStyleSheet, &QToolButton::clicked, this, [this] { LoadClick(); });
    connect(SaveStyleSheet, &QToolButton::clicked, this, [this] { SaveClick(); });
    connect(LocateThisStyleInText, &QToolButton::clicked, this, [this] { LocateClick(); });
    connect(normalizeThis, &QAction::triggered, this, [this] { NormalizeThisClick(); });
    connect(normalizeAll, &QAction::triggered, this, [this] { NormalizeAllClick(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TWPOneStyleDlg is a complete type, as the smart pointer needs in order to
// delete it.
TWPStyleDefinition::~TWPStyleDefinition() = default;

// The cast holds because the constructor takes nothing but a TWPStyleDlg as its dialog.
TWPStyleDlg& TWPStyleDefinition::Component() const
{
    return *static_cast<TWPStyleDlg*>(Dialog());
}

void TWPStyleDefinition::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // Show events can come more than once, for instance after the window was minimized; the text
    // is replaced on the first only.
    if (previewShown_) return;
    previewShown_ = true;
    // The sample shows the (localized) preview text in place of the placeholder.
    TemplateWP->SetReadonly(false);
    TemplateWP->SelectAll();
    TemplateWP->InputString(labPreviewText->text().toStdString());
    TemplateWP->HideSelection();
    TemplateWP->SetReadonly(true);
    TemplateWP->ReformatAll(true, true);
    ListBox1->setFocus();
}

// Rebuilds the list from the working copy and leaves nothing selected. Callers that want a
// selection make it afterwards with SelectStyle.
void TWPStyleDefinition::FillList()
{
    std::vector<std::string> names;
    TemplateWP->RTFData()->Props()->ParStyles().GetStyleList(names, false, std::string());
    // Clearing and filling would otherwise fire currentRowChanged and run SelectionChanged on a
    // half-built list. It is called once by hand at the end instead.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    for (const std::string& name : names) ListBox1->addItem(ToQString(name));
    ListBox1->setCurrentRow(-1);
    // Depends on there being styles, not on a selection; DeleteClick returns by itself when none
    // is selected.
    DelStyle->setEnabled(!names.empty());
    btnChangeStyle->setEnabled(false);
    SelectionChanged();
}

// Empty when no row is current, which the callers take as "no style selected".
std::string TWPStyleDefinition::SelectedName() const
{
    QListWidgetItem* item = ListBox1->currentRow() >= 0 ? ListBox1->currentItem() : nullptr;
    return item ? item->text().toStdString() : std::string();
}

// Compares without regard to case and takes the first match. Setting the row fires
// currentRowChanged, which refreshes the samples. Without a match the selection stays as it was.
bool TWPStyleDefinition::SelectStyle(const std::string& name)
{
    for (int row = 0; row < ListBox1->count(); ++row)
        if (ListBox1->item(row)->text().compare(ToQString(name), Qt::CaseInsensitive) == 0) {
            ListBox1->setCurrentRow(row);
            return true;
        }
    return false;
}

// Brings both samples, the fields and the buttons in line with the selected row. It first resets
// everything and then fills it in, so that an empty selection, or a name the sheet does not know,
// leaves the samples plain.
void TWPStyleDefinition::SelectionChanged()
{
    TParagraph* preview = FirstPar(*TemplateWP);
    TParagraph* page = FirstPar(*WPRichText1);
    TParagraph* sample = page ? page->NextInTree() : nullptr;
    // Only the attributes copied below may show. Anything left from the style selected before
    // would mix with those the new one does not set.
    preview->ClearParAttributes();
    preview->ClearCharAttributes(false);
    preview->SetStyleID(0);
    if (sample) sample->ClearParAttributes();
    TWPRTFProps* working = TemplateWP->RTFData()->Props();
    // The page sample has its own document, which must know the same number styles before the
    // paragraph attributes arrive.
    WPRichText1->RTFData()->Props()->NumberStyles().Assign(working->NumberStyles());
    NameEdit->clear();
    BasedOn->clear();

    const std::string name = SelectedName();
    const bool selected = !name.empty();
    btnChangeStyle->setEnabled(selected);
    // Enter opens the selected style for editing; with nothing selected it accepts the form.
    btnChangeStyle->setDefault(selected);
    btnOk->setDefault(!selected);
    LocateThisStyleInText->setEnabled(selected);
    if (selected) {
        NameEdit->setText(ToQString(name));
        if (TWPRTFStyleElement* style = working->ParStyles().FindStyleByName(name)) {
            // Replaces the list's text with the name as the sheet has it. ChangeClick passes this
            // field on to the single-style dialog.
            NameEdit->setText(ToQString(style->Name()));
            std::string base;
            style->TextStyle().GetStyleName(base);
            BasedOn->setText(ToQString(base));
            // Both ends are in the working document, so the attributes can be copied directly, IDs
            // 1 to 16.
            preview->CopyAttrRange(&style->TextStyle(), 1, kLastCharAttr);
            if (sample) {
                // The page sample is another document: the attributes go over as texts.
                TStringList lines;
                style->TextStyle().GetAttrStrings(lines, kParagraphGroups);
                sample->SetAttrStrings(lines, kParagraphGroups, nullptr);
            }
            if (Component().ShowValueList) {
                std::string text;
                style->TextStyle().GetBaseStyleDUDAZ(text);
                ValueLines->setPlainText(ToQString(text));
                ValueLines->show();
                labFontPreview->hide();
            }
        }
    } else if (Component().ShowValueList) {
        ValueLines->hide();
        labFontPreview->show();
    }
    // The attributes were changed on the paragraphs themselves, so they are marked before the two
    // calls that lay the samples out again.
    preview->IncludeState(wpps::NeedsReformat);
    if (sample) sample->IncludeState(wpps::NeedsReformat);
    TemplateWP->ReformatAll(true, true);
    WPRichText1->ReformatAll(true, true);
    TemplateWP->viewport()->update();
    WPRichText1->viewport()->update();
    // The entries are drawn in the look of their styles, so they are painted afresh too.
    ListBox1->viewport()->update();
}

// Draws one entry in the order background, name, frame; each would be covered if it came before
// the one ahead of it.
void TWPStyleDefinition::PaintEntry(TCanvas& canvas, const TRect& rect, int row, bool selected)
{
    QListWidgetItem* item = ListBox1->item(row);
    // item() gives null for a row outside the list.
    if (!item) return;
    canvas.Brush().Color = selected ? clHighlight : clWindow;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(rect);
    // The fallback colour: DrawStyleSample replaces it only when the style sets a colour of its
    // own.
    canvas.Font().Color = clWindowText;
    DrawStyleSample(*TemplateWP, item->text().toStdString(), canvas, rect);
    if (selected) {
        canvas.Brush().Color = clBtnShadow;
        canvas.FrameRect(rect);
    }
}

// Runs the single-style dialog on the working copy, for a new style or the named one. Once saved,
// it notes the name for CopyBack, rebuilds the list and selects the style again.
void TWPStyleDefinition::RunOneStyle(bool newStyle, const std::string& name)
{
    TWPOneStyleDlg& one = *OneStyleDlg;
    // Never below 1: a form at x = -40 passes Left = 1.
    one.Left = std::max(1, x());
    one.Top = std::max(1, y());
    one.StyleName = name;
    one.ProcessUpdate = false;
    // Emptied so that a name from an earlier run cannot be taken for the result of this one.
    one.SavedName.clear();
    const bool saved = newStyle ? one.ExecuteNewStyle() : one.Execute();
    if (!saved) return;
    // The name the style carries now: a renamed or new style is applied again on OK by it.
    std::vector<std::string>& edited = Component().EditedNames;
    // A style edited several times is noted once, so CopyBack handles it once.
    if (std::find(edited.begin(), edited.end(), one.SavedName) == edited.end()) edited.push_back(one.SavedName);
    FillList();
    // Must follow FillList, which drops the selection; the saved name may also differ from the one
    // passed in.
    SelectStyle(one.SavedName);
}

void TWPStyleDefinition::ChangeClick()
{
    const std::string name = SelectedName();
    if (name.empty()) return;
    if (Component().OnBeforeStyleEdit) {
        bool cancel = false;
        // The handler can veto the edit by setting cancel, before the dialog opens.
        Component().OnBeforeStyleEdit(this, name, cancel);
        if (cancel) return;
    }
    RunOneStyle(false, NameEdit->text().toStdString());
}

void TWPStyleDefinition::NewClick()
{
    RunOneStyle(true, labNewStyleName->text().toStdString());
}

void TWPStyleDefinition::DeleteClick()
{
    const std::string name = SelectedName();
    if (name.empty()) return;
    if (Component().OnBeforeStyleDelete) {
        bool cancel = false;
        Component().OnBeforeStyleDelete(this, name, cancel);
        if (cancel) return;
    }
    // The button's hint names what it does ("Usuń styl"): asked about a style, it is a question.
    const std::string question = DelStyle->toolTip().toStdString() + " " + name + "?";
    // Anything but Yes, closing the box included, keeps the style.
    if (Dialogs().MessageBox(this, question, windowTitle().toStdString(), TMsgIcon::Warning, TMsgButtons::YesNo) !=
        TMsgResult::Yes)
        return;
    TWPRTFStyleCollection& sheet = TemplateWP->RTFData()->Props()->ParStyles();
    for (int32_t i = 0; i < sheet.Count(); ++i)
        if (sheet.GetItem(i)->Name() == name) {
            // Removes the style from the working copy only, so cancelling the form brings it back.
            // The loop ends at once because the items behind the deleted one move up and the count
            // shrinks.
            sheet.Delete(i);
            break;
        }
    FillList();
}

// The component's own filter wins; the built-in one serves when that is empty.
std::string TWPStyleDefinition::Filter() const
{
    const std::string& own = Component().FilterString;
    return own.empty() ? VCLString(meFilterCSS) : own;
}

void TWPStyleDefinition::LoadClick()
{
    TFileQuestion question;
    question.Filter = Filter();
    const std::optional<std::string> file = Dialogs().OpenFile(this, question);
    // No value means the question was cancelled.
    if (!file) return;
    try {
        LoadStyleSheetFile(*TemplateWP, *file);
    } catch (const Exception& error) {
        Dialogs().MessageBox(this, error.what(), windowTitle().toStdString(), TMsgIcon::Error);
    }
    // Runs after a failure too, because the load may have taken in some styles before it threw.
    FillList();
}

void TWPStyleDefinition::SaveClick()
{
    TFileQuestion question;
    question.Filter = Filter();
    question.DefaultExt = "css";
    const std::optional<std::string> file = Dialogs().SaveFile(this, question);
    if (!file) return;
    try {
        // Writes the working copy, so the file has edits that have not yet been accepted with OK.
        SaveStyleSheetFile(*TemplateWP, *file, Component().SaveCSSAsDUDAZ);
    } catch (const Exception& error) {
        Dialogs().MessageBox(this, error.what(), windowTitle().toStdString(), TMsgIcon::Error);
    }
}

void TWPStyleDefinition::LocateClick()
{
    const std::string name = SelectedName();
    if (!editor_ || name.empty()) return;
    const bool found = locateFromStart_ ? LocateStyle(*editor_, name, nullptr) : LocateNextStyle(*editor_, name);
    // After a hit the next click goes on from the cursor; after a miss it starts at the beginning
    // again. The flag belongs to the form and not to a style, so a newly selected style is also
    // searched from the cursor, with LocateNextStyle wrapping round.
    locateFromStart_ = !found;
}

// Strips the paragraph at the cursor in the editor's document, whichever style is selected in the
// list. It acts at once, not on the working copy.
void TWPStyleDefinition::NormalizeThisClick()
{
    TParagraph* par = editor_ && editor_->RTFData() ? editor_->TextCursor().CaretPar() : nullptr;
    if (!par) return;
    {
        TWPDialogChange change(*editor_);
        // Recorded before the paragraph is touched, so that undo has the text as it was.
        change.RecordAllText();
        NormalizeParagraph(*par);
    }
    DocumentChanged = true;
    // NormalizeParagraph only marks the lines as invalid; this asks for the new layout, after the
    // change object's block has ended.
    editor_->DelayedReformat();
}

void TWPStyleDefinition::NormalizeAllClick()
{
    const std::string name = SelectedName();
    if (!editor_ || name.empty()) return;
    {
        TWPDialogChange change(*editor_);
        change.RecordAllText();
        // The name is looked up in the editor's own style sheet, so a style that so far exists
        // only in the working copy matches nothing. Unlike NormalizeParagraph, this call requests
        // the reformat itself.
        NormalizeParagraphsOfStyle(*editor_, name);
    }
    DocumentChanged = true;
}

// --- the component ---

TWPStyleDlg::TWPStyleDlg(QObject* parent) : TWPCustomAttrDlg(parent) { }

TWPStyleDlg::~TWPStyleDlg() = default;

void TWPStyleDlg::SetEditBox(TWPCustomRtfEdit* editor)
{
    TWPCustomAttrDlg::SetEditBox(editor);
    // Editor and style collection exclude each other. A null editor leaves the collection in
    // place, so clearing one does not lose the other.
    if (editor) styleCollection_ = nullptr;
}

void TWPStyleDlg::SetStyleCollection(TWPStyleCollection* collection)
{
    styleCollection_ = collection;
    // Calls the base version because only the stored editor has to go; the collection was set just
    // above.
    if (collection) TWPCustomAttrDlg::SetEditBox(nullptr);
}

// Moves the working styles into props and then mends the paragraphs. The old numbers and names
// must be read before the sheet is overwritten, as a deleted style's name is found nowhere else
// afterwards.
void TWPStyleDlg::CopyBack(TWPRTFProps& props, TWPRichText& working)
{
    TWPRTFProps& from = *working.RTFData()->Props();
    TWPRTFStyleCollection& sheet = props.ParStyles();
    // Styles keep their numbers; a paragraph of a deleted style takes a style of the same name,
    // when one was made, else none.
    const std::vector<std::pair<int32_t, std::string>> before = sheet.StyleNumbersAndNames();
    props.NumberStyles().Assign(from.NumberStyles());
    sheet.Assign(from.ParStyles());
    // A style that is still there (perhaps renamed) keeps its paragraphs.
    std::vector<std::pair<int32_t, std::string>> renumbering = before;
    // If style 3 was renamed from "Note" to "Remark", its pair becomes 3 and "Remark", so its
    // paragraphs stay with it. If style 5, "Quote", was deleted, the pair keeps "Quote", and a new
    // style of that name can take over the paragraphs.
    for (auto& [number, name] : renumbering)
        if (TWPRTFStyleElement* kept = sheet.FindStyleByNumber(number)) name = kept->Name();
    sheet.RenumberParagraphs(renumbering);
    // Comes after the renumbering, so the paragraphs already point to their final styles. A name
    // in EditedNames whose style was deleted or renamed later finds nothing and is skipped.
    if (OverwriteAttr)
        for (const std::string& name : EditedNames)
            if (TWPRTFStyleElement* style = sheet.FindStyleByName(name)) style->UpdateUsingParagraphs(true, true);
    props.RequestReformat();
}

// Lets the user edit a copy of the styles and writes it back on OK. The source is the style
// collection if set, else the editor, else RTFProps, and the same order decides where the result
// goes. True means accepted, even if nothing was changed.
bool TWPStyleDlg::Execute()
{
    TWPCustomRtfEdit* editor = EditBox();
    if (!styleCollection_ && !editor && !RTFProps)
        throw Exception("Need Style Collection or Editor or runtime property RTFProps!");
    TWPStyleDefinition form(this, editor);
    TWPDialogUndoFence fence(editor);
    // Names from an earlier run would make CopyBack rewrite paragraphs of styles not edited this
    // time.
    EditedNames.clear();
    TWPRichText& working = *form.TemplateWP;
    TWPRTFProps& workingProps = *working.RTFData()->Props();
    if (styleCollection_) {
        styleCollection_->ApplyToEditor(working);
    } else {
        TWPRTFProps* source = editor ? editor->RTFData()->Props() : RTFProps;
        workingProps.NumberStyles().Assign(source->NumberStyles());
        workingProps.ParStyles().Assign(source->ParStyles());
    }
    // Locating and normalizing need a document with a cursor, so the button and its menu disappear
    // without an editor.
    form.LocateThisStyleInText->setVisible(editor != nullptr);
    // The working copy is filled by now, so the hook gets a complete form; the list is built
    // afterwards and shows any styles it changed.
    if (!BeforeExecute(&form)) return false;
    form.FillList();
    // Starts on the style in use at the cursor; if the list lacks it, nothing is selected.
    if (editor) form.SelectStyle(editor->CurrentStyleName());
    const bool ok = form.exec() == QDialog::Accepted;
    // Told before the result is looked at, because the normalizing commands change the document
    // directly, even when the form is then cancelled.
    fence.Closed(form.DocumentChanged);
    if (!ok) return false;

    if (styleCollection_) {
        // Taking styles from an editor adds only the names the collection lacks: emptied first,
        // it takes the working copy whole, changed and deleted styles too.
        styleCollection_->Styles().Clear();
        styleCollection_->GetFromEditor(&working);
        styleCollection_->ApplyToProps(nullptr, false);
    } else if (editor) {
        {
            // The styles and the paragraphs they renumber or rewrite come back as one step.
            TWPDialogChange change(*editor);
            // Both are recorded ahead of CopyBack, which replaces the sheet and may renumber or
            // rewrite paragraphs.
            change.RecordStyleSheet();
            change.RecordAllText();
            CopyBack(*editor->RTFData()->Props(), working);
        }
        editor->ReformatAll(true, false);
        // The styles of the document changed: closing it must ask whether to keep them.
        editor->SetModified(true);
        editor->viewport()->update();
    } else {
        // Bare properties have no editor to record undo, repaint or mark as modified; the reformat
        // request in CopyBack is all that follows.
        CopyBack(*RTFProps, working);
    }
    return true;
}

}  // namespace ov
