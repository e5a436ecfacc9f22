// Timing an open as a user meets it: the document is written to a temporary file, and each
// iteration starts a new process (bench_cold_load, built beside the benchmarks) that opens the file
// once through the file stream and the format detection the programs use, and exits. That process
// has never allocated before: the figures count the first touch of every page and an allocator with
// no free lists. It times the open alone and reports it with its peak resident size during the
// open above its size just before it (peak_rise_x_size, a multiple of the file), the CPU rate of
// the open, and the document's teardown apart (teardown_ms), which is not part of opening.
#pragma once

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace ov::bench {

// What one fresh process reported, or ok false when it failed.
struct ColdLoad {
    bool ok = false;
    double seconds = 0;
    double peakRiseBytes = 0;
    double teardownSeconds = 0;
    double cpuSeconds = 0;
};

// The loading program (bench_cold_load, or bench_grid_cold_load for the grid's files) lies
// beside the benchmark that runs it.
inline std::string ColdLoadProgram(const std::string& name)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string program(self, size_t(n));
    return program.substr(0, program.rfind('/') + 1) + name;
}

// Runs the loading program on path and reads its one line through a pipe.
inline ColdLoad RunColdLoad(const std::string& path, const std::string& loader = "bench_cold_load")
{
    ColdLoad result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::string program = ColdLoadProgram(loader);
    char* args[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string line;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) line.append(buffer, size_t(got));
    close(pipeEnds[0]);
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
    result.ok = std::sscanf(line.c_str(), "%lf %lf %lf %lf", &result.seconds, &result.peakRiseBytes,
                            &result.teardownSeconds, &result.cpuSeconds) == 4;
    return result;
}

// Writes contents to a new temporary file with the given extension; empty when that failed.
inline std::string WriteTemporary(const std::string& contents, const char* extension)
{
    std::string path = std::string(P_tmpdir) + "/ov-cold-load-XXXXXX" + extension;
    const int fd = mkstemps(path.data(), int(std::char_traits<char>::length(extension)));
    if (fd < 0) return std::string();
    const bool written = write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
    close(fd);
    if (!written) {
        unlink(path.c_str());
        return std::string();
    }
    return path;
}

// Times opening contents, saved with the given extension (".rtf", ".html"), in a new process per
// iteration of loader. Use with UseManualTime().
inline void TimeColdProcess(benchmark::State& state, const std::string& contents, const char* extension,
                            const std::string& loader = "bench_cold_load")
{
    const std::string path = WriteTemporary(contents, extension);
    if (path.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    double peakRise = 0;
    double cpuSeconds = 0;
    double teardownSeconds = 0;
    for (auto _ : state) {
        const ColdLoad load = RunColdLoad(path, loader);
        if (!load.ok) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(load.seconds);
        peakRise = std::max(peakRise, load.peakRiseBytes / double(contents.size()));
        cpuSeconds += load.cpuSeconds;
        teardownSeconds += load.teardownSeconds;
    }
    unlink(path.c_str());
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(contents.size()));
    state.counters["peak_rise_x_size"] = peakRise;
    state.counters["child_cpu_MB_per_s"] =
        cpuSeconds > 0 ? double(state.iterations()) * double(contents.size()) / (1 << 20) / cpuSeconds : 0;
    state.counters["teardown_ms"] = teardownSeconds * 1000 / iterations;
}

// Times opening contents as TimeColdProcess does, each iteration beside an open of baseline
// right before or after it (by turns), and reports the time per byte of contents over that of
// baseline: the median pair and the worst. On a shared machine the speed drifts from one second to
// the next; loads taken side by side compare the code, not the moment each was run at.
inline void TimeColdPairs(benchmark::State& state, const std::string& contents, const std::string& baseline,
                          const char* extension)
{
    const std::string path = WriteTemporary(contents, extension);
    const std::string basePath = WriteTemporary(baseline, extension);
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool baseFirst = ratios.size() % 2 == 0;
        ColdLoad base = baseFirst ? RunColdLoad(basePath) : ColdLoad {};
        const ColdLoad load = RunColdLoad(path);
        if (!baseFirst) base = RunColdLoad(basePath);
        if (!load.ok || !base.ok) {
            state.SkipWithError(path.empty() || basePath.empty() ? "no temporary file" : "load failed");
            break;
        }
        state.SetIterationTime(load.seconds);
        ratios.push_back(load.seconds / double(contents.size()) / (base.seconds / double(baseline.size())));
    }
    if (!path.empty()) unlink(path.c_str());
    if (!basePath.empty()) unlink(basePath.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(contents.size()));
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["per_byte_x_baseline_median"] = ratios[ratios.size() / 2];
    state.counters["per_byte_x_baseline_worst"] = ratios.back();
}

}  // namespace ov::bench
