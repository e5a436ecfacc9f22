// Tests of pictures above the decoding limit in every kind of file: each is decoded reduced, to
// the same pixels as the same picture as a plain PNG, and painted from them.
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/decoded_pictures.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/png_encoder.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/gfx/picture_test_support.h"

namespace ov {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// 3500 x 2500 pixels, over the limit: decoded every second pixel of every second row. Stripes
// of 7 columns and bands of 5 rows in four colours, so that a pixel taken from the wrong column
// or row, or a row taken upside down, shows.
constexpr int32_t kHugeWidth = 3500, kHugeHeight = 2500;
constexpr uint32_t kHugeColours[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu};

// The colour index of every pixel, row by row, worked out once for all the files.
const std::vector<uint8_t>& HugeIndices()
{
    static const std::vector<uint8_t> indices = [] {
        std::vector<uint8_t> all(size_t(kHugeWidth) * size_t(kHugeHeight));
        for (int32_t y = 0; y < kHugeHeight; ++y)
            for (int32_t x = 0; x < kHugeWidth; ++x)
                all[size_t(y) * size_t(kHugeWidth) + size_t(x)] = uint8_t((x / 7 + 2 * (y / 5 % 2) + y / 1250) % 4);
        return all;
    }();
    return indices;
}

uint8_t HugeIndex(int32_t x, int32_t y)
{
    return HugeIndices()[size_t(y) * size_t(kHugeWidth) + size_t(x)];
}

void PutWord(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

// A BMP file with a palette of the four colours: 4 bits uncompressed, top-down, or 8 bits
// run-length compressed, bottom-up as such files are.
std::vector<uint8_t> HugeBmp(bool runLengths)
{
    const int bits = runLengths ? 8 : 4;
    const bool topDown = !runLengths;
    std::vector<uint8_t> pixels;
    const size_t rowBytes = ((size_t(kHugeWidth) * size_t(bits) + 31) / 32) * 4;
    for (int32_t stored = 0; stored < kHugeHeight; ++stored) {
        const int32_t y = topDown ? stored : kHugeHeight - 1 - stored;
        if (runLengths) {
            for (int32_t x = 0; x < kHugeWidth;) {
                int32_t run = 1;
                while (x + run < kHugeWidth && run < 255 && HugeIndex(x + run, y) == HugeIndex(x, y)) ++run;
                pixels.push_back(uint8_t(run)), pixels.push_back(HugeIndex(x, y));
                x += run;
            }
            pixels.push_back(0), pixels.push_back(0);  // the end of the row
            continue;
        }
        const size_t at = pixels.size();
        pixels.resize(at + rowBytes, 0);
        for (int32_t x = 0; x < kHugeWidth; ++x) pixels[at + size_t(x) / 2] |= uint8_t(HugeIndex(x, y) << ((x & 1) ? 0 : 4));
    }
    if (runLengths) pixels.push_back(0), pixels.push_back(1);  // the end of the picture
    const uint32_t offset = 14 + 40 + 4 * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    PutWord(out, uint32_t(offset + pixels.size()), 4), PutWord(out, 0, 4), PutWord(out, offset, 4);
    PutWord(out, 40, 4), PutWord(out, uint32_t(kHugeWidth), 4);
    PutWord(out, uint32_t(topDown ? -kHugeHeight : kHugeHeight), 4);
    PutWord(out, 1, 2), PutWord(out, uint32_t(bits), 2), PutWord(out, runLengths ? 1 : 0, 4);
    PutWord(out, uint32_t(pixels.size()), 4), PutWord(out, 3780, 4), PutWord(out, 3780, 4);
    PutWord(out, 4, 4), PutWord(out, 0, 4);
    for (uint32_t colour : kHugeColours) PutWord(out, colour & 0xFFFFFFu, 4);  // blue, green, red, 0
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TRasterImage HugePicture()
{
    TRasterImage image(kHugeWidth, kHugeHeight);
    for (int32_t y = 0; y < kHugeHeight; ++y)
        for (int32_t x = 0; x < kHugeWidth; ++x) image.SetPixel(x, y, kHugeColours[HugeIndex(x, y)]);
    return image;
}

// An interlaced 8-bit RGB PNG: the seven passes of the picture one after another, each row
// with filter 0.
std::vector<uint8_t> HugeInterlacedPng()
{
    constexpr int32_t startRow[7] = {0, 0, 4, 0, 2, 0, 1}, startCol[7] = {0, 4, 0, 2, 0, 1, 0};
    constexpr int32_t rowStep[7] = {8, 8, 8, 4, 4, 2, 2}, colStep[7] = {8, 8, 4, 4, 2, 2, 1};
    std::vector<uint8_t> raw;
    for (int pass = 0; pass < 7; ++pass) {
        for (int32_t y = startRow[pass]; y < kHugeHeight; y += rowStep[pass]) {
            raw.push_back(0);
            for (int32_t x = startCol[pass]; x < kHugeWidth; x += colStep[pass]) {
                const uint32_t c = kHugeColours[HugeIndex(x, y)];
                raw.push_back(uint8_t(c >> 16)), raw.push_back(uint8_t(c >> 8)), raw.push_back(uint8_t(c));
            }
        }
    }
    return test::PngFileOf(uint32_t(kHugeWidth), uint32_t(kHugeHeight), 8, 2, true, raw, 6);
}

int AppendGifBytes(GifFileType* file, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// An interlaced GIF of the four colours: its lines in the order of the four passes.
std::vector<uint8_t> HugeGif()
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    // The lines of the index table as they are: GIF pixels are colour indices too.
    GifColorType colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = {GifByteType(kHugeColours[i] >> 16), GifByteType(kHugeColours[i] >> 8), GifByteType(kHugeColours[i])};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, kHugeWidth, kHugeHeight, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, kHugeWidth, kHugeHeight, true, nullptr);
    std::vector<GifPixelType> indices = HugeIndices();
    auto putLine = [&](int32_t y) { EGifPutLine(gif, indices.data() + size_t(y) * size_t(kHugeWidth), kHugeWidth); };
    constexpr int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = start[pass]; y < kHugeHeight; y += step[pass]) putLine(y);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Sets the shared budget for one test and puts the old one back.
class HugeKindsBudget {
public:
    explicit HugeKindsBudget(size_t bytes) : old_(TDecodedPictures::Shared().Budget())
    {
        TDecodedPictures::Shared().SetBudget(bytes);
    }
    ~HugeKindsBudget() { TDecodedPictures::Shared().SetBudget(old_); }

private:
    size_t old_;
};

TEST(HugePictureKinds, EveryKindIsDecodedReducedAsThePlainPngAndPainted)
{
    HugeKindsBudget budget(size_t(256) << 20);
    ASSERT_EQ(TGraphic::ReductionFactor(kHugeWidth, kHugeHeight), 2);
    const TRasterImage whole = HugePicture();
    const auto plain = LoadGraphic("PNG", EncodePNG(whole));
    const auto reference = plain->Decode();
    ASSERT_EQ(reference->Width(), kHugeWidth / 2);
    ASSERT_EQ(reference->Height(), kHugeHeight / 2);
    for (int32_t y = 0; y < reference->Height(); ++y)
        for (int32_t x = 0; x < reference->Width(); ++x)
            ASSERT_EQ(reference->Pixel(x, y), whole.Pixel(2 * x, 2 * y)) << x << "," << y;

    struct TKind {
        const char* What;
        const char* Format;
        std::vector<uint8_t> Bytes;
    };
    const TKind kinds[] = {
        {"BMP of 24 bits", "BMP", EncodeBMP24(whole)},
        {"BMP of 4 bits, top-down", "BMP", HugeBmp(false)},
        {"BMP of 8-bit run lengths", "BMP", HugeBmp(true)},
        {"interlaced PNG", "PNG", HugeInterlacedPng()},
        {"interlaced GIF", "GIF", HugeGif()},
    };
    for (const TKind& kind : kinds) {
        SCOPED_TRACE(kind.What);
        const auto graphic = LoadGraphic(kind.Format, kind.Bytes);
        ASSERT_EQ(graphic->Width(), kHugeWidth);
        ASSERT_EQ(graphic->Height(), kHugeHeight);
        // Painted small, it is decoded to about the size shown (every fifth pixel), not boxed.
        TRecordingCanvas canvas(96, 96);
        graphic->Paint(canvas, {0, 0, 350, 250});
        EXPECT_THAT(canvas.LogText(), HasSubstr("StretchDraw 0,0,350,250 700x500"));
        EXPECT_THAT(canvas.LogText(), Not(HasSubstr("LineTo")));
        const auto image = graphic->Decode();
        ASSERT_EQ(image->Width(), reference->Width());
        ASSERT_EQ(image->Height(), reference->Height());
        size_t differing = 0;
        for (size_t i = 0; i < image->Pixels().size(); ++i) differing += image->Pixels()[i] != reference->Pixels()[i];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
}  // namespace ov
