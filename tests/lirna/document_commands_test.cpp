// Lirna's document commands driven from the main window's menus and keys as a person would, on
// a real document: which are enabled, what each does to the document, that it survives saving
// as RTF, and that every formatting dialog opens on the document being edited.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <regex>
#include <utility>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "engine/editor/ruler.h"
#include "engine/editor/ruler_state.h"
#include "engine/editor/set_mode_control.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_stack.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/doc_properties.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/page_prop_dlg.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/preview_dlg.h"
#include "engine/ui/style_dlg.h"
#include "engine/ui/symbol_dialog.h"
#include "engine/ui/tab_dialog.h"
#include "engine/ui/table_dlg.h"
#include "lirna/document_saving.h"
#include "lirna/mdi_child.h"
#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"
#include "suite/store.h"
#include "platform/qt/fake_printer_service.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

// Runs act on the modal window once it is shown, from the event loop of the dialog.
void WhenModal(const std::function<void(QWidget& form)>& act, int triesLeft = 200)
{
    // The timer must be armed before the call that shows the dialog, because that call blocks
    // until the dialog closes. Each poll comes 10 ms after the last, and with the default 200
    // retries the search ends after 201 polls, a little over two seconds. The lambda holds its own
    // copy of act, but whatever act captures by reference must still exist when it runs.
    QTimer::singleShot(10, [act, triesLeft] {
        // A modal widget can be registered before it is on screen, so visibility is checked too;
        // act may then take a screenshot or send keys straight away.
        QWidget* form = QApplication::activeModalWidget();
        if (form != nullptr && form->isVisible()) act(*form);
        else if (triesLeft > 0) WhenModal(act, triesLeft - 1);
        else ADD_FAILURE() << "no modal window was shown";
    });
}

// form_ (the main window) and dialogs_ (the scripted answers and the record of questions) come
// from the base fixture. This class adds the ways a person reaches a command: a document with
// focus, a path through the menus, and the save key.
class DocumentCommandsTest : public LirnaChromeTest {
protected:
    TWPActions& Actions() { return form_->WPActions(); }

    // A copy of a test document opened in a window of its own, the focus in its editor.
    TWPMDIChild* OpenCopy(const std::string& data, const std::string& name)
    {
        // Tests save over the files they open, so they work on a copy and the shared test data
        // stays as it was.
        const std::string file = folder_ / name;
        // Loops reuse one file name for several cases inside the same temporary folder; without
        // overwriting, the second copy would throw because the target exists.
        std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/" + data, file,
                                   std::filesystem::copy_options::overwrite_existing);
        TWPMDIChild* child = form_->CreateMDIChild(file);
        if (child == nullptr) return nullptr;
        // The event loop runs here so the new window is shown and activated before its editor is
        // given the focus; the second wait lets the focus change itself be delivered.
        QTest::qWait(30);
        child->WPRichText1().setFocus();
        QTest::qWait(10);
        return child;
    }

    // Clicks the item in the menu bar's menu, through the sub-menus named on the way, as a
    // person would with the mouse. A dialog the item shows runs inside this call.
    void Choose(const std::vector<const char*>& menus, QAction* item)
    {
        // A fatal assertion in this helper returns only from the helper. The calling test goes on
        // with its next line, so a failed choice is usually followed by further failures about the
        // command's missing effect.
        ASSERT_NE(item, nullptr);
        QMenuBar* bar = form_->menuBar();
        // The path needs at least one name, since front() is read unconditionally. Menus are found
        // by object name, not by their translated caption.
        QMenu* menu = bar->findChild<QMenu*>(menus.front());
        ASSERT_NE(menu, nullptr) << menus.front();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << menus.front();
        // Each round clicks the entry of the next sub-menu inside the one already open. For
        // {"MInsert", "MFields"} the menu bar click opens MInsert, one round opens MFields, and
        // menu then points at MFields for the final click.
        for (size_t i = 1; i < menus.size(); ++i) {
            QMenu* sub = menu->findChild<QMenu*>(menus[i]);
            ASSERT_NE(sub, nullptr) << menus[i];
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); })) << menus[i];
            menu = sub;
        }
        // The geometry is empty for an action this menu does not hold, so a command that exists in
        // the window but was left out of the menu fails here and is not triggered by other means.
        const QRect place = menu->actionGeometry(item);
        ASSERT_FALSE(place.isEmpty()) << item->objectName().toStdString() << " is not in the menu";
        // If the item shows a modal dialog, this click does not return until the dialog has
        // closed. Scripted answers and WhenModal therefore have to be set up before Choose is
        // called.
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
        QTest::qWait(20);
    }

    // Ctrl+S in the editor, once the main window is active again after a menu or dialog.
    void SaveWithKeys(TWPRichText& editor)
    {
        // A closed menu can stay the application's active window on the offscreen platform.
        form_->activateWindow();
        // The save goes through the window's shortcut handling, which depends on the active window
        // and the focus, so activation is forced and then waited for before the key is sent.
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form_.get(); }));
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(20);
        // A cleared modified flag is the sign that the key reached the save command; callers rely
        // on it before they read the file back.
        EXPECT_FALSE(editor.GetModified());
    }

    // The test framework builds a new fixture object for each test, so each test gets its own
    // folder and equal file names in different tests do not meet.
    ov::test::TempFolder folder_ {"lirna_commands"};
};

