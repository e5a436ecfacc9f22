// Rubrikant's dialogs as the user meets them, once per process: the text filter over 65,536
// rows (a one-row selection, so every used row is tested and hidden or shown), and the sheet
// order reversing 10 sheets of 30,000 cells each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/sheet_order_dialog.h"
#include "rubrikant/text_filter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Column 1 ends in r % 1000, so EndsWith "7" keeps rows 7, 17, 27 and so on: 6,553 of 65,536. Only
// the ApplyFilter call is timed, not the filling.
void BM_FilterRows(benchmark::State& state)
{
    ov::grid::TGridWorkbook book;
    const auto rows = int32_t(state.range(0));
    for (int32_t r = 1; r <= rows; ++r) {
        book.SetCellText(r, 1, u"Nazwisko " + ov::Utf8ToUtf16(std::to_string(r % 1000)));
        book.SetCellNumber(r, 2, r);
    }
    // ApplyFilter is given no range, so the cell set here, in the column of texts, decides what it
    // works on.
    book.SetActiveCell(1, 1);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ov::rubrikant::ApplyFilter(book, true, ov::rubrikant::EFilterOp::EndsWith, u"7");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Row 1 holds "Nazwisko 1" and must be hidden, row 7 "Nazwisko 7" and must stay; a filter that
    // hid nothing or everything fails here.
    if (!book.GetRowHidden(1) || book.GetRowHidden(7)) state.SkipWithError("the filter hid the wrong rows");
    state.counters["rows"] = double(rows);
}
// One iteration, as a second would start with the rows already hidden.
BENCHMARK(BM_FilterRows)->Arg(65'536)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SheetOrder(benchmark::State& state)
{
    ov::grid::TGridWorkbook book;
    const int32_t sheets = 10;
    const auto cells = int32_t(state.range(0));
    const int32_t cols = 10;
    book.SetNumSheets(sheets);
    for (int32_t s = 1; s <= sheets; ++s) {
        book.SetSheet(s);
        // Ten cells a row: i = 29,999 lands in row 3000, column 10. The first cell is s * 1000,
        // which tells the sheets apart.
        for (int32_t i = 0; i < cells; ++i) book.SetCellNumber(i / cols + 1, i % cols + 1, s * 1000.0 + i);
    }
    book.SetSheet(1);
    std::vector<ov::rubrikant::COldIndex> reversed;
    // Old sheet numbers in their new order, 10 down to 1; the flag is set just for sheet 1, the
    // current one.
    for (int32_t s = sheets; s >= 1; --s) reversed.push_back({s, s == 1});
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ov::rubrikant::ApplySheetOrder(book, reversed);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    book.SetSheet(1);
    // Old sheet 10 must now be first, with 10,000 in its first cell; unmoved, sheet 1 would give
    // 1000.
    if (book.GetCellNumber(1, 1) != sheets * 1000.0) state.SkipWithError("the sheets were not reversed");
    state.counters["cells per sheet"] = double(cells);
}
// A second iteration would reverse the sheets back and fail the check.
BENCHMARK(BM_SheetOrder)->Arg(30'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
