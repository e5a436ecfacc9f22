// Tests of Rubrikant's windows driven by keys and mouse as a person would: typed entries with
// undo and redo, the clipboard, saving with its warnings and dialog, the close question,
// captions, tool bars across restarts, the zoom box, drawing modes, dropped files, printing to
// PDF and a second start of the real program.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QWidgetAction>
#include <QMenu>
#include <QContextMenuEvent>
#include <QWheelEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <memory>

#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/printer_service.h"
#include "rubrikant/file_types.h"
#include "rubrikant/main_form.h"
#include "rubrikant/ocx_translator.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "suite/one_instance.h"
#include "suite/paths.h"
#include "suite/recent.h"
#include "suite/store.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/grid/widget/widget_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/adapter/format_records.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

void KeepShot(QWidget& window, const char* name) { ov::test::KeepShot(&window, name); }

std::u16string U(const char* text) { return Utf8ToUtf16(text); }

class RubrikantWindowTest : public dialog_test::TMainFormTest {
protected:
    void TearDown() override
    {
        dialog_test::TMainFormTest::TearDown();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }

    grid::TGridWidget* GridOf(TMDIChild* child) { return child->Control().Grid(); }
    void Click(TMDIChild* child, int32_t row, int32_t col)
    {
        grid::TGridWidget* grid = GridOf(child);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, col).center());
    }
    void Enter(TMDIChild* child, int32_t row, int32_t col, const char* text)
    {
        Click(child, row, col);
        ov::test::TypeText(GridOf(child), QString::fromUtf8(text));
        QTest::keyClick(GridOf(child), Qt::Key_Return);
    }
    QMdiSubWindow* SubOf(TMDIChild* child) { return qobject_cast<QMdiSubWindow*>(child->parentWidget()); }
    std::string LastQuestion() const
    {
        return dialogs_.Questions().empty() ? "" : dialogs_.Questions().back().Caption;
    }

    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_{dialogs_};
};

TEST_F(RubrikantWindowTest, TypedEntriesAreUndoneAndRedoneOneByOne)
{
    TMDIChild* child = form_->CreateMDIChild("");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FileName, "Bez nazwy 1.xls");
    EXPECT_EQ(child->windowTitle().toStdString(), "Bez nazwy 1");
    Enter(child, 2, 2, "Zażółć gęślą");
    EXPECT_EQ(child->Grid().GetCellText(2, 2), U("Zażółć gęślą"));
    EXPECT_EQ(child->windowTitle().toStdString(), "Bez nazwy 1 (*)");
    dialog_test::WaitForChangesReported(*child);
    Enter(child, 3, 3, "42");
    dialog_test::WaitForChangesReported(*child);
    KeepShot(*form_, "rubrikant_typed.png");

    grid::TGridWidget* grid = GridOf(child);
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(2, 2), U("Zażółć gęślą"));
    EXPECT_EQ(child->Grid().GetCellText(3, 3), u"");
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(2, 2), u"");
    QTest::keySequence(grid, QKeySequence::Undo);  // nothing before the first change
    EXPECT_EQ(child->Grid().GetCellText(2, 2), u"");
    // Ctrl+Y redoes whatever keys the desktop gives redo, and the menu names it.
    EXPECT_EQ(form_->Action("Redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_TRUE(form_->Action("Redo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    QTest::keySequence(grid, QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(child->Grid().GetCellText(2, 2), U("Zażółć gęślą"));
    EXPECT_EQ(child->Grid().GetCellText(3, 3), u"");
    QTest::keySequence(grid, QKeySequence::Redo);
    EXPECT_EQ(child->Grid().GetCellText(3, 3), u"42");
    EXPECT_FALSE(child->History().CanRedo());
    // A new change after an undo drops what was undone.
    QTest::keySequence(grid, QKeySequence::Undo);
    dialog_test::WaitForChangesReported(*child);
    Enter(child, 4, 1, "nowe");
    EXPECT_FALSE(child->History().CanRedo());
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(4, 1), u"");
    EXPECT_EQ(child->Grid().GetCellText(3, 3), u"");
    EXPECT_EQ(child->Grid().GetCellText(2, 2), U("Zażółć gęślą"));
}

// A quick hand: each key or click that changes the workbook is a step of its own, however soon
// it follows the last change; one drag of a column's border, however many changes it reports,
// is one step.
TEST_F(RubrikantWindowTest, EachKeyOrClickIsAStepOfItsOwnAndADragIsOne)
{
    TMDIChild* child = form_->CreateMDIChild("");
    ASSERT_NE(child, nullptr);
    grid::TGridWidget* grid = GridOf(child);
    // No time passes between the changes.
    Enter(child, 1, 1, "jeden");
    Enter(child, 2, 1, "dwa");
    Click(child, 1, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    const int16_t width = child->Grid().GetColWidth(2);
    const QRect b = grid->CellRect(1, 2);
    const QPoint grip(b.right() + 1, grid->HeaderHeight() / 2);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grip);
    for (int dx = 5; dx <= 40; dx += 5) {
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(dx, 0)),
                         grid->viewport()->mapToGlobal(QPointF(grip + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grip + QPoint(40, 0));
    ASSERT_GT(child->Grid().GetColWidth(2), width);

    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetColWidth(2), width) << "the whole drag is undone at once";
    EXPECT_EQ(child->Grid().GetCellText(1, 1), u"");
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(1, 1), u"jeden") << "the Delete is undone by itself";
    EXPECT_EQ(child->Grid().GetCellText(2, 1), u"dwa");
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(2, 1), u"") << "the second entry is undone by itself";
    EXPECT_EQ(child->Grid().GetCellText(1, 1), u"jeden");
    QTest::keySequence(grid, QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(1, 1), u"");
    EXPECT_FALSE(child->History().CanUndo());
}

