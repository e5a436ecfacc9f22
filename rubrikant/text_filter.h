// The text filter over the grid: hides the rows (or columns) of the selection whose cell in the
// active column (or row) does not pass a text condition, and shows them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

// The conditions, in the order of the filter's list.
enum class EFilterOp : int32_t {
    Equal,
    NotEqual,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
    Contains,
    NotContains,
};
inline constexpr int32_t kFilterOpCount = 12;

// The list's texts, UTF-8, in the order of EFilterOp.
extern const char* const kFilterOpTexts[kFilterOpCount];

// Whether the cell text passes: equality ignores letter case; the orderings compare the
// characters' codes; begins, ends and contains count letter case and never pass an empty value
// (so their negations always do).
bool FilterPasses(EFilterOp op, const std::u16string& cell, const std::u16string& value);

// The values the filter offers: the texts of the active column from the first selected row to
// the last (to the last used row when the selection is one row), without empty ones, sorted
// and each once.
std::vector<std::u16string> FilterValues(const grid::TGridBook& book);

// Rows: each row of the selection (of the used range when the selection is one row) is hidden
// unless its cell in the active column passes. Columns likewise against the active row.
void ApplyFilter(grid::TGridBook& book, bool byRows, EFilterOp op, const std::u16string& value);

// Shows the rows and the columns of the selection again (of the used range where the
// selection is one row or one column).
void RemoveFilter(grid::TGridBook& book);

}  // namespace ov::rubrikant
