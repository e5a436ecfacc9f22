// TCanvas: the state every canvas keeps (objects, text settings, clip, mapping, saved levels).
#include "platform/gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/graphics_error.h"

namespace ov {

// Holds the drawing state that canvases share and lays out text with the measuring calls a backend
// supplies. Most setters only change state_; SaveDC pushes a copy of it and RestoreDC brings one
// back. Clip rectangles pass through the mapping in force at the time of the call, so later
// mapping changes do not move them. Background colour and mode lag behind the brush until
// SyncBackground runs, so the methods that read or set them call it first.
TRect TTextPlacement::Cell() const
{
    int32_t left = int32_t(std::lround(X));
    int32_t baseline = int32_t(std::lround(BaselineY));
    return {left, baseline - Metrics.tmAscent, left + Width, baseline + Metrics.tmDescent};
}

TCanvas::~TCanvas() = default;

void TCanvas::CheckBufferSize(TSize size)
{
    if (size.cx < 0 || size.cy < 0 || int64_t(size.cx) * size.cy > TBitmap::kMaxPixels) {
        throw EGraphicsError("Buffer size " + std::to_string(size.cx) + " x " + std::to_string(size.cy) +
                             " is out of range");
    }
}

TColor TCanvas::ResolveColor(TColor c) const
{
    return ColorToRGB(c);
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    state_.PenPos = {x, y};
}

void TCanvas::SetTextAlign(uint32_t align)
{
    state_.TextAlign = align;
}

// Brush() hands out a reference, so no setter notices a change; comparing with the brush last seen
// finds it. Getters need this as well, hence const on a mutable state_.
void TCanvas::SyncBackground() const
{
    if (state_.Brush == state_.BrushSeen) return;
    state_.BrushSeen = state_.Brush;
    state_.BkColor = state_.Brush.Color;
    state_.BkMode = state_.Brush.Style == bsSolid ? OPAQUE : TRANSPARENT;
}

void TCanvas::SetBkMode(int32_t mode)
{
    // A brush change still pending must be applied first; otherwise the next getter would apply it
    // and overwrite the mode set here.
    SyncBackground();
    state_.BkMode = mode == OPAQUE ? OPAQUE : TRANSPARENT;
}

int32_t TCanvas::GetBkMode() const
{
    SyncBackground();
    return state_.BkMode;
}

void TCanvas::SetBkColor(TColor color)
{
    SyncBackground();
    state_.BkColor = color;
}

TColor TCanvas::GetBkColor() const
{
    SyncBackground();
    return state_.BkColor;
}

void TCanvas::GdiComment(std::span<const uint8_t>)
{
}

void TCanvas::SelectClipRect(const TRect& r)
{
    state_.Clip.Set(state_.Mapping.LPtoDP(r));
}

void TCanvas::RemoveClip()
{
    state_.Clip.Reset();
}

void TCanvas::IntersectClipRect(const TRect& r)
{
    state_.Clip.Intersect(state_.Mapping.LPtoDP(r));
}

void TCanvas::ExcludeClipRect(const TRect& r)
{
    state_.Clip.Exclude(state_.Mapping.LPtoDP(r));
}

TRect TCanvas::ClipRect() const
{
    TRect device = state_.Clip.IsClipped() ? state_.Clip.Bounds() : TRect {0, 0, DeviceSize().cx, DeviceSize().cy};
    return state_.Mapping.DPtoLP(device);
}

void TCanvas::SetMapMode(TMapMode mode)
{
    state_.Mapping.MapMode = mode;
}

void TCanvas::SetWindowOrg(int32_t x, int32_t y)
{
    state_.Mapping.WindowOrg = {x, y};
}

void TCanvas::SetWindowExt(int32_t cx, int32_t cy)
{
    // A zero extent would make the mapping meaningless; it is refused as the system does.
    if (cx != 0 && cy != 0) state_.Mapping.WindowExt = {cx, cy};
}

void TCanvas::SetViewportOrg(int32_t x, int32_t y)
{
    state_.Mapping.ViewportOrg = {x, y};
}

void TCanvas::SetViewportExt(int32_t cx, int32_t cy)
{
    if (cx != 0 && cy != 0) state_.Mapping.ViewportExt = {cx, cy};
}

void TCanvas::SetWorldTransform(const TXForm& xform)
{
    state_.Mapping.World = xform;
}

int32_t TCanvas::SaveDC()
{
    SyncBackground();
    saved_.push_back(state_);
    return int32_t(saved_.size());
}

bool TCanvas::RestoreDC(int32_t level)
{
    int64_t count = int64_t(saved_.size());
    // With 3 saved states, level 1 is index 0 and -1 is index 2; level 4 or -4 falls outside and
    // is refused.
    int64_t index = level < 0 ? count + level : int64_t(level) - 1;
    if (level == 0 || index < 0 || index >= count) return false;
    state_ = saved_[size_t(index)];
    // The restored level is dropped along with the later ones: after going back to level 2 of 3
    // one state is left, and the next SaveDC answers 2 again.
    saved_.resize(size_t(index));
    return true;
}

int32_t TCanvas::DrawText(const TRect& r, std::u16string_view text, uint32_t flags)
{
    std::u16string shown(text);
    int32_t width = TextWidth(shown);
    if ((flags & DT_END_ELLIPSIS) && width > r.Width()) {
        // Drop characters (never half a surrogate pair) until the rest and "..." fit.
        const std::u16string ellipsis = u"...";
        while (!shown.empty()) {
            shown.pop_back();
            // The unit just removed was the low half of a pair if a high half is now last, so that
            // half goes too.
            if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF) shown.pop_back();
            // If nothing fits, the loop ends with an empty text and the dots are drawn alone, even
            // when they are wider than the rectangle.
            if (TextWidth(shown + ellipsis) <= r.Width()) break;
        }
        shown += ellipsis;
        width = TextWidth(shown);
    }
    TTextMetric m;
    GetTextMetrics(m);
    int32_t x = r.Left;
    if (flags & DT_RIGHT) {
        x = r.Right - width;
    } else if (flags & DT_CENTER) {
        x = r.Left + (r.Width() - width) / 2;
    }
    int32_t y = r.Top;
    if (flags & DT_BOTTOM) {
        y = r.Bottom - m.tmHeight;
    } else if (flags & DT_VCENTER) {
        y = r.Top + (r.Height() - m.tmHeight) / 2;
    }
    const uint32_t oldAlign = state_.TextAlign;
    // x and y were worked out for the top left corner of the text, so any other alignment would
    // shift it. The virtual setter is used both ways so that an override sees the change.
    if (oldAlign != (TA_LEFT | TA_TOP)) SetTextAlign(TA_LEFT | TA_TOP);
    ExtTextOut(x, y, (flags & DT_NOCLIP) ? 0 : ETO_CLIPPED, &r, shown, {});
    if (oldAlign != (TA_LEFT | TA_TOP)) SetTextAlign(oldAlign);
    return m.tmHeight;
}

