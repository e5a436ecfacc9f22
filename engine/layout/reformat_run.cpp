// One run of a block's reformat: the paragraph loop, the text branch that cuts a paragraph's
// measured characters into lines, the moves to the next page and the keep rules.
#include "engine/layout/reformat_run.h"

#include <algorithm>
#include <clocale>
#include <cmath>

#include "engine/layout/engine_paint.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

constexpr int kStateNoSpacing = 27;
constexpr int kStateRestartPageNumbers = 2;

// The attributes ReadParagraphMetrics reads, in the order of the indices it reads them by.
enum MetricsAttr : size_t { kIndentLeft, kIndentFirst, kIndentRight, kSpaceBefore, kSpaceAfter, kLineHeight, kSpaceBetween };

}  // namespace

char16_t TWPReformatRun::DecimalCharacter() const
{
    TWPRTFDataCollection& doc = doc_;
    if (doc.Header().DecimalTabChar > 32) return doc.Header().DecimalTabChar;
    // locale-check: allow (decimal tabs align on the separator the user types)
    const std::lconv* lc = std::localeconv();
    return (lc && lc->decimal_point && lc->decimal_point[0]) ? char16_t(uint8_t(lc->decimal_point[0])) : u'.';
}

TWPReformatRun::TWPReformatRun(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine,
                               TWPBlockLayoutImpl& layout)
    : block_(block),
      doc_(doc),
      engine_(engine),
      layout_(layout),
      pages_(PagesOf(block)),
      body_(block.Kind() == wpIsBody),
      metricsAttrs_ {WPAT::IndentLeft, WPAT::IndentFirst, WPAT::IndentRight, WPAT::SpaceBefore,
                     WPAT::SpaceAfter, WPAT::LineHeight, WPAT::SpaceBetween},
      paddingAttrs_ {WPAT::PaddingAll, WPAT::PaddingLeft, WPAT::PaddingRight, WPAT::PaddingTop,
                     WPAT::PaddingBottom},
      flowAttrs_ {WPAT::ParKeepN, WPAT::ParIsOutline, WPAT::ParKeep}
{
    xRes_ = doc.Props()->ResolutionX();
    yRes_ = doc.Props()->ResolutionY();
    const int32_t screen = std::max(1, doc.ScreenPixelsPerInch);
    pixelUnit_ = std::max(1, int32_t(std::nearbyint(double(xRes_) / screen + 0.49)));
    retryLimit_ = pages_.RetryBase;
    pages_.CountedItems = -1;
}

bool TWPReformatRun::AllowRetry()
{
    if (++retries_ <= retryLimit_) return true;
    if (!retryLimitScaled_) {
        // Only a long document gets here: the walk that counts it is paid once per run.
        retryLimitScaled_ = true;
        if (pages_.CountedItems < 0) pages_.CountedItems = LayoutItemsOf(block_);
        retryLimit_ += pages_.RetriesPerItem * pages_.CountedItems;
        if (retries_ <= retryLimit_) return true;
    }
    if (!retriesReported_) {
        retriesReported_ = true;
        doc_.FireProgress(12, "Problem in Text: page breaks laid out without keep rules");
    }
    return false;
}

int32_t TWPReformatRun::FlowAttr(const TParagraph& par, size_t index)
{
    int32_t v = 0;
    return flowAttrs_.Get(par, index, v) ? v : 0;
}

TWPVirtPage& TWPReformatRun::Page(const TWPLayoutState& st)
{
    TWPVirtPage* page = layout_.GetPage(block_, st.PageIndex);
    if (!page) throw Exception("Problem in Text: too many pages");
    return *page;
}

int32_t TWPReformatRun::ColumnTop(const TWPLayoutState& st)
{
    return body_ ? Page(st).Columns[0].Y : 0;
}

int32_t TWPReformatRun::ColumnBottom(const TWPLayoutState& st)
{
    const TWPVirtPage& page = Page(st);
    return ColumnTop(st) + page.Columns[0].Height;
}

int32_t TWPReformatRun::ColumnLeft(const TWPLayoutState& st)
{
    return Page(st).Columns[0].X;
}

