// Painting and printing on the recording canvas: pagination in both orders, DrawRange, headers.
#include "grid/core/grid_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"

namespace ov::grid {
namespace {

// A sheet of 3 x 3 pages on A4 portrait with 1-inch margins: columns of 2 inches, rows of
// 3 inches, filled to 9 columns by 9 rows (3 per page each way).
void FillThreeByThree(TGridWorkbook& book)
{
    for (int32_t c = 1; c <= 9; ++c) book.SetColWidth(c, int16_t(std::lround(2 * 1440 * 256 / CharTwips(book))));
    for (int32_t r = 1; r <= 9; ++r) book.SetRowHeight(r, 3 * 1440);
    for (int32_t r = 1; r <= 9; ++r)
        for (int32_t c = 1; c <= 9; ++c) book.SetCellNumber(r, c, r * 10 + c);
    book.SetPrintLeftMargin(1);
    book.SetPrintRightMargin(1);
    book.SetPrintTopMargin(1);
    book.SetPrintBottomMargin(1);
}

// Columns 1-20 of 64 pixels (960 twips) at 96 pixels per inch, whatever a character measures.
void SixtyFourPixelColumns(TGridWorkbook& book)
{
    for (int32_t c = 1; c <= 20; ++c) book.SetColWidth(c, int16_t(std::lround(960 * 256 / CharTwips(book))));
}

std::vector<int32_t> FirstCells(const TPagination& p)
{
    std::vector<int32_t> out;
    for (const auto& page : p.Pages) out.push_back(page.Row1 * 10 + page.Col1);
    return out;
}

// A column counts characters of the default font: its digit's advance, unrounded, as the
// program that wrote the widths measured it; a row without a height of its own fits its
// tallest font.
TEST(GridPainter, ColumnsCountDefaultFontDigitsAndRowsFitTheirTallestFont)
{
    struct TCase {
        const char16_t* Face;
        int16_t Size;
        double Twips;  // of one character: size in twips times the digit's advance
    };
    for (const TCase& c : {TCase {u"Arial", 10, 200 * 0.556}, TCase {u"Calibri", 11, 220 * 0.507},
                           TCase {u"Cambria", 11, 220 * 0.517}, TCase {u"Courier New", 10, 200 * 0.6},
                           TCase {u"Nieznana", 12, 240 * 0.556}}) {
        TGridWorkbook book;
        book.SetDefaultFont(c.Face, c.Size);
        EXPECT_DOUBLE_EQ(CharTwips(book), c.Twips) << Utf16ToUtf8(c.Face);
        book.SetColWidth(2, 10 * 256);
        EXPECT_EQ(ColumnTwips(book, book.ActiveSheet(), 2), std::lround(10 * c.Twips)) << Utf16ToUtf8(c.Face);
    }
    TGridWorkbook book;
    EXPECT_EQ(RowTwips(book, book.ActiveSheet(), 2), 255);
    book.SetActiveCell(2, 3);
    book.SetEntry(u"duże");
    book.SetFont(u"Arial", 16, false, false, false, false, 0, false, false);
    EXPECT_EQ(RowTwips(book, book.ActiveSheet(), 2), 408);
    EXPECT_EQ(RowTwips(book, book.ActiveSheet(), 3), 255);
    // A height of its own holds.
    book.SetRowHeight(2, 300);
    EXPECT_EQ(RowTwips(book, book.ActiveSheet(), 2), 300);
}

// A row without a height of its own grows to every line of its wrapped cells where the workbook
// can measure text, and follows the text and the column's width; a height of its own holds.
// Recording canvas at 96 pixels per inch, Arial 10: lines of 15 pixels, letters of 8, a space
// of 4; columns of 64 pixels leave 60 for the text.
TEST(GridPainter, RowsGrowToTheirWrappedTextWhereTextIsMeasured)
{
    TGridWorkbook book;
    SixtyFourPixelColumns(book);
    book.SetActiveCell(2, 2);
    book.SetEntry(u"aaaa aaaa aaaa aaaa");
    book.SetAlignment(1, true, 1, 0);
    book.SetActiveCell(3, 2);
    book.SetEntry(u"aaaa aaaa aaaa aaaa");  // not wrapped: runs on in one line
    const TGridSheet& sheet = book.ActiveSheet();
    // Without a measure a row fits its fonts alone.
    EXPECT_EQ(RowTwips(book, sheet, 2), 255);
    TRecordingCanvas measure;
    book.SetTextMeasure(&measure);
    struct TCase {
        const char* Step;
        std::function<void()> Change;
        int32_t Row2, Row3;
    };
    const TCase cases[] = {
        // Four lines of one word (4 * 15 + 2 pixels).
        {"measured", [] {}, 930, 255},
        // Two words a line in a column twice as wide.
        {"wider", [&] { book.SetColWidth(2, int16_t(std::lround(1920 * 256 / CharTwips(book)))); }, 480, 255},
        // One word: one line, no higher than the font.
        {"shorter", [&] { book.SetActiveCell(2, 2), book.SetEntry(u"aaaa"); }, 255, 255},
        {"longer", [&] { book.SetEntry(u"aaaa aaaa aaaa aaaa aaaa aaaa aaaa"); }, 705, 255},
        // A height of its own holds whatever the text.
        {"own height", [&] { book.SetRowHeight(2, 300); }, 300, 255},
        // Fitting the row sets the height that shows every line.
        {"fitted", [&] { book.SetRowHeightAuto(2, 1, 3, 256, true); }, 705, 255},
        // Unwrapped, the text shows in one line again.
        {"unwrapped", [&] { book.SetRowHeightAuto(2, 2, 2, 2, false), book.SetRowHeight(2, 255),
                             book.SetAlignment(1, false, 1, 0); }, 255, 255},
    };
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_EQ(RowTwips(book, sheet, 2), c.Row2) << c.Step;
        EXPECT_EQ(RowTwips(book, sheet, 3), c.Row3) << c.Step;
    }
    // The painter shows every line of a grown row: three of row 2, the one of row 3.
    book.SetAlignment(1, true, 1, 0);
    EXPECT_EQ(RowTwips(book, sheet, 2), 705);
    TRecordingCanvas canvas;
    int32_t rows = 0, cols = 0;
    PaintCells(canvas, book, sheet, {0, 0, 600, 400}, 1, 1, 10, 5, 1, false, false, rows, cols);
    const auto texts = std::count_if(canvas.Log().begin(), canvas.Log().end(),
                                     [](const std::string& line) { return line.find("\"aaaa") != std::string::npos; });
    EXPECT_EQ(texts, 4) << canvas.LogText();
    book.SetTextMeasure(nullptr);
    EXPECT_EQ(RowTwips(book, sheet, 2), 255);
}

TEST(GridPainter, ThreeByThreePagesWalkInBothOrders)
{
    TGridWorkbook book;
    FillThreeByThree(book);
    TPagination down = PaginateSheet(book, book.ActiveSheet());
    // Down the columns first: (1,1) (4,1) (7,1) (1,4) ...
    EXPECT_EQ(FirstCells(down), (std::vector<int32_t> {11, 41, 71, 14, 44, 74, 17, 47, 77}));
    for (const auto& page : down.Pages) {
        EXPECT_EQ(page.Row2 - page.Row1, 2);
        EXPECT_EQ(page.Col2 - page.Col1, 2);
    }
    book.SetPrintLeftToRight(true);
    TPagination across = PaginateSheet(book, book.ActiveSheet());
    EXPECT_EQ(FirstCells(across), (std::vector<int32_t> {11, 14, 17, 41, 44, 47, 71, 74, 77}));
}

TEST(GridPainter, BreaksAreaScaleAndFitChangeThePages)
{
    TGridWorkbook book;
    FillThreeByThree(book);
    book.SetActiveCell(3, 1);
    book.AddPageBreak();
    EXPECT_EQ(FirstCells(PaginateSheet(book, book.ActiveSheet())).size(), 12u);  // rows 1-2, 3-5, 6-8, 9
    book.RemovePageBreak();
    book.SetPrintScale(50, false, 1, 1);
    EXPECT_EQ(PaginateSheet(book, book.ActiveSheet()).Pages.size(), 4u);
    book.SetPrintScale(100, true, 1, 1);
    TPagination fit = PaginateSheet(book, book.ActiveSheet());
    EXPECT_EQ(fit.Pages.size(), 1u);
    EXPECT_LT(fit.Scale, 0.35);
    book.SetPrintScale(100, false, 1, 1);
    book.SetActiveCell(2, 2);
    book.SetSelEndRow(3);
    book.SetSelEndCol(3);
    book.SetPrintAreaFromSelection();
    TPagination area = PaginateSheet(book, book.ActiveSheet());
    ASSERT_EQ(area.Pages.size(), 1u);
    EXPECT_EQ(area.Pages[0].Row1 * 1000 + area.Pages[0].Col1 * 100 + area.Pages[0].Row2 * 10 + area.Pages[0].Col2,
              2233);
    book.SetPrintLandscape(true);
    EXPECT_GT(PaginateSheet(book, book.ActiveSheet()).PaperWidth, PaginateSheet(book, book.ActiveSheet()).PaperHeight);
}

// Fitting to N x M pages gives at most N x M pages, and no fewer than the sheet needs: 151 rows
// of 14 columns across the paper (whose last row once took a page of its own), with and without
// headings, and rows of 3 inches, whose bands at the room of a page divided do not come out even.
TEST(GridPainter, FittingToPagesGivesAtMostThosePages)
{
    struct TCase {
        const char* Name;
        int32_t Rows, Cols;
        bool Tall, Landscape, Headings;
        int16_t Wide, High;
        size_t Pages;
    };
    const TCase cases[] = {
        {"151 x 14 across, 1 x 1", 151, 14, false, true, false, 1, 1, 1},
        {"151 x 14 across with headings, 1 x 1", 151, 14, false, true, true, 1, 1, 1},
        {"151 x 14 across with headings, 1 x 2", 151, 14, false, true, true, 1, 2, 2},
        {"151 x 14 upright, 2 x 3 needs no shrinking", 151, 14, false, false, true, 2, 3, 6},
        {"9 x 9 of 3 in, 3 x 2", 9, 9, true, false, false, 3, 2, 6},
        {"9 x 9 of 3 in, 2 x 2", 9, 9, true, false, false, 2, 2, 4},
        {"9 x 9 of 3 in, 3 x 3 needs no shrinking", 9, 9, true, false, false, 3, 3, 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridWorkbook book;
        if (c.Tall) {
            FillThreeByThree(book);
        } else {
            for (int32_t r = 1; r <= c.Rows; ++r)
                for (int32_t col = 1; col <= c.Cols; ++col) book.SetCellNumber(r, col, r * 100 + col);
        }
        book.SetPrintLandscape(c.Landscape);
        book.SetPrintColHeading(c.Headings);
        book.SetPrintRowHeading(c.Headings);
        book.SetPrintScale(100, true, c.Wide, c.High);
        const TPagination p = PaginateSheet(book, book.ActiveSheet());
        EXPECT_EQ(p.Pages.size(), c.Pages);
        EXPECT_LE(p.Scale, 1.0);
        // Every page's cells fit its paper at the scale.
        const int32_t roomW = p.PaperWidth - p.Left - p.Right - (c.Headings ? 600 : 0);
        const int32_t roomH = p.PaperHeight - p.Top - p.Bottom - (c.Headings ? 255 : 0);
        for (const TPrintPage& page : p.Pages) {
            int64_t w = 0, h = 0;
            for (int32_t col = page.Col1; col <= page.Col2; ++col) w += ColumnTwips(book, book.ActiveSheet(), col);
            for (int32_t r = page.Row1; r <= page.Row2; ++r) h += RowTwips(book, book.ActiveSheet(), r);
            EXPECT_LE(w * p.Scale, roomW + 1e-6);
            EXPECT_LE(h * p.Scale, roomH + 1e-6);
        }
        EXPECT_EQ(p.Pages.back().Row2, c.Rows);
        EXPECT_EQ(p.Pages.back().Col2, c.Cols);
    }
}

// Prints into recording canvases, one per page.
class TRecordingTarget : public TGridPrintTarget {
public:
    bool Begin(bool, const std::optional<ov::TPrinterSettings>&) override
    {
        ++begun;
        return true;
    }
    ov::TCanvas& NewPage() override
    {
        pages.push_back(std::make_unique<TRecordingCanvas>(100, 100, TSize {827, 1169}));
        return *pages.back();
    }
    void End() override { ++ended; }
    std::vector<std::unique_ptr<TRecordingCanvas>> pages;
    int begun = 0, ended = 0;
};

// A text drawn clipped to its box, by the box's four edges.
struct TClippedText {
    TRect Box;
    std::string Text;
};

std::vector<TClippedText> ClippedTexts(const TRecordingCanvas& canvas)
{
    std::vector<TClippedText> out;
    const std::regex line(R"re(ExtTextOut -?\d+,-?\d+ \S+ (-?\d+),(-?\d+),(-?\d+),(-?\d+) "(.*)" \[)re");
    for (const std::string& entry : canvas.Log()) {
        std::smatch m;
        if (std::regex_search(entry, m, line))
            out.push_back({{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])}, m[5]});
    }
    return out;
}

