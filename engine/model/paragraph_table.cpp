// TParagraph: tables in the paragraph tree - building rows, finding cells, rows and
// columns, merging and splitting cells, column-wide attributes and column widths.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/model/cell_frame_attrs.h"
#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/row_col_array.h"
#include "engine/model/rtf_props.h"
#include "engine/model/table_row_style.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Count of columns merged into a cell; kept beside the named attributes.
constexpr uint8_t kMergedColumnsAttr = 215;
constexpr int32_t kUndoActionStructure = 4;

// Round with halves to the even neighbour (the default rounding mode).
int32_t RoundEven(double value)
{
    return int32_t(std::nearbyint(value));
}

// Accepts null, so callers can pass next_ or PrevLink() straight in, and the end of a table reads
// as "no row".
bool IsRow(const TParagraph* p)
{
    return p && p->ParagraphType() == wpptRow;
}

// Own width of a cell in twips: its COLWIDTH, else its laid-out width.
int32_t OwnOrLaidOutWidth(const TParagraph& cell)
{
    int32_t w = 0;
    // An own COLWIDTH of 0 still counts as own and yields 0; the laid-out width is used when the
    // attribute is absent, not when it is zero.
    return cell.GetOwnAttr(WPAT::COLWIDTH, w) ? w : cell.GetCellWidthTwips();
}

// A merged cell has the outer borders of the cells it covers: its own left side, the right side
// of the cell merged into it, and a top or bottom side either of them has (the bottom of a cell
// over several rows is the one of the last row it covers). A side of its own that the other
// cell lacks stays.
void TakeOuterBorders(TParagraph& cell, const TParagraph& next)
{
    // A next cell without borders of its own changes nothing, so the early return also skips the
    // bottom sides of the rows below.
    if (OwnBorderFlags(next) == 0) return;
    TakeBorderSide(cell, next, kBorderSideTable[2]);
    // The top is filled in where the cell has none. The right side above is treated differently
    // because the merged cell now ends where next ended.
    if (!(OwnBorderFlags(cell) & kBorderSideTable[1].flag)) TakeBorderSide(cell, next, kBorderSideTable[1]);
    // Over several rows the bottom is the last row's: of the cells below either, not of next.
    const TParagraph* ownBottom = cell.LastVMergedCellBelow();
    // When the cell spans rows, next's own bottom edge lies inside the merged area and must not be
    // used. LastVMergedCellBelow() gives null if next does not span rows, which the loop skips.
    const TParagraph* nextBottom = ownBottom != nullptr ? next.LastVMergedCellBelow() : &next;
    for (const TParagraph* below : {ownBottom, nextBottom})
        if (below != nullptr && !(OwnBorderFlags(cell) & kBorderSideTable[3].flag) &&
            (OwnBorderFlags(*below) & kBorderSideTable[3].flag))
            TakeBorderSide(cell, *below, kBorderSideTable[3]);
}

// Turns the block's undo switch off for a scope and back on at its end.
class UndoPauseScope {
public:
    // was_ is false for a null owner or when recording is already off. The destructor therefore
    // needs no null test, and an inner scope does not turn recording on again while an outer one
    // still wants it off.
    explicit UndoPauseScope(IWPParagraphOwner* owner) : owner_(owner), was_(owner && owner->UndoRecording())
    {
        if (was_) owner_->SetUndoRecording(false);
    }
    ~UndoPauseScope()
    {
        if (was_) owner_->SetUndoRecording(true);
    }
    // A copy would switch recording back on at its own end, before the first scope is over.
    UndoPauseScope(const UndoPauseScope&) = delete;
    UndoPauseScope& operator=(const UndoPauseScope&) = delete;

private:
    IWPParagraphOwner* owner_;
    bool was_;
};

// Records the row's structure before a merge when the cursor's engine asks for undo.
void RecordRowUndo(TParagraph& row)
{
    IWPTableCursor* cursor = row.Owner() ? row.Owner()->TableCursor() : nullptr;
    // Without a cursor, or with its undo inactive, nothing is recorded and the merge goes ahead
    // all the same.
    if (!cursor || !cursor->UndoActive()) return;
    if (row.RTFProps() && row.RTFProps()->UndoOwner())
        row.RTFProps()->UndoOwner()->RecordUndo(row, kUndoActionStructure, kUndoAny);
}

}  // namespace

// --- building ---

TParagraph* TParagraph::CreateTable(TParagraph* par)
{
    // A row is refused because its children are taken as cells and its siblings as rows, so there
    // is no valid place for a table directly beside or below it.
    if (!par || par->type_ == wpptRow) return nullptr;
    auto* table = new TParagraph(par->Owner(), par->RTFProps());
    table->SetParagraphType(wpptTable);
    // Containers take the table in as their first child; beside any other paragraph it becomes the
    // next sibling. In a cell the table thus comes before the children that are already there.
    if (par->IsCell() || par->type_ == wpptALevel || par->type_ == wpptBLevel || par->type_ == wpptGroup)
        par->InsertFirstChild(table);
    else
        par->InsertNextPar(table);
    return table;
}

// Puts an empty row into the tree at once and hands back a builder that points to it. The caller
// adds the cells and then passes the builder to EndRow, which evens out the percentage widths.
std::unique_ptr<TWPTableRowStyle> TParagraph::BeginRow(TParagraph* previousRow, bool append)
{
    if (type_ != wpptTable) throw Exception("Execute BeginRow only for paragraphs created by CreateTable");
    auto builder = std::make_unique<TWPTableRowStyle>(this);
    auto* row = new TParagraph(Owner(), RTFProps());
    row->SetParagraphType(wpptRow);
    // append takes precedence over previousRow. A previousRow that is null, not a row or from
    // another table is ignored, and the new row then becomes the first child.
    if (append)
        AppendChild(row);
    else if (IsRow(previousRow) && previousRow->parent_ == this)
        previousRow->InsertNextPar(row);
    else
        InsertFirstChild(row);
    builder->Row = row;
    return builder;
}

