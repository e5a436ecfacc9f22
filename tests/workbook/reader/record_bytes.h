// Helpers of the workbook reader tests: record sequences and filler bytes written inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov::test {

// Appends one record: its id and length (little-endian words), then its data.
inline void AddRecord(std::vector<uint8_t>& out, uint16_t id, const std::vector<uint8_t>& data)
{
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(data.size()));
    out.push_back(static_cast<uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}

// Bytes that differ from position to position and from seed to seed, so that a byte read from
// the wrong place shows.
inline std::vector<uint8_t> Filled(size_t size, uint8_t seed)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 13 + i / 256);
    return data;
}

}  // namespace ov::test