// A fit to pages prints every cell inside the paper's printable area, on as many pages as that
// takes: a fit that needs less than the smallest scale (10 %) prints at that scale on more pages
// than asked, down a tall sheet and across a wide one; a fit that needs more keeps to its pages.
// Every cell ("r<row>c<col>") is drawn once, inside the margins, and the preview's pages are the
// printed ones, drawn alike.
TEST(GridPainter, AFitPrintsEveryCellInsideThePaper)
{
    struct TCase {
        const char* Name;
        int32_t Rows, Cols;
        int32_t RowTwips, ColChars;  // 0: the default height or width
        int16_t Wide, High;
        bool Headings;
        size_t Pages;
        double Scale;  // 0: below 100 % and above 10 %
    };
    // A4 upright, margins of 0.75 and 1 inch: 9,746 by 13,958 twips of room, ten times that at
    // 10 %: 547 rows of 255 twips (537 below the headings), some 100 columns of the default
    // width, 21 of 40 characters.
    const TCase cases[] = {
        {"2,000 x 3 fitted to 1 x 1", 2000, 3, 0, 0, 1, 1, false, 4, 0.1},
        {"2,000 x 3 with headings fitted to 1 x 1", 2000, 3, 0, 0, 1, 1, true, 4, 0.1},
        {"3 x 256 fitted to 1 x 1", 3, 256, 0, 0, 1, 1, false, 3, 0.1},
        {"500 x 30 wide and tall fitted to 2 x 3", 500, 30, 1020, 40, 2, 3, false, 8, 0.1},
        {"400 x 3 fitted to 1 x 1 needs more than 10 %", 400, 3, 0, 0, 1, 1, false, 1, 0},
        {"250 x 30 wide and tall fitted to 2 x 2 needs more than 10 %", 250, 30, 920, 40, 2, 2, true, 4, 0},
        {"20 x 3 fitted to 1 x 1 needs no shrinking", 20, 3, 0, 0, 1, 1, false, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridWorkbook book;
        for (int32_t r = 1; r <= c.Rows; ++r) {
            if (c.RowTwips > 0) book.SetRowHeight(r, c.RowTwips);
            for (int32_t col = 1; col <= c.Cols; ++col)
                book.SetCellText(r, col, Utf8ToUtf16("r" + std::to_string(r) + "c" + std::to_string(col)));
        }
        for (int32_t col = 1; c.ColChars > 0 && col <= c.Cols; ++col) book.SetColWidth(col, int16_t(c.ColChars * 256));
        book.SetPrintColHeading(c.Headings);
        book.SetPrintRowHeading(c.Headings);
        book.SetPrintScale(100, true, c.Wide, c.High);
        const TGridSheet& sheet = book.ActiveSheet();
        const TPagination p = PaginateSheet(book, sheet);
        EXPECT_EQ(p.Pages.size(), c.Pages);
        if (c.Scale > 0) {
            EXPECT_DOUBLE_EQ(p.Scale, c.Scale);
        } else {
            EXPECT_GT(p.Scale, 0.1);
            EXPECT_LT(p.Scale, 1.0);
        }
        // The pages hold every cell once, and their cells fit the paper at the scale.
        const int32_t roomW = p.PaperWidth - p.Left - p.Right - (c.Headings ? 600 : 0);
        const int32_t roomH = p.PaperHeight - p.Top - p.Bottom - (c.Headings ? 255 : 0);
        std::map<std::pair<int32_t, int32_t>, int> held;
        for (const TPrintPage& page : p.Pages) {
            int64_t w = 0, h = 0;
            for (int32_t col = page.Col1; col <= page.Col2; ++col) w += ColumnTwips(book, sheet, col);
            for (int32_t r = page.Row1; r <= page.Row2; ++r) h += RowTwips(book, sheet, r);
            EXPECT_LE(w * p.Scale, roomW + 1e-6) << page.Col1 << "-" << page.Col2;
            EXPECT_LE(h * p.Scale, roomH + 1e-6) << page.Row1 << "-" << page.Row2;
            for (int32_t r = page.Row1; r <= page.Row2; ++r)
                for (int32_t col = page.Col1; col <= page.Col2; ++col) ++held[{r, col}];
        }
        EXPECT_EQ(held.size(), size_t(c.Rows) * size_t(c.Cols));
        EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](const auto& h) { return h.second == 1; }));

        // Printed: each cell's text once, it and the headings inside the margins of their page
        // (100 pixels an inch); the preview draws the same pages alike.
        TRecordingTarget printed;
        book.SetPrintTarget(&printed);
        book.PrintWorkbook(false);
        const TPagination preview = book.GetPrintPages();
        ASSERT_EQ(printed.pages.size(), p.Pages.size());
        ASSERT_EQ(preview.Pages.size(), p.Pages.size());
        const auto px = [](int32_t twips) { return int32_t(std::lround(twips * 100 / 1440.0)); };
        const TRect inside {px(p.Left), px(p.Top), px(p.PaperWidth) - px(p.Right), px(p.PaperHeight) - px(p.Bottom)};
        std::map<std::string, int> drawn;
        size_t outside = 0;
        for (size_t i = 0; i < printed.pages.size(); ++i) {
            const TPrintPage& a = p.Pages[i];
            const TPrintPage& b = preview.Pages[i];
            EXPECT_EQ(std::tie(a.Row1, a.Col1, a.Row2, a.Col2), std::tie(b.Row1, b.Col1, b.Row2, b.Col2)) << i;
            TRecordingCanvas shown(100, 100, {827, 1169});
            book.DrawPrintPage(shown, preview, i);
            EXPECT_EQ(shown.LogText(), printed.pages[i]->LogText()) << "page " << i + 1;
            for (const TClippedText& t : ClippedTexts(*printed.pages[i])) {
                // The header and the footer print in the margins.
                if (t.Text == "Arkusz1" || t.Text.starts_with("Strona ")) continue;
                if (t.Text[0] == 'r') ++drawn[t.Text];
                // A pixel of rounding at each edge.
                if (t.Box.Left < inside.Left - 1 || t.Box.Top < inside.Top - 1 || t.Box.Right > inside.Right + 1 ||
                    t.Box.Bottom > inside.Bottom + 1) {
                    if (outside++ < 3)
                        ADD_FAILURE() << t.Text << " on page " << i + 1 << " at " << t.Box.Left << "," << t.Box.Top
                                      << "," << t.Box.Right << "," << t.Box.Bottom << " outside " << inside.Left
                                      << "," << inside.Top << "," << inside.Right << "," << inside.Bottom;
                }
            }
        }
        EXPECT_EQ(outside, 0u);
        EXPECT_EQ(drawn.size(), size_t(c.Rows) * size_t(c.Cols));
        EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](const auto& d) { return d.second == 1; }));
        EXPECT_EQ(drawn.count("r" + std::to_string(c.Rows) + "c" + std::to_string(c.Cols)), 1u);
        book.SetPrintTarget(nullptr);
    }
}

