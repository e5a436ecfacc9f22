// Tests of the picture classes: decoding the fixtures against ImageMagick's reading, keeping
// the bytes, the BMP writer, JPEG compression, and damaged files.
#include "platform/gfx/graphic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_graphic.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/gfx/picture_test_support.h"
#include "tests/support/thrown_message.h"

namespace ov {
namespace {

using test::MaxChannelDifference;
using test::ReadPictureFixture;
using ::testing::HasSubstr;

struct FixtureCase {
    const char* file;
    const char* format;  // the name it is loaded by and reports
    const char* expected;  // ImageMagick's RGB
    int tolerance;
};

const FixtureCase kFixtures[] = {
    {"picture.jpg", "JPG", "picture.rgb", 2},
    {"picture_grey.jpg", "JPG", "picture_grey.rgb", 2},
    {"picture_alpha.png", "PNG", "picture_alpha.rgb", 0},
    {"picture_transparent.gif", "GIF", "picture_transparent.rgb", 0},
    {"picture_1.bmp", "BMP", "picture_1.rgb", 0},
    {"picture_8.bmp", "BMP", "picture_8.rgb", 0},
    {"picture_24.bmp", "BMP", "picture_24.rgb", 0},
    {"picture_4.bmp", "BMP", "picture_4.rgb", 0},
    {"picture_rle8.bmp", "BMP", "picture_rle8.rgb", 0},
    {"picture_progressive.jpg", "JPG", "picture_progressive.rgb", 2},
    {"picture_interlaced.gif", "GIF", "picture_interlaced.rgb", 0},
};

TEST(PictureFixtures, DecodeToImageMagicksPixelsAndSaveTheirOwnBytes)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadPictureFixture(c.file);
        auto graphic = LoadGraphic(c.format, bytes);
        EXPECT_EQ(graphic->FormatName(), c.format);
        EXPECT_EQ(graphic->Width(), 37);
        EXPECT_EQ(graphic->Height(), 23);
        EXPECT_LE(MaxChannelDifference(*graphic->Decode(), ReadPictureFixture(c.expected), 3), c.tolerance);
        TMemoryStream saved;
        graphic->SaveToStream(saved);
        EXPECT_TRUE(std::ranges::equal(saved.Bytes(), bytes));
    }
}

TEST(PictureFixtures, AlphaOfPngAndTransparentColourOfGif)
{
    auto png = LoadGraphic("png", ReadPictureFixture("picture_alpha.png"));
    EXPECT_EQ(MaxChannelDifference(*png->Decode(), ReadPictureFixture("picture_alpha.rgba"), 4), 0);
    auto gif = LoadGraphic(".GIF", ReadPictureFixture("picture_transparent.gif"));
    // The white corner (30,17)-(36,22) is the transparent colour; the rest is opaque.
    EXPECT_EQ(gif->Decode()->Pixel(33, 20) >> 24, 0u);
    EXPECT_EQ(gif->Decode()->Pixel(5, 5) >> 24, 255u);
    EXPECT_TRUE(gif->Decode()->HasAlpha());
    EXPECT_FALSE(LoadGraphic("bmp", ReadPictureFixture("picture_24.bmp"))->Decode()->HasAlpha());
}

TEST(PictureFixtures, GifAndPngBecomeBmpWithTheSamePixels)
{
    for (const char* file : {"picture_transparent.gif", "picture_alpha.png"}) {
        SCOPED_TRACE(file);
        auto source = LoadGraphic(file + std::string(file).rfind('.') + 1, ReadPictureFixture(file));
        TBitmapGraphic bmp;
        bmp.Assign(*source->Decode());
        TBitmapGraphic again;
        again.LoadFromBytes(bmp.Data());
        EXPECT_EQ(again.BitsPerPixel(), 24);
        EXPECT_EQ(again.FormatName(), "BMP");
        // The colours stay; alpha is not kept in a 24-bit file.
        const auto rgb = ReadPictureFixture(std::string(file).substr(0, std::string(file).rfind('.')) + ".rgb");
        EXPECT_EQ(MaxChannelDifference(*again.Decode(), rgb, 3), 0);
        EXPECT_EQ(bmp.Data()[0], 'B');
        EXPECT_EQ(bmp.Data().size(), 14u + 40u + 23u * 112u);  // rows of 37 * 3 bytes padded to 112
    }
}