TTextPlacement TCanvas::PlaceText(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> dx)
{
    TTextPlacement p;
    GetTextMetrics(p.Metrics);
    // Advances beyond the end of the text are ignored, which keeps one per UTF-16 unit.
    p.Advances.assign(dx.begin(), dx.begin() + std::min(dx.size(), text.size()));
    if (p.Advances.size() < text.size()) {
        // Complete the advances with the font's own, one character at a time.
        // A surrogate pair is measured whole; its second unit advances by 0.
        for (size_t i = p.Advances.size(); i < text.size(); ++i) {
            char16_t c = text[i];
            bool pair =
                c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pair) {
                p.Advances.push_back(GetTextExtentPoint(text.substr(i, 2)).cx);
                p.Advances.push_back(0);
                ++i;
                continue;
            }
            // Starts at 0, so the advance is 0 if the backend does not write a width.
            int32_t w = 0;
            GetCharWidth(c, c, std::span<int32_t>(&w, 1));
            p.Advances.push_back(w);
        }
    }
    int64_t width = 0;
    for (int32_t a : p.Advances) width += a;
    p.Width = int32_t(width);

    // The masked value is compared whole because the constants share bits: TA_CENTER (6) contains
    // TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8).
    switch (state_.TextAlign & TA_HORIZONTAL_MASK) {
    case TA_RIGHT:
        p.X = double(x) - p.Width;
        break;
    case TA_CENTER:
        // Halved as a double to keep the half pixel: x = 100 and width 15 give 92.5, which Cell
        // rounds to 93.
        p.X = double(x) - p.Width / 2.0;
        break;
    default:
        p.X = x;
        break;
    }
    switch (state_.TextAlign & TA_VERTICAL_MASK) {
    case TA_BASELINE:
        p.BaselineY = y;
        break;
    case TA_BOTTOM:
        p.BaselineY = double(y) - p.Metrics.tmDescent;
        break;
    default:
        // With the top as reference the baseline lies one ascent lower: y = 20 and ascent 12 give
        // 32, and Cell gets back to 20.
        p.BaselineY = double(y) + p.Metrics.tmAscent;
        break;
    }
    return p;
}

void TCanvas::StretchDrawImage(const TRect& dest, const TRasterImage& image, const TRect& source)
{
    // Returns before a bitmap is built when the destination has a zero side or source lies wholly
    // outside the image.
    if (dest.Width() == 0 || dest.Height() == 0 || source.Intersect({0, 0, image.Width(), image.Height()}).IsEmpty())
        return;
    StretchDraw(dest, image.ToBitmap(clWhite, source));
}

}  // namespace ov
