// Tests of the grid widget under the offscreen platform: typing, F2, Delete, Esc, arrows, mouse
// selection, column sizing, scrolling and zoom, checked on the real workbook and on the pixels
// the widget paints.
#include "grid/widget/grid_widget.h"
#include "grid/core/grid_painter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QDialog>

#include <cmath>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/grid/core/xls_opening.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/grid/widget/widget_test_support.h"

namespace ov::grid {
namespace {

// Screenshots stay beside the test program's output so that a failed probe can be looked at.
void KeepShot(const QImage& shot, const char* name)
{
    const QString folder = QStringLiteral(OV_TEST_OUTPUT);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + name)) << name;
}

class GridWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        widget = std::make_unique<TGridWidget>(book);
        widget->ErrorHandler = [this](const std::string& message) { errors.push_back(message); };
        widget->resize(640, 400);
        widget->show();
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    QWidget* View() { return widget->viewport(); }
    QPoint CellCentre(int32_t row, int32_t col) { return widget->CellRect(row, col).center(); }
    QImage Shot() { return widget->viewport()->grab().toImage(); }
    // A drag with the left button from one point of the viewport to another.
    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), View()->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, to);
    }

    TGridWorkbook book;
    std::unique_ptr<TGridWidget> widget;
    std::vector<std::string> errors;
};

TEST_F(GridWidgetTest, TypingEntersThroughTheEntryRulesAndMovesOn)
{
    test::Type(widget.get(), "12,5");
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_TRUE(widget->Editor()->isVisible());
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_FALSE(widget->IsEditing());
    // The Polish decimal comma makes a number; Enter moved to the cell below.
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 12.5);
    EXPECT_EQ(book.GetRow(), 2);
    test::Type(widget.get(), "=A1*2");
    QTest::keyClick(widget->Editor(), Qt::Key_Tab);
    EXPECT_EQ(book.GetCellFormula(2, 1), u"=A1*2");
    EXPECT_EQ(book.GetCol(), 2);
    // Typed text followed by an arrow commits it and moves.
    test::Type(widget.get(), "Łódź");
    QTest::keyClick(widget->Editor(), Qt::Key_Down);
    EXPECT_EQ(book.GetCellText(2, 2), u"Łódź");
    EXPECT_EQ(book.GetRow(), 3);
    EXPECT_TRUE(book.GetModified());
}

// Keys reach the grid while its editor is open (the window keeps the focus on the grid): each is
// handed to the editor once, and one the editor does not take (Shift on its own) goes no further
// than the grid instead of being handed round again.
TEST_F(GridWidgetTest, FormulasTypedKeyByKeyWithShiftAreEnteredAndCalculated)
{
    struct Entry {
        int32_t Row;
        const char* Typed;
        const char16_t* Formula;
        double Value;
    };
    const Entry entries[] = {
        {1, "=1+2", u"=1+2", 3},
        {2, "=A1*2", u"=A1*2", 6},
        {3, "=SUM(A1:A2)", u"=SUM(A1:A2)", 9},
    };
    for (const Entry& e : entries) {
        book.SetActiveCell(e.Row, 1);
        test::TypeKeys(widget.get(), QString::fromUtf8(e.Typed));
        ASSERT_TRUE(widget->IsEditing()) << e.Typed;
        EXPECT_EQ(widget->Editor()->text(), QString::fromUtf8(e.Typed));
        QTest::keyClick(widget.get(), Qt::Key_Return);
        EXPECT_FALSE(widget->IsEditing()) << e.Typed;
        EXPECT_EQ(book.GetCellFormula(e.Row, 1), e.Formula);
        EXPECT_DOUBLE_EQ(book.GetCellNumber(e.Row, 1), e.Value) << e.Typed;
    }
    EXPECT_TRUE(errors.empty());
    // F2 first, then more of the formula typed with Shift.
    book.SetActiveCell(1, 1);
    QTest::keyClick(widget.get(), Qt::Key_F2);
    test::TypeKeys(widget.get(), "*(4)");
    QTest::keyClick(widget.get(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 9);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 1), 27);
    // A key the editor refuses, sent to the editor itself, is not handed back to it either.
    QTest::keyClick(widget.get(), Qt::Key_F2);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(widget->Editor(), &shift);
    EXPECT_TRUE(widget->IsEditing());
    QTest::keyClick(widget.get(), Qt::Key_Escape);
    EXPECT_FALSE(widget->IsEditing());
    KeepShot(Shot(), "grid_widget_typed_formulas.png");
}

// F9 calculates the workbook now, also with automatic calculation off.
TEST_F(GridWidgetTest, F9CalculatesTheWorkbookWhateverTheMode)
{
    book.SetCellNumber(1, 1, 2);
    book.SetCellFormula(1, 2, u"=A1*10");
    EXPECT_EQ(book.GetCellText(1, 2), u"20");
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 3);
    EXPECT_EQ(book.GetCellText(1, 2), u"20");
    QTest::keyClick(widget.get(), Qt::Key_F9);
    EXPECT_EQ(book.GetCellText(1, 2), u"30");
    EXPECT_FALSE(widget->IsEditing());
}

TEST_F(GridWidgetTest, F2EditsTheContentEscCancelsDeleteClears)
{
    book.SetCellText(1, 1, u"ala");
    QTest::keyClick(widget.get(), Qt::Key_F2);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), "ala");
    // After F2 the arrows move inside the text.
    QTest::keyClick(widget->Editor(), Qt::Key_Left);
    test::Type(widget->Editor(), "X");
    EXPECT_TRUE(widget->IsEditing());
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(book.GetCellText(1, 1), u"alXa");
    // Esc leaves the cell as it was.
    book.SetActiveCell(1, 1);
    QTest::keyClick(widget.get(), Qt::Key_F2);
    test::Type(widget->Editor(), "zzz");
    QTest::keyClick(widget->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(book.GetCellText(1, 1), u"alXa");
    // Delete clears the selection's contents.
    QTest::keyClick(widget.get(), Qt::Key_Delete);
    EXPECT_EQ(book.GetCellText(1, 1), u"");
}

TEST_F(GridWidgetTest, TheEditorTakesNoMoreThanACellHolds)
{
    widget->StartEdit(QString(40000, QChar(u'x')), true);
    EXPECT_EQ(widget->Editor()->text().size(), int(kMaxCellText));
    test::Type(widget.get(), "y");
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(book.GetCellText(1, 1), std::u16string(kMaxCellText, u'x'));
}

TEST_F(GridWidgetTest, ArrowsAndShiftSelect)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t row, col;  // active cell after the key
        int32_t r1, c1, r2, c2;  // selection after it
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1, 2, 1, 2, 1, 2},
        {Qt::Key_Down, Qt::NoModifier, 2, 2, 2, 2, 2, 2},
        {Qt::Key_Down, Qt::ShiftModifier, 2, 2, 2, 2, 3, 2},
        {Qt::Key_Right, Qt::ShiftModifier, 2, 2, 2, 2, 3, 3},
        {Qt::Key_Up, Qt::ShiftModifier, 2, 2, 2, 2, 2, 3},
        {Qt::Key_Up, Qt::ShiftModifier, 2, 2, 1, 2, 2, 3},
        {Qt::Key_Left, Qt::NoModifier, 2, 1, 2, 1, 2, 1},
        {Qt::Key_Left, Qt::NoModifier, 2, 1, 2, 1, 2, 1},  // stays at column 1
        {Qt::Key_Home, Qt::ControlModifier, 1, 1, 1, 1, 1, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(widget.get(), s.key, s.modifiers);
        int32_t row = 0, col = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        book.GetActiveCell(row, col);
        book.GetSelectionRange(0, r1, c1, r2, c2);
        EXPECT_EQ(std::vector<int32_t>({row, col, r1, c1, r2, c2}),
                  std::vector<int32_t>({s.row, s.col, s.r1, s.c1, s.r2, s.c2}))
            << int(s.key);
    }
    book.SetCellNumber(40, 7, 1);
    QTest::keyClick(widget.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(book.GetRow(), 40);
    EXPECT_EQ(book.GetCol(), 7);
    // The active cell was scrolled into view.
    EXPECT_GT(book.GetTopRow(), 1);
    EXPECT_TRUE(View()->rect().contains(widget->CellRect(40, 7)));
}

