// Drawing the embedded object of an image text object (a picture or a shape) into the
// rectangle the layout gave it, inline in a line or floating on the page.
#pragma once

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;
class TWPTextObj;

// The object modes (wppaintobj) for a page painted with these paint modes.
uint32_t ObjectPaintModes(uint32_t paintModes);

// Draws the text object's embedded object into r, under the paint lock, then its frame when
// the text object has one. False when there is nothing to draw (no embedded object or an
// empty rectangle). The object's own failures stay inside it (a picture that cannot be
// decoded is not drawn and not tried again).
bool PaintEmbeddedObject(const TWPTextObj& obj, TCanvas& canvas, const TRect& r, uint32_t objectModes,
                         int32_t resolution);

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
