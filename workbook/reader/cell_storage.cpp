// TCellStorage: a sheet's cells in a sparse four-level table addressed by cell key.
#include "workbook/reader/cell_storage.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace ov::xls {

// Finds, stores and walks cells by splitting the key into four table indexes: row high byte, row
// low byte, column high nibble, column low nibble. Key 0x1022B, row 258 and column 43, goes
// through slots 1, 2, 2 and 11. GetCell and PutCell share the cached pointer, which must never
// outlive its cell. The walks leave the cache alone.
TCell* TCellStorage::GetCell(uint32_t key)
{
    if (key > kMaxCellKey) return nullptr;
    // Relies on the cell's own Key, so a cell must be stored under the key it reports; PutCell
    // does not compare them.
    if (cache_ && cache_->Key() == key) return cache_;
    const auto& rowBlock = rows_[key >> 16];
    if (!rowBlock) return nullptr;
    const auto& columnBlock = (*rowBlock)[(key >> 8) & 255];
    if (!columnBlock) return nullptr;
    const auto& cellBlock = columnBlock->Blocks[(key >> 4) & 15];
    if (!cellBlock) return nullptr;
    TCell* cell = cellBlock->Cells[key & 15].get();
    if (cell) cache_ = cell;
    return cell;
}

void TCellStorage::PutCell(uint32_t key, std::unique_ptr<TCell> cell)
{
    if (key > kMaxCellKey) throw Exception("Cell key out of range");
    auto& rowBlock = rows_[key >> 16];
    if (!rowBlock) {
        // Removing from a block that does not exist ends here, without allocating one.
        if (!cell) return;
        rowBlock = std::make_unique<TRowBlock>();
    }
    auto& columnBlock = (*rowBlock)[(key >> 8) & 255];
    if (!columnBlock) {
        if (!cell) return;
        columnBlock = std::make_unique<TColumnBlock>();
    }
    auto& cellBlock = columnBlock->Blocks[(key >> 4) & 15];
    if (!cellBlock) {
        if (!cell) return;
        cellBlock = std::make_unique<TCellBlock>();
    }
    std::unique_ptr<TCell>& slot = cellBlock->Cells[key & 15];
    // The new cell takes over the old one's format: counted first, so that the old cell's
    // release cannot delete it.
    if (slot && cell && slot.get() != cell.get()) cell->SetFormatIndex(slot->GetFormatIndex());
    // Dropped before the assignment below frees the old cell, or the cache would point to freed
    // memory.
    if (cache_ == slot.get()) cache_ = nullptr;
    slot = std::move(cell);
    if (slot) cache_ = slot.get();
}

void TCellStorage::Clear()
{
    cache_ = nullptr;
    for (auto& rowBlock : rows_) rowBlock.reset();
}

// The visitor may remove a cell through PutCell, which frees no blocks, but calling Clear would
// free the blocks being walked.
void TCellStorage::ForEach(const std::function<void(TCell&)>& visit) const
{
    for (const auto& rowBlock : rows_) {
        if (!rowBlock) continue;
        for (const auto& columnBlock : *rowBlock) {
            if (!columnBlock) continue;
            for (const auto& cellBlock : columnBlock->Blocks) {
                if (!cellBlock) continue;
                for (const auto& cell : cellBlock->Cells)
                    if (cell) visit(*cell);
            }
        }
    }
}

void TCellStorage::ForEachIn(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                             const std::function<void(int32_t col, int32_t row, TCell&)>& visit) const
{
    // Clamping keeps the table indexes below in range; an area with its corners reversed visits
    // nothing.
    col1 = std::max(col1, 0), row1 = std::max(row1, 0);
    col2 = std::min(col2, 255), row2 = std::min(row2, 65535);
    for (int32_t row = row1; row <= row2;) {
        const auto& rowBlock = rows_[size_t(row >> 8)];
        if (!rowBlock) {
            // Jumps to the first row of the next block: 300 becomes 511 + 1 = 512.
            row = (row | 0xFF) + 1;
            continue;
        }
        const auto& columnBlock = (*rowBlock)[size_t(row & 0xFF)];
        if (columnBlock) {
            for (int32_t col = col1; col <= col2;) {
                const auto& cellBlock = columnBlock->Blocks[size_t(col >> 4)];
                if (!cellBlock) {
                    // Likewise for 16 columns: 35 becomes 48.
                    col = (col | 0xF) + 1;
                    continue;
                }
                if (TCell* cell = cellBlock->Cells[size_t(col & 0xF)].get()) visit(col, row, *cell);
                ++col;
            }
        }
        ++row;
    }
}

}  // namespace ov::xls
