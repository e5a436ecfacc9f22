// The reformat driver of a block: full and partial runs, pages and their setup with headers
// and footers, header and footer heights, and the block's page store.
#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/reformat_run.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_blocks.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

// Stops a run that adds pages without end; counted only when a block reaches PageBase pages.
int32_t MaxPages(const TWPRTFDataBlock& block, TWPBlockPages& bp)
{
    if (int64_t(bp.RunPageCount()) < bp.PageBase) return int32_t(bp.PageBase);
    if (bp.CountedItems < 0) bp.CountedItems = LayoutItemsOf(block);
    return int32_t(std::min<int64_t>(INT32_MAX, bp.PageBase + 2 * bp.CountedItems));
}

TWPRTFDataCollection* DocumentOf(TWPRTFDataBlock& block)
{
    return dynamic_cast<TWPRTFDataCollection*>(block.Document());
}

bool SameRecord(const TWPVirtPageLine& a, const TWPVirtPageLine& b)
{
    return a.Paragraph == b.Paragraph && a.LineNr == b.LineNr && a.Y == b.Y && a.Height == b.Height && a.X == b.X &&
        a.Width == b.Width && a.TextX == b.TextX && a.Flags == b.Flags && a.Extra == b.Extra &&
        a.SpaceAbove == b.SpaceAbove;
}

bool SameImage(const TWPVirtPageImage& a, const TWPVirtPageImage& b)
{
    return a.TextObj == b.TextObj && a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height &&
        a.WrapFlags == b.WrapFlags && a.Anchor == b.Anchor && a.YOffset == b.YOffset;
}

// The old page kept in the place of a partial run's last page shows the pictures the run put
// there: first the same ones, then only pictures of the paragraphs of its lines after the
// run's (which the run left as they were). A picture whose anchoring line an edit moved onto
// the page, or off it, would else be missing there or shown twice.
bool KeptPagePictures(const TWPVirtPage& fresh, const TWPVirtPage& kept)
{
    if (fresh.ImageCount() > kept.ImageCount()) return false;
    for (int32_t i = 0; i < fresh.ImageCount(); ++i)
        if (!SameImage(*fresh.GetImage(i), *kept.GetImage(i))) return false;
    for (int32_t i = fresh.ImageCount(); i < kept.ImageCount(); ++i) {
        const TWPTextObj* obj = kept.GetImage(i)->TextObj;
        const TParagraph* owner = obj ? obj->ParentPar : nullptr;
        bool ofKeptLine = false;
        for (int32_t k = fresh.LineCount; owner && !ofKeptLine && k < kept.LineCount; ++k)
            ofKeptLine = kept.Lines[size_t(k)].Paragraph == owner;
        if (!ofKeptLine) return false;
    }
    return true;
}

bool SameCarry(const TWPRunCarry& a, const TWPRunCarry& b)
{
    return a.Numbering == b.Numbering && a.SectionID == b.SectionID &&
        a.RestartPage == b.RestartPage && a.Names == b.Names;
}

// The paragraphs a partial run left as they were, from `from` on, keep their lines, but lines
// added or removed above them move their line offsets all by the same amount: the change (0
// when none). Offsets are relative to the numbers of the pages they were laid out on, and
// the run changed no number: one step moves the numbers of the pages after its last page,
// and the few kept paragraphs laid out on that page or before it move one by one. Those come
// first, as the pages of top-level paragraphs only grow in the order of the tree.
int32_t MoveKeptLineOffsets(TWPRTFDataBlock& block, TParagraph* from, int32_t offset, int32_t lastRunPage)
{
    if (!from) return 0;
    const int32_t delta = offset - from->GetTextOffset();
    if (delta == 0) return 0;
    for (TParagraph* p = from; p; p = p->NextInTree()) {
        if (p->LineAnchor() <= lastRunPage)
            p->SetTextOffset(p->TextOffset() + delta);
        else if (!p->Parent())
            break;
    }
    block.LineBases().AddFrom(lastRunPage + 1, delta);
    return delta;
}

bool HasLastPageHeaderFooter(TWPRTFDataCollection& doc)
{
    return SectionBlocksOf(doc)->HasLastPageHeaderFooter();
}

bool AnyParagraphChanged(TWPRTFDataBlock& block)
{
    for (TParagraph* p = block.PeekFirstPar(); p; p = p->NextInTree())
        if (p->HasOwnState(wpps::NeedsReformat)) return true;
    return false;
}

// Switches style updating on for a run and off again, also when a layout error passes.
class UpdatingGuard {
public:
    explicit UpdatingGuard(TWPRTFProps* props) : props_(props)
    {
        if (props_) props_->ParStyles().SetUpdating(true);
    }
    ~UpdatingGuard()
    {
        if (props_) props_->ParStyles().SetUpdating(false);
    }
    UpdatingGuard(const UpdatingGuard&) = delete;
    UpdatingGuard& operator=(const UpdatingGuard&) = delete;

private:
    TWPRTFProps* props_;
};

// A partial run's pages and carries laid out in place, for the length of the run: what they
// replaced is put back when the run is given up, and dropped when it ends.
class InPlaceRun {
public:
    InPlaceRun(TWPBlockPages& pages, int32_t from)
        : pages_(pages), oldPages_(pages.Pages.size()), oldCarries_(pages.CarryAtPage.size())
    {
        pages_.InPlace = true;
        pages_.RunFrom = pages_.FreshPages = pages_.FreshCarries = from;
        pages_.ReplacedPages.clear();
        pages_.ReplacedCarries.clear();
    }
    ~InPlaceRun()
    {
        pages_.InPlace = false;
        pages_.ReplacedPages.clear();
        pages_.ReplacedCarries.clear();
    }
    InPlaceRun(const InPlaceRun&) = delete;
    InPlaceRun& operator=(const InPlaceRun&) = delete;

