// Large buffers: room for tens of megabytes, backed by large pages where the system has them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace ov {

// Asks the system to back the range with large pages before it is first touched: filling a
// fresh buffer of tens of megabytes page by page costs more than the copying itself. A hint
// only; it does nothing for ranges below a few megabytes or where the system lacks it.
void AdviseLargePages(void* data, size_t size);

// Makes the pages of the range resident at once, ahead of the writes that would otherwise
// fault them in one by one. On a virtual machine a first write to a fresh 4 KB page costs
// 10-15 us; pages made resident in one call cost about 1 us each, and their first writes about
// half of the fault they no longer take. Only for room that is about to be written whole: every
// page of the range counts as used memory from then on. A hint only; where the system lacks
// it, the pages fault in on their first writes as before.
void PopulatePages(void* data, size_t size);

// Gives bytes room for at least capacity bytes, keeping its content; a large new buffer is
// advised large pages before the content is copied in.
void ReserveLarge(std::vector<uint8_t>& bytes, size_t capacity);

// From this size on, room is taken in whole large pages.
inline constexpr size_t kLargeRoomFrom = size_t(1) << 20;

// Room of size bytes in pages of its own, not cleared by us (fresh pages read as zero). From
// kLargeRoomFrom on it starts on a large-page boundary and spans whole large pages, so that
// every page of it can be a large one: the system backs only whole aligned large pages that
// way, and filling room of megabytes one small page at a time costs several times the
// writing. std::bad_alloc when the system refuses. Given back by FreePages with the same size.
void* AllocatePages(size_t size);
void FreePages(void* room, size_t size) noexcept;

// Room of a fixed size, freed with the object: from the global allocator when small, from
// AllocatePages from kLargeRoomFrom on. Not cleared. Move only.
class TLargeRoom {
public:
    TLargeRoom() = default;
    explicit TLargeRoom(size_t size)
        : data_(size >= kLargeRoomFrom ? AllocatePages(size) : ::operator new(size ? size : 1)), size_(size)
    {
    }
    TLargeRoom(TLargeRoom&& other) noexcept : data_(other.data_), size_(other.size_)
    {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    TLargeRoom& operator=(TLargeRoom&& other) noexcept
    {
        if (this != &other) {
            Free();
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    TLargeRoom(const TLargeRoom&) = delete;
    TLargeRoom& operator=(const TLargeRoom&) = delete;
    ~TLargeRoom() { Free(); }

    void* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void Free() noexcept
    {
        if (!data_) return;
        if (size_ >= kLargeRoomFrom)
            FreePages(data_, size_);
        else
            ::operator delete(data_);
        data_ = nullptr;
    }

    void* data_ = nullptr;
    size_t size_ = 0;
};

// An allocator for containers that may grow to megabytes: small room from the global
// allocator, room from kLargeRoomFrom on in whole large pages.
template <class T> struct TLargeRoomAllocator {
    using value_type = T;

    TLargeRoomAllocator() = default;
    template <class U> TLargeRoomAllocator(const TLargeRoomAllocator<U>&) noexcept { }

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        const size_t size = count * sizeof(T);
        if (size >= kLargeRoomFrom) return static_cast<T*>(AllocatePages(size));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* room, size_t count) noexcept
    {
        if (count * sizeof(T) >= kLargeRoomFrom)
            FreePages(room, count * sizeof(T));
        else
            std::allocator<T>().deallocate(room, count);
    }
    template <class U> bool operator==(const TLargeRoomAllocator<U>&) const noexcept { return true; }
};

// A vector that may grow to megabytes.
template <class T> using TLargeVector = std::vector<T, TLargeRoomAllocator<T>>;

}  // namespace ov
