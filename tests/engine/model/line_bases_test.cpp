// The page numbers that line offsets are relative to: moved from a page on, read per page,
// against a plain list that moves every later entry one by one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/model/line_bases.h"

namespace ov {
namespace {

TEST(LineBasesTest, MovesFromAPageOnAsAPlainListWould)
{
    TWPLineBases bases;
    EXPECT_EQ(bases.At(0), 0);
    EXPECT_EQ(bases.At(-1), 0);
    EXPECT_EQ(bases.At(1000), 0);
    std::vector<int32_t> plain(300, 0);
    std::mt19937 random(45);
    for (int step = 0; step < 3000; ++step) {
        // Pages come into use one after another, as a growing document adds them.
        const size_t used = std::min(plain.size(), size_t(1 + step / 10));
        const int32_t page = int32_t(random() % used);
        const int32_t delta = int32_t(random() % 9) - 4;
        bases.AddFrom(page, delta);
        for (size_t k = size_t(page); k < plain.size(); ++k) plain[k] += delta;
        for (size_t k = 0; k < used; ++k) ASSERT_EQ(bases.At(int32_t(k)), plain[k]) << step << " " << k;
        // A page beyond those in use has the last one's number.
        ASSERT_EQ(bases.At(int32_t(used) + 500), plain.back());
        ASSERT_EQ(bases.At(-1), 0);
    }
    bases.Clear();
    EXPECT_EQ(bases.Size(), 0);
    EXPECT_EQ(bases.At(5), 0);
    bases.AddFrom(7, 3);
    EXPECT_EQ(bases.At(6), 0);
    EXPECT_EQ(bases.At(7), 3);
    EXPECT_EQ(bases.At(70), 3);
    bases.AddFrom(-2, 5);  // no page before the first
    EXPECT_EQ(bases.At(0), 0);
}

}  // namespace
}  // namespace ov
