// Benchmark: one edit at the head of n formulas that each sum an area holding the one before
// (B(r) = SUM(A(r-1):B(r-1)) - A(r-1)), beside two sums over whole columns. The edit reaches
// every formula; the walk that finds them should cost about n, not n * n. Each size runs once
// in the process, as a user meets it.
#include "grid/core/grid_recalculation.h"

#include "platform/core/unicode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace ov::grid;

TCell Number(double value)
{
    TCell c;
    c.Kind = ECellKind::Number;
    c.Number = value;
    return c;
}

TCell Formula(const std::string& text)
{
    TCell c;
    c.Kind = ECellKind::Formula;
    c.Text = ov::Utf8ToUtf16(text);
    return c;
}

void BM_EditOverAreaChain(benchmark::State& state)
{
    const auto n = int32_t(state.range(0));
    TGridSheet sheet;
    std::vector<TGridSheet*> sheets {&sheet};
    const ov::TFormatSettings settings = ov::TFormatSettings::English();
    sheet.At(1, 1) = Number(1);
    sheet.At(1, 2) = Formula("=A1");
    for (int32_t row = 2; row <= n; ++row) {
        const std::string above = std::to_string(row - 1);
        sheet.At(row, 1) = Number(1);
        sheet.At(row, 2) = Formula("=SUM(A" + above + ":B" + above + ")-A" + above);
    }
    sheet.At(1, 4) = Formula("=SUM(B1:B65536)");
    sheet.At(2, 4) = Formula("=SUM(A1:C65536)");
    TGridRecalculation recalculation(settings, sheets, {});
    double value = 1;
    for (auto _ : state) {
        sheet.At(1, 1) = Number(++value);
        recalculation.Edited(sheets, {{0, 1, 1}});
    }
    state.counters["formulas"] = double(recalculation.LastCount());
    state.counters["area_checks"] = double(recalculation.LastAreaChecks());
}
BENCHMARK(BM_EditOverAreaChain)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
