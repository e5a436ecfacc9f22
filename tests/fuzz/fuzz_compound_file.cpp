// Fuzz target: parsing a compound document of any content, then reading every stream.
#include "platform/core/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ov::TCompoundFile file(std::vector<uint8_t>(data, data + size));
        for (int32_t i = 0; i < file.EntryCount(); ++i)
            if (file.Entry(i).Type == ov::cetStream) (void)file.ReadStream(i);
        (void)file.FindPath("_VBA_PROJECT_CUR/VBA/dir");
    } catch (const ov::Exception&) {
        // A damaged document is a clean failure.
    }
    return 0;
}
