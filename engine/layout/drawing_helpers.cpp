/*
 * Draws borders, object frames, patterned lines, gradients, tiled pictures and page backgrounds on
 * a canvas. A border side has its width in twips raised to the minimum of its type, is converted
 * to device units and is then split into filled rectangles; only thin plain or dotted sides use
 * the pen. The functions that set a pen or brush put the caller's back through PenBrushKeeper,
 * though DrawObjectFrame then leaves the pen at width 0. DrawPatternLine draws with whatever pen
 * the caller has set. Nothing is remembered between calls.
 */
#include "engine/layout/drawing_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/model/engine_tables.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphic.h"

namespace ov {

namespace {

// Minimum widths of the border types 0..28 (twips).
constexpr int32_t kBorderMin[29] = {10, 0,  60, 30, 30, 10, 10, 2,   20, 10,  10,  10, 20, 50, 40,
                                    40, 40, 60, 60, 70, 90, 90, 110, 60, 100, 100, 40, 40, 10};

// Restores the pen and brush of a canvas when it goes out of scope.
class PenBrushKeeper {
public:
    // Holds copies of the pen and brush but only a reference to the canvas, which must therefore
    // outlive the keeper.
    explicit PenBrushKeeper(TCanvas& canvas) : canvas_(canvas), pen_(canvas.Pen()), brush_(canvas.Brush()) { }
    ~PenBrushKeeper()
    {
        canvas_.Pen() = pen_;
        canvas_.Brush() = brush_;
    }
    // A copied keeper would restore the old state a second time, at the end of its own scope.
    PenBrushKeeper(const PenBrushKeeper&) = delete;
    PenBrushKeeper& operator=(const PenBrushKeeper&) = delete;

private:
    TCanvas& canvas_;
    TPen pen_;
    TBrush brush_;
};

// Drops empty or inverted rectangles. Callers depend on this, since shortening a line at both
// joined ends can leave it with a negative length.
void Fill(TCanvas& canvas, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (r > l && b > t) canvas.FillRect({l, t, r, b});
}

// Two lines across the band of a side: the first at the band's left (top), the second at its
// right (bottom). The inner one is shortened at each joined end.
void DrawDoubleBand(TCanvas& canvas, int32_t side, const TRect& band, int32_t first, int32_t gap, int32_t second,
                    bool joinStart, bool joinEnd)
{
    const bool vertical = side == wpBorderSideLeft || side == wpBorderSideRight;
    const bool firstIsOuter = side == wpBorderSideLeft || side == wpBorderSideTop;
    // The inner line stops where the inner line of the adjoining side runs. With widths 3, 3 and 3
    // the second line starts at 6, and a joined end is cut by 6 as well.
    const int32_t cut = first + gap;
    for (int line = 0; line < 2; ++line) {
        const int32_t from = line == 0 ? 0 : first + gap;
        const int32_t thick = line == 0 ? first : second;
        // On the left and top sides the second line is the inner one, on the right and bottom
        // sides the first.
        const bool inner = (line == 0) != firstIsOuter;
        const int32_t startCut = inner && joinStart ? cut : 0;
        const int32_t endCut = inner && joinEnd ? cut : 0;
        if (vertical)
            Fill(canvas, band.Left + from, band.Top + startCut, band.Left + from + thick, band.Bottom - endCut);
        else
            Fill(canvas, band.Left + startCut, band.Top + from, band.Right - endCut, band.Top + from + thick);
    }
}

}  // namespace

static void DrawObjectFrameLines(TCanvas& canvas, int32_t x, int32_t y, bool outside, TColor colour, int32_t resolution,
                                 uint32_t flags, int32_t height, int32_t width);

// Type 1 has no width, and types outside 2 to 28 keep the given one. The others get at least twice
// their table entry: type 3 with an entry of 30 turns 20 into 60 but leaves 100 alone.
int32_t BorderMinWidth(int32_t type, int32_t width)
{
    if (type == 1) return 0;
    if (type < 2 || type > 28) return width;
    return std::max(width, 2 * kBorderMin[type]);
}

// Draws one side of the box given by x, y, width and height, with the band lying inside the box.
// The join flags tell at which ends another side meets this one; they matter only for the double
// lines.
void DrawBorderSide(TCanvas& canvas, int32_t type, int32_t widthTwips, bool joinBottom, bool joinRight, bool joinTop,
                    bool joinLeft, int32_t side, int32_t height, int32_t width, int32_t y, int32_t x, TColor colour,
                    int32_t yResolution, int32_t xResolution)
{
    if (type == 1 || side < 0 || side > 3) return;
    PenBrushKeeper keep(canvas);
    // A thin plain or dotted side is a hairline of pen width 0, whatever the resolution. The right
    // and bottom lines sit one unit in, so that they stay within the box.
    if ((type == 0 || type == 5) && widthTwips < kUnsizedBorderTwips) {
        canvas.Pen() = TPen {colour, 0, type == 5 ? psDot : psSolid, pmCopy};
        switch (side) {
        case wpBorderSideLeft:
            canvas.MoveTo(x, y), canvas.LineTo(x, y + height);
            break;
        case wpBorderSideTop:
            canvas.MoveTo(x, y), canvas.LineTo(x + width, y);
            break;
        case wpBorderSideRight:
            canvas.MoveTo(x + width - 1, y), canvas.LineTo(x + width - 1, y + height);
            break;
        default:
            canvas.MoveTo(x, y + height - 1), canvas.LineTo(x + width, y + height - 1);
            break;
        }
        return;
    }
    canvas.Brush() = TBrush {colour, bsSolid};
    const bool vertical = side == wpBorderSideLeft || side == wpBorderSideRight;
    // The thickness of a vertical side runs along x and so uses xResolution; a horizontal one uses
    // yResolution. A width of 60 twips is 25 units at 600 dpi and 4 at 96 dpi.
    const int32_t w = BorderMinWidth(type, widthTwips);
    // A border of any width shows at least one device unit.
    const int32_t p = std::max(1, MulDiv(w, vertical ? xResolution : yResolution, 1440));
    TRect band;
    switch (side) {
    case wpBorderSideLeft:
        band = {x, y, x + p, y + height};
        break;
    case wpBorderSideTop:
        band = {x, y, x + width, y + p};
        break;
    case wpBorderSideRight:
        band = {x + width - p, y, x + width, y + height};
        break;
    default:
        band = {x, y + height - p, x + width, y + height};
        break;
    }
    const int32_t t3 = std::max(1, p / 3), t5 = std::max(1, p / 5);
    // The gaps a and b are what remains beside two thin lines, or beside a thin and a thick one. A
    // band of 15 has t3 = 5, t5 = 3, a = 9 and b = 7. In a band of 1 the gap becomes -1, so both
    // lines fall on the same unit and the border still shows.
    const int32_t a = p - 2 * t5, b = p - t3 - t5;
    // Start and end follow the direction of the side: top to bottom for vertical sides, left to
    // right for horizontal ones.
    const bool joinStart = vertical ? joinTop : joinLeft;
    const bool joinEnd = vertical ? joinBottom : joinRight;
    auto twoLines = [&](int32_t first, int32_t gap, int32_t second) {
        DrawDoubleBand(canvas, side, band, first, gap, second, joinStart, joinEnd);
    };
    switch (type) {
    case 2:
        twoLines(t3, t3, t3);
        break;
    case 4:
    case 13:
    case 16:
    case 19:
    case 22:
        twoLines(t5, a, t5);
        break;
    case 14:
        twoLines(t3, a, t5);
        break;
    case 15:
    case 17:
    case 18:
    case 21:
        // The thin line lies at the left or top of the band on each side of the box, so it is the
        // outer line on the left and top and the inner one on the right and bottom.
        twoLines(t5, b, t3);
        break;
    case 20:
        twoLines(t3, b, t5);
        break;
    case 3: {
        // A raised line: the lit half in the colour, on the bottom and right sides a shadow
        // strip of the same size beside it.
        const int32_t half = std::max(1, p / 2);
        if (side == wpBorderSideTop) {
            Fill(canvas, band.Left, band.Top, band.Right + p / 4, band.Top + half);
        } else if (side == wpBorderSideLeft) {
            Fill(canvas, band.Left, band.Top, band.Left + half, band.Bottom);
        } else if (side == wpBorderSideBottom) {
            Fill(canvas, band.Left, band.Top, band.Right, band.Top + half);
            canvas.Brush().Color = clBtnShadow;
            Fill(canvas, band.Left, band.Top + half, band.Right, band.Top + 2 * half);
        } else {
            const int32_t strip = std::max(1, half * 2 / 3);
            // The lit strip runs on below the band to meet the bottom side. With a band of 12,
            // half is 6, strip is 4 and the overrun is 10 - 6 = 4.
            Fill(canvas, band.Left, band.Top, band.Left + strip, band.Bottom + half * 7 / 4 - half);
            canvas.Brush().Color = clBtnShadow;
            Fill(canvas, band.Left + strip, band.Top, band.Left + 2 * strip, band.Bottom);
        }
        break;
    }
    default:
        Fill(canvas, band.Left, band.Top, band.Right, band.Bottom);
        break;
    }
}

void DrawObjectFrame(TCanvas& canvas, int32_t x, int32_t y, bool outside, TColor colour, int32_t resolution,
                     uint32_t flags, int32_t height, int32_t width)
{
    // The helper's keeper restores the caller's pen as it returns, so the hairline can only be set
    // after this call.
    DrawObjectFrameLines(canvas, x, y, outside, colour, resolution, flags, height, width);
    // Callers rely on a hairline pen afterwards.
    canvas.Pen().Width = 0;
}

static void DrawObjectFrameLines(TCanvas& canvas, int32_t x, int32_t y, bool outside, TColor colour, int32_t resolution,
                                 uint32_t flags, int32_t height, int32_t width)
{
    PenBrushKeeper keep(canvas);
    int32_t pw = 0;
    // Bits 2 and 4 add up to a pen of one, two or three points (1/72 inch): at 144 dpi 2, 4 or 6
    // units. With neither bit the pen stays a hairline.
    if ((flags & 6) == 6)
        pw = resolution * 3 / 72;
    else if (flags & 2)
        pw = resolution / 72;
    else if (flags & 4)
        pw = resolution * 2 / 72;
    // The shadow runs down the right and along the bottom, starting one pen width in from the
    // corners so that it looks offset. It is drawn first, so the frame covers it where they
    // overlap.
    if (flags & 8) {
        const int32_t o = outside ? pw : -(pw / 2);
        canvas.Pen() = TPen {clBtnShadow, pw, psSolid, pmCopy};
        const int32_t rx = x + width - 1 + o, by = y + height - 1 + o;
        canvas.MoveTo(rx, y + pw);
        canvas.LineTo(rx, by);
        canvas.LineTo(x + pw, by);
    }
    if (flags & 7) {
        canvas.Pen() = TPen {colour, pw, psSolid, pmCopy};
        // Without a clear brush the rectangle would paint over the object it frames.
        canvas.Brush().Style = bsClear;
        // The outline moves out by half the pen, at least 1, or in by half the pen. For a pen of
        // 4, the left edge is at x - 2 outside and x + 2 inside.
        const int32_t d = outside ? std::max(1, pw / 2) : -(pw / 2);
        canvas.Rectangle(x - d, y - d, x + width + d - 1, y + height + d - 1);
    }
}

void FrameRectangle(TCanvas& canvas, int32_t x, int32_t y, TColor colour, int32_t penWidth, int32_t height,
                    int32_t width)
{
    PenBrushKeeper keep(canvas);
    canvas.Pen() = TPen {colour, penWidth, psSolid, pmCopy};
    canvas.Brush().Style = bsClear;
    canvas.Rectangle(x, y, x + width, y + height);
}

void DrawPatternLine(TCanvas& canvas, int32_t step, TPoint from, int32_t style, int32_t pattern, TPoint to)
{
    // The step length is never below 2 units, and a pattern of 0 gives exactly 2. A step of 96
    // with pattern 32 gives 3; with pattern 72 the 1.33 is raised to 2.
    double u = pattern != 0 ? double(step) / pattern : 2.0;
    if (!(u >= 2.0)) u = 2.0;
    const double dx = double(to.X) - from.X, dy = double(to.Y) - from.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction, and the division by length below would fail.
    if (length <= 0) return;
    // Each step moves U along the line (the increments keep the line's direction).
    const double incX = dx / length * u, incY = dy / length * u;
    const int64_t steps = std::llround(length / u);
    const int32_t gap = pattern < 17 ? 1 : pattern <= 32 ? 2 : 3;
    const bool straight = dx == 0 || dy == 0;
    double px = from.X, py = from.Y;
    auto advance = [&]() {
        px += incX, py += incY;
        // The rounded step count and the gaps can carry the point past the end, so on horizontal
        // and vertical lines it is held at the end point.
        if (straight) {
            if ((incX > 0 && px > to.X) || (incX < 0 && px < to.X)) px = to.X;
            if ((incY > 0 && py > to.Y) || (incY < 0 && py < to.Y)) py = to.Y;
        }
    };
    for (int64_t i = 0; i < steps; ++i) {
        const int32_t x = int32_t(std::lround(px)), y = int32_t(std::lround(py));
        canvas.MoveTo(x, y);
        const bool dot = style == 1 || (style == 2 && i % 2 == 0);
        if (dot) canvas.LineTo(x + 1, y);
        advance();
        if (!dot) {
            canvas.LineTo(int32_t(std::lround(px)), int32_t(std::lround(py)));
            for (int32_t g = 0; g < gap; ++g) advance();
            // The skipped gap steps count towards the total; otherwise the dashes would run on far
            // beyond the end of the line.
            i += gap;
        }
    }
}

void GradientFillRect(TCanvas& canvas, const TRect& rect, TColor startColour, bool alongX, TColor endColour)
{
    PenBrushKeeper keep(canvas);
    // Colours are resolved first because the channels are read straight from the low three bytes.
    const TColor s = canvas.ResolveColor(startColour), e = canvas.ResolveColor(endColour);
    const int32_t n0 = alongX ? rect.Width() : rect.Height();
    // Keeps the divisor in channel from being zero; an empty rectangle paints no strips. From 0 to
    // 255 over 100 strips, strip 50 gets 127 and the last one 252, so the end colour itself is not
    // quite reached.
    const int32_t n = n0 == 0 ? 1 : n0;
    auto channel = [&](int shift, int32_t i) {
        const int32_t a = int32_t((s >> shift) & 0xFF), b = int32_t((e >> shift) & 0xFF);
        return TColor(a + (b - a) * i / n) << shift;
    };
    canvas.Brush().Style = bsSolid;
    for (int32_t i = 0; i < n0; ++i) {
        canvas.Brush().Color = channel(0, i) | channel(8, i) | channel(16, i);
        if (alongX)
            canvas.FillRect({rect.Left + i, rect.Top, rect.Left + i + 1, rect.Bottom});
        else
            canvas.FillRect({rect.Left, rect.Top + i, rect.Right, rect.Top + i + 1});
    }
}

// Lays whole copies from the top left corner of rect. Those at the right and bottom edges may
// reach beyond it, so a caller that needs a sharp edge has to clip.
void DrawGraphicTiled(TCanvas& canvas, const TRect& rect, const TGraphic* graphic, double scale)
{
    if (!graphic || graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0) return;
    int32_t w = graphic->Width(), h = graphic->Height();
    // A scale within 0.01 of 1 keeps the picture's own size. Otherwise the size is rounded, so 50
    // at a scale of 0.25 becomes 13.
    if (std::fabs(scale - 1.0) >= 0.01) {
        const double sw = std::round(w * scale), sh = std::round(h * scale);
        // A copy under one unit (or beyond any page) would tile forever: nothing is drawn.
        if (!(sw >= 1 && sh >= 1 && sw < 1e7 && sh < 1e7)) return;
        w = int32_t(sw), h = int32_t(sh);
    }
    // The 64-bit counters cannot overflow when rect ends near the 32-bit limit.
    for (int64_t x = rect.Left; x < rect.Right; x += w)
        for (int64_t y = rect.Top; y < rect.Bottom; y += h)
            graphic->Paint(canvas, {int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h)});
}

