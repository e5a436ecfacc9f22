// The rich-text label as the about box meets it: the credits read, laid out and painted once in a
// fresh process (the first benchmark, one iteration, cold), then the same opening again and again,
// and a repaint of a laid-out label (each tick of the scrolling credits). Goal: a paint under 10 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/ui/rich_text_label.h"
#include "platform/gfx/installed_fonts.h"

using namespace ov;

namespace {

// The application and the engine's formats, started once as a program starts them.
void StartProgram()
{
    static int argc = 1;
    static char name[] = "bench_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* made = new QApplication(argc, argv);
        WPEngineStartup(96);
        WPTextFormatsStartup();
        WPRTFReaderStartup([](const std::string& font) { return IsFontInstalled(font); });
        return made;
    }();
    (void)app;
}

std::string Credits()
{
    QFile file(QStringLiteral(OV_PROGRAM_DATA "/about/credits.rtf"));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// A label of the about box's credits: 238 x 30 pixels, wrapped, at the first lines.
std::unique_ptr<TWPRichTextLabel> OpenLabel(const std::string& rtf)
{
    auto label = std::make_unique<TWPRichTextLabel>();
    label->resize(238, 30);
    label->SetWordWrap(true);
    label->SetRTFText(rtf);
    label->SetScrollTop(32);
    return label;
}

void Paint(TWPRichTextLabel& label, QImage& image)
{
    image.fill(Qt::white);
    label.render(&image);
}

// The time of each half apart too: opening (read and lay out) and the first paint.
void BM_LabelOpenAndFirstPaint(benchmark::State& state)
{
    StartProgram();
    const std::string rtf = Credits();
    QImage image(238, 30, QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    double openMs = 0, paintMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto label = OpenLabel(rtf);
        const auto opened = Clock::now();
        Paint(*label, image);
        benchmark::DoNotOptimize(image.bits());
        openMs += std::chrono::duration<double, std::milli>(opened - start).count();
        paintMs += std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    }
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["paint_ms"] = paintMs / double(state.iterations());
}

void BM_LabelRepaint(benchmark::State& state)
{
    StartProgram();
    auto label = OpenLabel(Credits());
    QImage image(238, 30, QImage::Format_ARGB32_Premultiplied);
    int32_t offset = 32;
    for (auto _ : state) {
        label->SetScrollTop(++offset % 650);
        Paint(*label, image);
        benchmark::DoNotOptimize(image.bits());
    }
}

}  // namespace

// Registered first so that it runs first: the cold case of a fresh process.
BENCHMARK(BM_LabelOpenAndFirstPaint)->Name("BM_LabelOpenAndFirstPaint/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelOpenAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelRepaint)->Unit(benchmark::kMillisecond);
