// EncodePNG: pixels written as a PNG file through libpng.
#include "platform/gfx/png_encoder.h"

#include <cstring>
#include <string>

#include <png.h>

#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// libpng's simplified writer reports errors in the image record and frees in png_image_free.
struct TPngWriter {
    png_image image;
    // The record has to be zeroed first and then given its version: libpng refuses a
    // simplified-API call whose record carries another version number.
    TPngWriter() { std::memset(&image, 0, sizeof image), image.version = PNG_IMAGE_VERSION; }
    ~TPngWriter() { png_image_free(&image); }
    TPngWriter(const TPngWriter&) = delete;
    TPngWriter& operator=(const TPngWriter&) = delete;
};

}  // namespace

std::vector<uint8_t> EncodePNG(const TRasterImage& image)
{
    if (image.Empty()) throw EGraphicsError("An empty picture cannot be written as PNG");
    // Scans the pixels, so a fully opaque picture is written with three bytes a pixel instead of
    // four.
    const bool alpha = image.HasAlpha();
    const size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> rows(size_t(image.Width()) * size_t(image.Height()) * channels);
    size_t at = 0;
    // Shifting takes the channels by value, whatever the machine's byte order: 0x80FF4000 becomes
    // FF 40 00 80 with alpha.
    for (uint32_t argb : image.Pixels()) {
        rows[at++] = uint8_t(argb >> 16);
        rows[at++] = uint8_t(argb >> 8);
        rows[at++] = uint8_t(argb);
        if (alpha) rows[at++] = uint8_t(argb >> 24);
    }
    TPngWriter writer;
    writer.image.width = uint32_t(image.Width());
    writer.image.height = uint32_t(image.Height());
    writer.image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the size. The row stride of 0 tells libpng that the
    // rows are packed without padding, as the loop above filled them.
    if (!png_image_write_to_memory(&writer.image, nullptr, &size, 0, rows.data(), 0, nullptr))
        throw EGraphicsError(std::string("PNG writing failed: ") + writer.image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&writer.image, out.data(), &size, 0, rows.data(), 0, nullptr))
        throw EGraphicsError(std::string("PNG writing failed: ") + writer.image.message);
    // The second call sets size to the bytes it really wrote.
    out.resize(size);
    return out;
}

}  // namespace ov
