// TWPCacheList: a list of keyed cache entries with use stamps (the measured-font cache).
#include "engine/model/cache_list.h"

namespace ov {

TWPCacheObject* TWPCacheList::Find(const TWPCacheObject& key)
{
    const auto bucket = byHash_.find(key.KeyHash());
    if (bucket == byHash_.end()) return nullptr;
    for (TWPCacheObject* entry : bucket->second) {
        if (!entry->SameKey(key)) continue;
        if (entry->UseStamp < counter_) entry->UseStamp = ++counter_;
        return entry;
    }
    return nullptr;
}

void TWPCacheList::Add(std::unique_ptr<TWPCacheObject> entry)
{
    if (!entry) return;
    entry->UseStamp = ++counter_;
    byHash_[entry->KeyHash()].push_back(entry.get());
    entries_.push_back(std::move(entry));
}

void TWPCacheList::Clear()
{
    byHash_.clear();
    entries_.clear();
}

}  // namespace ov
