// Cell keys and A1-style cell and area references as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov::xls {

// The sheet's last column and row (counted from 0) that references may name.
inline constexpr int32_t kMaxColumn = 255;
inline constexpr int32_t kMaxRow = 65535;

// The key of a cell in the cell table: (column and 255) + row * 256.
uint32_t MakeCellKey(uint16_t col, uint16_t row);

// The letters of a column counted from 0: A..Z, then AA, AB, ... (IV is column 255).
std::u16string ColumnText(int32_t col);
// A1 text of a cell counted from 0, with "$" before the absolute parts: (27, 0, true, true)
// gives "$AB$1".
std::u16string CellRefText(int32_t col, int32_t row, bool colAbs, bool rowAbs);
// The two corners joined by ":".
std::u16string AreaRefText(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool col1Abs, bool row1Abs,
                           bool col2Abs, bool row2Abs);

// Parses "[$]letters[$]digits" (upper-case letters, column at most IV, row 1..65536) into
// coordinates counted from 0. Anything else gives false and leaves the outputs undefined.
bool ParseCellRef(std::u16string_view text, int32_t& col, int32_t& row, bool& colAbs, bool& rowAbs);
// Splits at the first ":"; both halves must parse.
bool ParseAreaRef(std::u16string_view text, int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2, bool& col1Abs,
                  bool& row1Abs, bool& col2Abs, bool& row2Abs);

// False when the area lies wholly outside the sheet (first column > 255, first row >
// 65535, last column or row < 0); otherwise clamps it into the sheet and gives true.
bool ClampArea(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2);

}  // namespace ov::xls
