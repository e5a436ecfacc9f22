// The fuzzer's input read as a stream of choices: bytes, and small numbers from two bytes; past
// the end every read answers 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ov::fuzz {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) { }
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t Int(int32_t range) { return int32_t((Byte() << 8 | Byte()) % range); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace ov::fuzz