TEST_F(DocumentCommandsTest, EnabledExactlyWhileADocumentWindowIsActive)
{
    // The size is pinned, so adding or removing an action in the command table has to be matched
    // here. The checks below compare against the live size and need no change.
    ASSERT_EQ(Actions().Actions().size(), 44u);
    // Counting the enabled actions covers the whole table with one number: 0 means every one is
    // disabled, and a count equal to the table's size means every one is enabled.
    auto enabledCount = [this] {
        size_t count = 0;
        for (QAction* action : Actions().Actions()) count += action->isEnabled() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(enabledCount(), 0u);
    EXPECT_FALSE(form_->Action("AInsertBookmark")->isEnabled());
    TWPMDIChild* first = NewDocument();
    TWPMDIChild* second = NewDocument();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(enabledCount(), Actions().Actions().size());
    // The document opened last is the active one, so the commands must point at the second window
    // and not the first.
    EXPECT_EQ(Actions().ActiveEditor(), &second->WPRichText1());
    // The windows are closed from the newest to the oldest. The modified flag is cleared first so
    // that closing has no unsaved change to ask about.
    for (TWPMDIChild* child : {second, first}) {
        child->WPRichText1().SetModified(false);
        // closeActiveSubWindow acts on whichever window is active, so the wanted one is activated
        // first. The MDI area knows the frame around the child, which is the child's parent
        // widget, and not the child itself.
        form_->MDIArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        form_->MDIArea()->closeActiveSubWindow();
        QTest::qWait(30);
    }
    ASSERT_TRUE(form_->Children().empty());
    // With the last window gone the commands must let go of the editor, otherwise they would still
    // point at a destroyed one.
    EXPECT_EQ(Actions().ActiveEditor(), nullptr);
    EXPECT_EQ(enabledCount(), 0u);
    // Chosen with nothing to work on, a command does nothing.
    Actions().AInsertSymbolPause->trigger();
}

TEST_F(DocumentCommandsTest, KeysAndCaptionsOfTheCommands)
{
    struct TCase {
        const char* name;
        const char* caption;
        const char* keys;
    } cases[] = {
        {"ASaveFile", "Zapisz", "Ctrl+S"},
        {"ASaveAsFile", "Zapisz jako...", "Ctrl+Shift+S"},
        {"APrint", "Drukuj...", "Ctrl+P"},
        {"AInsertSymbolPause", "— Pauza", "Ctrl+Alt+1"},
        {"AInsertSymbolHalfPause", "– Półpauza", "Ctrl+Alt+2"},
        {"AInsertSymbolParagraph", "§ Paragraf", "Ctrl+Alt+3"},
        {"AInsertCharsCount", "Liczba znaków w dokumencie", ""},
        // The program's English caption, shown in Polish from the localization data.
        {"aCreateLegalOutline", "Konspekt numerowany 1, 1.1, 1.1.1", ""},
        {"ACellCenter", "Wyśrodkuj w pionie", ""},
    };
    for (const TCase& c : cases) {
        QAction* action = form_->Action(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text().toStdString(), c.caption) << c.name;
        // An empty keys string makes an empty key sequence, so for those cases the comparison
        // demands that the command has no shortcut at all.
        EXPECT_EQ(action->shortcut(), QKeySequence(c.keys)) << c.name;
    }
    // No two commands of the window share a key.
    std::map<QString, QString> owners;
    // The search goes down the whole object tree of the window, and the children of the command
    // table are added on top. The same action may thus be listed twice, which the check on the
    // owner's name allows for.
    QList<QAction*> all = form_->findChildren<QAction*>();
    all += Actions().findChildren<QAction*>();
    for (QAction* action : all) {
        if (action->shortcut().isEmpty()) continue;
        const QString keys = action->shortcut().toString();
        // emplace leaves an existing entry alone and returns it, so place is the first owner of
        // the keys. If a second action also had Ctrl+S, added would be false and place->second
        // would still name the first, and the differing names would fail the check.
        const auto [place, added] = owners.emplace(keys, action->objectName());
        EXPECT_TRUE(added || place->second == action->objectName())
            << keys.toStdString() << ": " << place->second.toStdString() << " and " << action->objectName().toStdString();
    }
}

// What one command does to the document, and whether RTF keeps it.
struct TEditCase {
    // Object name of the action. It is used to find the action in the window and, for cases run by
    // keys, as the index into the key table of the test.
    const char* action;
    std::vector<const char*> menus;  // empty: the command's keys
    const char* document;  // a file of tests/data, copied
    // What the dump of the edited document holds.
    const char* dumped;
};

TEST_F(DocumentCommandsTest, CommandsChangeTheDocumentAndRtfKeepsTheChange)
{
    // Both paths are held in variables that the cases share, because the loop tells the table
    // document apart with c.document == table, which compares pointers and not text. A case that
    // spelled the path out again might not be recognised as a table case.
    const char* letter = "rtf/corpus/formatting.rtf";
    const char* table = "rtf/corpus/table_simple.rtf";
    const TEditCase cases[] = {
        {"AInsertPageNumber", {"MInsert", "MFields"}, letter, "PAGE|"},
        {"AInsertPageCount", {"MInsert", "MFields"}, letter, "NUMPAGES|"},
        {"AInsertDate", {"MInsert", "MFields"}, letter, "DATE|"},
        {"AInsertTime", {"MInsert", "MFields"}, letter, "TIME|"},
        {"AInsertFilename", {"MInsert", "MFields"}, letter, "FILENAME|NAMEONLY"},
        {"AInsertFilenameFull", {"MInsert", "MFields"}, letter, "FILENAME|FULL"},
        {"AInsertCharsCount", {"MInsert", "MFields"}, letter, "CHARSCOUNT|ALLDOCUMENT"},
        {"AInsertSymbolPause", {}, letter, "—"},
        {"AInsertSymbolHalfPause", {}, letter, "–"},
        {"AInsertSymbolParagraph", {}, letter, "§"},
        {"AInsertSymbolPause", {"MInsert"}, letter, "—"},
        {"ACellTop", {"MTable"}, table, "td 30=0 "},
        {"ACellCenter", {"MTable"}, table, "td 30=1 "},
        {"ACellBottom", {"MTable"}, table, "td 30=2 "},
    };
    // Every case with an empty menu path needs an entry here: at() throws for a name that is
    // missing. The modifiers are the same for all three, Ctrl and Alt.
    const std::map<std::string, int> keys = {
        {"AInsertSymbolPause", Qt::Key_1}, {"AInsertSymbolHalfPause", Qt::Key_2}, {"AInsertSymbolParagraph", Qt::Key_3}};
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.menus.empty() ? " by keys" : " from the menu"));
        TWPMDIChild* child = OpenCopy(c.document, std::string("dokument.") + (c.document == table ? "tab.rtf" : "rtf"));
        ASSERT_NE(child, nullptr);
        TWPRichText& editor = child->WPRichText1();
        // In the table: its first cell.
        if (c.document == table) {
            // The cursor starts outside any cell, so one step down is needed to enter the table.
            // The assertion stops the test if it did not, because the cell commands would then
            // have no cell to work on.
            QTest::keyClick(&editor, Qt::Key_Down);
            ASSERT_NE(editor.ActiveCell(), nullptr);
        }
        const std::string before = ov::test::DumpDocument(*editor.RTFData());
        if (c.menus.empty())
            QTest::keyClick(&editor, Qt::Key(keys.at(c.action)), Qt::ControlModifier | Qt::AltModifier);
        else
            Choose(c.menus, form_->Action(c.action));
        QTest::qWait(20);
        const std::string after = ov::test::DumpDocument(*editor.RTFData());
        // The inequality is needed beside the search below: a piece of text the document held from
        // the start would satisfy the search even if the command had done nothing.
        EXPECT_NE(after, before);
        // The searched text is part of a dump line. In the table cases the trailing space closes
        // the number, so "td 30=1 " does not match a cell whose value is 10 or 12.
        EXPECT_NE(after.find(c.dumped), std::string::npos) << after.substr(0, 600);
        EXPECT_TRUE(editor.GetModified());
        // Saved with Ctrl+S and read back, the file holds the document as it is on screen.
        SaveWithKeys(editor);
        // (The canonical dump: a field's laid-out size is not part of the file.)
        TWPRichText reader;
        // A separate editor reads the file, so the comparison sees what was written to disk and
        // nothing kept in the memory of the edited window.
        ASSERT_TRUE(reader.LoadFromFile(child->FileName()));
        const std::string saved = ov::test::DumpDocument(*reader.RTFData());
        // The layout gives the columns their widths on screen to the twip; the file rounds them.
        const std::regex widths(" 176=[0-9]+");
        // The pattern takes out each attribute 176 with its digits, for example " 176=2400", from
        // both dumps. Everything else must match exactly, so another attribute lost in saving
        // still fails.
        EXPECT_EQ(std::regex_replace(saved, widths, ""), std::regex_replace(after, widths, ""));
        form_->MDIArea()->closeAllSubWindows();
        QTest::qWait(20);
    }
    // No command and no save in the loop may put up a question; one that did would show up in this
    // list.
    EXPECT_TRUE(dialogs_.Questions().empty());
}

