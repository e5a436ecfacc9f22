/*
 * Draws embedded objects and the marks around them: the object with its frame, the anchor with its
 * dotted connector, a red cross, and the outline and sizing handles of the selected object. The
 * functions work independently on the canvas they are given, and those that change pen or brush
 * for their own lines save and restore them. ObjectPaintModes translates page paint modes into the
 * flags an object's own painting takes. The one lasting result is in PaintObjectSelection, which
 * leaves the handle rectangles in the engine for the hit test.
 */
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

uint32_t ObjectPaintModes(uint32_t paintModes, bool greyed)
{
    uint32_t modes = greyed ? wppaintobj::InInactiveLayer : 0;
    if (HasPaintMode(paintModes, wppInPaintDesktop)) modes |= wppaintobj::InEditor;
    if (HasPaintMode(paintModes, wppInPaintForPDF)) modes |= wppaintobj::DestIsPDF;
    return modes;
}

// Returns false without drawing when there is no paintable object or the rectangle is empty. The
// lock covers only the object's own painting; the frame is drawn afterwards so that it lies over
// the object's edges.
bool PaintEmbeddedObject(const TWPTextObj& obj, TCanvas& canvas, const TRect& r, uint32_t objectModes,
                         int32_t resolution, bool frame)
{
    auto* object = dynamic_cast<TWPObject*>(obj.GetEmbeddedObject().get());
    if (!object || r.Right <= r.Left || r.Bottom <= r.Top) return false;
    {
        // The mutex is recursive, so a thread that already holds the paint lock can paint an
        // object without blocking itself.
        std::lock_guard<std::recursive_mutex> lock(PaintLock());
        object->Paint(canvas, r, objectModes, &obj);
    }
    if (frame && (obj.Frame() & 15))
        DrawObjectFrame(canvas, r.Left, r.Top, false, clBlack, resolution, obj.Frame(), r.Bottom - r.Top,
                        r.Right - r.Left);
    return true;
}

// Draws a pin at the anchor point (ax, ay), with u as the unit of its size. Pen and brush are
// restored, except that the brush is left with a clear style.
void PaintObjectAnchor(const TWPTextObj& obj, TCanvas& canvas, int32_t ax, int32_t ay, const TRect& r, int32_t u)
{
    const TPen keepPen = canvas.Pen();
    const TBrush keepBrush = canvas.Brush();
    if (!(obj.Mode & wpobjmode::Kept8192)) {
        // To the object's top-left corner, halfway across first when the object lies far right.
        canvas.Pen() = TPen {TColor(0xFF0000), 0, psDot, pmCopy};
        canvas.Brush() = TBrush {clWhite, bsSolid};
        canvas.MoveTo(ax, ay);
        // With ax at 100 and the object's left at 600, the line runs level to 300 and then slants
        // to the corner. With the left at 150, half of it lies before the anchor, so the line runs
        // to 150 and then straight up or down.
        canvas.LineTo(r.Left / 2 > ax ? r.Left / 2 : r.Left, ay);
        canvas.LineTo(r.Left, r.Top);
    }
    canvas.Pen() = TPen {clBlack, 2, psSolid, pmCopy};
    canvas.MoveTo(ax - u, ay + u);
    canvas.LineTo(ax + 5 * u, ay - 10 * u);
    canvas.Pen() = TPen {clBlack, 0, psSolid, pmCopy};
    canvas.Brush() = TBrush {TColor(0xFF0000), bsSolid};
    // Drawn after the needle, so that the head, 7 units across, covers the needle's end near its
    // centre.
    canvas.Ellipse(ax + 2 * u, ay - 14 * u, ax + 9 * u, ay - 7 * u);
    canvas.Pen() = keepPen;
    canvas.Brush() = keepBrush;
    canvas.Brush().Style = bsClear;
}

void PaintRedCross(TCanvas& canvas, const TRect& rect, int32_t u)
{
    const TPen keepPen = canvas.Pen();
    const TBrush keepBrush = canvas.Brush();
    // The inset leaves room for the shadow and for the frame, which reaches one unit further right
    // and down.
    const TRect r(rect.Left + 2 * u, rect.Top, rect.Right - 2 * u, rect.Bottom - u);
    // A shadow one pixel down first, then the red diagonals and a frame.
    canvas.Pen() = TPen {clBtnShadow, u, psSolid, pmCopy};
    canvas.MoveTo(r.Left, r.Top + u);
    canvas.LineTo(r.Right - u, r.Bottom);
    canvas.MoveTo(r.Right, r.Top + u);
    canvas.LineTo(r.Left + u, r.Bottom);
    // Only the colour changes; the red lines keep the shadow's width.
    canvas.Pen().Color = TColor(0x0000FF);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.MoveTo(r.Right, r.Top);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.Brush().Style = bsClear;
    canvas.Rectangle(r.Left, r.Top, r.Right + u, r.Bottom + u);
    canvas.Pen() = keepPen;
    canvas.Brush() = keepBrush;
}

// A handle is 9 screen pixels in layout units: 56 at 600 against 96 per inch. Below full zoom it
// grows to keep its size on the screen, to 113 at half zoom.
int32_t SizingHandleSize(int32_t layoutResolution, int32_t screenResolution, double zoom)
{
    const int32_t sr = std::max(1, screenResolution);
    if (zoom < 1.0 && zoom > 0) return int32_t(std::lround(9.0 * layoutResolution / sr / zoom));
    return MulDiv(9, layoutResolution, sr);
}

// Does nothing for printer or PDF output, or unless obj is the document's selected object. Which
// handles appear depends on the edit options, the object's mode bits and the room available.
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
        // Inverting shows on any background, but a second inversion undoes the first, so handles
        // should not overlap. The size tests below keep neighbours apart: a middle handle needs a
        // side longer than three handles.
        canvas.InvertRect(square);
        if (dispIndex < 0) return;
        // A negative page index means no handles are remembered yet, so the first one clears the
        // old rectangles and the others add to the set.
        if (engine.SizerPageIndex < 0) std::fill(std::begin(engine.SizerRects), std::end(engine.SizerRects), TRect {});
        engine.SizerPageIndex = dispIndex;
        engine.SizerRects[number - 1] = square;
    };
    const bool fixedSize = obj.Mode & wpobjmode::Kept32768;
    // Corner handles are left out for an object of fixed size, unless its Kept65536 bit allows
    // them.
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
    // An object whose own frame has one of these bits set gets no dotted outline.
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
