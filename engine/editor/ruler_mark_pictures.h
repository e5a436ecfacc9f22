// The pictures of the horizontal ruler's marks: one strip of 11 columns of 11 x 15 pixels, one
// column per mark kind, in four rows (simple design, dimmed, normal design, blue design), drawn
// by code once per process with transparent pixels around each shape.
#pragma once

#include <cstdint>

#include "platform/gfx/raster_image.h"

namespace ov {

inline constexpr int32_t kRulerMarkWidth = 11;
inline constexpr int32_t kRulerMarkRowHeight = 15;
inline constexpr int32_t kRulerMarkKinds = 11;

// The strip, 121 x 60 pixels; built on first use.
const TRasterImage& RulerMarkPictures();

}  // namespace ov
