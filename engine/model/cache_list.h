// TWPCacheList: a list of keyed cache entries with use stamps (the measured-font cache).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

// Base of cache entries; the layout's font cache entries compare their key fields.
class TWPCacheObject {
public:
    virtual ~TWPCacheObject() = default;
    virtual bool SameKey(const TWPCacheObject& other) const = 0;
    uint32_t UseStamp = 0;
};

class TWPCacheList {
public:
    // The first entry (in insertion order) with the same key, or nil; marks it used.
    TWPCacheObject* Find(const TWPCacheObject& key);
    void Add(std::unique_ptr<TWPCacheObject> entry);
    void Clear() { entries_.clear(); }
    int32_t Count() const { return int32_t(entries_.size()); }
    uint32_t Counter() const { return counter_; }

private:
    std::vector<std::unique_ptr<TWPCacheObject>> entries_;
    uint32_t counter_ = 0;
};

}  // namespace ov
