// TWPReformatRun: one run of a block's reformat - the paragraph loop with its text branch
// (line breaking, tabs, alignment, line spacing, numbering counters), the moves to the next
// page with forced breaks, sections and keep rules, and floating objects.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <functional>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/layout_state.h"
#include "engine/model/inherited_attrs.h"
#include "engine/model/paragraph.h"

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPRTFEnginePaint;
class TWPTextObj;
class TWPTextStyle;
class TWPVirtPage;
class TWPVirtPageImage;
struct TRect;

class TWPReformatRun {
public:
    TWPReformatRun(TWPRTFDataBlock& block, TWPRTFDataCollection& doc, TWPRTFEnginePaint& engine,
                   TWPBlockLayoutImpl& layout);

    // Lays out from start (a top-level paragraph) at the state; stops after the page
    // stopPage when it is 0 or more.
    void Run(TParagraph* start, const TWPLayoutState& state, int32_t stopPage, const TWPRunCarry* carry);
    // The last page index the run used.
    int32_t LastPage() const { return lastPage_; }
    // The run laid out every paragraph (it did not stop at a page limit).
    bool Completed() const { return completed_; }
    // Where a run that did not complete stopped: the first paragraph it left as it was, and
    // the laid-out lines before it (what that paragraph's line offset is now).
    TParagraph* StoppedAt() const { return stoppedAt_; }
    int32_t StoppedLineCount() const { return stoppedLines_; }
    // A partial run: it may also stop inside a paragraph, at a line that begins a page after
    // stopPage where the line breaks meet the last layout again (the old page begins with that
    // line, from the same character). The paragraph then keeps its old lines from there on.
    void SetStopInsideParagraphs(bool on) { stopInsideParagraphs_ = on; }
    // A run of a long body that may leave the rest for the steps (ContinueLayout): past two
    // pages after stopPage it may also stop inside a long top-level paragraph, at a line that
    // begins a page; the rest of the paragraph then waits in one line that no page shows yet.
    // A Return in the middle of megabytes moves every line after it to another place, and this
    // lays out only the pages round it before the key shows.
    void SetMayLeaveRestForSteps(bool on) { mayLeaveRest_ = on; }
    bool LeftRestForSteps() const { return leftRest_; }
    // Whether a run can take par up at line: its lines before it cover its text up to the line's
    // start, each with characters of its own (Backspaces leave lines of none until the layout).
    static bool ResumesAt(const TParagraph& par, int32_t line);
    // The run starts at a page that begins with this line of its start paragraph (a top-level
    // text paragraph begun two pages earlier or more): the lines before it stay as they are.
    void ResumeAtLine(int32_t line) { resumeLine_ = line; }
    int32_t UsedHeight = 0;
    int32_t UsedHeightText = 0;

private:
    struct Metrics {
        int32_t IndentLeft = 0, IndentFirst = 0, IndentRight = 0;
        int32_t SpaceBefore = 0, SpaceAfter = 0;
        int32_t LineHeightPercent = 0, SpaceBetween = 0;
        int32_t Pad[4] = {};  // left, top, right, bottom
        bool Numbered = false;
    };
    struct OpenLine {
        int32_t Height = 0, Ascent = 0, Descent = 0;
    };

