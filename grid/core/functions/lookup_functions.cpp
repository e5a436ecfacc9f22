// Lookup and reference functions.
#include <algorithm>
#include <cmath>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/value_compare.h"
#include "platform/core/unicode.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::functions {

namespace {

// Both limits count from 0, for a sheet of 65536 rows and 256 columns. They also keep every
// position within the uint16_t that Reference narrows it to.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// A line of cells to search: along rows (vertical) or columns from first to last.
struct TLine {
    // Fixed is the column of a vertical line and the row of a horizontal one. First and Last are
    // both part of the line, and all positions count from 0 on the sheet.
    int32_t Sheet, Fixed, First, Last;
    bool Vertical;
};

// Here i is a row or column of the sheet, not an offset from line.First; callers add First
// themselves.
TFormulaValue At(TArgs& a, const TLine& line, int32_t i)
{
    return line.Vertical ? a.CellValue(line.Sheet, line.Fixed, i) : a.CellValue(line.Sheet, i, line.Fixed);
}

// Kinds are never converted for a match: the text "5" is not equal to the number 5. As Key turns
// an empty key into 0, a search for 0 passes over empty cells too.
bool SameKind(const TFormulaValue& a, const TFormulaValue& b)
{
    return a.Kind == b.Kind;
}

// The position of the key among count values (get(i) the i-th from 0), or -1; order as Find's.
template <typename Get> int32_t Search(int32_t count, const TFormulaValue& key, int order, Get get)
{
    if (order == 0) {
        // Wildcards count only in this exact search; in the sorted searches below, a text key is
        // compared as it is written.
        const bool pattern = key.Kind == xls::fvString && HasWildcards(key.String);
        for (int32_t i = 0; i < count; ++i) {
            const TFormulaValue v = get(i);
            if (!SameKind(v, key)) continue;
            if (pattern ? WildcardMatch(key.String, v.String) : CompareValues(v, key) == 0) return i;
        }
        return -1;
    }
    // Binary search for the last position where the values are still on the key's side. Empty
    // cells count as past every value: a sorted line ends in them.
    int32_t lo = 0, hi = count - 1, found = -1;
    // For 10, 20, 30, empty and the key 25 in ascending order: mid 1 holds 20, so found is 1 and
    // lo 2; mid 2 holds 30, so hi is 1 and the loop ends with 1. A key before the first value
    // leaves found at -1. The values must be sorted, or the halves dropped here may hold the
    // match.
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const TFormulaValue v = get(mid);
        const int c = v.Kind == xls::fvEmpty ? (order > 0 ? 1 : -1) : CompareValues(v, key);
        // Equal values move the search onward, so the last of several duplicates is found: 10, 20,
        // 20, 30 with the key 20 gives position 2. The exact search above gives the first one, 1.
        if (order > 0 ? c <= 0 : c >= 0) {
            // A value of another kind still steers the search but is never the result, so a number
            // key cannot end on a text.
            if (SameKind(v, key)) found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// The element (row, col) of an array, from 0.
const TFormulaValue& Element(const TFormulaValue& array, int32_t row, int32_t col)
{
    // Items run row after row, and Col2 is the last column, so a row has Col2 + 1 of them. With
    // three columns, element (1, 2) is item 1 * 3 + 2 = 5.
    return (*array.Items)[size_t(row) * (size_t(array.Col2) + 1) + size_t(col)];
}

// The position of the key in the line, or -1. order 1: the last value not above the key in an
// ascending line, by binary search; -1: the last value not below it in a descending line; 0:
// the first equal value (texts with wildcards as patterns).
int32_t Find(TArgs& a, TLine line, const TFormulaValue& key, int order)
{
    if (line.Last < line.First) return -1;
    if (order == 0) {
        const bool pattern = key.Kind == xls::fvString && HasWildcards(key.String);
        if (!pattern && a.Caches()) {
            // Exact keys through an index of the line, made once per calculation.
            const TFunctionCaches::TLineIndex& index =
                a.Caches()->Line(line.Sheet, line.Fixed, line.First, line.Last, line.Vertical, [&] {
                    // Maps each value to its row or column on the sheet, so a hit needs no First
                    // added. Errors and empty cells are left out and can never be found. A
                    // boolean's slot is filled only while it is negative, which keeps the first
                    // position visited.
                    TFunctionCaches::TLineIndex made;
                    auto add = [&](int32_t col, int32_t row, xls::TCell&) {
                        const int32_t at = line.Vertical ? row : col;
                        // The value is read through the calculator's arguments rather than from
                        // the cell handed in, so the index holds the same values that At gives the
                        // other searches.
                        const TFormulaValue v = a.CellValue(line.Sheet, col, row);
                        if (v.Kind == xls::fvFloat)
                            made.Numbers.emplace(v.Float, at);
                        else if (v.Kind == xls::fvString)
                            made.Texts.emplace(ov::ToUpper(v.String), at);
                        else if (v.Kind == xls::fvBoolean && made.Booleans[v.Boolean] < 0)
                            made.Booleans[v.Boolean] = at;
                    };
                    xls::TSheet& sheet = a.Book().GetSheet(line.Sheet);
                    if (line.Vertical)
                        sheet.Cells().ForEachIn(line.Fixed, line.First, line.Fixed, line.Last, add);
                    else
                        sheet.Cells().ForEachIn(line.First, line.Fixed, line.Last, line.Fixed, add);
                    return made;
                });
            if (key.Kind == xls::fvFloat) {
                auto it = index.Numbers.find(key.Float);
                return it == index.Numbers.end() ? -1 : it->second;
            }
            // Keys and indexed texts are both put in upper case, so the match ignores letter case.
            // Both sides must keep using the same folding, or texts would stop being found.
            if (key.Kind == xls::fvString) {
                auto it = index.Texts.find(ov::ToUpper(key.String));
                return it == index.Texts.end() ? -1 : it->second;
            }
            return key.Kind == xls::fvBoolean ? index.Booleans[key.Boolean] : -1;
        }
        // Patterns, and exact keys when there are no caches, are compared cell by cell, so a
        // column is first cut to the last row worth reading. If that lies above First, the count
        // is not positive and Search returns -1. The sorted searches skip this step, as they treat
        // empty cells as the end of the line.
        if (line.Vertical) line.Last = a.LastRowIn(line.Sheet, line.Fixed, line.First, line.Fixed, line.Last);
    }
    // Search counts from 0 within the line, so First is added on the way in for At and on the way
    // out for the result.
    const int32_t at =
        Search(line.Last - line.First + 1, key, order, [&](int32_t i) { return At(a, line, line.First + i); });
    return at < 0 ? -1 : line.First + at;
}

// An empty key is searched for as the number 0.
TFormulaValue Key(TArgs& a)
{
    TFormulaValue key = a.Value(0);
    if (key.Kind == xls::fvEmpty) key.SetFloat(0);
    return key;
}

// Both lookups come here: vertical searches the first column and answers from the same row,
// otherwise the first row is searched and the answer comes from the same column. An index below 1
// gives #VALUE! and one past the table #REF!, both before any search; a key not found gives #N/A.
TFormulaValue TableLookup(TArgs& a, bool vertical)
{
    const TFormulaValue key = Key(a);
    const TFormulaValue& table = a.Raw(1);
    if (table.Kind == xls::fvArray) {
        // An array constant searched down its first column (across its first row).
        const double index = a.Integer(2);
        // When the fourth argument is left out the table counts as sorted, so the nearest value
        // not above the key is taken instead of an equal one.
        const bool sorted = a.Boolean(3, true);
        // Row2 and Col2 of an array are its last positions from 0, so each size is one more.
        const int32_t rows = table.Row2 + 1, cols = table.Col2 + 1;
        if (index < 1) Fail(xls::errValue);
        if (index > (vertical ? cols : rows)) Fail(xls::errRef);
        const int32_t at = Search(vertical ? rows : cols, key, sorted ? 1 : 0, [&](int32_t i) {
            return vertical ? Element(table, i, 0) : Element(table, 0, i);
        });
        if (at < 0) Fail(xls::errNA);
        TFormulaValue v = vertical ? Element(table, at, int32_t(index) - 1) : Element(table, int32_t(index) - 1, at);
        if (v.Kind == xls::fvEmpty) v.SetFloat(0);
        return v;
    }
    if (!IsReference(table) && !IsArea(table)) Fail(xls::errValue);
    const double index = a.Integer(2);
    const bool sorted = a.Boolean(3, true);
    // A single-cell reference is measured by Col1 and Row1 alone; Col2 and Row2 are read only for
    // an area.
    const int32_t c2 = IsArea(table) ? table.Col2 : table.Col1, r2 = IsArea(table) ? table.Row2 : table.Row1;
    if (index < 1) Fail(xls::errValue);
    if (index > (vertical ? c2 - table.Col1 + 1 : r2 - table.Row1 + 1)) Fail(xls::errRef);
    const TLine line = vertical ? TLine {table.Sheet, table.Col1, table.Row1, r2, true}
                                : TLine {table.Sheet, table.Row1, table.Col1, c2, false};
    // The result is a row or column of the sheet, not of the table. For B2:D10 with index 3, a key
    // found in B5 gives at = 4, and the answer is read from column 1 + 2 = 3, row 4, which is D5.
    const int32_t at = Find(a, line, key, sorted ? 1 : 0);
    if (at < 0) Fail(xls::errNA);
    const int32_t offset = int32_t(index) - 1;
    TFormulaValue v = vertical ? a.CellValue(table.Sheet, table.Col1 + offset, at)
                               : a.CellValue(table.Sheet, at, table.Row1 + offset);
    // An empty cell is answered as the number 0, not as an empty value.
    if (v.Kind == xls::fvEmpty) v.SetFloat(0);
    return v;
}

// Builds the reference that Index, Offset and Indirect return. The range test must stay before the
// casts, since uint16_t would wrap a bad position into a valid-looking one. A single cell over
// several sheets is still an area, as only that form carries LastSheet.
TFormulaValue Reference(int32_t sheet, int32_t lastSheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    if (row1 < 0 || col1 < 0 || row2 > kLastRow || col2 > kLastCol || row1 > row2 || col1 > col2) Fail(xls::errRef);
    TFormulaValue v;
    if (col1 == col2 && row1 == row2 && sheet == lastSheet) {
        v.SetRef3D(uint16_t(col1), uint16_t(row1), uint16_t(sheet));
    } else {
        v.SetArea3D(uint16_t(col1), uint16_t(row1), uint16_t(col2), uint16_t(row2), uint16_t(sheet));
        v.LastSheet = uint16_t(lastSheet);
    }
    return v;
}

// Reads "A1", "$B$2:C3" or "R1C1" forms after the sheet part; false when it is none.
bool ReadCell(std::u16string_view& s, bool a1, int32_t& col, int32_t& row)
{
    // The text is consumed only on success, and what follows the cell is left in s for the caller
    // to judge. Upper limits are not tested here; Reference turns positions past the sheet into
    // #REF!.
    size_t i = 0;
    // At most seven digits are taken, so the value stays within 9999999 and fits int32_t. Further
    // digits remain in s.
    auto number = [&](int32_t& out) {
        const size_t start = i;
        int64_t n = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && i - start < 7) n = n * 10 + (s[i++] - u'0');
        out = int32_t(n);
        return i > start;
    };
    if (a1) {
        if (i < s.size() && s[i] == u'$') ++i;
        int32_t c = 0;
        size_t letters = 0;
        while (i < s.size() && letters < 3 && ov::ToUpperChar(s[i]) >= u'A' && ov::ToUpperChar(s[i]) <= u'Z') {
            // Letters are digits of base 26 running from 1 to 26: "AB" is 1 * 26 + 2 = 28, stored
            // as column 27.
            c = c * 26 + (ov::ToUpperChar(s[i++]) - u'A' + 1);
            ++letters;
        }
        if (letters == 0) return false;
        if (i < s.size() && s[i] == u'$') ++i;
        int32_t r;
        if (!number(r) || r < 1) return false;
        col = c - 1;
        row = r - 1;
    } else {
        if (i >= s.size() || ov::ToUpperChar(s[i]) != u'R') return false;
        ++i;
        int32_t r, c;
        // Both numbers are required and count from 1: "R3C2" gives row 2 and column 1.
        if (!number(r) || i >= s.size() || ov::ToUpperChar(s[i]) != u'C') return false;
        ++i;
        if (!number(c) || r < 1 || c < 1) return false;
        row = r - 1;
        col = c - 1;
    }
    s.remove_prefix(i);
    return true;
}

// Letter case is ignored; -1 means that no sheet has the name, which Indirect turns into #REF!.
int32_t SheetNamed(TArgs& a, std::u16string_view name)
{
    for (int32_t i = 0; i < a.SheetCount(); ++i)
        if (ov::ToUpper(a.Book().GetSheet(i).Name()) == ov::ToUpper(name)) return i;
    return -1;
}

}  // namespace

TFormulaValue VLookup(TArgs& a)
{
    return TableLookup(a, true);
}

TFormulaValue HLookup(TArgs& a)
{
    return TableLookup(a, false);
}

TFormulaValue Match(TArgs& a)
{
    const TFormulaValue key = Key(a);
    const TFormulaValue& range = a.Raw(1);
    const double type = a.Integer(2, 1);
    // Only the sign of the type matters, so 5 searches like 1. Left out, it is 1, the ascending
    // search.
    const int order = type > 0 ? 1 : type < 0 ? -1 : 0;
    if (range.Kind == xls::fvArray) {
        // A single row or column of elements.
        if (range.Col2 != 0 && range.Row2 != 0) Fail(xls::errNA);
        const int32_t at =
            Search(int32_t(range.Items->size()), key, order, [&](int32_t i) { return (*range.Items)[size_t(i)]; });
        if (at < 0) Fail(xls::errNA);
        return NumberResult(at + 1);
    }
    if (!IsReference(range) && !IsArea(range)) Fail(xls::errNA);
    const int32_t c2 = IsArea(range) ? range.Col2 : range.Col1, r2 = IsArea(range) ? range.Row2 : range.Row1;
    if (range.Col1 != c2 && range.Row1 != r2) Fail(xls::errNA);
    // A single cell counts as a vertical line of length 1.
    const bool vertical = range.Col1 == c2;
    const TLine line = vertical ? TLine {range.Sheet, range.Col1, range.Row1, r2, true}
                                : TLine {range.Sheet, range.Row1, range.Col1, c2, false};
    const int32_t at = Find(a, line, key, order);
    if (at < 0) Fail(xls::errNA);
    // The answer counts from 1 within the range: for C5:C9, First is 4, so a match in row 6 (C7)
    // gives 3.
    return NumberResult(at - line.First + 1);
}

// For a range the result is a reference, not a value, so a function around it can use the cells'
// position as well as their content. Arrays give an element or a smaller array instead.
TFormulaValue Index(TArgs& a)
{
    const TFormulaValue& ref = a.Raw(0);
    if (ref.Kind == xls::fvArray) {
        // An element, or a whole row or column (0) as an array.
        const int32_t rows = ref.Row2 + 1, cols = ref.Col2 + 1;
        double row = a.Integer(1, 0), col = a.Integer(2, 0);
        // With one row and one number, that number is the column: INDEX({7,8,9},2) has row 2 and
        // column 0, swapped to row 0 and column 2. It then takes the array path below and gives a
        // 1 by 1 array holding 8. The swap must come before the range test, which would reject row
        // 2.
        if (rows == 1 && a.Count() == 2) std::swap(row, col);
        if (a.Integer(3, 1) != 1 || row < 0 || col < 0 || row > rows || col > cols) Fail(xls::errRef);
        if (row > 0 && col > 0) {
            TFormulaValue v = Element(ref, int32_t(row) - 1, int32_t(col) - 1);
            if (v.Kind == xls::fvEmpty) v.SetFloat(0);
            return v;
        }
        // Row 0 or column 0 lets that whole dimension through. Elements are added row by row, the
        // order ArrayResult's sizes rely on.
        std::vector<TFormulaValue> items;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if ((row == 0 || r == row - 1) && (col == 0 || c == col - 1)) items.push_back(Element(ref, r, c));
        return ArrayResult(std::move(items), row == 0 ? rows : 1, col == 0 ? cols : 1);
    }
    if (!IsReference(ref) && !IsArea(ref)) {
        // A plain value acts as a table of one cell, so a position above 1 gives #REF!.
        if (a.Integer(1, 1) > 1 || a.Integer(2, 1) > 1) Fail(xls::errRef);
        return a.Value(0);
    }
    const int32_t c2 = IsArea(ref) ? ref.Col2 : ref.Col1, r2 = IsArea(ref) ? ref.Row2 : ref.Row1;
    const int32_t rows = r2 - ref.Row1 + 1, cols = c2 - ref.Col1 + 1;
    double row = a.Integer(1, 0), col = a.Integer(2, 0);
    const double area = a.Integer(3, 1);
    // Over a range of sheets the areas are the sheets.
    const int32_t lastSheet = IsArea(ref) ? std::max<int32_t>(ref.Sheet, ref.LastSheet) : ref.Sheet;
    // For an area over sheets 0 to 2, area number 3 is sheet 0 + 3 - 1 = 2, the last one allowed.
    // A reference on one sheet accepts only area 1.
    if (area < 1 || ref.Sheet + area - 1 > lastSheet) Fail(xls::errRef);
    const int32_t sheet = ref.Sheet + int32_t(area) - 1;
    // A single row takes one number as its column.
    if (rows == 1 && a.Count() == 2) std::swap(row, col);
    if (row < 0 || col < 0 || row > rows || col > cols) Fail(xls::errRef);
    // A 0 keeps the range's full extent in that direction: INDEX(B2:D5,0,2) keeps rows 1 to 4 and
    // narrows the columns to 1 + 2 - 1 = 2, giving C2:C5.
    const int32_t r1 = row == 0 ? ref.Row1 : ref.Row1 + int32_t(row) - 1;
    const int32_t rEnd = row == 0 ? r2 : r1;
    const int32_t cStart = col == 0 ? ref.Col1 : ref.Col1 + int32_t(col) - 1;
    const int32_t cEnd = col == 0 ? c2 : cStart;
    return Reference(sheet, sheet, cStart, r1, cEnd, rEnd);
}

TFormulaValue Choose(TArgs& a)
{
    const double i = a.Integer(0);
    // Count includes the index argument, so the last choice is Count - 1: CHOOSE(3,"a","b") has a
    // count of 3 and gives #VALUE!.
    if (i < 1 || i >= double(a.Count())) Fail(xls::errValue);
    // Taken raw, so a chosen range comes back as a range, for example for a sum around it. Errors
    // among the choices not taken have no effect.
    const TFormulaValue& v = a.Raw(size_t(i));
    if (v.Kind == xls::fvError) Fail(v.Error);
    if (v.Kind == xls::fvEmpty) return NumberResult(0);
    return v;
}

TFormulaValue Offset(TArgs& a)
{
    const TFormulaValue& ref = a.Raw(0);
    if (!IsReference(ref) && !IsArea(ref)) Fail(xls::errValue);
    const int32_t c2 = IsArea(ref) ? ref.Col2 : ref.Col1, r2 = IsArea(ref) ? ref.Row2 : ref.Row1;
    const double rows = a.Integer(1, 0), cols = a.Integer(2, 0);
    // Left out, the height and width are those of the given reference, so only its position moves.
    const double height = a.Integer(3, r2 - ref.Row1 + 1), width = a.Integer(4, c2 - ref.Col1 + 1);
    if (height == 0 || width == 0) Fail(xls::errRef);
    double row1 = ref.Row1 + rows, col1 = ref.Col1 + cols;
    // A negative size extends up or left from the start cell, which stays included. From row 5,
    // height -3 gives row2 = 5 - 3 + 1 = 3, and the swap makes it rows 3 to 5.
    double row2 = row1 + height + (height > 0 ? -1 : 1), col2 = col1 + width + (width > 0 ? -1 : 1);
    if (row2 < row1) std::swap(row1, row2);
    if (col2 < col1) std::swap(col1, col2);
    // Tested while the positions are still doubles, because converting one beyond int32_t's range
    // is undefined; the same test in Reference would come too late.
    if (row1 < 0 || col1 < 0 || row2 > kLastRow || col2 > kLastCol) Fail(xls::errRef);
    const int32_t lastSheet = IsArea(ref) ? std::max<int32_t>(ref.Sheet, ref.LastSheet) : ref.Sheet;
    return Reference(ref.Sheet, lastSheet, int32_t(col1), int32_t(row1), int32_t(col2), int32_t(row2));
}

TFormulaValue Indirect(TArgs& a)
{
    const std::u16string text = a.Text(0);
    const bool a1 = a.Boolean(1, true);
    std::u16string_view s(text);
    int32_t sheet = a.OwnSheet();
    // The last "!" is the separator, as a quoted sheet name may contain one itself while a cell
    // never does.
    const size_t bang = s.rfind(u'!');
    if (bang != std::u16string_view::npos) {
        std::u16string name(s.substr(0, bang));
        if (name.size() >= 2 && name.front() == u'\'' && name.back() == u'\'') {
            name = name.substr(1, name.size() - 2);
            // Each doubled quote becomes one, so 'It''s' names the sheet It's. The search goes on
            // past the quote that was kept, so four in a row become two and not one.
            for (size_t at = name.find(u"''"); at != std::u16string::npos; at = name.find(u"''", at + 1))
                name.erase(at, 1);
        }
        sheet = SheetNamed(a, name);
        s.remove_prefix(bang + 1);
    }
    // Covers an unknown sheet name, and also text without a sheet part when the formula's own
    // sheet is negative.
    if (sheet < 0) Fail(xls::errRef);
    int32_t col1, row1, col2, row2;
    if (!ReadCell(s, a1, col1, row1)) Fail(xls::errRef);
    col2 = col1, row2 = row1;
    if (!s.empty() && s[0] == u':') {
        s.remove_prefix(1);
        if (!ReadCell(s, a1, col2, row2)) Fail(xls::errRef);
    }
    // Anything left after the cell or range makes the text no reference, such as "A1x" or a row of
    // more than seven digits.
    if (!s.empty()) Fail(xls::errRef);
    // Corners may be written in any order: "C3:A1" becomes A1:C3. Reference would reject the
    // reversed order.
    return Reference(sheet, sheet, std::min(col1, col2), std::min(row1, row2), std::max(col1, col2),
                     std::max(row1, row2));
}

TFormulaValue Address(TArgs& a)
{
    const double row = a.Integer(0), col = a.Integer(1), kind = a.Integer(2, 1);
    const bool a1 = a.Boolean(3, true);
    if (row < 1 || col < 1 || row > kLastRow + 1 || col > kLastCol + 1 || kind < 1 || kind > 4) Fail(xls::errValue);
    // Kind 1 fixes both parts, 2 only the row, 3 only the column, and 4 neither. ADDRESS(2,3,2)
    // gives "C$2".
    const bool rowAbs = kind == 1 || kind == 2, colAbs = kind == 1 || kind == 3;
    std::u16string out;
    if (a.Has(4)) {
        const std::u16string sheet = a.Text(4);
        // Digits, "_", "." and letters need no quotes. A letter is known by its upper and lower
        // case being different, so names in scripts without case are quoted, as are names with
        // spaces.
        bool plain = !sheet.empty();
        for (char16_t c : sheet)
            plain = plain &&
                ((c >= u'0' && c <= u'9') || c == u'_' || c == u'.' || ov::ToUpperChar(c) != ov::ToLowerChar(c));
        // A quote inside the name is doubled, the form Indirect undoes when it reads the text
        // back.
        std::u16string quoted;
        for (char16_t c : sheet) quoted += c == u'\'' ? u"''" : std::u16string(1, c);
        out = (plain ? sheet : u"'" + quoted + u"'") + u"!";
    }
    if (a1) return TextResult(out + xls::CellRefText(int32_t(col) - 1, int32_t(row) - 1, colAbs, rowAbs));
    // A part that is not absolute stands in brackets with the number as given:
    // ADDRESS(2,3,2,FALSE) gives "R2C[3]".
    auto part = [](char16_t letter, double n, bool absolute) {
        const std::u16string digits = ov::Utf8ToUtf16(std::to_string(int64_t(n)));
        return std::u16string(1, letter) + (absolute ? digits : u"[" + digits + u"]");
    };
    return TextResult(out + part(u'R', row, rowAbs) + part(u'C', col, colAbs));
}

TFormulaValue Rows(TArgs& a)
{
    const TFormulaValue& v = a.Raw(0);
    return NumberResult(IsArea(v) || v.Kind == xls::fvArray ? v.Row2 - v.Row1 + 1 : 1);
}

TFormulaValue Columns(TArgs& a)
{
    const TFormulaValue& v = a.Raw(0);
    return NumberResult(IsArea(v) || v.Kind == xls::fvArray ? v.Col2 - v.Col1 + 1 : 1);
}

TFormulaValue Areas(TArgs& a)
{
    const TFormulaValue& v = a.Raw(0);
    // A union has one area per item and must be counted before the test below, which accepts only
    // a single reference or area.
    if (v.Kind == xls::fvUnion) return NumberResult(double(v.Items->size()));
    if (!IsReference(v) && !IsArea(v)) Fail(xls::errValue);
    return NumberResult(1);
}

TFormulaValue Transpose(TArgs& a)
{
    const TFormulaValue& v = a.Raw(0);
    if (v.Kind == xls::fvError) Fail(v.Error);
    // A single value has nothing to turn and is returned as it is, with empty as 0. Only ranges
    // and arrays go on to Grid.
    if (!IsReference(v) && !IsArea(v) && v.Kind != xls::fvArray) return v.Kind == xls::fvEmpty ? NumberResult(0) : v;
    int32_t rows, cols;
    const std::vector<TFormulaValue> cells = a.Grid(0, rows, cols);
    std::vector<TFormulaValue> items;
    items.reserve(cells.size());
    // Walking the source column by column writes the result row by row: rows a b c and d e f
    // become a d, b e, c f. The sizes are therefore passed to ArrayResult swapped, 3 rows of 2.
    for (int32_t c = 0; c < cols; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            TFormulaValue item = cells[size_t(r) * size_t(cols) + size_t(c)];
            if (item.Kind == xls::fvEmpty) item.SetFloat(0);
            items.push_back(std::move(item));
        }
    return ArrayResult(std::move(items), cols, rows);
}

TFormulaValue Hyperlink(TArgs& a)
{
    // The result is only what the cell shows: the second argument if there is one, otherwise the
    // first as text.
    if (a.Has(1)) {
        TFormulaValue v = a.Value(1);
        if (v.Kind == xls::fvEmpty) v.SetFloat(0);
        return v;
    }
    return TextResult(a.Text(0));
}

}  // namespace ov::grid::functions
