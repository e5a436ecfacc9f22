// TStyleCharAttrMemo: what removing a style's character attributes made of an attribute record,
// remembered for a pass over many paragraphs that neither changes the styles nor the records (a
// reader's clean-up after loading). Paragraphs of one style share few records, so most of them
// are worked out once instead of once per paragraph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

class TStyleCharAttrMemo {
public:
    TStyleCharAttrMemo() : slots_(kSlots) { }

    // The style (and the way of removing) the next lookups are for: a key the caller gives each
    // different one.
    void UseStyle(uint64_t styleKey) { style_ = styleKey; }

    bool Find(uint32_t record, uint32_t& result) const
    {
        const Slot& slot = slots_[SlotOf(record)];
        if (!slot.used || slot.style != style_ || slot.record != record) return false;
        result = slot.result;
        return true;
    }

    void Keep(uint32_t record, uint32_t result) { slots_[SlotOf(record)] = {style_, record, result, true}; }

private:
    // A fixed table, newer results replacing older ones in a slot: its size stays the same
    // however many styles and records the document has.
    static constexpr size_t kSlots = 4096;
    struct Slot {
        uint64_t style = 0;
        uint32_t record = 0;
        uint32_t result = 0;
        bool used = false;
    };

    size_t SlotOf(uint32_t record) const
    {
        return size_t((uint64_t(record) * 0x9E3779B97F4A7C15ull + style_ * 0xC2B2AE3D27D4EB4Full) >> 52);
    }

    std::vector<Slot> slots_;
    uint64_t style_ = 0;
};

}  // namespace ov
