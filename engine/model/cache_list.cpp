// TWPCacheList: a list of keyed cache entries with use stamps (the measured-font cache).
#include "engine/model/cache_list.h"

namespace ov {

TWPCacheObject* TWPCacheList::Find(const TWPCacheObject& key)
{
    for (auto& entry : entries_) {
        if (!entry->SameKey(key)) continue;
        if (entry->UseStamp < counter_) entry->UseStamp = ++counter_;
        return entry.get();
    }
    return nullptr;
}

void TWPCacheList::Add(std::unique_ptr<TWPCacheObject> entry)
{
    if (!entry) return;
    entry->UseStamp = ++counter_;
    entries_.push_back(std::move(entry));
}

}  // namespace ov