TEST_F(GridWidgetTest, TheMouseSelectsCellsRowsAndColumns)
{
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    EXPECT_EQ(book.GetRow(), 2);
    EXPECT_EQ(book.GetCol(), 2);
    // Dragging spans the selection from the cell pressed.
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(CellCentre(4, 3)), View()->mapToGlobal(QPointF(CellCentre(4, 3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(4, 3));
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book.GetSelectionRange(0, r1, c1, r2, c2);
    EXPECT_EQ(std::vector<int32_t>({r1, c1, r2, c2}), std::vector<int32_t>({2, 2, 4, 3}));
    // A column header selects the whole column, a row header the whole row.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(CellCentre(1, 3).x(), widget->HeaderHeight() / 2));
    book.GetSelectionRange(0, r1, c1, r2, c2);
    EXPECT_EQ(std::vector<int32_t>({r1, c1, r2, c2}), std::vector<int32_t>({1, 3, kMaxRows, 3}));
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(widget->HeaderWidth() / 2, CellCentre(5, 1).y()));
    book.GetSelectionRange(0, r1, c1, r2, c2);
    EXPECT_EQ(std::vector<int32_t>({r1, c1, r2, c2}), std::vector<int32_t>({5, 1, 5, kMaxCols}));
}

TEST_F(GridWidgetTest, AClickElsewhereCommitsTheEditInProgress)
{
    test::Type(widget.get(), "7");
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 3));
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 7);
    EXPECT_EQ(book.GetRow(), 3);
}

TEST_F(GridWidgetTest, DraggingAHeaderBorderSizesTheColumn)
{
    // Column B of 64 pixels to begin with.
    book.SetColWidth(2, int16_t(std::lround(960 * 256 / CharTwips(book))));
    widget->SyncFromBook();
    const QRect b = widget->CellRect(1, 2);
    const int16_t before = book.GetColWidth(2);
    const QPoint grip(b.right() + 1, widget->HeaderHeight() / 2);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(35, 0)),
                     View()->mapToGlobal(QPointF(grip + QPoint(35, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(35, 0));
    // 35 pixels at 100 % are 525 twips: that many more characters of the default font.
    EXPECT_EQ(book.GetColWidth(2), before + std::lround(525 * 256 / CharTwips(book)));
    EXPECT_EQ(widget->CellRect(1, 2).width(), b.width() + 35);
    EXPECT_EQ(book.GetColWidth(1), 2340);
}

TEST_F(GridWidgetTest, DraggingARowHeaderBorderSizesTheRow)
{
    const QRect b = widget->CellRect(3, 1);
    const QPoint grip(widget->HeaderWidth() / 2, b.bottom() + 1);
    Drag(grip, grip + QPoint(0, 20));
    // 20 pixels at 100 % are 300 twips more than the 255 of a default row.
    EXPECT_EQ(book.GetRowHeight(3), 255 + 300);
    EXPECT_EQ(widget->CellRect(3, 1).height(), b.height() + 20);
    EXPECT_EQ(book.GetRowHeight(2), 255);
    // At 200 % the same drag adds half as many twips; a drag far up leaves the row hidden.
    book.SetViewScale(200);
    widget->SyncFromBook();
    const QPoint zoomed(widget->HeaderWidth() / 2, widget->CellRect(3, 1).bottom() + 1);
    Drag(zoomed, zoomed + QPoint(0, 20));
    EXPECT_EQ(book.GetRowHeight(3), 555 + 150);
    book.SetActiveCell(3, 2);
    Drag(zoomed + QPoint(0, 20), QPoint(zoomed.x(), widget->HeaderHeight() + 1));
    EXPECT_EQ(book.GetRowHeight(3), 0);
    // The active cell was on it: it moves to the next row that shows.
    EXPECT_EQ(book.GetRow(), 4);
    EXPECT_EQ(book.GetCol(), 2);
}

// Text typed into a cell that wraps grows its row to show every line, as measured in the
// font the cell is painted in; a row with a height of its own keeps it, and the text that no
// longer needs the room gives it back.
TEST_F(GridWidgetTest, TypedWrappedTextGrowsItsRowAndARowWithItsOwnHeightKeepsIt)
{
    const int plain = widget->CellRect(2, 2).height();
    for (int32_t row : {2, 4}) {
        book.SetActiveCell(row, 2);
        book.SetAlignment(1, true, 1, 0);
    }
    book.SetRowHeight(4, 400);
    const QString text = QStringLiteral("Pierwsza linia tekstu, potem druga i jeszcze trzecia linia");
    for (int32_t row : {2, 4}) {
        book.SetActiveCell(row, 2);
        widget->SyncFromBook();
        test::Type(widget.get(), text);
        QTest::keyClick(widget->Editor(), Qt::Key_Return);
        ASSERT_EQ(book.GetCellText(row, 2), text.toStdU16String());
    }
    book.SetActiveCell(8, 8);
    widget->SyncFromBook();
    widget->viewport()->update();
    QTest::qWait(20);
    const QImage shot = Shot();
    KeepShot(shot, "grid_wrapped_row.png");
    const QRect grown = widget->CellRect(2, 2);
    // The text needs at least four lines of a default column.
    EXPECT_GE(grown.height(), 4 * (plain - 3)) << grown.height();
    EXPECT_EQ(widget->CellRect(3, 2).height(), plain);
    // Ink in the top and the bottom quarter of the grown cell: its first and last lines.
    auto inked = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = grown.left() + 2; x < grown.right() - 1; ++x) count += qGray(shot.pixel(x, y)) < 128;
        return count;
    };
    const int quarter = grown.height() / 4;
    EXPECT_GT(inked(grown.top() + 1, grown.top() + quarter), 10);
    EXPECT_GT(inked(grown.bottom() - quarter, grown.bottom() - 1), 10);
    // Row 4 kept the 400 twips of its own: 27 pixels.
    EXPECT_EQ(book.GetRowHeight(4), 400);
    EXPECT_EQ(widget->CellRect(4, 2).height(), 27);
    // A short text needs one line.
    book.SetActiveCell(2, 2);
    widget->SyncFromBook();
    test::Type(widget.get(), QStringLiteral("krótki"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(widget->CellRect(2, 2).height(), plain);
}

TEST_F(GridWidgetTest, PaintsGridLinesFillsAndTextWhereTheCellsAre)
{
    book.SetCellText(2, 2, u"MMMM");
    book.SetActiveCell(3, 3);
    book.SetPattern(1, 0x0000FF, 0xFFFFFF);  // red fill
    book.SetActiveCell(5, 2);
    book.SetBorder(2, -1, -1, -1, -1, 0, 0xFF0000, 0, 0, 0, 0);  // a medium blue frame
    book.SetActiveCell(6, 6);
    widget->viewport()->update();
    QTest::qWait(20);
    const QImage shot = Shot();
    const QRect text = widget->CellRect(2, 2), fill = widget->CellRect(3, 3);
    // A grid line at the left edge of column 2, between the rows.
    EXPECT_EQ(qGray(shot.pixel(text.left(), widget->CellRect(8, 2).center().y())), 192);
    // The fill is red inside its cell and not beyond it.
    const QRgb inside = shot.pixel(fill.center());
    EXPECT_GT(qRed(inside), 200);
    EXPECT_LT(qGreen(inside), 60);
    EXPECT_EQ(shot.pixel(widget->CellRect(3, 5).center()), qRgb(255, 255, 255));
    // The text's ink lies in its cell, left aligned.
    int inkLeft = -1;
    for (int x = text.left() + 1; x < text.right() && inkLeft < 0; ++x)
        for (int y = text.top() + 1; y < text.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < 100) inkLeft = x;
    EXPECT_GE(inkLeft, text.left());
    EXPECT_LT(inkLeft, text.left() + 8);
    // The frame is blue along the cell's edges (a medium line reaches into the cell) and the
    // cell inside stays white.
    const QRect framed = widget->CellRect(5, 2);
    auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; };
    EXPECT_TRUE(blue(shot.pixel(framed.center().x(), framed.top())))
        << std::hex << shot.pixel(framed.center().x(), framed.top());
    EXPECT_TRUE(blue(shot.pixel(framed.center().x(), framed.bottom())));
    EXPECT_TRUE(blue(shot.pixel(framed.left(), framed.center().y())));
    EXPECT_TRUE(blue(shot.pixel(framed.right(), framed.center().y())));
    EXPECT_EQ(shot.pixel(framed.center()), qRgb(255, 255, 255));
    KeepShot(shot, "grid_widget_cells.png");

    // At 200 % the fill covers twice as many pixels across.
    auto redAcross = [&](const QImage& image, const QRect& cell) {
        int count = 0;
        for (int x = cell.left() - 4; x <= cell.right() + 4; ++x)
            count += qRed(image.pixel(x, cell.center().y())) > 200 && qGreen(image.pixel(x, cell.center().y())) < 60;
        return count;
    };
    const int at100 = redAcross(shot, fill);
    book.SetViewScale(200);
    widget->SyncFromBook();
    widget->viewport()->update();
    QTest::qWait(20);
    const QImage zoomed = Shot();
    EXPECT_GT(at100, 40);
    EXPECT_NEAR(redAcross(zoomed, widget->CellRect(3, 3)), 2 * at100, 3);
    KeepShot(zoomed, "grid_widget_cells_200.png");
}

