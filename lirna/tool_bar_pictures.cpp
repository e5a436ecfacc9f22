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

// Text lines, each starting at its indent, with an optional mark (a bullet or a number) before
// the first and third.
void ListLines(QPainter& painter, bool numbered)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(6);
    painter.setFont(font);
    for (int i = 0; i < 3; ++i) {
        const double y = 3.5 + 4.5 * i;
        painter.setPen(QPen(kAccent, 1));
        if (numbered) {
            painter.drawText(QRectF(0, y - 3.5, 5, 7), Qt::AlignCenter, QString::number(i + 1));
        } else {
            painter.setBrush(kAccent);
            painter.drawEllipse(QPointF(2.5, y), 1.3, 1.3);
        }
        painter.setPen(QPen(kInk, 1));
        painter.drawLine(QPointF(6, y), QPointF(15, y));
    }
}

// Lines indented by the arrow's direction: right adds indent, left takes it away.
void Indent(QPainter& painter, bool more)
{
    painter.setPen(QPen(kInk, 1));
    for (int i = 0; i < 4; ++i) {
        const double y = 2.5 + 3.5 * i;
        painter.drawLine(QPointF(i == 0 || i == 3 ? 1 : 7, y), QPointF(15, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawPolygon(more ? QPolygonF({QPointF(1, 5), QPointF(5, 7.5), QPointF(1, 10)})
                             : QPolygonF({QPointF(5, 5), QPointF(1, 7.5), QPointF(5, 10)}));
}

// A letter struck through, or a letter with a small one above or below it.
void Letters(QPainter& painter, int kind)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(kInk);
    if (kind == 0) {
        painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("S"));
        painter.setPen(QPen(kAccent, 1.5));
        painter.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
        return;
    }
    painter.drawText(QRect(0, 2, 10, 12), Qt::AlignCenter, QStringLiteral("x"));
    font.setPixelSize(8);
    painter.setFont(font);
    painter.setPen(kAccent);
    painter.drawText(QRect(9, kind == 1 ? 7 : 0, 7, 9), Qt::AlignCenter, QStringLiteral("2"));
}

// A 3 x 3 table; Mark tells what it shows besides: a row or a column filled (selected,
// inserted "+" or deleted "x"), two cells merged, or one split.
enum class TTableMark { None, Row, Column, AddRow, DeleteRow, AddColumn, DeleteColumn, Merge, Split };

void Table(QPainter& painter, TTableMark mark)
{
    const QRectF grid(1.5, 1.5, 13, 13);
    const double step = 13.0 / 3;
    painter.setBrush(kPaper);
    painter.setPen(QPen(kInk, 1));
    painter.drawRect(grid);
    const QColor fill(170, 200, 235);
    const bool row = mark == TTableMark::Row || mark == TTableMark::AddRow || mark == TTableMark::DeleteRow;
    const bool column = mark == TTableMark::Column || mark == TTableMark::AddColumn || mark == TTableMark::DeleteColumn;
    if (row) painter.fillRect(QRectF(grid.left(), grid.top() + step, grid.width(), step), fill);
    if (column) painter.fillRect(QRectF(grid.left() + step, grid.top(), step, grid.height()), fill);
    if (mark == TTableMark::Merge) painter.fillRect(QRectF(grid.left(), grid.top() + step, 2 * step, step), fill);
    for (int i = 1; i < 3; ++i) {
        const double at = grid.top() + step * i;
        painter.drawLine(QPointF(grid.left(), at), QPointF(grid.right(), at));
        const double x = grid.left() + step * i;
        if (mark == TTableMark::Merge && i == 1) {
            // The merged cells of the middle row have no line between them.
            painter.drawLine(QPointF(x, grid.top()), QPointF(x, grid.top() + step));
            painter.drawLine(QPointF(x, grid.top() + 2 * step), QPointF(x, grid.bottom()));
        } else {
            painter.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
        }
    }
    if (mark == TTableMark::Split) {
        painter.setPen(QPen(kAccent, 1.5));
        const double x = grid.left() + step * 1.5;
        painter.drawLine(QPointF(x, grid.top() + step), QPointF(x, grid.top() + 2 * step));
    }
    const bool add = mark == TTableMark::AddRow || mark == TTableMark::AddColumn;
    const bool remove = mark == TTableMark::DeleteRow || mark == TTableMark::DeleteColumn;
    if (add || remove) {
        const QPointF centre = grid.center();
        painter.setPen(QPen(add ? QColor(30, 130, 60) : QColor(190, 40, 40), 1.8));
        if (add) {
            painter.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
            painter.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
        } else {
            painter.drawLine(centre + QPointF(-2.5, -2.5), centre + QPointF(2.5, 2.5));
            painter.drawLine(centre + QPointF(-2.5, 2.5), centre + QPointF(2.5, -2.5));
        }
    }
}

}  // namespace

QIcon ToolBarPicture(const std::string& name)
{
    if (name == "wpaBullets") return Drawn([](QPainter& p) { ListLines(p, false); });
    if (name == "wpaNumbers") return Drawn([](QPainter& p) { ListLines(p, true); });
    if (name == "wpaDecIndent") return Drawn([](QPainter& p) { Indent(p, false); });
    if (name == "wpaIncIndent") return Drawn([](QPainter& p) { Indent(p, true); });
    if (name == "wpaStrikeout") return Drawn([](QPainter& p) { Letters(p, 0); });
    if (name == "wpaSubscript") return Drawn([](QPainter& p) { Letters(p, 1); });
    if (name == "wpaSuperscript") return Drawn([](QPainter& p) { Letters(p, 2); });
    const std::pair<const char*, TTableMark> tables[] = {
        {"wpaCreateTable", TTableMark::None},        {"wpaInsRow", TTableMark::AddRow},
        {"wpaDelRow", TTableMark::DeleteRow},        {"wpaInsCol", TTableMark::AddColumn},
        {"wpaDelCol", TTableMark::DeleteColumn},     {"wpaCombineCell", TTableMark::Merge},
        {"wpaSplitCells", TTableMark::Split},        {"wpaSelectRow", TTableMark::Row},
        {"wpaSelectColumn", TTableMark::Column}};
    for (const auto& [table, mark] : tables)
        if (name == table) return Drawn([mark = mark](QPainter& p) { Table(p, mark); });
    return {};
}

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
