#include "engine/model/name_list.h"

#include "platform/core/unicode.h"

namespace ov {

TWPNameList::TWPNameList(std::initializer_list<TEntry> entries)
{
    for (const TEntry& entry : entries) Add(entry.first, entry.second);
}

void TWPNameList::Store::Append(TEntry entry)
{
    // Names compare as their upper-case forms, code point by code point: equal forms are
    // exactly the names SameTextUtf8 finds equal.
    First.try_emplace(ToUpperUtf8(entry.first), Entries.size());
    Entries.push_back(std::move(entry));
}

void TWPNameList::Add(std::string name, int32_t number)
{
    if (store_ && count_ < store_->Entries.size()) {
        const TEntry& next = store_->Entries[count_];
        if (next.first == name && next.second == number) {
            ++count_;
            return;
        }
        // Another list views the entries after this one's end: this one goes on in a store
        // of its own.
        auto own = std::make_shared<Store>();
        own->Entries.reserve(count_ + 1);
        for (size_t i = 0; i < count_; ++i) own->Append(store_->Entries[i]);
        store_ = std::move(own);
    }
    if (!store_) store_ = std::make_shared<Store>();
    store_->Append({std::move(name), number});
    ++count_;
}

void TWPNameList::Truncate(size_t count)
{
    if (count < count_) count_ = count;
}

int32_t TWPNameList::Find(std::string_view name) const
{
    if (count_ == 0) return -1;
    // The store's first entry of the name is the list's first when the list reaches it, and
    // else the list has none.
    const auto found = store_->First.find(ToUpperUtf8(name));
    if (found == store_->First.end() || found->second >= count_) return -1;
    return store_->Entries[found->second].second;
}

bool TWPNameList::operator==(const TWPNameList& other) const
{
    if (count_ != other.count_) return false;
    if (count_ == 0 || store_ == other.store_) return true;
    for (size_t i = 0; i < count_; ++i)
        if (store_->Entries[i] != other.store_->Entries[i]) return false;
    return true;
}

}  // namespace ov
