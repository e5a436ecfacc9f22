// Tables and painting: a long Polish document with a table on every page laid out on the Qt
// canvas at 600 dpi (full reformat, and an edit in a cell with its partial reformat), and one
// dense page with a table painted into a 96-dpi and a 300-dpi image and into a PDF file.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <memory>
#include <string>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/attr_cache.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {
namespace {

// Fills documents with text and tables, lays them out at 600 dpi, and times the layout, a small
// edit or the painting of one page. Document ties a measuring canvas to an engine through its
// environment; each benchmark declares that canvas before the Document, so it is destroyed after
// it. ReformatAll has to run before pages are counted, looked up or painted, because the page list
// comes from the layout. Painting goes to a second canvas with its own resolution, apart from the
// measuring one.
const char16_t* const kSentences[] = {
    u"Zażółć gęślą jaźń, powiedział Grzegorz Brzęczyszczykiewicz i wyszedł z domu. ",
    u"W Szczebrzeszynie chrząszcz brzmi w trzcinie, a trzcina słynie z tego Szczebrzeszyn. ",
    u"Pchnąć w tę łódź jeża lub ośm skrzyń fig, rzekł żeglarz, patrząc na zatokę. ",
};

// Qt needs an application object before fonts and text can be used. It keeps references to argc
// and argv, so these are static too. An application that already exists is left in place, and one
// made here is not deleted.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_paint";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

// Per page: five paragraphs of text and a table of 8 rows of 3 cells (about 2 kB).
class Document {
public:
    Document(TCanvas& canvas, int pages) : env(&canvas, 600, 96)
    {
        engine = std::make_unique<TWPRTFEnginePaint>();
        doc = engine->RTFData();
        doc->Props()->SetEnvironment(&env);
        doc->Props()->UpdateResolution(false);
        TWPRTFProps& props = *doc->Props();
        TWPCharAttrRecord r;
        r.Set(WPAT::CharFont, uint16_t(props.AddFontName("Liberation Sans")));
        r.Set(WPAT::CharFontSize, 1000);
        const uint32_t word = uint32_t(props.AttrCache().AddRecord(r));
        body = engine->BodyText();
        for (int page = 0; page < pages; ++page) {
            for (int i = 0; i < 5; ++i) {
                // PeekFirstPar is null only while the body has no paragraph; GetFirstPar then
                // supplies the first one, and later rounds append.
                TParagraph* p = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
                // Each paragraph gets all three sentences, starting one further on each time: 0,
                // 1, 2 for i = 0, then 1, 2, 0 for i = 1.
                for (int s = 0; s < 3; ++s) p->AppendText(kSentences[(i + s) % 3], word);
                p->IncludeState(wpps::NeedsReformat);
            }
            TParagraph* table = body->AppendPar(true);
            table->SetParagraphType(wpptTable);
            for (int row = 0; row < 8; ++row) {
                auto* rp = new TParagraph(body, doc->Props());
                rp->SetParagraphType(wpptRow);
                table->AppendChild(rp);
                for (int c = 0; c < 3; ++c) {
                    auto* cell = new TParagraph(body, doc->Props());
                    cell->IncludeState(wpps::IsCell);
                    cell->SetAttr(WPAT::BorderFlags, 15);
                    rp->AppendChild(cell);
                    cell->AppendText(kSentences[(row + c) % 3], word);
                    cell->IncludeState(wpps::NeedsReformat);
                    // Kept in building order, 24 to a table: row r, column c of table t is at t *
                    // 24 + r * 3 + c.
                    cells.push_back(cell);
                }
            }
        }
        engine->SetActiveText(body);
    }
    int32_t Pages() { return int32_t(PagesOf(*body).Pages.size()); }

