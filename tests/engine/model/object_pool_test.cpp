// Tests of the slab pool behind paragraphs: slots are distinct, aligned and reused; slabs go
// back to the system when their last slot is freed; and a random script of allocations and
// frees, with every live slot filled and checked, never sees two slots overlap.
#include "engine/model/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "engine/model/paragraph.h"

namespace ov {
namespace {

TEST(ObjectPool, SlotsAreDistinctAlignedAndReused)
{
    TObjectPool pool(20, 8);
    EXPECT_EQ(pool.SlotSize(), 24u);
    std::set<void*> seen;
    std::vector<void*> slots;
    for (int i = 0; i < 1000; ++i) {
        void* slot = pool.Allocate();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % 8, 0u);
        EXPECT_TRUE(seen.insert(slot).second);
        slots.push_back(slot);
    }
    EXPECT_EQ(pool.LiveCount(), 1000u);
    void* freed = slots[500];
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    for (void* slot : slots) pool.Free(slot);
    EXPECT_EQ(pool.LiveCount(), 0u);
    pool.Free(nullptr);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(ObjectPool, EmptySlabsGoBackKeepingOneSpare)
{
    TObjectPool pool(240, 8);
    const size_t perSlab = pool.SlotsPerSlab();
    ASSERT_GT(perSlab, 1000u);
    std::vector<void*> slots;
    for (size_t i = 0; i < 3 * perSlab + 1; ++i) slots.push_back(pool.Allocate());
    EXPECT_EQ(pool.SlabCount(), 4u);
    // Emptying the first slab keeps it as the spare; emptying the second returns the spare.
    for (size_t i = 0; i < 2 * perSlab; ++i) pool.Free(slots[i]);
    EXPECT_EQ(pool.SlabCount(), 3u);
    for (size_t i = 2 * perSlab; i < slots.size(); ++i) pool.Free(slots[i]);
    EXPECT_EQ(pool.SlabCount(), 1u);
    EXPECT_EQ(pool.LiveCount(), 0u);
    // The spare serves the next objects.
    void* again = pool.Allocate();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.SlabCount(), 1u);
    pool.Free(again);
}

// The first slab, in small pages, holds what a small document needs and no more: the objects
// past it go to a full slab, in large pages.
TEST(ObjectPool, FirstSlabIsShort)
{
    TObjectPool pool(136, 8);
    std::vector<void*> slots {pool.Allocate()};
    const auto first = reinterpret_cast<uintptr_t>(slots[0]) & ~uintptr_t(TObjectPool::kSlabBytes - 1);
    const auto inFirst = [first](void* slot) {
        const auto at = reinterpret_cast<uintptr_t>(slot);
        return at >= first && at + 136 <= first + TObjectPool::kFirstSlabBytes;
    };
    while (pool.SlabCount() == 1) slots.push_back(pool.Allocate());
    ASSERT_EQ(pool.SlabCount(), 2u);
    EXPECT_TRUE(std::all_of(slots.begin(), slots.end() - 1, inFirst));
    EXPECT_GT((slots.size() - 1) * 136, TObjectPool::kFirstSlabBytes - 1024);
    EXPECT_FALSE(inFirst(slots.back()));
    // The second slab is full size.
    const size_t before = slots.size();
    while (pool.SlabCount() == 2) slots.push_back(pool.Allocate());
    EXPECT_EQ(slots.size() - before, pool.SlotsPerSlab());
    for (void* slot : slots) pool.Free(slot);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(ObjectPool, RandomScriptKeepsLiveSlotsIntact)
{
    TObjectPool pool(56, 8);
    std::mt19937 rng(7);
    struct Live {
        unsigned char* slot;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 200000; ++step) {
        // Grows past several slabs, then shrinks back, then grows again.
        const bool grow = (step / 50000) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
        if (grow || live.empty()) {
            auto* slot = static_cast<unsigned char*>(pool.Allocate());
            const auto fill = static_cast<unsigned char>(rng());
            std::memset(slot, fill, pool.SlotSize());
            live.push_back({slot, fill});
        } else {
            const size_t at = rng() % live.size();
            for (size_t i = 0; i < pool.SlotSize(); ++i) ASSERT_EQ(live[at].slot[i], live[at].fill);
            pool.Free(live[at].slot);
            live[at] = live.back();
            live.pop_back();
        }
    }
    EXPECT_EQ(pool.LiveCount(), live.size());
    for (const Live& l : live) {
        for (size_t i = 0; i < pool.SlotSize(); ++i) ASSERT_EQ(l.slot[i], l.fill);
        pool.Free(l.slot);
    }
    EXPECT_LE(pool.SlabCount(), 1u);
}

// Several threads allocating and freeing from one pool at once (two documents loading side by
// side) never get the same slot, and every slot and slab goes back at the end.
TEST(ObjectPool, ThreadsShareOnePool)
{
    TObjectPool pool(40, 8);
    constexpr int kThreads = 4;
    std::vector<int> broken(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &broken, t] {
            std::mt19937 rng(unsigned(t) + 1);
            std::vector<unsigned char*> live;
            const auto fill = static_cast<unsigned char>(t + 1);
            const auto intact = [&pool, fill](const unsigned char* slot) {
                for (size_t i = 0; i < pool.SlotSize(); ++i)
                    if (slot[i] != fill) return false;
                return true;
            };
            for (int step = 0; step < 100000; ++step) {
                if (live.empty() || rng() % 3 != 0) {
                    auto* slot = static_cast<unsigned char*>(pool.Allocate());
                    std::memset(slot, fill, pool.SlotSize());
                    live.push_back(slot);
                } else {
                    const size_t at = rng() % live.size();
                    if (!intact(live[at])) ++broken[size_t(t)];
                    pool.Free(live[at]);
                    live[at] = live.back();
                    live.pop_back();
                }
            }
            for (unsigned char* slot : live) {
                if (!intact(slot)) ++broken[size_t(t)];
                pool.Free(slot);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(broken, std::vector<int>(kThreads, 0));
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_LE(pool.SlabCount(), 1u);
}

// A quarantined slot comes back only after as many later frees: a pointer kept past its
// object's end does not meet a new object at the same address at once.
TEST(ObjectPool, QuarantineDelaysReuse)
{
    TObjectPool pool(32, 8, 3);
    std::vector<void*> slots;
    for (int i = 0; i < 5; ++i) slots.push_back(pool.Allocate());
    pool.Free(slots[0]);
    EXPECT_EQ(pool.LiveCount(), 5u);  // still waiting
    void* other = pool.Allocate();
    EXPECT_NE(other, slots[0]);
    for (int i = 1; i < 4; ++i) pool.Free(slots[size_t(i)]);
    // The fourth free pushed the first out of the quarantine.
    EXPECT_EQ(pool.LiveCount(), 5u);
    EXPECT_EQ(pool.Allocate(), slots[0]);
}

// Paragraphs come from the pool and go back to it, also through the base class.
TEST(ObjectPool, ParagraphsUseThePool)
{
    std::vector<std::unique_ptr<TWPTextStyle>> many;
    for (int i = 0; i < 20000; ++i) many.push_back(std::make_unique<TParagraph>(nullptr, nullptr));
    many.clear();
    auto par = std::make_unique<TParagraph>(nullptr, nullptr);
    par->AppendText(u"tekst", 0);
    EXPECT_EQ(par->Text(), u"tekst");
}

}  // namespace
}  // namespace ov