// Consumes the builder from BeginRow and rescales the row's percentage widths so that they add up
// to 10000, that is hundredths of a percent. The row is already in the tree, so a null builder
// simply gives null.
TParagraph* TParagraph::EndRow(std::unique_ptr<TWPTableRowStyle> builder)
{
    if (!builder) return nullptr;
    TParagraph* row = builder->Row;
    TParagraph* first = row ? row->firstChild_ : builder->Table->firstChild_;
    int64_t sum = 0;
    for (TParagraph* c = first; c; c = c->next_) {
        int32_t v = 0;
        if (!c->IsCell()) continue;
        // A width in twips wins over a percentage: the percentage is dropped and stays out of the
        // sum the others are scaled by.
        if (c->HasOwnAttr(WPAT::COLWIDTH))
            c->DeleteAttr(WPAT::COLWIDTH_PC);
        else if (c->GetOwnAttr(WPAT::COLWIDTH_PC, v))
            sum += v;
    }
    // With no percentages the sum is 0; skipping the pass also avoids dividing by it.
    if (sum > 0) {
        int64_t visited = 0;
        int32_t given = 0;
        for (TParagraph* c = first; c; c = c->next_) {
            int32_t v = 0;
            if (!c->IsCell() || !c->GetOwnAttr(WPAT::COLWIDTH_PC, v)) continue;
            // The cell that uses up the remaining sum takes what is left of 10000, so rounding
            // cannot leave a gap. Shares of 1, 1, 1 become 3333, 3333 and 10000 - 6666 = 3334.
            // Comparing with the remainder instead of the last cell also works for 50, 50, 0,
            // which gives 5000, 5000, 0.
            int32_t share = (v == sum - visited) ? 10000 - given : RoundEven(10000.0 / double(sum) * v);
            visited += v;
            given += share;
            c->SetAttr(WPAT::COLWIDTH_PC, share);
        }
    }
    return row;
}

// Flags each child of a row as a cell, whatever its type. False means that this is no row or that
// it has no children.
bool TParagraph::MarkChildrenAsCells()
{
    if (type_ != wpptRow || !firstChild_) return false;
    for (TParagraph* c = firstChild_; c; c = c->next_) c->SetOwnState(wpps::IsCell, true);
    return true;
}

// --- navigation ---

TParagraph* TParagraph::Table() const
{
    // The search starts at the parent, so a table asked for its table gives the one it is nested
    // in, or null.
    for (TParagraph* p = parent_; p; p = p->parent_)
        if (p->type_ == wpptTable) return p;
    return nullptr;
}

TParagraph* TParagraph::Row() const
{
    for (TParagraph* p = parent_; p; p = p->parent_)
        if (p->type_ == wpptRow) return p;
    return nullptr;
}

TParagraph* TParagraph::OutermostTable() const
{
    TParagraph* found = nullptr;
    // Climbs to the root without stopping at a match; the last one found is the outermost.
    for (TParagraph* p = parent_; p; p = p->parent_)
        if (p->type_ == wpptTable) found = p;
    return found;
}

TParagraph* TParagraph::OutermostRow() const
{
    TParagraph* found = nullptr;
    for (TParagraph* p = parent_; p; p = p->parent_)
        if (p->type_ == wpptRow) found = p;
    return found;
}

TParagraph* TParagraph::GroupParagraph() const
{
    // Unlike Table() and Row(), this starts at the paragraph itself, so a group returns itself.
    for (const TParagraph* p = this; p; p = p->parent_)
        if (p->type_ == wpptGroup) return const_cast<TParagraph*>(p);
    return nullptr;
}

TParagraph* TParagraph::Cell() const
{
    // The nearest cell decides. If it has no table above it, no cell further up can have one
    // either, so the search ends with null.
    for (const TParagraph* p = this; p; p = p->parent_)
        if (p->IsCell()) return p->Table() ? const_cast<TParagraph*>(p) : nullptr;
    return nullptr;
}

// From inside nested tables this climbs past the inner cells until it reaches the one whose
// nearest table is the given one. Null if the paragraph is not inside that table.
TParagraph* TParagraph::CellInTable(const TParagraph* table) const
{
    if (!table) return nullptr;
    for (const TParagraph* p = this; p; p = p->parent_)
        if (p->IsCell() && p->Table() == table) return const_cast<TParagraph*>(p);
    return nullptr;
}

TParagraph* TParagraph::OuterCell() const
{
    TParagraph* table = type_ == wpptTable ? const_cast<TParagraph*>(this) : Table();
    // The walk begins above the table, so the paragraph's own cell is passed over and the cell
    // that holds the whole table is found.
    for (TParagraph* p = table ? table->parent_ : nullptr; p; p = p->parent_)
        if (p->IsCell()) return p;
    return nullptr;
}

TParagraph* TParagraph::FirstRow() const
{
    if (type_ != wpptTable) return nullptr;
    for (TParagraph* c = firstChild_; c; c = c->next_)
        if (c->type_ == wpptRow) return c;
    return nullptr;
}

TParagraph* TParagraph::LastRow() const
{
    if (type_ != wpptTable) return nullptr;
    TParagraph* found = nullptr;
    for (TParagraph* c = firstChild_; c; c = c->next_)
        if (c->type_ == wpptRow) found = c;
    return found;
}

TParagraph* TParagraph::RowByIndex(int32_t index) const
{
    // The index counts children of the table, as RowIndex() does through SiblingIndex(), whereas
    // TableRowCount() counts children of row type.
    const TParagraph* table = type_ == wpptTable ? this : Table();
    return table ? table->ChildByIndex(index) : nullptr;
}

int32_t TParagraph::TableRowCount() const
{
    const TParagraph* table = type_ == wpptTable ? this : Table();
    if (!table) return 0;
    int32_t n = 0;
    for (TParagraph* c = table->firstChild_; c; c = c->next_)
        if (c->type_ == wpptRow) ++n;
    return n;
}

// Works from a row, a table or a cell: a table answers for its first child, a cell for the row it
// stands in. Other paragraphs give null.
TParagraph* TParagraph::FirstCell() const
{
    if (type_ == wpptRow) return firstChild_;
    if (type_ == wpptTable) return firstChild_ ? firstChild_->firstChild_ : nullptr;
    if (IsCell()) return const_cast<TParagraph*>(this)->FirstSibling();
    return nullptr;
}

