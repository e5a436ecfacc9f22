// TWPCacheList: a list of keyed cache entries with use stamps (the measured-font cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ov {

// Base of cache entries; the layout's font cache entries compare their key fields.
class TWPCacheObject {
public:
    virtual ~TWPCacheObject() = default;
    virtual bool SameKey(const TWPCacheObject& other) const = 0;
    // Equal for any two entries whose keys are the same (SameKey), so that a look-up compares
    // only the entries of one hash. The default puts every entry under one hash.
    virtual size_t KeyHash() const { return 0; }
    uint32_t UseStamp = 0;
};

class TWPCacheList {
public:
    // The first entry (in insertion order) with the same key, or nil; marks it used.
    TWPCacheObject* Find(const TWPCacheObject& key);
    void Add(std::unique_ptr<TWPCacheObject> entry);
    void Clear();
    int32_t Count() const { return int32_t(entries_.size()); }
    uint32_t Counter() const { return counter_; }

private:
    std::vector<std::unique_ptr<TWPCacheObject>> entries_;
    // The entries by key hash, each list in insertion order: a document of many fonts and sizes
    // makes thousands of entries, and the layout looks one up for every run of text.
    std::unordered_map<size_t, std::vector<TWPCacheObject*>> byHash_;
    uint32_t counter_ = 0;
};

}  // namespace ov
