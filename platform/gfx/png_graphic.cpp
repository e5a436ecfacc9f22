// TPNGGraphic: a PNG picture kept as its bytes, decoded through libpng.
#include "platform/gfx/png_graphic.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <png.h>

#include "platform/gfx/byte_reader.h"
#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

[[noreturn]] void FailPng(const std::string& what)
{
    throw EInvalidGraphic("Damaged PNG picture: " + what);
}

// libpng's simplified reader: it reports errors in the image record instead of jumping, and
// frees what it allocated in png_image_free.
struct TPngReader {
    png_image image;
    TPngReader() { std::memset(&image, 0, sizeof image), image.version = PNG_IMAGE_VERSION; }
    ~TPngReader() { png_image_free(&image); }
    TPngReader(const TPngReader&) = delete;
    TPngReader& operator=(const TPngReader&) = delete;
};

// Deflate codes at most 258 bytes in two bits, so a stream cannot expand beyond 1032 times.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The bytes the image data chunks present in data hold (a cut-off last chunk counts with what
// is there).
uint64_t ImageDataBytes(std::span<const uint8_t> data)
{
    uint64_t total = 0;
    TByteReader r(data);
    r.Skip(8);
    while (!r.Failed() && r.Remaining() >= 8) {
        const uint32_t length = r.U32BE();
        const uint32_t type = r.U32BE();
        const uint64_t present = std::min<uint64_t>(length, r.Remaining());
        if (type == 0x49444154u /* IDAT */) total += present;
        if (present < length) break;
        r.Skip(length);
        r.Skip(4);  // CRC
    }
    return total;
}

// The fewest bytes the inflated image data of a picture can have: a filter byte and the packed
// samples of every row (an interlaced picture has more).
uint64_t InflatedBytes(uint64_t width, uint64_t height, uint8_t bitDepth, uint8_t colourType)
{
    const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    return height * (1 + (width * channels * bitDepth + 7) / 8);
}

// libpng's own reader, for reading row by row: its errors jump back to the setjmp in
// ReadReducedRows with the message kept here.
struct TPngJump {
    std::jmp_buf Jump;
    char Message[160] = "";
};

