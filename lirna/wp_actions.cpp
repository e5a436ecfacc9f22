/*
 * Carries out the program's commands on the active editor or on one passed in: saving, styles,
 * document properties, bookmarks, hyperlinks and table cells. The dialogs are made once and shared
 * by the editors, so each run first points its dialog at the right one with SetEditBox.
 * SetActiveEditor changes the editor that the actions reflect and forgets it when it is destroyed;
 * UpdateActions then sets what is enabled and checked. A command run through RunGuarded that
 * throws a std::exception ends in an error box, and the actions are updated afterwards.
 */
#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

#include "engine/editor/localization_interface.h"
#include "engine/editor/ruler_state.h"
#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/paint_view.h"
#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/doc_properties.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/page_prop_dlg.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/preview_dlg.h"
#include "engine/ui/string_dlg.h"
#include "engine/ui/style_dlg.h"
#include "engine/ui/symbol_dialog.h"
#include "engine/ui/tab_dialog.h"
#include "engine/ui/table_dlg.h"
#include "lirna/start_up.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "suite/hints.h"
#include "suite/store.h"
#include "platform/qt/system_error_text.h"

namespace ov::lirna {

namespace {

// A text of the localization data, or the program's own when the data has none.
std::string LocalizedText(const std::string& path, const std::string& own)
{
    std::string text;
    // LoadString also hands back a charset, which is not used here.
    int32_t charset = 0;
    if (TWPLocalizationInterface* loc = GlobalLocalization(); loc && loc->LoadString(path, text, charset) && !text.empty())
        return text;
    return own;
}

}  // namespace

TWPActions::TWPActions()
    : WPPreviewDlg1(new TWPPreviewDlg(this)),
      WPPagePropDlg1(new TWPPagePropDlg(this)),
      WPSymbolDlg1(new TWPSymbolDlg(this)),
      WPTableDlg1(new TWPTableDlg(this)),
      WPTabDlg1(new TWPTabDlg(this)),
      WPParagraphPropDlg1(new TWPParagraphPropDlg(this)),
      WPParagraphBorderDlg1(new TWPParagraphBorderDlg(this)),
      WPBulletDlg1(new TWPBulletDlg(this)),
      WPStyleDlg1(new TWPStyleDlg(this)),
      WPOneStyleDlg1(new TWPOneStyleDlg(this)),
      WPStringDlg1(new TWPStringDlg(this))
{
    setObjectName("WPActions");
    // The preview opens large enough for its buttons and a page, in the middle of the screen.
    WPPreviewDlg1->DefaultWidth = 760;
    WPPreviewDlg1->DefaultHeight = 700;
    // The steps below work on the actions, so this has to come before them.
    CreateActions();
    AInsertPMTag->setCheckable(true);
    // Set before toggled is connected, so reading the stored value does not write it straight
    // back.
    AInsertPMTag->setChecked(StoreReadBool("PageMaker_InsertTagsOnSave", "main", false));
    connect(AInsertPMTag, &QAction::toggled, this,
            [](bool on) { StoreWriteBool(on, "PageMaker_InsertTagsOnSave", "main"); });
    // These two show the current editor's state.
    AShowGutter->setCheckable(true);
    aShowGridlines->setCheckable(true);
    // Their hints, in the main window's hint panel, are their captions.
    FillHintsFromCaptions(this);
    UpdateActions();
    PM = std::make_unique<TWPPopupMenu>(*this);
}

// Defaulted here, where the popup menu's header is included, so that PM's unique_ptr deletes a
// complete type.
TWPActions::~TWPActions() = default;

TWPCustomRichText* TWPActions::ActiveEditor() const { return activeEditor_; }

void TWPActions::SetActiveEditor(TWPCustomRichText* editor)
{
    // Without this, the destruction of an earlier editor would clear activeEditor_ although
    // another editor is active by then.
    disconnect(editorGone_);
    activeEditor_ = editor;
    if (editor != nullptr)
        editorGone_ = connect(editor, &QObject::destroyed, this, [this] {
            // When destroyed is sent, the editor's own part of the object is already gone. The
            // pointer must be cleared before UpdateActions, which would otherwise call into it.
            activeEditor_ = nullptr;
            UpdateActions();
        });
    UpdateActions();
}

void TWPActions::UpdateActions()
{
    TWPCustomRichText* editor = activeEditor_;
    for (QAction* action : actions_) action->setEnabled(editor != nullptr);
    // Without an editor the check marks stay as they were, on actions that are now disabled.
    if (editor == nullptr) return;
    aShowGridlines->setChecked(editor->ViewOptions() & wpview::ShowGridlines);
    // isHidden asks about the gutter itself; isVisible would also be false while a window around
    // it is hidden.
    AShowGutter->setChecked(editor->WPGutter() != nullptr && !editor->WPGutter()->isHidden());
}

void TWPActions::RunGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        Dialogs().MessageBox(nullptr, UserFailureReason(error.what()), kAppTitle, TMsgIcon::Error, TMsgButtons::Ok);
    }
    // Reached after a reported failure too, since the command may have changed the editor before
    // it threw.
    UpdateActions();
}

