// Whole documents of 1,000 to 1,000,000 paragraphs: the cost per paragraph of loading RTF, laying
// the text out (at once, or in steps as the editor does) and saving it as RTF, HTML or text should
// not grow with the document. Ten shapes: plain paragraphs; paragraphs with styles, headings and
// numbered lists of two levels; tables of three cells a row; sections of one short paragraph, each
// with its own header (counted per section, up to 100,000: a million would need gigabytes of
// pages); and, up to 100,000 too, paragraphs each in a font or a colour of its own, so that the
// tables grow with the text (the reader keeps a colour table's first 1,025 entries: beyond them the
// paragraphs fall back to the automatic colour, and the colour shape measures reading the rest of
// the table). Three more carry a name in every paragraph, which the layout lists and fields look
// up: a bookmark round each paragraph; a table of contents whose lines refer to the bookmarks of
// the paragraphs after it (half the paragraphs each); and HTML paragraphs that each begin with an
// anchor. The last shape is one paragraph that begins with a link, counted per sentence, each with
// a bold word. Each case is meant to run in a fresh process that opens the text once:
//   bench_document_scale --benchmark_filter='BM_ScaleLoad/1/100000/'
// (the counter us_per_par is the figure to compare across sizes). The plain, styled and table
// shapes at a million paragraphs run with OV_BENCH_MILLION=1 in the environment:
//   OV_BENCH_MILLION=1 bench_document_scale --benchmark_filter='/1000000/'
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/counting_stream.h"
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/plain_text.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/gfx/recording_canvas.h"

namespace ov {
namespace {

enum Shape {
    kPlain = 0,
    kStyledLists = 1,
    kTables = 2,
    kSections = 3,
    kManyFonts = 4,
    kManyColours = 5,
    kBookmarks = 6,
    kPageRefs = 7,
    kAnchors = 8,
    kLongParagraph = 9
};

using bench::TCountingStream;

// The shapes of many fonts or colours list one for each paragraph.
std::string Header(Shape shape, int paragraphs)
{
    std::string h = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times New Roman;}"
                    "{\\f1\\fswiss\\fcharset238 Arial;}";
    for (int i = 0; shape == kManyFonts && i < paragraphs; ++i)
        h += "{\\f" + std::to_string(i + 2) + "\\fswiss Face" + std::to_string(i) + ";}";
    h += "}";
    if (shape == kManyColours) {
        h += "{\\colortbl;";
        for (int c = 1; c <= paragraphs; ++c)
            h += "\\red" + std::to_string(c % 256) + "\\green" + std::to_string(c / 256 % 256) + "\\blue" +
                std::to_string(c / 65536) + ";";
        h += "}";
    }
    h += "{\\stylesheet{\\s0\\f0\\fs22 Normal;}"
         "{\\s1\\sbasedon0\\snext2\\b\\fs32\\sb240\\sa120\\keepn Nag\\'b3\\'f3wek 1;}"
         "{\\s2\\sbasedon0\\snext2\\li360\\sa120 Tre\\u347?\\u263? tekstu;}"
         "{\\s3\\sbasedon2\\snext3\\fi-360\\li720 Lista;}}{\\*\\listtable";
    for (int list = 1; list <= 2; ++list) {
        h += "{\\list\\listtemplateid" + std::to_string(list);
        for (int level = 0; level < 9; ++level)
            h += "{\\listlevel\\levelnfc" + std::to_string(list == 1 ? 23 : level % 5) +
                "\\levelstartat1{\\leveltext\\'02\\'0" + std::to_string(level) +
                ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
        h += "\\listid" + std::to_string(list) + "}";
    }
    return h +
        "}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n";
}

std::string MakeHtml(int paragraphs)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    html.reserve(size_t(paragraphs) * 90);
    for (int i = 0; i < paragraphs; ++i)
        html += "<p><a name=\"b" + std::to_string(i) + "\"></a>Akapit " + std::to_string(i) +
            " zdanie do złożenia w wiersze, zażółć gęślą jaźń.</p>\n";
    return html + "</body></html>\n";
}

