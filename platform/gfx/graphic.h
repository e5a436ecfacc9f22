// TGraphic: a picture read from a file format, keeping the bytes it was read from.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/stream.h"
#include "platform/gfx/decoded_pictures.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/raster_image.h"

namespace ov {

class TCanvas;

// A picture of one kind ("BMP", "JPG", "PNG", "GIF", "WMF", "EMF"). Loading reads and checks
// the header (size, resolution) and keeps the bytes; the pixels are decoded when used and kept
// in the shared TDecodedPictures within its byte budget, so a document of many large pictures
// holds only some of them decoded at a time. SaveToStream writes the kept bytes unchanged, so a
// picture read and saved again is the same file. Damaged data throws EInvalidGraphic, at load
// when the header is bad, at the first decode when the body is; a failed decode is remembered
// and not tried again until the picture is loaded anew.
class TGraphic {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic();

    // The kind of file: "BMP", "JPG", "PNG", "GIF", "WMF" or "EMF".
    virtual std::string FormatName() const = 0;
    virtual bool IsMetafile() const { return false; }
    bool Empty() const { return data_.empty(); }

    // Size in pixels; resolution in pixels per inch, 0 when the file does not say.
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t PixelsPerInchX() const { return ppiX_; }
    int32_t PixelsPerInchY() const { return ppiY_; }

    // Replaces the picture by the one in data (EInvalidGraphic when the header is damaged).
    void LoadFromBytes(std::span<const uint8_t> data);
    // Reads from the stream's position to its end.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& path);
    // The bytes as loaded or made.
    const std::vector<uint8_t>& Data() const { return data_; }
    void SaveToStream(TStream& stream) const;

    // The pixels, decoded unless the cache still keeps them (EInvalidGraphic for a damaged
    // body, again without decoding on later calls; a metafile has no pixels of its own and
    // throws EGraphicsError). They stay valid while the pointer is held.
    std::shared_ptr<const TRasterImage> Decode() const;
    // Draws the whole picture stretched into r (logical units of the canvas); a large picture
    // whose body is damaged is drawn as a crossed grey box.
    virtual void Paint(TCanvas& canvas, const TRect& r) const;

    // The most pixels a picture is decoded to: a larger one is decoded reduced by a whole factor
    // (every factor-th pixel of every factor-th row); every kind of picture file can be.
    static constexpr int64_t kMaxDecodedPixels = int64_t(1) << 23;
    // The factor a picture of width x height is reduced by when decoded (1: not reduced).
    static int32_t ReductionFactor(int64_t width, int64_t height);
    // The factor such a picture is reduced by when painted into r: at least ReductionFactor,
    // and more where r shows fewer than half its reduced pixels.
    static int32_t ShownReductionFactor(int64_t width, int64_t height, const TRect& r);

protected:
    // Reads the header of data (kept in Data()) and sets the size; throws EInvalidGraphic.
    virtual void ReadHeader() = 0;
    virtual TRasterImage DecodePixels() const = 0;
    // The pixels reduced by factor (> 1) or a little more, each side rounded up; EInvalidGraphic
    // for a kind that cannot decode reduced without decoding whole.
    virtual TRasterImage DecodeReduced(int32_t factor) const;
    // The pixels reduced by factor (1: whole), kept in the shared cache.
    std::shared_ptr<const TRasterImage> DecodeBy(int32_t factor) const;
    void SetSize(int32_t width, int32_t height) { width_ = width, height_ = height; }
    void SetResolution(int32_t x, int32_t y) { ppiX_ = x, ppiY_ = y; }
    // A crossed grey box in r: where a picture is that cannot be shown.
    static void PaintPlaceholder(TCanvas& canvas, const TRect& r);
    // Replaces the bytes and the decoded pixels (for pictures made rather than read).
    void SetContent(std::vector<uint8_t> data, TRasterImage pixels);

private:
    std::vector<uint8_t> data_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t ppiX_ = 0;
    int32_t ppiY_ = 0;
    // Why the last decode failed, empty when it did not.
    mutable std::string failure_;
};

// A new empty graphic for a format name ("BMP", "DIB", "JPG", "JPEG", "PNG", "GIF", "WMF",
// "EMF"; a leading "." and the case do not matter), or nullptr for any other name.
std::unique_ptr<TGraphic> CreateGraphicForFormat(std::string_view formatName);
// The graphic read from data by its format name; EInvalidGraphic for an unknown name or
// damaged data. A "WMF" or "EMF" name gives a metafile of the kind the data really holds.
std::unique_ptr<TGraphic> LoadGraphic(std::string_view formatName, std::span<const uint8_t> data);

}  // namespace ov
