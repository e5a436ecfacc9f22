// Benchmarks of the document model: adding characters with many distinct looks to the
// attribute cache, and building large paragraph trees. The per_item counter is the time per
// character or paragraph; it must stay flat from 1k to 100k (and 1M) items.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "engine/model/attr_cache.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"

namespace ov {
namespace {

// Keeps freed memory in the process between iterations: otherwise every iteration of the
// larger sizes pays for returning its pages to the system and faulting them in again, which
// measures the virtual machine rather than the model.
const bool kKeepHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

void SetPerItem(benchmark::State& state, int64_t items)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["per_item"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Characters of one paragraph each get the word of one of `looks` looks; the looks change
// every 7 characters, so the one-entry cache helps only within a run, as with real text.
void BM_AttrCacheCharacters(benchmark::State& state)
{
    const int64_t chars = state.range(0);
    const int64_t looks = std::max<int64_t>(1, chars / 100);  // 1,000,000 characters: 10,000 looks
    for (auto _ : state) {
        TWPRTFProps props;
        TWPAttrCache& cache = props.AttrCache();
        std::vector<uint32_t> words(static_cast<size_t>(chars));
        for (int64_t i = 0; i < chars; ++i) {
            int64_t look = (i / 7 * 7919) % looks;
            TWPCharAttrRecord r;
            r.Set(WPAT::CharFontSize, uint16_t(800 + look % 40 * 50));
            r.Set(WPAT::CharColor, uint16_t(look / 40 % 16));
            r.Set(WPAT::CharFont, uint16_t(look / 640));
            words[size_t(i)] = uint32_t(cache.AddRecord(r));
        }
        benchmark::DoNotOptimize(words.data());
        if (cache.RecordCount() - 1 != looks) state.SkipWithError("unexpected number of looks");
    }
    SetPerItem(state, chars);
}
BENCHMARK(BM_AttrCacheCharacters)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A block that keeps its last top-level paragraph so that appending costs the same at any size;
// it has no document, so it answers the document's questions with "unknown".
class BenchBlock : public IWPParagraphOwner {
public:
    explicit BenchBlock(TWPRTFProps* props = nullptr) { SetParagraphProps(props); }
    ~BenchBlock() override
    {
        while (first_) first_->DeleteParagraph();
    }
    TParagraph* FirstPar() const override { return first_; }
    void SetFirstPar(TParagraph* par) override { first_ = par; }
    void ReformatBlock() override { }
    int32_t AvailablePageWidth(const TParagraph&) const override { return 0; }
    int32_t DefaultTabStop() const override { return 0; }
    bool DontInheritCellAttr() const override { return false; }
    bool DefaultCharAttr(TWPCharAttrRecord&) const override { return false; }
    int32_t HTMLTagIndex(const std::string&) override { return 0; }
    std::string HTMLTagName(int32_t) const override { return std::string(); }
    TWPRTFSectionProps* GetSectionProps(int32_t) override { return nullptr; }
    int32_t NewSection() override { return 0; }
    bool HasFormatOptionEx(TWPFormatOptionEx) const override { return false; }
    TParagraph* Append(TParagraph* par)
    {
        if (!first_)
            first_ = par;
        else
            last_->InsertNextPar(par);
        last_ = par;
        return par;
    }

private:
    TParagraph* first_ = nullptr;
    TParagraph* last_ = nullptr;
};

// Every tenth paragraph is a table of one row with two cells holding a paragraph each.
// From 100k paragraphs on the tree outgrows the processor caches, which raises the cost per
// paragraph once; 300k shows that it stays flat from there.
void BM_ParagraphTree(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const std::u16string text = u"Zażółć gęślą jaźń, czyli ćwiczenie z polskich liter.";
    for (auto _ : state) {
        TWPRTFProps props;
        int32_t style = props.ParStyles().AddStyle("Treść", kUsedByAll)->ID();
        BenchBlock block(&props);
        for (int64_t n = 0; n < count;) {
            if (n % 10 == 9) {
                TParagraph* table = block.Append(new TParagraph(&block, &props));
                table->SetHTMLTagName("table");
                TParagraph* row = table->AppendChild(nullptr);
                row->SetHTMLTagName("tr");
                for (int c = 0; c < 2; ++c) {
                    TParagraph* cell = row->AppendChild(nullptr);
                    cell->SetHTMLTagName("td");
                    cell->AppendChild(nullptr)->AppendText(text, 0);
                }
                n += 6;
            } else {
                TParagraph* par = block.Append(new TParagraph(&block, &props));
                par->AppendText(text, 0);
                par->SetStyleID(style);
                par->SetAttr(WPAT::SpaceAfter, 120);
                ++n;
            }
        }
        int64_t walked = 0;
        for (TParagraph* p = block.FirstPar(); p; p = p->NextInTree()) ++walked;
        benchmark::DoNotOptimize(walked);
    }
    SetPerItem(state, count);
}
BENCHMARK(BM_ParagraphTree)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