TParagraph* TParagraph::LastCell() const
{
    if (type_ == wpptRow) return LastChild();
    if (type_ == wpptTable) return firstChild_ ? firstChild_->LastChild() : nullptr;
    if (IsCell()) return const_cast<TParagraph*>(this)->LastSibling();
    return nullptr;
}

// Counts from FirstCell(), so calling it on a cell looks within that cell's row. A negative index
// or one past the end gives null.
TParagraph* TParagraph::CellByIndex(int32_t index) const
{
    if (index < 0) return nullptr;
    TParagraph* c = FirstCell();
    for (; c && index > 0; --index) c = c->next_;
    return c;
}

int32_t TParagraph::ColumnCount() const
{
    if (type_ == wpptRow) return ChildCount();
    if (type_ == wpptTable) {
        int32_t n = 0;
        // Rows may differ in length, so a table answers with its longest one: rows of 2 and 4
        // cells give 4.
        for (TParagraph* c = firstChild_; c; c = c->next_) n = std::max(n, c->ChildCount());
        return n;
    }
    if (IsCell() && parent_) return parent_->ChildCount();
    return 0;
}

int32_t TParagraph::ColumnIndex() const
{
    return IsCell() ? SiblingIndex() : -1;
}

int32_t TParagraph::CellLeft() const
{
    int64_t left = 0;
    // The left edge is the sum of the laid-out widths of the cells before this one, in pixels. It
    // is 0 for the first cell and for anything that is not a cell; the sum runs in 64 bits and is
    // clamped at the end.
    for (const TParagraph* c = IsCell() ? PrevLink() : nullptr; c; c = c->PrevLink()) left += c->Width();
    return int32_t(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Tells whether the widths in a row can be used to compare positions. One cell merged to the left
// rules the row out, since a mark-only merge leaves it with width 0; otherwise one cell with a
// positive width is enough.
bool TParagraph::CellsPlaced() const
{
    bool placed = false;
    for (const TParagraph* c = type_ == wpptRow ? firstChild_ : nullptr; c; c = c->next_) {
        if (c->HasOwnState(wpps::MergedLeft)) return false;
        placed = placed || c->Width() > 0;
    }
    return placed;
}

// Collects the cells of this row that lie in the pixel span from left to right, which can be
// several narrow ones or none. ColumnCells() uses it to match rows whose cells are divided
// differently.
std::vector<TParagraph*> TParagraph::CellsWithin(int64_t left, int64_t right) const
{
    std::vector<TParagraph*> cells;
    if (type_ != wpptRow) return cells;
    // Edges in doubled pixels, so that a middle is a whole number. A cell lies within when its
    // middle does and neither edge sticks out by more than a quarter of the narrower of the two
    // widths: edges of different rows differ by the pixel that rounding leaves, while a cell
    // reaching well past the span is a wider cell that also covers a neighbouring column.
    const int64_t l = 2 * left, r = 2 * right;
    int64_t x = 0;
    for (TParagraph* c = firstChild_; c; c = c->next_) {
        const int64_t next = x + 2 * int64_t(c->Width());
        const int64_t middle = (x + next) / 2;
        const int64_t slack = std::min(next - x, r - l) / 4;
        // For the span 100 to 200 the doubled edges are 200 and 400. A cell from 101 to 200 has
        // middle 301 and slack 49 and is taken. A cell from 0 to 300 has its middle at 300, but
        // its left edge 0 lies below 200 - 50, so it is left out.
        if (c->IsCell() && middle >= l && middle < r && x >= l - slack && next <= r + slack) cells.push_back(c);
        x = next;
    }
    return cells;
}

// Gathers the cells of this cell's column from each row, its own row included. Position is
// preferred; the index is the fallback when either row has no usable widths. A row may add several
// cells or none.
std::vector<TParagraph*> TParagraph::ColumnCells() const
{
    std::vector<TParagraph*> cells;
    TParagraph* cell = Cell();
    TParagraph* table = cell && IsRow(cell->parent_) ? cell->parent_->parent_ : nullptr;
    if (!table) return cells;
    const int32_t left = cell->CellLeft();
    // The cell's own width must be positive too, or the span to compare with would be empty.
    const bool placed = cell->Width() > 0 && cell->parent_->CellsPlaced();
    const int32_t index = cell->SiblingIndex();
    const int32_t count = cell->parent_->ChildCount();
    for (TParagraph* row = table->firstChild_; row; row = row->next_) {
        if (!IsRow(row)) continue;
        if (placed && row->CellsPlaced()) {
            for (TParagraph* c : row->CellsWithin(left, int64_t(left) + cell->Width())) cells.push_back(c);
            continue;
        }
        // Without places to compare, only a row shaped like the cell's own can be matched,
        // by index.
        TParagraph* c = row->ChildCount() == count ? row->ChildByIndex(index) : nullptr;
        if (c && c->IsCell()) cells.push_back(c);
    }
    return cells;
}

int32_t TParagraph::RowIndex() const
{
    if (type_ == wpptRow) return SiblingIndex();
    if (IsCell() && IsRow(parent_)) return parent_->SiblingIndex();
    return -1;
}

// Steps to the next sibling for cells of type wpptDiv; for other types it gives null, so
// NextCellInTable() then goes straight to the next row.
TParagraph* TParagraph::NextCell() const
{
    return (IsCell() && type_ == wpptDiv) ? next_ : nullptr;
}

TParagraph* TParagraph::PrevCell() const
{
    return (IsCell() && type_ == wpptDiv) ? PrevLink() : nullptr;
}

TParagraph* TParagraph::NextCellInTable() const
{
    if (TParagraph* c = NextCell()) return c;
    // At the end of a row the walk continues with the first child of the next one. An empty next
    // row gives null, as does the end of the table.
    if (IsCell() && parent_ && parent_->next_) return parent_->next_->firstChild_;
    return nullptr;
}

TParagraph* TParagraph::PrevCellInTable() const
{
    if (TParagraph* c = PrevCell()) return c;
    if (IsCell() && parent_ && parent_->PrevLink()) return parent_->PrevLink()->LastChild();
    return nullptr;
}

TParagraph* TParagraph::CellBelow() const
{
    if (type_ == wpptRow) return IsRow(next_) ? next_->firstChild_ : nullptr;
    TParagraph* cell = Cell();
    if (!cell || !IsRow(cell->parent_) || !IsRow(cell->parent_->next_)) return nullptr;
    TParagraph* below = cell->parent_->next_;
    // The last cell of a row is paired with the last cell of the next row, whatever their counts.
    // From the third of three cells above a row of two, this gives the second. RowSpan() and
    // LastVMergedCellBelow() rely on this pairing.
    return cell->next_ ? below->ChildByIndex(cell->SiblingIndex()) : below->LastChild();
}

TParagraph* TParagraph::CellAbove() const
{
    if (type_ == wpptRow) return IsRow(PrevLink()) ? PrevLink()->firstChild_ : nullptr;
    TParagraph* cell = Cell();
    if (!cell || !IsRow(cell->parent_) || !IsRow(cell->parent_->PrevLink())) return nullptr;
    TParagraph* above = cell->parent_->PrevLink();
    // Same pairing as CellBelow(), applied upwards: last cell to last cell, otherwise by index.
    return cell->next_ ? above->ChildByIndex(cell->SiblingIndex()) : above->LastChild();
}

// Goes by a given column instead of the cell's own. A column out of range is clamped, so a shorter
// row gives its last cell and a negative column the first.
TParagraph* TParagraph::CellBelowAt(int32_t column) const
{
    const TParagraph* row = type_ == wpptRow ? this : (Cell() ? Cell()->parent_ : nullptr);
    // The row below must have a child: with a count of 0 the clamp's upper bound would be -1,
    // below its lower bound, which std::clamp does not allow.
    if (!IsRow(row) || !IsRow(row->next_) || !row->next_->firstChild_) return nullptr;
    return row->next_->ChildByIndex(std::clamp(column, 0, row->next_->ChildCount() - 1));
}

TParagraph* TParagraph::CellAboveAt(int32_t column) const
{
    const TParagraph* row = type_ == wpptRow ? this : (Cell() ? Cell()->parent_ : nullptr);
    if (!IsRow(row) || !IsRow(row->PrevLink()) || !row->PrevLink()->firstChild_) return nullptr;
    return row->PrevLink()->ChildByIndex(std::clamp(column, 0, row->PrevLink()->ChildCount() - 1));
}

// Numbers rows by kind so that the ranges do not overlap: body rows count 0, 1, 2 and so on,
// headers -1, -3, -5, footers -2, -4, -6. Anything that is neither a row nor a cell in one gives
// -1000.
int32_t TParagraph::RowOrdinal() const
{
    const TParagraph* row = IsCell() ? parent_ : this;
    if (!IsRow(row)) return -1000;
    int32_t n = 0;
    if (row->HasOwnState(wpps::Header)) {
        for (const TParagraph* r = row; r; r = r->PrevLink())
            if (IsRow(r) && r->HasOwnState(wpps::Header)) ++n;
        // n includes the row itself, so the first header has n = 1 and gives -1, the second n = 2
        // and gives -3.
        return 1 - 2 * n;
    }
    if (row->HasOwnState(wpps::Footer)) {
        for (const TParagraph* r = row; r; r = r->PrevLink())
            if (IsRow(r) && r->HasOwnState(wpps::Footer)) ++n;
        return -2 * n;
    }
    for (const TParagraph* r = row; r; r = r->PrevLink())
        if (IsRow(r) && !r->HasOwnState(wpps::Header) && !r->HasOwnState(wpps::Footer)) ++n;
    return n - 1;
}

// --- merged cells ---

int32_t TParagraph::ColSpan() const
{
    // A cell covered by another has no span of its own and gives -1, which differs from the 0 of
    // an unmerged cell. The result counts the covered cells, so a cell over three columns gives 2.
    if (!IsCell() || HasOwnState(wpps::MergedLeft) || HasOwnState(wpps::MergedAbove)) return -1;
    int32_t n = 0;
    for (TParagraph* c = next_; c && c->HasOwnState(wpps::MergedLeft) && !c->HasOwnState(wpps::MergedAbove);
         c = c->next_)
        ++n;
    return n;
}

int32_t TParagraph::MergedColumns() const
{
    // Counts cells that a merge removed from the row. ColSpan() instead counts those still present
    // and marked MergedLeft.
    return std::max(0, GetOwnAttrDef(kMergedColumnsAttr, 0));
}

// Like ColSpan(), counts the covered cells below and not the cell itself: 0 when nothing is
// merged, -1 for a cell that is covered or is no cell.
int32_t TParagraph::RowSpan() const
{
    if (!IsCell() || HasOwnState(wpps::MergedLeft) || HasOwnState(wpps::MergedAbove)) return -1;
    int32_t n = 0;
    for (TParagraph* c = CellBelow(); c && c->HasOwnState(wpps::MergedAbove); c = c->CellBelow()) ++n;
    return n;
}

TParagraph* TParagraph::MergeOwnerCell() const
{
    // Walks left to the start of the run first and then up, so a cell in the middle of a merged
    // block ends at its top left cell. Where no neighbour is left the walk stops and returns the
    // cell reached so far.
    TParagraph* c = Cell();
    while (c && c->HasOwnState(wpps::MergedLeft) && c->PrevLink()) c = c->PrevLink();
    while (c && c->HasOwnState(wpps::MergedAbove)) {
        TParagraph* above = c->CellAbove();
        if (!above) break;
        c = above;
    }
    return c;
}

// Null means that the cell covers no row below it, which TakeOuterBorders() uses to tell the two
// cases apart.
TParagraph* TParagraph::LastVMergedCellBelow() const
{
    TParagraph* c = Cell();
    TParagraph* below = c ? c->CellBelow() : nullptr;
    if (!below || !below->HasOwnState(wpps::MergedAbove)) return nullptr;
    for (TParagraph* next = below->CellBelow(); next && next->HasOwnState(wpps::MergedAbove); next = next->CellBelow())
        below = next;
    return below;
}

// Looks down the same index, passing over covered cells and rows too short to have that column.
// Unlike CellBelow() it does not pair last cells, and it ends at the first sibling that is not a
// row.
TParagraph* TParagraph::CellBelowNotMerged() const
{
    TParagraph* c = Cell();
    if (!c || !IsRow(c->parent_)) return nullptr;
    int32_t column = c->SiblingIndex();
    for (TParagraph* row = c->parent_->next_; IsRow(row); row = row->next_) {
        TParagraph* below = row->ChildByIndex(column);
        if (below && !below->HasOwnState(wpps::MergedAbove)) return below;
    }
    return nullptr;
}

// Merges in one of two ways. With markOnly the next cell stays in the row, emptied, with width 0
// and marked MergedLeft, so SplitCell() can free it again. Otherwise it leaves the row and is
// remembered as a number in kMergedColumnsAttr. Without a next cell in a row nothing happens.
void TParagraph::MergeCellWithNext(bool markOnly)
{
    TParagraph* cell = Cell();
    TParagraph* next = cell ? cell->next_ : nullptr;
    TParagraph* row = cell ? cell->parent_ : nullptr;
    if (!next || !next->IsCell() || !IsRow(row)) return;
    // The order matters: the row is recorded while recording is still on and the cells are
    // untouched, and the steps that follow are then kept out of the undo list.
    RecordRowUndo(*row);
    UndoPauseScope pause(Owner());

    // Must come before the content moves, because both ways of merging go on to clear or remove
    // the next cell.
    TakeOuterBorders(*cell, *next);
    if (markOnly) {
        // The width moves over whole, so the row's total and the CellLeft() of the cells further
        // right stay the same.
        cell->SetWidth(cell->Width() + next->Width());
        next->SetWidth(0);
        cell->SetOwnState(wpps::MergeStart, true);
        cell->SetOwnState(wpps::NeedsReformat, true);
        next->SetOwnState(wpps::MergedLeft, true);
        // If the next cell started a run itself, its covered cells now simply continue this one,
        // since ColSpan() counts consecutive MergedLeft cells.
        next->SetOwnState(wpps::MergeStart, false);
        if (next->IsEmpty()) return;
        // The children are detached first, so that they are moved as they are and neither the copy
        // nor ClearText() reaches them.
        TParagraph* children = next->firstChild_ ? next->firstChild_->DetachChain() : nullptr;
        if (next->CharCount() > 0) {
            if (cell->IsEmpty()) {
                cell->InsertCharsFrom(0, *next, next->CharCount());
            } else {
                TParagraph* copy = next->CreateCopy(true, false);
                // The copy becomes an ordinary paragraph inside the cell. Left with the cell flag,
                // it would be what Cell() finds for its content instead of the real cell.
                copy->SetOwnState(wpps::IsCell, false);
                copy->SetOwnState(wpps::MergedLeft, false);
                copy->SetOwnState(wpps::MergeStart, false);
                DeleteCellFrameAttrs(*copy);
                copy->DeleteAttr(kMergedColumnsAttr);
                cell->AppendChild(copy);
            }
        }
        if (children) cell->AppendChild(children);
        next->ClearText(true);
        return;
    }

    // Widths, percentage and merge count are read here because next may be deleted below.
    int32_t w1 = OwnOrLaidOutWidth(*cell);
    int32_t w2 = OwnOrLaidOutWidth(*next);
    int32_t p2 = next->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0);
    // Cells sized in percentages of the table stay so: a width in twips beside the other
    // cells' percentages would hold the merged cell still while they follow the table's width.
    const bool percent = cell->HasOwnAttr(WPAT::COLWIDTH_PC) && next->HasOwnAttr(WPAT::COLWIDTH_PC) &&
        !cell->HasOwnAttr(WPAT::COLWIDTH) && !next->HasOwnAttr(WPAT::COLWIDTH);
    // Counts the columns both cells had already absorbed plus next itself: 1 and 2 give 1 + 2 + 1
    // = 4, a cell standing for five columns.
    int32_t mergeCount = cell->GetOwnAttrDef(kMergedColumnsAttr, 0) + next->GetOwnAttrDef(kMergedColumnsAttr, 0) + 1;
    int32_t pixels = cell->Width() + next->Width();
    if (next->IsEmpty()) {
        next->DeleteParagraph();
    } else if (cell->IsEmpty() && !next->firstChild_) {
        cell->InsertCharsFrom(0, *next, next->CharCount());
        next->DeleteParagraph();
    } else {
        // Next is taken out of the row and stripped of its cell nature so that it can live on as a
        // plain child. Its text is appended before its children, which keeps the reading order.
        next->Unlink();
        DeleteCellFrameAttrs(*next);
        next->DeleteAttr(kMergedColumnsAttr);
        next->SetOwnState(wpps::IsCell, false);
        TParagraph* children = next->firstChild_ ? next->firstChild_->DetachChain() : nullptr;
        // With its children detached and no text left, the paragraph has nothing to keep and can
        // be deleted without losing them.
        if (next->CharCount() == 0) {
            delete next;
        } else if (cell->IsEmpty()) {
            cell->InsertCharsFrom(0, *next, next->CharCount());
            delete next;
        } else {
            next->SetWidth(pixels);
            cell->AppendChild(next);
        }
        if (children) {
            for (TParagraph* c = children; c; c = c->next_) c->SetWidth(pixels);
            cell->AppendChild(children);
        }
    }
    if (percent) {
        // Two cells of 2500 become one of 5000, so the row's percentages still add up to the same
        // total.
        cell->SetAttr(WPAT::COLWIDTH_PC, int64_t(cell->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0)) + p2);
    } else if (w1 != 0 || w2 != 0) {
        // One of the cells has a twips width or the two are sized differently, so the sum is
        // stored in twips. The percentage goes, as a cell should carry one kind of width.
        cell->DeleteAttr(WPAT::COLWIDTH_PC);
        cell->SetAttr(WPAT::COLWIDTH, int64_t(w1) + w2);
    } else if (int32_t pc = 0; cell->GetOwnAttr(WPAT::COLWIDTH_PC, pc)) {
        // Reached when both widths in twips are 0, for instance before layout; the percentages are
        // then all there is to add.
        cell->SetAttr(WPAT::COLWIDTH_PC, int64_t(pc) + p2);
    } else {
        cell->DeleteAttr(WPAT::COLWIDTH);
    }
    cell->SetAttr(kMergedColumnsAttr, mergeCount);
    cell->SetWidth(pixels);
    cell->SetOwnState(wpps::NeedsReformat, true);
}

