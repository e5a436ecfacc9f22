// The style dialogs as a user meets them: the one-style dialog and the style sheet manager opened
// over an editor holding the styles fixture, filled and closed (each should take well under 50 ms),
// and the manager's list filled with, and selected in, 100, 1,000 and 10,000 styles, which should
// cost the same per style (filling) and per selection at every size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/dialog_bench_support.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/ui/one_style_dlg.h"
#include "engine/ui/style_dlg.h"

using namespace ov;

namespace {

void BM_OneStyleDialogOpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/styles/styles.rtf");
    TWPOneStyleDlg dialog;
    dialog.SetEditBox(editor.get());
    dialog.StyleName = "Podtytuł";
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}
BENCHMARK(BM_OneStyleDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StyleManagerOpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/styles/styles.rtf");
    TWPStyleDlg dialog;
    dialog.SetEditBox(editor.get());
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}
BENCHMARK(BM_StyleManagerOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

// An editor whose style sheet holds that many styles, each with a font size and a base style.
std::unique_ptr<TWPRichText> ManyStyles(int count)
{
    bench::EnsureEditorApp();
    auto editor = std::make_unique<TWPRichText>();
    editor->InputString("Tekst.");
    TWPRTFStyleCollection& sheet = editor->RTFData()->Props()->ParStyles();
    for (int i = 0; i < count; ++i) {
        TWPRTFStyleElement* style = sheet.AddStyle("Styl " + std::to_string(i), kUsedByAll);
        style->TextStyle().SetAttr(WPAT::CharFontSize, 800 + (i % 20) * 100);
        if (i > 0) style->TextStyle().SetStyleName("Styl " + std::to_string(i / 2));
    }
    return editor;
}

void BM_StyleManagerFillList(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto editor = ManyStyles(count);
    TWPStyleDlg dialog;
    dialog.SetEditBox(editor.get());
    TWPStyleDefinition form(&dialog, editor.get());
    form.TemplateWP->RTFData()->Props()->ParStyles().Assign(editor->RTFData()->Props()->ParStyles());
    form.resize(700, 500);
    form.show();
    for (auto _ : state) {
        form.FillList();
        QApplication::processEvents();  // the visible entries are drawn
    }
    state.counters["per_style"] = benchmark::Counter(double(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StyleManagerFillList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One hundred selections spread over the list, each showing the style in both samples.
void BM_StyleManagerSelect(benchmark::State& state)
{
    const int count = int(state.range(0));
    constexpr int kSelections = 100;
    auto editor = ManyStyles(count);
    TWPStyleDlg dialog;
    dialog.SetEditBox(editor.get());
    TWPStyleDefinition form(&dialog, editor.get());
    form.TemplateWP->RTFData()->Props()->ParStyles().Assign(editor->RTFData()->Props()->ParStyles());
    form.resize(700, 500);
    form.show();
    form.FillList();
    for (auto _ : state) {
        for (int i = 0; i < kSelections; ++i) form.ListBox1->setCurrentRow(int(int64_t(i) * count / kSelections));
        QApplication::processEvents();
    }
    state.counters["per_select"] = benchmark::Counter(double(state.iterations()) * kSelections,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StyleManagerSelect)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
