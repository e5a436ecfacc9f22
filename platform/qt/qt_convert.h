// Conversions between the engine's value types (texts, points, sizes, rectangles, colours,
// transforms, bitmaps) and Qt's, in one place at the edge.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas_mapping.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace ov {

// UTF-16 texts of the engine and Qt's strings hold the same code units.
inline QString ToQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
// The engine's UTF-8 texts (names, captions, file names).
inline QString ToQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::u16string FromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

inline QPoint ToQPoint(TPoint p)
{
    return {p.X, p.Y};
}
inline TPoint FromQPoint(QPoint p)
{
    return {p.x(), p.y()};
}
inline QSize ToQSize(TSize s)
{
    return {s.cx, s.cy};
}
inline TSize FromQSize(QSize s)
{
    return {s.width(), s.height()};
}

// Both kinds of rectangle exclude their right and bottom sides when they stand for pixels:
// QRect(x, y, w, h) covers x .. x + w - 1 like TRect(x, y, x + w, y + h).
inline QRect ToQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width(), r.Height()};
}
inline QRectF ToQRectF(const TRect& r)
{
    return {double(r.Left), double(r.Top), double(r.Width()), double(r.Height())};
}
inline TRect FromQRect(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A plain colour; system colours take the classic scheme (TQtCanvas::QtColor takes
// the desktop's own palette). clNone comes back as a transparent colour.
inline QColor ToQColor(TColor c)
{
    if (c == clNone) return QColor(Qt::transparent);
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
inline TColor FromQColor(const QColor& c)
{
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

inline QTransform ToQTransform(const TXForm& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

// An opaque 32-bit image with the bitmap's pixels.
inline QImage ToQImage(const TBitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            TColor c = ColorToRGB(bitmap.Pixel(x, y));
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    return image;
}

}  // namespace ov