TEST_F(GridWidgetTest, ZoomAndScrollingMoveTheCells)
{
    // Columns A and B of 64 pixels: their edges fall on whole pixels at both scales.
    for (int32_t c : {1, 2}) book.SetColWidth(c, int16_t(std::lround(960 * 256 / CharTwips(book))));
    widget->SyncFromBook();
    const QRect at100 = widget->CellRect(2, 2);
    int changes = 0;
    book.OnTopLeftChanged = [&changes] { ++changes; };
    book.SetViewScale(200);
    widget->SyncFromBook();
    const QRect at200 = widget->CellRect(2, 2);
    EXPECT_NEAR(at200.width(), 2 * at100.width(), 1);
    EXPECT_NEAR(at200.height(), 2 * at100.height(), 1);
    EXPECT_EQ(changes, 1);
    // The scroll bar moves the first shown row; the painted row numbers follow.
    widget->verticalScrollBar()->setValue(30);
    EXPECT_EQ(book.GetTopRow(), 30);
    EXPECT_EQ(changes, 2);
    int32_t row = 0, col = 0;
    ASSERT_TRUE(widget->CellAt(QPoint(widget->HeaderWidth() + 2, widget->HeaderHeight() + 2), row, col));
    EXPECT_EQ(row, 30);
    EXPECT_EQ(col, 1);
}

// A double click on a cell edits it as F2 does. On a cell partly shown at the window's right or
// bottom edge, the first press scrolls it wholly into view and another cell comes under the
// pointer: the double click still edits the cell its first press chose.
TEST_F(GridWidgetTest, ADoubleClickEditsTheCellItsFirstPressChose)
{
    for (const bool atRight : {true, false}) {
        SCOPED_TRACE(atRight ? "the column at the right edge" : "the row at the bottom edge");
        book.ResetWorkbook();
        widget->SyncFromBook();
        // The first cell along the edge that the window shows only part of.
        const QSize view = View()->size();
        int32_t row = 2, col = 2;
        for (int32_t n = 1; n < 100; ++n) {
            const QRect r = atRight ? widget->CellRect(2, n) : widget->CellRect(n, 2);
            if ((atRight ? r.right() : r.bottom()) >= (atRight ? view.width() : view.height())) {
                (atRight ? col : row) = n;
                break;
            }
        }
        const QRect cell = widget->CellRect(row, col);
        ASSERT_LT(atRight ? cell.left() : cell.top(), atRight ? view.width() - 4 : view.height() - 4);
        book.SetCellText(row, col, u"ab");
        widget->SyncFromBook();
        const QPoint at = atRight ? QPoint((cell.left() + view.width()) / 2, cell.center().y())
                                  : QPoint(cell.center().x(), (cell.top() + view.height()) / 2);
        QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, at);
        int32_t underRow = 0, underCol = 0;
        ASSERT_TRUE(widget->CellAt(at, underRow, underCol));
        EXPECT_NE(atRight ? underCol : underRow, atRight ? col : row) << "the first press scrolled the cell into view";
        QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(widget->IsEditing());
        EXPECT_EQ(book.GetRow(), row);
        EXPECT_EQ(book.GetCol(), col);
        QTest::keyClicks(widget->Editor(), "X");
        QTest::keyClick(widget->Editor(), Qt::Key_Return);
        EXPECT_EQ(book.GetCellText(row, col), u"abX");
        EXPECT_EQ(book.GetCellText(underRow, underCol), u"");
    }
}

// The cell a move reaches (the moving corner of a selection being extended) is wholly inside
// the cells' part of the window after every key, whatever the widths, zoom and window, and never
// in a hidden row or column; the view scrolls only when the cell was not wholly shown already.
TEST_F(GridWidgetTest, EveryMoveEndsOnAShownCellWhollyInView)
{
    struct Window {
        const char* Name;
        int16_t Zoom;
        QSize Size;
    };
    const Window windows[] = {
        {"100 %", 100, QSize(640, 400)},
        {"200 %", 200, QSize(640, 400)},
        {"tiled", 100, QSize(320, 240)},
        {"maximized", 100, QSize(1280, 900)},
    };
    struct Key {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Times;
    };
    const Key keys[] = {
        {Qt::Key_Right, Qt::NoModifier, 6},    {Qt::Key_Down, Qt::NoModifier, 30},
        {Qt::Key_Return, Qt::NoModifier, 3},   {Qt::Key_Tab, Qt::NoModifier, 4},
        {Qt::Key_PageDown, Qt::NoModifier, 1}, {Qt::Key_PageDown, Qt::ShiftModifier, 1},
        {Qt::Key_Right, Qt::ShiftModifier, 5}, {Qt::Key_Left, Qt::NoModifier, 9},
        {Qt::Key_Up, Qt::NoModifier, 40},      {Qt::Key_End, Qt::ControlModifier, 1},
        {Qt::Key_Home, Qt::ControlModifier, 1}, {Qt::Key_Right, Qt::NoModifier, 3},
    };
    // A wide column B, hidden rows (a filter's) and a hidden column D.
    book.SetColWidth(2, int16_t(25 * 256));
    for (int32_t row : {4, 10, 11, 12, 35}) book.SetRowHidden(row, true);
    book.SetColHidden(4, true);
    book.SetCellNumber(60, 12, 1);
    for (const Window& v : windows) {
        widget->resize(v.Size);
        book.SetViewScale(v.Zoom);
        book.SetActiveCell(1, 1);
        book.SetTopRow(1), book.SetLeftCol(1);
        widget->SyncFromBook();
        QTest::qWait(0);
        const QRect cells(widget->HeaderWidth(), widget->HeaderHeight(), View()->width() - widget->HeaderWidth(),
                          View()->height() - widget->HeaderHeight());
        for (const Key& k : keys) {
            for (int i = 0; i < k.Times; ++i) {
                const int32_t top = book.GetTopRow(), left = book.GetLeftCol();
                QTest::keyClick(widget.get(), k.Key, k.Modifiers);
                int32_t row = 0, col = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                book.GetActiveCell(row, col);
                book.GetSelectionRange(0, r1, c1, r2, c2);
                if (k.Modifiers & Qt::ShiftModifier) row = r1 == row ? r2 : r1, col = c1 == col ? c2 : c1;
                const std::string at = std::string(v.Name) + ", key " + std::to_string(int(k.Key)) + " #" +
                                       std::to_string(i) + ": R" + std::to_string(row) + "C" + std::to_string(col);
                EXPECT_TRUE(cells.contains(widget->CellRect(row, col))) << at;
                EXPECT_FALSE(book.GetRowHidden(row)) << at;
                EXPECT_FALSE(book.GetColHidden(col)) << at;
                if (book.GetTopRow() == top && book.GetLeftCol() == left) continue;
                // It scrolled: the cell did not show whole from where the view was.
                const int32_t nowTop = book.GetTopRow(), nowLeft = book.GetLeftCol();
                book.SetTopRow(top), book.SetLeftCol(left);
                EXPECT_FALSE(cells.contains(widget->CellRect(row, col))) << at << " scrolled needlessly";
                book.SetTopRow(nowTop), book.SetLeftCol(nowLeft);
            }
        }
        // What is typed shows in its cell, and a cell found elsewhere is brought into view.
        book.SetTopRow(200);
        test::Type(widget.get(), "x");
        EXPECT_TRUE(cells.contains(widget->CellRect(book.GetRow(), book.GetCol()))) << v.Name;
        QTest::keyClick(widget->Editor(), Qt::Key_Escape);
        book.SetActiveCell(300, 30);
        book.ShowActiveCell();
        EXPECT_TRUE(cells.contains(widget->CellRect(300, 30))) << v.Name;
        KeepShot(Shot(), (std::string("grid_widget_moves_") + (v.Zoom == 200 ? "200" : v.Name) + ".png").c_str());
    }
}

