/*
 * Answers position queries from sorted address tables, one for each remembered parent. Find
 * searches a remembered table, and Store walks the sibling chain to build or rebuild one before
 * searching it. Both drop every table when the stamp differs from the last one seen, because the
 * stored pointers are only meaningful for that structure.
 */
#include "engine/model/sibling_index_cache.h"

#include <algorithm>

#include "engine/model/paragraph.h"

namespace ov {

void TSiblingIndexCache::Reset(uint32_t stamp)
{
    stamp_ = stamp;
    for (List& l : lists_) {
        l.used = false;
        l.parent = nullptr;
        l.positions.clear();
        l.positions.shrink_to_fit();
    }
}

int32_t TSiblingIndexCache::Lookup(List& list, const TParagraph* par)
{
    // Each search counts as a use, which is what Store compares when it must evict a list.
    list.lastUse = ++clock_;
    auto it = std::lower_bound(list.positions.begin(), list.positions.end(), par,
                               [](const auto& entry, const TParagraph* p) { return entry.first < p; });
    return it != list.positions.end() && it->first == par ? it->second : -1;
}

int32_t TSiblingIndexCache::Find(uint32_t stamp, const TParagraph* parent, const TParagraph* par)
{
    if (stamp != stamp_) {
        Reset(stamp);
        return -1;
    }
    for (List& l : lists_)
        if (l.used && l.parent == parent) return Lookup(l, par);
    return -1;
}

int32_t TSiblingIndexCache::Store(uint32_t stamp, const TParagraph* parent, const TParagraph* first,
                                  const TParagraph* par)
{
    if (stamp != stamp_) Reset(stamp);
    List* slot = nullptr;
    // A list already held for this parent is rebuilt in place, so one parent never occupies two
    // slots.
    for (List& l : lists_)
        if (l.used && l.parent == parent) slot = &l;
    if (!slot) {
        slot = &lists_[0];
        for (List& l : lists_) {
            if (!l.used) {
                slot = &l;
                break;
            }
            if (l.lastUse < slot->lastUse) slot = &l;
        }
    }
    slot->used = true;
    slot->parent = parent;
    slot->positions.clear();
    int32_t n = 0;
    for (const TParagraph* p = first; p; p = p->Next()) slot->positions.emplace_back(p, n++);
    // Numbers were assigned in sibling order; sorting by address keeps each number with its
    // paragraph.
    std::sort(slot->positions.begin(), slot->positions.end());
    // A long list asked once gives its room back when a short one takes its place.
    if (slot->positions.capacity() > 2 * slot->positions.size() + 16) slot->positions.shrink_to_fit();
    return Lookup(*slot, par);
}

}  // namespace ov
