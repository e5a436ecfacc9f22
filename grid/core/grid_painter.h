// Painting of cells onto a canvas, pagination of a sheet and printing of its pages.
#pragma once

#include <cstdint>
#include <ctime>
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

// What a header or footer prints besides its own text: the workbook's file name (&F), and the
// date (&D) and time (&T) in the Polish form, "31.12.2024" and "09:05:00".
struct TPrintFields {
    std::u16string FileName, Date, Time;
};
// The fields with the date and time of the moment when, in the local time zone.
TPrintFields PrintFieldsAt(const std::u16string& fileName, std::time_t when);

// The text of a header or footer code for each of its parts (&L, &C, &R; the centre without
// one), lines separated by '\n': &P, &N, &A, &F, &D, &T and && replaced, and the codes of fonts,
// sizes, colours and styles (&"Arial,Bold", &12, &KFF0000, &B, &I, &U...) left out.
struct THeaderParts {
    std::u16string Left, Center, Right;
};
THeaderParts ExpandHeader(const std::u16string& code, int32_t page, int32_t pages, const std::u16string& sheetName,
                          const TPrintFields& fields);

// Draws one page of the pagination onto a canvas whose device is the paper.
void PaintPage(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const TPagination& pagination,
               size_t pageIndex, const TPrintFields& fields);

}  // namespace ov::grid
