// The commands over the grid in Rubrikant's window, driven by keys and mouse as a person
// would: the record before a command, sums, sorting, alignment that follows the selection,
// merge and centre, new sheets, a picture, the default font, the web site, and the find and
// replace dialogs with their end message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/grid_commands.h"
#include "rubrikant/main_form.h"
#include "rubrikant/search_dialogs.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {
// Named, so that the helpers stay apart when test files compile in one batch.
namespace commands_window_test {

void KeepShot(QWidget& window, const char* name) { ov::test::KeepShot(&window, name); }

std::u16string U(const char* text) { return Utf8ToUtf16(text); }

class CommandsWindowTest : public dialog_test::DialogWindowTest {
protected:
    grid::TGridWidget* Grid() { return child_->Control().Grid(); }
    grid::TGridWorkbook& Book() { return child_->Grid(); }
    void Click(int32_t row, int32_t col, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, Grid()->CellRect(row, col).center());
    }
    void Enter(int32_t row, int32_t col, const char* text)
    {
        Click(row, col);
        ov::test::TypeText(Grid(), QString::fromUtf8(text));
        QTest::keyClick(Grid(), Qt::Key_Return);
    }
    void Run(const char* action)
    {
        QAction* a = form_->Action(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    template <class T>
    T* Control(QWidget* dialog, const char* name)
    {
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    size_t MessagesShown(const std::string& text) const
    {
        size_t n = 0;
        for (const TDialogQuestion& q : dialogs_.Questions()) n += q.Text == text ? 1 : 0;
        return n;
    }

};

TEST_F(CommandsWindowTest, CommandsWithATagRecordTheWorkbookBeforeThemAndOthersDoNot)
{
    Enter(1, 1, "5");
    Enter(2, 1, "6");
    Enter(3, 1, "x");
    dialog_test::WaitForChangesReported(*child_);
    child_->SetModifiedMark(false);
    Click(1, 1);
    Click(3, 1, Qt::ShiftModifier);
    const int32_t before = child_->History().Count();
    Run("SelectAll");  // tag 0
    EXPECT_EQ(child_->History().Count(), before);
    EXPECT_FALSE(child_->ModifiedMark());
    Click(1, 1);
    Click(3, 1, Qt::ShiftModifier);
    Run("Autosum");  // tag 1
    EXPECT_EQ(child_->History().Count(), before + 1);
    EXPECT_TRUE(child_->ModifiedMark());
    EXPECT_EQ(Book().GetCellFormula(3, 1), u"=SUM(A1:A2)");
    EXPECT_EQ(Book().GetCellNumber(3, 1), 11);
    // Undo and Redo carry a tag but record nothing themselves beyond the present state.
    Run("Undo");
    EXPECT_EQ(Book().GetCellText(3, 1), u"x");
    const int32_t afterUndo = child_->History().Count();
    Run("Redo");
    EXPECT_EQ(child_->History().Count(), afterUndo);
    EXPECT_EQ(Book().GetCellFormula(3, 1), u"=SUM(A1:A2)");
    // A command without a workbook window does nothing.
    child_->SetModifiedMark(false);
    for (TMDIChild* child : form_->Children()) child->parentWidget()->close();
    QTest::qWait(50);
    EXPECT_FALSE(form_->HasActiveChild());
    Run("Autosum");
    Run("editFind");
    child_ = nullptr;
}

TEST_F(CommandsWindowTest, EveryCommandHasItsCaptionTagAndAMenu)
{
    for (const TForwardCommand& command : ForwardCommands()) {
        QAction* action = form_->Action(command.Name);
        ASSERT_NE(action, nullptr) << command.Name;
        EXPECT_EQ(action->text().toStdString(), command.Caption);
        EXPECT_EQ(action->data().toInt(), command.Tag);
    }
    for (const char* name : {"SelectAll", "editFind", "editFindNext", "editReplace", "editAllowSelectObjects",
                             "editInsertSheet", "insertMetafile", "AVisitSite", "formatFontDef", "aobjProp",
                             "aobjName", "alignLeft", "alignCenter", "alignRight", "alignAcross", "Autosum",
                             "AAutonum", "SortAZ", "SortZA", "editDeleteSheet", "editClearDlg"}) {
        QAction* action = form_->Action(name);
        ASSERT_NE(action, nullptr) << name;
        bool inMenu = false;
        for (QObject* object : action->associatedObjects()) inMenu = inMenu || qobject_cast<QMenu*>(object) != nullptr;
        EXPECT_TRUE(inMenu) << name;
    }
    EXPECT_EQ(form_->Action("alignAcross")->text().toStdString(), "Scal i wyśrodkuj");
    EXPECT_EQ(form_->Action("editClearDlg")->text().toStdString(), "Wyczyść...");
}

TEST_F(CommandsWindowTest, ABlockIsSummedNamesSortedAndATitleMergedAndCentred)
{
    const char* names[] = {"Żaneta", "Łukasz", "Adam", "Ćma"};
    for (int32_t i = 0; i < 4; ++i) {
        Enter(i + 2, 1, names[i]);
        Enter(i + 2, 2, std::to_string(10 * (i + 1)).c_str());
        Enter(i + 2, 3, std::to_string(i + 1).c_str());
    }
    // The block B2:D6: sums in row 6 and column D.
    Click(2, 2);
    Click(6, 4, Qt::ShiftModifier);
    Run("Autosum");
    EXPECT_EQ(Book().GetCellFormula(6, 2), u"=SUM(B2:B5)");
    EXPECT_EQ(Book().GetCellFormula(2, 4), u"=SUM(B2:C2)");
    EXPECT_EQ(Book().GetCellNumber(6, 4), 100 + 10);
    // The names with their numbers, A2:C5, in Polish order.
    Click(2, 1);
    Click(5, 3, Qt::ShiftModifier);
    Run("SortAZ");
    EXPECT_EQ(Book().GetCellText(2, 1), U("Adam"));
    EXPECT_EQ(Book().GetCellText(3, 1), U("Ćma"));
    EXPECT_EQ(Book().GetCellText(4, 1), U("Łukasz"));
    EXPECT_EQ(Book().GetCellText(5, 1), U("Żaneta"));
    EXPECT_EQ(Book().GetCellNumber(2, 2), 30);
    // The title row: merge and centre over A1:D1 puts a blank in A1.
    Click(1, 1);
    Click(1, 4, Qt::ShiftModifier);
    Run("alignAcross");
    int16_t h = 0, v = 0, x = 0;
    bool wrap = false;
    Book().GetAlignment(h, wrap, v, x);
    EXPECT_EQ(h, kAlignAcross);
    EXPECT_EQ(Book().GetCellText(1, 1), u" ");
    EXPECT_TRUE(form_->Action("alignAcross")->isChecked());
    // The actions follow the selection.
    Click(3, 1);
    EXPECT_FALSE(form_->Action("alignAcross")->isChecked());
    Run("alignRight");
    Click(4, 1);
    EXPECT_FALSE(form_->Action("alignRight")->isChecked());
    Click(3, 1);
    EXPECT_TRUE(form_->Action("alignRight")->isChecked());
    // Clicking the checked action again takes the alignment back to general.
    Run("alignRight");
    Book().GetAlignment(h, wrap, v, x);
    EXPECT_EQ(h, kAlignGeneral);
    Enter(1, 1, "Zestawienie");
    Click(7, 1);
    KeepShot(*form_, "rubrikant_commands_sum_sort_merge.png");
}

// A new sheet is a change of its own: Ctrl+Z takes it back apart from what was typed before and
// after it.
TEST_F(CommandsWindowTest, NumberingFromSevenAndANewSheetIsAStepOfItsOwn)
{
    Enter(2, 2, "7");
    Click(2, 2);
    Click(5, 4, Qt::ShiftModifier);
    Run("AAutonum");
    EXPECT_EQ(Book().GetCellNumber(5, 2), 10);
    EXPECT_EQ(Book().GetCellNumber(2, 4), 9);
    dialog_test::WaitForChangesReported(*child_);
    child_->SetModifiedMark(false);
    Run("editInsertSheet");
    EXPECT_EQ(Book().GetNumSheets(), 2);
    EXPECT_EQ(Book().GetSheet(), 1);
    EXPECT_EQ(Book().GetSheetName(1), u"Arkusz2");
    EXPECT_TRUE(child_->ModifiedMark());
    dialog_test::WaitForChangesReported(*child_);
    Enter(1, 1, "nowy");
    EXPECT_EQ(Book().GetCellText(1, 1), u"nowy");
    KeepShot(*form_, "rubrikant_commands_new_sheet.png");
    // Undoing the typing keeps the new sheet; undoing the sheet keeps the numbering.
    Run("Undo");
    EXPECT_EQ(Book().GetNumSheets(), 2);
    EXPECT_EQ(Book().GetSheetName(1), u"Arkusz2");
    EXPECT_EQ(Book().GetCellText(1, 1), u"");
    Run("Undo");
    EXPECT_EQ(Book().GetNumSheets(), 1);
    EXPECT_EQ(Book().GetCellNumber(5, 2), 10);
}

// The picture goes in without the clipboard: what the user copied before stays there.
TEST_F(CommandsWindowTest, APictureFileBecomesAnObjectAndTheClipboardStays)
{
    test::TempFolder folder("rubrikant-picture");
    const std::string png = (folder.Path() / "obraz.png").string();
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    Click(3, 2);
    QApplication::clipboard()->setText("skopiowane wcześniej");
    dialogs_.AnswerFiles({png});
    Run("insertMetafile");
    const int32_t id = Book().GetFirstObject();
    ASSERT_NE(id, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("skopiowane wcześniej"));
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasImage());
    EXPECT_EQ(Book().GetObjectType(id), grid::goPicture);
    EXPECT_EQ(Book().GetNextObject(id), 0);
    // A file that holds no picture is an error, and nothing is added.
    const std::string text = (folder.Path() / "nie-obraz.png").string();
    { std::FILE* f = std::fopen(text.c_str(), "w"); std::fputs("tekst", f); std::fclose(f); }
    dialogs_.AnswerFiles({text});
    dialogs_.AnswerMessage(TMsgResult::Ok);
    Run("insertMetafile");
    EXPECT_EQ(Book().GetNextObject(id), 0);
    EXPECT_EQ(dialogs_.Questions().back().Kind, "MessageBox");
    // The object dialogs need a control or chart first: a picture gives none (no dialog opens).
    Book().SelectObject(id);
    Run("aobjProp");
    Run("aobjName");
    KeepShot(*form_, "rubrikant_commands_picture.png");
}

TEST_F(CommandsWindowTest, TheDefaultFontAndTheWebSite)
{
    TDialogAnswer answer;
    answer.Font.Name = "DejaVu Serif";
    answer.Font.SetSize(14);
    dialogs_.Answer(answer);
    Run("formatFontDef");
    std::u16string name;
    int16_t size = 0;
    bool b = false, i = false, u = false, s = false, o = false, sh = false;
    int32_t color = 0;
    Click(9, 9);
    Book().GetFont(name, size, b, i, u, s, color, o, sh);
    EXPECT_EQ(name, u"DejaVu Serif");
    EXPECT_EQ(size, 14 * 20);
    EXPECT_TRUE(form_->Menu("Pomoc")->actions().contains(form_->Action("AVisitSite")));
    TFakeDesktopOpener opener;
    SetDesktopOpener(&opener);
    Run("AVisitSite");
    SetDesktopOpener(nullptr);
    EXPECT_EQ(opener.Opened, std::vector<std::string>({"url:https://www.orvella.pl"}));
}

TEST_F(CommandsWindowTest, FindWalksTheSheetAndShowsTheEndMessageOnce)
{
    Enter(1, 1, "Kowalski Jan");
    Enter(2, 2, "Janina");
    Enter(3, 1, "jan");
    Click(2, 2);
    QTest::keySequence(Grid(), QKeySequence::Find);
    TSearchDialog& dialog = form_->Search().FindDialog();
    ASSERT_TRUE(dialog.isVisible());
    QLineEdit* text = Control<QLineEdit>(&dialog, "FindText");
    EXPECT_EQ(text->text(), "Janina");
    text->selectAll();
    QTest::keyClicks(text, "jan");
    QPushButton* next = Control<QPushButton>(&dialog, "FindNext");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Book().GetRow(), 3);
    EXPECT_EQ(Book().GetCol(), 1);
    EXPECT_EQ(dialog.Tag, 1);
    KeepShot(*form_, "rubrikant_find.png");
    KeepShot(dialog, "rubrikant_find_dialog.png");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Book().GetRow(), 1);
    // Back at the start cell: the end message, once, and the dialog closes.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(MessagesShown(kSearchEndMessage), 1u);
    EXPECT_FALSE(dialog.isVisible());
    // Upwards, matching case: only "Janina".
    Click(1, 1);
    Run("editFind");
    text->setText("Jan");
    Control<QCheckBox>(&dialog, "MatchCase")->setChecked(true);
    Control<QRadioButton>(&dialog, "Up")->setChecked(true);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Book().GetRow(), 2);
    // F3 searches on without the dialog, up to the cell where the dialog closed.
    dialog.close();
    Run("editFindNext");
    EXPECT_EQ(Book().GetRow(), 1);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    Run("editFindNext");
    EXPECT_EQ(Book().GetRow(), 2);
    EXPECT_EQ(MessagesShown(kSearchEndMessage), 2u);
    Control<QCheckBox>(&dialog, "MatchCase")->setChecked(false);
    Control<QRadioButton>(&dialog, "Down")->setChecked(true);
}

