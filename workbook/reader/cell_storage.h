// TCellStorage: a sheet's cells in a sparse four-level table addressed by cell key.
#pragma once

#include "workbook/reader/cell.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ov::xls {

// Levels: the row's high byte (256 slots here), the row's low byte (256), the column's high
// nibble (16), the column's low nibble (16 cells). Blocks are made when first needed and
// freed only by Clear, so memory follows the rows and column groups in use. The last cell
// stored or found is cached: asking for it again costs one comparison.
class TCellStorage {
public:
    TCellStorage() = default;
    TCellStorage(const TCellStorage&) = delete;
    TCellStorage& operator=(const TCellStorage&) = delete;
    ~TCellStorage() { Clear(); }

    // Null for an empty slot or a key above kMaxCellKey.
    TCell* GetCell(uint32_t key);
    // Stores cell at key (null removes). A cell already there is freed; the new one takes
    // over its format. A key above kMaxCellKey: Exception.
    void PutCell(uint32_t key, std::unique_ptr<TCell> cell);
    // Frees every cell and block.
    void Clear();
    // Every cell in key order (rows, then columns).
    void ForEach(const std::function<void(TCell&)>& visit) const;
    // The cells of columns col1..col2 and rows row1..row2 (clamped to the sheet), row by row;
    // empty blocks are passed over whole.
    void ForEachIn(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                   const std::function<void(int32_t col, int32_t row, TCell&)>& visit) const;

private:
    // The blocks of a row's cells come from the cells' pool as well: a sheet has one or two
    // for every row it uses.
    struct TCellBlock {
        std::array<std::unique_ptr<TCell>, 16> Cells;
        static void* operator new(size_t size) { return AllocateCellRoom(size); }
        static void operator delete(void* block, size_t size) noexcept { FreeCellRoom(block, size); }
    };
    struct TColumnBlock {
        std::array<std::unique_ptr<TCellBlock>, 16> Blocks;
        static void* operator new(size_t size) { return AllocateCellRoom(size); }
        static void operator delete(void* block, size_t size) noexcept { FreeCellRoom(block, size); }
    };
    using TRowBlock = std::array<std::unique_ptr<TColumnBlock>, 256>;

    std::array<std::unique_ptr<TRowBlock>, 256> rows_;
    TCell* cache_ = nullptr;
};

}  // namespace ov::xls