// paragraphs text paragraphs of the shape (tables: three cells a row, each cell one paragraph).
std::string MakeRtf(Shape shape, int paragraphs)
{
    if (shape == kAnchors) return MakeHtml(paragraphs);
    std::string rtf = Header(shape, paragraphs);
    rtf.reserve(size_t(paragraphs) * 90);
    const std::string text = " zdanie do z\\'b3o\\'bfenia w wiersze, za\\'bf\\'f3\\'b3\\'e6 g\\u281?\\u347?l\\u261? "
                             "ja\\u378?\\u324?.";
    for (int i = 0; i < paragraphs;) {
        const std::string number = std::to_string(i);
        switch (shape) {
        case kPlain:
            rtf += "\\pard\\plain\\f0\\fs22 Akapit " + number + text + "\\par\n";
            ++i;
            break;
        case kStyledLists:
            if (i % 10 == 0)
                rtf += "\\pard\\plain\\s1 Rozdzia\\'b3 " + number + "\\par\n";
            else if (i % 10 < 4)
                rtf += "\\pard\\plain\\s2 Akapit " + number + text + "\\par\n";
            else
                rtf += "\\pard\\plain\\s3\\ls" + std::to_string(1 + i / 10 % 2) + "\\ilvl" + std::to_string(i % 2) +
                    " Punkt " + number + text + "\\par\n";
            ++i;
            break;
        case kTables:
            rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl Kom\\'f3rka " + number +
                "\\cell\\pard\\intbl\\qr 12,50 z\\'b3\\cell\\pard\\intbl" + text + "\\cell\\row\\pard\n";
            i += 3;
            break;
        case kSections:
            rtf += "\\sect{\\header h}x";
            ++i;
            break;
        case kManyFonts:
            rtf += "\\pard\\plain\\f" + std::to_string(i + 2) + "\\fs22 Akapit " + number + text + "\\par\n";
            ++i;
            break;
        case kManyColours:
            rtf += "\\pard\\plain\\cf" + std::to_string(i + 1) + "\\fs22 Akapit " + number + text + "\\par\n";
            ++i;
            break;
        case kBookmarks:
            rtf += "\\pard\\plain\\f0\\fs22 {\\*\\bkmkstart b" + number + "}Akapit " + number + text +
                "{\\*\\bkmkend b" + number + "}\\par\n";
            ++i;
            break;
        case kPageRefs:
            if (i < paragraphs / 2)
                rtf += "\\pard\\plain\\f0\\fs22 Akapit " + number + "\\tab {\\field{\\*\\fldinst PAGEREF b" +
                    number + " \\\\h}{\\fldrslt 1}}\\par\n";
            else {
                const std::string mark = std::to_string(i - paragraphs / 2);
                rtf += "\\pard\\plain\\f0\\fs22 {\\*\\bkmkstart b" + mark + "}Akapit " + mark + text +
                    "{\\*\\bkmkend b" + mark + "}\\par\n";
            }
            ++i;
            break;
        case kLongParagraph:
            if (i == 0)
                rtf += "\\pard\\plain\\f0\\fs22 {\\field{\\*\\fldinst HYPERLINK \"http://orvella.pl/\"}"
                       "{\\fldrslt strona}} ";
            rtf += "Zdanie {\\b " + number + "}" + text + " ";
            if (++i == paragraphs) rtf += "\\par\n";
            break;
        case kAnchors:
            break;
        }
    }
    return rtf + "}";
}

struct Startup {
    Startup()
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
    }
};

// RTF, or HTML for the shape of anchors.
void Load(TWPRTFDataCollection& doc, const std::string& rtf)
{
    static Startup startup;
    TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = rtf.compare(0, 5, "{\\rtf") == 0 ? "RTF" : "HTML";
    if (!doc.LoadFromStream(request)) throw std::runtime_error("load failed");
}

