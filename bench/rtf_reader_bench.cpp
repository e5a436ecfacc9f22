// Loading RTF through the format filters: a Polish document of 0.5 to 10 MB made here (text as
// \u and \'hh in a code page 1250 font, formatting groups, styles, lists, complete font, colour,
// style and list tables, nested tables, fields, footnotes, sections with headers, pictures), its
// peak memory, hostile inputs of the same size, and a document of LibreOffice Writer's shape
// (the body of a file it wrote, repeated) against the flat one.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "bench/cold_process.h"
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

constexpr size_t kMB = 1 << 20;

// Keeps freed memory in the process between iterations: otherwise every load of the larger sizes
// returns the pages of the document it freed to the system and faults them in again, at 10-20 us
// a page on a virtual machine, and the figures measure the machine rather than the reader. The
// fresh-memory variants below give the cost of a first load.
const bool kKeepHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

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
    // Every tenth paragraph one of the richer ones: a nested table, fields and a footnote, a
    // section with its header, pictures as hex and as binary data.
    static const std::string kPng =
        "89504e470d0a1a0a0000000d4948445200000014000000140103000000b7478f4e0000000467414d410000b18f0bfc6105000000206348"
        "524d00007a26000080840000fa00000080e8000075300000ea6000003a98000017709cba513c00000006504c5445ffa500fffffff9da24"
        "f700000001624b474401ff022dde0000000774494d4507ea0c0d141801a2a204fb0000000c4944415408d76360a02e0000005000012213"
        "e8750000002574455874646174653a63726561746500323032362d31322d31335432303a32343a30312b30303a3030d74ea8d600000025"
        "74455874646174653a6d6f6469667900323032362d31322d31335432303a32343a30312b30303a3030a613106a0000000049454e44ae42"
        "6082";
    std::string binaryPng;
    for (size_t i = 0; i + 1 < kPng.size(); i += 2)
        binaryPng.push_back(char(std::stoi(kPng.substr(i, 2), nullptr, 16)));
    const std::string kRich[] = {
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl kom\\'f3rka\\cell\\pard\\intbl\\itap2 a\\nestcell b\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}\\pard\\intbl\\itap1 \\cell\\row\\pard\\par\n",
        "\\pard Strona {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} z {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}, "
        "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/\\u322?\"}{\\fldrslt \\u322?\\'b9cze}}"
        "{\\*\\bkmkstart z}tu{\\*\\bkmkend z}{\\super\\chftn}{\\*\\footnote\\chftn przypis \\'bf\\'f3\\'b3w}.\\par\n",
        "\\sect\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1417{\\header\\pard Nag\\'b3\\'f3wek sekcji\\par}"
        "\\pard nowa sekcja\\par\n",
        "\\pard obraz {\\pict\\pngblip\\picw20\\pich20 " + kPng + "} i {\\pict\\pngblip\\bin" +
            std::to_string(binaryPng.size()) + " " + binaryPng + "}\\par\n",
    };
    for (size_t i = 0; rtf.size() < size; ++i) rtf += i % 10 == 9 ? kRich[(i / 10) % 4] : kParagraphs[i % 5];
    return rtf + "}";
}

// The text with every number after the control word (as "\ls") raised by offset.
std::string Renumbered(const std::string& text, const std::string& word, int offset)
{
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t digits = at + word.size();
        size_t past = digits;
        while (past < text.size() && std::isdigit(static_cast<unsigned char>(text[past]))) ++past;
        if (past == digits) continue;
        out.append(text, from, digits - from);
        out += std::to_string(std::stoi(text.substr(digits, past - digits)) + offset);
        from = past;
    }
    return out + text.substr(from);
}

// The inside of the group that opens at the text's first occurrence of opening.
std::string GroupInside(const std::string& text, const std::string& opening, size_t& begin, size_t& end)
{
    begin = text.find(opening);
    if (begin == std::string::npos) throw std::runtime_error("no " + opening + " in the LibreOffice sample");
    begin += opening.size();
    int depth = 1;
    for (end = begin; end < text.size() && depth > 0; ++end) {
        if (text[end] == '\\') ++end;
        else if (text[end] == '{') ++depth;
        else if (text[end] == '}') --depth;
    }
    --end;  // on the group's closing brace
    return text.substr(begin, end - begin);
}

// A document as LibreOffice Writer writes it, of the size: a file it wrote (its font, colour and
// style tables, lists, page styles, and a body that repeats every paragraph's whole formatting
// after \pard\plain in \rtlch..\ltrch..\loch..\dbch runs, lists, a table, a page break),
// its body repeated; each repetition's lists are lists of their own, as LibreOffice writes every
// list of a document as one of the list table.
std::string MakeLibreOfficeDocument(size_t size)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/rtf/lo_text.rtf", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t body = file.find("\\pard\\plain");
    const size_t end = file.rfind('}');
    if (body == std::string::npos || end == std::string::npos || end < body)
        throw std::runtime_error("no LibreOffice sample in " OV_TEST_DATA "/rtf/lo_text.rtf");
    const std::string header = file.substr(0, body), text = file.substr(body, end - body);
    size_t listsBegin = 0, listsEnd = 0, overridesBegin = 0, overridesEnd = 0;
    const std::string lists = GroupInside(header, "{\\*\\listtable", listsBegin, listsEnd);
    const std::string overrides = GroupInside(header, "{\\listoverridetable", overridesBegin, overridesEnd);
    if (overridesBegin < listsEnd) throw std::runtime_error("the sample's list overrides come before its lists");
    constexpr int kListsPerCopy = 100;  // more than the sample's lists
    const size_t copies = std::max<size_t>(1, (size - header.size() + text.size() - 1) / text.size());
    std::string allLists, allOverrides, allText;
    for (size_t i = 0; i < copies; ++i) {
        const int offset = int(i) * kListsPerCopy;
        allLists += Renumbered(Renumbered(lists, "\\listid", offset), "\\listtemplateid", offset);
        allOverrides += Renumbered(Renumbered(overrides, "\\listid", offset), "\\ls", offset);
        allText += Renumbered(text, "\\ls", offset);
    }
    return header.substr(0, listsBegin) + allLists + header.substr(listsEnd, overridesBegin - listsEnd) +
        allOverrides + header.substr(overridesEnd) + allText + "}";
}

