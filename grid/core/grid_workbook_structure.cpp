// TGridWorkbook: sizes, hidden rows and columns, insertions and deletions, sorting, sheets,
// the clipboard.
#include "grid/core/grid_workbook.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "grid/core/grid_painter.h"
#include "grid/core/polish_collation.h"
#include "platform/core/unicode.h"

namespace ov::grid {

// ---- Sizes and hiding ----

int16_t TGridWorkbook::GetColWidth(int32_t col) const
{
    CheckCell(1, col);
    auto it = Active().ColWidths.find(col);
    return int16_t(it == Active().ColWidths.end() ? DefaultColWidth() : it->second);
}

void TGridWorkbook::SetColWidth(int32_t col, int16_t width)
{
    CheckCell(1, col);
    if (width < 0) throw EGridError("Nieprawidłowa szerokość kolumny");
    if (GetColWidth(col) == width) return;
    if (width == DefaultColWidth())
        Active().ColWidths.erase(col);
    else
        Active().ColWidths[col] = width;
    Changed();
}

int16_t TGridWorkbook::GetRowHeight(int32_t row) const
{
    CheckCell(row, 1);
    auto it = Active().RowHeights.find(row);
    return int16_t(it == Active().RowHeights.end() ? DefaultRowHeight() : it->second);
}

void TGridWorkbook::SetRowHeight(int32_t row, int16_t height)
{
    CheckCell(row, 1);
    if (height < 0 || height > 8192) throw EGridError("Nieprawidłowa wysokość wiersza");
    if (GetRowHeight(row) == height) return;
    if (height == DefaultRowHeight())
        Active().RowHeights.erase(row);
    else
        Active().RowHeights[row] = height;
    Changed();
}

void TGridWorkbook::SetRowHeightAuto(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool autoHeight)
{
    CheckCell(row1, col1);
    CheckCell(row2, col2);
    if (!autoHeight) return;
    // A row fits its largest font and, where text can be measured, its wrapped text.
    for (int32_t r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        SetRowHeight(r, int16_t(FitRowTwips(*this, Active(), r, std::min(col1, col2), std::max(col1, col2))));
}

bool TGridWorkbook::GetColHidden(int32_t col) const
{
    CheckCell(1, col);
    return Active().HiddenCols.count(col) != 0;
}

void TGridWorkbook::SetColHidden(int32_t col, bool hidden)
{
    CheckCell(1, col);
    if (GetColHidden(col) == hidden) return;
    if (hidden)
        Active().HiddenCols.insert(col);
    else
        Active().HiddenCols.erase(col);
    Changed();
}

bool TGridWorkbook::GetRowHidden(int32_t row) const
{
    CheckCell(row, 1);
    return Active().HiddenRows.count(row) != 0;
}

void TGridWorkbook::SetRowHidden(int32_t row, bool hidden)
{
    CheckCell(row, 1);
    if (GetRowHidden(row) == hidden) return;
    if (hidden)
        Active().HiddenRows.insert(row);
    else
        Active().HiddenRows.erase(row);
    CalculateAll();  // subtotals leave hidden rows out
    Changed();
}

void TGridWorkbook::KeepActiveCellShown()
{
    auto& s = Active();
    auto nearest = [](int32_t line, int32_t limit, const auto& shown) {
        if (shown(line)) return line;
        for (int32_t n = line + 1; n <= limit; ++n)
            if (shown(n)) return n;
        for (int32_t n = line - 1; n >= 1; --n)
            if (shown(n)) return n;
        return line;
    };
    const int32_t row = nearest(s.ActiveRow, kMaxRows, [&](int32_t r) { return RowTwips(*this, s, r) > 0; });
    const int32_t col = nearest(s.ActiveCol, kMaxCols, [&](int32_t c) { return ColumnTwips(*this, s, c) > 0; });
    if (row == s.ActiveRow && col == s.ActiveCol) return;
    if (editing_) CommitEdit();
    s.ActiveRow = row;
    s.ActiveCol = col;
    const TCellRange& r = s.Selection;
    if (row < std::min(r.Row1, r.Row2) || row > std::max(r.Row1, r.Row2) || col < std::min(r.Col1, r.Col2) ||
        col > std::max(r.Col1, r.Col2))
        s.Selection = {row, col, row, col};
    SelChanged();
}

// ---- Insertions and deletions ----

namespace {

// Moves the keys of a map or set at or beyond first by delta; keys in a deleted band
// [first, first - delta) go; keys pushed past limit fall off.
template <typename Map> void ShiftKeys(Map& m, int32_t first, int32_t delta, int32_t limit)
{
    Map out;
    for (auto it = m.begin(); it != m.end(); ++it) {
        int32_t key;
        if constexpr (requires { it->first; })
            key = it->first;
        else
            key = *it;
        int32_t moved = key;
        if (key >= first) {
            if (delta < 0 && key < first - delta) continue;
            moved = key + delta;
        }
        if (moved < 1 || moved > limit) continue;
        if constexpr (requires { it->first; })
            out.emplace(moved, std::move(it->second));
        else
            out.insert(moved);
    }
    m = std::move(out);
}

}  // namespace

void TGridWorkbook::ShiftCells(int16_t shift, bool insert)
{
    if (shift < 1 || shift > 4) throw EGridError("Nieprawidłowy sposób przesunięcia komórek");
    auto& s = Active();
    int32_t r1 = GetSelStartRow(), r2 = GetSelEndRow(), c1 = GetSelStartCol(), c2 = GetSelEndCol();
    int32_t rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    CalculateChanges();
    // A shift along a row stays in the selected rows; the others move rows throughout the sheet.
    if (shift == gsShiftHorizontal)
        for (int32_t r = r1; r <= r2; ++r) s.Changes.Mark(r);
    else
        s.Changes.MarkAll();
    if (shift == gsRows) {
        int32_t delta = insert ? rows : -rows;
        ShiftKeys(s.Rows, r1, delta, kMaxRows);
        ShiftKeys(s.RowHeights, r1, delta, kMaxRows);
        ShiftKeys(s.HiddenRows, r1, delta, kMaxRows);
        ShiftKeys(s.Print.RowBreaks, r1, delta, kMaxRows);
    } else if (shift == gsColumns) {
        int32_t delta = insert ? cols : -cols;
        for (auto it = s.Rows.begin(); it != s.Rows.end();) {
            ShiftKeys(it->second, c1, delta, kMaxCols);
            it = it->second.empty() ? s.Rows.erase(it) : std::next(it);
        }
        ShiftKeys(s.ColWidths, c1, delta, kMaxCols);
        ShiftKeys(s.HiddenCols, c1, delta, kMaxCols);
        ShiftKeys(s.Print.ColBreaks, c1, delta, kMaxCols);
    } else if (shift == gsShiftHorizontal) {
        int32_t delta = insert ? cols : -cols;
        for (int32_t r = r1; r <= r2; ++r) {
            auto it = s.Rows.find(r);
            if (it == s.Rows.end()) continue;
            ShiftKeys(it->second, c1, delta, kMaxCols);
            if (it->second.empty()) s.Rows.erase(it);
        }
    } else {
        // Cells of columns c1..c2 move down or up; other columns stay.
        int32_t delta = insert ? rows : -rows;
        std::map<int32_t, TRowCells> moved;
        for (auto& [r, cells] : s.Rows) {
            if (r < r1) continue;
            for (auto it = cells.lower_bound(c1); it != cells.end() && it->first <= c2;) {
                if (!(delta < 0 && r < r1 - delta) && r + delta >= 1 && r + delta <= kMaxRows)
                    moved[r + delta][it->first] = std::move(it->second);
                it = cells.erase(it);
            }
        }
        for (auto it = s.Rows.begin(); it != s.Rows.end();) it = it->second.empty() ? s.Rows.erase(it) : std::next(it);
        for (auto& [r, cells] : moved)
            for (auto& [c, cell] : cells) s.Rows[r][c] = std::move(cell);
    }
    if (shift == gsRows) MoveObjects(true, r1, insert ? rows : -rows);
    if (shift == gsColumns) MoveObjects(false, c1, insert ? cols : -cols);
    // References follow the cells that moved; those into deleted cells become #REF!.
    if (shift == gsRows)
        MoveReferences(true, r1, insert ? rows : -rows, 1, kMaxCols);
    else if (shift == gsColumns)
        MoveReferences(false, c1, insert ? cols : -cols, 1, kMaxRows);
    else if (shift == gsShiftHorizontal)
        MoveReferences(false, c1, insert ? cols : -cols, r1, r2);
    else
        MoveReferences(true, r1, insert ? rows : -rows, c1, c2);
    Changed();
}

void TGridWorkbook::MoveObjects(bool vertical, int32_t first, int32_t delta)
{
    const int32_t limit = vertical ? kMaxRows : kMaxCols;
    // An edge in deleted lines closes up at where they were; an edge pushed off the sheet stops at its end.
    auto edge = [&](float& v) {
        if (v < float(first)) return;
        if (delta < 0 && v < float(first - delta))
            v = float(first);
        else
            v = std::min(v + float(delta), float(limit + 1));
    };
    auto line = [&](int32_t& n) {
        if (n < first) return true;
        if (delta < 0 && n < first - delta) return false;
        n += delta;
        return n <= limit;
    };
    for (TGridObject& o : Active().Objects) {
        edge(vertical ? o.Y1 : o.X1);
        edge(vertical ? o.Y2 : o.X2);
        if (o.Link.Row1 != 0) {
            int32_t& n = vertical ? o.Link.Row1 : o.Link.Col1;
            if (!line(n))
                o.Link = {};
            else
                (vertical ? o.Link.Row2 : o.Link.Col2) = n;
        }
        if (o.Source.Row1 != 0) {
            int32_t& a = vertical ? o.Source.Row1 : o.Source.Col1;
            int32_t& b = vertical ? o.Source.Row2 : o.Source.Col2;
            const int32_t oldA = a;
            const bool keepA = line(a), keepB = line(b);
            if (!keepA) a = oldA < first ? oldA : first;  // the start was deleted: the rest begins at the gap
            if (!keepB) b = std::min(first - 1, limit);
            if (a > b || a < 1) o.Source = {};
        }
    }
}

void TGridWorkbook::InsertCells(int16_t shift)
{
    ShiftCells(shift, true);
}

void TGridWorkbook::DeleteCells(int16_t shift)
{
    ShiftCells(shift, false);
}

// ---- Sorting ----

namespace {

// A formula's result and whether it is its file's: a formula moved with what it reads keeps them
// (see TGridChanges::Along).
struct TMovedResult {
    explicit TMovedResult(const TCell& cell)
        : Kind(cell.ResultKind), Number(cell.Number), Boolean(cell.Boolean), Text(cell.Result()),
          File(cell.FileResult)
    {
    }
    void PutInto(TCell& cell) const
    {
        cell.ResultKind = Kind;
        cell.Number = Number;
        cell.Boolean = Boolean;
        cell.SetResult(Text);
        cell.FileResult = File;
    }
    ECellKind Kind;
    double Number;
    bool Boolean;
    std::u16string Text;
    bool File;
};

// Whether the reference touches the cells of the rectangle of the sheet (0-based).
bool Overlaps(const TFormulaRef& ref, int32_t sheet, const TCellRange& r)
{
    const int32_t last = ref.LastSheet < 0 ? ref.Sheet : ref.LastSheet;
    const int32_t row2 = ref.IsArea ? ref.Row2 : ref.Row1, col2 = ref.IsArea ? ref.Col2 : ref.Col1;
    return ref.Sheet >= 0 && sheet >= ref.Sheet && sheet <= last && ref.Row1 <= r.Row2 && row2 >= r.Row1 &&
        ref.Col1 <= r.Col2 && col2 >= r.Col1;
}

bool Holds(const TCellRange& r, int32_t row, int32_t col)
{
    return row >= r.Row1 && row <= r.Row2 && col >= r.Col1 && col <= r.Col2;
}

// Order of values: numbers, texts (Polish order), Booleans, errors; empty cells always last.
// A formula counts by its result.
int CompareCells(const TCell* a, const TCell* b)
{
    auto kind = [](const TCell* c) { return c->Kind == ECellKind::Formula ? c->ResultKind : c->Kind; };
    auto text = [](const TCell* c) -> const std::u16string& {
        return c->Kind == ECellKind::Formula ? c->Result() : c->Text;
    };
    auto rank = [&](const TCell* c) {
        if (!c || kind(c) == ECellKind::Empty) return 5;
        switch (kind(c)) {
        case ECellKind::Number:
            return 0;
        case ECellKind::Text:
            return 1;
        case ECellKind::Boolean:
            return 2;
        default:
            return 3;
        }
    };
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return a->Number < b->Number ? -1 : (a->Number > b->Number ? 1 : 0);
    if (ra == 1) return ComparePolish(text(a), text(b));
    if (ra == 2) return int(a->Boolean) - int(b->Boolean);
    return 0;
}

}  // namespace

void TGridWorkbook::SortRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool byRows, int32_t key1,
                              int32_t key2, int32_t key3)
{
    CheckCell(row1, col1);
    CheckCell(row2, col2);
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    std::vector<int32_t> keys;
    for (int32_t k : {key1, key2, key3}) {
        if (k == 0) continue;
        int32_t line = std::abs(k);
        if (byRows ? (line < col1 || line > col2) : (line < row1 || line > row2))
            throw EGridError("Klucz sortowania leży poza sortowanym zakresem");
        keys.push_back(k);
    }
    if (keys.empty()) return;
    EnsureCalculated();
    // Changes recorded so far are calculated while their places still name their cells.
    CalculateChanges();
    auto& s = Active();
    int32_t first = byRows ? row1 : col1, last = byRows ? row2 : col2;
    int32_t across1 = byRows ? col1 : row1, across2 = byRows ? col2 : row2;
    auto cellOf = [&](int32_t line, int32_t across) -> const TCell* {
        return byRows ? s.Find(line, across) : s.Find(across, line);
    };
    std::vector<int32_t> order;
    for (int32_t l = first; l <= last; ++l) order.push_back(l);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        for (int32_t k : keys) {
            const TCell* ca = cellOf(a, std::abs(k));
            const TCell* cb = cellOf(b, std::abs(k));
            int cmp = CompareCells(ca, cb);
            bool emptyInvolved = CompareCells(ca, nullptr) == 0 || CompareCells(cb, nullptr) == 0;
            if (k < 0 && !emptyInvolved) cmp = -cmp;
            if (cmp != 0) return cmp < 0;
        }
        return false;
    });
    // How far each line moves, and up to which line the lines from it move alike.
    const auto count = size_t(last - first + 1);
    std::vector<int32_t> shift(count), alike(count);
    for (size_t i = 0; i < count; ++i) shift[size_t(order[i] - first)] = first + int32_t(i) - order[i];
    for (size_t k = count; k-- > 0;)
        alike[k] = k + 1 < count && shift[k + 1] == shift[k] ? alike[k + 1] : first + int32_t(k);
    auto movesBy = [&](int32_t from, int32_t to, int32_t distance) {
        return shift[size_t(from - first)] == distance && alike[size_t(from - first)] >= to;
    };
    // Whether a reference reads, from a formula moved by distance lines, the cells it read: the
    // same cells where it keeps them, or cells of the sorted block that moved with the formula.
    auto follows = [&](const TFormulaRef& ref, int32_t distance) {
        const bool relative1 = byRows ? ref.Row1Relative : ref.Col1Relative;
        const bool relative2 = ref.IsArea ? (byRows ? ref.Row2Relative : ref.Col2Relative) : relative1;
        if (relative1 != relative2) return distance == 0;
        const int32_t by = relative1 ? distance : 0;
        const int32_t line1 = byRows ? ref.Row1 : ref.Col1;
        const int32_t line2 = ref.IsArea ? (byRows ? ref.Row2 : ref.Col2) : line1;
        const int32_t cross1 = byRows ? ref.Col1 : ref.Row1;
        const int32_t cross2 = ref.IsArea ? (byRows ? ref.Col2 : ref.Row2) : cross1;
        const int32_t lastSheet = ref.LastSheet < 0 ? ref.Sheet : ref.LastSheet;
        const bool here = ref.Sheet >= 0 && ref.Sheet <= active_ && active_ <= lastSheet;
        const int32_t in1 = std::max(line1, first), in2 = std::min(line2, last);
        if (!here || in1 > in2 || cross2 < across1 || cross1 > across2) return by == 0;
        if (by == 0) return movesBy(in1, in2, 0);
        return lastSheet == ref.Sheet && line1 >= first && line2 <= last && cross1 >= across1 && cross2 <= across2 &&
            movesBy(line1, line2, by);
    };
    auto readsSame = [&](const TCell& cell, int32_t distance) {
        try {
            TFormulaContext& context = Context();
            TFormulaTokens tokens = context.Encode(std::u16string_view(cell.Text).substr(1), active_);
            bool same = true;
            context.ChangeReferences(tokens, active_, [&](TFormulaRef& ref) {
                same = same && follows(ref, distance);
                return true;
            });
            return same;
        } catch (const std::exception&) {
            return false;
        }
    };
    // Take the lines out, then put them back in the new order. The places of lines that moved
    // have new contents; a formula moved with what it reads reads the same values (its
    // references keep their distance, as a copied formula's do) and keeps its result.
    std::vector<std::map<int32_t, TCell>> lines(order.size());
    std::vector<TGridCellPlace> moved, along;
    for (int32_t l = first; l <= last; ++l) {
        for (int32_t a = across1; a <= across2; ++a) {
            int32_t r = byRows ? l : a, c = byRows ? a : l;
            if (const TCell* cell = s.Find(r, c)) {
                lines[size_t(l - first)][a] = *cell;
                s.Erase(r, c);
                if (shift[size_t(l - first)] != 0) moved.push_back({active_, r, c});
            }
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        int32_t l = first + int32_t(i);
        const int32_t distance = l - order[i];
        for (auto& [a, cell] : lines[size_t(order[i] - first)]) {
            if (distance != 0) moved.push_back({active_, byRows ? l : a, byRows ? a : l});
            if (cell.Kind == ECellKind::Formula && distance != 0) {
                const bool same = readsSame(cell, distance);
                const TMovedResult result(cell);
                CopyFormula(cell, byRows ? l : a, byRows ? a : l, byRows ? distance : 0, byRows ? 0 : distance);
                if (same) {
                    result.PutInto(cell);
                    along.push_back({active_, byRows ? l : a, byRows ? a : l});
                }
            }
            (byRows ? s.At(l, a) : s.At(a, l)) = std::move(cell);
        }
    }
    if (moved.empty()) return;
    for (const TGridCellPlace& p : moved) RecordMove(p);
    for (const TGridCellPlace& p : along) RecordMove(p, true);
    Changed();
}

