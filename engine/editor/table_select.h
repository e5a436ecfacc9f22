// TWPTableSelect: the small pop-up on which the user points at a grid of square cells to pick
// the size of a new table, and ShowTableSelect, which opens it and inserts the table chosen.
#pragma once

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QMouseEvent;
class QToolButton;
class QWidget;

namespace ov {

class TWPCustomRtfEdit;

class TWPTableSelect : public QDialog {
public:
    // Client size when opened, the status line's height and the toggle buttons' side.
    static constexpr int kWidth = 210, kHeight = 143, kStatusHeight = 31, kButtonSide = 21;

    explicit TWPTableSelect(QWidget* owner = nullptr);

    QFrame* Panel2 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* Status = nullptr;
    QToolButton* ShowBord = nullptr;
    QToolButton* Button1 = nullptr;

    // The size pointed at: 0 until the pointer first passed the middle of a cell. Painting
    // shows at least one cell either way, but leaves these as they are.
    int32_t Rows = 0, Cols = 0;
    // The size the grid shows (at least 1 x 1): Enter inserts this.
    int32_t ShownRows() const { return Rows < 1 ? 1 : Rows; }
    int32_t ShownCols() const { return Cols < 1 ? 1 : Cols; }
    // The side of a cell: the height of "A" in the grid's font.
    int32_t CellSize() const;
    bool MouseIsDown() const { return mouseDown_; }
    bool Dragged() const { return dragged_; }

    // The grid's handlers, at points of PaintBox1.
    void PaintBox1MouseDown(int32_t x, int32_t y);
    void PaintBox1MouseMove(int32_t x, int32_t y);
    void PaintBox1MouseUp();
    void PaintBox1Click();
    void PaintBox1DblClick();
    void PaintGrid(QWidget& target);
    // Places the form below the anchor (else at the mouse), then fully on the desktop.
    void PlaceAt(QWidget* anchorControl);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // Stores the counts at the point; false when both stay as they were.
    bool CountCells(int32_t x, int32_t y);
    // Widens (heightens) the form by one cell when the count reached the grid's edge; true
    // when it grew.
    bool GrowToCounts();
    void LayoutPanel();
    // A click with a count below 1 cancels: no table without rows or columns.
    void CloseFromClick();

    bool mouseDown_ = false;
    bool dragged_ = false;
};

// Opens the picker modally and inserts the table chosen into the editor: with allowNested a
// new table also inside a table, the cursor in its last cell, else a table at the cursor in the
// current paragraph's attributes. Borders when ShowBord is down. Nothing without an editor.
void ShowTableSelect(QWidget* owner, QWidget* anchorControl, TWPCustomRtfEdit* editor, bool allowNested);

}  // namespace ov
