// TWPCustomRtfEdit: table operations - finding the table of the cursor, inserting tables,
// rows and columns, splitting and combining cells, outer borders and percentage widths.
#include "engine/editor/rtf_edit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/table_end.h"
#include "engine/model/attr_table.h"
#include "engine/model/cell_frame_attrs.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/table_row_style.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/undo_snapshot.h"

namespace ov {

namespace {

// The paragraph that holds text at the start of a cell (its first leaf).
TParagraph* FirstLeafOf(TParagraph* par)
{
    while (par && par->FirstChild()) par = par->FirstChild();
    return par;
}

// The last leaf of a subtree: where the cursor stands at the end of it.
TParagraph* LastLeafOf(TParagraph* par)
{
    while (par && par->FirstChild()) par = par->LastChild();
    return par;
}

bool IsPlain(const TParagraph& par)
{
    return par.ParagraphType() == wpptDiv || par.ParagraphType() == wpptP;
}

// Border sides of a cell and the attribute that holds each side's width.
struct Side {
    uint32_t bit;
    uint8_t widthAttr;
};
constexpr Side kLeft {1, WPAT::BorderWidthL}, kTop {2, WPAT::BorderWidthT}, kRight {4, WPAT::BorderWidthR},
    kBottom {8, WPAT::BorderWidthB};

// The sides of kBorderSideTable by their place in it.
constexpr int kLeftSide = 0, kTopSide = 1, kRightSide = 2, kBottomSide = 3;

// The cell of another row that stands where the cell does: where the layout placed both rows,
// the one over the cell's middle, else the one with its index (the last for a cell past it).
TParagraph* CellAtSamePlace(const TParagraph& row, const TParagraph& cell)
{
    if (cell.Width() > 0 && row.CellsPlaced() && cell.Parent()->CellsPlaced())
        for (TParagraph* c = row.FirstChild(); c; c = c->Next())
            if (c->Width() > 0 && int64_t(cell.CellLeft()) + cell.Width() / 2 < int64_t(c->CellLeft()) + c->Width())
                return c;
    const int32_t count = row.ChildCount();
    return count > 0 ? row.ChildByIndex(std::min(cell.SiblingIndex(), count - 1)) : nullptr;
}

// The cells of a row that comes to stand at the table's top or bottom edge take that edge from
// the row that goes, cell by cell at the same place.
void TakeRowEdge(TWPRTFDataCollection& doc, bool undo, TParagraph& row, TParagraph& going, int side)
{
    for (TParagraph* c = row.FirstChild(); c; c = c->Next()) {
        TParagraph* from = CellAtSamePlace(going, *c);
        if (!from) continue;
        if (undo) doc.RecordUndo(c, wpundoact::Attributes, 0, 0, false);
        TakeBorderSide(*c, *from, kBorderSideTable[side]);
        c->IncludeState(wpps::NeedsReformat);
    }
}

// Where the caret cell's column stands before a column is inserted in it: its laid-out left edge
// and width (0 without places) and the columns merged into it.
struct ColumnPlace {
    int64_t left = 0, width = 0;
    int32_t merged = 0;
};

// Whether a cell of another row reaches well past the column on a side: a merged cell over that
// column and its neighbours. Without places from the layout, a cell that merges more columns
// than the column's own cell does.
bool ReachesPast(const TParagraph& cell, const ColumnPlace& column)
{
    if (column.width > 0 && cell.Width() > 0 && cell.Parent()->CellsPlaced()) {
        const int64_t slack = column.width / 4;
        return cell.CellLeft() < column.left - slack ||
            int64_t(cell.CellLeft()) + cell.Width() > column.left + column.width + slack;
    }
    return cell.MergedColumns() > column.merged;
}

ColumnPlace PlaceOf(const TParagraph& caret)
{
    ColumnPlace column;
    column.merged = caret.MergedColumns();
    if (caret.Width() > 0 && caret.Parent()->CellsPlaced()) {
        column.left = caret.CellLeft();
        column.width = caret.Width();
    }
    return column;
}

// The cell of a row whose laid-out span holds the x position; nullptr without places.
TParagraph* CellAtX(const TParagraph& row, int64_t x)
{
    if (!row.CellsPlaced()) return nullptr;
    for (TParagraph* c = row.FirstChild(); c; c = c->Next())
        if (c->Width() > 0 && x >= c->CellLeft() && x < int64_t(c->CellLeft()) + c->Width()) return c;
    return nullptr;
}

}  // namespace

// --- queries ---

TParagraph* TWPCustomRtfEdit::ActiveTable()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    return par ? par->Table() : nullptr;
}

