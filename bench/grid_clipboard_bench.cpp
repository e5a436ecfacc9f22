// The grid widget's copy and paste of 100,000 cells (5,000 rows of 20 columns) as a person
// does them: Ctrl+Home, Ctrl+Shift+End, Ctrl+C in one sheet, Ctrl+V in another workbook's
// sheet, which takes the text as entries. Each iteration is one copy or one paste.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_widget.h"

namespace {

using ov::grid::TGridWidget;
using ov::grid::TGridWorkbook;

constexpr int32_t kRows = 5000, kCols = 20;

QApplication& App()
{
    // Static because QApplication keeps a reference to argc and uses argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench_grid_clipboard";
    static char* argv[] = {name, nullptr};
    // Must come before the constructor below, which picks the platform plugin; later calls find
    // the application already built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent returns only after the widget has handled the key, so the event can live on the
    // stack and the handling falls inside the timed region.
    QApplication::sendEvent(&widget, &press);
}

void Fill(TGridWorkbook& book)
{
    // The two texts alternate like a chessboard: cell (1,1) has the even sum 2 and gets the words,
    // (1,2) the number, so each row holds ten of each.
    for (int32_t r = 1; r <= kRows; ++r)
        for (int32_t c = 1; c <= kCols; ++c) book.SetCellText(r, c, (r + c) % 2 ? u"1234,5" : u"Tekst komórki");
}

void CopyAll(TGridWidget& widget)
{
    Key(widget, Qt::Key_Home, Qt::ControlModifier);
    Key(widget, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Key(widget, Qt::Key_C, Qt::ControlModifier);
}

void BM_GridCopy100kCells(benchmark::State& state)
{
    App();
    TGridWorkbook book;
    Fill(book);
    TGridWidget widget(book);
    for (auto _ : state) CopyAll(widget);
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridCopy100kCells)->Unit(benchmark::kMillisecond);

void BM_GridPaste100kCells(benchmark::State& state)
{
    App();
    TGridWorkbook source;
    Fill(source);
    TGridWidget from(source);
    // One untimed copy serves every paste; its workbook and widget stay alive until the loop ends.
    CopyAll(from);
    for (auto _ : state) {
        state.PauseTiming();
        // A new workbook for each paste, so that no iteration writes over cells filled by the one
        // before.
        auto book = std::make_unique<TGridWorkbook>();
        auto widget = std::make_unique<TGridWidget>(*book);
        state.ResumeTiming();
        Key(*widget, Qt::Key_V, Qt::ControlModifier);
        benchmark::DoNotOptimize(book->GetMaxRow());
        state.PauseTiming();
        if (book->GetMaxRow() != kRows) state.SkipWithError("the paste did not fill the sheet");
        // The widget goes first, as it was built on the workbook.
        widget.reset();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridPaste100kCells)->Unit(benchmark::kMillisecond);

}  // namespace
