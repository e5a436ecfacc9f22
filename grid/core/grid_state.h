// TGridState: a whole workbook as it was at one moment, kept for undo and redo. Cells are held in
// blocks of rows that states share while they stay the same, so that a state taken after a small
// change costs what the change touched, not the size of the workbook.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "grid/core/grid_workbook.h"

namespace ov::grid {

struct TGridState {
    // Rows 1..64 form block 0, 65..128 block 1, and so on: the blocks a sheet marks as changed.
    static constexpr int32_t kRowsPerBlock = TChangedRows::kRowsPerBlock;
    using TBlock = std::map<int32_t, TRowCells>;
    // A sheet's blocks by number; null for a block without cells, none after the last with cells.
    using TBlocks = std::vector<std::shared_ptr<const TBlock>>;

    // Everything but the cells: the sheets are held with empty Rows.
    TGridWorkbook::TData Data;
    // Each sheet's cells, in the order of Data.Sheets.
    std::vector<TBlocks> Cells;

    // The same workbook: equal data and equal cells (results and kept tokens aside); blocks the
    // two states share are not looked into.
    bool SameAs(const TGridState& other) const;

    static int32_t BlockOf(int32_t row) { return TChangedRows::BlockOf(row); }
    static int32_t FirstRowOf(int32_t block) { return block * kRowsPerBlock + 1; }
};

}  // namespace ov::grid
