// TParagraph::CalcAutoWidths: automatic column widths of a table from the measured smallest
// and largest widths of its content. Widths are pixels at the properties' ResolutionX.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/row_col_array.h"

namespace ov {

namespace {

// Nested content deeper than this many levels below the computed node keeps the widths it
// has. Every level of nested tables computes its cells twice, so the work doubles per level;
// the bound keeps a table nested thousands of levels deep in a file from hanging the layout
// and from exhausting the call stack.
constexpr int32_t kMaxAutoWidthDepth = 16;

void Raise(int32_t& target, int32_t value)
{
    if (value > target) target = value;
}

// The last pass only hands out widths: every cell was measured by the passes before it, and
// its smallest and largest widths do not depend on the width it gets. Measuring again would
// walk the text of every cell a second time.
class KeepMeasuredWidths : public IWPParagraphMeasure {
public:
    void MeasureUnlimited(TParagraph&) override { }
};

int32_t Share(int64_t amount, int64_t weight, int64_t total)
{
    return total > 0 ? int32_t(amount * weight / total) : 0;
}

}  // namespace

int32_t TParagraph::CalcAutoWidths(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                                   int32_t& maximum)
{
    return CalcAutoWidthsAt(measure, width, setWidth, minimum, maximum, 0);
}

int32_t TParagraph::CalcAutoWidthsAt(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                                     int32_t& maximum, int32_t depth)
{
    if (type_ == wpptTable) return CalcTableAutoWidths(measure, width, setWidth, minimum, maximum, depth);
    if (type_ == wpptRow) return Width();
    if (depth > kMaxAutoWidthDepth) {
        if (setWidth) SetWidth(width);
        Raise(minimum, MinWidth());
        Raise(maximum, MaxWidth());
        return Width();
    }
    if (HasOwnState(wpps::NeedsReformat)) measure.MeasureUnlimited(*this);
    if (setWidth) SetWidth(width);
    Raise(minimum, MinWidth());
    Raise(maximum, MaxWidth());
    for (TParagraph* c = firstChild_; c; c = c->next_) {
        if (c->type_ == wpptTable) {
            c->CalcTableAutoWidths(measure, width, setWidth, minimum, maximum, depth + 1);
            continue;
        }
        // Every nested paragraph counts, with its own children, not only the first one.
        c->CalcAutoWidthsAt(measure, width, setWidth, minimum, maximum, depth + 1);
    }
    return Width();
}

int32_t TParagraph::CalcTableAutoWidths(IWPParagraphMeasure& measure, int32_t width, bool setWidth, int32_t& minimum,
                                        int32_t& maximum, int32_t depth)
{
    TWPRowColArray grid(this);
    if (depth > kMaxAutoWidthDepth || grid.TooLarge()) {
        // Too deep or too ragged to compute: the table keeps its widths.
        Raise(minimum, Width());
        Raise(maximum, Width());
        return Width();
    }
    const int32_t rows = grid.RowCount;
    const int32_t cols = grid.ColCount;

    // The usable width.
    int32_t usable = 0;
    int32_t own = 0;
    if (GetOwnAttr(WPAT::BoxWidth, own)) {
        usable = TwipsToScreen(own);
        if (width > 0) usable = std::min(usable, width);
    } else if (setWidth && GetOwnAttr(WPAT::BoxWidth_PC, own) && own >= 1) {
        usable = int32_t(int64_t(width) * own / 10000);
        if (width > 0) usable = std::min(usable, width);
    } else {
        usable = setWidth ? width : 0;
    }
    SetWidth(usable);
    if (cols < 1) {
        Raise(minimum, 0);
        return Width();
    }
    int64_t percentTotal = 0;
    for (int32_t c = 0; c < cols; ++c)
        if (TParagraph* cell = grid.GetCell(0, c)) percentTotal += cell->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0);
    if (percentTotal == 0) percentTotal = 10000;

    std::vector<int32_t> colMin(size_t(cols), 0), colMax(size_t(cols), 0), rightEdge(size_t(cols), 0);
    bool automatic = false;
    // The column where the run of merged cells that ends at (r, c) starts.
    auto runStart = [&](int32_t r, int32_t c) {
        while (c > 0 && (grid.GetFlags(r, c) & wprc::RunContinued)) --c;
        return c;
    };

