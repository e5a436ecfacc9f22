// Tests of the grid control: the edit bar and the sheet tabs around the grid widget.
#include "grid/widget/grid_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/grid/widget/widget_test_support.h"

namespace ov::grid {
namespace {

class GridControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        book.SetNumSheets(2);
        control = std::make_unique<TGridControl>(book);
        control->resize(640, 480);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        control->Grid()->setFocus();
    }

    // The whole control as its window shows it on the screen, kept in OV_TEST_OUTPUT.
    QImage Shot(const char* name)
    {
        control->repaint();
        QTest::qWait(20);
        const QImage shot = control->screen()->grabWindow(control->winId()).toImage();
        const QString folder = QStringLiteral(OV_TEST_OUTPUT);
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + "/" + name)) << name;
        return shot;
    }
    // A cell of the grid in the control's coordinates.
    QRect Cell(int32_t row, int32_t col)
    {
        const QRect r = control->Grid()->CellRect(row, col);
        return QRect(control->Grid()->viewport()->mapTo(control.get(), r.topLeft()), r.size());
    }
    // The leftmost and rightmost columns of dark ink (not the red of a fill) within a rectangle,
    // -1 when there is none.
    static std::pair<int, int> Ink(const QImage& shot, const QRect& r)
    {
        int first = -1, last = -1;
        for (int x = r.left() + 1; x < r.right(); ++x)
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                if (const QRgb p = shot.pixel(x, y); std::max({qRed(p), qGreen(p), qBlue(p)}) < 110) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    TGridWorkbook book;
    std::unique_ptr<TGridControl> control;
};

// One shot of the whole control: a fill leaves every text visible (the filled cell's too), a
// long text runs on over its empty neighbour and stops at a filled one, a formula's number sits
// at the right and a number too wide for its cell shows #.
TEST_F(GridControlTest, TextsShowBesideAndOnFilledCellsRunOnAndNumbersAlignRight)
{
    book.SetCellText(2, 2, u"MMMM");
    book.SetCellText(3, 3, u"MMMM");
    book.SetActiveCell(3, 3);
    book.SetPattern(1, 0x0000FF, 0xFFFFFF);  // red fill
    book.SetCellFormula(5, 2, u"=2+3");
    book.SetCellText(7, 1, u"Sprawozdanie kwartalne za rok");
    book.SetCellText(8, 1, u"Sprawozdanie kwartalne za rok");
    book.SetCellNumber(8, 2, 1);
    book.SetCellNumber(9, 1, -123456789.25);
    book.SetActiveCell(12, 6);
    const QImage shot = Shot("grid_control_cells.png");
    EXPECT_GT(Ink(shot, Cell(2, 2)).first, 0) << "the text beside the fill";
    const QRect filled = Cell(3, 3);
    EXPECT_GT(qRed(shot.pixel(filled.left() + 2, filled.top() + 2)), 200);
    EXPECT_LT(qGreen(shot.pixel(filled.left() + 2, filled.top() + 2)), 60);
    EXPECT_GT(Ink(shot, filled).first, 0) << "the text on the fill";
    // The result 5 ends near the right edge of its cell.
    const auto [five, fiveEnd] = Ink(shot, Cell(5, 2));
    EXPECT_GT(five, Cell(5, 2).center().x());
    EXPECT_GE(fiveEnd, Cell(5, 2).right() - 6);
    // Row 7 runs on into B7 and C7; row 8 stops at the number in B8.
    EXPECT_GT(Ink(shot, Cell(7, 2)).first, 0);
    EXPECT_GT(Ink(shot, Cell(7, 3)).first, 0);
    const QRect b8 = Cell(8, 2);
    EXPECT_LT(Ink(shot, QRect(b8.left(), b8.top(), b8.width() / 2, b8.height())).first, 0);
}

