// The rulers as the cursor moves: the horizontal ruler rebuilds its marks for a paragraph in a
// row of 60 cells with 100 tab stops (goal: under 1 ms), and one paint of the horizontal and of
// the vertical ruler across a full-HD window (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/ruler.h"
#include "engine/editor/vert_ruler.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

using namespace ov;

namespace {

// A paragraph, then one table row of 60 cells; every cell's paragraph has 100 tab stops.
std::string Rtf()
{
    std::string tabs;
    for (int i = 1; i <= 100; ++i)
        tabs += (i % 4 == 1 ? "\\tqc" : i % 4 == 2 ? "\\tqr" : "") + std::string("\\tx") + std::to_string(i * 90);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs20 Przed tabel\\'b1.\\par \\trowd";
    for (int i = 1; i <= 60; ++i) rtf += "\\cellx" + std::to_string(i * 150);
    for (int i = 0; i < 60; ++i) rtf += "\\pard\\intbl" + tabs + " k" + std::to_string(i) + "\\cell ";
    return rtf + "\\row\\pard Po tabeli.\\par }";
}

struct Window {
    QWidget host;
    TWPRuler* ruler;
    TWPVertRuler* vruler;
    TWPRichText* ed;
    TParagraph* cells[2] = {nullptr, nullptr};

    Window()
    {
        host.resize(1920, 1080);
        ruler = new TWPRuler(&host);
        ruler->setGeometry(0, 0, 1920, TWPRuler::kHeight);
        vruler = new TWPVertRuler(&host);
        vruler->setGeometry(0, 26, TWPVertRuler::kWidth, 1054);
        ed = new TWPRichText(&host);
        ed->setGeometry(26, 26, 1894, 1054);
        host.show();
        ed->LoadFromString(Rtf(), "RTF", true);
        ed->SetLayoutMode(wplayLayout);
        ed->SetWPRuler(ruler);
        ed->SetVRuler(vruler);
        TWPCustomRtfEdit::ProcessPostedNotifications();
        QApplication::processEvents();
        for (TParagraph* p = ed->BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
            if (p->Text() == u"k30") cells[0] = p;
            if (p->Text() == u"k31") cells[1] = p;
        }
        ed->TextCursor().MoveToParagraph(cells[0], 0);
        ed->UpdateRulers();
    }
    ~Window()
    {
        ed->SetWPRuler(nullptr);
        ed->SetVRuler(nullptr);
    }
};

void BM_RulerUpdateFromDataInWideRowWithManyTabs(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w;
    if (!w.cells[0] || !w.cells[1]) {
        state.SkipWithError("the cells were not found");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The cursor moves to the next cell, as an arrow key does, and the ruler follows.
        w.ed->TextCursor().MoveToParagraph(w.cells[++i & 1], 0, false, false);
        w.ruler->UpdateFromData(w.ed->RTFData(), w.ed, nullptr);
    }
    state.counters["marks"] = double(w.ruler->Marks().size());
}
BENCHMARK(BM_RulerUpdateFromDataInWideRowWithManyTabs)->Unit(benchmark::kMicrosecond);

void BM_RulerPaint(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w;
    w.ed->TextCursor().MoveToParagraph(w.cells[0], 0, false, false);
    w.ed->UpdateRulers();
    for (auto _ : state) w.ruler->repaint();
    state.counters["marks"] = double(w.ruler->Marks().size());
}
BENCHMARK(BM_RulerPaint)->Unit(benchmark::kMicrosecond);

void BM_VerticalRulerPaint(benchmark::State& state)
{
    bench::EnsureEditorApp();
    Window w;
    for (auto _ : state) w.vruler->repaint();
}
BENCHMARK(BM_VerticalRulerPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
