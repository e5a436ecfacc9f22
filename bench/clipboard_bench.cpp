// The clipboard adapter moving 10 MB of text and of HTML: a copy (the writer's bytes offered on
// the clipboard) and a paste (the bytes taken back for the reader), in MB/s, under the offscreen
// platform. Each iteration is one copy or one paste.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "platform/qt/clipboard_adapter.h"

namespace {

using ov::TClipboardContent;
using ov::TClipboardOffer;
using ov::TClipFormat;

constexpr size_t kBytes = 10 * 1024 * 1024;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_clipboard";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// 10 MB of Polish text as the UNICODE writer makes it (UTF-16 little-endian), or as HTML.
std::string Payload(TClipFormat format)
{
    const std::u16string line = u"Zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig.\r\n";
    std::string out;
    while (out.size() < kBytes) {
        if (format == TClipFormat::Html) {
            out += "<p>Zażółć gęślą jaźń, <b>pchnąć</b> w tę łódź jeża lub ośm skrzyń fig.</p>\n";
        } else {
            for (char16_t c : line) out += char(c & 0xFF), out += char(c >> 8);
        }
    }
    out.resize(kBytes & ~size_t(1));
    return out;
}

void Copy(benchmark::State& state, TClipFormat format)
{
    App();
    const std::string bytes = Payload(format);
    for (auto _ : state) {
        TClipboardOffer offer;
        offer.Set(format, bytes);
        ov::SetClipboard(offer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Paste(benchmark::State& state, TClipFormat format)
{
    App();
    const std::string bytes = Payload(format);
    TClipboardOffer offer;
    offer.Set(format, bytes);
    ov::SetClipboard(offer);
    for (auto _ : state) {
        const TClipboardContent content(&ov::ClipboardData());
        const std::string got = content.Get(format);
        if (got.size() != bytes.size()) state.SkipWithError("the paste lost bytes");
        benchmark::DoNotOptimize(got.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_CopyText10MB(benchmark::State& state) { Copy(state, TClipFormat::UnicodeText); }
void BM_PasteText10MB(benchmark::State& state) { Paste(state, TClipFormat::UnicodeText); }
void BM_CopyHtml10MB(benchmark::State& state) { Copy(state, TClipFormat::Html); }
void BM_PasteHtml10MB(benchmark::State& state) { Paste(state, TClipFormat::Html); }
BENCHMARK(BM_CopyText10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteText10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyHtml10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteHtml10MB)->Unit(benchmark::kMillisecond);

}  // namespace