// Enter after an entry goes down to the next row shown: after a filter, the next person's row.
TEST_F(GridWidgetTest, EnterStepsOverHiddenRows)
{
    book.SetRowHidden(3, true);
    book.SetRowHidden(4, true);
    book.SetActiveCell(2, 2);
    test::Type(widget.get(), QStringLiteral("pierwsza"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    test::Type(widget.get(), QStringLiteral("druga"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(book.GetCellText(2, 2), u"pierwsza");
    EXPECT_EQ(book.GetCellText(5, 2), u"druga");
    EXPECT_EQ(book.GetCellText(3, 2), u"");
    EXPECT_EQ(book.GetRow(), 6);
}

// When the active cell's row or column stops showing (a filter hides it, its height or width
// becomes 0), the active cell moves to the nearest cell that shows, on first, once the view
// follows the change; a selection that holds it stays. What is typed then lands there, never
// out of sight, also where the view did not follow (the active cell put on a hidden row).
TEST_F(GridWidgetTest, TypingNeverLandsInACellThatDoesNotShow)
{
    struct Case {
        const char* Name;
        std::function<void(TGridWorkbook&)> Hide;
        bool Shown;  // the view follows the change
        int32_t Row, Col;  // where the entry lands
        int32_t SelRow2, SelCol2;  // the selection's far corner afterwards (from A1 or the cell)
    };
    const Case cases[] = {
        {"a filter hides rows 1, 3 and 5 of A1:B5",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, 1);
             b.SetSelEndRow(5), b.SetSelEndCol(2);
             for (int32_t row : {1, 3, 5}) b.SetRowHidden(row, true);
         },
         true, 2, 1, 5, 2},
        {"the active row's height set to 0",
         [](TGridWorkbook& b) {
             b.SetActiveCell(3, 2);
             b.SetRowHeight(3, 0);
         },
         true, 4, 2, 4, 2},
        {"the active column hidden",
         [](TGridWorkbook& b) {
             b.SetActiveCell(2, 2);
             b.SetColHidden(2, true);
         },
         true, 2, 3, 2, 3},
        {"the active column's width set to 0",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, 3);
             b.SetColWidth(3, 0);
         },
         true, 1, 4, 1, 4},
        {"the last column hidden: back to the one before",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, kMaxCols);
             b.SetColHidden(kMaxCols, true);
         },
         true, 1, kMaxCols - 1, 1, kMaxCols - 1},
        {"the active cell put on a hidden row",
         [](TGridWorkbook& b) {
             b.SetRowHidden(2, true);
             b.SetActiveCell(2, 1);
         },
         false, 3, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        book.ResetWorkbook();
        book.SetCellText(1, 1, u"Nazwisko");
        widget->SyncFromBook();
        c.Hide(book);
        if (c.Shown) widget->SyncFromBook();
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        book.GetSelectionRange(0, r1, c1, r2, c2);
        EXPECT_EQ(r2, c.SelRow2);
        EXPECT_EQ(c2, c.SelCol2);
        test::Type(widget.get(), QStringLiteral("X"));
        QTest::keyClick(widget->Editor(), Qt::Key_Return);
        EXPECT_EQ(book.GetCellText(c.Row, c.Col), u"X");
        EXPECT_EQ(book.GetCellText(1, 1), u"Nazwisko");
    }
}

// A right click on a header selects its row or column before the menu acts, unless a selection
// of whole rows or columns holds it already.
TEST_F(GridWidgetTest, AHeadersMenuActsOnThatRowOrColumn)
{
    struct Case {
        const char* Name;
        int32_t R1, C1, R2, C2;  // selected before the click
        bool OnRow;              // the row header, else the column header
        int32_t Line;            // the row or column clicked
        int32_t First, Last;     // rows or columns deleted
    };
    const Case cases[] = {
        {"A1, row 3", 1, 1, 1, 1, true, 3, 3, 3},
        {"A1, column C", 1, 1, 1, 1, false, 3, 3, 3},
        {"G40:L40, row 3", 40, 7, 40, 12, true, 3, 3, 3},
        {"rows 2:5, row 3", 2, 1, 5, kMaxCols, true, 3, 2, 5},
        {"columns B:D, column C", 1, 2, kMaxRows, 4, false, 3, 2, 4},
    };
    for (const Case& c : cases) {
        TGridWorkbook cells;
        TGridWidget grid(cells);
        grid.resize(640, 400);
        grid.show();
        for (int32_t n = 1; n <= 50; ++n) {
            cells.SetCellNumber(n, 1, n);
            cells.SetCellNumber(1, n, n);
        }
        cells.SetActiveCell(c.R1, c.C1);
        cells.SetSelStartRow(c.R1), cells.SetSelStartCol(c.C1), cells.SetSelEndRow(c.R2), cells.SetSelEndCol(c.C2);
        bool asked = false;
        // The menu's Usuń wiersze or Usuń kolumny.
        grid.ContextMenu = [&](const QPoint&) {
            asked = true;
            cells.DeleteCells(c.OnRow ? gsRows : gsColumns);
        };
        const QRect cell = grid.CellRect(c.OnRow ? c.Line : 1, c.OnRow ? 1 : c.Line);
        const QPoint at = c.OnRow ? QPoint(grid.HeaderWidth() / 2, cell.center().y())
                                  : QPoint(cell.center().x(), grid.HeaderHeight() / 2);
        QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &menu);
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(asked) << c.Name;
        // The line before the deleted ones stays; the one after them moves up to the first.
        const int32_t deleted = c.Last - c.First + 1;
        if (c.OnRow) {
            EXPECT_DOUBLE_EQ(cells.GetCellNumber(c.First - 1, 1), c.First - 1) << c.Name;
            EXPECT_DOUBLE_EQ(cells.GetCellNumber(c.First, 1), c.Last + 1) << c.Name;
            EXPECT_DOUBLE_EQ(cells.GetCellNumber(40 - deleted, 1), 40) << c.Name;
        } else {
            EXPECT_DOUBLE_EQ(cells.GetCellNumber(1, c.First - 1), c.First - 1) << c.Name;
            EXPECT_DOUBLE_EQ(cells.GetCellNumber(1, c.First), c.Last + 1) << c.Name;
        }
    }
}

TEST_F(GridWidgetTest, CopyAndPasteCellsWithinTheWorkbook)
{
    book.SetCellNumber(1, 1, 1.5);
    book.SetCellText(1, 2, u"ala");
    book.SetCellFormula(2, 1, u"=A1*2");
    book.SetSelStartRow(1), book.SetSelStartCol(1), book.SetSelEndRow(2), book.SetSelEndCol(2);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    // Other programs get what the cells show, tab-separated.
    EXPECT_EQ(QApplication::clipboard()->text(), "1,5\tala\n3\t\n");
    book.SetActiveCell(5, 4);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(5, 4), 1.5);
    EXPECT_EQ(book.GetCellText(5, 5), u"ala");
    // The formula's relative reference moved with it.
    EXPECT_EQ(book.GetCellFormula(6, 4), u"=D5*2");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(6, 4), 3);
    // Cut empties the cells it copied.
    book.SetActiveCell(1, 2);
    QTest::keyClick(widget.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(book.GetCellText(1, 2), u"");
    EXPECT_EQ(QApplication::clipboard()->text(), "ala\n");
}

