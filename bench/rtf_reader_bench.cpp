// Loading RTF through the format filters: a Polish document of 0.5 to 10 MB made here (text as
// \u and \'hh in a code page 1250 font, formatting groups, styles, lists, complete font, colour,
// style and list tables), its peak memory, and hostile inputs of the same size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <stdexcept>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

constexpr size_t kMB = 1 << 20;

std::string Header()
{
    std::string h = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl";
    const char* const fonts[] = {"\\froman\\fcharset238 Times New Roman", "\\fswiss\\fcharset238 Arial",
                                 "\\fmodern\\fcharset238 Courier New",    "\\fnil\\fcharset2 Symbol",
                                 "\\froman\\fcharset0 Georgia",           "\\fswiss\\fcharset238 Verdana"};
    for (int i = 0; i < 6; ++i) h += "{\\f" + std::to_string(i) + fonts[i] + ";}";
    h += "}{\\colortbl;";
    for (int i = 0; i < 16; ++i)
        h += "\\red" + std::to_string(i * 16) + "\\green" + std::to_string(255 - i * 16) + "\\blue" +
            std::to_string(i * 7) + ";";
    h += "}{\\stylesheet{\\s0\\f0\\fs22 Normal;}";
    for (int i = 1; i <= 9; ++i)
        h += "{\\s" + std::to_string(i) + "\\sbasedon0\\snext0\\b\\fs" + std::to_string(40 - 2 * i) +
            "\\sb240\\sa120\\keepn Nag\\'b3\\'f3wek " + std::to_string(i) + ";}";
    h += "{\\s10\\sbasedon0\\snext10\\li360\\sa120 Tre\\u347?\\u263? tekstu;}{\\*\\cs11\\i\\cf2 Wyr\\'f3\\'bfnienie;}}";
    h += "{\\*\\listtable";
    for (int list = 1; list <= 3; ++list) {
        h += "{\\list\\listtemplateid" + std::to_string(list);
        for (int level = 0; level < 9; ++level)
            h += "{\\listlevel\\levelnfc" + std::to_string(list == 1 ? 23 : level % 5) +
                "\\levelstartat1{\\leveltext\\'02\\'0" + std::to_string(level) +
                ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
        h += "\\listid" + std::to_string(list) + "}";
    }
    h += "}{\\*\\listoverridetable";
    for (int list = 1; list <= 3; ++list)
        h += "{\\listoverride\\listid" + std::to_string(list) + "\\listoverridecount0\\ls" + std::to_string(list) + "}";
    return h + "}\n";
}

// Paragraphs of Polish text until the document has the size.
std::string MakeDocument(size_t size)
{
    std::string rtf = Header();
    static const char* const kParagraphs[] = {
        "\\pard\\plain\\s10\\f0\\fs22 Zdzis\\'b3aw pcha\\u322?\\'b3 w t\\'ea \\u322?\\u243?d\\u378? je\\'bfa {\\b lub "
        "o\\'9cm} "
        "skrzy\\u324? fig, {\\i\\cf3 za\\'bf\\'f3\\'b3\\'e6 g\\u281?\\u347?l\\u261? ja\\u378?\\u324?} i {\\cs11 "
        "\\u378?d\\u378?b\\u322?o}.\\par\n",
        "\\pard\\plain\\s1 Rozdzia\\'b3 pierwszy: \\'8cwi\\'ea\\'bfo\\u347?\\u263?\\par\n",
        "\\pard\\plain\\ls1\\ilvl0\\f1\\fs20 punkt listy z {\\ul podkre\\'9cleniem} i {\\strike "
        "przekre\\'9bleniem}\\par\n",
        "\\pard\\plain\\ls2\\ilvl1\\qj\\li1440\\tx2880\\tqr\\tldot\\tx6000 numer\\tab drugi poziom\\tab {\\super "
        "2}\\par\n",
        "\\pard\\plain\\qc\\sb120\\sa120\\sl360\\slmult1{\\f2\\fs18\\cf5 kod(\\'b9, \\'e6);} {\\f3 \\'b7}\\par\n",
    };
    for (size_t i = 0; rtf.size() < size; ++i) rtf += kParagraphs[i % 5];
    return rtf + "}";
}

struct Setup {
    Setup()
    {
        RegisterTextFormats(env);
        RegisterRTFReader(env);
        SetFormatFilters(&filters);
    }
    TVOZadezBasicEnviroment env;
    TWPFormatFilters filters {&env};
};

void Load(const std::string& rtf)
{
    static Setup setup;
    TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    TWPRTFDataCollection doc;
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = "AUTO";
    if (!doc.LoadFromStream(request)) throw std::runtime_error("load failed");
}

void BM_LoadRtf(benchmark::State& state)
{
    const std::string rtf = MakeDocument(size_t(state.range(0)) * kMB / 10);
    for (auto _ : state) Load(rtf);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_LoadRtf)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->Arg(100)->MinTime(2)->Unit(benchmark::kMillisecond);

// Peak resident memory while a 5 MB document loads, as a multiple of its size (run it alone:
// the peak of a process only grows).
void BM_PeakMemory5MB(benchmark::State& state)
{
    const std::string rtf = MakeDocument(5 * kMB);
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) Load(rtf);
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    state.counters["peak_rise_x_size"] = double(after.ru_maxrss - before.ru_maxrss) * 1024.0 / double(rtf.size());
}
BENCHMARK(BM_PeakMemory5MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// Hostile inputs of about 5 MB.
std::string MakeHostile(int kind)
{
    const size_t size = 5 * kMB;
    std::string rtf = "{\\rtf1 ";
    switch (kind) {
    case 0:  // groups nested far deeper than the limit
        rtf.append(size / 2, '{');
        rtf += "x";
        rtf.append(size / 2, '}');
        break;
    case 1:  // a style sheet of many entries
        rtf += "{\\stylesheet";
        for (int i = 0; rtf.size() < size; ++i)
            rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i / 2) + "\\fs20 S" + std::to_string(i) +
                ";}";
        rtf += "}";
        break;
    case 2:  // many tab stops and list overrides
        rtf += "{\\*\\listoverridetable";
        while (rtf.size() < size / 2) rtf += "{\\listoverride\\listid1\\ls" + std::to_string(rtf.size()) + "}";
        rtf += "}";
        for (int i = 0; rtf.size() < size; ++i) rtf += "\\tx" + std::to_string(i % 100000);
        break;
    case 3:  // long words and long numbers
        while (rtf.size() < size) rtf += "\\" + std::string(100, 'q') + "123456789012 x";
        break;
    default:  // many short groups with properties
        while (rtf.size() < size) rtf += "{\\b\\i\\fs30\\cf99 a}{\\f77\\ul b}";
        break;
    }
    return rtf + "}";
}

void BM_LoadHostile(benchmark::State& state)
{
    const std::string rtf = MakeHostile(int(state.range(0)));
    for (auto _ : state) Load(rtf);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_LoadHostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
