// TClipRegion: the area a canvas may paint, as disjoint rectangles in device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"

namespace ov {

// Either "no clipping" or a set of disjoint rectangles in device pixels (possibly none, which
// clips everything away). Invariant: with clipping on, no two rectangles overlap and none is
// empty.
class TClipRegion {
public:
    // The stand-in for "everywhere" when a rectangle is cut out of an unclipped region.
    static constexpr TRect kEverywhere {-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

    bool IsClipped() const { return clipped_; }
    const std::vector<TRect>& Rects() const { return rects_; }
    // The bounding box; kEverywhere without clipping.
    TRect Bounds() const;

    void Reset();  // no clipping
    void Set(const TRect& r);  // exactly r
    void Intersect(const TRect& r);  // keep only what lies inside r
    void Exclude(const TRect& r);  // cut r out
    bool Contains(TPoint p) const;

    bool operator==(const TClipRegion&) const = default;

private:
    bool clipped_ = false;
    std::vector<TRect> rects_;
};

}  // namespace ov
