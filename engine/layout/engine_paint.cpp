// TWPRTFEnginePaint: construction, the paint lock, font name substitutes, the handler of the
// document's notifications with the page measuring of wrap-to-window modes, and the
// whole-document reformat that keeps layout failures inside the engine.
#include "engine/layout/engine_paint.h"

#include <cmath>

#include "engine/layout/block_pages.h"
#include "engine/layout/paint_lock.h"
#include "engine/layout/virt_page.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/input_language.h"

namespace ov {

// Turns the document's notifications into layout work and keeps the view state in step with it.
// RTFDataNotify lets the base engine act, then the host's hook, then reformats, changes the active
// text or measures a page. ReformatAll drops the font cache, runs the base layout and afterwards
// asks for the page table to be built and arranged. View setters end in ViewChanged, which
// invalidates the paint cache before it notifies. The object layout adapter answers from pages
// already laid out and converts between their resolution and screen pixels.
TWPRTFEnginePaint::TWPRTFEnginePaint()
{
    SpecialAttr = std::make_unique<TCharacterAttr>(nullptr, 0);
    EditOptions = wpedit::wpTableResizing | wpedit::wpTableColumnResizing | wpedit::wpObjectMoving |
        wpedit::wpObjectResizingWidth | wpedit::wpObjectResizingHeight | wpedit::wpObjectResizingKeepRatio |
        wpedit::wpObjectSelecting | wpedit::wpObjectDeletion | wpedit::wpSpreadsheetCursorMovement |
        wpedit::wpActivateUndo | wpedit::wpActivateUndoHotkey | wpedit::wpMoveCPOnPageUpDown;
    Resizing = 100;
    Clock = [] { return std::time(nullptr); };
    InstallBlockLayout();
    UpdateKeyboardCodePage();
}

TWPRTFEnginePaint::~TWPRTFEnginePaint()
{
    // Comes first, while the records still hold the references that the host's hook receives.
    ClearPageBuffers();
    TWPRTFDataCollection* doc = AssignedRTFData ? AssignedRTFData : OwnRTFData.get();
    if (Attached && doc) Attaching(*doc, false);
    // The document's cursor must not keep the link to an engine that is gone.
    if (doc) ReleaseCursorLink(*doc);
}

void TWPRTFEnginePaint::Attaching(TWPRTFDataCollection& doc, bool attach)
{
    // The first engine to attach supplies the object layout; a later one leaves it alone, and
    // detaching removes it only if it is this engine's own.
    if (attach && !doc.ObjectLayout()) doc.SetObjectLayout(&objectLayout_);
    if (!attach && doc.ObjectLayout() == &objectLayout_) doc.SetObjectLayout(nullptr);
}

TWPVirtPage* TWPEngineObjectLayout::PageAt(int32_t pageIndex)
{
    if (!engine_.HasData()) return nullptr;
    TWPRTFDataBlock* body = engine_.BodyText();
    const TWPBlockPages* pages = PeekPagesOf(*body);
    if (!pages || pages->RunPageCount() == 0) return nullptr;
    // With three pages, index 9 gives the last page and -1 the first, so callers get null only
    // when nothing is laid out.
    pageIndex = std::clamp(pageIndex, 0, pages->RunPageCount() - 1);
    return pages->Pages[size_t(pageIndex)].get();
}

TParagraph* TWPEngineObjectLayout::ParagraphAtPageY(int32_t pageIndex, int32_t y, int32_t& parTop)
{
    parTop = 0;
    TWPVirtPage* page = PageAt(pageIndex);
    if (!page || page->ResY <= 0) return nullptr;
    const int32_t screen = std::max(1, engine_.ScreenResolution);
    int32_t lineY = -1;
    // The search runs in page pixels: y 48 at 96 dpi on a 600 dpi page becomes 300. If it finds no
    // paragraph, the page's first one is used, and null means the page has none.
    TParagraph* par = page->GetLastParagraph(MulDiv(y, page->ResY, screen), lineY, true);
    if (!par) {
        int32_t pos = 0;
        par = page->GetFirstParagraph(pos, true);
        if (!par) return nullptr;
        lineY = page->Lines[size_t(page->FirstTextLineIndex())].Y;
    }
    parTop = MulDiv(lineY, screen, page->ResY);
    return par;
}

int32_t TWPEngineObjectLayout::ParagraphTopOnPage(const TParagraph& par, int32_t pageIndex)
{
    TWPVirtPage* page = PageAt(pageIndex);
    if (!page || page->ResY <= 0) return 0;
    int32_t top = INT32_MAX;
    for (int32_t i = 0; i < page->LineCount; ++i)
        if (page->Lines[size_t(i)].Paragraph == &par) top = std::min(top, page->Lines[size_t(i)].Y);
    // Zero is ambiguous: the paragraph may start at the page's top or have no line on this page.
    return top == INT32_MAX ? 0 : MulDiv(top, std::max(1, engine_.ScreenResolution), page->ResY);
}

void TWPRTFEnginePaint::EnterPaintLock()
{
    // Each call needs its own LeavePaintLock, also on error paths, as no scope object releases it.
    PaintLock().lock();
}

void TWPRTFEnginePaint::LeavePaintLock()
{
    PaintLock().unlock();
}

void TWPRTFEnginePaint::GetFontNameSubstitute(const std::string& name, std::string& result) const
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    result = lower == "ms sans serif" ? "Arial" : name;
}

