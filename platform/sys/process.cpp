// Running a program with posix_spawn and waiting for it with a deadline.
#include "platform/sys/process.h"

#include "platform/sys/os_error.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ov {

namespace {

// Processes that outlived their wait; reaped later so that none stays a zombie.
std::mutex pendingMutex;
std::vector<pid_t> pendingProcesses;

void AddPending(pid_t pid)
{
    const std::lock_guard<std::mutex> lock(pendingMutex);
    pendingProcesses.push_back(pid);
}

void FillStatus(TProcessResult& result, int status)
{
    result.Finished = true;
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.Signal = WTERMSIG(status);
}

// Waits for the child up to the deadline, polling: the wait needs no signal handler, which
// would clash with a toolkit's own handling of SIGCHLD.
void WaitFor(TProcessResult& result, int32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(result.Pid, &status, WNOHANG);
        if (done == result.Pid) {
            FillStatus(result, status);
            return;
        }
        if (done < 0 && errno != EINTR) return;  // someone else reaped it; its exit code is lost
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    AddPending(result.Pid);
}

std::string DisplayName(const std::vector<std::string>& args)
{
    return args.empty() ? std::string() : args[0];
}

}  // namespace

TProcessResult RunProcess(const std::vector<std::string>& args, int32_t timeoutMs)
{
    ReapFinishedProcesses();
    if (args.empty()) throw EOSError("No program to run", EINVAL);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    TProcessResult result;
    const int error = posix_spawnp(&result.Pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) throw EOSError("Cannot start \"" + DisplayName(args) + "\": " + SysErrorMessage(error), error);

    if (timeoutMs > 0)
        WaitFor(result, timeoutMs);
    else
        AddPending(result.Pid);
    return result;
}

int32_t ReapFinishedProcesses()
{
    const std::lock_guard<std::mutex> lock(pendingMutex);
    std::vector<pid_t>& pending = pendingProcesses;
    std::erase_if(pending, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
    return static_cast<int32_t>(pending.size());
}

uint32_t CurrentUserId()
{
    return getuid();
}

}  // namespace ov
