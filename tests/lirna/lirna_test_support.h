// Shared by Lirna's tests: a private home with its own settings, configuration and run-time
// folders, so that tests never read or write the user's own files.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/platform/core/temp_folder.h"

namespace ov::lirna::test {

inline const std::filesystem::path& PrivateHome()
{
    static const ov::test::TempFolder* home = [] {
        auto* folder = new ov::test::TempFolder("lirna");
        std::filesystem::create_directories(folder->Path() / "run");
        ::setenv("HOME", folder->Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder->Path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder->Path() / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder->Path() / "run").c_str(), 1);
        ::chmod((folder->Path() / "run").c_str(), 0700);
        return folder;
    }();
    return home->Path();
}

}  // namespace ov::lirna::test