TEST(GridPainter, DrawRangeCountsRowsAndColumnsAndScalesWithTheRectangle)
{
    TGridWorkbook book;
    SixtyFourPixelColumns(book);
    book.SetCellText(1, 1, u"Tekst");
    book.SetCellNumber(1, 2, 2.5);
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    // Cells of 960 twips (64 px) by the default 255 twips (17 px) at 96 ppi.
    book.DrawRange(canvas, 0, 0, 640, 170, 1, 1, rows, cols, 1, 1, 0, 0);
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(cols, 10);
    std::string log = canvas.LogText();
    EXPECT_NE(log.find("\"Tekst\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"2,5\""), std::string::npos);
    // The same page half as large shows the same cells.
    int32_t rows2 = 0, cols2 = 0;
    book.DrawRange(canvas, 0, 0, 320, 85, 1, 1, rows2, cols2, 1, 1, 640, 170);
    EXPECT_EQ(rows2, rows);
    EXPECT_EQ(cols2, cols);
    // Hidden columns take no room.
    book.SetColHidden(2, true);
    book.DrawRange(canvas, 0, 0, 640, 170, 1, 1, rows, cols, 1, 1, 0, 0);
    EXPECT_EQ(cols, 11);
}

// A text drawn by PaintCells on the recording canvas: where it starts and the box it is clipped to.
struct TDrawnText {
    int32_t X = 0, Left = 0, Right = 0;
    std::string Text;
    int32_t Y = 0;
};

