// A keystroke into a cell of a workbook window of 300,000 cells as the user meets it, once per
// process: a digit typed on the grid opens the cell's editor with it, and Enter enters it (the
// window records the change for undo, the workbook recalculates), each timed through the real
// widgets to the end of the repaint of the window.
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

void BM_KeystrokeIntoACell(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_rubrikant_keystroke";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    ov::TFakePrinterService printer;
    ov::rubrikant::TMDIChild window(printer);
    ov::grid::TGridWorkbook& book = window.Grid();
    const int32_t cols = 10;
    const int32_t rows = int32_t(state.range(0) / cols);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
            if (c % 3 == 0)
                book.SetCellText(r, c, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 97)));
            else if (c == cols && r > 1)
                book.SetCellFormula(r, c, u"=A" + ov::Utf8ToUtf16(std::to_string(r)) + u"+B1");
            else
                book.SetCellNumber(r, c, r * 0.5 + c);
        }
    window.resize(1280, 800);
    window.show();
    window.AfterLoad();
    // B1 feeds the formulas of the last column: the entry recalculates them.
    book.SetActiveCell(1, 2);
    window.Control().Grid()->SyncFromBook();
    app->processEvents();
    ov::grid::TGridWidget* grid = window.Control().Grid();
    double typeSeconds = 0, enterSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(grid, &digit);
        window.repaint();
        typeSeconds = Seconds(start);
        start = Clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        window.repaint();
        enterSeconds = Seconds(start);
        state.SetIterationTime(typeSeconds + enterSeconds);
    }
    if (book.GetCellNumber(1, 2) != 7 || book.GetCellNumber(2, cols) != (2 * 0.5 + 1) + 7)
        state.SkipWithError("the typed entry did not reach the cell and its formulas");
    state.counters["cells"] = double(state.range(0));
    state.counters["type_ms"] = typeSeconds * 1000;
    state.counters["enter_ms"] = enterSeconds * 1000;
}
BENCHMARK(BM_KeystrokeIntoACell)->Arg(300'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
