// Tests of how decoded pixels are kept: within the shared byte budget, a failed decode
// remembered, and a cut-off PNG refused before its picture is allocated.
#include "platform/gfx/decoded_pictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/graphic.h"
#include "platform/gfx/graphics_error.h"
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

}  // namespace
}  // namespace ov
