// TQtCanvas: drawing and measuring through QPainter.
#include "platform/qt/qt_canvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPalette>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "platform/gfx/graphics_error.h"
#include "platform/qt/font_line_metrics.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {

namespace {

// Font sizes beyond this many device pixels are drawn at this size.
constexpr int32_t kMaxFontPixels = 16384;

// A character beyond U+FFFF takes two UTF-16 units, a high surrogate and then a low one. The text
// methods use this pair of tests to keep both halves together.
bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Copies the units as they are; the length is passed along, so the view needs no terminating zero.
QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

Qt::PenStyle ToQtPenStyle(TPenStyle s)
{
    switch (s) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    // A clear pen becomes NoPen, so shapes drawn with it get their fill alone.
    case psClear:
        return Qt::NoPen;
    case psSolid:
    // An inside-frame pen looks solid here; what sets it apart is the inset that ShapeRect gives
    // the outline.
    case psInsideFrame:
        return Qt::SolidLine;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle s)
{
    switch (s) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// Logical units per device pixel along each axis under a transform (at least a tiny amount).
double UnitsPerPixel(double a, double b)
{
    // The length of the transformed unit vector, so a rotation does not alter the result. At 4
    // device pixels to a unit it returns 0.25, at a quarter of a pixel to a unit 4. A scale close
    // to zero returns 1 instead of dividing by it.
    double scale = std::sqrt(a * a + b * b);
    return scale > 1e-9 ? 1.0 / scale : 1.0;
}

}  // namespace

// The canvas owns this painter and ends it in the destructor. The device must outlive the canvas.
TQtCanvas::TQtCanvas(QPaintDevice& device, int32_t pixelsPerInchX, int32_t pixelsPerInchY)
    : ownPainter_(std::make_unique<QPainter>())
{
    if (!ownPainter_->begin(&device)) throw EGraphicsError("Cannot begin painting on the device");
    painter_ = ownPainter_.get();
    Init(pixelsPerInchX, pixelsPerInchY);
}

// Borrows a painter that is already active. The check comes before save(), so a refused painter is
// left untouched.
TQtCanvas::TQtCanvas(QPainter& painter, int32_t pixelsPerInchX, int32_t pixelsPerInchY) : painter_(&painter)
{
    if (!painter.isActive()) throw EGraphicsError("The painter is not active");
    painter.save();  // its owner gets it back as it was
    Init(pixelsPerInchX, pixelsPerInchY);
}

// Undoes what the constructor did: an own painter is ended, a borrowed one only gets its saved
// state back. A painter that somebody has already ended is left alone.
TQtCanvas::~TQtCanvas()
{
    if (ownPainter_) {
        if (ownPainter_->isActive()) ownPainter_->end();
    } else if (painter_->isActive()) {
        painter_->restore();
    }
}

// Shared by both constructors once painter_ is set. A resolution of zero or less means asking the
// device, and the result is at least 1, since font sizes are computed from it.
void TQtCanvas::Init(int32_t ppiX, int32_t ppiY)
{
    QPaintDevice* device = painter_->device();
    ppiX_ = ppiX > 0 ? ppiX : std::max(1, device->logicalDpiX());
    ppiY_ = ppiY > 0 ? ppiY : std::max(1, device->logicalDpiY());
    Font().PixelsPerInch = ppiY_;
    // Shapes are drawn without smoothing, so that their edges fall on whole pixels, as ShapeRect
    // reckons them; text alone is smoothed.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

TSize TQtCanvas::DeviceSize() const
{
    return {painter_->device()->width(), painter_->device()->height()};
}

// Returns false both for a device without pages, such as an image, and for a paged one that could
// not start a new page.
bool TQtCanvas::NewPage()
{
    auto* paged = dynamic_cast<QPagedPaintDevice*>(painter_->device());
    return paged != nullptr && paged->newPage();
}

// Tells whether the destination's pixels can be combined with what is drawn. SyncPainter and
// InvertRect depend on it for their raster operations.
bool TQtCanvas::IsRaster() const
{
    return painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
}

// Takes system colours from the application's current palette, read anew at each call, so a
// changed theme shows at the next drawing. Without a GUI application, or for an index not listed,
// the base class decides.
TColor TQtCanvas::ResolveColor(TColor c) const
{
    if (IsSystemColor(c) && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QPalette palette = QGuiApplication::palette();
        switch (SystemColorIndex(c)) {
        case 5:
            return FromQColor(palette.color(QPalette::Base));  // clWindow
        case 8:
            return FromQColor(palette.color(QPalette::Text));  // clWindowText
        case 13:
            return FromQColor(palette.color(QPalette::Highlight));  // clHighlight
        case 14:
            return FromQColor(palette.color(QPalette::HighlightedText));  // clHighlightText
        case 15:
            return FromQColor(palette.color(QPalette::Button));  // clBtnFace
        case 16:
            return FromQColor(palette.color(QPalette::Mid));  // clBtnShadow
        case 17:
            return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));  // clGrayText
        case 18:
            return FromQColor(palette.color(QPalette::ButtonText));  // clBtnText
        case 20:
            return FromQColor(palette.color(QPalette::Light));  // clBtnHighlight
        case 21:
            return FromQColor(palette.color(QPalette::Shadow));  // cl3DDkShadow
        case 22:
            return FromQColor(palette.color(QPalette::Midlight));  // cl3DLight
        case 23:
            return FromQColor(palette.color(QPalette::ToolTipText));  // clInfoText
        case 24:
            return FromQColor(palette.color(QPalette::ToolTipBase));  // clInfoBk
        default:
            break;
        }
    }
    return TCanvas::ResolveColor(c);
}

