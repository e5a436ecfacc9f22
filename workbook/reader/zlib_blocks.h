// Deflating and inflating whole memory blocks through zlib, for compressed metafile pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ov::xls {

// The largest picture a compressed metafile may inflate to.
inline constexpr uint64_t kInflateCeiling = uint64_t(256) << 20;

// The zlib stream of data.
std::vector<uint8_t> DeflateBlock(std::span<const uint8_t> data);

// The bytes that the zlib stream data inflates to, or nothing when it is damaged, cut off or
// would grow past ceiling bytes. estimate (what the file claims) only sizes the first output
// block, capped, so a false claim allocates nothing large; the output grows as zlib needs.
std::optional<std::vector<uint8_t>> InflateBlock(std::span<const uint8_t> data, uint64_t estimate,
                                                 uint64_t ceiling = kInflateCeiling);

}  // namespace ov::xls
