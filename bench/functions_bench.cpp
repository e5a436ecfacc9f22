// Worksheet functions and recalculation, counted as a user meets them: each case builds its
// workbook, calculates it once (cold: one iteration per process run) and times that.
//  - a workbook of n typed formulas mixing the families calculated in full (per-formula cost
//    flat), and the same formulas as texts alone, as a file's come, whose tokens the first
//    calculation reads;
//  - 10,000 VLOOKUPs, sorted and exact, over a table of 10,000 rows;
//  - an edit at the head of a 200,000-formula chain, and an edit to a cell nothing reads.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/grid_formulas.h"
#include "grid/core/grid_recalculation.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

TCell Number(double value)
{
    TCell c;
    c.Kind = ECellKind::Number;
    c.Number = value;
    return c;
}

TCell Text(const std::u16string& text)
{
    TCell c;
    c.Kind = ECellKind::Text;
    c.Text = text;
    return c;
}

TCell Formula(const std::string& text)
{
    TCell c;
    c.Kind = ECellKind::Formula;
    c.Text = Utf8ToUtf16(text);
    return c;
}

std::string N(int64_t n)
{
    return std::to_string(n);
}

// Formulas of every family over the numbers and texts of columns A and B, one per row of C..J.
void MixedFormulas(TGridSheet& sheet, int64_t count)
{
    const int64_t rows = (count + 7) / 8;
    for (int64_t r = 1; r <= rows; ++r) {
        sheet.At(int32_t(r), 1) = Number(double(r % 97) + 0.5);
        sheet.At(int32_t(r), 2) = Text(u"tekst " + Utf8ToUtf16(N(r % 13)));
    }
    static const char* kForms[] = {
        "=SQRT(A{r})*ROUND(A{r},1)",        "=LEN(B{r})&UPPER(LEFT(B{r},2))", "=IF(AND(A{r}>10,ISNUMBER(A{r})),1,0)",
        "=DATE(2026,1,A{r})+WEEKDAY(A{r})", "=PMT(0.05/12,A{r}+1,1000)",      "=MAX(A{r},A{p})+MEDIAN(A{r},A{p},3)",
        "=SUMPRODUCT(A{r}:A{p},A{r}:A{p})", "=COUNTIF(A{r}:A{p},\">20\")"};
    int64_t made = 0;
    for (int64_t r = 1; r <= rows && made < count; ++r)
        for (int32_t k = 0; k < 8 && made < count; ++k, ++made) {
            std::string f = kForms[k];
            for (size_t at; (at = f.find("{r}")) != std::string::npos;) f.replace(at, 3, N(r));
            for (size_t at; (at = f.find("{p}")) != std::string::npos;) f.replace(at, 3, N(r + 1));
            sheet.At(int32_t(r), 3 + k) = Formula(f);
        }
}

// What typing leaves on each formula: its tokens, read when it was entered.
void KeepAsTyped(TGridSheet& sheet)
{
    TFormulaContext typing(TFormatSettings::English(), {sheet.Name}, {});
    for (auto& [r, cells] : sheet.Rows)
        for (auto& [c, cell] : cells)
            if (cell.Kind == ECellKind::Formula)
                cell.SetKept(typing.Keep(cell.Text, typing.Encode(std::u16string_view(cell.Text).substr(1), 0), 0));
}

void MixedFormulasCalculated(benchmark::State& state, bool typed)
{
    // The sheet and the calculation's index outlive the timed part: a workbook keeps both, and
    // freeing them is no part of calculating.
    auto sheet = std::make_unique<TGridSheet>();
    std::unique_ptr<TGridRecalculation> recalculation;
    for (auto _ : state) {
        state.PauseTiming();
        MixedFormulas(*sheet, state.range(0));
        if (typed) KeepAsTyped(*sheet);
        std::vector<TGridSheet*> sheets {sheet.get()};
        state.ResumeTiming();
        recalculation = std::make_unique<TGridRecalculation>(TFormatSettings::English(), sheets,
                                                             std::vector<TGridName> {});
        benchmark::DoNotOptimize(recalculation->LastCount());
        state.PauseTiming();
        // Every form calculates: no error results.
        double errors = 0;
        for (const auto& [r, cells] : sheet->Rows)
            for (const auto& [c, cell] : cells)
                errors += cell.Kind == ECellKind::Formula && cell.ResultKind == ECellKind::Error;
        state.counters["errors"] = errors;
        state.ResumeTiming();
    }
    state.counters["ns_per_formula"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixedFormulas(benchmark::State& state)
{
    MixedFormulasCalculated(state, true);
}
BENCHMARK(BM_MixedFormulas)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MixedFormulasAsTexts(benchmark::State& state)
{
    MixedFormulasCalculated(state, false);
}
BENCHMARK(BM_MixedFormulasAsTexts)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Lookups(benchmark::State& state)
{
    const bool exact = state.range(0) != 0;
    auto table = std::make_unique<TGridSheet>();
    std::unique_ptr<TGridRecalculation> recalculation;
    for (auto _ : state) {
        state.PauseTiming();
        TGridSheet& sheet = *table;
        for (int32_t r = 1; r <= 10000; ++r) {
            sheet.At(r, 1) = Number(r * 2);
            sheet.At(r, 2) = Number(r);
        }
        for (int32_t r = 1; r <= 10000; ++r)
            sheet.At(r, 4) =
                Formula("=VLOOKUP(" + N((r * 7919) % 20000) + ",$A$1:$B$10000,2," + (exact ? "0" : "1") + ")");
        std::vector<TGridSheet*> sheets {&sheet};
        state.ResumeTiming();
        recalculation = std::make_unique<TGridRecalculation>(TFormatSettings::English(), sheets,
                                                             std::vector<TGridName> {});
        benchmark::DoNotOptimize(recalculation->LastCount());
        state.PauseTiming();
        // Found keys give numbers, missing ones #N/A: both counted as a check of the work done.
        double found = 0, missing = 0;
        for (int32_t r = 1; r <= 10000; ++r) {
            const TCell* c = sheet.Find(r, 4);
            found += c->ResultKind == ECellKind::Number;
            missing += c->ResultKind == ECellKind::Error && c->Result() == u"#N/A";
        }
        state.counters["found"] = found;
        state.counters["missing"] = missing;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Lookups)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// arg 0: the head of the chain; 1: a cell nothing reads.
void BM_EditChain(benchmark::State& state)
{
    // 50,000 rows a column, the chain going on at the top of the next column.
    constexpr int32_t kChain = 200000, kRows = 50000;
    static const char* kColumns[] = {"A", "B", "C", "D"};
    TGridSheet sheet;
    sheet.At(1, 1) = Number(1);
    for (int32_t i = 1; i < kChain; ++i)
        sheet.At(i % kRows + 1, i / kRows + 1) =
            Formula(std::string("=") + kColumns[(i - 1) / kRows] + N((i - 1) % kRows + 1) + "+1");
    std::vector<TGridSheet*> sheets {&sheet};
    TGridRecalculation recalculation(TFormatSettings::English(), sheets, {});
    const bool head = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.At(head ? 1 : 5, head ? 1 : 9) = Number(2);
        state.ResumeTiming();
        recalculation.Edited(sheets, {{0, head ? 1 : 5, head ? 1 : 9}});
        benchmark::DoNotOptimize(recalculation.LastCount());
    }
    state.counters["recalculated"] = double(recalculation.LastCount());
}
BENCHMARK(BM_EditChain)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ov::grid