TEST(JpegCompression, QualityOf75KeepsThePictureAndDecodesAsWritten)
{
    auto source = LoadGraphic("BMP", ReadPictureFixture("picture_24.bmp"));
    TJPEGImage jpeg;
    jpeg.Compress(*source->Decode());
    EXPECT_EQ(jpeg.FormatName(), "JPG");
    EXPECT_EQ(jpeg.Width(), 37);
    EXPECT_EQ(jpeg.Data()[0], 0xFF);
    EXPECT_EQ(jpeg.Data()[1], 0xD8);
    // Quality 75 as ImageMagick compresses it (the same library and tables).
    // Rounding in the colour conversions differs a little; the picture is the same. (The source
    // itself is 9 away on average: that is what quality 75 loses on so small a picture.)
    const auto q75 = ReadPictureFixture("picture_q75.rgb");
    EXPECT_LT(test::MeanChannelDifference(*jpeg.Decode(), q75), 1.0);
    EXPECT_LE(MaxChannelDifference(*jpeg.Decode(), q75, 3), 8);
    EXPECT_GT(test::MeanChannelDifference(*source->Decode(), q75), 5.0);
    const auto aHeld = source->Decode();
    const TRasterImage& a = *aHeld;
    // Higher quality makes a larger file.
    EXPECT_GT(EncodeJPEG(a, 95).size(), EncodeJPEG(a, 75).size());
}

TEST(GraphicFormats, CreatedByNameWhateverTheCase)
{
    const std::pair<const char*, const char*> names[] = {{"bmp", "BMP"},  {"DIB", "BMP"}, {"jpeg", "JPG"},
                                                         {".jpg", "JPG"}, {"Png", "PNG"}, {"gif", "GIF"},
                                                         {"wmf", "WMF"},  {"EMF", "WMF"}};
    for (const auto& [name, format] : names) {
        auto graphic = CreateGraphicForFormat(name);
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_EQ(graphic->FormatName(), format) << name;  // an empty metafile says WMF
        EXPECT_TRUE(graphic->Empty());
    }
    EXPECT_EQ(CreateGraphicForFormat("TIFF"), nullptr);
    EXPECT_EQ(CreateGraphicForFormat(""), nullptr);
    EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([] { LoadGraphic("XYZ", std::vector<uint8_t>(10)); }),
                HasSubstr("Unknown picture format \"XYZ\""));
}

TEST(GraphicResolution, ComesFromTheFileWhenItSaysSo)
{
    // ImageMagick writes 72 pixels per inch into BMP and JPEG files it made from nothing.
    auto bmp = LoadGraphic("BMP", ReadPictureFixture("picture_24.bmp"));
    auto jpg = LoadGraphic("JPG", ReadPictureFixture("picture.jpg"));
    EXPECT_EQ(bmp->PixelsPerInchX(), jpg->PixelsPerInchX());
    TBitmapGraphic made;
    made.Assign(TRasterImage(2, 2));
    TBitmapGraphic read;
    read.LoadFromBytes(made.Data());
    EXPECT_EQ(read.PixelsPerInchX(), 96);
    EXPECT_EQ(read.PixelsPerInchY(), 96);
}

// ---- Hand-built bitmaps: the depths and layouts the fixtures do not cover ----