// ---- Sheets ----

int32_t TGridWorkbook::GetNumSheets() const
{
    return int32_t(sheets_.size());
}

void TGridWorkbook::SetNumSheets(int32_t count)
{
    if (count < 1 || count > 255) throw EGridError("Nieprawidłowa liczba arkuszy");
    if (count > GetNumSheets())
        InsertSheets(GetNumSheets() + 1, count - GetNumSheets());
    else if (count < GetNumSheets())
        DeleteSheets(count + 1, GetNumSheets() - count);
}

int32_t TGridWorkbook::GetSheet() const
{
    return active_ + 1;
}

void TGridWorkbook::SetSheet(int32_t sheet)
{
    CheckSheet(sheet);
    if (sheet == active_ + 1) return;
    CommitPendingEdits();
    selectedObjects_.clear();  // objects are selected on the sheet that shows them
    active_ = sheet - 1;
    for (auto& s : sheets_) s->Selected = false;
    sheets_[size_t(active_)]->Selected = true;
    SelChanged();
    TopLeftChanged();
}

std::u16string TGridWorkbook::GetSheetName(int32_t sheet) const
{
    return SheetAt(sheet).Name;
}

void TGridWorkbook::SetSheetName(int32_t sheet, const std::u16string& name)
{
    CheckSheet(sheet);
    if (name.empty() || name.size() > 31 || name.find_first_of(u"[]:\\/?*") != std::u16string::npos)
        throw EGridError("Nieprawidłowa nazwa arkusza");
    for (int32_t i = 1; i <= GetNumSheets(); ++i)
        if (i != sheet && SamePolishIgnoringCase(SheetAt(i).Name, name))
            throw EGridError("Arkusz o tej nazwie już istnieje");
    if (SheetRef(sheet).Name == name) return;
    // Formulas naming the sheet name it anew.
    RewriteFormulas(
        [&](int32_t, int32_t, int32_t, TFormulaTokens& tokens, TFormulaContext& context) {
            bool names = false;
            context.ChangeReferences(tokens, -1, [&](TFormulaRef& ref) {
                names = names || ref.Sheet == sheet - 1;
                return true;
            });
            return names;
        },
        [&](TFormulaContext& context) { context.RenameSheet(sheet - 1, name); });
    SheetRef(sheet).Name = name;
    Changed();
}

