// TWPBlockPages: what a text block keeps of its layout - its pages (the body) or its one
// scratch page (headers, footers), the measured heights, the state a full run had at the
// start of every page (partial runs restart from it) - and the layout that fills it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/virt_page.h"
#include "engine/model/block_layout.h"
#include "engine/model/name_list.h"
#include "engine/model/numbering_counters.h"

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPRTFEnginePaint;
class TWPReformatRun;

// A page that begins with a body row of a top-level table (its header rows repeated above it):
// the table and that row, so that a run can take the table up there, with what the table's
// start decided for every page it goes on to. Those are not decided again on the page taken
// up: the rows measured where the table began (beside a floating picture, say) may need
// another height than on a page of their own.
struct TWPTableResume {
    TParagraph* Table = nullptr;
    TParagraph* Row = nullptr;
    // The table's place and cell widths then: an edit that changes them lays the table out anew.
    uint64_t Widths = 0;
    // Whether the header and footer rows repeat on every page, and the height kept for the
    // footer rows at the foot of each page the table leaves.
    bool Repeats = true;
    int32_t FooterHeight = 0;
};

// What a run carries from page to page beside the pages themselves; a partial run starts from
// the copy taken at its restart page, so that it lays the pages out as a full run would.
struct TWPRunCarry {
    TWPNumberingCounters Numbering;
    int32_t SectionID = 0;
    int32_t RestartPage = 0;
    int32_t LineCounter = 0;  // less the block's line number of the page (TWPLineBases)
    TWPNameList Names;
    TWPTableResume Resume;
};

class TWPBlockPages : public IWPBlockPageStore {
public:
    std::vector<std::unique_ptr<TWPVirtPage>> Pages;
    std::unique_ptr<TWPVirtPage> Scratch;
    std::vector<TWPRunCarry> CarryAtPage;  // one per page of the last run
    int32_t PrevPageCount = 0;
    int32_t UsedHeight = 0;
    int32_t UsedHeightText = 0;
    bool Measuring = false;
    bool NeedMeasure = true;
    int32_t ExtraLeftMargin = 0;
    int32_t ExtraRightMargin = 0;
    TParagraph* BreakPar = nullptr;
    int32_t BreakPos = 0;
    // Bumped whenever a paragraph of the block is unlinked or freed: a partial run then
    // turns full, so that no kept page points at a freed paragraph.
    uint64_t TreeGeneration = 0;
    uint64_t LaidOutGeneration = 0;
    // Read by the next full run of the body: it lays out only this many pages and leaves the
    // rest for ContinueLayout (0: everything at once). A long document is shown sooner so.
    int32_t FirstRunPages = 0;
    // The body's pages end before its text does: ContinueLayout lays out the rest. Every
    // kept page is final; only the count is not.
    bool Unfinished = false;
    // Set while a run lays pages out: they are not final yet.
    int32_t Running = 0;
    // Counts the runs over the pages. A run that kept pages as they were says which: those
    // before RunKeptBefore and from RunKeptFrom on are the same pages at the same places as
    // before it (a run that says nothing keeps the range empty), so that a page table built
    // before that run need not look at them again.
    uint64_t Runs = 0;
    int32_t RunKeptBefore = 0;
    int32_t RunKeptFrom = INT32_MAX;
    // How often one run may lay something out again (keep rules, table rows moved on): RetryBase
    // times, and once those are spent RetriesPerItem times for every paragraph and character of
    // the block. A sound document needs a few per paragraph, so any length lays out completely.
    int64_t RetryBase = 1000000;
    int64_t RetriesPerItem = 16;
    // The same for the number of pages: PageBase, then two per paragraph and character (a page
    // holds at least a line, or stands empty before an odd or even section start).
    int64_t PageBase = 1000000;
    // From this page on, a run that leaves six pages empty one after another stops: nothing fits.
    int32_t EmptyPagesCheckedFrom = 3000;
    // Paragraphs and characters of the block when last counted (-1: not counted in this run).
    int64_t CountedItems = -1;

    // A partial run lays its pages out in place: from RunFrom on, the pages up to FreshPages
    // and the carries up to FreshCarries are its own, and the old ones they replaced wait in
    // ReplacedPages and ReplacedCarries until the run is kept or given up. The pages after
    // the run are never moved, so that a keystroke costs no more in a long document.
    bool InPlace = false;
    int32_t RunFrom = 0;
    int32_t FreshPages = 0;
    int32_t FreshCarries = 0;
    std::vector<std::unique_ptr<TWPVirtPage>> ReplacedPages;
    std::vector<TWPRunCarry> ReplacedCarries;
    // The pages and carries the block has as a run sees them: during an in-place run only those
    // before it and its own.
    int32_t RunPageCount() const { return InPlace ? FreshPages : int32_t(Pages.size()); }
    int32_t RunCarryCount() const { return InPlace ? FreshCarries : int32_t(CarryAtPage.size()); }
    // The carry a run writes for a page, made on first use (in place: in the old one's stead).
    TWPRunCarry& CarryForRun(int32_t pageIndex);
};

// The block's store, made on first use.
TWPBlockPages& PagesOf(TWPRTFDataBlock& block);
// The number of paragraphs and characters in the block (a walk of its whole tree).
int64_t LayoutItemsOf(const TWPRTFDataBlock& block);
const TWPBlockPages* PeekPagesOf(const TWPRTFDataBlock& block);

// The page a header or footer block is laid out on (its scratch page, else its first page);
// placed on a body page at (placement X - LeftPx, placement Y - TopPx). Nil when not laid out.
TWPVirtPage* PlacedPageOf(TWPRTFDataBlock& block);

// The layout that blocks reach through the model's interface.
class TWPBlockLayoutImpl : public IWPBlockLayout {
public:
    void Reformat(TWPRTFDataBlock& block, int32_t startPage, int32_t stopPage) override;
    TWPVirtPage* GetPage(TWPRTFDataBlock& block, int32_t index) override;
    void InitPage(TWPRTFDataBlock& block, TWPVirtPage& page, int32_t pageNumber) override;
    int32_t MeasureHeight(TWPRTFDataBlock& block, bool ignoreTrailingEmpty, int32_t resX, int32_t resY,
                          int32_t pageWidth, int32_t pageHeight, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) override;
    int32_t PageCount(const TWPRTFDataBlock& block) const override;
    bool PageHasLine(const TWPRTFDataBlock& block, int32_t pageIndex, const TParagraph& par,
                     int32_t line) const override;
    bool PageMetrics(const TWPRTFDataBlock& block, int32_t pageIndex, TWPPageMetrics& metrics) const override;
    // Lays an unfinished body out further, until it has pageCount pages (-1: to its end).
    // True when the body is laid out to its end.
    bool ContinueLayout(TWPRTFDataBlock& block, int32_t pageCount);

private:
    // stopPage >= 0: only that many pages are laid out and the block may be left unfinished.
    void RunFull(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine, int32_t stopPage = -1);
    // Ends a run that laid pages out from page from: the block is complete when the run
    // completed, else it keeps its final pages (at least stopPage) and stays unfinished.
    void EndRun(TWPRTFDataBlock& block, const TWPReformatRun& run, int32_t stopPage, int32_t from);
    // False when the partial run had to be given up for a full one.
    bool RunPartial(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine, int32_t startPage,
                    int32_t stopPage);
    void FinishRun(TWPRTFDataBlock& block, int32_t lastPage, int32_t from = 0);
    static void CenterPages(TWPBlockPages& bp, int32_t from, int32_t to);
};

// Registers the layout with the model (done by every paint engine's constructor).
void InstallBlockLayout();

}  // namespace ov
