// Tests of PNG writing: pixels written and read back through the PNG decoder, with and without
// transparency.
#include "platform/gfx/png_encoder.h"

#include <gtest/gtest.h>

#include "platform/gfx/graphics_error.h"
#include "platform/gfx/png_graphic.h"

namespace ov {
namespace {

TEST(PngEncoderTest, PixelsComeBackAsWritten)
{
    struct TCase {
        const char* What;
        bool Alpha;
    };
    for (const TCase& c : {TCase {"opaque", false}, TCase {"with transparency", true}}) {
        TRasterImage image(7, 5);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                image.SetPixel(x, y, MakeArgb(c.Alpha ? uint8_t(x * 30) : 255, uint8_t(x * 36), uint8_t(y * 50), 200));
        TPNGGraphic png;
        png.LoadFromBytes(EncodePNG(image));
        ASSERT_EQ(png.Width(), 7) << c.What;
        ASSERT_EQ(png.Height(), 5) << c.What;
        const auto backHeld = png.Decode();
        const TRasterImage& back = *backHeld;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                // A fully transparent pixel keeps no colour worth comparing.
                if (c.Alpha && x == 0) continue;
                EXPECT_EQ(back.Pixel(x, y), image.Pixel(x, y)) << c.What << " " << x << "," << y;
            }
    }
    EXPECT_THROW(EncodePNG(TRasterImage()), EGraphicsError);
}

}  // namespace
}  // namespace ov
