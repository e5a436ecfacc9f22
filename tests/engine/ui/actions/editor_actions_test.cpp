// The editor actions on a shown editor holding a real document, driven as a person would: tool
// buttons clicked, keys pressed, the focus moved. What the editor receives is recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "engine/editor/editor_action.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/text_block.h"
#include "engine/ui/action_idle_updater.h"
#include "engine/ui/command_table.h"
#include "engine/ui/editor_actions.h"
#include "platform/core/exception.h"
#include "platform/qt/clipboard_adapter.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::Settle;

// A full editor that notes every command it is sent before carrying it out.
class TRecordingRichText : public TWPRichText {
public:
    // One command as it arrived. The sender is kept just to be compared with an action, and the
    // text is a copy, so a record stays readable after the call is over.
    struct TCall {
        QObject* sender;
        uint8_t kind;
        std::string text;
        int32_t group, index, value;
    };
    using TWPRichText::TWPRichText;
    void ExecuteToolCommand(QObject* sender, uint8_t& kind, const std::string& text, int32_t group, int32_t index,
                            int32_t value) override
    {
        // The record is made before the base class runs because kind is passed by reference and
        // may be changed there; the tests want the value the action sent.
        calls.push_back({sender, kind, text, group, index, value});
        TWPRichText::ExecuteToolCommand(sender, kind, text, group, index, value);
    }
    // Nothing empties this list, so indexes and sizes in a test count from the start of the
    // fixture: after two clicks the second command is calls[1].
    std::vector<TCall> calls;
};

// A window as a form lays it out: a tool bar of editor actions over the editor, and a line edit
// beside it that can take the focus away.
class EditorActions : public ::testing::Test {
protected:
    // The editor's startup comes before the first widget. A failed ASSERT in here makes gtest skip
    // the test body, so a test can rely on a loaded document and a focused editor.
    void SetUp() override
    {
        test::EnsureEditorStartup();
        ResetActionStrings();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        bar = new QToolBar;
        line = new QLineEdit(QStringLiteral("zeszyt"));
        ed = new TRecordingRichText;
        // Adding a widget to the layout gives it the window as parent, so the raw pointers need no
        // delete.
        layout->addWidget(bar);
        layout->addWidget(line);
        layout->addWidget(ed);
        window->resize(800, 600);
        list = new TCustomActionList(window.get());
        bold = Add(new TWPABold(window.get()));
        zoomOut = Add(new TWPAZoomOut(window.get()));
        numPages = new TWPAInsertNumber(window.get());
        // The same action class inserts several fields; this value selects which one, here the
        // number of pages.
        numPages->FieldType = wpoNumPages;
        Add(numPages);
        copy = Add(new TWPACopy(window.get()));
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        copy->setShortcutContext(Qt::WindowShortcut);
        // Called after the shortcut and its context are set, so that the action is complete by
        // then. The copy test expects this shortcut to be withdrawn and later given back.
        copy->Loaded();
        window->show();
        Settle();
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
        ed->SetReadonly(false);
        Settle();
        // Binds the listed actions to this editor, so the list has to be filled before. An action
        // made later, as some tests do, stays unbound until SetEditor is called.
        ed->SetActionList(list);
        QApplication::setActiveWindow(window.get());
        ed->setFocus();
        Settle();
        // The actions follow the focus, so without it the tests would start from disabled buttons.
        ASSERT_TRUE(ed->hasFocus());
    }

    // Puts the action on the bar, where it can be clicked, and in the list, through which it gets
    // its editor. Neither call changes the parent: the window still owns it. The concrete type is
    // returned so that members such as FieldType stay within reach.
    template <class T>
    T* Add(T* action)
    {
        bar->addAction(action);
        list->Add(action);
        return action;
    }