[[noreturn]] void PngErrorJump(png_structp png, png_const_charp message)
{
    auto* jump = static_cast<TPngJump*>(png_get_error_ptr(png));
    std::snprintf(jump->Message, sizeof jump->Message, "%s", message ? message : "");
    std::longjmp(jump->Jump, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) { }

struct TPngSource {
    const uint8_t* Data;
    size_t Size, At;
};

void PngReadSource(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
    if (count > source->Size - source->At) png_error(png, "the file ends too soon");
    std::memcpy(out, source->Data + source->At, count);
    source->At += count;
}

// One sample of a packed row: channel c of pixel x at the bit depth, the top byte of a 16-bit one.
uint32_t Sample(const uint8_t* row, int32_t x, int32_t channels, int32_t c, int32_t depth)
{
    if (depth == 16) return row[(size_t(x) * size_t(channels) + size_t(c)) * 2];
    if (depth == 8) return row[size_t(x) * size_t(channels) + size_t(c)];
    const size_t bit = size_t(x) * size_t(depth);
    return uint32_t(row[bit / 8] >> (8 - depth - int32_t(bit % 8))) & ((1u << depth) - 1);
}

// The raw value of a sample as the tRNS chunk gives it (16 bits wide).
uint32_t RawSample(const uint8_t* row, int32_t x, int32_t channels, int32_t c, int32_t depth)
{
    if (depth == 16) {
        const size_t i = (size_t(x) * size_t(channels) + size_t(c)) * 2;
        return uint32_t(row[i]) << 8 | row[i + 1];
    }
    return Sample(row, x, channels, c, depth);
}

// How the samples of a row become pixels: the colour type, the depth, the palette with its
// alphas and the transparent colour. Plain values only (see ReadRowsReduced).
struct TPngPixels {
    int ColourType = 0;
    int Depth = 0;
    uint32_t Palette[256];
    bool HasTransparent = false;
    png_color_16p Transparent = nullptr;
    uint32_t Scale = 1;  // of a grey sample below 8 bits to 8

    // Pixel x of a packed row.
    uint32_t At(const uint8_t* in, int32_t x) const
    {
        const int depth = Depth;
        uint32_t argb = 0xFF000000u;
        switch (ColourType) {
        case PNG_COLOR_TYPE_PALETTE:
            return Palette[Sample(in, x, 1, 0, depth) & 255];
        case PNG_COLOR_TYPE_GRAY: {
            const uint32_t g = Sample(in, x, 1, 0, depth) * Scale;
            argb = 0xFF000000u | g << 16 | g << 8 | g;
            if (HasTransparent && Transparent && RawSample(in, x, 1, 0, depth) == Transparent->gray) argb &= 0xFFFFFFu;
            return argb;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
            const uint32_t g = Sample(in, x, 2, 0, depth);
            return Sample(in, x, 2, 1, depth) << 24 | g << 16 | g << 8 | g;
        }
        case PNG_COLOR_TYPE_RGB:
            argb = 0xFF000000u | Sample(in, x, 3, 0, depth) << 16 | Sample(in, x, 3, 1, depth) << 8 |
                Sample(in, x, 3, 2, depth);
            if (HasTransparent && Transparent && RawSample(in, x, 3, 0, depth) == Transparent->red &&
                RawSample(in, x, 3, 1, depth) == Transparent->green && RawSample(in, x, 3, 2, depth) == Transparent->blue)
                argb &= 0xFFFFFFu;
            return argb;
        default:  // RGBA
            return Sample(in, x, 4, 3, depth) << 24 | Sample(in, x, 4, 0, depth) << 16 |
                Sample(in, x, 4, 1, depth) << 8 | Sample(in, x, 4, 2, depth);
        }
    }
};

// Reads the rows of a picture and keeps every factor-th pixel of every factor-th one in image,
// without the whole picture in memory: an interlaced picture is read pass by pass, each pass's
// pixels put where they stand in the whole. Only plain values live here, so that an error's jump
// out of it skips nothing that needs destroying.
void ReadRowsReduced(png_structp png, png_infop info, TRasterImage& image, std::vector<uint8_t>& row, int32_t factor)
{
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    row.resize(png_get_rowbytes(png, info));
    TPngPixels pixels;
    pixels.ColourType = colourType;
    pixels.Depth = depth;
    for (uint32_t& p : pixels.Palette) p = 0xFF000000u;
    png_colorp entries = nullptr;
    int count = 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &entries, &count))
        for (int i = 0; i < std::min(count, 256); ++i)
            pixels.Palette[i] =
                0xFF000000u | uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 | entries[i].blue;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    pixels.HasTransparent = png_get_tRNS(png, info, &alphas, &alphaCount, &pixels.Transparent) != 0;
    if (pixels.HasTransparent && colourType == PNG_COLOR_TYPE_PALETTE && alphas)
        for (int i = 0; i < std::min(alphaCount, 256); ++i)
            pixels.Palette[i] = (pixels.Palette[i] & 0xFFFFFFu) | uint32_t(alphas[i]) << 24;
    pixels.Scale = depth < 8 ? 255u / ((1u << depth) - 1) : 1u;
    const png_uint_32 step = png_uint_32(factor);
    if (interlace == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            if (y % step != 0) continue;
            uint32_t* out = image.Row(int32_t(y / step));
            for (int32_t ox = 0; ox < image.Width(); ++ox) out[ox] = pixels.At(row.data(), ox * factor);
        }
        return;
    }
    // Without libpng's interlace handling each pass comes as a picture of its own; libpng skips
    // the passes that hold no pixel.
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0) continue;
        for (png_uint_32 passRow = 0; passRow < rows; ++passRow) {
            png_read_row(png, row.data(), nullptr);
            const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(passRow, pass);
            if (y % step != 0) continue;
            uint32_t* out = image.Row(int32_t(y / step));
            for (png_uint_32 passColumn = 0; passColumn < columns; ++passColumn) {
                const png_uint_32 x = PNG_COL_FROM_PASS_COL(passColumn, pass);
                if (x % step == 0) out[x / step] = pixels.At(row.data(), int32_t(passColumn));
            }
        }
    }
}