struct TBmpBuilder {
    std::vector<uint8_t> bytes;
    void U16(uint32_t v) { bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    // A file with a 40-byte header; extra (masks, palette) follows the header.
    static std::vector<uint8_t> File(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                                     const std::vector<uint8_t>& extra, const std::vector<uint8_t>& pixels,
                                     uint32_t paletteCount = 0)
    {
        TBmpBuilder b;
        b.bytes = {'B', 'M'};
        b.U32(uint32_t(14 + 40 + extra.size() + pixels.size()));
        b.U32(0);
        b.U32(uint32_t(14 + 40 + extra.size()));
        b.U32(40), b.U32(uint32_t(width)), b.U32(uint32_t(height)), b.U16(1), b.U16(bits);
        b.U32(compression), b.U32(uint32_t(pixels.size())), b.U32(0), b.U32(0), b.U32(paletteCount), b.U32(0);
        b.bytes.insert(b.bytes.end(), extra.begin(), extra.end());
        b.bytes.insert(b.bytes.end(), pixels.begin(), pixels.end());
        return b.bytes;
    }
};

std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    }
    return out;
}

struct HandBmpCase {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint32_t> expected;  // 0xAARRGGBB, rows from the top
};

TEST(BitmapDecoding, DepthsMasksRunLengthsAndRowOrder)
{
    const std::vector<uint8_t> palette2 = Le32({0x00FF0000, 0x000000FF});  // red, blue (B,G,R,0)
    const HandBmpCase cases[] = {
        // 2 x 2, 4 bits, palette of 2; bottom row first: blue red / red blue.
        {"4 bits",
         TBmpBuilder::File(2, 2, 4, 0, palette2, {0x10, 0, 0, 0, 0x01, 0, 0, 0}, 2),
         {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}},
        // Top-down 16 bits 5-6-5: white, pure green.
        {"16 bits 565 top-down",
         [] {
             auto f = TBmpBuilder::File(2, -1, 16, 3, Le32({0xF800, 0x07E0, 0x001F}), {0xFF, 0xFF, 0xE0, 0x07});
             return f;
         }(),
         {0xFFFFFFFF, 0xFF00FF00}},
        // 16 bits without masks are 5-5-5.
        {"16 bits 555", TBmpBuilder::File(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}), {0xFFFF0000}},
        // 32 bits with an alpha mask keep alpha; without one they are opaque.
        {"32 bits alpha mask",
         [] {
             TBmpBuilder b;
             b.bytes = {'B', 'M'};
             b.U32(14 + 56 + 4), b.U32(0), b.U32(14 + 56);
             b.U32(56), b.U32(1), b.U32(1), b.U16(1), b.U16(32), b.U32(3), b.U32(4), b.U32(0), b.U32(0), b.U32(0),
                 b.U32(0);
             b.U32(0x00FF0000), b.U32(0x0000FF00), b.U32(0x000000FF), b.U32(0xFF000000);
             b.bytes.insert(b.bytes.end(), {0x30, 0x20, 0x10, 0x80});
             return b.bytes;
         }(),
         {0x80102030}},
        {"32 bits plain", TBmpBuilder::File(1, 1, 32, 0, {}, {0x30, 0x20, 0x10, 0x00}), {0xFF102030}},
        // RLE8 3 x 2: bottom row a run of three 1s, top row a literal 0 1 0 (padded), end.
        {"RLE8",
         TBmpBuilder::File(3, 2, 8, 1, palette2, {3, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1}, 2),
         {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        // RLE4 4 x 1: a run of 4 alternating 1 0.
        {"RLE4",
         TBmpBuilder::File(4, 1, 4, 2, palette2, {4, 0x10, 0, 1}, 2),
         {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000}},
    };
    for (const HandBmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmapGraphic bmp;
        bmp.LoadFromBytes(c.file);
        ASSERT_EQ(bmp.Decode()->Pixels().size(), c.expected.size());
        EXPECT_EQ(bmp.Decode()->Pixels(), c.expected);
    }
}

// ---- Damaged input: a clear failure, at load or at the first decode ----

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> values)
{
    for (uint8_t v : values) bytes.at(at++) = v;
    return bytes;
}