bool TGridWorkbook::GetSheetSelected(int32_t sheet) const
{
    return SheetAt(sheet).Selected;
}

void TGridWorkbook::SetSheetSelected(int32_t sheet, bool selected)
{
    SheetRef(sheet).Selected = selected || sheet == active_ + 1;
}

ESheetVisibility TGridWorkbook::GetSheetVisibility(int32_t sheet) const
{
    return SheetAt(sheet).Visibility;
}

void TGridWorkbook::SetSheetVisibility(int32_t sheet, ESheetVisibility visibility)
{
    if (visibility != ESheetVisibility::Visible && visibility != ESheetVisibility::Hidden &&
        visibility != ESheetVisibility::VeryHidden)
        throw EGridError("Nieprawidłowa widoczność arkusza");
    TGridSheet& s = SheetRef(sheet);
    if (s.Visibility == visibility) return;
    s.Visibility = visibility;
    Changed();
}

int32_t TGridWorkbook::GetSheetTabColor(int32_t sheet) const
{
    return SheetAt(sheet).TabColor;
}

void TGridWorkbook::SetSheetTabColor(int32_t sheet, int32_t position)
{
    if (position < 0 || position > kPaletteSize) throw EGridError("Nieprawidłowy kolor karty arkusza");
    TGridSheet& s = SheetRef(sheet);
    if (s.TabColor == position) return;
    s.TabColor = position;
    Changed();
}

