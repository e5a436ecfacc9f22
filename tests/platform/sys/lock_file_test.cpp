// Tests of the lock file, the peer check of local sockets and temporary files.
#include "platform/sys/lock_file.h"

#include "platform/sys/os_error.h"
#include "platform/sys/peer_credentials.h"
#include "platform/sys/temp_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ov {
namespace {

namespace fs = std::filesystem;

// The folder name holds the process id, so two runs of the test program at once keep apart. Tests
// within one run reuse the same name, which works because TearDown removes the folder after each
// of them.
class LockFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("ov_sys_lock_" + std::to_string(getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(LockFileTest, OnlyOneHolderAtATimeUntilReleased)
{
    const std::string path = (root_ / "instance.lock").string();
    TLockFile first(path);
    ASSERT_TRUE(first.TryAcquire());
    {
        // Both objects live in this process, so the lock has to tell holders apart by object. A
        // classic POSIX record lock belongs to the whole process and would let the second one in.
        TLockFile second(path);
        EXPECT_FALSE(second.TryAcquire());
        EXPECT_FALSE(second.Held());
        first.Release();
        EXPECT_TRUE(second.TryAcquire());
        EXPECT_FALSE(first.TryAcquire());
    }
    // The second holder's end released its lock.
    EXPECT_TRUE(first.TryAcquire());
    struct stat st { };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LockFileTest, AnEndedHolderProcessLeavesNoStaleLock)
{
    const std::string path = (root_ / "crash.lock").string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test framework: it holds the lock in pause() until it is
    // killed, so no destructor gets to release it.
    if (child == 0) {
        TLockFile lock(path);
        const char answer = lock.TryAcquire() ? '1' : '0';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    // This read blocks until the child has tried the lock, so the parent cannot take it first.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');
    TLockFile lock(path);
    EXPECT_FALSE(lock.TryAcquire());
    kill(child, SIGKILL);
    // SIGKILL only starts the end of the child. After waitpid its descriptors are closed, so the
    // next attempt does not race with it.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.TryAcquire());
    close(ready[0]);
    close(ready[1]);
}

TEST_F(LockFileTest, ALinkInPlaceOfTheLockFileIsRefused)
{
    const fs::path target = root_ / "elsewhere";
    // The target does not exist, so an open that followed the link could create it. The last check
    // shows that nothing was created there.
    fs::create_symlink(target, root_ / "link.lock");
    EXPECT_THROW(TLockFile((root_ / "link.lock").string()), EOSError);
    EXPECT_FALSE(fs::exists(target));
}

TEST(PeerCredentialsTest, ALocalSocketPeerOfThisProcessIsTheCurrentUser)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(SocketPeerUserId(pair[0]), getuid());
    EXPECT_TRUE(SocketPeerIsCurrentUser(pair[1]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(SocketPeerIsCurrentUser(-1));
}

TEST_F(LockFileTest, TempFilesAreNewEmptyAndUnique)
{
    const std::string a = CreateTempFile(root_.string(), "ovtemp");
    const std::string b = CreateTempFile(root_.string() + "/", "ovtemp");
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_EQ(fs::path(name).parent_path(), root_);
        // The prefix passed in has six letters, but only its first three are checked: "ovtemp"
        // must give a name that starts with "ovt".
        EXPECT_EQ(fs::path(name).filename().string().substr(0, 3), "ovt");
        EXPECT_EQ(fs::path(name).extension(), ".tmp");
        EXPECT_EQ(fs::file_size(name), 0u);
    }
    EXPECT_THROW(CreateTempFile((root_ / "missing").string(), "ovt"), EOSError);
}

}  // namespace
}  // namespace ov