void PerParagraph(benchmark::State& state, int paragraphs)
{
    state.counters["us_per_par"] = benchmark::Counter(
        double(paragraphs) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: shape, paragraphs.
void BM_ScaleLoad(benchmark::State& state)
{
    const int paragraphs = int(state.range(1));
    const std::string rtf = MakeRtf(Shape(state.range(0)), paragraphs);
    for (auto _ : state) {
        auto doc = std::make_unique<TWPRTFDataCollection>();
        Load(*doc, rtf);
        state.PauseTiming();  // freeing the document is not loading it
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(rtf.size()) / (1 << 20);
    PerParagraph(state, paragraphs);
}

// An engine that measures on a screen of 96 dpi, with the document of the shape loaded.
struct TLoadedEngine {
    TRecordingCanvas canvas {600, 600};
    TWPMeasureEnvironment env {&canvas, 600, 96};
    TWPRTFEnginePaint engine;
    size_t bytes = 0;  // of the document's text

    TLoadedEngine(Shape shape, int paragraphs)
    {
        engine.RTFData()->Props()->SetEnvironment(&env);
        engine.RTFData()->Props()->UpdateResolution(false);
        const std::string text = MakeRtf(shape, paragraphs);
        bytes = text.size();
        Load(*engine.RTFData(), text);
        engine.SetActiveText(engine.BodyText());
    }
};

void BM_ScaleLayout(benchmark::State& state)
{
    const int paragraphs = int(state.range(1));
    TLoadedEngine loaded(Shape(state.range(0)), paragraphs);
    TWPRTFEnginePaint& engine = loaded.engine;
    for (auto _ : state) engine.ReformatAll(true, false);
    state.counters["pages"] = double(PagesOf(*engine.BodyText()).Pages.size());
    PerParagraph(state, paragraphs);
}

// Lays a long document out as the editor does: the first pages, then step after step of
// StepLayoutPages pages, each followed by the page table and the arranged pages, until the end.
void BM_ScaleStepLayout(benchmark::State& state)
{
    const int paragraphs = int(state.range(1));
    TLoadedEngine loaded(Shape(state.range(0)), paragraphs);
    TWPRTFEnginePaint& engine = loaded.engine;
    engine.StepLayoutFromChars = 1;
    int steps = 0;
    for (auto _ : state) {
        engine.ReformatAllFirstPages(true, false, 0);
        engine.BuildPageTable();
        engine.ArrangePages();
        for (steps = 0; engine.LayoutUnfinished() && !engine.ContinueLayout(engine.StepLayoutPages);) ++steps;
    }
    state.counters["pages"] = double(PagesOf(*engine.BodyText()).Pages.size());
    state.counters["steps"] = double(steps);
    PerParagraph(state, paragraphs);
}

// Lays the document out and paints every page, as a window that shows it or a print does.
void BM_ScaleLayoutPaint(benchmark::State& state)
{
    const int paragraphs = int(state.range(1));
    TLoadedEngine loaded(Shape(state.range(0)), paragraphs);
    TWPRTFEnginePaint& engine = loaded.engine;
    for (auto _ : state) {
        engine.ReformatAll(true, false);
        for (const auto& page : PagesOf(*engine.BodyText()).Pages) {
            TRecordingCanvas target(page->ResX, page->ResY, {page->WidthPx, page->HeightPx});
            engine.PaintPage(-1, 0, 0, page->WidthPx, page->HeightPx, target, 0, page->ResX, page->ResY, -1, -1, 16,
                             page.get());
        }
    }
    state.counters["pages"] = double(PagesOf(*engine.BodyText()).Pages.size());
    state.counters["MB"] = double(loaded.bytes) / (1 << 20);
    PerParagraph(state, paragraphs);
}

// Saves the document of the shape with a writer of class Writer and the given options.
template <class Writer> void ScaleSave(benchmark::State& state, const char* options)
{
    const int paragraphs = int(state.range(1));
    TWPRTFDataCollection doc;
    Load(doc, MakeRtf(Shape(state.range(0)), paragraphs));
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (body == nullptr) throw std::runtime_error("no body");
    int64_t written = 0;
    for (auto _ : state) {
        TCountingStream out;
        Writer writer(&doc, doc.Props());
        writer.SetOptions(options);
        if (!writer.WriteText(out, *body, nullptr, nullptr, 0, 0)) throw std::runtime_error("save failed");
        written = out.GetSize();
    }
    state.counters["MB"] = double(written) / (1 << 20);
    PerParagraph(state, paragraphs);
}

// Paints the middle page of the laid-out document, as a window scrolled there does: what one
// page costs must not grow with the pages around it.
void BM_ScalePaintMiddlePage(benchmark::State& state)
{
    const int paragraphs = int(state.range(1));
    TLoadedEngine loaded(Shape(state.range(0)), paragraphs);
    TWPRTFEnginePaint& engine = loaded.engine;
    engine.ReformatAll(true, false);
    const auto& pages = PagesOf(*engine.BodyText()).Pages;
    const auto& page = pages[pages.size() / 2];
    for (auto _ : state) {
        TRecordingCanvas target(page->ResX, page->ResY, {page->WidthPx, page->HeightPx});
        engine.PaintPage(-1, 0, 0, page->WidthPx, page->HeightPx, target, 0, page->ResX, page->ResY, -1, -1, 16,
                         page.get());
    }
    state.counters["pages"] = double(pages.size());
}

void BM_ScaleSave(benchmark::State& state)
{
    ScaleSave<TWPRTFWriter>(state, "RTF");
}

// The HTML writer keeps its own lists of the fonts and colours it has written as styles.
void BM_ScaleSaveHTML(benchmark::State& state)
{
    ScaleSave<TWPHTMLWriter>(state, "HTML");
}

// The text writer notes the blocks it has written.
void BM_ScaleSaveText(benchmark::State& state)
{
    ScaleSave<TWPTextWriter>(state, "ANSI");
}

// A million paragraphs take minutes over all the benchmarks: they run only when OV_BENCH_MILLION=1
// asks for them; 1,000 to 100,000 already show a cost that grows.
bool WithMillion()
{
    const char* asked = std::getenv("OV_BENCH_MILLION");
    return asked != nullptr && std::string(asked) == "1";
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int shape : {kPlain, kStyledLists, kTables}) {
        for (int paragraphs : {1000, 10000, 100000}) b->Args({shape, paragraphs});
        if (WithMillion()) b->Args({shape, 1000000});
    }
    for (int shape : {kSections, kManyFonts, kManyColours, kBookmarks, kPageRefs, kAnchors, kLongParagraph})
        for (int count : {1000, 10000, 100000}) b->Args({shape, count});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ScaleLoad)->Apply(Sizes);
BENCHMARK(BM_ScaleLayout)->Apply(Sizes);
BENCHMARK(BM_ScaleStepLayout)->Apply(Sizes);
BENCHMARK(BM_ScaleSave)->Apply(Sizes);
BENCHMARK(BM_ScaleSaveHTML)->Apply(Sizes);
BENCHMARK(BM_ScaleSaveText)->Apply(Sizes);
// About half a megabyte of sections with headers.
BENCHMARK(BM_ScalePaintMiddlePage)->Apply(Sizes)->Iterations(200);
BENCHMARK(BM_ScaleLayoutPaint)->Args({kSections, 30000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
