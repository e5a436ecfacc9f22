// TCellAllocator: the allocator of the grid's cell maps, which cuts their nodes from a shared pool.
#pragma once

#include <cstddef>

#include "platform/core/pool_allocator.h"

namespace ov::grid {

// Room for the map nodes of sheets' cells. A workbook of hundreds of thousands of cells
// allocated node by node costs the allocator's bookkeeping for each and small pages all over
// memory, several times the reading of the file; the pool cuts them from large pages and keeps
// freed nodes for the next. Thread safe; the room goes back to the system when the program ends.
struct TCellNodePool {
    static void* Allocate(size_t size);
    static void Free(void* node, size_t size) noexcept;
};

template <class T>
using TCellAllocator = TPoolAllocator<T, TCellNodePool>;

}  // namespace ov::grid
