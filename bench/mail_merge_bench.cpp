// Mail merge over an in-memory table of 1,000 and 10,000 records: each record move fills a
// full editor's six merge fields (five texts and one RTF value) through the data provider. The
// cost per record should stay flat as the table grows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/mm_data_provider.h"
#include "engine/editor/rich_text.h"
#include "platform/core/memory_table.h"

namespace ov {
namespace {

void MergeEveryRecord(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int32_t records = int32_t(state.range(0));
    static const char* const kNames[] = {"Imię", "Nazwisko", "Ulica", "Miasto", "Kod", "Opis"};
    TMemoryTable table;
    for (const char* n : kNames) table.AddField(n, ftString);
    for (int32_t i = 0; i < records; ++i)
        table.AddRecord({"Zażółć " + std::to_string(i), std::string("Gęślińska"), "ul. Źródlana " + std::to_string(i % 90),
                         std::string("Łódź"), std::to_string(90000 + i % 1000),
                         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Klient {\\b nr " + std::to_string(i) + "}\\par}"});
    TDataSource source;
    source.SetDataSet(&table);
    TWPCustomRichText editor;
    editor.LoadFromString("{\\rtf1\\ansi \\par}", "RTF");
    for (const char* n : kNames) {
        editor.InputString(std::string(n) + ": ");
        editor.InsertMergeField(n, u"?", false);
        editor.InputString("\r");
    }
    TWPMMDataProvider provider;
    provider.SetEditBox(&editor);
    for (auto _ : state) {
        table.Close();
        provider.SetDataSource(&source);
        table.Open();
        while (!table.Eof()) table.Next();
        provider.SetDataSource(nullptr);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * records);
}

BENCHMARK(MergeEveryRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ov