// Splits the cell at a text position and returns the cell that receives the text after it. A cell
// that starts a run gives back covered cells; otherwise a new cell is inserted. Null means there
// is no cell, or that option bit 1 forbids inserting one.
TParagraph* TParagraph::SplitCell(int32_t position, int32_t options)
{
    TParagraph* cell = Cell();
    if (!cell) return nullptr;
    TParagraph* result = nullptr;
    const bool startsRun = !cell->HasOwnState(wpps::MergedLeft) && cell->next_ && cell->next_->HasOwnState(wpps::MergedLeft);
    if (startsRun && !(options & kSplitKeepsMerge)) {
        // Undo the run that this cell starts.
        std::vector<TParagraph*> run {cell};
        for (TParagraph* c = cell->next_; c && c->HasOwnState(wpps::MergedLeft); c = c->next_) run.push_back(c);
        int32_t n = int32_t(run.size());
        int64_t widthSum = 0, percentSum = 0;
        for (TParagraph* c : run) {
            // A mark-only merge leaves each cell's COLWIDTH and COLWIDTH_PC in place, so adding up
            // the whole run restores the full width.
            widthSum += c->GetOwnAttrDef(WPAT::COLWIDTH, 0);
            percentSum += c->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0);
        }
        int32_t pixels = cell->Width();
        for (int32_t i = 1; i < n; ++i) {
            TParagraph* c = run[size_t(i)];
            c->TWPTextStyle::Assign(cell);
            c->AssignTabs(cell);
            if (widthSum > 0) {
                // Each later cell gets the whole-number share and the first one takes the rest:
                // 1000 over three cells gives 333 and 333 here, and 1000 - 666 = 334 for the
                // first.
                c->SetAttr(WPAT::COLWIDTH, widthSum / n);
                c->DeleteAttr(WPAT::COLWIDTH_PC);
            } else if (percentSum > 0) {
                c->SetAttr(WPAT::COLWIDTH_PC, percentSum / n);
                c->DeleteAttr(WPAT::COLWIDTH);
            }
            c->SetWidth(pixels / n);
            c->SetOwnState(wpps::MergedLeft, false);
        }
        if (widthSum > 0)
            cell->SetAttr(WPAT::COLWIDTH, widthSum - (widthSum / n) * (n - 1));
        else if (percentSum > 0)
            cell->SetAttr(WPAT::COLWIDTH_PC, percentSum - (percentSum / n) * (n - 1));
        cell->SetWidth(pixels - (pixels / n) * (n - 1));
        if (n >= 3 && !(options & 2)) {
            // A run of three or more becomes two parts instead of single cells. With n = 5 the
            // second part starts at index 2, so cells 1, 3 and 4 are marked as covered again.
            // Option bit 2 skips this and leaves all of them free.
            int32_t secondStart = n / 2;  // 0-based: the (n / 2 + 1)th cell of the run
            for (int32_t i = 1; i < n; ++i)
                if (i != secondStart) run[size_t(i)]->SetOwnState(wpps::MergedLeft, true);
            result = run[size_t(secondStart)];
        } else {
            // startsRun guarantees at least two cells, so index 1 exists.
            result = run[1];
        }
        cell->SetOwnState(wpps::MergeStart, false);
    } else {
        if (options & 1) return nullptr;
        auto* added = new TParagraph(cell->Owner(), cell->RTFProps());
        added->SetOwnState(wpps::IsCell, true);
        added->SetOwnState(wpps::NeedsReformat, true);
        // A cell added inside a run has to be marked as covered too, or ColSpan() would stop
        // counting at it and cut the run in two.
        if (cell->HasOwnState(wpps::MergedLeft) || startsRun) added->SetOwnState(wpps::MergedLeft, true);
        cell->InsertNextPar(added);
        added->TWPTextStyle::Assign(cell);
        if (cell->HasOwnState(wpps::SelectedMark)) {
            added->SetOwnState(wpps::Selected, true);
            added->SetOwnState(wpps::SelectedMark, true);
            // The new cell takes over the selection, so the cursor is told of it as well.
            if (IWPTableCursor* cursor = cell->Owner() ? cell->Owner()->TableCursor() : nullptr)
                cursor->SelectedCellSplit(*cell, *added);
        }
        int32_t v = 0;
        if (cell->GetOwnAttr(WPAT::COLWIDTH_PC, v)) {
            // The odd unit goes to the new cell: 5001 becomes 2500 and 2501, and the row's total
            // does not change.
            cell->SetAttr(WPAT::COLWIDTH_PC, v / 2);
            added->SetAttr(WPAT::COLWIDTH_PC, v - v / 2);
        } else if (cell->GetOwnAttr(WPAT::COLWIDTH, v)) {
            cell->SetAttr(WPAT::COLWIDTH, v / 2);
            added->SetAttr(WPAT::COLWIDTH, v - v / 2);
        }
        // The new cell's share is worked out first, because the next line halves the width it is
        // derived from.
        added->SetWidth(cell->Width() - cell->Width() / 2);
        cell->SetWidth(cell->Width() / 2);
        added->AssignTabs(cell);
        result = added;
    }

    // The text from the position on moves to the result, and the cursor's markers with it.
    position = std::clamp(position, 0, cell->CharCount());
    std::vector<std::pair<TWPPositionMarker*, int32_t>> moved;
    // Markers at or behind the position are collected with their offset in the result: with
    // position 10, a marker at 14 goes to 4. Those before it stay with the cell.
    if (std::vector<TWPPositionMarker>* markers = Owner() ? Owner()->PositionMarkers() : nullptr)
        for (TWPPositionMarker& m : *markers)
            if (m.Par == cell && m.Pos >= position) {
                moved.emplace_back(&m, std::max(0, m.Pos - position));
                m.Par = nullptr;  // out of the way while the characters move
            }
    // The position stays fixed while k advances: each move takes a character out, so the next one
    // slides into its place.
    for (int32_t k = 0; cell->CharCount() > position; ++k) cell->MoveChar(position, *result, k);
    for (auto& [marker, pos] : moved) {
        marker->Par = result;
        marker->Pos = pos;
    }
    if (!moved.empty()) result->SetOwnState(wpps::CursorMarker, true);
    cell->FreeUnusedObjects();
    result->FreeUnusedObjects();
    cell->TrimCapacity();
    return result;
}

