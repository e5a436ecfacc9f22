#include "rubrikant/search_commands.h"

#include <algorithm>

#include "grid/core/grid_book.h"
#include "platform/core/unicode.h"

namespace ov::rubrikant {

namespace {

// Lowers letter by letter, so that positions in the lowered text are those of the original.
std::u16string Lowered(std::u16string text)
{
    for (char16_t& c : text) c = ToLowerChar(c);
    return text;
}

// The last column the walk visits in a row: its last used one, at least the first column.
int32_t WalkLastCol(const grid::TGridBook& book, int32_t row)
{
    return std::max(book.GetRowLastCol(row), book.GetMinCol());
}

bool Matches(const std::u16string& cell, const std::u16string& search, bool wholeWord)
{
    if (wholeWord) return cell == search;
    return cell.find(search) != std::u16string::npos;
}

}  // namespace

int64_t WalkLength(const grid::TGridBook& book)
{
    const int32_t minRow = book.GetMinRow(), minCol = book.GetMinCol();
    const int32_t maxRow = std::max(book.GetMaxRow(), minRow);
    int64_t cells = 0;
    for (int32_t r = minRow; r <= maxRow; ++r) cells += WalkLastCol(book, r) - minCol + 1;
    return cells;
}

TSearchStep SearchStep(grid::TGridBook& book, const TSearchOptions& options, int32_t findRow, int32_t findCol)
{
    const std::u16string search = options.MatchCase ? options.Text : Lowered(options.Text);
    const int32_t minRow = book.GetMinRow(), minCol = book.GetMinCol();
    const int32_t maxRow = std::max(book.GetMaxRow(), minRow);
    int32_t row = book.GetRow();
    int32_t col = std::min(WalkLastCol(book, row), book.GetCol());
    // Every cell of the walk once, and one step onto it from a start outside it.
    const int64_t limit = WalkLength(book) + 1;
    TSearchStep result;
    if (options.Text.empty()) {
        result.Ended = true;
        return result;
    }
    while (result.Steps < limit) {
        ++result.Steps;
        if (options.Down) {
            if (++col > WalkLastCol(book, row)) {
                row = row >= maxRow ? minRow : row + 1;
                col = minCol;
            }
        } else if (--col < minCol) {
            row = row <= minRow ? maxRow : row - 1;
            col = WalkLastCol(book, row);
        }
        const bool atStart = row == findRow && col == findCol;
        std::u16string text = book.GetCellText(row, col);
        if (!options.MatchCase) text = Lowered(std::move(text));
        if (Matches(text, search, options.WholeWord)) {
            book.SetActiveCell(row, col);
            book.ShowActiveCell();
            result.Found = true;
            result.Ended = atStart;
            return result;
        }
        if (atStart) break;
    }
    result.Ended = true;
    return result;
}

std::u16string ReplaceOccurrences(const std::u16string& text, const TSearchOptions& options,
                                  const std::u16string& replacement)
{
    if (options.WholeWord) return replacement;
    if (options.Text.empty()) return text;
    const std::u16string search = options.MatchCase ? options.Text : Lowered(options.Text);
    const std::u16string compared = options.MatchCase ? text : Lowered(text);
    std::u16string out;
    size_t from = 0;
    for (size_t at = compared.find(search); at != std::u16string::npos; at = compared.find(search, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
    }
    out.append(text, from, std::u16string::npos);
    return out;
}

bool ReplaceInActiveCell(grid::TGridBook& book, const TSearchOptions& options, const std::u16string& replacement)
{
    int32_t row = 0, col = 0;
    book.GetActiveCell(row, col);
    const std::u16string text = book.GetCellText(row, col);
    // A formula shows its result; writing a text would turn it into a constant.
    if (book.GetCellFormula(row, col) != text) return false;
    const std::u16string replaced = ReplaceOccurrences(text, options, replacement);
    if (replaced != text) book.SetCellText(row, col, replaced);
    return true;
}

}  // namespace ov::rubrikant