std::u16string TGridWorkbook::NewSheetName() const
{
    for (int32_t n = 1;; ++n) {
        std::u16string name = u"Arkusz";
        for (char c : std::to_string(n)) name += char16_t(c);
        bool taken = false;
        for (const auto& s : sheets_) taken = taken || SamePolishIgnoringCase(s->Name, name);
        if (!taken) return name;
    }
}

void TGridWorkbook::InsertSheet()
{
    InsertSheets(active_ + 1, 1);
}

void TGridWorkbook::InsertSheets(int32_t first, int32_t count)
{
    if (first < 1 || first > GetNumSheets() + 1 || count < 1 || GetNumSheets() + count > 255)
        throw EGridError("Nie można wstawić arkuszy");
    CalculateChanges();
    for (int32_t i = 0; i < count; ++i) {
        auto sheet = std::make_unique<TGridSheet>();
        sheet->Name = NewSheetName();
        sheets_.insert(sheets_.begin() + (first - 1 + i), std::move(sheet));
    }
    if (first - 1 <= active_) active_ += count;
    for (TGridName& n : names_)
        if (n.Sheet >= first) n.Sheet += count;
    ForgetCut();
    CalculateAll();  // a reference over a range of sheets takes the new ones in
    Changed();
}

void TGridWorkbook::DeleteSheets(int32_t first, int32_t count)
{
    if (first < 1 || count < 1 || first + count - 1 > GetNumSheets()) throw EGridError("Nie można usunąć arkuszy");
    if (count >= GetNumSheets()) throw EGridError("Skoroszyt musi zawierać co najmniej jeden arkusz");
    CalculateChanges();
    // A reference through a range of sheets loses the sheets that go: an end among them moves
    // inwards to the nearest sheet that stays. A reference left with no sheet becomes #REF!. The
    // formulas holding such references read something changed.
    const int32_t gone1 = first - 1, gone2 = first - 1 + count - 1;
    std::vector<TGridCellPlace> lost;
    auto staying = [&](int32_t sheet) { return sheet < gone1 || sheet > gone2; };
    auto placeAfter = [&](int32_t sheet, int32_t row, int32_t col) {
        return TGridCellPlace {sheet < gone1 ? sheet : sheet - count, row, col};
    };
    // A formula the engine cannot read, whose text names a sheet that goes, reads something
    // changed too: it no longer shows its file's result but what the grid gives it.
    std::vector<std::u16string> goneNames;
    for (int32_t i = gone1; i <= gone2; ++i) goneNames.push_back(ov::ToUpper(sheets_[size_t(i)]->Name));
    auto namesGone = [&](const std::u16string& text) {
        const std::u16string upper = ov::ToUpper(text);
        for (const std::u16string& name : goneNames)
            for (size_t at = upper.find(name); at != std::u16string::npos; at = upper.find(name, at + 1)) {
                const size_t end = at + name.size();
                if (end < upper.size() && (upper[end] == u'!' || upper[end] == u':' || upper[end] == u'\''))
                    return true;
            }
        return false;
    };
    RewriteFormulas(
        [&](int32_t sheet, int32_t row, int32_t col, TFormulaTokens& tokens, TFormulaContext& context) {
            const bool changed = context.ChangeReferences(tokens, sheet, [&](TFormulaRef& ref) {
                int32_t from = ref.Sheet, to = ref.LastSheet < 0 ? ref.Sheet : ref.LastSheet;
                if (from >= gone1 && from <= gone2) from = gone2 + 1;
                if (to >= gone1 && to <= gone2) to = gone1 - 1;
                if (from > to) return false;
                ref.Sheet = from;
                ref.LastSheet = to == from ? -1 : to;
                return true;
            });
            if (changed && sheet >= 0 && staying(sheet)) lost.push_back(placeAfter(sheet, row, col));
            return changed;
        },
        {},
        [&](int32_t sheet, int32_t row, int32_t col, TCell& cell) {
            if (!staying(sheet) || !namesGone(cell.Text)) return;
            cell.FileResult = false;
            lost.push_back(placeAfter(sheet, row, col));
        });
    sheets_.erase(sheets_.begin() + (first - 1), sheets_.begin() + (first - 1 + count));
    // The names of the sheets that go go with them.
    std::erase_if(names_, [&](const TGridName& n) { return n.Sheet >= first && n.Sheet < first + count; });
    for (TGridName& n : names_)
        if (n.Sheet >= first + count) n.Sheet -= count;
    ForgetCut();
    selectedObjects_.clear();
    if (active_ >= first - 1 + count)
        active_ -= count;
    else if (active_ >= first - 1)
        active_ = std::min(first - 1, GetNumSheets() - 1);
    sheets_[size_t(active_)]->Selected = true;
    for (const TGridCellPlace& p : lost) RecordEdit(p.Sheet, p.Row, p.Col);
    CalculateAll();  // a reference over a range of sheets takes fewer in
    Changed();
    SelChanged();
}