std::vector<TDrawnText> DrawnTexts(const TRecordingCanvas& canvas)
{
    std::vector<TDrawnText> out;
    const std::regex line(R"re(ExtTextOut (-?\d+),(-?\d+) \S+ (-?\d+),-?\d+,(-?\d+),-?\d+ "(.*)" \[)re");
    for (const std::string& entry : canvas.Log()) {
        std::smatch m;
        if (std::regex_search(entry, m, line))
            out.push_back({std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), m[5], std::stoi(m[2])});
    }
    return out;
}

const TDrawnText* FindText(const std::vector<TDrawnText>& texts, std::string_view text)
{
    for (const TDrawnText& t : texts)
        if (t.Text == text) return &t;
    return nullptr;
}

// Texts run on over empty neighbours (and hide the grid lines there), numbers and formula
// results that are numbers go right, and a number too wide for its cell shows #, never cut.
// Cells are 64 pixels wide (edges 0, 64, 128...) and 17 high; texts keep 2 pixels from the
// edges; most characters of the default font are 8 pixels wide on the recording canvas.
TEST(GridPainter, TextsRunOnNumbersAlignRightAndTooWideNumbersShowHashes)
{
    TGridWorkbook book;
    SixtyFourPixelColumns(book);
    const std::u16string longText = u"Sprawozdanie kwartalne";  // 172 pixels (i, l and space 4, w 12)
    book.SetCellText(1, 1, longText);
    book.SetCellNumber(1, 3, 5);
    book.SetCellText(2, 1, longText);
    book.SetCellText(3, 2, longText);
    book.SetActiveCell(3, 2);
    book.SetAlignment(4, false, 3, 0);
    book.SetCellFormula(4, 1, u"=2+3");
    book.SetCellNumber(5, 1, -123456789.25);
    book.SetCellFormula(6, 1, u"=-123456789");
    book.SetCellNumber(7, 1, -12);
    for (int32_t r : {8, 9}) {
        book.SetCellText(r, 4, longText);
        book.SetActiveCell(r, 4);
        book.SetAlignment(3, false, 3, 0);
    }
    book.SetCellText(9, 3, u"x");
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 1, kMaxRows, kMaxCols, 1, true, false, rows,
               cols);
    const std::vector<TDrawnText> texts = DrawnTexts(canvas);
    ASSERT_EQ(texts.size(), 11u) << canvas.LogText();
    // Row 1 stops at the number in C1; row 2 runs on as far as the text needs.
    EXPECT_EQ(texts[0].X, 2);
    EXPECT_EQ(texts[0].Right, 126);
    EXPECT_EQ(texts[2].X, 2);
    EXPECT_GE(texts[2].Right, 2 + 172);
    // Aligned right in B3, it runs on to the left over A3.
    EXPECT_EQ(texts[3].Left, 2);
    EXPECT_EQ(texts[3].X, 126 - 172);
    // The result 5 of =2+3 sits at the right like the number 5 in C1.
    EXPECT_EQ(texts[4].Text, "5");
    EXPECT_EQ(texts[4].X, 62 - 8);
    EXPECT_EQ(texts[1].X, 190 - 8);
    // "-123456789,25" and "-123456789" need 104 and 80 of the 60 pixels: #, as many as fit.
    EXPECT_EQ(texts[5].Text, "#######");
    EXPECT_EQ(texts[6].Text, "#######");
    EXPECT_EQ(texts[7].Text, "-12");
    EXPECT_EQ(FindText(texts, "-123456789"), nullptr);
    // Centred in D8 it runs over C8 and E8 alike; beside the filled C9, over neither side.
    EXPECT_EQ(texts[8].Left, 130);
    EXPECT_EQ(texts[8].Right, 318);
    EXPECT_EQ(texts[8].X, 130 + (188 - 172) / 2);
    EXPECT_EQ(texts[10].Left, 194);
    EXPECT_EQ(texts[10].Right, 254);
    // The grid line between A and B is left out where rows 1-3 run over it, drawn below.
    const std::string log = canvas.LogText();
    EXPECT_EQ(log.find("MoveTo 64,0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("MoveTo 64,51\nLineTo 64,170"), std::string::npos) << log;

    // Scrolled to column B, the text of A2 still runs into the window from the left.
    canvas.ClearLog();
    PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 2, kMaxRows, kMaxCols, 1, true, false, rows,
               cols);
    const std::vector<TDrawnText> scrolled = DrawnTexts(canvas);
    const TDrawnText* fromLeft = FindText(scrolled, "Sprawozdanie kwartalne");
    ASSERT_NE(fromLeft, nullptr) << canvas.LogText();
    EXPECT_EQ(fromLeft->X, -64 + 2);
}

