// TJPEGImage: a JPEG picture kept as its compressed bytes, decoded through libjpeg.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/graphic.h"

namespace ov {

// Saving writes the bytes as read, never a second compression. Grey-scale and colour (YCbCr,
// RGB, CMYK) pictures decode to opaque pixels.
class TJPEGImage : public TGraphic {
public:
    std::string FormatName() const override { return "JPG"; }
    bool Grayscale() const { return grayscale_; }

    // Compresses the pixels (alpha dropped) at the quality (1-100) and makes them this picture.
    void Compress(const TRasterImage& image, int quality = 75);

protected:
    void ReadHeader() override;
    TRasterImage DecodePixels() const override;
    // Decoded up to eight times smaller by the library, every few pixels taken beyond that.
    TRasterImage DecodeReduced(int32_t factor) const override;

private:
    bool grayscale_ = false;
};

// The pixels (alpha dropped) as a baseline JPEG file of the quality (1-100).
std::vector<uint8_t> EncodeJPEG(const TRasterImage& image, int quality = 75);

}  // namespace ov
