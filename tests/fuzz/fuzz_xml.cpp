// Fuzz target: the lenient XML reader on any bytes; what it writes must read back to a tree that
// writes the same text again.
#include "engine/ui/xml_tree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::TWPCustomXMLTree first;
    first.OmitEmptyElements = false;
    first.LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = first.SaveToString();

    ov::TWPCustomXMLTree second;
    second.OmitEmptyElements = false;
    second.LoadFromString(written);
    if (second.SaveToString() != written)
        std::abort();
    // Read again into the first tree: its memory is given back and taken anew.
    first.LoadFromString(written);
    if (first.SaveToString() != written)
        std::abort();

    // Paths and copies on whatever was read.
    (void)first.FindPath(nullptr, "a/b");
    ov::TWPCustomXMLTree copy;
    copy.Assign(&first);
    return 0;
}