// On a filtered list Delete, Ctrl+C and Ctrl+X act on the rows and columns the filter shows and
// leave those it hid as they were; a row the user hid by hand (of no height) is cleared, copied
// and cut as ever.
TEST_F(GridWidgetTest, DeleteCopyAndCutOfAFilteredSelectionLeaveWhatTheFilterHid)
{
    struct Case {
        const char* Name;
        std::function<void(TGridWorkbook&)> Hide;
        const char* Copied;  // the clipboard's text after Ctrl+C of A1:B5
        const char* Left;  // A1:B5 after Delete, and after Ctrl+X
        const char* Pasted;  // A8:B10 after Ctrl+V at A8
    };
    const Case cases[] = {
        {"the filter hid rows 1, 3 and 5", [](TGridWorkbook& b) { for (int32_t r : {1, 3, 5}) b.SetRowHidden(r, true); },
         "Nowak\t10\nNowak\t30\n", "Nazwisko,Kwota/,/Kowal,20/,/Wrona,40", "Nowak,10/Nowak,30/,"},
        {"the filter hid column B", [](TGridWorkbook& b) { b.SetColHidden(2, true); },
         "Nazwisko\nNowak\nKowal\nNowak\nWrona\n", ",Kwota/,10/,20/,30/,40", "Nazwisko,/Nowak,/Kowal,"},
        {"row 3 hidden by hand", [](TGridWorkbook& b) { b.SetRowHeight(3, 0); },
         "Nazwisko\tKwota\nNowak\t10\nKowal\t20\nNowak\t30\nWrona\t40\n", ",/,/,/,/,",
         "Nazwisko,Kwota/Nowak,10/Kowal,20"},
    };
    // The cells' texts row by row: "," between cells, "/" between rows.
    auto block = [this](int32_t row1, int32_t row2) {
        std::string text;
        for (int32_t r = row1; r <= row2; ++r) {
            if (r > row1) text += '/';
            text += Utf16ToUtf8(book.GetCellText(r, 1)) + ',' + Utf16ToUtf8(book.GetCellText(r, 2));
        }
        return text;
    };
    auto fill = [this](const Case& c) {
        book.ResetWorkbook();
        const char16_t* names[] = {u"Nazwisko", u"Nowak", u"Kowal", u"Nowak", u"Wrona"};
        for (int32_t r = 1; r <= 5; ++r) {
            book.SetCellText(r, 1, names[r - 1]);
            if (r == 1)
                book.SetCellText(1, 2, u"Kwota");
            else
                book.SetCellNumber(r, 2, 10 * (r - 1));
        }
        c.Hide(book);
        // A1:B5 selected, the active cell on the first row the filter shows.
        book.SetActiveCell(2, 1);
        book.SetSelStartRow(1), book.SetSelStartCol(1), book.SetSelEndRow(5), book.SetSelEndCol(2);
        widget->SyncFromBook();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fill(c);
        QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Copied);
        book.SetActiveCell(8, 1);
        QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(block(8, 10), c.Pasted);
        fill(c);
        QTest::keyClick(widget.get(), Qt::Key_Delete);
        EXPECT_EQ(block(1, 5), c.Left);
        fill(c);
        QTest::keyClick(widget.get(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(block(1, 5), c.Left);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Copied);
        book.SetActiveCell(8, 1);
        QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(block(8, 10), c.Pasted);
        EXPECT_TRUE(errors.empty());
    }
}

// The grid's copy of cells is one for the whole program: a paste in another workbook's window
// takes the cells as a paste within one window does, not the text they show.
TEST_F(GridWidgetTest, CellsCopiedInOneWorkbookArePastedWholeIntoAnother)
{
    book.SetNumSheets(2);
    book.SetCellNumber(1, 1, 10);
    book.SetCellNumber(2, 1, 20);
    book.SetCellFormula(3, 1, u"=A1+A2");
    book.SetActiveCell(1, 2);
    book.SetNumberFormatCode(u"0.00");
    book.SetCellNumber(1, 2, 3.14159);
    book.SetActiveCell(2, 2);
    book.SetNumberFormatCode(u"d mmmm yyyy");
    book.SetCellNumber(2, 2, 45000);
    book.SetCellFormula(3, 2, u"=" + book.GetSheetName(2) + u"!A1");
    const std::u16string date = book.DisplayText(book.ActiveSheet(), 2, 2);
    book.SetSelStartRow(1), book.SetSelStartCol(1), book.SetSelEndRow(3), book.SetSelEndCol(2);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);

    TGridWorkbook other;
    TGridWidget otherWidget(other);
    otherWidget.ErrorHandler = [this](const std::string& message) { errors.push_back(message); };
    other.SetActiveCell(5, 3);
    QTest::keyClick(&otherWidget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(other.GetCellFormula(7, 3), u"=C5+C6");
    EXPECT_DOUBLE_EQ(other.GetCellNumber(7, 3), 30);
    // The full value under its format, and the date as a date.
    EXPECT_DOUBLE_EQ(other.GetCellNumber(5, 4), 3.14159);
    EXPECT_EQ(other.DisplayText(other.ActiveSheet(), 5, 4), u"3,14");
    EXPECT_DOUBLE_EQ(other.GetCellNumber(6, 4), 45000);
    EXPECT_EQ(other.DisplayText(other.ActiveSheet(), 6, 4), date);
    // A reference to a sheet the target lacks cannot point anywhere there.
    const std::u16string lost = other.GetCellFormula(7, 4);
    EXPECT_NE(lost.find(u"#REF!"), std::u16string::npos) << Utf16ToUtf8(lost);
}

// A formula pasted into another workbook reads there what it read where it was copied: its
// references move as within one workbook, a name the target lacks comes along as the source
// defines it, a range of sheets takes in the target's sheets between its ends (whatever order
// they stand in), a reference to sheets the target lacks becomes #REF!, and a formula the
// target cannot read arrives as the value it showed. Nothing arrives that cannot be saved: the
// saved files read back with the formulas, their results and the name.
TEST_F(GridWidgetTest, FormulasWithANameOrARangeOfSheetsPastedIntoAnotherWorkbookComputeAndSave)
{
    // The source's sheets stand as Arkusz2, Arkusz1; the block is on Arkusz1.
    book.SetNumSheets(2);
    book.MoveSheet(2, 1);
    ASSERT_EQ(book.GetSheetName(1), u"Arkusz2");
    book.SetSheet(1);
    book.SetCellNumber(1, 1, 5);
    book.SetSheet(2);
    book.SetCellNumber(1, 1, 7);
    book.SetCellNumber(3, 1, 100);
    book.SetCellNumber(1, 4, 0.23);
    book.SetActiveCell(1, 4);
    book.DefineName(u"stawka", u"=$D$1");
    book.SetCellFormula(2, 4, u"=A3*stawka");
    book.SetCellFormula(3, 4, u"=SUM(Arkusz2:Arkusz1!A1)");
    book.SetCellFormula(2, 1, u"=Arkusz2!A1*2");
    // A formula of a file the engine cannot read, with the file's result.
    book.SetAutoRecalc(false);
    book.SetActiveCell(3, 2);
    TGridWorkbook::TCachedResult cached;
    cached.Kind = ECellKind::Number;
    cached.Number = 14;
    book.SetImportedFormula(u"=Brak*2", cached);
    book.SetAutoRecalc(true);
    ASSERT_EQ(book.GetCellText(2, 4), u"23");
    ASSERT_EQ(book.GetCellText(3, 4), u"12");
    ASSERT_EQ(book.GetCellText(3, 2), u"14");
    book.SetActiveCell(1, 1);
    book.SetSelEndRow(3), book.SetSelEndCol(4);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);

    struct TExpected {
        int32_t Row, Col;
        const char16_t* Formula;  // a value's own text for a value
        const char16_t* Shown;
    };
    struct TTarget {
        const char* Name;
        int32_t Sheets, Row, Col;  // pasted at
        std::vector<TExpected> Cells;
    };
    const TTarget targets[] = {
        // One sheet, pasted at C5: stawka reads D1 there, empty.
        {"one sheet at C5",
         1,
         5,
         3,
         {{6, 6, u"=C7*stawka", u"0"},
          {7, 6, u"=SUM(#REF!)", u"#REF!"},
          {6, 3, u"=#REF!*2", u"#REF!"},
          {7, 4, u"14", u"14"}}},
        // Arkusz1, Arkusz2 (A1 2), pasted at A1.
        {"two sheets at A1",
         2,
         1,
         1,
         {{2, 4, u"=A3*stawka", u"23"},
          {3, 4, u"=SUM(Arkusz1:Arkusz2!A1)", u"9"},
          {2, 1, u"=Arkusz2!A1*2", u"4"},
          {3, 2, u"14", u"14"}}},
    };
    ov::test::TempFolder folder("grid");
    for (const TTarget& t : targets) {
        SCOPED_TRACE(t.Name);
        TGridWorkbook other;
        other.SetNumSheets(t.Sheets);
        if (t.Sheets > 1) {
            other.SetSheet(2);
            other.SetCellNumber(1, 1, 2);
            other.SetSheet(1);
        }
        TGridWidget otherWidget(other);
        otherWidget.ErrorHandler = [this](const std::string& message) { errors.push_back(message); };
        other.SetActiveCell(t.Row, t.Col);
        QTest::keyClick(&otherWidget, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(other.Names().size(), 1u);
        EXPECT_EQ(other.Names()[0].Name, u"stawka");
        EXPECT_EQ(other.Names()[0].RefersTo, u"=Arkusz1!$D$1");
        EXPECT_EQ(other.Names()[0].Sheet, 0);
        auto expectCells = [&t](TGridWorkbook& b, const char* when) {
            b.SetSheet(1);
            for (const TExpected& c : t.Cells) {
                EXPECT_EQ(b.GetCellFormula(c.Row, c.Col), c.Formula) << when << " " << c.Row << "," << c.Col;
                EXPECT_EQ(b.GetCellText(c.Row, c.Col), c.Shown) << when << " " << c.Row << "," << c.Col;
            }
        };
        expectCells(other, "pasted");
        // Saved, every formula is written as one and reads back the same.
        const std::string path = folder / "wklejone.xls";
        other.SaveFile(path, kFileExcel5);
        EXPECT_TRUE(other.FormulasSavedAsValues().empty());
        TGridWorkbook saved;
        fixture::OpenXls(saved, path);
        expectCells(saved, "read back");
        ASSERT_EQ(saved.Names().size(), 1u);
        EXPECT_EQ(saved.Names()[0].RefersTo, u"=Arkusz1!$D$1");
    }
}

