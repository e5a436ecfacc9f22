// TRecordingCanvas: a headless canvas that logs every drawing and state call as a line of
// text and measures text with fixed rules, so that layout and painting tests can predict
// every figure without installed fonts.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/canvas.h"

namespace ov {

// Metrics. Let em be the character height: -Font.Height for a negative height,
// Font.Height - Font.Height / 6 for a positive (cell) height, 12 for height 0.
//   tmHeight          = em + em / 5 for a negative or zero height, Font.Height for a positive
//   tmDescent         = tmHeight / 5;  tmAscent = tmHeight - tmDescent
//   tmInternalLeading = tmHeight - em;  tmExternalLeading = em / 10
//   advance of a character = round_half_up(em * tenths * (bold ? 11 : 10) / 100) with tenths
//     0 for control characters (IsControlChar: U+0000..U+001F, U+007F..U+009F),
//     3 for the narrow ones: space ! ' , . : ; I i j l |
//     9 for the wide ones: M W m w
//     6 for every other character (digits, other letters, Polish letters, symbols)
//   tmAveCharWidth = advance of "x", tmMaxCharWidth = advance of "W"
//   tmWeight 700 with fsBold else 400; tmItalic 1 with fsItalic
//   tmCharSet: SYMBOL_CHARSET for the faces "Symbol", "Wingdings" and "Webdings" (any case),
//     else Font.Charset, with DEFAULT_CHARSET reported as ANSI_CHARSET
// All divisions are integer divisions. Examples: Height -10 gives em 10, tmHeight 12,
// tmAscent 10, tmDescent 2, advances 3 / 6 / 9 (bold 3 / 7 / 10); Height -20 gives tmHeight
// 24, tmAscent 20, tmDescent 4, advances 6 / 12 / 18; Height 24 gives em 20 and tmHeight 24.
// The face name plays no part in the widths. A text extent is the sum of the advances by
// tmHeight; a surrogate pair advances like one ordinary character.
//
// The log. Every drawing call adds one line in the call's name, logical coordinates as given:
//   MoveTo 1,2 | LineTo 3,4 | Rectangle 0,0,10,10 | RoundRect 0,0,10,10,4,4
//   Ellipse 0,0,10,10 | Polygon 0,0 10,0 5,5 | Polyline 0,0 10,0 | FillRect 0,0,10,10
//   FrameRect 0,0,10,10 | SetPixel 1,2 clRed | InvertRect 0,0,5,5 | Draw 1,2 10x10
//   StretchDraw 0,0,20,20 10x10 | CreateBuffer 100x50 | CopyRect 0,0,10,10 from 5,5,15,15
//   | TextOut 10,20 "abc"
//   ExtTextOut 10,20 opaque|clipped 0,0,100,20 "abc" [6,6,6]  (options "-", rect "-" when
//     none, the advances as given, "[]" for none) | GdiComment 30 bytes
// Text is written as UTF-8 with " and \ escaped by a backslash. State calls are logged the
// same way: SetTextAlign left|top (left/right/center, top/bottom/baseline), SetBkMode
// transparent|opaque, SetBkColor clWhite, SelectClipRect 0,0,10,10, RemoveClip,
// IntersectClipRect ..., ExcludeClipRect ..., SetMapMode text|anisotropic, SetWindowOrg x,y,
// SetWindowExt cx,cy, SetViewportOrg x,y, SetViewportExt cx,cy, SetWorldTransform
// m11,m12,m21,m22,dx,dy, SaveDC 1, RestoreDC -1.
// Pen, brush and font are values, so their changes are logged where they take effect: before a
// call that uses one of them, a line describes it when it differs from what the log last said:
//   Pen clBlack 1 psSolid (then " pmXor" or " pmNot" for those modes)
//   Brush clWhite bsSolid
//   Font "Arial" -13 bold|italic|underline|strikeout charset 1 clWindowText ("-" for no style)
// Lines, polylines, pixels and inverting use none of them; other shapes use pen and brush;
// FillRect and FrameRect the brush; text the font. Queries (metrics, widths, extents) are
// not logged.
class TRecordingCanvas : public TCanvas {
public:
    // A device of the given size in pixels, at the given resolution in pixels per inch.
    explicit TRecordingCanvas(int32_t pixelsPerInchX = 96, int32_t pixelsPerInchY = 96,
                              TSize deviceSize = {1000, 1000});

    const std::vector<std::string>& Log() const { return log_; }
    // The bytes of every GdiComment, in order (the log gives only their sizes).
    const std::vector<std::vector<uint8_t>>& Comments() const { return comments_; }
    void ClearLog();
    // The log as one text, one line per entry, each ending in "\n".
    std::string LogText() const;

    int32_t PixelsPerInchX() const override { return ppiX_; }
    int32_t PixelsPerInchY() const override { return ppiY_; }
    TSize DeviceSize() const override { return deviceSize_; }

    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Polygon(std::span<const TPoint> points) override;
    void Polyline(std::span<const TPoint> points) override;
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void SetPixel(int32_t x, int32_t y, TColor color) override;
    void InvertRect(const TRect& r) override;
    void Draw(int32_t x, int32_t y, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& r, const TBitmap& bitmap) override;
    // The buffer is a recording canvas of its own, with its own log.
    std::unique_ptr<TCanvas> CreateBuffer(TSize size) override;
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) override;

    void TextOut(int32_t x, int32_t y, std::u16string_view text) override;
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                    std::span<const int32_t> dx) override;
    bool GetTextMetrics(TTextMetric& metrics) const override;
    bool GetCharWidth(char16_t first, char16_t last, std::span<int32_t> widths) override;
    TSize GetTextExtentPoint(std::u16string_view text) override;

    void SetTextAlign(uint32_t align) override;
    void SetBkMode(int32_t mode) override;
    void SetBkColor(TColor color) override;
    void GdiComment(std::span<const uint8_t> data) override;

    void SelectClipRect(const TRect& r) override;
    void RemoveClip() override;
    void IntersectClipRect(const TRect& r) override;
    void ExcludeClipRect(const TRect& r) override;

    void SetMapMode(TMapMode mode) override;
    void SetWindowOrg(int32_t x, int32_t y) override;
    void SetWindowExt(int32_t cx, int32_t cy) override;
    void SetViewportOrg(int32_t x, int32_t y) override;
    void SetViewportExt(int32_t cx, int32_t cy) override;
    void SetWorldTransform(const TXForm& xform) override;

    int32_t SaveDC() override;
    bool RestoreDC(int32_t level) override;

    // The fixed advance of one UTF-16 unit in the given font (see the rules above).
    static int32_t CharAdvance(const TFont& font, char16_t c);
    static TTextMetric MetricsOf(const TFont& font);

private:
    void Add(std::string line);
    void NotePen();
    void NoteBrush();
    void NoteFont();

    int32_t ppiX_;
    int32_t ppiY_;
    TSize deviceSize_;
    std::vector<std::string> log_;
    std::vector<std::vector<uint8_t>> comments_;
    bool penNoted_ = false;
    bool brushNoted_ = false;
    bool fontNoted_ = false;
    TPen lastPen_;
    TBrush lastBrush_;
    TFont lastFont_;
};

}  // namespace ov
