// Helpers of the suite tests: the shared temporary folder and environment overrides, and the Qt
// application.
#pragma once

#include "tests/platform/core/temp_folder.h"
#include "tests/platform/sys/scoped_env.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ov::test {

// The one application object of the test program, made on first use (off screen).
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "test_suite";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: at exit Qt's own globals (the test's input devices) may be gone first.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace ov::test
