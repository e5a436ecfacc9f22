// Loading and saving a 4 MB plain-text document (lines of Polish text in code page 1250 and
// in code page 1252, and the same text in UTF-8, whose whole is checked before it is read as
// UTF-8) through the document's format filters.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/utf8_text.h"
#include "engine/model/data_collection.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

constexpr size_t kSize = 4 << 20;

// Lines of 20 to 120 bytes with the Polish letters of code page 1250 among ASCII letters.
std::string MakeText()
{
    static const char kLetters[] = "abcdefghijklmnoprstuwyz \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
    std::string text;
    text.reserve(kSize);
    uint32_t seed = 12345;
    while (text.size() < kSize) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = 20 + (seed >> 16) % 100;
        for (size_t i = 0; i < length && text.size() < kSize; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(kLetters[(seed >> 16) % (sizeof(kLetters) - 1)]);
        }
        text += "\r\n";
    }
    return text;
}

struct Setup {
    Setup()
    {
        RegisterTextFormats(env);
        SetFormatFilters(&filters);
    }
    TVOZadezBasicEnviroment env;
    TWPFormatFilters filters {&env};
};

void Load(TWPRTFDataCollection& doc, TMemoryStream& stream, const std::string& format)
{
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    if (!doc.LoadFromStream(request)) throw std::runtime_error("load failed");
}

void BM_LoadText(benchmark::State& state, const char* format)
{
    static Setup setup;
    const std::string text = MakeText();
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), int64_t(text.size()));
    TWPRTFDataCollection doc;
    for (auto _ : state) Load(doc, stream, format);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The text in UTF-8 (about 4.7 MB), read as the program reads a text file: its content decides.
void BM_LoadUtf8Text(benchmark::State& state)
{
    static Setup setup;
    const std::string text = Utf16ToUtf8(CodePageToUtf16(MakeText(), 1250));
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), int64_t(text.size()));
    TWPRTFDataCollection doc;
    for (auto _ : state) Load(doc, stream, "AUTO-codepage1250");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The check alone that decides whether that text is UTF-8: all of it is read.
void BM_IsUTF8Stream(benchmark::State& state)
{
    const std::string text = Utf16ToUtf8(CodePageToUtf16(MakeText(), 1250));
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), int64_t(text.size()));
    stream.SetPosition(0);
    for (auto _ : state) benchmark::DoNotOptimize(IsUTF8Stream(stream));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_SaveText(benchmark::State& state, const char* format)
{
    static Setup setup;
    const std::string text = MakeText();
    TMemoryStream input;
    input.WriteBuffer(text.data(), int64_t(text.size()));
    TWPRTFDataCollection doc;
    Load(doc, input, format);
    TMemoryStream output;
    for (auto _ : state) {
        output.Clear();
        TWPSaveRequest request;
        request.Stream = &output;
        request.FormatString = format;
        if (!doc.SaveToStream(request)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK_CAPTURE(BM_LoadText, ansi_1252, "ANSI")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadText, ansi_1250, "ANSI-codepage1250")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUtf8Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsUTF8Stream)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveText, ansi_1252, "ANSI")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveText, ansi_1250, "ANSI-codepage1250")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
