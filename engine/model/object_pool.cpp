// TObjectPool: storage for many objects of one size, taken from the system in large slabs.
#include "engine/model/object_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/core/large_buffer.h"

#if defined(OV_ADDRESS_CHECKER)
#include <sanitizer/asan_interface.h>
#define OV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define OV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define OV_POISON(p, n) ((void)(p), (void)(n))
#define OV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ov {

// At the start of every slab. Free slots hold the link to the next free slot; slots past
// bumpOffset were never handed out; slots end before endOffset.
struct TObjectPool::Slab {
    Slab* prev = nullptr;
    Slab* next = nullptr;
    void* freeList = nullptr;
    size_t bumpOffset = 0;
    size_t endOffset = 0;
    size_t residentOffset = 0;  // the pages before it are resident
    size_t live = 0;
    bool inPartial = false;
};

namespace {

size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

}  // namespace

TObjectPool::TObjectPool(size_t slotSize, size_t alignment, size_t quarantineSlots) : quarantineSlots_(quarantineSlots)
{
    if (alignment < alignof(void*)) alignment = alignof(void*);
    if (alignment > 16) alignment = 16;
    slotSize_ = RoundUp(slotSize < sizeof(void*) ? sizeof(void*) : slotSize, alignment);
    firstSlot_ = RoundUp(sizeof(Slab), 16);
    slotsPerSlab_ = (kSlabBytes - firstSlot_) / slotSize_;
}

TObjectPool::~TObjectPool()
{
    for (void* slot : quarantine_) Release(slot);
    while (partial_ != nullptr) {
        Slab* slab = partial_;
        UnlinkPartial(slab);
        ReleaseSlab(slab);
    }
    if (spare_ != nullptr) ReleaseSlab(spare_);
}

TObjectPool::Slab* TObjectPool::NewSlab()
{
    // Twice the size, then the unaligned ends go back: the slab starts on a multiple of its size.
    void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kSlabBytes);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + 2 * kSlabBytes;
    if (end > aligned + kSlabBytes) munmap(reinterpret_cast<void*>(aligned + kSlabBytes), end - aligned - kSlabBytes);
    void* memory = reinterpret_cast<void*>(aligned);
    // The first slab is short and in small pages: a large page is resident whole from its
    // first write, and a small document should not pay for the room it never uses. The rest of
    // its range stays untouched. Advice only: without large pages a slab still works.
    const bool first = slabCount_ == 0;
#ifdef MADV_HUGEPAGE
    if (!first) madvise(memory, kSlabBytes, MADV_HUGEPAGE);
#endif
    Slab* slab = new (memory) Slab();
    slab->bumpOffset = firstSlot_;
    slab->endOffset = first ? kFirstSlabBytes : kSlabBytes;
    // A large page is resident whole from its first write; the first slab's small pages are
    // made resident a stretch at a time, ahead of the slots (see Allocate).
    slab->residentOffset = first ? firstSlot_ : kSlabBytes;
    OV_POISON(static_cast<char*>(memory) + firstSlot_, kSlabBytes - firstSlot_);
    ++slabCount_;
    return slab;
}

void TObjectPool::ReleaseSlab(Slab* slab)
{
    OV_UNPOISON(slab, kSlabBytes);
    munmap(slab, kSlabBytes);
    --slabCount_;
}

void TObjectPool::LinkPartial(Slab* slab)
{
    slab->prev = nullptr;
    slab->next = partial_;
    if (partial_ != nullptr) partial_->prev = slab;
    partial_ = slab;
    slab->inPartial = true;
}

void TObjectPool::UnlinkPartial(Slab* slab)
{
    if (slab->prev != nullptr) slab->prev->next = slab->next;
    else partial_ = slab->next;
    if (slab->next != nullptr) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->inPartial = false;
}

void* TObjectPool::Allocate()
{
    std::lock_guard<TSpinLock> lock(lock_);
    if (partial_ == nullptr) {
        Slab* slab = spare_ != nullptr ? spare_ : NewSlab();
        spare_ = nullptr;
        LinkPartial(slab);
    }
    Slab* slab = partial_;
    char* slot;
    if (slab->freeList != nullptr) {
        slot = static_cast<char*>(slab->freeList);
        OV_UNPOISON(slot, slotSize_);
        slab->freeList = *reinterpret_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(slab) + slab->bumpOffset;
        slab->bumpOffset += slotSize_;
        if (slab->bumpOffset > slab->residentOffset) {
            // Filled one by one, each small page would cost its first write a page fault: a
            // stretch of them made resident at once costs about half of that. The stretch grows
            // with the slots already taken, so a small document holds little it does not use.
            const size_t stretch = std::clamp<size_t>(slab->residentOffset, size_t(16) << 10, size_t(64) << 10);
            const size_t from = slab->residentOffset & ~size_t(4095);
            slab->residentOffset = std::min(std::max(from + stretch, slab->bumpOffset), slab->endOffset);
            PopulatePages(reinterpret_cast<char*>(slab) + from, slab->residentOffset - from);
        }
        OV_UNPOISON(slot, slotSize_);
    }
    ++slab->live;
    ++liveCount_;
    if (slab->freeList == nullptr && slab->bumpOffset + slotSize_ > slab->endOffset) UnlinkPartial(slab);
    return slot;
}

void TObjectPool::Free(void* slot)
{
    if (slot == nullptr) return;
    std::lock_guard<TSpinLock> lock(lock_);
    if (quarantineSlots_ > 0) {
        OV_POISON(slot, slotSize_);
        quarantine_.push_back(slot);
        if (quarantine_.size() <= quarantineSlots_) return;
        slot = quarantine_.front();
        quarantine_.pop_front();
    }
    Release(slot);
}

void TObjectPool::Release(void* slot)
{
    OV_UNPOISON(slot, slotSize_);
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(kSlabBytes - 1));
    *static_cast<void**>(slot) = slab->freeList;
    slab->freeList = slot;
    OV_POISON(slot, slotSize_);
    --slab->live;
    --liveCount_;
    if (slab->live > 0) {
        if (!slab->inPartial) LinkPartial(slab);
        return;
    }
    if (slab->inPartial) UnlinkPartial(slab);
    // Empty: kept as the spare, which starts afresh; a spare already kept goes back.
    if (spare_ != nullptr) ReleaseSlab(spare_);
    OV_UNPOISON(slab, kSlabBytes);
    slab->freeList = nullptr;
    slab->bumpOffset = firstSlot_;
    OV_POISON(reinterpret_cast<char*>(slab) + firstSlot_, kSlabBytes - firstSlot_);
    spare_ = slab;
}

size_t TObjectPool::SlabCount() const
{
    std::lock_guard<TSpinLock> lock(lock_);
    return slabCount_;
}

size_t TObjectPool::LiveCount() const
{
    std::lock_guard<TSpinLock> lock(lock_);
    return liveCount_;
}

}  // namespace ov