    // The pages and carries from `from` on are the old ones again, at the places they had,
    // and the block has the number of pages it had (count).
    void KeepFrom(int32_t from, int32_t count)
    {
        PutBack(pages_.Pages, pages_.ReplacedPages, from);
        PutBack(pages_.CarryAtPage, pages_.ReplacedCarries, from);
        pages_.Pages.resize(size_t(count));
        pages_.CarryAtPage.resize(size_t(count));
    }
    // Everything as before the run.
    void Restore()
    {
        PutBack(pages_.Pages, pages_.ReplacedPages, pages_.RunFrom);
        PutBack(pages_.CarryAtPage, pages_.ReplacedCarries, pages_.RunFrom);
        pages_.Pages.resize(oldPages_);
        pages_.CarryAtPage.resize(oldCarries_);
    }

private:
    template <class T> void PutBack(std::vector<T>& list, std::vector<T>& replaced, int32_t from)
    {
        for (size_t i = size_t(std::max(0, from - pages_.RunFrom)); i < replaced.size(); ++i)
            list[size_t(pages_.RunFrom) + i] = std::move(replaced[i]);
        replaced.resize(std::min(replaced.size(), size_t(std::max(0, from - pages_.RunFrom))));
    }
    TWPBlockPages& pages_;
    size_t oldPages_, oldCarries_;
};

// Marks the block's pages as being laid out for the length of a run, also when it throws.
class RunningGuard {
public:
    explicit RunningGuard(TWPBlockPages& pages) : pages_(pages)
    {
        ++pages_.Running;
        ++pages_.Runs;
        pages_.RunKeptBefore = 0;
        pages_.RunKeptFrom = INT32_MAX;
    }
    ~RunningGuard() { --pages_.Running; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    TWPBlockPages& pages_;
};

// The header or footer the host wants on a page instead of the one chosen. Only a block of the
// document and of the kind asked for is taken: any other would be laid out as a page's header.
TWPRTFDataBlock* HostsChoice(TWPRTFDataCollection& doc, const TWPSectionBlocks& blocks, TWPRTFDataBlock* chosen,
                             TWPPagePropertyKind kind, int32_t pageNumber, bool last)
{
    bool isLastPage = last, useThis = false;
    TWPRTFDataBlock* block = chosen;
    // The page is set up before its text is placed: it has no paragraph yet.
    doc.OnGetSpecialText(nullptr, 0, pageNumber, kind, isLastPage, useThis, block);
    if (!useThis) return chosen;
    if (!block) return nullptr;
    const bool known = blocks.Holds(block);
    return known && block->Kind() == kind ? block : chosen;
}

// A run may start at line `line` of the paragraph on page `page` (counted as its lines' pages
// are): a top-level paragraph of text alone, in no keep chain, that began two pages earlier or
// more (no keep or widow rule moves a paragraph of three pages), and whose text still goes on
// at that line.
bool ResumableAt(const TParagraph& par, int32_t line, int32_t page)
{
    if (par.Parent() || par.HasChildren() || par.ParagraphType() == wpptTable || par.ParagraphType() == wpptRow)
        return false;
    // As the run will take it up: a page whose lines before it no longer tile the text is
    // passed for an earlier one, not laid out from the paragraph's start at its place.
    if (!TWPReformatRun::ResumesAt(par, line)) return false;
    if (par.Lines()[0].Page > page - 2) return false;
    if (par.GetAttrDef(WPAT::ParKeep, 0) || par.GetAttrDef(WPAT::ParKeepN, 0) || par.GetAttrDef(WPAT::ParIsOutline, 0))
        return false;
    return !par.Prev() || par.Prev()->GetAttrDef(WPAT::ParKeepN, 0) == 0;
}

// Steps `page` back to the nearest page a run can start at: one that begins with a top-level
// paragraph, or with a row a top-level table can be resumed at. Returns that paragraph or
// table; none before page 1 (page 0 then starts at the beginning).
// With resumeLine, also a page that begins with a later line of a long top-level paragraph (set
// to that line, else to 0).
TParagraph* RestartPar(const TWPBlockPages& bp, int32_t& page, int32_t* resumeLine = nullptr)
{
    if (resumeLine) *resumeLine = 0;
    for (; page > 0; --page) {
        const TWPVirtPage& p = *bp.Pages[size_t(page)];
        TParagraph* first = p.FirstParagraph;
        const TWPRunCarry& c = bp.CarryAtPage[size_t(page)];
        if (first && first->Parent() == nullptr) return first;
        if (c.Resume.Table && c.Resume.Row && c.Resume.Table->Parent() == nullptr) return c.Resume.Table;
        // The lines kept before the page were laid out with the paragraph's default extent of
        // then, which an edit may have changed.
        if (resumeLine && !first && !c.Resume.Table && p.LineCount > 0 && p.Lines[0].Paragraph &&
            p.Lines[0].Reserved == TWPReformatRun::LaidExtent(*p.Lines[0].Paragraph) &&
            ResumableAt(*p.Lines[0].Paragraph, p.Lines[0].LineNr, page - p.NumberingRestart)) {
            *resumeLine = p.Lines[0].LineNr;
            return p.Lines[0].Paragraph;
        }
    }
    return nullptr;
}

// The pages from `from` to `to` stand at the indices of their numbers.
bool PagesNumbered(const TWPBlockPages& bp, int32_t from, int32_t to)
{
    for (int32_t k = from; k <= to && k < int32_t(bp.Pages.size()); ++k)
        if (bp.Pages[size_t(k)]->PageNumber != k) return false;
    return true;
}

// A header or footer row of the table holds a paragraph changed since the last layout. Such a
// row is laid out again on every page of the table, so the change shows on all of them.
bool RepeatedRowChanged(const TParagraph& table)
{
    for (const TParagraph* row = table.FirstChild(); row; row = row->Next()) {
        if (!row->HasOwnState(wpps::Header) && !row->HasOwnState(wpps::Footer)) continue;
        const TParagraph* after = row->NextAfterChildren();
        // Only paragraphs laid out as text lose these states; a row or a cell of only
        // paragraphs keeps them from its making.
        for (const TParagraph* p = row; p && p != after; p = p->NextInTree())
            if ((p->CharCount() > 0 || !p->HasChildren()) &&
                (p->HasOwnState(wpps::NeedsReformat) || p->HasOwnState(wpps::LinesInvalid)))
                return true;
    }
    return false;
}

}  // namespace

