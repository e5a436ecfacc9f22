// Benchmarks of the object stream of pictures: JPEG and PNG pictures of about 1, 4 and 16 MB
// saved into an object stream and loaded from it (the bytes are kept, not decoded). The
// MB_per_s counter is the rate of one save and one load; it must stay at or above 300 MB/s.
// BM_DecodePicture gives the decoding cost per megapixel.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/raster_image.h"

namespace ov {
namespace {

void PutBE(std::string& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data)
{
    PutBE(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBE(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An RGB PNG of random pixels, stored without compression: its size is about 3 bytes a pixel.
std::string MakePNG(int32_t side)
{
    std::mt19937 random(7);
    std::string raw;
    raw.reserve(size_t(side) * (size_t(side) * 3 + 1));
    for (int32_t y = 0; y < side; ++y) {
        raw.push_back('\0');
        for (int32_t x = 0; x < side * 3; ++x) raw.push_back(char(random()));
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 0);
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBE(header, uint32_t(side));
    PutBE(header, uint32_t(side));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

// A JPEG of random pixels at the highest quality: about 1.6 bytes a pixel.
std::string MakeJPEG(int32_t side)
{
    std::mt19937 random(7);
    TRasterImage image(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) image.SetPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
    std::vector<uint8_t> bytes = EncodeJPEG(image, 100);
    return std::string(bytes.begin(), bytes.end());
}

// Sides that give files of about 1, 4 and 16 MB.
int32_t SideFor(bool png, int64_t megabytes)
{
    double perPixel = png ? 3.0 : 1.6;
    return int32_t(std::sqrt(double(megabytes) * 1048576.0 / perPixel));
}

void RoundTrip(benchmark::State& state, bool png)
{
    const int64_t megabytes = state.range(0);
    const std::string bytes = png ? MakePNG(SideFor(true, megabytes)) : MakeJPEG(SideFor(false, megabytes));
    TWPOImage image(nullptr);
    image.FormatName = png ? "PNG" : "JPG";
    image.LoadGraphicFromStream(bytes);
    for (auto _ : state) {
        std::string stream;
        image.SaveToObjectStream(stream, false);
        TWPOImage loaded(nullptr);
        benchmark::DoNotOptimize(loaded.LoadFromObjectStream(stream, false));
    }
    state.counters["MB"] = double(bytes.size()) / 1048576.0;
    state.counters["MB_per_s"] =
        benchmark::Counter(double(bytes.size()) / 1048576.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ObjectStreamJPEG(benchmark::State& state)
{
    RoundTrip(state, false);
}
void BM_ObjectStreamPNG(benchmark::State& state)
{
    RoundTrip(state, true);
}
BENCHMARK(BM_ObjectStreamJPEG)->Arg(1)->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamPNG)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_DecodePicture(benchmark::State& state)
{
    const bool png = state.range(0) == 1;
    const int32_t side = 1000;
    const std::string bytes = png ? MakePNG(side) : MakeJPEG(side);
    for (auto _ : state) {
        TWPOImage image(nullptr);
        image.FormatName = png ? "PNG" : "JPG";
        image.LoadGraphicFromStream(bytes);
        benchmark::DoNotOptimize(image.Graphic()->Decode()->Width());
    }
    state.SetLabel(png ? "PNG" : "JPEG");
    state.counters["ms_per_MP"] = benchmark::Counter(
        double(side) * side / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov
