// TMetafilePlayer: the device context of a metafile being played, and the drawing calls that
// both kinds of metafile share.
#include "platform/gfx/metafile_player.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// Saved states a metafile may stack; real files nest a few.
constexpr size_t kMaxSavedStates = 1024;
// Segments of one flattened cubic curve.
constexpr int kCurveSegments = 16;
// Canvas coordinates stay well inside 32 bits so that backends can add widths to them.
constexpr double kCoordinateLimit = 1 << 28;

// Rounds to the nearest integer, halves away from zero. The NaN test must come first, because
// std::clamp would pass a NaN through and std::lround has no defined result for it.
int32_t Clamp(double v)
{
    if (!(v == v)) return 0;  // NaN from a degenerate mapping
    return int32_t(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

}  // namespace

void PlayMetafile(TCanvas& canvas, const TMetafile& metafile, const TRect& dest)
{
    TMetafilePlayer(canvas, metafile, dest).Play();
}

// Only a Windows metafile gets a starting window here: the placeable box, or else the size of
// dest, which makes one logical unit one canvas unit until a record changes the window.
// UpdateTransform comes last because it reads these values.
TMetafilePlayer::TMetafilePlayer(TCanvas& canvas, const TMetafile& metafile, const TRect& dest)
    : canvas_(canvas), metafile_(metafile), dest_(dest)
{
    if (!metafile.Enhanced()) {
        wmfSlots_.assign(metafile.ObjectCount(), false);
        if (metafile.Placeable()) {
            const TRect& box = metafile.PlaceableBox();
            state_.WinOrgX = box.Left, state_.WinOrgY = box.Top;
            state_.WinExtX = box.Width(), state_.WinExtY = box.Height();
        } else {
            state_.WinExtX = dest.Width(), state_.WinExtY = dest.Height();
        }
    }
    UpdateTransform();
}

void TMetafilePlayer::Play()
{
    if (dest_.IsEmpty()) return;
    const int32_t level = canvas_.SaveDC();
    try {
        // The clip is narrowed before baseClip_ is read, so that ResetClip can return to the
        // caller's clip cut down to dest_ and not to the whole canvas.
        canvas_.IntersectClipRect(dest_);
        baseClip_ = canvas_.ClipRect();
        canvas_.SetTextAlign(TA_LEFT | TA_TOP);
        for (const TMetafileRecord& record : metafile_.Records()) {
            if (metafile_.Enhanced())
                PlayEmf(record);
            else
                PlayWmf(record);
        }
    } catch (...) {
        // Returning to the saved level by its number, not by one step, also covers records that
        // saved states without restoring them.
        canvas_.RestoreDC(level);
        throw;
    }
    canvas_.RestoreDC(level);
}

// ---- Mapping ----

void TMetafilePlayer::UpdateTransform()
{
    // Derives a_ to f_ from state_, so it has to run again after any change to the window,
    // viewport, mapping mode or world transform; until then points are mapped the old way.
    const TState& s = state_;
    // An extent of 0 counts as 1, which keeps the divisions below finite.
    auto safe = [](double v) { return v == 0 ? 1.0 : v; };
    if (!metafile_.Enhanced()) {
        // The window of a Windows metafile is the picture: it fills the rectangle.
        const double sx = dest_.Width() / safe(s.WinExtX), sy = dest_.Height() / safe(s.WinExtY);
        // With dest_ from 0 to 200, a window origin of 100 and an extent of 1000, sx is 0.2 and e_
        // is -20, so x = 600 lands on 120 - 20 = 100.
        a_ = sx, b_ = 0, c_ = 0, d_ = sy;
        e_ = dest_.Left - s.WinOrgX * sx;
        f_ = dest_.Top - s.WinOrgY * sy;
        return;
    }
    // Device pixels of the reference device to canvas units: the frame fills the rectangle.
    const TSize dev = metafile_.DeviceSize(), mm = metafile_.DeviceMillimeters();
    const TRect frame = metafile_.EmfFrame();
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
    // 1920 pixels over 480 mm are 4 pixels per millimetre. If one of the four sizes is missing,
    // both axes keep 96 pixels per inch.
    if (dev.cx > 0 && mm.cx > 0 && dev.cy > 0 && mm.cy > 0)
        pxPerMmX = double(dev.cx) / mm.cx, pxPerMmY = double(dev.cy) / mm.cy;
    // The frame is in hundredths of a millimetre, hence the division by 100: at 4 pixels per
    // millimetre a width of 10000 is 400 device pixels.
    double fl = frame.Left * pxPerMmX / 100, ft = frame.Top * pxPerMmY / 100;
    double fw = (double(frame.Right) - frame.Left) * pxPerMmX / 100,
           fh = (double(frame.Bottom) - frame.Top) * pxPerMmY / 100;
    // A frame without area cannot set a scale, so the bounds take its place. They are inclusive
    // device pixels, which is why 1 is added.
    if (fw <= 0 || fh <= 0) {
        const TRect& b = metafile_.EmfBounds();
        fl = b.Left, ft = b.Top, fw = double(b.Right) - b.Left + 1, fh = double(b.Bottom) - b.Top + 1;
    }
    devScaleX_ = dest_.Width() / safe(fw), devScaleY_ = dest_.Height() / safe(fh);
    devOffX_ = dest_.Left - fl * devScaleX_, devOffY_ = dest_.Top - ft * devScaleY_;
    // Page to device by the mapping mode.
    double sx = 1, sy = 1;
    // Modes 2 to 6 have fixed physical units and a y axis that points up, hence the negative sy.
    // At 4 pixels per millimetre mode 2 gives sx = 0.4, so 100 units are 10 mm or 40 pixels. Mode
    // 1 and unknown modes keep one unit to one pixel.
    switch (s.MapMode) {
    case 2:
        sx = pxPerMmX / 10, sy = -pxPerMmY / 10;
        break;  // tenths of a millimetre
    case 3:
        sx = pxPerMmX / 100, sy = -pxPerMmY / 100;
        break;  // hundredths of a millimetre
    case 4:
        sx = pxPerMmX * 25.4 / 100, sy = -pxPerMmY * 25.4 / 100;
        break;  // hundredths of an inch
    case 5:
        sx = pxPerMmX * 25.4 / 1000, sy = -pxPerMmY * 25.4 / 1000;
        break;  // thousandths of an inch
    case 6:
        sx = pxPerMmX * 25.4 / 1440, sy = -pxPerMmY * 25.4 / 1440;
        break;  // twips
    case 7:
    case 8:
        sx = s.VpExtX / safe(s.WinExtX), sy = s.VpExtY / safe(s.WinExtY);
        // Mode 7 keeps proportions: both axes take the smaller scale but their own sign, so 2 and
        // -0.5 become 0.5 and -0.5.
        if (s.MapMode == 7) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx), sy = std::copysign(m, sy);
        }
        break;
    default:
        break;
    }
    // canvas = devScale * (page - WinOrg) * s + devScale * VpOrg + devOff, page = World(p).
    const double kx = devScaleX_ * sx, ky = devScaleY_ * sy;
    const double tx = devOffX_ + devScaleX_ * (s.VpOrgX - s.WinOrgX * sx);
    const double ty = devOffY_ + devScaleY_ * (s.VpOrgY - s.WinOrgY * sy);
    const TXForm& w = s.World;
    // The world transform applies first, then the page mapping. Both terms that feed the canvas x
    // are therefore scaled by kx and both that feed y by ky. With kx = 2, tx = 10, eM11 = 1, eM21
    // = 0 and eDx = 5, x = 3 becomes 6 + 10 + 10 = 26.
    a_ = kx * w.eM11, c_ = kx * w.eM21, e_ = kx * w.eDx + tx;
    b_ = ky * w.eM12, d_ = ky * w.eM22, f_ = ky * w.eDy + ty;
}