void TWPReformatRun::SaveCarry(int32_t pageIndex, const TWPLayoutState& st)
{
    if (!body_ || pageIndex < 0) return;
    TWPRunCarry& c = pages_.CarryForRun(pageIndex);
    c.Resume = {};
    // Like a paragraph's line offset, the count is kept relative to the page's number.
    const int32_t base = block_.LineBases().At(pageIndex);
    if (currentPar_ && !parStarted_) {
        c = parStartCarry_;
        c.Resume = {};
        c.LineCounter -= base;
        return;
    }
    c.Numbering = numbering_;
    c.SectionID = doc_.Layout.CurrentSectionID;
    c.RestartPage = restartPage_;
    c.LineCounter = st.LineCounter - base;
    c.Names = block_.NameLists(block_.ActiveNameList ^ 1);
}

bool TWPReformatRun::FrameLineBefore(int32_t pageIndex) const
{
    // Almost always the page before holds one: the walk back is short.
    for (int32_t k = std::min(pageIndex, int32_t(pages_.Pages.size())) - 1; k >= 0; --k) {
        const TWPVirtPage& page = *pages_.Pages[size_t(k)];
        for (int32_t i = 0; i < page.LineCount && size_t(i) < page.Lines.size(); ++i) {
            const TWPVirtPageLine& l = page.Lines[size_t(i)];
            if (l.Paragraph && !(l.Flags & (wpvl::Box | wpvl::Frame | wpvl::FrameOuter)) &&
                !l.Paragraph->OutermostTable())
                return true;
        }
    }
    return false;
}

void TWPReformatRun::SetLineOffset(TParagraph& par, const TWPLayoutState& st)
{
    // Relative to the number of the page the run is on: lines added or removed above later
    // pages move those numbers, not every paragraph after them.
    par.SetLineAnchor(st.PageIndex);
    par.SetTextOffset(st.LineCounter - block_.LineBases().At(st.PageIndex));
}

void TWPReformatRun::Run(TParagraph* start, const TWPLayoutState& state, int32_t stopPage, const TWPRunCarry* carry)
{
    TWPLayoutState st = state;
    stopPage_ = stopPage;
    startPar_ = start;
    // The engine reads paddings through this run's reader while it runs (a header measured
    // inside a body run brings its own, and gives the body's back).
    struct ReaderScope {
        TWPRTFEnginePaint& engine;
        TWPInheritedAttrs* saved;
        ~ReaderScope() { engine.PaddingReader = saved; }
    } readerScope {engine_, engine_.PaddingReader};
    engine_.PaddingReader = &paddingAttrs_;
    if (carry) {
        numbering_ = carry->Numbering;
        doc_.Layout.CurrentSectionID = carry->SectionID;
        restartPage_ = carry->RestartPage;
        st.LineCounter = carry->LineCounter + block_.LineBases().At(st.PageIndex);
        block_.NameLists(block_.ActiveNameList ^ 1) = carry->Names;
        // The page was begun as a new one, after the lines the pages before it hold: its first
        // line is marked as the first on its page, and no later one as the frame's first.
        st.FreshPage = true;
        st.LastLineIndex = FrameLineBefore(st.PageIndex) ? 0 : -1;
    }
    lastPage_ = st.PageIndex;
    const bool resume = body_ && carry && start && carry->Resume.Table == start && carry->Resume.Row;
    resume_ = resume ? carry->Resume : TWPTableResume();
    if (body_) {
        currentPar_ = start;
        parStarted_ = false;
        parStartCarry_.Numbering = numbering_;
        parStartCarry_.SectionID = doc_.Layout.CurrentSectionID;
        parStartCarry_.RestartPage = restartPage_;
        parStartCarry_.LineCounter = st.LineCounter;
        parStartCarry_.Names = block_.NameLists(block_.ActiveNameList ^ 1);
        SaveCarry(st.PageIndex, st);
        if (resume) {
            // The page begins inside the table: it has no first paragraph of its own and
            // the table's break belongs to the page the table began on.
            MarkResumePoint(st, resume_);
        } else if (resumeLine_ <= 0) {
            if (start) Page(st).FirstParagraph = start;
            // A run that restarts at a page its paragraph's break began marks it as the break did.
            if (start && st.PageIndex > 0 && start->HasOwnState(wpps::PageBreak)) Page(st).ForcedBreak = true;
        }
    }
    completed_ = false;
    ReformatParagraphs(start, st, 0);
    if (stop_ && body_) completed_ = false;
    lastPage_ = std::max(lastPage_, st.PageIndex);
}

void TWPReformatRun::MarkResumePoint(const TWPLayoutState& st, const TWPTableResume& resume)
{
    if (!body_ || st.PageIndex < 0 || pages_.RunCarryCount() <= st.PageIndex) return;
    pages_.CarryAtPage[size_t(st.PageIndex)].Resume = resume;
}

