// TLargeLoadHeap: while a file loads, the heap grows at once, in large pages for a large file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ov {

// A cold load of a file of a few megabytes writes tens of megabytes of fresh heap, and each
// 4 KB page costs its first write a page fault (10-20 us on a virtual machine): that was half
// of the open's time. While a scope of this class is alive, the heap grows at once by room
// for what the load is likely to make, and that stretch is advised for large pages before any
// object lands in it, so it faults in 2 MB at a time. Untouched room costs no memory and goes
// back when the heap next shrinks after the load. For a file below a megabyte the room is
// about what such a load takes, in small pages made resident at once, which costs half of
// faulting them in one by one: a large page would hold mostly nothing, and the heap's free end
// lies wherever earlier blocks left it. Files of a few kilobytes are left alone.
// Scopes may nest and may live on several threads; the first one alive does the work, and the
// last one to end puts the C library's settings back.
class TLargeLoadHeap {
public:
    static constexpr int64_t kMinInputBytes = int64_t(1) << 20;
    // The room is this many bytes per byte of input, within the bounds below.
    static constexpr size_t kRoomPerInputByte = 8;
    static constexpr size_t kMinRoomBytes = size_t(32) << 20;
    static constexpr size_t kMaxRoomBytes = size_t(256) << 20;
    // Loads from this size up to kMinInputBytes: room made resident, this many bytes per byte
    // of input (what a load of HTML or RTF text takes of the heap, a copy of the file included).
    static constexpr int64_t kMinResidentInputBytes = int64_t(32) << 10;
    static constexpr size_t kResidentRoomPerInputByte = 3;

    // A scope for a load of inputBytes of input; inert below kMinResidentInputBytes.
    explicit TLargeLoadHeap(int64_t inputBytes);
    ~TLargeLoadHeap();
    TLargeLoadHeap(const TLargeLoadHeap&) = delete;
    TLargeLoadHeap& operator=(const TLargeLoadHeap&) = delete;

    // Whether a scope of a load is alive.
    static bool Active();

private:
    bool active_ = false;
};

}  // namespace ov
