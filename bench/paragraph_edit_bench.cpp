// Benchmarks of paragraph editing: typing characters one by one at random places of a large
// document, and splitting and joining paragraphs. The per_op counter is the time of one
// typed character or one split-and-join; it must stay flat as the document grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"

namespace ov {
namespace {

class BenchDocument : public IWPBlockDocument {
public:
    TWPRTFProps* Props() const override { return &props; }
    std::vector<TWPRTFDataBlock*> Blocks() const override { return {}; }
    void DeleteBlock(TWPRTFDataBlock&) override { }
    void NotifyEngines(TWPNotifyCode, TWPRTFDataBlock*) override { }
    bool DefaultCharAttr(TWPCharAttrRecord&) const override { return false; }
    uint32_t DefaultAttrWord() const override { return 0; }
    bool HasFormatOptionEx(TWPFormatOptionEx) const override { return false; }
    int32_t GetTagIndex(const std::string&) override { return 0; }
    std::string GetTagName(int32_t) const override { return std::string(); }
    void ReformatAll(bool) override { }
    void TextObjectDetaching(TWPTextObjBase&, bool) override { }
    TWPRTFSectionProps* GetSectionProps(int32_t) override { return nullptr; }
    int32_t NewSection() override { return 0; }
    mutable TWPRTFProps props;
};

// A body block of `paragraphs` paragraphs holding `chars` characters in all, and the list of
// its paragraphs for picking one at random.
struct Document {
    Document(int64_t paragraphs, int64_t chars) : block(&doc)
    {
        std::u16string text(size_t(std::max<int64_t>(chars / paragraphs, 0)), u'x');
        for (int64_t i = 0; i < paragraphs; ++i) {
            TParagraph* p = i == 0 ? block.GetFirstPar() : block.AppendPar(true);
            p->AppendText(text, 5);
            pars.push_back(p);
        }
    }
    BenchDocument doc;
    TWPRTFDataBlock block;
    std::vector<TParagraph*> pars;
};

void SetPerOp(benchmark::State& state, int64_t ops)
{
    state.SetItemsProcessed(state.iterations() * ops);
    state.counters["per_op"] =
        benchmark::Counter(double(ops), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 100,000 characters typed one by one at random places of a document of range(0)
// paragraphs that already holds range(1) characters; ns_20k .. ns_100k give the time per
// character of each fifth of the typing.
void BM_TypeAtRandomPlaces(benchmark::State& state)
{
    constexpr int64_t kTyped = 100000;
    constexpr int64_t kSlices = 5;
    double sliceNs[kSlices] = {};  // the time of each fifth of the typing, as the text grows
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Document>(state.range(0), state.range(1));
        std::mt19937 rng(42);
        state.ResumeTiming();
        for (int64_t slice = 0; slice < kSlices; ++slice) {
            auto start = std::chrono::steady_clock::now();
            for (int64_t i = 0; i < kTyped / kSlices; ++i) {
                TParagraph* p = d->pars[rng() % d->pars.size()];
                char16_t c = char16_t(u'a' + i % 26);
                p->InsertText(int32_t(rng() % uint32_t(p->CharCount() + 1)), std::u16string_view(&c, 1),
                              uint32_t(1 + i % 7));
            }
            sliceNs[slice] += double((std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    SetPerOp(state, kTyped);
    for (int64_t slice = 0; slice < kSlices; ++slice)
        state.counters["ns_" + std::to_string((slice + 1) * kTyped / kSlices / 1000) + "k"] =
            sliceNs[slice] / double(state.iterations()) / double(kTyped / kSlices);
}
BENCHMARK(BM_TypeAtRandomPlaces)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1000000})
    ->Args({100000, 0})
    ->Args({100000, 4000000})
    ->Unit(benchmark::kMillisecond);

// 10,000 splits at random places, each joined back at once, in a document of range(0)
// paragraphs of 40 characters.
void BM_SplitAndJoin(benchmark::State& state)
{
    constexpr int64_t kPairs = 10000;
    auto d = std::make_unique<Document>(state.range(0), state.range(0) * 40);
    std::mt19937 rng(7);
    for (auto _ : state) {
        for (int64_t i = 0; i < kPairs; ++i) {
            TParagraph* p = d->pars[rng() % d->pars.size()];
            p->SplitAt(int32_t(rng() % uint32_t(p->CharCount() + 1)), false);
            p->JoinWithNext();
        }
    }
    SetPerOp(state, kPairs);
}
BENCHMARK(BM_SplitAndJoin)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Splitting every paragraph of the document in two and joining them all again: the document
// doubles its paragraph count on the way.
void BM_SplitAllThenJoinAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Document>(state.range(0), state.range(0) * 40);
        state.ResumeTiming();
        for (TParagraph* p : d->pars) p->SplitAt(20, false);
        for (TParagraph* p : d->pars) p->JoinWithNext();
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    SetPerOp(state, state.range(0));
}
BENCHMARK(BM_SplitAllThenJoinAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