void TWPReformatRun::ReformatParagraphs(TParagraph* first, TWPLayoutState& st, int32_t level)
{
    // The tree is walked with a stack of its own: nesting comes from the document.
    struct Frame {
        TParagraph* Next;
        int32_t X, Width;
    };
    std::vector<Frame> frames;
    // A chain of keep-with-next paragraphs and the paragraph after it, laid out from a saved
    // point: when it crossed to the next page but fits on one, it is laid out again from the
    // top of that page. It is decided from this layout alone, so that any run gives the same.
    struct KeepChain {
        TParagraph* First = nullptr;
        TWPLayoutState State;
        int32_t Lines = 0, Images = 0, LastPage = 0;
        TWPNumberingCounters Numbering;
        size_t Names = 0;
        uint16_t BorderHash = 0;
        bool OutlineOnly = true;  // only outline headings, no keep-with-next paragraph
        int32_t OutlineLines = 2;
    };
    std::unique_ptr<KeepChain> chain;
    const bool keepN = body_ && level == 0 && !doc_.Layout.Has(wpfIgnoreKeepN) && st.BottomReserve >= -99000;
    // A run stops only in the walk of the block's own tree, from which it can go on later. The
    // walks of the cells of a table it is inside of go on to the table's end: a stop there
    // would leave the rows after it without their text and the table ending too soon.
    const bool mayStop = level == 0;
    auto endChain = [&](TParagraph* last) {
        // True when the chain was taken back and is to be laid out again on a new page.
        if (!chain) return false;
        std::unique_ptr<KeepChain> c = std::move(chain);
        // A chain that starts a page gains nothing by moving.
        if (st.PageIndex == c->State.PageIndex || stop_ || c->State.Y == 0) return false;
        // The chain's paragraphs count whole; after an outline heading only the first lines
        // of the paragraph that follows it count.
        int32_t height = c->State.PendingSpace;
        bool crossed = false;
        for (TParagraph* q = c->First; q; q = q->Next()) {
            if (q == last && (q->ParagraphType() == wpptTable || q->ParagraphType() == wpptRow)) {
                // A table that follows the chain: its first row's first lines count.
                const TParagraph* row = q->ParagraphType() == wpptRow ? q : q->FirstChild();
                int32_t rowHeight = 0;
                for (const TParagraph* cell = row ? row->FirstChild() : nullptr; cell; cell = cell->Next()) {
                    if (cell->LineCount() == 0) continue;
                    rowHeight = std::max(rowHeight, cell->Lines()[0].Height);
                    crossed = crossed || cell->Lines()[0].Page + restartPage_ != c->State.PageIndex;
                }
                height += rowHeight;
                break;
            }
            const int32_t counted =
                (q == last && c->OutlineOnly) ? std::min(q->LineCount(), c->OutlineLines) : q->LineCount();
            for (int32_t i = 0; i < counted; ++i) {
                height += q->Lines()[size_t(i)].Height;
                crossed = crossed || q->Lines()[size_t(i)].Page + restartPage_ != c->State.PageIndex;
            }
            if (q == last) break;
        }
        if (!crossed) return false;
        if (height > Page(st).Columns[0].Height) return false;  // taller than a page: laid out as it is
        if (!AllowRetry()) return false;
        st = c->State;
        Page(st).SetLineCount(c->Lines);
        Page(st).SetImageCount(c->Images);
        numbering_ = c->Numbering;
        lastPage_ = c->LastPage;
        lastBorderHash_ = c->BorderHash;
        block_.NameLists(block_.ActiveNameList ^ 1).Truncate(c->Names);
        currentPar_ = c->First;
        parStarted_ = false;
        parStartCarry_.Numbering = numbering_;
        parStartCarry_.SectionID = doc_.Layout.CurrentSectionID;
        parStartCarry_.RestartPage = restartPage_;
        parStartCarry_.LineCounter = st.LineCounter;
        parStartCarry_.Names = block_.NameLists(block_.ActiveNameList ^ 1);
        NewPage(st);
        return true;
    };
    TParagraph* p = first;
    TParagraph* previous = nullptr;
    while (!stop_) {
        if (!p) {
            if (frames.empty()) {
                if (chain) {
                    TParagraph* restart = chain->First;
                    if (endChain(previous)) {
                        p = restart;
                        continue;
                    }
                }
                completed_ = level == 0;
                break;
            }
            st.X = frames.back().X;
            st.Width = frames.back().Width;
            p = frames.back().Next;
            frames.pop_back();
            --level;
            continue;
        }
        if (mayStop && stopPage_ >= 0 && st.PageIndex > stopPage_) {
            stoppedAt_ = p;
            stoppedLines_ = st.LineCounter;
            break;
        }
        // A paragraph resumed at a later line keeps what its start set: its line offset, its
        // section and its page break.
        const bool resumed = p == startPar_ && resumeLine_ > 0;
        // The laid-out lines of the block before this paragraph: a gutter numbers its lines
        // from here without counting from the block's start.
        if (!resumed) SetLineOffset(*p, st);
        if (p->HasOwnState(wpps::PageBreak) && p != startPar_ && body_ && level == 0) {
            currentPar_ = p;
            parStarted_ = false;
            // The new page's carry is the state before this paragraph: a run restarting there
            // counts from it (the last paragraph's start state would count that one twice
            // or not at all).
            parStartCarry_.Numbering = numbering_;
            parStartCarry_.SectionID = doc_.Layout.CurrentSectionID;
            parStartCarry_.RestartPage = restartPage_;
            parStartCarry_.LineCounter = st.LineCounter;
            parStartCarry_.Names = block_.NameLists(block_.ActiveNameList ^ 1);
            NewPage(st);
            Page(st).ForcedBreak = true;
            Page(st).FirstParagraph = p;
        }
        if (!resumed) EnterSection(*p, st);
        const bool keepNext = keepN && level == 0 && FlowAttr(*p, kFlowKeepN) != 0;
        const bool outlineHeading = body_ && level == 0 && doc_.Layout.Has(wpfKeepOutlineWithNext) &&
            st.BottomReserve >= -99000 && FlowAttr(*p, kFlowIsOutline) != 0;
        // Paragraphs without visible content after an outline heading stay in its chain.
        const bool kept = keepNext || outlineHeading || (chain && chain->OutlineOnly && !p->HasVisibleContent(false));
        if (chain && keepNext) chain->OutlineOnly = false;
        // A chain is the whole run of keep-with-next paragraphs: it begins at one whose
        // predecessor does not keep with it, so that where it begins never depends on where an
        // earlier chain was decided (a run that restarts inside a chain lays it out as it lies).
        const TParagraph* before = p->Prev();
        const bool chainStart = outlineHeading || !before || FlowAttr(*before, kFlowKeepN) == 0;
        if ((keepNext || outlineHeading) && !chain && chainStart) {
            chain = std::make_unique<KeepChain>();
            chain->OutlineOnly = !keepNext;
            chain->OutlineLines = std::max(1, doc_.Layout.OutlineKeepLines);
            chain->First = p;
            chain->State = st;
            chain->Lines = Page(st).LineCount;
            chain->Images = Page(st).ImageCount();
            chain->LastPage = lastPage_;
            chain->Numbering = numbering_;
            chain->Names = block_.NameLists(block_.ActiveNameList ^ 1).Count();
            chain->BorderHash = lastBorderHash_;
        }
        const bool folded = p->HidesChildren();
        const bool container = p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow || p->HasChildren();
        if (container && (p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow) && p->HasChildren() &&
            LayoutTable(*p, st, level)) {
            lastPage_ = std::max(lastPage_, st.PageIndex);
            if (chain && !kept && level == 0) {
                TParagraph* restart = chain->First;
                if (endChain(p)) {
                    p = restart;
                    continue;
                }
            }
            previous = p;
            p = p->Next();
            continue;
        }
        // A folded paragraph keeps a line even without text of its own: it stands for its branch.
        if (p->CharCount() > 0 || !container || folded) LayoutText(*p, st, level);
        lastPage_ = std::max(lastPage_, st.PageIndex);
        if (chain && !kept && level == 0) {
            TParagraph* restart = chain->First;
            if (endChain(p)) {
                p = restart;
                continue;
            }
        }
        previous = p;
        if (folded) {
            HideChildren(*p, st);
            p = p->Next();
            continue;
        }
        if (p->HasChildren()) {
            // Tables are laid out as an outline until they have a layout of their own: each
            // level of nesting indents its text.
            const int32_t indent = (p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow) ? xRes_ / 5 : 0;
            frames.push_back({p->Next(), st.X, st.Width});
            st.X += std::min(indent, std::max(0, st.Width - 1));
            st.Width = std::max(1, st.Width - indent);
            p = p->FirstChild();
            ++level;
            continue;
        }
        p = p->Next();
    }
}

