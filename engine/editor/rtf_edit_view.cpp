// TWPCustomRtfEdit: painting, the page hint, view presets, resizing, keeping the view in place,
// scroll bars, the wheel and the view properties.
#include "engine/editor/rtf_edit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/layout/drawing_helpers.h"
#include "engine/layout/paint_view.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/qt_canvas.h"

namespace ov {

namespace {

// The view option that keeps the page hint away while scrolling.
constexpr uint32_t kDontDisplayScrollPageHint = 1u << 28;

// The hint format with each %d replaced in turn by the values (%% is a percent sign).
std::string FillHint(const std::string& format, int32_t first, int32_t second)
{
    // Scans once from left to right, so text put in for a %d is not searched again. With 3 and 12,
    // "Page %d of %d" becomes "Page 3 of 12". A % before another character, or at the end, is
    // copied as it stands.
    std::string out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                // The first %d takes the first value and the second takes the second; from the
                // third on, a %d prints 0.
                out += std::to_string(used == 0 ? first : used == 1 ? second : 0);
                // This step skips the percent sign and the loop's own increment skips the letter
                // after it.
                ++used, ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace

// --- painting ---

void TWPCustomRtfEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!preedit_.isEmpty()) {
        PaintWithPreedit(painter);
        return;
    }
    const int32_t dpi = memo_->ScreenResolution;
    TQtCanvas canvas(painter, dpi, dpi);
    PaintPass(canvas);
}

void TWPCustomRtfEdit::PaintPass(TCanvas& canvas)
{
    // Cleared for each pass and read again after PaintPages, where it tells whether the page hint
    // and OnPaint still have to be done here.
    painted_ = false;
    if (destroying_) return;
    // The layout after an edit waits for the posted notification, but a paint asked for before
    // the edit may come first: its pages still name the paragraphs the edit joined or removed.
    ReformatWaiting();
    uint8_t flags = hasFocus() && !NoFocusDisplay ? 8 : 0;
    const int32_t w = viewport()->width(), h = viewport()->height();
    if (BackgroundGraphic) {
        // The graphic goes down before PaintPages, because the pages are drawn over it.
        DrawGraphicTiled(canvas, TRect {0, 0, w, h}, BackgroundGraphic.get(), 1.0);
        flags |= 6;
    }
    if (Transparent()) flags |= 6;
    // The engine gets the viewport's present size with each pass, so a paint that comes before
    // Resize has run still covers the whole window.
    memo_->VisibleWidth = w;
    memo_->VisibleHeight = h;
    memo_->PaintPages(canvas, w, h, flags);
    // The canvas lives only for this pass: a later hover change must ask for a paint instead.
    memo_->LastPaintCanvas = nullptr;
    // Nothing was painted through the buffer (no pages, or straight onto the window).
    if (!painted_) {
        if (ShowPageHint) PaintPageHint(canvas);
        if (!Transparent() && OnPaint) OnPaint(*this);
    }
    // While text is being composed, the composition draws its own cursor: the caret would stand
    // behind the composed text, beside the rest of the line pushed aside.
    if (caret_.Shown && blinkOn_ && hasFocus() && !IsCaretDisabled() && preedit_.isEmpty()) {
        // The caret is a filled rectangle. The canvas gets its own brush back, since the frame and
        // the guide line are still to be drawn on it.
        const TBrush keep = canvas.Brush();
        canvas.Brush() = TBrush {clBlack, bsSolid};
        canvas.FillRect(caret_.Rect());
        canvas.Brush() = keep;
    }
    if (frame_.Active) {
        // The frame borrows the canvas for this one call, and the pointer is cleared afterwards
        // because the canvas ends with the paint. Drawn is reset first: the pages have just been
        // painted over whatever frame stood there, so Toggle starts from a window without one.
        frame_.Canvas = &canvas;
        frame_.Drawn = false;
        frame_.Toggle();
        frame_.Canvas = nullptr;
    }
    // The guide line comes last so that it lies above text, caret and frame.
    if (guideShown_) {
        const TPen keep = canvas.Pen();
        canvas.Pen() = TPen {clBlack, 0, psDot, pmCopy};
        canvas.MoveTo(guideFrom_.X, guideFrom_.Y);
        canvas.LineTo(guideTo_.X, guideTo_.Y);
        canvas.Pen() = keep;
    }
}

// Draws nothing itself: it stores the line and asks for a repaint of the strips concerned, and
// PaintPass draws the line from the stored points.
void TWPCustomRtfEdit::SetGuideLine(bool visible, TPoint from, TPoint to)
{
    // Hiding a hidden line does nothing whatever the points are; showing a shown line does nothing
    // only if both ends are the same.
    if (visible == guideShown_ && (!visible || (from == guideFrom_ && to == guideTo_))) return;
    // The strip a line covers, with a pixel to spare on each side.
    auto strip = [this](TPoint a, TPoint b) {
        // The one-pixel border keeps a vertical or horizontal line from giving an empty rectangle.
        // A line from (50, 2) to (50, 300) repaints 3 by 301 pixels starting at (49, 1).
        viewport()->update(std::min(a.X, b.X) - 1, std::min(a.Y, b.Y) - 1, std::abs(b.X - a.X) + 3,
                           std::abs(b.Y - a.Y) + 3);
    };
    // The old strip is requested while the old points are still stored; once they are overwritten,
    // the old line would stay on the screen.
    if (guideShown_) strip(guideFrom_, guideTo_);
    guideShown_ = visible;
    guideFrom_ = from;
    guideTo_ = to;
    if (visible) strip(from, to);
}

void TWPCustomRtfEdit::PaintPageHint(TCanvas& canvas)
{
    if ((ViewOptions() & kDontDisplayScrollPageHint) || PageHintFormat.empty()) return;
    // A clip still set from painting the pages could cut the box off, as it stands in the window's
    // corner and not on a page.
    canvas.RemoveClip();
    const int32_t count = PageCount();
    TFont font;
    font.Name = "Sans Serif";
    // Nine points in pixels of this canvas: at 96 pixels per inch the height is -12, the minus
    // sign asking for character height rather than cell height.
    font.Height = -MulDiv(9, canvas.PixelsPerInchY(), 72);
    font.Color = clBlack;
    const TFont keepFont = canvas.Font();
    const TPen keepPen = canvas.Pen();
    const TBrush keepBrush = canvas.Brush();
    canvas.Font() = font;
    canvas.Pen() = TPen {TColor(0x0000FF), 0, psSolid, pmCopy};
    canvas.Brush() = TBrush {TColor(0x00FFFF), bsSolid};
    // Page indexes count from zero and the hint counts from one. In single page mode the selected
    // page is named, otherwise the current one.
    const int32_t number = (memo_->SinglePageMode ? memo_->SelectedPage : PageNumber()) + 1;
    std::string text = FillHint(PageHintFormat, number, count);
    // A document of fewer than two pages starts out with the hint suppressed. The handler is
    // called before the flag is tested and the text is measured.
    bool ignore = count < 2;
    if (OnPaintPageHint) OnPaintPageHint(*this, canvas, TPoint {viewport()->width(), 0}, number, count, text, ignore);
    if (!ignore) {
        const std::u16string u = Utf8ToUtf16(text);
        const TSize extent = canvas.GetTextExtentPoint(u);
        // The box is 40 pixels wider than its text and ends 50 pixels from the right edge. With
        // text 80 wide in a viewport of 800, the box runs from 630 to 750 and the text starts at
        // 650.
        const int32_t bw = extent.cx + 40, bh = extent.cy + 4;
        const int32_t right = viewport()->width() - 50;
        canvas.Rectangle(right - bw, 10, right, 10 + bh);
        canvas.TextOut(right - bw + (bw - extent.cx) / 2, 12, u);
    }
    canvas.Font() = keepFont;
    canvas.Pen() = keepPen;
    canvas.Brush() = keepBrush;
}

void TWPCustomRtfEdit::StartPageHintTimer()
{
    if (!destroying_) pageHintTimer_.start();
}

// Ends the hint after scrolling: with ShowPageHint off, the paint requested here no longer draws
// the box. An id other than the hint timer's is ignored.
void TWPCustomRtfEdit::TimerExpired(int32_t id)
{
    if (id != kPageHintTimerId || destroying_) return;
    pageHintTimer_.stop();
    ShowPageHint = false;
    memo_->OpaqueSelectionPainted = false;
    viewport()->update();
}

// Links an editor and its preview. The two pointers must mirror each other: linkedPreview_ here
// and previewSource_ in the preview are set and cleared together. Null only undoes the present
// link, and an editor passed as its own preview counts as null.
void TWPCustomRtfEdit::SetLinkedPreview(TWPCustomRtfEdit* preview)
{
    if (preview == this) preview = nullptr;
    if (linkedPreview_ == preview) return;
    if (TWPCustomRtfEdit* old = linkedPreview_) {
        // The link is undone on both sides before the old preview is told, so a call back into
        // this method from there finds no half-open pair.
        linkedPreview_ = nullptr;
        if (old->previewSource_ == this) {
            old->previewSource_ = nullptr;
            old->PreviewSourceChanged();
        }
    }
    if (!preview) return;
    // A preview shows one editor: the one it showed before forgets it.
    if (preview->previewSource_ && preview->previewSource_->linkedPreview_ == preview)
        preview->previewSource_->linkedPreview_ = nullptr;
    // Both pointers are in place before the new preview hears of its source.
    preview->previewSource_ = this;
    linkedPreview_ = preview;
    preview->PreviewSourceChanged();
}

void TWPCustomRtfEdit::StartPreviewPageHintTimer()
{
    if (linkedPreview_ && !linkedPreview_->destroying_) linkedPreview_->StartPageHintTimer();
}

// Paints one page, counted from zero, onto a canvas of the caller's. A null canvas throws; an
// index outside the displayed pages paints nothing and returns false.
bool TWPCustomRtfEdit::PaintPageOnCanvas(int32_t pageIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                                         TCanvas* canvas, uint32_t paintModes, int32_t xRes, int32_t yRes,
                                         int32_t clipTop, int32_t clipHeight, uint16_t options)
{
    if (!canvas) throw Exception("Canvas may not be nil!");
    // Layout may still be running in steps, so the page is laid out before the range test;
    // otherwise a page not yet reached would count as missing.
    memo_->EnsurePageLaidOut(pageIndex);
    if (pageIndex < 0 || pageIndex >= memo_->DisplayedPageCount()) return false;
    memo_->PaintPage(pageIndex, x, y, width, height, *canvas, paintModes, xRes, yRes, clipTop, clipHeight, options,
                     nullptr);
    return true;
}

// Marks the document for a new layout and sends the notifications for it. While an update is open
// or the view position is locked it returns at once without setting the mark, so a caller holding
// a lock must release it first.
void TWPCustomRtfEdit::DelayedReformat()
{
    if (updateCount_ > 0 || lockView_.count > 0) return;
    RTFData()->SetNeedReformat(true);
    ChangeNotification(1, 0);
    ChangeNotification(4, 0);
    ChangeNotification(6, 0);
    viewport()->update();
}

// The layout is left out during an update and the painting while the view is locked, but the
// scroll bars are set in both cases. They come after the layout because they read the document's
// size from it.
void TWPCustomRtfEdit::RefreshDisplay()
{
    if (updateCount_ == 0) {
        memo_->ReformatAll(false, true);
        memo_->ArrangePages();
    }
    if (!HasWindow()) return;
    UpdateScrollBar(false);
    UpdateScrollBar(true);
    if (lockView_.count == 0) PaintNow();
}

// Paints at once rather than at the next paint event (scrolling, RefreshDisplay).
void TWPCustomRtfEdit::PaintNow()
{
    // The cache is dropped first, since the repaint could otherwise show the picture from before
    // the change.
    memo_->PaintCacheValid = false;
    viewport()->repaint();
}

// Codes from -20 to -10 switch to a complete view, -4 to 0 only store preferences that later codes
// read, and a positive code is a zoom in percent. Storing a preference leaves the present view as
// it is.
void TWPCustomRtfEdit::SetViewPreset(int32_t code)
{
    TWPRTFEnginePaint& e = *memo_;
    // The order matters: SetLayoutMode with a page layout would turn wrapping off and lay out the
    // text itself, so wrapping is settled first. A zooming of 0 means that the present value
    // stays.
    auto view = [&](bool wrap, int32_t mode, TWPAutoZoom zoom, int32_t zooming) {
        SetWordWrap(wrap);
        SetLayoutMode(mode);
        SetPageColumns(1);
        SetAutoZoom(zoom);
        if (zooming > 0) SetZooming(zooming);
    };
    switch (code) {
    case -20:
        view(false, wpDualPageView, wpAutoZoomWidth, 0);
        break;
    case -19:
        view(false, wpThumbNailView, wpAutoZoomOff, 0);
        break;
    case -18:
        SetLayoutMode(wplayShowManualPageBreaks);
        SetPageColumns(1);
        SetZooming(100);
        SetAutoZoom(wpAutoZoomOff);
        SetWordWrap(true);
        break;
    case -17:
        // Wrapping is turned on last, and SetWordWrap sets a layout from wplayShrunkenLayout
        // upwards back to wplayNormal. With such a preference this view therefore ends as wrapped
        // text in the normal layout.
        SetLayoutMode(pageLayoutPreference_);
        SetPageColumns(1);
        SetZooming(100);
        SetAutoZoom(wpAutoZoomOff);
        SetWordWrap(true);
        break;
    case -16:
        // A dual view already zoomed to the full page keeps that zoom; any other auto zoom becomes
        // page width. The next case is the same with the two exchanged.
        view(false, wpDualPageView, e.AutoZoom == wpAutoZoomFullPage ? e.AutoZoom : wpAutoZoomWidth, 0);
        break;
    case -15:
        view(false, wpDualPageView, e.AutoZoom == wpAutoZoomWidth ? e.AutoZoom : wpAutoZoomFullPage, 0);
        break;
    case -14:
    case -13:
        // A dual page view stays one, and only its zoom changes; other layouts go to the preferred
        // page layout.
        view(false, e.LayoutMode == wpDualPageView ? wpDualPageView : pageLayoutPreference_,
             code == -14 ? wpAutoZoomFullPage : wpAutoZoomWidth, 0);
        break;
    case -12:
        view(false, pageLayoutPreference_, wpAutoZoomOff, 100);
        break;
    case -11:
        view(false, wplayExtendedPageGap, wpAutoZoomOff, 100);
        break;
    case -10:
        view(false, wplayShowManualPageBreaks, wpAutoZoomOff, 100);
        break;
    case -4:
        pageLayoutPreference_ = wplayShrunkenLayout;
        break;
    case -3:
        pageLayoutPreference_ = wplayFullLayout;
        break;
    case -2:
        autoZoomPreference_ = 0;
        break;
    case -1:
        autoZoomPreference_ = 3;
        break;
    case 0:
        autoZoomPreference_ = 3;
        pageLayoutPreference_ = wplayFullLayout;
        break;
    default:
        // -9 to -5 have no view of their own.
        if (code < 0) break;
        // A plain percentage makes no use of the dual and thumbnail views, so these are left for
        // the full layout before the zoom is chosen.
        if (e.LayoutMode == wpDualPageView || e.LayoutMode == wpThumbNailView) SetLayoutMode(wplayFullLayout);
        // At 50 percent or less an unwrapped page layout may set several pages side by side, if
        // the preference is 3. So 50 selects the adjusted column count and 75 turns auto zoom off.
        if (!WordWrap() && code <= 50 &&
            (e.LayoutMode == wplayShrunkenLayout || e.LayoutMode == wplayLayout || e.LayoutMode == wplayFullLayout) &&
            autoZoomPreference_ == 3)
            SetAutoZoom(wpAutoZoomAdjustColumnCount);
        else
            SetAutoZoom(wpAutoZoomOff);
        SetZooming(code);
        break;
    }
}

// Locks may be nested. Only the outermost saves the position; an inner one would record a view
// that may already have moved. Each lock needs its own UnlockViewPosition.
void TWPCustomRtfEdit::LockViewPosition()
{
    if (lockView_.count == 0) {
        // The position is kept both free of the zoom and in pixels, because only the unlock knows
        // whether the zoom has changed in between.
        lockView_.unzoomedTop = memo_->GetUnzoomedTop();
        lockView_.top = memo_->TopOffset;
        lockView_.left = memo_->LeftOffset;
        lockView_.zoom = memo_->ZoomFactor;
    }
    ++lockView_.count;
    memo_->KeepPosition = true;
}

// Inner unlocks only count down and their argument is ignored; the outermost one decides whether
// the position is restored.
void TWPCustomRtfEdit::UnlockViewPosition(bool restore)
{
    if (--lockView_.count > 0) return;
    // An unlock without a lock would leave -1 here, and the next lock would then save nothing.
    lockView_.count = 0;
    if (restore) {
        // The same pixel offset is another place in the text at another zoom, so after a change of
        // zoom the unzoomed position is used. Without one, the pixel offset puts the view back
        // exactly.
        if (std::fabs(memo_->ZoomFactor - lockView_.zoom) > 0.001)
            memo_->SetUnzoomedTop(lockView_.unzoomedTop);
        else
            memo_->SetTopOffset(lockView_.top);
        memo_->SetLeftOffset(lockView_.left);
    }
    memo_->KeepPosition = false;
}

void TWPCustomRtfEdit::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    Resize();
}