TEST_F(GridControlTest, TheEditBarShowsAndSetsTheActiveCell)
{
    book.SetCellFormula(2, 1, u"=1+2");
    QTest::keyClick(control->Grid(), Qt::Key_Down);
    EXPECT_EQ(control->EditBar()->text(), "=1+2");
    // What is typed in the cell shows in the bar while it is typed.
    test::Type(control->Grid(), "4");
    EXPECT_EQ(control->EditBar()->text(), "4");
    QTest::keyClick(control->Grid()->Editor(), Qt::Key_Escape);
    EXPECT_EQ(control->EditBar()->text(), "=1+2");
    // An entry in the bar goes through the entry rules into the active cell.
    control->EditBar()->setFocus();
    control->EditBar()->setText("12%");
    QTest::keyClick(control->EditBar(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 0.12);
    book.SetShowEditBar(false);
    control->Refresh();
    EXPECT_FALSE(control->EditBar()->isVisible());
}

// Entries typed in the edit bar one after another land in one cell each, as typed in the cells:
// Enter enters and moves down (Shift+Enter up) and the bar shows the cell moved to; Esc puts the
// cell's content back. A refused entry keeps the bar's text and the active cell.
TEST_F(GridControlTest, EnterInTheEditBarEntersAndMovesOnEscPutsTheCellBack)
{
    QLineEdit* bar = control->EditBar();
    book.SetCellText(4, 2, u"było");
    book.SetActiveCell(2, 2);
    control->Refresh();
    for (const char* typed : {"5", "=B2*2", "tekst"}) {
        bar->setFocus();
        bar->selectAll();
        test::TypeKeys(bar, typed);
        QTest::keyClick(bar, Qt::Key_Return);
    }
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 2), 5);
    EXPECT_EQ(book.GetCellFormula(3, 2), u"=B2*2");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 2), 10);
    EXPECT_EQ(book.GetCellText(4, 2), u"tekst");
    EXPECT_EQ(book.GetRow(), 5);
    EXPECT_FALSE(book.IsEditing());
    // Shift+Enter enters and moves up.
    bar->setFocus();
    bar->setText("7");
    QTest::keyClick(bar, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(5, 2), 7);
    EXPECT_EQ(book.GetRow(), 4);
    EXPECT_EQ(bar->text(), "tekst");
    // Esc leaves the cell as it was and the bar shows it again.
    bar->setFocus();
    bar->setText("inny");
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(book.GetCellText(4, 2), u"tekst");
    EXPECT_EQ(bar->text(), "tekst");
    EXPECT_EQ(book.GetRow(), 4);
    // A formula the workbook refuses stays in the bar, reported, in the same cell.
    std::vector<std::string> errors;
    control->SetErrorHandler([&errors](const std::string& message) { errors.push_back(message); });
    bar->setFocus();
    bar->setText("=1+");
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(bar->text(), "=1+");
    EXPECT_EQ(book.GetRow(), 4);
    EXPECT_EQ(book.GetCellText(4, 2), u"tekst");
}

TEST_F(GridControlTest, SheetTabsSwitchSheetsAndCommitTheEditFirst)
{
    ASSERT_EQ(control->SheetTabs()->count(), 2);
    EXPECT_EQ(control->SheetTabs()->tabText(0), "Arkusz1");
    EXPECT_EQ(control->SheetTabs()->tabText(1), "Arkusz2");
    test::Type(control->Grid(), "pierwszy");
    control->SheetTabs()->setCurrentIndex(1);
    EXPECT_EQ(book.GetSheet(), 2);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_EQ(book.GetCellText(1, 1), u"");
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellText(1, 1), u"pierwszy");
    control->Refresh();
    EXPECT_EQ(control->SheetTabs()->currentIndex(), 0);
    book.SetSheetName(2, u"Dane");
    control->Refresh();
    EXPECT_EQ(control->SheetTabs()->tabText(1), "Dane");
}

// An edit in progress goes into the workbook, never lost, when the sheet changes, the workbook is
// saved or the control closes; an entry the workbook refuses stays in progress (and the window
// open) until it is mended or cancelled with Esc.
TEST_F(GridControlTest, AnEditInProgressIsCommittedBeforeTheSheetChangesASaveOrClosing)
{
    std::vector<std::string> errors;
    control->SetErrorHandler([&errors](const std::string& message) { errors.push_back(message); });
    TGridWidget* grid = control->Grid();
    test::Type(grid, "pierwszy");
    book.SetSheet(2);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(book.SheetAt(1).Find(1, 1)->Text, u"pierwszy");

    test::Type(grid, "42");
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/zapis.vts").toStdString();
    book.SaveFile(path, kFileVts);
    EXPECT_FALSE(grid->Editor()->isVisible());
    TGridWorkbook saved;
    int16_t type = kFileVts;
    saved.LoadFile(path, type);
    saved.SetSheet(2);
    EXPECT_DOUBLE_EQ(saved.GetCellNumber(1, 1), 42);

    // A refused entry keeps its sheet and its text; Esc lets it go.
    test::Type(grid, "=1+");
    EXPECT_THROW(book.SetSheet(1), EGridError);
    EXPECT_EQ(book.GetSheet(), 2);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->Editor()->text(), "=1+");
    EXPECT_FALSE(control->close());
    EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(errors.empty());
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 42);

    // Closing the window, and the control going away, commit.
    QTest::keyClick(grid, Qt::Key_Down);
    test::Type(grid, "7");
    EXPECT_TRUE(control->close());
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 7);
    control->show();
    QTest::keyClick(grid, Qt::Key_Down);
    test::Type(grid, "8");
    control.reset();
    EXPECT_FALSE(book.IsEditing());
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 1), 8);
}