    void ReformatParagraphs(TParagraph* first, TWPLayoutState& st, int32_t level);
    // A table (or a row outside any table) with its widths, rows, repeated header and footer
    // rows and keep rule (table_layout.cpp). False when it is to be laid out as an outline.
    bool LayoutTable(TParagraph& table, TWPLayoutState& st, int32_t level);
    // One row at the state's position, its cells side by side, without a page limit; the
    // state's Y goes to the row's bottom. flags go onto every line the row adds. With
    // autoWidths, cells without widths of their own share the free width as the table's
    // automatic widths (already in each cell's Width) do.
    void LayoutRow(TParagraph& row, TWPLayoutState& st, int32_t level, int32_t tableX, int32_t tableWidth,
                   uint32_t flags, bool singleRow, bool autoWidths = false);
    struct Snapshot {
        TWPLayoutState State;
        int32_t Lines = 0, Images = 0, LastPage = 0;
        TWPNumberingCounters Numbering;
        size_t Names = 0;
        uint16_t BorderHash = 0;
        size_t Stretches = 0;
    };
    Snapshot TakeSnapshot(const TWPLayoutState& st);
    // Frames of earlier rows that a row stretched (a vertical merge reaching down to it), with
    // their heights before, so that taking the row back restores them.
    struct FrameStretch {
        int32_t PageIndex = 0, Line = 0, Height = 0;
    };
    std::vector<FrameStretch> stretches_;
    void RollBack(const Snapshot& snap, TWPLayoutState& st);
    int32_t tableDepth_ = 0;
    // The automatic widths CalcAutoWidths gave the cells of the top-level table being laid out:
    // a row laid out again (a repeated header or footer row, a row moved on) starts from them,
    // not from the widths its last layout wrote into the cells.
    std::unordered_map<const TParagraph*, int32_t> autoCellWidths_;
    // Table rows over page ends: whether the row may break, whether the first line of every
    // cell and all of the row's lines end above cutY, and the row's lines spread over as many
    // pages as they need.
    bool RowMayBreak(const TParagraph& row, bool tableKept) const;
    // The room a picture in a cell keeps below it, as the last line of its paragraph does.
    int32_t BottomPadding(const TWPVirtPageImage& image) const;
    void CheckRowLines(const TWPLayoutState& st, const TParagraph& row, int32_t firstLine, int32_t cutY,
                       bool& firstLinesFit, bool& allLinesFit);
    void SplitRow(TParagraph& row, TWPLayoutState& st, const Snapshot& before, bool atTop, int32_t footerHeight,
                  const std::function<void(TWPLayoutState&)>& nextPage);
    void LayoutText(TParagraph& par, TWPLayoutState& st, int32_t level);
    // The descendants of a folded paragraph: no lines, no space.
    void HideChildren(TParagraph& par, const TWPLayoutState& st);
    // Cuts the paragraph into lines from its first character; forcedBreakAt >= 0 ends a line
    // before that character.
    void LayoutLines(TParagraph& par, TWPLayoutState& st, const Metrics& m, int32_t alignment, bool continuesBox,
                     int32_t forcedBreakAt, int32_t fromLine = 0);
    // The lines of par from lineNr on, beginning at character start on a new page, are those of
    // the last layout (the old page begins with that line): they are put back and the run stops.
    bool MeetsLastLayout(TParagraph& par, const TWPLayoutState& st, int32_t lineNr, int32_t start);
    // The keep rules that may take the paragraph being laid out back once its lines are done:
    // keep together (whenever it goes on over a page), widow and orphan avoidance (when it ends
    // on the page after its first line's).
    struct TakeBack {
        bool Keep = false, WidowsOrOrphans = false;
    };
    TakeBack takeBack_;
    // A rule may still move the paragraph's lines (whose first one is laid out) now that one
    // begins page st.PageIndex: the run cannot stop there, as the last layout of the paragraph
    // is not yet known.
    bool MayBeTakenBack(const TParagraph& par, const TWPLayoutState& st) const;
    int32_t TabWidth(TParagraph& par, const Metrics& m, int32_t i, int32_t x, int32_t frameLeft, int32_t rightLimit,
                     int32_t lineStartBase, bool firstTab, bool& breakable);
    void ReadParagraphMetrics(TParagraph& par, TWPTextStyle* numbering, Metrics& m) const;
    void UpdateNumbering(TParagraph& par, TWPTextStyle* style, int32_t level);
    // The height a line of the characters [start, end) needs before spacing, and its ascent.
    struct LineExtent {
        int32_t Height = 0, Ascent = 0;
    };
    static LineExtent NaturalLineHeight(const TParagraph& par, int32_t start, int32_t end);
    // known: NaturalLineHeight(par, start, end) when the caller has it already.
    void FinishLine(TParagraph& par, TWPLayoutState& st, const Metrics& m, int32_t lineNr, int32_t start, int32_t end,
                    int32_t x, int32_t textX, int32_t width, int32_t spaceAbove, int32_t extra, uint32_t flags,
                    bool firstLine, int32_t fixedHeight, const LineExtent* known = nullptr);
    char16_t DecimalCharacter() const;
    int32_t AutomaticDecimalShift(TParagraph& par, int32_t textLeft, int32_t x0, int32_t rightLimit);
    // A floating object's image on the page: a page object at its own place, a paragraph's
    // object below the paragraph's top (parTop) on the page; in a table cell (cell: the room of
    // its text on the page, of which the bottom is not used) inside it. The paragraph's text
    // stands from textLeft to textRight.
    void PlaceFloating(TWPTextObj& obj, TWPVirtPage& page, int32_t anchorX, int32_t parTop, int32_t frameLeft,
                       int32_t frameWidth, int32_t textLeft, int32_t textRight, const TRect* cell);
    // Whether the page would push the paragraph's object up over text above the paragraph's
    // top (parTop) to keep it on the page.
    bool PushedOverText(const TWPTextObj& obj, const TWPLayoutState& st, int32_t parTop);
    void PlaceBesideFrame(TWPTextObj& obj, const TWPVirtPage& page, int32_t frameLeft, int32_t frameWidth);
    void NewPage(TWPLayoutState& st);
    void EnterSection(TParagraph& par, TWPLayoutState& st);
    TWPVirtPage& Page(const TWPLayoutState& st);
    int32_t ColumnTop(const TWPLayoutState& st);
    int32_t ColumnBottom(const TWPLayoutState& st);
    int32_t ColumnLeft(const TWPLayoutState& st);
    void SaveCarry(int32_t pageIndex, const TWPLayoutState& st);
    // Whether the block's frame placed a text line (not one of a table's cells) on a page before
    // this one: a run that restarts there goes on as the run that laid those pages out did.
    bool FrameLineBefore(int32_t pageIndex) const;
    // Writes the laid-out lines before par, the state's count, as its line offset.
    void SetLineOffset(TParagraph& par, const TWPLayoutState& st);