void TParagraph::AddMergedColumns(int32_t count)
{
    // A negative count takes columns away, but not below zero. At zero the attribute is deleted,
    // so its absence means that nothing is merged.
    const int32_t merged = std::max(0, MergedColumns() + count);
    if (merged > 0)
        SetAttr(kMergedColumnsAttr, merged);
    else
        DeleteAttr(kMergedColumnsAttr);
    SetOwnState(wpps::NeedsReformat, true);
}

// --- column-wide attributes ---

void TParagraph::SetColumnAttr(int32_t id, int32_t value)
{
    // Outside a table row there is no column, and the attribute goes to this paragraph itself.
    TParagraph* cell = Cell();
    if (!cell || !IsRow(cell->parent_)) {
        SetAttr(id, value);
        return;
    }
    int32_t count = cell->parent_->ChildCount();
    int32_t column = cell->SiblingIndex();
    // Columns are matched by index, so rows with another number of cells are skipped: there the
    // same index could mean a different column.
    for (TParagraph* row = cell->Table()->firstChild_; row; row = row->next_)
        if (IsRow(row) && row->ChildCount() == count) row->ChildByIndex(column)->SetAttr(id, value);
}

// Counterpart of SetColumnAttr() with the same choice of rows, so it removes what that call set as
// long as the cell counts are unchanged.
void TParagraph::DeleteColumnAttr(int32_t id)
{
    TParagraph* cell = Cell();
    if (!cell || !IsRow(cell->parent_)) {
        DeleteAttr(id);
        return;
    }
    int32_t count = cell->parent_->ChildCount();
    int32_t column = cell->SiblingIndex();
    for (TParagraph* row = cell->Table()->firstChild_; row; row = row->next_)
        if (IsRow(row) && row->ChildCount() == count) row->ChildByIndex(column)->DeleteAttr(id);
}

