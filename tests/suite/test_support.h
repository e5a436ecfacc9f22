// Helpers of the suite tests: a temporary folder, environment overrides and the Qt application.
#pragma once

#include "tests/platform/sys/scoped_env.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace ov::test {

// A fresh folder of its own, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() / ("ov_suite_" + tag + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The one application object of the test program, made on first use (off screen).
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "test_suite";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

}  // namespace ov::test
