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
#include <QTest>
#include <QTimer>

#include <set>
#include <string>

#include "engine/editor/find_dialog.h"
#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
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

class EverydayUseTest : public LirnaChromeTest {
protected:
    void Type(TWPMDIChild* child, const char* text)
    {
        QTest::keyClicks(&child->WPRichText1(), QString::fromUtf8(text));
        QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
        QTest::qWait(10);
    }
    std::string Text(TWPMDIChild* child) { return Utf16ToUtf8(child->WPRichText1().BodyText()->FirstPar()->Text()); }
    // The character style bits set on the first character of the first paragraph.
    int32_t StyleOfFirstChar(TWPMDIChild* child)
    {
        TWPRichText& editor = child->WPRichText1();
        TWPCharAttrRecord record;
        const uint32_t index = editor.BodyText()->FirstPar()->CharAttrAt(0);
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
    const struct {
        Qt::Key key;
        int32_t bit;
    } styles[] = {{Qt::Key_B, 1}, {Qt::Key_I, 2}, {Qt::Key_U, 4}};
    for (const auto& s : styles) {
        QTest::keyClick(&editor, s.key, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_TRUE(StyleOfFirstChar(child) & s.bit) << s.bit;
    }
    for (const auto& s : styles) {
        form_->WPActions().UpdateActions();
        QApplication::processEvents();
        QTest::keyClick(&editor, s.key, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_FALSE(StyleOfFirstChar(child) & s.bit) << s.bit;
    }
    // Undo goes back; both redo keys come forward again, every time.
    QTest::keyClick(&editor, Qt::Key_End);
    Type(child, " trawa");
    ASSERT_EQ(Text(child), "Zielona trawa");
    for (int round = 0; round < 3; ++round) {
        for (const QKeyCombination redo : {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
                                           QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            QTest::qWait(10);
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
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* item : menus[i]->actions()) {
            if (item->menu() != nullptr) menus.push_back(item->menu());
            inMenus.insert(item->objectName().toStdString());
        }
    for (const char* name :
         {"wpaReplace", "wpaFindNext", "wpaSearch", "wpaHidden", "wpaProtected", "wpaRTFCode", "wpaNorm",
          "wpaHyperlinkStyle", "wpaEditHyperlink", "wpaInsertNumber", "wpaIsOutline", "wpaOutlineUp",
          "wpaOutlineDown", "wpaParProtect", "wpaParKeep", "wpaDeleteText", "wpaHideSelection", "wpaStartThesaurus",
          "wpaBold", "wpaItalic", "wpaUnderline", "wpaUndo", "wpaRedo", "AInsertHyperlink"})
        EXPECT_TRUE(inMenus.count(name)) << name;
    const struct {
        const char* name;
        const char* keys;
    } keys[] = {{"wpaSearch", "Ctrl+F"}, {"wpaReplace", "Ctrl+H"}, {"wpaFindNext", "F3"},   {"wpaBold", "Ctrl+B"},
                {"wpaItalic", "Ctrl+I"}, {"wpaUnderline", "Ctrl+U"}, {"wpaUndo", "Ctrl+Z"}, {"wpaRedo", "Ctrl+Y"}};
    for (const auto& k : keys) {
        ASSERT_NE(form_->Action(k.name), nullptr) << k.name;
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
    editor.SetCPPosition(0);
    QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
    QTest::qWait(20);
    TWPReplaceDialog* replace = ReplaceDialog();
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(replace->isVisible());
    replace->FindEdit()->setText("kot");
    replace->ReplaceEdit()->setText(QString::fromUtf8("pies"));
    dialogs_.AnswerMessage(TMsgResult::Ok);  // the count of replacements
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(Text(child), "pies i pies");
    EXPECT_TRUE(editor.GetModified());
    replace->CloseDialog();

    // Ctrl+F finds the first, F3 the next one.
    form_->activateWindow();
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
    EXPECT_EQ(editor.LastFoundOffset, 0);
    find->CloseDialog();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    editor.setFocus();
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
    EXPECT_EQ(Utf16ToUtf8(par->Text()).find("Strona Orvelli") != std::string::npos, true) << Utf16ToUtf8(par->Text());
    TWPTextObj* link = nullptr;
    for (int32_t i = 0; i < par->CharCount() && link == nullptr; ++i)
        if (auto* o = dynamic_cast<TWPTextObj*>(par->ObjectAt(i)); o != nullptr && o->ObjType == wpobjHyperlink) link = o;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Source(), "https://www.orvella.pl");
}

// The texts the engine painted on the first displayed page, whole, as a recording canvas logs
// them (the screen's page, header and footer included).
std::string PaintedFirstPage(TWPRichText& editor)
{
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
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->PagePanel()->text() == QString::fromUtf8("Strona: 1/2"); }, 3000))
        << form_->PagePanel()->text().toStdString();
}

TEST_F(EverydayUseTest, ANewBackupIntervalHoldsForTheOpenDocuments)
{
    TWPMDIChild* first = NewDocument();
    TWPMDIChild* second = NewDocument();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const struct {
        double minutes;
        bool active;
        int interval;
    } cases[] = {{1, true, 60000}, {0, false, 0}, {5, true, 300000}};
    for (const auto& c : cases) {
        form_->AutoSaveTime = c.minutes;
        form_->SettingsConfirmed();
        for (TWPMDIChild* child : {first, second}) {
            auto* timer = child->findChild<QTimer*>("TimAutoSave");
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(timer->isActive(), c.active) << c.minutes;
            if (c.active) EXPECT_EQ(timer->interval(), c.interval) << c.minutes;
        }
    }
}

}  // namespace
}  // namespace ov::lirna