    // Clicks the button the bar made for the action, so the whole way from mouse to command is
    // covered, then lets the loop go idle so that the new state reaches the action. A failed
    // ASSERT leaves this helper but not the calling test.
    void Click(QAction* action)
    {
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // The complete document as text: two equal dumps mean that a step changed nothing the dump
    // shows.
    std::string Dump() { return test::DumpDocumentComplete(*ed->RTFData()); }

    // Saves a picture to look at; nothing is compared with it.
    void Screenshot(const char* name)
    {
        window->grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
    }

    // Owns the widgets, the list and the actions below, which are plain pointers into its tree and
    // end with it.
    std::unique_ptr<QWidget> window;
    QToolBar* bar = nullptr;
    QLineEdit* line = nullptr;
    TRecordingRichText* ed = nullptr;
    TCustomActionList* list = nullptr;
    TWPABold* bold = nullptr;
    TWPAZoomOut* zoomOut = nullptr;
    TWPAInsertNumber* numPages = nullptr;
    TWPACopy* copy = nullptr;
};

TEST_F(EditorActions, BoldBoldsTheSelectionAndWithdrawsItWhilePressed)
{
    // "zwykły", the plain last word of the first paragraph.
    ed->SelectRange(31, 6, false);
    // The selection was made in code, so the character state is asked for here; the unpressed
    // check below then speaks of the selected word.
    ed->UpdateCharacterState();
    Settle();
    // Ties the offsets to the document: positions 31 to 36 must be these six letters, or the dump
    // searches below would test the wrong text.
    ASSERT_EQ(ed->SelText(), u"zwykły");
    EXPECT_FALSE(bold->isChecked());

    Click(bold);
    ASSERT_EQ(ed->calls.size(), 1u);
    EXPECT_EQ(ed->calls[0].sender, bold);
    // Kind 6 presses the command and kind 7, on the second click, withdraws it. Group 256 and
    // number 2 stay the same, so the kind alone tells the two apart.
    EXPECT_EQ(ed->calls[0].kind, 6);
    EXPECT_EQ(ed->calls[0].text, "");
    EXPECT_EQ(ed->calls[0].group, 256);
    EXPECT_EQ(ed->calls[0].index, 2);
    EXPECT_EQ(ed->calls[0].value, 0);
    // In the dump the attributes stand in braces before their run, so this finds the word only as
    // a bold run of its own. The same search must fail after the second click.
    EXPECT_NE(Dump().find("{B color=#000000}zwykły"), std::string::npos) << Dump();
    // The editor's pressed state reached the action once the loop was idle.
    EXPECT_TRUE(bold->isChecked());
    Screenshot("editor_actions_bold");

    Click(bold);
    ASSERT_EQ(ed->calls.size(), 2u);
    EXPECT_EQ(ed->calls[1].kind, 7);
    EXPECT_EQ(Dump().find("{B color=#000000}zwykły"), std::string::npos) << Dump();
    EXPECT_FALSE(bold->isChecked());
}

TEST_F(EditorActions, IgnoreSendsNothing)
{
    int before = 0, after = 0;
    // The second parameter is a reference: setting it to true calls the command off before it
    // reaches the editor, and AfterExecute is then not called either.
    bold->BeforeExecute = [&](QObject* action, bool& ignore) {
        EXPECT_EQ(action, bold);
        ++before;
        ignore = true;
    };
    bold->AfterExecute = [&](QObject*) { ++after; };
    const std::string was = Dump();
    Click(bold);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(ed->calls.empty());
    // Execute without the button reports the same refusal in its return value.
    EXPECT_FALSE(bold->Execute());
    EXPECT_EQ(Dump(), was);

    // With the handler gone the same action runs again. AfterExecute was left in place, and its
    // count going from 0 to 1 shows that it belongs to commands really sent.
    bold->BeforeExecute = nullptr;
    EXPECT_TRUE(bold->Execute());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ed->calls.size(), 1u);
    // Without an editor nothing is sent either.
    bold->SetEditor(nullptr);
    // The handler no longer stands in the way here, so the false comes from the missing editor
    // alone.
    EXPECT_FALSE(bold->Execute());
    EXPECT_EQ(ed->calls.size(), 1u);
}

