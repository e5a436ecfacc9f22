// The editor's work per key and per click in a long Polish document on the recording canvas at
// 600 dpi: one typed character (and its Backspace) in the middle of the text with the editor's
// partial reformat and the caret rectangle, and a hit test from a window point. Both should stay
// flat from 100 to 3,000 pages. A key at the end of one paragraph of a megabyte costs what it
// costs in a short one, also when that paragraph is the whole document; and in a paragraph of
// megabytes laid out as after opening, the first key, the first key in its middle, Return there
// and Backspace joining the halves again each cost what the pages round the caret cost, not
// the paragraph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "platform/gfx/recording_canvas.h"

namespace ov {
namespace {

const char16_t* const kSentences[] = {
    u"Zażółć gęślą jaźń, powiedział Grzegorz Brzęczyszczykiewicz i wyszedł z domu. ",
    u"W Szczebrzeszynie chrząszcz brzmi w trzcinie, a trzcina słynie z tego Szczebrzeszyn. ",
    u"Pchnąć w tę łódź jeża lub ośm skrzyń fig, rzekł żeglarz, patrząc na zatokę. ",
    u"Ćma świeci nocą, gdy księżyc znika za chmurami nad starym młynem. ",
};

class Editor {
public:
    // pages * 9 paragraphs of four sentences, or (paragraphChars > 0) one paragraph of about that
    // many characters between a short one before and after it (alone: the only paragraph).
    // opened: laid out as the editor lays a document out after opening it, the pages of the
    // first screen before the rest, which waits for the steps that follow.
    explicit Editor(int pages, int paragraphChars = 0, bool alone = false, bool opened = false)
        : canvas(600, 600), env(&canvas, 600, 96)
    {
        engine = std::make_unique<TWPRTFEnginePaint>();
        doc = engine->RTFData();
        doc->Props()->SetEnvironment(&env);
        doc->Props()->UpdateResolution(false);
        body = engine->BodyText();
        if (paragraphChars > 0) {
            std::u16string text;
            for (int s = 0; int(text.size()) < paragraphChars; ++s) text += kSentences[s % 4];
            TParagraph* p = body->GetFirstPar();
            if (!alone) {
                p->AppendText(u"Wstęp.", 0);
                p = p->InsertNextPar(new TParagraph(body, doc->Props()));
            }
            p->AppendText(text, 0);
            p->IncludeState(wpps::NeedsReformat);
            if (!alone) p->InsertNextPar(new TParagraph(body, doc->Props()))->AppendText(u"Koniec.", 0);
            pars.push_back(p);
            pages = 0;
        }
        for (int i = 0; i < pages * 9; ++i) {
            TParagraph* p =
                pars.empty() ? body->GetFirstPar() : pars.back()->InsertNextPar(new TParagraph(body, doc->Props()));
            for (int s = 0; s < 4; ++s) p->AppendText(kSentences[(i + s) % 4], 0);
            p->IncludeState(wpps::NeedsReformat);
            pars.push_back(p);
        }
        engine->ScreenResolution = 96;
        engine->VisibleWidth = 1000;
        engine->VisibleHeight = 800;
        engine->OnNotify = [this](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam&) {
            if (code != wpnTextTyped) return;
            const size_t before = PagesOf(*body).Pages.size();
            e.ActiveText()->Reformat(doc->ReformatStartPage, doc->ReformatStopPage);
            if (PagesOf(*body).Pages.size() != before) {
                e.BuildPageTable();
                e.ArrangePages();
            }
        };
        engine->SetActiveText(body);
        if (opened)
            engine->ReformatAllFirstPages(true, false, engine->VisibleHeight);
        else
            engine->ReformatAll(true, false);
        engine->BuildPageTable();
        engine->ArrangePages();
        doc->Cursor().SetActiveBlock(body);
    }
    int32_t Pages() { return int32_t(PagesOf(*body).Pages.size()); }

