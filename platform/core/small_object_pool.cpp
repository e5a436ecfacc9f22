// TSmallObjectPool: room for many small objects, cut from large blocks instead of one allocation each.
#include "platform/core/small_object_pool.h"

#include "platform/core/large_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <mutex>

namespace ov {

namespace {

constexpr size_t kPoolLargePage = size_t(2) << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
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
        room.Free = free->Next;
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
    auto* free = new (room) TFreeRoom {sizeClass.Free};
    sizeClass.Free = free;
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