TEST_F(CommandsWindowTest, ReplaceAllReplacesOccurrencesLeavesFormulasAndEndsAtItsStart)
{
    Enter(1, 1, "Kowalski Jan");
    Enter(2, 1, "Jan Nowak");
    Enter(3, 1, "=\"Jan\"&\"usz\"");
    Enter(4, 1, "Janina");
    Click(1, 1);
    dialog_test::WaitForChangesReported(*child_);
    Run("editReplace");
    TSearchDialog& dialog = form_->Search().ReplaceDialog();
    ASSERT_TRUE(dialog.isVisible());
    Control<QLineEdit>(&dialog, "FindText")->setText("jan");
    QLineEdit* replacement = Control<QLineEdit>(&dialog, "ReplaceText");
    QTest::keyClicks(replacement, "Piotr");
    Control<QCheckBox>(&dialog, "WholeWord")->setChecked(false);
    KeepShot(dialog, "rubrikant_replace_dialog.png");
    // One replacement first: the next match after A1.
    QTest::mouseClick(Control<QPushButton>(&dialog, "Replace"), Qt::LeftButton);
    EXPECT_EQ(Book().GetCellText(2, 1), U("Piotr Nowak"));
    EXPECT_EQ(Book().GetCellText(1, 1), U("Kowalski Jan"));
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(Control<QPushButton>(&dialog, "ReplaceAll"), Qt::LeftButton);
    EXPECT_EQ(Book().GetCellText(1, 1), U("Kowalski Piotr"));
    EXPECT_EQ(Book().GetCellText(4, 1), U("Piotrina"));
    EXPECT_EQ(Book().GetCellFormula(3, 1), U("=\"Jan\"&\"usz\""));
    // The end tells how many cells the dialog changed: A2, then A1 and A4.
    EXPECT_EQ(MessagesShown(SearchEndMessage(true, 3)), 1u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.ReplaceAllSet);
    KeepShot(*form_, "rubrikant_replaced.png");
    // Opened again, the dialog starts at its search text, though the replacement had the focus.
    replacement->setFocus();
    Run("editReplace");
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(&dialog, "FindText"));
    dialog.close();
    // The replacement is undone in one step.
    Run("Undo");
    EXPECT_EQ(Book().GetCellText(1, 1), U("Kowalski Jan"));
    EXPECT_EQ(Book().GetCellText(2, 1), U("Piotr Nowak"));
}

