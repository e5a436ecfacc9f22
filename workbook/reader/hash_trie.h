// THashTrie: a 256-way trie of owned items keyed by a 32-bit hash, with a fallback bucket.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace ov::xls {

// Level d of the trie picks its slot with bits 8d..8d+7 of an item's hash. A slot holds
// a chain of at most kChainLimit items; one more item splits the chain into a child one
// level deeper. The last level (whose byte of the hash is the last one) cannot split: a
// full chain there becomes a fallback bucket ordered by ItemsCompare, so that any number
// of items sharing a whole hash still costs O(log n) per lookup and nothing recurses
// without bound.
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
    TItem* Find(const TItem& item) const {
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
    TItem* Insert(std::unique_ptr<TItem> item, bool* inserted = nullptr) {
        uint32_t hash = HashOf(*item);
        if (!root_)
            root_ = std::make_unique<TTreeItem>(0);
        TTreeItem* node = root_.get();
        for (;;) {
            TSlot& slot = node->Get(SlotOf(hash, node->Depth));
            if (TTreeItem* child = slot.Child()) {
                node = child;
                continue;
            }
            if (TItem* existing = FindInSlot(slot, *item, hash)) {
                if (inserted)
                    *inserted = false;
                return existing;
            }
            if (inserted)
                *inserted = true;
            ++count_;
            TItem* placed = item.get();
            if (TBucket* bucket = slot.Bucket()) {
                bucket->emplace(placed, std::move(item));
                return placed;
            }
            if (ChainLength(slot) < kChainLimit) {
                TLink& link = links_.emplace_back(TLink{hash, slot.Chain(), std::move(item)});
                slot.SetChain(&link);
                return placed;
            }
            if (node->Depth == kLastDepth) {
                auto bucket = std::make_unique<TBucket>(TOrder{this});
                for (TLink* link = slot.Chain(); link; link = link->Next) {
                    const TItem* key = link->Item.get();
                    bucket->emplace(key, std::move(link->Item));
                }
                bucket->emplace(placed, std::move(item));
                slot.SetBucket(bucket.release());
                return placed;
            }
            // Split: the chained items move into a child one level deeper, and the new item
            // goes on down into it.
            --count_;
            auto child = std::make_unique<TTreeItem>(node->Depth + 1);
            for (TLink* link = slot.Chain(); link;) {
                TLink* next = link->Next;
                TSlot& target = child->Get(SlotOf(link->Hash, child->Depth));
                link->Next = target.Chain();
                target.SetChain(link);
                link = next;
            }
            slot.SetChild(child.release());
            node = slot.Child();
        }
    }

    int64_t Count() const { return count_; }
    // Frees every item.
    void Clear() {
        root_.reset();
        links_.clear();
        count_ = 0;
    }
    // Calls f for every item (in no particular order).
    void ForEach(const std::function<void(TItem&)>& f) const {
        if (root_)
            Visit(*root_, f);
    }
    // The deepest level in use (0 with only a root, -1 when empty); for tests of the split rule.
    int Depth() const { return root_ ? DepthOf(*root_) : -1; }

protected:
    virtual uint32_t HashOf(const TItem& item) const = 0;
    virtual bool ItemsEqual(const TItem& a, const TItem& b) const = 0;
    // A total order consistent with ItemsEqual (0 exactly when equal).
    virtual int ItemsCompare(const TItem& a, const TItem& b) const = 0;

private:
    struct TOrder {
        const THashTrie* Trie;
        bool operator()(const TItem* a, const TItem* b) const {
            return Trie->ItemsCompare(*a, *b) < 0;
        }
    };
    using TBucket = std::map<const TItem*, std::unique_ptr<TItem>, TOrder>;
    struct TTreeItem;

    // One chained item with its hash, which is compared first so that most candidates are
    // rejected without touching the item. Links live in the trie's arena.
    struct TLink {
        uint32_t Hash;
        TLink* Next;
        std::unique_ptr<TItem> Item;
    };

    // A slot is empty, a chain, a child or a bucket: one pointer with the kind in its low
    // bits. The slot does not own what it points at; TTreeItem frees children and buckets.
    class TSlot {
    public:
        TLink* Chain() const { return Kind() == kChain ? reinterpret_cast<TLink*>(bits_) : nullptr; }
        TTreeItem* Child() const { return Kind() == kChild ? Pointer<TTreeItem>() : nullptr; }
        TBucket* Bucket() const { return Kind() == kBucket ? Pointer<TBucket>() : nullptr; }
        void SetChain(TLink* link) { bits_ = reinterpret_cast<uintptr_t>(link); }
        void SetChild(TTreeItem* child) { bits_ = reinterpret_cast<uintptr_t>(child) | kChild; }
        void SetBucket(TBucket* bucket) { bits_ = reinterpret_cast<uintptr_t>(bucket) | kBucket; }

    private:
        static constexpr uintptr_t kChain = 0, kChild = 1, kBucket = 2, kMask = 3;
        uintptr_t Kind() const { return bits_ & kMask; }
        template <class T>
        T* Pointer() const { return reinterpret_cast<T*>(bits_ & ~kMask); }
        uintptr_t bits_ = 0;
    };

    // The 256 slots of a level. Most levels below the root hold a handful of items, so the
    // slots in use are kept in a short list by their byte until it fills, and only then in
    // a full table: a split costs memory in proportion to its items.
    struct TTreeItem {
        static constexpr size_t kListed = 16;

        explicit TTreeItem(int depth) : Depth(depth) {}
        TTreeItem(const TTreeItem&) = delete;
        TTreeItem& operator=(const TTreeItem&) = delete;
        ~TTreeItem() {
            ForEachSlot([](const TSlot& slot) {
                delete slot.Child();
                delete slot.Bucket();
            });
        }

        TSlot Find(uint8_t key) const {
            if (Table)
                return (*Table)[key];
            for (size_t i = 0; i < Used; ++i)
                if (Keys[i] == key)
                    return Listed[i];
            return TSlot();
        }
        TSlot& Get(uint8_t key) {
            if (Table)
                return (*Table)[key];
            for (size_t i = 0; i < Used; ++i)
                if (Keys[i] == key)
                    return Listed[i];
            if (Used < kListed) {
                Keys[Used] = key;
                return Listed[Used++];
            }
            Table = std::make_unique<std::array<TSlot, 256>>();
            for (size_t i = 0; i < Used; ++i)
                (*Table)[Keys[i]] = Listed[i];
            Used = 0;
            return (*Table)[key];
        }
        template <class F>
        void ForEachSlot(F f) const {
            if (Table) {
                for (const TSlot& slot : *Table)
                    f(slot);
            } else {
                for (size_t i = 0; i < Used; ++i)
                    f(Listed[i]);
            }
        }

        int Depth;
        size_t Used = 0;
        std::array<uint8_t, kListed> Keys{};
        std::array<TSlot, kListed> Listed{};
        std::unique_ptr<std::array<TSlot, 256>> Table;
    };

    static uint8_t SlotOf(uint32_t hash, int depth) { return uint8_t(hash >> (8 * depth)); }

    static int ChainLength(const TSlot& slot) {
        int length = 0;
        for (TLink* link = slot.Chain(); link; link = link->Next)
            ++length;
        return length;
    }

    TItem* FindInSlot(const TSlot& slot, const TItem& item, uint32_t hash) const {
        if (TBucket* bucket = slot.Bucket()) {
            auto it = bucket->find(&item);
            return it == bucket->end() ? nullptr : it->second.get();
        }
        for (TLink* link = slot.Chain(); link; link = link->Next)
            if (link->Hash == hash && ItemsEqual(*link->Item, item))
                return link->Item.get();
        return nullptr;
    }

    static void Visit(const TTreeItem& node, const std::function<void(TItem&)>& f) {
        node.ForEachSlot([&](const TSlot& slot) {
            for (TLink* link = slot.Chain(); link; link = link->Next)
                f(*link->Item);
            if (TBucket* bucket = slot.Bucket())
                for (const auto& entry : *bucket)
                    f(*entry.second);
            if (TTreeItem* child = slot.Child())
                Visit(*child, f);
        });
    }

    static int DepthOf(const TTreeItem& node) {
        int depth = node.Depth;
        node.ForEachSlot([&](const TSlot& slot) {
            if (TTreeItem* child = slot.Child())
                depth = std::max(depth, DepthOf(*child));
        });
        return depth;
    }

    // Declared before the root, so that the root (and the buckets it frees) goes first.
    std::deque<TLink> links_;
    std::unique_ptr<TTreeItem> root_;
    int64_t count_ = 0;
};

}  // namespace ov::xls