TParagraph* TWPCustomRtfEdit::ActiveRow()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    return par ? par->Row() : nullptr;
}

TParagraph* TWPCustomRtfEdit::ActiveCell()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    return par ? par->Cell() : nullptr;
}

TParagraph* TWPCustomRtfEdit::FindTable(const std::string& name)
{
    TWPRTFDataBlock* block = memo_->HasData() ? FindActiveText() : nullptr;
    if (!block) return nullptr;
    if (!name.empty()) {
        TParagraph* found = block->FindParagraphByName(name, nullptr);
        return found && found->ParagraphType() == wpptTable ? found : nullptr;
    }
    for (TParagraph* p = block->PeekFirstPar(); p; p = p->Next())
        if (p->ParagraphType() == wpptTable) return p;
    return nullptr;
}

// --- inserting tables ---

TParagraph* TWPCustomRtfEdit::InsertTable(int32_t columns, int32_t rows, const TCellCallback& cellCallback,
                                          const TWPTextStyle* rowStyle, uint8_t options)
{
    TWPRTFDataBlock* text = ActiveText();
    if (rows < 1) return nullptr;
    columns = std::max(columns, 1);
    FlushPendingInput();
    TWPRTFDataCollection& doc = *RTFData();
    TWPRTFDataCursor& cursor = TextCursor();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);

    TParagraph* table = nullptr;
    TParagraph* afterRow = nullptr;
    if (options & kTableAtEnd) {
        TParagraph* last = text->GetFirstPar();
        while (last->Next()) last = last->Next();
        table = new TParagraph(last->Owner(), last->RTFProps());
        table->SetParagraphType(wpptTable);
        last->InsertNextPar(table);
        if (undo) doc.RecordUndo(table, wpundoact::InsertedPar, 0, 0, false);
    } else {
        if (!(options & kTableAlwaysNew)) {
            table = ActiveTable();
            afterRow = table ? ActiveRow() : nullptr;
            if (afterRow && afterRow->Parent() != table) afterRow = nullptr;
            if (table && undo) doc.RecordUndo(table, wpundoact::ParWithChildren, 0, 0, false);
        }
        if (!table) {
            TParagraph* par = cursor.CaretPar();
            if (!par) return nullptr;
            const int32_t pos = cursor.CaretPos();
            if (par->IsCell()) {
                // A table in a cell goes in front of the cell's other children, after its own text.
                if (undo) doc.RecordUndo(par, wpundoact::ParWithChildren, 0, 0, false);
                if (pos < par->CharCount()) par->SplitAt(pos, false);
                table = TParagraph::CreateTable(par);
            } else {
                if (pos < par->CharCount()) par->SplitAt(pos, undo);
                if (par->CharCount() > 0 || !IsPlain(*par) || par->HasChildren()) {
                    table = new TParagraph(par->Owner(), par->RTFProps());
                    table->SetParagraphType(wpptTable);
                    par->InsertNextPar(table);
                    if (undo) doc.RecordUndo(table, wpundoact::InsertedPar, 0, 0, false);
                } else {
                    // The empty paragraph itself becomes the table.
                    if (undo) doc.RecordUndo(par, wpundoact::ParWithChildren, 0, 0, false);
                    table = par;
                    table->SetParagraphType(wpptTable);
                }
            }
            table->DeleteAttrRange(1, 94);
        }
    }

    const int32_t headers = (options & kTableHeader) ? 1 : 0;
    const int32_t footers = (options & kTableFooter) ? 1 : 0;
    rows += headers + footers;
    // The character attributes the cells take: the writing attributes as they are now.
    std::unique_ptr<TWPStoredCharAttrInterface> writing = TWPStoredCharAttrInterface::CreateForProps(table->RTFProps());
    writing->SetCharAttrIndex(cursor.WritingAttrWord());
    const bool rowsFollow = afterRow && afterRow->Next();

    TParagraph* firstCell = nullptr;
    TParagraph* lastCell = nullptr;
    TParagraph* previous = afterRow;
    for (int32_t r = 1; r <= rows; ++r) {
        std::unique_ptr<TWPTableRowStyle> builder = table->BeginRow(previous, false);
        if (rowStyle) {
            builder->TWPTextStyle::Assign(rowStyle);
            builder->AssignTabs(rowStyle);
        }
        const bool header = r <= headers, footer = r > rows - footers;
        if (options & kTableBorders) {
            builder->SetAttr(WPAT::BorderFlags, 3);
            builder->SetAttr(WPAT::BorderWidth, 10);
            // The new rows end the table: the last one closes it at the bottom.
            if (r == rows && !rowsFollow)
                builder->SetAttrBits(WPAT::BorderFlags, 8);
            else
                builder->ClearAttrBits(WPAT::BorderFlags, 8);
        }
        const int32_t rowKind = header ? -1 : footer ? -2 : r - headers;
        int32_t given = 0;
        for (int32_t c = 1; c <= columns; ++c) {
            TParagraph* cell = builder->AddCell();
            cell->DeleteAttr(WPAT::COLWIDTH);
            const int32_t share = c < columns ? 10000 / columns : 10000 - given;
            given += share;
            cell->SetAttr(WPAT::COLWIDTH_PC, share);
            if (!(options & kTableNoCharAttr))
                for (int32_t id = 1; id <= 16; ++id)
                    if (int32_t v = 0; writing->GetAttr(id, v)) cell->SetAttr(id, v);
            if (options & kTableBorders) {
                if (c == columns)
                    cell->SetAttrBits(WPAT::BorderFlags, 4);
                else
                    cell->ClearAttrBits(WPAT::BorderFlags, 4);
            }
            cell->IncludeState(wpps::NeedsReformat);
            if (cellCallback) cellCallback(rowKind, c, *cell);
            if (!firstCell) firstCell = cell;
            lastCell = cell;
        }
        TParagraph* row = TParagraph::EndRow(std::move(builder));
        if (header) row->SetOwnState(wpps::Header, true);
        if (footer) row->SetOwnState(wpps::Footer, true);
        previous = row;
    }
    table->IncludeState(wpps::NeedsReformat);
    // Nothing could be typed below a table that ends the text or its cell.
    if (table->Next() == nullptr) {
        auto* below = new TParagraph(table->Owner(), table->RTFProps());
        table->InsertNextPar(below);
        if (undo) doc.RecordUndo(below, wpundoact::InsertedPar, 0, 0, false);
    }
    if ((options & kTableCursorToLast) && lastCell) {
        HideSelection();
        cursor.MoveToParagraph(FirstLeafOf(lastCell), 0);
        cursor.RefreshWritingAttr();
    }
    DoChange();
    DelayedReformat();
    return (options & kTableAtEnd) ? table : firstCell;
}