// clNone has to be caught before it is resolved: it stands for no colour at all and becomes fully
// transparent.
QColor TQtCanvas::QtColor(TColor c) const
{
    return c == clNone ? QColor(Qt::transparent) : ToQColor(ResolveColor(c));
}

namespace {

// Faces that documents name and Debian does not ship, each with the face of the same metrics
// that it does (fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-liberation2): text set
// in them keeps its width, so that what fitted a column where it was written fits here.
struct TFaceSubstitute {
    const char* Face;
    const char* Substitute;
};
constexpr TFaceSubstitute kFaceSubstitutes[] = {
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// The face, then its metric-compatible substitute when it has one (letter case ignored).
QStringList FamiliesOf(const std::string& name)
{
    // Qt tries the families in order, so an installed face of the asked name wins over its
    // substitute. "arial" gives {"arial", "Liberation Sans"}; the whole name must match, so "Arial
    // Black" stays alone.
    const QString face = QString::fromStdString(name);
    QStringList families {face};
    for (const TFaceSubstitute& s : kFaceSubstitutes)
        if (face.compare(QLatin1String(s.Face), Qt::CaseInsensitive) == 0) families << QLatin1String(s.Substitute);
    return families;
}

}  // namespace

// Turns a TFont into a QFont sized in pixels, in logical units. A negative Height is the character
// height itself, a positive one the height of the whole cell, and zero stands for ten points.
QFont TQtCanvas::ToQFont(const TFont& font) const
{
    QFont q;
    q.setFamilies(FamiliesOf(font.Name));
    q.setBold(font.IsBold());
    q.setItalic(font.IsItalic());
    q.setUnderline((font.Style & fsUnderline) != 0);
    q.setStrikeOut((font.Style & fsStrikeOut) != 0);
    // Widths are measured one character at a time and added up; kerning would move glyphs away
    // from the positions reckoned that way.
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    int32_t em;
    if (font.Height < 0) {
        // INT32_MIN has no positive counterpart in 32 bits, so it is caught before the negation.
        em = font.Height == INT32_MIN ? kMaxFontPixels : -font.Height;
    } else if (font.Height > 0) {
        // A cell height: find the character height whose ascent + descent fill it.
        QFont reference = PreferTableFace(q);
        // Measured at a large size to keep the ratio exact. If ascent and descent come to 1117 at
        // 1000 pixels, a cell of 20 needs 20 × 1000 / 1117 = 17.9, so 18 pixels.
        reference.setPixelSize(1000);
        QFontMetricsF fm(reference, painter_->device());
        const auto lines = FontLineMetrics(QRawFont::fromFont(reference));
        double cell = lines ? lines->Ascent + lines->Descent : fm.ascent() + fm.descent();
        em = cell > 0 ? int32_t(std::lround(font.Height * 1000.0 / cell)) : font.Height;
    } else {
        // Ten points at 72 to the inch: at 96 pixels per inch this is 13.3, so 13.
        em = int32_t(std::lround(10.0 * ppiY_ / 72.0));
    }
    // setPixelSize takes only sizes above zero, hence the lower bound of 1.
    q.setPixelSize(std::clamp(em, 1, kMaxFontPixels));
    return PreferTableFace(q);
}

// Finds the canvas's font in a small cache kept with the latest used first, or builds its entry
// with the metrics and an empty table of widths. The reference holds until the entry is dropped
// from the cache, so callers fetch it anew in each call.
TQtCanvas::FontEntry& TQtCanvas::CurrentFont() const
{
    const TFont& wanted = State().Font;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i]->key == wanted) {
            // Brings the entry found to the front and moves those before it back by one: asking
            // for C in A, B, C leaves C, A, B.
            if (i > 0) std::rotate(fonts_.begin(), fonts_.begin() + i, fonts_.begin() + i + 1);
            return *fonts_.front();
        }
    }
    // The last entry is the one unused for longest; it goes before the new one comes in, so the
    // cache never exceeds its limit.
    if (fonts_.size() >= kFontCacheSize) fonts_.pop_back();
    auto entry = std::make_unique<FontEntry>();
    entry->key = wanted;
    entry->font = ToQFont(wanted);
    entry->raw = QRawFont::fromFont(entry->font);
    entry->fm.emplace(entry->font, painter_->device());
    const QFontMetricsF& fm = *entry->fm;
    TTextMetric& m = entry->metrics;
    if (const auto lines = FontLineMetrics(entry->raw)) {
        // The face's own line metrics, rounded each as other programs round them, so that a line
        // of the same face and size is as tall here as there.
        m.tmAscent = int32_t(std::lround(lines->Ascent));
        m.tmDescent = int32_t(std::lround(lines->Descent));
        m.tmExternalLeading = int32_t(std::lround(lines->LineGap));
    } else {
        // Round outward so that every glyph's ink lies between ascent and descent.
        m.tmAscent = int32_t(std::ceil(fm.ascent() - 1e-3));
        // The small allowance keeps rounding noise from adding a row: 3.0004 stays 3, while 3.2
        // becomes 4.
        m.tmDescent = int32_t(std::ceil(fm.descent() - 1e-3));
        m.tmExternalLeading = std::max(0, int32_t(std::lround(fm.leading())));
    }
    // The sum of the rounded parts, not a rounded sum, so that ascent and descent always fill the
    // line exactly. 14.6 and 3.4 give 15 + 3 = 18; with a font of 16 pixels the internal leading
    // is then 2.
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max(0, m.tmHeight - entry->font.pixelSize());
    m.tmAveCharWidth = int32_t(std::lround(fm.averageCharWidth()));
    m.tmMaxCharWidth = int32_t(std::lround(fm.maxWidth()));
    m.tmWeight = wanted.IsBold() ? 700 : 400;
    m.tmItalic = wanted.IsItalic() ? 1 : 0;
    const QString family = QFontInfo(entry->font).family();
    // Either the request or the face found can make the font a symbol font; QFontInfo gives the
    // family really used, which may differ from the one asked for.
    if (wanted.Charset == SYMBOL_CHARSET || QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) {
        m.tmCharSet = SYMBOL_CHARSET;
    } else {
        m.tmCharSet = wanted.Charset == DEFAULT_CHARSET ? ANSI_CHARSET : wanted.Charset;
    }
    fonts_.insert(fonts_.begin(), std::move(entry));
    return *fonts_.front();
}