// Zamień and Zamień wszystko change the cells the user sees: the search passes over a row of no
// height, a row the filter hid and a hidden column, and the cell it changes is the current one.
TEST_F(CommandsWindowTest, ReplaceChangesTheShownCellAndReplaceAllLeavesHiddenCells)
{
    const char* texts[] = {"a1", "a2", "szukaj", "szukaj", "szukaj", "szukaj"};
    for (int32_t row = 1; row <= 6; ++row) Enter(row, 1, texts[row - 1]);
    Enter(1, 2, "=LEN(A3)");
    Enter(2, 3, "szukaj");
    Book().SetRowHeight(3, 0);
    Book().SetRowHidden(4, true);
    Book().SetColHidden(3, true);
    Click(1, 1);
    dialog_test::WaitForChangesReported(*child_);
    Run("editReplace");
    TSearchDialog& dialog = form_->Search().ReplaceDialog();
    ASSERT_TRUE(dialog.isVisible());
    Control<QLineEdit>(&dialog, "FindText")->setText("szukaj");
    Control<QLineEdit>(&dialog, "ReplaceText")->setText("XYZ");
    QTest::mouseClick(Control<QPushButton>(&dialog, "Replace"), Qt::LeftButton);
    EXPECT_EQ(Book().GetCellText(5, 1), u"XYZ");
    EXPECT_EQ(Book().GetRow(), 5);
    EXPECT_EQ(Book().GetCol(), 1);
    EXPECT_DOUBLE_EQ(Book().GetCellNumber(1, 2), 6);
    KeepShot(*form_, "rubrikant_replaced_shown.png");
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(Control<QPushButton>(&dialog, "ReplaceAll"), Qt::LeftButton);
    EXPECT_EQ(Book().GetCellText(6, 1), u"XYZ");
    // A5, then A6: the hidden cells are as they were.
    EXPECT_EQ(MessagesShown(SearchEndMessage(true, 2)), 1u);
    const std::pair<int32_t, int32_t> hidden[] = {{3, 1}, {4, 1}, {2, 3}};
    for (auto [row, col] : hidden) EXPECT_EQ(Book().GetCellText(row, col), u"szukaj");
    EXPECT_DOUBLE_EQ(Book().GetCellNumber(1, 2), 6);
}

}  // namespace commands_window_test
}  // namespace ov::rubrikant