// Paints a picture if one is given, otherwise a grey gradient from depth, alongX, mirror and
// reverse. An empty picture paints nothing and does not fall back to the gradient.
void DrawBackground(TCanvas& canvas, const TRect& rect, int32_t depth, bool alongX, bool mirror,
                    const TGraphic* graphic, bool tile, TColor brushColour, bool reverse)
{
    PenBrushKeeper keep(canvas);
    if (graphic) {
        if (graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0) return;
        if (graphic->IsMetafile()) {
            // A metafile need not cover its whole area, so the ground is filled first.
            canvas.Brush() = TBrush {brushColour, bsSolid};
            canvas.FillRect(rect);
            graphic->Paint(canvas, rect);
            return;
        }
        if (!tile) {
            graphic->Paint(canvas, rect);
            return;
        }
        // Tiles aligned to the canvas origin; the partial tiles at the edges take only the
        // part of the picture they show.
        const auto imageHeld = graphic->Decode();
        // imageHeld must stay in scope, as it keeps the decoded image alive while this reference
        // is used.
        const TRasterImage& image = *imageHeld;
        const int32_t bw = image.Width(), bh = image.Height();
        if (bw <= 0 || bh <= 0) return;
        // The % operator keeps the sign of v, so negative coordinates need the correction: -3 with
        // a tile of 10 gives 7. The first strip then shows the last 3 rows and the next starts at
        // 0.
        auto floorMod = [](int32_t v, int32_t m) { return ((v % m) + m) % m; };
        for (int64_t y = rect.Top; y < rect.Bottom;) {
            const int32_t sy = floorMod(int32_t(y), bh);
            const int32_t th = int32_t(std::min<int64_t>(bh - sy, rect.Bottom - y));
            for (int64_t x = rect.Left; x < rect.Right;) {
                const int32_t sx = floorMod(int32_t(x), bw);
                const int32_t tw = int32_t(std::min<int64_t>(bw - sx, rect.Right - x));
                canvas.StretchDrawImage({int32_t(x), int32_t(y), int32_t(x + tw), int32_t(y + th)}, image,
                                        {sx, sy, sx + tw, sy + th});
                x += tw;
            }
            y += th;
        }
        return;
    }
    const int32_t n = alongX ? rect.Width() : rect.Height();
    if (n <= 0) return;
    canvas.Brush().Style = bsSolid;
    for (int32_t i = 0; i < n; ++i) {
        int32_t j = reverse ? n - i : i;
        double span = n;
        if (mirror) {
            // Darkest in the middle: the second half runs back.
            span = std::max(1, n / 2);
            if (j > n / 2) j = n - j;
        }
        // The grey starts at 192 and falls by depth over the span, stopping at black. With n = 200
        // and depth 100, strip 100 has level 142; mirrored, the span is 100 and the same strip has
        // 92, after which the levels rise again.
        const int32_t level = std::max(0, 192 - int32_t(std::lround(j / span * depth)));
        canvas.Brush().Color = TColor(level) | TColor(level) << 8 | TColor(level) << 16;
        if (alongX)
            canvas.FillRect({rect.Left + i, rect.Top, rect.Left + i + 1, rect.Bottom});
        else
            canvas.FillRect({rect.Left, rect.Top + i, rect.Right, rect.Top + i + 1});
    }
}

}  // namespace ov
