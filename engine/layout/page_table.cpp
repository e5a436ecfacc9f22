// The displayed-page table: the active text's pages converted to screen pixels, then zoomed
// and placed in document coordinates by the layout mode, the automatic zoom and the columns.
#include <algorithm>
#include <cmath>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/model/engine_tables.h"
#include "engine/model/text_block.h"

namespace ov {

namespace {

// Sets a flag for the length of a call; the flag stops the call from re-entering.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReentryGuard() { flag_ = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& flag_;
};

bool building = false;  // per thread of painting; the engines share the window thread
bool arranging = false;

// The lowest point that lines or images of the page use (layout pixels).
int32_t ContentBottomOf(const TWPVirtPage& page)
{
    int32_t bottom = page.TopPx;
    for (int32_t i = 0; i < page.LineCount && size_t(i) < page.Lines.size(); ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        bottom = std::max(bottom, l.Y + l.Height + l.Extra);
    }
    return std::max(bottom, page.ImageBottom);
}

bool IsBodyKind(const TWPRTFDataBlock* block)
{
    return block && (block->Kind() == wpIsBody || block->Kind() == wpIsLoadedBody);
}

}  // namespace

int32_t TWPRTFEnginePaint::BuildPageTable()
{
    if (building) return 0;
    TWPRTFDataBlock* active = ActiveText();
    if (active && (!HasData() || !RTFData()->HasBlock(active))) {
        ForgetActiveText();
        active = nullptr;
    }
    ReentryGuard guard(building);
    const TWPBlockPages* bp = active ? &PagesOf(*active) : nullptr;
    const int32_t sr = ScreenResolution;
    // After an edit only the pages laid out again are new: the records of the others stay,
    // so that a keystroke costs the same in a long document as in a short one. A record
    // depends on nothing but its page, the screen resolution and the paper colour.
    const bool keep = !SinglePageMode && bp && bp->Running == 0 && PageTableResolution == sr &&
        PageTablePaper == PaperColor;
    if (!keep) ClearPageBuffers();
    PageTableResolution = sr;
    PageTablePaper = PaperColor;
    const int32_t n = bp ? int32_t(bp->Pages.size()) : 0;
    // When the one run since the last build kept pages as they were, their records stand: a
    // look at every page would make each keystroke cost more the longer the document. The
    // records at the edges of what was kept must still name the same pages. With no run since,
    // every page is as it was.
    int32_t keptBefore = 0, keptFrom = n;
    bool runKept = false;
    // A layout step keeps the pages before the one it starts from and may end with any number
    // of pages: the records of the kept ones stand too.
    const bool stepRun = bp && bp->Runs == PageTableRuns + 1 && bp->RunKeptBefore > 0 && bp->RunKeptFrom >= n &&
        size_t(std::min(bp->RunKeptBefore, n)) <= DisplayedPages.size();
    if (keep && !SinglePageMode && bp == PageTablePages && (size_t(n) == DisplayedPages.size() || stepRun)) {
        if (bp->Runs == PageTableRuns + 1) {
            keptBefore = std::clamp(bp->RunKeptBefore, 0, n);
            keptFrom = std::clamp(bp->RunKeptFrom, keptBefore, n);
        } else if (bp->Runs == PageTableRuns) {
            keptBefore = keptFrom = n;
        }
        if (bp->Runs == PageTableRuns + 1 || bp->Runs == PageTableRuns) {
            runKept = (keptBefore == 0 ||
                       DisplayedPages[size_t(keptBefore - 1)].PageSerial == bp->Pages[size_t(keptBefore - 1)]->Serial) &&
                (keptFrom == n || DisplayedPages[size_t(keptFrom)].PageSerial == bp->Pages[size_t(keptFrom)]->Serial) &&
                (n == 0 || DisplayedPages[0].PageSerial == bp->Pages[0]->Serial);
        }
        if (!runKept) keptBefore = 0, keptFrom = n;
    }
    PageTablePages = bp;
    PageTableRuns = bp ? bp->Runs : 0;
    auto makeRecord = [&](const TWPVirtPage& page, int32_t pageNr) {
        TWPDisplayedPage r;
        r.PageSerial = page.Serial;
        r.Color = PaperColor;
        r.PageNr = pageNr;
        const int32_t resY = page.ResY > 0 ? page.ResY : sr;
        r.ContentBottom = MulDiv(ContentBottomOf(page), sr, resY);
        r.WidthPx = MulDiv(page.PageWidth, sr, 1440);
        r.HeightPx = MulDiv(page.PageHeight, sr, 1440);
        r.LeftPx = MulDiv(page.LeftMargin, sr, 1440);
        r.TopPx = MulDiv(page.TopMargin, sr, 1440);
        r.RightPx = MulDiv(page.RightMargin, sr, 1440);
        r.BottomPx = MulDiv(page.BottomMargin, sr, 1440);
        r.WidthTw = page.PageWidth;
        r.HeightTw = page.PageHeight;
        return r;
    };
    if (runKept && arrangedValid_ && size_t(n) != DisplayedPages.size()) {
        // A layout step: the records before keptBefore stay where they were arranged, those
        // after are made for the step's pages and placed by the next arrangement.
        for (size_t gone = size_t(keptBefore); gone < DisplayedPages.size(); ++gone)
            DestroyPaintPage(DisplayedPages[gone]);
        DisplayedPages.resize(size_t(keptBefore));
        for (int32_t p = keptBefore; p < n; ++p) DisplayedPages.push_back(makeRecord(*bp->Pages[size_t(p)], p + 1));
        arrangeAppendFrom_ = std::min(arrangeAppendFrom_, keptBefore);
        arrangeDirtyTo_ = std::min(arrangeDirtyTo_, keptBefore);
        return DisplayedPageCount();
    }
    if (runKept && arrangedValid_) {
        // The table stays arranged: only the pages the run laid out again get new records,
        // placed where the old ones were. When one of them has another size, the next
        // arrangement places every page anew.
        for (int32_t p = keptBefore; p < keptFrom; ++p) {
            const TWPVirtPage& page = *bp->Pages[size_t(p)];
            TWPDisplayedPage& r = DisplayedPages[size_t(p)];
            if (r.PageSerial == page.Serial) continue;
            TWPDisplayedPage fresh = makeRecord(page, p + 1);
            const bool usedHeight = (r.DisplayFlags & wpdisp::UsedHeightOnly) != 0;
            if (fresh.WidthPx != r.WidthPx || fresh.HeightPx != r.HeightPx || fresh.LeftPx != r.LeftPx ||
                fresh.TopPx != r.TopPx || fresh.RightPx != r.RightPx || fresh.BottomPx != r.BottomPx ||
                (usedHeight && fresh.ContentBottom != r.ContentBottom))
                arrangedValid_ = false;
            fresh.DisplayFlags = r.DisplayFlags;
            fresh.ClipX = r.ClipX;
            fresh.ClipY = r.ClipY;
            fresh.ContentHeight = r.ContentHeight;
            fresh.Left = r.Left, fresh.Top = r.Top, fresh.Right = r.Right, fresh.Bottom = r.Bottom;
            DestroyPaintPage(r);
            r = fresh;
            arrangeDirtyFrom_ = std::min(arrangeDirtyFrom_, p);
            arrangeDirtyTo_ = std::max(arrangeDirtyTo_, p + 1);
        }
        return DisplayedPageCount();
    }
    arrangedValid_ = false;
    TotalContentHeight = 0;
    int32_t p = 0;
    if (SinglePageMode) {
        CurrentPageIndex = std::clamp(CurrentPageIndex, 0, std::max(0, n - 1));
        p = CurrentPageIndex;
    }
    int32_t total = 0, column = 1, count = 0;
    while (p < n) {
        TWPVirtPage* page = bp->Pages[size_t(p)].get();
        const size_t at = size_t(count++);
        if (at == DisplayedPages.size()) DisplayedPages.emplace_back();
        TWPDisplayedPage& r = DisplayedPages[at];
        const bool kept = p < keptBefore || p >= keptFrom;
        ++p;
        if (!keep || (!kept && r.PageSerial != page->Serial)) {
            DestroyPaintPage(r);
            r = makeRecord(*page, p);
        }
        // What the arrangement sets is as a new record has it.
        r.DisplayFlags = 0;
        r.ClipX = r.ClipY = 0;
        r.ContentHeight = r.ContentBottom - r.TopPx;
        r.Left = 0;
        r.Top = total;
        r.Right = r.WidthPx;
        total += r.HeightPx;
        r.Bottom = total;
        TotalContentHeight += r.HeightPx;
        ++column;
        if (column > PageColumns) {
            if (SinglePageMode) break;
            column = 1;
        }
    }
    for (size_t gone = size_t(count); gone < DisplayedPages.size(); ++gone) DestroyPaintPage(DisplayedPages[gone]);
    DisplayedPages.resize(size_t(count));
    return DisplayedPageCount();
}

