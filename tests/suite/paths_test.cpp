// Tests of the path helpers and the per-user and program folders.
#include "suite/paths.h"

#include "platform/sys/os_error.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace ov {
namespace {

using test::ScopedEnv;
using test::TempFolder;

// Checks the path helpers by exact strings: joining parts, finding the settings and program
// folders, taking names apart and making temporary files. Environment variables are set for the
// length of a test, so results do not depend on the user's own folders. Only the tests of long
// names and temporary files need real files.
TEST(JoinPathTest, PutsExactlyOneSlashBetweenNonEmptyParts)
{
    const struct {
        std::vector<std::string> parts;
        std::string joined;
    } cases[] = {
        {{"/home/ala/", "/doc.rtf"}, "/home/ala/doc.rtf"},
        {{"/home/ala", "doc.rtf"}, "/home/ala/doc.rtf"},
        {{"/home/ala/", "doc.rtf"}, "/home/ala/doc.rtf"},
        {{"/home/ala", "/doc.rtf"}, "/home/ala/doc.rtf"},
        {{"", "/doc.rtf"}, "/doc.rtf"},
        {{"", "doc.rtf"}, "doc.rtf"},
        {{"/a", "", "b/", "/c"}, "/a/b/c"},
        {{"/a/", "Talvo Software/Orvella", "Zażółć.ini"}, "/a/Talvo Software/Orvella/Zażółć.ini"},
        {{}, ""},
    };
    // For {"/a", "", "b/", "/c"} the empty part adds no slash, and the two slashes between "b/"
    // and "/c" become one: "/a/b/c". An empty first part leaves "doc.rtf" relative.
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.parts), c.joined);
}

TEST(SettingsPathTest, PerUserFolderLiesUnderApplicationData)
{
    ScopedEnv config("XDG_CONFIG_HOME", "/home/ala/.config");
    EXPECT_EQ(GetSettingsPath(CSIDL_APPDATA, "lirna.ini"), "/home/ala/.config/Talvo Software/Orvella/lirna.ini");
    // The name is only appended, so a mask passes through as it is.
    EXPECT_EQ(GetSettingsPath(CSIDL_APPDATA, "*.bak"), "/home/ala/.config/Talvo Software/Orvella/*.bak");
    // Here the caller names the sub-folder, and its letter case is kept.
    EXPECT_EQ(GetFolderFilePath(CSIDL_APPDATA, "TALVO Software/Conv", "Setup.xcu"),
              "/home/ala/.config/TALVO Software/Conv/Setup.xcu");
}

TEST(SettingsPathTest, FolderNumberZeroMeansTheProgramFolder)
{
    EXPECT_EQ(GetSettingsPath(0, "pl.dic"), ProgramFolder() + "/pl.dic");
    // The sub-folder is ignored for the program folder.
    EXPECT_EQ(GetFolderFilePath(0, "ignored", "OcxDict.dat"), ProgramFolder() + "/OcxDict.dat");
}

TEST(PathNamesTest, UncLongNamesAndAbsoluteNames)
{
    EXPECT_TRUE(IsUNCPath("//serwer/udział/plik.rtf"));
    EXPECT_FALSE(IsUNCPath("/home/ala"));
    EXPECT_FALSE(IsUNCPath("/"));

    TempFolder folder("names");
    std::ofstream(folder / "Długa nazwa pliku.rtf") << "x";
    EXPECT_EQ(GetLongName(folder / "Długa nazwa pliku.rtf"), "Długa nazwa pliku.rtf");
    // A trailing slash does not hide the last name of a folder.
    EXPECT_EQ(GetLongName(folder.Path().string() + "/"), folder.Path().filename().string());
    // A file that does not exist gives an empty name, not an exception.
    EXPECT_EQ(GetLongName(folder / "brak.rtf"), "");
    EXPECT_EQ(ExpandLongPath(folder / "Długa nazwa pliku.rtf"), folder / "Długa nazwa pliku.rtf");

    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(AbsoluteFileName("dokument.rtf"), current + "/dokument.rtf");
    // The test makes no folder "a": "." and ".." are resolved from the text.
    EXPECT_EQ(AbsoluteFileName("./a/../b.rtf"), current + "/b.rtf");
    EXPECT_EQ(AbsoluteFileName("/etc/x"), "/etc/x");
}

TEST(TempFileTest, TemporaryFolderAndFiles)
{
    TempFolder folder("temp");
    ScopedEnv tmp("TMPDIR", folder.Path().c_str());
    // TMPDIR is set without a final slash; GetTempDir adds it.
    EXPECT_EQ(GetTempDir(), folder.Path().string() + "/");
    const std::string name = GetTempFile(GetTempDir(), "ovr");
    EXPECT_EQ(std::filesystem::path(name).parent_path(), folder.Path());
    EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "ovr");
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    // The first file already exists on disk, so the same prefix must give another name.
    EXPECT_NE(GetTempFile(GetTempDir(), "ovr"), name);
    EXPECT_THROW(GetTempFile(folder / "brak", "ovr"), EOSError);
}

}  // namespace
}  // namespace ov
