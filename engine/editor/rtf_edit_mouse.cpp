// The editor's mouse: a press places the cursor (with Shift it extends the selection), a drag
// selects and scrolls at the window's edges, a second click near the first selects a word, a
// click on a link reports it, and the pointer shows what a click would do.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/editor/rtf_edit.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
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

bool TWPCustomRtfEdit::TextPositionAt(int32_t x, int32_t y, TParagraph*& par, int32_t& pos, int32_t hitFlags)
{
    par = nullptr;
    pos = 0;
    if (!memo_->HasData()) return false;
    ReformatWaiting();  // as HitTest does
    int32_t px = x, py = y;
    const int32_t page = memo_->ScreenToPage(px, py, false);
    if (page < 0) return false;
    int32_t sizer = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TWPRTFDataBlock* block = nullptr;
    return memo_->GetPositionAtXY(page, px, hitFlags, true, sizer, object, area, pos, par, block, py) && par;
}

bool TWPCustomRtfEdit::GetCharRect(TParagraph* par, int32_t pos, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
                                    bool caretMode)
{
    x = y = w = h = 0;
    return memo_->HasData() && par && memo_->GetPositionRect(par, pos, false, -1, -1, caretMode, h, w, y, x);
}

bool TWPCustomRtfEdit::PointToPage(int32_t x, int32_t y, int32_t& pageX, int32_t& pageY)
{
    pageX = x, pageY = y;
    if (memo_->HasData() && memo_->ScreenToPage(pageX, pageY, false) >= 0) return true;
    pageX = pageY = 0;
    return false;
}

TParagraph* TWPCustomRtfEdit::TopVisibleParagraph()
{
    if (!memo_->HasData()) return nullptr;
    ReformatWaiting();  // as HitTest does
    // The window's top left corner may lie beside the page (or in the gap between pages): the
    // nearest page's text at that height counts.
    int32_t px = 0, py = 0;
    const int32_t page = memo_->ScreenToPage(px, py, true);
    if (page >= 0) {
        int32_t sizer = 0, pos = 0;
        TWPTextObj* object = nullptr;
        uint16_t area = 0;
        TParagraph* par = nullptr;
        TWPRTFDataBlock* found = nullptr;
        if (memo_->GetPositionAtXY(page, std::max(0, px), 0, true, sizer, object, area, pos, par, found,
                                   std::max(0, py)) &&
            par)
            return par;
        // Nothing under the corner (a margin or the gap between pages): the first line the
        // page shows, never the block's start, which may lie many pages above.
        if (TWPRTFDataBlock* shown = memo_->ActiveText(); shown && PeekPagesOf(*shown)) {
            const auto& pages = PeekPagesOf(*shown)->Pages;
            const int32_t nr = memo_->DisplayedPages[size_t(page)].PageNr - 1;
            if (nr >= 0 && nr < int32_t(pages.size()) && pages[size_t(nr)]->LineCount > 0 &&
                pages[size_t(nr)]->Lines[0].Paragraph)
                return pages[size_t(nr)]->Lines[0].Paragraph;
        }
    }
    TWPRTFDataBlock* block = FindActiveText();
    return block ? block->GetFirstPar() : nullptr;
}

bool TWPCustomRtfEdit::MoveCursorToPoint(int32_t x, int32_t y, bool extend)
{
    if (!memo_->HasData()) return false;
    ReformatWaiting();  // as HitTest does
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
    const std::u16string text(startPar->Text().substr(size_t(startPos + 1), size_t(endPos - startPos - 1)));
    // The handler may ask which link it is opening (its object, not only its text).
    struct Opening {
        TWPTextObj*& slot;
        TWPTextObj* before;
        ~Opening() { slot = before; }
    } opening {openingHyperlink_, openingHyperlink_};
    openingHyperlink_ = link;
    HyperLinkEvent(*this, text, link->Source(), 0);
    return true;
}

