// Benchmark: opening a version-8 workbook with the record model's adapter and reading every cell
// with GetCellValueX, at 20 MB, and the cost per cell at 10k, 100k and 1M cells.
#include "platform/core/memory_stream.h"
#include "workbook/adapter/xls_adapter.h"

#include "bench/compound_writer.h"
#include "bench/sst_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ov::bench::TRecordWriter;

// Measures the record model on whole workbook files: opening one and reading each cell, and
// writing an opened one back to memory. Record bodies are put together from little lists of value
// and byte width, wrapped into a compound document and saved once per size in the temporary
// folder. The read and write benchmarks ask for the same sizes, so they share those files within a
// process. File generation happens before the timed loops.
std::vector<uint8_t> Le(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    std::vector<uint8_t> out;
    for (auto [value, size] : fields) TRecordWriter::Put(out, value, size);
    return out;
}

// Lays out row, column, format index and the double, low half first because each half is put as a
// 32-bit value. The formula records begin with the same 14 bytes, so this also supplies their head
// and cached result.
std::vector<uint8_t> Number(uint16_t row, uint16_t col, double value)
{
    std::vector<uint8_t> out = Le({{row, 2}, {col, 2}, {15, 2}});
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    TRecordWriter::Put(out, static_cast<uint32_t>(bits), 4);
    TRecordWriter::Put(out, static_cast<uint32_t>(bits >> 32), 4);
    return out;
}

// A workbook of the usual shape: shared strings, then one worksheet whose rows hold numbers
// (RK runs in MULRK records and single NUMBER records), texts (LABELSST) and formulas with
// cached results, 200 columns wide.
std::vector<uint8_t> Workbook(int64_t cells)
{
    const uint16_t columns = 200;
    const uint32_t strings = 5000;
    TRecordWriter w;
    w.Record(0x0809, Le({{0x0600, 2}, {5, 2}, {0, 4}, {0, 4}, {0, 4}}));
    w.Record(0x0031,
             Le({{200, 2},
                 {0, 2},
                 {0x7FFF, 2},
                 {400, 2},
                 {0, 2},
                 {0, 4},
                 {5, 1},
                 {0, 1},
                 {'A', 1},
                 {'r', 1},
                 {'i', 1},
                 {'a', 1},
                 {'l', 1}}));
    // The cells below all name format 15, the last of these sixteen, so fewer records would leave
    // them pointing past the end.
    for (int i = 0; i < 16; ++i) w.Record(0x00E0, std::vector<uint8_t>(20, 0));
    // The 6 is the length of the name appended next and must change with it.
    std::vector<uint8_t> sheet = Le({{0, 4}, {0, 2}, {6, 1}, {0, 1}});
    for (char c : std::string("Arkusz")) sheet.push_back(static_cast<uint8_t>(c));
    w.Record(0x0085, sheet);
    w.BeginSST(strings, strings);
    for (uint32_t i = 0; i < strings; ++i) {
        std::string text = "Pozycja " + std::to_string(i) + " faktury";
        w.String(std::u16string(text.begin(), text.end()));
    }
    w.EndSST();
    w.Record(0x000A, {});
    w.Record(0x0809, Le({{0x0600, 2}, {0x10, 2}, {0, 4}, {0, 4}, {0, 4}}));
    // Rounds up so that a partial last row is counted: 10,000 cells give 50 rows and 10,001 would
    // give 51. The row number is stored in 16 bits, which limits a workbook to 65,536 rows of 200
    // cells.
    int64_t rows = (cells + columns - 1) / columns;
    int64_t left = cells;
    for (int64_t r = 0; r < rows && left > 0; ++r) {
        uint16_t row = static_cast<uint16_t>(r);
        uint16_t used = static_cast<uint16_t>(std::min<int64_t>(columns, left));
        w.Record(0x0208, Le({{row, 2}, {0, 2}, {used, 2}, {255, 2}, {0, 4}, {0x0100, 2}, {0x0F, 2}}));
        uint16_t c = 0;
        while (c < used) {
            // Shifting by the row makes neighbouring rows start with different kinds. A step of 8
            // leaves the kind unchanged, so once a run of numbers starts it repeats to near the
            // row's end. Row 0 is 25 MULRK records; row 1 is a text, a formula, a number, 24 MULRK
            // records and five single cells.
            uint16_t kind = static_cast<uint16_t>((r + c) % 4);
            if (kind == 0 && c + 8 <= used) {
                std::vector<uint8_t> mulrk = Le({{row, 2}, {c, 2}});
                for (int i = 0; i < 8; ++i) {
                    TRecordWriter::Put(mulrk, 15, 2);
                    // An RK value keeps its two low bits for flags; the 2 marks an integer, held
                    // in the bits above. For r = 1 and i = 0 the value 8 is stored as 34.
                    TRecordWriter::Put(mulrk, static_cast<uint32_t>(((r * 8 + i) << 2) | 2), 4);
                }
                // A MULRK record ends with its last column, here the eighth cell of the run.
                TRecordWriter::Put(mulrk, c + 7u, 2);
                w.Record(0x00BD, mulrk);
                c = static_cast<uint16_t>(c + 8);
            } else if (kind == 1) {
                // The remainder keeps the index inside the 5,000 shared strings, whatever the row.
                w.Record(0x00FD, Le({{row, 2}, {c, 2}, {15, 2}, {static_cast<uint32_t>((r * 7 + c) % strings), 4}}));
                ++c;
            } else if (kind == 2) {
                std::vector<uint8_t> formula = Number(row, c, r * 0.5 + c);
                // The 5 is the byte length of the token after it: one byte of id, two of row and
                // two of column. Each formula is a plain reference to A1, while its cached result
                // differs from cell to cell.
                std::vector<uint8_t> rest = Le({{0, 2}, {0, 4}, {5, 2}, {0x44, 1}, {0, 2}, {0xC000, 2}});
                formula.insert(formula.end(), rest.begin(), rest.end());
                w.Record(0x0006, formula);
                ++c;
            } else {
                // Also takes the cells of kind 0 when fewer than eight columns are left, such as
                // column 195 of row 1.
                w.Record(0x0203, Number(row, c, r * 1.25 + c / 3.0));
                ++c;
            }
        }
        left -= used;
    }
    w.Record(0x023E, Le({{0x06B6, 2}, {0, 2}, {0, 2}, {64, 4}, {0, 4}, {0, 4}, {0, 2}}));
    w.Record(0x000A, {});
    return ov::bench::Compound(w.Take());
}