// The colour of the font each text is drawn in, by the text (the log's last font before it).
std::map<std::string, std::string> DrawnColours(const TRecordingCanvas& canvas)
{
    std::map<std::string, std::string> out;
    const std::regex font(R"re(^Font .* (\S+)$)re"), text(R"re(ExtTextOut .* "(.*)" \[)re");
    std::string colour;
    for (const std::string& entry : canvas.Log()) {
        std::smatch m;
        if (std::regex_search(entry, m, font))
            colour = m[1];
        else if (std::regex_search(entry, m, text))
            out[m[1]] = colour;
    }
    return out;
}

// A text shows through its format's text section, in its colour, on screen and in print as in
// the format dialog's preview: beside conditions in the other sections too. Each colour is
// compared with that of a number shown in the same colour.
TEST(GridPainter, TextsShowThroughTheTextSectionInItsColour)
{
    struct TCase {
        const char16_t* Code;
        const char16_t* NumberCode;  // a number 7 in the colour the text takes
    };
    const TCase cases[] = {
        {u"[Red][<-25]General;[Blue][>25]General;[Green]General;[Yellow]General", u"[Yellow]0"},
        {u"0;-0;0;[Red]@", u"[Red]0"},
        {u"[Blue]\"(\"@\")\"", u"[Blue]0"},
    };
    const char* shown[] = {"def", "def", "(def)"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(Utf16ToUtf8(cases[i].Code));
        TGridWorkbook book;
        SixtyFourPixelColumns(book);
        book.SetCellText(1, 1, u"def");
        book.SetCellNumber(1, 3, 7);
        book.SetActiveCell(1, 3);
        book.SetNumberFormatCode(cases[i].NumberCode);
        book.SetActiveCell(1, 1);
        EXPECT_EQ(Utf16ToUtf8(book.PreviewNumberFormat(cases[i].Code)), shown[i]);
        book.SetNumberFormatCode(cases[i].Code);
        TRecordingCanvas canvas(96, 96, {2000, 2000});
        int32_t rows = 0, cols = 0;
        PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 1, kMaxRows, kMaxCols, 1, true, false,
                   rows, cols);
        const std::map<std::string, std::string> colours = DrawnColours(canvas);
        ASSERT_EQ(colours.count(shown[i]), 1u) << canvas.LogText();
        ASSERT_EQ(colours.count("7"), 1u) << canvas.LogText();
        EXPECT_EQ(colours.at(shown[i]), colours.at("7"));
        EXPECT_NE(colours.at("7"), ColorToString(clBlack));
    }
}

