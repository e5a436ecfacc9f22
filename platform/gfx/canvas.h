// TCanvas: the abstract surface that layout measures on and painters draw on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas_mapping.h"
#include "platform/gfx/clip_region.h"
#include "platform/gfx/color.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/raster_image.h"

namespace ov {

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 2;  // fill the rectangle with the background colour first
constexpr uint32_t ETO_CLIPPED = 4;  // draw nothing outside the rectangle

// Text alignment: where the reference point of TextOut and ExtTextOut lies on the text.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;
constexpr uint32_t TA_HORIZONTAL_MASK = 6;
constexpr uint32_t TA_VERTICAL_MASK = 24;

// DrawText flags (single-line layout only).
constexpr uint32_t DT_LEFT = 0;
constexpr uint32_t DT_CENTER = 1;
constexpr uint32_t DT_RIGHT = 2;
constexpr uint32_t DT_TOP = 0;
constexpr uint32_t DT_VCENTER = 4;
constexpr uint32_t DT_BOTTOM = 8;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// Background modes for text: TRANSPARENT leaves the cells behind the characters as they are,
// OPAQUE fills them with the background colour.
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// Everything SaveDC saves and RestoreDC brings back.
struct TCanvasState {
    TFont Font;
    TPen Pen;
    TBrush Brush;
    TPoint PenPos;
    uint32_t TextAlign = TA_LEFT | TA_TOP;
    TClipRegion Clip;  // device pixels
    TCanvasMapping Mapping;
    // The background of text. Like the class-library canvas, selecting a brush sets them: a
    // change of Brush (seen at the next call that uses them) makes BkColor the brush colour
    // and BkMode OPAQUE for a solid brush, TRANSPARENT otherwise. SetBkMode and SetBkColor
    // override them until the brush changes again.
    int32_t BkMode = OPAQUE;
    TColor BkColor = clWhite;
    TBrush BrushSeen;
};

// Where a piece of text lands: the left end of its baseline and one advance per UTF-16 unit.
struct TTextPlacement {
    double X = 0;  // left edge of the first character
    double BaselineY = 0;
    std::vector<int32_t> Advances;
    int32_t Width = 0;  // sum of the advances
    TTextMetric Metrics;
    TRect Cell() const;  // (X, baseline - ascent, X + Width, baseline + descent)
};

// A surface to measure and draw on. All coordinates are logical units (see geometry.h) and
// go through the mapping; pen widths and font heights are logical units too. Pen, brush and
// font are plain values that a call uses as they are at the time of the call. Canvases are
// not copyable.
class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // ---- Current objects ----
    TFont& Font() { return state_.Font; }
    TPen& Pen() { return state_.Pen; }
    TBrush& Brush() { return state_.Brush; }
    const TCanvasState& State() const { return state_; }

    // ---- Device ----
    virtual int32_t PixelsPerInchX() const = 0;  // logical pixels per inch of the device
    virtual int32_t PixelsPerInchY() const = 0;
    virtual TSize DeviceSize() const = 0;  // device pixels
    // A plain colour for any colour value, as this canvas draws it: system colours in the
    // scheme the backend knows (by default that of ColorToRGB).
    virtual TColor ResolveColor(TColor c) const;