// Each command that changes the document, from the command table, the menus, the context menu,
// the ruler and the autotext entries: typed text is followed by the command, which adds exactly
// one undo step, and one Ctrl+Z gives back the document as it was before the command, the
// typing kept.
struct TStepCase {
    // Label for the failure trace only. It need not be an action's name, as the autotext and ruler
    // cases show.
    const char* name;
    const char* document;  // a file of tests/data, copied
    // Runs the command on the window's editor as a person would.
    std::function<void(TWPMDIChild& child)> run;
};

TEST_F(DocumentCommandsTest, EveryCommandThatChangesTheDocumentIsOneUndoStepAfterTheTyping)
{
    const char* letter = "rtf/corpus/formatting.rtf";
    const char* table = "rtf/corpus/table_simple.rtf";
    const char* image = "rtf/corpus/image.rtf";
    const std::string data = OV_TEST_DATA;
    // Builds the step of a plain menu command. The path and the name are captured by value because
    // the returned function runs later, after the arguments of this call are gone.
    auto menu = [this](std::vector<const char*> menus, const char* action) {
        return [this, menus, action](TWPMDIChild&) { Choose(menus, form_->Action(action)); };
    };
    // The same for commands run by Ctrl+Alt and a digit. The key goes to the editor of the window
    // passed in, so these steps need nothing from the fixture.
    auto keys = [](Qt::Key key) {
        return [key](TWPMDIChild& child) {
            QTest::keyClick(&child.WPRichText1(), key, Qt::ControlModifier | Qt::AltModifier);
        };
    };
    const TStepCase cases[] = {
        {"AInsertPageNumber", letter, menu({"MInsert", "MFields"}, "AInsertPageNumber")},
        {"AInsertPageCount", letter, menu({"MInsert", "MFields"}, "AInsertPageCount")},
        {"AInsertDate", letter, menu({"MInsert", "MFields"}, "AInsertDate")},
        {"AInsertTime", letter, menu({"MInsert", "MFields"}, "AInsertTime")},
        {"AInsertFilename", letter, menu({"MInsert", "MFields"}, "AInsertFilename")},
        {"AInsertFilenameFull", letter, menu({"MInsert", "MFields"}, "AInsertFilenameFull")},
        {"AInsertCharsCount", letter, menu({"MInsert", "MFields"}, "AInsertCharsCount")},
        {"AInsertSymbolPause", letter, menu({"MInsert"}, "AInsertSymbolPause")},
        {"AInsertSymbolHalfPause", letter, keys(Qt::Key_2)},
        {"AInsertSymbolParagraph", letter, keys(Qt::Key_3)},
        {"AInsertFile", letter,
         [this, data](TWPMDIChild&) {
             // The answer is queued first because the file dialog is asked for inside the menu
             // click. The same order holds for the bookmark and picture cases below.
             dialogs_.AnswerFiles({data + "/rtf/corpus/formatting.rtf"});
             Choose({"MInsert"}, form_->Action("AInsertFile"));
         }},
        {"AInsertBookmark", letter,
         [this](TWPMDIChild&) {
             dialogs_.AnswerText("Rozdział");
             Choose({"MInsert"}, form_->Action("AInsertBookmark"));
         }},
        {"AInsertEmbeddedGraphic", letter,
         [this, data](TWPMDIChild&) {
             dialogs_.AnswerFiles({data + "/editor/alpha.png"});
             Choose({"MInsert", "MPictures"}, form_->Action("AInsertEmbeddedGraphic"));
         }},
        {"AInsertLinkedGraphic", letter,
         [this, data](TWPMDIChild&) {
             dialogs_.AnswerFiles({data + "/editor/alpha.png"});
             Choose({"MInsert", "MPictures"}, form_->Action("AInsertLinkedGraphic"));
         }},
        {"ACellTop", table, menu({"MTable"}, "ACellTop")},
        {"ACellCenter", table, menu({"MTable"}, "ACellCenter")},
        {"ACellBottom", table, menu({"MTable"}, "ACellBottom")},
        {"aCreateLegalOutline", letter, menu({"MFormat", "MOutline"}, "aCreateLegalOutline")},
        {"aCreateStandardOutline", letter, menu({"MFormat", "MOutline"}, "aCreateStandardOutline")},
        {"autotext", letter,
         [this](TWPMDIChild&) {
             const std::string entry = "{\\rtf1\\ansi {\\b Wstawka} autotekstu}";
             // An entry is stored as two values: its RTF text under its name, and the length in
             // bytes under the name with LEN_ in front. Both are taken from entry.size(), so
             // editing the text cannot make them disagree.
             StoreWriteStruct(entry.data(), int32_t(entry.size()), "Wstawka", "AUTOTEKST");
             StoreWriteInteger(int32_t(entry.size()), "LEN_Wstawka", "AUTOTEKST");
             form_->InsertAutotext("Wstawka");
         }},
        {"MWrapTight", image,
         [this](TWPMDIChild& child) {
             TWPRichText& editor = child.WPRichText1();
             // The walk goes through every paragraph of the body and selects each image it meets,
             // so with several images the last one stays selected. Positions that hold no text
             // object give a null pointer and are passed over.
             for (TParagraph* p = editor.BodyText()->PeekFirstPar(); p != nullptr; p = p->NextInTree())
                 for (int32_t i = 0; i < p->CharCount(); ++i)
                     if (auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i)); o && o->ObjType == wpobjImage)
                         editor.TextCursor().SelectedObject = o;
             ASSERT_NE(editor.TextCursor().SelectedObject, nullptr);
             // The menu as shown on the picture; no word there asks for the dictionary.
             TSpellService* spell = std::exchange(Actions().PM->Spell, nullptr);
             Actions().PM->Prepare(editor);
             // The service is taken away only while the menu is being prepared and is back before
             // the command itself runs, so later users of the menu find it in place.
             Actions().PM->Spell = spell;
             Actions().PM->MWrapTight->trigger();
         }},
        {"a tab stop set on the ruler", letter,
         [](TWPMDIChild& child) {
             TWPRuler* ruler = child.WPRuler1;
             ASSERT_NE(ruler, nullptr);
             // The click lands a third of the way along the ruler and halfway down, computed from
             // its present size so that it does not depend on the window's width.
             QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->width() / 3, ruler->height() / 2));
         }},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWPMDIChild* child = OpenCopy(c.document, std::string("kroki.") + (c.document == table ? "tab.rtf" : "rtf"));
        ASSERT_NE(child, nullptr);
        TWPRichText& editor = child->WPRichText1();
        if (c.document == table) {
            QTest::keyClick(&editor, Qt::Key_Down);
            ASSERT_NE(editor.ActiveCell(), nullptr);
        }
        QTest::keyClick(&editor, Qt::Key_End);
        // The typing makes an undo step of its own ahead of the command. Without it the test could
        // not show whether the command joins the step before it.
        QTest::keyClicks(&editor, QStringLiteral(" Dopisane"));
        QTest::qWait(20);
        // The snapshot is taken after the typing and before the command; it is the exact state
        // that one undo must bring back.
        const std::string before = ov::test::DumpDocumentComplete(*editor.RTFData());
        ASSERT_NE(before.find(" Dopisane"), std::string::npos);
        // Counted after the typing, so only the command can raise it. With a count of 1 here the
        // command must leave 2: still 1 would mean it was merged into the typing, and 3 that it
        // was split into two steps.
        const int32_t steps = editor.RTFData()->GetUndoStack().StepCount();

        c.run(*child);
        QTest::qWait(20);
        EXPECT_NE(ov::test::DumpDocumentComplete(*editor.RTFData()), before) << "the command changed nothing";
        EXPECT_TRUE(editor.GetModified());
        EXPECT_EQ(editor.RTFData()->GetUndoStack().StepCount(), steps + 1);

        // Ctrl+Z in the editor, once the main window is active again after a menu.
        form_->activateWindow();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form_.get(); }));
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::qWait(20);
        // The assertion above proved that this snapshot contains the typed words, so equality
        // shows both that the command is undone and that the typing survived.
        EXPECT_EQ(ov::test::DumpDocumentComplete(*editor.RTFData()), before);
        // Undoing does not have to clear the modified flag, so it is cleared by hand before the
        // window is closed and the next case opens a file of the same name.
        editor.SetModified(false);
        form_->MDIArea()->closeAllSubWindows();
        QTest::qWait(20);
    }
}