void TWPCustomRtfEdit::Resize()
{
    // Arranging the pages or the OnResize handler may resize the view again; such a nested call
    // returns at once.
    if (inResize_) return;
    inResize_ = true;
    // The flag is reset by a destructor, so that an exception cannot leave resizing switched off
    // for good.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {inResize_};
    LockViewPosition();
    int32_t reserved = 0;
    if (WordWrap()) {
        // Wrapped text leaves 16 pixels free for a vertical bar and, in the normal layout, its
        // left offset as well. An offset of 720 twips at 96 dpi is 48 pixels, so a viewport of 800
        // wraps at 800 - 64 = 736.
        if (ScrollBars == ssVertical || ScrollBars == ssBoth) reserved = 16;
        if (LayoutMode() == wplayNormal) reserved += MulDiv(memo_->XOffset, memo_->ScreenResolution, 1440);
    }
    const int32_t w = viewport()->width(), h = viewport()->height();
    memo_->VisibleWidth = w;
    memo_->VisibleHeight = h;
    const int32_t wrapW = w - reserved;
    const bool changed = wrapW != memo_->WrapWidth || h != memo_->WrapHeight;
    memo_->WrapWidth = wrapW;
    memo_->WrapHeight = h;
    // Pages are arranged again only if the wrap width or the height differs, as a resize may
    // report the size already in use.
    if (changed && memo_->HasData()) memo_->ArrangePages();
    // The lock has to end before DelayedReformat below, which does nothing while one is held.
    UnlockViewPosition(true);
    if (OnResize) OnResize(*this);
    // Wrapped lines break at the window's width and need a new layout. With a zoom fitted to the
    // width or the page, and without wrapping, setting the scroll bars is enough.
    if (WordWrap() && AutoZoom() != wpAutoZoomWidth && AutoZoom() != wpAutoZoomFullPage) {
        DelayedReformat();
    } else {
        UpdateScrollBar(false);
        UpdateScrollBar(true);
    }
}