void TGridWorkbook::MoveSheet(int32_t from, int32_t to)
{
    CheckSheet(from);
    CheckSheet(to);
    if (from == to) return;
    CalculateChanges();
    TGridSheet* activeSheet = sheets_[size_t(active_)].get();
    auto sheet = std::move(sheets_[size_t(from - 1)]);
    sheets_.erase(sheets_.begin() + (from - 1));
    sheets_.insert(sheets_.begin() + (to - 1), std::move(sheet));
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == activeSheet) active_ = int32_t(i);
    // Sheet names travel with their sheet.
    for (TGridName& n : names_) {
        if (n.Sheet == from)
            n.Sheet = to;
        else if (from < to && n.Sheet > from && n.Sheet <= to)
            --n.Sheet;
        else if (from > to && n.Sheet >= to && n.Sheet < from)
            ++n.Sheet;
    }
    ForgetCut();
    CalculateAll();  // a reference over a range of sheets takes others in
    Changed();
}

// ---- Clipboard ----

void TGridWorkbook::ForgetCut()
{
    // The cut names its sheet by position; after the sheets changed, it pastes as a copy.
    if (Clipboard().CutFrom == this) {
        Clipboard().CutFrom = nullptr;
        Clipboard().CutSheet = -1;
    }
}

bool TGridWorkbook::TFilteredSelection::Holds(int32_t row, int32_t col) const
{
    return std::binary_search(Rows.begin(), Rows.end(), row) && std::binary_search(Cols.begin(), Cols.end(), col);
}

