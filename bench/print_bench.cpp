// Printing as a person meets it: a document of 10, 50 or 200 full text pages printed once to
// the PDF printer, from the first sheet to the written file. Each size runs once (run one size
// per process, --benchmark_filter, for a cold start); the goal is under 50 ms per page.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "platform/qt/printer_service.h"

using namespace ov;

namespace {

// About pages pages of A4 text: Polish words, bold and italic runs, a small table each page.
std::string Rtf(int pages)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}"
                      "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\\fs22 ";
    for (int p = 0; p < pages; ++p) {
        rtf += "{\\f1\\fs32\\b Rozdzia\\'b3 " + std::to_string(p + 1) + "}\\par ";
        for (int i = 0; i < 9; ++i)
            rtf += "Akapit " + std::to_string(i) +
                " z tekstem kt\\'f3ry wype\\'b3nia kilka linii strony, {\\b pogrubiony} i {\\i pochylony}, aby "
                "uk\\'b3ad mia\\'b3 co \\'b3ama\\'e6 na linie i strony; za\\'bf\\'f3\\'b3\\'e6 g\\'eal\\'b9 ja\\'9f\\'f1 "
                "i jeszcze kilka s\\'b3\\'f3w, \\'bfeby akapit by\\'b3 d\\'b3u\\'bfszy.\\par ";
        rtf += "\\trowd\\cellx3000\\cellx6000\\cellx9000 Kom\\'f3rka A\\cell Kom\\'f3rka B\\cell 1234,56\\cell\\row "
               "\\pard\\page ";
    }
    return rtf + "}";
}

void BM_PrintToPdf(benchmark::State& state)
{
    bench::EnsureEditorApp();
    const int pages = int(state.range(0));
    TQtPrinterService pdf;
    pdf.SetPrinter(TPrinterService::kPdfPrinter);
    TVOZadezEnviroment* env = EditorEnvironment();
    TPrinterService* before = env->SetPrinterService(&pdf);
    const std::string path = (std::filesystem::temp_directory_path() / "ov_bench_print.pdf").string();
    pdf.SetOutputFile(path);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    ed->LoadFromString(Rtf(pages), "RTF");
    ed->ReformatAll(false, false);
    const int32_t count = ed->PageCount();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!ed->PrintPages(1, count)) state.SkipWithError("a page did not print");
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    state.counters["pages"] = count;
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(path));
    state.counters["ms_per_page"] = seconds * 1000 / (double(count) * double(state.iterations()));
    env->SetPrinterService(before);
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrintToPdf)->Arg(10)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
