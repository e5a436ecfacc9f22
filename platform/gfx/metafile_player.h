// TMetafilePlayer: plays the common drawing records of a Windows or enhanced metafile onto a
// TCanvas, fitted into a rectangle.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/canvas_mapping.h"
#include "platform/gfx/metafile.h"

namespace ov {

// Draws metafile onto canvas so that its frame fills dest (logical units of the canvas). The
// canvas's own state (pen, brush, font, clip, text settings) is the same afterwards.
void PlayMetafile(TCanvas& canvas, const TMetafile& metafile, const TRect& dest);

// The player keeps the metafile's device context: mapping, world transform, object table,
// selected pen, brush and font, text settings, clip and saved states. It maps every point
// itself into the canvas's logical units (so the canvas's own mapping is left alone) and draws
// with the canvas's calls: lines, polygons, rectangles, rounded rectangles, ellipses, paths
// (filled and stroked, curves flattened), text with its advances, bitmaps, clip rectangles.
// Records it does not know (palettes, regions, arcs, raster operations other than copies,
// EMF+ comments) are skipped; a record too short for its fields is skipped too. A bitmap
// that cannot be decoded is left out. Polygons with several parts are filled as one
// even-odd area, so holes stay open.
class TMetafilePlayer {
public:
    TMetafilePlayer(TCanvas& canvas, const TMetafile& metafile, const TRect& dest);
    void Play();

    struct TPointD {
        double X = 0;
        double Y = 0;
    };

private:
    struct TLogPen {
        uint32_t Style = 0;
        int32_t Width = 0;
        TColor Color = clBlack;
    };
    struct TLogBrush {
        uint32_t Style = 0;
        TColor Color = clWhite;
        uint32_t Hatch = 0;
    };
    struct TLogFont {
        int32_t Height = 0;
        int32_t Weight = 400;
        bool Italic = false;
        bool Underline = false;
        bool StrikeOut = false;
        uint8_t Charset = DEFAULT_CHARSET;
        std::string Face = "Arial";
    };
    enum class TKind : uint8_t { Other, Pen, Brush, Font };
    struct TObject {
        TKind Kind = TKind::Other;
        TLogPen Pen;
        TLogBrush Brush;
        TLogFont Font;
    };
    struct TState {
        uint32_t MapMode = 1;
        double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
        double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
        TXForm World;
        TLogPen Pen;
        TLogBrush Brush;
        TLogFont Font;
        uint32_t TextAlign = 0;
        int32_t BkMode = OPAQUE;
        TColor BkColor = clWhite;
        TColor TextColor = clBlack;
        double CurX = 0, CurY = 0;  // logical
    };
    struct TFigure {
        std::vector<TPointD> Points;  // canvas units
        bool Closed = false;
    };

    void PlayWmf(const TMetafileRecord& record);
    void PlayEmf(const TMetafileRecord& record);
    void SelectStock(uint32_t index);
    void Select(const TObject& object);

    // Mapping: logical units to canvas units.
    void UpdateTransform();
    TPointD MapD(double x, double y) const;
    TPoint Map(double x, double y) const;
    TRect MapRect(double left, double top, double right, double bottom) const;
    TRect DeviceToCanvas(const TRect& device) const;
    double LengthScale() const;

    // Drawing with the selected objects.
    void UsePen(bool stroke);
    void UseBrush(bool fill);
    void UseFont();
    void Shape(int kind, double left, double top, double right, double bottom, double cornerW = 0, double cornerH = 0);
    void Polygons(const std::vector<std::vector<TPointD>>& polygons, bool fill, bool stroke);
    void Polyline(const std::vector<TPointD>& points);
    void LineTo(double x, double y);
    void MoveTo(double x, double y);
    void Beziers(const std::vector<TPointD>& points, bool fromCurrent);  // canvas units
    void Text(double x, double y, const std::u16string& text, const std::vector<int32_t>& dx, uint32_t options,
              const TRect* logicalRect);
    void Bitmap(const TRect& dest, std::span<const uint8_t> info, std::span<const uint8_t> bits, int32_t srcX,
                int32_t srcY, int32_t srcW, int32_t srcH, bool bottomUpSource);
    void FillRect(const TRect& r);
    void SaveState();
    void RestoreState(int32_t level);
    void ResetClip();
    void AddFigure(std::vector<TPointD> points, bool closed);
    void DrawPath(bool fill, bool stroke);
    TRect PathBounds() const;

    TCanvas& canvas_;
    const TMetafile& metafile_;
    TRect dest_;
    TRect baseClip_;
    TState state_;
    std::vector<TState> saved_;
    std::unordered_map<uint32_t, TObject> objects_;
    std::vector<bool> wmfSlots_;  // WMF object table: which slots are taken
    // Logical to canvas: X = A*x + C*y + E, Y = B*x + D*y + F; device (EMF) to canvas likewise
    // without rotation.
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
    double devScaleX_ = 1, devScaleY_ = 1, devOffX_ = 0, devOffY_ = 0;
    bool inPath_ = false;
    std::vector<TFigure> path_;
};

}  // namespace ov