TWPBlockPages& PagesOf(TWPRTFDataBlock& block)
{
    std::unique_ptr<IWPBlockPageStore>& store = block.PageStore();
    if (!store) store = std::make_unique<TWPBlockPages>();
    return static_cast<TWPBlockPages&>(*store);
}

int64_t LayoutItemsOf(const TWPRTFDataBlock& block)
{
    int64_t items = 0;
    for (const TParagraph* p = block.FirstPar(); p; p = p->NextInTree()) items += 1 + p->CharCount();
    return items;
}

const TWPBlockPages* PeekPagesOf(const TWPRTFDataBlock& block)
{
    return static_cast<const TWPBlockPages*>(block.PeekPageStore());
}

TWPVirtPage* PlacedPageOf(TWPRTFDataBlock& block)
{
    TWPBlockPages& bp = PagesOf(block);
    return bp.Scratch ? bp.Scratch.get() : (bp.Pages.empty() ? nullptr : bp.Pages[0].get());
}

void InstallBlockLayout()
{
    static TWPBlockLayoutImpl layout;
    SetBlockLayout(&layout);
}

TWPRunCarry& TWPBlockPages::CarryForRun(int32_t pageIndex)
{
    if (!InPlace) {
        if (int32_t(CarryAtPage.size()) <= pageIndex) CarryAtPage.resize(size_t(pageIndex) + 1);
        return CarryAtPage[size_t(pageIndex)];
    }
    for (; FreshCarries <= pageIndex; ++FreshCarries) {
        if (size_t(FreshCarries) < CarryAtPage.size()) {
            ReplacedCarries.push_back(std::move(CarryAtPage[size_t(FreshCarries)]));
            CarryAtPage[size_t(FreshCarries)] = TWPRunCarry();
        } else {
            CarryAtPage.emplace_back();
        }
    }
    return CarryAtPage[size_t(pageIndex)];
}

int32_t TWPBlockLayoutImpl::PageCount(const TWPRTFDataBlock& block) const
{
    const TWPBlockPages* bp = PeekPagesOf(block);
    return bp ? bp->RunPageCount() : 0;
}

bool TWPBlockLayoutImpl::PageHasLine(const TWPRTFDataBlock& block, int32_t pageIndex, const TParagraph& par,
                                     int32_t line) const
{
    const TWPBlockPages* bp = PeekPagesOf(block);
    if (!bp || pageIndex < 0 || pageIndex >= bp->RunPageCount()) return false;
    const TWPVirtPage& page = *bp->Pages[size_t(pageIndex)];
    for (int32_t i = 0; i < page.LineCount; ++i)
        if (page.Lines[size_t(i)].Paragraph == &par && page.Lines[size_t(i)].LineNr == line) return true;
    return false;
}

bool TWPBlockLayoutImpl::PageMetrics(const TWPRTFDataBlock& block, int32_t pageIndex, TWPPageMetrics& metrics) const
{
    const TWPBlockPages* bp = PeekPagesOf(block);
    if (!bp || pageIndex < 0 || pageIndex >= bp->RunPageCount()) return false;
    const TWPVirtPage& page = *bp->Pages[size_t(pageIndex)];
    metrics = TWPPageMetrics {page.PageWidth,  page.PageHeight,  page.LeftMargin,
                              page.TopMargin,  page.RightMargin, page.BottomMargin};
    return true;
}