bool EnsureTextAfterTables(TWPCustomRtfEdit& editor)
{
    TWPRTFDataBlock* body = editor.BodyText();
    if (body == nullptr) return false;
    std::vector<TParagraph*> ending;
    for (TParagraph* par = body->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        if (par->ParagraphType() == wpptTable && par->Next() == nullptr) ending.push_back(par);
    for (TParagraph* table : ending) {
        auto* below = new TParagraph(table->Owner(), table->RTFProps());
        table->InsertNextPar(below);
        below->IncludeState(wpps::NeedsReformat);
    }
    if (!ending.empty()) editor.DelayedReformat();
    return !ending.empty();
}

void TWPCustomRtfEdit::InsertTableAtCursor(int32_t columns, int32_t rows, bool setBorders)
{
    if (!CheckHasBody()) return;
    TParagraph* par = TextCursor().CaretPar();
    TWPTextStyle style(par->RTFProps());
    style.Assign(par);
    style.DeleteAttr(WPAT::COLWIDTH_PC);
    style.DeleteAttr(WPAT::COLWIDTH);
    // A deep indent of the paragraph would squeeze the cells: at most 360 twips go over.
    int32_t left = 0;
    if (style.GetOwnAttr(WPAT::IndentLeft, left) && left > 360) {
        left = 360;
        style.SetAttr(WPAT::IndentLeft, left);
    }
    if (int32_t first = 0; style.GetOwnAttr(WPAT::IndentFirst, first))
        style.SetAttr(WPAT::IndentFirst, std::clamp(first, -left, 360));
    if (int32_t right = 0; style.GetOwnAttr(WPAT::IndentRight, right) && right > left)
        style.SetAttr(WPAT::IndentRight, left);
    InsertTable(columns, rows, nullptr, &style, kTableCursorToLast | (setBorders ? kTableBorders : 0));
}

// --- rows and columns ---

bool TWPCustomRtfEdit::InsertRow(bool before)
{
    TParagraph* row = ActiveRow();
    if (!row) return false;
    FlushPendingInput();
    HideSelection();
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);
    // The row directly below the new row decides which cells stay merged with the cell above.
    TParagraph* below = before ? row : row->Next();
    TParagraph* copy = row->CreateCopy(false, false);
    int32_t column = 0;
    for (TParagraph* c = copy->FirstChild(); c; c = c->Next(), ++column) {
        TParagraph* under = below ? below->ChildByIndex(column) : nullptr;
        if (!under || !under->HasOwnState(wpps::MergedAbove)) c->SetOwnState(wpps::MergedAbove, false);
    }
    if (before) {
        copy->Unlink();
        row->InsertPrevPar(copy);
    }
    copy->IncludeState(wpps::NeedsReformat);
    if (undo) doc.RecordUndo(copy, wpundoact::InsertedPar, 0, 0, false);
    TextCursor().MoveToParagraph(FirstLeafOf(copy), 0);
    DoChange();
    DelayedReformat();
    NotifySelection();
    return true;
}