// Leaves the result unrounded, so that curves and path figures keep their fractions until they are
// drawn.
TMetafilePlayer::TPointD TMetafilePlayer::MapD(double x, double y) const
{
    return {a_ * x + c_ * y + e_, b_ * x + d_ * y + f_};
}

TPoint TMetafilePlayer::Map(double x, double y) const
{
    const TPointD p = MapD(x, y);
    return {Clamp(p.X), Clamp(p.Y)};
}

// The corners are sorted after mapping, because a negative scale, as in the modes with y pointing
// up, swaps top and bottom.
TRect TMetafilePlayer::MapRect(double left, double top, double right, double bottom) const
{
    const TPoint p = Map(left, top), q = Map(right, bottom);
    return {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)};
}

// For rectangles given in device units: the mapping mode and world transform are bypassed.
// UpdateTransform sets these factors for an enhanced metafile; in a Windows metafile they stay at
// 1 and 0.
TRect TMetafilePlayer::DeviceToCanvas(const TRect& r) const
{
    return {Clamp(r.Left * devScaleX_ + devOffX_), Clamp(r.Top * devScaleY_ + devOffY_),
            Clamp(r.Right * devScaleX_ + devOffX_), Clamp(r.Bottom * devScaleY_ + devOffY_)};
}

// The root of the determinant is the geometric mean of the two scales and does not change under
// rotation: scales of 4 and 1 give 2. It serves lengths without a direction, such as a pen width.
double TMetafilePlayer::LengthScale() const
{
    return std::sqrt(std::fabs(a_ * d_ - b_ * c_));
}

