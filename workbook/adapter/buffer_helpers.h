// Little-endian field access inside record bodies and the small string helpers of the record model.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace ov::xlsrec {

// Callers make sure the field lies inside the block (record classes check their minimum size
// when they are made).
inline uint16_t GetWord(const uint8_t* data, size_t offset)
{
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}
inline uint32_t GetLongWord(const uint8_t* data, size_t offset)
{
    return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
        (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}
inline void SetWord(uint8_t* data, size_t offset, uint16_t value)
{
    data[offset] = static_cast<uint8_t>(value);
    data[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void SetLongWord(uint8_t* data, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline double GetDouble(const uint8_t* data, size_t offset)
{
    uint64_t bits = GetLongWord(data, offset) | (static_cast<uint64_t>(GetLongWord(data, offset + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void SetDouble(uint8_t* data, size_t offset, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) data[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The word at offset plus delta; a sum below 0 or above max raises 65214, else it is stored.
void IncWord(uint8_t* data, size_t offset, int32_t delta, int32_t max);
// The same check on a word variable.
void IncMax(uint16_t& word, int32_t delta, int32_t max);
// Adds to the 32-bit value at offset (wrapping).
void IncLongWord(uint8_t* data, size_t offset, int32_t delta);
// word + delta limited to min..max.
void IncWordClamped(uint16_t& word, int32_t delta, int32_t max, int32_t min);

// Bytes of a version-8 string at offset: count field (2 bytes when wide, else 1; none when
// useLength, which gives the count), option byte, run count and far-east size when flagged,
// characters, runs and far-east data. The caller checks the result against its block.
uint64_t GetStrLen(bool wide, const uint8_t* data, size_t offset, bool useLength, uint32_t length);

// True when any character is 256 or above.
bool IsWide(const std::u16string& text);
// Character by character: a wide character keeps its low byte.
void WideToCompressed(const std::u16string& wide, std::string& text);
void CompressedToWide(const std::string& text, std::u16string& wide);

}  // namespace ov::xlsrec
