// TCellAllocator: the allocator of the grid's cell maps, which cuts their nodes from a shared pool.
#include "grid/core/cell_allocator.h"

#include "platform/core/small_object_pool.h"

namespace ov::grid {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address checker watches each allocation of its own: nodes are then allocated one by one.
constexpr bool kPooledNodes = false;
#else
constexpr bool kPooledNodes = true;
#endif

// Never destroyed: the cells of a workbook that lives until the program ends are freed after
// every static object has gone.
TSmallObjectPool& NodePool()
{
    static TSmallObjectPool* pool = new TSmallObjectPool();
    return *pool;
}

}  // namespace

void* TCellNodePool::Allocate(size_t size)
{
    return kPooledNodes ? NodePool().Allocate(size) : ::operator new(size);
}

void TCellNodePool::Free(void* node, size_t size) noexcept
{
    if (kPooledNodes)
        NodePool().Free(node, size);
    else
        ::operator delete(node);
}

}  // namespace ov::grid
