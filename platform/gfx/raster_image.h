// TRasterImage: decoded picture pixels, 32 bits each with straight alpha.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"

namespace ov {

// Pixels are 0xAARRGGBB values (alpha 255 opaque, 0 transparent; colours not premultiplied),
// row by row from the top. Invariant: Pixels().size() == Width() * Height().
class TRasterImage {
public:
    TRasterImage() = default;
    // Opaque black pixels. EInvalidGraphic when a side is negative or the picture would
    // exceed TBitmap::kMaxPixels.
    TRasterImage(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    void SetPixel(int32_t x, int32_t y, uint32_t argb) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = argb; }
    uint32_t* Row(int32_t y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint32_t* Row(int32_t y) const { return pixels_.data() + size_t(y) * size_t(width_); }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // True when some pixel is not fully opaque.
    bool HasAlpha() const;

    // The part source (clipped to the picture) as plain colours, each pixel blended over
    // background by its alpha.
    TBitmap ToBitmap(TColor background, const TRect& source) const;
    TBitmap ToBitmap(TColor background) const { return ToBitmap(background, {0, 0, width_, height_}); }

    // EInvalidGraphic unless width * height pixels are allowed.
    static void CheckSize(int64_t width, int64_t height);
    // EInvalidGraphic when compressed data of dataSize bytes claims more pixels than any such
    // file can hold: deflate, LZW and JPEG all stay far below kMaxPixelsPerByte, so a damaged
    // header cannot make a tiny file allocate a huge picture.
    static void CheckClaim(int64_t width, int64_t height, uint64_t dataSize);
    static constexpr int64_t kMaxPixelsPerByte = 16384;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

constexpr uint32_t MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace ov
