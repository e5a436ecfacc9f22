// A keystroke into a cell of a workbook window of 300,000 and 500,000 cells as the user meets it, once per
// process: a digit typed on the grid opens the cell's editor with it, and Enter enters it (the
// window records the change for undo, the workbook recalculates), each timed through the real
// widgets to the end of the repaint that the key asked of the window, into a cell formulas read
// and into one none reads; and the same in the grid control alone. Beside them, what a repaint of
// the whole window costs (window_ms), which no key asks for but a window coming to the front does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdlib>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/workbook_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QApplication* App()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_rubrikant_keystroke";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

constexpr int32_t kCols = 10;

// Rows of numbers and texts; the last column's formulas add B1 to their row's first cell.
void Fill(ov::grid::TGridWorkbook& book, int64_t cells)
{
    const int32_t rows = int32_t(cells / kCols);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= kCols; ++c) {
            if (c % 3 == 0)
                book.SetCellText(r, c, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 97)));
            else if (c == kCols && r > 1)
                book.SetCellFormula(r, c, u"=A" + ov::Utf8ToUtf16(std::to_string(r)) + u"+B1");
            else
                book.SetCellNumber(r, c, r * 0.5 + c);
        }
}

// A key handed to the grid as the window system delivers it, timed to the end of the repaint the
// widgets asked for: the event loop paints what they marked as changed and puts it on the screen.
double KeyToRepaint(QWidget* grid, QKeyEvent& key)
{
    const Clock::time_point start = Clock::now();
    QApplication::sendEvent(grid, &key);
    QApplication::processEvents();
    return Seconds(start);
}

// A digit typed on the grid, then Enter, each timed to the end of its repaint.
void TypeAndEnter(benchmark::State& state, QWidget& window, ov::grid::TGridWidget* grid, ov::grid::TGridWorkbook& book)
{
    double typeSeconds = 0, enterSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        typeSeconds = KeyToRepaint(grid, digit);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        enterSeconds = KeyToRepaint(grid, enter);
        state.SetIterationTime(typeSeconds + enterSeconds);
        state.PauseTiming();
        const Clock::time_point start = Clock::now();
        window.repaint();
        windowSeconds = Seconds(start);
        state.ResumeTiming();
    }
    int32_t row = 0, col = 0;
    book.GetActiveCell(row, col);
    // Enter moved the active cell down from the cell typed into.
    const double b1 = row == 2 ? 7 : 1 * 0.5 + 2;
    if (book.GetCellNumber(row - 1, col) != 7 || book.GetCellNumber(2, kCols) != (2 * 0.5 + 1) + b1)
        state.SkipWithError("the typed entry did not reach the cell and its formulas");
    state.counters["cells"] = double(state.range(0));
    state.counters["type_ms"] = typeSeconds * 1000;
    state.counters["enter_ms"] = enterSeconds * 1000;
    state.counters["window_ms"] = windowSeconds * 1000;
}

// In the program's workbook window, into column B of the given row: the entry is a change the
// window records for undo.
void TypeIntoTheWindow(benchmark::State& state, int32_t row)
{
    QApplication* app = App();
    ov::TFakePrinterService printer;
    ov::rubrikant::TMDIChild window(printer);
    ov::grid::TGridWorkbook& book = window.Grid();
    Fill(book, state.range(0));
    window.resize(1280, 800);
    window.show();
    window.AfterLoad();
    book.SetActiveCell(row, 2);
    window.Control().Grid()->SyncFromBook();
    app->processEvents();
    TypeAndEnter(state, window, window.Control().Grid(), book);
}

// B1 feeds the formulas of the last column: the entry recalculates them.
void BM_KeystrokeIntoACell(benchmark::State& state)
{
    TypeIntoTheWindow(state, 1);
}
BENCHMARK(BM_KeystrokeIntoACell)
    ->Arg(300'000)
    ->Arg(500'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same into a cell no formula reads (B2): the entry costs what the window records for it.
void BM_KeystrokeIntoAFreeCell(benchmark::State& state)
{
    TypeIntoTheWindow(state, 2);
}
BENCHMARK(BM_KeystrokeIntoAFreeCell)
    ->Arg(300'000)
    ->Arg(500'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The grid control alone (edit bar, grid, sheet tabs), without the window's undo record.
void BM_KeystrokeIntoACellOfTheControl(benchmark::State& state)
{
    QApplication* app = App();
    ov::grid::TGridWorkbook book;
    Fill(book, state.range(0));
    ov::grid::TGridControl control(book);
    control.resize(1280, 800);
    control.show();
    book.SetActiveCell(1, 2);
    control.Grid()->SyncFromBook();
    app->processEvents();
    TypeAndEnter(state, control, control.Grid(), book);
}
BENCHMARK(BM_KeystrokeIntoACellOfTheControl)
    ->Arg(300'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
