// Tests of the scope of a load: it is inert for inputs of a few kilobytes, and scopes nest.
// What the scope does to a real load's heap is tested with the readers (large_load_test.cpp).
#include "engine/model/large_load_heap.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ov {
namespace {

TEST(LargeLoadHeapTest, TinyInputsAreLeftAloneAndScopesNest)
{
    EXPECT_FALSE(TLargeLoadHeap::Active());
    {
        const TLargeLoadHeap tiny(TLargeLoadHeap::kMinResidentInputBytes - 1);
        EXPECT_FALSE(TLargeLoadHeap::Active());
    }
    {
        const TLargeLoadHeap small(TLargeLoadHeap::kMinInputBytes - 1);
        EXPECT_TRUE(TLargeLoadHeap::Active());
    }
    EXPECT_FALSE(TLargeLoadHeap::Active());
    {
        const TLargeLoadHeap outer(TLargeLoadHeap::kMinInputBytes);
        EXPECT_TRUE(TLargeLoadHeap::Active());
        {
            const TLargeLoadHeap inner(int64_t(100) << 20);
            const TLargeLoadHeap small(1000);
            EXPECT_TRUE(TLargeLoadHeap::Active());
        }
        EXPECT_TRUE(TLargeLoadHeap::Active());
    }
    EXPECT_FALSE(TLargeLoadHeap::Active());
}

TEST(LargeLoadHeapTest, ScopesOnSeveralThreadsEndWithTheLastOne)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int round = 0; round < 50; ++round) {
                const TLargeLoadHeap heap(int64_t(2) << 20);
                EXPECT_TRUE(TLargeLoadHeap::Active());
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(TLargeLoadHeap::Active());
}

}  // namespace
}  // namespace ov
