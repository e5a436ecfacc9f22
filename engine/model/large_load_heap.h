// TLargeLoadHeap: while a large file loads, the heap grows at once and in large pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ov {

// A cold load of a file of a few megabytes writes tens of megabytes of fresh heap, and each
// 4 KB page costs its first write a page fault (10-20 us on a virtual machine): that was half
// of the open's time. While a scope of this class is alive, the heap grows at once by room
// for what the load is likely to make, and that stretch is advised for large pages before any
// object lands in it, so it faults in 2 MB at a time. Untouched room costs no memory and goes
// back when the heap next shrinks after the load. Loads of small files are left alone: a
// large page is resident whole from its first write.
// Scopes may nest and may live on several threads; the first one alive does the work, and the
// last one to end puts the C library's settings back.
class TLargeLoadHeap {
public:
    static constexpr int64_t kMinInputBytes = int64_t(1) << 20;
    // The room is this many bytes per byte of input, within the bounds below.
    static constexpr size_t kRoomPerInputByte = 8;
    static constexpr size_t kMinRoomBytes = size_t(32) << 20;
    static constexpr size_t kMaxRoomBytes = size_t(256) << 20;

    // A scope for a load of inputBytes of input; inert below kMinInputBytes.
    explicit TLargeLoadHeap(int64_t inputBytes);
    ~TLargeLoadHeap();
    TLargeLoadHeap(const TLargeLoadHeap&) = delete;
    TLargeLoadHeap& operator=(const TLargeLoadHeap&) = delete;

    // Whether a scope of a large load is alive.
    static bool Active();

private:
    bool active_ = false;
};

}  // namespace ov
