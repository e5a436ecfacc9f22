// Lirna in everyday use: the keys people know, a way to every editing command, the link dialog,
// page numbers on the screen and the page the status bar names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <set>
#include <string>

#include "engine/editor/find_dialog.h"
#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/ui/string_dlg.h"
#include "lirna/wp_actions.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/core/unicode.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

// Drives the main window through key events, menu actions and dialogs, and checks what comes out
// in the document model, the actions' states or the page panel's text. A test takes form_ from the
// fixture, opens a document window through NewDocument or CreateMDIChild and works on that
// window's editor. Effects that arrive through Qt's event loop are given a short wait, or a wait
// for a condition, before they are checked. Answers to message boxes are queued in dialogs_ before
// the step that raises the question.
class EverydayUseTest : public LirnaChromeTest {
protected:
    // Sends key events to the widget instead of calling the editor's insert, so the keyboard path
    // is what gets tested. The text goes in where the caret stands, so a caller places the caret
    // and drops a selection first.
    void Type(TWPMDIChild* child, const char* text)
    {
        QTest::keyClicks(&child->WPRichText1(), QString::fromUtf8(text));
        QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
        QTest::qWait(10);
    }
    // Sees the first paragraph only, so a test that compares whole texts with it has to keep its
    // text in one paragraph. The model's UTF-16 is converted so that it can be compared with the
    // UTF-8 literals here.
    std::string Text(TWPMDIChild* child) { return Utf16ToUtf8(child->WPRichText1().BodyText()->FirstPar()->Text()); }
    // The character style bits set on the first character of the first paragraph.
    int32_t StyleOfFirstChar(TWPMDIChild* child)
    {
        TWPRichText& editor = child->WPRichText1();
        TWPCharAttrRecord record;
        // A character carries an index into the attribute cache, not the attributes themselves, so
        // reading a style takes two steps: the index, then its record.
        const uint32_t index = editor.BodyText()->FirstPar()->CharAttrAt(0);
        // A missing record and a record without style bits both give 0, which callers read as "no
        // style".
        if (!editor.RTFData()->Props()->AttrCache().GetRecord(index, record)) return 0;
        return record.Has(WPAT::CharStyleON) ? record.Value(WPAT::CharStyleON) : 0;
    }
};