void TWPReformatRun::HideChildren(TParagraph& par, const TWPLayoutState& st)
{
    // Lines from before the fold would still be found by the caret, hit tests and the gutter;
    // the line numbers after the branch go on from the folded paragraph's.
    const TParagraph* after = par.NextAfterChildren();
    for (TParagraph* q = par.FirstChild(); q && q != after; q = q->NextInTree()) {
        q->ClearLines();
        SetLineOffset(*q, st);
    }
}

void TWPReformatRun::EnterSection(TParagraph& par, TWPLayoutState& st)
{
    if (!body_ || !par.HasOwnState(wpps::NewSection) || par.SectionID <= 0) return;
    doc_.Layout.CurrentSectionID = par.SectionID;
    TWPVirtPage& page = Page(st);
    if (page.LineCount == 0) {
        layout_.InitPage(block_, page, st.PageIndex + 1);
        st.Width = page.Columns[0].Width;
    }
    if (par.HasOwnState(kStateRestartPageNumbers)) {
        restartPage_ = st.PageIndex;
        page.NumberingRestart = restartPage_;
    }
}

void TWPReformatRun::NewPage(TWPLayoutState& st)
{
    if (newPageGuard_) return;
    newPageGuard_ = true;
    // Pages left empty one after another mean that nothing fits on a page. The page is asked,
    // not the frame: rows of a table place their lines in the frames of their cells.
    const TWPVirtPage& left = Page(st);
    if (st.PageIndex + 1 > pages_.EmptyPagesCheckedFrom && left.LineCount == 0 && left.ImageCount() == 0) {
        if (++emptyPages_ > 5) {
            newPageGuard_ = false;
            throw Exception("Page too small");
        }
    } else {
        emptyPages_ = 0;
    }
    if (!body_) {
        stop_ = true;
        newPageGuard_ = false;
        return;
    }
    ++st.PageIndex;
    TWPVirtPage& page = Page(st);
    // A page left from an attempt that a keep rule took back starts empty again.
    page.SetLineCount(0);
    page.ClearImages();
    page.ForcedBreak = false;
    page.FirstParagraph = nullptr;
    page.NumberingRestart = restartPage_;
    page.SectionID = doc_.Layout.CurrentSectionID;
    if (currentPar_ && !parStarted_) {
        page.FirstParagraph = currentPar_;
        currentPar_->SetFirstPage(st.PageIndex - restartPage_);
    }
    SaveCarry(st.PageIndex, st);
    st.Y = 0;
    st.PendingSpace = 0;
    st.ColumnIndex = 0;
    st.FreshPage = true;
    lastPage_ = std::max(lastPage_, st.PageIndex);
    newPageGuard_ = false;
}