bool TWPCustomRtfEdit::DeleteRow()
{
    TParagraph* row = ActiveRow();
    if (!row) return false;
    FlushPendingInput();
    HideSelection();
    TWPRTFDataCollection& doc = *RTFData();
    TWPRTFDataCursor& cursor = TextCursor();
    TWPRTFDataBlock* block = ActiveText();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);
    TParagraph* table = row->Parent();
    const bool onlyRow = !row->Prev() && !row->Next();
    if (undo) doc.RecordUndo(onlyRow ? table : row, wpundoact::Subtree, 0, 0, false);
    if (onlyRow) {
        // The cursor goes to the end of the paragraph before the table.
        TParagraph* before = table->Prev() ? LastLeafOf(table->Prev()) : table->Parent();
        table->DeleteParagraph();
        TParagraph* target = before ? before : block->GetFirstPar();
        cursor.MoveToParagraph(target, target->CharCount());
    } else {
        // The row next to a first or last row that goes closes the table on that side.
        if (!row->Next()) TakeRowEdge(doc, undo, *row->Prev(), *row, kBottomSide);
        if (!row->Prev()) TakeRowEdge(doc, undo, *row->Next(), *row, kTopSide);
        TParagraph* next = row->Next() ? row->Next() : row->Prev();
        row->DeleteParagraph();
        cursor.MoveToParagraph(FirstLeafOf(next), 0);
    }
    DoChange();
    DelayedReformat();
    NotifySelection();
    return true;
}