uint32_t TWPCustomRtfEdit::MouseNow() const
{
    return Now(*memo_);
}

TWPCustomRtfEdit::THit TWPCustomRtfEdit::HitTest(int32_t x, int32_t y)
{
    THit hit;
    if (!memo_->HasData()) return hit;
    // As a paint does: the layout after an edit may still wait for its posted notification,
    // and the pages until then name the paragraphs the edit joined or removed.
    ReformatWaiting();
    int32_t px = x, py = y;
    hit.page = memo_->ScreenToPage(px, py, false);
    if (hit.page < 0) return hit;
    TWPRTFDataBlock* block = nullptr;
    memo_->GetPositionAtXY(hit.page, px, 0, true, hit.sizer, hit.object, hit.flags, hit.pos, hit.par, block, py);
    return hit;
}

void TWPCustomRtfEdit::DoQueryDrag(bool& doIt, int32_t x, int32_t y)
{
    if (OnQueryDrag) OnQueryDrag(*this, doIt, x, y);
}

void TWPCustomRtfEdit::mousePressEvent(QMouseEvent* e)
{
    if (inMouseDown_ || !memo_->HasData()) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    inMouseDown_ = true;
    EndHoverFrame();
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {inMouseDown_};
    FlushPendingInput();
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    pressX_ = x;
    pressY_ = y;
    mouseDragStarted_ = false;
    mouseSelecting_ = false;
    clickConsumed_ = false;
    const THit hit = HitTest(x, y);
    pressFlags_ = hit.flags;
    pressObject_ = hit.object;
    if (hit.object && OnTextObjectMouseDown) {
        int32_t ox = 0, oy = 0, ow = 0, oh = 0;
        const bool known = memo_->GetObjectRect(hit.object, hit.page, oh, ow, oy, ox);
        OnTextObjectMouseDown(*this, hit.object, e->button(), e->modifiers(), known ? x - ox : x, known ? y - oy : y);
    }
    // With the option, the right button opens the picture's menu or asks about the word here,
    // not the context menu.
    if (e->button() == Qt::RightButton && (memo_->EditOptionsEx & OptionBit(wpDontTriggerPopupInContextEvent))) {
        if (PopupGraphicMenu(hit, QPoint(x, y))) return;
        if (!hit.object && hit.par && !(hit.pos < hit.par->CharCount() && hit.par->ObjectAt(hit.pos)) &&
            !DoMouseDownWord(hit.par, hit.pos, x, y, e->modifiers(), e->button()))
            return;
    }
    RTFData()->StartNewUndoStep();
    if (!hasFocus() && isEnabled()) setFocus(Qt::MouseFocusReason);
    if (mouseBlocked_ || e->button() != Qt::LeftButton) return;
    // The second press of a double click comes before the double-click time has passed since
    // the first release, and close to it; a third such press selects the paragraph.
    const LastClick& last = LastRelease();
    const uint32_t interval = uint32_t(DoubleClickTime > 0 ? DoubleClickTime : QApplication::doubleClickInterval());
    const bool again = last.valid && last.editor == this && Now(*memo_) - last.tick < interval &&
        std::abs(last.x - x) < kDragThreshold && std::abs(last.y - y) < kDragThreshold;
    LastRelease().valid = false;
    clickCount_ = again ? clickCount_ + 1 : 1;
    if (clickCount_ == 2) {
        DoDblClick(x, y, hit);
        return;
    }
    if (clickCount_ >= 3) {
        if (hit.par && !(memo_->EditOptionsEx & OptionBit(wpDisableSelection))) {
            TextCursor().SelectParagraph(hit.par);
            memo_->MouseSelectionMode = 3;
            UpdateCaret();
            viewport()->update();
            NotifySelection();
        }
        return;
    }
    // A table border under the mouse is dragged.
    if (borderMode_ && borderCell_ && !GetReadonly()) {
        StartBorderDrag(x);
        return;
    }
    // The handles of the selected object resize it; a press on an object selects it.
    TWPRTFDataCursor& c = TextCursor();
    if (hit.object && hit.sizer && hit.object == c.SelectedObject) {
        StartFrame(hit.object, hit.sizer, x, y);
        return;
    }
    if (hit.object && hit.object->ObjType == wpobjImage) {
        if (hit.object == c.SelectedObject) return;  // a move may drag it
        SelectObjectWithMouse(hit.object);
        return;
    }
    if (c.SelectedObject) {
        c.SelectTextObject(nullptr);
        c.HideSelection();
        viewport()->update();
    }
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    // A press in the selection may start dragging it; a release without a drag places the cursor.
    dragCandidate_ = !extend && !(ClipboardOptions & OptionBit(wpcoNoInternalDragAndDrop)) &&
        TextCursor().HasSelection(true) && hit.par && TextCursor().IsInSelection(hit.par, hit.pos);
    if (dragCandidate_) return;
    if (hit.flags & 0x200) {
        // The selection bar left of the text selects whole lines.
        MoveCursorToPoint(x, y, extend);
        if (!extend) c.SelectLine();
        mouseSelecting_ = true;
        memo_->MouseSelectionMode = 1;
        viewport()->update();
        NotifySelection();
        return;
    }
    // Shortly after an object was selected or a selection extended, a press keeps the selection.
    const bool lockedOut = int32_t(lockOutUntil_ - Now(*memo_)) > 0;
    if (!extend && !lockedOut) HideSelection();
    MoveCursorToPoint(x, y, extend || lockedOut);
    if (extend) lockOutUntil_ = Now(*memo_) + kSelectionLockOut;
    mouseSelecting_ = true;
    memo_->MouseSelectionMode = 1;
    NotifySelection();
}