    // Declared before engine, so it is destroyed after the engine whose properties were given its
    // address.
    TWPMeasureEnvironment env;
    std::unique_ptr<TWPRTFEnginePaint> engine;
    TWPRTFDataCollection* doc = nullptr;
    TWPRTFDataBlock* body = nullptr;
    std::vector<TParagraph*> cells;
};

// Gives the canvas that text is measured on. Nothing here paints to it, so 16 by 16 pixels are
// enough; what matters is the 600 dpi, which must agree with the environment in Document.
std::unique_ptr<TCanvas> MakeCanvas(bool qt)
{
    if (!qt) return std::make_unique<TRecordingCanvas>(600, 600);
    EnsureApp();
    return std::make_unique<TQtImageCanvas>(TSize {16, 16}, 600, 600);
}

void BM_TableFullReformat(benchmark::State& state)
{
    auto canvas = MakeCanvas(state.range(1) != 0);
    Document d(*canvas, int(state.range(0)));
    for (auto _ : state) {
        // Cleared in every round, so that no round profits from fonts cached by the one before.
        d.doc->Props()->FontCache().Clear();
        d.engine->ReformatAll(true, false);
    }
    state.counters["pages"] = d.Pages();
    // Inverting the rate gives time per page: 100 pages in 10 ms are 10,000 pages a second, or
    // 0.0001 s each, shown as 100u.
    state.counters["us_per_page"] = benchmark::Counter(
        double(d.Pages()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TypeInCellAndPartialReformat(benchmark::State& state)
{
    auto canvas = MakeCanvas(state.range(1) != 0);
    Document d(*canvas, int(state.range(0)));
    d.engine->ReformatAll(true, false);
    // With 100 pages there are 2400 cells, and this is number 1200: the first cell of table 50,
    // counted from 0.
    TParagraph* cell = d.cells[d.cells.size() / 2];
    bool insert = true;
    for (auto _ : state) {
        // Insertion and deletion at the same position take turns, so the text does not grow with
        // the number of rounds.
        if (insert)
            cell->InsertText(5, u"x", 0);
        else
            cell->DeleteChar(5);
        insert = !insert;
        const int32_t page = cell->GetPageIndexOfLine(0);
        // Starts one page before the cell's, but not below 0: page 50 gives 49 and 53, page 0
        // gives 0 and 3.
        d.body->Reformat(std::max(0, page - 1), page + 3);
    }
    state.counters["pages"] = d.Pages();
}

// One page of the document painted into an image at the given resolution (one page of text
// and a table of 24 bordered cells).
void BM_PaintPageToImage(benchmark::State& state)
{
    auto canvas = MakeCanvas(true);
    Document d(*canvas, 3);
    d.engine->ReformatAll(true, false);
    TWPVirtPage& page = *PagesOf(*d.body).Pages[1];
    const int32_t dpi = int32_t(state.range(0));
    // Page sizes are in twips, 1440 to the inch: a width of 12240 becomes 816 pixels at 96 dpi and
    // 2550 at 300.
    const int32_t w = MulDiv(page.PageWidth, dpi, 1440), h = MulDiv(page.PageHeight, dpi, 1440);
    TQtImageCanvas image(TSize {w, h}, dpi, dpi);
    for (auto _ : state) d.engine->PaintPage(-1, 0, 0, w, h, image, 0, dpi, dpi, -1, -1, 16, &page);
    state.counters["lines"] = page.LineCount;
}

void BM_PaintPageToPdf(benchmark::State& state)
{
    auto canvas = MakeCanvas(true);
    Document d(*canvas, 3);
    d.engine->ReformatAll(true, false);
    TWPVirtPage& page = *PagesOf(*d.body).Pages[1];
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setResolution(600);
        pdf.setPageSize(
            QPageSize(QSizeF(page.PageWidth / 1440.0 * 25.4, page.PageHeight / 1440.0 * 25.4), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            // The inner scope destroys the canvas before the buffer's size is read. WidthPx and
            // HeightPx fit unscaled, as layout and PDF both use 600 dpi.
            TQtCanvas pdfCanvas(pdf, 600, 600);
            d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, pdfCanvas, PaintMode(wppInPaintForPDF), 600, 600,
                                -1, -1, 16, &page);
        }
        benchmark::DoNotOptimize(out.size());
    }
}

BENCHMARK(BM_TableFullReformat)->ArgsProduct({{100, 1000, 3000}, {1}})->Unit(benchmark::kMillisecond);
// The second argument 0 selects the recording canvas, for comparison with the Qt runs above.
BENCHMARK(BM_TableFullReformat)->ArgsProduct({{100, 1000}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeInCellAndPartialReformat)->ArgsProduct({{100, 1000, 3000}, {1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPageToImage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPageToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
