// TGIFGraphic: a GIF picture kept as its bytes, decoded through giflib.
#include "platform/gfx/gif_graphic.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// Decodes the first frame of a GIF file held in memory into an ARGB raster, whole or thinned by a
// factor. TGifFile ties the giflib handle to a scope and feeds it from the picture's bytes through
// ReadFromMemory, so each decode opens the data anew and reads it strictly forward. ReadHeader
// must have set the size first, because DecodeReduced sizes its image and clips the frame by
// Width() and Height(). Giflib errors and impossible sizes end in FailGif, which throws
// EInvalidGraphic.
[[noreturn]] void FailGif(const std::string& what)
{
    throw EInvalidGraphic("Damaged GIF picture: " + what);
}

struct TGifSource {
    const std::vector<uint8_t>* data;
    size_t pos;
};

int ReadFromMemory(GifFileType* file, GifByteType* buffer, int count)
{
    auto* src = static_cast<TGifSource*>(file->UserData);
    // A negative count reads nothing, and a request past the end is cut to what remains: with 10
    // bytes left, asking for 256 gives 10. pos therefore never passes the data's size and the
    // subtraction cannot wrap; giflib sees the short count as a read error.
    const size_t n = std::min(size_t(count < 0 ? 0 : count), src->data->size() - src->pos);
    if (n > 0) std::memcpy(buffer, src->data->data() + src->pos, n);
    src->pos += n;
    return int(n);
}

// Opens the file with giflib and closes it in every case.
class TGifFile {
public:
    explicit TGifFile(const std::vector<uint8_t>& data) : source_ {&data, 0}
    {
        int error = 0;
        // Giflib keeps the address of source_ for later reads, which is why this object cannot be
        // copied. If opening fails, the constructor throws and the destructor does not run, so
        // DGifCloseFile only meets an opened file.
        file_ = DGifOpen(&source_, ReadFromMemory, &error);
        if (!file_) FailGif(GifErrorString(error) ? GifErrorString(error) : "cannot be opened");
    }
    ~TGifFile()
    {
        int error = 0;
        DGifCloseFile(file_, &error);
    }
    TGifFile(const TGifFile&) = delete;
    TGifFile& operator=(const TGifFile&) = delete;
    GifFileType* operator->() const { return file_; }
    GifFileType* get() const { return file_; }
    [[noreturn]] void FailWithError() const
    {
        const char* text = GifErrorString(file_->Error);
        FailGif(text ? text : "unreadable data");
    }

private:
    TGifSource source_;
    GifFileType* file_ = nullptr;
};

}  // namespace

void TGIFGraphic::ReadHeader()
{
    TGifFile gif(Data());
    // Opening has already read the logical screen size, so no frame is decoded here. The size is
    // stored only after both checks pass.
    if (gif->SWidth <= 0 || gif->SHeight <= 0) FailGif("the picture has no size");
    TRasterImage::CheckClaim(gif->SWidth, gif->SHeight, Data().size());
    SetSize(gif->SWidth, gif->SHeight);
}

TRasterImage TGIFGraphic::DecodePixels() const
{
    // With factor 1 each row and column is a multiple of the factor, so the same loop keeps the
    // whole picture.
    return DecodeReduced(1);
}

TRasterImage TGIFGraphic::DecodeReduced(int32_t factor) const
{
    // Pixel (ox, oy) of the picture reduced by factor is (ox * factor, oy * factor) of the
    // screen; the frame's lines are read one at a time and only those pixels kept.
    if (factor < 1) factor = 1;
    TGifFile gif(Data());
    // Rounding up counts the kept columns: width 10 at factor 3 gives 4, for columns 0, 3, 6 and
    // 9.
    TRasterImage image((Width() + factor - 1) / factor, (Height() + factor - 1) / factor);
    // Zero is alpha 0, so whatever the frame does not cover stays transparent.
    std::fill(image.Pixels().begin(), image.Pixels().end(), 0u);
    // -1 matches no colour index, so without a graphic control extension every stored pixel is
    // opaque.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) gif.FailWithError();
        if (type == TERMINATE_RECORD_TYPE) FailGif("there is no picture in the file");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) gif.FailWithError();
            // block[0] is the length of the data after it: the flags, two delay bytes and the
            // transparent index at block[4]. The index counts only when the lowest flag bit is
            // set. This extension precedes its image, so the value is known before the rows are
            // stored.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
            // The remaining sub-blocks have to be read up to the null one, or the next record type
            // would be taken from the middle of the extension.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) gif.FailWithError();
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) gif.FailWithError();
        const GifImageDesc& desc = gif->Image;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map) FailGif("the picture has no colour table");
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) FailGif("the frame has no size");
        // Frames may reach past the logical screen; only the part on it is kept.
        TRasterImage::CheckSize(desc.Width, 1);
        std::vector<GifPixelType> line(size_t(desc.Width));
        auto storeRow = [&](int row) {
            const int64_t y = int64_t(desc.Top) + row;
            // Rows below the screen or between kept ones are dropped only after they were read,
            // since the compressed lines can only be read in sequence.
            if (y >= Height() || y % factor != 0) return;
            uint32_t* out = image.Row(int32_t(y / factor));
            // The first pixel of the frame on a kept column.
            for (int64_t x = (desc.Left + factor - 1) / factor * factor; x < int64_t(desc.Left) + desc.Width && x < Width();
                 x += factor) {
                const int index = line[size_t(x - desc.Left)];
                // An index beyond the colour table leaves the pixel transparent.
                if (index >= map->ColorCount) continue;
                // The transparent entry keeps its colour, for writers that drop alpha.
                const GifColorType& c = map->Colors[index];
                out[x / factor] = MakeArgb(index == transparent ? 0 : 255, c.Red, c.Green, c.Blue);
            }
        };
        if (desc.Interlace) {
            // Interlaced lines arrive in four passes: for height 10 these are rows 0 and 8, then
            // 4, then 2 and 6, then 1, 3, 5, 7 and 9, so each row comes once.
            constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int row = start[pass]; row < desc.Height; row += step[pass]) {
                    if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) gif.FailWithError();
                    storeRow(row);
                }
            }
        } else {
            for (int row = 0; row < desc.Height; ++row) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) gif.FailWithError();
                storeRow(row);
            }
        }
        // Returning after the first image record leaves later frames unread; TGifFile closes the
        // file on the way out.
        return image;
    }
}

}  // namespace ov
