#include "rubrikant/search_commands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "grid/core/cell_entry.h"
#include "grid/core/grid_painter.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/dropped_objects.h"

namespace ov::rubrikant {

namespace {

// Lowers letter by letter, so that positions in the lowered text are those of the original.
std::u16string Lowered(std::u16string text)
{
    for (char16_t& c : text) c = ToLowerChar(c);
    return text;
}

// The last column the walk visits in a row: its last used one, at least the first column.
int32_t WalkLastCol(const grid::TGridWorkbook& book, int32_t row)
{
    return std::max(book.GetRowLastCol(row), book.GetMinCol());
}

bool Matches(const std::u16string& cell, const std::u16string& search, bool wholeWord)
{
    if (wholeWord) return cell == search;
    return cell.find(search) != std::u16string::npos;
}

// The cells the view shows: none of a row or column the filter hid or the user gave no height or
// width. The search stops only where the user sees what it found.
class TShownCells {
public:
    explicit TShownCells(const grid::TGridWorkbook& book) : book_(book), sheet_(book.ActiveSheet()) {}
    bool Shows(int32_t row, int32_t col)
    {
        // A row's height may be measured from its cells: asked once for each row the walk enters.
        if (row != row_) {
            row_ = row;
            rowShows_ = grid::RowTwips(book_, sheet_, row) > 0;
        }
        if (!rowShows_) return false;
        // A column's width, asked once for each column: the walk crosses the same columns on every row.
        if (col < 0) return false;
        if (size_t(col) >= colShows_.size()) colShows_.resize(size_t(col) + 1, kUnknown);
        int8_t& shows = colShows_[size_t(col)];
        if (shows == kUnknown) shows = grid::ColumnTwips(book_, sheet_, col) > 0 ? 1 : 0;
        return shows == 1;
    }

private:
    static constexpr int8_t kUnknown = -1;
    const grid::TGridWorkbook& book_;
    const grid::TGridSheet& sheet_;
    int32_t row_ = 0;
    bool rowShows_ = false;
    std::vector<int8_t> colShows_;
};

bool MatchesText(std::u16string text, const TSearchOptions& options)
{
    if (!options.MatchCase) text = Lowered(std::move(text));
    return Matches(text, options.MatchCase ? options.Text : Lowered(options.Text), options.WholeWord);
}

}  // namespace

int64_t WalkLength(const grid::TGridWorkbook& book)
{
    const int32_t minRow = book.GetMinRow(), minCol = book.GetMinCol();
    const int32_t maxRow = std::max(book.GetMaxRow(), minRow);
    int64_t cells = 0;
    for (int32_t r = minRow; r <= maxRow; ++r) cells += WalkLastCol(book, r) - minCol + 1;
    return cells;
}

TSearchStep SearchStep(grid::TGridWorkbook& book, const TSearchOptions& options, int32_t findRow, int32_t findCol)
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
    TShownCells shown(book);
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
        if (!shown.Shows(row, col)) {
            if (atStart) break;
            continue;
        }
        // The cell's value as it is written, and as the cell shows it ("12,5%", "12,50 zł").
        std::u16string text = book.GetCellText(row, col);
        if (!options.MatchCase) text = Lowered(std::move(text));
        bool found = Matches(text, search, options.WholeWord);
        if (!found) {
            std::u16string shown = book.DisplayText(book.ActiveSheet(), row, col);
            if (!options.MatchCase) shown = Lowered(std::move(shown));
            found = Matches(shown, search, options.WholeWord);
        }
        if (found) {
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

bool ReplaceInActiveCell(grid::TGridWorkbook& book, const TSearchOptions& options, const std::u16string& replacement)
{
    int32_t row = 0, col = 0;
    book.GetActiveCell(row, col);
    // A formula shows its result; writing a text would turn it into a constant.
    if (book.GetCellFormula(row, col) != book.GetCellText(row, col)) return false;
    // The replacement goes in as the user would type it into the edit bar: a number stays a
    // number, a text that reads as one keeps its apostrophe, the cell keeps its format. Where
    // only what the cell shows holds the search text ("12,50 zł"), that is what is typed.
    std::u16string text = book.GetEntry();
    if (!MatchesText(text, options)) text = book.DisplayText(book.ActiveSheet(), row, col);
    if (!MatchesText(text, options)) return false;
    const std::u16string replaced = ReplaceOccurrences(text, options, replacement);
    if (replaced == text) return false;
    // A match only in what a number's format adds ("zł", "%", a fraction's slash), not in the
    // number itself, is replaced where the result still enters as a number: else an amount would
    // become a text that sums leave out.
    const grid::TCell* cell = book.ActiveSheet().Find(row, col);
    if (cell && cell->Kind == grid::ECellKind::Number && !MatchesText(book.GetCellText(row, col), options) &&
        grid::ParseCellEntry(replaced, book.FormatSettings()).Kind != grid::ECellKind::Number)
        return false;
    const std::u16string before = book.GetEntry();
    book.SetEntry(replaced);
    return book.GetEntry() != before;
}

std::string SearchEndMessage(bool replacing, int64_t changed)
{
    if (!replacing) return kSearchEndMessage;
    return std::string(kSearchEndMessage) + " Zmieniono " + std::to_string(changed) + " " +
        PolishPlural(changed, "komórkę", "komórki", "komórek") + ".";
}

}  // namespace ov::rubrikant
