// Saving and loading documents of 1, 4 and 16 MB in the native format (Polish text in
// paragraphs with bold, italic and coloured runs, a style sheet, headings and a small table
// every forty paragraphs) through the document's format filters: both ways should reach
// 100 MB/s at every size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/native_format/native_reader.h"
#include "engine/formats/native_format/native_writer.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

// Builds a pseudo-random document in memory, sizes it from a small saved sample, and times its way
// through the "WPT" filters. Both benchmarks take their input from MakeDocument, which runs Build
// and Save before the timed loop starts. The filters are global state: Setup registers the reader
// and writer and passes on the address of its own filters object, so it must exist before the
// first save or load. As a static of each benchmark it is built once and lives until the program
// ends.
struct Setup {
    Setup()
    {
        env.RegisterReader({&NativeReaderClass()});
        env.RegisterWriter({&NativeWriterClass()});
        SetFormatFilters(&filters);
    }
    // Must stay above filters, whose initialiser takes its address; reverse destruction then also
    // removes filters first.
    TVOZadezBasicEnviroment env;
    TWPFormatFilters filters {&env};
};

// Returns the attribute cache's value for one look, which AppendText takes with each run. Zero
// styles or a zero colour leave that attribute out of the record, so Look(props, 0, 0) sets only
// font and size.
uint32_t Look(TWPRTFProps& props, uint32_t styles, int32_t colour)
{
    TWPCharAttrRecord record;
    record.Set(WPAT::CharFont, uint16_t(props.AddFontName("Liberation Sans")));
    record.Set(WPAT::CharFontSize, 1100);
    if (styles != 0) TWPCharAttrInterface::SetStyleBits(record, styles, styles);
    if (colour != 0) record.Set(WPAT::CharColor, uint16_t(colour));
    return uint32_t(props.AttrCache().AddRecord(record));
}

// A document of about the given number of paragraphs.
void Build(TWPRTFDataCollection& doc, int32_t paragraphs)
{
    static const char16_t* const kWords[] = {u"zażółć", u"gęślą", u"jaźń", u"tekst",  u"akapit",  u"Łódź",
                                             u"źdźbło", u"pięść", u"dom",  u"wiersz", u"kolumna", u"document"};
    TWPRTFProps& props = *doc.Props();
    TWPRTFStyleElement* normal = props.ParStyles().AddStyle("Normalny", kUsedByAll);
    normal->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
    TWPRTFStyleElement* heading = props.ParStyles().AddStyle("Nagłówek", kUsedByAll);
    heading->TextStyle().SetBaseStyle(&normal->TextStyle());
    const uint32_t looks[] = {Look(props, 0, 0), Look(props, 1, 0), Look(props, 2, 0),
                              Look(props, 0, props.ColorToIndex(0x2040C0))};
    TWPRTFDataBlock* body = doc.BodyBlock();
    body->Clear(true);
    TParagraph* last = nullptr;
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so that runs are comparable. Only the
    // upper 16 bits are returned, because the low bits repeat after very few steps (the lowest
    // just alternates) and would spoil the small remainders taken below.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int32_t i = 0; i < paragraphs; ++i) {
        TParagraph* par = last == nullptr ? body->AppendPar(true) : body->AppendParagraphAfter(nullptr, last);
        last = par;
        if (i % 40 == 39) {
            par->SetParagraphType(wpptTable);
            for (int r = 0; r < 2; ++r) {
                TParagraph* row = par->AppendChild(nullptr);
                row->SetParagraphType(wpptRow);
                for (int c = 0; c < 3; ++c) {
                    TParagraph* cell = row->AppendChild(nullptr);
                    cell->SetOwnState(wpps::IsCell, true);
                    cell->AppendText(kWords[next() % 12], looks[0]);
                }
            }
            continue;
        }
        par->ApplyStyleID(i % 10 == 0 ? heading->ID() : normal->ID(), false, false);
        const uint32_t words = 30 + next() % 60;
        for (uint32_t w = 0; w < words; ++w) {
            // Three quarters of the words take the plain look at once; the rest draw from all
            // four, plain included. So about 13 of 16 words are plain and each other look gets one
            // in 16.
            par->AppendText(kWords[next() % 12], looks[next() % 8 < 6 ? 0 : next() % 4]);
            par->AppendText(u" ", looks[0]);
        }
    }
}

std::string Save(TWPRTFDataCollection& doc)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "WPT";
    doc.SaveToStream(request);
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A document whose native file has about the given size.
std::unique_ptr<TWPRTFDataCollection> MakeDocument(size_t bytes)
{
    auto sample = std::make_unique<TWPRTFDataCollection>();
    Build(*sample, 400);
    // The 400 sample paragraphs hold ten full cycles of forty, tables included, so the average
    // fits the real mix. If the sample took 200,000 bytes, that is 500 a paragraph, and 1 MB needs
    // 1048576 / 500 = 2097, plus one: 2098 paragraphs.
    const double perParagraph = double(Save(*sample).size()) / 400.0;
    auto doc = std::make_unique<TWPRTFDataCollection>();
    Build(*doc, int32_t(double(bytes) / perParagraph) + 1);
    return doc;
}

void BM_SaveNative(benchmark::State& state)
{
    static Setup setup;
    std::unique_ptr<TWPRTFDataCollection> doc = MakeDocument(size_t(state.range(0)) << 20);
    size_t size = 0;
    // One stream for all rounds: its memory, once grown, stays, so the rounds measure the writer
    // rather than fresh pages for a growing stream.
    TMemoryStream stream;
    const std::string first = Save(*doc);
    stream.WriteBuffer(first.data(), int64_t(first.size()));
    for (auto _ : state) {
        // Emptied before each save, so that GetSize below gives this file's length alone.
        stream.SetSize(0);
        stream.SetPosition(0);
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = "WPT";
        if (!doc->SaveToStream(request)) state.SkipWithError("save failed");
        size = size_t(stream.GetSize());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_LoadNative(benchmark::State& state)
{
    static Setup setup;
    const std::string file = Save(*MakeDocument(size_t(state.range(0)) << 20));
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), int64_t(file.size()));
    for (auto _ : state) {
        // Made and destroyed within the round, so the time covers building the model and freeing
        // it.
        TWPRTFDataCollection doc;
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = "WPT";
        if (!doc.LoadFromStream(request)) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// 1, 4 and 16 MB.
BENCHMARK(BM_SaveNative)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNative)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