// What a key asks to be repainted reaches the screen and nothing else is painted for it: a digit
// typed on the grid paints its editor and the edit bar, not the cells, the scroll bars, the
// frame or the sheet tabs; after it, after Enter (a formula reading the cell changes, the active
// cell moves), after Esc, Tab, arrows and an entry whose wrapped text grows its row, the window
// on the screen is what a fresh paint of the same state shows.
TEST_F(GridControlTest, AKeyRepaintsWhatItChangedAndLeavesNoStalePicture)
{
    book.SetCellText(2, 2, u"Dług tekst biegnący dalej");
    book.SetCellNumber(3, 2, 4);
    book.SetCellFormula(4, 3, u"=B3*2");
    book.SetCellFormula(5, 3, u"=B7+1");
    book.SetCellFormula(9, 4, u"=B3+1");
    // A thick frame and a fill beside the rows the keys repaint: what reaches over a row's edge.
    book.SetActiveCell(2, 3);
    book.SetBorder(6, -1, -1, -1, -1, 0, 0xFF0000, 0, 0, 0, 0);
    book.SetActiveCell(4, 2);
    book.SetPattern(1, 0x00C0FF, 0xFFFFFF);
    book.SetActiveCell(3, 2);
    TGridWidget* grid = control->Grid();
    grid->SyncFromBook();
    // A blinking text cursor would differ between two pictures taken at different times.
    struct TSteadyCursor {
        const int FlashTime = QApplication::cursorFlashTime();
        TSteadyCursor() { QApplication::setCursorFlashTime(0); }
        ~TSteadyCursor() { QApplication::setCursorFlashTime(FlashTime); }
    } steadyCursor;
    QApplication::processEvents();

    // Paints of the widgets a typed key does not change.
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++Paints;
            return false;
        }
    } untouched, editor;
    const std::vector<QWidget*> kept = {grid, grid->viewport(), grid->verticalScrollBar(),
                                        grid->horizontalScrollBar(), control->findChild<QTabBar*>("sheetTabs")};
    for (QWidget* w : kept) w->installEventFilter(&untouched);
    grid->Editor()->installEventFilter(&editor);
    control->findChild<QLineEdit*>("editBar")->installEventFilter(&editor);

    // The screen as the window last painted it, against a fresh paint of the whole control.
    auto expectFresh = [this](const char* name) {
        QApplication::processEvents();
        const QImage shown = control->screen()->grabWindow(control->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString folder = QStringLiteral(OV_TEST_OUTPUT);
        QDir().mkpath(folder);
        shown.save(folder + "/" + name + "_shown.png");
        fresh.save(folder + "/" + name + "_fresh.png");
        ASSERT_EQ(shown.size(), fresh.size()) << name;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << name << ": pixels the screen shows stale";
    };

    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(grid, &digit);
    QApplication::processEvents();
    ASSERT_TRUE(grid->Editor()->isVisible());
    EXPECT_GT(editor.Paints, 1) << "the editor and the edit bar show the key";
    EXPECT_EQ(untouched.Paints, 0) << "a typed key repaints cells, scroll bars, the frame or the tabs";
    for (QWidget* w : kept) w->removeEventFilter(&untouched);
    expectFresh("grid_control_typed");

    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(4, 3), 14);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(9, 4), 8);
    expectFresh("grid_control_entered");

    test::Type(grid, "Ala");
    QApplication::processEvents();
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    expectFresh("grid_control_cancelled");

    // The same after an entry into a cell nothing reads, moved on by Tab.
    test::Type(grid, "12");
    QApplication::processEvents();
    QTest::keyClick(grid->Editor(), Qt::Key_Tab);
    expectFresh("grid_control_tabbed");

    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Left);
    expectFresh("grid_control_moved");
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Up);
    expectFresh("grid_control_selected");

    // A wrapped text typed into B6 grows its row: the rows below it move down.
    int32_t row = 0, col = 0;
    book.GetActiveCell(row, col);
    book.SetAlignment(1, true, 1, 0);
    book.SetCellText(row + 2, col, u"Pod spodem");
    QApplication::processEvents();
    test::Type(grid, "Pierwsza linia tekstu, potem druga i jeszcze trzecia linia");
    QApplication::processEvents();
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    expectFresh("grid_control_grown");
}

}  // namespace
}  // namespace ov::grid