TEST_F(RubrikantWindowTest, CopiedCellsReachTheSystemClipboardAsTextAndPasteBack)
{
    TMDIChild* child = form_->CreateMDIChild("");
    Enter(child, 1, 1, "Łódź");
    Enter(child, 2, 1, "12,5");
    Click(child, 1, 1);
    QTest::mouseClick(GridOf(child)->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      GridOf(child)->CellRect(2, 1).center());
    QTest::keySequence(GridOf(child), QKeySequence::Copy);
    EXPECT_EQ(ClipboardData().text().toStdString(), "Łódź\n12,5\n");
    dialog_test::WaitForChangesReported(*child);
    Click(child, 1, 3);
    QTest::keySequence(GridOf(child), QKeySequence::Paste);
    EXPECT_EQ(child->Grid().GetCellText(1, 3), U("Łódź"));
    EXPECT_EQ(child->Grid().GetCellNumber(2, 3), 12.5);
    // The paste is a command: the history holds the state before it.
    QTest::keySequence(GridOf(child), QKeySequence::Undo);
    EXPECT_EQ(child->Grid().GetCellText(1, 3), u"");
    EXPECT_EQ(child->Grid().GetCellText(1, 1), U("Łódź"));
    // Cut marks the workbook as changed even though the control does not report it.
    child->SetModifiedMark(false);
    Click(child, 1, 1);
    QTest::keySequence(GridOf(child), QKeySequence::Cut);
    EXPECT_TRUE(child->ModifiedMark());
    KeepShot(*form_, "rubrikant_clipboard.png");
}

TEST_F(RubrikantWindowTest, SavingWarnsForOneSheetTypesAndObjectsAndTakesTheDialogsName)
{
    const ov::test::TempFolder folder("rubrikant_save");
    TMDIChild* child = form_->CreateMDIChild("");
    Enter(child, 1, 1, "tekst");
    child->Grid().SetNumSheets(2);
    child->RefreshGrid();

    // Excel 4.0 and text keep one sheet: Cancel writes nothing.
    for (int32_t type : {ftExcel4, ftText}) {
        dialogs_.AnswerMessage(TMsgResult::Cancel);
        EXPECT_FALSE(child->SaveAs(folder / "a.xls", type));
        EXPECT_EQ(LastQuestion(), "Ostrzeżenie - możliwa utrata danych");
        EXPECT_EQ(dialogs_.Questions().back().Buttons, TMsgButtons::OkCancel);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "a.xls"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.xls.txt"));
    EXPECT_TRUE(child->ModifiedMark());
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_TRUE(child->SaveAs(folder / "a.xls", ftText));
    EXPECT_TRUE(std::filesystem::exists(folder / "a.xls.txt"));
    EXPECT_EQ(child->FileName, folder / "a.xls.txt");
    EXPECT_EQ(child->windowTitle().toStdString(), "a.xls.txt");
    EXPECT_FALSE(child->ModifiedMark());

    // A button is lost in text (after the one-sheet warning): No keeps the file unwritten.
    child->Grid().CreateObject(grid::goButton, 2, 2, 3, 3);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(child->SaveAs(folder / "b.txt", ftText));
    EXPECT_EQ(dialogs_.Questions().back().Buttons, TMsgButtons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(folder / "b.txt"));

    // Save As from the menu: the dialog proposes the name without extension and the type of
    // its extension; the chosen type is written.
    TDialogAnswer answer;
    answer.Files = {folder / "c"};
    answer.FilterIndex = ftVts;
    dialogs_.Answer(answer);
    form_->Action("FileSaveAs")->trigger();
    const TDialogQuestion& asked = dialogs_.Questions().back();
    EXPECT_EQ(asked.Kind, "SaveFile");
    EXPECT_EQ(asked.Filter, kSaveFilter);
    EXPECT_EQ(asked.FileName, folder / "a.xls");
    EXPECT_TRUE(std::filesystem::exists(folder / "c.vts"));
    EXPECT_EQ(form_->Recent().Files()[0], folder / "c.vts");

    // A failed save keeps name, caption and mark and shows why.
    Enter(child, 5, 5, "x");
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(child->SaveAs(folder / "missing/d.vts", ftVts));
    EXPECT_EQ(dialogs_.Questions().back().Icon, TMsgIcon::Error);
    EXPECT_EQ(child->FileName, folder / "c.vts");
    EXPECT_TRUE(child->ModifiedMark());

    // Save writes under the present name without asking.
    form_->Action("FileSave")->trigger();
    EXPECT_FALSE(child->ModifiedMark());
    grid::TGridWorkbook reread;
    int16_t type = 0;
    reread.LoadFile(folder / "c.vts", type);
    EXPECT_EQ(reread.GetCellText(5, 5), u"x");
    EXPECT_EQ(reread.GetNumSheets(), 2);
}

// A bank's statement opened from a ".csv": Ctrl+S does not write a binary workbook under its name
// but asks for one, as for a converted workbook, and the ".csv" is left as it was; a ".csv" or
// ".txt" typed with a binary type gets the type's extension. Once saved, Save writes without asking.
TEST_F(RubrikantWindowTest, AWorkbookFromACsvAsksForANameOnSave)
{
    const ov::test::TempFolder folder("rubrikant_csv");
    const std::string csv = folder / "wyciag.csv";
    std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/grid/wyciag.csv", csv);
    const std::string before = ov::test::ReadWholeFile(csv);
    TMDIChild* child = form_->CreateMDIChild(csv);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Grid().GetCellText(2, 2), U("Czynsz; grudzień"));
    EXPECT_DOUBLE_EQ(child->Grid().GetCellNumber(2, 3), -1234.56);
    Enter(child, 6, 1, "nowy");
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const auto head = [&](const std::string& file) { return ov::test::ReadWholeFile(file).substr(0, 8); };

    TDialogAnswer answer;
    answer.Files = {folder / "wyciag.csv"};
    answer.FilterIndex = ftExcel5;
    dialogs_.Answer(answer);
    QTest::keySequence(GridOf(child), QKeySequence::Save);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions().back().Kind, "SaveFile");
    EXPECT_EQ(dialogs_.Questions().back().FileName, folder / "wyciag");
    EXPECT_EQ(ov::test::ReadWholeFile(csv), before);
    EXPECT_EQ(head(folder / "wyciag.csv.xls"), compound);
    EXPECT_EQ(child->FileName, folder / "wyciag.csv.xls");

    answer.Files = {folder / "wyciag.txt"};
    answer.FilterIndex = ftExcel4;
    dialogs_.Answer(answer);
    form_->Action("FileSaveAs")->trigger();
    EXPECT_EQ(head(folder / "wyciag.txt.xls"), compound);
    EXPECT_FALSE(std::filesystem::exists(folder / "wyciag.txt"));

    Enter(child, 7, 1, "dalej");
    QTest::keySequence(GridOf(child), QKeySequence::Save);
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_FALSE(child->ModifiedMark());
    EXPECT_EQ(ov::test::ReadWholeFile(csv), before);
}