TEST_F(EverydayUseTest, TheKeysPeopleKnowWorkInTheDocument)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    Type(child, "Zielona");
    // Ctrl+A then Ctrl+B, Ctrl+I and Ctrl+U style the selection; each again takes it back.
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    // Pairs each key with the bit it sets. The bits add up on the same selection: 1 after Ctrl+B,
    // 3 after Ctrl+I, 7 after Ctrl+U. The checks therefore mask out one bit and do not compare the
    // whole value.
    const struct {
        Qt::Key key;
        int32_t bit;
    } styles[] = {{Qt::Key_B, 1}, {Qt::Key_I, 2}, {Qt::Key_U, 4}};
    for (const auto& s : styles) {
        QTest::keyClick(&editor, s.key, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_TRUE(StyleOfFirstChar(child) & s.bit) << s.bit;
    }
    // Relies on the first loop: the selection still stands and the three bits are on, so the same
    // keys now take them away one by one, from 7 to 6 to 4 to 0.
    for (const auto& s : styles) {
        // Brings the actions up to date and lets pending events run before the key, so that the
        // second press meets the style as already set.
        form_->WPActions().UpdateActions();
        QApplication::processEvents();
        QTest::keyClick(&editor, s.key, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_FALSE(StyleOfFirstChar(child) & s.bit) << s.bit;
    }
    // Undo goes back; both redo keys come forward again, every time.
    QTest::keyClick(&editor, Qt::Key_End);
    // The End key before this drops the selection left by Ctrl+A; typing over it would replace
    // "Zielona" instead of adding to it.
    Type(child, " trawa");
    ASSERT_EQ(Text(child), "Zielona trawa");
    // Three rounds with two redo keys make six undo and redo pairs. Each pair ends on the full
    // text, which is the state the next undo starts from, so a redo that worked only once would
    // show up here.
    for (int round = 0; round < 3; ++round) {
        for (const QKeyCombination redo : {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
                                           QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            QTest::qWait(10);
            // Asks only that the text changed, since how much of the typing one undo takes back is
            // not the point of this test.
            EXPECT_NE(Text(child), "Zielona trawa") << round;
            QTest::keyClick(&editor, redo.key(), redo.keyboardModifiers());
            QTest::qWait(10);
            EXPECT_EQ(Text(child), "Zielona trawa") << round;
        }
    }
}

TEST_F(EverydayUseTest, EveryEditingCommandHasAWayToIt)
{
    // Each command in a menu of the main window, with the keys people know.
    std::set<std::string> inMenus;
    std::vector<QMenu*> menus;
    for (QAction* item : form_->menuBar()->actions())
        if (item->menu() != nullptr) menus.push_back(item->menu());
    // Goes by index because the body appends submenus to the vector being walked, and growth can
    // move its elements and invalidate iterators. Submenus found on the way are visited in later
    // turns, so nested menus are covered at whatever depth they lie. The inner loop runs over the
    // list returned by actions(), which the appending does not touch.
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* item : menus[i]->actions()) {
            if (item->menu() != nullptr) menus.push_back(item->menu());
            inMenus.insert(item->objectName().toStdString());
        }
    for (const char* name :
         {"wpaReplace", "wpaFindNext", "wpaSearch", "wpaHidden", "wpaProtected", "wpaNorm", "wpaHyperlinkStyle",
          "wpaEditHyperlink", "wpaInsertNumber", "wpaIsOutline", "wpaOutlineUp", "wpaOutlineDown", "wpaParProtect",
          "wpaParKeep", "wpaDeleteText", "wpaHideSelection", "wpaBold", "wpaItalic", "wpaUnderline", "wpaUndo",
          "wpaRedo", "AInsertHyperlink"})
        EXPECT_TRUE(inMenus.count(name)) << name;
    // Commands with nothing behind them here (no thesaurus, no RTF code dialog) are not offered.
    for (const char* name : {"wpaStartThesaurus", "wpaRTFCode"}) EXPECT_FALSE(inMenus.count(name)) << name;
    const struct {
        const char* name;
        const char* keys;
    } keys[] = {{"wpaSearch", "Ctrl+F"}, {"wpaReplace", "Ctrl+H"}, {"wpaFindNext", "F3"},   {"wpaBold", "Ctrl+B"},
                {"wpaItalic", "Ctrl+I"}, {"wpaUnderline", "Ctrl+U"}, {"wpaUndo", "Ctrl+Z"}, {"wpaRedo", "Ctrl+Y"}};
    for (const auto& k : keys) {
        // The null check has to end the test, because the next line dereferences the action.
        ASSERT_NE(form_->Action(k.name), nullptr) << k.name;
        // Looks for the key among the action's shortcuts and does not demand equality, so an
        // action may carry further keys.
        EXPECT_TRUE(form_->Action(k.name)->shortcuts().contains(QKeySequence(k.keys))) << k.name;
    }
    // The captions are Polish.
    EXPECT_EQ(form_->Action("wpaReplace")->text().toStdString(), "Zamień");
    EXPECT_EQ(form_->Action("wpaFindNext")->text().toStdString(), "Znajdź następny");
}

TEST_F(EverydayUseTest, CtrlHReplacesAndCtrlFThenF3Find)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    Type(child, "kot i kot");
    // Typing left the caret at the end; the replacing starts from the top of the text.
    editor.SetCPPosition(0);
    QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
    QTest::qWait(20);
    TWPReplaceDialog* replace = ReplaceDialog();
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(replace->isVisible());
    replace->FindEdit()->setText("kot");
    replace->ReplaceEdit()->setText(QString::fromUtf8("pies"));
    // Queued before the click, because the message comes up while the click is still being
    // handled.
    dialogs_.AnswerMessage(TMsgResult::Ok);  // the count of replacements
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(Text(child), "pies i pies");
    EXPECT_TRUE(editor.GetModified());
    replace->CloseDialog();

    // Ctrl+F finds the first, F3 the next one.
    form_->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the main window has to be
    // active again after the dialog before setFocus and the next keys count.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    editor.setFocus();
    editor.SetCPPosition(0);
    QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
    QTest::qWait(20);
    TWPFindDialog* find = FindDialog();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    find->FindEdit()->setText("pies");
    QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
    QTest::qWait(10);
    // Offsets count from 0 in "pies i pies": the first word starts at 0, and after four letters, a
    // space, "i" and a space the second starts at 7, which F3 must reach below.
    EXPECT_EQ(editor.LastFoundOffset, 0);
    find->CloseDialog();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    editor.setFocus();
    // The find dialog is closed by now, so the searched word has to outlive it for F3 to repeat
    // the search.
    QTest::keyClick(&editor, Qt::Key_F3);
    QTest::qWait(10);
    EXPECT_EQ(editor.LastFoundOffset, 7);
}

