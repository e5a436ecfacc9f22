// Stateless drawing routines of the paint engine and the dialogs: border sides in their line
// styles, object frames, outlines, patterned lines, gradients, tiled and stretched graphics,
// the shaded background of forms. All work in device units of the canvas; widths in twips go
// through the given resolution. Each routine gives back the pen and brush it changes.
#pragma once

#include <cstdint>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;
class TGraphic;

// Sides of DrawBorderSide.
inline constexpr int32_t wpBorderSideLeft = 0, wpBorderSideTop = 1, wpBorderSideRight = 2, wpBorderSideBottom = 3;

// The width a border of this type is drawn with (twips): 0 for "no line", twice the type's
// minimum when the width is below it, the width as it is for types outside 2..28.
int32_t BorderMinWidth(int32_t type, int32_t width);

// The width of a border given a style but no width ("brdrs" without "brdrw"): 0.75 pt, the line
// other programs draw for it. Borders thinner than this are drawn as the thinnest line the
// device has.
constexpr int32_t kUnsizedBorderTwips = 15;

// One side of a border inside (x, y, x + width, y + height). The joins say which neighbouring
// sides carry a border too, so that double lines meet at the corners.
void DrawBorderSide(TCanvas& canvas, int32_t type, int32_t widthTwips, bool joinBottom, bool joinRight, bool joinTop,
                    bool joinLeft, int32_t side, int32_t height, int32_t width, int32_t y, int32_t x, TColor colour,
                    int32_t yResolution, int32_t xResolution);

// The frame of an embedded object; flags: 1 thin, 2 and 4 wider pens, 8 a shadow.
void DrawObjectFrame(TCanvas& canvas, int32_t x, int32_t y, bool outside, TColor colour, int32_t resolution,
                     uint32_t flags, int32_t height, int32_t width);

void FrameRectangle(TCanvas& canvas, int32_t x, int32_t y, TColor colour, int32_t penWidth, int32_t height,
                    int32_t width);

// A dotted (style 1), dash-dot (2) or dashed (0) line drawn as computed segments, for devices
// on which styled pens do not scale.
void DrawPatternLine(TCanvas& canvas, int32_t step, TPoint from, int32_t style, int32_t pattern, TPoint to);

void GradientFillRect(TCanvas& canvas, const TRect& rect, TColor startColour, bool alongX, TColor endColour);

// Copies of the graphic from the rectangle's top-left corner, scaled when the scale is not 1.
void DrawGraphicTiled(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, double scale);

// The background of a form: the graphic tiled or stretched, or grey bands from 192 down by
// depth levels.
void DrawBackground(TCanvas& canvas, const TRect& rect, int32_t depth, bool alongX, bool mirror,
                    const TGraphic* graphic, bool tile, TColor brushColour, bool reverse);

// The marker records written into metafile output are in engine/model/gdi_comments.h.

}  // namespace ov
