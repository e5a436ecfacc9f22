// A search through a sheet that holds no match, as the user meets it: one step of the find
// command walks every cell once, reads its text and compares it, and ends back at its start.
// One search per workbook; 10,000, 100,000 and 300,000 cells, so that the cost per cell shows
// whether it stays flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/search_commands.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_SearchWithoutMatch(benchmark::State& state)
{
    ov::grid::TGridWorkbook book;
    const int32_t cols = 10;
    const int32_t rows = int32_t(state.range(0) / cols);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
            if (c % 2 == 0)
                book.SetCellText(r, c, u"Oddział nr " + ov::Utf8ToUtf16(std::to_string(r % 97)));
            else
                book.SetCellNumber(r, c, r * 0.5 + c);
        }
    book.SetActiveCell(1, 1);
    ov::rubrikant::TSearchOptions options;
    options.Text = u"Żyrardów";
    ov::rubrikant::TSearchStep step;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        step = ov::rubrikant::SearchStep(book, options, 1, 1);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (step.Found || !step.Ended || step.Steps != state.range(0))
        state.SkipWithError("the search did not walk every cell once");
    state.counters["cells"] = double(state.range(0));
    state.counters["per_cell"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchWithoutMatch)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