// ---- Objects ----

void TMetafilePlayer::Select(const TObject& object)
{
    // The values are copied into the state, so the selection outlasts later changes to the object
    // table and is saved and restored with the state.
    switch (object.Kind) {
    case TKind::Pen:
        state_.Pen = object.Pen;
        break;
    case TKind::Brush:
        state_.Brush = object.Brush;
        break;
    case TKind::Font:
        state_.Font = object.Font;
        break;
    case TKind::Other:
        break;
    }
}

// The index is the GDI stock object number. Pens have width 0, which UsePen keeps at 0 at any
// scale; brush style 1 and pen style 5 draw nothing. The stock fonts all become the default
// TLogFont, and other numbers leave the selection as it is.
void TMetafilePlayer::SelectStock(uint32_t index)
{
    switch (index) {
    case 0:
        state_.Brush = {0, clWhite, 0};
        break;
    case 1:
        state_.Brush = {0, clSilver, 0};
        break;
    case 2:
        state_.Brush = {0, clGray, 0};
        break;
    case 3:
        state_.Brush = {0, RGB(64, 64, 64), 0};
        break;
    case 4:
        state_.Brush = {0, clBlack, 0};
        break;
    case 5:
        state_.Brush = {1, clWhite, 0};
        break;
    case 6:
        state_.Pen = {0, 0, clWhite};
        break;
    case 7:
        state_.Pen = {0, 0, clBlack};
        break;
    case 8:
        state_.Pen = {5, 0, clBlack};
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        state_.Font = TLogFont {};
        break;
    default:
        break;
    }
}

void TMetafilePlayer::UsePen(bool stroke)
{
    TPen pen;
    const TLogPen& p = state_.Pen;
    // The high byte of a colour value can hold flags rather than colour, so only the three colour
    // bytes go on to the canvas.
    pen.Color = p.Color & 0xFFFFFF;
    const double w = p.Width * LengthScale();
    // A width of 20 at scale 0.25 becomes 5. A thin pen in a strongly reduced picture may round to
    // 0, the same value that a pen without width gets.
    pen.Width = p.Width <= 0 ? 0 : std::max(0, Clamp(w));
    // Only the low four bits hold the line style; a GDI pen style keeps its end caps, joins and
    // type in the bits above.
    switch (p.Style & 0x0F) {
    case 1:
        pen.Style = psDash;
        break;
    case 2:
        pen.Style = psDot;
        break;
    case 3:
        pen.Style = psDashDot;
        break;
    case 4:
        pen.Style = psDashDotDot;
        break;
    case 5:
        pen.Style = psClear;
        break;
    case 6:
        pen.Style = psInsideFrame;
        break;
    case 8:
        pen.Style = psDot;
        break;
    default:
        pen.Style = psSolid;
        break;
    }
    // Applied after the switch so that it overrides any style: callers that want just the filling
    // pass false.
    if (!stroke) pen.Style = psClear;
    canvas_.Pen() = pen;
}

