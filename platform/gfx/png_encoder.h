// EncodePNG: pixels written as a PNG file through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/raster_image.h"

namespace ov {

// An 8-bit RGBA PNG file of the pixels (RGB when every pixel is opaque). EGraphicsError when
// libpng refuses the picture (an empty one included).
std::vector<uint8_t> EncodePNG(const TRasterImage& image);

}  // namespace ov
