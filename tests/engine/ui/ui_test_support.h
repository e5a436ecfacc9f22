// Helpers of the engine's window tests: the application, the engine's formats, pixel counts.
#pragma once

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "platform/gfx/installed_fonts.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace ov::test {

// The application and the engine with its readers, made once for the whole run, as a program
// starts them.
inline void EnsureApplicationAndFormats()
{
    static int argc = 1;
    static char name[] = "test_engine_ui";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        WPEngineStartup(96);
        WPTextFormatsStartup();
        WPRTFReaderStartup([](const std::string& font) { return IsFontInstalled(font); });
        return made;
    }();
    (void)app;
}

// How many pixels of the image pass the test.
inline int CountPixels(const QImage& image, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

inline bool IsBlue(QRgb p)
{
    return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90;
}
inline bool IsRed(QRgb p)
{
    return qRed(p) > 180 && qBlue(p) < 90 && qGreen(p) < 90;
}

}  // namespace ov::test
