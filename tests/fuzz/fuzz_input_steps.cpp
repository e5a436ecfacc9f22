// Fuzz target: the key, typing and mouse sequences of fuzz_input_sequence in a body laid out in
// steps, as a long one is: paragraphs of pages, a partial reformat that may leave the rest of one
// to the steps, and steps between the actions. Nothing may fail, and the layout the steps finish
// after typing equals a full one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/engine/layout/layout_sequences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048) return 0;
    const ov::fuzz::PartialAndFull laid = ov::fuzz::TypedSequenceLayouts(data, size, true);
    if (laid.Partial != laid.Full) {
        std::fprintf(stderr, "after %s\npartial:\n%s\nfull:\n%s\n", laid.Typed.c_str(), laid.Partial.c_str(),
                     laid.Full.c_str());
        std::abort();
    }
    return 0;
}
