// Benchmarks of decoding pictures (BMP, JPEG, PNG, GIF) per megapixel, and of playing a metafile.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/recording_canvas.h"

namespace {

// A photograph-like picture: smooth gradients with some noise, side x side pixels.
ov::TRasterImage Photo(int32_t side)
{
    ov::TRasterImage image(side, side);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            // The seed is fixed and the unsigned arithmetic wraps, so each run builds the same
            // picture and timings stay comparable between runs. The noise taken from bits 16 to 19
            // lies in 0 to 15.
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 15);
            image.SetPixel(x, y,
                           ov::MakeArgb(255, uint8_t((x * 255 / side + noise) & 0xFF),
                                        uint8_t((y * 255 / side + noise) & 0xFF),
                                        uint8_t(((x + y) * 127 / side) & 0xFF)));
        }
    }
    return image;
}

std::vector<uint8_t> EncodePng(const ov::TRasterImage& image)
{
    png_image png;
    // libpng's simplified API needs the structure zeroed, with the version set, before its first
    // use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.Width());
    png.height = png_uint_32(image.Height());
    // BGRA is the byte order in memory of 0xAARRGGBB pixel words on a little-endian machine, so
    // the pixels go in without conversion.
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the row stride of 0 means rows packed
    // without gaps.
    png_image_write_to_memory(&png, nullptr, &size, 0, image.Pixels().data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, image.Pixels().data(), 0, nullptr);
    // The second call leaves the number of bytes really written in size, so the vector is cut to
    // the file's length.
    out.resize(size);
    return out;
}

// Output callback for giflib: UserData is the vector handed to EGifOpen, and returning count
// reports that the whole chunk was taken.
int WriteToVector(GifFileType* file, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// A GIF of the picture reduced to a 6 x 6 x 6 colour cube.
std::vector<uint8_t> EncodeGif(const ov::TRasterImage& image)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    // The cube fills entries 0 to 215; the map still has 256 because giflib accepts only powers of
    // two, and the other entries stay black.
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 216; ++i)
        colours[size_t(i)] = {GifByteType(i / 36 * 51), GifByteType(i / 6 % 6 * 51), GifByteType(i % 6 * 51)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr);
    std::vector<GifPixelType> line(size_t(image.Width()));
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            const uint32_t p = image.Pixel(x, y);
            // Each channel drops to a level of 0 to 5, and the three levels form a base 6 index
            // matching the table above. For example, (200, 100, 50) gives levels 3, 1, 0 and index
            // 114, whose colour is (153, 51, 0).
            line[size_t(x)] = GifPixelType(((p >> 16) & 0xFF) / 51 * 36 + ((p >> 8) & 0xFF) / 51 * 6 + (p & 0xFF) / 51);
        }
        EGifPutLine(gif, line.data(), image.Width());
    }
    // Closing writes the GIF trailer and frees the handle, so the bytes are complete only after
    // this call. The screen descriptor took its own copy of the map, which leaves ours to be freed
    // separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Shared body of the decoding benchmarks. The picture is made and encoded once before the loop, so
// only loading and decoding are timed; format selects the encoder here and is also passed to
// LoadGraphic.
void Decode(benchmark::State& state, const char* format)
{
    const int32_t side = int32_t(state.range(0));
    const ov::TRasterImage photo = Photo(side);
    std::vector<uint8_t> bytes;
    const std::string name = format;
    if (name == "BMP") bytes = ov::EncodeBMP24(photo);
    if (name == "JPG") bytes = ov::EncodeJPEG(photo, 75);
    if (name == "PNG") bytes = EncodePng(photo);
    if (name == "GIF") bytes = EncodeGif(photo);
    for (auto _ : state) {
        auto graphic = ov::LoadGraphic(format, bytes);
        benchmark::DoNotOptimize(graphic->Decode()->Pixels().data());
    }
    // The counter is scaled by the iterations and divided by the elapsed time; a side of 1024
    // counts as about 1.05 megapixels per pass.
    state.counters["megapixels/s"] =
        benchmark::Counter(double(side) * side / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_DecodeBMP(benchmark::State& state)
{
    Decode(state, "BMP");
}
void BM_DecodeJPEG(benchmark::State& state)
{
    Decode(state, "JPG");
}
void BM_DecodePNG(benchmark::State& state)
{
    Decode(state, "PNG");
}
void BM_DecodeGIF(benchmark::State& state)
{
    Decode(state, "GIF");
}
// 1 and 4 megapixels.
BENCHMARK(BM_DecodeBMP)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGIF)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_EncodeJPEG75(benchmark::State& state)
{
    const ov::TRasterImage photo = Photo(int32_t(state.range(0)));
    // The encoded vector is a temporary, so its allocation and release are timed along with the
    // encoding.
    for (auto _ : state) benchmark::DoNotOptimize(ov::EncodeJPEG(photo, 75).data());
    state.counters["megapixels/s"] =
        benchmark::Counter(double(photo.Width()) * photo.Height() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeJPEG75)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// Reading and playing the LibreOffice drawing onto the recording canvas.
void BM_PlayMetafile(benchmark::State& state)
{
    std::ifstream in(std::string(OV_BENCH_DATA) + "/pictures/drawing.emf", std::ios::binary);
    // Stream buffer iterators read the raw bytes without skipping whitespace, and the file is read
    // before the loop, so disk time is not measured.
    const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t records = 0;
    for (auto _ : state) {
        // A new metafile and canvas for each pass keep parsing in the timing and stop the log from
        // growing across passes.
        ov::TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        ov::TRecordingCanvas canvas;
        metafile.Paint(canvas, {0, 0, 283, 170});
        // The count is kept outside the loop because the metafile is gone by the time the rate is
        // set; each pass loads the same bytes, so the last count serves for all.
        records = metafile.Records().size();
        benchmark::DoNotOptimize(canvas.Log().data());
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMicrosecond);

}  // namespace