// Adds the widths that the entry does not have yet, asking the face for all of them in one go.
// Control characters get width 0. Surrogates are passed over, as half a pair has no width; Advance
// measures pairs whole.
void TQtCanvas::MeasureInto(FontEntry& entry, std::u16string_view characters)
{
    QString unknown;
    for (char16_t c : characters) {
        if (IsControlChar(c)) {
            entry.widths.emplace(c, 0);
        } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c) && !entry.widths.contains(c) &&
                   !unknown.contains(QChar(c))) {
            unknown.append(QChar(c));
        }
    }
    if (unknown.isEmpty()) return;
    QList<quint32> glyphs;
    QList<QPointF> advances;
    if (entry.raw.isValid()) {
        glyphs = entry.raw.glyphIndexesForString(unknown);
        // Without exactly one glyph per character the indexes would not line up; advances then
        // stays empty and each character is measured through the font metrics below.
        if (glyphs.size() == unknown.size()) advances = entry.raw.advancesForGlyphIndexes(glyphs);
    }
    for (qsizetype i = 0; i < unknown.size(); ++i) {
        // A glyph of the face itself, or whatever the font falls back on.
        const double w =
            i < advances.size() && glyphs[i] != 0 ? advances[i].x() : entry.fm->horizontalAdvance(QString(unknown[i]));
        // Each width is rounded by itself, so a text is as wide as the sum of whole numbers: three
        // characters of 6.4 take 18, not 19.
        entry.widths.emplace(unknown[i].unicode(), int32_t(std::lround(w)));
    }
}

