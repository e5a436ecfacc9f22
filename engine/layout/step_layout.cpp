// Layout in steps: a long body is laid out only as far as the first screen needs, then further
// in steps its host drives; every question that needs a page not laid out yet lays out up to it
// first, so no answer depends on how far the steps have come.
#include <algorithm>
#include <exception>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/block_layout.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

namespace ov {

namespace {

// Whether the block holds at least limit characters (stops counting there).
bool HasCharsAtLeast(TWPRTFDataBlock& block, int32_t limit)
{
    int64_t n = 0;
    for (TParagraph* p = block.PeekFirstPar(); p; p = p->NextInTree())
        if ((n += p->CharCount()) >= limit) return true;
    return false;
}

// Set while a step runs: the host's answers to its notifications do not start another.
bool stepping = false;

TWPBlockLayoutImpl* Layout()
{
    return dynamic_cast<TWPBlockLayoutImpl*>(BlockLayout());
}

}  // namespace

void TWPRTFEnginePaint::ReformatAllFirstPages(bool initAll, bool recheckWords, int32_t bottom)
{
    TWPRTFDataBlock* active = HasData() ? ActiveText() : nullptr;
    if (!active || active->Kind() != wpIsBody || StepLayoutFromChars <= 0 ||
        !HasCharsAtLeast(*active, StepLayoutFromChars)) {
        ReformatAll(initAll, recheckWords);
        return;
    }
    TWPBlockPages& bp = PagesOf(*active);
    // Two pages to begin with: the arranged view then tells how many more the screen shows.
    bp.FirstRunPages = std::max(bp.FirstRunPages, 2);
    ReformatAll(initAll, recheckWords);
    bp.FirstRunPages = 0;
    EnsureHeightLaidOut(bottom);
}

void TWPRTFEnginePaint::EnsureHeightLaidOut(int32_t bottom)
{
    while (LayoutUnfinished() && DocumentHeight < bottom)
        if (ContinueLayout(StepLayoutPages)) break;
}

bool TWPRTFEnginePaint::LayoutUnfinished() const
{
    const TWPRTFDataBlock* active = HasData() ? ActiveText() : nullptr;
    const TWPBlockPages* bp = active ? PeekPagesOf(*active) : nullptr;
    return bp && bp->Unfinished;
}

bool TWPRTFEnginePaint::ContinueLayout(int32_t pages)
{
    TWPRTFDataBlock* active = HasData() ? ActiveText() : nullptr;
    TWPBlockLayoutImpl* layout = Layout();
    if (!active || !layout || !PagesOf(*active).Unfinished) return true;
    if (stepping) return false;
    stepping = true;
    struct Reset {
        ~Reset() { stepping = false; }
    } reset;
    TWPRTFDataCollection* doc = RTFData();
    const int32_t before = int32_t(PagesOf(*active).Pages.size());
    const int32_t target = pages < 0 ? -1 : before + std::max(1, pages);
    bool done = true;
    try {
        done = layout->ContinueLayout(*active, target);
    } catch (const std::exception& e) {
        // The block keeps the pages laid out so far; the failure is news, not a crash.
        doc->FireProgress(12, e.what());
    }
    // The page table first, for questions asked of this engine without a host; then the
    // host's own handling (the arranged view and its scroll bars).
    BuildPageTable();
    ArrangePages();
    doc->Notify(wpnBuildPageTable);
    doc->Notify(wpnArrangePages);
    // No page more (an update bracket holds the layout): the next reformat goes on.
    return done || !LayoutUnfinished() || int32_t(PagesOf(*active).Pages.size()) <= before;
}

void TWPRTFEnginePaint::ReformatTypedPages()
{
    if (!TypedReformatPending) return;
    TypedReformatPending = false;
    TWPRTFDataCollection* doc = HasData() ? RTFData() : nullptr;
    if (!doc) return;
    if (TWPRTFDataBlock* active = ActiveText()) active->Reformat(doc->ReformatStartPage, doc->ReformatStopPage);
    BuildPageTable();
    ArrangePages();
}

void TWPRTFEnginePaint::EnsurePageLaidOut(int32_t index)
{
    TWPRTFDataBlock* active = HasData() ? ActiveText() : nullptr;
    if (!active) return;
    const TWPBlockPages& bp = PagesOf(*active);
    while (bp.Unfinished && int32_t(bp.Pages.size()) <= index) {
        const size_t before = bp.Pages.size();
        if (ContinueLayout(std::max(StepLayoutPages, index + 2 - int32_t(before))) || bp.Pages.size() == before)
            break;
    }
}

void TWPRTFEnginePaint::EnsurePositionLaidOut(TParagraph* par, int32_t pos)
{
    TWPRTFDataBlock* active = HasData() ? ActiveText() : nullptr;
    TWPBlockLayoutImpl* layout = Layout();
    if (!par || !active || !layout || BlockOfPar(par) != active) return;
    const TWPBlockPages& bp = PagesOf(*active);
    // Lines a paragraph kept from an earlier layout count only when a kept page holds them.
    auto laidOut = [&] {
        if (par->LineCount() == 0) return false;
        const int32_t line = par->LineOfPos(std::max(0, pos), false);
        return layout->PageHasLine(*active, par->GetPageIndexOfLine(line), *par, line);
    };
    while (bp.Unfinished && !laidOut()) {
        const size_t before = bp.Pages.size();
        if (ContinueLayout(StepLayoutPages * 4) || bp.Pages.size() == before) break;
    }
}

}  // namespace ov
