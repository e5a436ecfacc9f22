// Tests of the file written beside its target and renamed over it: the rights a new or an old
// file ends with, whatever writes the file, and what a commit or its absence leaves.
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_replacement.h"
#include "temp_folder.h"
#include "tests/support/file_mode_mask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ov {
namespace {

using test::ReadWholeFile;
using test::TempFolder;
using test::WriteWholeFile;

// A writer that fills the file by its name, as a printer does.
void WriteByName(const std::string& path, const std::string& bytes)
{
    TFileReplacement file(path);
    std::ofstream(file.TempFileName(), std::ios::binary) << bytes;
    file.SyncWritten();
    file.Commit();
}

TEST(FileReplacement, ANewFileHasTheRightsOfTheUmaskAndAnOldOneKeepsItsOwn)
{
    struct Case {
        mode_t umask;
        int oldMode;  // -1: no file before
        int writtenMode;
    };
    const Case cases[] = {
        {022, -1, 0644}, {027, -1, 0640}, {077, -1, 0600}, {022, 0600, 0600}, {077, 0664, 0664}, {022, 0755, 0755},
    };
    const std::vector<std::pair<std::string, std::function<void(const std::string&, const std::string&)>>> writers {
        {"by name", WriteByName},
        {"stream", [](const std::string& path, const std::string& bytes) { WriteFileAtomically(path, bytes); }},
    };
    for (const auto& [writer, write] : writers)
        for (const Case& c : cases) {
            TempFolder folder;
            const std::string path = folder.File("a.pdf");
            if (c.oldMode >= 0) {
                WriteWholeFile(path, "old");
                std::filesystem::permissions(path, std::filesystem::perms(c.oldMode));
            }
            {
                test::TFileModeMask mask(c.umask);
                write(path, "new");
            }
            EXPECT_EQ(ReadWholeFile(path), "new");
            EXPECT_EQ(test::FileMode(path), c.writtenMode)
                << writer << std::oct << ", umask " << c.umask << (c.oldMode < 0 ? ", no old file" : ", old file ")
                << c.oldMode;
        }
}

// A file shared through its group (owner and group may write, others nothing) stays shared:
// the new file has the old one's group, not the writer's.
TEST(FileReplacement, AnOldFileKeepsItsGroup)
{
    // A group the old file may be given and the new one too: any group for the superuser, else
    // one of the user's other groups.
    gid_t group = 0;
    if (::geteuid() == 0) {
        group = 100;
    } else {
        std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
        groups.resize(size_t(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
        for (gid_t g : groups)
            if (g != ::getegid()) group = g;
        if (group == 0) GTEST_SKIP() << "the user belongs to no second group to give the file";
    }
    ASSERT_NE(group, ::getegid());
    const std::vector<std::pair<std::string, std::function<void(const std::string&, const std::string&)>>> writers {
        {"by name", WriteByName},
        {"stream", [](const std::string& path, const std::string& bytes) { WriteFileAtomically(path, bytes); }},
    };
    for (const auto& [writer, write] : writers) {
        SCOPED_TRACE(writer);
        TempFolder folder;
        const std::string path = folder.File("wspolny.rtf");
        WriteWholeFile(path, "old");
        ASSERT_EQ(::chown(path.c_str(), uid_t(-1), group), 0);
        std::filesystem::permissions(path, std::filesystem::perms(0660));
        write(path, "new");
        struct stat info { };
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(ReadWholeFile(path), "new");
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(test::FileMode(path), 0660);
    }
}

// What was written by name is put on the disk; a temporary file gone makes that a failure.
TEST(FileReplacement, SyncingWhatWasWrittenByNameFailsWithoutTheFile)
{
    TempFolder folder;
    TFileReplacement file(folder.File("a.pdf"));
    std::filesystem::remove(file.TempFileName());
    EXPECT_THROW(file.SyncWritten(), EWriteError);
}

TEST(FileReplacement, OnlyACommitReplacesTheTargetAndALinkStaysALink)
{
    TempFolder folder;
    const std::string real = folder.File("real.pdf");
    const std::string link = folder.File("link.pdf");
    WriteWholeFile(real, "old");
    std::filesystem::create_symlink(real, link);
    std::string temp;
    {
        TFileReplacement file(link);
        temp = file.TempFileName();
        EXPECT_EQ(file.FileName(), link);
        // Beside the file the link names, so that the rename stays in one file system.
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), folder.Path());
        std::ofstream(temp) << "half";
    }
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(ReadWholeFile(real), "old");

    {
        TFileReplacement file(link);
        std::ofstream(file.TempFileName()) << "new";
        file.Commit();
        EXPECT_THROW(file.Commit(), EWriteError);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
    EXPECT_THROW(TFileReplacement(folder.File("gone/x.pdf")), EFOpenError);
}

}  // namespace
}  // namespace ov
