/*
 * Draws the ticks and numbers of a ruler, horizontal or vertical, outwards from a zero point.
 * DrawRulerScale sets up the canvas and gathers the measurements into one ScalePass, whose Run
 * walks forward from zero and, if asked, backward. Both walks share the tick spacing that
 * RulerScaleStep picks for the zoom.
 */
#include "engine/editor/ruler_scale.h"

#include <cmath>
#include <string>

#include "platform/gfx/canvas.h"

namespace ov {

// Widens the step until it covers at least 4 by this measure, stopping at 10. At 96 dpi and zoom
// 0.3 an eighth of an inch gives 3.6, so the step becomes 1.
double RulerScaleStep(int32_t resolution, double zoom, TWPRulerUnit units)
{
    double step = units == wrInch ? 0.125 : 0.25;
    for (double next : {1.0, 2.5, 5.0, 10.0}) {
        if (resolution * step * zoom >= 4.0) break;
        step = next;
    }
    return step;
}

namespace {

// Along runs in the ruler's direction and across at right angles to it, both in pixels, so Run
// needs no case for vertical rulers.
struct ScalePass {
    TCanvas& canvas;
    const TWPCustomRuler& ruler;
    bool vertical;
    int32_t start, across;
    double step, pixelsPerUnit;
    int32_t numberHeight;

    void Line(int32_t along1, int32_t along2, int32_t across1, int32_t across2)
    {
        if (vertical) {
            canvas.MoveTo(across1, along1);
            canvas.LineTo(across2, along2);
        } else {
            canvas.MoveTo(along1, across1);
            canvas.LineTo(along2, across2);
        }
    }

    void Number(int32_t at, int32_t value)
    {
        const std::u16string text = [value] {
            std::u16string s;
            for (char ch : std::to_string(value)) s.push_back(char16_t(ch));
            return s;
        }();
        if (!vertical) {
            const int32_t w = canvas.GetTextExtentPoint(text).cx;
            canvas.TextOut(at - w / 2, across - numberHeight / 2, text);
            return;
        }
        // Turned a quarter to the left: the text runs upwards, its top towards the left.
        const int32_t w = canvas.GetTextExtentPoint(text).cx;
        // A text point (x, y) lands at (eDx + y, eDy - x), so starting half the width below the
        // tick centres the number on it.
        TXForm turn;
        turn.eM11 = 0;
        turn.eM12 = -1;
        turn.eM21 = 1;
        turn.eM22 = 0;
        turn.eDx = across - numberHeight / 2;
        turn.eDy = at + w / 2;
        canvas.SetWorldTransform(turn);
        canvas.TextOut(0, 0, text);
        // Without this reset the following ticks would be drawn turned as well.
        canvas.SetWorldTransform(TXForm {});
    }

    // v = 0, step, 2 step, ... while below end units; direction +1 forward, -1 backward.
    // Only the values whose pixel lies on the ruler (offset from the start between first and
    // last) are visited: a page size read from a damaged file must not make a paint walk
    // millions of ticks.
    void Run(double endUnits, int32_t direction, double first, double last)
    {
        const double pixelsPerStep = step * pixelsPerUnit;
        const int64_t from = first > 0 ? int64_t(std::ceil(first / pixelsPerStep)) : 0;
        for (int64_t i = from;; ++i) {
            // Multiplied rather than summed, so a walk that starts late hits the same ticks as one
            // from zero.
            const double v = double(i) * step;
            if (v >= endUnits) break;
            const double offset = v * pixelsPerUnit;
            if (offset > last) break;
            const int32_t at = start + direction * int32_t(std::lround(offset));
            const double frac = v - std::floor(v);
            // Zero gets a short tick, and so do whole units at zoom 0.3 or less. With step 0.25,
            // 0.5 gets the longer tick and 1 its number.
            if (ruler.Zoom > 0.3 && v > 0 && frac < 0.001) {
                Number(at, int32_t(std::trunc(v + 0.001)));
            } else if (v > 0 && std::abs(frac - 0.5) < 0.001) {
                Line(at, at, across - 3, across + 3);
            } else {
                Line(at, at, across - 2, across + 2);
            }
        }
    }
};

}  // namespace

void DrawRulerScale(TCanvas& canvas, const TWPCustomRuler& ruler, bool vertical, int32_t start, int32_t across,
                    int32_t forwardTwips, int32_t backwardTwips)
{
    const int32_t resolution = ruler.Resolution();
    // The negated test also rejects a NaN zoom; a zero scale would make Run divide by zero.
    if (resolution <= 0 || !(ruler.Zoom > 0)) return;
    const bool inch = ruler.Units == wrInch;
    const double unitsPerInch = inch ? 1.0 : 2.54;
    canvas.Pen() = TPen {ruler.ColorLines, 0, psSolid, pmCopy};
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    const TFont keep = canvas.Font();
    canvas.Font().Color = ruler.ColorLines;
    const int32_t numberHeight = canvas.GetTextExtentPoint(u"1").cy;
    ScalePass pass {canvas,
                    ruler,
                    vertical,
                    start,
                    across,
                    RulerScaleStep(resolution, ruler.Zoom, ruler.Units),
                    resolution * ruler.Zoom / unitsPerInch,
                    numberHeight};
    // A number reaches a little beyond its tick.
    const double length = vertical ? ruler.height() : ruler.width(), spare = 50;
    // 1440 twips make an inch: 11906 twips are just over 21 cm, so the 21 is still drawn although
    // the end is exclusive.
    pass.Run(forwardTwips / 1440.0 * unitsPerInch, 1, -start - spare, length - start + spare);
    // Offsets grow towards the ruler's start here, so the visible range is mirrored.
    if (backwardTwips > 0)
        pass.Run(backwardTwips / 1440.0 * unitsPerInch, -1, start - length - spare, double(start) + spare);
    canvas.Font() = keep;
}

}  // namespace ov