TGridWorkbook::TFilteredSelection TGridWorkbook::FilteredSelection() const
{
    const auto& s = Active();
    TFilteredSelection selection;
    for (int32_t r = GetSelStartRow(); r <= GetSelEndRow(); ++r)
        if (!s.HiddenRows.count(r)) selection.Rows.push_back(r);
    for (int32_t c = GetSelStartCol(); c <= GetSelEndCol(); ++c)
        if (!s.HiddenCols.count(c)) selection.Cols.push_back(c);
    selection.Whole = int32_t(selection.Rows.size()) == GetSelEndRow() - GetSelStartRow() + 1 &&
        int32_t(selection.Cols.size()) == GetSelEndCol() - GetSelStartCol() + 1;
    return selection;
}

void TGridWorkbook::CopySelection(TGridClip& clip, const TFilteredSelection& selection) const
{
    if (int64_t(selection.Rows.size()) * int64_t(selection.Cols.size()) > 4'000'000)
        throw EGridError("Zaznaczenie jest zbyt duże, aby je skopiować");
    const auto& s = Active();
    clip = TGridClip {};
    clip.Rows = int32_t(selection.Rows.size());
    clip.Cols = int32_t(selection.Cols.size());
    clip.Row = GetSelStartRow();
    clip.Col = GetSelStartCol();
    clip.FromRows = selection.Rows;
    clip.FromCols = selection.Cols;
    for (const auto& sheet : sheets_) clip.SheetNames.push_back(sheet->Name);
    clip.Names = names_;
    clip.Sheet = active_;
    // A formula pasted where it cannot be one arrives as the value it shows.
    EnsureCalculated();
    std::map<uint32_t, uint32_t> used;
    for (int32_t r : selection.Rows) {
        for (int32_t c : selection.Cols) {
            const TCell* cell = s.Find(r, c);
            // A formula holds its file's result still when it moves (a copy pastes a new one).
            TCell copy = cell ? *cell : TCell {};
            auto it = used.find(copy.Format);
            if (it == used.end()) {
                it = used.emplace(copy.Format, uint32_t(clip.Formats.size())).first;
                clip.Formats.push_back(formats_[copy.Format]);
            }
            copy.Format = it->second;
            clip.Cells.push_back(std::move(copy));
        }
    }
}

