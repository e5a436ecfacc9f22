/*
 * Follows the engine's caret rectangle and asks for a repaint when the caret moves or changes
 * visibility. Update settles visibility through Show, then stores the new place; Changed
 * invalidates both the old and the current rectangle.
 */
#include "engine/editor/caret.h"

#include <algorithm>

#include "engine/layout/engine_paint.h"

namespace ov {

void TWPCaret::Changed(const TRect& old)
{
    if (!Invalidate) return;
    Invalidate(old);
    Invalidate(Rect());
}

void TWPCaret::Show(bool visible)
{
    if (!Positioned && !WindowAvailable) return;
    const TRect old = Rect();
    const bool was = Shown;
    if (visible && MustHide && MustHide()) visible = false;
    if (!visible) {
        Created = false;
        Shown = false;
    } else {
        Created = true;
        Shown = Allowed();
    }
    if (was != Shown) Changed(old);
}

void TWPCaret::Update()
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (MustHide && MustHide()) {
        engine_.GetCaretRect(x, y, w, h);
        Show(false);
        return;
    }
    if (!Shown) Show(true);
    engine_.GetCaretRect(x, y, w, h);
    Positioned = true;
    // The old rectangle must be taken before the fields below are overwritten, or the previous
    // place would not be repainted.
    const TRect old = Rect();
    X = x, Y = y;
    Width = std::max(MinimumWidth, w);
    Height = std::max(4, h);
    if (old.Left != X || old.Top != Y || old.Right != X + Width || old.Bottom != Y + Height) Changed(old);
}

}  // namespace ov
