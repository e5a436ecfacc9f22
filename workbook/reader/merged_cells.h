// TMergedCells: the merged cell areas of a sheet, and the MERGEDCELLS record.
#pragma once

#include <cstdint>
#include <span>

#include "workbook/reader/cell_area.h"

namespace ov::xls {

class TMergedCells : public TSolidCellAreas {
public:
    // Every merged area that overlaps the source is copied whole, shifted and clamped into
    // the sheet; nothing at the destination is removed.
    void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
    // The merged area holding the cell, or the cell itself when none does.
    TAreaRect CellMergedBounds(int32_t col, int32_t row) const;
};

// A MERGEDCELLS record (0x00E5): a 16-bit count, then that many 8-byte references (first
// row, last row, first column, last column). Damaged: EXLSError.
void ReadMergedCellsRecord(std::span<const uint8_t> data, TMergedCells& cells);

}  // namespace ov::xls