TEST_F(DocumentCommandsTest, BookmarkAskedForByNameReachesTheSavedFile)
{
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "zakladki.rtf");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // Cancelled, and a blank name: nothing changes.
    const std::string before = ov::test::DumpDocument(*editor.RTFData());
    dialogs_.AnswerCancel();
    Choose({"MInsert"}, form_->Action("AInsertBookmark"));
    dialogs_.AnswerText("   ");
    Choose({"MInsert"}, form_->Action("AInsertBookmark"));
    EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), before);
    // Both attempts must really have asked. Otherwise the unchanged document would only show that
    // the dialog never came up.
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[0].Kind, "InputQuery");
    // The program's "Insert Bookmark:" and "Name", from the localization data.
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Wstaw zakładkę");
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Nazwa zakładki:");

    dialogs_.AnswerText(" Rozdział1 ");
    Choose({"MInsert"}, form_->Action("AInsertBookmark"));
    const std::string after = ov::test::DumpDocument(*editor.RTFData());
    EXPECT_NE(after.find(" Rozdział1|"), std::string::npos) << after.substr(0, 400);
    // The dump puts one space before the name. Two spaces would mean the leading blank of the
    // typed " Rozdział1 " was kept, and a trailing blank would have broken the search for
    // "Rozdział1|" above.
    EXPECT_EQ(after.find("  Rozdział1"), std::string::npos);
    SaveWithKeys(editor);
    EXPECT_EQ(test::DumpOfFile(child->FileName()), ov::test::DumpDocumentComplete(*editor.RTFData()));
}

