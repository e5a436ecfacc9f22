/*
 * A frameless pop-up grid of palette colours that the user picks from by moving the mouse and
 * releasing a button. Showing the form fixes its size and grabs the mouse. Moves then turn form
 * coordinates into a highlighted cell and repaint the grid, and a release ends the dialog as
 * accepted or rejected according to that cell. The child paint box only draws, calling back into
 * the form for cells and colours. PickPaletteColor runs the whole cycle modally and turns the
 * result into an index.
 */
#include "engine/ui/color_selector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "engine/editor/rtf_edit.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "platform/gfx/color.h"
#include "platform/qt/qt_canvas.h"

namespace ov {

namespace {

// The paint box only paints; the form takes every mouse event, as it has captured the mouse.
class TColorCells : public QWidget {
public:
    explicit TColorCells(TWPTColorSelector* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TQtCanvas canvas(painter);
        owner_->PaintBox1Paint(canvas);
    }

private:
    TWPTColorSelector* owner_;
};

TRect Shrunk(TRect r)
{
    return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

}  // namespace

TWPTColorSelector::TWPTColorSelector(QWidget* owner, TWPCustomRtfEdit* editor)
    : TWPShadedForm(nullptr, owner), editor_(editor)
{
    setObjectName(QStringLiteral("WPTColorSelector"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without tracking, Qt reports moves only while a button is held, and the highlight would not
    // follow a free mouse.
    setMouseTracking(true);
    // Auto-fill paints with the palette's Window role, so that role is given the button colour
    // below.
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    paintBox_ = new TColorCells(this);
}

// The QPointer turns null when the editor widget is destroyed, so callers must check the result.
TWPCustomRtfEdit* TWPTColorSelector::Editor() const
{
    return static_cast<TWPCustomRtfEdit*>(editor_.data());
}

uint32_t TWPTColorSelector::CellColor(int32_t index) const
{
    TWPCustomRtfEdit* ed = Editor();
    if (!ed || !ed->Memo().HasData() || !ed->RTFData()->Props()) return clNone;
    return ed->RTFData()->Props()->GetColor(index);
}

void TWPTColorSelector::PaintBox1Paint(TCanvas& canvas) const
{
    canvas.Brush().Style = bsSolid;
    for (int32_t i = 0; i < kCells; ++i) {
        const int32_t x = (i % kColumns) * kCellSize;
        const int32_t y = (i / kColumns) * kCellSize;
        const bool lit = i == highlight_;
        // Nested one-pixel frames: 16 by 16 in the face colour, 14 by 14 and 12 by 12 showing the
        // highlight, then a 10 by 10 fill of the palette colour.
        TRect r{x, y, x + kCellSize, y + kCellSize};
        canvas.Brush().Color = clBtnFace;
        canvas.FrameRect(r);
        r = Shrunk(r);
        canvas.Brush().Color = lit ? clBlue : clBtnShadow;
        canvas.FrameRect(r);
        r = Shrunk(r);
        canvas.Brush().Color = lit ? clWhite : clBtnFace;
        canvas.FrameRect(r);
        r = Shrunk(r);
        canvas.Brush().Color = CellColor(i);
        canvas.FillRect(r);
    }
}

void TWPTColorSelector::FormMouseMove(int32_t x, int32_t y)
{
    // Integer division truncates towards zero, so a position just left of or above the cells
    // would name a cell; the bounds check below keeps such positions out.
    const int32_t column = (x - 1) / kCellSize;
    // The cells start at (1, 1), hence the subtraction. Position (20, 20) gives column 19 / 16 = 1
    // and row 1, so index 1 * 8 + 1 = 9.
    const int32_t index = ((y - 1) / kCellSize) * kColumns + column;
    // The form is two pixels wider than the eight columns; that strip would otherwise name the
    // first cell of the next row.
    if (index != highlight_ && column < kColumns && x - 1 > 0 && y - 1 > 0 && x - 1 < width() &&
        y - 1 < height()) {
        highlight_ = index;
        paintBox_->update();
    }
}

void TWPTColorSelector::FormMouseUp()
{
    // Just below the second row the index is 16 or more, so moving there and releasing cancels.
    if (highlight_ < kCells)
        accept();
    else
        reject();
}

void TWPTColorSelector::showEvent(QShowEvent* event)
{
    TWPShadedForm::showEvent(event);
    // Eight columns and two rows of 16 pixels make 128 by 32, plus a one-pixel margin on each
    // side.
    resize(130, 34);
    paintBox_->setGeometry(1, 1, 130, 34);
    grabMouse();
}

void TWPTColorSelector::hideEvent(QHideEvent* event)
{
    // Pairs with the grab in showEvent.
    releaseMouse();
    TWPShadedForm::hideEvent(event);
}

void TWPTColorSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TWPShadedForm::keyPressEvent(event);
}

void TWPTColorSelector::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FormMouseMove(at.x(), at.y());
}

void TWPTColorSelector::mouseReleaseEvent(QMouseEvent*)
{
    FormMouseUp();
}

bool PickPaletteColor(QWidget* owner, QWidget* anchor, TWPCustomRtfEdit* editor, int32_t& index)
{
    if (!editor) return false;
    TWPTColorSelector picker(owner, editor);
    if (anchor) picker.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    // exec returns once the form has been accepted or rejected, and the picker on the stack still
    // holds its highlight then.
    index = picker.exec() == QDialog::Accepted ? picker.HighlightIndex() : -1;
    return true;
}

}  // namespace ov
