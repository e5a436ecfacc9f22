// The print preview of a sheet of 100 pages as the user meets it: opening it paginates the sheet
// as printing does and paints the first page at the zoom; "next" paints the next page. Once per
// process.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/print_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

ov::TPrinterSettings A4()
{
    ov::TPrinterSettings s;
    s.DeviceName = ov::TPrinterService::kPdfPrinter;
    s.Fields = ov::DM_PAPERSIZE | ov::DM_ORIENTATION;
    s.PaperSize = 9;
    s.Orientation = 1;
    return s;
}

void BM_PreviewPageOfHundredPages(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_rubrikant_preview";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    ov::TFakePrinterService printer;
    ov::grid::TGridWorkbook book;
    book.SetCellText(1, 1, u"x");
    // The rows and columns of a page, from a sheet of more.
    int32_t pageRows = 0, pageCols = 0;
    {
        ov::grid::TGridWorkbook probe;
        probe.SetCellText(200, 40, u"x");
        const ov::grid::TPrintPage first = probe.GetPrintPages().Pages.at(0);
        pageRows = first.Row2 - first.Row1 + 1;
        pageCols = first.Col2 - first.Col1 + 1;
    }
    // 50 bands of rows, 2 of columns.
    const int32_t rows = pageRows * 50, cols = pageCols * 2;
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
            if (c % 3 == 0)
                book.SetCellText(r, c, u"tekst " + ov::Utf8ToUtf16(std::to_string(r % 97)));
            else
                book.SetCellNumber(r, c, r * 0.5 + c);
        }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ov::rubrikant::TFPrintPreview preview(book, printer, A4());
        if (state.range(0) > 0) {
            const Clock::time_point again = Clock::now();
            if (state.range(0) == 1)
                preview.Next();
            else
                preview.PaintPage();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - again).count());
        } else {
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
        if (preview.Image().isNull()) state.SkipWithError("no page painted");
        state.counters["pages"] = preview.PageCount();
    }
    state.counters["cells"] = double(rows) * cols;
}
// 0: opening the preview (the sheet paginated, the first page painted); 1: the next page; 2: the
// first page painted again.
BENCHMARK(BM_PreviewPageOfHundredPages)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
