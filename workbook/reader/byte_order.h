// Little-endian words in record data, as the workbook formats store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ov::xls {

// The word at a place in the data; 0 where the data ends before it (damaged records read as zeros).
inline uint16_t Word(std::span<const uint8_t> data, size_t at)
{
    return at + 2 <= data.size() ? uint16_t(data[at] | (data[at + 1] << 8)) : 0;
}

// The word at p, which the caller has checked lies inside the data.
inline uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline void PutWord(std::vector<uint8_t>& data, uint16_t value)
{
    data.push_back(uint8_t(value));
    data.push_back(uint8_t(value >> 8));
}

}  // namespace ov::xls
