// Fuzz target: reading and decoding a picture of any content; the first byte picks the format.
#include "platform/gfx/graphic.h"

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
        if (int64_t(graphic->Width()) * graphic->Height() <= 4'000'000) (void)graphic->Decode();
    } catch (const ov::Exception&) {
        // A damaged picture is a clean failure.
    }
    return 0;
}
