// TPackedVector against std::vector: the same operations give the same values.
#include "engine/model/packed_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace ov {
namespace {

void ExpectSame(const TPackedVector<uint32_t>& packed, const std::vector<uint32_t>& model)
{
    ASSERT_EQ(packed.size(), model.size());
    EXPECT_TRUE(packed == model);
    EXPECT_EQ(packed.empty(), model.empty());
}

// A long random sequence of the operations the model uses, each applied to both lists; growth,
// moving the tail on insert and erase, and shrinking are where a hand-made array goes wrong.
TEST(PackedVectorTest, RandomOperationsMatchStdVector)
{
    std::mt19937 random(37);
    TPackedVector<uint32_t> packed;
    std::vector<uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t value = random();
        const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
        switch (random() % 9) {
        case 0:
        case 1:
            packed.push_back(value);
            model.push_back(value);
            break;
        case 2:
            packed.insert(packed.begin() + at, value);
            model.insert(model.begin() + ptrdiff_t(at), value);
            break;
        case 3:
            packed.insert(packed.begin() + at, {value, value + 1, value + 2});
            model.insert(model.begin() + ptrdiff_t(at), {value, value + 1, value + 2});
            break;
        case 4:
            if (at < model.size()) {
                packed.erase(packed.begin() + at);
                model.erase(model.begin() + ptrdiff_t(at));
            }
            break;
        case 5: {
            const size_t to = std::min(model.size(), at + random() % 4);
            packed.erase(packed.begin() + at, packed.begin() + to);
            model.erase(model.begin() + ptrdiff_t(at), model.begin() + ptrdiff_t(to));
            break;
        }
        case 6: {
            const size_t count = random() % 40;
            packed.resize(count, value);
            model.resize(count, value);
            break;
        }
        case 7:
            EXPECT_EQ(erase_if(packed, [](uint32_t v) { return v % 3 == 0; }),
                      std::erase_if(model, [](uint32_t v) { return v % 3 == 0; }));
            break;
        default:
            packed.shrink_to_fit();
            EXPECT_EQ(packed.capacity(), model.size());
            break;
        }
        ExpectSame(packed, model);
        if (HasFatalFailure()) return;
    }
}

TEST(PackedVectorTest, CopiesAreIndependentAndAnEmptiedListHoldsNoBlock)
{
    TPackedVector<uint32_t> a {1, 2, 3};
    TPackedVector<uint32_t> b = a;
    b[0] = 9;
    b.push_back(4);
    ExpectSame(a, {1, 2, 3});
    ExpectSame(b, {9, 2, 3, 4});
    const TPackedVector<uint32_t>& same = a;
    a = same;  // assigning a list to itself keeps it
    ExpectSame(a, {1, 2, 3});
    a = std::move(b);
    ExpectSame(a, {9, 2, 3, 4});
    EXPECT_TRUE(b.empty());
    // Pushing an element of the list itself while the list grows reads it before the move.
    TPackedVector<uint32_t> grow {7};
    for (int i = 0; i < 10; ++i) {
        grow.push_back(grow.back());
        grow.back() += 1;
    }
    EXPECT_EQ(grow.back(), 17u);
    grow.clear();
    EXPECT_GT(grow.capacity(), 0u);  // clear keeps the block, as std::vector does
    grow.shrink_to_fit();
    EXPECT_EQ(grow.capacity(), 0u);
    EXPECT_EQ(grow.data(), nullptr);
    EXPECT_EQ(grow.begin(), grow.end());
    EXPECT_EQ(sizeof(grow), sizeof(void*));
}

}  // namespace
}  // namespace ov
