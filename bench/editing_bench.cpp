// Benchmarks of editing a large document: typing with undo recorded and then undoing it all,
// case-insensitive search through megabytes of Polish text, and a mail merge of many fields.
// The cost per typed character, per searched character and per field must stay flat as the
// document grows.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/mail_merge.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_finder.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_stack.h"

namespace ov {
namespace {

const std::u16string kLine =
    u"Litwo! Ojczyzno moja! ty jesteś jak zdrowie. Ile cię trzeba cenić, ten tylko się dowie, "
    u"kto cię stracił. Dziś piękność twą w całej ozdobie widzę i opisuję, bo tęsknię po tobie. ";

// A body of `count` paragraphs holding `length` characters of the Polish line each.
std::vector<TParagraph*> Fill(TWPRTFDataCollection& doc, int64_t count, size_t length)
{
    TWPRTFDataBlock* body = doc.BodyBlock();
    std::u16string text;
    while (text.size() < length) text += kLine;
    text.resize(length);
    std::vector<TParagraph*> pars;
    pars.reserve(size_t(count));
    TParagraph* prev = nullptr;
    for (int64_t i = 0; i < count; ++i) {
        TParagraph* p = prev ? prev->InsertNextPar(new TParagraph(body, doc.Props())) : body->GetFirstPar();
        prev = p;
        p->AppendText(text, 0);
        pars.push_back(p);
    }
    return pars;
}

// 100,000 characters typed one by one at random places with undo recorded (a new step every
// 20 characters), then every step undone.
void BM_TypingWithUndo(benchmark::State& state)
{
    constexpr int kTyped = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        TWPRTFDataCollection doc;
        std::vector<TParagraph*> pars = Fill(doc, state.range(0), 60);
        doc.BodyBlock()->RecordUndo = true;
        doc.Cursor().MoveToParagraph(pars[0], 0);
        std::mt19937 rng(7);
        state.ResumeTiming();
        for (int i = 0; i < kTyped; ++i) {
            if (i % 20 == 0) doc.StartNewUndoStep();
            TParagraph* p = pars[rng() % pars.size()];
            p->InsertText(int32_t(rng() % uint32_t(p->CharCount() + 1)), u"ż", 0);
        }
        while (doc.Undo()) { }
        state.PauseTiming();
        benchmark::DoNotOptimize(doc.CanUndo());
        state.ResumeTiming();
    }
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * kTyped,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypingWithUndo)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A case-insensitive search for a word that is not there, through megabytes of UTF-16 text.
void BM_SearchIgnoringCase(benchmark::State& state)
{
    const int64_t megabytes = state.range(0);
    const size_t length = 200;
    const int64_t count = megabytes * 1024 * 1024 / 2 / int64_t(length);
    TWPRTFDataCollection doc;
    std::vector<TParagraph*> pars = Fill(doc, count, length);
    doc.Cursor().MoveToParagraph(pars[0], 0);
    TWPTextFinder& finder = doc.Cursor().Finder();
    for (auto _ : state) {
        finder.ToStart();
        benchmark::DoNotOptimize(finder.Next(u"ŹDŹBŁO"));
    }
    state.counters["chars_per_s"] =
        benchmark::Counter(double(state.iterations()) * double(count) * double(length), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchIgnoringCase)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// A mail merge filling every field of a body with text; a field in each paragraph.
void BM_MergeFields(benchmark::State& state)
{
    const int64_t fields = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        TWPRTFDataCollection doc;
        std::vector<TParagraph*> pars = Fill(doc, fields, 40);
        for (size_t i = 0; i < pars.size(); ++i) {
            TWPTextObj* close = InsertNewTextObj(*pars[i], 20, wpobjMergeField, true, true, 0);
            TWPTextObj* open = InsertNewTextObj(*pars[i], 10, wpobjMergeField, true, false, 0);
            open->Number = close->Number = int32_t(i + 1);
            open->SetName("Nazwisko");
        }
        doc.Cursor().MoveToParagraph(pars[0], 0);
        state.ResumeTiming();
        bool filled = doc.BodyBlock()->MergeText(
            nullptr, false, [](void*, const std::string&, TWPMMInsertTextContents& c) { c.SetAsString("Kowalski"); },
            "", "");
        benchmark::DoNotOptimize(filled);
    }
    state.counters["per_field"] = benchmark::Counter(double(state.iterations()) * double(fields),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergeFields)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