void TGridWorkbook::CopyToClipboard()
{
    CopySelection(Clipboard(), FilteredSelection());
}

void TGridWorkbook::CutToClipboard()
{
    const TFilteredSelection selection = FilteredSelection();
    CopySelection(Clipboard(), selection);
    // Cut from a filtered list, the cells left no block whose references could follow it: the
    // paste is a copy.
    if (selection.Whole) {
        Clipboard().CutFrom = this;
        Clipboard().CutSheet = active_;
    }
    auto& s = Active();
    std::vector<TGridCellPlace> cut;
    for (auto row = s.Rows.lower_bound(GetSelStartRow()); row != s.Rows.end() && row->first <= GetSelEndRow(); ++row)
        for (auto it = row->second.lower_bound(GetSelStartCol());
             it != row->second.end() && it->first <= GetSelEndCol(); ++it)
            if (selection.Holds(row->first, it->first)) cut.push_back({active_, row->first, it->first});
    for (const TGridCellPlace& p : cut) {
        s.Erase(p.Row, p.Col);
        RecordEdit(p.Sheet, p.Row, p.Col);
    }
    Changed();
    cutCount_ = changeCount_;
    cutDropped_.clear();
}

void TGridWorkbook::Paste(bool withPicture)
{
    const TGridClip& clip = Clipboard();
    if (withPicture && !clip.Picture.empty()) {
        int32_t id = 0;
        float x = float(GetCol()), y = float(GetRow());
        CreatePictureObject(x, y, x + 3, y + 8, id, clip.Picture, 0, 0, 0);
        return;
    }
    if (clip.Rows <= 0 || clip.Cols <= 0) return;
    int32_t r0 = GetRow(), c0 = GetCol();
    if (r0 + clip.Rows - 1 > kMaxRows || c0 + clip.Cols - 1 > kMaxCols)
        throw EGridError("Obszar wklejania wykracza poza arkusz");
    std::vector<uint32_t> formatMap;
    for (const auto& f : clip.Formats) formatMap.push_back(Intern(f));
    // A block cut from this workbook moves: its formulas keep their targets, and references to
    // its cells follow it (below), onto this sheet. Anything else pastes as a copy.
    const bool move = clip.CutFrom == this && clip.CutSheet >= 0 && clip.CutSheet < GetNumSheets();
    const int32_t fromSheet = move ? clip.CutSheet : -1;
    const TCellRange from {clip.Row, clip.Col, clip.Row + clip.Rows - 1, clip.Col + clip.Cols - 1};
    const TCellRange to {r0, c0, r0 + clip.Rows - 1, c0 + clip.Cols - 1};
    // Moved, the block changes nothing for what reads it where its references follow it: the
    // changes recorded so far are calculated first, the cut among them, while their places still
    // name their cells.
    if (move) CalculateChanges();
    // The formulas the cut turned into ordinary ones, outside the block's new place, unchanged
    // since: they hold their files' results again where the move gives them what they read.
    std::vector<const TGridRecalculation::TDropped*> dropped;
    if (move && cutCount_ == changeCount_)
        for (const TGridRecalculation::TDropped& d : cutDropped_) {
            const TCell* cell =
                d.Place.Sheet < GetNumSheets() ? sheets_[size_t(d.Place.Sheet)]->Find(d.Place.Row, d.Place.Col) : nullptr;
            if (cell && cell->Kind == ECellKind::Formula && !cell->FileResult && cell->Text == d.Cell.Text &&
                !(d.Place.Sheet == active_ && Holds(to, d.Place.Row, d.Place.Col)))
                dropped.push_back(&d);
        }
    // Formulas written among other sheets and names (another workbook's, or this one's before they
    // changed) are read there, and the names they use come along.
    std::unique_ptr<TFormulaContext> source;
    if (!move && OtherWorld(clip) &&
        std::any_of(clip.Cells.begin(), clip.Cells.end(), [](const TCell& c) { return c.Kind == ECellKind::Formula; })) {
        source = std::make_unique<TFormulaContext>(settings_, clip.SheetNames, clip.Names);
        TakeNames(clip, *source);
    }
    auto& s = Active();
    for (int32_t r = 0; r < clip.Rows; ++r) {
        for (int32_t c = 0; c < clip.Cols; ++c) {
            TCell cell = clip.Cells[size_t(r * clip.Cols + c)];
            cell.Format = formatMap[cell.Format];
            if (cell.Kind == ECellKind::Formula) {
                // Relative references keep their distance to the cell, as a copied formula does;
                // a moved formula keeps its result, and its file's.
                const TMovedResult result(cell);
                const int32_t rows = r0 + r - clip.FromRows[size_t(r)], cols = c0 + c - clip.FromCols[size_t(c)];
                if (source)
                    PasteFormula(cell, r0 + r, c0 + c, rows, cols, clip, *source);
                else
                    CopyFormula(cell, r0 + r, c0 + c, move ? 0 : rows, move ? 0 : cols, fromSheet);
                if (move) result.PutInto(cell);
            }
            if (cell.Kind == ECellKind::Empty && cell.Format == 0)
                s.Erase(r0 + r, c0 + c);
            else
                s.At(r0 + r, c0 + c) = std::move(cell);
            if (move)
                RecordMove({active_, r0 + r, c0 + c});
            else
                RecordEdit(active_, r0 + r, c0 + c);
        }
    }
    if (move) {
        const int32_t dr = r0 - clip.Row, dc = c0 - clip.Col;
        const int32_t sheet = active_;
        // Each formula reads what it read where every reference that touches the block's old or
        // new place followed the block; such a formula, and one moved with the block, is along.
        std::vector<TGridCellPlace> along;
        std::set<std::tuple<int32_t, int32_t, int32_t>> touching;
        RewriteFormulas(
            [&](int32_t formulaSheet, int32_t row, int32_t col, TFormulaTokens& tokens, TFormulaContext& context) {
                bool followed = false, touches = false;
                const bool changed = context.ChangeReferences(tokens, formulaSheet, [&](TFormulaRef& ref) {
                    // A reference through a range of sheets stays on its sheets.
                    if (ref.LastSheet >= 0 || ref.Sheet != fromSheet || ref.Row1 < clip.Row ||
                        ref.Row2 > clip.Row + clip.Rows - 1 || ref.Col1 < clip.Col ||
                        ref.Col2 > clip.Col + clip.Cols - 1) {
                        touches = touches || Overlaps(ref, fromSheet, from) || Overlaps(ref, sheet, to);
                        return true;
                    }
                    ref.Sheet = sheet;
                    ref.Row1 += dr, ref.Row2 += dr, ref.Col1 += dc, ref.Col2 += dc;
                    followed = true;
                    return true;
                });
                if (formulaSheet >= 0) {
                    if (touches)
                        touching.insert({formulaSheet, row, col});
                    else if (followed || (formulaSheet == sheet && Holds(to, row, col)))
                        along.push_back({formulaSheet, row, col});
                }
                return changed;
            });
        for (const TGridRecalculation::TDropped* d : dropped) {
            const TGridCellPlace& p = d->Place;
            if (touching.count({p.Sheet, p.Row, p.Col})) continue;
            TCell& cell = *sheets_[size_t(p.Sheet)]->FindToChange(p.Row, p.Col);
            TMovedResult(d->Cell).PutInto(cell);
            along.push_back(p);
        }
        // The block's old place was emptied by the cut, recorded and calculated then.
        for (const TGridCellPlace& p : along) RecordMove(p, true);
        Clipboard().CutFrom = nullptr;
        Clipboard().CutSheet = -1;
        cutDropped_.clear();
    }
    s.Selection = {r0, c0, r0 + clip.Rows - 1, c0 + clip.Cols - 1};
    Changed();
    SelChanged();
}