// Every save to a name the user gives (Ctrl+S of a ".csv", Save As, Yes when the window closes)
// writes the name its question was about: where the type's extension makes another name of the
// one typed, a file under that name is replaced only after a Yes to a question naming it; No
// shows the dialog again. Ctrl+S writes the type chosen last, whatever the name's extension.
TEST_F(RubrikantWindowTest, NoSaveReplacesAFileNoQuestionNamed)
{
    const ov::test::TempFolder folder("rubrikant_replace");
    const std::string csv = folder / "wyciag.csv";
    const std::string xls = folder / "wyciag.csv.xls";
    std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/grid/wyciag.csv", csv);
    const std::string before = ov::test::ReadWholeFile(csv);
    ov::test::WriteWholeFile(xls, "stary wyciąg");
    TMDIChild* child = form_->CreateMDIChild(csv);
    ASSERT_NE(child, nullptr);
    Enter(child, 6, 1, "nowy");
    const auto saveAnswer = [&](const std::string& name, int32_t type) {
        TDialogAnswer answer;
        answer.Files = {name};
        answer.FilterIndex = type;
        dialogs_.Answer(answer);
    };
    const std::string replace = xls + " już istnieje.\r\nCzy chcesz go zastąpić?";

    // Ctrl+S, "wyciag.csv" as Excel 5.0: the question names wyciag.csv.xls; No, then Anuluj.
    saveAnswer(csv, ftExcel5);
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerCancel();
    QTest::keySequence(GridOf(child), QKeySequence::Save);
    ASSERT_EQ(dialogs_.Questions().size(), 3u);
    EXPECT_EQ(dialogs_.Questions()[1].Text, replace);
    EXPECT_EQ(dialogs_.Questions()[1].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(dialogs_.Questions()[2].Kind, "SaveFile");
    EXPECT_EQ(dialogs_.Questions()[2].FileName, csv);
    EXPECT_EQ(ov::test::ReadWholeFile(xls), "stary wyciąg");
    EXPECT_EQ(ov::test::ReadWholeFile(csv), before);
    EXPECT_TRUE(child->ModifiedMark());

    // Closing with Yes: the same question; Yes replaces the file it named.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    saveAnswer(csv, ftExcel5);
    dialogs_.AnswerMessage(TMsgResult::Yes);
    EXPECT_TRUE(SubOf(child)->close());
    ASSERT_EQ(dialogs_.Questions().size(), 6u);
    EXPECT_EQ(dialogs_.Questions()[5].Text, replace);
    EXPECT_EQ(ov::test::ReadWholeFile(xls).substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(ov::test::ReadWholeFile(csv), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Save As text under a name of no type: Ctrl+S writes text there again, not a workbook.
    child = form_->CreateMDIChild(csv);
    ASSERT_NE(child, nullptr);
    const std::string dat = folder / "wyciag.dat";
    saveAnswer(dat, ftText);
    form_->Action("FileSaveAs")->trigger();
    EXPECT_EQ(child->FileName, dat);
    Enter(child, 7, 1, "dalej");
    QTest::keySequence(GridOf(child), QKeySequence::Save);
    EXPECT_FALSE(child->ModifiedMark());
    EXPECT_EQ(ov::test::ReadWholeFile(dat).substr(0, 4), "Data");
    EXPECT_NE(ov::test::ReadWholeFile(dat).find("dalej"), std::string::npos);
    EXPECT_EQ(dialogs_.Questions().size(), 7u);
}

// Formulas typed key by key into the workbook window (Shift pressed on its own before + ( : *)
// are entered and their results shown; one the grid refuses is reported in Polish and the
// edit stays open with what was typed.
TEST_F(RubrikantWindowTest, FormulasTypedKeyByKeyAreShownAndARefusedOneIsReportedInPolish)
{
    const TOcxTranslator translator(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat")));
    TMDIChild* child = form_->CreateMDIChild("");
    grid::TGridWidget* grid = GridOf(child);
    grid::TGridWorkbook& book = child->Grid();
    Click(child, 1, 1);
    for (const char* typed : {"=1+2", "=A1*2", "=SUM(A1:A2)"}) {
        ov::test::TypeKeys(grid, typed);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    EXPECT_EQ(book.GetCellFormula(3, 1), u"=SUM(A1:A2)");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), u"3");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 2, 1), u"6");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 3, 1), u"9");
    EXPECT_EQ(book.GetRow(), 4);
    EXPECT_TRUE(child->ModifiedMark());
    KeepShot(*form_, "rubrikant_typed_formulas.png");

    dialogs_.AnswerMessage(TMsgResult::Ok);
    ov::test::TypeKeys(grid, "=BRAK*2");
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_FALSE(dialogs_.Questions().empty());
    EXPECT_EQ(dialogs_.Questions().back().Text, "Błąd w formule: Nieznana nazwa BRAK");
    EXPECT_EQ(dialogs_.Questions().back().Caption, kAppTitle);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->Editor()->text(), "=BRAK*2");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(book.GetCellText(4, 1), u"");
}

