// Fuzz target: a page list as a user types it for printing. Every range read must be ordered
// and ask for a page above 0; a bad item is a clean EConvertError; the reader comes to an end
// after no more ranges than the list has items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/editor/page_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    size_t items = 1;
    for (char c : list) items += c == ',';
    ov::TWPPageListReader reader(list);
    size_t ranges = 0;
    try {
        for (int32_t from = 0, to = 0; reader.Next(from, to);) {
            if (from > to || to < 1 || ++ranges > items) std::abort();
        }
    } catch (const ov::EConvertError&) {
        // An item that is not a number is refused, as the user is told.
    }
    return 0;
}
