// Importing a toy-format file of 1, 10 and 20 MB through a text-converter plug-in into RTF: the
// plug-in loaded with dlopen, its output coming piece by piece through the 4096-byte buffer into
// the bridge's stream. Each size is one load in a child process that has read nothing before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/forked_child.h"
#include "platform/core/memory_stream.h"
#include "suite/word_converter.h"

namespace ov {
namespace {

constexpr size_t kMB = 1 << 20;

// A toy file of about that size: paragraphs of Polish prose, a few letters outside ASCII.
std::string MakeToyFile(size_t bytes)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ov_bench_toy_" + std::to_string(bytes) + ".toy")).string();
    const std::string line = "Akapit tekstu dokumentu, który wtyczka zamienia na RTF: zdanie po zdaniu, "
                             "słowo po słowie, z nawiasami {takimi} i znakiem \\ w środku.\n";
    std::string text = "TOY1\n";
    text.reserve(bytes + line.size());
    while (text.size() < bytes) text += line;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_PluginImport(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) * kMB;
    const std::string path = MakeToyFile(bytes);
    bench::TimeForkedChild(state, bytes, [&] {
        TWPWordConverter converter;
        converter.Converters.Add(" TOY=" OV_TOY_CONVERTER_A);
        TMemoryStream rtf;
        const int32_t result = RunTextConverter(converter, path, rtf, 0, false);
        return result == 0 && rtf.GetSize() > int64_t(bytes);
    });
    state.counters["MB"] = double(state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_PluginImport)->Arg(1)->Arg(10)->Arg(20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// What every import above pays before the first byte: starting and ending the child process
// and loading the plug-in into it (its description is read with its own load).
void BM_ProcessAndPluginLoad(benchmark::State& state)
{
    bench::TimeForkedChild(state, kMB, [] { return !GetFileDescription(OV_TOY_CONVERTER_A).empty(); });
}
BENCHMARK(BM_ProcessAndPluginLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
