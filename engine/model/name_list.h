// TWPNameList: the names of a block's bookmarks in the order the layout meets them, each with
// a number, searched by name without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ov {

// The layout keeps a copy of the list for every page it begins, takes it back to an earlier
// length when it lays text out again, and looks names up for every reference field: with a
// name in every paragraph, copies and searches must not grow with the list. So a list is a
// view of the first entries of a store that only grows at its end, shared by its copies: a
// copy costs nothing, and an entry once written never changes. A list that adds a name where
// the store already has one (after being shortened, or as an older copy) moves on when that
// entry is the same, as when the same text is laid out again, and takes a store of its own
// when it is not.
class TWPNameList {
public:
    using TEntry = std::pair<std::string, int32_t>;

    TWPNameList() = default;
    TWPNameList(std::initializer_list<TEntry> entries);

    size_t Count() const { return count_; }
    void Add(std::string name, int32_t number);
    // Keeps the first count entries (a longer count changes nothing).
    void Truncate(size_t count);
    void Clear() { count_ = 0; }
    // The number of the first entry whose name equals name but for case (as SameTextUtf8
    // compares), -1 when there is none.
    int32_t Find(std::string_view name) const;

    bool operator==(const TWPNameList& other) const;

private:
    struct Store {
        std::vector<TEntry> Entries;
        // Each upper-cased name and the index of its first entry.
        std::unordered_map<std::string, size_t> First;
        void Append(TEntry entry);
    };
    std::shared_ptr<Store> store_;
    size_t count_ = 0;
};

}  // namespace ov
