// Painting one 1920 × 1080 screen of the grid widget (headers, cells through the grid's painter,
// selection) in the middle of sheets of 10k, 100k and 300k cells, under the offscreen
// platform: the cost must not grow with the sheet.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_widget.h"

namespace {

using ov::grid::TGridWidget;
using ov::grid::TGridWorkbook;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_grid_widget";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_PaintWidgetScreen(benchmark::State& state)
{
    App();
    TGridWorkbook book;
    const int64_t cells = state.range(0);
    for (int64_t i = 0; i < cells; ++i) {
        const int32_t row = int32_t(i / 20) + 1, col = int32_t(i % 20) + 1;
        book.SetCellText(row, col, i % 2 ? u"1234,5" : u"Tekst komórki");
    }
    TGridWidget widget(book);
    widget.resize(1920, 1080);
    book.SetActiveCell(int32_t(cells / 40) + 1, 3);
    book.SetTopRow(int32_t(cells / 40) + 1);
    widget.SyncFromBook();
    QImage image(widget.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        widget.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintWidgetScreen)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

}  // namespace