bool TWPCustomRtfEdit::SelectObjectWithMouse(TWPTextObj* object)
{
    bool ignore = !(memo_->EditOptions & OptionBit(wpObjectSelecting));
    if (BeforeObjectSelection) BeforeObjectSelection(*this, object, ignore);
    if (ignore) return false;
    TWPRTFDataCursor& c = TextCursor();
    c.HideSelection();
    if (!c.SelectTextObject(object)) return false;
    lockOutUntil_ = Now(*memo_) + kSelectionLockOut;
    if (AfterObjectSelection) AfterObjectSelection(*this, object);
    DoChangeSelection();
    UpdateCaret();
    viewport()->update();
    NotifySelection();
    return true;
}

bool TWPCustomRtfEdit::DoDblClick(int32_t x, int32_t y, const THit& hit)
{
    if (memo_->EditOptionsEx & OptionBit(wpDisableSelection)) return false;
    TWPTextObj* object = TextCursor().SelectedObject ? TextCursor().SelectedObject : hit.object;
    if (object && OnTextObjectDblClick) {
        bool ignore = false;
        OnTextObjectDblClick(*this, object, ignore);
        if (ignore) return true;
    }
    bool ignore = false;
    int32_t px = x, py = y;
    if (OnDblClick) OnDblClick(*this, memo_->ScreenToPage(px, py, false), x, y, ignore);
    if (ignore) return true;
    // In a page's top or bottom margin: its header or footer, created when asked for.
    int32_t area = 0;
    px = x, py = y;
    const int32_t page = memo_->GetPageAreaAt(px, py, area);
    if (page >= 0 && (area == 1 || area == 2)) {
        const bool header = area == 1;
        TWPRTFDataBlock* block = memo_->GetPageBlock(header ? 1 : 2, page);
        const bool create = memo_->EditOptionsEx & OptionBit(wpDblClickCreateHeaderFooter);
        if (!block && (header || create)) {
            TWPPagePropertyRange range = create ? wpraOnAllPages : wpraIgnored;
            if (OnClickCreateHeaderFooter) OnClickCreateHeaderFooter(*this, header ? wpIsHeader : wpIsFooter, range);
            if (range != wpraIgnored) {
                RTFData()->StartNewUndoStep();
                block = RTFData()->GetOrAddBlock(header ? wpIsHeader : wpIsFooter, range, "");
                memo_->ReformatAll(true, false);
            }
        }
        if (block) {
            // The cursor goes into it; the pages stay those of the body.
            TWPRTFDataCursor& c = TextCursor();
            c.HideSelection();
            TParagraph* first = block->GetFirstPar();
            c.SetActiveBlock(block);
            if (c.GetActiveBlock() != block) return false;
            c.MoveToParagraph(first, 0);
            c.RefreshWritingAttr();
            memo_->ReformatAll(true, false);
            DelayedReformat();
            UpdateCaret();
            viewport()->update();
            NotifySelection();
            return true;
        }
        return false;
    }
    if (ClickHyperlink(x, y)) return true;
    // Near the page's left edge a group opens or closes.
    if (ToggleGroupAt(hit, x, y)) return true;
    if ((hit.flags & 0x200) && (memo_->EditOptions & OptionBit(wpSelectPageOnDblClick))) {
        // The whole page under the mouse.
        int32_t px = x, py = y;
        const int32_t shown = memo_->ScreenToPage(px, py, true);
        if (shown >= 0) memo_->SetSelectedPage(shown);
        viewport()->update();
        return true;
    }
    if (hit.flags & 0x200) {
        // In the selection bar: the paragraph when the selection stays in it, else the line.
        TWPRTFDataCursor& c = TextCursor();
        int32_t sp = 0, ep = 0;
        TParagraph* s = c.GetSelStartPar(sp);
        if (c.HasSelection(true) && s && s == c.GetSelEndPar(ep) && s == c.CaretPar())
            c.SelectParagraph(s);
        else
            c.SelectLine();
        UpdateCaret();
        viewport()->update();
        NotifySelection();
        return true;
    }
    HideSelection();
    SelectWordAtPoint(x, y);
    memo_->MouseSelectionMode = 2;
    return true;
}

void TWPCustomRtfEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The editor tells double clicks itself, from its own clock.
    mousePressEvent(e);
}

void TWPCustomRtfEdit::HoverAt(int32_t x, int32_t y)
{
    const THit hit = HitTest(x, y);
    UpdateHoverFrame(hit);
    borderMode_ = 0;
    borderCell_ = rowSelectCell_ = nullptr;
    TCursor cursor = crDefault;
    const uint32_t options = memo_->EditOptions, optionsEx = memo_->EditOptionsEx;
    if (hit.object && OnTextObjectMouseMove) {
        int32_t ox = 0, oy = 0, ow = 0, oh = 0;
        const bool known = memo_->GetObjectRect(hit.object, hit.page, oh, ow, oy, ox);
        OnTextObjectMouseMove(*this, hit.object, Qt::NoButton, QApplication::keyboardModifiers(), known ? x - ox : x,
                              known ? y - oy : y);
    }
    if (hit.object && !mouseBlocked_) {
        // A handle of the selected object resizes it; elsewhere on an object its own cursor.
        cursor = hit.sizer ? SizingCursor(hit.sizer) : TextObjectCursor;
    } else if (hit.par && !(hit.flags & 0x1000) && (hit.flags & 0xFF) && !(hit.flags & 0x600)) {
        const int32_t code = hit.flags & 0x0FFF;
        const bool outer = hit.flags & 0x800;
        if (code == wphit::Corner) {
            if (!(optionsEx & (OptionBit(wpDisableSelection) | OptionBit(wpIgnoreSingleCellSelection)))) {
                cursor = crUpArrow;
                rowSelectCell_ = hit.par;
            }
        } else if (code & 3) {
            if (outer ? (options & OptionBit(wpTableResizing)) : (options & OptionBit(wpTableColumnResizing))) {
                cursor = outer ? crSizeWE : crHSplit;
                borderMode_ = hit.flags;
                borderCell_ = hit.par;
            }
        } else if ((code & 8) && (options & OptionBit(wpTableRowResizing))) {
            cursor = crVSplit;
            borderMode_ = hit.flags;
            borderCell_ = hit.par;
        }
    } else if (hit.par) {
        cursor = crIBeam;
    } else {
        cursor = crArrow;
    }
    viewport()->setCursor(CursorShape(cursor));
    if (mouseBlocked_ || !hit.par) return;
    // Over a character of the line: links, fields, protected and hidden text show their hot
    // style and hints.
    if (hit.flags & 0x1000)
        HoverHotText(hit);
    else if (memo_->SetHotStyleRange(nullptr, nullptr, 0, 0, 0))
        viewport()->update();
}

void TWPCustomRtfEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (inMouseDown_ || !memo_->HasData() || mouseBlocked_) return;
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    if (!(e->buttons() & Qt::LeftButton)) {
        HoverAt(x, y);
        return;
    }
    if (frameObject_) {
        // The frame follows the mouse; the object changes on release.
        int32_t dx = x - pressX_, dy = y - pressY_;
        int32_t nx = frameStartX_, ny = frameStartY_, nw = frameStartW_, nh = frameStartH_;
        if (frameHandle_ == 0) {
            nx += dx, ny += dy;
        } else {
            if (frameHandle_ == 1 || frameHandle_ == 7 || frameHandle_ == 8) nx += dx, nw -= dx;
            if (frameHandle_ == 3 || frameHandle_ == 4 || frameHandle_ == 5) nw += dx;
            if (frameHandle_ == 1 || frameHandle_ == 2 || frameHandle_ == 3) ny += dy, nh -= dy;
            if (frameHandle_ == 5 || frameHandle_ == 6 || frameHandle_ == 7) nh += dy;
            // The corners keep the picture's proportions.
            if (frameHandle_ % 2 == 1 && frameStartW_ > 0) {
                nh = int32_t(std::lround(double(nw) * frameStartH_ / frameStartW_));
                if (frameHandle_ == 1 || frameHandle_ == 3) ny = frameStartY_ + frameStartH_ - nh;
            }
        }
        frame_.Start(nullptr, 0, nx, ny, std::max(1, nw), std::max(1, nh));
        frameMovedObject_ = frameObject_;
        viewport()->update();
        return;
    }
    if (borderDragging_) {
        if (x >= borderMin_ && x <= borderMax_) memo_->SetHoverState(uint8_t((borderMode_ & 8) ? 2 : 3), borderCell_);
        viewport()->update();
        return;
    }
    if (!mouseSelecting_ && !dragCandidate_ && !pressObject_) return;
    if (!mouseDragStarted_ && std::abs(x - pressX_) < kDragThreshold && std::abs(y - pressY_) < kDragThreshold)
        return;
    if (pressObject_ && pressObject_ == TextCursor().SelectedObject && !mouseSelecting_) {
        // A selected picture pressed and moved is dragged to another place in the text.
        if (memo_->EditOptions & OptionBit(wpObjectMoving)) StartFrame(pressObject_, 0, pressX_, pressY_);
        return;
    }
    if (dragCandidate_) {
        dragCandidate_ = false;
        bool doIt = !(memo_->EditOptionsEx & OptionBit(wpDisableSelection));
        // Part of a table's cells is no text to drag.
        const uint8_t flags = TextCursor().GetTableSelectionFlags();
        if ((flags & 4) && !(flags & 8) && TextCursor().CellSelCount() > 0) doIt = false;
        if (doIt) DoQueryDrag(doIt, x, y);
        if (doIt) {
            TextCursor().LockSelection(true);
            memo_->MouseSelectionMode = 0;
            StartTextDrag();
            TextCursor().LockSelection(false);
            return;
        }
        HideSelection();
        MoveCursorToPoint(pressX_, pressY_, false);
        mouseSelecting_ = true;
    }
    if (!mouseSelecting_) return;
    mouseDragStarted_ = true;
    // Beyond the window's edge the view scrolls, and keeps scrolling on a timer while the
    // mouse rests there; within 2 px of the edge it scrolls one step for each move.
    const int32_t w = viewport()->width(), h = viewport()->height();
    const int32_t beyond = x < 0 ? kAutoScrollLeft
        : x > w                  ? kAutoScrollRight
        : y < 0                  ? kAutoScrollUp
        : y > h                  ? kAutoScrollDown
                                 : 0;
    const int32_t near = x < 2 ? kAutoScrollLeft
        : x > w - 2            ? kAutoScrollRight
        : y < 2                ? kAutoScrollUp
        : y > h - 2            ? kAutoScrollDown
                               : 0;
    const bool scrolls = !(memo_->EditOptions & OptionBit(wpNoAutoScroll));
    AutoScroll = scrolls && beyond != 0;
    autoScrollPoint_ = QPoint(x, y);
    if (AutoScroll) {
        mouseScrollKind_ = beyond;
        AutoScrollTick();
        if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(AutoScrollInterval);
    } else if (scrolls && near != 0) {
        autoScrollTimer_.stop();
        AutoScrollStep(near);
    } else {
        autoScrollTimer_.stop();
        TWPRTFDataCursor& c = TextCursor();
        TParagraph* const wasPar = c.CaretPar();
        const int32_t wasPos = c.CaretPos();
        MoveCursorToPoint(x, y, true);
        if (c.CaretPar() == wasPar && c.CaretPos() == wasPos) ExtendToParagraphEdge(x, y);
    }
    lockOutUntil_ = Now(*memo_) + kSelectionLockOut;
    NotifySelection();
}