// Width of one character, given as one UTF-16 unit or a surrogate pair. Single units come from the
// entry's table, filled on demand; pairs are measured at every call. A lone surrogate never enters
// the table and counts as 0.
int32_t TQtCanvas::Advance(FontEntry& entry, std::u16string_view character)
{
    if (character.empty()) return 0;
    if (character.size() == 1) {
        MeasureInto(entry, character);
        auto found = entry.widths.find(character[0]);
        return found != entry.widths.end() ? found->second : 0;
    }
    return int32_t(std::lround(entry.fm->horizontalAdvance(ToQString(character))));
}

bool TQtCanvas::GetTextMetrics(TTextMetric& metrics) const
{
    metrics = CurrentFont().metrics;
    return true;
}

bool TQtCanvas::GetCharWidth(char16_t first, char16_t last, std::span<int32_t> widths)
{
    // Both ends are included, so the range 'a' to 'c' needs room for three widths. A reversed
    // range or too short a span fails before anything is written.
    if (last < first || widths.size() < size_t(last - first) + 1) return false;
    FontEntry& entry = CurrentFont();
    std::u16string range;
    // The counter is wider than char16_t: with last at 0xFFFF a 16-bit one would wrap to 0 and the
    // loop would not end.
    for (uint32_t c = first; c <= last; ++c) range += char16_t(c);
    MeasureInto(entry, range);
    for (size_t i = 0; i < range.size(); ++i) {
        // A lone surrogate has no glyph of its own.
        auto found = entry.widths.find(range[i]);
        widths[i] = found != entry.widths.end() ? found->second : 0;
    }
    return true;
}

// Adds up the advances in 64 bits and clamps the total, so a very long text cannot overflow. An
// empty text has width 0 but still the height of a line.
TSize TQtCanvas::GetTextExtentPoint(std::u16string_view text)
{
    FontEntry& entry = CurrentFont();
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t n = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        width += Advance(entry, text.substr(i, n));
        // Together with the loop's own step this passes over the low half of a pair, which has
        // been measured already.
        i += n - 1;
    }
    return {int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)), entry.metrics.tmHeight};
}