bool TWPRTFEnginePaint::IsBlockDisplayed(TWPRTFDataBlock* block)
{
    if (!block) return false;
    // The active text counts as displayed even when no page record shows it; other blocks need a
    // placement on a displayed page.
    if (block == ActiveText()) return true;
    for (int32_t i = 0; i < DisplayedPageCount(); ++i) {
        TWPDisplayedPage record;
        TWPVirtPage* page = nullptr;
        if (!GetDisplayedPage(i, record, page) || !page) continue;
        for (int32_t i = 0; i < page->PlacementCount; ++i)
            if (page->Placements[size_t(i)].Block == block) return true;
    }
    return false;
}

void TWPRTFEnginePaint::ClearPageBuffers()
{
    for (TWPDisplayedPage& record : DisplayedPages) DestroyPaintPage(record);
    DisplayedPages.clear();
    // The stored arrangement described the records just removed, so the next one must be computed
    // anew.
    arrangedValid_ = false;
}

void TWPRTFEnginePaint::DestroyPaintPage(TWPDisplayedPage& record)
{
    if (!BeforeDestroyPaintPage || (!record.ExternPageRef && !record.WatermarkRef)) return;
    BeforeDestroyPaintPage(*this, record.ExternPageRef, record.WatermarkRef);
}

void TWPRTFEnginePaint::ReleaseRTFData()
{
    ClearPageBuffers();
    TWPRTFEngineBasis::ReleaseRTFData();
}

// Without a document the percentage waits in the engine's own field; with one, only the document's
// layout value changes. Zero means 100, and an unchanged value costs no layout. Paragraphs are
// marked and the document's font cache is cleared before the reformat because both hold measures
// of the old size.
void TWPRTFEnginePaint::SetResizing(int32_t percent)
{
    if (percent == 0) percent = 100;
    if (!HasData()) {
        Resizing = percent;
        return;
    }
    TWPRTFDataCollection* doc = RTFData();
    if (doc->Layout.Resizing == percent) return;
    doc->Layout.Resizing = percent;
    for (TWPRTFDataBlock* b : doc->Blocks()) {
        if (b->IsEmpty()) continue;
        for (TParagraph* p = b->PeekFirstPar(); p; p = p->NextInTree()) p->IncludeState(wpps::NeedsReformat);
    }
    doc->Props()->FontCache().Clear();
    ReformatAll(false, false);
}

int32_t TWPRTFEnginePaint::GetResolutionX()
{
    // The engine's own value wins; the document is asked only when that is 0.
    if (ResolutionX != 0 || !HasData()) return ResolutionX;
    return RTFData()->Props()->ResolutionX();
}

int32_t TWPRTFEnginePaint::GetResolutionY()
{
    if (ResolutionY != 0 || !HasData()) return ResolutionY;
    return RTFData()->Props()->ResolutionY();
}

void TWPRTFEnginePaint::UpdateKeyboardCodePage()
{
    const uint32_t codePage = AnsiCodePageOfLanguage(CurrentInputLanguage());
    KeyboardCodePage = codePage;
    const int32_t charset = wptables::CodePageToCharset(codePage);
    KeyboardCharset = charset < 0 ? 1 : charset;
}