TEST_F(EverydayUseTest, TheLinkDialogMakesALink)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    bool shown = false;
    // Set up before the action is triggered, because trigger() returns only after the modal dialog
    // closes. The timer fires inside the dialog's own event loop, where the lambda fills in the
    // fields and accepts. With no modal dialog up it leaves shown false, and the check after the
    // trigger fails.
    QTimer::singleShot(200, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (form == nullptr) return;
        shown = form->windowTitle() == QString::fromUtf8("Hiperłącze");
        form->findChild<QLineEdit*>("aText")->setText(QString::fromUtf8("Strona Orvelli"));
        form->findChild<QLineEdit*>("aData")->setText("https://www.orvella.pl");
        form->accept();
    });
    form_->Action("AInsertHyperlink")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(editor.GetModified());
    TParagraph* par = editor.BodyText()->FirstPar();
    ASSERT_NE(par, nullptr);
    // Searches for the caption and does not compare the whole text, because a link adds marks of
    // its own to the paragraph.
    EXPECT_EQ(Utf16ToUtf8(par->Text()).find("Strona Orvelli") != std::string::npos, true) << Utf16ToUtf8(par->Text());
    TWPTextObj* link = nullptr;
    // Stops at the first hyperlink object. The cast gives null for a null pointer and for objects
    // of another type, so those positions are passed over.
    for (int32_t i = 0; i < par->CharCount() && link == nullptr; ++i)
        if (auto* o = dynamic_cast<TWPTextObj*>(par->ObjectAt(i)); o != nullptr && o->ObjType == wpobjHyperlink) link = o;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Source(), "https://www.orvella.pl");
}