// Whether a number fits its cell is decided where the workbook measures text (as the screen
// does), not by each canvas's own rounding: on the recording canvas a digit is 8 pixels at the
// sheet's size and 9 at 110 per cent (not 8.8), so "12345678" fills the 64 pixels a 68-pixel
// column leaves it at 100 per cent, and at 110 per cent needs 72 of the 71 left there. It is
// still shown there, its characters a little closer, within its cell; "123456789" does not fit
// the measure and shows # at every size. Without a measure the canvas decides alone.
TEST(GridPainter, NumbersFitAsTheWorkbookMeasuresThem)
{
    TGridWorkbook book;
    book.SetColWidth(1, int16_t(std::lround(1020 * 256 / CharTwips(book))));
    ASSERT_EQ(ColumnTwips(book, book.ActiveSheet(), 1), 1020);
    book.SetCellNumber(1, 1, 12345678);
    book.SetCellNumber(2, 1, 123456789);
    TRecordingCanvas measure(96, 96);
    book.SetTextMeasure(&measure);
    const std::regex drawn(R"re(ExtTextOut (-?\d+),-?\d+ \S+ (-?\d+),-?\d+,(-?\d+),-?\d+ "(.*)" \[(.*)\])re");
    for (double scale : {1.0, 1.1}) {
        TRecordingCanvas canvas(96, 96, {2000, 2000});
        int32_t rows = 0, cols = 0;
        PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 1, 2, 1, scale, false, false, rows, cols);
        std::vector<std::string> texts;
        for (const std::string& entry : canvas.Log()) {
            std::smatch m;
            if (!std::regex_search(entry, m, drawn)) continue;
            texts.push_back(m[4]);
            if (m[4] != "12345678") continue;
            // Within the box the cell leaves its text: 2 pixels from either edge.
            const int32_t x = std::stoi(m[1]), left = std::stoi(m[2]), right = std::stoi(m[3]);
            int32_t width = 0;
            std::stringstream advances(m[5]);
            for (std::string a; std::getline(advances, a, ',');) width += std::stoi(a);
            if (width == 0) width = canvas.TextWidth(u"12345678");  // drawn with the font's own advances
            EXPECT_EQ(right - left, scale == 1.0 ? 64 : 71) << entry;
            EXPECT_GE(x, left) << entry;
            EXPECT_LE(x + width, right) << entry;
        }
        ASSERT_EQ(texts.size(), 2u) << canvas.LogText();
        EXPECT_EQ(texts[0], "12345678") << "scale " << scale;
        EXPECT_EQ(texts[1].find_first_not_of('#'), std::string::npos) << texts[1];
    }
    book.SetTextMeasure(nullptr);
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 1, 1, 1, 1.1, false, false, rows, cols);
    EXPECT_EQ(canvas.LogText().find("12345678"), std::string::npos) << canvas.LogText();
}