// The JPEG with its frame header's size replaced.
std::vector<uint8_t> JpegWithSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height)
{
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

struct DamagedCase {
    const char* name;
    const char* format;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(DamagedPictures, FailWithAClearError)
{
    const auto bmp = ReadPictureFixture("picture_24.bmp");
    const auto jpg = ReadPictureFixture("picture.jpg");
    const auto png = ReadPictureFixture("picture_alpha.png");
    const auto gif = ReadPictureFixture("picture_transparent.gif");
    const DamagedCase cases[] = {
        {"empty BMP", "BMP", {}, "does not start with \"BM\""},
        {"BMP cut in its pixels", "BMP", Cut(bmp, bmp.size() - 10), "pixels are cut off"},
        {"BMP cut in its header", "BMP", Cut(bmp, 30), "header is cut off"},
        // Width 0x40000 and height 0x40000: far beyond what we decode.
        {"BMP claiming a huge picture", "BMP", Patched(bmp, 18, {0, 0, 4, 0, 0, 0, 4, 0}), "too large"},
        {"BMP with 7 bits", "BMP", Patched(bmp, 28, {7}), "7 bits per pixel"},
        {"BMP with a pixel offset past the end", "BMP", Patched(bmp, 10, {0xFF, 0xFF, 0, 0}), "pixel offset"},
        {"JPEG cut in half", "JPG", Cut(jpg, jpg.size() / 2), "Damaged JPEG picture"},
        {"JPEG without its start", "JPG", std::vector<uint8_t>(jpg.begin() + 2, jpg.end()), "Damaged JPEG picture"},
        {"PNG cut in half", "PNG", Cut(png, png.size() / 2), "Damaged PNG picture"},
        {"PNG without signature", "PNG", Patched(png, 1, {'X'}), "signature"},
        // The width in IHDR set to 0x7FFF0000.
        {"PNG claiming a huge picture", "PNG", Patched(png, 16, {0x7F, 0xFF, 0, 0}), "Damaged PNG picture"},
        // Sizes we would decode (10000 x 10000), but not from files this small.
        {"GIF claiming a huge picture", "GIF", Patched(gif, 6, {0x10, 0x27, 0x10, 0x27}), "cannot be in 526 bytes"},
        {"JPEG claiming a huge picture", "JPG", JpegWithSize(jpg, 10000, 10000), "cannot be in"},
        {"GIF cut in half", "GIF", Cut(gif, gif.size() / 2), "Damaged GIF picture"},
        {"not a GIF", "GIF", Cut(png, 40), "Damaged GIF picture"},
        {"metafile with nothing", "WMF", std::vector<uint8_t>(10), "Damaged metafile"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] {
                        auto graphic = LoadGraphic(c.format, c.bytes);
                        graphic->Decode();
                    }),
                    HasSubstr(c.message));
    }
}

TEST(DamagedPictures, AFailedLoadLeavesAnEmptyGraphic)
{
    TPNGGraphic png;
    png.LoadFromBytes(ReadPictureFixture("picture_alpha.png"));
    EXPECT_THROW(png.LoadFromBytes(std::vector<uint8_t>(5, 1)), EInvalidGraphic);
    EXPECT_TRUE(png.Empty());
    EXPECT_EQ(png.Width(), 0);
}

TEST(PicturePainting, StretchesThePixelsIntoTheRectangle)
{
    auto bmp = LoadGraphic("BMP", ReadPictureFixture("picture_24.bmp"));
    TRecordingCanvas canvas;
    bmp->Paint(canvas, {10, 20, 84, 66});
    EXPECT_EQ(canvas.LogText(), "StretchDraw 10,20,84,66 37x23\n");
    canvas.ClearLog();
    bmp->Paint(canvas, {10, 20, 10, 66});  // empty: nothing
    EXPECT_EQ(canvas.LogText(), "");
}

}  // namespace
}  // namespace ov
