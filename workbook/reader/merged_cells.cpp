// TMergedCells: the merged cell areas of a sheet, and the MERGEDCELLS record.
#include "workbook/reader/merged_cells.h"

#include "workbook/reader/body_reader.h"

#include <vector>

namespace ov::xls {

// Copies merged areas along with a block of cells, finds the area covering a cell, and fills the
// same list from a MERGEDCELLS record.
void TMergedCells::CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    TAreaRect source {col1, row1, col2, row2};
    // Copies are collected first, so the list is not extended while the loop is walking it.
    std::vector<TAreaRect> copies;
    for (const TCellArea& area : areas_) {
        TAreaRect overlap;
        // The overlap only decides whether to copy: a source of columns 0-1 and an area of columns
        // 1-3 shifted by 5 give columns 6-8.
        if (IntersectArea(area.Rect(), source, overlap)) copies.push_back(area.Rect().Shifted(dCol, dRow));
    }
    for (const TAreaRect& copy : copies) AddRect(copy);
}

TAreaRect TMergedCells::CellMergedBounds(int32_t col, int32_t row) const
{
    for (const TCellArea& area : areas_)
        if (col >= area.Col1 && col <= area.Col2 && row >= area.Row1 && row <= area.Row2) return area.Rect();
    return {col, row, col, row};
}

void ReadMergedCellsRecord(std::span<const uint8_t> data, TMergedCells& cells)
{
    TBodyReader reader(data, "MERGEDCELLS");
    uint16_t count = reader.Word();
    reader.Check();
    // Checked before the first area is added, so a count too large for the record leaves cells
    // unchanged.
    if (size_t(count) * 8 > reader.Remaining())
        reader.Fail(std::to_string(count) + " areas need " + std::to_string(size_t(count) * 8) +
                    " bytes after the count; found " + std::to_string(reader.Remaining()));
    for (uint16_t i = 0; i < count; ++i) {
        auto ref = reader.Bytes(8);
        if (!cells.AddRef8(std::span<const uint8_t, 8>(ref.data(), 8)))
            reader.Fail("area " + std::to_string(i) + " has its corners the wrong way round");
    }
}

}  // namespace ov::xls