void TMetafilePlayer::UseBrush(bool fill)
{
    TBrush brush;
    const TLogBrush& b = state_.Brush;
    brush.Color = b.Color & 0xFFFFFF;
    switch (b.Style) {
    case 0:
        brush.Style = bsSolid;
        break;
    case 2: {
        constexpr TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
        // The hatch number comes from the file, so it is checked before it indexes the table; an
        // unknown one becomes a solid brush.
        brush.Style = b.Hatch < 6 ? hatches[b.Hatch] : bsSolid;
        break;
    }
    case 1:
        brush.Style = bsClear;
        break;
    default:
        // Pattern brushes: their bitmap is not kept; a middle grey stands for it.
        brush.Style = bsSolid;
        brush.Color = clGray;
        break;
    }
    // Comes last so that it also overrides the grey that stands for a pattern.
    if (!fill) brush.Style = bsClear;
    canvas_.Brush() = brush;
}

void TMetafilePlayer::UseFont()
{
    const TLogFont& f = state_.Font;
    // Starting from the canvas's own font keeps whatever settings are not assigned below.
    TFont font = canvas_.Font();
    font.Name = f.Face.empty() ? std::string("Arial") : f.Face;
    const double scale = std::sqrt(b_ * b_ + d_ * d_);
    // The sign of the height survives scaling, since GDI uses it to tell character height from
    // cell height. A height of -20 at scale 0.5 gives -10; one that rounds to 0 becomes -1,
    // because 0 would ask for a default size instead of tiny text.
    const int32_t height = Clamp((f.Height == 0 ? -12 : f.Height) * scale);
    font.Height = height == 0 ? -1 : height;
    font.Style = 0;
    if (f.Weight >= 600) font.Style |= fsBold;
    if (f.Italic) font.Style |= fsItalic;
    if (f.Underline) font.Style |= fsUnderline;
    if (f.StrikeOut) font.Style |= fsStrikeOut;
    font.Charset = f.Charset;
    font.Color = state_.TextColor & 0xFFFFFF;
    font.PixelsPerInch = canvas_.PixelsPerInchY();
    canvas_.Font() = font;
}

// ---- Shapes ----

void TMetafilePlayer::Shape(int kind, double left, double top, double right, double bottom, double cornerW,
                            double cornerH)
{
    // Kind 0 is a rectangle, 1 a rounded rectangle and 2 an ellipse. Within a path nothing is
    // drawn: the outline is stored as a closed figure with each point mapped on its own, so a
    // rotation in the world transform is kept.
    if (inPath_) {
        std::vector<TPointD> points;
        if (kind == 2) {
            const double cx = (left + right) / 2, cy = (top + bottom) / 2, rx = (right - left) / 2,
                         ry = (bottom - top) / 2;
            // With 64 points the straight sides of a circle of radius 100 stay within about 0.12
            // units of the true curve.
            for (int i = 0; i < 64; ++i) {
                const double t = i * 2 * M_PI / 64;
                points.push_back(MapD(cx + rx * std::cos(t), cy + ry * std::sin(t)));
            }
        } else {
            points = {MapD(left, top), MapD(right, top), MapD(right, bottom), MapD(left, bottom)};
        }
        AddFigure(std::move(points), true);
        return;
    }
    const TRect r = MapRect(left, top, right, bottom);
    UsePen(true);
    UseBrush(true);
    if (kind == 0) canvas_.Rectangle(r);
    if (kind == 1) {
        // Corner sizes are lengths, so they take the scale without the offset, and the absolute
        // value because a mirrored axis has a negative scale.
        canvas_.RoundRect(r.Left, r.Top, r.Right, r.Bottom, Clamp(std::fabs(cornerW * a_)),
                          Clamp(std::fabs(cornerH * d_)));
    }
    if (kind == 2) canvas_.Ellipse(r);
}

