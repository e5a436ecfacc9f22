/*
 * Tests one cell of each row or column in a range against a text condition and stores the answer
 * as that row's or column's hidden flag in the grid book. ApplyFilter gets its range from Span and
 * asks FilterPasses about each cell; it sets the flag both ways, so a second filter replaces the
 * first inside the range instead of narrowing it. FilterValues only reads the book, and
 * RemoveFilter clears the flags in both directions. Nothing is kept here between calls: the
 * selection and the active cell are read from the book each time.
 */
#include "rubrikant/text_filter.h"

#include <algorithm>

#include "grid/core/grid_book.h"
#include "platform/core/unicode.h"

namespace ov::rubrikant {

const char* const kFilterOpTexts[kFilterOpCount] = {
    "równa się",         "nie równa się",
    "jest większe niż",  "jest większe niż lub równe ",
    "jest mniejsze niż", "jest mniejsze niż lub równe ",
    "zaczyna się od",    "nie zaczyna się od",
    "kończy się na",     "nie kończy się na",
    "zawiera",           "nie zawiera",
};

namespace {

bool BeginsWith(const std::u16string& cell, const std::u16string& value)
{
    // compare clips the length to the cell, so "ab" against "abc" is unequal rather than an error.
    // Without the empty test an empty value would match every cell.
    return !value.empty() && cell.compare(0, value.size(), value) == 0;
}

bool EndsWith(const std::u16string& cell, const std::u16string& value)
{
    // The size test must come before the subtraction: the sizes are unsigned, so 2 - 3 would wrap
    // to a huge position and compare would throw.
    return !value.empty() && cell.size() >= value.size() &&
        cell.compare(cell.size() - value.size(), value.size(), value) == 0;
}

bool Contains(const std::u16string& cell, const std::u16string& value)
{
    return !value.empty() && cell.find(value) != std::u16string::npos;
}

// The first and last of the selection's rows or columns, the used range when it is one.
void Span(int32_t start, int32_t end, int32_t min, int32_t max, int32_t& first, int32_t& last)
{
    // With a used range of 2 to 40, a selection from 5 to 5 gives 2 to 40, while 7 to 3 gives 3 to
    // 7.
    if (start == end) {
        first = min;
        last = max;
    } else {
        first = std::min(start, end);
        last = std::max(start, end);
    }
}

}  // namespace

bool FilterPasses(EFilterOp op, const std::u16string& cell, const std::u16string& value)
{
    switch (op) {
    case EFilterOp::Equal:
        return ToUpper(cell) == ToUpper(value);
    case EFilterOp::NotEqual:
        return ToUpper(cell) != ToUpper(value);
    case EFilterOp::Greater:
        // Numbers are compared as text here, so "10" is less than "9", and "Z" is less than "a".
        return cell > value;
    case EFilterOp::GreaterOrEqual:
        return cell >= value;
    case EFilterOp::Less:
        return cell < value;
    case EFilterOp::LessOrEqual:
        return cell <= value;
    case EFilterOp::BeginsWith:
        return BeginsWith(cell, value);
    case EFilterOp::NotBeginsWith:
        return !BeginsWith(cell, value);
    case EFilterOp::EndsWith:
        return EndsWith(cell, value);
    case EFilterOp::NotEndsWith:
        return !EndsWith(cell, value);
    case EFilterOp::Contains:
        return Contains(cell, value);
    case EFilterOp::NotContains:
        return !Contains(cell, value);
    }
    return false;
}

std::vector<std::u16string> FilterValues(const grid::TGridBook& book)
{
    const int32_t col = book.GetCol();
    const int32_t start = book.GetSelStartRow(), end = book.GetSelEndRow();
    const int32_t first = std::min(start, end);
    const int32_t last = start == end ? book.GetMaxRow() : std::max(start, end);
    std::vector<std::u16string> values;
    for (int32_t row = first; row <= last; ++row) {
        std::u16string text = book.GetCellText(row, col);
        if (!text.empty()) values.push_back(std::move(text));
    }
    // unique drops only neighbouring equals, so the sort has to come first. "Abc" and "abc" both
    // stay.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

void ApplyFilter(grid::TGridBook& book, bool byRows, EFilterOp op, const std::u16string& value)
{
    int32_t first = 0, last = 0;
    if (byRows) {
        const int32_t col = book.GetCol();
        Span(book.GetSelStartRow(), book.GetSelEndRow(), book.GetMinRow(), book.GetMaxRow(), first, last);
        for (int32_t row = first; row <= last; ++row)
            book.SetRowHidden(row, !FilterPasses(op, book.GetCellText(row, col), value));
    } else {
        const int32_t row = book.GetRow();
        Span(book.GetSelStartCol(), book.GetSelEndCol(), book.GetMinCol(), book.GetMaxCol(), first, last);
        for (int32_t col = first; col <= last; ++col)
            book.SetColHidden(col, !FilterPasses(op, book.GetCellText(row, col), value));
    }
}

void RemoveFilter(grid::TGridBook& book)
{
    int32_t first = 0, last = 0;
    // Each direction is decided separately: rows 4 to 4 with columns 2 to 3 shows every used row
    // but only columns 2 and 3.
    Span(book.GetSelStartRow(), book.GetSelEndRow(), book.GetMinRow(), book.GetMaxRow(), first, last);
    for (int32_t row = first; row <= last; ++row) book.SetRowHidden(row, false);
    Span(book.GetSelStartCol(), book.GetSelEndCol(), book.GetMinCol(), book.GetMaxCol(), first, last);
    for (int32_t col = first; col <= last; ++col) book.SetColHidden(col, false);
}

}  // namespace ov::rubrikant
