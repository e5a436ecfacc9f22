// Tests of the hash trie and its split rule and fallback bucket.
#include "workbook/reader/hash_trie.h"

#include <gtest/gtest.h>

#include <set>

namespace ov::xls {
namespace {

struct TItem {
    uint32_t Hash;
    int Value;
};

// Items carry their own hash, so that tests choose the collisions.
class TTestTrie : public THashTrie<TItem> {
protected:
    uint32_t HashOf(const TItem& item) const override { return item.Hash; }
    bool ItemsEqual(const TItem& a, const TItem& b) const override { return a.Value == b.Value; }
    int ItemsCompare(const TItem& a, const TItem& b) const override
    {
        return a.Value < b.Value ? -1 : (a.Value > b.Value ? 1 : 0);
    }
};

TItem* Add(TTestTrie& trie, uint32_t hash, int value)
{
    return trie.Insert(std::make_unique<TItem>(TItem {hash, value}));
}

TEST(HashTrie, EqualItemsAreStoredOnce)
{
    TTestTrie trie;
    EXPECT_EQ(trie.Depth(), -1);
    TItem* first = Add(trie, 7, 1);
    EXPECT_EQ(Add(trie, 7, 1), first);
    EXPECT_EQ(trie.Count(), 1);
    EXPECT_EQ(trie.Find(TItem {7, 1}), first);
    EXPECT_EQ(trie.Find(TItem {7, 2}), nullptr);
    EXPECT_EQ(trie.Find(TItem {8, 1}), nullptr);  // another hash looks elsewhere
}

TEST(HashTrie, NineItemsSharingTheLowByteSplitOnce)
{
    TTestTrie trie;
    for (int i = 0; i < 8; ++i) Add(trie, 0x42 + (uint32_t(i) << 8), i);
    EXPECT_EQ(trie.Depth(), 0);
    Add(trie, 0x42 + (8u << 8), 8);
    EXPECT_EQ(trie.Depth(), 1);
    for (int i = 0; i < 9; ++i) EXPECT_NE(trie.Find(TItem {0x42 + (uint32_t(i) << 8), i}), nullptr) << i;
}

TEST(HashTrie, FloodOfOneWholeHashGoesIntoTheFallbackBucket)
{
    TTestTrie trie;
    const int count = 20000;
    for (int i = 0; i < count; ++i) Add(trie, 0xDEADBEEF, i);
    for (int i = 0; i < count; ++i) Add(trie, 0xDEADBEEF, i);  // all found again, none added
    EXPECT_EQ(trie.Count(), count);
    EXPECT_EQ(trie.Depth(), THashTrie<TItem>::kLastDepth);
    for (int i = 0; i < count; i += 97) EXPECT_NE(trie.Find(TItem {0xDEADBEEF, i}), nullptr);
    EXPECT_EQ(trie.Find(TItem {0xDEADBEEF, count}), nullptr);
    std::set<int> seen;
    trie.ForEach([&](TItem& item) { seen.insert(item.Value); });
    EXPECT_EQ(int(seen.size()), count);
}

TEST(HashTrie, MixedHashesStayFindableThroughEverySplit)
{
    TTestTrie trie;
    // Hashes that agree in 0, 1, 2 or 3 low bytes with their neighbours.
    std::vector<uint32_t> hashes;
    for (uint32_t i = 0; i < 3000; ++i)
        hashes.push_back((i % 4 == 0)       ? 0x11
                             : (i % 4 == 1) ? (0x11 | (i << 8))
                             : (i % 4 == 2) ? (0x2211 | (i << 16))
                                            : (0x332211 | (i << 24)));
    for (size_t i = 0; i < hashes.size(); ++i) {
        Add(trie, hashes[i], int(i));
        ASSERT_NE(trie.Find(TItem {hashes[i], int(i)}), nullptr) << i;
    }
    for (size_t i = 0; i < hashes.size(); ++i) ASSERT_NE(trie.Find(TItem {hashes[i], int(i)}), nullptr) << i;
    EXPECT_EQ(trie.Count(), int64_t(hashes.size()));
    trie.Clear();
    EXPECT_EQ(trie.Count(), 0);
    EXPECT_EQ(trie.Find(TItem {hashes[0], 0}), nullptr);
}

TEST(HashTrie, ItemsAddedUnindexedAreCountedVisitedAndFound)
{
    TTestTrie trie;
    TItem* owned = Add(trie, 0x42, -1);
    // Borrowed items, many sharing their low byte, so that indexing them splits levels.
    std::vector<TItem> items;
    for (int i = 0; i < 2000; ++i) items.push_back(TItem {uint32_t(0x42 | (i % 3 == 0 ? 0 : (i << 8))), i});
    TTestTrie::TItemList pointers;
    for (TItem& item : items) pointers.push_back(&item);
    trie.AddUnindexed(std::move(pointers));
    TItem last {0x43, 5000};
    trie.AddUnindexed(last);
    EXPECT_EQ(trie.Count(), 2002);
    EXPECT_EQ(trie.UnindexedCount(), 2001);
    std::set<int> seen;
    trie.ForEach([&](TItem& item) { seen.insert(item.Value); });
    EXPECT_EQ(seen.size(), 2002u);
    // The first lookup indexes them all; each is found as itself.
    for (TItem& item : items) ASSERT_EQ(trie.Find(TItem {item.Hash, item.Value}), &item) << item.Value;
    EXPECT_EQ(trie.UnindexedCount(), 0);
    EXPECT_EQ(trie.Find(TItem {0x43, 5000}), &last);
    EXPECT_EQ(trie.Find(TItem {0x42, -1}), owned);
    EXPECT_GE(trie.Depth(), 1);
    // Inserting an equal item gives back the borrowed one (and frees the new one).
    bool inserted = true;
    EXPECT_EQ(trie.Insert(std::make_unique<TItem>(TItem {items[7].Hash, 7}), &inserted), &items[7]);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(trie.Count(), 2002);
    trie.Clear();  // forgets the borrowed items, which stay their owner's
    EXPECT_EQ(trie.Count(), 0);
    EXPECT_EQ(trie.Find(TItem {items[7].Hash, 7}), nullptr);
}

}  // namespace
}  // namespace ov::xls
