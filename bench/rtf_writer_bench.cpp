// Saving RTF: a Polish document with styles, lists, tabs, mixed runs and table rows, read once from RTF made
// here, written whole; bytes per second of output at 0.5, 5 and 50 MB.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench/counting_stream.h"
#include "engine/formats/document_io.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"

namespace ov {
namespace {

constexpr size_t kKB = 1 << 10;

using bench::TCountingStream;

// Builds the tables first, then adds whole paragraphs, so the result passes size by less than one
// paragraph plus the closing brace; a size smaller than the tables gives a document without text.
std::string Source(size_t size)
{
    // The leading semicolon of the colour table makes entry 0 the automatic colour, so \cf2 in the
    // paragraphs is blue and \cf3 green.
    std::string h = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times New Roman;}"
                    "{\\f1\\fswiss\\fcharset238 Arial;}{\\f2\\fmodern\\fcharset238 Courier New;}}"
                    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}"
                    "{\\stylesheet{\\s0\\f0\\fs22 Normal;}";
    // \fs counts half-points: the three headings get 32, 28 and 24, that is 16, 14 and 12 pt.
    for (int i = 1; i <= 3; ++i)
        h += "{\\s" + std::to_string(i) + "\\sbasedon0\\snext0\\b\\fs" + std::to_string(36 - 4 * i) +
            "\\sb240\\sa120\\keepn Nag\\'b3\\'f3wek " + std::to_string(i) + ";}";
    h += "{\\s10\\sbasedon0\\snext10\\li360\\sa120 Tre\\u347?\\u263? tekstu;}}{\\*\\listtable";
    for (int list = 1; list <= 2; ++list) {
        h += "{\\list\\listtemplateid" + std::to_string(list);
        // List 1 has bullets (format 23) at all nine levels; in list 2 levels 0 to 8 get formats 0
        // 1 2 3 4 0 1 2 3. The \'02 is the length of the level text, the level's placeholder and
        // the dot.
        for (int level = 0; level < 9; ++level)
            h += "{\\listlevel\\levelnfc" + std::to_string(list == 1 ? 23 : level % 5) +
                "\\levelstartat1{\\leveltext\\'02\\'0" + std::to_string(level) +
                ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
        h += "\\listid" + std::to_string(list) + "}";
    }
    // A paragraph's \ls names an override, not a list, so \ls1 and \ls2 below need these entries
    // to reach their lists.
    h += "}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
         "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n";
    // The last one is a table row of three cells; its closing \pard takes the text that follows
    // out of the table.
    static const char* const kParagraphs[] = {
        "\\pard\\plain\\s10\\f0\\fs22 Zdzis\\'b3aw pcha\\u322?\\'b3 w t\\'ea \\u322?\\u243?d\\u378? je\\'bfa {\\b lub "
        "o\\'9cm} skrzy\\u324? fig, {\\i\\cf3 za\\'bf\\'f3\\'b3\\'e6 g\\u281?\\u347?l\\u261? ja\\u378?\\u324?}.\\par\n",
        "\\pard\\plain\\s1 Rozdzia\\'b3 pierwszy: \\'8cwi\\'ea\\'bfo\\u347?\\u263?\\par\n",
        "\\pard\\plain\\ls1\\ilvl0\\f1\\fs20 punkt listy z {\\ul podkre\\'9cleniem} i {\\strike "
        "przekre\\'9bleniem}\\par\n",
        "\\pard\\plain\\ls2\\ilvl1\\qj\\li1440\\tx2880\\tqr\\tldot\\tx6000 numer\\tab drugi poziom\\tab {\\super "
        "2}\\par\n",
        "\\pard\\plain\\qc\\sb120\\sa120\\sl360\\slmult1{\\f2\\fs18\\cf2 kod(\\'b9, \\'e6);} zwyk\\'b3y tekst\\par\n",
        "\\trowd\\trgaph108\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\clcbpat2\\cellx6000\\clvertalc\\cellx9000"
        "\\pard\\intbl\\f1 kom\\'f3rka {\\b pierwsza}\\cell\\pard\\intbl\\qr 12,50 z\\'b3\\cell\\pard\\intbl "
        "\\u378?d\\u378?b\\u322?o\\cell\\row\\pard\n",
    };
    for (size_t i = 0; h.size() < size; ++i) h += kParagraphs[i % 6];
    return h + "}";
}

// Parses the source once, outside the timed loop; each iteration then saves the same block through
// a new writer and stream, so the writer's construction is part of the figure. For the argument
// 512 the source is 512 * 1024 * 2 / 3 = 349,525 bytes.
void BM_SaveRtf(benchmark::State& state)
{
    TWPRTFDataCollection doc;
    // The output is about one and a half times the source.
    const std::string source = Source(size_t(state.range(0)) * kKB * 2 / 3);
    TWPRTFReader reader(&doc, doc.Props());
    reader.SetOptions("RTF");
    TMemoryStream in;
    in.WriteBuffer(source.data(), int64_t(source.size()));
    // Writing left the position at the end; the reader has to start from the first byte.
    in.SetPosition(0);
    TWPRTFDataBlock* block = RunReader(doc, in, reader, false);
    if (block == nullptr) throw std::runtime_error("load failed");
    // Kept outside the loop for the totals below: the saves are of one unchanged block, so the
    // last size stands for each iteration.
    int64_t written = 0;
    for (auto _ : state) {
        TCountingStream out;
        TWPRTFWriter writer(&doc, doc.Props());
        writer.SetOptions("RTF");
        writer.SaveOptions = 48;
        if (!writer.WriteText(out, *block, nullptr, nullptr, 0, 0)) throw std::runtime_error("save failed");
        written = out.GetSize();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
    // The size really written, to compare with the one aimed at by the 2 / 3 estimate.
    state.counters["output_MB"] = double(written) / (1 << 20);
}
// Output of about 0.5, 5 and 50 MB.
BENCHMARK(BM_SaveRtf)->Arg(512)->Arg(5 * 1024)->Arg(50 * 1024)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