// Centred across the selection, a short text sits in the middle of its cell and the empty cells
// to the right that are centred across too; a neighbour with a value or another alignment ends
// the selection. Cells are 64 pixels wide, "Tytuł" 36.
TEST(GridPainter, TextCentredAcrossTheSelectionSpansItsCells)
{
    TGridWorkbook book;
    SixtyFourPixelColumns(book);
    book.SetCellText(1, 1, u"Tytuł");
    book.SetCellText(2, 1, u"Tytuł");
    for (int32_t r : {1, 2})
        for (int32_t c = 1; c <= 3; ++c) {
            book.SetActiveCell(r, c);
            book.SetAlignment(7, false, 3, 0);
        }
    book.SetCellText(2, 3, u"x");
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 640, 170}, 1, 1, kMaxRows, kMaxCols, 1, true, false, rows,
               cols);
    const std::vector<TDrawnText> texts = DrawnTexts(canvas);
    std::vector<const TDrawnText*> titles;
    for (const TDrawnText& t : texts)
        if (t.Text == "Tytuł") titles.push_back(&t);
    ASSERT_EQ(titles.size(), 2u) << canvas.LogText();
    // A1:C1 (edges 0 and 192), then A2:B2 (0 and 128), as C2 holds a value; the text centred in
    // each, so the first sits 32 pixels further right.
    EXPECT_EQ(titles[0]->Left, 2);
    EXPECT_EQ(titles[0]->Right, 190);
    EXPECT_EQ(titles[1]->Right, 126);
    EXPECT_EQ(titles[0]->X - titles[1]->X, (188 - 124) / 2) << canvas.LogText();
    EXPECT_GT(titles[1]->X, 32);
}

// Every code of the header language, as our page setup and other programs write them: parts,
// fields, and the fonts, sizes, colours and styles, which print no text.
TEST(GridPainter, HeaderCodesExpand)
{
    const TPrintFields fields {u"koszty.xls", u"31.12.2024", u"09:05:07"};
    struct TCase {
        const char16_t* Code;
        const char16_t *Left, *Center, *Right;
    };
    const TCase cases[] = {
        {u"&LLewy &A&CStrona &P z &N&R&F && &D &T", u"Lewy Arkusz1", u"Strona 2 z 5",
         u"koszty.xls & 31.12.2024 09:05:07"},
        {u"&C&\"Times New Roman,Regular\"&12&A", u"", u"Arkusz1", u""},
        {u"&C&\"Times New Roman,Regular\"&12Page &P", u"", u"Page 2", u""},
        {u"&L&\"Times New Roman,Bold\"&12&A&CWydrukowano &D&R&F", u"Arkusz1", u"Wydrukowano 31.12.2024", u"koszty.xls"},
        {u"&K000000&CCzarny&RI &KFF0000czerwony", u"", u"Czarny", u"I czerwony"},
        {u"&K01+050Motyw", u"", u"Motyw", u""},
        {u"&L&B&I&U&E&S&X&Y&O&HStyle", u"Style", u"", u""},
        {u"&8Mały &72 duży &9 9", u"", u"Mały  duży  9", u""},
        {u"Wydrukowano &D &T", u"", u"Wydrukowano 31.12.2024 09:05:07", u""},
        {u"Linia pierwsza\nLinia druga &P", u"", u"Linia pierwsza\nLinia druga 2", u""},
        {u"&RPierwsza\r\nDruga", u"", u"", u"Pierwsza\nDruga"},
        {u"&p/&n &a &f", u"", u"2/5 Arkusz1 koszty.xls", u""},
        {u"&G&Z&QObraz", u"", u"Obraz", u""},
        {u"&\"Arial", u"", u"", u""},  // a font without its closing quote
        {u"Zysk 100&", u"", u"Zysk 100", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Code));
        const THeaderParts p = ExpandHeader(c.Code, 2, 5, u"Arkusz1", fields);
        EXPECT_EQ(p.Left, c.Left);
        EXPECT_EQ(p.Center, c.Center);
        EXPECT_EQ(p.Right, c.Right);
    }
}

// The date and time as Polish prints them: day.month.year and hours:minutes:seconds.
TEST(GridPainter, PrintFieldsTakeThePolishDateAndTime)
{
    for (const auto& [year, month, day, hour, minute, second, date, time] :
         {std::tuple {2024, 12, 31, 9, 5, 7, u"31.12.2024", u"09:05:07"},
          std::tuple {2026, 1, 2, 23, 59, 0, u"02.01.2026", u"23:59:00"}}) {
        std::tm t {};
        t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
        t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_isdst = -1;
        const TPrintFields f = PrintFieldsAt(u"plik.xls", std::mktime(&t));
        EXPECT_EQ(f.FileName, u"plik.xls");
        EXPECT_EQ(f.Date, date);
        EXPECT_EQ(f.Time, time);
    }
}