void TParagraph::SetRowStateBit0(bool on)
{
    // Can be called from anywhere inside a row, since the flag goes to the nearest row above.
    // Without one it is set on this paragraph.
    TParagraph* row = type_ == wpptRow ? this : Row();
    (row ? row : this)->SetOwnState(wpps::PageBreak, on);
}

// --- clean-up ---

TParagraph* TParagraph::RemoveTableLevel()
{
    // Replaces this node by its children and returns the first of them. A node without children
    // just goes, and null is returned. In either case the caller must not go on using the node.
    if (!firstChild_) {
        DeleteParagraph();
        return nullptr;
    }
    TParagraph* chain = firstChild_->DetachChain();
    // Every node of the chain leaves its level, not only the first: a row or cell left
    // outside a table would break the tree's table structure.
    for (TParagraph* c = chain; c; c = c->next_) {
        c->SetOwnState(wpps::IsCell, false);
        if (c->type_ == wpptRow) c->SetParagraphType(wpptDiv);
    }
    // In place of the node, keeping the order among its siblings.
    InsertPrevPar(chain);
    // The node goes last, because it marks the place where the chain is inserted.
    DeleteParagraph();
    return chain;
}

void TParagraph::DeleteEmptyRows()
{
    if (type_ != wpptTable) return;
    // Runs backwards and fetches the previous sibling first, since a deleted child can no longer
    // lead to it.
    TParagraph* c = LastChild();
    while (c) {
        TParagraph* before = c->PrevLink();
        if (!c->firstChild_) c->DeleteParagraph();
        c = before;
    }
    // A table that lost all its rows is deleted too, so the caller must not rely on it afterwards.
    if (!firstChild_) DeleteParagraph();
}

