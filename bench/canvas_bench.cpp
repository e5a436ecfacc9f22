// Benchmarks of the canvas hot paths: a font's 256 widths, and runs of text with advances.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <string>
#include <vector>

#include "platform/qt/qt_canvas.h"

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_canvas";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// What measuring does once per font and resolution: metrics and the widths of 0..255.
void BM_QtFontWidthTable(benchmark::State& state)
{
    EnsureApplication();
    QImage image(10, 10, QImage::Format_RGB32);
    ov::TQtCanvas canvas(image, 600, 600);
    int32_t size = 8;
    std::array<int32_t, 256> widths {};
    for (auto _ : state) {
        canvas.Font().Height = -(size++ % 200 + 20);  // a new font every time
        ov::TTextMetric m;
        canvas.GetTextMetrics(m);
        canvas.GetCharWidth(0, 255, widths);
        benchmark::DoNotOptimize(widths);
    }
}
BENCHMARK(BM_QtFontWidthTable);

// Only the font set-up and its metrics.
void BM_QtFontMetrics(benchmark::State& state)
{
    EnsureApplication();
    QImage image(10, 10, QImage::Format_RGB32);
    ov::TQtCanvas canvas(image, 600, 600);
    int32_t size = 8;
    for (auto _ : state) {
        canvas.Font().Height = -(size++ % 200 + 20);
        ov::TTextMetric m;
        canvas.GetTextMetrics(m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_QtFontMetrics);

// What painting a line does: runs of 200 characters placed by their advances.
void BM_QtTextRun200(benchmark::State& state)
{
    EnsureApplication();
    QImage image(2000, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    ov::TQtCanvas canvas(image, 96, 96);
    canvas.Font().Height = -16;
    canvas.Brush().Style = ov::bsClear;
    canvas.SetTextAlign(ov::TA_BASELINE);
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"Zażółć gęślą jaźń "[i % 18];
    std::vector<int32_t> dx(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        canvas.GetCharWidth(text[i], text[i], std::span<int32_t>(&dx[i], 1));
    }
    for (auto _ : state) {
        canvas.ExtTextOut(5, 100, 0, nullptr, text, dx);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_QtTextRun200);

}  // namespace