TEST_F(EditorActions, NumPagesInsertsTheField)
{
    // An empty range puts the caret at the start, so the field is inserted and replaces no text.
    ed->SelectRange(0, 0, false);
    Click(numPages);
    ASSERT_EQ(ed->calls.size(), 1u);
    EXPECT_EQ(ed->calls[0].text, "NUMPAGES");
    EXPECT_EQ(ed->calls[0].group, 2560);
    // 2560/1 is the command for each field type of this action; the type itself travels in the
    // text, here "NUMPAGES".
    EXPECT_EQ(ed->calls[0].index, 1);
    EXPECT_NE(Dump().find("NUMPAGES"), std::string::npos) << Dump();

    struct TCase {
        TWPTextFieldType type;
        const char* text;
    };
    const TCase cases[] = {{wpoPageNumber, "PAGE"}, {wpoNextPage, "NEXTPAGE"}, {wpoPriorPage, "PRIORPAGE"},
                           {wpoDate, "DATE"},       {wpoTime, "TIME"},         {wpoSectionNumPages, "SECTIONPAGES"}};
    for (const TCase& c : cases) {
        // The text is worked out from FieldType at each call, so a type changed on a living action
        // counts at once.
        numPages->FieldType = c.type;
        EXPECT_EQ(numPages->GetCommandText(), c.text);
    }
    // A local object with a parent: it is destroyed at the end of the test, before the window, and
    // leaves its parent's list of children, so it is not deleted twice.
    TWPAInsertField field(window.get());
    field.FieldName = "Nazwisko";
    EXPECT_EQ(field.GetCommandText(), "Nazwisko");
    EXPECT_EQ(bold->GetCommandText(), "");
}

TEST_F(EditorActions, EnabledAndCheckedFollowTheMasks)
{
    TActionIdleUpdater* updater = TActionIdleUpdater::Instance();
    ASSERT_NE(updater, nullptr);
    Settle();
    // Both starting states are asserted, since the checks below would prove nothing if the action
    // were already disabled or checked.
    ASSERT_TRUE(zoomOut->isEnabled());
    ASSERT_FALSE(zoomOut->isChecked());

    // A key pressed in the editor: the next idle moment brings the action up to date.
    ed->EnableCommand(1280, 6, false);
    ed->SetCommandDown(1280, 6, true);
    // Taken after the masks were changed, so the higher count below belongs to the key press and
    // what follows it. The exact number of runs is not fixed here.
    const int64_t runs = updater->RunCount();
    QTest::keyClick(ed, Qt::Key_Shift);
    Settle();
    EXPECT_GT(updater->RunCount(), runs);
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(zoomOut->isChecked());

    ed->EnableCommand(1280, 6, true);
    ed->SetCommandDown(1280, 6, false);
    // The way back uses the mouse, so both kinds of input are shown to start an update.
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    Settle();
    EXPECT_TRUE(zoomOut->isEnabled());
    EXPECT_FALSE(zoomOut->isChecked());

    // A selection box's row lies outside the masks: its action is left as it is.
    TVOZadezCustomAction* style = TVOZadezCustomAction::CreateCmd(window.get(), wpaParStyleSelection);
    style->SetEditor(ed);
    // Disabled by hand first: an update that wrongly treated this row like the masked ones could
    // then be seen to enable it.
    style->setEnabled(false);
    // False says that the update did not handle this action.
    EXPECT_FALSE(style->Update());
    QTest::keyClick(ed, Qt::Key_Shift);
    Settle();
    EXPECT_FALSE(style->isEnabled());
}

