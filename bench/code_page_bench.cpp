// Benchmarks of converting a large Polish text to and from Windows-1250 and UTF-8.
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About one megabyte of Polish prose with punctuation and line ends.
const std::u16string& PolishText()
{
    // Built on the first call and then shared. The benchmarks call this before their timed loops,
    // so building the text is not measured.
    static const std::u16string text = [] {
        const std::u16string sentence =
            u"Zażółć gęślą jaźń — „Pchnąć w tę łódź jeża lub ośm skrzyń fig”, rzekł Świętopełk.\r\n";
        // Grows by whole sentences to at least 524,288 UTF-16 units, 1 MiB at two bytes each.
        std::u16string all;
        while (all.size() < 512 * 1024) all += sentence;
        return all;
    }();
    return text;
}

void BM_Utf16To1250(benchmark::State& state)
{
    const std::u16string& text = PolishText();
    for (auto _ : state) benchmark::DoNotOptimize(ov::Utf16ToCodePage(text, 1250));
    // The rate counts input bytes, two per UTF-16 unit, not the bytes produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(BM_Utf16To1250);

void BM_1250ToUtf16(benchmark::State& state)
{
    // Encoded once outside the loop, so only decoding is timed. Windows-1250 has every character
    // of the sentence, so this is one byte per UTF-16 unit.
    const std::string bytes = ov::Utf16ToCodePage(PolishText(), 1250);
    for (auto _ : state) benchmark::DoNotOptimize(ov::CodePageToUtf16(bytes, 1250));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_1250ToUtf16);

void BM_Utf16ToUtf8(benchmark::State& state)
{
    const std::u16string& text = PolishText();
    for (auto _ : state) benchmark::DoNotOptimize(ov::Utf16ToUtf8(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8);

void BM_Utf8ToUtf16(benchmark::State& state)
{
    // More bytes than the text has units: accented Polish letters take two each, the dash and
    // quotation marks three.
    const std::string bytes = ov::Utf16ToUtf8(PolishText());
    for (auto _ : state) benchmark::DoNotOptimize(ov::Utf8ToUtf16(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

}  // namespace
