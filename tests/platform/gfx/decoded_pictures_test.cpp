// Tests of how decoded pixels are kept: within the shared byte budget, a failed decode
// remembered, and a cut-off PNG refused before its picture is allocated.
#include "platform/gfx/decoded_pictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/gfx/graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/gfx/picture_test_support.h"
#include "tests/support/thrown_message.h"

namespace ov {
namespace {

using ::testing::HasSubstr;

// A picture of a given size whose decodes are counted; it can be made to fail.
class TCountedGraphic : public TGraphic {
public:
    TCountedGraphic(int32_t width, int32_t height, bool broken = false) : width_(width), height_(height), broken_(broken)
    {
        const uint8_t bytes[] = {1, 2, 3};
        LoadFromBytes(bytes);
    }
    std::string FormatName() const override { return "BMP"; }
    int Decodes() const { return decodes_; }
    void Reload()
    {
        const uint8_t bytes[] = {4, 5, 6};
        LoadFromBytes(bytes);
    }

protected:
    void ReadHeader() override { SetSize(width_, height_); }
    TRasterImage DecodePixels() const override
    {
        ++decodes_;
        if (broken_) throw EInvalidGraphic("the body is broken");
        TRasterImage image(width_, height_);
        image.SetPixel(0, 0, 0xFF102030u);
        return image;
    }

private:
    int32_t width_, height_;
    bool broken_;
    mutable int decodes_ = 0;
};

// Sets the shared budget for one test and puts the old one back.
class BudgetScope {
public:
    explicit BudgetScope(size_t bytes) : old_(TDecodedPictures::Shared().Budget())
    {
        TDecodedPictures::Shared().SetBudget(bytes);
    }
    ~BudgetScope() { TDecodedPictures::Shared().SetBudget(old_); }

private:
    size_t old_;
};

constexpr size_t kMiB = size_t(1) << 20;

TEST(DecodedPictures, ManyLargePicturesStayWithinTheBudget)
{
    BudgetScope budget(5 * kMiB / 2);
    // 512 x 512 pixels are 1 MiB decoded: two fit, a third pushes out the least recently used.
    TCountedGraphic a(512, 512), b(512, 512), c(512, 512);
    const auto heldA = a.Decode();
    b.Decode();
    a.Decode();  // used again: kept, b is now the oldest
    c.Decode();
    EXPECT_LE(TDecodedPictures::Shared().BytesKept(), 5 * kMiB / 2);
    EXPECT_EQ(a.Decodes(), 1);
    b.Decode();
    EXPECT_EQ(b.Decodes(), 2) << "b was dropped to make room for c";
    EXPECT_EQ(c.Decodes(), 1);
    // a was dropped for b, but the pixels held stay valid until let go.
    EXPECT_EQ(heldA->Pixel(0, 0), 0xFF102030u);
    EXPECT_LE(TDecodedPictures::Shared().BytesKept(), 5 * kMiB / 2);
}

TEST(DecodedPictures, APictureLargerThanTheBudgetIsShownAndKeptAlone)
{
    BudgetScope budget(kMiB);
    TCountedGraphic small(256, 256), large(1024, 1024);
    small.Decode();
    EXPECT_EQ(large.Decode()->Width(), 1024);
    EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), 4 * kMiB);
    large.Decode();
    EXPECT_EQ(large.Decodes(), 1) << "the last picture used stays, so painting it again does not decode it";
    small.Decode();
    EXPECT_EQ(small.Decodes(), 2);
    EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), kMiB / 4);
}

TEST(DecodedPictures, AGraphicDestroyedOrLoadedAnewLeavesNothingBehind)
{
    BudgetScope budget(8 * kMiB);
    const size_t before = TDecodedPictures::Shared().BytesKept();
    {
        TCountedGraphic a(512, 512);
        a.Decode();
        EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), before + kMiB);
        a.Reload();
        EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), before);
        a.Decode();
        EXPECT_EQ(a.Decodes(), 2);
    }
    EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), before);
}

TEST(DecodedPictures, AFailedDecodeIsNotTriedAgainUntilThePictureIsLoadedAnew)
{
    TCountedGraphic broken(64, 64, true);
    for (int k = 0; k < 3; ++k)
        EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] { broken.Decode(); }), HasSubstr("the body is broken"));
    EXPECT_EQ(broken.Decodes(), 1);
    broken.Reload();
    EXPECT_THROW(broken.Decode(), EInvalidGraphic);
    EXPECT_EQ(broken.Decodes(), 2);
}

TEST(DecodedPictures, ACutOffPngIsRefusedBeforeItsPictureIsAllocated)
{
    // 6000 x 6000 bilevel pixels claimed, 3000 bytes of a 16 KB file there: the header passes,
    // the data cannot inflate to the rows the header claims.
    auto png = LoadGraphic("PNG", test::ReadPictureFixture("picture_huge_truncated.png"));
    ASSERT_EQ(png->Width(), 6000);
    EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] { png->Decode(); }), HasSubstr("cut short"));
}

// A PNG file of width x height pixels: bilevel grey (depth 1, colour type 0) or 8-bit RGB
// (colour type 2), interlaced or not (the rows are a plain picture's all the same, too few
// for the passes: the file is damaged). The left half of every row is black, the right half white,
// and the first row red where it can be.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, bool interlaced = false)
{
    const uint32_t channels = colourType == 2 ? 3 : 1;
    const size_t rowBytes = (size_t(width) * channels * depth + 7) / 8;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    std::vector<uint8_t> row(rowBytes, 0), first(rowBytes, 0);
    for (uint32_t x = width / 2; x < width; ++x) {
        if (depth == 1) {
            row[x / 8] |= uint8_t(0x80 >> (x % 8));
        } else {
            for (uint32_t c = 0; c < channels; ++c) row[x * channels + c] = 255;
        }
    }
    first = row;
    if (colourType == 2)
        for (uint32_t x = 0; x < width / 2; ++x) first[x * 3] = 255;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::vector<uint8_t>& r = y == 0 ? first : row;
        raw.insert(raw.end(), r.begin(), r.end());
    }
    return test::PngFileOf(width, height, depth, colourType, interlaced, raw, 9);
}

