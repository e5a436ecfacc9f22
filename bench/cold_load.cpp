// A fresh process that opens one document file as the programs do (the file stream, the format
// found from the file's bytes and extension) and tells the benchmark that started it what the
// open cost: one line on standard output,
//   <load seconds> <peak rise bytes> <teardown seconds> <load cpu seconds> <resident bytes before>
// The peak rise is the process's peak resident size during the load above its resident size just
// before it, so the program's own start-up (libraries, the engine's tables) is not counted.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "process_figures.h"

using namespace ov::bench;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        ov::WPEngineStartup();
        ov::WPTextFormatsStartup();
        ov::WPRTFReaderStartup(nullptr);
        // The window's empty document exists before the user opens a file into it.
        auto doc = std::make_unique<ov::TWPRTFDataCollection>();
        ResetPeak();
        const long before = StatusBytes("VmRSS");
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = doc->LoadFromFile(argv[1], "AUTO");
        const double loadSeconds = SecondsSince(start);
        const double cpu = CpuSeconds() - cpuBefore;
        const long peak = StatusBytes("VmHWM");
        const auto teardownStart = std::chrono::steady_clock::now();
        doc.reset();
        const double teardownSeconds = SecondsSince(teardownStart);
        if (!loaded) {
            std::fprintf(stderr, "%s: not loaded\n", argv[1]);
            return 1;
        }
        std::printf("%.9f %ld %.9f %.9f %ld\n", loadSeconds, peak - before, teardownSeconds, cpu, before);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
}
