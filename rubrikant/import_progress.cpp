#include "rubrikant/import_progress.h"

#include <chrono>

namespace ov::rubrikant {

int64_t TImportProgress::Tick()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