TWPVirtPage* TWPBlockLayoutImpl::GetPage(TWPRTFDataBlock& block, int32_t index)
{
    TWPBlockPages& bp = PagesOf(block);
    index = std::max(0, index);
    if (block.Kind() == wpIsBody) {
        while (bp.RunPageCount() <= index && bp.RunPageCount() < MaxPages(block, bp)) {
            const int32_t at = bp.RunPageCount();
            auto page = std::make_unique<TWPVirtPage>(&block);
            page->PageNumber = at;
            TWPVirtPage* raw = page.get();
            if (bp.InPlace && size_t(at) < bp.Pages.size()) {
                bp.ReplacedPages.push_back(std::move(bp.Pages[size_t(at)]));
                bp.Pages[size_t(at)] = std::move(page);
            } else {
                bp.Pages.push_back(std::move(page));
            }
            if (bp.InPlace) ++bp.FreshPages;
            InitPage(block, *raw, at + 1);
        }
        return index < bp.RunPageCount() ? bp.Pages[size_t(index)].get() : nullptr;
    }
    if (!bp.Scratch) bp.Scratch = std::make_unique<TWPVirtPage>(&block);
    if (!bp.Measuring && bp.Scratch->WidthPx == 0) {
        if (TWPRTFDataCollection* doc = DocumentOf(block)) {
            TWPRTFSectionProps* s = doc->GetSectionProps(doc->Layout.CurrentSectionID);
            if (!s) s = &doc->Header();
            bp.Scratch->Initialize(-1, doc->Props()->ResolutionX(), doc->Props()->ResolutionY(), s->PageWidth(),
                                   s->PageHeight(), s->LeftMargin() + bp.ExtraLeftMargin, s->TopMargin(),
                                   s->RightMargin() + bp.ExtraRightMargin, s->BottomMargin());
        }
    }
    return bp.Scratch.get();
}

void TWPBlockLayoutImpl::InitPage(TWPRTFDataBlock& block, TWPVirtPage& page, int32_t pageNumber)
{
    TWPRTFDataCollection* doc = DocumentOf(block);
    if (!doc) return;
    TWPBlockPages& bp = PagesOf(block);
    const int32_t i = pageNumber - 1;
    const bool last = pageNumber == bp.PrevPageCount;
    page.ClearPlacements();
    TWPRTFSectionProps* s =
        doc->Layout.CurrentSectionID > 0 ? doc->GetSectionProps(doc->Layout.CurrentSectionID) : &doc->Header();
    if (!s) s = &doc->Header();
    const int32_t xRes = doc->Props()->ResolutionX(), yRes = doc->Props()->ResolutionY();
    const int32_t W = s->PageWidth(), H = s->PageHeight(), L = s->LeftMargin(), T = s->TopMargin(),
                  R = s->RightMargin(), B = s->BottomMargin();
    TWPRTFDataBlock* header = nullptr;
    TWPRTFDataBlock* footer = nullptr;
    const TWPPrintHeaderFooter mode = doc->Layout.PrintHeaderFooter;
    if (block.Kind() == wpIsBody && mode != wprNever) {
        bool none = (i == 0 && (mode == wprNotOnFirstPage || mode == wprNotOnFirstAndLastPages)) ||
            (last && (mode == wprNotOnFirstAndLastPages || mode == wprNotOnLastPage)) ||
            (i > 0 && mode == wprOnlyOnFirstPage);
        if (!none) {
            // Only the blocks of the page's section and of section 0 can be chosen.
            const std::shared_ptr<const TWPSectionBlocks> blocks = SectionBlocksOf(*doc);
            const std::span<TWPRTFDataBlock* const> documentWide = blocks->OfSection(0);
            if (mode == wprUseOnlyALLPAGEStext) {
                header = FindBlock(documentWide, wpIsHeader, wpraOnAllPages, "*", 0);
                footer = FindBlock(documentWide, wpIsFooter, wpraOnAllPages, "*", 0);
            } else {
                const int32_t section = doc->Layout.CurrentSectionID;
                const int32_t rel = std::max(0, i - std::max(0, doc->Layout.SectionRestartPage));
                auto pick = [&](TWPPagePropertyKind kind) {
                    TWPRTFDataBlock* b = nullptr;
                    if (section > 0) b = FindHeaderFooterForPage(blocks->OfSection(section), rel, kind, last, section);
                    if (!b && !(section > 0 && (s->LocalFlags() & 32))) {
                        b = FindHeaderFooterForPage(documentWide, i, kind, last, 0);
                        if (b && section > 0 && b->UsedForSectionID != 0 && b->UsedForSectionID != section &&
                            !doc->Layout.AllowDocumentHeaderInSections)
                            b = nullptr;
                    }
                    return b;
                };
                header = pick(wpIsHeader);
                footer = pick(wpIsFooter);
            }
            if (doc->OnGetSpecialText) {
                header = HostsChoice(*doc, *blocks, header, wpIsHeader, pageNumber, last);
                footer = HostsChoice(*doc, *blocks, footer, wpIsFooter, pageNumber, last);
            }
        }
    }
    const bool mirror = s->MarginMirror();
    const int32_t hl = mirror ? R : L;
    const int32_t hr = mirror ? R + (L - R) : R;
    const int32_t shift = (mirror && pageNumber % 2 == 0) ? MulDiv(L - R, xRes, 1440) : 0;
    const int32_t widthPx = MulDiv(W, xRes, 1440), heightPx = MulDiv(H, yRes, 1440);
    int32_t top = T, bottom = B;
    if (header) {
        PagesOf(*header).Scratch.reset();
        int32_t h = MeasureHeight(*header, false, xRes, yRes, W, H, hl, T, hr, B);
        if (h > heightPx * 3 / 4) h = heightPx / 2;
        page.AddBlockPlacement({header, shift, widthPx, h, MulDiv(s->MarginHeader(), yRes, 1440), 0});
        top = std::max(T, s->MarginHeader() + MulDiv(h, 1440, yRes));
    }
    if (footer && H < 14400000) {
        const int32_t h = MeasureHeight(*footer, doc->HasFormatOptionEx(wpfIgnoreTrailingEmptyParAtFooter), xRes, yRes,
                                        W, H, hl, T, hr, B);
        int32_t f = s->MarginFooter() + MulDiv(h, 1440, yRes);
        if (f > H * 3 / 4) f = H / 2;
        const bool minimum = doc->Layout.Has(wpFooterMinimumDistanceToText);
        if (minimum) f = std::max(f, B);
        page.AddBlockPlacement({footer, shift, widthPx, h, MulDiv(H - f, yRes, 1440), 0});
        bottom = minimum ? f : std::max(f + 57, B);
    }
    page.PageNumber = bp.RunPageCount() - 1;
    if (H - 200 <= top + bottom) top = bottom = 0;
    const int32_t left = (mirror && pageNumber % 2 == 1) ? R : L;
    const int32_t right = (mirror && pageNumber % 2 == 1) ? L : R;
    page.Initialize(pageNumber, xRes, yRes, W, H, left, top, right, bottom);
}

