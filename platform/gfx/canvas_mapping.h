// TCanvasMapping: how a canvas turns logical units into device pixels (map mode, window and
// viewport origins and extents, world transform).
#pragma once

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace ov {

enum TMapMode : uint8_t {
    mmText,  // one logical unit is one device pixel; only the origins apply
    mmAnisotropic  // window extent logical units span viewport extent device pixels, per axis
};

// A transform x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct TXForm {
    double eM11 = 1.0;
    double eM12 = 0.0;
    double eM21 = 0.0;
    double eM22 = 1.0;
    double eDx = 0.0;
    double eDy = 0.0;

    bool operator==(const TXForm&) const = default;
    bool IsIdentity() const { return *this == TXForm {}; }
    // First this, then next.
    TXForm Then(const TXForm& next) const;
    void Apply(double x, double y, double& outX, double& outY) const;
    // The inverse; a transform that cannot be inverted gives the identity.
    TXForm Inverse() const;
};

// Logical (world) coordinates go through the world transform to page coordinates, then
// through the window-to-viewport mapping to device pixels:
//   device = (page - WindowOrg) * ViewportExt / WindowExt + ViewportOrg   (mmAnisotropic)
//   device = page - WindowOrg + ViewportOrg                              (mmText)
struct TCanvasMapping {
    TMapMode MapMode = mmText;
    TPoint WindowOrg;
    TSize WindowExt {1, 1};
    TPoint ViewportOrg;
    TSize ViewportExt {1, 1};
    TXForm World;

    bool operator==(const TCanvasMapping&) const = default;

    // The whole logical-to-device transform.
    TXForm ToDevice() const;
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;
    // The device rectangle covered by a logical one (normalised, corners rounded).
    TRect LPtoDP(const TRect& r) const;
    TRect DPtoLP(const TRect& r) const;
};

}  // namespace ov
