// Drawing objects: shapes and controls drawn in a mode, their walk, names, options, linked cells,
// painting, files, and rows and columns moving under them.
#include <gtest/gtest.h>

#include <cmath>

#include "grid/core/grid_painter.h"
#include "grid/core/vts_file.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"

namespace ov::grid {
namespace {

// Checks the drawing objects of a grid workbook from creation to file. Each test builds its own
// TGridWorkbook, so none depends on another, and within a test the id returned by CreateObject is
// the handle for every later call. Options are read as a whole, edited in a local variable and
// written back with SetObjectOptions, which either takes effect or throws EGridError. Painting is
// judged by the text log of a recording canvas, and persistence by saving to a byte vector and
// loading it into a second workbook. Cell selection matters too: it gives a new chart its source
// range and decides which rows or columns move.
TEST(GridObjects, EachModeDrawsOneObjectOfItsTypeAndReturnsToNormal)
{
    TGridWorkbook book;
    int modified = 0;
    // Nine objects are created below, yet the count must end at 1: the event marks the change to a
    // modified workbook, not each edit.
    book.OnModified = [&] { ++modified; };
    std::vector<int32_t> ids;
    for (int16_t type : {goLine, goRectangle, goEllipse, goArc, goChart, goButton, goPolygon, goCheckBox, goComboBox}) {
        book.SetMode(type);
        ids.push_back(book.CreateObject(type, 2, 2, 4, 5));
        EXPECT_EQ(book.GetMode(), 0) << type;
        EXPECT_EQ(book.GetObjectType(ids.back()), type);
        // A new object replaces the previous selection instead of joining it.
        ASSERT_EQ(book.SelectedObjects(), std::vector<int32_t> {ids.back()});
    }
    EXPECT_EQ(modified, 1);
    std::vector<int32_t> walked;
    // An id of 0 ends the walk, so no object may have that id. The walk follows the order of
    // creation.
    for (int32_t id = book.GetFirstObject(); id != 0; id = book.GetNextObject(id)) walked.push_back(id);
    EXPECT_EQ(walked, ids);
    // Three refusals: a picture can't be made by this call, 0.5 lies left of the first column,
    // whose edge is 1, and the last bottom edge lies beyond the sheet's final row.
    EXPECT_THROW(book.CreateObject(goPicture, 1, 1, 2, 2), EGridError);
    EXPECT_THROW(book.CreateObject(goRectangle, 0.5f, 1, 2, 2), EGridError);
    EXPECT_THROW(book.CreateObject(goRectangle, 1, 1, 2, kMaxRows + 2), EGridError);
    // A line drawn up to the right keeps its direction; its box is ordered.
    const int32_t line = book.CreateObject(goLine, 2, 6, 5, 3);
    // The line runs from (2,6) to (5,3). Y1 and Y2 are swapped to 3 and 6, so only Flip still
    // tells that it rises.
    const TGridObject* o = book.FindObject(line);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->Flip);
    EXPECT_EQ(o->X1, 2);
    EXPECT_EQ(o->Y1, 3);
    EXPECT_EQ(o->Y2, 6);
    // The Delete key deletes the selected objects, and only them.
    book.ClearSelection();
    EXPECT_EQ(book.FindObject(line), nullptr);
    EXPECT_NE(book.FindObject(ids[0]), nullptr);
    // Objects stay selected on their own sheet only: elsewhere Delete clears cells.
    book.SelectObject(ids[0]);
    book.InsertSheets(2, 1);
    book.SetSheet(2);
    book.SetCellText(1, 1, u"x");
    EXPECT_EQ(book.GetSelectedObjectCount(), 0);
    book.ClearSelection();
    EXPECT_EQ(book.GetCellText(1, 1), u"");
    book.SetSheet(1);
    EXPECT_NE(book.FindObject(ids[0]), nullptr);
}

TEST(GridObjects, NamesOptionsAndBoxesChangeAndRefuseBadValues)
{
    TGridWorkbook book;
    const int32_t a = book.CreateObject(goRectangle, 2, 2, 3, 3);
    const int32_t b = book.CreateObject(goCheckBox, 4, 4, 6, 5);
    // The default name is the Polish word for the type followed by the object's id.
    EXPECT_EQ(book.GetObjectName(a), u"Prostokąt " + ov::Utf8ToUtf16(std::to_string(a)));
    book.SetObjectName(a, u"Ramka");
    EXPECT_EQ(book.GetObjectName(a), u"Ramka");
    // Names are unique among objects; after the refusal b still has its default name.
    EXPECT_THROW(book.SetObjectName(b, u"Ramka"), EGridError);
    EXPECT_EQ(book.GetObjectName(b), u"Pole wyboru " + ov::Utf8ToUtf16(std::to_string(b)));

    TGridWorkbook::TObjectOptions options = book.GetObjectOptions(b);
    EXPECT_EQ(options.Text, u"Pole wyboru " + ov::Utf8ToUtf16(std::to_string(b)));
    options.Text = u"Zapłacono";
    // Lower case and dollar signs are accepted on input, but the reference is stored in the plain
    // form C7.
    options.LinkedCell = u"$c$7";
    book.SetObjectOptions(b, options);
    EXPECT_EQ(book.GetObjectOptions(b).LinkedCell, u"C7");
    EXPECT_EQ(book.GetObjectOptions(b).Text, u"Zapłacono");
    // In turn: row before column, row zero, a range instead of one cell, column 9*26+23 = 257 past
    // the sheet's edge, and a trailing letter.
    for (const char16_t* bad : {u"7C", u"C0", u"C7:D8", u"IW1", u"C7x"}) {
        TGridWorkbook::TObjectOptions wrong = options;
        wrong.LinkedCell = bad;
        // The valid new text goes in together with the bad cell. It must not stick, so all options
        // have to be checked before the first one is stored.
        wrong.Text = u"inny";
        EXPECT_THROW(book.SetObjectOptions(b, wrong), EGridError) << ov::Utf16ToUtf8(bad);
        EXPECT_EQ(book.GetObjectOptions(b).Text, u"Zapłacono");
    }
    // One more than 0xFFFFFF, the largest 24-bit colour.
    options.FillColor = 0x1000000;
    EXPECT_THROW(book.SetObjectOptions(b, options), EGridError);

    // Corners may come in any order: 5,9 to 3,7 is stored as X 3 to 5 and Y 7 to 9.
    book.SetObjectBox(a, 5, 9, 3, 7);
    const TGridObject* o = book.FindObject(a);
    EXPECT_EQ(o->X1, 3);
    EXPECT_EQ(o->X2, 5);
    EXPECT_EQ(o->Y1, 7);
    EXPECT_EQ(o->Y2, 9);
    EXPECT_EQ(book.ObjectAt(4, 8), a);
    EXPECT_EQ(book.ObjectAt(5, 4.5f), b);
    // 0 means that no object lies at the point.
    EXPECT_EQ(book.ObjectAt(10, 10), 0);
}

TEST(GridObjects, ControlsSetTheirLinkedCells)
{
    TGridWorkbook book;
    const int32_t box = book.CreateObject(goCheckBox, 4, 4, 6, 5);
    TGridWorkbook::TObjectOptions options = book.GetObjectOptions(box);
    options.LinkedCell = u"A1";
    book.SetObjectOptions(box, options);
    // A2 depends on the linked cell A1, so its text shows that a click also recalculates the
    // formulas, not just the cell it writes.
    book.SetCellFormula(2, 1, u"=IF(A1;\"tak\";\"nie\")");
    book.ClickObject(box);
    EXPECT_EQ(book.GetCellText(1, 1), u"PRAWDA");
    EXPECT_EQ(book.GetCellText(2, 1), u"tak");
    EXPECT_EQ(book.FindObject(box)->Value, 1);
    book.ClickObject(box);
    EXPECT_EQ(book.GetCellText(1, 1), u"FAŁSZ");
    EXPECT_EQ(book.GetCellText(2, 1), u"nie");

    book.SetCellText(1, 3, u"jabłka");
    book.SetCellText(2, 3, u"gruszki");
    book.SetCellNumber(3, 3, 2.5);
    const int32_t combo = book.CreateObject(goComboBox, 5, 1, 7, 2);
    options = book.GetObjectOptions(combo);
    // The items are the displayed texts of the cells, so the number 2.5 becomes "2,5" with a
    // decimal comma.
    options.SourceRange = u"C1:C3";
    options.LinkedCell = u"B5";
    book.SetObjectOptions(combo, options);
    EXPECT_EQ(book.ObjectItems(combo), (std::vector<std::u16string> {u"jabłka", u"gruszki", u"2,5"}));
    book.ChooseObjectItem(combo, 2);
    // The linked cell B5 receives the number of the chosen item, not its text.
    EXPECT_EQ(book.GetCellNumber(5, 2), 2);
    // There are only three items, and the check box has no list at all. Both calls must throw and
    // leave B5 at 2.
    EXPECT_THROW(book.ChooseObjectItem(combo, 4), EGridError);
    EXPECT_THROW(book.ChooseObjectItem(box, 1), EGridError);
    EXPECT_EQ(book.GetCellNumber(5, 2), 2);
}

// A chart of A1 = 1 and A2 = 3 painted into a box of 212 x 112 pixels: its plot is the box less
// 6 pixels on each side (6,6 to 206,106), the values run from 0 to 3.
TEST(GridObjects, ChartsOfEveryKindShowTheirValues)
{
    // The plot is 200 x 100 and each of the two values gets half of it. Columns leave a tenth of
    // their 100-pixel slot free on each side, hence 16 to 96; value 1 is 100/3 high, so its top is
    // 106 - 33.3, rounded to 73. Bars do the same sideways: 6 + 200/3 gives 73. Line and area
    // points sit at the slot centres 56 and 156. The pie has its centre at 106,56 and radius 50,
    // and value 1 is 1/4 of the total.
    struct TCase {
        int32_t Kind;
        std::vector<std::string> Shapes;  // lines of the canvas's log
    } cases[] = {
        {gcColumn, {"FillRect 16,73,96,106", "FillRect 116,6,196,106", "MoveTo 6,106\nLineTo 206,106"}},
        {gcBar, {"FillRect 6,11,73,51", "FillRect 6,61,206,101", "MoveTo 6,6\nLineTo 6,106"}},
        {gcLine, {"Polyline 56,73 156,6"}},
        {gcArea, {"Polygon 56,73 156,6 156,106 56,106"}},
        // A quarter of the circle from the top, then three quarters from the right.
        {gcPie, {"Polygon 106,56 106,6 ", " 156,56\n", "Polygon 106,56 156,56 "}},
    };
    for (const TCase& c : cases) {
        TGridWorkbook book;
        book.SetCellNumber(1, 1, 1);
        book.SetCellNumber(2, 1, 3);
        // The selection must be A1:A2 before the chart is created, since the chart takes its
        // source range from it.
        book.SetSelEndRow(2);
        const int32_t chart = book.CreateObject(goChart, 3, 1, 6, 8);
        auto options = book.GetObjectOptions(chart);
        EXPECT_EQ(options.SourceRange, u"A1:A2");
        options.ChartType = c.Kind;
        book.SetObjectOptions(chart, options);
        EXPECT_EQ(book.GetObjectOptions(chart).ChartType, c.Kind);
        TRecordingCanvas canvas(96, 96, {300, 200});
        // The pixel box is passed in directly, so the expected coordinates don't depend on column
        // widths or row heights.
        PaintObject(canvas, book, book.ActiveSheet(), *book.FindObject(chart), {0, 0, 212, 112}, 1, false);
        const std::string log = canvas.LogText();
        for (const std::string& shape : c.Shapes) EXPECT_NE(log.find(shape), std::string::npos) << shape << "\n" << log;
        // The kind stays with the chart in the grid's own file.
        std::vector<uint8_t> snapshot;
        book.SaveToHandle(snapshot, 0);
        TGridWorkbook back;
        back.LoadFromHandle(snapshot, 0);
        // Object ids survive saving and loading, so the same id finds the chart in the second
        // workbook.
        EXPECT_EQ(back.GetObjectOptions(chart).ChartType, c.Kind);
    }
    TGridWorkbook book;
    const int32_t chart = book.CreateObject(goChart, 3, 1, 6, 8);
    auto options = book.GetObjectOptions(chart);
    options.ChartType = 9;
    EXPECT_THROW(book.SetObjectOptions(chart, options), EGridError);
}

TEST(GridObjects, ObjectsAndTheirCellsFollowInsertedAndDeletedRowsAndColumns)
{
    TGridWorkbook book;
    // The whole part of a coordinate is the column or row, the fraction the place within it: 4.5
    // is halfway down row 4.
    const int32_t box = book.CreateObject(goCheckBox, 2.5f, 4.5f, 4, 6);
    const int32_t chart = book.CreateObject(goChart, 6, 2, 9, 9);
    auto options = book.GetObjectOptions(box);
    options.LinkedCell = u"B8";
    book.SetObjectOptions(box, options);
    options = book.GetObjectOptions(chart);
    options.SourceRange = u"A2:B6";
    book.SetObjectOptions(chart, options);
    book.SetActiveCell(3, 1);
    // Rows 3 and 4 are selected, so two rows are inserted.
    book.SetSelEndRow(4);
    book.InsertCells(gsRows);  // two rows before row 3
    // The box lies wholly below the insertion and moves by 2, from 4.5 to 6.5 and from 6 to 8. The
    // chart starts above it at 2 and stays there, while its bottom stretches from 9 to 11; its
    // source range grows in the same way.
    EXPECT_EQ(book.FindObject(box)->Y1, 6.5f);
    EXPECT_EQ(book.FindObject(box)->Y2, 8);
    EXPECT_EQ(book.GetObjectOptions(box).LinkedCell, u"B10");
    EXPECT_EQ(book.GetObjectOptions(chart).SourceRange, u"A2:B8");
    EXPECT_EQ(book.FindObject(chart)->Y1, 2);
    EXPECT_EQ(book.FindObject(chart)->Y2, 11);
    book.SetActiveCell(1, 2);
    book.DeleteCells(gsColumns);  // column B goes
    // The edge at 2.5 falls back to 2, where the deleted column began; the right edge at 4 moves
    // one column left.
    EXPECT_EQ(book.FindObject(box)->X1, 2);  // its left edge was in column B
    EXPECT_EQ(book.FindObject(box)->X2, 3);
    // A link to a deleted cell is emptied, whereas a range that loses only part of its cells
    // shrinks.
    EXPECT_EQ(book.GetObjectOptions(box).LinkedCell, u"");
    EXPECT_EQ(book.GetObjectOptions(chart).SourceRange, u"A2:A8");
}

TEST(GridObjects, ShapesAndControlsArePaintedThroughTheOnePainterAndKeptInFiles)
{
    TGridWorkbook book;
    // Columns of 64 px (960 twips) and rows of 17 px at 96 pixels per inch.
    for (int32_t c = 1; c <= 20; ++c) book.SetColWidth(c, int16_t(std::lround(960 * 256 / CharTwips(book))));
    const int32_t rect = book.CreateObject(goRectangle, 2, 2, 3, 4);
    auto options = book.GetObjectOptions(rect);
    // Red is in the low byte, so 0x0000FF is logged as clRed and 0x00FF00 as clLime.
    options.FillColor = 0x0000FF;
    options.LineColor = 0x00FF00;
    options.Text = u"Uwaga";
    book.SetObjectOptions(rect, options);
    book.SetObjectName(rect, u"Notatka");
    book.CreateObject(goEllipse, 4, 2, 5, 4);
    book.CreateObject(goLine, 2, 8, 4, 6);
    const int32_t check = book.CreateObject(goCheckBox, 6, 2, 8, 3);
    book.ClickObject(check);
    book.SetCellNumber(1, 10, 1);
    book.SetCellNumber(2, 10, 3);
    book.SetActiveCell(1, 10);
    book.SetSelEndRow(2);
    book.CreateObject(goChart, 2, 10, 5, 16);
    const int32_t poly = book.CreateObject(goPolygon, 6, 6, 7, 8);
    // Points are fractions of the object's box. Here the box is 320,85 to 384,119, so (0.5, 1) is
    // painted at 352,119.
    book.SetObjectPoints(poly, {{0, 0}, {1, 0}, {0.5f, 1}});
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    book.DrawRange(canvas, 0, 0, 1000, 400, 1, 1, rows, cols, 1, 1, 0, 0);
    const std::string log = canvas.LogText();
    auto has = [&](const std::string& line) { return log.find(line) != std::string::npos; };
    // Box 2,2 to 3,4 gives x 64 to 128 and y 17 to 3 * 17 = 51.
    EXPECT_TRUE(has("Pen clLime 1 psSolid\nBrush clRed bsSolid\nRectangle 64,17,128,51\n")) << log;
    EXPECT_TRUE(has("\"Uwaga\"")) << log;
    EXPECT_TRUE(has("Ellipse 192,17,256,51")) << log;
    EXPECT_TRUE(has("MoveTo 64,119\nLineTo 192,85")) << log;  // up to the right
    EXPECT_TRUE(has("\"Pole wyboru")) << log;
    EXPECT_TRUE(has("Polyline ")) << log;  // the tick of the checked box
    EXPECT_TRUE(has("Polygon 320,85 384,85 352,119")) << log;
    // The chart's two columns: 3 is three times as tall as 1.
    size_t bars = 0;
    // Moving one character past each hit keeps the search from finding the same line again.
    for (size_t at = 0; (at = log.find("FillRect ", at)) != std::string::npos; ++at) ++bars;
    EXPECT_GE(bars, 2u) << log;

    std::vector<uint8_t> snapshot;
    book.SaveToHandle(snapshot, 0);
    TGridWorkbook back;
    back.LoadFromHandle(snapshot, 0);
    EXPECT_TRUE(back.ActiveSheet() == book.ActiveSheet());
    EXPECT_EQ(back.GetObjectName(rect), u"Notatka");
    EXPECT_EQ(back.FindObject(check)->Value, 1);
    EXPECT_EQ(back.FindObject(poly)->Points.size(), 3u);
}

TEST(GridObjects, DamagedObjectPropertiesAreRefused)
{
    TGridWorkbook book;
    const int32_t poly = book.CreateObject(goPolygon, 2, 2, 3, 3);
    // A single point is refused, and so is x = 1.5, which lies outside the box's range of 0 to 1.
    EXPECT_THROW(book.SetObjectPoints(poly, {{0, 0}}), EGridError);
    EXPECT_THROW(book.SetObjectPoints(poly, {{0, 0}, {1.5f, 0}}), EGridError);
    std::vector<uint8_t> bytes;
    book.SaveToHandle(bytes, 0);
    // Every cut of the file ends in a clear error.
    for (size_t cut = 8; cut < bytes.size(); cut += 7) {
        TGridWorkbook broken;
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_THROW(broken.LoadFromHandle(part, 0), EGridError) << cut;
    }
}

}  // namespace
}  // namespace ov::grid
