/*
 * Draws the tool-bar icons and the logo in code instead of loading image files. ToolBarPicture
 * matches the action's name, first against the commands that have a common picture, then against
 * the names drawn here, and passes a drawing function to DrawnToolPicture, which supplies the
 * painter. The drawing functions work in a square of about 16 units and paint in order, later
 * strokes over earlier ones. Several of them draw outlines before setting any pen, so they depend
 * on the pen the painter arrives with. LogoPicture stands apart, with a pixmap and painter of its
 * own.
 */
#include "rubrikant/tool_bar_pictures.h"

#include <QFont>
#include <QPainter>
#include <QStyle>

#include <utility>

#include "platform/qt/tool_pictures.h"

namespace ov::rubrikant {

namespace {

// Shared by FormattedPaste and Cells, so a highlighted cell has the same blue in both pictures.
const QColor kCellFill(170, 200, 235);

// Text in the middle of the picture in a face Debian has.
void Glyphs(QPainter& painter, const QString& text, int pixels, bool bold = false, bool italic = false,
            const QColor& color = kToolInk, bool serif = false)
{
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    // The size is in pixels, not points, so the letter keeps its proportion to the picture
    // whatever the screen's dots per inch.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, kToolPictureSize, kToolPictureSize), Qt::AlignCenter, text);
}

// A clipboard whose sheet has coloured cells: the formatted paste.
void FormattedPaste(QPainter& painter)
{
    DrawToolClipboard(painter);
    // The two coloured cells touch corner to corner at (10.5, 10.5), where the two lines drawn
    // afterwards cross. Filling them later would cover half of each line.
    painter.fillRect(QRectF(7.5, 7.5, 3, 3), QColor(230, 120, 40));
    painter.fillRect(QRectF(10.5, 10.5, 3, 3), kCellFill);
    painter.setPen(QPen(kToolInk, 0.6));
    painter.drawLine(QPointF(10.5, 7), QPointF(10.5, 14));
    painter.drawLine(QPointF(7, 10.5), QPointF(14, 10.5));
}

// Three by three cells with a row or a column added (a green "+").
void Cells(QPainter& painter, bool row)
{
    const QRectF grid(1.5, 1.5, 13, 13);
    // 13.0 keeps the division in floating point: the step is about 4.33, which puts the inner
    // lines at 5.83 and 10.17. An integer division would give 4 and leave the last cell wider.
    const double step = 13.0 / 3;
    painter.setBrush(kToolPaper);
    painter.drawRect(grid);
    // The middle band is filled before the lines are drawn, so that the lines along its edges and
    // across it stay visible.
    if (row)
        painter.fillRect(QRectF(grid.left(), grid.top() + step, grid.width(), step), kCellFill);
    else
        painter.fillRect(QRectF(grid.left() + step, grid.top(), step, grid.height()), kCellFill);
    // Only the two inner lines of each direction are drawn, for i of 1 and 2; the rectangle has
    // already drawn the outer ones.
    for (int i = 1; i < 3; ++i) {
        painter.drawLine(QPointF(grid.left(), grid.top() + step * i), QPointF(grid.right(), grid.top() + step * i));
        painter.drawLine(QPointF(grid.left() + step * i, grid.top()), QPointF(grid.left() + step * i, grid.bottom()));
    }
    const QPointF centre = grid.center();
    // The pen changes only now because the grid above uses the incoming one. The centre is (8, 8),
    // so the arms of the plus reach from 5 to 11.
    painter.setPen(QPen(kToolGreen, 1.8));
    painter.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
    painter.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
}

// Numbers one under another in a column of cells, as numbering fills a column.
void Numbering(QPainter& painter)
{
    painter.setBrush(kToolPaper);
    painter.drawRect(QRectF(1.5, 0.5, 10, 15));
    painter.drawLine(QPointF(1.5, 8), QPointF(11.5, 8));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kToolAccent);
    // The text boxes, 0 to 8 and 8 to 16, meet at the line drawn at 8, which centres each digit in
    // its own half.
    painter.drawText(QRectF(1.5, 0, 10, 8), Qt::AlignCenter, QStringLiteral("1"));
    painter.drawText(QRectF(1.5, 8, 10, 8), Qt::AlignCenter, QStringLiteral("2"));
    painter.setPen(QPen(kToolGreen, 1.2));
    // A shaft and two short strokes that all end at the tip (14, 13).
    painter.drawLine(QPointF(14, 3), QPointF(14, 13));
    painter.drawLine(QPointF(12.5, 11), QPointF(14, 13));
    painter.drawLine(QPointF(15.5, 11), QPointF(14, 13));
}

// Two letters one above the other and an arrow downwards beside them.
void Sort(QPainter& painter, bool ascending)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(7);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kToolInk);
    // The arrow points down in both pictures, so the order of the letters alone tells them apart:
    // ascending has A above Z.
    painter.drawText(QRectF(0, 0, 9, 8), Qt::AlignCenter, ascending ? "A" : "Z");
    painter.drawText(QRectF(0, 8, 9, 8), Qt::AlignCenter, ascending ? "Z" : "A");
    painter.setPen(QPen(kToolAccent, 1.5));
    painter.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 12));
    // Without a pen the arrowhead keeps its exact size; the 1.5 wide outline would enlarge it. The
    // shaft ends at 12, inside the head that starts at 11, so no gap shows between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kToolAccent);
    painter.drawPolygon(QPolygonF({QPointF(9.5, 11), QPointF(15.5, 11), QPointF(12.5, 15)}));
}

