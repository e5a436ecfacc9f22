// TGraphic: a picture read from a file format, keeping the bytes it was read from.
#include "platform/gfx/graphic.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/memory_stream.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/gif_graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_graphic.h"

namespace ov {

// Holds the life of a picture from its bytes to the canvas: loading keeps the bytes and has the
// subclass read the header, and pixels are made on demand through DecodeBy, which goes to the
// shared TDecodedPictures keyed by this object's address. For that reason the entry is forgotten
// on destruction and before each load, or a later picture could meet old pixels. The width and
// height set by ReadHeader decide the reduction factor, and so whether DecodePixels or
// DecodeReduced runs. The functions at the end pick the subclass from a format name.
TGraphic::~TGraphic()
{
    TDecodedPictures::Shared().Forget(this);
}

void TGraphic::LoadFromBytes(std::span<const uint8_t> data)
{
    // Old pixels and the old failure go before the new bytes come in, so neither can be taken for
    // the new picture's.
    TDecodedPictures::Shared().Forget(this);
    failure_.clear();
    width_ = height_ = ppiX_ = ppiY_ = 0;
    data_.assign(data.begin(), data.end());
    try {
        ReadHeader();
    } catch (...) {
        // After a bad header the picture is empty with size 0, not the previous one; the exception
        // still reaches the caller.
        data_.clear();
        width_ = height_ = ppiX_ = ppiY_ = 0;
        throw;
    }
}

void TGraphic::LoadFromStream(TStream& stream)
{
    std::vector<uint8_t> bytes;
    const int64_t start = stream.GetPosition();
    const int64_t size = stream.GetSize();
    // A position at or past the end leaves bytes empty, and the header reader then decides about
    // empty data.
    if (size > start) bytes.resize(size_t(size - start));
    // Shrinks the buffer to what was really read, so a short read leaves no zero bytes at the end.
    if (!bytes.empty()) bytes.resize(size_t(stream.Read(bytes.data(), int64_t(bytes.size()))));
    LoadFromBytes(bytes);
}

void TGraphic::LoadFromFile(const std::string& path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFromBytes(stream.Bytes());
}

void TGraphic::SaveToStream(TStream& stream) const
{
    if (!data_.empty()) stream.WriteBuffer(data_.data(), int64_t(data_.size()));
}

int32_t TGraphic::ReductionFactor(int64_t width, int64_t height)
{
    // Tries whole factors upward until the rounded-up size fits the limit of 8388608 pixels. A
    // 10000 x 10000 picture at factor 3 is 3334 x 3334, about 11.1 million, still too many; factor
    // 4 gives 2500 x 2500, or 6.25 million. An empty size gives 1.
    int64_t factor = 1;
    while (((width + factor - 1) / factor) * ((height + factor - 1) / factor) > kMaxDecodedPixels) ++factor;
    return int32_t(factor);
}

std::shared_ptr<const TRasterImage> TGraphic::Decode() const
{
    return DecodeBy(ReductionFactor(std::max(width_, 0), std::max(height_, 0)));
}

std::shared_ptr<const TRasterImage> TGraphic::DecodeBy(int32_t factor) const
{
    // A remembered failure is thrown again before the cache is asked. It belongs to the picture,
    // not to one factor, so a failure at one reduction also stops the others until new content is
    // set.
    if (!failure_.empty()) throw EInvalidGraphic(failure_);
    const int64_t w = std::max(width_, 0), h = std::max(height_, 0);
    // The bytes the decoded pixels will take, four for each: 10000 x 10000 at factor 4 is 2500 *
    // 2500 * 4 = 25000000.
    const size_t expected = size_t((w + factor - 1) / factor) * size_t((h + factor - 1) / factor) * sizeof(uint32_t);
    try {
        return TDecodedPictures::Shared().Get(
            this, expected, [this, factor] { return factor > 1 ? DecodeReduced(factor) : DecodePixels(); }, factor);
    } catch (const EInvalidGraphic& e) {
        // Only EInvalidGraphic is remembered. Other exceptions, such as running out of memory,
        // pass through and leave the next call free to try again.
        failure_ = e.what();
        throw;
    }
}

int32_t TGraphic::ShownReductionFactor(int64_t width, int64_t height, const TRect& r)
{
    const int32_t least = ReductionFactor(width, height);
    // Twice the pixels the rectangle shows, so that a zoomed or finer canvas still has its detail.
    const int64_t shownW = std::max<int64_t>(1, int64_t(r.Width()) * 2);
    const int64_t shownH = std::max<int64_t>(1, int64_t(r.Height()) * 2);
    // The smaller ratio wins, so neither side loses more detail than it can spare. For 10000 x
    // 10000 shown in 500 x 400 the ratios are 10000 / 1000 = 10 and 10000 / 800 = 12, giving 10,
    // which exceeds the least factor of 4.
    const int64_t byShown = std::max<int64_t>(1, std::min(width / shownW, height / shownH));
    return int32_t(std::max<int64_t>(least, byShown));
}

TRasterImage TGraphic::DecodeReduced(int32_t /*factor*/) const
{
    // The default for kinds without a reduced decoder. Paint catches this and draws the
    // placeholder instead.
    throw EInvalidGraphic("The picture of " + std::to_string(width_) + " x " + std::to_string(height_) +
                          " pixels is too large to show");
}

void TGraphic::Paint(TCanvas& canvas, const TRect& r) const
{
    if (Empty() || r.IsEmpty()) return;
    if (ReductionFactor(std::max(width_, 0), std::max(height_, 0)) > 1) {
        // A picture too large to decode whole is drawn from pixels reduced to about the size it
        // is shown at, or where its body is damaged, as a placeholder: the page goes on being
        // painted.
        std::shared_ptr<const TRasterImage> image;
        try {
            image = DecodeBy(ShownReductionFactor(std::max(width_, 0), std::max(height_, 0), r));
        } catch (const EInvalidGraphic&) {
            PaintPlaceholder(canvas, r);
            return;
        }
        // The source rectangle is the reduced image's own size, so stretching it into r makes up
        // for the reduction.
        canvas.StretchDrawImage(r, *image, {0, 0, image->Width(), image->Height()});
        return;
    }
    // Damage in a picture of normal size is not caught here: EInvalidGraphic goes to the caller of
    // Paint.
    const auto image = Decode();
    canvas.StretchDrawImage(r, *image, {0, 0, image->Width(), image->Height()});
}

void TGraphic::PaintPlaceholder(TCanvas& canvas, const TRect& r)
{
    // Copies, so that the caller's pen and brush can be put back once the box is drawn.
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    canvas.Pen() = TPen {TColor(0x808080), 0, psSolid, pmCopy};
    canvas.Brush() = TBrush {TColor(0xE0E0E0), bsSolid};
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen() = pen;
    canvas.Brush() = brush;
}

void TGraphic::SetContent(std::vector<uint8_t> data, TRasterImage pixels)
{
    data_ = std::move(data);
    // The size has to be taken before pixels is moved into the cache below. The resolution is left
    // as it was.
    width_ = pixels.Width();
    height_ = pixels.Height();
    failure_.clear();
    TDecodedPictures::Shared().Put(this, std::move(pixels));
}

namespace {

std::string NormalFormatName(std::string_view name)
{
    // Drops a single leading dot, so that ".jpg" from a file name becomes "JPG".
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

}  // namespace

std::unique_ptr<TGraphic> CreateGraphicForFormat(std::string_view formatName)
{
    const std::string name = NormalFormatName(formatName);
    if (name == "BMP" || name == "DIB") return std::make_unique<TBitmapGraphic>();
    if (name == "JPG" || name == "JPEG") return std::make_unique<TJPEGImage>();
    if (name == "PNG") return std::make_unique<TPNGGraphic>();
    if (name == "GIF") return std::make_unique<TGIFGraphic>();
    if (name == "WMF" || name == "EMF") return std::make_unique<TMetafile>();
    return nullptr;
}

std::unique_ptr<TGraphic> LoadGraphic(std::string_view formatName, std::span<const uint8_t> data)
{
    auto graphic = CreateGraphicForFormat(formatName);
    if (!graphic) throw EInvalidGraphic("Unknown picture format \"" + std::string(formatName) + "\"");
    // If loading throws, the unique_ptr frees the new graphic, so a caller never receives a
    // half-loaded one.
    graphic->LoadFromBytes(data);
    return graphic;
}

}  // namespace ov
