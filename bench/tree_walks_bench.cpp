// Walks that are made once per paragraph or per block while a document is built or read:
// appending children one by one to one paragraph (a table's rows, a list's items) and
// stepping from the last paragraph of each block to the next block's first. The per_item
// counter is the time per child or block; it must stay flat from 1k items up.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

namespace ov {
namespace {

void SetItems(benchmark::State& state, int64_t items)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["per_item"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One paragraph gets `count` children, each appended after the last.
void BM_AppendChildren(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state) {
        TWPRTFDataCollection doc;
        TParagraph* parent = doc.BodyBlock()->GetFirstPar();
        for (int64_t i = 0; i < count; ++i) parent->AppendChild(nullptr)->AppendText(u"x", 0);
        benchmark::DoNotOptimize(parent->LastChild());
    }
    SetItems(state, count);
}
BENCHMARK(BM_AppendChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// `count` blocks of one paragraph each (the header and footer blocks of many sections), walked
// from the first paragraph across all of them.
void BM_WalkAcrossBlocks(benchmark::State& state)
{
    const int64_t count = state.range(0);
    TWPRTFDataCollection doc;
    TParagraph* first = doc.BodyBlock()->GetFirstPar();
    for (int64_t i = 0; i < count; ++i)
        doc.AddBlock(wpIsHeader, wpraNamed, "h" + std::to_string(i))->GetFirstPar()->AppendText(u"x", 0);
    for (auto _ : state) {
        int64_t walked = 0;
        for (TParagraph* p = first; p; p = p->NextAcrossBlocks()) ++walked;
        if (walked != count + 1) state.SkipWithError("a block was missed");
    }
    SetItems(state, count);
}
BENCHMARK(BM_WalkAcrossBlocks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
