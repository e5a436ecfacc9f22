// TWPComboItemPainter: paints the items of a selection box: font names in their own font with
// the TrueType mark, sizes, colour swatches and style samples.
#pragma once

#include <QStyledItemDelegate>

#include <cstdint>

namespace ov {

class TWPComboBox;

class TWPComboItemPainter : public QStyledItemDelegate {
public:
    explicit TWPComboItemPainter(TWPComboBox* box);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The swatch of a colour box's item into the rectangle.
    static void PaintColor(const TWPComboBox& box, QPainter& painter, QRect rect, int item);
    // The RGB colour (red in the low byte) of a palette index when no document palette is at
    // hand; false beyond the table.
    static bool FallbackColor(int32_t index, uint32_t& rgb);

private:
    void PaintText(QPainter& painter, const QStyleOptionViewItem& option, const QString& text) const;
    void PaintStyleSample(QPainter& painter, const QRect& rect, const QString& name) const;

    TWPComboBox* box_;
};

}  // namespace ov
