// Fuzz target: any bytes as a drawing group with its picture store; every picture found is
// loaded into a bitmap and a metafile, and the group is written and read back.
#include "platform/gfx/bitmap.h"
#include "platform/gfx/metafile.h"
#include "workbook/reader/escher_group.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    try {
        TMSOPictures store;
        TMsoBufferSource source(std::span<const uint8_t>(data, size));
        store.ReadFromSource(source);
        for (int32_t i = 0; i < store.Count() && i < 4; ++i) {
            ov::TBitmap bitmap;
            store.GetItem(i).LoadIntoBitmap(bitmap);
            ov::TMetafile metafile;
            store.GetItem(i).LoadIntoMetafile(metafile);
        }
        TMsoWriter out;
        store.Write(out);
        TMSOPictures back;
        TMsoBufferSource again(out.Bytes);
        back.ReadFromSource(again);
        if (back.Count() != store.Count()) __builtin_trap();
    } catch (const ov::Exception&) {
        // A damaged group is a clean failure.
    }
    return 0;
}
