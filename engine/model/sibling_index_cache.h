// TSiblingIndexCache: the positions among their siblings of the paragraphs in a few sibling
// lists of one owner, valid while the owner's structure stamp stays the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ov {

class TParagraph;

// Table code asks for a cell's column and a row's index once per cell; a paragraph that kept
// its own index would pay two words in every node of every tree for it. A few lists are kept
// (the rows of a table, the cells of a row, the levels of nested tables), the least recently
// asked list giving way to a new one.
class TSiblingIndexCache {
public:
    // The position of par in the list of parent's children (nil: a list without a parent),
    // -1 when no such list is remembered under the stamp.
    int32_t Find(uint32_t stamp, const TParagraph* parent, const TParagraph* par);
    // Remembers the list that starts at first (following Next()) under parent and the stamp,
    // and returns par's position in it, -1 when par is not in it.
    int32_t Store(uint32_t stamp, const TParagraph* parent, const TParagraph* first, const TParagraph* par);

private:
    struct List {
        const TParagraph* parent = nullptr;
        uint32_t lastUse = 0;
        bool used = false;
        // Sorted by address, for a binary search.
        std::vector<std::pair<const TParagraph*, int32_t>> positions;
    };
    static constexpr size_t kLists = 8;
    int32_t Lookup(List& list, const TParagraph* par);
    void Reset(uint32_t stamp);
    uint32_t stamp_ = 0;
    uint32_t clock_ = 0;
    std::array<List, kLists> lists_;
};

}  // namespace ov
