// Benchmark of the automatic column widths: 10-column tables of 100, 1,000 and 10,000 rows
// with cells of varied text, measured at 10 pixels per character. The per_cell counter is
// the time of one cell; it must stay flat as the table grows. The walk_ns counter is the time
// per cell of a plain walk over the same table, the floor that memory sets once the table no
// longer fits in the caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/table_row_style.h"

namespace ov {
namespace {

class FixedMeasure : public IWPParagraphMeasure {
public:
    void MeasureUnlimited(TParagraph& par) override
    {
        int32_t longest = 0, run = 0;
        for (char16_t c : par.Text()) {
            run = c == u' ' ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        par.SetMinMaxWidth(longest * 10, par.CharCount() * 10);
    }
};

void BM_CalcAutoWidths(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    const int32_t cols = 10;
    TWPRTFDataCollection doc;
    TParagraph* table = TParagraph::CreateTable(doc.BodyBlock()->GetFirstPar());
    TParagraph* last = nullptr;
    for (int32_t r = 0; r < rows; ++r) {
        auto builder = table->BeginRow(last, false);
        for (int32_t c = 0; c < cols; ++c) {
            std::u16string text(size_t(3 + (r * 7 + c * 3) % 11), u'x');
            text[text.size() / 2] = u' ';
            builder->AddCell()->AppendText(text, 0);
        }
        last = TParagraph::EndRow(std::move(builder));
    }
    FixedMeasure measure;
    double seconds = 0, walk = 0;
    for (auto _ : state) {
        // Every cell is measured again, as after a change of the whole table.
        auto walkStart = std::chrono::steady_clock::now();
        table->IncludeState(wpps::NeedsReformat);
        walk += std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count();
        int32_t minimum = 0, maximum = 0;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(table->CalcAutoWidths(measure, 6000, true, minimum, maximum));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_cell_ns"] = seconds * 1e9 / double(state.iterations()) / double(rows * cols);
    state.counters["walk_ns"] = walk * 1e9 / double(state.iterations()) / double(rows * cols);
}
BENCHMARK(BM_CalcAutoWidths)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
