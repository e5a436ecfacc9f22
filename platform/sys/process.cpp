// Running a program with posix_spawn and waiting for it with a deadline.
#include "platform/sys/process.h"

#include "platform/sys/os_error.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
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
// would clash with a toolkit's own handling of SIGCHLD. True when it ended (or someone else
// collected it).
bool WaitUntilEnded(TProcessResult& result, int32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(result.Pid, &status, WNOHANG);
        if (done == result.Pid) {
            FillStatus(result, status);
            return true;
        }
        if (done < 0 && errno != EINTR) return true;  // someone else reaped it; its exit code is lost
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

// How long a process group asked to end (SIGTERM) gets before it is killed.
constexpr int32_t kTermGraceMs = 2000;

// Ends the group the process leads, the leader and everything it started that stayed in
// the group, and collects the leader. The others are children of the leader and go to the
// system's reaper when it ends.
void EndGroup(TProcessResult& result)
{
    kill(-result.Pid, SIGTERM);
    TProcessResult ended = result;
    if (!WaitUntilEnded(ended, kTermGraceMs)) {
        kill(-result.Pid, SIGKILL);
        WaitUntilEnded(ended, 60000);
    }
    // Members that ignored SIGTERM while the leader went.
    kill(-result.Pid, SIGKILL);
    result.ExitCode = ended.ExitCode;
    result.Signal = ended.Signal;
    result.Finished = false;
    result.GroupEnded = true;
}

void AddOutput(posix_spawn_file_actions_t& actions, int fd, const std::string& file)
{
    posix_spawn_file_actions_addopen(&actions, fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

std::string DisplayName(const std::vector<std::string>& args)
{
    return args.empty() ? std::string() : args[0];
}

}  // namespace

TProcessResult RunProcess(const std::vector<std::string>& args, int32_t timeoutMs, const TProcessOptions& options)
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
    if (!options.OutputFile.empty()) AddOutput(actions, STDOUT_FILENO, options.OutputFile);
    if (!options.ErrorFile.empty()) {
        if (options.ErrorFile == options.OutputFile)
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        else
            AddOutput(actions, STDERR_FILENO, options.ErrorFile);
    }
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    TProcessResult result;
    const int error = posix_spawnp(&result.Pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) throw EOSError("Cannot start \"" + DisplayName(args) + "\": " + SysErrorMessage(error), error);

    if (timeoutMs > 0 && WaitUntilEnded(result, timeoutMs)) return result;
    if (timeoutMs > 0 && options.EndGroupOnTimeout)
        EndGroup(result);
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
