// THashTrie: a 256-way trie of owned items keyed by a 32-bit hash, with a fallback bucket.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ov::xls {

// Level d of the trie picks its slot with bits 8d..8d+7 of an item's hash. A slot holds
// a chain of at most kChainLimit items; one more item splits the chain into a child one
// level deeper. The last level (whose byte of the hash is the last one) cannot split: a
// full chain there becomes a fallback bucket ordered by ItemsCompare, so that any number
// of items sharing a whole hash still costs O(log n) per lookup and no recursion.
template <class TItem>
class THashTrie {
public:
    static constexpr int kChainLimit = 8;
    static constexpr int kLastDepth = 3;

    THashTrie() = default;
    THashTrie(const THashTrie&) = delete;
    THashTrie& operator=(const THashTrie&) = delete;
    virtual ~THashTrie() = default;

    // The item in the trie equal to item, or null.
    TItem* Find(const TItem& item) const { return FindHashed(item, HashOf(item)); }

    // Takes item unless an equal one is there; returns the item that is in the trie now
    // (item itself, or the equal one, in which case item is freed).
    TItem* Insert(std::unique_ptr<TItem> item) {
        uint32_t hash = HashOf(*item);
        if (TItem* existing = FindHashed(*item, hash))
            return existing;
        if (!root_)
            root_ = std::make_unique<TTreeItem>(0);
        ++count_;
        return Place(*root_, std::move(item), hash);
    }

    int64_t Count() const { return count_; }
    // Frees every item.
    void Clear() {
        root_.reset();
        count_ = 0;
    }
    // Calls f for every item (in no particular order).
    void ForEach(const std::function<void(TItem&)>& f) const {
        if (root_)
            Visit(*root_, f);
    }
    // The deepest level in use (0 with only a root); for tests of the split rule.
    int Depth() const { return root_ ? DepthOf(*root_) : -1; }

protected:
    virtual uint32_t HashOf(const TItem& item) const = 0;
    virtual bool ItemsEqual(const TItem& a, const TItem& b) const = 0;
    // A total order consistent with ItemsEqual (0 exactly when equal).
    virtual int ItemsCompare(const TItem& a, const TItem& b) const = 0;

private:
    TItem* FindHashed(const TItem& item, uint32_t hash) const {
        const TTreeItem* node = root_.get();
        while (node) {
            const TSlot& slot = node->Slots[SlotOf(hash, node->Depth)];
            if (slot.Child) {
                node = slot.Child.get();
                continue;
            }
            if (slot.Bucket) {
                auto it = slot.Bucket->find(&item);
                return it == slot.Bucket->end() ? nullptr : it->second.get();
            }
            for (const auto& candidate : slot.Chain)
                if (ItemsEqual(*candidate, item))
                    return candidate.get();
            return nullptr;
        }
        return nullptr;
    }

    struct TOrder {
        const THashTrie* Trie;
        bool operator()(const TItem* a, const TItem* b) const {
            return Trie->ItemsCompare(*a, *b) < 0;
        }
    };
    using TBucket = std::map<const TItem*, std::unique_ptr<TItem>, TOrder>;
    struct TTreeItem;
    struct TSlot {
        std::vector<std::unique_ptr<TItem>> Chain;
        std::unique_ptr<TTreeItem> Child;
        std::unique_ptr<TBucket> Bucket;
    };
    struct TTreeItem {
        explicit TTreeItem(int depth) : Depth(depth) {}
        int Depth;
        std::array<TSlot, 256> Slots;
    };

    static size_t SlotOf(uint32_t hash, int depth) { return (hash >> (8 * depth)) & 0xFF; }

    TItem* Place(TTreeItem& node, std::unique_ptr<TItem> item, uint32_t hash) {
        // Iterative descent: depth is bounded by kLastDepth.
        TTreeItem* current = &node;
        for (;;) {
            TSlot& slot = current->Slots[SlotOf(hash, current->Depth)];
            if (slot.Child) {
                current = slot.Child.get();
                continue;
            }
            TItem* placed = item.get();
            if (slot.Bucket) {
                slot.Bucket->emplace(placed, std::move(item));
                return placed;
            }
            if (int(slot.Chain.size()) < kChainLimit) {
                slot.Chain.insert(slot.Chain.begin(), std::move(item));
                return placed;
            }
            if (current->Depth == kLastDepth) {
                slot.Bucket = std::make_unique<TBucket>(TOrder{this});
                for (auto& chained : slot.Chain) {
                    const TItem* key = chained.get();
                    slot.Bucket->emplace(key, std::move(chained));
                }
                slot.Chain.clear();
                slot.Bucket->emplace(placed, std::move(item));
                return placed;
            }
            // Split: the chained items move into a child one level deeper, then the new
            // item goes on down.
            auto child = std::make_unique<TTreeItem>(current->Depth + 1);
            for (auto& chained : slot.Chain) {
                TSlot& target = child->Slots[SlotOf(HashOf(*chained), child->Depth)];
                target.Chain.push_back(std::move(chained));
            }
            slot.Chain.clear();
            slot.Child = std::move(child);
            current = slot.Child.get();
        }
    }

    static void Visit(const TTreeItem& node, const std::function<void(TItem&)>& f) {
        for (const TSlot& slot : node.Slots) {
            for (const auto& item : slot.Chain)
                f(*item);
            if (slot.Bucket)
                for (const auto& entry : *slot.Bucket)
                    f(*entry.second);
            if (slot.Child)
                Visit(*slot.Child, f);
        }
    }

    static int DepthOf(const TTreeItem& node) {
        int depth = node.Depth;
        for (const TSlot& slot : node.Slots)
            if (slot.Child)
                depth = std::max(depth, DepthOf(*slot.Child));
        return depth;
    }

    std::unique_ptr<TTreeItem> root_;
    int64_t count_ = 0;
};

}  // namespace ov::xls
