// TWPCaret: the editor window's caret, placed from the engine's caret rectangle and drawn by
// the editor's paint pass (there is no system caret: the editor paints it and blinks it).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gfx/geometry.h"

namespace ov {

class TWPRTFEnginePaint;

class TWPCaret {
public:
    // The narrowest caret, in pixels.
    static inline int32_t MinimumWidth = 1;

    explicit TWPCaret(TWPRTFEnginePaint& engine) : engine_(engine) { }
    TWPCaret(const TWPCaret&) = delete;
    TWPCaret& operator=(const TWPCaret&) = delete;

    // Whether the caret must stay hidden (a selection shown without wpDontHideCaret, a report
    // band), asked by Update and Show.
    std::function<bool()> MustHide;
    // Asked whether the window has the focus (or the caret is shown without it).
    std::function<bool()> Focused;
    // The rectangle that has to be painted again (old or new place of the caret).
    std::function<void(const TRect&)> Invalidate;

    bool IsShown() const { return Shown; }
    void SetWindowAvailable(bool available) { WindowAvailable = available; }
    // Takes position and size from the engine; hides the caret when it must not show.
    void Update();
    void Show(bool visible);
    // The rectangle in window pixels.
    TRect Rect() const { return {X, Y, X + Width, Y + Height}; }

    int32_t X = 0, Y = 0;
    int32_t Width = 3, Height = 16;
    bool Shown = false;
    bool Created = false;
    bool WindowAvailable = false;
    bool Positioned = false;

private:
    bool Allowed() const { return WindowAvailable && (!Focused || Focused()); }
    void Changed(const TRect& old);
    TWPRTFEnginePaint& engine_;
};

}  // namespace ov