int32_t TWPBlockLayoutImpl::MeasureHeight(TWPRTFDataBlock& block, bool ignoreTrailingEmpty, int32_t resX, int32_t resY,
                                          int32_t pageWidth, int32_t pageHeight, int32_t left, int32_t top,
                                          int32_t right, int32_t bottom)
{
    TWPBlockPages& bp = PagesOf(block);
    if (!bp.Scratch) bp.Scratch = std::make_unique<TWPVirtPage>(&block);
    TWPVirtPage& scratch = *bp.Scratch;
    const bool changed = bp.NeedMeasure || block.NeedReformat || scratch.ResX != resX || scratch.ResY != resY ||
        scratch.PageWidth != pageWidth || scratch.PageHeight != pageHeight ||
        scratch.LeftMargin != left + bp.ExtraLeftMargin || AnyParagraphChanged(block);
    if (!bp.Measuring && changed) {
        bp.Measuring = true;
        bp.NeedMeasure = false;
        try {
            scratch.ClearImages();
            scratch.Initialize(-1, resX, resY, pageWidth, pageHeight, left + bp.ExtraLeftMargin, top,
                               right + bp.ExtraRightMargin, bottom);
            Reformat(block, -1, -1);
            if (block.Kind() == wpIsFooter)
                for (int32_t k = 0; k < scratch.ImageCount(); ++k) {
                    const TWPVirtPageImage* im = scratch.GetImage(k);
                    bp.UsedHeight = std::max(bp.UsedHeight, im->Y + im->Height);
                    bp.UsedHeightText = std::max(bp.UsedHeightText, im->Y + im->Height);
                }
        } catch (...) {
            bp.Measuring = false;
            throw;
        }
        bp.Measuring = false;
    }
    return ignoreTrailingEmpty ? bp.UsedHeightText : bp.UsedHeight;
}

void TWPBlockLayoutImpl::Reformat(TWPRTFDataBlock& block, int32_t startPage, int32_t stopPage)
{
    TWPRTFDataCollection* doc = DocumentOf(block);
    if (!doc || doc->Layout.UpdateLevel > 0) return;
    auto* engine = dynamic_cast<TWPRTFEnginePaint*>(doc->GetActiveEngine());
    if (!engine) return;
    UpdatingGuard updating(doc->Props());
    TWPBlockPages& bp = PagesOf(block);
    const bool body = block.Kind() == wpIsBody;

    if (!body) {
        TWPVirtPage* scratch = GetPage(block, 0);
        scratch->SetLineCount(0);
        scratch->ClearImages();
        scratch->Columns[0].Y = 0;
        bp.UsedHeight = bp.UsedHeightText = 0;
        block.NameLists(block.ActiveNameList ^ 1).Clear();
        TWPLayoutState st;
        st.Width = st.StartWidth = scratch->Columns[0].Width;
        TWPReformatRun run(block, *doc, *engine, *this);
        struct Swap {
            TWPRTFDataBlock& b;
            ~Swap() { b.ActiveNameList ^= 1; }
        } swap {block};
        run.Run(block.PeekFirstPar(), st, -1, nullptr);
        bp.UsedHeight = std::max(0, run.UsedHeight);
        bp.UsedHeightText = std::max(0, run.UsedHeightText);
        block.NeedReformat = false;
        doc->FireProgress(4, "Reformat Special :Height=" + std::to_string(bp.UsedHeight));
        return;
    }

    RunningGuard running(bp);
    const bool partial = stopPage >= 0 && !bp.Pages.empty() && bp.LaidOutGeneration == block.TreeChanges() &&
        bp.CarryAtPage.size() >= bp.Pages.size();
    // An unfinished body has no old pages to compare with after its last one.
    const bool insidePages = !bp.Unfinished || stopPage < int32_t(bp.Pages.size()) - 1;
    if (partial && insidePages && RunPartial(block, *doc, *engine, startPage, stopPage)) return;
    // A full run of an unfinished body lays out as many pages as it had; the rest keeps
    // coming through ContinueLayout.
    const int32_t bound = bp.FirstRunPages > 0 ? bp.FirstRunPages
        : bp.Unfinished                      ? std::max(1, int32_t(bp.Pages.size()))
                                             : -1;
    bp.FirstRunPages = 0;
    if (bound > 0) {
        RunFull(block, *doc, *engine, bound);
        if (!bp.Unfinished && HasLastPageHeaderFooter(*doc) && int32_t(bp.Pages.size()) != bp.PrevPageCount)
            RunFull(block, *doc, *engine);
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t before = int32_t(bp.Pages.size());
        RunFull(block, *doc, *engine);
        if (!(pass == 0 && int32_t(bp.Pages.size()) != before && HasLastPageHeaderFooter(*doc))) break;
    }
}

