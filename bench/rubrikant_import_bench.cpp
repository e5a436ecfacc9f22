// Opening an .xls workbook into the grid as Rubrikant does: the grid tries the file first, both
// readers read it, then the import copies it cell by cell. The workbook (numbers and texts, ten columns) is written by the
// grid itself first; each size is opened once, as a user opens a file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <optional>
#include <filesystem>
#include <string>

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

std::string MakeWorkbook(int64_t cells)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ov_rubrikant_bench_" + std::to_string(cells) + ".xls")).string();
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
    return path;
}

void BM_OpenXlsIntoGrid(benchmark::State& state)
{
    const std::string path = MakeWorkbook(state.range(0));
    double toRow2000 = 0, seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ov::grid::TGridWorkbook grid;
        try {
            int16_t type = 0;
            grid.LoadFile(path, type);  // its own format or text only: an .xls is refused
        } catch (const std::exception&) {
        }
        grid.ResetWorkbook();
        ov::xlsrec::TXLSAdapter adapter;
        ov::xlsrec::TXLSImport fci;
        fci.Adapter = &adapter;
        ov::xls::TXLSWorkbook reader;
        reader.Filename = ov::Utf8ToUtf16(path);
        reader.Read();
        TShownClock progress;
        const Clock::time_point copyStart = Clock::now();
        ov::rubrikant::TWorkbookImport(grid, reader, fci, progress).Run(path);
        benchmark::DoNotOptimize(grid.GetCellText(1, 1));
        if (progress.shown) toRow2000 = std::chrono::duration<double>(*progress.shown - copyStart).count();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["cells"] = double(state.range(0));
    state.counters["us_per_cell"] = seconds * 1e6 / double(state.range(0));
    state.counters["s_to_row_2000"] = toRow2000;
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenXlsIntoGrid)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