TEST_F(EverydayUseTest, TheLinkCommandsOutsideALinkUseTheLinkDialogAndShowTheLink)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // Links are shown as links even where clicks do not open them.
    child->SetHyperlinkMode(false);
    for (const char* command : {"wpaEditHyperlink", "wpaHyperlinkStyle"}) {
        SCOPED_TRACE(command);
        QString caption;
        bool answered = false;
        QTimer::singleShot(200, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (form == nullptr) return;
            caption = form->windowTitle();
            auto* address = form->findChild<QLineEdit*>("aData");
            if (address == nullptr) {
                // A dialog without the address field is still closed, or trigger() would not
                // return; answered stays false and the assertion below reports it.
                form->reject();
                return;
            }
            // No text of its own: the address is the text.
            address->setText("www.orvella.pl");
            answered = true;
            form->accept();
        });
        form_->Action(command)->trigger();
        EXPECT_EQ(caption.toStdString(), "Hiperłącze");
        ASSERT_TRUE(answered);
        // Puts the caret behind the link just made, at the end of the text, so that the second
        // command also starts outside a link and makes a new one.
        editor.SetCPPosition(INT32_MAX);
    }
    TParagraph* par = editor.BodyText()->FirstPar();
    ASSERT_NE(par, nullptr);
    std::u16string text(par->Text());
    // Drops the codes 0 to 8 and keeps the rest, tab included, which leaves just the two addresses
    // one after the other.
    std::erase_if(text, [](char16_t c) { return c < 9; });  // the links' own marks
    EXPECT_EQ(Utf16ToUtf8(text), "www.orvella.plwww.orvella.pl");
    // Counts opening tags only, so that a link counts once however many objects mark it in the
    // paragraph.
    int32_t links = 0;
    for (int32_t i = 0; i < par->CharCount(); ++i)
        if (auto* o = dynamic_cast<TWPTextObj*>(par->ObjectAt(i)); o != nullptr && o->ObjType == wpobjHyperlink &&
                                                                   (o->Mode & wpobjmode::OpeningTag))
            ++links;
    EXPECT_EQ(links, 2);
    const TCharacterAttrTags& shown = editor.HyperlinkTextAttr();
    EXPECT_EQ(shown.Underline(), tsTRUE);
    EXPECT_TRUE(shown.UseUnderlineColor());
    EXPECT_EQ(shown.UnderlineColor(), clBlue);
}

TEST_F(EverydayUseTest, TheMenuBarTakingTheKeyboardKeepsTheEditorsCommandStates)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    Type(child, "Zaznaczony tekst");
    editor.SelectAll();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    editor.setFocus();
    // Focus changes arrive through the event loop, so the test waits for the state itself before
    // it looks at the actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus(); }));
    QTest::qWait(20);
    const char* commands[] = {"wpaCut", "wpaCopy", "wpaSellAll"};
    for (const char* name : commands) EXPECT_TRUE(form_->Action(name)->isEnabled()) << name;
    // Alt+E: the menu bar has the keyboard while the menu is open.
    form_->menuBar()->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->menuBar()->hasFocus(); }));
    QTest::qWait(20);
    for (const char* name : commands) EXPECT_TRUE(form_->Action(name)->isEnabled()) << name << " with the menu bar";
    // Another control that takes the focus does take the editor's commands away.
    QLineEdit other(form_.get());
    // The line edit lives on the stack but has the form as its parent. It is destroyed at the end
    // of the test, before the form, and takes itself off the parent's list, so it is not deleted
    // twice. The focus goes back to the editor before that.
    other.show();
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
    QTest::qWait(20);
    EXPECT_FALSE(form_->Action("wpaCopy")->isEnabled());
    editor.setFocus();
}

TEST_F(EverydayUseTest, AFileOpenAlreadyComesForwardAndTheFileMenuClosesIt)
{
    const std::string file = test::LirnaData("lirna/page-fields.rtf");
    TWPMDIChild* first = form_->CreateMDIChild(file);
    ASSERT_NE(first, nullptr);
    // The second document takes the first out of the foreground; without it the later check on
    // ActiveChild would pass even if opening the file again did nothing.
    ASSERT_NE(NewDocument(), nullptr);
    ASSERT_EQ(form_->Children().size(), 2u);
    // The same pointer and an unchanged count of two show that the existing window is returned and
    // no second one is made for the file.
    EXPECT_EQ(form_->CreateMDIChild(file), first);
    EXPECT_EQ(form_->Children().size(), 2u);
    EXPECT_EQ(form_->ActiveChild(), first);

    // "Zamknij" is on the File menu, naming the key that does the same.
    QMenu* fileMenu = form_->menuBar()->findChild<QMenu*>("MFile");
    ASSERT_NE(fileMenu, nullptr);
    QAction* close = form_->Action("MClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(fileMenu->actions().contains(close));
    // Qt shows the part of a caption after a tab in the menu's shortcut column, so here the key is
    // part of the text and is not read from the action's shortcuts.
    EXPECT_EQ(close->text().toStdString(), "Zamknij\tCtrl+W");
    close->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Children().size() == 1u; }));
    // The first window may already be deleted here, so its pointer is only compared, not
    // dereferenced.
    EXPECT_NE(form_->Children()[0], first);
    // And "Wstaw plik" opens a dialog: its caption says so.
    EXPECT_EQ(form_->Action("AInsertFile")->text().toStdString(), "Wstaw plik...");
}

