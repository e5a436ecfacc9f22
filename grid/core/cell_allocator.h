// TCellAllocator: the allocator of the grid's cell maps, which cuts their nodes from a shared pool.
#pragma once

#include <cstddef>
#include <new>

namespace ov::grid {

// Room for one map node of a sheet's cells. A workbook of hundreds of thousands of cells
// allocated node by node costs the allocator's bookkeeping for each and small pages all over
// memory, several times the reading of the file; the pool cuts them from large pages and keeps
// freed nodes for the next. Thread safe; the room goes back to the system when the program ends.
void* AllocateCellNode(size_t size);
void FreeCellNode(void* node, size_t size) noexcept;

// Stateless: any two compare equal, so maps of cells move and swap their nodes freely.
template <class T>
class TCellAllocator {
public:
    using value_type = T;

    TCellAllocator() noexcept = default;
    template <class U>
    TCellAllocator(const TCellAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n == 1) return static_cast<T*>(AllocateCellNode(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n == 1)
            FreeCellNode(p, sizeof(T));
        else
            ::operator delete(p);
    }

    template <class U>
    bool operator==(const TCellAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace ov::grid
