// TClipRegion: rectangle-set arithmetic for clipping.
#include "platform/gfx/clip_region.h"

namespace ov {

// Keeps a clip area as a flag plus a list of disjoint rectangles, which Intersect and Exclude
// rebuild piece by piece. The flag decides what an empty list means: everything is visible while
// it is off, nothing while it is on. Each method therefore tests it before it relies on the list.
TRect TClipRegion::Bounds() const
{
    if (!clipped_) return kEverywhere;
    TRect b;
    for (const auto& r : rects_) b = b.Union(r);
    return b;
}

void TClipRegion::Reset()
{
    clipped_ = false;
    rects_.clear();
}

void TClipRegion::Set(const TRect& r)
{
    clipped_ = true;
    rects_.clear();
    // An empty r leaves clipping on with no rectangles, so nothing can be painted.
    if (!r.IsEmpty()) rects_.push_back(r);
}

void TClipRegion::Intersect(const TRect& r)
{
    if (!clipped_) {
        Set(r);
        return;
    }
    std::vector<TRect> kept;
    for (const auto& own : rects_) {
        TRect part = own.Intersect(r);
        if (!part.IsEmpty()) kept.push_back(part);
    }
    rects_ = std::move(kept);
}

void TClipRegion::Exclude(const TRect& r)
{
    if (r.IsEmpty()) return;
    // An unclipped region has no rectangle to cut from, so it gets one first.
    if (!clipped_) Set(kEverywhere);
    std::vector<TRect> kept;
    for (const auto& own : rects_) {
        TRect cut = own.Intersect(r);
        if (cut.IsEmpty()) {
            kept.push_back(own);
            continue;
        }
        // Up to four pieces around the cut: full-width bands above and below, then the parts
        // left and right of it.
        const TRect pieces[4] = {
            {own.Left, own.Top, own.Right, cut.Top},
            {own.Left, cut.Bottom, own.Right, own.Bottom},
            {own.Left, cut.Top, cut.Left, cut.Bottom},
            {cut.Right, cut.Top, own.Right, cut.Bottom},
        };
        // Cutting (2,3,5,6) from (0,0,10,10) leaves (0,0,10,3), (0,6,10,10), (0,3,2,6) and
        // (5,3,10,6); a cut touching a side gives an empty piece, dropped here.
        for (const auto& p : pieces) {
            if (!p.IsEmpty()) kept.push_back(p);
        }
    }
    rects_ = std::move(kept);
}

bool TClipRegion::Contains(TPoint p) const
{
    if (!clipped_) return true;
    for (const auto& r : rects_) {
        if (r.Contains(p)) return true;
    }
    return false;
}

}  // namespace ov
