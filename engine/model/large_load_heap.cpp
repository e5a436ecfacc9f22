// TLargeLoadHeap: while a file loads, the heap grows at once, in large pages for a large file.
#include "engine/model/large_load_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "platform/core/large_buffer.h"

namespace ov {
namespace {

// The C library's default padding of each heap growth. The library cannot tell its present
// value, and nothing else in the program sets it, so this is what the scope puts back.
constexpr int kDefaultTopPad = 128 * 1024;
// Blocks that make the heap grow. They are small enough never to be mapped apart from the heap,
// so the library's mapping threshold stays as it is.
constexpr size_t kNudgeBytes = 64 * 1024;
constexpr size_t kMaxNudges = 64;
constexpr uintptr_t kPageBytes = 4096;
constexpr size_t kLargePageBytes = size_t(2) << 20;

std::mutex gMutex;
int gScopes = 0;

uintptr_t HeapEnd()
{
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

// Takes blocks from the heap until it grows (by a block and the padding), then frees them:
// they merge back into the heap's free end. Returns the end of the heap before the growth, or
// 0 when it did not grow (a heap with much free room already, or a malloc that does not use the
// heap at all, like a sanitizer's).
uintptr_t GrowHeap()
{
    const uintptr_t before = HeapEnd();
    std::array<void*, kMaxNudges> blocks {};
    size_t taken = 0;
    while (taken < kMaxNudges && HeapEnd() == before) {
        blocks[taken] = std::malloc(kNudgeBytes);
        if (blocks[taken] == nullptr) break;
        ++taken;
    }
    const bool grown = HeapEnd() != before;
    // Freed from the first, so the last one merges them all with the free end at once.
    for (size_t i = 0; i < taken; ++i) std::free(blocks[i]);
    return grown && before != uintptr_t(-1) ? before : 0;
}

}  // namespace

TLargeLoadHeap::TLargeLoadHeap(int64_t inputBytes)
{
    if (inputBytes < kMinResidentInputBytes) return;
    std::lock_guard<std::mutex> lock(gMutex);
    active_ = true;
    if (gScopes++ > 0) return;
    const bool large = inputBytes >= kMinInputBytes;
    // Room for what the load is likely to make: the heap grows by this much past a request.
    const size_t room = large
        ? std::clamp((size_t(inputBytes) * kRoomPerInputByte + kLargePageBytes - 1) / kLargePageBytes *
                         kLargePageBytes,
                     kMinRoomBytes, kMaxRoomBytes)
        : (size_t(inputBytes) * kResidentRoomPerInputByte + kPageBytes - 1) & ~(kPageBytes - 1);
    mallopt(M_TOP_PAD, int(room));
    const uintptr_t start = GrowHeap();
    const uintptr_t end = HeapEnd();
    if (start == 0 || end == uintptr_t(-1)) return;
    // The new stretch is advised before any object of the load lands in it. Advice only:
    // without large pages the heap works as before.
    const uintptr_t from = (start + kPageBytes - 1) & ~(kPageBytes - 1);
    if (end <= from) return;
    if (!large) {
        PopulatePages(reinterpret_cast<void*>(from), std::min<size_t>(end - from, room));
        return;
    }
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
}

TLargeLoadHeap::~TLargeLoadHeap()
{
    if (!active_) return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (--gScopes > 0) return;
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

bool TLargeLoadHeap::Active()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gScopes > 0;
}

}  // namespace ov