void TWPBlockLayoutImpl::RunFull(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine,
                                 int32_t stopPage)
{
    TWPBlockPages& bp = PagesOf(block);
    doc.Layout.PartialReformatRunning = false;
    if (!bp.Unfinished) bp.PrevPageCount = int32_t(bp.Pages.size());
    bp.Pages.clear();
    bp.CarryAtPage.clear();
    // Every paragraph gets its line offset anew: the page numbers they are relative to start over.
    block.LineBases().Clear();
    bp.BreakPar = block.PeekFirstPar();
    bp.BreakPos = 0;
    block.NameLists(block.ActiveNameList ^ 1).Clear();
    TParagraph* start = block.PeekFirstPar();
    doc.Layout.CurrentSectionID = 0;
    doc.Layout.SectionRestartPage = -1;
    if (start && start->HasOwnState(wpps::NewSection) && start->SectionID > 0) {
        doc.Layout.CurrentSectionID = start->SectionID;
        doc.Layout.SectionRestartPage = 0;
    }
    TWPLayoutState st;
    st.Paragraph = start;
    st.Width = st.StartWidth = GetPage(block, 0)->Columns[0].Width;
    TWPReformatRun run(block, doc, engine, *this);
    try {
        run.Run(start, st, stopPage, nullptr);
    } catch (...) {
        // The block keeps the pages laid out so far and is not continued.
        bp.Unfinished = false;
        FinishRun(block, run.LastPage());
        throw;
    }
    EndRun(block, run, stopPage, 0);
    doc.FireProgress(4, "Reformat Body");
}

void TWPBlockLayoutImpl::EndRun(TWPRTFDataBlock& block, const TWPReformatRun& run, int32_t stopPage, int32_t from)
{
    TWPBlockPages& bp = PagesOf(block);
    if (stopPage < 0 || run.Completed()) {
        bp.Unfinished = false;
        FinishRun(block, run.LastPage(), from);
        return;
    }
    // The run stopped at a paragraph that begins on its last page. A keep chain still open
    // then began at most one page earlier and may yet move: the pages before that one are
    // final and kept (never fewer than were asked for, as the run went beyond them).
    const int32_t keep = std::clamp(run.LastPage() - 1, 0, int32_t(bp.Pages.size()));
    bp.Pages.resize(size_t(keep));
    if (bp.CarryAtPage.size() > bp.Pages.size()) bp.CarryAtPage.resize(bp.Pages.size());
    bp.BreakPar = nullptr;
    bp.LaidOutGeneration = block.TreeChanges();
    block.SetLaidOutPages(keep);
    block.NeedReformat = false;
    bp.Unfinished = true;
    if (auto* doc = DocumentOf(block); doc && doc->Layout.Has(wpfCenterOnPageVert)) CenterPages(bp, from, keep);
}

bool TWPBlockLayoutImpl::ContinueLayout(TWPRTFDataBlock& block, int32_t pageCount)
{
    TWPBlockPages& bp = PagesOf(block);
    if (!bp.Unfinished) return true;
    TWPRTFDataCollection* doc = DocumentOf(block);
    auto* engine = doc ? dynamic_cast<TWPRTFEnginePaint*>(doc->GetActiveEngine()) : nullptr;
    if (!doc || !engine || doc->Layout.UpdateLevel > 0) return false;
    if (pageCount >= 0 && pageCount <= int32_t(bp.Pages.size())) return false;
    UpdatingGuard updating(doc->Props());
    RunningGuard running(bp);
    const int32_t stop = pageCount < 0 ? -1 : std::max(1, pageCount);
    // The tree changed since the pages were laid out: lay out from the start.
    if (bp.Pages.empty() || bp.LaidOutGeneration != block.TreeChanges() || bp.CarryAtPage.size() < bp.Pages.size()) {
        RunFull(block, *doc, *engine, stop);
        return !bp.Unfinished;
    }
    // The run goes on from the last kept page that begins with a top-level paragraph or a
    // row a top-level table can be resumed at; that page is laid out again.
    // Also a page inside a long paragraph, where a run that left the rest of it for the steps
    // stopped (or any later line that begins a page).
    int32_t restart = int32_t(bp.Pages.size()) - 1, resumeLine = 0;
    TParagraph* startPar = RestartPar(bp, restart, &resumeLine);
    if (resumeLine > 0 && startPar->HasOwnState(wpps::LinesInvalid)) {
        // An edit no run has laid out yet: the lines kept before the page may no longer be
        // those of its text.
        restart = int32_t(bp.Pages.size()) - 1;
        resumeLine = 0;
        startPar = RestartPar(bp, restart);
    }
    if (restart == 0) {
        RunFull(block, *doc, *engine, stop);
        return !bp.Unfinished;
    }
    const TWPRunCarry carry = bp.CarryAtPage[size_t(restart)];
    bp.Pages.resize(size_t(restart));
    bp.CarryAtPage.resize(size_t(restart));
    TWPLayoutState st;
    st.Paragraph = startPar;
    st.PageIndex = restart;
    TWPReformatRun run(block, *doc, *engine, *this);
    run.ResumeAtLine(resumeLine);
    st.Width = st.StartWidth = GetPage(block, restart)->Columns[0].Width;
    try {
        run.Run(startPar, st, stop, &carry);
    } catch (...) {
        bp.Unfinished = false;
        FinishRun(block, run.LastPage(), restart);
        throw;
    }
    if (run.ResumeRefused()) {
        RunFull(block, *doc, *engine, stop);
        return !bp.Unfinished;
    }
    EndRun(block, run, stop, restart);
    // The pages before the restart page stand as they were: the page table keeps their records.
    bp.RunKeptBefore = std::min(restart, int32_t(bp.Pages.size()));
    // Headers and footers of the last page depend on the page count, which is known now.
    if (!bp.Unfinished && HasLastPageHeaderFooter(*doc) && int32_t(bp.Pages.size()) != bp.PrevPageCount) {
        bp.RunKeptBefore = 0;
        RunFull(block, *doc, *engine);
    }
    doc->FireProgress(4, "Reformat Body");
    return !bp.Unfinished;
}