// A right click on the grid selects the cell under it and opens the window's context menu with
// the main window's commands; "Obiekt" shows only while a drawing object is selected.
TEST_F(RubrikantWindowTest, TheGridsContextMenuActsOnTheCellClickedAndOnSelectedObjects)
{
    TMDIChild* child = form_->CreateMDIChild("");
    grid::TGridWidget* grid = GridOf(child);
    grid::TGridWorkbook& book = child->Grid();
    book.SetCellText(3, 3, u"tekst");
    book.SetCellText(4, 1, u"wiersz 4");
    book.SetCellText(5, 1, u"wiersz 5");
    child->RefreshGrid();
    QMenu* pm = child->ContextMenu();
    ASSERT_NE(pm, nullptr);
    auto texts = [pm] {
        QStringList shown;
        for (QAction* a : pm->actions())
            if (a->isVisible()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return shown;
    };
    auto rightClick = [&](int32_t row, int32_t col) {
        const QPoint at = grid->CellRect(row, col).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &menu);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    };
    auto choose = [pm](const QString& text) {
        QAction* found = nullptr;
        for (QMenu* menu : {pm, pm->findChild<QMenu*>("pmObject")})
            for (QAction* a : menu->actions())
                if (a->text() == text) found = a;
        ASSERT_NE(found, nullptr) << text.toStdString();
        pm->hide();
        found->trigger();
    };

    rightClick(3, 3);
    ASSERT_TRUE(QTest::qWaitFor([pm] { return pm->isVisible(); }, 2000));
    EXPECT_EQ(book.GetRow(), 3);
    EXPECT_EQ(book.GetCol(), 3);
    KeepShot(*form_, "rubrikant_context_menu.png");
    EXPECT_EQ(texts(), QStringList({"Edytuj tekst komórki", "-", "Formuła...", "Zaznacz wszystko", "-", "Wytnij",
                                    "&Kopiuj", "&Wklej", "Wyczyść...", "-", "Usuń wiersze", "Usuń kolumny"}));
    // "Edytuj tekst komórki" opens the cell's entry for editing.
    choose("Edytuj tekst komórki");
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->Editor()->text(), "tekst");
    QTest::keyClick(grid, Qt::Key_Escape);
    // "Usuń wiersze" on row 4 deletes it: row 5 moves up.
    rightClick(4, 1);
    EXPECT_EQ(book.GetRow(), 4);
    choose("Usuń wiersze");
    EXPECT_EQ(book.GetCellText(4, 1), u"wiersz 5");
    // With an object selected the "Obiekt" submenu shows; its "Usuń" deletes the object.
    const int32_t id = book.CreateObject(grid::goRectangle, 6.2f, 8.2f, 7.5f, 10.5f);
    book.SelectObject(id);
    child->PreparePopup();
    EXPECT_EQ(texts().front(), "Obiekt");
    auto* objectMenu = pm->findChild<QMenu*>("pmObject");
    ASSERT_NE(objectMenu, nullptr);
    QStringList objectItems;
    for (QAction* a : objectMenu->actions()) objectItems << a->text();
    EXPECT_EQ(objectItems, QStringList({"Nazwa obiektu...", "Właściwości obiektu...", "Usuń"}));
    choose("Usuń");
    EXPECT_EQ(book.GetFirstObject(), 0);
    child->PreparePopup();
    EXPECT_EQ(texts().front(), "Edytuj tekst komórki");
}

