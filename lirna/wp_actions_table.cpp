// The document commands of TWPActions: object name, caption, keys and what each does to the
// current editor, in the order menus and tool bars show them.
#include <QAction>
#include <QKeySequence>

#include "engine/editor/rich_text.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/page_prop_dlg.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/preview_dlg.h"
#include "engine/ui/symbol_dialog.h"
#include "engine/ui/tab_dialog.h"
#include "engine/ui/table_dlg.h"
#include "lirna/outline_presets.h"
#include "lirna/wp_actions.h"

namespace ov::lirna {

namespace {

using TRun = void (*)(TWPActions& actions, TWPCustomRichText& editor);

// As typed on the keyboard, and in the document at once, as an undo step of its own: the
// command's character goes alone, not with the word typed before it.
void TypeCharacter(TWPCustomRichText& editor, char16_t character)
{
    // Characters typed earlier may still be waiting as pending input. They go into the document
    // first, so that they stay in the step before; flushed after the new step began, they would be
    // undone together with the command's character.
    editor.FlushPendingInput();
    // An editor without a document has no undo steps to divide, so the call is skipped for it,
    // while the key press below is still sent.
    if (editor.RTFData() != nullptr) editor.RTFData()->StartNewUndoStep();
    editor.KeyPress(character);
    // The key press can itself leave the character pending. The second flush puts it in the
    // document before the command returns, so the next command or key finds it there.
    editor.FlushPendingInput();
}

// One command as plain data. CreateActions turns each row into a QAction, stores it in the
// TWPActions field that Member points to, and connects it to Run when there is one.
struct TActionRow {
    // A pointer to a data member, not to an action: it says which field to fill, and gives an
    // action only when applied to a TWPActions object.
    QAction* TWPActions::*Member;
    // Becomes the object name. The context menu finds its dialog commands by these strings
    // (kDialogActions), so a name changed only here makes the item silently missing there.
    const char* Name;
    const char* Caption;
    // An empty string makes an empty key sequence, which leaves the command without a shortcut.
    const char* Keys;
    // The cell commands carry their alignment here.
    int32_t Tag;
    // Null for the tick of the layout program's tags, which only changes a setting.
    TRun Run;
};

// The lambdas capture nothing, so they convert to the plain function pointers of TRun; whatever a
// command needs has to come through its two parameters. The row's Tag is not among them, which is
// why the three cell rows have a null Run and are connected separately in CreateActions. The order
// of the rows is also the order of Actions().
constexpr TActionRow kActions[] = {
    {&TWPActions::ASaveFile, "ASaveFile", "Zapisz", "Ctrl+S", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.SaveFile(e); }},
    {&TWPActions::ASaveAsFile, "ASaveAsFile", "Zapisz jako...", "Ctrl+Shift+S", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.SaveAsFile(e); }},
    {&TWPActions::APrint, "APrint", "Drukuj...", "Ctrl+P", 0, [](TWPActions&, TWPCustomRichText& e) { e.PrintDialog(); }},
    {&TWPActions::AShowPreview, "AShowPreview", "Podgląd wydruku...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPPreviewDlg1, e); }},
    {&TWPActions::APageSize, "APageSize", "Rozmiar strony", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPPagePropDlg1, e); }},
    {&TWPActions::AInsertSymbol, "AInsertSymbol", "Znak specjalny...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPSymbolDlg1, e); }},
    {&TWPActions::AInsertTable, "AInsertTable", "Wstaw tabelę", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPTableDlg1, e); }},
    {&TWPActions::ATabstopDialog, "ATabstopDialog", "Tabulatory...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPTabDlg1, e); }},
    {&TWPActions::AIndentAndSpacingDialog, "AIndentAndSpacingDialog", "Akapit...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPParagraphPropDlg1, e); }},
    {&TWPActions::ABorderDialog, "ABorderDialog", "Obramowanie i cieniowanie...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPParagraphBorderDlg1, e); }},
    {&TWPActions::ABulletDialog, "ABulletDialog", "Wypunktowanie i numerowanie", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPBulletDlg1, e); }},
    {&TWPActions::AStyleSheet, "AStyleSheet", "Style...", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunStyleSheet(e); }},
    {&TWPActions::ACurrentStyle, "ACurrentStyle", "Paragraph Style", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDialog(*a.WPOneStyleDlg1, e); }},
    {&TWPActions::ADocProperties, "ADocProperties", "Właściwości dokumentu", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.RunDocProperties(e); }},
    {&TWPActions::AInsertEmbeddedGraphic, "AInsertEmbeddedGraphic", "Osadzony...", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertGraphicDialog(VCLString(meObjGraphicFilterExt), false); }},
    {&TWPActions::AInsertLinkedGraphic, "AInsertLinkedGraphic", "Skrót do obrazka...", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertGraphicDialog(VCLString(meObjGraphicFilterExt), true); }},
    {&TWPActions::AInsertPageNumber, "AInsertPageNumber", "Numer strony", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertTextField("PAGE", ""); }},
    {&TWPActions::AInsertPageCount, "AInsertPageCount", "Liczba stron", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertTextField("NUMPAGES", ""); }},
    {&TWPActions::AInsertDate, "AInsertDate", "Data", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertStandardField(4, ""); }},
    {&TWPActions::AInsertTime, "AInsertTime", "Godzina", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertStandardField(5, ""); }},
    {&TWPActions::AInsertFilename, "AInsertFilename", "Nazwa pliku", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertTextField("FILENAME", "NAMEONLY"); }},
    {&TWPActions::AInsertFilenameFull, "AInsertFilenameFull", "Ścieżka i nazwa pliku", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertTextField("FILENAME", "FULL"); }},
    {&TWPActions::AInsertCharsCount, "AInsertCharsCount", "Liczba znaków w dokumencie", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertTextField("CHARSCOUNT", "ALLDOCUMENT"); }},
    {&TWPActions::AStats, "AStats", "Statystyki dokumentu", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) {
         // Calling an empty std::function throws, and RunGuarded would show that to the user as a
         // failed command, so a missing handler is tested for first.
         if (a.ShowStatistics) a.ShowStatistics(e);
     }},
    // The dash and section characters of the Polish keyboard layout's code page (151, 150, 167).
    {&TWPActions::AInsertSymbolPause, "AInsertSymbolPause", "— Pauza", "Ctrl+Alt+1", 0,
     [](TWPActions&, TWPCustomRichText& e) { TypeCharacter(e, u'\u2014'); }},
    {&TWPActions::AInsertSymbolHalfPause, "AInsertSymbolHalfPause", "– Półpauza", "Ctrl+Alt+2", 0,
     [](TWPActions&, TWPCustomRichText& e) { TypeCharacter(e, u'\u2013'); }},
    {&TWPActions::AInsertSymbolParagraph, "AInsertSymbolParagraph", "§ Paragraf", "Ctrl+Alt+3", 0,
     [](TWPActions&, TWPCustomRichText& e) { TypeCharacter(e, u'\u00A7'); }},
    {&TWPActions::AInsertPMTag, "AInsertPMTag", "Wstaw tagi PM podczas zapisu", "", 0, nullptr},
    {&TWPActions::AInsertFile, "AInsertFile", "Wstaw plik...", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.InsertFileDialog(); }},
    {&TWPActions::AInsertBookmark, "AInsertBookmark", "Zakładka", "", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.InsertBookmark(e); }},
    {&TWPActions::AInsertHyperlink, "AInsertHyperlink", "Hiperłącze...", "Ctrl+K", 0,
     [](TWPActions& a, TWPCustomRichText& e) { a.InsertHyperlink(e); }},
    {&TWPActions::AZoom100, "AZoom100", "Powiększenie 100%", "", 0,
     [](TWPActions&, TWPCustomRichText& e) {
         // The next two commands turn a fitting mode on. It is switched off before the fixed zoom
         // is set, so that the 100 is not set while the zoom still follows the window.
         e.SetAutoZoom(wpAutoZoomOff);
         e.SetZooming(100);
     }},
    {&TWPActions::AZoomWidth, "AZoomWidth", "Szerokość strony", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.SetAutoZoom(wpAutoZoomWidth); }},
    {&TWPActions::AZoomFull, "AZoomFull", "Cała strona", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.SetAutoZoom(wpAutoZoomFullPage); }},
    {&TWPActions::AEditBody, "AEditBody", "Edycja dokumentu", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.SetWorkOnText(0); }},
    {&TWPActions::AEditHeader, "AEditHeader", "Edycja nagłówka", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.SetWorkOnText(1); }},
    {&TWPActions::AEditFooter, "AEditFooter", "Edycja stopki", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { e.SetWorkOnText(2); }},
    {&TWPActions::AShowGutter, "AShowGutter", "Show Gutter", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { TWPActions::ToggleGutter(e); }},
    {&TWPActions::ACellTop, "ACellTop", "Do góry", "", 0, nullptr},
    {&TWPActions::ACellCenter, "ACellCenter", "Wyśrodkuj w pionie", "", 1, nullptr},
    {&TWPActions::ACellBottom, "ACellBottom", "Do dołu", "", 2, nullptr},
    {&TWPActions::aShowGridlines, "aShowGridlines", "Linie siatki", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { TWPActions::ToggleGridLines(e); }},
    {&TWPActions::aCreateLegalOutline, "aCreateLegalOutline", "Create Legal Outline 1, 1.1, 1.1.1 ...", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { CreateOutlinePreset(e, TOutlinePreset::Legal); }},
    {&TWPActions::aCreateStandardOutline, "aCreateStandardOutline", "Create Standard Outline", "", 0,
     [](TWPActions&, TWPCustomRichText& e) { CreateOutlinePreset(e, TOutlinePreset::Standard); }},
};

}  // namespace

