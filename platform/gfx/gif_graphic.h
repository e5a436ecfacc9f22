// TGIFGraphic: a GIF picture kept as its bytes, decoded through giflib.
#pragma once

#include "platform/gfx/graphic.h"

namespace ov {

// Only the first frame is shown, placed on the logical screen; a transparent colour index
// (graphic control extension) becomes alpha 0, the rest of the screen is transparent too.
class TGIFGraphic : public TGraphic {
public:
    std::string FormatName() const override { return "GIF"; }

protected:
    void ReadHeader() override;
    TRasterImage DecodePixels() const override;
    // Line by line, keeping only the pixels of the reduced picture.
    TRasterImage DecodeReduced(int32_t factor) const override;
};

}  // namespace ov
