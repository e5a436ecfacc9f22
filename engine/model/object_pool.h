// TObjectPool: storage for many objects of one size, taken from the system in large slabs.
#pragma once

#include <cstddef>
#include <deque>
#include <new>

#include "platform/core/address_checker.h"
#include "platform/core/spin_lock.h"

namespace ov {

// Hands out slots of one size from slabs of kSlabBytes, each aligned to its own size so that a
// slot finds its slab from its address. A document of deep tables or many sections makes
// hundreds of thousands of small nodes; taken one by one from the heap, each 4 KB page they
// land on costs the first write a page fault, which is most of a cold load's time. The slabs
// past the first ask the system for large pages, so that a slab faults in once, and a slab
// goes back to the system as soon as its last slot is freed (one empty slab is kept for the
// next objects). The first slab, in small pages, holds only kFirstSlabBytes: a small document
// touches no more than it uses, and a larger one soon reaches the large pages. Its pages are
// made resident a stretch at a time ahead of the slots, which costs less than faulting them in
// one by one.
// Safe to use from several threads.
class TObjectPool {
public:
    static constexpr size_t kSlabBytes = size_t(2) << 20;
    static constexpr size_t kFirstSlabBytes = size_t(256) << 10;

    // Under the address sanitizer a freed slot waits this many bytes' worth of later frees
    // before it is handed out again, as the sanitizer's own heap does: a pointer kept past its
    // object's end then still meets poisoned memory rather than a new object at the same address.
    static constexpr size_t kSanitizerQuarantineBytes = size_t(16) << 20;
#if defined(OV_ADDRESS_CHECKER)
    static constexpr bool kSanitized = true;
#else
    static constexpr bool kSanitized = false;
#endif

    // Slots of slotSize bytes (rounded up to alignment, itself at most 16); freed slots are
    // handed out again only after quarantineSlots later frees.
    TObjectPool(size_t slotSize, size_t alignment, size_t quarantineSlots = 0);
    // The slabs go back to the system: every object must be gone.
    ~TObjectPool();
    TObjectPool(const TObjectPool&) = delete;
    TObjectPool& operator=(const TObjectPool&) = delete;

    // A slot; throws std::bad_alloc when the system gives no memory.
    void* Allocate();
    // A slot of this pool, or nil.
    void Free(void* slot);

    size_t SlotSize() const { return slotSize_; }
    // Slots of a slab past the first.
    size_t SlotsPerSlab() const { return slotsPerSlab_; }
    // Slabs held from the system, the spare one included.
    size_t SlabCount() const;
    // Slots handed out and not yet back in a free list (those in quarantine included).
    size_t LiveCount() const;

private:
    struct Slab;
    Slab* NewSlab();
    void ReleaseSlab(Slab* slab);
    void LinkPartial(Slab* slab);
    void UnlinkPartial(Slab* slab);
    void Release(void* slot);

    size_t slotSize_;
    size_t firstSlot_;  // offset of the first slot past the slab's header
    size_t slotsPerSlab_;
    mutable TSpinLock lock_;
    Slab* partial_ = nullptr;  // slabs with a free slot, the one in use first
    Slab* spare_ = nullptr;  // an empty slab kept for the next objects
    size_t slabCount_ = 0;
    size_t liveCount_ = 0;
    size_t quarantineSlots_;
    std::deque<void*> quarantine_;  // freed, oldest first, not yet back in a free list
};

// The pool of class T's objects, alive as long as the program: objects with static storage
// may be freed after a pool with static storage would have gone.
template <class T> TObjectPool& PoolOf()
{
    static TObjectPool& pool = *new TObjectPool(
        sizeof(T), alignof(T), TObjectPool::kSanitized ? TObjectPool::kSanitizerQuarantineBytes / sizeof(T) : 0);
    return pool;
}

// For a class's operator new and delete: objects of T itself come from its pool, objects of
// larger derived classes from the heap.
template <class T> void* PooledNew(size_t size)
{
    return size == sizeof(T) ? PoolOf<T>().Allocate() : ::operator new(size);
}
template <class T> void PooledDelete(void* memory, size_t size)
{
    if (size == sizeof(T)) PoolOf<T>().Free(memory);
    else ::operator delete(memory);
}

}  // namespace ov
