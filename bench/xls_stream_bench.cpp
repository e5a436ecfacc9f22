// Benchmark: opening a 20 MB compound workbook and reading all its records, plain and joined.
#include "workbook/reader/xls_stream.h"

#include "compound_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ov::bench::Compound;
using namespace ov::xls;

void AddRecord(std::vector<uint8_t>& out, uint16_t id, size_t length, uint8_t seed)
{
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(seed + i));
}

// About 20 MB of records in the mix of a large sheet: many small cell records, some long
// records followed by CONTINUE records.
const std::vector<uint8_t>& Workbook()
{
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> s;
        AddRecord(s, BIFF_BOF, 16, 0);
        for (uint32_t n = 0; s.size() < 20u * 1024 * 1024; ++n) {
            if (n % 500 == 0) {
                AddRecord(s, BIFF_SST, 8224, 1);
                AddRecord(s, BIFF_CONTINUE, 3000, 2);
            } else {
                AddRecord(s, n % 3 ? BIFF_NUMBER : BIFF_LABELSST, n % 3 ? 14 : 10, static_cast<uint8_t>(n));
            }
        }
        AddRecord(s, BIFF_EOF, 0, 0);
        return Compound(s);
    }();
    return file;
}

int64_t ReadRecords(ov::xls::TXLSStream& stream, bool join)
{
    ov::xls::TXLSRecord record;
    int64_t records = 0;
    while (stream.ReadRecord(record, join)) ++records;
    return records;
}

// From bytes already in memory (handed over, as a reader of a stream gets them).
void ReadFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Workbook();
    bool join = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> bytes = file;
        state.ResumeTiming();
        ov::xls::TXLSStream stream;
        stream.OpenReadBytes(std::move(bytes));
        benchmark::DoNotOptimize(ReadRecords(stream, join));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// From a file, loading included.
void ReadFromFile(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Workbook();
    std::string path = "/tmp/ov_bench_xls_stream_" + std::to_string(::getpid()) + ".xls";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    for (auto _ : state) {
        ov::xls::TXLSStream stream;
        stream.OpenRead(path);
        benchmark::DoNotOptimize(ReadRecords(stream, true));
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

BENCHMARK(ReadFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
