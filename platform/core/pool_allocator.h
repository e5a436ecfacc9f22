// TPoolAllocator: a standard allocator over a pool of small objects, for containers of many small parts.
#pragma once

#include <cstddef>

namespace ov {

// Pool names a type with static Allocate(size) and Free(room, size), such as the room of a
// TSmallObjectPool: a map's nodes or a short vector's elements then come from the pool's large
// pages instead of one allocation each. Stateless: any two compare equal, so containers move and
// swap their parts freely.
template <class T, class Pool>
class TPoolAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = TPoolAllocator<U, Pool>;
    };

    TPoolAllocator() noexcept = default;
    template <class U>
    TPoolAllocator(const TPoolAllocator<U, Pool>&) noexcept
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(Pool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { Pool::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TPoolAllocator<U, Pool>&) const noexcept
    {
        return true;
    }
};

}  // namespace ov