    // ---- Lines and shapes (pen for outlines, brush for fills) ----
    virtual void MoveTo(int32_t x, int32_t y);
    // A line from the pen position to (x, y), which is not drawn itself; then the pen is there.
    virtual void LineTo(int32_t x, int32_t y) = 0;
    // Outline with the pen and fill with the brush; the outline runs through the outermost
    // pixels of (left, top) - (right, bottom), whose right and bottom sides are excluded. With
    // a clear pen the brush fills exactly those pixels.
    virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                           int32_t cornerHeight) = 0;
    virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void Polygon(std::span<const TPoint> points) = 0;  // closed, filled
    virtual void Polyline(std::span<const TPoint> points) = 0;  // open, not filled
    // Fill with the brush, no outline. FrameRect: a one-unit frame in the brush colour.
    virtual void FillRect(const TRect& r) = 0;
    virtual void FrameRect(const TRect& r) = 0;
    virtual void SetPixel(int32_t x, int32_t y, TColor color) = 0;
    // Inverts every pixel of the rectangle; inverting twice restores the picture. Devices
    // without pixels of their own (PDF files, printers) ignore it, as they ignore pen modes.
    virtual void InvertRect(const TRect& r) = 0;

    // ---- Pictures ----
    virtual void Draw(int32_t x, int32_t y, const TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TRect& r, const TBitmap& bitmap) = 0;
    // Copies the pixels source of image (clipped to it) stretched into dest, blending by
    // alpha. This default blends over white and hands the result to StretchDraw; backends that
    // can blend over what is drawn override it.
    virtual void StretchDrawImage(const TRect& dest, const TRasterImage& image, const TRect& source);

    // ---- Off-screen buffers ----
    // A new canvas on an off-screen picture of the given size in device pixels, white, at this
    // canvas's resolution, to paint now and copy onto this canvas later with CopyRect.
    virtual std::unique_ptr<TCanvas> CreateBuffer(TSize size) = 0;
    // Copies the device pixels sourceRect of source (a buffer that CreateBuffer made) onto
    // dest of this canvas (logical units, stretched when the sizes differ).
    virtual void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) = 0;
    // Throws EGraphicsError for a buffer size that is negative or beyond TBitmap::kMaxPixels.
    static void CheckBufferSize(TSize size);

    // ---- Text ----
    // Draws at the reference point (x, y) placed by the text alignment, with the font's own
    // advances, in the font colour, with the background mode.
    virtual void TextOut(int32_t x, int32_t y, std::u16string_view text) = 0;
    // Like TextOut, but each UTF-16 unit i advances by dx[i] (an empty dx means the font's own
    // advances; a dx shorter than the text is completed with them). ETO_OPAQUE fills rect with
    // the background colour first; ETO_CLIPPED clips the text to rect. rect may be null when
    // neither option is given.
    virtual void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                            std::span<const int32_t> dx) = 0;
    virtual bool GetTextMetrics(TTextMetric& metrics) const = 0;
    // The advance of each character first..last into widths (which must hold them all).
    virtual bool GetCharWidth(char16_t first, char16_t last, std::span<int32_t> widths) = 0;
    // Width: the sum of the characters' advances (no kerning); height: tmHeight.
    virtual TSize GetTextExtentPoint(std::u16string_view text) = 0;
    int32_t TextWidth(std::u16string_view text) { return GetTextExtentPoint(text).cx; }
    int32_t TextHeight(std::u16string_view text) { return GetTextExtentPoint(text).cy; }

    // One line of text placed in a rectangle by the DT_ flags and clipped to it (unless
    // DT_NOCLIP); with DT_END_ELLIPSIS a text too wide loses characters at its end for "...".
    // Line breaks are not interpreted. Answers the height of the text (tmHeight).
    int32_t DrawText(const TRect& r, std::u16string_view text, uint32_t flags);

    virtual void SetTextAlign(uint32_t align);
    uint32_t GetTextAlign() const { return state_.TextAlign; }
    virtual void SetBkMode(int32_t mode);
    int32_t GetBkMode() const;
    virtual void SetBkColor(TColor color);
    TColor GetBkColor() const;

    // Data for whoever reads the output as a document (a metafile-like marker); a canvas that
    // has no use for it ignores it.
    virtual void GdiComment(std::span<const uint8_t> data);

    // ---- Clipping (rectangles in logical units, kept in device pixels) ----
    virtual void SelectClipRect(const TRect& r);
    virtual void RemoveClip();
    virtual void IntersectClipRect(const TRect& r);
    virtual void ExcludeClipRect(const TRect& r);
    // The bounding box of the clip area in logical units; the whole device without clipping.
    TRect ClipRect() const;

    // ---- Mapping ----
    virtual void SetMapMode(TMapMode mode);
    virtual void SetWindowOrg(int32_t x, int32_t y);
    virtual void SetWindowExt(int32_t cx, int32_t cy);
    virtual void SetViewportOrg(int32_t x, int32_t y);
    virtual void SetViewportExt(int32_t cx, int32_t cy);
    virtual void SetWorldTransform(const TXForm& xform);
    const TCanvasMapping& Mapping() const { return state_.Mapping; }

    // ---- State ----
    // Saves the whole state (objects, pen position, text settings, clip, mapping) and answers
    // its level, from 1 up. RestoreDC(level) goes back to that level (and drops the later
    // ones); a negative level counts back from the last save (-1 = the last one). A level
    // that does not exist changes nothing and answers false.
    virtual int32_t SaveDC();
    virtual bool RestoreDC(int32_t level);

protected:
    // Where the text of TextOut/ExtTextOut lands under the current font and alignment.
    TTextPlacement PlaceText(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> dx);
    TCanvasState& MutableState() { return state_; }

private:
    void SyncBackground() const;

    mutable TCanvasState state_;
    std::vector<TCanvasState> saved_;
};

}  // namespace ov
