// TCanvasMapping: logical-to-device arithmetic.
#include "platform/gfx/canvas_mapping.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// Converts points and rectangles between logical units and device pixels. ToDevice folds the world
// transform and the window-to-viewport mapping into one matrix; LPtoDP applies it and DPtoLP
// applies its inverse. Arithmetic stays in double until RoundToInt, which sends halves away from
// zero.
int32_t RoundToInt(double v)
{
    return int32_t(std::lround(v));
}

// Maps all four corners, since rotation or a negative scale can move any corner to any side; the
// minima and maxima put the sides back in order.
TRect MapRect(const TXForm& t, const TRect& r)
{
    double x[4], y[4];
    t.Apply(r.Left, r.Top, x[0], y[0]);
    t.Apply(r.Right, r.Top, x[1], y[1]);
    t.Apply(r.Left, r.Bottom, x[2], y[2]);
    t.Apply(r.Right, r.Bottom, x[3], y[3]);
    return {RoundToInt(*std::min_element(x, x + 4)), RoundToInt(*std::min_element(y, y + 4)),
            RoundToInt(*std::max_element(x, x + 4)), RoundToInt(*std::max_element(y, y + 4))};
}

}  // namespace

TXForm TXForm::Then(const TXForm& n) const
{
    TXForm r;
    r.eM11 = eM11 * n.eM11 + eM12 * n.eM21;
    r.eM12 = eM11 * n.eM12 + eM12 * n.eM22;
    r.eM21 = eM21 * n.eM11 + eM22 * n.eM21;
    r.eM22 = eM21 * n.eM12 + eM22 * n.eM22;
    r.eDx = eDx * n.eM11 + eDy * n.eM21 + n.eDx;
    r.eDy = eDx * n.eM12 + eDy * n.eM22 + n.eDy;
    return r;
}

void TXForm::Apply(double x, double y, double& outX, double& outY) const
{
    outX = x * eM11 + y * eM21 + eDx;
    outY = x * eM12 + y * eM22 + eDy;
}

TXForm TXForm::Inverse() const
{
    double det = eM11 * eM22 - eM12 * eM21;
    // Checked before the divisions below; with the identity, DPtoLP hands back its input
    // unchanged.
    if (det == 0.0) return {};
    TXForm r;
    r.eM11 = eM22 / det;
    r.eM12 = -eM12 / det;
    r.eM21 = -eM21 / det;
    r.eM22 = eM11 / det;
    // Uses the already inverted elements of r, so they must be set first.
    r.eDx = -(eDx * r.eM11 + eDy * r.eM21);
    r.eDy = -(eDx * r.eM12 + eDy * r.eM22);
    return r;
}

TXForm TCanvasMapping::ToDevice() const
{
    TXForm page;
    double sx = 1.0, sy = 1.0;
    if (MapMode == mmAnisotropic && WindowExt.cx != 0 && WindowExt.cy != 0) {
        // With X origins 100 (window) and 20 (viewport) and extents 1000 and 500, sx is 0.5 and
        // eDx is 20 - 50 = -30, so page x 300 maps to 120. Without the cast, 500 / 1000 would be
        // 0.
        sx = double(ViewportExt.cx) / WindowExt.cx;
        sy = double(ViewportExt.cy) / WindowExt.cy;
    }
    page.eM11 = sx;
    page.eM22 = sy;
    page.eDx = ViewportOrg.X - WindowOrg.X * sx;
    page.eDy = ViewportOrg.Y - WindowOrg.Y * sy;
    return World.Then(page);
}

TPoint TCanvasMapping::LPtoDP(TPoint p) const
{
    double x, y;
    ToDevice().Apply(p.X, p.Y, x, y);
    return {RoundToInt(x), RoundToInt(y)};
}

TPoint TCanvasMapping::DPtoLP(TPoint p) const
{
    double x, y;
    ToDevice().Inverse().Apply(p.X, p.Y, x, y);
    return {RoundToInt(x), RoundToInt(y)};
}

TRect TCanvasMapping::LPtoDP(const TRect& r) const
{
    return MapRect(ToDevice(), r);
}

TRect TCanvasMapping::DPtoLP(const TRect& r) const
{
    return MapRect(ToDevice().Inverse(), r);
}

}  // namespace ov
