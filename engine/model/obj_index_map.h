// TWPObjIndexMap: the object index of each character of a paragraph that carries an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

// Maps character positions to 1-based object indexes, holding only the positions that carry
// an object: most characters carry none. Invariant: entries are sorted by rising position,
// each position once, no index 0.
class TWPObjIndexMap {
public:
    struct Entry {
        int32_t Position;
        uint16_t Index;
    };

    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The index at position; 0 when it carries no object.
    uint16_t At(int32_t position) const;
    // The first position at or after from that carries an object; -1 when none does.
    int32_t NextPosition(int32_t from) const;
    // Index 0 removes the position's entry.
    void Set(int32_t position, uint16_t index);
    // Positions at or after at move up by count (characters inserted there).
    void Insert(int32_t at, int32_t count);
    // The entries from at up to at + count go; later positions move down by count.
    void Erase(int32_t at, int32_t count);
    // The entries at or after size go.
    void Truncate(int32_t size) { Erase(size, INT32_MAX - size); }
    bool Uses(uint16_t index) const;
    // Every entry of the index goes.
    void RemoveIndex(uint16_t index);
    void Clear() { entries_.clear(); }
    void ShrinkToFit() { entries_.shrink_to_fit(); }

private:
    // The first entry at or after position.
    std::vector<Entry>::iterator LowerBound(int32_t position);
    std::vector<Entry>::const_iterator LowerBound(int32_t position) const;

    std::vector<Entry> entries_;
};

}  // namespace ov
