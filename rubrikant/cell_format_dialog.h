// TFCellFormat: the alignment of the selected cells (horizontal, vertical, word wrap).
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;

namespace ov::rubrikant {

class TFCellFormat : public QDialog {
public:
    // The grid's alignment codes: horizontal 1-7, vertical 1-3.
    TFCellFormat(int16_t horizontal, bool wrap, int16_t vertical, QWidget* parent = nullptr);
    int16_t Horizontal() const;
    bool Wrap() const;
    int16_t Vertical() const;

private:
    QComboBox* cbHAlign_;
    QComboBox* cbVAlign_;
    QCheckBox* cbWordWrap_;
};

// Shows the alignment; on OK the three take the choice and the orientation becomes 0.
bool CellFormatExecute(QWidget* parent, int16_t& horizontal, bool& wrap, int16_t& orientation, int16_t& vertical);

}  // namespace ov::rubrikant
