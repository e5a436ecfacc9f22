/*
 * Turns command names into tool bar icons. Both lookup functions compare the name with their own
 * set and hand a small painting function to DrawnToolPicture; the commands in the common table go
 * to CommonToolPicture with the style instead. The painting functions use fixed coordinates
 * between 0 and 16 and share the tool colours for ink, accent and paper. A name found nowhere
 * gives a null icon, so a new command needs a branch or a table row here to get a picture.
 */
#include "lirna/tool_bar_pictures.h"

#include <QFont>
#include <QPainter>
#include <QStyle>

#include <utility>

#include "platform/qt/tool_pictures.h"

namespace ov::lirna {

namespace {

void Magnifier(QPainter& painter)
{
    painter.setPen(QPen(kToolInk, 1.5));
    painter.setBrush(QColor(220, 235, 250));
    painter.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    painter.setPen(QPen(kToolInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    // On the diagonal the lens's rim lies at 6.5 + 4.5 * 0.707, about 9.7, so a handle from (10,
    // 10) meets it. If the lens is moved or resized, this point has to move too.
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
}

// Angle brackets around a P: the layout program's paragraph tag.
void Tag(QPainter& painter)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kToolAccent);
    painter.drawText(QRect(0, 0, kToolPictureSize, kToolPictureSize), Qt::AlignCenter, QStringLiteral("<P>"));
}

// Text lines, each starting at its indent, with an optional mark (a bullet or a number) before
// the first and third.
void ListLines(QPainter& painter, bool numbered)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(6);
    painter.setFont(font);
    for (int i = 0; i < 3; ++i) {
        // The rows lie at y = 3.5, 8 and 12.5. A number's box is 7 high and starts 3.5 above its
        // row, which centres the digit on the line.
        const double y = 3.5 + 4.5 * i;
        // The accent pen is set again in each round because the text line below switches to ink.
        painter.setPen(QPen(kToolAccent, 1));
        if (numbered) {
            painter.drawText(QRectF(0, y - 3.5, 5, 7), Qt::AlignCenter, QString::number(i + 1));
        } else {
            painter.setBrush(kToolAccent);
            painter.drawEllipse(QPointF(2.5, y), 1.3, 1.3);
        }
        painter.setPen(QPen(kToolInk, 1));
        painter.drawLine(QPointF(6, y), QPointF(15, y));
    }
}

// Lines indented by the arrow's direction: right adds indent, left takes it away.
void Indent(QPainter& painter, bool more)
{
    painter.setPen(QPen(kToolInk, 1));
    for (int i = 0; i < 4; ++i) {
        const double y = 2.5 + 3.5 * i;
        // The rows lie at 2.5, 6, 9.5 and 13. The middle two start at x = 7 rather than 1, which
        // leaves room for the arrow between x = 1 and 5.
        painter.drawLine(QPointF(i == 0 || i == 3 ? 1 : 7, y), QPointF(15, y));
    }
    // Without this the ink pen of the lines would also outline the arrow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kToolAccent);
    painter.drawPolygon(more ? QPolygonF({QPointF(1, 5), QPointF(5, 7.5), QPointF(1, 10)})
                             : QPolygonF({QPointF(5, 5), QPointF(1, 7.5), QPointF(5, 10)}));
}

// A letter struck through, or a letter with a small one above or below it.
void Letters(QPainter& painter, int kind)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(kToolInk);
    // Kind 0 is the strikethrough and ends here. Kind 1 sets the small 2 low, and any other value
    // sets it high.
    if (kind == 0) {
        painter.drawText(QRect(0, 0, kToolPictureSize, kToolPictureSize), Qt::AlignCenter, QStringLiteral("S"));
        painter.setPen(QPen(kToolAccent, 1.5));
        // Drawn after the letter so that the stroke lies over it.
        painter.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
        return;
    }
    painter.drawText(QRect(0, 2, 10, 12), Qt::AlignCenter, QStringLiteral("x"));
    font.setPixelSize(8);
    painter.setFont(font);
    painter.setPen(kToolAccent);
    // The box is 9 high: it spans y = 7 to 16 for kind 1 and 0 to 9 otherwise.
    painter.drawText(QRect(9, kind == 1 ? 7 : 0, 7, 9), Qt::AlignCenter, QStringLiteral("2"));
}

// A 3 x 3 table; Mark tells what it shows besides: a row or a column filled (selected,
// inserted "+" or deleted "x"), two cells merged, or one split.
enum class TTableMark { None, Row, Column, AddRow, DeleteRow, AddColumn, DeleteColumn, Merge, Split };

