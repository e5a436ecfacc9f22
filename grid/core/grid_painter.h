// Painting of cells onto a canvas, pagination of a sheet and printing of its pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/gfx/geometry.h"

namespace ov {
class TCanvas;
}

namespace ov::grid {

// A column width counts characters of the workbook's default font (the font of format 0): the
// advance of its digit "0", unrounded, as the program that wrote the file measured it. A width
// in 1/256 of a character is width * CharTwips(book) / 256 twips. Faces the platform does not
// know measure as Arial.
double CharTwips(const TGridWorkbook& book);

// One printed page: the cells it shows, in the order pages are printed.
struct TPrintPage {
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
};

// The pages of a sheet: paper and margins in twips, the scale cells print at and the pages.
struct TPagination {
    int32_t PaperWidth = 0, PaperHeight = 0;  // twips, orientation applied
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // margins, twips
    double Scale = 1;  // printed size / size on the sheet
    std::vector<TPrintPage> Pages;
};

// Width and height of a column or row in twips (0 when hidden). A row without a height of its
// own fits its cells, as FitRowTwips over all its columns.
int32_t ColumnTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t col);
int32_t RowTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t row);

// The highest row a file or a user may set, in twips.
constexpr int32_t kMaxRowTwips = 8192;
// The height in twips that fits the cells of a row from col1 to col2: the tallest font, and
// with the workbook's text measure every line of its wrapped texts in their columns' widths.
int32_t FitRowTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t row, int32_t col1, int32_t col2);

// The paper of the printer settings in twips: the paper length and width when set, else the
// paper number (A4 when unknown or absent), landscape swapping them.
void PaperTwips(const std::optional<ov::TPrinterSettings>& settings, bool landscape, int32_t& width, int32_t& height);

// Splits the print area (or the used range) into pages by size, scale or fit, and the page
// breaks, in the sheet's page order.
TPagination PaginateSheet(const TGridWorkbook& book, const TGridSheet& sheet);

// Draws cells from (row, col) into rect of the canvas, each twip of the sheet being scale
// canvas units... precisely: pixels = twips * scale * canvas pixels per inch / 1440.
// Answers how many rows and columns fitted whole (at least one of each when any cell fits
// partly), and stops at lastRow / lastCol. Only the rows that reach between bandTop and
// bandBottom (canvas units) and one row on either side are drawn: the picture there is the one a
// drawing of all of them leaves (texts stay in their rows, borders reach less than a row beyond
// them; objects are drawn whole).
void PaintCells(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const ov::TRect& rect, int32_t row,
                int32_t col, int32_t lastRow, int32_t lastCol, double scale, bool gridLines, bool noColor,
                int32_t& rows, int32_t& cols, int32_t bandTop = INT32_MIN, int32_t bandBottom = INT32_MAX);

// Draws one object into its box (canvas units) at the painting scale of PaintCells.
void PaintObject(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const TGridObject& o,
                 const ov::TRect& box, double scale, bool noColor);

// The text of a header or footer code for one part (&L, &C, &R) with &P, &N, &A, &F, &D, &T
// and && replaced.
struct THeaderParts {
    std::u16string Left, Center, Right;
};
THeaderParts ExpandHeader(const std::u16string& code, int32_t page, int32_t pages, const std::u16string& sheetName,
                          const std::u16string& fileName, const std::u16string& date, const std::u16string& time);

// Draws one page of the pagination onto a canvas whose device is the paper.
void PaintPage(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const TPagination& pagination,
               size_t pageIndex, const std::u16string& fileName);

}  // namespace ov::grid
