// TRecordBody: the bytes of one record; short bodies (most cells) live inside the object.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace ov::xlsrec {

// Most records of a large sheet are cells of 6 to 16 bytes: keeping those in place saves an
// allocation per cell. Longer bodies go to the heap. New bytes are zero.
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
    TRecordBody(TRecordBody&& other) noexcept { *this = std::move(other); }
    TRecordBody& operator=(const TRecordBody& other)
    {
        if (this != &other) *this = TRecordBody(other);
        return *this;
    }
    TRecordBody& operator=(TRecordBody&& other) noexcept
    {
        size_ = other.size_;
        heap_ = std::move(other.heap_);
        std::memcpy(inline_, other.inline_, kInline);
        other.size_ = 0;
        return *this;
    }

    uint8_t* data() { return heap_ ? heap_.get() : inline_; }
    const uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t& operator[](size_t index) { return data()[index]; }
    uint8_t operator[](size_t index) const { return data()[index]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    // Keeps the bytes that fit; new ones are zero.
    void resize(size_t size)
    {
        if (size <= kInline && !heap_) {
            if (size > size_) std::memset(inline_ + size_, 0, size - size_);
        } else if (size > capacity()) {
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[size]);
            std::memcpy(bigger.get(), data(), size_);
            std::memset(bigger.get() + size_, 0, size - size_);
            heap_ = std::move(bigger);
            capacity_ = size;
        } else if (size > size_) {
            std::memset(data() + size_, 0, size - size_);
        }
        size_ = size;
    }

private:
    size_t capacity() const { return heap_ ? capacity_ : kInline; }

    std::unique_ptr<uint8_t[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    uint8_t inline_[kInline] = {};
};

}  // namespace ov::xlsrec