// The mouse wheel moves the active cell five rows a notch (fine-stepping wheels add up to a
// notch), within the sheet, and the grid scrolls to it.
TEST_F(RubrikantWindowTest, TheMouseWheelMovesTheActiveCellFiveRowsANotch)
{
    TMDIChild* child = form_->CreateMDIChild("");
    grid::TGridWidget* grid = GridOf(child);
    grid::TGridWorkbook& book = child->Grid();
    book.SetActiveCell(2, 3);
    auto wheel = [grid](int delta) {
        const QPointF at = grid->CellRect(2, 2).center();
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    struct TStep {
        int Delta;
        int32_t Row;
    };
    const TStep steps[] = {{-120, 7}, {-360, 22}, {120, 17}, {60, 17}, {60, 12}, {1200, 1}, {-120 * 20000, grid::kMaxRows}};
    for (const TStep& step : steps) {
        wheel(step.Delta);
        EXPECT_EQ(book.GetRow(), step.Row) << step.Delta;
        EXPECT_EQ(book.GetCol(), 3);
    }
    // The grid shows the active cell.
    EXPECT_GE(grid->CellRect(grid::kMaxRows, 3).top(), grid->HeaderHeight());
    EXPECT_LE(grid->CellRect(grid::kMaxRows, 3).bottom(), grid->viewport()->height());
}

TEST_F(RubrikantWindowTest, ClosingAModifiedWorkbookAsks)
{
    const ov::test::TempFolder folder("rubrikant_close");
    TMDIChild* child = form_->CreateMDIChild("");
    QPointer<QMdiSubWindow> sub = SubOf(child);
    // Unchanged: closes without a question.
    TMDIChild* other = form_->CreateMDIChild("");
    EXPECT_EQ(other->windowTitle().toStdString(), "Bez nazwy 2");
    SubOf(other)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form_->Children().size(), 1u);

    Enter(child, 1, 1, "1");
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(dialogs_.Questions().back().Text, "Czy zapisać zmiany w \"Bez nazwy 1.xls\"?");
    EXPECT_EQ(dialogs_.Questions().back().Buttons, TMsgButtons::YesNoCancel);
    // Yes with a cancelled save dialog asks again; then Yes with a name saves and closes.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerCancel();
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerFiles({folder / "saved.xls"});
    EXPECT_TRUE(sub->close());
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.xls"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());

    // No drops the changes; the main window closes once every workbook agreed.
    TMDIChild* third = form_->CreateMDIChild("");
    Enter(third, 1, 1, "2");
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(form_->close());
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_TRUE(form_->close());
}

TEST_F(RubrikantWindowTest, QuitAsksEveryWorkbookBeforeAnyWindowCloses)
{
    const ov::test::TempFolder folder("rubrikant_quit");
    TMDIChild* first = form_->CreateMDIChild("");
    TMDIChild* second = form_->CreateMDIChild("");
    Enter(first, 1, 1, "1");
    Enter(second, 1, 1, "2");
    const auto asItWas = [&] {
        ASSERT_EQ(form_->Children().size(), 2u);
        EXPECT_TRUE(form_->isVisible());
        EXPECT_TRUE(first->ModifiedMark());
        EXPECT_TRUE(second->ModifiedMark());
        EXPECT_EQ(first->Grid().GetCellText(1, 1), u"1");
        EXPECT_EQ(second->Grid().GetCellText(1, 1), u"2");
    };

    // No for the first, Cancel for the second: both stay, changed.
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(form_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Czy zapisać zmiany w \"Bez nazwy 1.xls\"?");
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Czy zapisać zmiany w \"Bez nazwy 2.xls\"?");
    asItWas();
    // The first still asks when closed alone.
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(SubOf(first)->close());
    EXPECT_EQ(dialogs_.Questions().size(), 3u);

    // Yes for the first with a save that fails: the error shows, nothing more is asked and
    // nothing closes.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerFiles({(folder.Path() / "brak" / "zeszyt.xls").string()});
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(form_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dialogs_.Questions().size(), 6u);
    EXPECT_EQ(dialogs_.Questions()[5].Icon, TMsgIcon::Error);
    asItWas();

    // No for both: only now do the windows close, and the program with them.
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_TRUE(form_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs_.Questions().size(), 8u);
    EXPECT_TRUE(form_->Children().empty());
}

TEST_F(RubrikantWindowTest, ToolBarsKeepVisibilityAndPlaceAcrossRestarts)
{
    QToolBar* format = form_->ToolBar("TBFormat");
    QToolBar* standard = form_->ToolBar("TBStandard");
    // Designed: the standard and table bars on the first line, the format bar on its own
    // below, the drawing and object bars under it.
    EXPECT_EQ(form_->ToolBar("TBTable")->y(), standard->y());
    EXPECT_GT(format->y(), standard->y());
    EXPECT_GT(form_->ToolBar("TBDraw")->y(), format->y());
    EXPECT_EQ(form_->ToolBar("TBObjects")->y(), form_->ToolBar("TBDraw")->y());
    // The user hides the drawing bar from the View menu and moves the format bar up onto the
    // first line.
    form_->Action("MM_TBDraw")->trigger();
    EXPECT_TRUE(form_->ToolBar("TBDraw")->isHidden());
    form_->removeToolBarBreak(format);
    QTest::qWait(50);
    EXPECT_EQ(format->y(), standard->y());
    KeepShot(*form_, "rubrikant_toolbars_before.png");
    form_.reset();
    EXPECT_FALSE(StoreReadBool("VTBDraw", kSettingsSection, true));

    form_ = std::make_unique<TMainForm>(printer_);
    form_->show();
    QTest::qWait(50);
    EXPECT_TRUE(form_->ToolBar("TBDraw")->isHidden());
    EXPECT_FALSE(form_->Action("MM_TBDraw")->isChecked());
    EXPECT_TRUE(form_->Action("MM_TBTable")->isChecked());
    EXPECT_EQ(form_->ToolBar("TBFormat")->y(), form_->ToolBar("TBStandard")->y());
    EXPECT_EQ(form_->ToolBar("TBTable")->y(), form_->ToolBar("TBStandard")->y());
    KeepShot(*form_, "rubrikant_toolbars_after.png");
    // Back to the designed state for the other tests.
    form_->Action("MM_TBDraw")->trigger();
    form_->insertToolBarBreak(form_->ToolBar("TBFormat"));
    QTest::qWait(50);  // laid out again before the window stores the places
    EXPECT_GT(form_->ToolBar("TBFormat")->y(), form_->ToolBar("TBStandard")->y());
}

