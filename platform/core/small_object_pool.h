// TSmallObjectPool: room for many small objects, cut from large blocks instead of one allocation each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/spin_lock.h"

namespace ov {

// A sheet of a few hundred thousand cells allocated one by one costs the allocator's
// bookkeeping per cell and fresh pages all over memory; the pool hands out room of a few
// sizes (rounded up to 16 bytes, at most kLargest) from blocks that grow to large-page size,
// and keeps freed room for the next object of its size. Larger requests go to the global
// allocator. Thread safe. Memory goes back to the system only when the pool ends.
class TSmallObjectPool {
public:
    static constexpr size_t kLargest = 256;
    static constexpr size_t kGrain = 16;

    TSmallObjectPool() = default;
    TSmallObjectPool(const TSmallObjectPool&) = delete;
    TSmallObjectPool& operator=(const TSmallObjectPool&) = delete;
    ~TSmallObjectPool();

    // Room for size bytes, aligned for any object of that size (std::bad_alloc).
    void* Allocate(size_t size);
    // Gives back room from Allocate of the same size.
    void Free(void* room, size_t size) noexcept;
    // The bytes of the blocks taken so far.
    size_t BlockBytes() const;

private:
    struct TFreeRoom {
        TFreeRoom* Next;
    };
    struct TSizeClass {
        TFreeRoom* Free = nullptr;
        char* Next = nullptr;
        size_t Left = 0;  // bytes left at Next
    };
    struct TBlockFree {
        void operator()(char* block) const;
    };

    char* NewBlock(size_t& size);

    // Held for a few instructions at a time.
    mutable TSpinLock busy_;
    std::array<TSizeClass, kLargest / kGrain> classes_ {};
    std::vector<std::unique_ptr<char, TBlockFree>> blocks_;
    size_t blockBytes_ = 0;
    char* shared_ = nullptr;  // what is left of the block the smaller blocks are cut from
    size_t shareLeft_ = 0;
    size_t nextBlock_ = size_t(64) << 10;
};

// Room from pool, or from the global allocator on its own under the address checker, which
// watches each allocation of its own.
void* AllocatePooled(TSmallObjectPool& pool, size_t size);
void FreePooled(TSmallObjectPool& pool, void* room, size_t size) noexcept;

// Room for the many small objects of one kind (Kind names the kind and is otherwise unused) from
// a pool of the kind's own. The pool is made at its first use and never destroyed: objects of the
// kind that live until the program ends are freed after every static object has gone.
template <class Kind>
struct TPoolOf {
    static void* Allocate(size_t size) { return AllocatePooled(Pool(), size); }
    static void Free(void* room, size_t size) noexcept { FreePooled(Pool(), room, size); }
    static TSmallObjectPool& Pool()
    {
        static TSmallObjectPool* pool = new TSmallObjectPool();
        return *pool;
    }
};

}  // namespace ov
