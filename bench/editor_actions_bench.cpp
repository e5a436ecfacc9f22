// One idle-time update of the editor actions as a word processor's window meets it: all 87
// actions in the action list of a shown, focused editor holding a document, brought up to date
// from the editor's masks after a keystroke. The first update of a fresh process (one iteration,
// cold) runs first, then the same update again and again. Goal: far below a frame (16 ms).
// And the start-up step that gives those 87 actions their Polish texts from the shipped
// localization text (run it alone, --benchmark_filter=Localize, for a fresh process).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_action.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/ui/action_idle_updater.h"
#include "engine/ui/editor_actions.h"
#include "engine/ui/language_control.h"

using namespace ov;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        TWPCustomRtfEdit::ProcessPostedNotifications();
        QApplication::processEvents();
    }
}

// A window with the editor and one action of every row in its action list.
struct TActionWindow {
    TActionWindow()
    {
        editor = new TWPRichText(&window);
        list = new TCustomActionList(&window);
        for (int32_t row = 0; row < kActionStyleCount; ++row)
            list->Add(TVOZadezCustomAction::CreateCmd(&window, TVOZadezActionStyle(row)));
        window.resize(800, 600);
        editor->resize(800, 600);
        window.show();
        editor->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf");
        editor->SetActionList(list);
        QApplication::setActiveWindow(&window);
        editor->setFocus();
        Settle();
    }
    QWidget window;
    TWPRichText* editor = nullptr;
    TCustomActionList* list = nullptr;
};

void BM_IdleUpdateOf87Actions(benchmark::State& state)
{
    bench::EnsureEditorApp();
    TActionWindow w;
    TActionIdleUpdater* updater = TActionIdleUpdater::Instance();
    bool flip = false;
    for (auto _ : state) {
        // The masks change as a keystroke changes them, so each update has something to show.
        state.PauseTiming();
        flip = !flip;
        w.editor->SetCommandDown(256, 2, flip);
        w.editor->EnableCommand(768, 9, flip);
        state.ResumeTiming();
        updater->UpdateAll();
    }
    state.counters["actions"] = double(TVOZadezCustomAction::LiveActions().size());
}

// The main window's start: the store reads the shipped text, becomes the global store, and the
// command table with every live action takes its texts. Timed: the last step alone.
void BM_LocalizeActionStrings(benchmark::State& state)
{
    bench::EnsureEditorApp();
    TActionWindow w;
    TWPLanguageControl store;
    store.LoadFromFile(TWPLanguageControl::ShippedFileName());
    store.SetGlobalLanguage("PL");
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(&store));
    for (auto _ : state) {
        state.PauseTiming();
        ResetActionStrings();
        state.ResumeTiming();
        LocalizeActionStrings();
    }
    if (w.list->Action(13)->text() != QStringLiteral("Zamknij")) state.SkipWithError("the actions were not localized");
    SetGlobalLocalization(nullptr);
    state.counters["actions"] = double(TVOZadezCustomAction::LiveActions().size());
}

}  // namespace

// Registered first so that it runs first: the cold case of a fresh process.
BENCHMARK(BM_IdleUpdateOf87Actions)->Name("BM_IdleUpdateOf87Actions/cold")->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleUpdateOf87Actions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalizeActionStrings)->Name("BM_LocalizeActionStrings/cold")->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalizeActionStrings)->Unit(benchmark::kMicrosecond);