void TWPRTFEnginePaint::ViewChanged()
{
    PaintCacheValid = false;
    if (HasData()) RTFData()->Notify(wpnRepaint);
}

void TWPRTFEnginePaint::SetSinglePageMode(bool value)
{
    if (SinglePageMode == value) return;
    SinglePageMode = value;
    ViewChanged();
}

void TWPRTFEnginePaint::SetSelectedPage(int32_t index)
{
    if (SelectedPage == index) return;
    SelectedPage = index;
    ViewChanged();
}

void TWPRTFEnginePaint::ReformatAll(bool initAll, bool recheckWords)
{
    // These resets happen even without a document, so no stale font metrics survive.
    LastAttrIndex = -1;
    FontCache = TWPFontCacheObject();
    // Every page is laid out again, those typed on too.
    TypedReformatPending = false;
    if (!HasData()) return;
    TWPRTFDataCollection* doc = RTFData();
    try {
        // Only standard exceptions are caught here; the page table is still rebuilt after one,
        // from whatever pages exist.
        TWPRTFEngineBasis::ReformatAll(initAll, recheckWords);
    } catch (const std::exception& e) {
        // The block keeps the pages laid out so far; the failure is news, not a crash.
        doc->FireProgress(12, e.what());
    }
    // The table must be built before it is arranged, since arranging places its records.
    doc->Notify(wpnBuildPageTable);
    doc->Notify(wpnArrangePages);
}

void TWPRTFEnginePaint::RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam& param)
{
    TWPRTFEngineBasis::RTFDataNotify(code, param);
    // Runs ahead of the hook, so the host sees the finished layout, whereas wpnReformat is handled
    // after it. The hook takes the code by reference, and the switch acts on the value it leaves.
    if (code == wpnReformatNow) ReformatAll(false, false);
    if (OnNotify) OnNotify(*this, code, param);
    switch (code) {
    case wpnReformat:
        ReformatAll(false, false);
        break;
    case wpnActivateBody:
        SetActiveText(BodyText());
        break;
    case wpnBlockDestroying:
        // Drops the pointer before the block is gone, otherwise ActiveText would dangle.
        if (param.Block() && param.Block() == ActiveText()) ForgetActiveText();
        break;
    case wpnMeasurePage:
        if (param.MeasurePage()) MeasurePage(*param.MeasurePage());
        break;
    case wpnActiveBlockChanged:
        PaintCacheValid = false;
        break;
    case wpnReformatAll:
        ReformatAll(true, false);
        break;
    default:
        break;
    }
}

void TWPRTFEnginePaint::MeasurePage(TWPMeasurePageParam& param)
{
    if (AutoZoom != wpAutoZoomWidth && AutoZoom != wpAutoZoomFullPage && (EditBoxModes & wpembox::wpemLimitTextWidth) &&
        VisibleWidth >= 1) {
        if (AutoSizing && (EditBoxModes & wpembox::wpemAutoSizeWidth)) {
            param.PageWidth = RTFData()->Header().PageWidth();
        } else {
            const double z = AutoZoom == wpAutoZoomOff ? Zooming / 100.0 : ZoomFactor;
            // Window pixels become twips at zoom 1: 800 pixels at 96 dpi and 100 percent give
            // 12000, at 200 percent 6000. The result never falls below 566, so a window 30 pixels
            // wide (450) still gets 566.
            const double w = std::nearbyint(VisibleWidth / z * 1440.0 / ScreenResolution);
            param.PageWidth = std::max(566, int32_t(w));
        }
        param.LeftMargin = param.TopMargin = param.RightMargin = param.BottomMargin = 0;
        param.UseValues = param.Changed = true;
    }
    // Called last and in every mode, so the host can override the wrap width set above.
    if (OnMeasureTextPage) OnMeasureTextPage(*this, param);
}

bool IsSymbolFontName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // Only the Wingdings test is a prefix match: "Wingdings 2" passes, "Symbol MT" does not.
    return lower == "symbol" || lower.rfind("wingdings", 0) == 0 || lower == "webdings";
}

}  // namespace ov
