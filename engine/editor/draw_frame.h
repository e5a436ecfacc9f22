// TWPDrawFrameVar: the dotted rubber-band frame that follows the mouse while an object is
// moved or resized, drawn with an exclusive-or pen so that drawing it twice erases it.
#pragma once

#include <cstdint>
#include <functional>

namespace ov {

class TCanvas;
struct TRect;

class TWPDrawFrameVar {
public:
    // A frame still drawn on the same canvas is erased first; then the frame is drawn.
    void Start(TCanvas* canvas, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height);
    // Draws or erases the frame (only while drawn or active).
    void Toggle();
    // Moves by (dx, dy); the movement is added to accX and accY.
    void Move(int32_t dx, int32_t dy, int32_t& accX, int32_t& accY);
    // Resizes by the handle 1..8 (clockwise from top-left); corners keep the aspect ratio.
    void Resize(int32_t dx, int32_t dy, int32_t& accX, int32_t& accY, int32_t handle);
    void SetActive(bool active);
    // The frame's area on the window, with the pen's outer line.
    TRect Bounds() const;

    // Without a canvas (outside a paint pass) a change asks for a repaint of the area the
    // frame leaves and the area it takes; the paint pass then draws it.
    std::function<void(const TRect& area)> Invalidate;

    int32_t Kind = 0;
    TCanvas* Canvas = nullptr;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    int32_t Counter1 = 0, Counter2 = 0;
    bool Drawn = false;
    bool Active = false;
};

}  // namespace ov
