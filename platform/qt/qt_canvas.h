// TQtCanvas: the canvas on a QPainter, for images, PDF files, printers and widgets.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gfx/canvas.h"

class QPaintDevice;

namespace ov {

// Draws with a QPainter on any paint device: a QImage, a QPdfWriter (NewPage starts the next
// page), a printer, or a widget from inside its paintEvent. Logical units map to the device's
// pixels through the canvas mapping; fonts come from the installed fonts with hinting off,
// so that their figures repeat from run to run, and without kerning: text is placed
// character by character at the canvas's own advances (the given ones, or the rounded
// advances that GetCharWidth reports), so what is measured is what is drawn.
// Control characters (IsControlChar) take their place in the advances but draw nothing.
// A QGuiApplication must exist while a TQtCanvas does; while a canvas works on a painter it
// takes care of that painter's transform, clip, pen, brush and font.
class TQtCanvas : public TCanvas {
public:
    // Begins painting on the device and ends when the canvas goes. The resolution is the
    // device's logical resolution unless given (a QImage says 72 unless told otherwise).
    explicit TQtCanvas(QPaintDevice& device, int32_t pixelsPerInchX = 0, int32_t pixelsPerInchY = 0);
    // Paints through a painter that someone else began (and will end), e.g. in a paintEvent;
    // the painter's own settings come back when the canvas goes.
    explicit TQtCanvas(QPainter& painter, int32_t pixelsPerInchX = 0, int32_t pixelsPerInchY = 0);
    ~TQtCanvas() override;

    QPainter& Painter() { return *painter_; }
    // Starts a new page on a paged device (PDF, printer); false on any other device.
    bool NewPage();
    // System colours come from the application's palette where it has one.
    TColor ResolveColor(TColor c) const override;
    // The colour as drawn; clNone is transparent.
    QColor QtColor(TColor c) const;
    // The Qt font for a font description: face, styles and the height in device pixels
    // (a negative height is the character height, a positive one the cell height).
    QFont ToQFont(const TFont& font) const;

    int32_t PixelsPerInchX() const override { return ppiX_; }
    int32_t PixelsPerInchY() const override { return ppiY_; }
    TSize DeviceSize() const override;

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
    // Blends by alpha over what is drawn.
    void StretchDrawImage(const TRect& dest, const TRasterImage& image, const TRect& source) override;
    // A TQtImageCanvas; CopyRect takes one of those or any Qt canvas that paints on a QImage.
    std::unique_ptr<TCanvas> CreateBuffer(TSize size) override;
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) override;

    void TextOut(int32_t x, int32_t y, std::u16string_view text) override;
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                    std::span<const int32_t> dx) override;
    bool GetTextMetrics(TTextMetric& metrics) const override;
    bool GetCharWidth(char16_t first, char16_t last, std::span<int32_t> widths) override;
    TSize GetTextExtentPoint(std::u16string_view text) override;

private:
    // The measured facts of one font description.
    struct FontEntry {
        TFont key;
        QFont font;
        QRawFont raw;  // the same face and size, for drawing whole runs of glyphs
        QRawFont scaledRaw;  // raw at the scale of the last mapping that drew with it
        double scaledFor = 0.0;
        std::optional<QFontMetricsF> fm;  // on the canvas's device
        TTextMetric metrics;
        std::unordered_map<char16_t, int32_t> widths;
    };
    // Painters switch between a few fonts all the time; this many stay measured.
    static constexpr size_t kFontCacheSize = 32;

    void Init(int32_t ppiX, int32_t ppiY);
    // The entry of the current font, made on first use (the cache changes, the canvas does not).
    FontEntry& CurrentFont() const;
    int32_t Advance(FontEntry& entry, std::u16string_view character);
    // Measures the characters whose widths the entry does not know yet, all in one go.
    void MeasureInto(FontEntry& entry, std::u16string_view characters);
    // Brings the painter's transform, clip, pen and brush in line with the canvas state.
    void SyncPainter(bool usePen, bool useBrush);
    // Draws the characters one by one (for text the face lacks glyphs for).
    void DrawCharacters(const TTextPlacement& place, std::u16string_view text);
    // Draws the text as one run of glyphs; false when the face lacks one of them.
    bool DrawGlyphRun(FontEntry& entry, const TTextPlacement& place, std::u16string_view text);
    bool IsRaster() const;
    QRectF ShapeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const;

    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    int32_t ppiX_ = 96;
    int32_t ppiY_ = 96;
    mutable std::vector<std::unique_ptr<FontEntry>> fonts_;  // most recently used first
    // What the painter was last given, so that unchanged state is not set again.
    std::optional<TClipRegion> appliedClip_;
    std::optional<TXForm> appliedTransform_;
};

}  // namespace ov
