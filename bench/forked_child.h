// Timing work in a fresh child: each iteration a child forked from the benchmark runs it once and
// exits. For work that needs the benchmark's own set-up (a dictionary, a folder of files); the open
// of a single file is timed by a really new process instead (cold_process.h). The figures count
// the first touch of every page and an allocator with no free lists yet; peak memory is the
// child's peak resident size above the size it started with, as a multiple of the file.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ov::bench {

// load() runs in the child and says whether the file was read. Use with UseManualTime().
template <class Load> void TimeForkedChild(benchmark::State& state, size_t fileBytes, Load load)
{
    double peakRise = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        rusage self {};
        getrusage(RUSAGE_SELF, &self);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        if (child == 0) {
            bool ok = false;
            try {
                ok = load();
            } catch (...) {
            }
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        rusage used {};
        if (wait4(child, &status, 0, &used) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakRise = std::max(peakRise, double(used.ru_maxrss - self.ru_maxrss) * 1024.0 / double(fileBytes));
        cpuSeconds += double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
            double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
    state.counters["peak_rise_x_size"] = peakRise;
    state.counters["child_cpu_MB_per_s"] =
        cpuSeconds > 0 ? double(state.iterations()) * double(fileBytes) / (1 << 20) / cpuSeconds : 0;
}

}  // namespace ov::bench
