// Benchmarks of caret movement in a large document: one MoveRight and one MoveLineDown step
// over paragraphs of two laid-out lines. The time per step must stay flat as the document
// grows from 1,000 to 100,000 paragraphs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"

namespace ov {
namespace {

// A body of `paragraphs` paragraphs of 40 characters, each laid out as two lines of 20.
void Fill(TWPRTFDataCollection& doc, int64_t paragraphs)
{
    TWPRTFDataBlock* body = doc.BodyBlock();
    const std::u16string text = u"Zażółć gęślą jaźń, pchnąć w tę łódź jeża";
    TParagraph* prev = nullptr;
    for (int64_t i = 0; i < paragraphs; ++i) {
        // Linked after the previous one: appending would walk to the end every time.
        TParagraph* p = prev ? prev->InsertNextPar(new TParagraph(body, doc.Props())) : body->GetFirstPar();
        prev = p;
        p->AppendText(text.substr(0, 40), 0);
        p->MutableLines().resize(2);
        p->MutableLines()[0].Start = 0;
        p->MutableLines()[0].Length = 20;
        p->MutableLines()[1].Start = 20;
        p->MutableLines()[1].Length = p->CharCount() - 20;
        p->MutableCharLayout().assign(size_t(p->CharCount()), TWPCharLayout {0, 10, 0, 10});
    }
}

template <bool LineWise> void BM_CaretSteps(benchmark::State& state)
{
    TWPRTFDataCollection doc;
    Fill(doc, state.range(0));
    TWPRTFDataCursor& cursor = doc.Cursor();
    TParagraph* first = doc.BodyBlock()->PeekFirstPar();
    cursor.MoveToParagraph(first, 5);
    for (auto _ : state) {
        bool moved = LineWise ? cursor.MoveLineDown() : cursor.MoveRight(1);
        if (!moved) cursor.MoveToParagraph(first, 5);
        benchmark::DoNotOptimize(moved);
    }
    state.counters["per_step"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_CaretSteps, false)->Name("MoveRight")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_CaretSteps, true)->Name("MoveLineDown")->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace ov
