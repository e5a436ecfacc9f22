// The spelling dictionary as a user meets it: a fresh process loading data/pl.dic and checking
// its first word; then lookups a second at dictionaries of 10 thousand to all 4.3 million words
// (each probed with its own words), checking a document of 300,000 words, a suggestion, the
// context menu of a 12-letter misspelling, and the builder over the whole list.
#include "bench/forked_child.h"
#include "lirna/spell/dictionary_builder.h"
#include "lirna/spell/spell_check.h"
#include "platform/core/file_bytes.h"
#include "platform/core/unicode.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kDic = std::string(OV_SOURCE_DATA) + "/pl.dic";

// Whether the files a benchmark reads are there; if not, the benchmark says which is missing and
// how to get it, and the others go on.
bool Have(benchmark::State& state, bool dictionary, bool wordList)
{
    if (dictionary && !std::filesystem::exists(kDic)) {
        state.SkipWithError((kDic + " is missing: scripts/make-dictionary makes it").c_str());
        return false;
    }
    if (wordList && !std::filesystem::exists(OV_WORD_LIST)) {
        state.SkipWithError(OV_WORD_LIST " is missing: the package wpolish installs it");
        return false;
    }
    return true;
}

std::string WordList()
{
    const ov::TFileBytes list = ov::TFileBytes::Open(OV_WORD_LIST);
    return std::string(reinterpret_cast<const char*>(list.data()), list.size());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// About ten thousand words spread over a list, every fourth one misspelt (its middle letter
// doubled), so that each dictionary size meets the same share of hits and misses.
std::vector<std::u16string> ProbesOf(const std::vector<std::string>& lines)
{
    std::vector<std::u16string> out;
    const size_t step = std::max<size_t>(1, lines.size() / 10000);
    for (size_t i = 0; i < lines.size(); i += step) {
        std::u16string w = ov::Utf8ToUtf16(lines[i]);
        if (out.size() % 4 == 3 && w.size() > 2) w.insert(w.size() / 2, 1, w[w.size() / 2]);
        out.push_back(std::move(w));
    }
    return out;
}

// A dictionary of about n words spread evenly over the list (0: the full one), built once into
// the temporary folder, and the probes of its own words.
struct TSized {
    std::string dic;
    std::vector<std::u16string> probes;
};

const TSized& DictionaryOf(int64_t words)
{
    static std::map<int64_t, TSized> sized;
    TSized& entry = sized[words];
    if (!entry.dic.empty()) return entry;
    const std::vector<std::string> lines = Lines(WordList());
    std::vector<std::string> kept;
    const size_t step = words == 0 ? 1 : std::max<size_t>(1, lines.size() / size_t(words));
    for (size_t i = 0; i < lines.size(); i += step) kept.push_back(lines[i]);
    entry.probes = ProbesOf(kept);
    entry.dic = kDic;
    if (words != 0) {
        entry.dic = (std::filesystem::temp_directory_path() / ("ov-bench-spell-" + std::to_string(words) + ".dic")).string();
        std::string list;
        for (const std::string& line : kept) list += line + "\n";
        ov::lirna::WriteDictionary(ov::lirna::BuildDictionary(list), entry.dic);
    }
    return entry;
}

ov::lirna::TSpellCheck& Loaded(const std::string& dic)
{
    static std::map<std::string, std::unique_ptr<ov::lirna::TSpellCheck>> checkers;
    auto& spell = checkers[dic];
    if (!spell) {
        spell = std::make_unique<ov::lirna::TSpellCheck>(dic, "/nonexistent/pl-User.dic");
        spell->Load();
    }
    return *spell;
}

void BM_ColdLoadAndFirstLookup(benchmark::State& state)
{
    if (!Have(state, true, false)) return;
    const size_t bytes = std::filesystem::file_size(kDic);
    ov::bench::TimeForkedChild(state, bytes, [] {
        ov::lirna::TSpellCheck spell(kDic, "/nonexistent/pl-User.dic");
        return spell.IsWordCorrect(u"źdźbło") && spell.Loaded();
    });
}
BENCHMARK(BM_ColdLoadAndFirstLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Lookups(benchmark::State& state)
{
    if (!Have(state, state.range(0) == 0, true)) return;
    const TSized& sized = DictionaryOf(state.range(0));
    ov::lirna::TSpellCheck& spell = Loaded(sized.dic);
    if (!spell.Loaded()) {
        state.SkipWithError("dictionary not loaded");
        return;
    }
    const std::vector<std::u16string>& probes = sized.probes;
    int64_t correct = 0;
    for (auto _ : state) {
        for (const std::u16string& w : probes) correct += spell.IsWordCorrect(w);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probes.size()));
    state.counters["records"] = spell.RecordCount();
    state.counters["correct_share"] = double(correct) / double(state.iterations() * probes.size());
}
BENCHMARK(BM_Lookups)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(0)->Unit(benchmark::kMillisecond);

// A 300,000-word document checked word by word, as the marking of a whole document does.
void BM_Check300kWordDocument(benchmark::State& state)
{
    if (!Have(state, true, true)) return;
    ov::lirna::TSpellCheck& spell = Loaded(kDic);
    const std::vector<std::u16string>& probes = DictionaryOf(0).probes;
    for (auto _ : state) {
        int64_t wrong = 0;
        for (size_t i = 0; i < 300000; ++i) wrong += !spell.IsWordCorrect(probes[i % probes.size()]);
        benchmark::DoNotOptimize(wrong);
    }
}
BENCHMARK(BM_Check300kWordDocument)->Unit(benchmark::kMillisecond);

void BM_Suggest(benchmark::State& state)
{
    if (!Have(state, true, false)) return;
    ov::lirna::TSpellCheck& spell = Loaded(kDic);
    size_t items = 0;
    for (auto _ : state) items = spell.Suggest(u"gżegżułka").size();
    state.counters["chars"] = double(items);
}
BENCHMARK(BM_Suggest)->Unit(benchmark::kMillisecond);

// The context menu for a 12-letter misspelling: three levels of variants, each looked up.
void BM_Popup12Letters(benchmark::State& state)
{
    if (!Have(state, true, false)) return;
    ov::lirna::TSpellCheck& spell = Loaded(kDic);
    size_t count = 0;
    for (auto _ : state) {
        bool offerAdd = false;
        count = ov::lirna::PopupSuggestions(spell, u"przeszkadzaią", offerAdd).size();
    }
    state.counters["suggestions"] = double(count);
}
BENCHMARK(BM_Popup12Letters)->Unit(benchmark::kMillisecond);

void BM_BuildFullDictionary(benchmark::State& state)
{
    if (!Have(state, false, true)) return;
    const std::string list = WordList();
    for (auto _ : state) {
        const ov::lirna::TDictionaryBuild build = ov::lirna::BuildDictionary(list);
        benchmark::DoNotOptimize(build.dic.data());
    }
}
BENCHMARK(BM_BuildFullDictionary)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
