// Fuzz target: reading and decoding a picture of any content; the first byte picks the format.
// A picture above the decoding limit is painted small instead, which decodes it reduced.
#include "platform/gfx/graphic.h"
#include "platform/gfx/recording_canvas.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const formats[] = {"BMP", "JPG", "PNG", "GIF"};
    try {
        auto graphic = ov::LoadGraphic(formats[data[0] % 4], std::span<const uint8_t>(data + 1, size - 1));
        // Headers may claim up to the decoders' limit of 2^28 pixels, which is a real picture; the
        // fuzzer looks for faults, not for large allocations.
        const int64_t pixels = int64_t(graphic->Width()) * graphic->Height();
        if (pixels <= 4'000'000) (void)graphic->Decode();
        if (pixels > ov::TGraphic::kMaxDecodedPixels) {
            ov::TRecordingCanvas canvas(96, 96);
            graphic->Paint(canvas, {0, 0, 40, 30});
        }
    } catch (const ov::Exception&) {
        // A damaged picture is a clean failure.
    }
    return 0;
}
