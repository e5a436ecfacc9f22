// What a fresh process that opens one file measures of itself: its resident sizes, its CPU time
// and the wall time of the open. Shared by the programs the cold benchmarks start.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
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

// Opens path into the document with load (true: it was read) and prints what the open cost in
// one line on standard output, which the cold benchmarks read:
//   <load seconds> <peak rise bytes> <teardown seconds> <load cpu seconds> <resident bytes before>
// The peak rise is the peak resident size during the load above the size just before it, so the
// program's own start-up is not counted; the document's teardown is timed apart. Returns the
// program's exit status: 1 when the file was not read (a failure load raises passes through).
template <class Document, class Load>
int MeasureOpen(std::unique_ptr<Document> doc, const char* path, Load load)
{
    ResetPeak();
    const long before = StatusBytes("VmRSS");
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load(*doc, path);
    const double loadSeconds = SecondsSince(start);
    const double cpu = CpuSeconds() - cpuBefore;
    const long peak = StatusBytes("VmHWM");
    const auto teardownStart = std::chrono::steady_clock::now();
    doc.reset();
    const double teardownSeconds = SecondsSince(teardownStart);
    if (!loaded) {
        std::fprintf(stderr, "%s: not loaded\n", path);
        return 1;
    }
    std::printf("%.9f %ld %.9f %.9f %ld\n", loadSeconds, peak - before, teardownSeconds, cpu, before);
    return 0;
}

}  // namespace ov::bench
