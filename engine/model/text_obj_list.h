// TWPTextObjList: a small list of text objects with a second value and a tag per entry,
// which the format readers use to track open objects.
#pragma once

#include <cstdint>
#include <vector>

namespace ov {

class TWPTextObj;

class TWPTextObjList {
public:
    struct Entry {
        TWPTextObj* Object = nullptr;  // borrowed
        int32_t Value = 0;
        int32_t Tag = 0;
    };

    TWPTextObjList();

    int32_t Count() const { return int32_t(entries_.size()); }
    int32_t Capacity() const { return int32_t(entries_.capacity()); }
    // Appends with second value and tag 0; a full list grows by 50 entries.
    void Add(TWPTextObj* object);
    // The object of the last entry; nil when the list is empty.
    TWPTextObj* Last() const;

    // Each throws for an index outside 0..Count-1.
    TWPTextObj* GetObject(int32_t index) const;
    int32_t GetTag(int32_t index) const;
    void SetTag(int32_t index, int32_t tag);
    // The later entries move down one place, each with its object, value and tag.
    void Delete(int32_t index);

private:
    void CheckIndex(int32_t index) const;

    std::vector<Entry> entries_;
};

}  // namespace ov