void TGridWorkbook::PasteFromClipboard()
{
    Paste(false);
}

void TGridWorkbook::PasteSpecial()
{
    Paste(true);
}

void TGridWorkbook::ClearSelection()
{
    auto& s = Active();
    if (!selectedObjects_.empty()) {
        std::erase_if(s.Objects, [&](const TGridObject& o) {
            return std::find(selectedObjects_.begin(), selectedObjects_.end(), o.Id) != selectedObjects_.end();
        });
        selectedObjects_.clear();
        Changed();
        return;
    }
    const TFilteredSelection selection = FilteredSelection();
    bool any = false;
    for (auto row = s.Rows.lower_bound(GetSelStartRow()); row != s.Rows.end() && row->first <= GetSelEndRow();) {
        s.Changes.Mark(row->first);
        for (auto it = row->second.lower_bound(GetSelStartCol());
             it != row->second.end() && it->first <= GetSelEndCol(); ++it) {
            if (it->second.Kind != ECellKind::Empty && selection.Holds(row->first, it->first)) {
                TCell empty;
                empty.Format = it->second.Format;
                it->second = std::move(empty);
                RecordEdit(active_, row->first, it->first);
                any = true;
            }
        }
        std::erase_if(row->second,
                      [](const auto& p) { return p.second.Kind == ECellKind::Empty && p.second.Format == 0; });
        row = row->second.empty() ? s.Rows.erase(row) : std::next(row);
    }
    if (!any) return;
    Changed();
}

}  // namespace ov::grid
