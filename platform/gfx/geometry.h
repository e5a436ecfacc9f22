// TPoint, TSize and TRect: the engine's own plane geometry in canvas logical units.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ov {

// Coordinate space: unless a caller says otherwise, points, sizes and rectangles handed to a
// TCanvas are in its logical units, 32-bit integers with x growing to the right and y growing
// downward. With the default mapping a logical unit is one device pixel; the painters set up a
// mapping (TCanvas::SetMapMode and friends) under which one logical unit is one pixel at the
// layout resolution of the page being painted.

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) { }
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t cx = 0;  // width
    int32_t cy = 0;  // height

    constexpr TSize() = default;
    constexpr TSize(int32_t width, int32_t height) : cx(width), cy(height) { }
    constexpr bool operator==(const TSize&) const = default;
};

// A rectangle contains its top and left sides, but not its right and bottom sides: the pixels
// x = Left .. Right - 1 and y = Top .. Bottom - 1. A rectangle with Right <= Left or
// Bottom <= Top is empty.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    constexpr bool operator==(const TRect&) const = default;

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    constexpr TRect Offset(int32_t dx, int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    // The common part of two rectangles; empty rectangles come back as (0, 0, 0, 0).
    constexpr TRect Intersect(const TRect& o) const
    {
        TRect r {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
        return r.IsEmpty() ? TRect {} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr TRect Union(const TRect& o) const
    {
        if (IsEmpty()) return o.IsEmpty() ? TRect {} : o;
        if (o.IsEmpty()) return *this;
        return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
    }
};

// A rectangle from its top-left corner and size.
constexpr TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return {left, top, left + width, top + height};
}

}  // namespace ov
