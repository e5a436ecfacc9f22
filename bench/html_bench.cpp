// Loading HTML documents of 0.4, 4 and 40 MB (Polish UTF-8 text in paragraphs with bold and
// italic runs, styled spans, headings, character references and a table) through the
// document's format filters: the cost per byte should stay flat across the sizes. Also documents
// of 1,000 to 100,000 paragraphs that each use a face or a colour of their own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "bench/cold_process.h"
#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/model/data_collection.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

std::string MakeHTML(size_t size)
{
    static const char* const kWords[] = {"zażółć", "gęślą", "jaźń", "tekst",  "akapit",  "Łódź",
                                         "źdźbło", "pięść", "dom",  "wiersz", "kolumna", "ĄĘŚĆ"};
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Próba</title>"
                       "<style>p.x { margin-left: 1cm; color: #102030 } h2 { font-size: 14pt }</style></head><body>\n"
                       "<table border=1><tr><td>a</td><td colspan=2>b &amp; c</td></tr></table>\n";
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    while (html.size() < size) {
        html += next() % 10 == 0 ? "<h2>Rozdział</h2>\n<p class=x>" : "<p>";
        const uint32_t words = 20 + next() % 60;
        for (uint32_t w = 0; w < words; ++w) {
            const char* word = kWords[next() % 12];
            switch (next() % 16) {
            case 0:
                html += "<b>" + std::string(word) + "</b>";
                break;
            case 1:
                html += "<i>" + std::string(word) + "</i>";
                break;
            case 2:
                html += "<span style=\"color:red; font-weight:bold\">" + std::string(word) + "</span>";
                break;
            case 3:
                html += std::string(word) + " &amp; &lt;&#261;&gt;";
                break;
            default:
                html += word;
            }
            html += w % 12 == 11 ? "\n" : " ";
        }
        html += "</p>\n";
    }
    return html + "</body></html>\n";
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

// Loads the stream into a new document and drops it, both timed.
void LoadOnce(benchmark::State& state, TMemoryStream& stream)
{
    TWPRTFDataCollection doc;
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = "HTML";
    if (!doc.LoadFromStream(request)) state.SkipWithError("load failed");
}

void BM_LoadHTML(benchmark::State& state)
{
    static Setup setup;
    const std::string html = MakeHTML(size_t(state.range(0)) * 100 * 1024);
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    for (auto _ : state) LoadOnce(state, stream);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}

// 0.4, 4 and 40 MB.
BENCHMARK(BM_LoadHTML)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// The same loads, each into memory fresh from the system, as when a user opens one file: the loop
// above reuses the pages freed by the previous load, which only the small sizes get to do.
void BM_LoadHTMLFreshMemory(benchmark::State& state)
{
    static Setup setup;
    const std::string html = MakeHTML(size_t(state.range(0)) * 100 * 1024);
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    for (auto _ : state) {
        LoadOnce(state, stream);
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}
BENCHMARK(BM_LoadHTMLFreshMemory)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// Each open from a file by a new process, as when a user opens one file.
void BM_LoadHTMLColdProcess(benchmark::State& state)
{
    bench::TimeColdProcess(state, MakeHTML(size_t(state.range(0)) * 100 * 1024), ".html");
}
BENCHMARK(BM_LoadHTMLColdProcess)->Arg(4)->Arg(40)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);

// Paragraphs each in a face or a colour of its own: the document's font and colour tables grow
// with the text, and the cost per paragraph (us_per_par) should not.
std::string MakeManyFacesOrColours(bool faces, int paragraphs)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    char colour[16];
    for (int i = 1; i <= paragraphs; ++i) {
        const std::string number = std::to_string(i);
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(i) & 0xFFFFFFu);
        html += faces ? "<p><font face=\"Face" + number + "\">" : "<p style=\"color:" + std::string(colour) + "\">";
        html += "Akapit " + number + " zdanie do złożenia w wiersze, zażółć gęślą jaźń.";
        html += faces ? "</font></p>\n" : "</p>\n";
    }
    return html + "</body></html>\n";
}

// Arguments: faces (1) or colours (0), paragraphs. Meant to run one case a process.
void BM_LoadHTMLManyFacesOrColours(benchmark::State& state)
{
    static Setup setup;
    const int paragraphs = int(state.range(1));
    const std::string html = MakeManyFacesOrColours(state.range(0) != 0, paragraphs);
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    for (auto _ : state) LoadOnce(state, stream);
    state.counters["us_per_par"] = benchmark::Counter(
        double(paragraphs) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadHTMLManyFacesOrColours)
    ->ArgsProduct({{1, 0}, {1000, 10000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