void TWPBlockLayoutImpl::FinishRun(TWPRTFDataBlock& block, int32_t lastPage, int32_t from)
{
    TWPBlockPages& bp = PagesOf(block);
    if (int32_t(bp.Pages.size()) > lastPage + 1) bp.Pages.resize(size_t(lastPage) + 1);
    if (int32_t(bp.CarryAtPage.size()) > int32_t(bp.Pages.size())) bp.CarryAtPage.resize(bp.Pages.size());
    block.ActiveNameList ^= 1;
    bp.BreakPar = nullptr;
    bp.LaidOutGeneration = block.TreeChanges();
    block.SetLaidOutPages(int32_t(bp.Pages.size()));
    block.NeedReformat = false;
    if (auto* doc = DocumentOf(block); doc && doc->Layout.Has(wpfCenterOnPageVert))
        CenterPages(bp, from, int32_t(bp.Pages.size()));
}

void TWPBlockLayoutImpl::CenterPages(TWPBlockPages& bp, int32_t from, int32_t to)
{
    for (int32_t k = std::max(0, from); k < std::min(to, int32_t(bp.Pages.size())); ++k) {
        TWPVirtPage* page = bp.Pages[size_t(k)].get();
        if (page->LineCount == 0) continue;
        int32_t t = INT32_MAX, b = INT32_MIN;
        for (int32_t i = 0; i < page->LineCount; ++i) {
            t = std::min(t, page->Lines[size_t(i)].Y);
            b = std::max(b, page->Lines[size_t(i)].Y + page->Lines[size_t(i)].Height);
        }
        // Text taller than the page stays where it was laid out: centred it would start
        // above the page's top, where nothing shows it.
        if (b - t >= page->HeightPx) continue;
        const int32_t d = (page->HeightPx - (b - t)) / 2 - t;
        for (int32_t i = 0; i < page->LineCount; ++i) page->Lines[size_t(i)].Y += d;
        for (auto& im : page->Images) im->Y += d;
    }
}