// Brings the painter in line with the canvas state; the drawing methods call it before they paint.
// Clip and transform are set again only when they differ from those last applied, so code that
// changes either on the painter directly must reset appliedClip_ or appliedTransform_. Pen, brush
// and composition mode are set at every call.
void TQtCanvas::SyncPainter(bool usePen, bool useBrush)
{
    const TCanvasState& s = State();
    const TXForm toDevice = s.Mapping.ToDevice();
    if (!appliedClip_ || *appliedClip_ != s.Clip) {
        // The clip is kept in device pixels: set it with no transform in force.
        painter_->setWorldTransform(QTransform());
        // The painter now has the identity transform, so the block below must set the real one
        // again even if the mapping has not changed.
        appliedTransform_.reset();
        if (s.Clip.IsClipped()) {
            QRegion region;
            for (const TRect& r : s.Clip.Rects()) region += ToQRect(r);
            painter_->setClipRegion(region);
        } else {
            painter_->setClipping(false);
        }
        appliedClip_ = s.Clip;
    }
    if (!appliedTransform_ || *appliedTransform_ != toDevice) {
        painter_->setWorldTransform(ToQTransform(toDevice));
        appliedTransform_ = toDevice;
    }

    if (usePen) {
        QPen pen(QtColor(s.Pen.Color));
        pen.setStyle(ToQtPenStyle(s.Pen.Style));
        // A pen thinner than one device pixel is drawn as a hairline. At a quarter of a pixel to a
        // unit the limit is 4, so a pen of width 3, three quarters of a pixel, goes that way.
        double unitsPerPixel = UnitsPerPixel(toDevice.eM11, toDevice.eM12);
        if (s.Pen.Width <= 1 || s.Pen.Width < unitsPerPixel) {
            pen.setWidth(0);  // the thinnest line the device draws
            pen.setCapStyle(Qt::FlatCap);
        } else {
            pen.setWidthF(s.Pen.Width);
            bool solid = s.Pen.Style == psSolid || s.Pen.Style == psInsideFrame;
            // Solid wide lines get round ends and joins; the patterned ones get flat caps, since
            // round caps would lengthen every dash and eat into the gaps.
            pen.setCapStyle(solid ? Qt::RoundCap : Qt::FlatCap);
            pen.setJoinStyle(solid ? Qt::RoundJoin : Qt::MiterJoin);
        }
        painter_->setPen(pen);
    } else {
        painter_->setPen(Qt::NoPen);
    }
    if (useBrush && s.Brush.Style != bsClear) {
        painter_->setBrush(QBrush(QtColor(s.Brush.Color), ToQtBrushStyle(s.Brush.Style)));
        const bool opaque = GetBkMode() == OPAQUE;
        // Opaque mode fills the gaps of a hatched brush with the background colour, transparent
        // mode leaves what lies under them.
        painter_->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        painter_->setBackground(QBrush(QtColor(GetBkColor())));
    } else {
        painter_->setBrush(Qt::NoBrush);
    }
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster operations read the destination's pixels, so on other engines, such as a PDF, these
    // pen modes draw as plain painting. The mode holds for the whole painter, so a shape's fill is
    // combined the same way as its outline.
    if (usePen && IsRaster()) {
        if (s.Pen.Mode == pmXor) mode = QPainter::RasterOp_SourceXorDestination;
        if (s.Pen.Mode == pmNot) mode = QPainter::RasterOp_NotDestination;
    }
    painter_->setCompositionMode(mode);
}

// The rectangle along which shapes are outlined. The corners may come in either order. At one
// pixel to a unit, (0, 0, 10, 10) gives an outline from 0 to 9; an inside-frame pen of width 3
// moves it in by 1 more, from 1 to 8.
QRectF TQtCanvas::ShapeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    // An outline runs through the outermost pixels of the shape, whose right and bottom sides
    // are excluded: one device pixel in from them.
    const TXForm t = State().Mapping.ToDevice();
    double dx = UnitsPerPixel(t.eM11, t.eM12);
    double dy = UnitsPerPixel(t.eM21, t.eM22);
    QRectF r(QPointF(std::min(left, right), std::min(top, bottom)),
             QPointF(std::max(left, right), std::max(top, bottom)));
    r.adjust(0, 0, -dx, -dy);
    // A wide pen is centred on the outline, except that an inside-frame pen stays inside.
    const TPen& pen = State().Pen;
    if (pen.Style == psInsideFrame && pen.Width > 1) {
        const double half = (pen.Width - 1) / 2.0;
        r.adjust(half, half, -half, -half);
    }
    return r;
}