// The text after a level's number: read from a list, it is the end of the level's pattern,
// after the last place of a level's number.
std::u16string TextAfterNumber(TWPRTFNumberingStyle& style)
{
    std::u16string pattern;
    // A style without a pattern keeps its text directly in TextA. This lets one check serve both
    // the styles made by the command and those read from a file.
    if (!style.TextStyle().GetStringAttr(WPAT::NumberTEXT, pattern)) return style.TextA();
    size_t after = 0;
    // Characters with codes 1 to 10 stand for the places of level numbers; after ends up just past
    // the last of them. For a pattern of code 1, a dot, code 2 and a bracket, it becomes 1 and
    // then 3, and the result is the bracket alone. With no such character it stays 0 and the whole
    // pattern is returned.
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] >= 1 && pattern[i] <= 10) after = i + 1;
    return pattern.substr(after);
}

TEST_F(DocumentCommandsTest, OutlinePresetsSetTheNineLevelsAndRtfKeepsThem)
{
    struct TLevel {
        TWPNumberStyle kind;
        std::u16string after;
        bool usePrev;
    };
    const TLevel legal {wp_1, u".", true};
    // One entry for each of the nine levels, first to last. The list must stay nine long, since it
    // is indexed by level without a check on its size; the last three levels carry no number.
    const std::vector<TLevel> standard = {
        {wp_i, u".", false}, {wp_a, u".", false}, {wp_1, u".", false}, {wp_i, u")", false}, {wp_a, u")", false},
        {wp_1, u")", false}, {wp_none, u"", false}, {wp_none, u"", false}, {wp_none, u"", false}};
    // Used twice for each preset, on the open document and on the file read back. Its fatal
    // assertions return only from the lambda, so the test goes on after a failure inside it.
    auto expectLevels = [&](TWPRTFNumberStyleCollection& styles, int32_t group, bool isLegal, const char* where) {
        SCOPED_TRACE(where);
        // The group has to be selected before any level is asked for, because GetOutlineLevel
        // takes only the level and looks in the selected group.
        ASSERT_GT(styles.SelectOutlineGroup(group), 0);
        for (int32_t level = 1; level <= 9; ++level) {
            SCOPED_TRACE(level);
            TWPRTFNumberingStyle* style = styles.GetOutlineLevel(level);
            ASSERT_NE(style, nullptr);
            // Levels count from 1 and the list from 0, so level 7 reads standard[6], the first one
            // without a number.
            const TLevel& expected = isLegal ? legal : standard[size_t(level - 1)];
            EXPECT_EQ(int(style->Style()), int(expected.kind));
            EXPECT_EQ(TextAfterNumber(*style), expected.after);
            EXPECT_EQ(style->TextB(), u"");
            // Each level is indented 360 further than the one above it: 360 on level 1, 720 on
            // level 2, up to 3240 on level 9.
            EXPECT_EQ(style->Indent(), level * 360);
            EXPECT_EQ(style->UsePrev(), expected.usePrev);
        }
    };
    for (const bool isLegal : {true, false}) {
        TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "konspekt.rtf");
        ASSERT_NE(child, nullptr);
        TWPRichText& editor = child->WPRichText1();
        Choose({"MFormat", "MOutline"}, form_->Action(isLegal ? "aCreateLegalOutline" : "aCreateStandardOutline"));
        expectLevels(editor.RTFData()->Props()->NumberStyles(), 1, isLegal, "on screen");
        // The first paragraph on level 1, the second on level 2, as the screenshot shows them.
        editor.SetModeControl().SetNumberLevel(1);
        QTest::keyClick(&editor, Qt::Key_Down);
        editor.SetModeControl().SetNumberLevel(2);
        // The cursor goes back to the first paragraph, so both the screenshot and the saved
        // document are taken with it there.
        QTest::keyClick(&editor, Qt::Key_Up);
        QTest::qWait(20);
        ov::test::KeepShot(form_.get(), isLegal ? "lirna-outline-legal.png" : "lirna-outline-standard.png");
        SaveWithKeys(editor);
        TWPRichText reader;
        ASSERT_TRUE(reader.LoadFromFile(child->FileName()));
        // The reader gives the levels of a list a group of their own.
        TParagraph* numbered = reader.ActiveParagraph();
        // GetNumberingFor fills in both variables. The level it reports for the first paragraph
        // must be the 1 that was set before saving.
        int32_t level = 0;
        bool isOutline = false;
        const TWPRTFNumberingStyle* style =
            reader.RTFData()->Props()->NumberStyles().GetNumberingFor(*numbered, level, isOutline);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(level, 1);
        // The group comes from the style found on the paragraph, not from the fixed 1 used on
        // screen, because the file's reader numbers the groups itself.
        expectLevels(reader.RTFData()->Props()->NumberStyles(), style->Group, isLegal, "read back");
        form_->MDIArea()->closeAllSubWindows();
        QTest::qWait(20);
    }
}

