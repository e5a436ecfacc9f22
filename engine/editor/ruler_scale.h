// The centimetre or inch scale both rulers draw: numbers at whole units (above a zoom of 0.3),
// long ticks at half units and short ticks between, the step growing at small zooms so that
// ticks stay at least 4 pixels apart.
#pragma once

#include <cstdint>

#include "engine/editor/ruler_state.h"
#include "platform/gfx/color.h"

namespace ov {

class TCanvas;

// The shaded band both rulers paint outside the page (a gradient from grey to light).
inline constexpr TColor kRulerShadeGrey = 0xBABABA;
inline constexpr TColor kRulerShadeLight = 0xF0F0EC;

// The step in units (inches or centimetres) for a resolution and a zoom.
double RulerScaleStep(int32_t resolution, double zoom, TWPRulerUnit units);

// Draws the scale of ruler along its length: position 0 at pixel start, forwardTwips after it
// and, when backwardTwips is above 0, that much before it; across is the scale's middle line.
// A vertical scale runs downwards with its numbers turned to read upwards.
void DrawRulerScale(TCanvas& canvas, const TWPCustomRuler& ruler, bool vertical, int32_t start, int32_t across,
                    int32_t forwardTwips, int32_t backwardTwips);

}  // namespace ov
