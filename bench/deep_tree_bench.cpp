// Deep against flat documents: the same 30,000 paragraphs once at the top of the text and once
// inside nested elements (quoted code 250 levels deep; tables 80 levels deep, each a table, a
// row and a cell: 240 paragraph levels; 250 open inline elements; 900 nested blocks with a style
// each). Loading the HTML and laying
// the text out should cost about the same per paragraph at any depth: counters give the cost
// per paragraph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "platform/core/memory_stream.h"
#include "platform/gfx/recording_canvas.h"

namespace ov {
namespace {

constexpr int kParagraphs = 30000;

// kOpenInlines: 250 unclosed inline elements inside a block inside a list item, which every
// new paragraph's start looks past for a block to close.
// kNestedDivs: blocks inside blocks, each with a style of its own, which every paragraph in them
// takes.
enum Shape { kFlat = 0, kNestedCode = 1, kNestedTables = 2, kOpenInlines = 3, kNestedDivs = 4 };

std::string MakeHTML(Shape shape, int depth)
{
    std::string open, close;
    for (int i = 0; i < depth && shape != kFlat; ++i) {
        if (shape == kOpenInlines) {
            if (i == 0) open += "<ul><li>Wstęp<div>";
            open += "<span>";
        } else if (shape == kNestedDivs) {
            open += "<div style=\"margin-left: " + std::to_string(i % 7) + "px\">";
            close.insert(0, "</div>");
        } else if (shape == kNestedCode) {
            open += "<code>";
            close.insert(0, "</code>");
        } else {
            open += "<table><tr><td>";
            close.insert(0, "</td></tr></table>");
        }
    }
    std::string html = "<html><body>" + open;
    for (int i = 0; i < kParagraphs; ++i)
        html += "<p>Akapit " + std::to_string(i) + ": zażółć gęślą jaźń, tekst do złożenia w wiersze.</p>\n";
    return html + close + "</body></html>\n";
}

struct Setup {
    Setup()
    {
        RegisterTextFormats(env);
        env.RegisterReader({&HTMLReaderClass()});
        SetFormatFilters(&filters);
    }
    TVOZadezBasicEnviroment env;
    TWPFormatFilters filters {&env};
};

void Load(benchmark::State& state, TWPRTFDataCollection& doc, TMemoryStream& stream)
{
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = "HTML";
    if (!doc.LoadFromStream(request)) state.SkipWithError("load failed");
}

// Arguments: shape, depth.
void BM_LoadDeepHTML(benchmark::State& state)
{
    static Setup setup;
    const std::string html = MakeHTML(Shape(state.range(0)), int(state.range(1)));
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    for (auto _ : state) {
        TWPRTFDataCollection doc;
        Load(state, doc, stream);
    }
    state.counters["us_per_par"] = benchmark::Counter(
        double(kParagraphs) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDeepHTML)
    ->Args({kFlat, 0})
    ->Args({kNestedCode, 250})
    ->Args({kNestedTables, 80})
    ->Args({kOpenInlines, 250})
    ->Args({kNestedDivs, 900})
    ->Unit(benchmark::kMillisecond);

void BM_LayoutDeepHTML(benchmark::State& state)
{
    static Setup setup;
    const std::string html = MakeHTML(Shape(state.range(0)), int(state.range(1)));
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    TRecordingCanvas canvas(600, 600);
    TWPMeasureEnvironment env(&canvas, 600, 96);
    TWPRTFEnginePaint engine;
    engine.RTFData()->Props()->SetEnvironment(&env);
    engine.RTFData()->Props()->UpdateResolution(false);
    Load(state, *engine.RTFData(), stream);
    engine.SetActiveText(engine.BodyText());
    for (auto _ : state) {
        engine.RTFData()->Props()->FontCache().Clear();
        engine.ReformatAll(true, false);
    }
    state.counters["pages"] = double(PagesOf(*engine.BodyText()).Pages.size());
    state.counters["us_per_par"] = benchmark::Counter(
        double(kParagraphs) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutDeepHTML)
    ->Args({kFlat, 0})
    ->Args({kNestedCode, 250})
    ->Args({kNestedTables, 80})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
