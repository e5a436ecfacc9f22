// TSmallObjectPool: room for many small objects, cut from large blocks instead of one allocation each.
#include "platform/core/small_object_pool.h"
#include "platform/core/address_checker.h"

#include "platform/core/large_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <mutex>

#if defined(OV_ADDRESS_CHECKER)
#include <sanitizer/asan_interface.h>
#endif

namespace ov {

namespace {

constexpr size_t kPoolLargePage = size_t(2) << 20;

// Under the address checker the kinds' objects come from the global allocator one by one: it
// holds freed room back a while and reports a stale pointer into it with where the room was
// freed. Room a pool hands out itself is poisoned while it is not handed out, so a stale
// pointer into it is reported too.
#if defined(OV_ADDRESS_CHECKER)
constexpr bool kPooled = false;
void Poison(const void* room, size_t size)
{
    ASAN_POISON_MEMORY_REGION(room, size);
}
void Unpoison(const void* room, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(room, size);
}
#else
constexpr bool kPooled = true;
void Poison(const void*, size_t) { }
void Unpoison(const void*, size_t) { }
#endif

}  // namespace

void TSmallObjectPool::TBlockFree::operator()(char* block) const
{
    std::free(block);
}

TSmallObjectPool::~TSmallObjectPool() = default;

char* TSmallObjectPool::NewBlock(size_t& size)
{
    // Blocks double up to the large-page size, so that a small sheet takes little and a
    // large one is backed by large pages. The smaller ones are cut from one shared block of
    // a large page, which the first of them makes: a page-by-page start costs a small-page
    // fault every few objects, several times what it takes to make them.
    size = nextBlock_;
    nextBlock_ = std::min(nextBlock_ * 2, kPoolLargePage);
    if (size < kPoolLargePage && size <= shareLeft_) {
        char* block = shared_;
        shared_ += size;
        shareLeft_ -= size;
        blockBytes_ += size;
        return block;
    }
    const size_t made = std::max(size, kPoolLargePage);
    void* block = std::aligned_alloc(kPoolLargePage, made);
    if (!block) throw std::bad_alloc();
    Poison(block, made);
    std::unique_ptr<char, TBlockFree> owned(static_cast<char*>(block));
    AdviseLargePages(block, made);
    blocks_.push_back(std::move(owned));
    blockBytes_ += size;
    if (size < made) {
        shared_ = static_cast<char*>(block) + size;
        shareLeft_ = made - size;
    }
    return static_cast<char*>(block);
}

void* TSmallObjectPool::Allocate(size_t size)
{
    if (size > kLargest) return ::operator new(size);
    const size_t rounded = std::max<size_t>((size + kGrain - 1) / kGrain, 1) * kGrain;
    std::lock_guard<TSpinLock> lock(busy_);
    TSizeClass& room = classes_[rounded / kGrain - 1];
    if (room.Free) {
        TFreeRoom* free = room.Free;
        Unpoison(free, sizeof(TFreeRoom));
        room.Free = free->Next;
        Poison(free, rounded);
        Unpoison(free, size);
        return free;
    }
    if (room.Left < rounded) {
        // What is left of the class's part of a block is too small for anything of its size.
        size_t blockSize = 0;
        room.Next = NewBlock(blockSize);
        room.Left = blockSize;
    }
    void* result = room.Next;
    room.Next += rounded;
    room.Left -= rounded;
    Unpoison(result, size);
    return result;
}

void TSmallObjectPool::Free(void* room, size_t size) noexcept
{
    if (!room) return;
    if (size > kLargest) {
        ::operator delete(room);  // unsized: not every compiler offers the sized form by default
        return;
    }
    const size_t rounded = std::max<size_t>((size + kGrain - 1) / kGrain, 1) * kGrain;
    std::lock_guard<TSpinLock> lock(busy_);
    TSizeClass& sizeClass = classes_[rounded / kGrain - 1];
    Unpoison(room, sizeof(TFreeRoom));
    auto* free = new (room) TFreeRoom {sizeClass.Free};
    sizeClass.Free = free;
    Poison(room, rounded);
}

void* AllocatePooled(TSmallObjectPool& pool, size_t size)
{
    return kPooled ? pool.Allocate(size) : ::operator new(size);
}

void FreePooled(TSmallObjectPool& pool, void* room, size_t size) noexcept
{
    if (kPooled)
        pool.Free(room, size);
    else
        ::operator delete(room);  // unsized: not every compiler offers the sized form by default
}

size_t TSmallObjectPool::BlockBytes() const
{
    std::lock_guard<TSpinLock> lock(busy_);
    return blockBytes_;
}

}  // namespace ov