    TWPRTFDataBlock& block_;
    TWPRTFDataCollection& doc_;
    TWPRTFEnginePaint& engine_;
    TWPBlockLayoutImpl& layout_;
    TWPBlockPages& pages_;
    bool body_;
    int32_t xRes_, yRes_;
    int32_t pixelUnit_ = 1;
    int32_t stopPage_ = -1;
    bool stopInsideParagraphs_ = false;
    bool mayLeaveRest_ = false, leftRest_ = false;
    int8_t longBody_ = -1;  // unknown until asked
    // Whether the rest of par may wait for the steps from the line that begins page st.PageIndex.
    bool LeavesRestAt(const TParagraph& par, const TWPLayoutState& st);
    int32_t resumeLine_ = 0;
    // The lines a paragraph had before the run laid it out again (only in a partial run), and
    // the characters they covered; the paragraph they are of, and the paragraphs the run has
    // laid out (their lines are no longer those of the last layout).
    std::vector<TWPLineRecord> oldLines_;
    int32_t oldChars_ = 0;
    const TParagraph* oldLinesPar_ = nullptr;
    std::unordered_set<const TParagraph*> laidByRun_;
    TParagraph* stoppedAt_ = nullptr;
    int32_t stoppedLines_ = 0;
    bool stop_ = false;
    bool completed_ = false;
    bool newPageGuard_ = false;
    int32_t emptyPages_ = 0;
    int32_t lastPage_ = 0;
    // Counts one retry: a paragraph or keep chain taken back by a keep rule, a table row moved
    // to the next page, a part of a row split over pages. False once the run's allowance is
    // spent (reported once): the caller then lays out as things stand, so the text still gets
    // its pages while a damaged tree cannot make the run go round for ever.
    bool AllowRetry();
    int64_t retries_ = 0;
    int64_t retryLimit_ = 0;
    bool retryLimitScaled_ = false;
    bool retriesReported_ = false;
    TParagraph* startPar_ = nullptr;
    TWPNumberingCounters numbering_;
    // The attributes the lines of a paragraph need, read at a cost that does not grow with its depth.
    mutable TWPInheritedAttrs metricsAttrs_;
    // The paddings the engine's paragraph setup reads, in the order it expects.
    TWPInheritedAttrs paddingAttrs_;
    // The keep attributes the page breaking reads for every paragraph.
    static constexpr size_t kFlowKeepN = 0, kFlowIsOutline = 1, kFlowKeep = 2;
    TWPInheritedAttrs flowAttrs_;
    int32_t FlowAttr(const TParagraph& par, size_t index);
    int32_t restartPage_ = 0;
    uint16_t lastBorderHash_ = 0;
    TParagraph* currentPar_ = nullptr;  // the paragraph being laid out (its first character still to come)
    bool parStarted_ = false;
    TWPRunCarry parStartCarry_;
    // The table and row a run that starts inside a table resumes at (no table otherwise).
    TWPTableResume resume_;
    // Set when the table the run was to resume has other widths now: the run stops and the
    // caller lays the whole block out.
    bool resumeRefused_ = false;
    // Records on the page's carry that the page begins with the row of the table.
    void MarkResumePoint(const TWPLayoutState& st, const TWPTableResume& resume);

public:
    bool ResumeRefused() const { return resumeRefused_; }
    // The default extent and ascent a paragraph's lines are laid out with (its lines without
    // characters of any height take them, and every line's page break tests them), in one word:
    // each line's page record keeps it in its spare field (Reserved), so that old lines are
    // taken again only while the paragraph still has them.
    static int32_t LaidExtent(const TParagraph& par)
    {
        return int32_t(uint32_t(par.DefaultAscent()) << 16 | par.DefaultExtent());
    }

private:
};

}  // namespace ov
