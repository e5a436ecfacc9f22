#include "engine/layout/object_painter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "engine/layout/drawing_helpers.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/page_paint_state.h"
#include "engine/layout/paint_lock.h"
#include "engine/layout/paint_view.h"
#include "engine/model/engine_tables.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/gfx/canvas.h"

namespace ov {

uint32_t ObjectPaintModes(uint32_t paintModes)
{
    uint32_t modes = 0;
    if (HasPaintMode(paintModes, wppInPaintDesktop)) modes |= wppaintobj::InEditor;
    if (HasPaintMode(paintModes, wppInPaintForPDF)) modes |= wppaintobj::DestIsPDF;
    return modes;
}

bool PaintEmbeddedObject(const TWPTextObj& obj, TCanvas& canvas, const TRect& r, uint32_t objectModes,
                         int32_t resolution)
{
    auto* object = dynamic_cast<TWPObject*>(obj.GetEmbeddedObject().get());
    if (!object || r.Right <= r.Left || r.Bottom <= r.Top) return false;
    {
        std::lock_guard<std::recursive_mutex> lock(PaintLock());
        object->Paint(canvas, r, objectModes, &obj);
    }
    if (obj.Frame() & 15)
        DrawObjectFrame(canvas, r.Left, r.Top, false, clBlack, resolution, obj.Frame(), r.Bottom - r.Top,
                        r.Right - r.Left);
    return true;
}

int32_t SizingHandleSize(int32_t layoutResolution, int32_t screenResolution, double zoom)
{
    const int32_t sr = std::max(1, screenResolution);
    if (zoom < 1.0 && zoom > 0) return int32_t(std::lround(9.0 * layoutResolution / sr / zoom));
    return MulDiv(9, layoutResolution, sr);
}

void PaintObjectSelection(TWPRTFEnginePaint& engine, const TWPTextObj& obj, TCanvas& canvas, const TRect& r,
                          uint32_t paintModes, int32_t layoutResolution, int32_t dispIndex)
{
    if (HasPaintMode(paintModes, wppOutputToPrinter) || HasPaintMode(paintModes, wppInPaintForPDF)) return;
    if (!(engine.EditOptions & wpedit::wpObjectSelecting) || !engine.HasData()) return;
    if (GetSelectedObject(*engine.RTFData()) != &obj) return;
    const double zoom = HasPaintMode(paintModes, wppInPaintDesktop) ? engine.ZoomFactor : 1.0;
    const int32_t hs = SizingHandleSize(layoutResolution, engine.ScreenResolution, zoom);
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    // Handles are numbered clockwise from the top-left corner; those painted on a displayed
    // page are remembered for the hit test.
    auto handle = [&](int32_t x, int32_t y, int32_t number) {
        const TRect square(x, y, x + hs, y + hs);
        canvas.InvertRect(square);
        if (dispIndex < 0) return;
        if (engine.SizerPageIndex < 0) std::fill(std::begin(engine.SizerRects), std::end(engine.SizerRects), TRect {});
        engine.SizerPageIndex = dispIndex;
        engine.SizerRects[number - 1] = square;
    };
    const bool fixedSize = obj.Mode & wpobjmode::Kept32768;
    if ((engine.EditOptions & wpedit::wpObjectResizingKeepRatio) &&
        !(fixedSize && !(obj.Mode & wpobjmode::Kept65536))) {
        handle(r.Right - hs, r.Bottom - hs, 5);
        if (w > 5 * hs && h > 5 * hs) {
            handle(r.Left, r.Top, 1);
            handle(r.Right - hs, r.Top, 3);
            handle(r.Left, r.Bottom - hs, 7);
        }
    }
    if (!fixedSize) {
        if ((engine.EditOptions & wpedit::wpObjectResizingHeight) && w > 3 * hs) {
            handle(r.Left + (w - hs) / 2, r.Bottom - hs, 6);
            if (h > 3 * hs) handle(r.Left + (w - hs) / 2, r.Top, 2);
        }
        if ((engine.EditOptions & wpedit::wpObjectResizingWidth) && h > 3 * hs) {
            handle(r.Right - hs, r.Top + (h - hs) / 2, 4);
            if (w > 3 * hs) handle(r.Left, r.Top + (h - hs) / 2, 8);
        }
    }
    if (!(obj.Frame() & 7)) {
        const TPen keepPen = canvas.Pen();
        const TBrush keepBrush = canvas.Brush();
        canvas.Pen() = TPen {TColor(engine.AccentColor), 0, psDot, pmCopy};
        canvas.Brush().Style = bsClear;
        canvas.Rectangle(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
        canvas.Pen() = keepPen;
        canvas.Brush() = keepBrush;
    }
}

}  // namespace ov
