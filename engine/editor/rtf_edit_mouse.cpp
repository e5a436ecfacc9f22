// The editor's mouse: a press places the cursor (with Shift it extends the selection), a drag
// selects and scrolls at the window's edges, a second click near the first selects a word, a
// click on a link reports it, and the pointer shows what a click would do.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <chrono>
#include <cstdlib>

#include "engine/editor/rtf_edit.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "engine/editor/editor_options.h"
#include "platform/core/unicode.h"
#include "platform/qt/cursor_table.h"

namespace ov {

namespace {

// A mouse movement shorter than this (window pixels) is no drag, and a second press further
// than this from the first is no double click.
constexpr int32_t kDragThreshold = 2;

// The last release, for telling a second click from a new one.
struct LastClick {
    const TWPCustomRtfEdit* editor = nullptr;
    uint32_t tick = 0;
    int32_t x = 0, y = 0;
    bool valid = false;
};

// The engine's clock when a test set one, else the system's milliseconds.
uint32_t Now(const TWPRTFEnginePaint& engine)
{
    if (engine.TickCount) return engine.TickCount();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LastClick& LastRelease()
{
    static LastClick last;
    return last;
}

}  // namespace

bool TWPCustomRtfEdit::TextPositionAt(int32_t x, int32_t y, TParagraph*& par, int32_t& pos)
{
    par = nullptr;
    pos = 0;
    if (!memo_->HasData()) return false;
    int32_t px = x, py = y;
    const int32_t page = memo_->ScreenToPage(px, py, false);
    if (page < 0) return false;
    int32_t sizer = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TWPRTFDataBlock* block = nullptr;
    return memo_->GetPositionAtXY(page, px, 0, true, sizer, object, area, pos, par, block, py) && par;
}

bool TWPCustomRtfEdit::MoveCursorToPoint(int32_t x, int32_t y, bool extend)
{
    if (!memo_->HasData()) return false;
    if (!memo_->MoveCursorToPoint(x, y, extend)) return false;
    TextCursor().RefreshWritingAttr();
    AddTyped(0);
    UpdateCaret();
    viewport()->update();
    return true;
}

void TWPCustomRtfEdit::SelectWordAtPoint(int32_t x, int32_t y)
{
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!TextPositionAt(x, y, par, pos)) return;
    TWPRTFDataCursor& c = TextCursor();
    c.MoveToParagraph(par, pos);
    c.SelectWordAt(par, pos, false);
    UpdateCaret();
    viewport()->update();
    NotifySelection();
}

bool TWPCustomRtfEdit::ClickHyperlink(int32_t x, int32_t y)
{
    if (!HyperLinkEvent) return false;
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!TextPositionAt(x, y, par, pos)) return false;
    TParagraph *startPar = nullptr, *endPar = nullptr;
    int32_t startPos = 0, endPos = 0;
    TWPTextObj* link = RTFData()->GetObjectEnv().FindEnclosingPair(par, pos, startPar, startPos, endPar, endPos,
                                                                    uint16_t(1u << wpobjHyperlink));
    if (!link || startPar != endPar || !startPar) return false;
    const std::u16string text = startPar->Text().substr(size_t(startPos + 1), size_t(endPos - startPos - 1));
    HyperLinkEvent(*this, text, link->Source(), 0);
    return true;
}

void TWPCustomRtfEdit::mousePressEvent(QMouseEvent* e)
{
    if (inMouseDown_ || !memo_->HasData()) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    inMouseDown_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {inMouseDown_};
    FlushPendingInput();
    RTFData()->StartNewUndoStep();
    if (!hasFocus() && isEnabled()) setFocus(Qt::MouseFocusReason);
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    pressX_ = x;
    pressY_ = y;
    mouseDragStarted_ = false;
    mouseSelecting_ = false;
    if (e->button() != Qt::LeftButton) return;
    // The second press of a double click comes before the double-click time has passed since
    // the first release, and close to it.
    const LastClick& last = LastRelease();
    const uint32_t interval = uint32_t(DoubleClickTime > 0 ? DoubleClickTime : QApplication::doubleClickInterval());
    const bool second = last.valid && last.editor == this && Now(*memo_) - last.tick < interval &&
        std::abs(last.x - x) < kDragThreshold && std::abs(last.y - y) < kDragThreshold;
    LastRelease().valid = false;
    if (second) {
        HideSelection();
        SelectWordAtPoint(x, y);
        return;
    }
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    // A press in the selection may start dragging it; a release without a drag places the cursor.
    TParagraph* par = nullptr;
    int32_t pos = 0;
    dragCandidate_ = !extend && !(ClipboardOptions & OptionBit(wpcoNoInternalDragAndDrop)) &&
        TextCursor().HasSelection(true) && TextPositionAt(x, y, par, pos) && TextCursor().IsInSelection(par, pos);
    if (dragCandidate_) return;
    if (!extend) HideSelection();
    MoveCursorToPoint(x, y, extend);
    mouseSelecting_ = true;
    NotifySelection();
}

void TWPCustomRtfEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The editor tells double clicks itself, from its own clock.
    mousePressEvent(e);
}

void TWPCustomRtfEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (inMouseDown_ || !memo_->HasData()) return;
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    if (!(e->buttons() & Qt::LeftButton) || (!mouseSelecting_ && !dragCandidate_)) {
        TParagraph* par = nullptr;
        int32_t pos = 0;
        viewport()->setCursor(CursorShape(TextPositionAt(x, y, par, pos) ? crIBeam : crArrow));
        return;
    }
    if (!mouseDragStarted_ && std::abs(x - pressX_) < kDragThreshold && std::abs(y - pressY_) < kDragThreshold)
        return;
    if (dragCandidate_) {
        dragCandidate_ = false;
        StartTextDrag();
        return;
    }
    mouseDragStarted_ = true;
    // Beyond the window's edge the view scrolls in steps posted one after the other.
    const int32_t h = viewport()->height();
    const bool scrollUp = y < 0, scrollDown = y >= h;
    AutoScroll = scrollUp || scrollDown;
    if (AutoScroll && !(memo_->EditOptions & OptionBit(wpNoAutoScroll)))
        ChangeNotification(scrollUp ? kAutoScrollUp : kAutoScrollDown, 0);
    MoveCursorToPoint(x, std::clamp(y, 0, std::max(0, h - 1)), true);
    NotifySelection();
}

void TWPCustomRtfEdit::mouseReleaseEvent(QMouseEvent* e)
{
    AutoScroll = false;
    if (inMouseDown_ || !memo_->HasData() || e->button() != Qt::LeftButton) return;
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    const bool wasDrag = mouseDragStarted_;
    if (dragCandidate_) {
        // A click in the selection without a drag: the cursor goes there.
        dragCandidate_ = false;
        HideSelection();
        MoveCursorToPoint(x, y, false);
    }
    mouseSelecting_ = false;
    mouseDragStarted_ = false;
    LastRelease() = {this, Now(*memo_), x, y, !wasDrag};
    if (!wasDrag && !(e->modifiers() & Qt::ShiftModifier)) ClickHyperlink(x, y);
    DoChangeSelection();
    viewport()->update();
}

}  // namespace ov
