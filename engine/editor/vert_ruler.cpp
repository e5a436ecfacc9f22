/*
 * Draws a page-high vertical ruler beside an editor and turns drags of its margin lines into new
 * page margins. Painting records where the two lines stand, and mouse moves compare the pointer
 * with these rows, so a paint has to come before a line can be caught. A move without the button
 * arms a mode, the press only marks the button as down, and further moves change the margin fields
 * alone. The release writes the changed margin to the document if that is allowed, then reads the
 * fields back from it.
 */
#include "engine/editor/vert_ruler.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "engine/editor/rtf_edit.h"
#include "engine/editor/ruler_scale.h"
#include "engine/layout/drawing_helpers.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_props.h"
#include "platform/gfx/canvas.h"
#include "platform/qt/cursor_table.h"

namespace ov {

TWPVertRuler::TWPVertRuler(QWidget* parent) : TWPCustomRuler(parent)
{
    Origin = 20;
    resize(kWidth, 100);
    setFixedWidth(kWidth);
    setMouseTracking(true);
}

void TWPVertRuler::UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par)
{
    TWPCustomRuler::UpdateFromData(data, editor, par);
    if (data)
        if (TWPRTFSectionProps* props = PageProps()) {
            TopMargin = props->TopMargin();
            BottomMargin = props->BottomMargin();
            PageHeight = props->PageHeight();
        }
    update();
}

void TWPVertRuler::PaintTo(TCanvas& canvas)
{
    const int32_t w = width(), h = height();
    if (w < 1 || h < 1) return;
    auto fill = [&canvas](TColor colour, const TRect& r) {
        canvas.Brush() = TBrush {colour, bsSolid};
        canvas.FillRect(r);
    };
    fill(ColorBorder, {w - 2, 0, w, h});
    if (DrawOptions & wrShadedBackground)
        GradientFillRect(canvas, {0, 0, w - 2, h}, kRulerShadeGrey, false, kRulerShadeLight);
    else
        fill(ColorBack, {0, 0, w - 2, h});
    // Without the top margin shown, the paper is only as high as the text area: 16838 - (1134 +
    // 1134) = 14570 twips; otherwise BottomOffset is 0 and the whole page height counts.
    fill(ColorPaper, {4, Origin, w - 7, Origin + TwipsToPixels(PageHeight - BottomOffset())});
    if (MarginFlags & 1) {
        const int32_t end = Origin + TwipsToPixels(TopMargin);
        fill(ColorMargin, {4, Origin, w - 7, end});
        fill(ColorBorder, {4, end - 2, w - 7, end});
        // The lower row of the two-pixel line; the hover test takes this row and the four above
        // it, inside the margin.
        topHandle_ = end - 1;
    }
    if (MarginFlags & 2) {
        const int32_t start = Origin + TwipsToPixels(PageHeight - BottomMargin);
        fill(ColorMargin, {4, start, w - 7, Origin + TwipsToPixels(PageHeight)});
        fill(ColorBorder, {4, start, w - 7, start + 2});
        bottomHandle_ = start + 1;
    }
    if (DrawOptions & wrShow3DLines) {
        const std::pair<int32_t, TColor> lines[] = {{0, clWhite},     {1, clBtnFace},     {2, clBtnShadow},
                                                    {w - 5, clWhite}, {w - 4, clBtnFace}, {w - 3, clBtnShadow}};
        for (const auto& [x, colour] : lines) fill(colour, {x, 0, x + 1, h});
    }
    if (OnPaint) OnPaint(*this, canvas, TRect {0, 0, w, h});
    SelectScaleFont(canvas);
    DrawRulerScale(canvas, *this, true, Origin + TwipsToPixels(TopOffset()), w / 2 - 3,
                   PageHeight - TopOffset() - BottomOffset(), (MarginFlags & 1) ? TopMargin : 0);
}

void TWPVertRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || Clock::now() < suppressMouseDownUntil_) return;
    mouseDown_ = true;
}

void TWPVertRuler::mouseMoveEvent(QMouseEvent* event)
{
    const int32_t y = event->position().toPoint().y();
    if (mouseDown_ && mode_ != 0) {
        const int32_t t = std::max(0, PixelsToTwips(y - Origin));
        if (auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor())) {
            QWidget* view = editor->viewport();
            // From ruler to viewport coordinates by way of the screen: with the viewport 30 pixels
            // lower than the ruler, row 100 here is row 70 there.
            const int32_t at = y - (view->mapToGlobal(QPoint(0, 0)).y() - mapToGlobal(QPoint(0, 0)).y());
            DrawGuideLine(2, at, true, at, view->width() - 2);
        }
        if (mode_ == 3) {
            // At least 720 twips stay between the margins; a pointer beyond that leaves the last
            // accepted value. With a page of 16838 and a bottom margin of 1134, t must be below
            // 14984.
            if (t < PageHeight - BottomMargin - 720) TopMargin = t;
        } else {
            if (t > TopMargin + 720) BottomMargin = PageHeight - t;
            // A pointer below the page end makes PageHeight - t negative.
            BottomMargin = std::max(0, BottomMargin);
        }
        update();
        return;
    }
    // A press beside the lines must not arm a drag when the pointer later crosses one.
    if (mouseDown_) return;
    int32_t mode = 0;
    if ((MarginFlags & 1) && y >= topHandle_ - 4 && y <= topHandle_)
        mode = 3;
    else if ((MarginFlags & 2) && y >= bottomHandle_ && y <= bottomHandle_ + 4)
        mode = 4;
    if (mode != 0) {
        mode_ = mode;
        setCursor(CursorShape(crSizeNS));
    } else {
        EndHover();
    }
}

void TWPVertRuler::EndHover()
{
    if (mode_ != 0) unsetCursor();
    mode_ = 0;
}

void TWPVertRuler::leaveEvent(QEvent*)
{
    if (!mouseDown_) EndHover();
}

void TWPVertRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A press ignored after a double click leaves this false, and its release then changes
    // nothing.
    const bool wasDown = mouseDown_;
    mouseDown_ = false;
    if (!wasDown || mode_ == 0) return;
    unsetCursor();
    if (Data()) {
        DrawGuideLine(0, 0, false, 0, 0);
        if (CanWrite()) {
            if (mode_ == 3 && DoChanging(wprulerMarginTop)) {
                WriteMargin(wprulerMarginTop, TopMargin);
                DoChanged(wprulerMarginTop);
            } else if (mode_ == 4 && DoChanging(wprulerMarginBottom)) {
                WriteMargin(wprulerMarginBottom, BottomMargin);
                DoChanged(wprulerMarginBottom);
            }
        }
        // Also runs when the change was refused, so the dragged value gives way to the section's
        // own.
        UpdateFromData(Data(), LinkedEditor(), nullptr);
    }
    mode_ = 0;
}

void TWPVertRuler::mouseDoubleClickEvent(QMouseEvent*)
{
    unsetCursor();
    mode_ = 0;
    mouseDown_ = false;
    suppressMouseDownUntil_ = Clock::now() + std::chrono::milliseconds(300);
}

}  // namespace ov
