// Helpers of the picture tests: fixture files.
#include "tests/platform/gfx/picture_test_support.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace ov::test {

// A missing file is reported without stopping the test; the caller then goes on with an empty
// vector.
std::vector<uint8_t> ReadPictureFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> PngFileOf(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, bool interlaced,
                               const std::vector<uint8_t>& filteredRows, int level)
{
    // compressBound gives the worst-case size. compress2 replaces packed with the size really
    // used, so the buffer is trimmed to it afterwards.
    uLongf packed = compressBound(uLong(filteredRows.size()));
    std::vector<uint8_t> idat(packed);
    compress2(idat.data(), &packed, filteredRows.data(), uLong(filteredRows.size()), level);
    idat.resize(packed);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // PNG stores its numbers with the high byte first: a width of 37 becomes 0, 0, 0, 37.
    auto put32 = [](std::vector<uint8_t>& v, uint32_t n) {
        for (int shift = 24; shift >= 0; shift -= 8) v.push_back(uint8_t(n >> shift));
    };
    // The length counts the body alone, while the CRC covers the type and the body, so the two are
    // joined before the sum is taken.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
        put32(out, uint32_t(body.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        put32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    };
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    // The two zeros are the compression and filter methods, the only ones PNG defines.
    header.insert(header.end(), {depth, colourType, 0, 0, uint8_t(interlaced ? 1 : 0)});
    chunk("IHDR", header);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return out;
}

}  // namespace ov::test
