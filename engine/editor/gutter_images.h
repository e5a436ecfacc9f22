// The gutter's pictures: 22 squares of 10 x 10 pixels side by side in two strips (normal and
// lit), drawn by our own code the first time a gutter asks and kept for the process.
#pragma once

#include <cstdint>

#include "platform/gfx/raster_image.h"

namespace ov {

// The pictures in strip order: the ordinal is the picture's column in the strips.
enum TWPGutterImage : uint8_t {
    wpgiHasClosedChildren,  // a plus box
    wpgiHasOpenChildren,  // a minus box
    wgpiArrowDown,
    wgpiArrowLeft,
    wgpiIndexParagraph,  // filled dot
    wgpiStdParagraph,  // hollow circle
    wgpiProtected,  // closed lock
    wgpiNotProtected,  // open grey lock
    wgpiHasStyle,  // letter A
    wgpiLevel0,
    wgpiLevel1,
    wgpiLevel2,
    wgpiLevel3,
    wgpiLevel4,
    wgpiLevel5,
    wgpiLevel6,
    wgpiLevel7,
    wgpiLevel8,
    wgpiLevel9,
    wpgiCursor,  // black triangle
    wpgiComment,  // note
    wpgiBookmark,
};

inline constexpr int32_t kGutterImageCount = 22;
inline constexpr int32_t kGutterImageSize = 10;

// A set of pictures: bit n for picture n.
using TWPGutterImages = uint32_t;

constexpr TWPGutterImages GutterImageBit(TWPGutterImage image)
{
    return TWPGutterImages(1) << image;
}

constexpr bool HasGutterImage(TWPGutterImages set, int32_t image)
{
    return image >= 0 && image < kGutterImageCount && ((set >> image) & 1u);
}

// The strip of 220 x 10 pixels with straight alpha; picture i is the square at x = i * 10.
const TRasterImage& GutterImageStrip(bool lit);

}  // namespace ov