// The engine as a program starts it: its image classes read the pictures.
struct Setup {
    Setup()
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
    }
};

void EnsureSetup()
{
    static Setup setup;
}

void Load(const std::string& rtf)
{
    EnsureSetup();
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

// Hostile inputs of about 5 MB (or of the size given in tenths of a MB).
std::string MakeHostile(int kind, size_t size = 5 * kMB)
{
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
    case 4:  // many short groups with properties
        while (rtf.size() < size) rtf += "{\\b\\i\\fs30\\cf99 a}{\\f77\\ul b}";
        break;
    case 5:  // nesting levels far beyond the limit, with cells
        while (rtf.size() < size) rtf += "\\pard\\intbl\\itap999999999 x\\nestcell\\nestrow\\itap3 y\\cell\\row";
        break;
    case 6:  // rows of 100,000 cell boundaries and cell words past the last index
        while (rtf.size() < size) {
            rtf += "\\trowd";
            for (int i = 1; i <= 100000 && rtf.size() < size; ++i)
                rtf += "\\clbrdrt\\brdrs\\clcbpat1\\cellx" + std::to_string(i);
            rtf += "\\pard\\intbl a\\cell\\row";
        }
        break;
    case 7:  // sections with headers
        while (rtf.size() < size) rtf += "\\sect{\\header h}x";
        break;
    default:  // fields, bookmarks and pictures that never close, footnotes without text
        while (rtf.size() < size)
            rtf += "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt {\\*\\bkmkstart b}\\wpfopen1{\\footnote}"
                   "{\\pict\\pngblip 8}";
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
BENCHMARK(BM_LoadHostile)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The costly hostile inputs at 0.5, 1, 2 and 5 MB: their cost per MB stays flat. Each size runs
// for the same time as the flat load, so that every figure is taken on a heap already touched
// once; with a single iteration the larger sizes would also count the first touch of every page
// (hundreds of megabytes for a 5 MB file of empty sections), which the smaller ones spread over
// many iterations, and the figures would not compare.
void BM_LoadHostileBySize(benchmark::State& state)
{
    const std::string rtf = MakeHostile(int(state.range(0)), size_t(state.range(1)) * kMB / 10);
    for (auto _ : state) Load(rtf);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_LoadHostileBySize)->ArgsProduct({{1, 5, 7}, {5, 10, 20, 50}})->MinTime(2)->Unit(benchmark::kMillisecond);

// The flat document (kind -1) and the costly hostile inputs at 5 MB, each load into memory fresh
// from the system, as when a user opens one file: what the first touch of the model's pages adds.
void BM_LoadFreshMemory(benchmark::State& state)
{
    const size_t size = 5 * kMB;
    const int kind = int(state.range(0));
    const std::string rtf = kind < 0 ? MakeDocument(size) : MakeHostile(kind, size);
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        Load(rtf);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_LoadFreshMemory)->Arg(-1)->Arg(1)->Arg(5)->Arg(7)->MinTime(2)->Unit(benchmark::kMillisecond);

// The same files, each opened once from a file by a new process, as when a user opens one file;
// kind -2 is the document of LibreOffice's shape.
void BM_LoadColdProcess(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const std::string rtf = kind == -2 ? MakeLibreOfficeDocument(5 * kMB)
                                       : kind < 0 ? MakeDocument(5 * kMB) : MakeHostile(kind, 5 * kMB);
    bench::TimeColdProcess(state, rtf, ".rtf");
}
BENCHMARK(BM_LoadColdProcess)
    ->Arg(-2)
    ->Arg(-1)
    ->Arg(1)
    ->Arg(5)
    ->Arg(7)
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

// The document of LibreOffice's shape against the flat document per byte, each opened by a new
// process beside it.
void BM_LoadLibreOfficeOverFlat(benchmark::State& state)
{
    bench::TimeColdPairs(state, MakeLibreOfficeDocument(5 * kMB), MakeDocument(5 * kMB), ".rtf");
}
BENCHMARK(BM_LoadLibreOfficeOverFlat)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

// The costly hostile inputs against the flat document per byte, each opened beside it.
void BM_LoadColdProcessOverFlat(benchmark::State& state)
{
    bench::TimeColdPairs(state, MakeHostile(int(state.range(0)), 5 * kMB), MakeDocument(5 * kMB), ".rtf");
}
BENCHMARK(BM_LoadColdProcessOverFlat)
    ->Arg(1)
    ->Arg(5)
    ->Arg(7)
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
