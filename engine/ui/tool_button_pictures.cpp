/*
 * Finds the icon for a tool button's name in two steps: a table of registered pictures is searched
 * first, then a small set of formatting icons painted on demand. A registered picture therefore
 * hides the drawn one of the same name, and removing it brings the drawn one back. Drawn icons are
 * not stored, so each such lookup paints a new one.
 */
#include "engine/ui/tool_button_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace ov {

namespace {

constexpr int kSize = 16;

// A static inside the function is built on first use, so registering works even during the
// start-up of other static objects.
std::map<std::string, QIcon>& Registered()
{
    static std::map<std::string, QIcon> pictures;
    return pictures;
}

// A letter in the style its button switches.
QIcon Letter(QChar letter, bool bold, bool italic, bool underline)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

// Four lines of text set as the alignment sets them: long and short lines in turn, short
// lines at the left, centre or right, or all long (justified).
QIcon Lines(Qt::Alignment alignment)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The rows lie at y = 2, 5, 8, 11 and 14; the second and fourth are the short ones.
    for (int i = 0; i < 5; ++i) {
        const int y = 2 + 3 * i;
        const bool shortLine = i % 2 == 1 && alignment != Qt::AlignJustify;
        const int length = shortLine ? 8 : 13;
        // Long lines start at x = 1 in every alignment. A short one covers 1 to 8 at the left, 4
        // to 11 centred and 6 to 13 at the right.
        const int left = alignment == Qt::AlignRight ? 14 - length
            : alignment == Qt::AlignHCenter          ? (kSize - length) / 2
                                                     : 1;
        painter.drawLine(left, y, left + length - 1, y);
    }
    return QIcon(pixmap);
}

QIcon Drawn(const std::string& name)
{
    if (name == "WPI_BOLD") return Letter('B', true, false, false);
    if (name == "WPI_ITALIC") return Letter('I', false, true, false);
    if (name == "WPI_UNDER") return Letter('U', false, false, true);
    if (name == "WPI_LEFT") return Lines(Qt::AlignLeft);
    if (name == "WPI_CENTER") return Lines(Qt::AlignHCenter);
    if (name == "WPI_RIGHT") return Lines(Qt::AlignRight);
    if (name == "WPI_JUSTIFIED") return Lines(Qt::AlignJustify);
    return QIcon();
}

}  // namespace

QIcon ToolButtonPicture(const std::string& name)
{
    const auto found = Registered().find(name);
    if (found != Registered().end()) return found->second;
    return Drawn(name);
}

void RegisterToolButtonPicture(const std::string& name, const QIcon& icon)
{
    if (icon.isNull())
        Registered().erase(name);
    else
        Registered()[name] = icon;
}

}  // namespace ov
