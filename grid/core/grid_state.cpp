// TGridState: comparing two states of a workbook.
#include "grid/core/grid_state.h"

namespace ov::grid {

namespace {

// In a state the sheets are held with empty Rows, so comparing them here covers names, sizes,
// print settings and objects; SameAs compares the cells. Which rows were marked as changed has no
// say, since any two TChangedRows compare equal.
bool SameData(const TGridWorkbook::TData& a, const TGridWorkbook::TData& b)
{
    if (a.Formats != b.Formats || a.Names != b.Names || a.DevMode != b.DevMode || a.ActiveSheet != b.ActiveSheet ||
        a.NextObjectId != b.NextObjectId || a.Date1904 != b.Date1904 || a.AutoRecalc != b.AutoRecalc ||
        a.Sheets.size() != b.Sheets.size())
        return false;
    if (!std::equal(std::begin(a.Palette), std::end(a.Palette), std::begin(b.Palette))) return false;
    // The sizes were found equal above, so one index serves both lists; the sheets are compared by
    // contents, not by pointer.
    for (size_t i = 0; i < a.Sheets.size(); ++i)
        if (!(*a.Sheets[i] == *b.Sheets[i])) return false;
    return true;
}

bool SameBlock(const std::shared_ptr<const TGridState::TBlock>& a, const std::shared_ptr<const TGridState::TBlock>& b)
{
    // Blocks two states share are the same object, so after a small edit nearly every pair ends
    // here without a look at its cells.
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

}  // namespace

bool TGridState::SameAs(const TGridState& other) const
{
    if (!SameData(Data, other.Data) || Cells.size() != other.Cells.size()) return false;
    for (size_t s = 0; s < Cells.size(); ++s) {
        const TBlocks& a = Cells[s];
        const TBlocks& b = other.Cells[s];
        // The shorter list is read as if null blocks followed, so lists of 3 and 5 blocks are
        // equal if the first 3 match and the last 2 are null.
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
            if (!SameBlock(i < a.size() ? a[i] : nullptr, i < b.size() ? b[i] : nullptr)) return false;
    }
    return true;
}

}  // namespace ov::grid
