// Undo and redo in Rubrikant's window over every kind of change the window records: each gives
// back exactly the workbook it had (compared through the saved file's dump), over a sheet large
// enough that a change touches only part of it, and a run of changes undoes back to the start.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/radio_group.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace undo_commands_test {

class UndoCommandsTest : public dialog_test::DialogWindowTest {
protected:
    grid::TGridWidget* Grid() { return child_->Control().Grid(); }

    // 150 rows over several blocks of rows: numbers, texts and formulas reading them.
    void Fill()
    {
        // Written as an opening writes it: not an edit.
        Book().SetRepaint(false);
        for (int32_t r = 1; r <= 150; ++r) {
            Book().SetCellNumber(r, 1, double((r * 37) % 101));
            Book().SetCellText(r, 2, Utf8ToUtf16("wiersz " + std::to_string(r)));
            Book().SetCellFormula(r, 3, Utf8ToUtf16("=A" + std::to_string(r) + "*2"));
        }
        Book().SetCellFormula(151, 1, u"=SUM(A1:A150)");
        child_->AfterLoad();
    }
    void Select(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
    {
        Book().SetActiveCell(row1, col1);
        Book().SetSelEndRow(row2);
        Book().SetSelEndCol(col2);
        Grid()->SyncFromBook();
    }
    void Run(const char* action)
    {
        QAction* a = form_->Action(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Runs a command that opens a dialog, lets answer set its controls and presses OK.
    void RunDialog(const char* action, const std::function<void(QWidget*)>& answer)
    {
        RunCommand(action, [&answer](QWidget* dialog) {
            answer(dialog);
            auto* ok = dialog->findChild<QPushButton*>("BOK");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }
    // Chooses "shift the cells down" in the dialog of inserted cells.
    static void ShiftCellsDown(QWidget* dialog)
    {
        auto* group = dialog->findChild<TRadioGroup*>("RGshifttype");
        ASSERT_NE(group, nullptr);
        for (QRadioButton* radio : group->findChildren<QRadioButton*>())
            if (radio->text() == group->Items()[1]) QTest::mouseClick(radio, Qt::LeftButton);
        ASSERT_EQ(group->ItemIndex(), 1);
    }
    // The workbook as its saved .xls file reads back.
    test::TWorkbookDump Dump()
    {
        const std::string path = (folder_.Path() / ("w" + std::to_string(saves_++) + ".xls")).string();
        Book().SaveFile(path, grid::kFileExcel5);
        xls::TXLSWorkbook reader;
        reader.Filename = Utf8ToUtf16(path);
        reader.Read();
        return test::DumpWorkbook(reader);
    }
    static std::string Differences(const test::TWorkbookDump& a, const test::TWorkbookDump& b)
    {
        // The first few are enough to see what went wrong.
        std::string text;
        const std::vector<std::string> lines = test::DumpDifferences(a, b);
        for (size_t i = 0; i < std::min<size_t>(lines.size(), 12); ++i) text += lines[i] + "\n";
        return text;
    }

    test::TempFolder folder_ {"undo"};
    int32_t saves_ = 0;
};

TEST_F(UndoCommandsTest, EveryKindOfChangeUndoesAndRedoesToTheSameWorkbook)
{
    Fill();
    struct Case {
        const char* name;
        std::function<void()> change;
        int32_t steps = 1;  // the records the change makes
        std::function<void()> prepare = {};  // before it, not recorded
    };
    const std::vector<Case> cases = {
        {"typed entry far down",
         [&] {
             Book().SetActiveCell(140, 1);
             Grid()->SyncFromBook();
             ov::test::TypeText(Grid(), QStringLiteral("12345"));
             QTest::keyClick(Grid(), Qt::Key_Return);
         }},
        {"typed formula",
         [&] {
             Book().SetActiveCell(10, 5);
             Grid()->SyncFromBook();
             ov::test::TypeText(Grid(), QStringLiteral("=A1+A149"));
             QTest::keyClick(Grid(), Qt::Key_Return);
         }},
        {"insert rows", [&] { Select(70, 1, 71, 1), Run("editInsertRow"); }},
        {"delete rows", [&] { Select(5, 1, 5, 1), Run("editDeleteRow"); }},
        {"insert columns", [&] { Select(1, 2, 1, 2), Run("editInsertCol"); }},
        {"delete columns", [&] { Select(1, 2, 1, 2), Run("editDeleteCol"); }},
        {"sort", [&] { Select(1, 1, 150, 3), Run("SortAZ"); }},
        {"sort descending", [&] { Select(20, 1, 90, 3), Run("SortZA"); }},
        {"currency format", [&] { Select(80, 1, 100, 3), Run("formatCurrency"); }},
        {"percent format", [&] { Select(95, 1, 99, 1), Run("formatPercentage"); }},
        {"fixed format", [&] { Select(3, 1, 3, 3), Run("formatFixed"); }},
        {"bold", [&] { Select(66, 1, 67, 2), Run("fontBold"); }},
        {"italic", [&] { Select(130, 2, 131, 2), Run("fontItalic"); }},
        {"underline", [&] { Select(12, 2, 12, 2), Run("fontUnderline"); }},
        {"strikeout", [&] { Select(13, 2, 13, 2), Run("fontStrikeout"); }},
        {"align right", [&] { Select(14, 2, 15, 2), Run("alignRight"); }},
        {"align across", [&] { Select(16, 2, 16, 4), Run("alignAcross"); }},
        {"page break", [&] { Select(100, 1, 100, 1), Run("PageBreakadd"); }},
        {"cells inserted below",
         [&] {
             Select(75, 2, 76, 2);
             RunDialog("editInsertCells", ShiftCellsDown);
         }},
        {"cell alignment",
         [&] {
             Select(120, 1, 140, 2);
             RunDialog("formatCellsDlg", [](QWidget* dialog) {
                 auto* h = dialog->findChild<QComboBox*>("CBHAlign");
                 ASSERT_NE(h, nullptr);
                 h->setCurrentIndex(3);
             });
         }},
        {"alignment", [&] { Select(60, 2, 70, 2), Run("alignCenter"); }},
        {"sums", [&] { Select(1, 1, 4, 1), Run("Autosum"); }},
        {"numbering", [&] { Select(130, 6, 145, 6), Run("AAutonum"); }},
        {"clear", [&] { Select(110, 1, 130, 3), Run("editClearDlg"); }},
        {"paste with formats",
         [&] {
             Select(80, 1, 82, 2);
             Run("EditCopy1");
             Select(145, 5, 145, 5);
             Run("editPasteSpecial");
         }},
        {"copy and paste",
         [&] {
             Select(1, 1, 40, 3);
             Run("EditCopy1");
             Select(140, 4, 140, 4);
             Run("EditPaste1");
         }},
        {"cut and paste",
         [&] {
             Select(20, 2, 30, 2);
             Run("EditCut1");
             Select(2, 8, 2, 8);
             Run("EditPaste1");
         },
         2},
        {"insert sheet", [&] { Run("editInsertSheet"); }},
        {"delete sheet", [&] { Run("editDeleteSheet"); }},
    };
    std::vector<test::TWorkbookDump> befores, afters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change is a step of its own: the workbook reports the next change again.
        dialog_test::WaitForChangesReported(*child_);
        if (c.prepare) c.prepare();
        const test::TWorkbookDump before = Dump();
        c.change();
        const test::TWorkbookDump after = Dump();
        EXPECT_TRUE(before != after) << "the change changed nothing";
        for (int32_t i = 0; i < c.steps; ++i) Run("Undo");
        EXPECT_EQ(Differences(Dump(), before), "");
        for (int32_t i = 0; i < c.steps; ++i) Run("Redo");
        EXPECT_EQ(Differences(Dump(), after), "");
        befores.push_back(before);
        afters.push_back(after);
    }
    // The whole run backwards, one change at a time, and forwards again.
    for (size_t i = cases.size(); i-- > 0;) {
        for (int32_t n = 0; n < cases[i].steps; ++n) Run("Undo");
        EXPECT_EQ(Differences(Dump(), befores[i]), "") << "undoing " << cases[i].name;
    }
    EXPECT_FALSE(child_->History().CanUndo());
    // The history holds states: what a preparation changed without a record belongs to the state
    // the next change starts from.
    for (size_t i = 0; i < cases.size(); ++i) {
        for (int32_t n = 0; n < cases[i].steps; ++n) Run("Redo");
        const test::TWorkbookDump& expected = i + 1 < cases.size() ? befores[i + 1] : afters[i];
        EXPECT_EQ(Differences(Dump(), expected), "") << "redoing " << cases[i].name;
    }
    EXPECT_FALSE(child_->History().CanRedo());
}

// A command that changed nothing (its dialog left with Anuluj, its change refused, nothing to do)
// leaves no undo step and no mark: the next Ctrl+Z takes back the change before it. A new sheet
// is a step of its own.
TEST_F(UndoCommandsTest, ACommandThatChangedNothingLeavesNoStep)
{
    Fill();
    auto cancel = [this](const char* action) {
        RunCommand(action, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    };
    struct Case {
        const char* Name;
        std::function<void()> Run;
    };
    const std::vector<Case> cases = {
        {"font", [&] { cancel("formatFont"); }},
        {"border", [&] { cancel("formatBorderDlg"); }},
        {"number format", [&] { cancel("formatCellNumberDlg"); }},
        {"cell format", [&] { cancel("formatCellsDlg"); }},
        {"inserted cells", [&] { cancel("editInsertCells"); }},
        {"define name", [&] { cancel("NameDefineDlg"); }},
        {"formula picker", [&] { cancel("insertFormula"); }},
        {"column width", [&] { cancel("formatColDlg"); }},
        {"picture",
         [&] {
             dialogs_.AnswerCancel();
             Run("insertMetafile");
         }},
        {"default font",
         [&] {
             dialogs_.AnswerCancel();
             Run("formatFontDef");
         }},
        {"refused colour",
         [&] {
             dialogs_.AnswerMessage(TMsgResult::Ok);
             RunCommand("formatFont", [](QWidget* dialog) {
                 dialog->findChild<QLineEdit*>("color")->setText("czerwony");
                 dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
                 static_cast<QDialog*>(dialog)->reject();
             });
         }},
        {"the only sheet deleted", [&] { Run("editDeleteSheet"); }},
    };
    Book().SetActiveCell(160, 1);
    Grid()->SyncFromBook();
    ov::test::TypeText(Grid(), QStringLiteral("wpis"));
    QTest::keyClick(Grid(), Qt::Key_Return);
    dialog_test::WaitForChangesReported(*child_);
    const test::TWorkbookDump typed = Dump();
    const int32_t steps = child_->History().Index();
    for (const Case& c : cases) {
        child_->SetModifiedMark(false);
        c.Run();
        EXPECT_EQ(child_->History().Index(), steps) << c.Name;
        EXPECT_FALSE(child_->History().CanRedo()) << c.Name;
        EXPECT_FALSE(child_->ModifiedMark()) << c.Name;
        EXPECT_EQ(Differences(Dump(), typed), "") << c.Name;
    }
    Run("editInsertSheet");
    EXPECT_EQ(Book().GetNumSheets(), 2);
    EXPECT_TRUE(child_->ModifiedMark());
    Run("Undo");
    EXPECT_EQ(Book().GetNumSheets(), 1);
    EXPECT_EQ(Differences(Dump(), typed), "") << "the sheet taken back, the entry kept";
    Run("Undo");
    EXPECT_EQ(Book().GetCellText(160, 1), u"");
}

// Turning automatic calculation off in Dane → Opcje obliczania changes the workbook (a save writes
// the mode): the window is marked, Ctrl+Q asks before it drops the choice, and the change undoes
// and redoes as a step of its own. The dialog left as it was changes nothing.
TEST_F(UndoCommandsTest, TheCalculationModeChosenIsAChangeOfTheWorkbook)
{
    Fill();
    const int32_t steps = child_->History().Index();
    auto choose = [this](bool toggle) {
        RunCommand("dataCalculationDlg", [toggle](QWidget* dialog) {
            if (toggle) dialog->findChild<QCheckBox*>("autoRecalc")->click();
            dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
        });
    };
    choose(false);
    EXPECT_TRUE(Book().GetAutoRecalc());
    EXPECT_FALSE(child_->ModifiedMark());
    EXPECT_EQ(child_->History().Index(), steps);

    choose(true);
    EXPECT_FALSE(Book().GetAutoRecalc());
    EXPECT_TRUE(child_->ModifiedMark());
    EXPECT_EQ(child_->History().Index(), steps + 1);
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    Run("FileExit");
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Czy zapisać zmiany w \"Bez nazwy 1.xls\"?");
    EXPECT_TRUE(form_->isVisible());

    Run("Undo");
    EXPECT_TRUE(Book().GetAutoRecalc());
    Run("Redo");
    EXPECT_FALSE(Book().GetAutoRecalc());
}

// With automatic calculation off, Ctrl+S calculates what changed before it writes: the window
// then shows what the file holds, with no mark of a change and no step to undo for the
// calculation; the entry before it undoes and redoes as before.
TEST_F(UndoCommandsTest, ASaveInManualCalculationShowsWhatItWroteAndIsNoStep)
{
    Fill();
    Book().SetAutoRecalc(false);
    const std::u16string sum = Book().GetCellText(151, 1);
    Book().SetActiveCell(1, 1);
    Grid()->SyncFromBook();
    ov::test::TypeText(Grid(), QStringLiteral("1000"));
    QTest::keyClick(Grid(), Qt::Key_Return);
    dialog_test::WaitForChangesReported(*child_);
    EXPECT_EQ(Book().GetCellText(1, 3), u"74");  // waits for F9
    EXPECT_EQ(Book().GetCellText(151, 1), sum);
    const int32_t steps = child_->History().Index();
    ASSERT_TRUE(child_->ModifiedMark());

    child_->FileName = (folder_.Path() / "reczne.xls").string();
    ov::test::WriteWholeFile(child_->FileName, "");  // Ctrl+S writes over a file it was opened from
    child_->SaveAsksName = false;
    Run("FileSave");
    EXPECT_FALSE(child_->ModifiedMark());
    EXPECT_EQ(child_->History().Index(), steps);
    EXPECT_FALSE(child_->History().CanRedo());
    EXPECT_EQ(Book().GetCellText(1, 3), u"2000");
    EXPECT_NE(Book().GetCellText(151, 1), sum);
    EXPECT_FALSE(Book().GetAutoRecalc());
    xls::TXLSWorkbook saved;
    saved.Filename = Utf8ToUtf16(child_->FileName);
    saved.Read();
    EXPECT_EQ(saved.GetSheet(0).GetFloat(2, 0), 2000);
    EXPECT_EQ(saved.OptionsDialog().CalcMode, xls::cmManual);

    Run("Undo");
    EXPECT_EQ(Book().GetCellText(1, 1), u"37");
    EXPECT_EQ(Book().GetCellText(1, 3), u"74");
    Run("Redo");
    EXPECT_EQ(Book().GetCellText(1, 1), u"1000");
}

// A change made at once after a command, before any time passes (Delete right after a dialog
// left with Esc, or after a command that changed the workbook), is marked and is an undo step
// of its own.
TEST_F(UndoCommandsTest, AChangeRightAfterACommandIsMarkedAndUndoneByItself)
{
    auto bold = [this] {
        std::u16string name;
        int16_t size = 0;
        bool isBold = false, italic = false, underline = false, strike = false, outline = false, shadow = false;
        int32_t colour = 0;
        Book().GetFont(name, size, isBold, italic, underline, strike, colour, outline, shadow);
        return isBold;
    };
    struct Case {
        const char* Name;
        std::function<void()> Command;
        bool Changes;  // the command itself is a step
    };
    const std::vector<Case> cases = {
        {"column width left with Esc",
         [this] {
             RunCommand("formatColDlg", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
         },
         false},
        {"bold", [this] { Run("fontBold"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        child_ = form_->CreateMDIChild("");
        ASSERT_NE(child_, nullptr);
        Book().SetRepaint(false);
        Book().SetCellText(1, 1, u"ważne");
        child_->AfterLoad();
        Select(1, 1, 1, 1);
        c.Command();
        EXPECT_EQ(child_->ModifiedMark(), c.Changes);
        // No time passes: nothing runs between the command and the key.
        QTest::keyClick(Grid(), Qt::Key_Delete);
        EXPECT_EQ(Book().GetCellText(1, 1), u"");
        EXPECT_TRUE(child_->ModifiedMark()) << "the change is marked";
        Run("Undo");
        EXPECT_EQ(Book().GetCellText(1, 1), u"ważne") << "the change is undone";
        EXPECT_EQ(bold(), c.Changes) << "the command's own step stays";
        EXPECT_EQ(child_->History().CanUndo(), c.Changes);
        if (c.Changes) {
            Run("Undo");
            EXPECT_FALSE(bold());
            EXPECT_EQ(Book().GetCellText(1, 1), u"ważne");
        }
    }
}

// A person takes a while in a command's dialog, longer than the window groups the control's
// changes for: the command is still one undo step, and every change before it undoes as recorded.
TEST_F(UndoCommandsTest, ACommandWhoseDialogStaysOpenAWhileIsOneUndoStep)
{
    Fill();
    const test::TWorkbookDump start = Dump();
    Select(66, 1, 67, 2), Run("fontBold");
    const test::TWorkbookDump bold = Dump();
    Select(75, 2, 76, 2);
    RunDialog("editInsertCells", [this](QWidget* dialog) {
        // A person's pause: it ends early only when the workbook takes changes as the control's
        // own again, which it must not while the command runs.
        EXPECT_FALSE(QTest::qWaitFor([this] { return !Book().GetModified(); }, 4 * kModTimMs))
            << "the control reports changes again while the command's dialog is open";
        ShiftCellsDown(dialog);
    });
    const test::TWorkbookDump inserted = Dump();
    EXPECT_TRUE(inserted != bold);
    Run("Undo");
    EXPECT_EQ(Differences(Dump(), bold), "") << "undoing the inserted cells";
    Run("Undo");
    EXPECT_EQ(Differences(Dump(), start), "") << "undoing the bold cells";
    EXPECT_FALSE(child_->History().CanUndo());
    Run("Redo");
    Run("Redo");
    EXPECT_EQ(Differences(Dump(), inserted), "");
    EXPECT_FALSE(child_->History().CanRedo());
}

}  // namespace undo_commands_test
}  // namespace ov::rubrikant