namespace {

// Whether a numbering level draws anything before the paragraph's text: a number or bullet, or a
// text of its own beside the level placeholders (characters 1 to 10).
bool ShowsLabel(const TParagraph& par, const TWPTextStyle& num)
{
    if (num.GetOwnAttrDef(WPAT::NumberMode, par.GetAttrDef(WPAT::NumberMode, 0)) != 0) return true;
    std::u16string text;
    if (num.GetStringAttr(WPAT::NumberTEXT, text))
        return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 1 || c > 10; });
    if (num.GetStringAttr(WPAT::NumberTEXTB, text) && !text.empty()) return true;
    return num.GetStringAttr(WPAT::NumberTEXTA, text) && !text.empty();
}

}  // namespace

void TWPReformatRun::ReadParagraphMetrics(TParagraph& par, TWPTextStyle* num, Metrics& m) const
{
    // Siblings share what they inherit: the reader resolves each parent once in the run.
    auto get = [&](MetricsAttr index, bool fromNumbering) {
        int32_t v = 0;
        const int32_t id = metricsAttrs_.Id(index);
        if (par.GetOwnAttr(id, v)) return v;
        if (fromNumbering && num && num->GetOwnAttr(id, v)) return v;
        return metricsAttrs_.Get(par, index, v) ? v : 0;
    };
    int32_t indentLeft = get(kIndentLeft, true);
    int32_t indentFirst = get(kIndentFirst, true);
    const int32_t indentRight = get(kIndentRight, false);
    int32_t spaceBefore = 0, spaceAfter = 0, percent = 0, between = 0;
    if (!par.HasOwnState(kStateNoSpacing)) {
        spaceBefore = get(kSpaceBefore, false);
        spaceAfter = get(kSpaceAfter, false);
        int32_t v = 0;
        if (metricsAttrs_.Get(par, kLineHeight, v))
            percent = v;
        else
            between = get(kSpaceBetween, false);
    }
    // A level that shows no label (a heading's empty outline number) takes no room for one.
    if (num && indentFirst == 0 && ShowsLabel(par, *num)) {
        indentFirst = -num->GetAttrDef(WPAT::NumberINDENT, 360);
        indentLeft = std::max(indentLeft, -indentFirst);
    }
    const bool inCell = metricsAttrs_.InCell(par);
    if (inCell) {
        indentLeft = std::max(indentLeft, 0);
        indentFirst = std::max(indentFirst, -indentLeft);
    }
    m.Numbered = num != nullptr;
    m.IndentLeft = MulDiv(indentLeft, xRes_, 1440);
    m.IndentFirst = MulDiv(indentFirst, xRes_, 1440);
    m.IndentRight = MulDiv(indentRight, xRes_, 1440);
    m.SpaceBefore = std::max(0, MulDiv(spaceBefore, yRes_, 1440));
    m.SpaceAfter = std::max(0, MulDiv(spaceAfter, yRes_, 1440));
    m.LineHeightPercent = percent;
    m.SpaceBetween = MulDiv(between, yRes_, 1440);
    m.Pad[0] = par.Paddings()[0];
    m.Pad[1] = par.Paddings()[2];
    m.Pad[2] = par.Paddings()[1];
    m.Pad[3] = par.Paddings()[3];
    if (inCell && !doc_.Layout.Has(wpNoMinimumCellPadding))
        for (int32_t& p : m.Pad)
            if (p == 0) p = pixelUnit_;
}

