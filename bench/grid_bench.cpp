// The grid's hot paths at 10k, 100k and 300k cells: the import's calls per cell, a snapshot of
// the workbook and its restoring, painting one screen of it, and recalculating its formulas;
// and saving an .xls file with objects of every kind; running totals (C_i = SUM(B$1:B_i)) entered
// and recalculated as an opened workbook is; a bank statement of 1 and 4 MB opened as a text file
// by a fresh process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cold_process.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"

namespace {

using ov::grid::TGridWorkbook;

// Fills cells 20 columns wide, half numbers and half texts, the way the import enters them.
void Fill(TGridWorkbook& book, int64_t cells)
{
    for (int64_t i = 0; i < cells; ++i) {
        int32_t row = int32_t(i / 20) + 1, col = int32_t(i % 20) + 1;
        book.SetActiveCell(row, col);
        book.SetEntry(i % 2 ? u"1234,5" : u"Tekst komórki");
        book.SetFont(u"Arial", 10, i % 3 == 0, false, false, false, 0, false, false);
        book.SetAlignment(1, false, 3, 0);
    }
}

void BM_ImportCalls(benchmark::State& state)
{
    for (auto _ : state) {
        TGridWorkbook book;
        Fill(book, state.range(0));
        benchmark::DoNotOptimize(book.GetMaxRow());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportCalls)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

void BM_Snapshot(benchmark::State& state)
{
    TGridWorkbook book;
    Fill(book, state.range(0));
    for (auto _ : state) {
        std::vector<uint8_t> snapshot;
        book.SaveToHandle(snapshot, 0);
        TGridWorkbook back;
        back.LoadFromHandle(snapshot, 0);
        benchmark::DoNotOptimize(back.GetMaxRow());
    }
}
BENCHMARK(BM_Snapshot)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state)
{
    TGridWorkbook book;
    Fill(book, state.range(0));
    ov::TRecordingCanvas canvas(96, 96, {1920, 1080});
    int32_t middle = int32_t(state.range(0) / 40) + 1;
    for (auto _ : state) {
        canvas.ClearLog();
        int32_t rows = 0, cols = 0;
        book.DrawRange(canvas, 0, 0, 1920, 1080, middle, 1, rows, cols, 1, 1, 0, 0);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PaintScreen)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

// A screen of 300,000 cells with state.range(0) objects of every kind spread down the sheet,
// twenty of them on the screen.
void BM_PaintScreenWithObjects(benchmark::State& state)
{
    TGridWorkbook book;
    Fill(book, 300'000);
    const int32_t middle = 300'000 / 40 + 1;
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        using namespace ov::grid;
        const int16_t kind = int16_t(goLine + i % 10);
        const int16_t type = kind == goPicture ? int16_t(goRectangle) : kind;
        const float row = i < 20 ? float(middle + i * 2) : float(1 + (i * 7919) % 65000);
        const float col = float(1 + (i * 3) % 20);
        const int32_t id = book.CreateObject(type, col, row, col + 2.5f, row + 3.5f);
        if (type == goChart) {
            // Charts of every kind over a block of the filled cells.
            auto options = book.GetObjectOptions(id);
            options.SourceRange = u"A1:C20";
            options.ChartType = int32_t((i / 10) % 5);
            book.SetObjectOptions(id, options);
        }
    }
    ov::TRecordingCanvas canvas(96, 96, {1920, 1080});
    for (auto _ : state) {
        canvas.ClearLog();
        int32_t rows = 0, cols = 0;
        book.DrawRange(canvas, 0, 0, 1920, 1080, middle, 1, rows, cols, 1, 1, 0, 0);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PaintScreenWithObjects)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// 10,000 cells and state.range(0) objects of every kind but pictures (charts of every kind over
// A1:C20) saved as an .xls file.
void BM_SaveXlsWithObjects(benchmark::State& state)
{
    using namespace ov::grid;
    TGridWorkbook book;
    Fill(book, 10'000);
    for (int64_t i = 0; i < state.range(0); ++i) {
        const int16_t kind = int16_t(goLine + i % 10);
        const int16_t type = kind == goPicture ? int16_t(goRectangle) : kind;
        const float row = float(1 + (i * 7919) % 65000), col = float(1 + (i * 3) % 20);
        const int32_t id = book.CreateObject(type, col, row, col + 2.5f, row + 3.5f);
        if (type == goChart) {
            auto options = book.GetObjectOptions(id);
            options.SourceRange = u"A1:C20";
            options.ChartType = int32_t((i / 10) % 5);
            book.SetObjectOptions(id, options);
        }
    }
    const std::string path = (std::filesystem::temp_directory_path() / "bench_grid_objects.xls").string();
    for (auto _ : state) book.SaveFile(path, kFileExcel5);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveXlsWithObjects)->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

// state.range(0) formulas beside numbers: a product of the number, and a sum of the row's area
// plus the sum above (a chain down the sheet); one number changes and one result is read per
// iteration, which recalculates every formula once.
void BM_Recalculate(benchmark::State& state)
{
    TGridWorkbook book;
    // Blocks of three columns (number, product, sum) of at most 50,000 rows.
    const int32_t pairs = int32_t(state.range(0) / 2);
    const int32_t rows = std::min(pairs, 50'000);
    auto number = [](int32_t n) {
        std::u16string text;
        for (char c : std::to_string(n)) text += char16_t(c);
        return text;
    };
    auto column = [](int32_t c) { return std::u16string(1, char16_t(u'A' + c - 1)); };
    int32_t lastRow = 1, lastCol = 3;
    for (int32_t i = 0; i < pairs; ++i) {
        const int32_t r = i % rows + 1, c = i / rows * 3 + 1;
        const std::u16string n = number(r), a = column(c), b = column(c + 1), sum = column(c + 2);
        book.SetCellNumber(r, c, r);
        book.SetCellFormula(r, c + 1, u"=" + a + n + u"*2+1");
        book.SetCellFormula(r, c + 2,
                            u"=SUM(" + a + n + u":" + b + n + u")" + (r > 1 ? u"+" + sum + number(r - 1) : u""));
        lastRow = r, lastCol = c + 2;
    }
    double value = 0;
    for (auto _ : state) {
        book.SetCellNumber(1, 1, ++value);
        benchmark::DoNotOptimize(book.GetCellNumber(lastRow, lastCol));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Recalculate)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

// Running totals over state.range(0) rows: B_i a number, C_i = SUM(B$1:B_i), entered as the
// import enters them and calculated once, as a workbook just opened is.
void BM_RunningTotals(benchmark::State& state)
{
    const auto rows = int32_t(state.range(0));
    for (auto _ : state) {
        TGridWorkbook book;
        book.SetAutoRecalc(false);
        for (int32_t r = 1; r <= rows; ++r) {
            book.SetCellNumber(r, 2, r % 7);
            book.SetCellFormula(r, 3, u"=SUM(B$1:B" + ov::Utf8ToUtf16(std::to_string(r)) + u")");
        }
        book.Recalc();
        benchmark::DoNotOptimize(book.GetCellNumber(rows, 3));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunningTotals)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

// A bank's statement of about `bytes`, as a Polish bank writes it: a title and an empty line, a
// header, operations separated by semicolons with decimal-comma amounts (a description with a
// semicolon in quotes), an empty line and the summary lines; its separator is chosen from its head.
std::string Statement(size_t bytes)
{
    static const char* const kDescriptions[] = {"Przelew od Jana Nowaka", "\"Czynsz; grudzień\"",
                                                "Płatność kartą Żabka", "Opłata za prąd"};
    std::string text = "Wyciąg z rachunku 12 3456 7890\r\n\r\nData;Opis;Kwota;Saldo\r\n";
    for (size_t i = 0; text.size() < bytes; ++i) {
        const std::string cents = std::to_string(100 + i * 37 % 900);
        text += std::to_string(10 + i % 18) + ".12.2026;" + kDescriptions[i % 4] + ";-" + std::to_string(i % 2000) +
            "," + cents.substr(1) + ";" + std::to_string(4000 + i % 9000) + "," + cents.substr(0, 2) + "\r\n";
    }
    return text + "\r\nSaldo początkowe: 4000,00\r\nSuma obciążeń: -1734,55\r\nSaldo końcowe: 2265,45\r\n";
}

void BM_ColdOpenStatement(benchmark::State& state)
{
    ov::bench::TimeColdProcess(state, Statement(size_t(state.range(0)) << 20), ".csv", "bench_grid_cold_load");
}
BENCHMARK(BM_ColdOpenStatement)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