void TWPCustomRtfEdit::ExtendToParagraphEdge(int32_t x, int32_t y)
{
    // A mouse below the text or in the margin under it stands past the paragraph's last
    // character; in the margin above it before its first.
    ReformatWaiting();  // as HitTest does
    int32_t px = x, py = y, area = 0;
    const int32_t page = memo_->GetPageAreaAt(px, py, area);
    if (page < 0 || (area != 1 && area != 2 && area != 5)) return;
    // The paragraph beside the mouse: the text met going from the mouse towards it, in steps
    // smaller than a line, never further than a page is high.
    TParagraph* par = nullptr;
    const int32_t step = area == 1 ? 120 : -120;
    for (int32_t i = 0, ty = py; i < 200 && ty >= 0 && !par; ++i, ty += step) {
        int32_t sizer = 0, pos = 0;
        TWPTextObj* object = nullptr;
        uint16_t flags = 0;
        TWPRTFDataBlock* block = nullptr;
        memo_->GetPositionAtXY(page, px, 0, true, sizer, object, flags, pos, par, block, ty);
    }
    if (!par) return;
    const int32_t pos = area == 1 ? 0 : par->CharCount();
    TWPRTFDataCursor& c = TextCursor();
    if (c.CaretPar() == par && c.CaretPos() == pos) return;
    c.ExtendSelectionToCursor(par, pos, false);
    UpdateCaret();
    viewport()->update();
}

void TWPCustomRtfEdit::AutoScrollTick()
{
    // A drag resting at the window's edge keeps scrolling the view under it.
    if (dragScrollKind_ != 0) {
        AutoScrollStep(dragScrollKind_);
        return;
    }
    if (!AutoScroll || !mouseSelecting_) {
        autoScrollTimer_.stop();
        return;
    }
    AutoScrollStep(mouseScrollKind_);
    // The selection follows to the text now at the edge.
    const int32_t w = viewport()->width(), h = viewport()->height();
    MoveCursorToPoint(std::clamp(autoScrollPoint_.x(), 0, std::max(0, w - 1)),
                      std::clamp(autoScrollPoint_.y(), 0, std::max(0, h - 1)), true);
    NotifySelection();
}

