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

}  // namespace
}  // namespace ov
