// Tests of the special folders: environment, fallbacks and the private run-time folder.
#include "platform/sys/special_folders.h"

#include "platform/sys/os_error.h"
#include "scoped_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

// The folder plays the part of the home, temporary or run-time folder, depending on which variable
// a test points at it. SetUp picks its place before a test changes TMPDIR, and the variables are
// back to their old values when TearDown runs.
class SpecialFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("ov_sys_folders_" + std::to_string(getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(SpecialFoldersTest, AppDataFollowsXdgConfigHomeOrFallsBackToDotConfig)
{
    // HOME holds for the whole test, while each block below sets XDG_CONFIG_HOME and restores it
    // at its end, so the cases do not affect each other.
    ScopedEnv home("HOME", root_.c_str());
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(AppDataFolder(), "/somewhere/config");
        EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), "/somewhere/config");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(AppDataFolder(), root_.string() + "/.config");
    }
    {
        // A relative value is not a valid base folder and is ignored.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(AppDataFolder(), root_.string() + "/.config");
    }
}

TEST_F(SpecialFoldersTest, DocumentsComeFromUserDirsWhenThatFolderExists)
{
    ScopedEnv home("HOME", root_.c_str());
    // With this variable cleared the configuration folder is .config under HOME, which is where
    // the test writes user-dirs.dirs.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", nullptr);
    fs::create_directories(root_ / ".config");
    {
        std::ofstream dirs(root_ / ".config/user-dirs.dirs");
        // The file holds the text $HOME itself, and the reader has to replace it:
        // "$HOME/Dokumenty" becomes Dokumenty under root_. The desktop line comes first to show
        // that the entry is picked by its name, not by its place.
        dirs << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"
             << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n";
    }
    // Named but missing: the home folder stands in.
    EXPECT_EQ(DocumentsFolder(), root_.string());
    // The same call now gives another answer, so a result from before the folder existed must not
    // be remembered.
    fs::create_directories(root_ / "Dokumenty");
    EXPECT_EQ(DocumentsFolder(), root_.string() + "/Dokumenty");
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), root_.string() + "/Dokumenty");
}

TEST_F(SpecialFoldersTest, UnknownFolderNumberGivesEmptyPath)
{
    // A number without a folder gives an empty string and no exception, so callers have to check
    // for it.
    EXPECT_EQ(SpecialFolderPath(0), "");
    EXPECT_EQ(SpecialFolderPath(36), "");
}

TEST(ExecutableTest, NamesTheRunningTestProgram)
{
    // This is the file name of the test executable, so renaming the program means changing the
    // text here.
    EXPECT_EQ(ExecutableBaseName(), "test_platform_sys");
    EXPECT_TRUE(fs::exists(ExecutablePath()));
    // Run from the build tree, the program's data are the source tree's data folder.
    EXPECT_EQ(fs::path(ProgramFolder()).filename(), "data");
}

TEST_F(SpecialFoldersTest, TempFolderEndsWithSlash)
{
    {
        // The variable's value has no closing slash; TempFolder adds it, so callers can append a
        // file name directly.
        ScopedEnv tmp("TMPDIR", root_.c_str());
        EXPECT_EQ(TempFolder(), root_.string() + "/");
    }
    {
        ScopedEnv tmp("TMPDIR", nullptr);
        EXPECT_EQ(TempFolder(), "/tmp/");
    }
}

TEST_F(SpecialFoldersTest, RuntimeFolderWithoutXdgIsPrivateToTheUser)
{
    {
        // A folder given by the variable is returned as it is, without a sub-folder or a closing
        // slash.
        ScopedEnv runtime("XDG_RUNTIME_DIR", root_.c_str());
        EXPECT_EQ(RuntimeFolder(), root_.string());
    }
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", root_.c_str());
    const std::string folder = RuntimeFolder();
    EXPECT_EQ(folder, root_.string() + "/orvella-" + std::to_string(getuid()));
    struct stat st { };
    // lstat does not follow links, so the check below holds only for a real folder.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    // The mask 077 keeps the rights of the group and of others: 0700 gives 0, while 0755 would
    // give 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SpecialFoldersTest, RuntimeFolderOpenToOthersIsRefused)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", root_.c_str());
    const std::string folder = RuntimeFolder();
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    // The first call made the folder and this one finds it with mode 0777. It is refused, neither
    // used nor quietly set back to 0700, so the check has to run on every call.
    EXPECT_THROW(RuntimeFolder(), EOSError);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    // A link in its place, even to a private folder of this user, is refused too.
    fs::remove(folder);
    fs::create_directory(root_ / "target");
    fs::permissions(root_ / "target", fs::perms::owner_all);
    // The target has the right owner and mode, so a check that followed the link would accept it.
    // Only looking at the link itself can refuse it.
    fs::create_directory_symlink(root_ / "target", folder);
    EXPECT_THROW(RuntimeFolder(), EOSError);
}

}  // namespace
}  // namespace ov
