/*
 * Draws the rows of a TWPComboBox list according to the box's style: font names in their own font,
 * sizes as plain text, palette numbers as colour swatches and style names as formatted samples.
 * The delegate asks the box for its style at each call and passes the styles it does not draw to
 * the base delegate. Colours and style attributes come from the attached editor's document when it
 * has data; otherwise a small built-in table or the box's own font serves. The swatch drawing is
 * static, as the box also uses it for its closed field.
 */
#include "engine/ui/combo_item_painter.h"

#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/font_name_lists.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace ov {

namespace {

// Row height in pixels for the styles painted here; the swatch, the TrueType mark and the capped
// style samples are laid out within it.
constexpr int kItemHeight = 20;

// Picture and symbol fonts whose own glyphs would make the name unreadable.
bool PaintsInOwnFont(const QString& name)
{
    static const char* const symbolFonts[] = {"Wingdings", "Tunga",   "Latha",    "Mangal",   "MV Boli",
                                              "Raavi",     "Shruti",  "Gautami",  "Estrangelo Edessa",
                                              "Westwood",  "Webdings", "VisualUI", "Symbol",   "MS Outlook",
                                              "Marlett"};
    // Matches any part of the name, with letter case significant, so "Wingdings 2" is caught by
    // "Wingdings" as well.
    for (const char* s : symbolFonts)
        if (name.contains(QLatin1String(s))) return false;
    return true;
}

// Red is the low byte: 0x0000FF gives (255, 0, 0), pure red, and 0xFF0000 gives pure blue. The top
// byte is ignored.
QColor FromRgb(uint32_t rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The mark of a TrueType name: a grey T with a black T over it, 12 by 12 pixels.
void PaintTrueTypeMark(QPainter& painter, QPoint at, const QColor& background)
{
    painter.fillRect(QRect(at, QSize(12, 12)), background);
    // A bar 9 wide and 2 high over a stem 2 wide and 9 high. Shifted by 3, the black letter ends
    // at 3 + 9 = 12, just inside the square; it is drawn second to lie over the grey one.
    auto letterT = [&](int dx, int dy, const QColor& colour) {
        painter.fillRect(QRect(at.x() + dx, at.y() + dy, 9, 2), colour);
        painter.fillRect(QRect(at.x() + dx + 4, at.y() + dy, 2, 9), colour);
    };
    letterT(0, 0, QColor(0x80, 0x80, 0x80));
    letterT(3, 3, Qt::black);
}

}  // namespace

// The box is the Qt parent and deletes the delegate, so box_ needs no ownership of its own.
TWPComboItemPainter::TWPComboItemPainter(TWPComboBox* box) : QStyledItemDelegate(box), box_(box) { }

QSize TWPComboItemPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // These three styles are the ones paint leaves to the base delegate, so they keep its height
    // too. A style added to one test must be considered in the other.
    if (box_->ComboBoxStyle() != cbsStandard && box_->ComboBoxStyle() != cbsParAlignment &&
        box_->ComboBoxStyle() != cbsStyleNames)
        size.setHeight(kItemHeight);
    return size;
}

void TWPComboItemPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TWPComboBoxStyle style = box_->ComboBoxStyle();
    const bool ownPaint = box_->IsFontBox() || box_->IsSizeBox() || box_->IsColorBox() || style == cbsStyleNamesEx;
    if (!ownPaint) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The painter is shared with the rest of the view, so the pen, brush and font set below are
    // undone by the restore at the end.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QString text = index.data(Qt::DisplayRole).toString();
    if (box_->IsColorBox()) {
        PaintColor(*box_, *painter, option.rect, index.row());
    } else if (style == cbsStyleNamesEx) {
        PaintStyleSample(*painter, option.rect, text);
    } else {
        PaintText(*painter, option, text);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it
        // is shrunk to keep the focus line within the row.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void TWPComboItemPainter::PaintText(QPainter& painter, const QStyleOptionViewItem& option, const QString& text) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect rect = option.rect;
    if (box_->IsSizeBox()) {
        painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        return;
    }
    // The mark fills pixels 2 to 13 and the name starts at 16 with or without it, so the names
    // line up. In a 20-pixel row the mark sits (20 - 12) / 2 = 4 pixels down.
    if (TWPFontNameLists::Global().IsTrueTypeFont(text.toStdString()))
        PaintTrueTypeMark(painter, QPoint(rect.left() + 2, rect.top() + (rect.height() - 12) / 2),
                          option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    QFont font = box_->font();
    if (PaintsInOwnFont(text)) {
        // Only the family is shortened: "Arial CE" is drawn in Arial, but the text still reads
        // "Arial CE".
        QString family = text;
        // The CE names are the family's Central European charset; the family draws them.
        if (family.endsWith(QLatin1String(" CE"))) family.chop(3);
        font.setFamilies({family});
    }
    painter.setFont(font);
    painter.drawText(rect.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void TWPComboItemPainter::PaintStyleSample(QPainter& painter, const QRect& rect, const QString& name) const
{
    // Starts from the box's font, and only attributes the style itself sets replace parts of it.
    // Without document data, or for a name that is no style, the sample stays in that font.
    QFont font = box_->font();
    TWPCustomRichText* ed = box_->Editor();
    if (ed && ed->Memo().HasData()) {
        TWPRTFProps& props = *ed->RTFData()->Props();
        if (TWPRTFStyleElement* element = props.ParStyles().FindStyleByName(name.toStdString())) {
            const TWPTextStyle& attrs = element->TextStyle();
            int32_t value = 0;
            // GetAttr fills value only for the test it stands in; here it is a font number that
            // the document's properties turn into a name.
            if (attrs.GetAttr(WPAT::CharFont, value)) font.setFamilies({QString::fromStdString(props.GetFontName(value))});
            // Samples keep to the list's row: large headings are shown at a readable cap.
            if (attrs.GetAttr(WPAT::CharFontSize, value) && value > 0)
                font.setPointSizeF(std::min(value / 100.0, 14.0));
            // A bit mask in which the afs constants are bit positions, hence the shifts.
            if (attrs.GetAttr(WPAT::CharStyleON, value)) {
                font.setBold(value & (1 << afsBold));
                font.setItalic(value & (1 << afsItalic));
                font.setUnderline(value & (1 << afsUnderline));
            }
        }
    }
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::Text));
    painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
}

bool TWPComboItemPainter::FallbackColor(int32_t index, uint32_t& rgb)
{
    // Red in the low byte, as the document palette keeps it.
    static const uint32_t table[15] = {0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x00FFFF,
                                       0xFF00FF, 0x800080, 0x000080, 0x00FF00, 0xFFFF00,
                                       0x808000, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080};
    // The table covers 0 to 14. For other numbers rgb is left untouched and the caller must go by
    // the result.
    if (index < 0 || index >= 15) return false;
    rgb = table[index];
    return true;
}

void TWPComboItemPainter::PaintColor(const TWPComboBox& box, QPainter& painter, QRect rect, int item)
{
    rect.adjust(2, 1, -2, -1);
    QColor colour;  // invalid: the swatch keeps the list's own background
    if (item == 0 && box.Tag != 3) {
        // The automatic colour: text is black, backgrounds are the window's.
        colour = box.ComboBoxStyle() == cbsColor ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base);
    } else {
        // The number comes from the item's text, not its row, because SelectValue can add numbers
        // out of step with the rows: 20 added to a list of 0 to 15 sits in row 16 but must show
        // colour 20. The trim removes the leading blank such items carry.
        const int32_t index = box.itemText(item).trimmed().toInt();
        TWPCustomRichText* ed = box.Editor();
        uint32_t rgb = 0;
        if (ed && ed->Memo().HasData())
            colour = FromRgb(ed->RTFData()->Props()->GetColor(index));
        else if (FallbackColor(index, rgb))
            colour = FromRgb(rgb);
    }
    if (colour.isValid()) painter.fillRect(rect, colour);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (box.ComboBoxStyle() == cbsParColor) {
        // Two lines split a paragraph colour's swatch into three bands. A 20-pixel row leaves a
        // swatch 18 high, so they lie 6 and 12 pixels below its top.
        const int third = rect.height() / 3;
        painter.drawLine(rect.left(), rect.top() + third, rect.right(), rect.top() + third);
        painter.drawLine(rect.left(), rect.top() + 2 * third, rect.right(), rect.top() + 2 * third);
    }
}

}  // namespace ov
