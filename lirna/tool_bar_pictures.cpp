#include "lirna/tool_bar_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace ov::lirna {

namespace {

constexpr int kSize = 16;
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kAccent(46, 98, 168);

// A 16-pixel picture drawn by Draw on a transparent ground, with smooth edges.
QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, 1));
    draw(painter);
    return QIcon(pixmap);
}

// A sheet of paper with its top right corner turned down.
void Sheet(QPainter& painter, QRectF rect)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.right() - 3, rect.top());
    path.lineTo(rect.right(), rect.top() + 3);
    path.lineTo(rect.right(), rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    painter.setBrush(kPaper);
    painter.drawPath(path);
}

void Printer(QPainter& painter)
{
    Sheet(painter, QRectF(4.5, 1.5, 7, 5));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    Sheet(painter, QRectF(4.5, 10.5, 7, 4));
    painter.setPen(QPen(kAccent, 1));
    painter.drawPoint(QPointF(12.5, 8.5));
}

void Scissors(QPainter& painter)
{
    painter.setPen(QPen(kInk, 1.2));
    painter.drawLine(QPointF(4, 1.5), QPointF(10.5, 11));
    painter.drawLine(QPointF(12, 1.5), QPointF(5.5, 11));
    painter.setPen(QPen(kAccent, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
    painter.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
}

void Copy(QPainter& painter)
{
    Sheet(painter, QRectF(1.5, 1.5, 8, 10));
    Sheet(painter, QRectF(6.5, 4.5, 8, 10));
    painter.setPen(QPen(kAccent, 1));
    for (double y : {8.5, 10.5, 12.5}) painter.drawLine(QPointF(8, y), QPointF(13, y));
}

void Paste(QPainter& painter)
{
    painter.setBrush(QColor(190, 150, 100));
    painter.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(QRectF(4.5, 1.5, 4, 2));
    Sheet(painter, QRectF(6.5, 6.5, 8, 8));
    painter.setPen(QPen(kAccent, 1));
    for (double y : {9.5, 11.5}) painter.drawLine(QPointF(8, y), QPointF(13, y));
}

// A curved arrow turning left (undo) or right (redo).
void TurnArrow(QPainter& painter, bool back)
{
    painter.save();
    if (!back) {
        painter.translate(kSize, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4, 6);
    path.cubicTo(9, 2, 15, 4, 13, 10);
    path.cubicTo(12, 13, 9, 14, 7, 14);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(7, 2), QPointF(7, 10)}));
    painter.restore();
}

void Magnifier(QPainter& painter)
{
    painter.setPen(QPen(kInk, 1.5));
    painter.setBrush(QColor(220, 235, 250));
    painter.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    painter.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
}

// Angle brackets around a P: the layout program's paragraph tag.
void Tag(QPainter& painter)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kAccent);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("<P>"));
}

}  // namespace

QIcon StandardBarPicture(const std::string& name, const QStyle& style)
{
    if (name == "MNew") return style.standardIcon(QStyle::SP_FileIcon);
    if (name == "MOpen") return style.standardIcon(QStyle::SP_DialogOpenButton);
    if (name == "MSave") return style.standardIcon(QStyle::SP_DialogSaveButton);
    if (name == "wpaPrint") return Drawn(Printer);
    if (name == "wpaCut") return Drawn(Scissors);
    if (name == "wpaCopy") return Drawn(Copy);
    if (name == "wpaPaste") return Drawn(Paste);
    if (name == "wpaUndo") return Drawn([](QPainter& p) { TurnArrow(p, true); });
    if (name == "wpaRedo") return Drawn([](QPainter& p) { TurnArrow(p, false); });
    if (name == "wpaSearch") return Drawn(Magnifier);
    if (name == "AInsertPMTag") return Drawn(Tag);
    return {};
}

}  // namespace ov::lirna
