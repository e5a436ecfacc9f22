// TPNGGraphic: a PNG picture kept as its bytes, decoded through libpng.
#include "platform/gfx/png_graphic.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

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

}  // namespace ov
