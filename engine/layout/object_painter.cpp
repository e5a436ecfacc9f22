#include "engine/layout/object_painter.h"

#include <mutex>

#include "engine/layout/drawing_helpers.h"
#include "engine/layout/page_paint_state.h"
#include "engine/layout/paint_lock.h"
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

}  // namespace ov