    TRecordingCanvas canvas;
    TWPMeasureEnvironment env;
    std::unique_ptr<TWPRTFEnginePaint> engine;
    TWPRTFDataCollection* doc = nullptr;
    TWPRTFDataBlock* body = nullptr;
    std::vector<TParagraph*> pars;
};

// Types a letter and takes it back by turns where the caret stands, with the caret rectangle a
// key's screen update asks for.
void TypeAndTakeBack(benchmark::State& state, Editor& e)
{
    bool type = true;
    int32_t x = 0, y = 0, w = 0, h = 0;
    for (auto _ : state) {
        e.engine->InputString(type ? "x" : "\b", true, 1252);
        e.engine->GetCaretRect(x, y, w, h);
        type = !type;
    }
    benchmark::DoNotOptimize(x + y + w + h);
}

void BM_KeystrokeInTheMiddle(benchmark::State& state)
{
    Editor e(int(state.range(0)));
    TParagraph* middle = e.pars[e.pars.size() / 2];
    e.doc->Cursor().MoveToParagraph(middle, 40, false, true);
    TypeAndTakeBack(state, e);
    state.counters["pages"] = e.Pages();
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_KeyAtTheEndOfALongParagraph(benchmark::State& state)
{
    Editor e(0, int(state.range(0)));
    TParagraph* par = e.pars.front();
    e.doc->Cursor().MoveToParagraph(par, par->CharCount(), false, true);
    TypeAndTakeBack(state, e);
    state.counters["pages"] = e.Pages();
    state.counters["chars"] = par->CharCount();
}
BENCHMARK(BM_KeyAtTheEndOfALongParagraph)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KeyInADocumentOfOneLongParagraph(benchmark::State& state)
{
    Editor e(0, int(state.range(0)), true);
    TParagraph* par = e.pars.front();
    e.doc->Cursor().MoveToParagraph(par, par->CharCount(), false, true);
    TypeAndTakeBack(state, e);
    state.counters["pages"] = e.Pages();
    state.counters["chars"] = par->CharCount();
}
BENCHMARK(BM_KeyInADocumentOfOneLongParagraph)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

// One edit in a long paragraph laid out as after opening (the pages after it still to be laid
// out in steps): each iteration opens a new document (not timed) and times the edit with the
// caret rectangle after it. The join follows a Return whose layout steps have all been taken.
enum LongParagraphEdit { kFirstKey, kKeyInTheMiddle, kReturnInTheMiddle, kJoinByBackspace };

void BM_LongParagraphEditAfterOpening(benchmark::State& state)
{
    const auto edit = LongParagraphEdit(state.range(0));
    int32_t x = 0, y = 0, w = 0, h = 0, pages = 0, chars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Editor>(0, int(state.range(1)), false, true);
        TParagraph* par = e->pars.front();
        TWPRTFDataCursor& c = e->doc->Cursor();
        // The first key goes where the caret stands after opening: the start of the text.
        if (edit == kFirstKey) c.MoveToParagraph(e->body->GetFirstPar(), 0, false, true);
        else c.MoveToParagraph(par, par->CharCount() / 2, false, true);
        if (edit == kJoinByBackspace) {
            e->engine->InputString("\r", true, 1252);
            e->engine->FinishLayout();
        }
        state.ResumeTiming();
        const char* key = edit == kReturnInTheMiddle ? "\r" : edit == kJoinByBackspace ? "\b" : "x";
        e->engine->InputString(key, true, 1252);
        e->engine->GetCaretRect(x, y, w, h);
        state.PauseTiming();
        pages = e->Pages();
        chars = par->CharCount();
        e.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(x + y + w + h);
    state.counters["pages"] = pages;
    state.counters["chars"] = chars;
}
BENCHMARK(BM_LongParagraphEditAfterOpening)
    ->ArgNames({"edit", "chars"})
    ->ArgsProduct({{kFirstKey, kKeyInTheMiddle, kReturnInTheMiddle, kJoinByBackspace}, {1000000, 4000000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_HitTestFromAWindowPoint(benchmark::State& state)
{
    Editor e(int(state.range(0)));
    TParagraph* middle = e.pars[e.pars.size() / 2];
    e.doc->Cursor().MoveToParagraph(middle, 40, false, true);
    int32_t cx = 0, cy = 0, w = 0, h = 0;
    e.engine->ShowCursor();
    e.engine->GetCaretRect(cx, cy, w, h);
    int32_t found = 0;
    for (auto _ : state) {
        int32_t x = cx + 1, y = cy + h / 2;
        const int32_t page = e.engine->ScreenToPage(x, y, true);
        int32_t sizer = 0, pos = 0;
        TWPTextObj* object = nullptr;
        uint16_t area = 0;
        TParagraph* par = nullptr;
        TWPRTFDataBlock* block = nullptr;
        e.engine->GetPositionAtXY(page, x, 0, true, sizer, object, area, pos, par, block, y);
        found += par == middle && pos == 40;
    }
    if (found == 0) state.SkipWithError("the hit test missed the caret's character");
    state.counters["pages"] = e.Pages();
}
BENCHMARK(BM_HitTestFromAWindowPoint)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ov
