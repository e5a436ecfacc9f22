// Undo in a workbook window of 300,000 and 500,000 cells as the user meets it: a paste-sized command is
// recorded, then one undo brings the workbook back (the present state is stored for redo, the
// snapshot before the command read back into the grid, the window refreshed). And a command in a
// window of 300,000 and 500,000 cells: the state before it recorded, a format put on a few cells,
// the state after it compared, and that command undone. Once per process.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/workbook_window.h"

namespace {

using Clock = std::chrono::steady_clock;

void EnsureApplication()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_rubrikant_undo";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Ten columns of numbers and texts, entered as an opening enters them.
void Fill(ov::rubrikant::TMDIChild& window, int64_t cells)
{
    ov::grid::TGridWorkbook& book = window.Grid();
    const int32_t cols = 10;
    const int32_t rows = int32_t(cells / cols);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
            if (c % 3 == 0)
                book.SetCellText(r, c, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 97)));
            else
                book.SetCellNumber(r, c, r * 0.5 + c);
        }
    window.AfterLoad();
}

void BM_UndoWholeWorkbook(benchmark::State& state)
{
    EnsureApplication();
    ov::TFakePrinterService printer;
    ov::rubrikant::TMDIChild window(printer);
    ov::grid::TGridWorkbook& book = window.Grid();
    Fill(window, state.range(0));
    // A command: the state before it is recorded, then it changes the workbook.
    book.SetModified(true);
    window.TakeSnapshot();
    book.SetCellText(1, 1, u"zmiana");
    window.CommandDone();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.Undo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (book.GetCellText(1, 1) == u"zmiana") state.SkipWithError("undo did not restore the workbook");
    state.counters["cells"] = double(state.range(0));
}
BENCHMARK(BM_UndoWholeWorkbook)->Arg(300'000)->Arg(500'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A format command over a few cells, recorded as the main window records every command.
void BM_FormatCommand(benchmark::State& state)
{
    EnsureApplication();
    ov::TFakePrinterService printer;
    ov::rubrikant::TMDIChild window(printer);
    ov::grid::TGridWorkbook& book = window.Grid();
    Fill(window, state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        book.SetActiveCell(100, 2);
        book.SetSelEndRow(110);
        book.SetModified(true);
        window.TakeSnapshot();
        book.FormatPercent();
        window.CommandDone();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!window.History().CanUndo()) state.SkipWithError("the command was not recorded");
    state.counters["cells"] = double(state.range(0));
}
BENCHMARK(BM_FormatCommand)->Arg(300'000)->Arg(500'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The format command above undone: the state after it kept for redo, the state before it read
// back into the grid, the window refreshed.
void BM_UndoFormatCommand(benchmark::State& state)
{
    EnsureApplication();
    ov::TFakePrinterService printer;
    ov::rubrikant::TMDIChild window(printer);
    ov::grid::TGridWorkbook& book = window.Grid();
    Fill(window, state.range(0));
    book.SetActiveCell(100, 2);
    book.SetSelEndRow(110);
    book.SetModified(true);
    window.TakeSnapshot();
    book.FormatPercent();
    window.CommandDone();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.Undo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!book.CellFormat(book.ActiveSheet().Find(105, 2)->Format).NumberFormat.empty())
        state.SkipWithError("undo did not restore the format");
    state.counters["cells"] = double(state.range(0));
}
BENCHMARK(BM_UndoFormatCommand)->Arg(500'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