bool TWPRTFEnginePaint::GetDisplayedPage(int32_t index, TWPDisplayedPage& record, TWPVirtPage*& page)
{
    page = nullptr;
    if (index < 0 || index >= DisplayedPageCount()) return false;
    record = DisplayedPages[size_t(index)];
    TWPRTFDataBlock* active = ActiveText();
    if (!active) return false;
    const auto& pages = PagesOf(*active).Pages;
    if (record.PageNr < 1 || record.PageNr > int32_t(pages.size())) return false;
    page = pages[size_t(record.PageNr - 1)].get();
    return page != nullptr;
}

int32_t TWPRTFEnginePaint::GetDisplayedPageTop(int32_t index) const
{
    return index >= 0 && index < DisplayedPageCount() ? DisplayedPages[size_t(index)].Top : 0;
}

void TWPRTFEnginePaint::NotifyOwner(TWPNotifyCode code, const TWPNotifyParam& param)
{
    if (OnNotify) OnNotify(*this, code, param);
}

int32_t TWPRTFEnginePaint::ArrangePages()
{
    TWPRTFDataBlock* active = ActiveText();
    if (arranging || !active) return DocumentHeight;
    ReentryGuard guard(arranging);
    const int32_t sr = ScreenResolution;
    int32_t x0 = MulDiv(XOffset, sr, 1440), y0 = MulDiv(YOffset, sr, 1440);
    const int32_t xb = MulDiv(XBetween, sr, 1440);
    const int32_t tw = MulDiv(ThumbnailWidth, sr, 1440), th = MulDiv(ThumbnailHeight, sr, 1440);
    const int32_t mode = LayoutMode;
    const bool gapModes = mode == wplayPageGap || mode == wplayExtendedPageGap;
    int32_t g = MulDiv(gapModes ? PageGapHeight : YBetween, sr, 1440);
    if (mode == wplayNormal || mode == wpWordWrapView) y0 = 0;
    if (ViewOptions() & wpview::ShowPageNRinGap) {
        if (gapModes)
            g = std::max(g, 19);
        else if ((mode == wplayShowManualPageBreaks || mode > wplayExtendedPageGap) && g < 32)
            g = 22;
    }
    const bool body = active->Kind() == wpIsBody;
    const bool bodyLike = IsBodyKind(active);
    const int32_t appendFrom = arrangeAppendFrom_;
    arrangeAppendFrom_ = INT32_MAX;
    auto setClipAndContent = [&](TWPDisplayedPage& r, double z) {
        r.ContentHeight = int32_t(std::lround((r.ContentBottom - r.TopPx) * z));
        r.ClipX = (r.DisplayFlags & wpdisp::HideSideMargins) ? -int32_t(std::lround(r.LeftPx * z)) : 0;
        r.ClipY = (r.DisplayFlags & wpdisp::HideTopBottomMargins) && bodyLike ? -int32_t(std::lround(r.TopPx * z)) : 0;
    };
    // Clipping and content height of the records made anew in place since the last arrangement.
    auto refreshDirty = [&](int32_t to) {
        to = std::min({to, arrangeDirtyTo_, DisplayedPageCount()});
        for (int32_t i = std::max(0, arrangeDirtyFrom_); i < to; ++i)
            setClipAndContent(DisplayedPages[size_t(i)], ZoomFactor);
        arrangeDirtyFrom_ = INT32_MAX, arrangeDirtyTo_ = 0;
    };
    auto finish = [&] {
        arrangedValid_ = true;
        arrangedInputs_ = ArrangeInputs();
        PaintCacheValid = false;
        NotifyOwner(TWPNotifyCode(1023), TWPNotifyParam());
        NotifyOwner(TWPNotifyCode(1027), TWPNotifyParam());
        return DocumentHeight;
    };

    // 1. Sizes: what the mode shows of each page, the widest and the highest.
    uint16_t flags = 0;
    if (mode <= wplayShowManualPageBreaks)
        flags = body ? (wpdisp::HideSideMargins | wpdisp::HideTopBottomMargins | wpdisp::UsedHeightOnly)
                     : wpdisp::UsedHeightOnly;
    else if (mode == wplayPageGap)
        flags = wpdisp::HideSideMargins | wpdisp::UsedHeightOnly | (body ? wpdisp::HideTopBottomMargins : 0);
    else if (mode == wplayExtendedPageGap)
        flags = wpdisp::UsedHeightOnly | (body ? wpdisp::HideTopBottomMargins : 0);
    else if (mode == wplayShrunkenLayout)
        flags = wpdisp::HideTopBottomMargins;
    auto shownHeight = [&](const TWPDisplayedPage& r) {
        if (r.DisplayFlags & wpdisp::UsedHeightOnly) return body ? r.ContentBottom - r.TopPx : r.ContentBottom;
        if (r.DisplayFlags & wpdisp::HideTopBottomMargins) return r.HeightPx - r.TopPx - r.BottomPx;
        return r.HeightPx;
    };
    auto shownWidth = [](const TWPDisplayedPage& r) {
        return (r.DisplayFlags & wpdisp::HideSideMargins) ? r.WidthPx - r.LeftPx - r.RightPx : r.WidthPx;
    };
    // Sets the flags of the records from `from` on and notes the sizes before each of them.
    auto measure = [&](int32_t from) {
        arrangeStates_.resize(DisplayedPages.size() + 1);
        if (from == 0) arrangeStates_[0] = TWPArrangeState {};
        const TWPArrangeState& first = arrangeStates_[size_t(from)];
        int32_t W = first.MaxWidth, H = first.MaxHeight, total = first.TotalContentHeight;
        for (size_t i = size_t(from); i <= DisplayedPages.size(); ++i) {
            TWPArrangeState& s = arrangeStates_[i];
            s.MaxWidth = W, s.MaxHeight = H, s.TotalContentHeight = total;
            if (i == DisplayedPages.size()) break;
            TWPDisplayedPage& r = DisplayedPages[i];
            r.DisplayFlags = flags;
            const int32_t h = shownHeight(r);
            total += h;
            W = std::max(W, mode <= wplayPageGap ? r.WidthPx - r.LeftPx - r.RightPx : r.WidthPx);
            H = std::max(H, h);
        }
        TotalContentHeight = total;
    };

    // 5. Placement, from record `from` on, with what the earlier steps chose.
    auto place = [&](int32_t from, double z, int32_t x0, int32_t cols, int32_t W) {
        const double CW = VisibleWidth;
        const TWPArrangeState& start = arrangeStates_[size_t(from)];
        int32_t x = start.X, y = start.Y, n = start.InRow, rowMax = start.RowMax, rowMax4 = start.RowMax4;
        DocumentWidth = start.DocumentWidth;
        DocumentHeight = start.DocumentHeight;
        for (size_t i = size_t(from);; ++i) {
            TWPArrangeState& s = arrangeStates_[i];
            s.X = x, s.Y = y, s.InRow = n, s.RowMax = rowMax, s.RowMax4 = rowMax4;
            s.DocumentWidth = DocumentWidth, s.DocumentHeight = DocumentHeight;
            if (i == DisplayedPages.size()) break;
            TWPDisplayedPage& r = DisplayedPages[i];
            setClipAndContent(r, z);
            int32_t pw = int32_t(shownWidth(r) * z), ph = int32_t(shownHeight(r) * z);
            if (mode == wpThumbNailView) pw = std::min(pw, tw), ph = std::min(ph, th);
            if (AutoZoom == wpAutoZoomAsManyAsPossibleInRow) {
                if (x + pw > CW) {
                    n = 1;
                    x = x0;
                    y += rowMax4 + g;
                    rowMax4 = 0;
                }
                rowMax4 = std::max(rowMax4, ph);
            }
            r.Left = x, r.Right = x + pw, r.Top = y, r.Bottom = y + ph;
            if (r.Right > DocumentWidth) DocumentWidth = r.Right + x0;
            if (r.Bottom > DocumentHeight) DocumentHeight = r.Bottom + y0;
            if (mode == wplayNormal || mode == wpWordWrapView) {
                y += ph;
                DocumentHeight += 20;
            } else if (mode == wplayShowManualPageBreaks) {
                y += ph + 1;
                DocumentHeight += 20;
            } else if (gapModes) {
                y += ph + g;
            } else {
                rowMax = std::max(rowMax, ph);
                ++n;
                if (AutoZoom == wpAutoZoomAsManyAsPossibleInRow) {
                    x += pw + xb;
                } else if (n < cols) {
                    x += int32_t(std::lround(W * z)) + xb;
                } else {
                    x = x0;
                    y += rowMax + g;
                    rowMax = 0;
                    n = 0;
                }
            }
        }
    };

    if (arrangedValid_ && appendFrom < INT32_MAX && appendFrom <= DisplayedPageCount() &&
        size_t(appendFrom) < arrangeStates_.size()) {
        // A layout step added records after those kept. While nothing else the arrangement
        // depends on changed and the widest and highest page stay, the zoom and the columns
        // stand, and the placement goes on from where it stood before the first new record.
        TWPArrangeInputs now = ArrangeInputs();
        now.Records = arrangedInputs_.Records;
        if (now == arrangedInputs_) {
            measure(appendFrom);
            const TWPArrangeState& end = arrangeStates_.back();
            if (end.MaxWidth == arrangeFrame_.MaxWidth && end.MaxHeight == arrangeFrame_.MaxHeight) {
                refreshDirty(appendFrom);
                place(appendFrom, ZoomFactor, arrangeFrame_.X0, arrangeFrame_.Columns, arrangeFrame_.MaxWidth);
                return finish();
            }
        }
    }
    if (arrangedValid_ && appendFrom == INT32_MAX && ArrangeInputs() == arrangedInputs_) {
        // Nothing the placement depends on changed since the last arrangement, and the records
        // made anew since have the sizes of those they replaced: they keep their places and
        // only their own clipping and content height are set. Placing every page again would
        // make each keystroke cost more the longer the document.
        refreshDirty(INT32_MAX);
        return finish();
    }

    measure(0);
    const int32_t W = arrangeStates_.back().MaxWidth, H = arrangeStates_.back().MaxHeight;
    if (VisibleWidth == 0) VisibleWidth = W;
    if (VisibleHeight == 0) VisibleHeight = H;

    // 2. Columns.
    PageColumns = std::max(1, PageColumns);
    PageRows = std::max(1, PageRows);
    if (AutoZoom == wpAutoZoomAsManyAsPossibleInRow) PageColumns = PageRows = 1;
    if (AutoZoom == wpAutoZoomAdjustColumnCount) {
        if (W > 0 && (mode == wplayShrunkenLayout || mode == wplayLayout || mode == wplayFullLayout))
            PageColumns = std::max(1, (VisibleWidth - x0) / (MulDiv(W, Zooming, 100) + xb));
        else
            PageColumns = 1;
    }
    int32_t cols = 1;

    // 3. Zoom.
    const double CW = VisibleWidth, CH = VisibleHeight;
    double z = 1;
    if (mode == wpDualPageView) {
        cols = 2;
        if (W == 0 || H == 0) {
            z = 1;
        } else {
            z = (CW - 2.0 * x0 - xb) / (2.0 * W);
            if (AutoZoom == wpAutoZoomFullPage) z = std::min(z, (CH - 2.0 * y0) / H);
        }
    } else if (mode == wpThumbNailView) {
        const double f = (CW - x0) / double(tw + xb);
        if (f >= 1) {
            cols = int32_t(std::min(f, 1e6));
            z = W <= 0 ? 100 : double(tw) / W;
        } else if (W <= 0) {
            // A window narrower than one thumbnail and no page width: as in the other modes.
            z = 1;
        } else {
            z = std::min((CW - x0) / double(W + xb), (CH - y0) / double(H + g));
        }
    } else if (mode == wplayFullLayout && AutoZoom == wpAutoZoomFullPage) {
        cols = PageColumns;
        z = W == 0 ? 1 : std::min((CW - 2.0 * x0) / W, (CH - 2.0 * y0) / (double(PageRows) * H));
    } else {
        cols = mode == wplayFullLayout ? PageColumns : 1;
        if (W == 0) {
            z = 1;
        } else if (AutoZoom == wpAutoZoomWidth || AutoZoom == wpAutoZoomFullPage) {
            z = (CW - 3.0 * x0) / (double(W + xb) * cols);
            if (AutoZoom == wpAutoZoomFullPage) z = std::min(z, (CH - y0) / (double(H + g) * cols));
        } else {
            z = Zooming < 1 ? 1 : Zooming / 100.0;
        }
    }
    // A zoom that is no number (a height of 0 in a full-page fit) is taken as 1.
    if (!std::isfinite(z)) z = 1;
    if (z <= 0) z = 0.001;
    const bool changed = std::fabs(z - ZoomFactor) > 0.001;
    ZoomFactor = z;
    if (changed && OnZoomChanged) OnZoomChanged(*this);

    // 4. Centring.
    if (W > 0 && (ViewOptions() & wpview::CenterPaintPages) && cols * z * (W + xb) < CW)
        x0 = int32_t(std::lround((CW - cols * z * (W + xb)) / 2));

    arrangeFrame_ = {W, H, x0, cols};
    TWPArrangeState& first = arrangeStates_[0];
    first.X = x0, first.Y = y0, first.InRow = first.RowMax = first.RowMax4 = 0;
    first.DocumentWidth = first.DocumentHeight = 0;
    place(0, z, x0, cols, W);
    arrangeDirtyFrom_ = INT32_MAX, arrangeDirtyTo_ = 0;
    return finish();
}

TWPRTFEnginePaint::TWPArrangeInputs TWPRTFEnginePaint::ArrangeInputs() const
{
    const TWPRTFDataBlock* active = ActiveText();
    return TWPArrangeInputs {active,
                             active ? int32_t(active->Kind()) : -1,
                             DisplayedPageCount(),
                             ScreenResolution,
                             XOffset,
                             YOffset,
                             XBetween,
                             YBetween,
                             ThumbnailWidth,
                             ThumbnailHeight,
                             LayoutMode,
                             PageGapHeight,
                             ViewOptions(),
                             VisibleWidth,
                             VisibleHeight,
                             PageColumns,
                             PageRows,
                             int32_t(AutoZoom),
                             Zooming,
                             ZoomFactor,
                             DocumentWidth,
                             DocumentHeight,
                             TotalContentHeight};
}

}  // namespace ov