// Paints in layers: paper and frame, the fill, the inner lines, then the mark. The order matters,
// since a fill drawn later would cover the lines and a mark drawn earlier would be crossed by
// them.
void Table(QPainter& painter, TTableMark mark)
{
    const QRectF grid(1.5, 1.5, 13, 13);
    // A cell is about 4.33 wide and high, which puts the inner lines at about 5.83 and 10.17.
    const double step = 13.0 / 3;
    painter.setBrush(kToolPaper);
    painter.setPen(QPen(kToolInk, 1));
    painter.drawRect(grid);
    const QColor fill(170, 200, 235);
    const bool row = mark == TTableMark::Row || mark == TTableMark::AddRow || mark == TTableMark::DeleteRow;
    const bool column = mark == TTableMark::Column || mark == TTableMark::AddColumn || mark == TTableMark::DeleteColumn;
    if (row) painter.fillRect(QRectF(grid.left(), grid.top() + step, grid.width(), step), fill);
    if (column) painter.fillRect(QRectF(grid.left() + step, grid.top(), step, grid.height()), fill);
    // The merged cell covers the left and middle cells of the middle row, hence two steps wide and
    // one high.
    if (mark == TTableMark::Merge) painter.fillRect(QRectF(grid.left(), grid.top() + step, 2 * step, step), fill);
    // Each round draws one horizontal and one vertical inner line, two of each in all.
    for (int i = 1; i < 3; ++i) {
        const double at = grid.top() + step * i;
        painter.drawLine(QPointF(grid.left(), at), QPointF(grid.right(), at));
        const double x = grid.left() + step * i;
        if (mark == TTableMark::Merge && i == 1) {
            // The merged cells of the middle row have no line between them.
            painter.drawLine(QPointF(x, grid.top()), QPointF(x, grid.top() + step));
            // Goes on below the middle row, so the first vertical line has a gap exactly where the
            // merged cell lies.
            painter.drawLine(QPointF(x, grid.top() + 2 * step), QPointF(x, grid.bottom()));
        } else {
            painter.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
        }
    }
    if (mark == TTableMark::Split) {
        painter.setPen(QPen(kToolAccent, 1.5));
        // One and a half steps from the left edge is x = 8, the middle of the centre cell, so the
        // line halves that cell alone.
        const double x = grid.left() + step * 1.5;
        painter.drawLine(QPointF(x, grid.top() + step), QPointF(x, grid.top() + 2 * step));
    }
    const bool add = mark == TTableMark::AddRow || mark == TTableMark::AddColumn;
    const bool remove = mark == TTableMark::DeleteRow || mark == TTableMark::DeleteColumn;
    if (add || remove) {
        // The centre, (8, 8), lies in both the middle row and the middle column, so one place for
        // the plus or cross serves rows and columns alike.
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
    if (name == "wpaBullets") return DrawnToolPicture([](QPainter& p) { ListLines(p, false); });
    if (name == "wpaNumbers") return DrawnToolPicture([](QPainter& p) { ListLines(p, true); });
    if (name == "wpaDecIndent") return DrawnToolPicture([](QPainter& p) { Indent(p, false); });
    if (name == "wpaIncIndent") return DrawnToolPicture([](QPainter& p) { Indent(p, true); });
    if (name == "wpaStrikeout") return DrawnToolPicture([](QPainter& p) { Letters(p, 0); });
    if (name == "wpaSubscript") return DrawnToolPicture([](QPainter& p) { Letters(p, 1); });
    if (name == "wpaSuperscript") return DrawnToolPicture([](QPainter& p) { Letters(p, 2); });
    const std::pair<const char*, TTableMark> tables[] = {
        {"wpaCreateTable", TTableMark::None},        {"wpaInsRow", TTableMark::AddRow},
        {"wpaDelRow", TTableMark::DeleteRow},        {"wpaInsCol", TTableMark::AddColumn},
        {"wpaDelCol", TTableMark::DeleteColumn},     {"wpaCombineCell", TTableMark::Merge},
        {"wpaSplitCells", TTableMark::Split},        {"wpaSelectRow", TTableMark::Row},
        {"wpaSelectColumn", TTableMark::Column}};
    // The init capture gives the lambda a plain variable, as C++17 does not let it capture a
    // structured binding by name.
    for (const auto& [table, mark] : tables)
        if (name == table) return DrawnToolPicture([mark = mark](QPainter& p) { Table(p, mark); });
    return {};
}

QIcon StandardBarPicture(const std::string& name, const QStyle& style)
{
    const std::pair<const char*, TCommonTool> common[] = {
        {"MNew", TCommonTool::New},      {"MOpen", TCommonTool::Open}, {"MSave", TCommonTool::Save},
        {"wpaPrint", TCommonTool::Print}, {"wpaCut", TCommonTool::Cut}, {"wpaCopy", TCommonTool::Copy},
        {"wpaPaste", TCommonTool::Paste}, {"wpaUndo", TCommonTool::Undo}, {"wpaRedo", TCommonTool::Redo}};
    // Name is a std::string, so this compares the characters and not the pointers. The style
    // matters only to the commands of this table; the two drawings below do without it.
    for (const auto& [command, tool] : common)
        if (name == command) return CommonToolPicture(tool, style);
    if (name == "wpaSearch") return DrawnToolPicture(Magnifier);
    if (name == "AInsertPMTag") return DrawnToolPicture(Tag);
    return {};
}

}  // namespace ov::lirna