// The points are already in canvas units. An open path takes each polygon as a closed figure, and
// fill and stroke then wait for DrawPath.
void TMetafilePlayer::Polygons(const std::vector<std::vector<TPointD>>& polygons, bool fill, bool stroke)
{
    if (inPath_) {
        for (const auto& polygon : polygons) AddFigure(polygon, true);
        return;
    }
    std::vector<TPoint> all;
    size_t parts = 0;
    for (const auto& polygon : polygons) {
        if (polygon.empty()) continue;
        ++parts;
        // One area: each part returns to the first point of the first one, and the even-odd
        // rule cancels those joins out.
        for (const TPointD& p : polygon) all.push_back({Clamp(p.X), Clamp(p.Y)});
        if (parts > 1) all.push_back(all.front());
    }
    if (all.size() < 2) return;
    // A single part can be filled and outlined in one call. Several parts need a fill without a
    // pen and then one outline per part, or the pen would also draw the lines that join them.
    if (parts == 1) {
        UsePen(stroke);
        UseBrush(fill);
        canvas_.Polygon(all);
        return;
    }
    if (fill) {
        UsePen(false);
        UseBrush(true);
        canvas_.Polygon(all);
    }
    if (stroke) {
        UsePen(true);
        for (const auto& polygon : polygons) {
            if (polygon.empty()) continue;
            std::vector<TPoint> ring;
            for (const TPointD& p : polygon) ring.push_back({Clamp(p.X), Clamp(p.Y)});
            // Polyline does not close its line, so the first point is repeated to draw the last
            // side.
            ring.push_back(ring.front());
            canvas_.Polyline(ring);
        }
    }
}

void TMetafilePlayer::Polyline(const std::vector<TPointD>& points)
{
    if (points.empty()) return;
    if (inPath_) {
        AddFigure(points, false);
        return;
    }
    std::vector<TPoint> line;
    for (const TPointD& p : points) line.push_back({Clamp(p.X), Clamp(p.Y)});
    UsePen(true);
    canvas_.Polyline(line);
}

// The current position stays in logical units, so a mapping changed before the next line applies
// to its start as well. In a path each move opens a new figure.
void TMetafilePlayer::MoveTo(double x, double y)
{
    state_.CurX = x, state_.CurY = y;
    if (inPath_) path_.push_back({{MapD(x, y)}, false});
}

void TMetafilePlayer::LineTo(double x, double y)
{
    if (inPath_) {
        // A line with no open figure to extend, at the start of a path or after a closed shape,
        // begins one at the current position.
        if (path_.empty() || path_.back().Closed) path_.push_back({{MapD(state_.CurX, state_.CurY)}, false});
        path_.back().Points.push_back(MapD(x, y));
    } else {
        const TPoint from = Map(state_.CurX, state_.CurY), to = Map(x, y);
        UsePen(true);
        canvas_.MoveTo(from.X, from.Y);
        canvas_.LineTo(to.X, to.Y);
    }
    // Updated last, because both branches above still need the old position as the start of the
    // line.
    state_.CurX = x, state_.CurY = y;
}

