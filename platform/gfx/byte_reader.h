// TByteReader: a bounded little-endian reader of picture data with a sticky error.
#pragma once

#include <cstdint>
#include <span>

namespace ov {

// Reads fields from a byte span without checking each one: a read past the end gives zeros and
// sets Failed(), which stays set; callers check once after a group of fields. Counts from the
// data are checked with Has() before they are multiplied or used to size anything.
class TByteReader {
public:
    explicit TByteReader(std::span<const uint8_t> data) : data_(data) { }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    uint32_t U32BE();
    // count bytes from the position (an empty span and Failed() when they are not there).
    std::span<const uint8_t> Bytes(uint64_t count);
    void Skip(uint64_t count) { Bytes(count); }
    void Seek(uint64_t position);

    // True when count bytes remain (count * size computed without overflow).
    bool Has(uint64_t count, uint64_t size = 1) const;
    uint64_t Position() const { return pos_; }
    uint64_t Remaining() const { return data_.size() - pos_; }
    bool Failed() const { return failed_; }

private:
    std::span<const uint8_t> data_;
    uint64_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace ov
