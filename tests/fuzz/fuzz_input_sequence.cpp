// Fuzz target: a document made from the bytes (paragraphs, a table, a header and footer,
// fields, report bands), then a sequence of key movements, typed bytes (every control
// character included, also with the caret on a row), clicks, selections, hot-style ranges,
// window paints and undo, each followed by the editor's partial reformat. Nothing may
// fail, the caret stays inside its paragraph and typing's partial reformat equals a full one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/engine/layout/layout_sequences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048) return 0;
    const ov::fuzz::PartialAndFull laid = ov::fuzz::TypedSequenceLayouts(data, size);
    if (laid.Partial != laid.Full) {
        std::fprintf(stderr, "after %s\npartial:\n%s\nfull:\n%s\n", laid.Typed.c_str(), laid.Partial.c_str(),
                     laid.Full.c_str());
        std::abort();
    }
    return 0;
}