// One file per size, written once to a temporary folder and removed at exit.
const std::string& WorkbookFile(int64_t cells)
{
    // References to a map's values stay valid as more sizes are added, so callers may keep the
    // returned path.
    static std::map<int64_t, std::string> files;
    auto it = files.find(cells);
    if (it != files.end()) return it->second;
    std::vector<uint8_t> bytes = Workbook(cells);
    // The process id keeps two runs at the same time from writing to the same file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("ov_bench_recmodel_" + std::to_string(getpid()) + "_" + std::to_string(cells) + ".xls"))
                           .string();
    ov::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SaveToFile(path);
    struct TCleanup {
        ~TCleanup()
        {
            for (auto& [n, p] : files) std::remove(p.c_str());
        }
    };
    // Made after the map and therefore destroyed before it, so the paths can still be read when
    // the files are removed.
    static TCleanup cleanup;
    return files.emplace(cells, path).first->second;
}

// Visits the full rectangle of rows and columns, counted from 1 here though the file's records
// count from 0. Returns how many cells came back with a format index of zero or more, which the
// caller can compare with the number written.
int64_t OpenAndReadAll(ov::xlsrec::TXLSImport& import, const std::string& path)
{
    import.OpenFile(path);
    ov::xlsrec::TExcelFile& file = import.File();
    int32_t rows = file.GetMaxRow(), cols = file.GetMaxCol();
    int64_t found = 0;
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t c = 1; c <= cols; ++c) {
            ov::xlsrec::TXlsCellValue cell = file.GetCellValueX(r, c);
            found += cell.XF >= 0;
            benchmark::DoNotOptimize(cell);
        }
    }
    return found;
}

// Opening and reading are timed; freeing the workbook afterwards is not (it is reported apart).
int64_t TimedOpenAndRead(benchmark::State& state, const std::string& path)
{
    // Declared before the import, which holds a pointer to it, so that it is destroyed after it.
    ov::xlsrec::TXLSAdapter adapter;
    ov::xlsrec::TXLSImport import;
    import.Adapter = &adapter;
    int64_t found = OpenAndReadAll(import, path);
    // Closing explicitly here keeps the freeing of the workbook off the clock. The function may
    // only be called inside a benchmark's loop, where the timer is running.
    state.PauseTiming();
    import.CloseFile();
    state.ResumeTiming();
    return found;
}

// About 20 MB: the throughput of opening and reading in bytes per second.
void BM_OpenAndReadTwentyMegabytes(benchmark::State& state)
{
    const int64_t cells = 2'700'000;
    const std::string& path = WorkbookFile(cells);
    int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        int64_t found = TimedOpenAndRead(state, path);
        // Lost cells would make the reader look faster, so a wrong count turns the run into an
        // error.
        if (found != cells) state.SkipWithError("cells missing");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_OpenAndReadTwentyMegabytes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The cost per cell as the workbook grows: items per second should stay flat.
void BM_OpenAndReadCells(benchmark::State& state)
{
    const int64_t cells = state.range(0);
    const std::string& path = WorkbookFile(cells);
    for (auto _ : state) benchmark::DoNotOptimize(TimedOpenAndRead(state, path));
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_OpenAndReadCells)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Writing back: the opened workbook written into a compound document in memory.
void TimedWrite(benchmark::State& state, const std::string& path, int64_t& written)
{
    ov::xlsrec::TXLSAdapter adapter;
    ov::xlsrec::TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(path);
    // The workbook is opened once, outside the loop, and each pass saves it into a new stream. The
    // size handed back is that of the last pass.
    for (auto _ : state) {
        ov::TMemoryStream stream;
        file.SaveToStream(stream);
        written = stream.GetSize();
        benchmark::DoNotOptimize(stream.Memory());
    }
}

void BM_WriteTwentyMegabytes(benchmark::State& state)
{
    const std::string& path = WorkbookFile(2'700'000);
    int64_t written = 0;
    TimedWrite(state, path, written);
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["written_MB"] = static_cast<double>(written) / 1e6;
    // The same time against the size of the workbook file that was opened.
    const auto source = static_cast<double>(std::filesystem::file_size(path));
    // This flag multiplies the value by the iterations before dividing by the time, so the size of
    // one file is given: 20 MB written 10 times in 2 s shows 100 MB per second.
    state.counters["source_bytes_per_second"] =
        benchmark::Counter(source, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteTwentyMegabytes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Shows whether the cost per cell stays level as the workbook grows, with opening left out of the
// time.
void BM_WriteCells(benchmark::State& state)
{
    const int64_t cells = state.range(0);
    int64_t written = 0;
    TimedWrite(state, WorkbookFile(cells), written);
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_WriteCells)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
