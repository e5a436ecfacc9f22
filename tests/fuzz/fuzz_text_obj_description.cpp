// Fuzz target: a text object's description text reads without failing, and what it writes
// reads back to the same description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/model/text_obj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ov::TWPTextObj first;
    first.LoadFromString(input);
    std::string written;
    first.SaveToString(false, written);
    ov::TWPTextObj second;
    second.LoadFromString(written);
    std::string again;
    second.SaveToString(false, again);
    if (again != written) std::abort();
    return 0;
}