TEST_F(EverydayUseTest, AFileThatIsNoTextIsShownOnlyWhenTheUserSaysSo)
{
    // A program: NUL bytes and control codes, 35 pages of noise if it were shown.
    const std::string program = "/bin/true";
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_EQ(form_->CreateMDIChild(program), nullptr);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    // With No as the default button, pressing Enter without reading does not open the file.
    EXPECT_EQ(dialogs_.Questions()[0].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_NE(dialogs_.Questions()[0].Text.find("nie jest dokumentem"), std::string::npos);
    EXPECT_TRUE(form_->Children().empty());
    // A text file opens without a question.
    ASSERT_NE(form_->CreateMDIChild(test::LirnaData("lirna/letter.expected.txt")), nullptr);
    // The count still stands at the one question from the program file, so the text file raised
    // none.
    EXPECT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(form_->Children().size(), 1u);
}

// The texts the engine painted on the first displayed page, whole, as a recording canvas logs
// them (the screen's page, header and footer included).
std::string PaintedFirstPage(TWPRichText& editor)
{
    // The canvas has the same 900 by 1300 size and 96 dpi that are passed to PaintPage below;
    // change them together.
    TRecordingCanvas canvas(96, 96, {900, 1300});
    editor.Memo().PaintPage(0, 0, 0, 900, 1300, canvas, 0, 96, 96, -1, -1, 0, nullptr);
    return canvas.LogText();
}

TEST_F(EverydayUseTest, PageNumberFieldsShowOnTheScreenRightAfterOpening)
{
    TWPMDIChild* child = form_->CreateMDIChild(test::LirnaData("lirna/page-fields.rtf"));
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    QTest::qWait(100);
    ov::test::KeepShot(form_.get(), "lirna-page-fields.png");
    // The header's page number, the footer's "Strona 1 z 2".
    const std::string painted = PaintedFirstPage(editor);
    // The log holds painted texts in quotes, so a search for a quoted piece matches a whole
    // painted text and not a digit inside another one. Searching onward from the last hit also
    // checks the order: "Strona ", then "1", then "2".
    const size_t header = painted.find("\"Nagłówek \"");
    const size_t footer = painted.find("\"Strona \"");
    ASSERT_NE(header, std::string::npos) << painted;
    ASSERT_NE(footer, std::string::npos) << painted;
    EXPECT_NE(painted.find("\"1\"", header), std::string::npos) << painted;
    const size_t page = painted.find("\"1\"", footer);
    ASSERT_NE(page, std::string::npos) << painted;
    EXPECT_NE(painted.find("\"2\"", page), std::string::npos) << painted;
    // Also while the header is edited.
    editor.SetWorkOnText(1);
    QTest::qWait(50);
    const std::string editing = PaintedFirstPage(editor);
    const size_t edited = editing.find("\"Nagłówek \"");
    ASSERT_NE(edited, std::string::npos) << editing;
    EXPECT_NE(editing.find("\"1\"", edited), std::string::npos) << editing;
    editor.SetWorkOnText(0);

    // The status bar names the caret's page.
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->PagePanel()->text() == QString::fromUtf8("Strona: 2/2"); }, 3000))
        << form_->PagePanel()->text().toStdString();
    // Also while page 2's header is edited: the header is on page 2 as well. The panel's next
    // tick (the main window's timer of a second) says so.
    child->AEditHeader->trigger();
    ASSERT_EQ(editor.WorkOnText(), 1);
    QTest::keyClick(&editor, Qt::Key_End);
    QTimer* tick = nullptr;
    // The timer is picked by its interval of 1000 ms and by running. Looking at direct children
    // only leaves out timers that belong to the document windows, such as TimAutoSave.
    for (QTimer* timer : form_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (timer->interval() == 1000 && timer->isActive()) tick = timer;
    ASSERT_NE(tick, nullptr) << "no page panel timer";
    // Waiting for the panel's text would prove nothing here: it already read "Strona: 2/2" before
    // the header was opened, so such a wait would succeed at once on the old text. The spy makes
    // sure that a tick has passed while the header is being edited.
    QSignalSpy ticked(tick, &QTimer::timeout);
    ASSERT_TRUE(ticked.wait(30000));  // returns at the tick; the bound only ends a hang
    EXPECT_EQ(form_->PagePanel()->text().toStdString(), "Strona: 2/2");
    // Back to the body first, so that Ctrl+Home moves the caret through the document and not
    // within the header.
    child->AEditBody->trigger();
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->PagePanel()->text() == QString::fromUtf8("Strona: 1/2"); }, 3000))
        << form_->PagePanel()->text().toStdString();
}