// The pen position moves to the end point even when a clear pen draws nothing, so that the next
// LineTo starts from there.
void TQtCanvas::LineTo(int32_t x, int32_t y)
{
    SyncPainter(true, false);
    const TPoint from = State().PenPos;
    if (State().Pen.Style != psClear) painter_->drawLine(QPointF(from.X, from.Y), QPointF(x, y));
    TCanvas::MoveTo(x, y);
}

void TQtCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (State().Pen.Style == psClear) {
        // With no outline to draw, the fill must reach the full rectangle; ShapeRect would leave
        // out its last row and column.
        FillRect({left, top, right, bottom});
        return;
    }
    SyncPainter(true, true);
    painter_->drawRect(ShapeRect(left, top, right, bottom));
}

void TQtCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                          int32_t cornerHeight)
{
    SyncPainter(true, true);
    // The corner sizes are whole widths and heights of the corner's ellipse, while Qt takes radii:
    // 16 becomes 8.
    painter_->drawRoundedRect(ShapeRect(left, top, right, bottom), cornerWidth / 2.0, cornerHeight / 2.0,
                              Qt::AbsoluteSize);
}

void TQtCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    SyncPainter(true, true);
    // Qt's aliased ellipse covers the pixels whose centres it holds: widen it by half a pixel
    // so that it reaches the same outermost pixels as a rectangle.
    const TXForm t = State().Mapping.ToDevice();
    painter_->drawEllipse(ShapeRect(left, top, right, bottom)
                              .adjusted(0, 0, UnitsPerPixel(t.eM11, t.eM12) / 2, UnitsPerPixel(t.eM21, t.eM22) / 2));
}

void TQtCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.empty()) return;
    SyncPainter(true, true);
    QPolygonF polygon;
    for (const TPoint& p : points) polygon << QPointF(p.X, p.Y);
    // By the odd-even rule, areas that the outline encloses twice stay empty, such as the middle
    // of a five-pointed star drawn in one stroke.
    painter_->drawPolygon(polygon, Qt::OddEvenFill);
}

// Draws open line segments without a fill. Unlike LineTo it leaves the pen position where it was.
void TQtCanvas::Polyline(std::span<const TPoint> points)
{
    if (points.size() < 2) return;
    SyncPainter(true, false);
    QPolygonF polyline;
    for (const TPoint& p : points) polyline << QPointF(p.X, p.Y);
    painter_->drawPolyline(polyline);
}

void TQtCanvas::FillRect(const TRect& r)
{
    if (State().Brush.Style == bsClear || r.IsEmpty()) return;
    SyncPainter(false, true);
    // Uses the brush that SyncPainter has just set, so hatching and background mode apply here
    // too.
    painter_->fillRect(ToQRectF(r), painter_->brush());
}

void TQtCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty()) return;
    SyncPainter(false, false);
    // The frame is painted as four filled strips one logical unit thick, in the brush's colour
    // whatever its style; the pen plays no part. For (0, 0, 10, 10) the lower strip covers row 9.
    const QColor color = QtColor(State().Brush.Color);
    painter_->fillRect(QRectF(r.Left, r.Top, r.Width(), 1), color);
    painter_->fillRect(QRectF(r.Left, r.Bottom - 1, r.Width(), 1), color);
    painter_->fillRect(QRectF(r.Left, r.Top, 1, r.Height()), color);
    painter_->fillRect(QRectF(r.Right - 1, r.Top, 1, r.Height()), color);
}

void TQtCanvas::SetPixel(int32_t x, int32_t y, TColor color)
{
    SyncPainter(false, false);
    // One device pixel where the logical point lands.
    const TPoint d = State().Mapping.LPtoDP(TPoint {x, y});
    painter_->setWorldTransform(QTransform());
    // The transform was dropped to address the device pixel directly; forgetting the applied one
    // makes the next SyncPainter put it back.
    appliedTransform_.reset();
    painter_->fillRect(QRect(d.X, d.Y, 1, 1), QtColor(color));
}