TEST_F(GridWidgetTest, TextFromOtherProgramsIsPastedAsEntries)
{
    QApplication::clipboard()->setText("x\t3,5\r\n\t=1+1\n");
    book.SetActiveCell(2, 2);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book.GetCellText(2, 2), u"x");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 3), 3.5);
    EXPECT_EQ(book.GetCellText(3, 2), u"");
    EXPECT_EQ(book.GetCellFormula(3, 3), u"=1+1");
    EXPECT_EQ(book.GetRow(), 2);
    EXPECT_EQ(book.GetCol(), 2);
    // Text that would run past the sheet changes nothing.
    QApplication::clipboard()->setText("a\tb");
    book.SetActiveCell(1, kMaxCols);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(book.GetCellText(1, kMaxCols), u"");
    // Nor does text whose later line is the one too wide: the first line is not written either.
    QApplication::clipboard()->setText("a\nb\tc\n");
    book.SetActiveCell(1, kMaxCols);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(book.GetCellText(1, kMaxCols), u"");
    EXPECT_EQ(book.GetCellText(2, kMaxCols), u"");
    EXPECT_EQ(book.GetRow(), 1);
    EXPECT_EQ(book.GetCol(), kMaxCols);
}

// A pasted tab text is split into fields as the opening of a tab-separated text splits it: a
// field wholly in quotes keeps its line breaks, tabs and quotes, and the fields after it stay in
// their columns; one that only starts with a quote is entered as written.
TEST_F(GridWidgetTest, APastedTextIsSplitAsItsOpeningSplitsIt)
{
    const std::string text = "Nr\tOpis\tKwota\r\n1\t\"Linia pierwsza\nlinia druga\"\t10,5\r\n"
                             "2\t\"a\tb \"\"c\"\"\"\t=1+1\r\n3\t\"Mały\" rower\t\"7,30\"\n";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    book.SetActiveCell(2, 2);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(book.GetCellText(2, 3), u"Opis");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 2), 1);
    EXPECT_EQ(book.GetCellText(3, 3), u"Linia pierwsza\nlinia druga");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 4), 10.5);
    EXPECT_EQ(book.GetCellText(4, 3), u"a\tb \"c\"");
    EXPECT_EQ(book.GetCellFormula(4, 4), u"=1+1");
    EXPECT_EQ(book.GetCellText(5, 3), u"\"Mały\" rower");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(5, 4), 7.3);
    EXPECT_EQ(book.GetCellText(6, 2), u"");
    // What the file of the same text opens as, cell for cell (but for the formula, which a paste
    // enters and an opening keeps as text).
    ov::test::TempFolder folder("grid");
    ov::test::WriteWholeFile(folder / "wklejony.txt", text);
    TGridWorkbook opened;
    int16_t type = 0;
    opened.LoadFile(folder / "wklejony.txt", type);
    for (int32_t row = 1; row <= 5; ++row)
        for (int32_t col = 1; col <= 4; ++col) {
            if (row == 3 && col == 3) continue;
            EXPECT_EQ(book.GetCellText(row + 1, col + 1), opened.GetCellText(row, col)) << row << "," << col;
        }
}

// A paste whose fields hold formulas the workbook cannot read enters every other field and
// names the cells it left as they were.
TEST_F(GridWidgetTest, APasteEntersWhatItCanAndNamesTheCellsItCouldNotTake)
{
    struct TCase {
        const char* Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"1\t=BRAK+1\t3\n=A1*2\tx\t4\n", "Nie wklejono komórki B1: Error in formula: Unknown name BRAK"},
        {"1\t=1+(\t3\n=A1*2\tx\t=SUM(\n", "Nie wklejono komórek B1, C2: Error in formula"},
    };
    for (const TCase& c : cases) {
        errors.clear();
        book.SetCellText(1, 2, u"było");
        QApplication::clipboard()->setText(QString::fromUtf8(c.Text));
        book.SetActiveCell(1, 1);
        QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 1);
        EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 3), 3);
        EXPECT_EQ(book.GetCellFormula(2, 1), u"=A1*2");
        EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 2);
        EXPECT_EQ(book.GetCellText(2, 2), u"x");
        EXPECT_EQ(book.GetCellText(1, 2), u"było") << "the refused cell stays as it was";
        ASSERT_EQ(errors.size(), 1u) << c.Text;
        EXPECT_TRUE(errors[0].starts_with(c.Message)) << errors[0];
        EXPECT_EQ(book.GetRow(), 1);
        EXPECT_EQ(book.GetCol(), 1);
    }
}

