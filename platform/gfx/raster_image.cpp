// TRasterImage: decoded picture pixels, 32 bits each with straight alpha.
#include "platform/gfx/raster_image.h"

#include <algorithm>
#include <string>

#include "platform/gfx/graphics_error.h"

namespace ov {

// The sides come as 64-bit values, so an unsigned 32-bit width from a file header arrives
// unchanged. Dividing the limit by the height avoids a product that could overflow, and the zero
// test keeps the division valid.
void TRasterImage::CheckSize(int64_t width, int64_t height)
{
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX ||
        (height != 0 && width > TBitmap::kMaxPixels / height)) {
        throw EInvalidGraphic("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels is too large");
    }
}

void TRasterImage::CheckClaim(int64_t width, int64_t height, uint64_t dataSize)
{
    // Must come first: it rules out negative sides, which the casts below would turn into huge
    // numbers. Ten bytes then allow 163840 pixels, so 400 x 400 passes and 410 x 400 throws.
    CheckSize(width, height);
    if (uint64_t(width) * uint64_t(height) > dataSize * uint64_t(kMaxPixelsPerByte)) {
        throw EInvalidGraphic("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels cannot be in " + std::to_string(dataSize) + " bytes");
    }
}

TRasterImage::TRasterImage(int32_t width, int32_t height)
{
    // Throws before any memory is asked for.
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * size_t(height), 0xFF000000u);
}

bool TRasterImage::HasAlpha() const
{
    // Stops at the first pixel that is not opaque; an empty picture gives false.
    return std::any_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

TBitmap TRasterImage::ToBitmap(TColor background, const TRect& source) const
{
    // The bitmap has the size of the clipped part, so r's top left corner lands at 0,0 below.
    TRect r = source.Intersect({0, 0, width_, height_});
    TBitmap bitmap(r.Width(), r.Height());
    const uint32_t bgR = GetRValue(background), bgG = GetGValue(background), bgB = GetBValue(background);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const uint32_t* row = Row(y);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            if (a != 255) {
                // Adding 127 rounds to nearest: red 200 with alpha 128 over 100 is (25600 + 12700
                // + 127) / 255 = 150.
                red = (red * a + bgR * (255 - a) + 127) / 255;
                green = (green * a + bgG * (255 - a) + 127) / 255;
                blue = (blue * a + bgB * (255 - a) + 127) / 255;
            }
            bitmap.SetPixel(x - r.Left, y - r.Top, RGB(uint8_t(red), uint8_t(green), uint8_t(blue)));
        }
    }
    return bitmap;
}

}  // namespace ov
