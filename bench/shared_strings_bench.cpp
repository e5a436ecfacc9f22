// Benchmark: the worst case of a shared string table (20 MB of short distinct strings), and adding strings.
#include "workbook/reader/shared_strings.h"

#include "bench/compound_writer.h"
#include "bench/sst_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ov::xls;

// Distinct cell texts of 4 to 43 characters; every eighth one Polish, in UTF-16.
std::u16string Text(uint32_t i)
{
    std::u16string text = (i % 8 == 0) ? u"Zażółć " : u"Item ";
    std::string number = std::to_string(i * 2654435761u);
    text.append(number.begin(), number.end());
    text.append(size_t(i % 24), u'x');
    return text;
}

// A workbook (compound document) whose stream is BOF, an SST of 20 MB of short strings, EOF.
const std::vector<uint8_t>& ShortStringsFile()
{
    static const std::vector<uint8_t> file = [] {
        const size_t bytes = 20 * 1024 * 1024;
        std::vector<std::u16string> texts;
        size_t size = 8;
        for (uint32_t i = 0; size < bytes; ++i) {
            texts.push_back(Text(i));
            size += 3 + texts.back().size() * ((i % 8 == 0) ? 2 : 1);
        }
        ov::bench::TRecordWriter writer;
        writer.Record(BIFF_BOF, {0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        writer.BeginSST(uint32_t(texts.size()) * 2, uint32_t(texts.size()));
        for (const auto& text : texts) writer.String(text);
        writer.EndSST();
        writer.Record(BIFF_EOF, {});
        return ov::bench::Compound(writer.Take());
    }();
    return file;
}

// The SST of that file as one joined record.
TXLSRecord JoinedSST()
{
    TXLSStream stream;
    stream.OpenReadBytes(ShortStringsFile());
    TXLSRecord record;
    while (stream.ReadRecord(record, true))
        if (record.RecId == BIFF_SST) return record;
    return record;
}

// Through the record stream, as the workbook reader reads it: the table keeps the
// joined data and reads its strings in place.
void BM_ReadSSTFromStream(benchmark::State& state)
{
    const std::vector<uint8_t>& file = ShortStringsFile();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> bytes = file;
        state.ResumeTiming();
        TXLSStream stream;
        stream.OpenReadBytes(std::move(bytes));
        auto sst = std::make_unique<TSST2>(nullptr);
        TXLSRecordHeader header;
        while (stream.ReadHeader(header) == 4) {
            if (header.RecId == BIFF_SST) {
                sst->ReadSST(stream, header.Length);
            } else {
                std::vector<uint8_t> data(header.Length);
                stream.Read(data.data(), header.Length);
            }
        }
        benchmark::DoNotOptimize(sst->Count());
        state.PauseTiming();  // freeing the table is not part of reading it
        sst.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_ReadSSTFromStream)->Unit(benchmark::kMillisecond);

// From a record already joined (the keys are copied into the table).
void BM_ReadSST(benchmark::State& state)
{
    TXLSRecord record = JoinedSST();
    for (auto _ : state) {
        auto sst = std::make_unique<TSST2>(nullptr);
        sst->ReadSST(record);
        benchmark::DoNotOptimize(sst->Count());
        state.PauseTiming();
        sst.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.Data.size()));
}
BENCHMARK(BM_ReadSST)->Unit(benchmark::kMillisecond);

// The index is built on the first lookup after reading: its cost, once per table.
void BM_FirstLookupAfterRead(benchmark::State& state)
{
    TXLSRecord record = JoinedSST();
    for (auto _ : state) {
        state.PauseTiming();
        auto sst = std::make_unique<TSST2>(nullptr);
        sst->ReadSST(record);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sst->AddString(u"Łódź"));
        state.PauseTiming();
        sst.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1);
}
BENCHMARK(BM_FirstLookupAfterRead)->Unit(benchmark::kMillisecond);

void BM_AddStringHalfRepeated(benchmark::State& state)
{
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < 200000; ++i) texts.push_back(Text(i / 2));
    for (auto _ : state) {
        TSST2 sst(nullptr);
        for (const auto& t : texts) benchmark::DoNotOptimize(sst.AddString(t));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_AddStringHalfRepeated)->Unit(benchmark::kMillisecond);

}  // namespace
