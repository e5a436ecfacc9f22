// Opening an .xls workbook into the grid as Rubrikant does: the grid tries the file first, both
// readers read it side by side, then the import copies it cell by cell. The workbook (numbers and texts, ten columns) is written by the
// grid itself first; each size is opened once, as a user opens a file. A workbook of formulas
// mixing the families, opened the same way, is then recalculated (F9) and that is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <optional>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "rubrikant/import_progress.h"
#include "rubrikant/workbook_import.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/xls_workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

// Remembers when the grid was first shown (row 2000 of the first sheet).
class TShownClock : public ov::rubrikant::TImportProgress {
public:
    void GridShown() override
    {
        if (!shown) shown = Clock::now();
    }
    std::optional<Clock::time_point> shown;
};

// The process's peak resident memory so far, in megabytes: what an opening took from the system
// is its growth (the memory freed before is reused first).
double PeakMegabytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Made in a child process, so that the opening measured starts from a heap as fresh as a user's.
std::string MakeWorkbook(int64_t cells)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ov_rubrikant_bench_" + std::to_string(cells) + ".xls")).string();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        int status = 0;
        try {
            ov::grid::TGridWorkbook book;
            const int32_t cols = 10;
            const int32_t rows = int32_t(cells / cols);
            for (int32_t r = 1; r <= rows; ++r)
                for (int32_t c = 1; c <= cols; ++c) {
                    if (c % 3 == 0)
                        book.SetCellText(r, c, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 97)));
                    else
                        book.SetCellNumber(r, c, r * 0.5 + c);
                }
            book.SaveFile(path, ov::grid::kFileExcel5);
        } catch (const std::exception&) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the workbook was not made");
    return path;
}

