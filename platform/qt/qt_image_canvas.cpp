// TQtImageCanvas: a Qt canvas that owns the image it paints on.
#include "platform/qt/qt_image_canvas.h"

#include <cmath>

namespace ov {

namespace {

QImage MakeImage(TSize size, int32_t ppiX, int32_t ppiY)
{
    TCanvas::CheckBufferSize(size);
    QImage image(std::max(size.cx, 1), std::max(size.cy, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(std::max(ppiX, 1) / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(std::max(ppiY, 1) / 0.0254)));
    image.fill(Qt::white);
    return image;
}

}  // namespace

TQtImageCanvas::TQtImageCanvas(TSize size, int32_t pixelsPerInchX, int32_t pixelsPerInchY)
    : TQtImageHolder {MakeImage(size, pixelsPerInchX, pixelsPerInchY)},
      TQtCanvas(HeldImage, pixelsPerInchX, pixelsPerInchY)
{
}

}  // namespace ov
