// THashTrie: a 256-way trie of items keyed by a 32-bit hash, with a fallback bucket.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/large_buffer.h"

namespace ov::xls {

// Level d of the trie picks its slot with bits 8d..8d+7 of an item's hash. A slot holds
// a chain of at most kChainLimit items; one more item splits the chain into a child one
// level deeper. The last level (whose byte of the hash is the last one) cannot split: a
// full chain there becomes a fallback bucket ordered by ItemsCompare, so that any number
// of items sharing a whole hash still costs O(log n) per lookup and nothing recurses
// without bound. Items inserted one by one are owned by the trie; items added in bulk
// (AddUnindexed) are borrowed from their owner and indexed on the first lookup.
template <class TItem> class THashTrie {
public:
    static constexpr int kChainLimit = 8;
    static constexpr int kLastDepth = 3;

    THashTrie() = default;
    THashTrie(const THashTrie&) = delete;
    THashTrie& operator=(const THashTrie&) = delete;
    virtual ~THashTrie() = default;

    // The item in the trie equal to item, or null. Indexes the items added unindexed first.
    TItem* Find(const TItem& item)
    {
        IndexPending();
        uint32_t hash = HashOf(item);
        const TTreeItem* node = root_.get();
        while (node) {
            TSlot slot = node->Find(SlotOf(hash, node->Depth));
            if (TTreeItem* child = slot.Child()) {
                node = child;
                continue;
            }
            return FindInSlot(slot, item, hash);
        }
        return nullptr;
    }

    // Takes item unless an equal one is there; returns the item that is in the trie now
    // (item itself, or the equal one, in which case item is freed). inserted tells which.
    TItem* Insert(std::unique_ptr<TItem> item, bool* inserted = nullptr)
    {
        IndexPending();
        if (owned_.size() == owned_.capacity())  // room first: once placed, keeping it cannot fail
            owned_.reserve(owned_.size() * 2 + 16);
        TItem* placed = Place(*item, HashOf(*item));
        if (inserted) *inserted = placed == item.get();
        if (placed == item.get()) owned_.push_back(std::move(item));
        return placed;
    }

    // Adds borrowed items without indexing them yet: a table read in bulk is addressed by
    // position, so the index is built only when something is first looked up or inserted.
    // The caller vouches that each item equals no other item of the trie, and keeps it
    // alive until Clear or the trie's end.
    // A list of items, which for a table read in bulk runs to megabytes.
    using TItemList = TLargeVector<TItem*>;
    void AddUnindexed(TItem& item) { pending_.push_back(&item); }
    void AddUnindexed(TItemList items)
    {
        if (pending_.empty())
            pending_ = std::move(items);
        else
            pending_.insert(pending_.end(), items.begin(), items.end());
    }
    int64_t UnindexedCount() const { return int64_t(pending_.size()); }

    int64_t Count() const { return count_ + int64_t(pending_.size()); }
    // Frees every owned item and forgets the borrowed ones.
    void Clear()
    {
        root_.reset();
        chains_.clear();
        owned_.clear();
        pending_.clear();
        count_ = 0;
    }
    // Calls f for every item (in no particular order).
    void ForEach(const std::function<void(TItem&)>& f) const
    {
        if (root_) Visit(*root_, f);
        for (TItem* item : pending_) f(*item);
    }
    // The deepest level in use (0 with only a root, -1 when empty); for tests of the split rule.
    int Depth()
    {
        IndexPending();
        return root_ ? DepthOf(*root_) : -1;
    }

protected:
    virtual uint32_t HashOf(const TItem& item) const = 0;
    virtual bool ItemsEqual(const TItem& a, const TItem& b) const = 0;
    // A total order consistent with ItemsEqual (0 exactly when equal).
    virtual int ItemsCompare(const TItem& a, const TItem& b) const = 0;

private:
    struct TOrder {
        const THashTrie* Trie;
        bool operator()(const TItem* a, const TItem* b) const { return Trie->ItemsCompare(*a, *b) < 0; }
    };
    using TBucket = std::set<TItem*, TOrder>;
    struct TTreeItem;

    // The items of one slot with their hashes, which are compared first so that most
    // candidates are rejected without touching the item. Chains live in the trie's arena.
    struct TChain {
        int Count = 0;
        std::array<uint32_t, kChainLimit> Hashes {};
        std::array<TItem*, kChainLimit> Items {};

        void Add(TItem* item, uint32_t hash)
        {
            Hashes[size_t(Count)] = hash;
            Items[size_t(Count++)] = item;
        }
    };

    // A slot is empty, a chain, a child or a bucket: one pointer with the kind in its low
    // bits. The slot does not own what it points at; TTreeItem frees children and buckets.
    class TSlot {
    public:
        TChain* Chain() const { return Kind() == kChain ? reinterpret_cast<TChain*>(bits_) : nullptr; }
        TTreeItem* Child() const { return Kind() == kChild ? Pointer<TTreeItem>() : nullptr; }
        TBucket* Bucket() const { return Kind() == kBucket ? Pointer<TBucket>() : nullptr; }
        void SetChain(TChain* chain) { bits_ = reinterpret_cast<uintptr_t>(chain); }
        void SetChild(TTreeItem* child) { bits_ = reinterpret_cast<uintptr_t>(child) | kChild; }
        void SetBucket(TBucket* bucket) { bits_ = reinterpret_cast<uintptr_t>(bucket) | kBucket; }

    private:
        static constexpr uintptr_t kChain = 0, kChild = 1, kBucket = 2, kMask = 3;
        uintptr_t Kind() const { return bits_ & kMask; }
        template <class T> T* Pointer() const { return reinterpret_cast<T*>(bits_ & ~kMask); }
        uintptr_t bits_ = 0;
    };

    // The 256 slots of a level. Most levels below the root hold a handful of items, so the
    // slots in use are kept in a short list by their byte until it fills, and only then in
    // a full table: a split costs memory in proportion to its items.
    struct TTreeItem {
        static constexpr size_t kListed = 16;

        explicit TTreeItem(int depth) : Depth(depth) { }
        TTreeItem(const TTreeItem&) = delete;
        TTreeItem& operator=(const TTreeItem&) = delete;
        ~TTreeItem()
        {
            ForEachSlot([](const TSlot& slot) {
                delete slot.Child();
                delete slot.Bucket();
            });
        }

        TSlot Find(uint8_t key) const
        {
            if (Table) return (*Table)[key];
            for (size_t i = 0; i < Used; ++i)
                if (Keys[i] == key) return Listed[i];
            return TSlot();
        }
        TSlot& Get(uint8_t key)
        {
            if (Table) return (*Table)[key];
            for (size_t i = 0; i < Used; ++i)
                if (Keys[i] == key) return Listed[i];
            if (Used < kListed) {
                Keys[Used] = key;
                return Listed[Used++];
            }
            Table = std::make_unique<std::array<TSlot, 256>>();
            for (size_t i = 0; i < Used; ++i) (*Table)[Keys[i]] = Listed[i];
            Used = 0;
            return (*Table)[key];
        }
        template <class F> void ForEachSlot(F f) const
        {
            if (Table) {
                for (const TSlot& slot : *Table) f(slot);
            } else {
                for (size_t i = 0; i < Used; ++i) f(Listed[i]);
            }
        }

        int Depth;
        size_t Used = 0;
        std::array<uint8_t, kListed> Keys {};
        std::array<TSlot, kListed> Listed {};
        std::unique_ptr<std::array<TSlot, 256>> Table;
    };

    static uint8_t SlotOf(uint32_t hash, int depth) { return uint8_t(hash >> (8 * depth)); }

    void IndexPending()
    {
        for (TItem* item : pending_) Place(*item, HashOf(*item));
        if (pending_.capacity() > 1024)
            pending_ = TItemList();  // a bulk list is not kept once indexed
        else
            pending_.clear();
    }

    // Puts item into the trie unless an equal one is there; returns the one that is there now.
    TItem* Place(TItem& item, uint32_t hash)
    {
        if (!root_) root_ = std::make_unique<TTreeItem>(0);
        TTreeItem* node = root_.get();
        for (;;) {
            TSlot& slot = node->Get(SlotOf(hash, node->Depth));
            if (TTreeItem* child = slot.Child()) {
                node = child;
                continue;
            }
            if (TItem* existing = FindInSlot(slot, item, hash)) return existing;
            if (TBucket* bucket = slot.Bucket()) {
                bucket->insert(&item);
                ++count_;
                return &item;
            }
            TChain* chain = slot.Chain();
            if (!chain) {
                chain = &chains_.emplace_back();
                slot.SetChain(chain);
            }
            if (chain->Count < kChainLimit) {
                chain->Add(&item, hash);
                ++count_;
                return &item;
            }
            if (node->Depth == kLastDepth) {
                auto bucket = std::make_unique<TBucket>(TOrder {this});
                bucket->insert(chain->Items.begin(), chain->Items.begin() + chain->Count);
                bucket->insert(&item);
                chain->Count = 0;
                slot.SetBucket(bucket.release());
                ++count_;
                return &item;
            }
            // Split: the chained items move into a child one level deeper, and the new item
            // goes on down into it. The emptied chain stays in the arena unused.
            auto child = std::make_unique<TTreeItem>(node->Depth + 1);
            for (int i = 0; i < chain->Count; ++i) {
                uint32_t chainedHash = chain->Hashes[size_t(i)];
                TSlot& target = child->Get(SlotOf(chainedHash, child->Depth));
                if (!target.Chain()) target.SetChain(&chains_.emplace_back());
                target.Chain()->Add(chain->Items[size_t(i)], chainedHash);
            }
            chain->Count = 0;
            slot.SetChild(child.release());
            node = slot.Child();
        }
    }

    TItem* FindInSlot(const TSlot& slot, const TItem& item, uint32_t hash) const
    {
        if (TBucket* bucket = slot.Bucket()) {
            auto it = bucket->find(const_cast<TItem*>(&item));
            return it == bucket->end() ? nullptr : *it;
        }
        if (TChain* chain = slot.Chain())
            for (int i = 0; i < chain->Count; ++i)
                if (chain->Hashes[size_t(i)] == hash && ItemsEqual(*chain->Items[size_t(i)], item))
                    return chain->Items[size_t(i)];
        return nullptr;
    }

    static void Visit(const TTreeItem& node, const std::function<void(TItem&)>& f)
    {
        node.ForEachSlot([&](const TSlot& slot) {
            if (TChain* chain = slot.Chain())
                for (int i = 0; i < chain->Count; ++i) f(*chain->Items[size_t(i)]);
            if (TBucket* bucket = slot.Bucket())
                for (TItem* item : *bucket) f(*item);
            if (TTreeItem* child = slot.Child()) Visit(*child, f);
        });
    }

    static int DepthOf(const TTreeItem& node)
    {
        int depth = node.Depth;
        node.ForEachSlot([&](const TSlot& slot) {
            if (TTreeItem* child = slot.Child()) depth = std::max(depth, DepthOf(*child));
        });
        return depth;
    }

    // Owned items are declared first, so that the index that points at them goes first.
    std::vector<std::unique_ptr<TItem>> owned_;
    std::deque<TChain> chains_;
    std::unique_ptr<TTreeItem> root_;
    TItemList pending_;  // borrowed items not yet in the index
    int64_t count_ = 0;  // items in the index
};

}  // namespace ov::xls
