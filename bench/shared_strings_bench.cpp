// Benchmark: reading a 20 MB shared string table and adding many strings to the hash trie.
#include "workbook/reader/shared_strings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ov::xls;

constexpr size_t kRecordLimit = 8224;

// Writes strings into an SST record and CONTINUE records of at most 8224 bytes, as a
// spreadsheet writes them: a string header never crosses a record, characters that do go
// on after an option byte.
class TSSTWriter {
public:
    TSSTWriter() { record_.RecId = 0x00FC; }

    void Header(uint32_t total, uint32_t unique) {
        Put(total, 4);
        Put(unique, 4);
    }
    void String(const std::u16string& text, bool wide) {
        if (Left() < 3)
            Cut();
        Put(uint32_t(text.size()), 2);
        Put(wide ? 1 : 0, 1);
        for (char16_t c : text) {
            if (Left() < (wide ? 2u : 1u)) {
                Cut();
                Put(wide ? 1 : 0, 1);
            }
            Put(c, wide ? 2 : 1);
        }
    }
    const TXLSRecord& Record() const { return record_; }

private:
    size_t Left() const { return kRecordLimit - (record_.Data.size() - start_); }
    void Cut() {
        start_ = record_.Data.size();
        record_.ContinueStarts.push_back(uint32_t(start_));
    }
    void Put(uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            record_.Data.push_back(uint8_t(v >> (8 * i)));
    }
    TXLSRecord record_;
    size_t start_ = 0;
};

// Distinct cell texts of 4 to 43 characters; every eighth one Polish, in UTF-16.
std::u16string Text(uint32_t i) {
    std::u16string text = (i % 8 == 0) ? u"Zażółć " : u"Item ";
    std::string number = std::to_string(i * 2654435761u);
    text.append(number.begin(), number.end());
    text.append(size_t(i % 24), u'x');
    return text;
}

TXLSRecord MakeSST(size_t bytes) {
    std::vector<std::u16string> texts;
    size_t size = 8;
    for (uint32_t i = 0; size < bytes; ++i) {
        texts.push_back(Text(i));
        size += 3 + texts.back().size() * ((i % 8 == 0) ? 2 : 1);
    }
    TSSTWriter writer;
    writer.Header(uint32_t(texts.size()) * 2, uint32_t(texts.size()));
    for (uint32_t i = 0; i < texts.size(); ++i)
        writer.String(texts[i], i % 8 == 0);
    return writer.Record();
}

void BM_ReadSST(benchmark::State& state) {
    TXLSRecord record = MakeSST(20 * 1024 * 1024);
    for (auto _ : state) {
        auto sst = std::make_unique<TSST2>(nullptr);
        sst->ReadSST(record);
        benchmark::DoNotOptimize(sst->Count());
        state.PauseTiming();  // freeing the table is not part of reading it
        sst.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.Data.size()));
}
BENCHMARK(BM_ReadSST)->Unit(benchmark::kMillisecond);

void BM_AddStringHalfRepeated(benchmark::State& state) {
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < 200000; ++i)
        texts.push_back(Text(i / 2));
    for (auto _ : state) {
        TSST2 sst(nullptr);
        for (const auto& t : texts)
            benchmark::DoNotOptimize(sst.AddString(t));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_AddStringHalfRepeated)->Unit(benchmark::kMillisecond);

}  // namespace
