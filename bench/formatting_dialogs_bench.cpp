// The formatting dialogs as a user meets them: a dialog opened over an editor holding the
// dialogs fixture, filled from the paragraph at the cursor and closed (each should take well
// under 50 ms), and the paragraph dialog's Apply of a new left indent to 1,000, 10,000 and
// 100,000 selected paragraphs, which should cost the same per paragraph at every size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/dialog_bench_support.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/value_edit.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/table_dlg.h"

using namespace ov;

namespace {

template <class Dialog> void OpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/dialogs/dialogs.rtf");
    Dialog dialog;
    dialog.SetEditBox(editor.get());
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}

void BM_ParagraphDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPParagraphPropDlg>(state);
}
BENCHMARK(BM_ParagraphDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TableDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPTableDlg>(state);
}
BENCHMARK(BM_TableDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BorderDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPParagraphBorderDlg>(state);
}
BENCHMARK(BM_BorderDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ParagraphApply(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int paragraphs = int(state.range(0));
    auto editor = std::make_unique<TWPRichText>();
    editor->resize(800, 600);
    editor->show();
    editor->LoadFromString(bench::WrappingParagraphsRtf(paragraphs), "RTF");
    editor->SelectAll();
    TWPParagraphPropDlg dialog;
    dialog.SetEditBox(editor.get());
    TWPParagraphProp form(&dialog, editor.get());
    int32_t indent = 720;
    for (auto _ : state) {
        indent = indent == 720 ? 1440 : 720;  // each Apply changes every paragraph
        form.LeftIndent->SetValue(indent);
        form.Apply();
    }
    state.counters["per_paragraph"] =
        benchmark::Counter(double(state.iterations()) * paragraphs, benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParagraphApply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
