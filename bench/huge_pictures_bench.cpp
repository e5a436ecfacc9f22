// A document of ten huge pictures, each a valid 16384 x 16384 bilevel PNG of about 32 kB shown at
// one inch (a 650 kB RTF file): opened, laid out and its first page painted into a 96-dpi image,
// in a fresh child each time. The first page should be on the screen in seconds, within a few
// hundred megabytes, however large the pictures are decoded.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/forked_child.h"
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {
namespace {

constexpr uint32_t kSide = 16384;
constexpr int kPictures = 10;

void Put32(std::vector<uint8_t>& out, uint32_t n)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(n >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    Put32(out, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A bilevel PNG of kSide x kSide pixels in stripes (every row alike, so it packs to ~32 kB).
std::vector<uint8_t> HugePng()
{
    const size_t rowBytes = kSide / 8;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * kSide);
    for (uint32_t y = 0; y < kSide; ++y) {
        raw.push_back(0);
        for (size_t x = 0; x < rowBytes; ++x) raw.push_back(x % 64 < 32 ? 0x00 : 0xFF);
    }
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> idat(packed);
    compress2(idat.data(), &packed, raw.data(), uLong(raw.size()), 9);
    idat.resize(packed);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Put32(header, kSide);
    Put32(header, kSide);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", {});
    return png;
}

std::string TenPicturesRtf()
{
    const std::vector<uint8_t> png = HugePng();
    std::string hex;
    hex.reserve(png.size() * 2 + png.size() / 32);
    char byte[3];
    for (size_t i = 0; i < png.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", png[i]);
        hex += byte;
        if (i % 64 == 63) hex += '\n';
    }
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\pard Dziesięć obrazów:\\par\n";
    for (int i = 0; i < kPictures; ++i)
        rtf += "{\\pict\\pngblip\\picw" + std::to_string(kSide) + "\\pich" + std::to_string(kSide) +
            "\\picwgoal1440\\pichgoal1440\n" + hex + "}\n";
    return rtf + "\\par}\n";
}

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_huge_pictures";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

// Opened, laid out and the first page painted, in a child forked for each iteration.
void BM_TenHugePicturesFirstPage(benchmark::State& state)
{
    EnsureApp();
    WPEngineStartup();
    WPTextFormatsStartup();
    WPRTFReaderStartup(nullptr);
    static const std::string rtf = TenPicturesRtf();
    bench::TimeForkedChild(state, rtf.size(), [] {
        TQtImageCanvas reference(TSize {16, 16}, 600, 600);
        TWPMeasureEnvironment env(&reference, 600, 96);
        TWPRTFEnginePaint engine;
        engine.RTFData()->Props()->SetEnvironment(&env);
        engine.RTFData()->Props()->UpdateResolution(false);
        TMemoryStream stream;
        stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
        stream.SetPosition(0);
        if (!engine.LoadFromStream(stream, false, "RTF")) return false;
        engine.SetActiveText(engine.BodyText());
        engine.ReformatAll(true, false);
        TWPBlockPages& pages = PagesOf(*engine.BodyText());
        if (pages.Pages.empty()) return false;
        TWPVirtPage& page = *pages.Pages[0];
        const int32_t w = MulDiv(page.PageWidth, 96, 1440), h = MulDiv(page.PageHeight, 96, 1440);
        TQtImageCanvas image(TSize {w, h}, 96, 96);
        engine.PaintPage(-1, 0, 0, w, h, image, 0, 96, 96, -1, -1, 16, &page);
        return engine.LastPaintLineExceptions == 0;
    });
    state.counters["file_kB"] = double(rtf.size()) / 1024;
    state.counters["peak_rise_MB"] = state.counters["peak_rise_x_size"] * double(rtf.size()) / (1 << 20);
}
BENCHMARK(BM_TenHugePicturesFirstPage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
