// TPen and TBrush: how a canvas draws lines and fills areas.
#pragma once

#include <cstdint>

#include "platform/gfx/color.h"

namespace ov {

enum TPenStyle : uint8_t {
    psSolid,
    psDash,  // long dashes
    psDot,  // dots
    psDashDot,
    psDashDotDot,
    psClear,  // no line at all
    psInsideFrame  // solid; the outline of a shape lies inside its bounds
};

// How the pen combines with what is already drawn.
enum TPenMode : uint8_t {
    pmCopy,  // the pen colour
    pmXor,  // pen colour exclusive-or the pixel (drawing twice restores the picture)
    pmNot  // the inverse of the pixel, whatever the pen colour
};

// Width is in logical units; 0 draws the thinnest line the device has (one device pixel,
// whatever the mapping), as 1 does with the default mapping.
struct TPen {
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;

    bool operator==(const TPen&) const = default;
};

enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,  // no fill; text is drawn without background
    bsHorizontal,  // hatches in the brush colour, the rest left as it is
    bsVertical,
    bsFDiagonal,  // lines from top left to bottom right
    bsBDiagonal,  // lines from bottom left to top right
    bsCross,
    bsDiagCross
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;

    bool operator==(const TBrush&) const = default;
};

}  // namespace ov