// A letter with a line under it in a colour, or under it struck through.
void UnderlinedLetter(QPainter& painter, const QString& letter, const QColor& line, double y)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(y > 10 ? 11 : 12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kToolInk);
    painter.drawText(QRect(0, y > 10 ? -2 : 0, kToolPictureSize, kToolPictureSize), Qt::AlignCenter, letter);
    painter.setPen(QPen(line, y > 10 ? 2.5 : 1.5));
    painter.drawLine(QPointF(2.5, y), QPointF(13.5, y));
}

// Lines of text aligned left, centred, right, or centred across two cells with arrows.
void Alignment(QPainter& painter, int kind)
{
    // Kind 3 has a picture of its own and returns early; the line code below knows 0 for left and
    // 1 for centred, and treats any other number as right.
    if (kind == 3) {
        painter.setBrush(kToolPaper);
        painter.drawRect(QRectF(0.5, 3.5, 15, 9));
        painter.setPen(QPen(kToolAccent, 1.2));
        painter.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kToolAccent);
        painter.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(4.5, 5.5), QPointF(4.5, 10.5)}));
        painter.drawPolygon(QPolygonF({QPointF(14.5, 8), QPointF(11.5, 5.5), QPointF(11.5, 10.5)}));
        return;
    }
    painter.setPen(QPen(kToolInk, 1.2));
    const double lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const double y = 2.5 + 3.6 * i, length = lengths[i];
        // The lines lie between 2 and 14. The one of length 8 runs from 2 to 10 aligned left, 4 to
        // 12 centred and 6 to 14 aligned right, while those of length 12 fill the whole width in
        // all three, so the short lines carry the difference.
        const double left = kind == 0 ? 2 : kind == 1 ? (16 - length) / 2 : 14 - length;
        painter.drawLine(QPointF(left, y), QPointF(left + length, y));
    }
}

// The mouse pointer: the normal mode selects.
void Pointer(QPainter& painter)
{
    painter.setBrush(kToolPaper);
    // drawPolygon closes the outline itself, from the last point back to the tip at (4, 1.5).
    painter.drawPolygon(QPolygonF({QPointF(4, 1.5), QPointF(4, 13), QPointF(6.8, 10.4), QPointF(9, 14.5),
                                   QPointF(10.8, 13.6), QPointF(8.7, 9.6), QPointF(12.3, 9.4)}));
}

