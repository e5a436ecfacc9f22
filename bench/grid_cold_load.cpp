// A fresh process that opens one file into a workbook as Rubrikant opens a file that is not an
// Excel workbook (a text or .vts file: the grid's own reading) and tells the benchmark that
// started it what the open cost, in bench_cold_load's line:
//   <load seconds> <peak rise bytes> <teardown seconds> <load cpu seconds> <resident bytes before>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "grid/core/grid_workbook.h"
#include "process_figures.h"

using namespace ov::bench;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        // The window's empty workbook exists before the user opens a file into it.
        auto book = std::make_unique<ov::grid::TGridWorkbook>();
        ResetPeak();
        const long before = StatusBytes("VmRSS");
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        int16_t fileType = 0;
        book->LoadFile(argv[1], fileType);
        const double loadSeconds = SecondsSince(start);
        const double cpu = CpuSeconds() - cpuBefore;
        const long peak = StatusBytes("VmHWM");
        const auto teardownStart = std::chrono::steady_clock::now();
        book.reset();
        const double teardownSeconds = SecondsSince(teardownStart);
        std::printf("%.9f %ld %.9f %.9f %ld\n", loadSeconds, peak - before, teardownSeconds, cpu, before);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
}