// Works in passes: first every action is created and stored, then the cell commands are connected,
// then the rows with a Run. It is meant to run once per object, since a second call would append a
// second set to actions_ and point the fields at the new actions.
void TWPActions::CreateActions()
{
    for (const TActionRow& row : kActions) {
        // The parent owns the action and deletes it, so the fields and actions_ hold plain
        // pointers. Being a child also lets findChild reach it by name.
        auto* action = new QAction(QString::fromUtf8(row.Caption), this);
        action->setObjectName(row.Name);
        action->setShortcut(QKeySequence(row.Keys));
        // The context menu deletes any of its items whose data equals kSuggestionTag (776) when it
        // is prepared again. A command shown there must therefore never get that number as its
        // Tag.
        action->setData(row.Tag);
        this->*row.Member = action;
        actions_.push_back(action);
    }
    // The list copies the three pointers as they are now, so this has to come after the loop that
    // fills the fields; before it they would still be null. One handler serves all three by
    // reading the number kept in the action: ACellBottom holds 2, so SetCellAlignment gets 2, the
    // bottom.
    for (QAction* cell : {ACellTop, ACellCenter, ACellBottom})
        connect(cell, &QAction::triggered, this, [this, cell] {
            // The editor is looked up when the command is triggered, not when it is connected, so
            // one connection serves whichever editor is current. The QPointer turns null when the
            // editor is destroyed, and the command then does nothing.
            if (TWPCustomRichText* editor = activeEditor_)
                RunGuarded([editor, cell] { SetCellAlignment(*editor, cell->data().toInt()); });
        });
    for (const TActionRow& row : kActions) {
        // Skips the cell commands, connected above, and AInsertPMTag, which has no work to do on
        // an editor. Connecting them here would call a null function pointer.
        if (row.Run == nullptr) continue;
        const TRun run = row.Run;
        // Only the function pointer is captured, not the loop's row. Passing this as the context
        // object ends the connection when the TWPActions object goes.
        connect(this->*row.Member, &QAction::triggered, this, [this, run] {
            // Qt does not support exceptions leaving a slot, so the command runs inside
            // RunGuarded.
            if (TWPCustomRichText* editor = activeEditor_) RunGuarded([this, run, editor] { run(*this, *editor); });
        });
    }
}

}  // namespace ov::lirna
