// Cell keys and A1-style cell and area references as text.
#include "workbook/reader/cell_reference.h"

#include <algorithm>

namespace ov::xls {

namespace {

// Converts between zero-based column and row numbers and the one-based text of references, and
// packs a cell position into a single key. Area functions build on the cell functions, one call
// for each corner. Parsing reports bad text by returning false, and ClampArea cuts an area down to
// the sheet.
std::u16string DecimalText(int64_t value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsUpperLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

}  // namespace

uint32_t MakeCellKey(uint16_t col, uint16_t row)
{
    // Column 27 in row 1 gives 27 + 256 = 283. Only the low eight bits of the column count, so it
    // cannot run into the row.
    return (uint32_t(col) & 255u) + uint32_t(row) * 256u;
}

std::u16string ColumnText(int32_t col)
{
    // Bijective base 26: A..Z, AA..ZZ, AAA...; the first two ranges are all BIFF needs.
    std::u16string letters;
    int64_t n = int64_t(std::max(col, 0)) + 1;
    while (n > 0) {
        // The decrement makes up for the missing zero digit. Column 27 starts as n = 28, gives B,
        // then n = 1 gives A in front: "AB". A negative column is treated as 0.
        --n;
        letters.insert(letters.begin(), char16_t(u'A' + n % 26));
        n /= 26;
    }
    return letters;
}

std::u16string CellRefText(int32_t col, int32_t row, bool colAbs, bool rowAbs)
{
    std::u16string text;
    if (colAbs) text += u'$';
    text += ColumnText(col);
    if (rowAbs) text += u'$';
    text += DecimalText(int64_t(row) + 1);
    return text;
}

std::u16string AreaRefText(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool col1Abs, bool row1Abs,
                           bool col2Abs, bool row2Abs)
{
    return CellRefText(col1, row1, col1Abs, row1Abs) + u':' + CellRefText(col2, row2, col2Abs, row2Abs);
}

bool ParseCellRef(std::u16string_view text, int32_t& col, int32_t& row, bool& colAbs, bool& rowAbs)
{
    size_t i = 0;
    colAbs = i < text.size() && text[i] == u'$';
    if (colAbs) ++i;
    if (i >= text.size() || !IsUpperLetter(text[i])) return false;
    col = text[i++] - u'A';
    if (i < text.size() && IsUpperLetter(text[i])) {
        if (col > u'I' - u'A') return false;
        col = (col + 1) * 26 + (text[i++] - u'A');
        if (col > kMaxColumn) return false;
    }
    rowAbs = i < text.size() && text[i] == u'$';
    if (rowAbs) ++i;
    if (i >= text.size()) return false;
    // A row number outside 1..65536 names no row of a sheet.
    int64_t number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        number = number * 10 + (text[i] - u'0');
        // Checked at each digit, so a long run of digits cannot overflow the number.
        if (number > int64_t(kMaxRow) + 1) return false;
    }
    if (number < 1) return false;
    row = int32_t(number - 1);
    return true;
}

bool ParseAreaRef(std::u16string_view text, int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2, bool& col1Abs,
                  bool& row1Abs, bool& col2Abs, bool& row2Abs)
{
    size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos) return false;
    // The corners are not sorted: "B2:A1" parses with the first column greater than the second.
    return ParseCellRef(text.substr(0, colon), col1, row1, col1Abs, row1Abs) &&
        ParseCellRef(text.substr(colon + 1), col2, row2, col2Abs, row2Abs);
}

bool ClampArea(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2)
{
    if (col1 > kMaxColumn || row1 > kMaxRow || col2 < 0 || row2 < 0) return false;
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 0);
    col2 = std::min(col2, kMaxColumn);
    row2 = std::min(row2, kMaxRow);
    return true;
}

}  // namespace ov::xls
