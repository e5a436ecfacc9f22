// The view state of the paint engine: the scroll offsets over the arranged pages, the current
// page and the hover state with its delay.
#include <chrono>
#include <cmath>

#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/model/engine_tables.h"

namespace ov {

namespace {

uint32_t SystemTicks()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// The request passes through the limits first, and a value that ends up equal to the current
// offset returns without any event or notification.
void TWPRTFEnginePaint::SetLeftOffset(int32_t value)
{
    if ((EditOptions & wpedit::wpNoHorzScrolling) || (EditBoxModes & wpembox::wpemLimitTextWidth)) value = 0;
    // The sum is taken in 64 bits so that a huge value can't overflow. This limit has to come
    // before the test for negatives: a document 500 wide in a window of 800 gives -300 here, which
    // the next line turns into 0.
    if (int64_t(VisibleWidth) + value > DocumentWidth) value = DocumentWidth - VisibleWidth;
    if (value < 0) value = 0;
    if (value == LeftOffset) return;
    const int32_t old = LeftOffset;
    // The offset is stored before OnScroll runs, so the handler finds the new position in place. A
    // veto restores the old one, and both notifications go out either way.
    LeftOffset = value;
    bool veto = false;
    if (OnScroll) OnScroll(*this, veto, true);
    if (veto) LeftOffset = old;
    NotifyOwner(TWPNotifyCode(1026), TWPNotifyParam());
    NotifyOwner(TWPNotifyCode(1027), TWPNotifyParam());
}

void TWPRTFEnginePaint::SetTopOffset(int32_t value)
{
    // Reset ahead of the equality test below, so even a call with the present offset drops the
    // paint cache and works out the clamped flag anew.
    PaintCacheValid = false;
    TopOffsetClamped = false;
    if ((EditOptions & wpedit::wpNoVertScrolling) || (SinglePageMode && AutoZoom == wpAutoZoomFullPage)) value = 0;
    if (!(ViewOptions() & wpview::InfiniteTextArea) && value > DocumentHeight - VisibleHeight) {
        value = DocumentHeight - VisibleHeight;
        TopOffsetClamped = true;
    }
    if (value < 0) {
        value = 0;
        TopOffsetClamped = true;
    }
    if (value == TopOffset) return;
    const int32_t old = TopOffset;
    TopOffset = value;
    bool veto = false;
    if (OnScroll) OnScroll(*this, veto, false);
    if (veto) TopOffset = old;
    NotifyOwner(TWPNotifyCode(1026), TWPNotifyParam());
    NotifyOwner(TWPNotifyCode(1027), TWPNotifyParam());
}

int32_t TWPRTFEnginePaint::GetUnzoomedTop() const
{
    return ZoomFactor > 0 ? int32_t(std::lround(TopOffset / ZoomFactor)) : TopOffset;
}

void TWPRTFEnginePaint::SetUnzoomedTop(int32_t value)
{
    SetTopOffset(int32_t(std::lround(value * ZoomFactor)));
}

// Outside single page mode the stored index counts only while that page is in the window.
// Otherwise the first visible page is the answer, or -1 when none is visible.
int32_t TWPRTFEnginePaint::CurrentPage() const
{
    if (SinglePageMode) return CurrentPageIndex;
    auto visible = [&](const TWPDisplayedPage& r) {
        return r.Right >= LeftOffset && r.Left < LeftOffset + VisibleWidth && r.Bottom >= TopOffset &&
            r.Top < TopOffset + VisibleHeight;
    };
    int32_t first = -1;
    for (int32_t i = 0; i < DisplayedPageCount(); ++i) {
        if (!visible(DisplayedPages[size_t(i)])) continue;
        if (i == CurrentPageIndex) return i;
        if (first < 0) first = i;
    }
    return first;
}

void TWPRTFEnginePaint::SetCurrentPage(int32_t index)
{
    if (index < 0) index = 0;
    EnsurePageLaidOut(index);
    if (SinglePageMode) {
        CurrentPageIndex = index;
        BuildPageTable();
        ArrangePages();
        PaintCacheValid = false;
        return;
    }
    if (DisplayedPages.empty()) return;
    index = std::min(index, DisplayedPageCount() - 1);
    if (index == CurrentPage()) return;
    // From here the offsets are written directly rather than through SetTopOffset, so OnScroll is
    // not asked and no scroll notification is sent.
    CurrentPageIndex = index;
    const TWPDisplayedPage& r = DisplayedPages[size_t(index)];
    if (PageColumns > 1) {
        const bool horizontal =
            !(EditOptions & wpedit::wpNoHorzScrolling) && !(EditBoxModes & wpembox::wpemLimitTextWidth);
        LeftOffset = horizontal && DocumentWidth > VisibleWidth ? r.Left - MulDiv(XOffset, ScreenResolution, 1440) : 0;
    }
    TopOffset = !(EditOptions & wpedit::wpNoVertScrolling) && DocumentHeight >= VisibleHeight ? r.Top : 0;
    PaintCacheValid = false;
}

void TWPRTFEnginePaint::SetHoverState(uint8_t mode, void* object)
{
    // Mode 1 is a request rather than a state: it clears the hover like mode 0 but skips the
    // repaint.
    const bool repaint = mode != 1;
    if (mode == 1) mode = 0;
    if (mode == 0) {
        HoverDelayEnd = 0;
        HoverDelayObject = nullptr;
    }
    if (mode == HoverMode && (mode == 0 || object == HoverObject)) return;
    // The delay starts only when hovering begins. Going straight from one object to another keeps
    // the end time and the object it started with.
    if (HoverMode == 0) {
        HoverDelayEnd = (TickCount ? TickCount() : SystemTicks()) + 100;
        // 0 means "no delay runs": a delay that ends at tick 0 ends one tick later.
        if (HoverDelayEnd == 0) HoverDelayEnd = 1;
        HoverDelayObject = object;
    }
    HoverMode = mode;
    HoverObject = object;
    if (repaint && LastPaintCanvas) PaintPages(*LastPaintCanvas, LastPaintWidth, LastPaintHeight, LastPaintFlags);
}

bool TWPRTFEnginePaint::HoverDelayElapsed() const
{
    if (HoverDelayEnd == 0 || HoverDelayObject == HoverObject) return false;
    const uint32_t now = TickCount ? TickCount() : SystemTicks();
    // Compared as a difference, so that the delay survives the tick count's wrap.
    return int32_t(now - HoverDelayEnd) > 0;
}

}  // namespace ov
