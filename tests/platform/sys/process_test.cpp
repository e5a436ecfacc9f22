// Tests of running a program: exit codes, arguments passed verbatim, start failures, waiting.
#include "platform/sys/process.h"

#include "platform/sys/os_error.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ov {
namespace {

namespace fs = std::filesystem;

TEST(RunProcessTest, ReportsTheExitCode)
{
    struct Case {
        std::vector<std::string> args;
        int32_t exitCode;
    };
    const Case cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 42"}, 42},
    };
    for (const Case& c : cases) {
        const TProcessResult result = RunProcess(c.args, 10000);
        EXPECT_TRUE(result.Finished) << c.args[0];
        EXPECT_EQ(result.ExitCode, c.exitCode) << c.args.back();
    }
}

TEST(RunProcessTest, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    const fs::path out = fs::temp_directory_path() / ("ov_sys_args_" + std::to_string(getpid()));
    // Blanks, quotes, a semicolon and a command substitution would all change the command
    // if a shell saw them; printf gets them as plain text.
    const std::vector<std::string> texts = {"a b", "\"quoted\"", "x; rm -rf y", "$(id)", "zażółć"};
    std::vector<std::string> args = {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out.string()};
    args.insert(args.end(), texts.begin(), texts.end());
    const TProcessResult result = RunProcess(args, 10000);
    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0);
    std::ifstream file(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    EXPECT_EQ(lines, texts);
    fs::remove(out);
}

TEST(RunProcessTest, AProgramThatCannotStartRaisesWithTheSystemError)
{
    try {
        RunProcess({"/nonexistent/ov-no-such-program"}, 1000);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_NE(e.Message().find("/nonexistent/ov-no-such-program"), std::string::npos);
    }
    EXPECT_THROW(RunProcess({}, 1000), EOSError);
}

TEST(RunProcessTest, AProcessOutlivingTheWaitKeepsRunningAndIsReapedLater)
{
    const TProcessResult result = RunProcess({"sleep", "30"}, 50);
    EXPECT_FALSE(result.Finished);
    ASSERT_GT(result.Pid, 0);
    // Still alive: the runner never ends a process itself.
    EXPECT_EQ(kill(result.Pid, 0), 0);
    EXPECT_GE(ReapFinishedProcesses(), 1);
    ASSERT_EQ(kill(result.Pid, SIGKILL), 0);
    // Once ended, a later reap collects it, so no zombie stays behind.
    while (kill(result.Pid, 0) == 0 && ReapFinishedProcesses() > 0) usleep(1000);
    EXPECT_EQ(ReapFinishedProcesses(), 0);
    EXPECT_NE(kill(result.Pid, 0), 0);
}

TEST(RunProcessTest, ASignalledProcessReportsTheSignal)
{
    const TProcessResult result = RunProcess({"/bin/sh", "-c", "kill -TERM $$"}, 10000);
    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.Signal, SIGTERM);
    EXPECT_EQ(result.ExitCode, -1);
}

TEST(RunProcessTest, TheChildRunsInItsOwnProcessGroup)
{
    const fs::path out = fs::temp_directory_path() / ("ov_sys_group_" + std::to_string(getpid()));
    const TProcessResult result = RunProcess({"/bin/sh", "-c", "ps -o pgid= -p $$ > \"$0\"", out.string()}, 10000);
    ASSERT_TRUE(result.Finished);
    std::ifstream file(out);
    int group = 0;
    file >> group;
    EXPECT_EQ(group, result.Pid);
    fs::remove(out);
}

TEST(RunProcessTest, TheChildInheritsNoDescriptorBeyondTheStandardThree)
{
    // A descriptor opened without close-on-exec, as a library might leave one.
    const int fd = dup(STDERR_FILENO);
    ASSERT_GT(fd, 2);
    const std::string probe = "test -e /proc/$$/fd/" + std::to_string(fd);
    const TProcessResult result = RunProcess({"/bin/sh", "-c", probe}, 10000);
    close(fd);
    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 1) << "descriptor " << fd << " was inherited";
    const TProcessResult standard = RunProcess({"/bin/sh", "-c", "test -e /proc/$$/fd/2"}, 10000);
    EXPECT_EQ(standard.ExitCode, 0);
}

