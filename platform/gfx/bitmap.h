// TBitmap: a headless picture of plain colours that canvases can draw, stretched or not.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/color.h"

namespace ov {

// Pixels are plain TColor values (0x00BBGGRR), row by row from the top. Invariant:
// pixels_.size() == Width() * Height().
class TBitmap {
public:
    TBitmap() = default;
    // Throws EGraphicsError when either side is negative or the picture would exceed
    // kMaxPixels; the new pixels are white.
    TBitmap(int32_t width, int32_t height);

    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Throws EGraphicsError like the constructor; keeps no old pixels.
    void SetSize(int32_t width, int32_t height);

    // Outside the picture Pixel gives clNone and SetPixel does nothing.
    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor color);
    void Fill(TColor color);

    const std::vector<TColor>& Pixels() const { return pixels_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<TColor> pixels_;
};

}  // namespace ov
