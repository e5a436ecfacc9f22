// Tests of the file search through sub-folders: masks, order, depth, stopping and link loops.
#include "suite/find_files.h"

#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Runs FindFilesRecursive over a real folder tree that the fixture builds anew for each test.
// Names cuts the root off the results by text alone, without touching the disk, so the expected
// lists hold short relative paths. The lists are compared whole and in order: a file that is
// missing, found twice or out of place fails the test.
std::vector<std::string> Names(const TStringList& list, const fs::path& root)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(fs::path(list[i]).lexically_relative(root).string());
    return names;
}

class FindFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.rtf", "a.RTF", "notatki.txt", "sub/c.rtf", "sub/deeper/d.rtf", "z/e.rtf"}) {
            // For "sub/deeper/d.rtf" this makes both folders; for "b.rtf" the parent is the root
            // itself, and a folder that already exists is no error.
            fs::create_directories((root_.Path() / name).parent_path());
            std::ofstream(root_ / name) << "x";
        }
        fs::create_directories(root_.Path() / "zz.rtf");  // a folder is never a match
    }
    TempFolder root_ {"find"};
};

TEST_F(FindFilesTest, MatchesFilesInEitherCaseAndDescendsInNameOrder)
{
    TStringList files;
    FindFilesRecursive(root_.Path().string(), files, "*.rtf", nullptr, true);
    EXPECT_EQ(Names(files, root_.Path()),
              (std::vector<std::string> {"a.RTF", "b.rtf", "sub/c.rtf", "sub/deeper/d.rtf", "z/e.rtf"}));
}

TEST_F(FindFilesTest, WithoutRecursionOnlyTheFolderItself)
{
    TStringList files;
    // The root comes with a trailing slash here and without one in the other tests; both forms
    // must work.
    FindFilesRecursive(root_.Path().string() + "/", files, "*.*", nullptr, false);
    EXPECT_EQ(Names(files, root_.Path()), (std::vector<std::string> {"a.RTF", "b.rtf", "notatki.txt"}));
}

TEST_F(FindFilesTest, CallbackIsAskedAfterEachFolderAndCanStop)
{
    TStringList files;
    int calls = 0;
    // The callback answers true at its first call (1 < 2) and false at the second (2 < 2), so
    // "sub/deeper" and "z" are never reached.
    FindFilesRecursive(
        root_.Path().string(), files, "*.rtf", [&] { return ++calls < 2; }, true);
    // The top folder, then "sub", whose files are in but whose sub-folders are not searched.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Names(files, root_.Path()), (std::vector<std::string> {"a.RTF", "b.rtf", "sub/c.rtf"}));
}

TEST_F(FindFilesTest, LinkLoopsAreNotFollowedForever)
{
    // Both links lead back up to a folder that contains them. If they were followed, the same
    // files would be listed again under longer paths.
    fs::create_directory_symlink(root_.Path(), root_.Path() / "sub/loop");
    fs::create_directory_symlink(root_.Path() / "sub", root_.Path() / "sub/deeper/back");
    // The name fits the mask but the target does not exist, so the link must not be listed.
    fs::create_symlink(root_.Path() / "missing", root_.Path() / "dangling.rtf");
    TStringList files;
    FindFilesRecursive(root_.Path().string(), files, "*.rtf", nullptr, true);
    EXPECT_EQ(Names(files, root_.Path()),
              (std::vector<std::string> {"a.RTF", "b.rtf", "sub/c.rtf", "sub/deeper/d.rtf", "z/e.rtf"}));
}

TEST_F(FindFilesTest, AFolderTreeAsDeepAsPathsAllowIsSearchedToTheBottom)
{
    fs::path deep = root_.Path() / "glebia";
    std::string relative = "glebia";
    fs::create_directory(deep);
    // A thousand levels of "/d" add 2000 characters to the path, which stays below the Linux limit
    // of 4096.
    for (int level = 0; level < 1000; ++level) {
        deep /= "d";
        relative += "/d";
        fs::create_directory(deep);
    }
    std::ofstream(deep / "dno.rtf") << "x";
    TStringList files;
    FindFilesRecursive(root_ / "glebia", files, "*.rtf", nullptr, true);
    EXPECT_EQ(Names(files, root_.Path()), (std::vector<std::string> {relative + "/dno.rtf"}));
}

TEST_F(FindFilesTest, MissingFolderFindsNothing)
{
    TStringList files;
    FindFilesRecursive(root_ / "brak", files, "*", nullptr, true);
    EXPECT_EQ(files.Count(), 0);
}

}  // namespace
}  // namespace ov
