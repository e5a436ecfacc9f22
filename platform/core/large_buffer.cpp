// Large pages for large buffers, through the system's memory advice.
#include "platform/core/large_buffer.h"

#include <sys/mman.h>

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

}  // namespace ov