TEST(DecodedPictures, AHugePictureIsDecodedReducedRowByRow)
{
    // 16384 x 1024 pixels are 64 MiB decoded whole, twice what one picture may take: they
    // are decoded as every second pixel of every second row.
    struct Case {
        uint8_t depth, colourType;
        uint32_t firstRowLeft;  // the top-left pixel
    };
    for (const Case& c : {Case {1, 0, 0xFF000000u}, Case {8, 2, 0xFFFF0000u}}) {
        auto png = LoadGraphic("PNG", MakePng(16384, 1024, c.depth, c.colourType));
        ASSERT_EQ(png->Width(), 16384);
        EXPECT_EQ(TGraphic::ReductionFactor(16384, 1024), 2);
        const auto image = png->Decode();
        ASSERT_EQ(image->Width(), 8192) << int(c.depth);
        ASSERT_EQ(image->Height(), 512) << int(c.depth);
        EXPECT_LE(int64_t(image->Width()) * image->Height(), TGraphic::kMaxDecodedPixels);
        EXPECT_EQ(image->Pixel(0, 0), c.firstRowLeft) << int(c.depth);
        EXPECT_EQ(image->Pixel(0, 5), 0xFF000000u) << int(c.depth);
        EXPECT_EQ(image->Pixel(4095, 5), 0xFF000000u) << int(c.depth);  // pixel 8190
        EXPECT_EQ(image->Pixel(4096, 5), 0xFFFFFFFFu) << int(c.depth);  // pixel 8192
        EXPECT_EQ(image->Pixel(8191, 511), 0xFFFFFFFFu) << int(c.depth);
    }
    // A JPEG picture is decoded smaller by its library.
    TRasterImage photo(4096, 2100);
    for (int32_t y = 0; y < photo.Height(); ++y)
        for (int32_t x = photo.Width() / 2; x < photo.Width(); ++x) photo.SetPixel(x, y, 0xFFFFFFFFu);
    auto jpeg = LoadGraphic("JPG", EncodeJPEG(photo, 90));
    const auto reduced = jpeg->Decode();
    ASSERT_EQ(reduced->Width(), 2048);
    ASSERT_EQ(reduced->Height(), 1050);
    EXPECT_LT(reduced->Pixel(100, 500) & 0xFFu, 0x10u);
    EXPECT_GT(reduced->Pixel(2000, 500) & 0xFFu, 0xF0u);
    // Pictures within the limit are decoded whole as before.
    EXPECT_EQ(LoadGraphic("PNG", MakePng(4096, 2048, 1, 0))->Decode()->Width(), 4096);
}

TEST(DecodedPictures, AHugePictureIsPaintedFromPixelsReducedToAboutTheSizeShown)
{
    // Shown 100 x 50, a picture of 16384 x 1024 needs no more than twice that: every tenth
    // pixel. Shown large, it is never decoded larger than the budget allows.
    EXPECT_EQ(TGraphic::ShownReductionFactor(16384, 1024, {10, 20, 110, 70}), 10);
    EXPECT_EQ(TGraphic::ShownReductionFactor(16384, 1024, {0, 0, 16384, 1024}), 2);
    EXPECT_EQ(TGraphic::ShownReductionFactor(16384, 1024, {0, 0, 0, 0}), 1024);
    BudgetScope budget(256 * kMiB);
    auto png = LoadGraphic("PNG", MakePng(16384, 1024, 1, 0));
    const size_t before = TDecodedPictures::Shared().BytesKept();
    TRecordingCanvas canvas(96, 96);
    png->Paint(canvas, {10, 20, 110, 70});
    EXPECT_EQ(TDecodedPictures::Shared().BytesKept() - before, size_t(1639) * 103 * sizeof(uint32_t));
    EXPECT_THAT(canvas.LogText(), HasSubstr("StretchDraw 10,20,110,70 1639x103"));
    // Asked for its pixels, it is decoded again as large as the budget allows; painted small
    // again, it is drawn from those without another decode.
    const auto whole = png->Decode();
    EXPECT_EQ(whole->Width(), 8192);
    const size_t kept = TDecodedPictures::Shared().BytesKept();
    canvas.ClearLog();
    png->Paint(canvas, {10, 20, 110, 70});
    EXPECT_EQ(TDecodedPictures::Shared().BytesKept(), kept);
    EXPECT_THAT(canvas.LogText(), HasSubstr("StretchDraw 10,20,110,70 8192x512"));
}

TEST(DecodedPictures, AHugePictureThatCannotBeDecodedIsPaintedAsAPlaceholder)
{
    // Interlaced, its data holds the rows of a plain picture: the passes run out of data.
    auto png = LoadGraphic("PNG", MakePng(16384, 1024, 1, 0, true));
    EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] { png->Decode(); }), HasSubstr("Damaged PNG"));
    TRecordingCanvas canvas(96, 96);
    png->Paint(canvas, {10, 20, 110, 70});
    int boxes = 0, lines = 0;
    for (const std::string& l : canvas.Log()) {
        boxes += l.rfind("Rectangle 10,20,110,70", 0) == 0;
        lines += l.rfind("LineTo", 0) == 0;
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace ov
