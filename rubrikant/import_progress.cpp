#include "rubrikant/import_progress.h"

#include <chrono>
#include <ctime>

namespace ov::rubrikant {

int64_t TImportProgress::Tick()
{
    // Read at every cell: the coarse clock costs a few instructions where the precise one costs
    // more than copying a cell, and its few milliseconds are nothing beside the progress's 150.
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0)
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TImportProgress::Progress(const std::string&, int32_t, bool)
{
}

void TImportProgress::GridShown()
{
}

bool TImportProgress::CancelRequested()
{
    return false;
}

}  // namespace ov::rubrikant