// With fromCurrent the current position is the start and points holds just triples; otherwise
// points[0] is the start. The current position is left alone, as the points are in canvas units
// while CurX and CurY are logical, so the caller has to move it.
void TMetafilePlayer::Beziers(const std::vector<TPointD>& points, bool fromCurrent)
{
    std::vector<TPointD> line;
    size_t i = 0;
    if (fromCurrent) {
        line.push_back(MapD(state_.CurX, state_.CurY));
    } else {
        if (points.empty()) return;
        line.push_back(points[0]);
        i = 1;
    }
    // Each curve takes two control points and an end point; an incomplete triple at the end is
    // dropped. With 8 points after the current position, curves start at 0 and 3, and the loop
    // stops at 6 because 9 exceeds 8.
    for (; i + 3 <= points.size(); i += 3) {
        const TPointD p0 = line.back(), p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
        for (int k = 1; k <= kCurveSegments; ++k) {
            const double t = double(k) / kCurveSegments, u = 1 - t;
            // At k = 16, t is 1 and u is 0, so the last point is exactly p3, and line.back() then
            // starts the next curve without a gap.
            line.push_back({u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                            u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
        }
    }
    if (inPath_ && fromCurrent) {
        if (path_.empty() || path_.back().Closed) path_.push_back({{line.front()}, false});
        // The start is left out because the open figure already reaches it; adding it again would
        // double the point.
        path_.back().Points.insert(path_.back().Points.end(), line.begin() + 1, line.end());
    } else {
        Polyline(line);
    }
}

// ---- Paths ----

void TMetafilePlayer::AddFigure(std::vector<TPointD> points, bool closed)
{
    if (points.empty()) return;
    path_.push_back({std::move(points), closed});
}

void TMetafilePlayer::DrawPath(bool fill, bool stroke)
{
    // Cleared before drawing, because Polygons and Polyline would otherwise add their points to
    // path_, the very list being walked, instead of drawing them.
    inPath_ = false;
    std::vector<std::vector<TPointD>> areas;
    for (const TFigure& figure : path_) {
        // A lone point, such as the one a MoveTo leaves behind, encloses nothing and stays out of
        // the filling.
        if (figure.Points.size() >= 2) areas.push_back(figure.Points);
    }
    if (fill) Polygons(areas, true, false);
    // Stroked after the filling so that the outline lies on top of it.
    if (stroke) {
        for (const TFigure& figure : path_) {
            std::vector<TPointD> line = figure.Points;
            if (figure.Closed && !line.empty()) line.push_back(line.front());
            Polyline(line);
        }
    }
    // Drawing uses the path up; a second call without new figures draws nothing.
    path_.clear();
}

TRect TMetafilePlayer::PathBounds() const
{
    TRect bounds;
    for (const TFigure& figure : path_) {
        for (const TPointD& p : figure.Points) {
            // Each point counts as a one by one rectangle, since a bare point would have no extent
            // and a level line no height.
            const TRect dot {Clamp(p.X), Clamp(p.Y), Clamp(p.X) + 1, Clamp(p.Y) + 1};
            bounds = bounds.Union(dot);
        }
    }
    return bounds;
}

// ---- Text, bitmaps, state ----

void TMetafilePlayer::Text(double x, double y, const std::u16string& text, const std::vector<int32_t>& dx,
                           uint32_t options, const TRect* logicalRect)
{
    // Empty text still goes on when ETO_OPAQUE is set, because the background rectangle may be all
    // that the record is meant to paint.
    if (text.empty() && !(options & ETO_OPAQUE)) return;
    if (state_.TextAlign & 1) x = state_.CurX, y = state_.CurY;  // TA_UPDATECP
    UseFont();
    canvas_.SetTextAlign(state_.TextAlign & (TA_HORIZONTAL_MASK | TA_VERTICAL_MASK));
    canvas_.SetBkMode(state_.BkMode == TRANSPARENT ? TRANSPARENT : OPAQUE);
    canvas_.SetBkColor(state_.BkColor & 0xFFFFFF);
    std::vector<int32_t> advances;
    // Advances are used only if there is one for each UTF-16 unit of the text; otherwise the list
    // passed on stays empty.
    if (dx.size() >= text.size() && !text.empty()) {
        // Rounded positions, not rounded steps, so that long runs do not drift.
        const double scale = std::sqrt(a_ * a_ + c_ * c_);
        double position = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const double next = position + dx[i];
            // Three steps of 3 at scale 0.5 end at 1.5, 3 and 4.5, rounded to 2, 3 and 5, so the
            // advances are 2, 1 and 2. Rounding each step alone would give 2 + 2 + 2 = 6 instead
            // of 5.
            advances.push_back(Clamp(next * scale) - Clamp(position * scale));
            position = next;
        }
    }
    const TPoint p = Map(x, y);
    TRect rect;
    uint32_t canvasOptions = options & (ETO_OPAQUE | ETO_CLIPPED);
    if (logicalRect) {
        rect = MapRect(logicalRect->Left, logicalRect->Top, logicalRect->Right, logicalRect->Bottom);
    } else {
        // Both options refer to the rectangle, so without one they are dropped and a null pointer
        // is passed.
        canvasOptions = 0;
    }
    canvas_.ExtTextOut(p.X, p.Y, canvasOptions, canvasOptions ? &rect : nullptr, text, advances);
}

void TMetafilePlayer::Bitmap(const TRect& dest, std::span<const uint8_t> info, std::span<const uint8_t> bits,
                             int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, bool bottomUpSource)
{
    if (dest.IsEmpty() || info.empty()) return;
    TRasterImage image;
    try {
        bottomUpSource = bottomUpSource && !ReadDIBInfo(info).TopDown;
        image = DecodeDIB(info, bits);
    } catch (const EInvalidGraphic&) {
        return;  // a damaged bitmap in a picture leaves a gap, not a picture that fails
    }
    if (srcW < 0) srcX += srcW, srcW = -srcW;
    if (srcH < 0) srcY += srcH, srcH = -srcH;
    // A source without width or height means the whole bitmap.
    if (srcW == 0 || srcH == 0) srcX = 0, srcY = 0, srcW = image.Width(), srcH = image.Height();
    // Source rows of the bitmap calls count from the bottom of a bottom-up bitmap.
    int64_t top = bottomUpSource ? int64_t(image.Height()) - srcY - srcH : srcY;
    const TRect source {std::clamp<int32_t>(srcX, 0, image.Width()),
                        int32_t(std::clamp<int64_t>(top, 0, image.Height())),
                        int32_t(std::clamp<int64_t>(int64_t(srcX) + srcW, 0, image.Width())),
                        int32_t(std::clamp<int64_t>(top + srcH, 0, image.Height()))};
    // Nothing is left when the source lies wholly outside the bitmap.
    if (source.IsEmpty()) return;
    canvas_.StretchDrawImage(dest, image, source);
}

void TMetafilePlayer::FillRect(const TRect& r)
{
    UseBrush(true);
    canvas_.FillRect(r);
}

// Pushes onto saved_ and onto the canvas together, and at the limit onto neither. The two stacks
// must stay equally deep, because RestoreState takes the same number of steps back on both.
void TMetafilePlayer::SaveState()
{
    if (saved_.size() >= kMaxSavedStates) return;
    saved_.push_back(state_);
    canvas_.SaveDC();
}

void TMetafilePlayer::RestoreState(int32_t level)
{
    const int64_t count = int64_t(saved_.size());
    // A negative level counts back from the latest state, a positive one from the first, starting
    // at 1. With three saved states, -1 goes back one step and 1 goes back three; 0 would need
    // four and is ignored.
    const int64_t back = level < 0 ? -int64_t(level) : count - int64_t(level) + 1;
    if (back < 1 || back > count) return;
    // Copied out before the resize, which discards this state together with those saved after it.
    state_ = saved_[size_t(count - back)];
    saved_.resize(size_t(count - back));
    canvas_.RestoreDC(int32_t(-back));
    // The coefficients are not part of the saved state, so they are worked out again from the
    // restored mapping.
    UpdateTransform();
}

void TMetafilePlayer::ResetClip()
{
    // Goes back to the clip that Play took from dest_, not to an unlimited one, so that later
    // records still stay within the picture's rectangle.
    canvas_.SelectClipRect(baseClip_);
}

}  // namespace ov
