// TBitmapGraphic: a BMP file (1 to 32 bits per pixel) and the device-independent bitmaps
// that metafiles and rich text carry.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/graphic.h"

namespace ov {

// Reads the header versions of 12, 40, 52, 56, 64, 108 and 124 bytes; 1, 4 and 8 bits with a
// palette (also run-length compressed), 16 and 32 bits with or without bit masks, 24 bits;
// rows bottom-up or top-down. 32-bit pixels carry alpha only when a mask says so.
class TBitmapGraphic : public TGraphic {
public:
    std::string FormatName() const override { return "BMP"; }
    int32_t BitsPerPixel() const { return bitsPerPixel_; }

    // Makes this a 24-bit BMP file of the pixels (alpha dropped, colours kept).
    void Assign(const TRasterImage& image);

protected:
    void ReadHeader() override;
    TRasterImage DecodePixels() const override;
    // Reads only the rows and pixels it keeps.
    TRasterImage DecodeReduced(int32_t factor) const override;

private:
    int32_t bitsPerPixel_ = 0;
};

// A bitmap info header (with its palette and masks) followed by or apart from its bits, as
// metafiles and rich text carry them. The header is checked against info and the bits against
// bits before anything is allocated; EInvalidGraphic otherwise.
struct TDIBInfo {
    int32_t Width = 0;
    int32_t Height = 0;  // always positive; TopDown tells the row order
    bool TopDown = false;
    int32_t BitsPerPixel = 0;
    uint32_t Compression = 0;
    int32_t PixelsPerMeterX = 0;
    int32_t PixelsPerMeterY = 0;
    uint32_t HeaderSize = 0;
    uint64_t PaletteOffset = 0;  // in the info bytes
    uint32_t PaletteCount = 0;
    uint32_t PaletteEntrySize = 4;
    uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    uint64_t InfoSize = 0;  // header, masks and palette
    uint64_t ImageSize = 0;  // bytes of bits the header asks for (uncompressed: rows padded to 4)
};
TDIBInfo ReadDIBInfo(std::span<const uint8_t> info);
// The pixels, every factor-th pixel of every factor-th row (from the top) when factor > 1.
TRasterImage DecodeDIB(std::span<const uint8_t> info, std::span<const uint8_t> bits, int32_t factor = 1);
// A BMP file of a device-independent bitmap (info header, palette or masks, bits), as rich
// text carries one; EInvalidGraphic when the header is damaged or the bits are cut off.
std::vector<uint8_t> DIBToBMPFile(std::span<const uint8_t> dib);
// A 24-bit BMP file of the pixels, bottom-up, with the given resolution (0: none).
std::vector<uint8_t> EncodeBMP24(const TRasterImage& image, int32_t pixelsPerInch = 96);

}  // namespace ov
