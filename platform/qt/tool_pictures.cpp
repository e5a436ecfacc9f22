/*
 * Supplies toolbar icons, some from the widget style and the others painted on a transparent
 * pixmap. DrawnToolPicture prepares the painter with an ink pen and smoothing, then hands it to a
 * drawing function. The sheet and clipboard helpers use whatever pen is set and leave their own
 * brush behind, so the drawing functions set accent pens after calling them and choose a new brush
 * for the next filled shape.
 */
#include "platform/qt/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace ov {

namespace {

// Painted from back to front: the body starts at y 6.5, where the upper sheet ends, and the lower
// sheet then covers part of the body.
void Printer(QPainter& painter)
{
    DrawToolSheet(painter, QRectF(4.5, 1.5, 7, 5));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    DrawToolSheet(painter, QRectF(4.5, 10.5, 7, 4));
    painter.setPen(QPen(kToolAccent, 1));
    painter.drawPoint(QPointF(12.5, 8.5));
}

// The blades mirror each other about x = 8 and cross there; each ends near the ring on the
// opposite side from its tip.
void Scissors(QPainter& painter)
{
    painter.setPen(QPen(kToolInk, 1.2));
    painter.drawLine(QPointF(4, 1.5), QPointF(10.5, 11));
    painter.drawLine(QPointF(12, 1.5), QPointF(5.5, 11));
    painter.setPen(QPen(kToolAccent, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
    painter.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
}

void Copy(QPainter& painter)
{
    // The second sheet overlaps the first and hides its corner, so the order matters; the text
    // lines lie inside the second, which spans x 6.5 to 14.5.
    DrawToolSheet(painter, QRectF(1.5, 1.5, 8, 10));
    DrawToolSheet(painter, QRectF(6.5, 4.5, 8, 10));
    painter.setPen(QPen(kToolAccent, 1));
    for (double y : {8.5, 10.5, 12.5}) painter.drawLine(QPointF(8, y), QPointF(13, y));
}

void Paste(QPainter& painter)
{
    DrawToolClipboard(painter);
    painter.setPen(QPen(kToolAccent, 1));
    for (double y : {9.5, 11.5}) painter.drawLine(QPointF(8, y), QPointF(13, y));
}

// A curved arrow turning left (undo) or right (redo).
void TurnArrow(QPainter& painter, bool back)
{
    // Saved because the mirroring below would otherwise stay on the painter.
    painter.save();
    // The shape is drawn pointing left; for redo, x becomes kToolPictureSize - x, so the tip at x
    // = 1 lands 1 from the right edge.
    if (!back) {
        painter.translate(kToolPictureSize, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(kToolAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4, 6);
    path.cubicTo(9, 2, 15, 4, 13, 10);
    path.cubicTo(12, 13, 9, 14, 7, 14);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kToolAccent);
    painter.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(7, 2), QPointF(7, 10)}));
    painter.restore();
}

}  // namespace

QIcon DrawnToolPicture(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kToolPictureSize, kToolPictureSize);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(kToolInk, 1));
    draw(painter);
    return QIcon(pixmap);
}

// A page with its top right corner cut off by 3 units, so the rect must be larger than that each
// way: for QRectF(4.5, 1.5, 7, 5) the cut runs from (8.5, 1.5) to (11.5, 4.5).
void DrawToolSheet(QPainter& painter, QRectF rect)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.right() - 3, rect.top());
    path.lineTo(rect.right(), rect.top() + 3);
    path.lineTo(rect.right(), rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    painter.setBrush(kToolPaper);
    painter.drawPath(path);
}

void DrawToolClipboard(QPainter& painter)
{
    painter.setBrush(QColor(190, 150, 100));
    painter.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(QRectF(4.5, 1.5, 4, 2));
    DrawToolSheet(painter, QRectF(6.5, 6.5, 8, 8));
}

QIcon CommonToolPicture(TCommonTool tool, const QStyle& style)
{
    switch (tool) {
    case TCommonTool::New: return style.standardIcon(QStyle::SP_FileIcon);
    case TCommonTool::Open: return style.standardIcon(QStyle::SP_DialogOpenButton);
    case TCommonTool::Save: return style.standardIcon(QStyle::SP_DialogSaveButton);
    case TCommonTool::Print: return DrawnToolPicture(Printer);
    case TCommonTool::Cut: return DrawnToolPicture(Scissors);
    case TCommonTool::Copy: return DrawnToolPicture(Copy);
    case TCommonTool::Paste: return DrawnToolPicture(Paste);
    case TCommonTool::Undo: return DrawnToolPicture([](QPainter& p) { TurnArrow(p, true); });
    case TCommonTool::Redo: return DrawnToolPicture([](QPainter& p) { TurnArrow(p, false); });
    }
    // Reached only by a value outside the cases above, which gets a null icon.
    return {};
}

}  // namespace ov
