// TRecordBody: the bytes of one record; short bodies (most cells) live inside the object.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace ov::xlsrec {

// Most records of a large sheet are cells of 6 to 16 bytes: keeping those in place saves an
// allocation per cell, and the whole body costs 24 bytes of the record. Longer bodies go to
// the heap. Bodies never pass 65535 bytes; new bytes are zero.
class TRecordBody {
public:
    static constexpr size_t kInline = 16;

    TRecordBody() = default;
    explicit TRecordBody(size_t size) { resize(size); }
    TRecordBody(const uint8_t* bytes, size_t size)
    {
        resize(size);
        if (size > 0) std::memcpy(data(), bytes, size);
    }
    TRecordBody(const std::vector<uint8_t>& bytes) : TRecordBody(bytes.data(), bytes.size()) { }
    TRecordBody(std::span<const uint8_t> bytes) : TRecordBody(bytes.data(), bytes.size()) { }
    TRecordBody(const TRecordBody& other) : TRecordBody(other.data(), other.size()) { }
    TRecordBody(TRecordBody&& other) noexcept
        : storage_(other.storage_), size_(other.size_), capacity_(other.capacity_), onHeap_(other.onHeap_)
    {
        other.size_ = 0;
        other.onHeap_ = false;
    }
    TRecordBody& operator=(TRecordBody other) noexcept
    {
        Release();
        storage_ = other.storage_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        onHeap_ = other.onHeap_;
        other.size_ = 0;
        other.onHeap_ = false;
        return *this;
    }
    ~TRecordBody() { Release(); }

    uint8_t* data() { return onHeap_ ? storage_.Heap : storage_.Inline; }
    const uint8_t* data() const { return onHeap_ ? storage_.Heap : storage_.Inline; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t& operator[](size_t index) { return data()[index]; }
    uint8_t operator[](size_t index) const { return data()[index]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    // Keeps the bytes that fit; new ones are zero.
    void resize(size_t size)
    {
        if (size > Capacity()) {
            auto* bigger = new uint8_t[size];
            std::memcpy(bigger, data(), std::min<size_t>(size_, size));
            Release();
            storage_.Heap = bigger;
            onHeap_ = true;
            capacity_ = static_cast<uint32_t>(size);
        }
        if (size > size_) std::memset(data() + size_, 0, size - size_);
        size_ = static_cast<uint32_t>(size);
    }

private:
    size_t Capacity() const { return onHeap_ ? capacity_ : kInline; }
    void Release()
    {
        if (onHeap_) delete[] storage_.Heap;
        onHeap_ = false;
    }

    union TStorage {
        uint8_t* Heap;
        uint8_t Inline[kInline];
    } storage_ = {};
    uint32_t size_ = 0;
    uint32_t capacity_ : 31 = 0;
    bool onHeap_ : 1 = false;
};

}  // namespace ov::xlsrec
