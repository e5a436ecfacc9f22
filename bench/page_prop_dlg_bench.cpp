// The page layout dialog as a user meets it: opened over an editor holding the dialogs fixture,
// its paper list read from the printer, filled from the page setup, drawn and closed (it should
// take well under 50 ms); the first opening, which asks the printer first, apart from the rest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/dialog_bench_support.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/ui/page_prop_dlg.h"

using namespace ov;

namespace {

void OpenFillClose(benchmark::State& state)
{
    // An editor of each benchmark's own, gone before the program ends: one kept until the exit
    // would be destroyed after the toolkit's own objects it uses.
    const std::unique_ptr<TWPRichText> editor =
        bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/dialogs/dialogs.rtf");
    TWPPagePropDlg dialog;
    dialog.SetEditBox(editor.get());
    for (auto _ : state) {
        bench::CloseModalWhenShown(true);
        benchmark::DoNotOptimize(dialog.Execute());
    }
}

void BM_PageDialogFirstOpenFillClose(benchmark::State& state)
{
    OpenFillClose(state);
}
BENCHMARK(BM_PageDialogFirstOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose(state);
}
BENCHMARK(BM_PageDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
