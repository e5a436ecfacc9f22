// TWPMeasureEnvironment: the reference canvas and resolutions a document measures with (the
// recording canvas in tests, a Qt canvas on an image in the programs).
#pragma once

#include <cstdint>

#include "engine/model/rtf_props.h"

namespace ov {

class TCanvas;

class TWPMeasureEnvironment : public IWPMeasureEnvironment {
public:
    TWPMeasureEnvironment(TCanvas* canvas, int32_t layoutResolution = 600, int32_t screenResolution = 96)
        : canvas_(canvas), resolution_(layoutResolution), screen_(screenResolution)
    {
    }
    int32_t ScreenResolution() const override { return screen_; }
    int32_t ReferenceResolutionX() const override { return resolution_; }
    int32_t ReferenceResolutionY() const override { return resolution_; }
    TCanvas* ReferenceCanvas() const override { return canvas_; }

private:
    TCanvas* canvas_;
    int32_t resolution_;
    int32_t screen_;
};

}  // namespace ov
