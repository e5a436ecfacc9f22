// TWPTextObjList: a small list of text objects with a second value and a tag per entry.
#include "engine/model/text_obj_list.h"

#include "platform/core/exception.h"

namespace ov {

namespace {
constexpr size_t kInitialCapacity = 20;
constexpr size_t kGrowth = 50;
}  // namespace

TWPTextObjList::TWPTextObjList()
{
    entries_.reserve(kInitialCapacity);
}

void TWPTextObjList::Add(TWPTextObj* object)
{
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.capacity() + kGrowth);
    entries_.push_back(Entry {object, 0, 0});
}

TWPTextObj* TWPTextObjList::Last() const
{
    return entries_.empty() ? nullptr : entries_.back().Object;
}

void TWPTextObjList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw Exception("Index value " + std::to_string(index) + " for this TWPTextObjList is incorrect");
}

TWPTextObj* TWPTextObjList::GetObject(int32_t index) const
{
    CheckIndex(index);
    return entries_[size_t(index)].Object;
}

int32_t TWPTextObjList::GetTag(int32_t index) const
{
    CheckIndex(index);
    return entries_[size_t(index)].Tag;
}

void TWPTextObjList::SetTag(int32_t index, int32_t tag)
{
    CheckIndex(index);
    entries_[size_t(index)].Tag = tag;
}

void TWPTextObjList::Delete(int32_t index)
{
    CheckIndex(index);
    // Tags move with their entries: the reader that keeps them reads them by index.
    entries_.erase(entries_.begin() + index);
}

}  // namespace ov