void TWPReformatRun::UpdateNumbering(TParagraph& par, TWPTextStyle* style, int32_t level)
{
    par.SetNumberValue(numbering_.Count(par, style, level, doc_.HasFormatOptionEx(wpfAutoRestartSimpleNumbering)));
}

TWPReformatRun::LineExtent TWPReformatRun::NaturalLineHeight(const TParagraph& par, int32_t start, int32_t end)
{
    // The greatest ascent gives the baseline, and the line reaches down to the deepest
    // descent below it: a picture on the baseline (all ascent) taller than its text pushes the
    // baseline down and keeps the text's descent below it; a character taller than both of
    // these (a field's box) still gets its whole height.
    int32_t tallest = 0, ascent = 0, descent = 0;
    for (int32_t j = start; j < end; ++j) {
        const TWPCharLayout& cl = par.CharLayout()[size_t(j)];
        tallest = std::max<int32_t>(tallest, cl.Height);
        ascent = std::max<int32_t>(ascent, cl.Ascent);
        descent = std::max<int32_t>(descent, int32_t(cl.Height) - int32_t(cl.Ascent));
    }
    return {std::max(tallest, ascent + descent), ascent};
}

void TWPReformatRun::FinishLine(TParagraph& par, TWPLayoutState& st, const Metrics& m, int32_t lineNr, int32_t start,
                                int32_t end, int32_t x, int32_t textX, int32_t width, int32_t spaceAbove, int32_t extra,
                                uint32_t flags, bool firstLine, int32_t fixedHeight, const LineExtent* known)
{
    (void)firstLine;
    const LineExtent e = known ? *known : NaturalLineHeight(par, start, end);
    int32_t natural = e.Height, ascent = e.Ascent;
    if (fixedHeight >= 0) {
        natural = fixedHeight;
        ascent = std::min<int32_t>(par.DefaultAscent(), fixedHeight);
    } else if (end <= start || natural == 0) {
        natural = par.DefaultExtent();
        ascent = par.DefaultAscent();
    }
    int32_t h = natural;
    if (!par.HasOwnState(kStateNoSpacing)) {
        if (m.LineHeightPercent > 0) {
            h = MulDiv(natural, m.LineHeightPercent, 100);
        } else if (m.SpaceBetween < 0) {
            h = -m.SpaceBetween;
            ascent -= (natural + m.SpaceBetween) / 2;
        } else if (m.SpaceBetween > 0 && natural < m.SpaceBetween) {
            h = m.SpaceBetween;
        }
        // An exact height placed its baseline above; the other spacings share out the change.
        if (m.SpaceBetween >= 0) {
            if (h < natural && natural - h > spaceAbove && ascent > h)
                ascent = MulDiv(h, 4, 5);
            else if (h > natural)
                ascent += (h - natural) / 2;
        } else if (ascent > h) {
            ascent = MulDiv(h, 4, 5);
        }
    }
    TWPVirtPage& page = Page(st);
    TWPVirtPageLine rec;
    rec.Paragraph = &par;
    rec.LineNr = lineNr;
    rec.Y = ColumnTop(st) + st.Y;
    rec.X = std::max(0, x);
    rec.TextX = textX;
    rec.Width = std::max(0, width);
    const int32_t above = st.PendingSpace + spaceAbove;
    rec.Height = std::max(0, above + h);
    rec.Extra = std::max(0, extra);
    rec.SpaceAbove = above + ascent >= rec.Height && rec.Height > 0 ? MulDiv(rec.Height, 4, 5) : above + ascent;
    rec.Flags = flags;
    rec.Reserved = LaidExtent(par);
    if (par.HasOwnState(wpps::Hidden)) rec.Flags |= wpvl::Repeated;
    if (st.LastLineIndex < 0 || st.FreshPage) rec.Flags |= wpvl::FirstOnPage;
    const int32_t index = page.AddLine(rec);
    TWPLineRecord& pl = par.MutableLines()[size_t(lineNr)];
    pl.Height = h;
    pl.Page = st.PageIndex - restartPage_;
    if (pl.PageLineNr == 0) pl.PageLineNr = index + 1;
    st.LastLineIndex = index;
    st.FreshPage = false;
    st.Y += rec.Height + rec.Extra;
    st.PendingSpace = 0;
    const int32_t bottom = rec.Y + rec.Height + rec.Extra;
    UsedHeight = std::max(UsedHeight, bottom);
    if (end > start || metricsAttrs_.InCell(par)) UsedHeightText = std::max(UsedHeightText, bottom);
    lastPage_ = std::max(lastPage_, st.PageIndex);
}

