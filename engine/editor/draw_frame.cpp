/*
 * Draws a dotted drag frame in XOR mode, so drawing it again at the same place erases it. Drawn
 * records whether it is on the canvas, and a visible frame must be toggled off before its geometry
 * changes and on again afterwards. Without a canvas, Toggle asks for a repaint instead and leaves
 * Drawn alone.
 */
#include "engine/editor/draw_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/canvas.h"

namespace ov {

TRect TWPDrawFrameVar::Bounds() const
{
    return TRect {X - 1, Y - 1, X + Width + 1, Y + Height + 1};
}

void TWPDrawFrameVar::Toggle()
{
    if (!(Drawn || Active)) return;
    if (!Canvas) {
        if (Invalidate) Invalidate(Bounds());
        return;
    }
    const TPen keepPen = Canvas->Pen();
    const TBrush keepBrush = Canvas->Brush();
    Canvas->Pen() = TPen {clWhite, 1, psDot, pmXor};
    Canvas->Brush().Style = bsClear;
    Canvas->Rectangle(X, Y, X + Width, Y + Height);
    Canvas->Rectangle(X - 1, Y - 1, X + Width + 1, Y + Height + 1);
    Canvas->Pen() = keepPen;
    Canvas->Brush() = keepBrush;
    Drawn = !Drawn;
}

void TWPDrawFrameVar::Start(TCanvas* canvas, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (Drawn && Canvas == canvas) Toggle();
    Drawn = false;
    Canvas = canvas;
    Kind = kind;
    X = x, Y = y, Width = width, Height = height;
    Active = true;
    Counter1 = Counter2 = 0;
    Toggle();
}

void TWPDrawFrameVar::Move(int32_t dx, int32_t dy, int32_t& accX, int32_t& accY)
{
    if (dx == 0 && dy == 0) return;
    if (Drawn) Toggle();
    X += dx, Y += dy;
    accX += dx, accY += dy;
    Toggle();
}

void TWPDrawFrameVar::Resize(int32_t dx, int32_t dy, int32_t& accX, int32_t& accY, int32_t handle)
{
    if (dx == 0 && dy == 0) return;
    if (Drawn) Toggle();
    const double ratio = (Width < 5 || Height < 5) ? 1.0 : double(Height) / double(Width);
    static constexpr int8_t kSigns[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    if (handle < 1 || handle > 8) handle = 5;
    // Handles run clockwise from 1 at the top left, and the signs make an outward drag positive:
    // handle 1 with dx = -10 gives dw = 10.
    const int32_t dw = kSigns[handle][0] * dx, dh = kSigns[handle][1] * dy;
    const int32_t oldW = Width, oldH = Height;
    // Even handles are sides and stretch freely. Corners keep the ratio and follow the smaller
    // movement: 200 by 100 with dw = 10 and dh = 40 becomes 210 by 105.
    if (handle % 2 == 0) {
        Width += dw, Height += dh;
    } else if (std::abs(dw) < std::abs(dh)) {
        Width += dw;
        Height = int32_t(std::lround(Width * ratio));
    } else {
        Height += dh;
        Width = int32_t(std::lround(Height / ratio));
    }
    Width = std::max(1, Width), Height = std::max(1, Height);
    // The side opposite the dragged handle stays where it was.
    if (handle == 1 || handle == 7 || handle == 8) X -= Width - oldW;
    if (handle == 1 || handle == 2 || handle == 3) Y -= Height - oldH;
    accX += dx, accY += dy;
    Toggle();
}

void TWPDrawFrameVar::SetActive(bool active)
{
    if (active) {
        Active = true;
        if (!Drawn) Toggle();
    } else {
        // Toggle does nothing unless Drawn or Active is set, so it has to run before Active is
        // cleared.
        if (Drawn || (Active && !Canvas)) Toggle();
        Active = false;
    }
}

}  // namespace ov