// The shape each drawing mode draws.
void Shape(QPainter& painter, const std::string& name)
{
    // The pen and the empty brush are set for all shapes; the closed ones then choose a fill. A
    // name that matches no branch draws nothing, so a new mode needs a branch here as well as its
    // name in ToolBarPicture's list.
    painter.setPen(QPen(kToolAccent, 1.5));
    painter.setBrush(Qt::NoBrush);
    if (name == "modeLine") {
        painter.drawLine(QPointF(2, 14), QPointF(14, 2));
    } else if (name == "modeRectangle") {
        painter.setBrush(QColor(220, 235, 250));
        painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    } else if (name == "modeEllipse") {
        painter.setBrush(QColor(220, 235, 250));
        painter.drawEllipse(QRectF(1.5, 3.5, 13, 9));
    } else if (name == "modeArc") {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 90
        // * 16 is a quarter turn. The circle has its centre at (1.5, 14.5) and a radius of 12,
        // much of it outside the picture, but the quarter drawn runs from (13.5, 14.5) up to (1.5,
        // 2.5), inside it.
        painter.drawArc(QRectF(-10.5, 2.5, 24, 24), 0, 90 * 16);
    } else if (name == "modePolygon") {
        painter.setBrush(QColor(220, 235, 250));
        painter.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(4, 3), QPointF(10, 6), QPointF(14, 2), QPointF(13, 14)}));
    }
}

// Bars of a column chart on their axis.
void Chart(QPainter& painter)
{
    painter.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
    painter.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
    const std::pair<double, QColor> bars[] = {{7, kToolAccent}, {11, QColor(230, 120, 40)}, {4, kToolGreen}};
    // Each bar stands on y = 14, just above the axis at 14.5, and grows upwards, so its top is 14
    // minus its height: 7, 3 and 10. The bars are 3 wide and start 4 apart, at 3.5, 7.5 and 11.5.
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(3.5 + 4 * i, 14 - bars[i].first, 3, bars[i].first), bars[i].second);
}

// The controls: a push button, a ticked check box, a combo box with its list's arrow.
void Control(QPainter& painter, const std::string& name)
{
    if (name == "modeButton") {
        painter.setBrush(QColor(225, 225, 225));
        painter.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 2, 2);
        painter.setPen(QPen(kToolInk, 1));
        painter.drawLine(QPointF(5, 8), QPointF(11, 8));
    } else if (name == "modeCheckBox") {
        painter.setBrush(kToolPaper);
        painter.drawRect(QRectF(2.5, 2.5, 11, 11));
        painter.setPen(QPen(kToolGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
    } else {
        // Any name other than the two above is drawn as a combo box. The grey button covers the
        // right end of the frame, sharing its edge at 15.5.
        painter.setBrush(kToolPaper);
        painter.drawRect(QRectF(0.5, 4.5, 15, 7));
        painter.setBrush(QColor(215, 215, 215));
        painter.drawRect(QRectF(10.5, 4.5, 5, 7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kToolInk);
        painter.drawPolygon(QPolygonF({QPointF(11.5, 7), QPointF(14.5, 7), QPointF(13, 9.5)}));
    }
}

}  // namespace

QIcon ToolBarPicture(const std::string& name, const QStyle& style)
{
    // Names must match exactly, letter case and trailing digit included. These are the only
    // pictures that depend on the style passed in.
    const std::pair<const char*, TCommonTool> common[] = {
        {"FileNew", TCommonTool::New},      {"FileOpen", TCommonTool::Open},  {"FileSave", TCommonTool::Save},
        {"PrintQuick", TCommonTool::Print}, {"EditCut1", TCommonTool::Cut},   {"EditCopy1", TCommonTool::Copy},
        {"EditPaste1", TCommonTool::Paste}, {"Undo", TCommonTool::Undo},      {"Redo", TCommonTool::Redo}};
    for (const auto& [command, tool] : common)
        if (name == command) return CommonToolPicture(tool, style);
    if (name == "editPasteSpecial") return DrawnToolPicture(FormattedPaste);
    if (name == "Autosum") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral("Σ"), 14, true, false, kToolAccent); });
    if (name == "AAutonum") return DrawnToolPicture(Numbering);
    if (name == "SortAZ") return DrawnToolPicture([](QPainter& p) { Sort(p, true); });
    if (name == "SortZA") return DrawnToolPicture([](QPainter& p) { Sort(p, false); });
    if (name == "editInsertRow") return DrawnToolPicture([](QPainter& p) { Cells(p, true); });
    if (name == "editInsertCol") return DrawnToolPicture([](QPainter& p) { Cells(p, false); });
    if (name == "fontBold") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral("B"), 13, true, false, kToolInk, true); });
    if (name == "fontItalic") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral("I"), 13, true, true, kToolInk, true); });
    if (name == "fontUnderline") return DrawnToolPicture([](QPainter& p) { UnderlinedLetter(p, QStringLiteral("U"), kToolInk, 14); });
    if (name == "fontStrikeout") return DrawnToolPicture([](QPainter& p) { UnderlinedLetter(p, QStringLiteral("S"), kToolAccent, 8.5); });
    if (name == "fontColor")
        return DrawnToolPicture([](QPainter& p) { UnderlinedLetter(p, QStringLiteral("A"), QColor(220, 30, 30), 14); });
    // Longer texts take smaller sizes to fit the same square: 13 pixels for one sign, 10 for two,
    // 9 for three.
    if (name == "formatCurrency") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral("zł"), 10, true, false, kToolGreen); });
    if (name == "formatPercentage") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral("%"), 13, true, false, kToolAccent); });
    if (name == "formatFixed") return DrawnToolPicture([](QPainter& p) { Glyphs(p, QStringLiteral(",00"), 9, true); });
    if (name == "alignLeft") return DrawnToolPicture([](QPainter& p) { Alignment(p, 0); });
    if (name == "alignCenter") return DrawnToolPicture([](QPainter& p) { Alignment(p, 1); });
    if (name == "alignRight") return DrawnToolPicture([](QPainter& p) { Alignment(p, 2); });
    if (name == "alignAcross") return DrawnToolPicture([](QPainter& p) { Alignment(p, 3); });
    if (name == "modeNormal") return DrawnToolPicture(Pointer);
    if (name == "Chart") return DrawnToolPicture(Chart);
    // The lambda captures the name by value, so it does not depend on the caller's string when the
    // drawing runs. Only listed names reach Shape, which would otherwise give a blank picture.
    for (const char* shape : {"modeLine", "modeRectangle", "modeEllipse", "modeArc", "modePolygon"})
        if (name == shape) return DrawnToolPicture([name](QPainter& p) { Shape(p, name); });
    for (const char* control : {"modeButton", "modeCheckBox", "modeComboBox"})
        if (name == control) return DrawnToolPicture([name](QPainter& p) { Control(p, name); });
    return {};
}

