// Benchmarks of attribute reads, which layout makes for every paragraph and line, and of
// copying deep paragraph trees. A read walks base styles and parent paragraphs; the time per
// read must not depend on anything but the length of that walk, and per_item of the copy
// must stay flat from 1k to 100k levels.
#include <benchmark/benchmark.h>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"

namespace ov {
namespace {

// A document whose body holds a table cell three levels below the table; the table's
// paragraph style is based on a style that is based on a third.
struct ThreeLevels {
    ThreeLevels()
    {
        TWPRTFStyleCollection& styles = doc.Props()->ParStyles();
        TWPRTFStyleElement* base = styles.AddStyle("Podstawa", kUsedByAll);
        base->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
        TWPRTFStyleElement* middle = styles.AddStyle("Środek", kUsedByAll);
        middle->TextStyle().SetStyleID(base->ID());
        middle->TextStyle().SetAttr(WPAT::IndentRight, 100);
        TWPRTFStyleElement* top = styles.AddStyle("Tabela", kUsedByAll);
        top->TextStyle().SetStyleID(middle->ID());
        top->TextStyle().SetAttr(WPAT::IndentFirst, 50);
        TWPRTFDataBlock* body = doc.BodyBlock();
        TParagraph* table = body->AppendPar(true);
        table->SetParagraphType(wpptTable);
        table->SetAttr(WPAT::IndentLeft, 567);
        table->SetAttr(WPAT::SpaceBefore, 60);
        table->SetStyleID(top->ID());
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        row->SetAttr(WPAT::SpaceBefore, 30);
        TParagraph* group = row->AppendChild(nullptr);
        group->SetAttr(WPAT::SpaceBefore, 10);
        styled = group->AppendChild(nullptr);
        styled->SetStyleID(top->ID());
        styled->AppendText(u"tekst", 0);
        plain = group->AppendChild(nullptr);
        plain->AppendText(u"tekst", 0);
    }
    TWPRTFDataCollection doc;
    TParagraph* styled = nullptr;  // own style: style, its base, the base's base
    TParagraph* plain = nullptr;  // no style: parent, grandparent, great-grandparent
};

void ReadAttr(benchmark::State& state, bool styledPar, int32_t id, int32_t expected)
{
    ThreeLevels tree;
    const TParagraph& par = styledPar ? *tree.styled : *tree.plain;
    for (auto _ : state) {
        int32_t value = 0;
        bool found = par.GetAttr(id, value);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(value);
    }
    if (par.GetAttrDef(id, -1) != expected) state.SkipWithError("unexpected attribute value");
    state.SetItemsProcessed(state.iterations());
}

// Found in the third style of the chain.
void BM_GetAttrThroughThreeStyles(benchmark::State& state)
{
    ReadAttr(state, true, WPAT::SpaceAfter, 120);
}
BENCHMARK(BM_GetAttrThroughThreeStyles);

// Found on the paragraph three levels up (the table), through its style chain's first style.
void BM_GetAttrThroughThreeParents(benchmark::State& state)
{
    ReadAttr(state, false, WPAT::IndentFirst, 50);
}
BENCHMARK(BM_GetAttrThroughThreeParents);

// Found nowhere: every paragraph up the tree and every style of the table's chain is asked.
void BM_GetAttrMissing(benchmark::State& state)
{
    ReadAttr(state, false, WPAT::LineHeight, -1);
}
BENCHMARK(BM_GetAttrMissing);

// A top paragraph and a chain of `depth` single children, copied whole in its document.
void BM_CopyDeepTree(benchmark::State& state)
{
    const int64_t depth = state.range(0);
    TWPRTFDataCollection doc;
    TParagraph* top = doc.BodyBlock()->AppendPar(true);
    TParagraph* p = top;
    for (int64_t i = 0; i < depth; ++i) p = p->AppendChild(nullptr);
    p->AppendText(u"liść", 0);
    for (auto _ : state) {
        TParagraph* copy = top->CopyChain(true, nullptr);
        benchmark::DoNotOptimize(copy);
        TParagraph::DeleteChain(copy);
    }
    state.SetItemsProcessed(state.iterations() * (depth + 1));
    state.counters["per_item"] = benchmark::Counter(
        double(depth + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyDeepTree)->Arg(100)->Arg(1000)->Arg(kMaxParagraphDepth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