// Every tool-bar button shows a picture of its own and no caption; the caption is its hint. The
// empty workspace shows the logo near its bottom right corner, behind the workbook windows.
TEST_F(RubrikantWindowTest, ToolButtonsShowPicturesWithHintsAndTheEmptyWindowItsLogo)
{
    std::vector<QImage> pictures;
    int buttons = 0;
    for (const char* name : {"TBStandard", "TBTable", "TBFormat", "TBDraw", "TBObjects"}) {
        QToolBar* bar = form_->ToolBar(name);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
            ++buttons;
            const std::string what = action->objectName().toStdString();
            ASSERT_FALSE(action->icon().isNull()) << what;
            EXPECT_FALSE(action->toolTip().isEmpty()) << what;
            EXPECT_EQ(action->toolTip(), action->text().remove('&')) << what;
            const QImage image = action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 64;
            EXPECT_GT(inked, 12) << what << " shows next to nothing";
            for (const QImage& other : pictures) EXPECT_NE(image, other) << what << " looks like another button";
            pictures.push_back(image);
        }
    }
    EXPECT_EQ(buttons, 38);
    QLabel* logo = form_->Logo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisible());
    ASSERT_FALSE(logo->pixmap().isNull());
    const QPoint corner = logo->mapTo(form_.get(), QPoint(0, 0));
    EXPECT_EQ(corner, QPoint(form_->width() - logo->width() - 40, form_->height() - logo->height() - 90));
    KeepShot(*form_, "rubrikant_empty_window.png");
    form_->resize(800, 600);
    QTest::qWait(20);
    EXPECT_EQ(logo->mapTo(form_.get(), QPoint(0, 0)),
              QPoint(form_->width() - logo->width() - 40, form_->height() - logo->height() - 90));
}

TEST_F(RubrikantWindowTest, ZoomBoxTakesDigitsOnlyAndKeepsWithinRange)
{
    TMDIChild* child = form_->CreateMDIChild("");
    QLineEdit* box = form_->ScaleBox()->lineEdit();
    struct Case {
        const char* typed;
        int16_t scale;
        const char* shown;
    };
    const Case cases[] = {{"150", 150, "150%"}, {"1a3x0", 130, "130%"}, {"999", 100, "100%"}, {"20", 100, "100%"},
                          {"75", 75, "75%"}};
    for (const Case& c : cases) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(child->Grid().GetViewScale(), c.scale) << c.typed;
        EXPECT_EQ(form_->ScaleBox()->currentText().toStdString(), c.shown) << c.typed;
    }
    // Choosing an item applies it; a zoom set elsewhere shows in the box.
    form_->ScaleBox()->setCurrentIndex(form_->ScaleBox()->findText("200%"));
    emit form_->ScaleBox()->activated(form_->ScaleBox()->currentIndex());
    EXPECT_EQ(child->Grid().GetViewScale(), 200);
    child->Grid().SetViewScale(50);
    EXPECT_EQ(form_->ScaleBox()->currentText().toStdString(), "50%");
    KeepShot(*form_, "rubrikant_zoom.png");
}

TEST_F(RubrikantWindowTest, DrawingModeActionsFollowTheGrid)
{
    TMDIChild* child = form_->CreateMDIChild("");
    form_->Action("modeRectangle")->trigger();
    EXPECT_EQ(child->Grid().GetMode(), grid::goRectangle);
    EXPECT_TRUE(form_->Action("modeRectangle")->isChecked());
    dialog_test::WaitForChangesReported(*child);
    // Drawing the rectangle ends the mode; the grid's change brings the actions back.
    grid::TGridWidget* grid = GridOf(child);
    const QPoint from = grid->CellRect(2, 2).center(), to = grid->CellRect(6, 4).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid->viewport(), (from + to) / 2);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(child->Grid().GetMode(), 0);
    EXPECT_NE(child->Grid().GetFirstObject(), 0);
    EXPECT_TRUE(form_->Action("modeNormal")->isChecked());
    KeepShot(*form_, "rubrikant_modes.png");
    // Activating another workbook window shows its mode.
    form_->Action("modeEllipse")->trigger();
    TMDIChild* second = form_->CreateMDIChild("");
    EXPECT_TRUE(form_->Action("modeNormal")->isChecked());
    form_->MdiArea()->setActiveSubWindow(SubOf(child));
    EXPECT_TRUE(form_->Action("modeEllipse")->isChecked());
    (void)second;
}

TEST_F(RubrikantWindowTest, DroppedFilesOpenOnlyTheFirst)
{
    const ov::test::TempFolder folder("rubrikant_drop");
    for (const char* name : {"one.vts", "two.vts"}) {
        grid::TGridWorkbook book;
        book.SetCellText(1, 1, Utf8ToUtf16(name));
        book.SaveFile(folder / name, grid::kFileVts);
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder / "one.vts")),
                  QUrl::fromLocalFile(QString::fromStdString(folder / "two.vts"))});
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    QCoreApplication::processEvents();
    ASSERT_EQ(form_->Children().size(), 1u);
    TMDIChild* child = form_->Children()[0];
    EXPECT_EQ(child->FileName, folder / "one.vts");
    EXPECT_EQ(child->windowTitle().toStdString(), "one.vts");
    EXPECT_EQ(child->Grid().GetCellText(1, 1), u"one.vts");
    EXPECT_EQ(form_->Recent().Files()[0], folder / "one.vts");
    KeepShot(*form_, "rubrikant_dropped.png");
}

