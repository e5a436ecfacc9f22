// The workbook file format of our own (.vts) and tab-separated text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"

namespace ov::grid {

// Bytes of a .vts file holding the whole workbook (see vts-format.md).
std::string WriteVts(const TGridWorkbook::TData& data);
// The same of a workbook as it stands, without copying its sheets.
std::string WriteVts(const TGridWorkbook& book);
// The same of data's workbook settings with these sheets in place of data's.
std::string WriteVts(const TGridWorkbook::TData& data, const std::vector<const TGridSheet*>& sheets);
// EGridError naming the chunk or position for a damaged or unknown file.
TGridWorkbook::TData ReadVts(std::span<const uint8_t> bytes);
// True when the bytes start with the .vts magic.
bool IsVts(std::span<const uint8_t> bytes);

// Said of bytes that are not UTF-8 tab-separated text.
inline constexpr const char* kNotTabText = "Plik nie jest tekstem rozdzielanym tabulatorami w UTF-8";
// True when a file starting with these bytes can be neither .vts nor text (a NUL among them).
bool CannotBeOwnFile(std::span<const uint8_t> head);

// The shown values of a sheet's used range as UTF-8 lines of tab-separated fields.
std::string WriteTabText(const TGridWorkbook& book, const TGridSheet& sheet);
// A workbook of one sheet from UTF-8 tab-separated text, each field entered as typed. Raises
// EGridError for bytes that are not UTF-8 text and for text beyond the sheet.
TGridWorkbook::TData ReadTabText(std::span<const uint8_t> bytes, const ov::TFormatSettings& settings);

}  // namespace ov::grid
