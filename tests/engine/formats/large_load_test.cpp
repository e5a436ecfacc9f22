// A large load's heap: a real load of a file of a few megabytes leaves the stretch the heap grew
// by advised for large pages, in the kernel's own account of the process's memory.
#include <gtest/gtest.h>
#include "platform/core/address_checker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model/large_load_heap.h"
#include "tests/engine/formats/rtf_test_support.h"

namespace ov {
namespace {

// A stretch of the heap as /proc/self/smaps lists it, and whether it carries the advice for
// large pages ("hg" among its VmFlags).
struct HeapStretch {
    unsigned long Start = 0;
    unsigned long End = 0;
    bool LargePages = false;
    bool operator==(const HeapStretch&) const = default;
};

std::vector<HeapStretch> HeapStretches()
{
    std::ifstream smaps("/proc/self/smaps");
    std::vector<HeapStretch> stretches;
    bool inHeap = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long start = 0;
        unsigned long end = 0;
        char dash = 0;
        if (line.compare(0, 8, "VmFlags:") == 0) {
            if (inHeap) stretches.back().LargePages = (line + " ").find(" hg ") != std::string::npos;
        } else if (std::sscanf(line.c_str(), "%lx%c%lx", &start, &dash, &end) == 3 && dash == '-') {
            inHeap = line.find("[heap]") != std::string::npos;
            if (inHeap) stretches.push_back({start, end, false});
        }
    }
    return stretches;
}

// Paragraphs of plain text, about two megabytes of RTF in all.
std::string LargeRtf(int& paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\r\n";
    paragraphs = 0;
    while (rtf.size() < (size_t(2) << 20)) {
        rtf += "\\pard\\f0\\fs24 Paragraph " + std::to_string(++paragraphs) +
               " of a long document, with text enough to fill a line or two of a page.\\par\r\n";
    }
    return rtf + "}";
}

class LargeLoadTest : public test::RtfTest { };

TEST_F(LargeLoadTest, ALargeLoadLeavesTheHeapItGrewAdvisedForLargePages)
{
    int paragraphs = 0;
    const std::string rtf = LargeRtf(paragraphs);
    ASSERT_GE(int64_t(rtf.size()), TLargeLoadHeap::kMinInputBytes);
    const std::vector<HeapStretch> before = HeapStretches();

    ASSERT_TRUE(Load(rtf));
    const std::vector<std::string> lines = BodyLines();
    ASSERT_EQ(int(lines.size()), paragraphs);
    EXPECT_EQ(lines.back(), "Paragraph " + std::to_string(paragraphs) +
                                " of a long document, with text enough to fill a line or two of a page.");
    EXPECT_FALSE(TLargeLoadHeap::Active());

    const std::vector<HeapStretch> after = HeapStretches();
    const auto advisedByThisLoad = [&before](const HeapStretch& stretch) {
        return stretch.LargePages && std::find(before.begin(), before.end(), stretch) == before.end();
    };
#ifdef OV_ADDRESS_CHECKER
    // The sanitizer's malloc takes its memory from mappings of its own and never moves the end of
    // the heap, so the scope finds no growth to advise: here the test checks that the load is whole
    // and that the scope advised no part of the heap it did not grow.
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), advisedByThisLoad));
#else
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), advisedByThisLoad));
#endif
}

}  // namespace
}  // namespace ov