void TQtCanvas::InvertRect(const TRect& r)
{
    if (r.IsEmpty() || !IsRaster()) return;  // only pixels can be inverted
    SyncPainter(false, false);
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    // This operation looks only at the destination, so the colour given does not matter. Inverting
    // the same rectangle twice restores it.
    painter_->fillRect(ToQRectF(r), Qt::black);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtCanvas::Draw(int32_t x, int32_t y, const TBitmap& bitmap)
{
    StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TQtCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap)
{
    if (bitmap.Empty() || r.Width() == 0 || r.Height() == 0) return;
    SyncPainter(false, false);
    // Smooth scaling is switched on for the image alone and off again afterwards, so other drawing
    // is not affected.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(QRectF(r.Left, r.Top, r.Width(), r.Height()), ToQImage(bitmap));
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void TQtCanvas::StretchDrawImage(const TRect& dest, const TRasterImage& image, const TRect& source)
{
    const TRect part = source.Intersect({0, 0, image.Width(), image.Height()});
    if (part.IsEmpty() || dest.Width() == 0 || dest.Height() == 0) return;
    // Our 0xAARRGGBB words are what QImage calls ARGB32 (straight alpha); the image only
    // borrows the pixels for this call.
    const QImage pixels(reinterpret_cast<const uchar*>(image.Pixels().data()), image.Width(), image.Height(),
                        qsizetype(image.Width()) * 4, QImage::Format_ARGB32);
    SyncPainter(false, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()), pixels,
                        QRectF(part.Left, part.Top, part.Width(), part.Height()));
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

std::unique_ptr<TCanvas> TQtCanvas::CreateBuffer(TSize size)
{
    // The buffer takes this canvas's resolution, so fonts given in points come out at the same
    // size in both.
    return std::make_unique<TQtImageCanvas>(size, ppiX_, ppiY_);
}

void TQtCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect)
{
    const QImage* image = nullptr;
    if (auto* buffer = dynamic_cast<TQtImageCanvas*>(&source)) {
        image = &buffer->Image();
    } else if (auto* qtSource = dynamic_cast<TQtCanvas*>(&source)) {
        // A canvas on a painter also serves as a source if that painter draws on a QImage; for any
        // other device the cast gives null, and the call throws even when the rectangles are
        // empty.
        image = dynamic_cast<const QImage*>(qtSource->Painter().device());
    }
    if (image == nullptr) throw EGraphicsError("Only pixels of an image canvas can be copied");
    if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
    SyncPainter(false, false);
    painter_->drawImage(ToQRectF(dest), *image, ToQRectF(sourceRect));
}

void TQtCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text)
{
    ExtTextOut(x, y, 0, nullptr, text, {});
}

// Paints in layers: the filled rectangle if asked for, then the text's background, then the
// glyphs. ETO_OPAQUE fills the given rectangle whatever the background mode is, while the opaque
// mode fills only the cell of the text itself. The glyphs go as one run when DrawGlyphRun can do
// it, otherwise character by character.
void TQtCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                           std::span<const int32_t> dx)
{
    FontEntry& entry = CurrentFont();
    const TTextPlacement place = PlaceText(x, y, text, dx);
    SyncPainter(false, false);
    // The background of the text is painted here when asked for. The painter's own opaque mode,
    // left from an earlier fill, made the glyphs vanish on a window's backing store.
    painter_->setBackgroundMode(Qt::TransparentMode);
    const QColor background = QtColor(GetBkColor());
    if (rect && (options & ETO_OPAQUE) && !rect->IsEmpty()) {
        painter_->fillRect(ToQRectF(*rect), background);
    }
    if (rect && (options & ETO_CLIPPED)) {
        painter_->setClipRect(ToQRectF(*rect), Qt::IntersectClip);
    }
    if (GetBkMode() == OPAQUE && place.Width > 0) {
        const double top = place.BaselineY - place.Metrics.tmAscent;
        painter_->fillRect(QRectF(place.X, top, place.Width, place.Metrics.tmHeight), background);
    }
    painter_->setPen(QtColor(State().Font.Color));
    if (!DrawGlyphRun(entry, place, text)) {
        painter_->setFont(entry.font);
        DrawCharacters(place, text);
    }
    // The painter still holds the narrower clip; with the record cleared, the next SyncPainter
    // sets the canvas's own clip again.
    if (rect && (options & ETO_CLIPPED)) appliedClip_.reset();  // the text's own clip goes
}