// --- scroll bars ---

void TWPCustomRtfEdit::UpdateScrollBar(bool horizontal)
{
    if (destroying_ || !HasWindow() || !isVisible()) return;
    TWPRTFEnginePaint& e = *memo_;
    int32_t extent = 0, page = 0, pos = 0;
    // Reduces a length to at most kScrollSteps and keeps the factor, by which HScroll and VScroll
    // divide the thumb's position again. For an extent four times kScrollSteps the factor is 0.25,
    // and position 100 on the bar stands for offset 400.
    auto scale = [&](int32_t full, int32_t client, int32_t offset, float& factor) {
        extent = full;
        if (extent >= 1) {
            factor = std::min(1.0f, float(kScrollSteps) / float(extent));
            extent = int32_t(std::lround(extent * double(factor)));
        } else {
            factor = 1.0f;
        }
        page = int32_t(client * double(factor));
        pos = int32_t(offset * double(factor));
    };
    // A preview showing one page at a time turns pages with its vertical bar.
    const bool pagesOneByOne = !horizontal && e.SinglePageMode && previewSource_ &&
        (e.LayoutMode == wplayLayout || e.LayoutMode == wplayFullLayout);
    if (horizontal) {
        // Wrapped text has nothing to scroll sideways: the extent stays 0 and the bar gets an
        // empty range.
        if (!WordWrap()) {
            int32_t width = e.DocumentWidth;
            // In layouts up to wplayPageGap the gap on both sides of the page is not counted as
            // scrollable width.
            if (e.LayoutMode <= wplayPageGap) width -= 2 * MulDiv(e.XOffset, e.ScreenResolution, 1440);
            scale(width, viewport()->width(), e.LeftOffset, HorzScrollFactor);
        }
    } else if (pagesOneByOne) {
        // The extent is the index of the last page: five pages give a range from 0 to 4.
        extent = PageCount() - 1;
        page = e.PageColumns;
        pos = PageNumber();
        e.ScrollBarWord = 20882;
    } else {
        scale(e.DocumentHeight, viewport()->height(), e.TopOffset, VertScrollFactor);
        e.ScrollBarWord = 20882;
    }
    // If the window shows more than there is, both values become 0 and the bar has nowhere to go.
    if (page > extent) extent = page = 0;
    page = std::max(0, page);
    if (OnUpdateExternScrollbar) OnUpdateExternScrollbar(*this, horizontal ? ssHorizontal : ssVertical, extent, page, pos);
    const bool shown = horizontal ? (ScrollBars == ssHorizontal || ScrollBars == ssBoth)
                                  : (ScrollBars == ssVertical || ScrollBars == ssBoth);
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Setting range and value can trigger slider actions; HandleScrollAction ignores them while
    // this flag is set, so the view does not scroll itself.
    updatingScrollBars_ = true;
    // The range is the extent less one page, so that the thumb's value is the window's top;
    // turning pages, the thumb's value is the page, the last one included.
    bar->setRange(0, std::max(0, pagesOneByOne ? extent : extent - page));
    bar->setPageStep(std::max(1, page));
    // A line step is reduced by the same factor as the extent, but never below 1, so that the
    // arrows still move a long document.
    bar->setSingleStep(pagesOneByOne ? 1
                                     : std::max(1, int32_t(kLineStep * double(horizontal ? HorzScrollFactor
                                                                                          : VertScrollFactor))));
    bar->setValue(pos);
    bar->setSliderPosition(pos);
    updatingScrollBars_ = false;
    if (horizontal)
        setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    else
        setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TWPCustomRtfEdit::scrollContentsBy(int, int)
{
    // The offsets live in the engine; the scroll bars' actions move them.
}

// Turns Qt's slider actions into scroll codes for HScroll and VScroll. The slider position is
// passed rather than the value, because during an action Qt has moved the former but not yet the
// latter.
void TWPCustomRtfEdit::HandleScrollAction(bool horizontal, int action)
{
    if (updatingScrollBars_) return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int32_t code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    if (horizontal)
        HScroll(code, bar->sliderPosition());
    else
        VScroll(code, bar->sliderPosition());
}

void TWPCustomRtfEdit::VScroll(int32_t code, int32_t thumbPosition)
{
    TWPRTFEnginePaint& e = *memo_;
    // Offsets are measured against the laid out heights, so a pending layout is done before the
    // view moves.
    if (e.HasData() && e.RTFData()->NeedReformat) e.ReformatAll(false, false);
    // Pages still being laid out in steps are laid out before the view moves onto them.
    if (code == SB_BOTTOM)
        e.FinishLayout();
    else if (code == SB_LINEDOWN || code == SB_PAGEDOWN)
        e.EnsureHeightLaidOut(e.TopOffset + 2 * viewport()->height());
    // Guards the division below against a factor that is zero.
    const float f = VertScrollFactor > 0 ? VertScrollFactor : 1.0f;
    switch (code) {
    case SB_LINEUP:
        e.SetTopOffset(e.TopOffset - kLineStep);
        break;
    case SB_LINEDOWN:
        e.SetTopOffset(e.TopOffset + kLineStep);
        break;
    case SB_PAGEUP:
        e.SetTopOffset(e.TopOffset - viewport()->height());
        break;
    case SB_PAGEDOWN:
        e.SetTopOffset(e.TopOffset + viewport()->height());
        break;
    case SB_THUMBPOSITION:
        e.SetTopOffset(int32_t(thumbPosition / double(f)));
        break;
    case SB_THUMBTRACK:
        e.SetTopOffset(int32_t(thumbPosition / double(f)));
        // The hint appears only while the thumb is dragged, and the paint that AfterScroll
        // requests draws it.
        ShowPageHint = true;
        break;
    case SB_TOP:
        e.SetTopOffset(0);
        break;
    case SB_BOTTOM:
        // A value beyond the end of the text; the engine's SetTopOffset has to bring it back to
        // the last position.
        e.SetTopOffset(std::numeric_limits<int32_t>::max());
        break;
    case SB_ENDSCROLL:
        ShowPageHint = false;
        break;
    default:
        return;
    }
    AfterScroll();
}

// Works like VScroll with the width in place of the height, but needs no layout ahead, and
// dragging the thumb shows no page hint.
void TWPCustomRtfEdit::HScroll(int32_t code, int32_t thumbPosition)
{
    TWPRTFEnginePaint& e = *memo_;
    const float f = HorzScrollFactor > 0 ? HorzScrollFactor : 1.0f;
    switch (code) {
    case SB_LINEUP:
        e.SetLeftOffset(e.LeftOffset - kHorzLineStep);
        break;
    case SB_LINEDOWN:
        e.SetLeftOffset(e.LeftOffset + kHorzLineStep);
        break;
    case SB_PAGEUP:
        e.SetLeftOffset(e.LeftOffset - viewport()->width());
        break;
    case SB_PAGEDOWN:
        e.SetLeftOffset(e.LeftOffset + viewport()->width());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        e.SetLeftOffset(int32_t(thumbPosition / double(f)));
        break;
    case SB_TOP:
        e.SetLeftOffset(0);
        break;
    case SB_BOTTOM:
        e.SetLeftOffset(std::numeric_limits<int32_t>::max());
        break;
    default:
        return;
    }
    AfterScroll();
}

void TWPCustomRtfEdit::AfterScroll()
{
    if (!Transparent() && LayoutMode() != wpThumbNailView) {
        viewport()->update();
    } else {
        memo_->OpaqueSelectionPainted = false;
        viewport()->update();
    }
}

void TWPCustomRtfEdit::wheelEvent(QWheelEvent* e)
{
    const int dy = e->angleDelta().y();
    // A wheel movement without a vertical part is left to Qt's own handling.
    if (dy == 0) {
        QAbstractScrollArea::wheelEvent(e);
        return;
    }
    e->accept();
    // Qt reports 120 for one notch, so 360 gives three steps. Finer devices send less than 120 at
    // a time, and such an event still counts as one step.
    const int notches = std::max(1, std::abs(dy) / 120);
    for (int i = 0; i < notches; ++i) WheelStep(dy < 0);
}

void TWPCustomRtfEdit::WheelStep(bool down)
{
    TWPRTFEnginePaint& e = *memo_;
    // The wheel rests while the left button is down, so that the text does not move under a drag.
    if (e.LeftButtonDown || (e.EditOptions & OptionBit(wpNoVertScrolling))) return;
    if (e.HasData() && e.RTFData()->NeedReformat) e.ReformatAll(false, false);
    if (down) e.EnsureHeightLaidOut(e.TopOffset + 2 * viewport()->height());
    const int32_t before = e.TopOffset;
    e.SetTopOffset(before + (down ? kLineStep : -kLineStep));
    // An unchanged offset means that the view stands at the end or the beginning. The document is
    // then notified instead, with 1035 for down and 1036 for up, and nothing is repainted.
    if (e.TopOffset == before) {
        TWPNotifyCode code = TWPNotifyCode(down ? 1035 : 1036);
        if (e.HasData()) e.RTFData()->Notify(code);
    } else {
        viewport()->update();
    }
}

// --- view properties ---

void TWPCustomRtfEdit::SetZooming(int32_t value)
{
    // Wrapped text breaks its lines anew at another zoom and gets a new layout; otherwise, or
    // without a document, a notification is enough.
    if (value == memo_->Zooming) return;
    memo_->SetZooming(value);
    if (!memo_->HasData())
        ChangeNotification(2, 0);
    else if (WordWrap())
        DelayedReformat();
    else
        ChangeNotification(2, 0);
    ChangeNotification(4, 0);
    if (OnChangeViewMode) OnChangeViewMode(*this);
}

int32_t TWPCustomRtfEdit::CurrentZoom() const
{
    // Rounds the engine's factor to whole percent: 0.667 gives 67.
    return int32_t(std::lround(memo_->ZoomFactor * 100.0));
}

// Page layouts from wplayShrunkenLayout upwards do not go with wrapped text, so choosing one turns
// wrapping off. SetWordWrap keeps the same rule from the other side.
void TWPCustomRtfEdit::SetLayoutMode(int32_t value)
{
    if (value == memo_->LayoutMode) return;
    if (value >= wplayShrunkenLayout && WordWrap()) {
        memo_->SetWordWrap(false);
        // The mode is stored before the text is laid out, or the layout would still be made for
        // the old one.
        memo_->LayoutMode = value;
        if (memo_->HasData()) memo_->ReformatAll(false, false);
    }
    memo_->LayoutMode = value;
    ChangeNotification(2, 0);
    ChangeNotification(3, 0);
    if (OnChangeViewMode) OnChangeViewMode(*this);
}

void TWPCustomRtfEdit::SetAutoZoom(TWPAutoZoom value)
{
    if (value == memo_->AutoZoom) return;
    // The adjusted column count may have left several columns behind, so leaving that mode goes
    // back to one.
    if (memo_->AutoZoom == wpAutoZoomAdjustColumnCount) memo_->PageColumns = 1;
    memo_->AutoZoom = value;
    ChangeNotification(2, 0);
    ChangeNotification(3, 0);
    if (OnChangeViewMode) OnChangeViewMode(*this);
}

void TWPCustomRtfEdit::SetWordWrap(bool value)
{
    if (value == WordWrap()) return;
    memo_->SetWordWrap(value);
    // Writes the mode directly instead of calling SetLayoutMode, which would send its
    // notifications and raise OnChangeViewMode a second time.
    if (value && memo_->LayoutMode >= wplayShrunkenLayout) memo_->LayoutMode = wplayNormal;
    if (memo_->HasData()) memo_->ReformatAll(false, false);
    if (OnChangeViewMode) OnChangeViewMode(*this);
}

void TWPCustomRtfEdit::SetPageColumns(int32_t value)
{
    if (value == memo_->PageColumns) return;
    memo_->PageColumns = value;
    ChangeNotification(2, 0);
    ChangeNotification(3, 0);
}

// Takes the four distances together, so that changing several of them costs one notification.
void TWPCustomRtfEdit::SetOffsets(int32_t xOffset, int32_t yOffset, int32_t xBetween, int32_t yBetween)
{
    TWPRTFEnginePaint& e = *memo_;
    if (e.XOffset == xOffset && e.YOffset == yOffset && e.XBetween == xBetween && e.YBetween == yBetween) return;
    e.XOffset = xOffset, e.YOffset = yOffset, e.XBetween = xBetween, e.YBetween = yBetween;
    ChangeNotification(2, 0);
}

void TWPCustomRtfEdit::SetViewOptions(uint32_t value)
{
    if (value == memo_->ViewOptions()) return;
    memo_->SetViewOptions(value);
    ChangeNotification(3, 0);
}

void TWPCustomRtfEdit::SetEditBoxModes(uint8_t value)
{
    memo_->EditBoxModes = value;
    if (memo_->HasData()) {
        RTFData()->SetNeedReformat(true);
        ChangeNotification(1, 0);
    }
}

void TWPCustomRtfEdit::SetPaperColor(TColor value)
{
    if (value == memo_->PaperColor) return;
    memo_->PaperColor = value;
    // The cached picture still shows the old colour, so both marks are cleared before the repaint;
    // SetColorDesktop does the same.
    memo_->OpaqueSelectionPainted = false;
    memo_->PaintCacheValid = false;
    if (memo_->HasData()) memo_->BuildPageTable(), memo_->ArrangePages();
    viewport()->update();
}

void TWPCustomRtfEdit::SetColorDesktop(TColor value)
{
    if (value == memo_->DeskColor) return;
    memo_->DeskColor = value;
    memo_->OpaqueSelectionPainted = false;
    memo_->PaintCacheValid = false;
    if (memo_->HasData()) memo_->BuildPageTable(), memo_->ArrangePages();
    viewport()->update();
}

void TWPCustomRtfEdit::SetTopOffset(int32_t value)
{
    if (value == memo_->TopOffset) return;
    memo_->OpaqueSelectionPainted = false;
    memo_->SetTopOffset(value);
    viewport()->update();
}

void TWPCustomRtfEdit::SetLeftOffset(int32_t value)
{
    if (value == memo_->LeftOffset) return;
    memo_->OpaqueSelectionPainted = false;
    memo_->SetLeftOffset(value);
    viewport()->update();
}

void TWPCustomRtfEdit::SetPageNumber(int32_t value)
{
    // Pages count from zero here, and a negative number goes to the first page.
    memo_->SetCurrentPage(std::max(0, value));
    viewport()->update();
}

void TWPCustomRtfEdit::SetTransparent(bool value)
{
    if (value == memo_->Transparent) return;
    memo_->Transparent = value;
    // The attribute promises Qt that the paint covers every pixel, so that Qt leaves out the
    // background. A transparent view cannot promise that.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !value);
    viewport()->update();
}

uint32_t TWPCustomRtfEdit::FormatOptions()
{
    return memo_->HasData() ? RTFData()->Layout.FormatOptions : formatOptions_;
}

void TWPCustomRtfEdit::SetFormatOptions(uint32_t value)
{
    // Kept even without a document, since FormatOptions answers from this field as long as there
    // is none.
    formatOptions_ = value;
    if (!memo_->HasData()) return;
    TWPRTFDataCollection* doc = RTFData();
    const uint32_t old = doc->Layout.FormatOptions;
    // The options take part in the layout of the text, so no paragraph may keep its old one. They
    // are marked before the new value is stored.
    if (old != value) doc->ForEachParagraph([](TParagraph& p) { p.IncludeState(wpps::NeedsReformat); });
    doc->Layout.FormatOptions = value;
    const uint32_t screenBit = 1u << wpfAlwaysFormatWithScreenRes;
    // The exclusive or finds a changed bit. If formatting switches to or from the screen's
    // resolution, font measures go stale as well and the font cache is reset; other changes only
    // need a new layout.
    if ((old ^ value) & screenBit)
        doc->ResetFontCacheAndReformat();
    else
        DelayedReformat();
}

// --- the caret ---

bool TWPCustomRtfEdit::CaretMustHide()
{
    if (!memo_->HasData()) return false;
    // A selection hides the caret unless the option forbids that; after this, the type of the
    // caret's paragraph decides.
    if (!(ClipboardOptions & OptionBit(wpDontHideCaret)) && HasSelection()) return true;
    TParagraph* par = TextCursor().CaretPar();
    return par && par->ParagraphType() >= wpptGroup && par->ParagraphType() <= wpptFooter;
}

void TWPCustomRtfEdit::UpdateCaret()
{
    if (destroying_ || !memo_->HasData() || !memo_->ActiveText()) return;
    caret_.Update();
}

void TWPCustomRtfEdit::SetCaretDisabled(bool disabled)
{
    if (disabled)
        memo_->EditOptionsEx |= OptionBit(wpDisableCaret);
    else
        memo_->EditOptionsEx &= ~OptionBit(wpDisableCaret);
    // Without focus only the option changes, as no caret is on display that would have to be
    // hidden or shown.
    if (hasFocus()) {
        caret_.SetWindowAvailable(!disabled);
        caret_.Show(!disabled);
    }
    UpdateCaret();
}

}  // namespace ov
