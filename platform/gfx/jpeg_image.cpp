// TJPEGImage: a JPEG picture kept as its compressed bytes, decoded through libjpeg.
#include "platform/gfx/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return; we jump back to
// the setjmp of the call that started the work, which then throws. Between the two only C
// frames of libjpeg lie, so no destructor is skipped.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void OnError(j_common_ptr info)
{
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are silent, but data that ends before the picture does is damage, not a warning.
void OnMessage(j_common_ptr info, int level)
{
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// A progressive file can hold any number of scans; real ones have a dozen.
constexpr int kMaxScans = 1000;

struct TJpegProgress {
    jpeg_progress_mgr mgr;
};

void OnProgress(j_common_ptr info)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<TJpegError*>(info->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

void InitError(jpeg_common_struct* info, TJpegError& err)
{
    info->err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    err.mgr.emit_message = OnMessage;
    err.message[0] = 0;
    err.truncated = false;
}

struct THeaderFields {
    int width = 0, height = 0, components = 0, densityUnit = 0, densityX = 0, densityY = 0;
    bool gray = false;
};

// Returns false on a libjpeg error (message in err).
bool ReadJpegHeader(const std::vector<uint8_t>& data, TJpegError& err, THeaderFields& out)
{
    jpeg_decompress_struct info;
    InitError(reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    out.width = int(info.image_width);
    out.height = int(info.image_height);
    out.components = info.num_components;
    out.gray = info.jpeg_color_space == JCS_GRAYSCALE;
    if (info.saw_JFIF_marker) {
        out.densityUnit = info.density_unit;
        out.densityX = info.X_density;
        out.densityY = info.Y_density;
    }
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes into image (already sized); returns false on a libjpeg error.
// row is the caller's, so that a jump out of libjpeg skips no destructor.
// Decodes into image (made here at the size decoded): with scale 1, 2, 4 or 8 the library
// decodes that much smaller, and with step every step-th pixel of every step-th row is kept.
bool DecodeJpeg(const std::vector<uint8_t>& data, TJpegError& err, TRasterImage& image, std::vector<JSAMPLE>& row,
                int32_t expectedWidth, int32_t expectedHeight, int32_t scale = 1, int32_t step = 1)
{
    jpeg_decompress_struct info;
    TJpegProgress progress;
    InitError(reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.mgr.progress_monitor = OnProgress;
    info.progress = &progress.mgr;
    info.mem->max_memory_to_use = 1L << 30;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (int(info.image_width) != expectedWidth || int(info.image_height) != expectedHeight) {
        std::snprintf(err.message, sizeof err.message, "the size changed");
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info.scale_num = 1;
    info.scale_denom = unsigned(scale);
    jpeg_start_decompress(&info);
    try {
        image = TRasterImage(int32_t((info.output_width + unsigned(step) - 1) / unsigned(step)),
                             int32_t((info.output_height + unsigned(step) - 1) / unsigned(step)));
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    row.assign(size_t(info.output_width) * 4, 0);
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (err.truncated) break;
        if (y % step != 0) continue;
        uint32_t* out = image.Row(y / step);
        for (int32_t x = 0; x < image.Width(); ++x) {
            const JSAMPLE* p = row.data() + size_t(x) * size_t(step) * 4;
            if (cmyk) {
                // Files of this kind store the inks inverted (as Adobe writes them).
                out[x] =
                    MakeArgb(255, uint8_t(p[0] * p[3] / 255), uint8_t(p[1] * p[3] / 255), uint8_t(p[2] * p[3] / 255));
            } else {
                out[x] = MakeArgb(255, p[2], p[1], p[0]);
            }
        }
    }
    if (!err.truncated) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !err.truncated;
}

}  // namespace

void TJPEGImage::ReadHeader()
{
    TJpegError err;
    THeaderFields h;
    if (!ReadJpegHeader(Data(), err, h)) throw EInvalidGraphic(std::string("Damaged JPEG picture: ") + err.message);
    TRasterImage::CheckClaim(h.width, h.height, Data().size());
    grayscale_ = h.gray;
    SetSize(h.width, h.height);
    if (h.densityUnit == 1) SetResolution(h.densityX, h.densityY);
    if (h.densityUnit == 2) SetResolution((h.densityX * 254 + 50) / 100, (h.densityY * 254 + 50) / 100);
}

TRasterImage TJPEGImage::DecodePixels() const
{
    return DecodeReduced(1);
}

TRasterImage TJPEGImage::DecodeReduced(int32_t factor) const
{
    // The library decodes at most eight times smaller; rows and pixels are skipped beyond that.
    int32_t scale = 1;
    while (scale < 8 && scale * 2 <= factor) scale *= 2;
    const int32_t step = (factor + scale - 1) / scale;
    TRasterImage image;
    TJpegError err;
    std::vector<JSAMPLE> row;
    if (!DecodeJpeg(Data(), err, image, row, Width(), Height(), scale, step)) {
        throw EInvalidGraphic(err.truncated ? std::string("Damaged JPEG picture: the data ends too early")
                                            : std::string("Damaged JPEG picture: ") + err.message);
    }
    return image;
}

namespace {

bool CompressJpeg(const TRasterImage& image, int quality, TJpegError& err, unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info;
    InitError(reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.Width());
    info.image_height = JDIMENSION(image.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The pixels are 0xAARRGGBB words, in memory B, G, R, A on this little-endian machine.
        auto* row = reinterpret_cast<JSAMPLE*>(const_cast<uint32_t*>(image.Row(int32_t(info.next_scanline))));
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeJPEG(const TRasterImage& image, int quality)
{
    if (image.Empty()) throw EGraphicsError("An empty picture cannot be compressed");
    TJpegError err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = CompressJpeg(image, quality < 1 ? 1 : quality > 100 ? 100 : quality, err, buffer, size);
    std::vector<uint8_t> result;
    if (ok) result.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) throw EGraphicsError(std::string("JPEG compression failed: ") + err.message);
    return result;
}

void TJPEGImage::Compress(const TRasterImage& image, int quality)
{
    // Keep what the decoder will see, so the pixels here match a later reading of the bytes.
    LoadFromBytes(EncodeJPEG(image, quality));
}

}  // namespace ov