// --- widths ---

int32_t TParagraph::TwipsToScreen(int32_t twips) const
{
    // An inch has 1440 twips. Without properties or a positive resolution 96 dots per inch are
    // assumed, so 720 twips give 48 pixels.
    int32_t res = RTFProps() && RTFProps()->ResolutionX() > 0 ? RTFProps()->ResolutionX() : 96;
    return MulDiv(twips, res, 1440);
}

int32_t TParagraph::ScreenToTwips(int32_t pixels) const
{
    int32_t res = RTFProps() && RTFProps()->ResolutionX() > 0 ? RTFProps()->ResolutionX() : 96;
    // The inverse of TwipsToScreen(); at 96 dots per inch one pixel is 15 twips.
    return MulDiv(pixels, 1440, res);
}

int32_t TParagraph::GetCellWidthTwips() const
{
    return ScreenToTwips(Width());
}

// Fits the cells of each row to the table's width in twips, or turns their widths into percentages
// with toPercent. Returns the largest excess of a row that could not be fitted, 0 if there was
// none.
int32_t TParagraph::AdjustTableColumnWidths(bool scale, int32_t width, bool toPercent)
{
    if (type_ != wpptTable) return 0;
    int32_t tableWidth = 0;
    // The table's own BoxWidth comes first, then the width passed in, and the laid-out width last.
    if (!GetOwnAttr(WPAT::BoxWidth, tableWidth)) tableWidth = width != 0 ? width : GetCellWidthTwips();
    if (tableWidth < 1) return 0;
    int32_t result = 0;
    for (TParagraph* row = firstChild_; row; row = row->next_) {
        if (!IsRow(row) || !row->firstChild_) continue;
        int64_t sum = 0;
        bool fixed = false;
        for (TParagraph* c = row->firstChild_; c; c = c->next_) {
            sum += OwnOrLaidOutWidth(*c);
            fixed = fixed || c->HasOwnAttr(WPAT::COLWIDTH);
        }
        TParagraph* last = row->LastChild();
        // Rows in which no cell has a COLWIDTH are left as they are unless percentages are wanted.
        if (fixed && !toPercent) {
            if (scale) {
                // A row of zero width has nothing to scale by and keeps its widths.
                if (sum <= 0) continue;
                int64_t given = 0;
                for (TParagraph* c = row->firstChild_; c != last; c = c->next_) {
                    // Each cell keeps its proportion and the last takes the remainder. Three cells
                    // of 1000 scaled to 2000 become 667, 667 and 2000 - 1334 = 666.
                    int32_t w = RoundEven(double(OwnOrLaidOutWidth(*c)) / double(sum) * tableWidth);
                    c->DeleteAttr(WPAT::COLWIDTH_PC);
                    c->SetAttr(WPAT::COLWIDTH, w);
                    given += w;
                }
                last->DeleteAttr(WPAT::COLWIDTH_PC);
                last->SetAttr(WPAT::COLWIDTH, tableWidth - given);
            } else {
                int64_t others = 0;
                for (TParagraph* c = row->firstChild_; c != last; c = c->next_) others += OwnOrLaidOutWidth(*c);
                // Without scaling the last cell alone absorbs the difference: with 6000 in the
                // others and a table of 9000 it gets 3000. If the others already fill the table,
                // nothing is left to give it.
                if (others < tableWidth) {
                    last->DeleteAttr(WPAT::COLWIDTH_PC);
                    last->SetAttr(WPAT::COLWIDTH, tableWidth - others);
                } else {
                    // Others of 9500 in a table of 9000 with a last cell of 500 report 1000. The
                    // widths stay untouched, and the largest value over all rows is kept.
                    int64_t overflow = others - tableWidth + last->GetOwnAttrDef(WPAT::COLWIDTH, 0);
                    result = int32_t(std::clamp<int64_t>(std::max<int64_t>(result, overflow), 0, INT32_MAX));
                }
            }
        } else if (toPercent && sum > 0) {
            for (TParagraph* c = row->firstChild_; c; c = c->next_) {
                int32_t w = OwnOrLaidOutWidth(*c);
                c->DeleteAttr(WPAT::COLWIDTH);
                // Laid-out widths count as well, so rows without a COLWIDTH are converted too:
                // 1000 and 3000 become 2500 and 7500.
                c->SetAttr(WPAT::COLWIDTH_PC, RoundEven(double(w) / double(sum) * 10000.0));
            }
        }
    }
    return result;
}

