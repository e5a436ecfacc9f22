// TWPObjIndexMap: object indexes of the characters that carry objects.
#include "engine/model/obj_index_map.h"

#include <algorithm>

namespace ov {

namespace {
// Keeps a sparse vector of object indexes sorted by character position, so that a paragraph stores
// entries only for the characters that carry an object. Position lookups and shifts start from a
// binary search that relies on the rising order, while searches by index scan the whole vector.
// Text insertions and deletions shift the later positions, which keeps each entry on its
// character.
bool Before(const TWPObjIndexMap::Entry& entry, int32_t position)
{
    return entry.Position < position;
}
}  // namespace

std::vector<TWPObjIndexMap::Entry>::iterator TWPObjIndexMap::LowerBound(int32_t position)
{
    return std::lower_bound(entries_.begin(), entries_.end(), position, Before);
}

std::vector<TWPObjIndexMap::Entry>::const_iterator TWPObjIndexMap::LowerBound(int32_t position) const
{
    return std::lower_bound(entries_.begin(), entries_.end(), position, Before);
}

uint16_t TWPObjIndexMap::At(int32_t position) const
{
    auto it = LowerBound(position);
    return it != entries_.end() && it->Position == position ? it->Index : 0;
}

int32_t TWPObjIndexMap::NextPosition(int32_t from) const
{
    auto it = LowerBound(from);
    return it != entries_.end() ? it->Position : -1;
}

void TWPObjIndexMap::Set(int32_t position, uint16_t index)
{
    // Readers add objects at the end: that needs no search.
    if (index != 0 && (entries_.empty() || entries_.back().Position < position)) {
        entries_.push_back({position, index});
        return;
    }
    auto it = LowerBound(position);
    const bool found = it != entries_.end() && it->Position == position;
    // Index 0 means no object and is never stored; setting it where no entry exists changes
    // nothing.
    if (index == 0) {
        if (found) entries_.erase(it);
    } else if (found) {
        it->Index = index;
    } else {
        entries_.insert(it, Entry {position, index});
    }
}

void TWPObjIndexMap::Insert(int32_t at, int32_t count)
{
    if (count <= 0) return;
    // Adding the same amount to the whole tail keeps the order: with entries at 2 and 5, Insert(3,
    // 4) leaves 2 and 9.
    for (auto it = LowerBound(at); it != entries_.end(); ++it) it->Position += count;
}

void TWPObjIndexMap::Erase(int32_t at, int32_t count)
{
    if (count <= 0) return;
    auto first = LowerBound(at);
    // The range end is tested as a difference, so a large count cannot overflow at + count.
    auto last = first;
    while (last != entries_.end() && last->Position - at < count) ++last;
    // The tail shifts before the erase, which would invalidate last. With entries at 1, 4 and 8,
    // Erase(3, 3) drops 4 and moves 8 to 5.
    for (auto it = last; it != entries_.end(); ++it) it->Position -= count;
    entries_.erase(first, last);
}

bool TWPObjIndexMap::Uses(uint16_t index) const
{
    return std::any_of(entries_.begin(), entries_.end(), [index](const Entry& e) { return e.Index == index; });
}

void TWPObjIndexMap::RemoveIndex(uint16_t index)
{
    std::erase_if(entries_, [index](const Entry& e) { return e.Index == index; });
}

}  // namespace ov
