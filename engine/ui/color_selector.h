// TWPTColorSelector: the small pop-up that offers the first 16 colours of an editor's document
// palette, and PickPaletteColor, which shows it under a button and returns the chosen index.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "engine/editor/localize_form.h"

namespace ov {

class TCanvas;
class TWPCustomRtfEdit;

class TWPTColorSelector : public TWPShadedForm {
public:
    static constexpr int32_t kCellSize = 16;
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kCells = 16;

    TWPTColorSelector(QWidget* owner, TWPCustomRtfEdit* editor);

    // The cell under the mouse; 16 and above lie in the strip below the two rows.
    int32_t HighlightIndex() const { return highlight_; }
    TWPCustomRtfEdit* Editor() const;
    // The palette colour of a cell (red in the low byte); clNone when the document has none.
    uint32_t CellColor(int32_t index) const;
    QWidget* PaintBox1() const { return paintBox_; }

    // Paints the cells in the paint box's coordinates.
    void PaintBox1Paint(TCanvas& canvas) const;
    // The mouse at a position in the form's client area.
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> editor_;
    QWidget* paintBox_ = nullptr;
    int32_t highlight_ = 0;
};

// Shows the picker with its top-left corner just below the anchor's bottom-left corner. Returns
// False and leaves index alone without an editor; otherwise index is the chosen cell, or -1
// when the user cancelled.
bool PickPaletteColor(QWidget* owner, QWidget* anchor, TWPCustomRtfEdit* editor, int32_t& index);

}  // namespace ov