void BM_OpenXlsIntoGrid(benchmark::State& state)
{
    const std::string path = MakeWorkbook(state.range(0));
    double toRow2000 = 0, seconds = 0, cpuSeconds = 0, stateSeconds = 0;
    for (auto _ : state) {
        const double peakBefore = PeakMegabytes();
        const Clock::time_point start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        ov::grid::TGridWorkbook grid;
        try {
            int16_t type = 0;
            grid.LoadFile(path, type);  // its own format or text only: an .xls is refused
        } catch (const std::exception&) {
        }
        grid.ResetWorkbook();
        const Clock::time_point readStart = Clock::now();
        // The import component reads the file on a thread of its own while the reader reads it.
        ov::xlsrec::TXLSAdapter adapter;
        ov::xlsrec::TXLSImport fci;
        fci.Adapter = &adapter;
        std::future<void> opened = std::async(std::launch::async, [&] { fci.OpenFile(path); });
        ov::xls::TXLSWorkbook reader;
        reader.Filename = ov::Utf8ToUtf16(path);
        reader.Read();
        opened.wait();
        TShownClock progress;
        const Clock::time_point copyStart = Clock::now();
        const double peakRead = PeakMegabytes();
        ov::rubrikant::TWorkbookImport(grid, reader, fci, progress).Run(opened);
        state.counters["refused_s"] = std::chrono::duration<double>(readStart - start).count();
        state.counters["read_s"] = std::chrono::duration<double>(copyStart - readStart).count();
        state.counters["read_mb"] = peakRead - peakBefore;
        state.counters["import_s"] = std::chrono::duration<double>(Clock::now() - copyStart).count();
        state.counters["opened_mb"] = PeakMegabytes() - peakBefore;
        benchmark::DoNotOptimize(grid.GetCellText(1, 1));
        if (progress.shown) toRow2000 = std::chrono::duration<double>(*progress.shown - copyStart).count();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.SetIterationTime(seconds);
        // The window then records the workbook's first state for undo: apart, as it is no part
        // of the copy.
        const Clock::time_point stateStart = Clock::now();
        benchmark::DoNotOptimize(grid.TakeState());
        stateSeconds = std::chrono::duration<double>(Clock::now() - stateStart).count();
    }
    state.counters["first_state_s"] = stateSeconds;
    // The processor's time too (the page faults of the memory taken included): on a busy
    // machine the wall clock says more about the others.
    state.counters["cpu_s"] = cpuSeconds;
    state.counters["cells"] = double(state.range(0));
    state.counters["us_per_cell"] = seconds * 1e6 / double(state.range(0));
    state.counters["s_to_row_2000"] = toRow2000;
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenXlsIntoGrid)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(600'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reader alone on the same workbook: what the opening above costs beyond reading the file.
// Run each in a process of its own (--benchmark_filter) to compare them as a user meets them.
void BM_ReadXlsAlone(benchmark::State& state)
{
    const std::string path = MakeWorkbook(state.range(0));
    for (auto _ : state) {
        const double peakBefore = PeakMegabytes();
        const Clock::time_point start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        ov::xls::TXLSWorkbook reader;
        reader.Filename = ov::Utf8ToUtf16(path);
        reader.Read();
        benchmark::DoNotOptimize(reader.Sheets().Count());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["cpu_s"] = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["read_mb"] = PeakMegabytes() - peakBefore;
    }
    state.counters["cells"] = double(state.range(0));
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadXlsAlone)->Arg(300'000)->Arg(600'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The import component's reading of the same workbook, which the opening runs beside the reader's.
void BM_ImportComponentAlone(benchmark::State& state)
{
    const std::string path = MakeWorkbook(state.range(0));
    for (auto _ : state) {
        const double peakBefore = PeakMegabytes();
        const Clock::time_point start = Clock::now();
        ov::xlsrec::TXLSAdapter adapter;
        ov::xlsrec::TXLSImport fci;
        fci.Adapter = &adapter;
        fci.OpenFile(path);
        benchmark::DoNotOptimize(fci.GetSheetCount());
        state.counters["read_mb"] = PeakMegabytes() - peakBefore;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["cells"] = double(state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportComponentAlone)
    ->Arg(300'000)
    ->Arg(600'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 100,000 formulas of every family over a column of numbers and one of texts, eight a row,
// typed into the grid and saved by it.
std::string MakeFormulaWorkbook(int64_t count)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ov_rubrikant_formulas_" + std::to_string(count) + ".xls"))
            .string();
    ov::grid::TGridWorkbook book;
    const int64_t rows = (count + 7) / 8;
    for (int32_t r = 1; r <= rows; ++r) {
        book.SetCellNumber(r, 1, double(r % 97) + 0.5);
        book.SetCellText(r, 2, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 13)));
    }
    static const char* kForms[] = {
        "=SQRT(A{r})*ROUND(A{r};1)",        "=LEN(B{r})&UPPER(LEFT(B{r};2))", "=IF(AND(A{r}>10;ISNUMBER(A{r}));1;0)",
        "=DATE(2026;1;A{r})+WEEKDAY(A{r})", "=PMT(0,05/12;A{r}+1;1000)",      "=MAX(A{r};A{p})+MEDIAN(A{r};A{p};3)",
        "=SUMPRODUCT(A{r}:A{p};A{r}:A{p})", "=COUNTIF(A{r}:A{p};\">20\")"};
    int64_t made = 0;
    for (int32_t r = 1; r <= rows && made < count; ++r)
        for (int32_t k = 0; k < 8 && made < count; ++k, ++made) {
            std::string f = kForms[k];
            for (size_t at; (at = f.find("{r}")) != std::string::npos;) f.replace(at, 3, std::to_string(r));
            for (size_t at; (at = f.find("{p}")) != std::string::npos;) f.replace(at, 3, std::to_string(r + 1));
            book.SetCellFormula(r, 3 + k, ov::Utf8ToUtf16(f));
        }
    book.SaveFile(path, ov::grid::kFileExcel5);
    return path;
}

// Opens the workbook as Rubrikant does (timed apart, as "open_s") and recalculates it in full.
void BM_OpenedFormulasRecalculated(benchmark::State& state)
{
    const std::string path = MakeFormulaWorkbook(state.range(0));
    double openSeconds = 0, recalcCpuSeconds = 0, errors = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ov::grid::TGridWorkbook grid;
        ov::xlsrec::TXLSAdapter adapter;
        ov::xlsrec::TXLSImport fci;
        fci.Adapter = &adapter;
        ov::xls::TXLSWorkbook reader;
        reader.Filename = ov::Utf8ToUtf16(path);
        reader.Read();
        ov::rubrikant::TImportProgress quiet;
        ov::rubrikant::TWorkbookImport(grid, reader, fci, quiet).Run(path);
        benchmark::DoNotOptimize(grid.GetCellText(1, 3));  // the opening's own calculation
        const Clock::time_point opened = Clock::now();
        openSeconds = std::chrono::duration<double>(opened - start).count();
        // The processor's time too: on a busy machine the wall clock says more about the others.
        const std::clock_t cpuStart = std::clock();
        grid.Recalc();
        benchmark::DoNotOptimize(grid.GetCellText(1, 3));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - opened).count());
        recalcCpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        // Every formula calculates: no error results.
        grid.SetSheet(1);
        for (const auto& [r, cells] : grid.ActiveSheet().Rows)
            for (const auto& [c, cell] : cells)
                errors += cell.Kind == ov::grid::ECellKind::Formula && cell.ResultKind == ov::grid::ECellKind::Error;
    }
    state.counters["open_s"] = openSeconds;
    state.counters["recalc_cpu_s"] = recalcCpuSeconds;
    state.counters["errors"] = errors;
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenedFormulasRecalculated)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
