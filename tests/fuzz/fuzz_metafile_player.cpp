// Fuzz target: reading a Windows or enhanced metafile of any content and playing it onto the
// recording canvas.
#include "platform/gfx/metafile.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/exception.h"
#include "platform/gfx/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ov::TMetafile metafile;
        metafile.LoadFromBytes(std::span<const uint8_t>(data, size));
        ov::TRecordingCanvas canvas;
        metafile.Paint(canvas, {10, 10, 410, 310});
    } catch (const ov::Exception&) {
        // A damaged metafile is a clean failure.
    }
    return 0;
}
