// What the RTF reader collects from the style sheet and the list tables.
#include "engine/formats/rtf_reader/rtf_read_styles.h"

namespace ov {

TWPRTFReadStyleEntry& TWPRTFReadStyleSheet::Add(TWPRTFProps* props)
{
    entries_.push_back(std::make_unique<TWPRTFReadStyleEntry>(props));
    current_ = entries_.back().get();
    return *current_;
}

TWPRTFReadStyleEntry* TWPRTFReadStyleSheet::Find(int32_t number)
{
    auto it = byNumber_.find(number);
    if (it != byNumber_.end()) return entries_[size_t(it->second)].get();
    if (number >= 0 && number < Count()) return entries_[size_t(number)].get();
    return nullptr;
}

void TWPRTFReadStyleSheet::SetNumber(TWPRTFReadStyleEntry& entry, int32_t number, bool isCharStyle)
{
    entry.Number = number;
    entry.HasNumber = true;
    entry.IsCharStyle = isCharStyle;
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].get() != &entry) continue;
        byNumber_.emplace(number, int32_t(i));
        break;
    }
}

TWPRTFReadList& TWPRTFReadLists::AddList()
{
    lists_.push_back(std::make_unique<TWPRTFReadList>());
    return *lists_.back();
}

TWPRTFReadOverride& TWPRTFReadLists::AddOverride()
{
    overrides_.emplace_back();
    return overrides_.back();
}

void TWPRTFReadLists::SetListId(int32_t id)
{
    if (lists_.empty()) return;
    lists_.back()->Id = id;
    listById_.emplace(id, lists_.back().get());
}

void TWPRTFReadLists::SetOverrideNumber(int32_t number)
{
    if (overrides_.empty()) return;
    overrides_.back().Number = number;
    overrides_.back().HasNumber = true;
    overrideByNumber_.emplace(number, int32_t(overrides_.size()) - 1);
}

TWPRTFReadOverride* TWPRTFReadLists::FindOverride(int32_t number)
{
    auto it = overrideByNumber_.find(number);
    if (it != overrideByNumber_.end()) return &overrides_[size_t(it->second)];
    if (number >= 1 && number <= int32_t(overrides_.size()) && !overrides_[size_t(number - 1)].HasNumber)
        return &overrides_[size_t(number - 1)];
    return nullptr;
}

TWPRTFReadList* TWPRTFReadLists::FindList(int32_t id)
{
    auto it = listById_.find(id);
    return it != listById_.end() ? it->second : nullptr;
}

}  // namespace ov
