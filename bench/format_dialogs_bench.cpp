// The formatting dialogs as a user meets them: the tab stops dialog opened, filled from a
// paragraph with stops and closed; and its OK over the whole selection of 1,000 to 100,000
// paragraphs, which should cost the same per paragraph.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/ui/tab_dialog.h"

using namespace ov;

namespace {

// Paragraphs with three tab stops each.
std::string Rtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs22 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "\\pard\\tx1134\\tqr\\tldot\\tx2835\\tqc\\tx4536 Akapit\\tz\\tkolumnami " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

std::unique_ptr<TWPRichText> Editor(int paragraphs)
{
    auto ed = std::make_unique<TWPRichText>();
    ed->resize(1280, 900);
    ed->show();
    ed->LoadFromString(Rtf(paragraphs), "RTF", true);
    TWPCustomRtfEdit::ProcessPostedNotifications();
    QApplication::processEvents();
    (void)ed->PageCount();
    return ed;
}

// Runs the dialog and presses the named button once its form is shown.
bool RunPressing(TWPTabDlg& dialog, const char* button)
{
    QTimer::singleShot(0, [button] {
        if (QWidget* form = QApplication::activeModalWidget())
            if (auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
    });
    return dialog.Execute();
}

void BM_TabDialogOpenFillClose(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Editor(100);
    TWPTabDlg dialog;
    dialog.SetEditBox(ed.get());
    for (auto _ : state) benchmark::DoNotOptimize(RunPressing(dialog, "btnCancel"));
}
BENCHMARK(BM_TabDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TabDialogOkOverSelection(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Editor(int(state.range(0)));
    ed->SelectAll();
    TWPTabDlg dialog;
    dialog.SetEditBox(ed.get());
    bool ok = true;
    for (auto _ : state) ok = RunPressing(dialog, "btnOk") && ok;
    if (!ok) state.SkipWithError("the dialog was not confirmed");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TabDialogOkOverSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
