// Helpers of the picture tests: fixture files and the pixel comparisons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/raster_image.h"

namespace ov::test {

// The bytes of tests/data/pictures/<name>; a missing file fails the test.
std::vector<uint8_t> ReadPictureFixture(const std::string& name);

// A PNG file of the given header whose image data is the filtered rows (each row its filter
// byte first, interlaced rows pass by pass), compressed at the zlib level given.
std::vector<uint8_t> PngFileOf(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, bool interlaced,
                               const std::vector<uint8_t>& filteredRows, int level);

// The largest difference of one colour channel between the image and raw RGB (or RGBA) bytes
// of the same size; 256 when the sizes differ.
inline int MaxChannelDifference(const TRasterImage& image, const std::vector<uint8_t>& raw, int channels)
{
    if (raw.size() != size_t(image.Width()) * size_t(image.Height()) * size_t(channels)) return 256;
    int worst = 0;
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            const uint32_t p = image.Pixel(x, y);
            const uint8_t* e = raw.data() + (size_t(y) * size_t(image.Width()) + size_t(x)) * size_t(channels);
            const int got[4] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
            for (int c = 0; c < channels; ++c) worst = std::max(worst, std::abs(got[c] - int(e[c])));
        }
    }
    return worst;
}

// The mean difference of the colour channels, as MaxChannelDifference compares them.
inline double MeanChannelDifference(const TRasterImage& image, const std::vector<uint8_t>& raw)
{
    if (raw.size() != size_t(image.Width()) * size_t(image.Height()) * 3) return 256;
    int64_t sum = 0;
    for (size_t i = 0; i < image.Pixels().size(); ++i) {
        const uint32_t p = image.Pixels()[i];
        sum += std::abs(int((p >> 16) & 0xFF) - int(raw[3 * i])) +
            std::abs(int((p >> 8) & 0xFF) - int(raw[3 * i + 1])) + std::abs(int(p & 0xFF) - int(raw[3 * i + 2]));
    }
    return double(sum) / double(raw.size());
}

}  // namespace ov::test
