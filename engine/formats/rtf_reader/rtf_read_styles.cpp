// What the RTF reader collects from the style sheet and the list tables.
#include "engine/formats/rtf_reader/rtf_read_styles.h"

namespace ov {

// Stores style entries, lists and overrides in the order read and finds them again by the numbers
// the file gives them. TWPRTFReadNumberIndex maps numbers to positions for the style sheet, once
// by style number, where the first entry keeps it, and once by document style, where the last one
// wins. Add, AddList and AddOverride come before the calls that set a number or id, which for
// lists and overrides act on the last one added.
int32_t TWPRTFReadNumberIndex::Find(int32_t number) const
{
    if (number >= 0 && size_t(number) < dense_.size()) return dense_[size_t(number)];
    auto it = sparse_.find(number);
    return it != sparse_.end() ? it->second : -1;
}

void TWPRTFReadNumberIndex::Set(int32_t number, int32_t position, bool replace)
{
    // The array grows only with the count of numbers stored, so that numbers far apart cost
    // no large array.
    ++stored_;
    // On the first call the limit is 1032: number 1000 makes an array of 1501 slots, while 5000
    // goes to the map.
    if (number >= 0 && size_t(number) >= dense_.size() && size_t(number) < 8 * stored_ + 1024) {
        dense_.resize(size_t(number) + 1 + size_t(number) / 2, -1);
        // Numbers the array now covers move into it.
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            // Find looks only at the array for a number it covers, so an entry left in the map
            // would be lost.
            if (it->first >= 0 && size_t(it->first) < dense_.size()) {
                dense_[size_t(it->first)] = it->second;
                it = sparse_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (number >= 0 && size_t(number) < dense_.size()) {
        int32_t& slot = dense_[size_t(number)];
        if (slot < 0 || replace) slot = position;
    } else if (replace) {
        sparse_[number] = position;
    } else {
        sparse_.emplace(number, position);
    }
}

TWPRTFReadStyleEntry& TWPRTFReadStyleSheet::Add(TWPRTFProps* props)
{
    // Growing adds a block and leaves the others in place, so pointers and references to earlier
    // entries stay valid.
    if (size_t(count_) == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<TWPRTFReadStyleEntry[]>(kBlock));
    current_ = &Entry(count_);
    current_->Attrs = std::make_unique<TWPTextStyle>(props);
    current_->Position = count_++;
    return *current_;
}

TWPRTFReadStyleEntry* TWPRTFReadStyleSheet::Find(int32_t number)
{
    if (const int32_t position = byNumber_.Find(number); position >= 0) return &Entry(position);
    if (number >= 0 && number < Count()) return &Entry(number);
    return nullptr;
}

void TWPRTFReadStyleSheet::SetNumber(TWPRTFReadStyleEntry& entry, int32_t number, bool isCharStyle)
{
    entry.Number = number;
    entry.HasNumber = true;
    entry.IsCharStyle = isCharStyle;
    byNumber_.Set(number, entry.Position, false);
}

TWPRTFReadStyleEntry* TWPRTFReadStyleSheet::EntryOfStyle(int32_t styleId)
{
    const int32_t position = byStyleId_.Find(styleId);
    return position >= 0 ? &Entry(position) : nullptr;
}

void TWPRTFReadStyleSheet::SetEntryOfStyle(int32_t styleId, TWPRTFReadStyleEntry& entry)
{
    byStyleId_.Set(styleId, entry.Position, true);
}

void TWPRTFReadList::PutBackShiftedLevels()
{
    const int32_t count = int32_t(Levels.size());
    if (Shift <= 0 || Shift >= count) {
        Shift = 0;
        return;
    }
    // With 9 levels and Shift 2 the file holds levels 3 to 9, then 1 and 2; the last two go to the
    // front.
    std::rotate(Levels.begin(), Levels.end() - Shift, Levels.end());
    for (const std::unique_ptr<TWPTextStyle>& level : Levels) {
        std::u16string text;
        if (!level->HasOwnAttr(WPAT::NumberTEXT) || !level->GetStringAttr(WPAT::NumberTEXT, text)) continue;
        // Characters 1 to count are placeholders and follow their levels: with 9 levels and Shift
        // 2, 1 becomes 3 and 8 becomes 1.
        for (char16_t& c : text)
            if (c >= 1 && c <= count) c = char16_t((c - 1 + Shift) % count + 1);
        level->SetStringAttr(WPAT::NumberTEXT, text);
    }
    Shift = 0;
}

TWPRTFReadList& TWPRTFReadLists::AddList()
{
    lists_.push_back(std::make_unique<TWPRTFReadList>());
    return *lists_.back();
}

TWPRTFReadOverride& TWPRTFReadLists::AddOverride()
{
    // This may move the earlier overrides, so a reference to one lasts only until the next call;
    // overrideByNumber_ therefore holds positions, not pointers.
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
    // The position counts only for an override without a number of its own: if the second has
    // number 7 and none has 2, asking for 2 gives nil.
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