TEST_F(RubrikantWindowTest, MissingFileOpensEmptyUnderItsName)
{
    const ov::test::TempFolder folder("rubrikant_missing");
    const int32_t listed = form_->Recent().Files().Count();
    TMDIChild* child = form_->CreateMDIChild(folder / "nowy.vts");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FileName, folder / "nowy.vts");
    EXPECT_EQ(child->windowTitle().toStdString(), "Bez nazwy 1");
    EXPECT_EQ(form_->Recent().Files().Count(), listed);
    // Not a file of its own yet: Save asks for the name.
    Enter(child, 1, 1, "a");
    dialogs_.AnswerCancel();
    form_->Action("FileSave")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().Kind, "SaveFile");
}

TEST_F(RubrikantWindowTest, PrintQuickPrintsTheSheetToPdf)
{
    const ov::test::TempFolder folder("rubrikant_print");
    TQtPrinterService pdf;
    ASSERT_TRUE(pdf.SetPrinter(TPrinterService::kPdfPrinter));
    pdf.SetOutputFile(folder / "arkusz.pdf");
    form_.reset();
    form_ = std::make_unique<TMainForm>(pdf);
    form_->show();
    TMDIChild* child = form_->CreateMDIChild("");
    for (int32_t row = 1; row <= 120; ++row) child->Grid().SetCellText(row, 1, U("wiersz ") + Utf8ToUtf16(std::to_string(row)));
    child->RefreshGrid();
    dialogs_.Answer(TDialogAnswer{});
    form_->Action("PrintQuick")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().Kind, "Print");
    ASSERT_TRUE(std::filesystem::exists(folder / "arkusz.pdf"));
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(folder / "arkusz.pdf")});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+[2-9]"))) << out.toStdString();
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(folder / "arkusz.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("wiersz 1")) << printed.left(200).toStdString();
    EXPECT_TRUE(printed.contains("wiersz 120"));
    form_.reset();
}

TEST_F(RubrikantWindowTest, SecondStartWithARelativeNameOpensInTheFirst)
{
    const ov::test::TempFolder folder("rubrikant_second");
    {
        grid::TGridWorkbook book;
        book.SetCellText(1, 1, u"druga");
        book.SaveFile(folder / "druga.vts", grid::kFileVts);
    }
    TOneInstance instance("rubrikant");
    instance.OnParamLine = [this](const std::string& line) { form_->OnSecondInstance(line); };
    ASSERT_EQ(instance.Start({"rubrikant"}), irFirst);
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(OV_RUBRIKANT_PROGRAM, {"druga.vts"});
    ASSERT_TRUE(second.waitForStarted(10000));
    for (int i = 0; i < 600 && second.state() != QProcess::NotRunning; ++i) QTest::qWait(50);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    for (int i = 0; i < 100 && form_->Children().empty(); ++i) QTest::qWait(20);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->FileName, folder / "druga.vts");
    EXPECT_EQ(form_->Children()[0]->Grid().GetCellText(1, 1), u"druga");
}

// Files handed over while a workbook loads (the opening lets events run) wait for it: each
// opens after it, in the order they came, never inside it.
TEST_F(RubrikantWindowTest, FilesHandedOverDuringALoadOpenWhenItEnds)
{
    const ov::test::TempFolder folder("rubrikant_queue");
    for (const char* name : {"pierwszy.vts", "drugi.vts", "trzeci.vts"}) {
        grid::TGridWorkbook book;
        book.SetCellText(1, 1, Utf8ToUtf16(name));
        book.SaveFile(folder / name, grid::kFileVts);
    }
    // Both are taken by the first events the loading lets run.
    form_->OnSecondInstance("\"rubrikant\" \"" + (folder / "drugi.vts") + "\"");
    form_->OnSecondInstance("\"rubrikant\" \"" + (folder / "trzeci.vts") + "\"");
    TMDIChild* first = form_->CreateMDIChild(folder / "pierwszy.vts");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(form_->Children().size(), 1u);
    for (int i = 0; i < 200 && form_->Children().size() < 3; ++i) QTest::qWait(10);
    const std::vector<TMDIChild*> children = form_->Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->FileName, folder / "pierwszy.vts");
    EXPECT_EQ(children[1]->FileName, folder / "drugi.vts");
    EXPECT_EQ(children[2]->FileName, folder / "trzeci.vts");
    for (TMDIChild* child : children) EXPECT_FALSE(child->Opening);
    EXPECT_EQ(children[2]->Grid().GetCellText(1, 1), u"trzeci.vts");
}

struct TReadBack {
    explicit TReadBack(const std::string& path)
    {
        reader.Filename = Utf8ToUtf16(path);
        reader.Read();
    }
    xls::TXLSWorkbook reader;
};

