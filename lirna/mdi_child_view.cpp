// The document window's view: rulers and gutter round the editor, the banner over a header or
// footer being edited, its layout, zoom and editing actions, the style keys, and links.
#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <filesystem>

#include "engine/editor/gutter.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/ruler.h"
#include "engine/editor/vert_ruler.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_style.h"
#include "lirna/document_stats.h"
#include "lirna/hyperlinks.h"
#include "lirna/mdi_child.h"
#include "platform/qt/cursor_table.h"
#include "platform/core/unicode.h"
#include "platform/qt/key_translation.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

constexpr const char* kHeaderBanner = "T R Y B   E D Y C J I   N A G Ł Ó W K A";
constexpr const char* kFooterBanner = "T R Y B   E D Y C J I   S T O P K I";

// The caption is read as UTF-8, so the Polish letters in the literals survive. The owner frees the
// action. Nothing is connected here: each caller adds its own handler.
QAction* MakeAction(QWidget* owner, const char* name, const char* caption, bool checkable)
{
    auto* action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

// Whether the document holds a text object of that name (any case).
bool HasObjectNamed(TWPRichText& editor, const char* name)
{
    // An editor without data is not asked for its body, and a missing body counts as holding no
    // such object.
    TWPRTFDataBlock* body =
        editor.Memo().HasData() ? editor.RTFData()->FindBlock(wpIsBody, wpraOnAllPages, "", 0) : nullptr;
    if (body == nullptr) return false;
    const QString wanted = QString::fromLatin1(name);
    // NextInTree goes down into nested paragraphs too, so an object inside a table cell is found
    // as well. The walk stops at the first match.
    for (TParagraph* par = body->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        for (int32_t pos = 0; pos < par->CharCount(); ++pos)
            if (const auto* object = dynamic_cast<const TWPTextObj*>(par->ObjectAt(pos)))
                if (QString::fromStdString(object->Name()).compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Builds the widgets first, then the actions, then the editor's handlers. It needs editor_ to
// exist already, and it must run before the methods below, which use the actions, the banner and
// its label without checking them for null.
void TWPMDIChild::BuildView()
{
    InfoPanel = new QWidget(this);
    InfoPanel->setObjectName("InfoPanel");
    // A plain child widget does not paint its own background unless told to. Without this the
    // yellow set in the palette would not show.
    InfoPanel->setAutoFillBackground(true);
    QPalette palette = InfoPanel->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 186));
    InfoPanel->setPalette(palette);
    LInfo = new QLabel(InfoPanel);
    LInfo->setObjectName("LInfo");
    QFont bold = LInfo->font();
    bold.setBold(true);
    LInfo->setFont(bold);
    LInfo->setAlignment(Qt::AlignCenter);
    auto* bannerLayout = new QHBoxLayout(InfoPanel);
    bannerLayout->setContentsMargins(4, 3, 4, 3);
    bannerLayout->addWidget(LInfo);
    // The banner starts hidden because editing starts in the body. ShowEditedText shows it when a
    // header or footer is being edited.
    InfoPanel->hide();

    WPRuler1 = new TWPRuler(this);
    WPRuler1->setObjectName("WPRuler1");
    WPRuler1->setFixedHeight(26);
    WPVertRuler1 = new TWPVertRuler(this);
    WPVertRuler1->setObjectName("WPVertRuler1");
    WPVertRuler1->setFixedWidth(26);
    WPGutter1 = new TWPGutter(this);
    WPGutter1->setObjectName("WPGutter1");
    WPGutter1->setFixedWidth(42);
    WPGutter1->hide();
    // The document beside the mail-merge panel.
    SplitterDB = new QSplitter(Qt::Horizontal, this);
    SplitterDB->setObjectName("SplitterDB");
    auto* document = new QWidget(SplitterDB);
    SplitterDB->addWidget(document);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(SplitterDB);
    auto* grid = new QGridLayout(document);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The banner and the horizontal ruler span all three columns. The row below holds the vertical
    // ruler, the gutter and the editor. A hidden widget takes no room in the grid, so the editor
    // moves up when the banner goes and left when the gutter goes.
    grid->addWidget(InfoPanel, 0, 0, 1, 3);
    grid->addWidget(WPRuler1, 1, 0, 1, 3);
    grid->addWidget(WPVertRuler1, 2, 0);
    grid->addWidget(WPGutter1, 2, 1);
    grid->addWidget(editor_, 2, 2);
    editor_->SetWPRuler(WPRuler1);
    editor_->SetVRuler(WPVertRuler1);
    editor_->SetWPGutter(WPGutter1);
    BuildMergePanel();

    ALayoutFullPage = MakeAction(this, "ALayoutFullPage", "Układ strony", true);
    ALayoutStandard = MakeAction(this, "ALayoutStandard", "Normalny", true);
    ALayoutStandardBreak = MakeAction(this, "ALayoutStandardBreak", "Normalny z podziałem stron", true);
    // The group is exclusive: checking one layout unchecks the other two.
    auto* layouts = new QActionGroup(this);
    for (QAction* action : {ALayoutFullPage, ALayoutStandard, ALayoutStandardBreak}) layouts->addAction(action);
    // The handlers hang on triggered, which setChecked does not emit. SetLayoutMode can therefore
    // check the matching action without being called again.
    connect(ALayoutFullPage, &QAction::triggered, this, [this] { SetLayoutMode(7); });
    connect(ALayoutStandard, &QAction::triggered, this, [this] { SetLayoutMode(0); });
    connect(ALayoutStandardBreak, &QAction::triggered, this, [this] { SetLayoutMode(3); });
    // What the editor shows when it is made.
    (editor_->LayoutMode() == 7       ? ALayoutFullPage
         : editor_->LayoutMode() == 3 ? ALayoutStandardBreak
                                      : ALayoutStandard)
        ->setChecked(true);

    AShowGutter = MakeAction(this, "AShowGutter", "Pokaż margines numeracji", true);
    // For a checkable action triggered carries the new state, so the gutter follows the check mark
    // directly.
    connect(AShowGutter, &QAction::triggered, this, [this](bool on) { WPGutter1->setVisible(on); });

    AZoom100 = MakeAction(this, "AZoom100", "Powiększenie 100%", false);
    AZoomWidth = MakeAction(this, "AZoomWidth", "Szerokość strony", false);
    AZoomFull = MakeAction(this, "AZoomFull", "Cała strona", false);
    // Automatic fitting is switched off before the fixed percentage is set, as the two are
    // separate settings of the editor.
    connect(AZoom100, &QAction::triggered, this, [this] {
        editor_->SetAutoZoom(wpAutoZoomOff);
        editor_->SetZooming(100);
    });
    connect(AZoomWidth, &QAction::triggered, this, [this] { editor_->SetAutoZoom(wpAutoZoomWidth); });
    connect(AZoomFull, &QAction::triggered, this, [this] { editor_->SetAutoZoom(wpAutoZoomFullPage); });

    AEditBody = MakeAction(this, "AEditBody", "Edycja dokumentu", true);
    AEditHeader = MakeAction(this, "AEditHeader", "Edycja nagłówka", true);
    AEditFooter = MakeAction(this, "AEditFooter", "Edycja stopki", true);
    AEditBody->setChecked(true);
    // These three actions are in no exclusive group, so ShowEditedText sets all their check marks.
    // It is called directly as well as through OnWorkOnTextChanged: clicking the action already
    // checked unchecks it, and this call puts the mark back even if the editor has nothing to
    // change.
    connect(AEditBody, &QAction::triggered, this, [this] {
        editor_->SetWorkOnText(0);
        ShowEditedText();
    });
    connect(AEditHeader, &QAction::triggered, this, [this] {
        editor_->SetWorkOnText(1);
        ShowEditedText();
    });
    connect(AEditFooter, &QAction::triggered, this, [this] {
        editor_->SetWorkOnText(2);
        ShowEditedText();
    });

    // Covers changes of the edited text that do not come from the three actions, so the banner and
    // check marks follow those too.
    editor_->OnWorkOnTextChanged = [this](TWPCustomRtfEdit&) { ShowEditedText(); };
    editor_->OnChangeZooming = [this](TWPCustomRtfEdit&) {
        if (OnZoomChanged) OnZoomChanged(*this);
    };
    editor_->OnChangeLastFileName = [this](TWPCustomRtfEdit&) { FileNameChanged(); };
    editor_->OnKeyDown = [this](TWPCustomRtfEdit&, uint16_t& key, TShiftState shift) { EditorKeyDown(key, shift); };
    editor_->HyperLinkEvent = [this](TWPCustomRtfEdit&, const std::u16string& text, const std::string& target,
                                     int32_t) {
        // The mode is looked at on each click, so switching it off takes effect without removing
        // this handler.
        if (!hyperlinkMode_) return;
        // The folder of the document goes along with the target: for "/home/a/list.rtf" it is
        // "/home/a". A document without a name passes an empty string.
        const std::string fileName = FileName();
        OpenHyperlink(this, Utf16ToUtf8(text), target,
                      fileName.empty() ? std::string() : std::filesystem::path(fileName).parent_path().string());
    };
    // A file-name field shows this window's file: the whole path, or only the name with
    // "NAMEONLY"; "Bez nazwy" before the document has one. A character-count field shows the
    // count the statistics show.
    editor_->Memo().OnTextObjGetTextEx = [this](TCanvas*, TWPTextObj& object, std::u16string& text, int32_t&, int32_t&,
                                                TWPTextObj*&, int32_t, int32_t) {
        if (object.NameMatches("CHARSCOUNT")) {
            text = Utf8ToUtf16(FormatCount(CountAllCharacters(editor_)));
            return;
        }
        // Objects with other names return here with their text untouched.
        if (QString::fromStdString(object.Name()).compare("FILENAME", Qt::CaseInsensitive) != 0) return;
        // The option is looked for in Source, and in Params only when Source is empty. For
        // "/home/a/list.rtf" a field with NAMEONLY shows "list.rtf", and one without it shows the
        // whole path.
        const std::string fileName = FileName();
        if (fileName.empty())
            text = u"Bez nazwy";
        else if (QString::fromStdString(object.Source().empty() ? object.Params() : object.Source())
                     .compare("NAMEONLY", Qt::CaseInsensitive) == 0)
            text = Utf8ToUtf16(std::filesystem::path(fileName).filename().string());
        else
            text = Utf8ToUtf16(fileName);
    };
    // What goes to the clipboard carries no encoding of this document's own.
    auto dropEncoding = [](TWPCustomRtfEdit& editor, bool&) {
        TWPRTFExtraDataCollection& variables = editor.RTFVariables();
        // Counting down keeps the remaining indexes right, since a deletion moves only the entries
        // after it. Every entry with this name goes, in any case of letters.
        for (int32_t i = variables.Count() - 1; i >= 0; --i)
            if (QString::fromStdString(variables.GetItem(i)->Name).compare("documentencoding", Qt::CaseInsensitive) ==
                0)
                variables.Delete(i);
    };
    editor_->BeforeCopyText = dropEncoding;
    editor_->BeforeCutText = dropEncoding;
    // A loaded text has to be checked afresh. RestartSpellCheck does nothing while spell checking
    // is off, and links are looked for only in hyperlink mode.
    editor_->AfterLoadText = [this](TWPCustomRtfEdit&) {
        RestartSpellCheck();
        if (hyperlinkMode_) DetectLoadedHyperlinks(*editor_);
    };
}

// Switches the layout, remembers it and brings the page centring and the check marks into line.
// Mode 3 leaves the centring as it finds it.
void TWPMDIChild::SetLayoutMode(int32_t mode)
{
    editor_->SetLayoutMode(mode);
    // Only the low seven bits are stored, so 7 is kept as 7 and a flag of 128 or above would be
    // dropped. ApplyStoredLayout reads the value back under the same key.
    StoreWriteInteger(mode & 127, "PageLayout", "OVL");
    // Whole pages stand in the middle of the window; the standard view runs from its left edge.
    if (mode == 7)
        editor_->SetViewOptions(editor_->ViewOptions() | wpview::CenterPaintPages);
    else if (mode == 0)
        editor_->SetViewOptions(editor_->ViewOptions() & ~wpview::CenterPaintPages);
    // A mode without an action of its own leaves the check marks as they were.
    QAction* shown = mode == 7 ? ALayoutFullPage
        : mode == 3            ? ALayoutStandardBreak
        : mode == 0            ? ALayoutStandard
                               : nullptr;
    if (shown != nullptr) shown->setChecked(true);
}

// Goes through the actions, so the stored layout takes the same path as a click, ending in
// SetLayoutMode. It needs BuildView to have run. Only 0 and 7 are acted on; with another value the
// editor keeps its present layout.
void TWPMDIChild::ApplyStoredLayout()
{
    const int32_t stored = StoreReadInteger("PageLayout", "OVL", 7, false);
    if (stored == 0)
        ALayoutStandard->trigger();
    else if (stored == 7)
        ALayoutFullPage->trigger();
}

// Brings the check marks and the banner into line with what the editor says it is working on: 0 is
// the body, 1 the header, and any other value is treated as the footer. It only reads the editor's
// state, so calling it repeatedly does no harm.
void TWPMDIChild::ShowEditedText()
{
    const int32_t kind = editor_->WorkOnText();
    AEditBody->setChecked(kind == 0);
    AEditHeader->setChecked(kind == 1);
    AEditFooter->setChecked(kind != 0 && kind != 1);
    if (kind == 0) {
        InfoPanel->hide();
        return;
    }
    LInfo->setText(QString::fromUtf8(kind == 1 ? kHeaderBanner : kFooterBanner));
    InfoPanel->show();
}

void TWPMDIChild::FileNameChanged()
{
    const std::string fileName = editor_->LastFileName();
    // Without a name the title and the backup stay as they are.
    if (fileName.empty()) return;
    const std::string caption = std::filesystem::path(fileName).filename().string();
    setWindowTitle(QString::fromStdString(caption));
    // A field showing the file name shows the new one.
    if (HasObjectNamed(*editor_, "FILENAME")) editor_->ReformatAll(true, true);
    // The backup follows the name, so that a recovered document comes back under it.
    std::error_code error;
    // The error_code overloads report a failure instead of throwing. A file that cannot be looked
    // up counts as missing and takes the else branch.
    if (!backupFileName_.empty() && std::filesystem::exists(backupFileName_, error)) {
        const std::string moved = GetAutoSaveFileName(caption);
        std::filesystem::rename(backupFileName_, moved, error);
        // The new name is taken over only after the rename worked. Otherwise the field goes on
        // naming the backup under its old name.
        if (!error) backupFileName_ = moved;
    } else {
        // The first autosave names the backup after the caption it then has.
        backupFileName_.clear();
    }
}

void TWPMDIChild::EditorKeyDown(uint16_t& key, uint16_t shift)
{
    // Only Shift, Ctrl and Alt count; other bits in the shift state must not spoil the comparisons
    // below.
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    if (mods == (ssShift | ssCtrl) && key >= '0' && key <= '9') {
        // Ctrl+Shift+1 to 9 apply the document's first nine styles, Ctrl+Shift+0 the eleventh.
        const int32_t index = key == '0' ? 10 : key - '1';
        // Cleared after the index is worked out from it ('1' gives 0, '9' gives 8, '0' gives 10)
        // and before the checks, so the combination is used up even when the document has no style
        // at that index.
        key = 0;
        TWPRTFProps* props = editor_->RTFData() != nullptr ? editor_->RTFData()->Props() : nullptr;
        if (props == nullptr) return;
        TWPRTFStyleElement* style = props->ParStyles().GetItemOrNil(index);
        if (style == nullptr) return;
        editor_->ApplyParStyle(style->Name());
        editor_->UpdateCharacterState();
        return;
    }
    // Return and space end a word, which may have completed an address. The key is left as it is,
    // so the editor still handles it.
    if (hyperlinkMode_ && mods == 0 && (key == VK_RETURN || key == VK_SPACE)) DetectHyperlinks(*editor_, false);
}

// Sets the cursor, the look of links and whether they react to clicks. Switching the mode off does
// not take links out of the document; it only stops them from being opened and new ones from being
// looked for.
void TWPMDIChild::SetHyperlinkMode(bool on)
{
    hyperlinkMode_ = on;
    editor_->HyperLinkCursor = on ? crHandPoint : crDefault;
    // A link is shown as a link whether or not a click opens it: underlined, in blue where the
    // document gives its text no colour of its own.
    TCharacterAttrTags& attr = editor_->HyperlinkTextAttr();
    attr.SetUnderline(tsTRUE);
    attr.SetUseUnderlineColor(true);
    attr.SetUnderlineColor(clBlue);
    // ClickableCodes holds one bit for each kind of object, so only the hyperlink bit is set or
    // cleared and the other kinds keep theirs.
    if (on)
        editor_->ClickableCodes |= 1u << wpobjHyperlink;
    else
        editor_->ClickableCodes &= ~(1u << wpobjHyperlink);
    if (on) DetectHyperlinks(*editor_, true);
    // Needed in both directions, after the attributes and any newly found links are in place, so
    // that the text is laid out with them.
    editor_->ReformatAll(true, true);
}

}  // namespace ov::lirna