// Draws the whole text as one run of the face's glyphs. False means that nothing has been painted,
// so the caller can draw it another way; every check therefore comes before the first paint call.
bool TQtCanvas::DrawGlyphRun(FontEntry& entry, const TTextPlacement& place, std::u16string_view text)
{
    if (!entry.raw.isValid()) return false;
    for (char16_t c : text) {
        if (IsControlChar(c) || IsHighSurrogate(c) || IsLowSurrogate(c)) return false;
    }
    const QList<quint32> glyphs = entry.raw.glyphIndexesForString(ToQString(text));
    // One glyph per UTF-16 unit is required, since place.Advances is indexed by unit.
    if (glyphs.size() != qsizetype(text.size())) return false;
    // Under a mapping that only scales and moves, the run is drawn in device pixels with the
    // face at the device's size: QPainter places the glyphs of a run by the world transform
    // of an earlier paint call when the transform changed in between (the glyphs came out
    // scaled at unscaled positions once anything was drawn before the mapping was set).
    const TXForm t = State().Mapping.ToDevice();
    const bool identity = t == TXForm {};
    const bool scaleOnly = !identity && t.eM12 == 0 && t.eM21 == 0 && t.eM11 > 0 && t.eM22 > 0;
    // The face at device size is kept in the entry and made again only when the vertical scale
    // changes. A face of 16 pixels at scale 2 becomes one of 32.
    if (scaleOnly && entry.scaledFor != t.eM22) {
        entry.scaledRaw = entry.raw;
        entry.scaledRaw.setPixelSize(entry.raw.pixelSize() * t.eM22);
        entry.scaledFor = t.eM22;
    }
    const double sx = scaleOnly ? t.eM11 : 1.0;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;  // from the start of the run, which decorations measure from
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == 0) return false;  // not in this face: let the font fall back
        // Positions are relative to the start of the run and scaled horizontally: advances of 7 at
        // scale 2 give 0, 14, 28.
        positions.append(QPointF(x * sx, 0));
        x += place.Advances[size_t(i)];
    }
    QGlyphRun run;
    run.setRawFont(scaleOnly ? entry.scaledRaw : entry.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(entry.font.underline());
    run.setStrikeOut(entry.font.strikeOut());
    if (scaleOnly) {
        painter_->setWorldTransform(QTransform());
        appliedTransform_.reset();
        // The origin goes through the mapping by hand, as the painter has no transform now: X 10
        // at scale 2 with offset 5 lands at 25.
        painter_->drawGlyphRun(QPointF(t.eM11 * place.X + t.eDx, t.eM22 * place.BaselineY + t.eDy), run);
    } else {
        painter_->drawGlyphRun(QPointF(place.X, place.BaselineY), run);
    }
    return true;
}

// Draws each character at its own reckoned place, letting Qt find another face for the glyphs this
// one lacks. Control characters are not drawn but still take up their advance.
void TQtCanvas::DrawCharacters(const TTextPlacement& place, std::u16string_view text)
{
    double pos = place.X;
    for (size_t i = 0; i < text.size(); ++i) {
        const double at = pos;
        pos += place.Advances[i];
        size_t n = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        // A pair is drawn once but owns two advances, one per unit; both are added, or the text
        // after it would be drawn too far left.
        if (n == 2) pos += place.Advances[i + 1];
        if (!IsControlChar(text[i])) {
            painter_->drawText(QPointF(at, place.BaselineY), ToQString(text.substr(i, n)));
        }
        i += n - 1;
    }
}

}  // namespace ov
