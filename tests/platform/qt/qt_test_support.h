// Helpers of the Qt canvas tests: the application object and white test images.
#pragma once

#include <QApplication>
#include <QImage>

#include <functional>

#include "platform/gfx/geometry.h"

namespace ov::test {

// The application that fonts and widgets need; made once, kept for the whole run.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_platform_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// A white image at 96 pixels per inch.
inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

inline bool IsInk(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}
inline bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The bounding box of the pixels inside area that pass the test; empty when there are none.
inline TRect InkBox(
    const QImage& image, const TRect& area,
    const std::function<bool(QRgb)>& test = [](QRgb p) { return qGray(p) < 160; })
{
    TRect box;
    bool any = false;
    for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, image.height()); ++y) {
        for (int x = std::max(area.Left, 0); x < std::min(area.Right, image.width()); ++x) {
            if (!test(image.pixel(x, y))) continue;
            if (!any) box = {x, y, x + 1, y + 1};
            box = box.Union({x, y, x + 1, y + 1});
            any = true;
        }
    }
    return box;
}

}  // namespace ov::test