TEST(GridPainter, PrintingPaintsEveryPageWithHeadersHeadingsAndCentring)
{
    TGridWorkbook book;
    EXPECT_THROW(book.PrintWorkbook(false), EGridError);
    FillThreeByThree(book);
    book.SetPrintHeader(u"&CStrona &P z &N");
    book.SetPrintColHeading(true);
    book.SetPrintRowHeading(true);
    book.SetPrintGridLines(true);
    TRecordingTarget target;
    book.SetPrintTarget(&target);
    book.SetPrintScale(100, true, 1, 1);
    book.SetPrintHCenter(true);
    book.PrintWorkbook(false);
    ASSERT_EQ(target.pages.size(), 1u);
    EXPECT_EQ(target.begun, 1);
    EXPECT_EQ(target.ended, 1);
    std::string log = target.pages[0]->LogText();
    EXPECT_NE(log.find("\"Strona 1 z 1\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"I\""), std::string::npos);  // the heading of column 9
    EXPECT_NE(log.find("\"99\""), std::string::npos);
    EXPECT_NE(log.find("LineTo"), std::string::npos);  // grid lines

    book.SetPrintScale(100, false, 1, 1);
    book.SetPrintColHeading(false);
    book.SetPrintRowHeading(false);
    TRecordingTarget nine;
    book.SetPrintTarget(&nine);
    book.PrintWorkbook(false);
    ASSERT_EQ(nine.pages.size(), 9u);
    EXPECT_NE(nine.pages[8]->LogText().find("\"Strona 9 z 9\""), std::string::npos);
    EXPECT_NE(nine.pages[8]->LogText().find("\"99\""), std::string::npos);
    EXPECT_EQ(nine.pages[8]->LogText().find("\"11\""), std::string::npos);
}

// A header in another program's codes prints the sheet, the date the printing began and the
// file's name, no code; a footer of two lines prints two, the last where a footer of one
// line prints.
TEST(GridPainter, PrintedHeadersShowTheirFieldsAndLines)
{
    TGridWorkbook book;
    book.SetCellText(1, 1, u"Czynsz");
    book.SetPrintFileName(u"koszty.xls");
    book.SetPrintHeader(u"&L&\"Times New Roman,Bold\"&12&A&CWydrukowano &D&R&F");
    book.SetPrintFooter(u"Linia druga &P");
    TRecordingTarget one;
    book.SetPrintTarget(&one);
    book.PrintWorkbook(false);
    book.SetPrintFooter(u"Linia pierwsza\nLinia druga &P");
    TRecordingTarget two;
    book.SetPrintTarget(&two);
    const std::u16string today = PrintFieldsAt(u"", std::time(nullptr)).Date;
    book.PrintWorkbook(false);
    ASSERT_EQ(two.pages.size(), 1u);
    const std::vector<TDrawnText> texts = DrawnTexts(*two.pages[0]);
    EXPECT_NE(FindText(texts, "Arkusz1"), nullptr) << two.pages[0]->LogText();
    EXPECT_NE(FindText(texts, "Wydrukowano " + Utf16ToUtf8(today)), nullptr);
    EXPECT_NE(FindText(texts, "koszty.xls"), nullptr);
    for (const TDrawnText& t : texts) EXPECT_EQ(t.Text.find_first_of("&\""), std::string::npos) << t.Text;
    const TDrawnText* first = FindText(texts, "Linia pierwsza");
    const TDrawnText* second = FindText(texts, "Linia druga 1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(first->Y, second->Y);
    const std::vector<TDrawnText> alone = DrawnTexts(*one.pages.at(0));
    const TDrawnText* single = FindText(alone, "Linia druga 1");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(second->Y, single->Y);
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

std::vector<uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/grid/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG and JPEG pictures (tests/data/grid, made by ImageMagick) are drawn stretched over their
// cells; bytes the grid cannot draw show a framed box; all keep their bytes in files.
TEST(GridPainter, PicturesAreDrawnOverTheirCellsAndKeptInFiles)
{
    TGridWorkbook book;
    const std::vector<uint8_t> png = Fixture("picture.png"), jpeg = Fixture("picture.jpg");
    ASSERT_GT(png.size(), 8u);
    ASSERT_GT(jpeg.size(), 8u);
    const std::vector<uint8_t> unknown = {'n', 'o', 'n', 'e', 0, 1, 2, 3};
    int32_t id = 0;
    // Each in its own rows: columns of 64 px and rows of 17 px at 96 pixels per inch.
    book.CreatePictureObject(2, 2, 3, 4, id, png, 0, 0, 0);
    book.CreatePictureObject(2, 6, 3, 8, id, jpeg, 0, 0, 0);
    book.CreatePictureObject(2, 10, 3, 12, id, unknown, 0, 0, 0);
    TRecordingCanvas canvas(96, 96, {2000, 2000});
    int32_t rows = 0, cols = 0;
    book.DrawRange(canvas, 0, 0, 640, 340, 1, 1, rows, cols, 1, 1, 0, 0);
    const std::string log = canvas.LogText();
    size_t draws = 0;
    for (size_t at = 0; (at = log.find("StretchDraw ", at)) != std::string::npos; ++at) ++draws;
    EXPECT_EQ(draws, 2u) << log;
    EXPECT_NE(log.find(" 4x3"), std::string::npos) << log;
    EXPECT_NE(log.find("Rectangle "), std::string::npos) << log;
    std::vector<uint8_t> snapshot;
    book.SaveToHandle(snapshot, 0);
    TGridWorkbook back;
    back.LoadFromHandle(snapshot, 0);
    ASSERT_EQ(back.ActiveSheet().Objects.size(), 3u);
    EXPECT_EQ(back.ActiveSheet().Objects[0].Picture, png);
    EXPECT_EQ(back.ActiveSheet().Objects[1].Picture, jpeg);
    EXPECT_EQ(back.ActiveSheet().Objects[2].Picture, unknown);
}

}  // namespace
}  // namespace ov::grid