// ReadRowsReduced with libpng's errors caught: false with jump.Message set when it failed.
bool ReadReducedRows(png_structp png, png_infop info, TPngJump& jump, TRasterImage& image, std::vector<uint8_t>& row,
                     int32_t factor)
{
    if (setjmp(jump.Jump)) return false;
    ReadRowsReduced(png, info, image, row, factor);
    return true;
}

}  // namespace

void TPNGGraphic::ReadHeader()
{
    const auto& data = Data();
    if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) FailPng("the signature is missing");
    TPngReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, data.data(), data.size())) FailPng(reader.image.message);
    TRasterImage::CheckClaim(reader.image.width, reader.image.height, data.size());
    SetSize(int32_t(reader.image.width), int32_t(reader.image.height));
    // The resolution: walk the chunks before the first image data for pHYs.
    TByteReader r(data);
    r.Skip(8);
    while (!r.Failed() && r.Remaining() >= 12) {
        const uint32_t length = r.U32BE();
        const uint32_t type = r.U32BE();
        if (type == 0x49444154u /* IDAT */ || !r.Has(uint64_t(length) + 4)) break;
        auto body = r.Bytes(length);
        r.Skip(4);  // CRC
        if (type == 0x70485973u /* pHYs */ && length == 9 && body[8] == 1) {
            TByteReader p(body);
            const uint32_t x = p.U32BE(), y = p.U32BE();
            if (x <= 100000000 && y <= 100000000)
                SetResolution(int32_t((int64_t(x) * 254 + 5000) / 10000), int32_t((int64_t(y) * 254 + 5000) / 10000));
        }
    }
}

TRasterImage TPNGGraphic::DecodePixels() const
{
    const auto& data = Data();
    TPngReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, data.data(), data.size())) FailPng(reader.image.message);
    if (int64_t(reader.image.width) != Width() || int64_t(reader.image.height) != Height()) FailPng("the size changed");
    // A cut-off file fails only at its end; refuse it before the whole picture is allocated.
    if (ImageDataBytes(data) * kMaxDeflateRatio < InflatedBytes(Width(), Height(), data[24], data[25]))
        FailPng("the image data is cut short");
    // BGRA in memory is our 0xAARRGGBB word on this little-endian machine.
    reader.image.format = PNG_FORMAT_BGRA;
    TRasterImage image(Width(), Height());
    if (!image.Empty() &&
        !png_image_finish_read(&reader.image, nullptr, image.Pixels().data(), png_int_32(image.Width()) * 4, nullptr))
        FailPng(reader.image.message);
    return image;
}

TRasterImage TPNGGraphic::DecodeReduced(int32_t factor) const
{
    const auto& data = Data();
    if (ImageDataBytes(data) * kMaxDeflateRatio < InflatedBytes(Width(), Height(), data[24], data[25]))
        FailPng("the image data is cut short");
    TRasterImage image((Width() + factor - 1) / factor, (Height() + factor - 1) / factor);
    std::vector<uint8_t> row;
    TPngJump jump;
    TPngSource source {data.data(), data.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump, PngErrorJump, PngIgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        FailPng("out of memory");
    }
    png_set_read_fn(png, &source, PngReadSource);
    // The size was checked with the header; libpng's own limit must not refuse it again.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    const bool read = ReadReducedRows(png, info, jump, image, row, factor);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) FailPng(jump.Message);
    return image;
}

}  // namespace ov
