// Table layout: the table's width and place, the widths of the cells, the rows with their
// height limits and vertical alignment, header rows repeated at the top of every page the
// table continues on, footer rows at the bottom of every page it leaves, and the keep rule.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "engine/layout/engine_paint.h"
#include "engine/layout/reformat_run.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Deeper tables are laid out as an outline, so that the nesting of a document never decides
// how deep the layout calls itself.
constexpr int32_t kMaxTableDepth = 12;
constexpr int32_t kNoPageLimit = -100000;
constexpr int32_t kMaxRepeatedHeaderRows = 3;
constexpr int kStateAutoFitRow = 19;
constexpr int kStateCellCut = 35;

bool IsRow(const TParagraph* p)
{
    return p && p->ParagraphType() == wpptRow;
}

// A picture placed beside a paragraph, which a cell holds inside it; a page object keeps its
// place on the page.
bool BesideParagraph(const TWPVirtPageImage& image)
{
    return image.TextObj != nullptr && !(image.TextObj->Mode & wpobjmode::RelativeToPage);
}

// Measures a cell's paragraphs for the automatic widths, as the layout measures them.
class CellMeasure : public IWPParagraphMeasure {
public:
    CellMeasure(TWPRTFEnginePaint& engine, TWPRTFDataBlock& block) : engine_(engine), block_(block) { }
    void MeasureUnlimited(TParagraph& par) override
    {
        engine_.InitializePar(block_, par, 0, par.CharCount() - 1);
        par.ExcludeState(wpps::NeedsReformat);
    }

private:
    TWPRTFEnginePaint& engine_;
    TWPRTFDataBlock& block_;
};

// A cell with neither a width nor a percentage of its own, that continues no merge.
bool HasCellWithoutWidth(const std::vector<TParagraph*>& rows)
{
    for (const TParagraph* r : rows) {
        if (!IsRow(r)) continue;
        for (const TParagraph* c = r->FirstChild(); c; c = c->Next()) {
            int32_t v = 0;
            if (c->HasOwnState(wpps::MergedLeft)) continue;
            if (!(c->GetOwnAttr(WPAT::COLWIDTH, v) && v > 0) && !(c->GetOwnAttr(WPAT::COLWIDTH_PC, v) && v > 0))
                return true;
        }
    }
    return false;
}

}  // namespace

TWPReformatRun::Snapshot TWPReformatRun::TakeSnapshot(const TWPLayoutState& st)
{
    Snapshot s;
    s.State = st;
    s.Lines = Page(st).LineCount;
    s.Images = Page(st).ImageCount();
    s.LastPage = lastPage_;
    s.Numbering = numbering_;
    s.Names = block_.NameLists(block_.ActiveNameList ^ 1).Count();
    s.BorderHash = lastBorderHash_;
    s.Stretches = stretches_.size();
    return s;
}

void TWPReformatRun::RollBack(const Snapshot& snap, TWPLayoutState& st)
{
    st = snap.State;
    Page(st).SetLineCount(snap.Lines);
    Page(st).SetImageCount(snap.Images);
    lastPage_ = snap.LastPage;
    numbering_ = snap.Numbering;
    block_.NameLists(block_.ActiveNameList ^ 1).Truncate(snap.Names);
    lastBorderHash_ = snap.BorderHash;
    while (stretches_.size() > snap.Stretches) {
        const FrameStretch& f = stretches_.back();
        TWPLayoutState at = st;
        at.PageIndex = f.PageIndex;
        TWPVirtPage& page = Page(at);
        if (f.Line < page.LineCount) page.Lines[size_t(f.Line)].Height = f.Height;
        stretches_.pop_back();
    }
}

int32_t TWPReformatRun::BottomPadding(const TWPVirtPageImage& image) const
{
    // As the lines of a cell's paragraph keep it: the cell's least padding where it has none.
    const TParagraph* par = image.TextObj ? image.TextObj->ParentPar : nullptr;
    const int32_t padding = par != nullptr ? par->Paddings()[3] : 0;
    if (padding > 0) return padding;
    return doc_.Layout.Has(wpNoMinimumCellPadding) ? 0 : pixelUnit_;
}

