// Deflating and inflating whole memory blocks through zlib, for compressed metafile pictures.
#include "workbook/reader/zlib_blocks.h"

#include <algorithm>
#include <zlib.h>

#include "platform/core/exception.h"

namespace ov::xls {

std::vector<uint8_t> DeflateBlock(std::span<const uint8_t> data)
{
    uLong bound = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(bound);
    uLongf size = bound;
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Exception("Deflating a picture failed");
    out.resize(size);
    return out;
}

std::optional<std::vector<uint8_t>> InflateBlock(std::span<const uint8_t> data, uint64_t estimate, uint64_t ceiling)
{
    // The first block is the claim, but never more than 64 times the input nor above 16 MB.
    constexpr uint64_t kFirstCap = uint64_t(16) << 20;
    uint64_t first = std::min<uint64_t>({estimate, kFirstCap, uint64_t(data.size()) * 64 + 1024, ceiling});
    std::vector<uint8_t> out(std::max<uint64_t>(first, 64));
    z_stream z {};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    uint64_t done = 0;
    int result = Z_OK;
    while (true) {
        if (done == out.size()) {
            if (out.size() >= ceiling) {
                result = Z_BUF_ERROR;
                break;
            }
            out.resize(std::min<uint64_t>(uint64_t(out.size()) * 2, ceiling));
        }
        z.next_out = out.data() + done;
        z.avail_out = uInt(std::min<uint64_t>(out.size() - done, UINT32_MAX));
        uInt before = z.avail_out;
        result = inflate(&z, Z_NO_FLUSH);
        done += before - z.avail_out;
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        // No progress with output room left: the input is cut off.
        if (result == Z_BUF_ERROR && z.avail_out > 0) break;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(done);
    return out;
}

}  // namespace ov::xls
