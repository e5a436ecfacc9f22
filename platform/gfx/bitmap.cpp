// TBitmap: a headless picture of plain colours.
#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <string>

#include "platform/gfx/graphics_error.h"

namespace ov {

// Keeps a picture as one row-major array of colours; SetSize gives the array its length, so y *
// width + x is a valid index for every point the bounds checks let through.
TBitmap::TBitmap(int32_t width, int32_t height)
{
    SetSize(width, height);
}

void TBitmap::SetSize(int32_t width, int32_t height)
{
    // The product is taken in 64 bits because 65536 x 65536 would overflow int32_t. Throwing
    // before any member changes leaves the old picture intact.
    if (width < 0 || height < 0 || int64_t(width) * height > kMaxPixels) {
        throw EGraphicsError("Bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                             " is out of range");
    }
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * size_t(height), clWhite);
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = color;
}

void TBitmap::Fill(TColor color)
{
    std::fill(pixels_.begin(), pixels_.end(), color);
}

}  // namespace ov