void TWPReformatRun::LayoutText(TParagraph& par, TWPLayoutState& st, int32_t /*level*/)
{
    if (&par == startPar_ && resumeLine_ > 0) {
        // The paragraph began pages before the run's first one, where it keeps its lines, its
        // number and its first page; no keep or widow rule moves a paragraph of three pages.
        const int32_t fromLine = resumeLine_;
        resumeLine_ = 0;
        currentPar_ = &par;
        parStarted_ = true;
        // The count kept for a page that begins inside a paragraph includes that first line.
        --st.LineCounter;
        if (par.HasOwnState(wpps::NeedsReformat)) {
            engine_.InitializePar(block_, par, 0, par.CharCount() - 1);
            par.SetOwnState(wpps::NeedsReformat, false);
        }
        int32_t numberLevel = 0;
        bool isOutline = false;
        Metrics m;
        ReadParagraphMetrics(par, par.GetNumberingStyle(numberLevel, isOutline), m);
        m.Pad[0] += st.PaddingLeft;
        m.Pad[1] += st.PaddingTop;
        m.Pad[2] += st.PaddingRight;
        m.Pad[3] += st.PaddingBottom;
        int32_t alignment = par.GetAttrDef(WPAT::Alignment, 0), own = 0;
        if (par.HasOwnState(wpps::RightToLeft) && par.GetOwnAttr(WPAT::Alignment, own) && own == 2) alignment = 0;
        if (alignment == 3 && doc_.HasFormatOptionEx(wpfDisableJustifiedText)) alignment = 0;
        if (doc_.Layout.Has(wpfXMLOutlineMode)) alignment = 0;
        par.EnsureLayoutArray();
        lastBorderHash_ = par.GetBorderHash();
        LayoutLines(par, st, m, alignment, false, -1, fromLine);
        currentPar_ = nullptr;
        return;
    }
    currentPar_ = &par;
    SetLineOffset(par, st);
    parStarted_ = false;
    parStartCarry_.Numbering = numbering_;
    parStartCarry_.SectionID = doc_.Layout.CurrentSectionID;
    parStartCarry_.RestartPage = restartPage_;
    parStartCarry_.LineCounter = st.LineCounter;
    parStartCarry_.Names = block_.NameLists(block_.ActiveNameList ^ 1);
    if (par.HasOwnState(wpps::NeedsReformat)) {
        engine_.InitializePar(block_, par, 0, par.CharCount() - 1);
        par.SetOwnState(wpps::NeedsReformat, false);
    }
    int32_t numberLevel = 0;
    bool isOutline = false;
    TWPTextStyle* num = par.GetNumberingStyle(numberLevel, isOutline);
    Metrics m;
    ReadParagraphMetrics(par, num, m);
    m.Pad[0] += st.PaddingLeft;
    m.Pad[1] += st.PaddingTop;
    m.Pad[2] += st.PaddingRight;
    m.Pad[3] += st.PaddingBottom;
    const bool outline = doc_.Layout.Has(wpfXMLOutlineMode);
    int32_t alignment = par.GetAttrDef(WPAT::Alignment, 0);
    int32_t own = 0;
    // All text is laid out left to right; the right alignment of a right-to-left paragraph
    // belongs to its direction and is left out.
    if (par.HasOwnState(wpps::RightToLeft) && par.GetOwnAttr(WPAT::Alignment, own) && own == 2) alignment = 0;
    if (alignment == 3 && doc_.HasFormatOptionEx(wpfDisableJustifiedText)) alignment = 0;
    if (outline) alignment = 0;
    UpdateNumbering(par, num, numberLevel);
    par.EnsureLayoutArray();
    const uint16_t hash = par.GetBorderHash();
    const bool continuesBox = hash != 0 && hash == lastBorderHash_;
    lastBorderHash_ = hash;
    par.SetFirstPage(st.PageIndex - restartPage_);

    const bool limited = st.BottomReserve >= -99000 && body_;
    const bool keep = !doc_.Layout.Has(wpfIgnoreKeep) && FlowAttr(par, kFlowKeep) != 0;
    const bool widows = doc_.Layout.Has(wpfAvoidWidows), orphans = doc_.Layout.Has(wpfAvoidOrphans);
    const bool snapshot = limited && (keep || widows || orphans);
    // The point the paragraph is laid out from again when a rule takes it back; each rule
    // takes it back at most once. A paragraph whose first line starts a page is not moved, so
    // that a run that starts at that page decides as this one does.
    TWPLayoutState saved = st;
    int32_t savedLines = Page(st).LineCount, savedImages = Page(st).ImageCount();
    TWPNumberingCounters savedNumbering = numbering_;
    int32_t savedLastPage = lastPage_;
    size_t savedNames = block_.NameLists(block_.ActiveNameList ^ 1).Count();
    int32_t forcedBreakAt = -1;
    bool moved = false, pulled = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The rules that may still take this try back, for the run that would stop inside it.
        takeBack_.Keep = snapshot && keep && !moved;
        takeBack_.WidowsOrOrphans = snapshot && ((widows && !moved) || (orphans && !pulled));
        LayoutLines(par, st, m, alignment, continuesBox, forcedBreakAt);
        takeBack_ = {};
        if (!snapshot || stop_ || par.Lines().empty()) break;
        // The page of the first line counts, not the page the paragraph was begun on: a first
        // line that did not fit there started the paragraph on the next page.
        const int32_t startPage = par.Lines()[0].Page + restartPage_;
        const bool atTop = par.Lines()[0].PageLineNr == 1;
        if (st.PageIndex != startPage + 1 && !(keep && st.PageIndex > startPage)) break;
        int32_t onFirst = 0, onLast = 0;
        for (const TWPLineRecord& l : par.Lines()) {
            if (l.Page + restartPage_ == startPage) ++onFirst;
            if (l.Page + restartPage_ == st.PageIndex) ++onLast;
        }
        const int32_t lines = par.LineCount();
        const int32_t secondLast = lines >= 2 ? par.Lines()[size_t(lines - 2)].Start : 0;
        bool moveWhole =
            !moved && !atTop && ((keep && st.PageIndex > startPage) || (widows && lines >= 2 && onFirst == 1));
        const bool pullSecondLast = !moveWhole && !pulled && orphans && lines >= 2 && onLast == 1 && secondLast > 0;
        if (!moveWhole && !pullSecondLast) break;
        if (!AllowRetry()) break;
        // Take the paragraph back and lay it out again.
        st = saved;
        Page(st).SetLineCount(savedLines);
        Page(st).SetImageCount(savedImages);
        numbering_ = savedNumbering;
        lastPage_ = savedLastPage;
        block_.NameLists(block_.ActiveNameList ^ 1).Truncate(savedNames);
        parStarted_ = false;
        if (moveWhole) {
            // On its new page the paragraph starts over as it does in a run that starts at
            // that page: a second line pulled over on the old page does not count there.
            moved = true;
            pulled = false;
            NewPage(st);
            forcedBreakAt = -1;
            saved = st;
            savedLines = Page(st).LineCount;
            savedImages = Page(st).ImageCount();
            savedLastPage = lastPage_;
        } else {
            pulled = true;
            forcedBreakAt = secondLast;
        }
    }
    currentPar_ = nullptr;
}

}  // namespace ov