// Whether a process is gone: no such process, or a zombie waiting for its parent.
bool ProcessGone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(RunProcessOptionsTest, OutputAndErrorGoToTheirFiles)
{
    const fs::path folder = fs::temp_directory_path() / ("ov_sys_out_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Case {
        std::string errorFile;
        std::string expectedOut, expectedErr;
    };
    const Case cases[] = {
        {err, "zażółć\n", "błąd\n"},  // apart
        {out, "zażółć\nbłąd\n", ""},  // shared
    };
    for (const Case& c : cases) {
        fs::remove(err);
        // A file left from before is emptied, not appended to.
        std::ofstream(out) << "old text that must go";
        TProcessOptions options;
        options.OutputFile = out;
        options.ErrorFile = c.errorFile;
        const TProcessResult result =
            RunProcess({"/bin/sh", "-c", "printf 'zażółć\\n'; printf 'błąd\\n' >&2"}, 10000, options);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(read(out), c.expectedOut);
        EXPECT_EQ(read(err), c.expectedErr);
        EXPECT_FALSE(result.GroupEnded);
    }
    // A new file is the user's own.
    fs::remove(out);
    TProcessOptions fresh;
    fresh.OutputFile = out;
    ASSERT_TRUE(RunProcess({"true"}, 10000, fresh).Finished);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    TProcessOptions unwritable;
    unwritable.OutputFile = (folder / "no" / "such" / "folder.txt").string();
    EXPECT_THROW(RunProcess({"true"}, 10000, unwritable), EOSError);
    fs::remove_all(folder);
}

TEST(RunProcessOptionsTest, TheTimeoutEndsTheChildAndEverythingItStarted)
{
    const fs::path pids = fs::temp_directory_path() / ("ov_sys_pids_" + std::to_string(getpid()));
    // The shell starts a sleeping child and a grandchild, then sleeps itself; SIGTERM is
    // ignored by one of them so that the kill after the grace period is needed too.
    const std::string script = "sleep 60 & echo $! > \"$0\"; "
                               "sh -c 'trap \"\" TERM; sleep 60 & echo $! >> \"$0\"; wait' \"$0\" & "
                               "echo $! >> \"$0\"; sleep 60";
    TProcessOptions options;
    options.EndGroupOnTimeout = true;
    const TProcessResult result = RunProcess({"/bin/sh", "-c", script, pids.string()}, 500, options);
    EXPECT_FALSE(result.Finished);
    EXPECT_TRUE(result.GroupEnded);
    EXPECT_EQ(result.Signal, SIGTERM);
    std::vector<pid_t> started = {result.Pid};
    std::ifstream file(pids);
    for (pid_t pid = 0; file >> pid;) started.push_back(pid);
    EXPECT_EQ(started.size(), 4u);
    // The leader is collected by the runner; the others by the system once they die.
    EXPECT_NE(kill(result.Pid, 0), 0);
    for (const pid_t pid : started) {
        for (int i = 0; i < 500 && !ProcessGone(pid); ++i) usleep(10000);
        EXPECT_TRUE(ProcessGone(pid)) << pid;
    }
    fs::remove(pids);
}

TEST(RunProcessOptionsTest, WithoutTheOptionsNothingChanges)
{
    // No output file: the child's standard output and error are ours; no group ending: it
    // outlives the wait.
    const fs::path seen = fs::temp_directory_path() / ("ov_sys_fd_" + std::to_string(getpid()));
    const TProcessResult quick = RunProcess(
        {"/bin/sh", "-c", "seen=$(readlink /proc/$$/fd/1 /proc/$$/fd/2); echo \"$seen\" > \"$0\"", seen.string()}, 10000, {});
    EXPECT_TRUE(quick.Finished);
    std::ifstream file(seen);
    std::string out, err;
    std::getline(file, out);
    std::getline(file, err);
    EXPECT_EQ(out, fs::read_symlink("/proc/self/fd/1").string());
    EXPECT_EQ(err, fs::read_symlink("/proc/self/fd/2").string());
    fs::remove(seen);
    const TProcessResult slow = RunProcess({"sleep", "30"}, 50, {});
    EXPECT_FALSE(slow.Finished);
    EXPECT_FALSE(slow.GroupEnded);
    EXPECT_EQ(kill(slow.Pid, 0), 0);
    kill(slow.Pid, SIGKILL);
    while (ReapFinishedProcesses() > 0) usleep(1000);
}

}  // namespace
}  // namespace ov
