// Replace All as a person meets it: a document of 1,000 to 100,000 paragraphs, each holding the
// word once, and one press of the replace dialog's Replace All button, up to the count message.
// The cost per paragraph should stay flat.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/find_dialog.h"
#include "engine/editor/rich_text.h"
#include "platform/qt/fake_common_dialogs.h"

using namespace ov;

namespace {

// Each paragraph holds the searched word once, as code page 1250 escapes: \'b3 is ł, \'f3 is ó,
// the d is plain and \'9f is ź, which gives "łódź".
std::string Rtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Liberation Serif;}}\\fs22 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Akapit " + std::to_string(i) + " jedzie do \\'b3\\'f3d\\'9f i wraca {\\b pogrubiony}.\\par ";
    return rtf + "}";
}

void BM_ReplaceAll(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int paragraphs = int(state.range(0));
    const std::string rtf = Rtf(paragraphs);
    // Replacing uses up the matches, so each pass loads a new editor; only the click below is
    // timed.
    for (auto _ : state) {
        auto ed = std::make_unique<TWPRichText>();
        ed->resize(800, 600);
        ed->show();
        ed->LoadFromString(rtf, "RTF");
        ed->ReformatAll(false, false);
        QApplication::processEvents();
        ed->ShowReplaceDialog();
        TWPReplaceDialog* dialog = ReplaceDialog();
        dialog->SetFindText(u"łódź");
        dialog->SetReplaceText(u"Gdańsk");
        // Set up before the click, so that the count message gets its Ok without a person and is
        // kept in Questions() for the check.
        TFakeCommonDialogs dialogs;
        TDialogsOverride use(dialogs);
        dialogs.AnswerMessage(TMsgResult::Ok);
        const auto start = std::chrono::steady_clock::now();
        dialog->ReplaceAllButton()->click();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        // Exactly one message must name the paragraph count, as there is one match in each. After
        // an error the clean-up below still runs, and the loop then ends.
        if (dialogs.Questions().size() != 1 ||
            dialogs.Questions()[0].Text.find(std::to_string(paragraphs)) == std::string::npos)
            state.SkipWithError("the count was not reported");
        ed.reset();
        FreeSearchDialogs();
    }
    // One replacement per paragraph makes items per second comparable: a flat cost shows as the
    // same rate at all three sizes.
    state.SetItemsProcessed(state.iterations() * paragraphs);
}

}  // namespace

BENCHMARK(BM_ReplaceAll)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