bool TWPCustomRtfEdit::DeleteColumn()
{
    TParagraph* cell = ActiveCell();
    if (!cell) return false;
    FlushPendingInput();
    TWPRTFDataCursor& cursor = TextCursor();
    if (!cursor.SelectColumn(false)) return false;
    std::vector<TParagraph*> cells = SelectedCells();
    if (cells.empty()) return false;
    TWPRTFDataCollection& doc = *RTFData();
    TWPRTFDataBlock* block = ActiveText();
    TParagraph* table = cell->Table();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);
    bool tableStays = false;
    for (TParagraph* r = table->FirstChild(); r; r = r->Next()) tableStays = tableStays || r->ChildCount() > 1;
    // A table that loses its only column goes as a whole; otherwise only its cells change.
    if (undo) doc.RecordUndo(table, tableStays ? wpundoact::ParWithChildren : wpundoact::Subtree, 0, 0, false);
    doc.DisableUndo();
    struct Resume {
        TWPRTFDataCollection& d;
        ~Resume() { d.EnableUndo(); }
    } resume {doc};
    HideSelection();
    TParagraph* target = nullptr;
    int32_t targetPos = 0;
    if (TParagraph* n = cell->NextCell()) {
        target = FirstLeafOf(n);
    } else if (TParagraph* p = cell->PrevCell()) {
        target = FirstLeafOf(p);
    } else {
        target = table->Prev() ? LastLeafOf(table->Prev()) : table->Parent();
        targetPos = target ? target->CharCount() : 0;
    }
    cursor.MoveToParagraph(target ? target : block->GetFirstPar(), targetPos);
    // A row whose first or last cells go keeps the table's left or right edge on the cell that
    // comes to stand there.
    auto selected = [&cells](const TParagraph* c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    for (TParagraph* r = table->FirstChild(); r; r = r->Next()) {
        TParagraph* first = r->FirstChild();
        TParagraph* last = r->LastChild();
        if (!first) continue;
        TParagraph* newFirst = first;
        while (newFirst && selected(newFirst)) newFirst = newFirst->Next();
        TParagraph* newLast = last;
        while (newLast && selected(newLast)) newLast = newLast->Prev();
        if (newFirst && newFirst != first) TakeBorderSide(*newFirst, *first, kBorderSideTable[kLeftSide]);
        if (newLast && newLast != last) TakeBorderSide(*newLast, *last, kBorderSideTable[kRightSide]);
    }
    // A merged cell over the column and its neighbours in a row without a cell of the column
    // stays, narrower by the column: the row keeps the width of the others.
    const ColumnPlace column = PlaceOf(*cell);
    for (TParagraph* r = table->FirstChild(); r && column.width > 0; r = r->Next()) {
        if (std::any_of(cells.begin(), cells.end(), [r](const TParagraph* c) { return c->Parent() == r; })) continue;
        TParagraph* over = CellAtX(*r, column.left + column.width / 2);
        if (!over || !ReachesPast(*over, column)) continue;
        for (const int32_t id : {WPAT::COLWIDTH_PC, WPAT::COLWIDTH})
            if (int32_t w = 0, gone = 0; over->GetOwnAttr(id, w) && cell->GetOwnAttr(id, gone) && w > gone)
                over->SetAttr(id, w - gone);
        over->AddMergedColumns(-1);
    }
    for (TParagraph* c : cells) c->DeleteParagraph();
    table->DeleteEmptyRows();
    if (!cursor.CaretPar()) cursor.MoveToParagraph(block->GetFirstPar(), 0);
    DoChange();
    DelayedReformat();
    NotifySelection();
    return true;
}

std::vector<TParagraph*> TWPCustomRtfEdit::SelectedCells()
{
    std::vector<TParagraph*> cells;
    TWPRTFDataBlock* block = memo_->HasData() && TextCursor().HasSelection(false) ? FindActiveText() : nullptr;
    for (TParagraph* p = block ? block->PeekFirstPar() : nullptr; p; p = p->NextInTree())
        if (p->IsCell() && p->HasOwnState(wpps::SelectedMark)) cells.push_back(p);
    return cells;
}

// --- splitting and combining cells ---

