// TCellAllocator: the allocator of the grid's cell maps, which cuts their nodes from a shared pool.
#pragma once

#include "platform/core/pool_allocator.h"
#include "platform/core/small_object_pool.h"

namespace ov::grid {

struct TCellNodesKind;

// A workbook of hundreds of thousands of cells allocated node by node costs the allocator's
// bookkeeping for each and small pages all over memory, several times the reading of the file;
// the pool cuts the nodes from large pages and keeps freed ones for the next.
template <class T>
using TCellAllocator = TPoolAllocator<T, TPoolOf<TCellNodesKind>>;

}  // namespace ov::grid
