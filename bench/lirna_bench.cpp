// Lirna as a person meets it: a file opened through the main window (the loading chain, the
// repairs, the window and its first painted page), the layout of the rest in the background,
// and the autosave of the modified document.
// Each case is meant to run in a fresh process that opens the file once:
//   bench_lirna --benchmark_filter='BM_LirnaOpen/3000$'
// us_per_page is the figure to compare across sizes.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "lirna/hyperlinks.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"

using namespace ov;

namespace {

// A private home, so that the settings, recent files and backups are the benchmark's own.
const std::filesystem::path& BenchHome()
{
    static const std::filesystem::path home = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("ov_bench_lirna_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        return path;
    }();
    return home;
}

struct TLirna {
    std::unique_ptr<lirna::TWPMainForm> form;
    explicit TLirna(bool detectLinks = true)
    {
        BenchHome();
        bench::EnsureEditorApp();
        lirna::SetLirnaSettingsFile();
        lirna::StartWordEngine();
        form = std::make_unique<lirna::TWPMainForm>();
        form->DetectHyperlinks = detectLinks;
        form->resize(1280, 900);
        form->show();
        QApplication::processEvents();
    }
    ~TLirna()
    {
        for (lirna::TWPMDIChild* child : form->Children()) child->WPRichText1().SetModified(false);
        form.reset();
        std::error_code ignored;
        std::filesystem::remove_all(BenchHome(), ignored);
    }
};

// About 25 of the paragraphs fill a page; 0 pages: as many as make 5 MB. The file is written
// before the timing.
std::string WritePages(int pages)
{
    const std::string path = (BenchHome() / ("pages-" + std::to_string(pages) + ".rtf")).string();
    std::string rtf;
    if (pages > 0)
        rtf = bench::WrappingParagraphsRtf(pages * 25);
    else
        for (int n = 20000; rtf.size() < 5'000'000; n += 2000) rtf = bench::WrappingParagraphsRtf(n);
    // One paragraph in ten names a web and a mail address, for the link detection of opening.
    const std::string end = "\\par ";
    const std::string addresses = " Strona www.orvella.pl i poczta biuro@orvella.pl.";
    int n = 0;
    for (size_t at = rtf.find(end); at != std::string::npos; at = rtf.find(end, at + end.size()))
        if (++n % 10 == 0) {
            rtf.insert(at, addresses);
            at += addresses.size();
        }
    std::ofstream(path, std::ios::binary) << rtf;
    return path;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Opens through the main window and paints the first screen.
lirna::TWPMDIChild* OpenAndPaint(TLirna& lirna, const std::string& path)
{
    lirna::TWPMDIChild* child = lirna.form->OpenDocument(path, false, false);
    // What the event loop would deliver before the first paint: the editor's notifications,
    // the after-load event with the link detection among them.
    QApplication::processEvents();
    TWPCustomRtfEdit::ProcessPostedNotifications();
    child->WPRichText1().viewport()->repaint();
    return child;
}

// The links of the body: pairs of hyperlink markers.
int CountLinks(TWPRichText& editor)
{
    int markers = 0;
    if (editor.BodyText() == nullptr) return 0;
    for (TParagraph* par = editor.BodyText()->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        if (par->HasObjects())
            for (int32_t pos = 0; pos < par->CharCount(); ++pos)
                if (const auto* object = dynamic_cast<const TWPTextObj*>(par->ObjectAt(pos)))
                    if (object->ObjType == wpobjHyperlink) ++markers;
    return markers / 2;
}

void BM_LirnaOpen(benchmark::State& state)
{
    TLirna lirna;
    const int pages = int(state.range(0));
    const std::string path = WritePages(pages);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lirna::TWPMDIChild* child = OpenAndPaint(lirna, path);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        // Read before PageCount(), which lays out the rest.
        state.counters["pages_at_paint"] = child->WPRichText1().Memo().DisplayedPageCount();
        const int32_t laidOut = child->WPRichText1().PageCount();
        state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
        state.counters["pages"] = laidOut;
        state.counters["links"] = CountLinks(child->WPRichText1());
        state.counters["us_per_page"] = seconds * 1e6 / std::max(1, pages > 0 ? pages : laidOut);
    }
}
BENCHMARK(BM_LirnaOpen)->Arg(0)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The rest of the layout after the first screen, as the window's event loop runs it in steps
// between the user's input, with the page table and the scroll bars after each step: the cost
// per page must stay flat as the document grows.
void BM_LirnaLayOutToTheEnd(benchmark::State& state)
{
    TLirna lirna;
    const int pages = int(state.range(0));
    const std::string path = WritePages(pages);
    for (auto _ : state) {
        TWPRichText& editor = OpenAndPaint(lirna, path)->WPRichText1();
        const auto start = std::chrono::steady_clock::now();
        for (int64_t rounds = 0; editor.Memo().LayoutUnfinished(); ++rounds) {
            if (rounds > 100'000'000) throw std::runtime_error("the layout does not finish");
            QApplication::processEvents();
            TWPCustomRtfEdit::ProcessPostedNotifications();
        }
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        const int32_t laidOut = editor.Memo().DisplayedPageCount();
        state.counters["pages"] = laidOut;
        state.counters["us_per_page"] = seconds * 1e6 / std::max(1, laidOut);
    }
}
BENCHMARK(BM_LirnaLayOutToTheEnd)->Arg(0)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The link detection that opening runs, alone: the same file opened without it, then the pass
// over the whole text.
void BM_LirnaDetectLinks(benchmark::State& state)
{
    TLirna lirna(false);
    const int pages = int(state.range(0));
    lirna::TWPMDIChild* child = OpenAndPaint(lirna, WritePages(pages));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int links = lirna::DetectLoadedHyperlinks(child->WPRichText1());
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        state.counters["links"] = links;
        state.counters["us_per_page"] = seconds * 1e6 / std::max(1, pages > 0 ? pages : child->WPRichText1().PageCount());
    }
}
BENCHMARK(BM_LirnaDetectLinks)->Arg(0)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The autosave of a modified document: the whole document written in the native format to
// the backup beside it, then renamed over it.
void BM_LirnaAutoSave(benchmark::State& state)
{
    TLirna lirna;
    const int pages = int(state.range(0));
    lirna::TWPMDIChild* child = OpenAndPaint(lirna, WritePages(pages));
    child->WPRichText1().InputString("Zmiana ");
    // Autosave writes only a modified document.
    child->WPRichText1().SetModified(true);
    const int32_t count = std::max(1, pages > 0 ? pages : child->WPRichText1().PageCount());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!child->AutoSave()) state.SkipWithError("autosave failed");
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        state.counters["us_per_page"] = seconds * 1e6 / count;
        // Then the native writer alone, into memory: the autosave less this is the file
        // system's part (the write, the flush, the rename).
        const auto writing = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(child->WPRichText1().SaveToString("WPT"));
        state.counters["writer_ms"] = Seconds(writing) * 1e3;
    }
    std::error_code error;
    state.counters["backup_MB"] = double(std::filesystem::file_size(child->BackupFileName(), error)) / (1 << 20);
}
BENCHMARK(BM_LirnaAutoSave)->Arg(0)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A table of a header row and Rows records of five columns, one cell of two paragraphs.
std::string WriteMergeData(int rows)
{
    const std::string path = (BenchHome() / ("merge-" + std::to_string(rows) + ".rtf")).string();
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Dane\\par ";
    auto row = [&rtf](const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                      const std::string& e) {
        rtf += "\\trowd\\cellx1800\\cellx3600\\cellx5400\\cellx7200\\cellx9000 ";
        for (const std::string* cell : {&a, &b, &c, &d, &e}) rtf += *cell + "\\cell ";
        rtf += "\\row ";
    };
    row("Imi\\u281?", "Nazwisko", "Ulica", "Miasto", "Opis");
    for (int i = 0; i < rows; ++i)
        row("Za\\u380?\\u243?\\u322?\\u263? " + std::to_string(i), "G\\u281?\\u347?li\\u324?ska",
            "ul. \\u377?r\\u243?dlana " + std::to_string(i % 90), "\\u321?\\u243?d\\u378?\\par 90-" + std::to_string(100 + i % 900),
            "Klient numer " + std::to_string(i) + ", sta\\u322?y od roku " + std::to_string(1990 + i % 30));
    rtf += "\\pard Koniec.\\par}";
    std::ofstream(path, std::ios::binary) << rtf;
    return path;
}

// The data of a letter's mail merge: the data document read, its first table made into
// records, the panel's field list filled and the letter's five fields showing the first record.
void BM_LirnaLoadMergeData(benchmark::State& state)
{
    TLirna lirna;
    const int rows = int(state.range(0));
    const std::string data = WriteMergeData(rows);
    lirna::TWPMDIChild* child = OpenAndPaint(lirna, "");
    for (const char* name : {"Imię", "Nazwisko", "Ulica", "Miasto", "Opis"}) {
        child->WPRichText1().InputString(std::string(name) + ": ");
        child->InsertMergeField(name);
        child->WPRichText1().InputString("\r");
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!child->LoadMailMergeData(data)) state.SkipWithError("the data did not load");
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        state.counters["records"] = child->tabMT ? child->tabMT->RecordCount() : 0;
        state.counters["file_kB"] = double(std::filesystem::file_size(data)) / 1024;
        state.counters["us_per_record"] = seconds * 1e6 / rows;
    }
}
BENCHMARK(BM_LirnaLoadMergeData)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
