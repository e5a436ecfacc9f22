// Running another program from an argument list, waiting for it a limited time.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ov {

struct TProcessResult {
    pid_t Pid = 0;
    bool Finished = false;  // the process ended within the time waited
    int32_t ExitCode = -1;  // its exit code when it ended normally, else -1
    int32_t Signal = 0;  // the signal that ended it, else 0
    bool GroupEnded = false;  // outlived the wait and was ended with its process group
};

// What RunProcess may do beyond starting and waiting.
struct TProcessOptions {
    // When not empty, standard output goes to this file (created with mode 0600, or emptied).
    std::string OutputFile;
    // When not empty, standard error goes to this file; the same name as OutputFile shares it.
    std::string ErrorFile;
    // A process still running when the wait ends is ended with its whole process group
    // (SIGTERM, then SIGKILL after a grace period) and collected, so that nothing it started
    // keeps running. Without it such a process keeps running.
    bool EndGroupOnTimeout = false;
};

// Starts args[0] (searched in PATH when it holds no "/") with args as its argument list,
// never through a shell, in a new process group, with the caller's environment and
// current folder and no descriptor beyond standard input, output and error. With
// timeoutMs above 0 it waits up to that long for the process to end. A process that
// outlives the wait keeps running and is reaped by a later call, unless the options end it.
// EOSError (with the system's error number) when the program cannot be started or an
// output file cannot be opened; an empty list also fails.
TProcessResult RunProcess(const std::vector<std::string>& args, int32_t timeoutMs, const TProcessOptions& options = {});

// Collects processes started by RunProcess that have ended since; returns how many are
// still running.
int32_t ReapFinishedProcesses();

// The process's real user id.
uint32_t CurrentUserId();

}  // namespace ov