TEST_F(DocumentCommandsTest, ViewCommandsChangeTheActiveEditor)
{
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "widok.rtf");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    TWPActions& a = Actions();

    // The starting state is read and not assumed. Each switch below is used twice, so the test
    // proves a change and a return whichever way the option was set at first.
    const bool grid = editor.ViewOptions() & wpview::ShowGridlines;
    Choose({"MTable"}, a.aShowGridlines);
    // The option is one bit of a mask, so the result is turned into a bool before it is compared;
    // the bare mask value need not equal true.
    EXPECT_NE(bool(editor.ViewOptions() & wpview::ShowGridlines), grid);
    EXPECT_EQ(a.aShowGridlines->isChecked(), !grid);
    Choose({"MTable"}, a.aShowGridlines);
    EXPECT_EQ(bool(editor.ViewOptions() & wpview::ShowGridlines), grid);

    ASSERT_NE(editor.WPGutter(), nullptr);
    const bool gutter = editor.WPGutter()->isVisible();
    a.AShowGutter->trigger();
    EXPECT_NE(editor.WPGutter()->isVisible(), gutter);
    a.AShowGutter->trigger();
    EXPECT_EQ(editor.WPGutter()->isVisible(), gutter);

    a.AZoomWidth->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomWidth);
    a.AZoomFull->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomFullPage);
    editor.SetAutoZoom(wpAutoZoomOff);
    // Zoom is first moved away from the target, to 50 percent with automatic zoom off, so that
    // reaching 100 below can only come from the command.
    editor.SetZooming(50);
    a.AZoom100->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomOff);
    EXPECT_EQ(editor.Zooming(), 100);

    a.AEditHeader->trigger();
    // WorkOnText tells which text takes the typing: 1 after the header command, 2 after the footer
    // command and 0 after the body command.
    EXPECT_EQ(editor.WorkOnText(), 1);
    ov::test::TypeText(&editor, QString::fromUtf8("Nagłówek"));
    QTest::qWait(20);
    a.AEditBody->trigger();
    EXPECT_EQ(editor.WorkOnText(), 0);
    QTest::qWait(20);
    ov::test::KeepShot(form_.get(), "lirna-header-typed.png");
    const std::string dump = ov::test::DumpDocumentComplete(*editor.RTFData());
    const size_t header = dump.find("Block Header");
    ASSERT_NE(header, std::string::npos);
    // The search starts at the header block, so the same word found earlier in the dump, in the
    // body for instance, would not count.
    EXPECT_NE(dump.find("Nagłówek", header), std::string::npos) << dump.substr(header);
    SaveWithKeys(editor);
    // (The canonical dump: the reader gives a header's paragraph mark the default character set.)
    TWPRichText reader;
    ASSERT_TRUE(reader.LoadFromFile(child->FileName()));
    EXPECT_EQ(ov::test::DumpDocument(*reader.RTFData()), ov::test::DumpDocument(*editor.RTFData()));

    a.AEditFooter->trigger();
    EXPECT_EQ(editor.WorkOnText(), 2);
    a.AEditBody->trigger();
    EXPECT_EQ(editor.WorkOnText(), 0);
    editor.SetModified(false);
}

// A formatting dialog's form, shown by a menu item on the active editor, closed with Escape.
struct TDialogCase {
    const char* action;
    const char* menu;
    // Tells whether the modal window that came up is the expected kind of form, so a wrong dialog
    // under the right menu item is noticed.
    std::function<bool(QWidget&)> isForm;
    // Gives the dialog component whose editor is checked afterwards. It is empty for a command
    // with no such component, and the check is then left out.
    std::function<TWPCustomAttrDlg*(TWPActions&)> component;
};

template <class Form>
std::function<bool(QWidget&)> FormOf()
{
    // The cast works on a pointer, so a window of another class gives null and the answer false,
    // with no exception.
    return [](QWidget& w) { return dynamic_cast<Form*>(&w) != nullptr; };
}