// Needs no editor: one unbound action and a line edit are enough, which shows that the updater
// reacts to input in any widget of the window and not just in an editor.
TEST(ActionIdleUpdater, RunsOnceTheLoopIsIdleAfterInputAndNeverPolls)
{
    test::EnsureEditorStartup();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    layout->addWidget(line);
    // Declared after the window, so it is destroyed first and the window does not delete an object
    // on the stack.
    TWPAUnderline action(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    line->setFocus();
    Settle();
    TActionIdleUpdater* updater = TActionIdleUpdater::Instance();
    ASSERT_NE(updater, nullptr);

    // Nothing happens, so nothing runs.
    const int64_t runs = updater->RunCount();
    // Runs the event loop for 200 ms without input; an updater working from a repeating timer
    // would raise the count or be found armed.
    QTest::qWait(200);
    EXPECT_EQ(updater->RunCount(), runs);
    EXPECT_FALSE(updater->IsArmed());

    // One key: the update waits for the key's events to be handled, then runs once.
    QTest::keyClick(line, Qt::Key_A);
    // keyClick delivers press and release directly and returns before the loop is idle, so the
    // update is waiting but has not run. The two events together must lead to one run.
    EXPECT_TRUE(updater->IsArmed());
    EXPECT_EQ(updater->RunCount(), runs);
    QTest::qWait(50);
    EXPECT_EQ(updater->RunCount(), runs + 1);
    EXPECT_EQ(line->text(), QStringLiteral("a"));
    // A further wait catches an updater that arms itself again after its run.
    QTest::qWait(100);
    EXPECT_EQ(updater->RunCount(), runs + 1);
}

TEST_F(EditorActions, CopyShortcutGoesToAFocusedLineEditAndComesBack)
{
    ed->SelectRange(0, 10, false);
    Settle();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

    line->setFocus();
    Settle();
    ASSERT_TRUE(line->hasFocus());
    // With the focus in the line edit the action gives up its shortcut as well as its enabled
    // state. It is a window shortcut, and keeping it would let it compete for Ctrl+C with the line
    // edit's own copying.
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->shortcut().isEmpty());
    line->selectAll();
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    Settle();
    // The editor was sent nothing, so the text on the clipboard comes from the line edit.
    EXPECT_TRUE(ed->calls.empty());
    EXPECT_EQ(TClipboardContent(&ClipboardData()).UnicodeText(), u"zeszyt");
    Screenshot("editor_actions_line_edit_focused");

    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    // The click gives the focus back but also moves the caret, so the range is selected again
    // before copying.
    ed->SelectRange(0, 10, false);
    Settle();
    ASSERT_TRUE(ed->hasFocus());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    Settle();
    // The clipboard still held "zeszyt", so these first ten characters of the document can only
    // come from the second Ctrl+C.
    EXPECT_EQ(TClipboardContent(&ClipboardData()).UnicodeText(), u"Pogrubiony");
}

TEST_F(EditorActions, ABoundActionIgnoresAnotherEditor)
{
    // Shares the window but is never given the action list, so no action is bound to it.
    auto* other = new TRecordingRichText;
    window->layout()->addWidget(other);
    other->show();
    Settle();
    ASSERT_TRUE(other->LoadFromString("{\\rtf1\\ansi drugi dokument\\par}", "RTF", true));
    other->SetReadonly(false);
    Settle();
    // Never given an editor, in contrast to bold, which the fixture bound through the list.
    TWPAUnderline unbound(window.get());

    EXPECT_TRUE(bold->HandlesTarget(ed));
    EXPECT_TRUE(unbound.HandlesTarget(ed));
    EXPECT_FALSE(bold->HandlesTarget(line));
    EXPECT_FALSE(unbound.HandlesTarget(line));

    QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, QPoint(50, 20));
    other->SelectRange(0, 5, false);
    Settle();
    ASSERT_TRUE(other->hasFocus());
    ASSERT_EQ(bold->Editor(), ed);
    // Bold refuses both editors now: this one because it is not the one it is bound to, and its
    // own because the focus has left it. The unbound action takes whichever editor has the focus.
    EXPECT_FALSE(bold->HandlesTarget(other));
    EXPECT_FALSE(bold->HandlesTarget(ed));
    EXPECT_TRUE(unbound.HandlesTarget(other));

    // The dump is taken after the selection, right before the click, so any difference would come
    // from Bold.
    const std::string was = test::DumpDocumentComplete(*other->RTFData());
    Click(bold);
    EXPECT_TRUE(other->calls.empty());
    EXPECT_EQ(test::DumpDocumentComplete(*other->RTFData()), was);
    // A widget that is no editor raises an Exception instead of giving a null pointer, so a caller
    // has to be sure of the target or catch it.
    EXPECT_THROW(TVOZadezCustomAction::GetRichText(line), Exception);
    EXPECT_EQ(TVOZadezCustomAction::GetRichText(other), other);
}

}  // namespace
}  // namespace ov