QPixmap LogoPicture()
{
    // A small sheet with a row of coloured cells, and the program's name beside it.
    QPixmap pixmap(230, 64);
    // A new pixmap's contents are undefined, so it is cleared first, and before the painter opens
    // on it, since a pixmap must not be filled while it is being painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF sheet(4.5, 6.5, 52, 52);
    painter.setPen(QPen(QColor(230, 236, 244), 1));
    painter.setBrush(QColor(250, 252, 255));
    painter.drawRoundedRect(sheet, 4, 4);
    const QColor cells[] = {kToolAccent, QColor(230, 120, 40), kToolGreen};
    // The cells are 12 wide and start every 14, covering 10 to 22, 24 to 36 and 38 to 50, which
    // leaves gaps of 2.
    for (int i = 0; i < 3; ++i) painter.fillRect(QRectF(10 + 14 * i, 12, 12, 10), cells[i]);
    painter.setPen(QPen(QColor(150, 165, 185), 1));
    for (int i = 1; i < 4; ++i) painter.drawLine(QPointF(10, 12 + 11.5 * i), QPointF(51, 12 + 11.5 * i));
    // The vertical lines fall at 23 and 37, the middle of the gaps between the coloured cells, so
    // the columns below line up with them.
    for (int i = 1; i < 3; ++i) painter.drawLine(QPointF(10 + 14 * i - 1, 24), QPointF(10 + 14 * i - 1, 53));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(235, 240, 248));
    // Both text boxes start at 66, clear of the sheet that ends at 56.5, and run to the right
    // edge: 66 + 164 = 230. A longer text needs a wider pixmap. The text colours are pale and the
    // background transparent, so the logo needs something dark behind it.
    painter.drawText(QRectF(66, 4, 164, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvella"));
    font.setPixelSize(15);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // The painter holds its own copy of the font, so the new size and spacing take effect only
    // when the font is set again.
    painter.setFont(font);
    painter.setPen(QColor(200, 215, 235));
    painter.drawText(QRectF(66, 34, 164, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("RUBRIKANT"));
    return pixmap;
}

}  // namespace ov::rubrikant
