// TQtImageCanvas: a Qt canvas that owns the image it paints on (off-screen buffers).
#pragma once

#include <QImage>

#include "platform/qt/qt_canvas.h"

namespace ov {

// The image, in a base of its own so that it exists before the canvas begins painting on it
// and goes after the canvas has ended.
struct TQtImageHolder {
    QImage HeldImage;
};

class TQtImageCanvas : private TQtImageHolder, public TQtCanvas {
public:
    // A white opaque image of the size in pixels (a side of 0 becomes 1) at the given
    // resolution; EGraphicsError for a size that is negative or too large.
    TQtImageCanvas(TSize size, int32_t pixelsPerInchX, int32_t pixelsPerInchY);

    const QImage& Image() const { return HeldImage; }
};

}  // namespace ov