bool TWPCustomRtfEdit::SplitColumn()
{
    TParagraph* caret = ActiveCell();
    if (!caret || !TextCursor().SelectColumn(false)) return false;
    FlushPendingInput();
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    const int32_t combinedOnly = (memo_->EditOptionsEx & OptionBit(wpAllowSplitOfCombinedCellsOnly)) ? 1 : 0;
    std::vector<TParagraph*> cells = SelectedCells();
    TOperationUndoScope group(doc, FindActiveText(), undo);
    // The new column is the second half of the caret cell's column. A cell of that column is
    // halved; a merged cell that spans the place keeps its merge and widens over the new column:
    // a cell merged sideways by cells of its own gets a half that goes on with it, a merged cell
    // wider than the column stays as it is (the other rows' new cells take their width from the
    // column within its span).
    const ColumnPlace column = PlaceOf(*caret);
    for (TParagraph* row = caret->Table()->FirstChild(); row; row = row->Next()) {
        std::vector<TParagraph*> inRow;
        for (TParagraph* cell : cells)
            if (cell->Parent() == row) inRow.push_back(cell);
        TParagraph* over = !inRow.empty() || column.width <= 0 ? nullptr : CellAtX(*row, column.left + column.width / 2);
        if (over && !ReachesPast(*over, column)) over = nullptr;
        if (undo && (over || !inRow.empty())) doc.RecordUndo(row, wpundoact::ParWithChildren, 0, 0, false);
        if (over) over->AddMergedColumns(1);
        for (TParagraph* cell : inRow) {
            if (cell != caret && ReachesPast(*cell, column))
                cell->AddMergedColumns(1);
            else
                cell->SplitCell(cell->CharCount(), TParagraph::kSplitKeepsMerge | combinedOnly);
        }
    }
    DoChange();
    DelayedReformat();
    HideSelection();
    return true;
}

bool TWPCustomRtfEdit::SplitCells()
{
    if (!memo_->HasData()) return false;
    FlushPendingInput();
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    std::vector<TParagraph*> cells = SelectedCells();
    if (cells.empty()) {
        TParagraph* cell = ActiveCell();
        if (!cell) return false;
        TOperationUndoScope group(doc, FindActiveText(), undo);
        if (undo) doc.RecordUndo(cell->Parent(), wpundoact::ParWithChildren, 0, 0, false);
        cell->SplitCell(cell->CharCount(), 0);
        DoChange();
        DelayedReformat();
        return true;
    }
    const int32_t options = (memo_->EditOptionsEx & OptionBit(wpAllowSplitOfCombinedCellsOnly)) ? 1 : 0;
    TOperationUndoScope group(doc, FindActiveText(), undo);
    for (TParagraph* cell : cells) {
        if (undo) doc.RecordUndo(cell->Parent(), wpundoact::ParWithChildren, 0, 0, false);
        cell->SplitCell(cell->CharCount(), options);
    }
    DoChange();
    DelayedReformat();
    return true;
}

bool TWPCustomRtfEdit::CombineCells()
{
    if (!memo_->HasData()) return false;
    FlushPendingInput();
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    const bool markOnly = memo_->EditOptionsEx & OptionBit(wpKeepCellsWhenCombiningCells);
    std::vector<TParagraph*> cells = SelectedCells();
    TOperationUndoScope group(doc, FindActiveText(), undo);
    bool merged = false;
    // From the last cell back, so that every cell merges with a next one that is complete.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        TParagraph* cell = *it;
        TParagraph* next = cell->Next();
        if (!next || !next->IsCell() || !next->HasOwnState(wpps::SelectedMark)) continue;
        if (undo) doc.RecordUndo(cell->Parent(), wpundoact::ParWithChildren, 0, 0, false);
        cell->MergeCellWithNext(markOnly);
        merged = true;
    }
    if (merged) {
        // The merged cells are gone from the selection with their marks.
        if (TParagraph* first = cells.front(); first) TextCursor().MoveToParagraph(FirstLeafOf(first), 0);
        HideSelection();
        DoChange();
        DelayedReformat();
    }
    return merged;
}

// --- borders ---