TSaveSettings TWPActions::Settings() const
{
    TSaveSettings settings;
    // Read from the action at each save, so a change of the check mark counts from the next save
    // on.
    settings.PageMaker_InsertTagsOnSave = AInsertPMTag->isChecked();
    return settings;
}

TSaveServices TWPActions::Services() const
{
    TSaveServices services;
    services.AddRecent = AddRecent;
    return services;
}

bool TWPActions::SaveFile(TWPCustomRichText& editor)
{
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    const bool saved = lirna::SaveFile(editor, Settings(), Services());
    // OnSaved is optional and is called only after a successful save; SaveAsFile keeps to the same
    // rule.
    if (saved && OnSaved) OnSaved(editor);
    return saved;
}

bool TWPActions::SaveAsFile(TWPCustomRichText& editor)
{
    const bool saved = SaveFileAs(editor, Settings(), Services());
    if (saved && OnSaved) OnSaved(editor);
    return saved;
}

bool TWPActions::RunDialog(TWPCustomAttrDlg& component, TWPCustomRichText& editor)
{
    component.SetEditBox(&editor);
    return component.Execute();
}

bool TWPActions::RunStyleSheet(TWPCustomRichText& editor)
{
    WPStyleDlg1->FilterString = VCLString(meFilterCSS);
    // Started with "DEBUG" first, the manager also lists each style's attribute values.
    const QStringList arguments = QCoreApplication::arguments();
    WPStyleDlg1->ShowValueList = arguments.size() > 1 && arguments[1] == "DEBUG";
    return RunDialog(*WPStyleDlg1, editor);
}

bool TWPActions::RunStyleDialog(TWPCustomRichText& editor, bool newStyle)
{
    // Stays false when the dialog is cancelled or throws, as RunGuarded catches the exception and
    // returns normally.
    bool saved = false;
    RunGuarded([&] {
        // The dialog object is kept between runs, so a style name from the last one has to be
        // cleared.
        WPOneStyleDlg1->StyleName.clear();
        if (!newStyle) {
            saved = RunDialog(*WPOneStyleDlg1, editor);
            return;
        }
        WPOneStyleDlg1->SetEditBox(&editor);
        saved = WPOneStyleDlg1->ExecuteNewStyle();
    });
    return saved;
}

void TWPActions::RunDocProperties(TWPCustomRichText& editor)
{
    TWPDocProperties form(editor.window());
    // The cast is not checked at run time: the editor passed in must be a TWPRichText.
    form.SetSource(static_cast<TWPRichText*>(&editor));
    form.exec();
}

bool TWPActions::InsertBookmark(TWPCustomRichText& editor)
{
    const std::optional<std::string> name =
        Dialogs().InputQuery(editor.window(), LocalizedText("WPActions/AInsertBookmark/Caption", "Insert Bookmark:"),
                             LocalizedText("WPActions/AInsertBookmark/Prompt", "Name"), "");
    // No value means the question was cancelled, which is distinct from an empty answer, handled
    // below.
    if (!name) return false;
    // A bookmark without a name cannot be found again, and files cannot hold one.
    const size_t first = name->find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    // The blanks at both ends go and those inside stay: for "  Ch 1 " first is 2 and the last
    // non-blank is at 5, so 5 - 2 + 1 = 4 characters remain, "Ch 1".
    const std::string trimmed = name->substr(first, name->find_last_not_of(" \t") - first + 1);
    return editor.InsertBookmark(trimmed, false) != nullptr;
}

