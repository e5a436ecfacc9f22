// The colours the gutter's and the rulers' own pictures share.
#pragma once

#include <cstdint>

#include "platform/gfx/raster_image.h"

namespace ov::picture_colours {

inline constexpr uint32_t kClear = 0;
inline constexpr uint32_t kBlack = MakeArgb(255, 0, 0, 0);
inline constexpr uint32_t kDark = MakeArgb(255, 64, 64, 64);
inline constexpr uint32_t kGrey = MakeArgb(255, 150, 150, 150);
inline constexpr uint32_t kWhite = MakeArgb(255, 255, 255, 255);

}  // namespace ov::picture_colours