void TWPCustomRtfEdit::SetOuterBorder(bool on, int32_t width)
{
    if (!CheckHasBody()) return;
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);
    std::vector<TParagraph*> cells = SelectedCells();
    if (cells.empty()) {
        if (on) {
            SetParAttrBits(WPAT::BorderFlags, 15);
            if (width >= 0) SetParAttr(WPAT::BorderWidth, width);
        } else {
            ClearParAttrBits(WPAT::BorderFlags, 15);
        }
        return;
    }
    MarkModified();
    auto selected = [](const TParagraph* c) { return c && c->IsCell() && c->HasOwnState(wpps::SelectedMark); };
    auto set = [&](TParagraph* cell, const Side& side) {
        if (!cell) return;
        if (undo) doc.RecordUndo(cell, wpundoact::Attributes, 0, 0, false);
        if (on) {
            cell->SetAttrBits(WPAT::BorderFlags, side.bit);
            if (width >= 0) cell->SetAttr(side.widthAttr, width);
        } else {
            cell->ClearAttrBits(WPAT::BorderFlags, side.bit);
        }
        cell->IncludeState(wpps::NeedsReformat);
    };
    TParagraph* startCell = cells.front();
    TParagraph* endCell = cells.back();
    for (TParagraph* c = startCell; c; c = c->Next())
        if (selected(c)) set(c, kTop);
    for (TParagraph* c = endCell; c; c = c->Prev()) {
        if (!selected(c)) continue;
        if (TParagraph* under = c->CellBelow(); under && under->Parent() != c->Parent())
            set(under, kTop);
        else
            set(c, kBottom);
    }
    for (TParagraph* row = startCell->Parent(); row; row = row->Next()) {
        TParagraph* first = row->FirstChild();
        while (first && !selected(first)) first = first->Next();
        if (first) {
            TParagraph* last = first;
            while (selected(last->Next())) last = last->Next();
            set(first, kLeft);
            set(first->Prev(), kRight);
            set(last, kRight);
            set(last->Next(), kLeft);
        }
        if (row == endCell->Parent()) break;
    }
    memo_->OpaqueSelectionPainted = false;
    DoChange();
    DelayedReformat();
    viewport()->update();
}

// --- widths ---

void TWPCustomRtfEdit::ConvertTableWidthsToPercent(bool convert)
{
    if (!memo_->HasData()) return;
    TWPRTFDataCollection& doc = *RTFData();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    TOperationUndoScope group(doc, FindActiveText(), undo);
    // The width the text gives a table that is not nested, in twips.
    int32_t textWidth = 0;
    if (WordWrap() && memo_->WrapWidth > 0) {
        const int32_t ppi = memo_->ScreenResolution > 0 ? memo_->ScreenResolution : 96;
        const int32_t zoom = std::max(CurrentZoom(), 1);
        const int64_t pixels = int64_t(memo_->WrapWidth) * 100 / zoom - memo_->XOffset;
        textWidth = int32_t(pixels * 1440 / ppi);
    } else {
        TTextHeader& header = doc.Header();
        textWidth = header.PageWidth() - header.LeftMargin() - header.RightMargin();
    }
    std::vector<TParagraph*> tables;
    doc.ForEachParagraph([&](TParagraph& par) {
        if (par.ParagraphType() == wpptTable) tables.push_back(&par);
    });
    for (TParagraph* table : tables) {
        if (undo) doc.RecordUndo(table, wpundoact::ParWithChildren, 0, 0, false);
        table->AdjustTableColumnWidths(false, 0, convert);
        int32_t boxWidth = 0;
        if (!convert || !table->GetOwnAttr(WPAT::BoxWidth, boxWidth)) continue;
        int32_t container = textWidth;
        if (TParagraph* cell = table->OuterCell()) {
            int32_t own = 0;
            container = cell->GetOwnAttr(WPAT::COLWIDTH, own) ? own : cell->GetCellWidthTwips();
        }
        // A container without width gives no measure: the table keeps its absolute width.
        if (container < 1) continue;
        table->DeleteAttr(WPAT::BoxWidth);
        const int64_t percent = std::llround(double(boxWidth) * 10000.0 / double(container));
        table->SetAttr(WPAT::BoxWidth_PC, std::min<int64_t>(percent, 10000));
        table->IncludeState(wpps::NeedsReformat);
    }
    if (!tables.empty()) {
        DoChange();
        DelayedReformat();
    }
}

}  // namespace ov
