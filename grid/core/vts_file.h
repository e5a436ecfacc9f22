// The workbook file format of our own (.vts).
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

}  // namespace ov::grid