void TWPReformatRun::LayoutRow(TParagraph& row, TWPLayoutState& st, int32_t level, int32_t tableX, int32_t tableWidth,
                               uint32_t flags, bool singleRow, bool autoWidths)
{
    // A hidden row is laid out and painted, but all its records are passed by by the page
    // queries and hit tests, as the lines of a hidden paragraph are.
    if (row.HasOwnState(wpps::Hidden)) flags |= wpvl::Repeated;
    TWPVirtPage& page = Page(st);
    const int32_t top = st.Y;
    // The row's own record comes before its cells' records: a frame record that outlines the
    // whole row (the row indicator is painted from it); its height is set at the row's end.
    TWPVirtPageLine rowRecord;
    rowRecord.Paragraph = &row;
    rowRecord.Flags = wpvl::Frame;
    rowRecord.X = ColumnLeft(st) + tableX;
    rowRecord.Y = ColumnTop(st) + top;
    rowRecord.Width = tableWidth;
    const int32_t rowLine = page.AddLine(rowRecord);
    const int32_t firstLine = page.LineCount;
    // The cells: every child of the row (a child that is no cell is laid out as one).
    std::vector<TParagraph*> cells;
    for (TParagraph* c = row.FirstChild(); c; c = c->Next()) cells.push_back(c);
    const int32_t n = int32_t(cells.size());
    if (n == 0) {
        if (row.CharCount() > 0) {
            TWPLayoutState cs = st;
            cs.X = tableX, cs.Width = tableWidth, cs.BottomReserve = kNoPageLimit;
            LayoutText(row, cs, level + 1);
            st.Y = std::max(st.Y, cs.Y);
        }
        return;
    }
    // Widths: fixed by the cell's attributes, or an equal share of what is left.
    std::vector<int32_t> width(size_t(n), 0);
    std::vector<bool> fixed(size_t(n), false);
    int32_t fixedSum = 0, flexible = 0;
    for (int32_t i = 0; i < n; ++i) {
        TParagraph& c = *cells[size_t(i)];
        // A cell merged into the one before keeps its column's width, which the cell it is
        // merged into takes over below; without a width of its own it adds nothing.
        const bool mergedLeft = c.HasOwnState(wpps::MergedLeft);
        int32_t tw = 0, pc = 0;
        if (mergedLeft && !(c.GetOwnAttr(WPAT::COLWIDTH, tw) && tw > 0) &&
            !(c.GetOwnAttr(WPAT::COLWIDTH_PC, pc) && pc > 0)) {
            fixed[size_t(i)] = true;
            continue;
        }
        if (c.GetOwnAttr(WPAT::COLWIDTH, tw) && tw > 0) {
            width[size_t(i)] = std::max(1, MulDiv(tw, xRes_, 1440));
            fixed[size_t(i)] = true;
        } else if (c.GetOwnAttr(WPAT::COLWIDTH_PC, pc) && pc > 0) {
            width[size_t(i)] = std::max(1, int32_t(int64_t(tableWidth) * std::min(pc, 10000) / 10000));
            fixed[size_t(i)] = true;
        } else if (singleRow && row.HasOwnState(kStateAutoFitRow) && !c.HasChildren()) {
            // A one-row table that fits its contents: a cell of one character (or of one
            // unbreakable width) is as wide as that, with room for the caret on both sides.
            if (c.HasOwnState(wpps::NeedsReformat) || c.MaxWidth() == 0) {
                engine_.InitializePar(block_, c, 0, c.CharCount() - 1);
                c.ExcludeState(wpps::NeedsReformat);
            }
            if ((c.CharCount() <= 1 || c.MinWidth() == c.MaxWidth()) && c.MinWidth() < (tableWidth - fixedSum) / n) {
                width[size_t(i)] = c.MinWidth() + 2 * pixelUnit_;
                fixed[size_t(i)] = true;
            }
        }
        if (fixed[size_t(i)])
            fixedSum += width[size_t(i)];
        else
            ++flexible;
    }
    const int32_t free = std::max(0, tableWidth - fixedSum);
    const int32_t share = free / std::max(1, flexible);
    // Automatic widths: each cell's measured width with room for the caret on both sides;
    // the widest cell takes what is over or missing, unless that would halve it, when all
    // are scaled to the free width.
    std::vector<int64_t> want(size_t(n), 0);
    int64_t wantSum = 0;
    int32_t widest = -1;
    for (int32_t i = 0; i < n && autoWidths && n > 1; ++i) {
        if (fixed[size_t(i)]) continue;
        const auto known = autoCellWidths_.find(cells[size_t(i)]);
        const int32_t measured = known != autoCellWidths_.end() ? known->second : cells[size_t(i)]->Width();
        want[size_t(i)] = int64_t(std::max(1, measured)) + 2 * pixelUnit_;
        wantSum += want[size_t(i)];
        if (widest < 0 || want[size_t(i)] > want[size_t(widest)]) widest = i;
    }
    if (widest >= 0) {
        const int64_t diff = int64_t(free) - wantSum;
        if (want[size_t(widest)] + diff >= std::max<int64_t>(1, want[size_t(widest)] / 2)) {
            want[size_t(widest)] += diff;
        } else {
            int64_t given = 0;
            int32_t last = -1;
            for (int32_t i = 0; i < n; ++i) {
                if (fixed[size_t(i)]) continue;
                want[size_t(i)] = std::max<int64_t>(1, int64_t(free) * want[size_t(i)] / wantSum);
                given += want[size_t(i)];
                last = i;
            }
            want[size_t(last)] = std::max<int64_t>(1, want[size_t(last)] + free - given);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (fixed[size_t(i)]) continue;
        width[size_t(i)] = n == 1 ? tableWidth : widest >= 0 ? int32_t(want[size_t(i)]) : share;
    }
    // A merged master takes the widths of the cells that continue it.
    for (int32_t i = n - 1; i > 0; --i) {
        if (!cells[size_t(i)]->HasOwnState(wpps::MergedLeft)) continue;
        int32_t j = i - 1;
        while (j > 0 && cells[size_t(j)]->HasOwnState(wpps::MergedLeft)) --j;
        width[size_t(j)] += width[size_t(i)];
        width[size_t(i)] = 0;
    }
    // Cells past the table's width are cut (unless the document lets them stick out). A cell
    // that would begin at or past the edge would be cut to nothing and its text never shown:
    // then the row is squeezed into the width instead, every cell in proportion.
    const bool clip = !doc_.Layout.Has(wpDontClipCells);
    if (clip) {
        int64_t total = 0;
        bool lost = false;
        for (int32_t i = 0; i < n; ++i) {
            if (width[size_t(i)] > 0 && total >= tableWidth) lost = true;
            total += width[size_t(i)];
        }
        if (lost) {
            int32_t given = 0, last = -1;
            for (int32_t i = 0; i < n; ++i) {
                if (width[size_t(i)] == 0) continue;
                width[size_t(i)] = std::max<int32_t>(1, int32_t(int64_t(width[size_t(i)]) * tableWidth / total));
                given += width[size_t(i)];
                last = i;
            }
            if (last >= 0) width[size_t(last)] = std::max(1, width[size_t(last)] + tableWidth - given);
        }
    }
    int32_t left = 0;
    for (int32_t i = 0; i < n; ++i) {
        TParagraph& c = *cells[size_t(i)];
        c.ExcludeState(kStateCellCut);
        if (clip && left + width[size_t(i)] > tableWidth) {
            width[size_t(i)] = std::max(0, tableWidth - left);
            if (width[size_t(i)] == 0 && !c.HasOwnState(wpps::MergedLeft)) c.IncludeState(kStateCellCut);
        }
        c.SetWidth(width[size_t(i)]);
        c.SetMeasuredWidth(MulDiv(width[size_t(i)], 1440, xRes_));
        left += width[size_t(i)];
    }

    // The contents of each cell, from the row's top, without a page limit.
    struct CellLines {
        int32_t From = 0, To = 0, Bottom = 0;
        int32_t ImagesFrom = 0, ImagesTo = 0;  // the pictures its paragraphs placed
    };
    std::vector<CellLines> laid(static_cast<size_t>(n), CellLines {});
    int32_t bottom = top;
    int32_t x = tableX;
    for (int32_t i = 0; i < n; ++i) {
        TParagraph& c = *cells[size_t(i)];
        const int32_t w = width[size_t(i)];
        CellLines& cl = laid[size_t(i)];
        cl.From = cl.To = Page(st).LineCount;
        cl.ImagesFrom = cl.ImagesTo = Page(st).ImageCount();
        cl.Bottom = top;
        // Also a cell that shows nothing (cut off, or inside a merge) is on the row's page: an
        // edit in it lays out from there.
        c.SetFirstPage(st.PageIndex - restartPage_);
        if (w > 0 && !c.HasOwnState(wpps::MergedAbove)) {
            TWPLayoutState cs = st;
            cs.X = x;
            cs.Width = w;
            cs.StartWidth = w;
            cs.Y = top;
            cs.BottomReserve = kNoPageLimit;
            cs.PendingSpace = 0;
            cs.LastLineIndex = -1;  // a cell is a frame: its first line is marked as the first it places
            cs.PaddingLeft = cs.PaddingRight = cs.PaddingTop = cs.PaddingBottom = 0;
            cs.CellTop = top;
            // A cell is a box of its own: its first paragraph never continues the bordered
            // box of the cell before it, whose borders are the same on most tables.
            lastBorderHash_ = 0;
            if (c.CharCount() > 0 || !c.HasChildren()) LayoutText(c, cs, level + 1);
            if (c.HasChildren()) ReformatParagraphs(c.FirstChild(), cs, level + 1);
            cl.To = Page(st).LineCount;
            cl.Bottom = cs.Y;
            // The cell holds the pictures beside its paragraphs: the row grows to their bottom and
            // the paragraph's padding below it.
            cl.ImagesTo = Page(st).ImageCount();
            for (int32_t k = cl.ImagesFrom; k < cl.ImagesTo; ++k) {
                const TWPVirtPageImage& image = *Page(st).GetImage(k);
                if (!BesideParagraph(image)) continue;
                cl.Bottom = std::max(cl.Bottom, image.Y + image.Height + BottomPadding(image) - ColumnTop(st));
            }
            bottom = std::max(bottom, cl.Bottom);
        }
        x += w;
    }
    // Height limits of the row (twips).
    int32_t minHeight = 0, maxHeight = 0;
    if (!doc_.Layout.Has(wpfIgnoreMinimumRowheight)) row.GetOwnAttr(WPAT::BoxMinHeight, minHeight);
    if (!doc_.Layout.Has(wpfIgnoreMaximumRowheight)) row.GetOwnAttr(WPAT::BoxMaxHeight, maxHeight);
    if (minHeight > 0) bottom = std::max(bottom, top + MulDiv(minHeight, yRes_, 1440));
    if (maxHeight > 0) {
        const int32_t cut = top + MulDiv(maxHeight, yRes_, 1440);
        if (bottom > cut) {
            // Lines that start below the cut are not shown.
            TWPVirtPage& pg = Page(st);
            std::vector<TWPVirtPageLine> kept(pg.Lines.begin(), pg.Lines.begin() + firstLine);
            // (the row's own record, before firstLine, is kept)
            const int32_t cutY = ColumnTop(st) + cut;
            for (int32_t k = firstLine; k < pg.LineCount; ++k)
                if (pg.Lines[size_t(k)].Y < cutY) kept.push_back(pg.Lines[size_t(k)]);
            pg.SetLineCount(0);
            for (const auto& l : kept) pg.AddLine(l);
            for (CellLines& cl : laid) {
                cl.From = std::min(cl.From, pg.LineCount);
                cl.To = std::min(cl.To, pg.LineCount);
                cl.Bottom = std::min(cl.Bottom, cut);
            }
            bottom = cut;
        }
    }
    // Vertical alignment: centred or bottom cells move down by the free height.
    const bool vertical = !doc_.HasFormatOptionEx(wpfIgnoreVertAlignment);
    TWPVirtPage& pg = Page(st);
    for (int32_t i = 0; i < n && vertical; ++i) {
        const int32_t align = cells[size_t(i)]->GetAttrDef(WPAT::VertAlignment, 0);
        const CellLines& cl = laid[size_t(i)];
        if ((align != 1 && align != 2) || cl.From >= cl.To) continue;
        const int32_t d = bottom - cl.Bottom;
        const int32_t shift = align == 1 ? d / 2 : d;
        const int32_t to = std::min(cl.To, pg.LineCount);
        if (d <= 0 || cl.From >= to) continue;
        for (int32_t k = cl.ImagesFrom; k < std::min(cl.ImagesTo, pg.ImageCount()); ++k) {
            TWPVirtPageImage& image = *pg.GetImage(k);
            if (!BesideParagraph(image)) continue;
            image.Y += shift;
            image.YOffset += shift;
        }
        // The cell's first line grows by the shift (its text moves down with its baseline, and
        // a click above the text still finds it); the lines after it move down; the last line
        // takes what is left below a centred cell. A cell that begins with a nested table
        // moves down whole.
        auto isText = [](const TWPVirtPageLine& l) { return !(l.Flags & wpvl::Frame); };
        TWPVirtPageLine& first = pg.Lines[size_t(cl.From)];
        const bool grow = isText(first);
        if (grow) {
            first.Height += shift;
            first.SpaceAbove += shift;
        }
        for (int32_t k = grow ? cl.From + 1 : cl.From; k < to; ++k) pg.Lines[size_t(k)].Y += shift;
        TWPVirtPageLine& last = pg.Lines[size_t(to - 1)];
        if (isText(last)) last.Extra += d - shift;
    }
    // Flags of the row's lines and the cell frames (box records), which the painter draws
    // the cell backgrounds and borders from.
    for (int32_t k = firstLine; k < pg.LineCount; ++k) pg.Lines[size_t(k)].Flags |= flags;
    pg.Lines[size_t(rowLine)].Flags |= flags;
    pg.Lines[size_t(rowLine)].Height = bottom - top;
    x = tableX;
    for (int32_t i = 0; i < n; ++i) {
        TParagraph& c = *cells[size_t(i)];
        bool continued = false;
        if (width[size_t(i)] > 0 && c.HasOwnState(wpps::MergedAbove)) {
            // A cell that continues a vertical merge: the frame of the merge above it on this
            // page (in the same place, ending at this row's top) reaches down to this row.
            const int32_t fx = ColumnLeft(st) + x, fy = ColumnTop(st) + top;
            for (int32_t k = firstLine - 1; k >= 0 && !continued; --k) {
                TWPVirtPageLine& f = pg.Lines[size_t(k)];
                if (!(f.Flags & wpvl::Box) || f.X != fx || f.Y + f.Height != fy) continue;
                // Only a frame of an earlier row of this table, not of a repeated header row.
                const TParagraph* above = f.Paragraph ? f.Paragraph->Parent() : nullptr;
                if ((f.Flags & wpvl::Repeated) || !above || above == &row || above->Parent() != row.Parent()) continue;
                stretches_.push_back({st.PageIndex, k, f.Height});
                f.Height = bottom - (f.Y - ColumnTop(st));
                continued = true;
            }
        }
        // A merge that began on an earlier page opens a frame of its own on this one, so that
        // the cell keeps its borders.
        if (width[size_t(i)] > 0 && !continued) {
            TWPVirtPageLine frame;
            frame.Paragraph = &c;
            frame.Flags = wpvl::Frame | wpvl::Box | flags;
            frame.X = ColumnLeft(st) + x;
            frame.Y = ColumnTop(st) + top;
            frame.Width = width[size_t(i)];
            frame.Height = bottom - top;
            frame.LineNr = 0;
            pg.AddLine(frame);
        }
        x += width[size_t(i)];
    }
    st.Y = bottom;
    st.PendingSpace = 0;
    st.FreshPage = false;
    UsedHeight = std::max(UsedHeight, ColumnTop(st) + bottom);
    UsedHeightText = std::max(UsedHeightText, ColumnTop(st) + bottom);
}

namespace {

// The cell of the row that holds a paragraph laid out inside it; -1 when there is none.
int32_t CellIndexOf(const TParagraph& row, const TParagraph* p)
{
    while (p && p->Parent() != &row) p = p->Parent();
    int32_t i = 0;
    for (const TParagraph* c = row.FirstChild(); c; c = c->Next(), ++i)
        if (c == p) return i;
    return -1;
}

// A frame record of the row: its own record or the frame of one of its cells.
bool IsRowFrame(const TParagraph& row, const TWPVirtPageLine& l)
{
    if (l.Paragraph == &row) return (l.Flags & wpvl::Frame) != 0;
    return (l.Flags & wpvl::Box) && l.Paragraph && l.Paragraph->Parent() == &row;
}

}  // namespace

bool TWPReformatRun::RowMayBreak(const TParagraph& row, bool tableKept) const
{
    if (!tableKept && doc_.Layout.Has(wpfDontBreakTableRows)) return false;
    return doc_.Layout.Has(wpfIgnoreKeep) || row.GetAttrDef(WPAT::ParKeep, 0) == 0;
}

void TWPReformatRun::CheckRowLines(const TWPLayoutState& st, const TParagraph& row, int32_t firstLine, int32_t cutY,
                                   bool& firstLinesFit, bool& allLinesFit)
{
    const TWPVirtPage& pg = Page(st);
    std::vector<bool> seen;
    firstLinesFit = allLinesFit = true;
    for (int32_t k = firstLine; k < pg.LineCount; ++k) {
        const TWPVirtPageLine& l = pg.Lines[size_t(k)];
        if (IsRowFrame(row, l)) continue;
        const bool fits = l.Y + l.Height <= cutY;
        allLinesFit = allLinesFit && fits;
        const int32_t c = CellIndexOf(row, l.Paragraph);
        if (c < 0) continue;
        if (seen.size() <= size_t(c)) seen.resize(size_t(c) + 1, false);
        if (seen[size_t(c)]) continue;
        seen[size_t(c)] = true;
        firstLinesFit = firstLinesFit && fits;
    }
}

void TWPReformatRun::SplitRow(TParagraph& row, TWPLayoutState& st, const Snapshot& before, bool atTop,
                              int32_t footerHeight, const std::function<void(TWPLayoutState&)>& nextPage)
{
    // The row's records as laid out without a page limit: the cell frames and the contents.
    TWPVirtPage* pg = &Page(st);
    std::vector<TWPVirtPageLine> frames;
    struct Content {
        int32_t Cell = 0;
        TWPVirtPageLine Line;
        // The pictures beside the line's paragraph, which go where its first line goes, and the
        // bottom of those that stand in the cell.
        std::vector<std::unique_ptr<TWPVirtPageImage>> Images;
        int32_t ImagesBottom = INT32_MIN;
    };
    std::vector<Content> contents;
    int32_t n = 0;
    for (const TParagraph* c = row.FirstChild(); c; c = c->Next()) ++n;
    const int32_t rowTop = ColumnTop(before.State) + before.State.Y;
    int32_t contentTop = INT32_MAX, contentBottom = rowTop, rowBottom = rowTop;
    for (int32_t k = before.Lines; k < pg->LineCount; ++k) {
        const TWPVirtPageLine& l = pg->Lines[size_t(k)];
        if (IsRowFrame(row, l)) {
            frames.push_back(l);
            rowBottom = std::max(rowBottom, l.Y + l.Height);
            continue;
        }
        const int32_t c = CellIndexOf(row, l.Paragraph);
        Content& content = contents.emplace_back();
        content.Cell = c < 0 ? n : c;
        content.Line = l;
        contentTop = std::min(contentTop, l.Y);
        contentBottom = std::max(contentBottom, l.Y + l.Height);
    }
    if (contents.empty()) return;
    // Each picture the row's paragraphs placed goes with its paragraph's first line.
    for (std::unique_ptr<TWPVirtPageImage>& image : pg->TakeImages(before.Images)) {
        const TParagraph* anchor = image->TextObj ? image->TextObj->ParentPar : nullptr;
        Content* with = nullptr;
        for (Content& content : contents)
            if (anchor != nullptr && content.Line.Paragraph == anchor && !(content.Line.Flags & wpvl::Frame)) {
                with = &content;
                break;
            }
        if (with == nullptr) {
            pg->PutImage(std::move(image));
            continue;
        }
        if (BesideParagraph(*image)) {
            const int32_t bottom = image->Y + image->Height + BottomPadding(*image);
            with->ImagesBottom = std::max(with->ImagesBottom, bottom);
            contentBottom = std::max(contentBottom, bottom);
        }
        with->Images.push_back(std::move(image));
    }
    const int32_t padTop = std::max(0, contentTop - rowTop);
    const int32_t padBottom = std::max(0, rowBottom - contentBottom);
    pg->SetLineCount(before.Lines);

    // The contents in runs of one cell each: a cell's lines are placed in order, so each run
    // keeps the index of its first line not placed yet, and a part looks at each run once
    // past its placed lines. A row taller than many pages so costs its lines plus its parts
    // times its runs, not its parts times its lines.
    struct Run {
        size_t Next, End;
        size_t Cell;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < contents.size(); ++i)
        if (runs.empty() || runs.back().Cell != size_t(contents[i].Cell))
            runs.push_back({i, i + 1, size_t(contents[i].Cell)});
        else
            runs.back().End = i + 1;

    std::vector<int32_t> shift(size_t(n) + 1, 0);
    int32_t partTop = rowTop;
    bool fresh = atTop;
    for (size_t part = 0;; ++part) {
        // A part that starts a page places a line of every cell with lines left, so there are
        // never more parts than lines; should that fail, the rest stays on this page, not lost.
        const bool lastPart = part > contents.size() + 1;
        if (lastPart) doc_.FireProgress(12, "Problem in Text: a table row placed past the page's end");
        const int32_t cut = ColumnBottom(st) - footerHeight;
        std::vector<bool> full(size_t(n) + 1, false), placedHere(size_t(n) + 1, false);
        bool rest = false;
        int32_t bottom = partTop;
        // Each part of the row has its own row record, before the part's lines.
        int32_t rowRecord = -1;
        for (TWPVirtPageLine f : frames) {
            if (f.Paragraph != &row) continue;
            f.Y = partTop;
            f.Height = 0;
            rowRecord = pg->AddLine(f);
        }
        for (Run& run : runs) {
            const size_t c = run.Cell;
            for (; run.Next < run.End; ++run.Next) {
                Content& content = contents[run.Next];
                TWPVirtPageLine l = content.Line;
                l.Y -= shift[c];
                // A line that passes the end goes on, with the rest of its cell; on a page the
                // part starts at the top of, each cell places at least one line so that the
                // row ends. A line with pictures beside its paragraph needs room for them too.
                const int32_t reach = std::max(l.Y + l.Height, content.ImagesBottom == INT32_MIN
                                                                   ? INT32_MIN
                                                                   : content.ImagesBottom - shift[c]);
                if (!lastPart && (full[c] || (reach > cut && !(fresh && !placedHere[c])))) {
                    full[c] = true;
                    rest = true;
                    break;
                }
                for (std::unique_ptr<TWPVirtPageImage>& image : content.Images) {
                    if (BesideParagraph(*image)) {
                        image->Y -= shift[c];
                        image->YOffset -= shift[c];
                    }
                    pg->PutImage(std::move(image));
                }
                content.Images.clear();
                bottom = std::max(bottom, reach);
                const int32_t index = pg->AddLine(l);
                if (!(l.Flags & wpvl::Box) && l.Paragraph && l.LineNr >= 0 &&
                    size_t(l.LineNr) < l.Paragraph->Lines().size()) {
                    TWPLineRecord& pl = l.Paragraph->MutableLines()[size_t(l.LineNr)];
                    pl.Page = st.PageIndex - restartPage_;
                    if (part > 0) pl.PageLineNr = index + 1;
                }
                placedHere[c] = true;
                bottom = std::max(bottom, l.Y + l.Height);
            }
        }
        // The last part ends under its lines with the bottom padding (or what is left of the
        // row's height), but not past the page's end: a row taller than a page (an exact
        // height, say) is cut there.
        const int32_t partBottom = rest ? std::max(bottom, partTop + padTop)
                                        : std::max(std::min(bottom + padBottom, std::max(bottom, cut)), partTop);
        if (rowRecord >= 0) pg->Lines[size_t(rowRecord)].Height = partBottom - partTop;
        for (TWPVirtPageLine f : frames) {
            if (f.Paragraph == &row) continue;  // placed before the part's contents
            f.Y = partTop;
            f.Height = partBottom - partTop;
            pg->AddLine(f);
        }
        st.Y = partBottom - ColumnTop(st);
        UsedHeight = std::max(UsedHeight, partBottom);
        UsedHeightText = std::max(UsedHeightText, partBottom);
        if (!rest) break;
        nextPage(st);
        if (stop_) return;
        pg = &Page(st);
        partTop = ColumnTop(st) + st.Y;
        fresh = true;
        // Each cell's next line comes right under the new part's top padding.
        std::vector<bool> set(size_t(n) + 1, false);
        for (const Run& run : runs) {
            const size_t c = run.Cell;
            if (run.Next == run.End || set[c]) continue;
            shift[c] = contents[run.Next].Line.Y - (partTop + padTop);
            set[c] = true;
        }
    }
}

bool TWPReformatRun::LayoutTable(TParagraph& table, TWPLayoutState& st, int32_t level)
{
    if (doc_.Layout.Has(wpfXMLOutlineMode) || tableDepth_ >= kMaxTableDepth) return false;
    ++tableDepth_;
    struct DepthGuard {
        int32_t& d;
        ~DepthGuard() { --d; }
    } guard {tableDepth_};

    // The rows: a row outside a table is a table of its own; a child of a table that is no
    // row is laid out as a row of one cell (a damaged file still lays out).
    std::vector<TParagraph*> rows;
    if (IsRow(&table))
        rows.push_back(&table);
    else
        for (TParagraph* r = table.FirstChild(); r; r = r->Next()) rows.push_back(r);
    std::vector<TParagraph*> headers, footers;
    for (TParagraph* r : rows) {
        if (!IsRow(r)) continue;
        if (r->HasOwnState(wpps::Header) && !doc_.HasFormatOptionEx(wpfNoTableHeaderRows))
            headers.push_back(r);
        else if (r->HasOwnState(wpps::Footer) && !doc_.HasFormatOptionEx(wpfNoTableFooterRows))
            footers.push_back(r);
    }
    // The header rows and the first body row hand a page break before them to the table: it
    // starts on a new page, unless it already stands at the top of one.
    TParagraph* firstBody = nullptr;
    bool breakBefore = false;
    for (TParagraph* r : rows) {
        if (!IsRow(r)) continue;
        const bool header = std::find(headers.begin(), headers.end(), r) != headers.end();
        const bool footer = std::find(footers.begin(), footers.end(), r) != footers.end();
        if (header) breakBefore = breakBefore || r->HasOwnState(wpps::PageBreak);
        if (header || footer) continue;
        firstBody = r;
        breakBefore = breakBefore || r->HasOwnState(wpps::PageBreak);
        break;
    }
    // A run that starts on a page that begins inside this table resumes it at the row that
    // begins the page; the table's start (its break, its room for the header rows) lies on
    // an earlier page.
    const bool limited = body_ && st.BottomReserve >= -99000;
    TParagraph* resumeRow = nullptr;
    if (resume_.Table == &table && level == 0 && tableDepth_ == 1 && limited &&
        std::find(rows.begin(), rows.end(), resume_.Row) != rows.end())
        resumeRow = resume_.Row;
    const TWPTableResume resumed = resume_;
    resume_ = {};
    if (breakBefore && !table.HasOwnState(wpps::PageBreak) && body_ && level == 0 && !resumeRow) {
        if (Page(st).LineCount > 0 && &table != startPar_) {
            NewPage(st);
            Page(st).FirstParagraph = &table;
        }
        // The page the table starts is marked as begun by a break, also when it was empty
        // already (a partial reformat that starts at the table finds it so).
        if (st.PageIndex > 0 && Page(st).LineCount == 0) Page(st).ForcedBreak = true;
    }
    if (headers.size() > size_t(kMaxRepeatedHeaderRows)) headers.resize(size_t(kMaxRepeatedHeaderRows));
    const std::vector<TParagraph*> ownHeaders = headers, ownFooters = footers;

    // Width and place (twips of the attributes in layout pixels).
    int32_t a = st.Width - pixelUnit_;
    int32_t x = st.X;
    int32_t w = a;
    int32_t v = 0;
    auto near = [&] {
        if (w > a && w < a + 3 * pixelUnit_) w = a;
    };
    const bool hasBoxWidth = table.GetOwnAttr(WPAT::BoxWidth, v) && v > 0;
    if (hasBoxWidth) {
        w = MulDiv(v, xRes_, 1440);
    } else if (table.GetOwnAttr(WPAT::BoxWidth_PC, v) && v > 0) {
        if (v > 10000) {
            table.SetAttr(WPAT::BoxWidth_PC, 10000);
            v = 10000;
        }
        w = int32_t(int64_t(a) * v / 10000);
    }
    near();
    if (table.GetOwnAttr(WPAT::BoxMinWidth, v) && v > 0)
        w = MulDiv(v, xRes_, 1440);
    else if (table.GetOwnAttr(WPAT::BoxMaxWidth, v) && v > 0)
        w = MulDiv(v, xRes_, 1440);
    near();
    if (table.GetOwnAttr(WPAT::BoxMarginLeft, v) && v > 0) {
        const int32_t m = std::max(0, std::min(MulDiv(v, xRes_, 1440), a - 10));
        x += m, a -= m, w -= m;
    } else if (v < 0) {
        // A negative indent (a row's \trleft of minus the cell gap, as most writers give it)
        // moves the table into the left margin, as far as the paper's edge, at its own width.
        const int32_t m = std::max(0, std::min(MulDiv(-v, xRes_, 1440), ColumnLeft(st) + st.X));
        x -= m, a += m;
    }
    if (table.GetOwnAttr(WPAT::BoxMarginRight, v) && v > 0) {
        const int32_t m = std::max(0, std::min(MulDiv(v, xRes_, 1440), a - 10));
        a -= m, w -= m;
    }
    if (w > 0 && (!doc_.HasFormatOptionEx(wpfKeepTablesInTextArea) || w < a)) a = w;
    a = std::max(1, std::min(a, st.Width - (x - st.X)));
    const int32_t align = table.GetAttrDef(WPAT::Box_Align, 0);
    if (align & 0x10)
        x = st.X + st.Width - a;
    else if (align & 0x08)
        x = st.X + (st.Width - a) / 2;
    table.SetWidth(a);

    // Cells without widths of their own take the automatic widths of a top-level table,
    // measured from their contents.
    bool autoWidths = false;
    if (tableDepth_ == 1 && level == 0 && rows.size() > 1 && !doc_.Layout.Has(wpDisableAutosizeTables) &&
        !table.HasOwnState(wpps::WidthsFixed) && HasCellWithoutWidth(rows)) {
        CellMeasure measure(engine_, block_);
        int32_t minimum = 0, maximum = 0;
        table.CalcAutoWidths(measure, a, true, minimum, maximum);
        table.SetWidth(a);
        autoWidths = true;
        autoCellWidths_.clear();
        for (const TParagraph* r : rows)
            if (IsRow(r))
                for (const TParagraph* c = r->FirstChild(); c; c = c->Next()) autoCellWidths_[c] = c->Width();
    }

    // The table's place and cell widths in one key (FNV-1a), so that a run resuming the table
    // on a later page finds out whether an edit changed them.
    uint64_t widthKey = 14695981039346656037ull;
    auto mix = [&widthKey](int64_t value) { widthKey = (widthKey ^ uint64_t(value)) * 1099511628211ull; };
    mix(x);
    mix(a);
    mix(autoWidths ? 1 : 0);
    for (const TParagraph* r : rows)
        if (IsRow(r))
            for (const TParagraph* c = r->FirstChild(); c; c = c->Next()) {
                const auto known = autoCellWidths_.find(c);
                mix(autoWidths && known != autoCellWidths_.end() ? known->second : -1);
            }
    if (resumeRow && resumed.Widths != widthKey) {
        // Pages before the resumed one hold the table with the widths it had: all is laid anew.
        resumeRefused_ = true;
        stop_ = true;
        return true;
    }

    const bool keep = !table.HasOwnState(wpps::PageBreak) && !breakBefore &&
        (doc_.Layout.Has(wpfDontBreakTables) ||
         (!doc_.Layout.Has(wpfIgnoreKeep) && table.GetOwnAttr(WPAT::ParKeep, v) && v != 0));
    const bool single = rows.size() == 1;

    // Whether the header and footer rows repeat, and the height the footer rows need on every
    // page the table leaves: decided where the table begins, by the rows laid out there. A run
    // that resumes the table on a later page takes what its start decided.
    int32_t footerHeight = 0;
    bool repeats = true;
    auto decideRepeats = [&] {
        headers = ownHeaders;
        footers = ownFooters;
        footerHeight = 0;
        repeats = true;
        if (resumeRow) {
            footerHeight = resumed.FooterHeight;
            repeats = resumed.Repeats;
            if (!repeats) headers.clear(), footers.clear();
            return;
        }
        if (!footers.empty() && limited) {
            const Snapshot trial = TakeSnapshot(st);
            TWPLayoutState t = st;
            for (TParagraph* f : footers) LayoutRow(*f, t, level, x, a, wpvl::Repeated, single, autoWidths);
            footerHeight = t.Y - st.Y;
            RollBack(trial, st);
        }
        // Header and footer rows are repeated only while they leave room for the table's other
        // rows: taller together than a page, they would fill every page the table goes on to and
        // push the rest of it past the pages' ends. They then stand once, as other rows do.
        if (limited && (!headers.empty() || !footers.empty())) {
            const Snapshot trial = TakeSnapshot(st);
            TWPLayoutState t = st;
            for (TParagraph* h : headers) LayoutRow(*h, t, level, x, a, wpvl::Repeated, single, autoWidths);
            const int32_t headerHeight = t.Y - st.Y;
            RollBack(trial, st);
            if (headerHeight + footerHeight + yRes_ / 10 > Page(st).Columns[0].Height) {
                repeats = false;
                headers.clear();
                footers.clear();
                footerHeight = 0;
            }
        }
    };
    decideRepeats();
    auto placeFooters = [&](TWPLayoutState& s) {
        for (TParagraph* f : footers) LayoutRow(*f, s, level, x, a, wpvl::Repeated, single, autoWidths);
        Page(s).FooterPlaced = !footers.empty();
    };
    auto placeHeaders = [&](TWPLayoutState& s) {
        for (TParagraph* h : headers) LayoutRow(*h, s, level, x, a, wpvl::Repeated, single, autoWidths);
        if (!headers.empty()) {
            Page(s).HeaderPlaced = true;
            Page(s).HeaderBottom = ColumnTop(s) + s.Y;
        }
    };

    // A table with header or footer rows that begins below a page's top starts on the next
    // page when its header rows, its first body row and its footer rows do not fit together
    // (with a tenth of an inch to spare): header rows never stand alone at a page's end.
    if (limited && (!headers.empty() || !footers.empty()) && Page(st).LineCount > 0 && st.Y > 0 && !resumeRow) {
        const Snapshot trial = TakeSnapshot(st);
        TWPLayoutState t = st;
        for (TParagraph* h : headers) LayoutRow(*h, t, level, x, a, 0, single, autoWidths);
        if (firstBody) LayoutRow(*firstBody, t, level, x, a, 0, single, autoWidths);
        const int32_t headHeight = t.Y - st.Y;
        RollBack(trial, st);
        if (ColumnTop(st) + st.Y + footerHeight + headHeight + yRes_ / 10 > ColumnBottom(st)) {
            // The table begins on the next page, as it does for a run that starts there.
            NewPage(st);
            if (level == 0) Page(st).FirstParagraph = &table;
            decideRepeats();
        }
    }

    // Pages that begin with a body row (not a part of a split row) are points a later run may
    // resume the table at: a top-level table that no keep rule may move as a whole.
    const bool resumable = limited && level == 0 && tableDepth_ == 1 && !keep;
    auto markResume = [&](const TWPLayoutState& s, TParagraph& r) {
        if (resumable) MarkResumePoint(s, {&table, &r, widthKey, repeats, footerHeight});
    };
    // The resumed page repeats the header rows as the run that moved the row there did.
    if (resumeRow) placeHeaders(st);
    const Snapshot start = TakeSnapshot(st);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t startPage = st.PageIndex;
        const bool startedAtTop = st.Y == 0 || Page(st).LineCount == 0;
        bool skipping = attempt == 0 && resumeRow != nullptr;
        for (TParagraph* r : rows) {
            if (skipping && r != resumeRow) continue;
            const bool resumedHere = skipping;
            skipping = false;
            const bool isFooter = std::find(footers.begin(), footers.end(), r) != footers.end();
            // Footer rows stand at the table's end on its last page (and at every break).
            if (isFooter) continue;
            if (!IsRow(r)) {
                // A stray child: one cell as wide as the table.
                TWPLayoutState cs = st;
                cs.X = x, cs.Width = a, cs.BottomReserve = kNoPageLimit;
                if (r->CharCount() > 0 || !r->HasChildren()) LayoutText(*r, cs, level + 1);
                if (r->HasChildren()) ReformatParagraphs(r->FirstChild(), cs, level + 1);
                st.Y = std::max(st.Y, cs.Y);
                continue;
            }
            const bool isHeader = std::find(headers.begin(), headers.end(), r) != headers.end() ||
                (r->HasOwnState(wpps::Header) && !doc_.HasFormatOptionEx(wpfNoTableHeaderRows));
            if (r->HasOwnState(wpps::PageBreak) && r != firstBody && r != rows.front() && !isHeader && limited &&
                !resumedHere) {
                placeFooters(st);
                NewPage(st);
                markResume(st, *r);
                placeHeaders(st);
            }
            Snapshot before = TakeSnapshot(st);
            bool atTop = st.Y == 0 || (Page(st).HeaderPlaced && ColumnTop(st) + st.Y <= Page(st).HeaderBottom);
            LayoutRow(*r, st, level, x, a, 0, single, autoWidths);
            auto overflows = [&] { return limited && ColumnTop(st) + st.Y + footerHeight > ColumnBottom(st); };
            const bool mayBreak = RowMayBreak(*r, keep);
            bool firstLinesFit = true, allLinesFit = true;
            if (overflows())
                CheckRowLines(st, *r, before.Lines, ColumnBottom(st) - footerHeight, firstLinesFit, allLinesFit);
            // A row is broken only where a line of it ends the page: one whose cells do not all
            // begin here, or that passes the end only by its padding or height, moves on whole.
            // Once the run may move nothing more, the row is broken where the page ends instead.
            const bool moveOn = overflows() && !atTop && (!mayBreak || !firstLinesFit || allLinesFit);
            const bool retriesSpent = moveOn && !AllowRetry();
            if (moveOn && !retriesSpent) {
                // The row does not fit under the rows above it: it moves to the next page, where
                // the header rows are repeated first.
                RollBack(before, st);
                placeFooters(st);
                NewPage(st);
                if (std::find(headers.begin(), headers.end(), r) == headers.end()) {
                    markResume(st, *r);
                    placeHeaders(st);
                }
                before = TakeSnapshot(st);
                atTop = true;
                LayoutRow(*r, st, level, x, a, 0, single, autoWidths);
            }
            // A row that stands at a page's top and still does not fit breaks, whatever keeps it:
            // it would fit on no other page either.
            if (overflows() && (mayBreak || atTop || retriesSpent)) {
                // The row goes on over the next pages: each cell's lines that pass the page's end
                // continue at the top of the next page, below the repeated header rows.
                SplitRow(*r, st, before, atTop, footerHeight, [&](TWPLayoutState& s) {
                    placeFooters(s);
                    NewPage(s);
                    placeHeaders(s);
                });
            }
            if (stop_) break;
        }
        for (TParagraph* f : footers) LayoutRow(*f, st, level, x, a, 0, single, autoWidths);
        // A kept table that left its page starts again on the next one, once.
        if (attempt == 0 && keep && limited && st.PageIndex > startPage && !startedAtTop) {
            RollBack(start, st);
            NewPage(st);
            // The table begins on that page, as it does for a run that starts there.
            if (level == 0) Page(st).FirstParagraph = &table;
            decideRepeats();
            continue;
        }
        break;
    }
    st.X = start.State.X;
    st.Width = start.State.Width;
    lastBorderHash_ = 0;  // the paragraph after the table starts a box of its own
    lastPage_ = std::max(lastPage_, st.PageIndex);
    return true;
}

}  // namespace ov