void TWPCustomRtfEdit::mouseReleaseEvent(QMouseEvent* e)
{
    AutoScroll = false;
    autoScrollTimer_.stop();
    if (inMouseDown_ || !memo_->HasData()) return;
    // However the release ends, a preview showing this editor shows its page number a while.
    struct PreviewHint {
        TWPCustomRtfEdit& editor;
        ~PreviewHint() { editor.StartPreviewPageHintTimer(); }
    } previewHint {*this};
    if (mouseBlocked_) {
        // The click that closed a dialog ends here.
        mouseBlocked_ = false;
        return;
    }
    memo_->MouseSelectionMode = 0;
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    if (!frameObject_ && !borderDragging_ && !mouseDragStarted_) {
        const THit hit = HitTest(x, y);
        if (!clickConsumed_) ClickHotText(hit, x, y, e->button(), e->modifiers());
        if (!clickConsumed_ && OnClickText && hit.par && e->button() == Qt::LeftButton) ClickText(hit);
        if (TWPTextObj* selected = TextCursor().SelectedObject; selected && OnTextObjectMouseUp) {
            int32_t ox = 0, oy = 0, ow = 0, oh = 0;
            const bool known = memo_->GetObjectRect(selected, hit.page, oh, ow, oy, ox);
            OnTextObjectMouseUp(*this, selected, e->button(), e->modifiers(), known ? x - ox : x, known ? y - oy : y);
        }
    }
    if (e->button() != Qt::LeftButton) return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (frameObject_) {
        FinishFrame();
        pressObject_ = nullptr;
        return;
    }
    if (borderDragging_) {
        DropBorder(x, y, ctrl);
        return;
    }
    if (rowSelectCell_ && clickCount_ == 1) {
        SelectCell(rowSelectCell_, ctrl);
        rowSelectCell_ = nullptr;
        viewport()->update();
        return;
    }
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
    if (!wasDrag && clickCount_ == 1) {
        // A click on an object tells the application, which may take the click.
        TWPTextObj* object = frameMovedObject_ ? nullptr : pressObject_;
        frameMovedObject_ = nullptr;
        if (object && OnTextObjectClick) {
            bool ignore = false;
            OnTextObjectClick(*this, object, ignore);
            if (ignore) {
                pressObject_ = nullptr;
                return;
            }
        }
        // The hot text's highlight is painted again as the click left it.
        if (TextCursor().HotRange.First) ChangeNotification(3, 0);
        if (!(e->modifiers() & Qt::ShiftModifier)) {
            int32_t px = x, py = y;
            DoClick(memo_->ScreenToPage(px, py, false), x, y);
        }
    }
    pressObject_ = nullptr;
    DoChangeSelection();
    viewport()->update();
}

void TWPCustomRtfEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QPoint at = e->pos();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        memo_->GetCaretRect(x, y, w, h);
        at = QPoint(x, y + h);
    } else {
        // Whether it came through the viewport or the frame, the screen point tells where.
        at = viewport()->mapFromGlobal(e->globalPos());
    }
    bool handled = false;
    // The picture's own menu, or the word under the mouse for the application's menu (unless
    // the press has done that already).
    if (memo_->HasData() && !(memo_->EditOptionsEx & OptionBit(wpDontTriggerPopupInContextEvent))) {
        const THit hit = HitTest(at.x(), at.y());
        if (PopupGraphicMenu(hit, at)) {
            e->accept();
            return;
        }
        if (!hit.object && hit.par && !(hit.pos < hit.par->CharCount() && hit.par->ObjectAt(hit.pos)))
            handled = !DoMouseDownWord(hit.par, hit.pos, at.x(), at.y(), e->modifiers(), Qt::RightButton);
    }
    if (OnContextPopup) OnContextPopup(*this, at, handled);
    if (handled) e->accept();
    else
        e->ignore();
}

}  // namespace ov