// Ctrl+Home after typing on a later page shows the first page as the document opened: its top
// margin and header above the first line, not the first line at the window's top edge.
TEST_F(EverydayUseTest, CtrlHomeShowsTheTopOfTheFirstPage)
{
    TWPMDIChild* child = form_->CreateMDIChild(test::LirnaData("lirna/page-fields.rtf"));
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    editor.setFocus();
    QTest::qWait(50);
    // Taken from the freshly opened document, so the test holds whatever offset the opening view
    // has.
    const int32_t opened = editor.TopOffset();
    ov::test::KeepShot(form_.get(), "lirna-ctrl-home-opened.png");
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&editor, " Dopisek");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Jeszcze");
    QTest::qWait(50);
    // The view must really have scrolled down; otherwise the comparison after Ctrl+Home would pass
    // without the key doing anything.
    ASSERT_GT(editor.TopOffset(), opened);
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::qWait(50);
    ov::test::KeepShot(form_.get(), "lirna-ctrl-home.png");
    EXPECT_EQ(editor.TopOffset(), opened);
    // The view and the caret are checked separately, since scrolling to the top does not by itself
    // put the caret there.
    EXPECT_EQ(editor.TextCursor().CaretPar(), editor.BodyText()->PeekFirstPar());
    EXPECT_EQ(editor.TextCursor().CaretPos(), 0);
}

TEST_F(EverydayUseTest, ANewBackupIntervalHoldsForTheOpenDocuments)
{
    TWPMDIChild* first = NewDocument();
    TWPMDIChild* second = NewDocument();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Minutes become milliseconds: 1 gives 60000 and 5 gives 300000, while 0 switches the timer
    // off. The order matters: the 0 comes while the timers run and so shows that they stop, and
    // the 5 after it shows that they start again.
    const struct {
        double minutes;
        bool active;
        int interval;
    } cases[] = {{1, true, 60000}, {0, false, 0}, {5, true, 300000}};
    for (const auto& c : cases) {
        form_->AutoSaveTime = c.minutes;
        // Setting the field is followed by this call, which has to carry the new interval to both
        // documents that are already open.
        form_->SettingsConfirmed();
        for (TWPMDIChild* child : {first, second}) {
            auto* timer = child->findChild<QTimer*>("TimAutoSave");
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(timer->isActive(), c.active) << c.minutes;
            // A stopped QTimer keeps its last interval, so the interval is compared only where the
            // timer should be running.
            if (c.active) { EXPECT_EQ(timer->interval(), c.interval) << c.minutes; }
        }
    }
}

}  // namespace
}  // namespace ov::lirna