// Turns measured widths into own COLWIDTH values and returns the resulting width. A table calls
// this for its rows and a row for its cells. A grid above 0 also rounds the widths to its
// multiples.
int32_t TParagraph::FixColumnWidths(int32_t grid)
{
    if (IsCell()) {
        int32_t own = 0;
        bool hasOwn = GetOwnAttr(WPAT::COLWIDTH, own);
        int32_t w = hasOwn ? own : MeasuredWidth();
        // With a grid of 100, 149 gives 150 / 100 = 1.5, rounded to the even 2, so 200. A width of
        // 49 gives 0.5 and rounds to 0; the test below then leaves the cell as it was.
        if (grid > 0) w = RoundEven(double(w + 1) / grid) * grid;
        if (w > 0 && (!hasOwn || std::abs(own - w) >= 16 || grid > 0)) {
            DeleteAttr(WPAT::COLWIDTH_PC);
            SetAttr(WPAT::COLWIDTH, w);
            return w;
        }
        return own;
    }
    if (type_ == wpptRow) {
        if (!HasOwnState(wpps::WidthsFromOtherRow)) {
            if (grid <= 0) {
                bool allOwn = true;
                for (TParagraph* c = firstChild_; c && allOwn; c = c->next_) allOwn = c->HasOwnAttr(WPAT::COLWIDTH);
                // Nothing to do without a grid when each cell has its own width. The 0 also keeps
                // such a row from affecting the table's BoxWidth.
                if (allOwn) return 0;
            }
            int64_t sum = 0;
            for (TParagraph* c = firstChild_; c; c = c->next_) sum += c->FixColumnWidths(grid);
            return int32_t(std::min<int64_t>(sum, INT32_MAX));
        }
        int32_t count = ChildCount();
        TParagraph* model = nullptr;
        // The model is the first row of the table with the same number of cells that does not
        // borrow its own widths.
        for (TParagraph* r = parent_ ? parent_->firstChild_ : nullptr; r && !model; r = r->next_)
            if (IsRow(r) && !r->HasOwnState(wpps::WidthsFromOtherRow) && r->ChildCount() == count) model = r;
        if (!model) return 0;
        int64_t sum = 0;
        TParagraph* m = model->firstChild_;
        for (TParagraph* c = firstChild_; c && m; c = c->next_, m = m->next_) {
            int32_t w = m->GetOwnAttrDef(WPAT::COLWIDTH, 0);
            // A model cell without a width says nothing about the column, so the cell here keeps
            // what it has.
            if (w == 0) continue;
            c->DeleteAttr(WPAT::COLWIDTH_PC);
            c->SetAttr(WPAT::COLWIDTH, w);
            sum += w;
        }
        return int32_t(std::min<int64_t>(sum, INT32_MAX));
    }
    if (type_ == wpptTable) {
        int32_t largest = 0;
        // Rows with widths of their own go first and borrowing rows second, so a model is already
        // fixed when its widths are copied, even if it stands further down.
        for (int pass = 0; pass < 2; ++pass)
            for (TParagraph* r = firstChild_; r; r = r->next_)
                if (IsRow(r) && r->HasOwnState(wpps::WidthsFromOtherRow) == (pass == 1))
                    largest = std::max(largest, r->FixColumnWidths(grid));
        if (largest > 0) {
            int32_t own = 0;
            // A BoxWidth within 20 of the widest row counts as equal and is kept, which spares the
            // table a change for a small rounding difference.
            if (GetOwnAttr(WPAT::BoxWidth, own) && std::abs(own - largest) <= 20) return own;
            DeleteAttr(WPAT::BoxWidth_PC);
            SetAttr(WPAT::BoxWidth, largest);
        }
        return largest;
    }
    return MeasuredWidth();
}

int32_t TParagraph::FixTableColumnWidths(int32_t grid)
{
    TParagraph* group = GroupParagraph();
    // Outside a group only this paragraph is handled. Inside one, all tables directly in the
    // nearest group and in the groups nested in it are fixed, and the widest result is returned.
    if (!group) return FixColumnWidths(grid);
    int32_t largest = 0;
    std::vector<TParagraph*> groups {group};  // groups in groups, walked with our own stack
    while (!groups.empty()) {
        TParagraph* g = groups.back();
        groups.pop_back();
        for (TParagraph* c = g->firstChild_; c; c = c->next_) {
            if (c->type_ == wpptTable)
                largest = std::max(largest, c->FixColumnWidths(grid));
            else if (c->type_ == wpptGroup)
                groups.push_back(c);
        }
    }
    return largest;
}

}  // namespace ov
