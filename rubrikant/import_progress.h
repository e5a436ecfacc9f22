// TImportProgress: what the workbook import tells its window and asks of it while it copies.
#pragma once

#include <cstdint>
#include <string>

namespace ov::rubrikant {

class TImportProgress {
public:
    virtual ~TImportProgress() = default;

    // Milliseconds of a clock that never goes back.
    virtual int64_t Tick();
    // At most every 150 ms: the progress text (percent in it when known, else -1) for the
    // status bar; onFirstSheet: the hidden window paints it too. Pending events may run here.
    virtual void Progress(const std::string& text, int32_t percent, bool onFirstSheet);
    // The grid has just been shown: the window stops painting the progress text.
    virtual void GridShown();
    // Asked at every cell: true when the user asked to stop and confirmed it.
    virtual bool CancelRequested();
};

}  // namespace ov::rubrikant
