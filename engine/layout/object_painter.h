// Drawing the embedded object of an image text object (a picture or a shape) into the
// rectangle the layout gave it, inline in a line or floating on the page.
#pragma once

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;
class TWPTextObj;

// What the painter draws of a floating object, as the host's object-paint event leaves it.
namespace wpobjpaint {
inline constexpr uint32_t Contents = 1, Frame = 2, Selection = 4, SizerRectsAreInactive = 8, RedCross = 16;
}

// The object modes (wppaintobj) for a page painted with these paint modes; greyed: the object
// lies in a layer that is not being edited.
uint32_t ObjectPaintModes(uint32_t paintModes, bool greyed = false);

// Draws the text object's embedded object into r, under the paint lock, then (with frame) its
// frame when the text object has one. False when there is nothing to draw (no embedded object
// or an empty rectangle). The object's own failures stay inside it (a picture that cannot be
// decoded is not drawn and not tried again).
bool PaintEmbeddedObject(const TWPTextObj& obj, TCanvas& canvas, const TRect& r, uint32_t objectModes,
                         int32_t resolution, bool frame = true);

// The anchor of a floating object on the desk: a dotted line from its anchor point (ax, ay)
// to the object's corner (unless the object hides it) and a pin; u is one screen pixel.
void PaintObjectAnchor(const TWPTextObj& obj, TCanvas& canvas, int32_t ax, int32_t ay, const TRect& r, int32_t u);

// The red cross of an object that cannot show itself, drawn over r; u is one screen pixel.
void PaintRedCross(TCanvas& canvas, const TRect& r, int32_t u);

class TWPRTFEnginePaint;

// The side of a sizing handle in layout pixels: nine screen pixels at zoom 1, growing with
// larger zooms and kept at nine screen pixels below zoom 1.
int32_t SizingHandleSize(int32_t layoutResolution, int32_t screenResolution, double zoom);

// The handles (inverted squares) and the selection frame of the document's selected object
// drawn at r, when obj is that object and the engine's options show selected objects; nothing
// for printers and PDF. On a displayed page (dispIndex 0 or more) the handles are recorded in
// the engine's sizer rectangles, in the page's layout pixels, for the hit test.
void PaintObjectSelection(TWPRTFEnginePaint& engine, const TWPTextObj& obj, TCanvas& canvas, const TRect& r,
                          uint32_t paintModes, int32_t layoutResolution, int32_t dispIndex = -1);

}  // namespace ov
