// TPNGGraphic: a PNG picture kept as its bytes, decoded through libpng.
#pragma once

#include "platform/gfx/graphic.h"

namespace ov {

// Every colour type and depth decodes to 32-bit pixels with alpha (palette transparency and
// the transparent colour included); the resolution comes from the pHYs chunk when it is in
// metres.
class TPNGGraphic : public TGraphic {
public:
    std::string FormatName() const override { return "PNG"; }

protected:
    void ReadHeader() override;
    TRasterImage DecodePixels() const override;
    // Row by row (an interlaced picture pass by pass): every factor-th pixel of every factor-th
    // row, without the whole picture ever in memory.
    TRasterImage DecodeReduced(int32_t factor) const override;
};

}  // namespace ov