TEST_F(GridWidgetTest, WithoutAnErrorHandlerTheMessageGoesThroughTheCommonDialogs)
{
    TFakeCommonDialogs dialogs;
    TDialogsOverride installed(dialogs);
    widget->ErrorHandler = nullptr;
    dialogs.AnswerMessage(TMsgResult::Ok);
    QApplication::clipboard()->setText("a\tb");
    book.SetActiveCell(1, kMaxCols);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "MessageBox");
    EXPECT_EQ(dialogs.Questions()[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(dialogs.Questions()[0].Text, "Obszar wklejania wykracza poza arkusz");
    EXPECT_EQ(book.GetCellText(1, kMaxCols), u"");
}

TEST_F(GridWidgetTest, AnAltGrLetterStartsAnEntryAndTheColumnBorderShowsTheSplitCursor)
{
    // AltGr reported as Ctrl+Alt types the letter: no shortcut.
    book.SetActiveCell(3, 2);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("ł"));
    QApplication::sendEvent(widget.get(), &press);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QStringLiteral("ł"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(book.GetCellText(3, 2), u"ł");
    // Over a column's right border in the header the cursor is the column splitter.
    const QPoint border(widget->CellRect(1, 2).right() + 1, widget->HeaderHeight() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(border), View()->mapToGlobal(QPointF(border)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
    EXPECT_EQ(View()->cursor().shape(), Qt::SplitHCursor);
    const QPoint cell = CellCentre(4, 4);
    QMouseEvent inside(QEvent::MouseMove, QPointF(cell), View()->mapToGlobal(QPointF(cell)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &inside);
    EXPECT_EQ(View()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GridWidgetTest, ARectangleIsDrawnInItsModeThenMovedSizedAndDeleted)
{
    book.SetMode(goRectangle);
    const QPoint from = widget->CellRect(2, 2).topLeft(), to = widget->CellRect(4, 3).bottomRight() + QPoint(1, 1);
    Drag(from, to);
    EXPECT_EQ(book.GetMode(), 0);
    const int32_t id = book.GetFirstObject();
    ASSERT_NE(id, 0);
    EXPECT_EQ(book.GetObjectType(id), goRectangle);
    const TGridObject* o = book.FindObject(id);
    EXPECT_NEAR(o->X1, 2, 0.02);
    EXPECT_NEAR(o->Y1, 2, 0.06);
    EXPECT_NEAR(o->X2, 4, 0.02);
    EXPECT_NEAR(o->Y2, 5, 0.06);
    EXPECT_EQ(book.GetSelectedObjectCount(), 1);
    // Painted by the workbook's painter: a black frame on white, with the selection's handles.
    widget->viewport()->update();
    QTest::qWait(20);
    QImage shot = Shot();
    const QRect r = widget->ObjectRect(*o);
    EXPECT_LT(qGray(shot.pixel(r.left(), r.center().y())), 60);
    EXPECT_EQ(shot.pixel(r.center() + QPoint(10, 0)), qRgb(255, 255, 255));  // filled white: no grid line
    EXPECT_LT(qGray(shot.pixel(r.topLeft() + QPoint(-2, -2))), 60);  // a handle
    KeepShot(shot, "grid_widget_rectangle.png");

    // Dragged by its middle one column to the right.
    const int32_t column = widget->CellRect(2, 2).width();
    Drag(r.center(), r.center() + QPoint(column, 0));
    EXPECT_NEAR(book.FindObject(id)->X1, 3, 0.02);
    EXPECT_NEAR(book.FindObject(id)->X2, 5, 0.02);
    // Sized by its bottom-right handle.
    const QRect moved = widget->ObjectRect(*book.FindObject(id));
    Drag(moved.bottomRight(), moved.bottomRight() + QPoint(column, widget->CellRect(2, 2).height()));
    EXPECT_NEAR(book.FindObject(id)->X2, 6, 0.03);
    EXPECT_NEAR(book.FindObject(id)->Y2, 6, 0.08);
    EXPECT_NEAR(book.FindObject(id)->X1, 3, 0.02);
    // A click on a cell lets go of it; clicked again it is selected, and Delete deletes it.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(10, 1));
    EXPECT_EQ(book.GetSelectedObjectCount(), 0);
    EXPECT_EQ(book.GetRow(), 10);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, widget->ObjectRect(*book.FindObject(id)).center());
    EXPECT_EQ(book.GetSelectedObjectCount(), 1);
    EXPECT_EQ(book.GetRow(), 10);  // the cells stay as they were
    QTest::keyClick(widget.get(), Qt::Key_Delete);
    EXPECT_EQ(book.GetFirstObject(), 0);
}

TEST_F(GridWidgetTest, ACheckBoxDrawnByAClickSetsItsCellAndAComboBoxChoosesAnItem)
{
    book.SetMode(goCheckBox);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, widget->CellRect(3, 2).topLeft() + QPoint(2, 2));
    const int32_t box = book.GetFirstObject();
    ASSERT_NE(box, 0);
    EXPECT_EQ(book.GetObjectType(box), goCheckBox);
    EXPECT_EQ(book.GetMode(), 0);
    auto options = book.GetObjectOptions(box);
    options.LinkedCell = u"A1";
    book.SetObjectOptions(box, options);
    const QRect r = widget->ObjectRect(*book.FindObject(box));
    EXPECT_GT(r.width(), 100);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(book.GetCellText(1, 1), u"PRAWDA");
    EXPECT_EQ(book.GetSelectedObjectCount(), 0);
    // The tick shows in the box at the left of the control.
    widget->viewport()->update();
    QTest::qWait(20);
    const QImage shot = Shot();
    int ink = 0;
    for (int x = r.left() + 4; x < r.left() + 17; ++x)
        for (int y = r.top() + 4; y < r.bottom() - 3; ++y) ink += qGray(shot.pixel(x, y)) < 80;
    EXPECT_GT(ink, 10);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(book.GetCellText(1, 1), u"FAŁSZ");
    // Ctrl+click selects the control instead of clicking it.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, r.center());
    EXPECT_EQ(book.GetSelectedObjectCount(), 1);
    EXPECT_EQ(book.GetCellText(1, 1), u"FAŁSZ");

    book.SetCellText(1, 5, u"wiosna");
    book.SetCellText(2, 5, u"lato");
    book.SetMode(goComboBox);
    Drag(widget->CellRect(6, 2).topLeft(), widget->CellRect(6, 3).bottomRight());
    const int32_t combo = book.GetNextObject(box);
    ASSERT_NE(combo, 0);
    options = book.GetObjectOptions(combo);
    options.SourceRange = u"E1:E2";
    options.LinkedCell = u"A2";
    book.SetObjectOptions(combo, options);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, widget->ObjectRect(*book.FindObject(combo)).center());
    auto* list = widget->findChild<QMenu*>("comboList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->actions()[1]->text(), "lato");
    list->actions()[1]->trigger();
    list->close();
    EXPECT_EQ(book.GetCellNumber(2, 1), 2);
    EXPECT_EQ(book.FindObject(combo)->Value, 2);
}

TEST_F(GridWidgetTest, EscLeavesADrawingModeAndObjectsFollowTheZoom)
{
    book.SetMode(goEllipse);
    QTest::keyClick(widget.get(), Qt::Key_Escape);
    EXPECT_EQ(book.GetMode(), 0);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    EXPECT_EQ(book.GetFirstObject(), 0);
    const int32_t id = book.CreateObject(goEllipse, 2, 2, 3, 4);
    const QRect at100 = widget->ObjectRect(*book.FindObject(id));
    book.SetViewScale(200);
    widget->SyncFromBook();
    const QRect at200 = widget->ObjectRect(*book.FindObject(id));
    EXPECT_NEAR(at200.width(), 2 * at100.width(), 2);
    EXPECT_NEAR(at200.height(), 2 * at100.height(), 2);
    // Scrolled below its top the object still knows where it is.
    widget->verticalScrollBar()->setValue(3);
    EXPECT_LT(widget->ObjectRect(*book.FindObject(id)).top(), widget->HeaderHeight());
}

TEST_F(GridWidgetTest, PicturesGoToAndComeFromTheClipboard)
{
    // An image from another program lands as a PNG picture at the active cell, at its size.
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QApplication::clipboard()->setImage(red);
    book.SetActiveCell(3, 2);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    const int32_t first = book.GetFirstObject();
    ASSERT_NE(first, 0) << (errors.empty() ? "" : errors.front());
    const TGridObject* o = book.FindObject(first);
    EXPECT_EQ(o->Type, goPicture);
    ASSERT_GT(o->Picture.size(), 8u);
    EXPECT_EQ(o->Picture[1], 'P');
    EXPECT_EQ(o->X1, 2);
    EXPECT_EQ(o->Y1, 3);
    EXPECT_NEAR(widget->ObjectRect(*o).width(), 20, 1);
    EXPECT_NEAR(widget->ObjectRect(*o).height(), 10, 1);
    const std::vector<uint8_t> bytes = o->Picture;

    // Selected, it is copied as an image for other programs and as its bytes for this one.
    EXPECT_EQ(book.GetSelectedObjectCount(), 1);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(20, 10));
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(10, 1));
    EXPECT_EQ(book.GetSelectedObjectCount(), 0);
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    const int32_t second = book.GetNextObject(first);
    ASSERT_NE(second, 0);
    EXPECT_EQ(book.FindObject(second)->Picture, bytes);
    EXPECT_EQ(book.FindObject(second)->Y1, 10);

    // Cut takes the selected picture away and leaves it on the clipboard.
    QTest::keyClick(widget.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(book.GetNextObject(first), 0);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    EXPECT_TRUE(errors.empty());
}

TEST_F(GridWidgetTest, AChartDrawnInItsModeShowsTheSelectedCells)
{
    book.SetCellNumber(1, 1, 2);
    book.SetCellNumber(2, 1, 6);
    book.SetActiveCell(1, 1);
    book.SetSelEndRow(2);
    book.SetMode(goChart);
    Drag(widget->CellRect(2, 3).topLeft(), widget->CellRect(10, 6).bottomRight());
    const int32_t chart = book.GetFirstObject();
    ASSERT_NE(chart, 0);
    EXPECT_EQ(book.GetObjectType(chart), goChart);
    EXPECT_EQ(book.GetObjectOptions(chart).SourceRange, u"A1:A2");
    // The second column is three times as tall as the first: count the chart's coloured pixels.
    book.DeselectObjects();
    widget->viewport()->update();
    QTest::qWait(20);
    const QImage shot = Shot();
    const QRect r = widget->ObjectRect(*book.FindObject(chart));
    int left = 0, right = 0;
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        left += qGray(shot.pixel(r.left() + r.width() / 4, y)) < 180;
        right += qGray(shot.pixel(r.left() + 3 * r.width() / 4, y)) < 180;
    }
    EXPECT_GT(left, 5);
    EXPECT_NEAR(double(right) / left, 3.0, 0.3);
    KeepShot(shot, "grid_widget_chart.png");
}

TEST_F(GridWidgetTest, APolygonTakesAClickAtEachCornerAndADoubleClickAtTheLast)
{
    book.SetMode(goPolygon);
    const QPoint a = widget->CellRect(2, 2).topLeft(), b = widget->CellRect(2, 4).topLeft(),
                 c = widget->CellRect(6, 3).topLeft();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(book.GetFirstObject(), 0);
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, c);
    const int32_t id = book.GetFirstObject();
    ASSERT_NE(id, 0);
    EXPECT_EQ(book.GetMode(), 0);
    const TGridObject* o = book.FindObject(id);
    EXPECT_EQ(o->Type, goPolygon);
    ASSERT_EQ(o->Points.size(), 3u);
    EXPECT_NEAR(o->X1, 2, 0.02);
    EXPECT_NEAR(o->X2, 4, 0.02);
    EXPECT_NEAR(o->Y1, 2, 0.07);
    EXPECT_NEAR(o->Y2, 6, 0.07);
    EXPECT_NEAR(o->Points[2].X, 0.5, 0.02);
    EXPECT_NEAR(o->Points[2].Y, 1, 0.02);
}

