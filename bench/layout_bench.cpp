// Layout of a long Polish document (three fonts, indented and spaced paragraphs, header and
// footer with page fields) on the recording canvas and on the Qt canvas at 600 dpi: the full
// reformat, and one typed character mid-document with the partial reformat of its page - 1 to
// + 3. Counters give the pages and the cost per page.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>
#include <string>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {
namespace {

// Four different sentences against three looks: the pairing of sentence and look repeats only
// every 12 paragraphs.
const char16_t* const kSentences[] = {
    u"Zażółć gęślą jaźń, powiedział Grzegorz Brzęczyszczykiewicz i wyszedł z domu. ",
    u"W Szczebrzeszynie chrząszcz brzmi w trzcinie, a trzcina słynie z tego Szczebrzeszyn. ",
    u"Pchnąć w tę łódź jeża lub ośm skrzyń fig, rzekł żeglarz, patrząc na zatokę. ",
    u"Ćma świeci nocą, gdy księżyc znika za chmurami nad starym młynem. ",
};

// The canvas passed in must outlive the object. env is declared before engine, so it is built
// first and destroyed last, because the engine's properties are given its address. The raw
// pointers in doc, body and pars belong to the engine's document and are valid only as long as
// engine is.
class Document {
public:
    Document(TCanvas& canvas, int pages) : env(&canvas, 600, 96)
    {
        engine = std::make_unique<TWPRTFEnginePaint>();
        doc = engine->RTFData();
        doc->Props()->SetEnvironment(&env);
        doc->Props()->UpdateResolution(false);
        TWPRTFProps& props = *doc->Props();
        const int32_t fonts[3] = {props.AddFontName("Liberation Sans"), props.AddFontName("Liberation Serif"),
                                  props.AddFontName("DejaVu Sans")};
        uint32_t words[3];
        for (int i = 0; i < 3; ++i) {
            TWPCharAttrRecord r;
            r.Set(WPAT::CharFont, uint16_t(fonts[i]));
            r.Set(WPAT::CharFontSize, uint16_t(1000 + 100 * i));
            words[i] = uint32_t(props.AttrCache().AddRecord(r));
        }
        body = engine->BodyText();
        // About 45 lines of 60 characters make a page: 2 kB of text.
        const int paragraphs = pages * 9;
        // The four sentences come to about 300 characters, so nine paragraphs make about 2,700, or
        // 45 lines of 60. The page count asked for is thus an estimate; Pages() gives the real
        // one.
        for (int i = 0; i < paragraphs; ++i) {
            TParagraph* p = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
            // Steps of 7 and 11 share no factor, so indent and spacing meet only in every 77th
            // paragraph (0, 77, 154) and otherwise vary apart.
            if (i % 7 == 0) p->SetAttr(WPAT::IndentLeft, 360);
            if (i % 11 == 0) p->SetAttr(WPAT::SpaceBefore, 120);
            // Paragraph 1 takes sentences 1, 2, 3, 0 in looks 1, 2, 0, 1, so the font changes at
            // each sentence and lines mix fonts.
            for (int s = 0; s < 4; ++s) p->AppendText(kSentences[(i + s) % 4], words[(i + s) % 3]);
            p->IncludeState(wpps::NeedsReformat);
            pars.push_back(p);
        }
        for (TWPPagePropertyKind kind : {wpIsHeader, wpIsFooter}) {
            TWPRTFDataBlock* b = doc->AddBlock(kind, wpraOnAllPages, "");
            TParagraph* p = b->GetFirstPar();
            p->AppendText(u"Strona ", 0);
            // Inserted at CharCount(), the end of the text so far, so the pieces read in order:
            // "Strona", page, "z", page count.
            TWPTextObj* page = InsertNewTextObj(*p, p->CharCount(), wpobjTextObject, false, false, 0);
            page->SetName("PAGE");
            p->AppendText(u" z ", 0);
            TWPTextObj* count = InsertNewTextObj(*p, p->CharCount(), wpobjTextObject, false, false, 0);
            count->SetName("NUMPAGES");
        }
        engine->SetActiveText(body);
    }
    int32_t Pages() { return int32_t(PagesOf(*body).Pages.size()); }

    TWPMeasureEnvironment env;
    std::unique_ptr<TWPRTFEnginePaint> engine;
    TWPRTFDataCollection* doc = nullptr;
    TWPRTFDataBlock* body = nullptr;
    std::vector<TParagraph*> pars;
};

std::unique_ptr<TCanvas> MakeCanvas(bool qt)
{
    // The recording case returns before any Qt application is created.
    if (!qt) return std::make_unique<TRecordingCanvas>(600, 600);
    // Qt keeps references to argc and argv for the life of the application, hence static storage.
    static int argc = 1;
    static char name[] = "bench_layout";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process; the static makes it once and later cases reuse
    // it.
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    return std::make_unique<TQtImageCanvas>(TSize {16, 16}, 600, 600);
}

void BM_FullReformat(benchmark::State& state)
{
    // Declared before the document so that it is destroyed after it.
    auto canvas = MakeCanvas(state.range(1) != 0);
    Document d(*canvas, int(state.range(0)));
    for (auto _ : state) {
        // Without this only the first iteration would start with an empty font cache, and the
        // average would depend on the iteration count.
        d.doc->Props()->FontCache().Clear();
        d.engine->ReformatAll(true, false);
    }
    state.counters["pages"] = d.Pages();
    // The inverted rate is time per page: 6 s over 10 iterations of 300 pages gives 2 ms.
    state.counters["us_per_page"] = benchmark::Counter(
        double(d.Pages()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TypeAndPartialReformat(benchmark::State& state)
{
    auto canvas = MakeCanvas(state.range(1) != 0);
    Document d(*canvas, int(state.range(0)));
    // The partial reformat needs a finished layout to start from, and the page lookup below reads
    // it.
    d.engine->ReformatAll(true, false);
    TParagraph* p = d.pars[d.pars.size() / 2];
    bool insert = true;
    for (auto _ : state) {
        // Typing and taking it back again keeps the document the same size across iterations.
        if (insert)
            p->InsertText(10, u"x", 0);
        else
            p->DeleteChar(10);
        insert = !insert;
        // Looked up after each edit, since the paragraph may have moved to another page.
        const int32_t page = p->GetPageIndexOfLine(0);
        // On page 0 the lower bound is held at 0 instead of -1.
        d.body->Reformat(std::max(0, page - 1), page + 3);
    }
    state.counters["pages"] = d.Pages();
}

// The first list is the pages asked for, the second the canvas: 0 recording, 1 Qt.
BENCHMARK(BM_FullReformat)->ArgsProduct({{100, 300, 1000, 3000}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReformat)->ArgsProduct({{100, 1000}, {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAndPartialReformat)->ArgsProduct({{100, 300, 1000, 3000}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAndPartialReformat)->ArgsProduct({{1000}, {1}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ov
