// What a fresh process that opens one file measures of itself: its resident sizes, its CPU time
// and the wall time of the open. Shared by the programs the cold benchmarks start.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

namespace ov::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when it cannot be read.
inline long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Makes the peak resident size start again from the present size, so the peak read after the
// load is the load's own. Without it the peak of the start-up would count.
inline void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

inline double CpuSeconds()
{
    rusage used {};
    getrusage(RUSAGE_SELF, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
        double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ov::bench