// The saved workbook, read back, holds what the original holds, cell by cell and setting by
// setting, but for the cells listed (sheet, 0-based column, 0-based row).
void ExpectSameWorkbook(const std::string& originalPath, const std::string& savedPath,
                        const std::vector<std::tuple<int32_t, int32_t, int32_t>>& edited)
{
    TReadBack original(originalPath), saved(savedPath);
    // The grid keeps no merged areas: the import centres their text across the columns. It
    // keeps no paper size either: a sheet prints on the printer's paper.
    ov::test::TDumpOptions options;
    options.MergesCentredAcross = true;
    options.PaperSize = false;
    // The built-in date and time formats show as the locale's dates and times.
    options.LocaleDateFormat = xlsrec::BuiltInFormat;
    const ov::test::TWorkbookDump before = ov::test::DumpWorkbook(original.reader, options);
    const ov::test::TWorkbookDump after = ov::test::DumpWorkbook(saved.reader, options);
    std::vector<std::string> skipped;
    for (const auto& [sheet, col, row] : edited) skipped.push_back(ov::test::CellKey(sheet, col, row));
    const std::vector<std::string> differences = ov::test::DumpDifferences(before, after, skipped);
    std::string report;
    for (const std::string& line : differences) report += line + "\n";
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences in " << originalPath << ":\n" << report;
    EXPECT_GT(before.size(), 100u);
}

TEST_F(RubrikantWindowTest, EndToEndRealWorkbooksTypedCopiedSavedAndReadBack)
{
    for (const char* fixture : {"xls/number_format.xls", "rubrikant/book.xls"}) {
        SCOPED_TRACE(fixture);
        const ov::test::TempFolder folder("rubrikant_e2e");
        const std::string original = std::string(OV_TEST_DATA) + "/" + fixture;
        const std::string path = folder / "workbook.xls";
        std::filesystem::copy_file(original, path);
        // number_format.xls holds macros the save does not keep, book.xls merged cells: the
        // opening says so, and the first save asks; Yes writes the file without them.
        dialogs_.AnswerMessage(TMsgResult::Ok);
        dialogs_.AnswerMessage(TMsgResult::Yes);
        TMDIChild* child = form_->CreateMDIChild(path);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle().toStdString(), "workbook.xls");
        const int32_t sheet = child->Grid().GetSheet();
        // Two cells typed, the first copied to a third, by keys and mouse.
        Enter(child, 2, 6, "Zażółć gęślą jaźń");
        Enter(child, 3, 6, "1234,5");
        Click(child, 2, 6);
        QTest::keySequence(GridOf(child), QKeySequence::Copy);
        Click(child, 4, 6);
        QTest::keySequence(GridOf(child), QKeySequence::Paste);
        EXPECT_EQ(child->Grid().GetCellText(4, 6), U("Zażółć gęślą jaźń"));
        EXPECT_EQ(child->Grid().GetCellNumber(3, 6), 1234.5);
        EXPECT_TRUE(child->ModifiedMark());
        KeepShot(*form_, (std::filesystem::path(fixture).stem().string() + "_edited.png").c_str());
        // Saved from the File menu under its own name, as an .xls.
        QTest::keySequence(GridOf(child), QKeySequence::Save);
        EXPECT_FALSE(child->ModifiedMark());
        ExpectSameWorkbook(original, path, {{sheet - 1, 5, 1}, {sheet - 1, 5, 2}, {sheet - 1, 5, 3}});
        TReadBack saved(path);
        EXPECT_EQ(Utf16ToUtf8(saved.reader.GetSheet(sheet - 1).GetCellText(5, 1)), "Zażółć gęślą jaźń");
        EXPECT_EQ(Utf16ToUtf8(saved.reader.GetSheet(sheet - 1).GetCellText(5, 3)), "Zażółć gęślą jaźń");
        EXPECT_DOUBLE_EQ(saved.reader.GetSheet(sheet - 1).GetFloat(5, 2), 1234.5);

        // Saved as .vts and opened again: every cell shows the same.
        TDialogAnswer answer;
        answer.Files = {folder / "workbook"};
        answer.FilterIndex = ftVts;
        dialogs_.Answer(answer);
        form_->Action("FileSaveAs")->trigger();
        TMDIChild* reopened = form_->CreateMDIChild(folder / "workbook.vts");
        ASSERT_NE(reopened, nullptr);
        ASSERT_EQ(reopened->Grid().GetNumSheets(), child->Grid().GetNumSheets());
        int64_t cells = 0;
        for (int32_t s = 1; s <= child->Grid().GetNumSheets(); ++s) {
            child->Grid().SetSheet(s);
            reopened->Grid().SetSheet(s);
            EXPECT_EQ(reopened->Grid().GetSheetName(s), child->Grid().GetSheetName(s));
            ASSERT_EQ(reopened->Grid().GetMaxRow(), child->Grid().GetMaxRow());
            ASSERT_EQ(reopened->Grid().GetMaxCol(), child->Grid().GetMaxCol());
            for (int32_t row = 1; row <= child->Grid().GetMaxRow(); ++row)
                for (int32_t col = 1; col <= child->Grid().GetMaxCol(); ++col, ++cells)
                    ASSERT_EQ(Utf16ToUtf8(reopened->Grid().GetCellText(row, col)),
                              Utf16ToUtf8(child->Grid().GetCellText(row, col)))
                        << "sheet " << s << " row " << row << " col " << col;
        }
        EXPECT_GT(cells, 100);
        child->Grid().SetSheet(sheet);
        reopened->Grid().SetSheet(sheet);
        reopened->RefreshGrid();
        KeepShot(*form_, (std::filesystem::path(fixture).stem().string() + "_reopened.png").c_str());
        for (TMDIChild* window : form_->Children()) {
            window->SetModifiedMark(false);
            SubOf(window)->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace ov::rubrikant