TEST_F(GridWidgetTest, ADoubleClickOnASelectedShapeOpensItsOptions)
{
    const int32_t id = book.CreateObject(goRectangle, 2, 2, 4, 5);
    const QPoint centre = widget->ObjectRect(*book.FindObject(id)).center();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(book.GetSelectedObjectCount(), 1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) {
                d->findChild<QLineEdit*>("text")->setText("Uwaga: termin");
                d->accept();
            }
    });
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(book.FindObject(id)->Text, u"Uwaga: termin");
    // The box stayed where it was.
    EXPECT_EQ(book.FindObject(id)->X1, 2);
}

TEST_F(GridWidgetTest, ATextBoxIsEditedInPlace)
{
    const int32_t id = book.CreateObject(goRectangle, 2, 2, 4, 5);
    auto options = book.GetObjectOptions(id);
    options.Text = u"Uwaga";
    book.SetObjectOptions(id, options);
    const QPoint centre = widget->ObjectRect(*book.FindObject(id)).center();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(book.GetSelectedObjectCount(), 1);
    QPlainTextEdit* editor = widget->TextEditor();

    // A double click opens the editor over the box with its text; Esc leaves the text as it was.
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(widget->IsEditingText());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry().topLeft(), widget->ObjectRect(*book.FindObject(id)).topLeft());
    EXPECT_EQ(editor->toPlainText(), "Uwaga");
    QTest::keyClicks(editor, " pilne");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(widget->IsEditingText());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(book.FindObject(id)->Text, u"Uwaga");

    // F2 opens it too; Enter starts a new line and a click elsewhere keeps the text.
    QTest::keyClick(widget.get(), Qt::Key_F2);
    ASSERT_TRUE(widget->IsEditingText());
    EXPECT_FALSE(book.IsEditing());  // not the active cell's edit
    QTest::keyClicks(editor, " pilne");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "jutro");
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, widget->CellRect(12, 8).center());
    EXPECT_FALSE(widget->IsEditingText());
    EXPECT_EQ(book.FindObject(id)->Text, u"Uwaga pilne\njutro");
    EXPECT_TRUE(book.GetModified());

    // What switching sheets, saving or printing do first keeps the text too.
    book.SelectObject(id);
    QTest::keyClick(widget.get(), Qt::Key_F2);
    QTest::keyClicks(editor, "!");
    EXPECT_TRUE(widget->IsEditing());
    EXPECT_TRUE(widget->CommitEdit());
    EXPECT_EQ(book.FindObject(id)->Text, u"Uwaga pilne\njutro!");
    EXPECT_FALSE(widget->IsEditing());
}

TEST_F(GridWidgetTest, SelectedShapesAreCopiedAndPastedAtTheActiveCell)
{
    const int32_t rect = book.CreateObject(goRectangle, 2, 2, 3, 4);
    book.SetObjectName(rect, u"Ramka");
    const int32_t line = book.CreateObject(goLine, 3, 5, 4, 6);
    book.DeselectObjects();
    book.SelectObject(rect);
    book.SelectObject(line);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(8, 5));
    QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
    std::vector<int32_t> ids;
    for (int32_t id = book.GetFirstObject(); id != 0; id = book.GetNextObject(id)) ids.push_back(id);
    ASSERT_EQ(ids.size(), 4u);
    const TGridObject* a = book.FindObject(ids[2]);
    const TGridObject* b = book.FindObject(ids[3]);
    EXPECT_EQ(a->Type, goRectangle);
    EXPECT_EQ(a->X1, 5);
    EXPECT_EQ(a->Y1, 8);
    EXPECT_EQ(a->Y2, 10);
    EXPECT_EQ(a->Name, u"");  // the name belongs to the first one
    EXPECT_EQ(b->Type, goLine);
    EXPECT_EQ(b->X1, 6);
    EXPECT_EQ(b->Y1, 11);
    EXPECT_EQ(book.SelectedObjects(), (std::vector<int32_t> {ids[2], ids[3]}));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

// A row typed as people type one: each entry ended by Tab, the last by Enter, which goes to the
// next row under the first entry; Tab on a cell not being edited moves to the next cell too, and
// the keyboard stays with the grid.
TEST_F(GridWidgetTest, TabMovesAlongTheRowAndEnterReturnsUnderTheRunsStart)
{
    book.SetActiveCell(6, 1);
    test::Type(widget.get(), "Razem");
    QTest::keyClick(widget->Editor(), Qt::Key_Tab);
    for (int32_t k = 0; k < 3; ++k) {
        QTest::keyClick(widget.get(), Qt::Key_Tab);
        EXPECT_FALSE(widget->IsEditing());
    }
    EXPECT_EQ(book.GetRow(), 6);
    EXPECT_EQ(book.GetCol(), 5);
    test::Type(widget.get(), "=SUM(E2:E5)");
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(book.GetCellText(6, 1), u"Razem");
    EXPECT_EQ(book.GetCellFormula(6, 5), u"=SUM(E2:E5)");
    EXPECT_EQ(book.GetCellText(6, 2), u"");
    // Enter went to the next row, under the run's first cell.
    EXPECT_EQ(book.GetRow(), 7);
    EXPECT_EQ(book.GetCol(), 1);

    // Shift+Tab goes back; an arrow ends the run, and Enter then goes straight down.
    QTest::keyClick(widget.get(), Qt::Key_Tab);
    QTest::keyClick(widget.get(), Qt::Key_Tab);
    QTest::keyClick(widget.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(book.GetCol(), 2);
    QTest::keyClick(widget.get(), Qt::Key_Right);
    QTest::keyClick(widget.get(), Qt::Key_Return);
    EXPECT_EQ(book.GetRow(), 8);
    EXPECT_EQ(book.GetCol(), 3);
    EXPECT_TRUE(widget->hasFocus());
}

}  // namespace
}  // namespace ov::grid
