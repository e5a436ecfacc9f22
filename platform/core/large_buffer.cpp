// Large pages for large buffers, through the system's memory advice.
#include "platform/core/large_buffer.h"

#include <sys/mman.h>

#include <new>

namespace ov {

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

}  // namespace

void AdviseLargePages(void* data, size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the range can be advised.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (data == nullptr || last <= first) return;
    // The advice may be refused (an old kernel, large pages turned off); the buffer works as well.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void PopulatePages(void* data, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    // The pages the range touches: their other bytes belong to the same mapping.
    constexpr uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<uintptr_t>(data) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size + kPage - 1) & ~(kPage - 1);
    if (data == nullptr || size == 0) return;
    // Refused by kernels before 5.14: the pages then fault in as they are written.
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void ReserveLarge(std::vector<uint8_t>& bytes, size_t capacity)
{
    if (capacity <= bytes.capacity()) return;
    if (capacity < 2 * kLargePage) {
        bytes.reserve(capacity);
        return;
    }
    std::vector<uint8_t> fresh;
    fresh.reserve(capacity);
    AdviseLargePages(fresh.data(), capacity);
    fresh.insert(fresh.end(), bytes.begin(), bytes.end());
    bytes.swap(fresh);
}

void* AllocatePages(size_t size)
{
    if (size < kLargeRoomFrom) {
        void* room = ::mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED) throw std::bad_alloc();
        return room;
    }
    if (size > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
    // One large page more than needed, then the parts before the first boundary and after
    // the last whole page are given back.
    const size_t whole = (size + kLargePage - 1) & ~(kLargePage - 1);
    const size_t taken = whole + kLargePage;
    void* map = ::mmap(nullptr, taken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(map);
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (first > begin) ::munmap(map, first - begin);
    const uintptr_t end = begin + taken;
    if (end > first + whole) ::munmap(reinterpret_cast<void*>(first + whole), end - (first + whole));
#ifdef MADV_HUGEPAGE
    (void)madvise(reinterpret_cast<void*>(first), whole, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(first);
}

void FreePages(void* room, size_t size) noexcept
{
    if (!room) return;
    if (size < kLargeRoomFrom)
        ::munmap(room, size ? size : 1);
    else
        ::munmap(room, (size + kLargePage - 1) & ~(kLargePage - 1));
}

}  // namespace ov