TEST_F(DocumentCommandsTest, EveryFormattingDialogOpensFromItsMenuOnTheActiveDocument)
{
    const TDialogCase cases[] = {
        {"APageSize", "MFormat", FormOf<TWPPageProp>(), [](TWPActions& a) { return a.WPPagePropDlg1; }},
        {"AIndentAndSpacingDialog", "MFormat", FormOf<TWPParagraphProp>(),
         [](TWPActions& a) { return a.WPParagraphPropDlg1; }},
        {"ABorderDialog", "MFormat", FormOf<TWPParagraphBord>(), [](TWPActions& a) { return a.WPParagraphBorderDlg1; }},
        {"ATabstopDialog", "MFormat", FormOf<TWPTabDialog>(), [](TWPActions& a) { return a.WPTabDlg1; }},
        {"ABulletDialog", "MFormat", FormOf<TWPBulletDialog>(), [](TWPActions& a) { return a.WPBulletDlg1; }},
        {"AStyleSheet", "MFormat", FormOf<TWPStyleDefinition>(), [](TWPActions& a) { return a.WPStyleDlg1; }},
        {"ACurrentStyle", "MFormat", FormOf<TWPOneStyleDefinition>(), [](TWPActions& a) { return a.WPOneStyleDlg1; }},
        {"AInsertSymbol", "MInsert", FormOf<TWPSymbolDialog>(), [](TWPActions& a) { return a.WPSymbolDlg1; }},
        {"AInsertTable", "MTable", FormOf<TWPTableDialog>(), [](TWPActions& a) { return a.WPTableDlg1; }},
        {"AShowPreview", "MFile", FormOf<TWPPreviewForm>(), [](TWPActions& a) { return a.WPPreviewDlg1; }},
        {"ADocProperties", "MFile", FormOf<TWPDocProperties>(), nullptr},
    };
    // A second document is opened first and stays in the background. With only one window open, a
    // dialog tied to the wrong document could not be told from a correct one.
    TWPMDIChild* other = OpenCopy("rtf/corpus/table_simple.rtf", "inny.rtf");
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "dialogi.rtf");
    ASSERT_TRUE(other && child);
    TWPRichText& editor = child->WPRichText1();
    const std::string before = ov::test::DumpDocumentComplete(*editor.RTFData());
    for (const TDialogCase& c : cases) {
        SCOPED_TRACE(c.action);
        bool shown = false;
        // The action captures the loop's variables by reference. That works because Choose below
        // does not return while the dialog is up, so they still exist when the action runs.
        WhenModal([&](QWidget& form) {
            shown = c.isForm(form);
            ov::test::KeepShot(&form, QString("lirna-dialog-%1.png").arg(c.action));
            QTest::keyClick(&form, Qt::Key_Escape);
            // A form that Escape did not close fails the case but must not hold the test.
            if (form.isVisible()) {
                ADD_FAILURE() << "Escape left the form open";
                form.close();
            }
        });
        Choose({c.menu}, form_->Action(c.action));
        QTest::qWait(20);
        // Stays false both when no dialog came up and when the form was of another class; the
        // trace names the command concerned.
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (c.component) {
            // The component must have been pointed at the active document's editor by the command
            // itself, since the test does not set it.
            EXPECT_EQ(c.component(Actions())->EditBox(), &editor);
        }
    }
    // The style manager's file filter is the engine's style-sheet filter.
    EXPECT_EQ(Actions().WPStyleDlg1->FilterString, VCLString(meFilterCSS));
    EXPECT_FALSE(Actions().WPStyleDlg1->ShowValueList);
    // Cancelled, no dialog changed the document.
    EXPECT_EQ(ov::test::DumpDocumentComplete(*editor.RTFData()), before);
    editor.SetModified(false);
}