bool TWPBlockLayoutImpl::RunPartial(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine,
                                    int32_t startPage, int32_t stopPage)
{
    TWPBlockPages& bp = PagesOf(block);
    const int32_t oldCount = int32_t(bp.Pages.size());
    const bool wasUnfinished = bp.Unfinished;
    startPage = std::clamp(startPage, 0, oldCount - 1);
    const int32_t stop = stopPage >= oldCount ? -1 : stopPage;
    // The run starts at the nearest page before the edit that begins with a top-level
    // paragraph, or with a row a top-level table can be resumed at.
    int32_t restart = startPage, resumeLine = 0;
    TParagraph* startPar = RestartPar(bp, restart, &resumeLine);
    // A table resumed inside it whose repeated rows changed is laid out again from its start:
    // its earlier pages show those rows too.
    if (startPar && restart > 0 && bp.Pages[size_t(restart)]->FirstParagraph != startPar &&
        RepeatedRowChanged(*startPar)) {
        TParagraph* const table = startPar;
        while (restart > 0 && startPar == table && bp.Pages[size_t(restart)]->FirstParagraph != table) {
            --restart;
            startPar = RestartPar(bp, restart);
        }
    }
    if (restart == 0) startPar = block.PeekFirstPar(), resumeLine = 0;
    if (!startPar || size_t(restart) >= bp.CarryAtPage.size()) return false;
    doc.Layout.PartialReformatRunning = true;
    const TWPRunCarry carry = bp.CarryAtPage[size_t(restart)];
    // The run replaces pages and carries in place, one by one as it reaches them: moving the
    // rest of a long document aside and back would make every keystroke cost more.
    InPlaceRun inPlace(bp, restart);
    TWPLayoutState st;
    st.Paragraph = startPar;
    st.PageIndex = restart;
    TWPReformatRun run(block, doc, engine, *this);
    run.SetStopInsideParagraphs(true);
    run.SetMayLeaveRestForSteps(!wasUnfinished && engine.StepLayoutFromChars > 0);
    run.ResumeAtLine(resumeLine);
    st.Width = st.StartWidth = GetPage(block, restart)->Columns[0].Width;
    bool consistent = false;
    try {
        run.Run(startPar, st, stop, restart > 0 ? &carry : nullptr);
    } catch (...) {
        // The block keeps the pages laid out so far and the old ones after them.
        bp.CarryAtPage.resize(bp.Pages.size());
        block.ActiveNameList ^= 1;
        doc.Layout.PartialReformatRunning = false;
        throw;
    }
    const int32_t newLast = run.LastPage();
    if (run.ResumeRefused()) {
        // The table resumed has other widths than on the pages kept before it.
        inPlace.Restore();
        doc.Layout.PartialReformatRunning = false;
        return false;
    }
    bool swapNames = false;
    // The pages laid out again are centred as a full run centres them.
    if (doc.Layout.Has(wpfCenterOnPageVert)) CenterPages(bp, restart, run.Completed() ? newLast + 1 : newLast);
    const size_t replaced = size_t(newLast - restart);
    if (run.Completed()) {
        // The run reached the end of the document: the new pages are the whole layout.
        bp.Pages.resize(size_t(newLast) + 1);
        bp.CarryAtPage.resize(bp.Pages.size());
        consistent = newLast + 1 == oldCount;
        swapNames = true;
        if (consistent) bp.Unfinished = false;
    } else if (run.LeftRestForSteps()) {
        // The pages after the run's are of lines the paragraph no longer has there.
        consistent = false;
    } else if (newLast >= restart && newLast < oldCount && newLast < bp.FreshPages && newLast < bp.FreshCarries &&
               replaced < bp.ReplacedPages.size() && replaced < bp.ReplacedCarries.size()) {
        // The pages after the re-laid ones are kept when the flow into them is unchanged.
        const TWPVirtPage& fresh = *bp.Pages[size_t(newLast)];
        const TWPVirtPage& kept = *bp.ReplacedPages[replaced];
        consistent =
            fresh.LineCount <= kept.LineCount && SameCarry(bp.CarryAtPage[size_t(newLast)], bp.ReplacedCarries[replaced]);
        for (int32_t k = 0; consistent && k < fresh.LineCount; ++k)
            consistent = SameRecord(fresh.Lines[size_t(k)], kept.Lines[size_t(k)]);
        consistent = consistent && KeptPagePictures(fresh, kept);
        // The kept page's lines after those are of the paragraphs the run left as they were: a
        // paragraph the run laid out ended on the fresh page, and a line it no longer has (an
        // edit took it) must not come back.
        const TParagraph* lastLaid = fresh.LineCount > 0 ? fresh.Lines[size_t(fresh.LineCount - 1)].Paragraph : nullptr;
        for (int32_t k = fresh.LineCount; consistent && k < kept.LineCount; ++k) {
            const TWPVirtPageLine& l = kept.Lines[size_t(k)];
            consistent = l.Paragraph != lastLaid && (!l.Paragraph || l.LineNr < std::max(1, l.Paragraph->LineCount()));
        }
        // Nor may the next kept page go on with it: the fresh page can end as the old one did
        // while the paragraph, shorter now, no longer has the old lines the pages after it show.
        if (consistent && lastLaid && kept.LineCount == fresh.LineCount) {
            const TWPVirtPage* next = nullptr;
            for (int32_t j = newLast + 1; j < oldCount && (!next || next->LineCount == 0); ++j)
                next = j < bp.FreshPages ? (size_t(j - bp.RunFrom) < bp.ReplacedPages.size()
                                                ? bp.ReplacedPages[size_t(j - bp.RunFrom)].get()
                                                : nullptr)
                                         : bp.Pages[size_t(j)].get();
            consistent = !next || next->LineCount == 0 || next->Lines[0].Paragraph != lastLaid;
        }
        if (consistent) {
            // A run that stopped inside the last paragraph has no paragraph after it to count
            // from: the lines before the page it stopped at tell the change.
            const int32_t shift = run.StoppedAt()
                ? MoveKeptLineOffsets(block, run.StoppedAt(), run.StoppedLineCount(), newLast)
                : bp.CarryAtPage[size_t(newLast)].LineCounter - bp.ReplacedCarries[replaced].LineCounter;
            if (!run.StoppedAt() && shift != 0) block.LineBases().AddFrom(newLast + 1, shift);
            inPlace.KeepFrom(newLast, oldCount);
            bp.CarryAtPage[size_t(newLast)].LineCounter += shift;
        }
    }
    // Only the run's own pages can stand at another index than their number: the pages kept
    // before and after them are back at the places they had. Looking at every page would make
    // each keystroke cost more the longer the document.
    const size_t runEnd = std::min(bp.Pages.size(), size_t(std::max(newLast, restart)) + 1);
    for (size_t k = size_t(restart); consistent && k < runEnd; ++k)
        consistent = bp.Pages[k]->PageNumber == int32_t(k);
    // The names after the kept pages are those of the last run, which the active list holds.
    if (swapNames) block.ActiveNameList ^= 1;
    doc.Layout.PartialReformatRunning = false;
    if (!consistent && !wasUnfinished && !run.Completed() && newLast > restart && engine.StepLayoutFromChars > 0 &&
        PagesNumbered(bp, restart, newLast) && LayoutItemsOf(block) >= engine.StepLayoutFromChars) {
        // The flow after the re-laid pages changed (a line more or less moves every page after
        // them): a long body keeps the run's pages and lays the rest out in steps, as after
        // it was opened, instead of all of it before the key shows. (One in steps already
        // keeps as many pages as it had, laid out again.)
        EndRun(block, run, stop < 0 ? newLast : stop, restart);
        bp.RunKeptBefore = restart;
        doc.FireProgress(4, "Reformat Body");
        return true;
    }
    if (!consistent) {
        // The page count or the flow after the re-laid pages changed: lay everything out.
        inPlace.Restore();
        return false;
    }
    bp.LaidOutGeneration = block.TreeChanges();
    block.SetLaidOutPages(int32_t(bp.Pages.size()));
    bp.RunKeptBefore = restart;
    bp.RunKeptFrom = run.Completed() ? int32_t(bp.Pages.size()) : newLast;
    doc.FireProgress(4, "Reformat Body");
    return true;
}

}  // namespace ov
