// The editor as a person meets it: a 5 MB RTF file opened into a shown editor up to the first
// painted screen, page-down with its paint in 100- to 3,000-page documents, and an unchanged
// full-HD window painted again.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"

using namespace ov;

namespace {

std::unique_ptr<TWPCustomRtfEdit> Shown(int w, int h)
{
    auto ed = std::make_unique<TWPCustomRtfEdit>();
    ed->resize(w, h);
    ed->show();
    QApplication::processEvents();
    return ed;
}

// A 5 MB RTF in the temporary folder, made before the timing.
std::string WriteFiveMegabyteRtf(const std::string& name)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::string rtf;
    for (int n = 20000; rtf.size() < 5'000'000; n += 2000) rtf = bench::WrappingParagraphsRtf(n);
    std::ofstream(path, std::ios::binary) << rtf;
    return path;
}

void FirstPaint(TWPCustomRtfEdit& ed)
{
    TWPCustomRtfEdit::ProcessPostedNotifications();
    ed.viewport()->repaint();
}

void BM_OpenFiveMegabyteRtf(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const std::string path = WriteFiveMegabyteRtf("ov_bench_5mb.rtf");
    for (auto _ : state) {
        auto ed = Shown(1280, 900);
        ed->LoadFromFile(path);
        FirstPaint(*ed);
        state.PauseTiming();
        // The pages after the first screen are laid out in steps after the paint.
        state.counters["pages_at_paint"] = ed->Memo().DisplayedPageCount();
        state.counters["pages"] = ed->PageCount();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFiveMegabyteRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same file until every page is laid out (the steps run without input between them).
void BM_OpenFiveMegabyteRtfAllPages(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const std::string path = WriteFiveMegabyteRtf("ov_bench_5mb_all.rtf");
    for (auto _ : state) {
        auto ed = Shown(1280, 900);
        ed->LoadFromFile(path);
        FirstPaint(*ed);
        state.counters["pages"] = ed->PageCount();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFiveMegabyteRtfAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageDownWithPaint(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Shown(1280, 900);
    // About 25 of these paragraphs fill a page at 11 pt.
    ed->LoadFromString(bench::WrappingParagraphsRtf(int(state.range(0)) * 25), "RTF", true);
    FirstPaint(*ed);
    for (auto _ : state) {
        ed->VScroll(TWPCustomRtfEdit::SB_PAGEDOWN, 0);
        if (ed->TopOffset() + ed->viewport()->height() >= ed->Memo().DocumentHeight) ed->SetTopOffset(0);
        ed->viewport()->repaint();
    }
    state.counters["pages"] = ed->PageCount();
}
BENCHMARK(BM_PageDownWithPaint)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_UnchangedRepaintFullHd(benchmark::State& state)
{
    bench::EnsureEditorApp();
    auto ed = Shown(1920, 1080);
    ed->LoadFromString(bench::WrappingParagraphsRtf(300), "RTF", true);
    FirstPaint(*ed);
    for (auto _ : state) ed->viewport()->repaint();
}
BENCHMARK(BM_UnchangedRepaintFullHd)->Unit(benchmark::kMillisecond);

}  // namespace
