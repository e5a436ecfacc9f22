// Fuzz target: UTF-8 decoding never fails and agrees with the validity check.
#include "platform/core/unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = ov::Utf8ToUtf16(input);
    const std::string back = ov::Utf16ToUtf8(wide);
    // Decoding gives at most one unit per byte; valid input survives the round trip unchanged,
    // and what the round trip gives is always valid.
    if (wide.size() > size) std::abort();
    if (ov::IsValidUtf8(input) && back != input) std::abort();
    if (!ov::IsValidUtf8(back)) std::abort();
    (void)ov::ToUpperUtf8(input);
    return 0;
}
