// The symbol and bullets dialogs as a user meets them: each opened over an editor holding a
// fixture, filled (the symbol grid in the editor's font, the bullets dialog's tiles of the
// document's numbering styles) and closed. The first run of each is what a user waits for after
// starting the program (the font list is read then); the later runs are the warm figure. Each
// should take well under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/dialog_bench_support.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/symbol_dialog.h"

using namespace ov;

namespace {

template <class Dialog> void OpenFillClose(benchmark::State& state, const char* file)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/" + file);
    Dialog dialog;
    dialog.SetEditBox(editor.get());
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}

void BM_SymbolDialogFirstOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPSymbolDlg>(state, "dialogs/dialogs.rtf");
}
BENCHMARK(BM_SymbolDialogFirstOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SymbolDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPSymbolDlg>(state, "dialogs/dialogs.rtf");
}
BENCHMARK(BM_SymbolDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BulletDialogFirstOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPBulletDlg>(state, "bullets/bullets.rtf");
}
BENCHMARK(BM_BulletDialogFirstOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BulletDialogOpenFillClose(benchmark::State& state)
{
    OpenFillClose<TWPBulletDlg>(state, "bullets/bullets.rtf");
}
BENCHMARK(BM_BulletDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
