// Benchmarks of formatting a selection: one pass of bold switched on and off over a whole
// body, and collecting what the selection has in common. The cost per character must stay
// flat as the document grows from 1,000 to 100,000 paragraphs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/stored_char_attr.h"

namespace ov {
namespace {

// A body of `paragraphs` paragraphs of 40 characters in four looks, all selected.
void FillAndSelect(TWPRTFDataCollection& doc, int64_t paragraphs)
{
    TWPRTFDataBlock* body = doc.BodyBlock();
    const std::u16string text = u"Zażółć gęślą jaźń, pchnąć w tę łódź jeża";
    uint32_t looks[4];
    for (int32_t i = 0; i < 4; ++i) {
        TWPStoredCharAttrInterface look(&doc);
        look.SetFontSize(float(10 + i));
        looks[i] = look.GetCharAttrIndex();
    }
    TParagraph* prev = nullptr;
    for (int64_t i = 0; i < paragraphs; ++i) {
        // Linked after the previous one: appending would walk to the end every time.
        TParagraph* p = prev ? prev->InsertNextPar(new TParagraph(body, doc.Props())) : body->GetFirstPar();
        prev = p;
        for (int32_t k = 0; k < 4; ++k) p->AppendText(text.substr(size_t(k) * 10, 10), looks[k]);
    }
    doc.Cursor().SetSelection(body->PeekFirstPar(), 0, prev->CharCount(), prev);
}

void BM_ToggleBold(benchmark::State& state)
{
    TWPRTFDataCollection doc;
    FillAndSelect(doc, state.range(0));
    TWPSelectedTextAttrInterface& sel = doc.Cursor().SelectedAttr();
    for (auto _ : state) sel.ToggleStyles(StyleBit(afsBold));
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)) * 40,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CollectSelection(benchmark::State& state)
{
    TWPRTFDataCollection doc;
    FillAndSelect(doc, state.range(0));
    TWPSelectedTextAttrInterface& sel = doc.Cursor().SelectedAttr();
    for (auto _ : state) benchmark::DoNotOptimize(sel.Refresh(true));
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)) * 40,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ToggleBold)
    ->Name("SelectionToggleBold")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectSelection)
    ->Name("SelectionCollect")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
