// TGraphic: a picture read from a file format, keeping the bytes it was read from.
#include "platform/gfx/graphic.h"

#include <algorithm>
#include <cctype>

#include "platform/core/memory_stream.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/gif_graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_graphic.h"

namespace ov {

TGraphic::~TGraphic()
{
    TDecodedPictures::Shared().Forget(this);
}

void TGraphic::LoadFromBytes(std::span<const uint8_t> data)
{
    TDecodedPictures::Shared().Forget(this);
    failure_.clear();
    width_ = height_ = ppiX_ = ppiY_ = 0;
    data_.assign(data.begin(), data.end());
    try {
        ReadHeader();
    } catch (...) {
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
    if (size > start) bytes.resize(size_t(size - start));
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

std::shared_ptr<const TRasterImage> TGraphic::Decode() const
{
    if (!failure_.empty()) throw EInvalidGraphic(failure_);
    const size_t expected = size_t(std::max(width_, 0)) * size_t(std::max(height_, 0)) * sizeof(uint32_t);
    try {
        return TDecodedPictures::Shared().Get(this, expected, [this] { return DecodePixels(); });
    } catch (const EInvalidGraphic& e) {
        failure_ = e.what();
        throw;
    }
}

void TGraphic::Paint(TCanvas& canvas, const TRect& r) const
{
    if (Empty() || r.IsEmpty()) return;
    const auto image = Decode();
    canvas.StretchDrawImage(r, *image, {0, 0, image->Width(), image->Height()});
}

void TGraphic::SetContent(std::vector<uint8_t> data, TRasterImage pixels)
{
    data_ = std::move(data);
    width_ = pixels.Width();
    height_ = pixels.Height();
    failure_.clear();
    TDecodedPictures::Shared().Put(this, std::move(pixels));
}

namespace {

std::string NormalFormatName(std::string_view name)
{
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
    graphic->LoadFromBytes(data);
    return graphic;
}

}  // namespace ov