TEST_F(DocumentCommandsTest, PrintPicturesInsertFileAndStatisticsAskForTheActiveDocument)
{
    TFakePrinterService printer({"Drukarka"});
    // The call returns the service it replaces, which is kept so that the last line of the test
    // can put it back.
    TPrinterService* previous = EditorEnvironment()->SetPrinterService(&printer);
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "druk.rtf");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();

    // One cancel for each of the four commands that follow. The answers are used up in order, so
    // adding a command here needs another answer.
    for (int i = 0; i < 4; ++i) dialogs_.AnswerCancel();
    QTest::keyClick(&editor, Qt::Key_P, Qt::ControlModifier);
    Choose({"MInsert", "MPictures"}, form_->Action("AInsertEmbeddedGraphic"));
    Choose({"MInsert", "MPictures"}, form_->Action("AInsertLinkedGraphic"));
    Choose({"MInsert"}, form_->Action("AInsertFile"));
    // A reference to the live list and not a copy: the two dialogs shown further down appear in it
    // as well, which is why its size is checked again as 6.
    const std::vector<TDialogQuestion>& asked = dialogs_.Questions();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].Kind, "Print");
    // Both picture commands list PNG and GIF pictures too, and start in the document's folder.
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].Kind, "OpenPicture");
        EXPECT_EQ(asked[i].Filter, VCLString(meObjGraphicFilterExt));
        EXPECT_NE(asked[i].Filter.find("*.PNG"), std::string::npos);
        EXPECT_NE(asked[i].Filter.find("*.GIF"), std::string::npos);
        EXPECT_EQ(asked[i].InitialDir, folder_.Path().string());
    }
    EXPECT_EQ(asked[3].Kind, "OpenFiles");

    // A picture chosen: embedded, it is in the document; the next dialog starts in its folder.
    const std::string picture = std::string(OV_TEST_DATA) + "/editor/alpha.png";
    dialogs_.AnswerFiles({picture});
    Choose({"MInsert", "MPictures"}, form_->Action("AInsertEmbeddedGraphic"));
    EXPECT_NE(ov::test::DumpDocument(*editor.RTFData()).find("<"), std::string::npos);
    EXPECT_TRUE(editor.GetModified());
    dialogs_.AnswerCancel();
    Choose({"MInsert", "MPictures"}, form_->Action("AInsertLinkedGraphic"));
    ASSERT_EQ(asked.size(), 6u);
    // The dialog cancelled last is number 5 counted from 0. Its folder is the one the embedded
    // picture was chosen from and no longer the document's, so the two picture commands share the
    // last folder used.
    EXPECT_EQ(asked[5].InitialDir, std::filesystem::path(picture).parent_path().string());

    // Statistics: the main window's hook shows the statistics window on the active editor;
    // another hook gets that editor.
    QString shownCaption;
    WhenModal([&](QWidget& form) {
        shownCaption = form.windowTitle();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    Choose({"MFile"}, form_->Action("AStats"));
    EXPECT_EQ(shownCaption.toStdString(), "Statystyki");
    TWPCustomRichText* counted = nullptr;
    // Replacing the hook shows that the command only hands over the editor and leaves the display
    // to whoever set the hook; the caption checked above came from the hook installed before.
    Actions().ShowStatistics = [&](TWPCustomRichText& e) { counted = &e; };
    Choose({"MFile"}, form_->Action("AStats"));
    EXPECT_EQ(counted, &editor);
    // The hyperlink command asks for the link's text and address; cancelled, nothing changes.
    const std::string before = ov::test::DumpDocument(*editor.RTFData());
    QString linkCaption;
    WhenModal([&](QWidget& form) {
        linkCaption = form.windowTitle();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    Choose({"MInsert"}, form_->Action("AInsertHyperlink"));
    EXPECT_EQ(linkCaption.toStdString(), "Hiperłącze");
    EXPECT_EQ(ov::test::DumpDocument(*editor.RTFData()), before);
    editor.SetModified(false);
    EditorEnvironment()->SetPrinterService(previous);
}

// Save as reached from the editor (the print preview's button) is the program's: its dialog and
// types, and the question before text loses the look; Nie writes nothing, and the editor's own
// dialog does not follow.
TEST_F(DocumentCommandsTest, SaveAsFromTheEditorIsTheProgramsSaveAs)
{
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "podglad.rtf");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    TDialogAnswer answer;
    // The name is given without an extension. The chosen file type supplies it, which is why the
    // check below looks for podglad.txt.
    answer.Files = {folder_ / "podglad"};
    answer.FilterIndex = 2;
    dialogs_.Answer(answer);
    dialogs_.AnswerMessage(TMsgResult::No);
    // True here means the request was taken care of, not that a file was written: the user's
    // answer to the second question is No.
    EXPECT_TRUE(editor.OpenDialog(wpdiaSaveAs));
    const std::vector<TDialogQuestion>& asked = dialogs_.Questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Kind, "SaveFile");
    EXPECT_EQ(asked[0].Caption, "Zapisz jako");
    EXPECT_EQ(asked[0].Filter, kSaveDialogFilter);
    EXPECT_NE(asked[1].Text.find("zostaną utracone w pliku tekstowym"), std::string::npos) << asked[1].Text;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "podglad.txt"));
    // The refused save must not rename the document either; it still belongs to the file it was
    // opened from.
    EXPECT_EQ(editor.LastFileName(), folder_ / "podglad.rtf");
}

// "Wstaw plik..." of a picture, its name typed in the dialog: no document, so refused with the
// reason in Polish; nothing is inserted and the document is not changed.
TEST_F(DocumentCommandsTest, InsertFileRefusesAPictureAndInsertsNothing)
{
    TWPMDIChild* child = OpenCopy("rtf/corpus/formatting.rtf", "wstaw.rtf");
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    const std::string before = ov::test::DumpDocumentComplete(*editor.RTFData());
    const std::string picture = std::string(OV_TEST_DATA) + "/editor/alpha.png";
    dialogs_.AnswerFiles({picture});
    // The refusal is shown as a message, so an answer to it has to be waiting as well as the one
    // for the file dialog.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    Choose({"MInsert"}, form_->Action("AInsertFile"));
    const std::vector<TDialogQuestion>& asked = dialogs_.Questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Kind, "MessageBox");
    EXPECT_EQ(asked[1].Icon, TMsgIcon::Error);
    EXPECT_EQ(asked[1].Text, "Błąd podczas odczytu pliku " + picture +
                                 "!\nTo nie jest dokument ani plik tekstowy (na przykład obraz): nie został wczytany.");
    EXPECT_EQ(ov::test::DumpDocumentComplete(*editor.RTFData()), before);
    // The flag is checked apart from the content, because a refused insertion could leave the text
    // alone and still mark the document as changed.
    EXPECT_FALSE(editor.GetModified());
}

TEST_F(DocumentCommandsTest, MenusOfTheDocumentCommands)
{
    ASSERT_NE(NewDocument(), nullptr);
    QMenuBar* bar = form_->menuBar();
    for (const char* name : {"MFile", "MInsert", "MFormat", "MTable"}) {
        QMenu* menu = bar->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << name;
        // Only items owned by the command table are checked. The menus also hold separators and
        // the window's own items, whose state does not depend on these commands.
        for (QAction* item : menu->actions())
            if (item->parent() == &Actions()) {
                EXPECT_TRUE(item->isEnabled()) << name << " " << item->objectName().toStdString();
            }
        ov::test::KeepShot(menu, QString("lirna-menu-%1.png").arg(name));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::qWait(10);
        // A menu that Escape left open would receive the next click meant for the menu bar, so it
        // is closed directly before the next round.
        if (menu->isVisible()) menu->close();
    }
    QMenu* fields = bar->findChild<QMenu*>("MFields");
    ASSERT_NE(fields, nullptr);
    // The count includes separators if the menu has them, since a separator is an action too.
    EXPECT_EQ(fields->actions().size(), 10);
}

}  // namespace
}  // namespace ov::lirna