bool TWPActions::InsertHyperlink(TWPCustomRichText& editor)
{
    const bool selected = editor.HasSelection();
    WPStringDlg1->SetEditBox(&editor);
    WPStringDlg1->Caption = "Hiperłącze";
    WPStringDlg1->UpperCaption = "Tekst do wyświetlenia";
    WPStringDlg1->LowerCaption = "Adres";
    WPStringDlg1->UpperText = selected ? Utf16ToUtf8(editor.SelText()) : "";
    WPStringDlg1->LowerText.clear();
    // Opening the dialog marks the document changed: a link not made leaves it as it was.
    const bool wasModified = editor.GetModified();
    if (!WPStringDlg1->Execute()) {
        editor.SetModified(wasModified);
        return false;
    }
    // Blanks around the address (pasted with it) are no part of it.
    const std::string address = AddressWithoutBlanks(WPStringDlg1->LowerText);
    if (address.empty()) {
        editor.SetModified(wasModified);
        return false;
    }
    // A link left without a text shows its address.
    const std::string& text = WPStringDlg1->UpperText.empty() ? address : WPStringDlg1->UpperText;
    const TWPTextObj* link = nullptr;
    // A selection whose text was left alone is made into the link where it stands. If "strona" was
    // selected and the text changed to "witryna", "strona" is deleted and "witryna" inserted as
    // the link. With nothing selected the text is inserted as well.
    if (selected && !WPStringDlg1->UpperTextChanged) {
        link = editor.MakeHyperlink(address);
    } else {
        // A new text takes the place of the selected one.
        if (selected) editor.DeleteSelection(false);
        link = editor.InsertHyperlink(Utf8ToUtf16(text), address);
    }
    if (link == nullptr) return false;
    editor.SetModified(true);
    editor.ReformatAll(true, true);
    return true;
}

void TWPActions::SetCellAlignment(TWPCustomRichText& editor, int32_t alignment)
{
    // The alignment belongs to the cells, which the table layout and the RTF writer read: the
    // paragraphs inside a cell would keep it to themselves.
    std::vector<TParagraph*> cells;
    TWPRTFDataBlock* text = editor.HasSelection() ? editor.FindActiveText() : nullptr;
    // Walks the whole active text and takes the cells that carry the selection mark themselves.
    // With no selection text is null and the loop does not run.
    for (TParagraph* par = text != nullptr ? text->PeekFirstPar() : nullptr; par != nullptr; par = par->NextInTree())
        if (par->IsCell() && par->HasOwnState(wpps::SelectedMark)) cells.push_back(par);
    // When no cell is marked, the command falls back to the active cell; outside a table there is
    // none, and nothing changes.
    if (cells.empty())
        if (TParagraph* cell = editor.ActiveCell()) cells.push_back(cell);
    if (cells.empty()) return;
    // Waiting input is flushed before the undo scope opens, to keep it out of that scope.
    editor.FlushPendingInput();
    {
        // One scope covers all the cells, and the braces close it before the document is marked
        // changed and laid out again.
        TOperationUndoScope undo(*editor.RTFData(), editor.FindActiveText(),
                                 editor.Memo().EditOptions & OptionBit(wpActivateUndo));
        for (TParagraph* cell : cells) {
            // Recorded before SetAttr, so that the undo data holds the earlier alignment.
            undo.Record(cell, wpundoact::Attributes);
            cell->SetAttr(WPAT::VertAlignment, alignment);
        }
    }
    editor.SetModified(true);
    editor.ReformatAll(true, true);
}

void TWPActions::ToggleGridLines(TWPCustomRichText& editor)
{
    // The exclusive or flips the gridline bit alone and leaves the other view options as they are.
    editor.SetViewOptions(editor.ViewOptions() ^ wpview::ShowGridlines);
    editor.ReformatAll(true, true);
}

void TWPActions::ToggleGutter(TWPCustomRichText& editor)
{
    // isHidden gives the new visibility directly: a hidden gutter is shown and a shown one hidden.
    // An editor without a gutter is left alone.
    if (TWPCustomGutter* gutter = editor.WPGutter()) gutter->setVisible(gutter->isHidden());
}

}  // namespace ov::lirna