    // The cells outside merge runs do not depend on the columns before them: they are
    // measured first, row by row, which walks the paragraphs in memory order.
    struct Measured {
        int32_t Min = 0;
        int32_t Max = 0;
        bool Fixed = false;
    };
    std::vector<Measured> measured(size_t(rows) * size_t(cols));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            TParagraph* cell = grid.GetCell(r, c);
            if (!cell || (grid.GetFlags(r, c) & (wprc::RunFirst | wprc::RunContinued))) continue;
            Measured& m = measured[size_t(r) * size_t(cols) + size_t(c)];
            int32_t avail = usable;
            int32_t v = 0;
            if (cell->GetOwnAttr(WPAT::COLWIDTH, v)) {
                // A table without a width of its own (an automatic nested one) takes the
                // fixed widths of its cells as they are.
                avail = usable > 0 ? std::min(usable, TwipsToScreen(v)) : TwipsToScreen(v);
                m.Fixed = true;
            } else if (!parent_ && cell->GetOwnAttr(WPAT::COLWIDTH_PC, v)) {
                int32_t w = int32_t(int64_t(usable) * v / percentTotal);
                if (w <= usable) {
                    avail = w;
                    m.Fixed = true;
                }
            }
            if (m.Fixed) m.Min = avail;
            cell->CalcAutoWidthsAt(measure, avail, m.Fixed, m.Min, m.Max, depth + 1);
        }

    for (int32_t c = 0; c < cols; ++c) {
        int32_t edge = 0;
        for (int32_t r = 0; r < rows; ++r) {
            TParagraph* cell = grid.GetCell(r, c);
            if (!cell) continue;
            uint16_t flags = grid.GetFlags(r, c);
            int32_t cellMin = 0, cellMax = 0;
            int32_t startCol = c - 1;
            bool fixed = false;
            if (!(flags & (wprc::RunFirst | wprc::RunContinued))) {
                const Measured& m = measured[size_t(r) * size_t(cols) + size_t(c)];
                cellMin = m.Min;
                cellMax = m.Max;
                fixed = m.Fixed;
            } else if (flags & wprc::RunLast) {
                int32_t first = runStart(r, c);
                startCol = first - 1;
                int32_t avail = usable - (first > 0 ? grid.GetPos(r, first - 1) : 0);
                if (TParagraph* owner = grid.GetCell(r, first))
                    owner->CalcAutoWidthsAt(measure, avail, false, cellMin, cellMax, depth + 1);
            }
            int32_t startPos = startCol >= 0 ? grid.GetPos(r, startCol) : 0;
            int32_t startValue = startCol >= 0 ? grid.GetValue(r, startCol) : 0;
            grid.SetPos(r, c, startPos + cellMin);
            grid.SetValue(r, c, startValue + cellMax);
            edge = std::max(edge, startPos + cellMin);
            Raise(colMin[size_t(c)], cellMin);
            Raise(colMax[size_t(c)], cellMax);
            if (fixed)
                grid.SetFlags(r, c, flags | wprc::FixedWidth);
            else
                automatic = true;
        }
        rightEdge[size_t(c)] = edge;
        for (int32_t r = 0; r < rows; ++r) grid.SetPos(r, c, edge);
    }

    const int32_t tableMin = rightEdge[size_t(cols - 1)];
    int32_t tableMax = 0;
    for (int32_t r = 0; r < rows; ++r) Raise(tableMax, grid.GetValue(r, cols - 1));
    Raise(minimum, tableMin);
    Raise(maximum, tableMax);

    if (!automatic) {
        SetOwnState(wpps::WidthsFixed, true);
        if (Width() > tableMin) {
            SetWidth(tableMin);
            SetAttr(WPAT::BoxWidth, ScreenToTwips(tableMin));
        }
        // Its columns are what they are: the room to share is the table's own width.
        usable = Width();
    }
    if (!setWidth) return Width();

    // Share out the room left over, or the room missing.
    auto shiftColumn = [&](int32_t c, int32_t delta) {
        for (int32_t r = 0; r < rows; ++r) grid.SetPos(r, c, grid.GetPos(r, c) + delta);
    };
    int64_t spare = int64_t(usable) - tableMin;
    if (cols > usable) {
        for (int32_t c = 0; c < cols; ++c)
            for (int32_t r = 0; r < rows; ++r) grid.SetPos(r, c, c + 1);
    } else if (spare < 0) {
        int64_t missing = -spare;
        if (cols == 1) {
            shiftColumn(0, int32_t(spare));
        } else {
            std::vector<bool> donor(size_t(cols), false);
            int64_t totalWeight = 0;
            int32_t lastDonor = -1;
            for (int32_t c = 0; c < cols; ++c) {
                int64_t average = int64_t(tableMin) * 2 / (3 * int64_t(cols));
                if (colMin[size_t(c)] >= average && colMax[size_t(c)] != colMin[size_t(c)]) {
                    donor[size_t(c)] = true;
                    totalWeight += colMax[size_t(c)];
                    lastDonor = c;
                }
            }
            int64_t given = 0;
            for (int32_t c = 0; c < cols; ++c) {
                int64_t share = 0;
                if (donor[size_t(c)])
                    share = c == lastDonor ? missing - given : Share(missing, colMax[size_t(c)], totalWeight);
                if (c == cols - 1) share = missing - given;
                if (share > colMin[size_t(c)] && c != cols - 1) share = 0;
                given += share;
                shiftColumn(c, int32_t(-given));
            }
        }
    } else if (spare > 0) {
        std::vector<int64_t> weight(size_t(cols), 0);
        int64_t totalWeight = 0;
        int32_t lastWeighted = -1;
        for (int32_t c = 0; c < cols; ++c)
            if (colMax[size_t(c)] > colMin[size_t(c)]) {
                weight[size_t(c)] = colMax[size_t(c)];
                totalWeight += weight[size_t(c)];
                lastWeighted = c;
            }
        if (totalWeight == 0) {
            int32_t pick = 0;
            for (int32_t c = cols - 1; c >= 0; --c)
                if (colMax[size_t(c)] != 0) {
                    pick = c;
                    break;
                }
            weight[size_t(pick)] = 1;
            totalWeight = 1;
            lastWeighted = pick;
        }
        const int64_t room = spare;
        int64_t added = 0;
        for (int32_t c = 0; c < cols; ++c) {
            int64_t amount = 0;
            if (c == lastWeighted || c == cols - 1) {
                amount = spare;
            } else if (weight[size_t(c)] > 0) {
                amount = std::min<int64_t>(Share(room, weight[size_t(c)], totalWeight),
                                           int64_t(colMax[size_t(c)]) - colMin[size_t(c)]);
            }
            amount = std::clamp<int64_t>(amount, 0, spare);
            spare -= amount;
            added += amount;
            shiftColumn(c, int32_t(added));
        }
    }

    // Every cell again, with its final width.
    KeepMeasuredWidths noMeasure;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            TParagraph* cell = grid.GetCell(r, c);
            if (!cell) continue;
            uint16_t flags = grid.GetFlags(r, c);
            int32_t dummyMin = 0, dummyMax = 0;
            if (flags & (wprc::RunFirst | wprc::RunContinued)) {
                if (!(flags & wprc::RunLast)) {
                    cell->SetWidth(0);
                    continue;
                }
                // The run's content lies in its first cell, which spans the run.
                int32_t first = runStart(r, c);
                int32_t right = cell->next_ ? grid.GetPos(r, c) : grid.GetPos(r, cols - 1);
                int32_t w = right - (first > 0 ? grid.GetPos(r, first - 1) : 0);
                cell->SetWidth(0);
                if (TParagraph* owner = grid.GetCell(r, first))
                    owner->CalcAutoWidthsAt(noMeasure, w, true, dummyMin, dummyMax, depth + 1);
                continue;
            }
            int32_t right = cell->next_ ? grid.GetPos(r, c) : grid.GetPos(r, cols - 1);
            int32_t w = right - (c > 0 ? grid.GetPos(r, c - 1) : 0);
            cell->CalcAutoWidthsAt(noMeasure, w, true, dummyMin, dummyMax, depth + 1);
        }
    }
    Raise(minimum, usable);
    Raise(maximum, usable);
    return Width();
}

}  // namespace ov
