// The print preview and the document statistics as a user meets them: the preview window, the
// document properties and the two-string dialog opened over an editor holding a document, filled
// and closed (each well under 50 ms); a page change in an open preview window (page shown and
// painted) over 10, 100 and 1,000 pages, which should stay under 20 ms and not grow with the
// document; and the statistics of the document properties over 10k, 100k and 1M characters,
// which should cost the same per character at every size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/dialog_bench_support.h"
#include "bench/editor_bench_app.h"
#include "engine/editor/preview.h"
#include "engine/editor/rich_text.h"
#include "engine/model/rtf_variables.h"
#include "engine/ui/doc_properties.h"
#include "engine/ui/preview_dlg.h"
#include "engine/ui/string_dlg.h"

using namespace ov;

namespace {

// One "Strona N" paragraph per page, each page ended by a hard page break.
std::string PagesRtf(int pages)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int n = 1; n <= pages; ++n) {
        rtf += "Strona " + std::to_string(n);
        rtf += n < pages ? "\\par\\page " : "\\par";
    }
    return rtf + "}";
}

// Paragraphs of a Polish sentence until the document holds about this many characters.
std::string CharactersRtf(int characters)
{
    const std::string sentence = "Za\\u380?\\'f3\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?, "
                                 "ten tylko si\\u281? dowie, kto ci\\u281? straci\\u322?.\\tKoniec! ";
    const int perSentence = 72;
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\uc1 ";
    for (int n = 0; n < characters / perSentence; ++n) {
        rtf += sentence;
        if (n % 8 == 7) rtf += "\\par ";
    }
    return rtf + "}";
}

void BM_PreviewOpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/preview.rtf");
    TWPPreviewDlg dialog;
    dialog.SetEditBox(editor.get());
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}
BENCHMARK(BM_PreviewOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DocPropertiesOpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/stats.rtf");
    editor->RTFVariables().SetTextAppend("Title", "Pan Tadeusz", false);
    for (auto _ : state) {
        TWPDocProperties form;
        form.SetSource(editor.get());
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(form.exec());
    }
}
BENCHMARK(BM_DocPropertiesOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StringDialogOpenFillClose(benchmark::State& state)
{
    auto editor = bench::ShownFixtureEditor(std::string(OV_TEST_DATA) + "/ui/stats.rtf");
    TWPStringDlg dialog;
    dialog.SetEditBox(editor.get());
    dialog.UpperText = "Lirna";
    dialog.LowerText = "http://example.org/";
    for (auto _ : state) {
        bench::CloseModalWhenShown();
        benchmark::DoNotOptimize(dialog.Execute());
    }
}
BENCHMARK(BM_StringDialogOpenFillClose)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PreviewPageChange(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int pages = int(state.range(0));
    auto editor = std::make_unique<TWPRichText>();
    editor->resize(800, 600);
    editor->show();
    editor->LoadFromString(PagesRtf(pages), "RTF");
    editor->ReformatAll(false, false);
    TWPPreviewDlg dialog;
    dialog.SetEditBox(editor.get());
    dialog.Modal = false;
    dialog.DefaultWidth = 700;
    dialog.DefaultHeight = 600;
    dialog.Execute();
    TWPPreviewForm& form = *dialog.Form();
    QApplication::processEvents();
    int page = 0;
    for (auto _ : state) {
        page = (page + 37) % pages;
        form.GoToPage(page);
        form.WPPreview1->viewport()->repaint();
    }
    state.counters["pages"] = form.WPPreview1->PageCount();
}
BENCHMARK(BM_PreviewPageChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_DocumentStatistics(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto editor = std::make_unique<TWPRichText>();
    editor->resize(800, 600);
    editor->show();
    editor->LoadFromString(CharactersRtf(int(state.range(0))), "RTF");
    editor->ReformatAll(false, false);
    editor->CountPages();  // the layout is done before counting starts
    int64_t characters = 0;
    for (auto _ : state) {
        const TWPDocStatistics s = DocumentStatistics(*editor);
        characters = s.CharactersWithSpaces;
        benchmark::DoNotOptimize(s);
    }
    state.counters["characters"] = double(characters);
    state.counters["per_character"] = benchmark::Counter(double(state.iterations()) * double(characters),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DocumentStatistics)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
