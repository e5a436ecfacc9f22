// TWPRowColArray: the grid of a table's cells with the horizontal merge runs marked.
#include "engine/model/row_col_array.h"

#include "engine/model/paragraph.h"
#include "platform/core/exception.h"

namespace ov {

TWPRowColArray::TWPRowColArray(TParagraph* table) : Table(table)
{
    if (!table || table->ParagraphType() != wpptTable) throw Exception("TWPRowColArray can only be used with tables.");
    Build();
}

// Works in two passes: the first sizes the grid, the second fills it and marks the merge runs.
// Calling it again discards every position, value and flag set since.
void TWPRowColArray::Build()
{
    Entries.clear();
    EntryCount = 0;
    RowCount = 0;
    ColCount = 0;
    EqualCellCount = true;
    tooLarge_ = false;
    // -1 means no row has been seen yet; later rows are compared with the first one's cell count.
    int32_t firstCount = -1;
    for (TParagraph* child = Table->FirstChild(); child; child = child->Next()) {
        ++RowCount;
        if (child->ParagraphType() != wpptRow) continue;
        int32_t cells = child->ChildCount();
        if (firstCount < 0)
            firstCount = cells;
        else if (cells != firstCount)
            EqualCellCount = false;
        if (cells > ColCount) ColCount = cells;
    }
    if (RowCount < 1 || ColCount < 1) return;
    // Widened to 64 bits before multiplying, since 100000 rows by 100000 columns would overflow 32
    // bits. The counts stay set although the grid is left empty.
    if (int64_t(RowCount) * ColCount > kMaxEntries) {
        tooLarge_ = true;
        return;
    }
    // One entry more than the cells need: 3 rows by 4 columns give 13.
    EntryCount = RowCount * ColCount + 1;
    Entries.assign(size_t(EntryCount), Entry());

    // Counts only real rows, so other children leave no gap and the unused entries at the end keep
    // a null cell.
    int32_t r = 0;
    for (TParagraph* row = Table->FirstChild(); row; row = row->Next()) {
        if (row->ParagraphType() != wpptRow) continue;
        int32_t c = 0;
        Entry* pendingLast = nullptr;  // the last cell of the run so far
        Entry* runStart = nullptr;  // the cell a following continuation would join
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next(), ++c) {
            Entry* e = At(r, c);
            e->Cell = cell;
            if (!cell->HasOwnState(wpps::MergedLeft)) {
                // A run's end shows only at the next unmerged cell. For A, B merged, C merged, D:
                // A gets RunFirst, B and C RunContinued, and D's turn gives C RunLast.
                if (pendingLast) pendingLast->Flags |= wprc::RunLast;
                pendingLast = nullptr;
                runStart = e;
                continue;
            }
            if (c == 0) {
                // A continuation with nothing to continue starts a run of its own.
                cell->SetOwnState(wpps::MergedLeft, false);
                runStart = e;
                continue;
            }
            if (runStart) runStart->Flags |= wprc::RunFirst;
            e->Flags |= wprc::RunContinued;
            // No later cell will close the run, so it is closed here.
            if (!cell->Next()) {
                e->Flags |= wprc::RunLast;
                pendingLast = nullptr;
            } else {
                pendingLast = e;
            }
        }
        ++r;
    }
}

TWPRowColArray::Entry* TWPRowColArray::At(int32_t row, int32_t col)
{
    // The empty test matters for a table that is too large, whose counts are set without any
    // entries behind them.
    if (row < 0 || col < 0 || row >= RowCount || col >= ColCount || Entries.empty()) return nullptr;
    return &Entries[size_t(row) * size_t(ColCount) + size_t(col)];
}

const TWPRowColArray::Entry* TWPRowColArray::At(int32_t row, int32_t col) const
{
    return const_cast<TWPRowColArray*>(this)->At(row, col);
}

TParagraph* TWPRowColArray::GetCell(int32_t row, int32_t col) const
{
    const Entry* e = At(row, col);
    return e ? e->Cell : nullptr;
}

uint16_t TWPRowColArray::GetFlags(int32_t row, int32_t col) const
{
    const Entry* e = At(row, col);
    return e ? e->Flags : 0;
}

void TWPRowColArray::SetFlags(int32_t row, int32_t col, uint16_t flags)
{
    // Replaces the whole mask, run marks included; to add one flag, combine it with GetFlags
    // first.
    if (Entry* e = At(row, col)) e->Flags = flags;
}

int32_t TWPRowColArray::GetPos(int32_t row, int32_t col) const
{
    const Entry* e = At(row, col);
    return e ? e->Pos : 0;
}

void TWPRowColArray::SetPos(int32_t row, int32_t col, int32_t value)
{
    if (Entry* e = At(row, col)) e->Pos = value;
}

int32_t TWPRowColArray::GetValue(int32_t row, int32_t col) const
{
    const Entry* e = At(row, col);
    return e ? e->Value : 0;
}

void TWPRowColArray::SetValue(int32_t row, int32_t col, int32_t value)
{
    if (Entry* e = At(row, col)) e->Value = value;
}

}  // namespace ov
