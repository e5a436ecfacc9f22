// TWPOwnedCharAttrInterface: character attributes owned by another object that is told of
// every change.
#include "engine/model/owned_char_attr.h"

#include <algorithm>

#include "engine/model/attr_cache.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"

namespace ov {

// Keeps a set of character attributes in Record and reports the ones that were set to a callback.
// SetAttr stores a value in both Record and Changes, and NotifyChange passes Changes on and then
// empties it. While an update bracket is open the notification waits, so several sets reach the
// owner as one call. The index methods translate between Record and an entry of the collection's
// attribute cache.
TWPOwnedCharAttrInterface::TWPOwnedCharAttrInterface(TWPRTFDataCollection* collection, TChangeEvent onChange)
    : Collection(collection), OnChange(std::move(onChange))
{
}

TWPRTFProps* TWPOwnedCharAttrInterface::GetRTFProps()
{
    return Collection != nullptr ? Collection->Props() : nullptr;
}

bool TWPOwnedCharAttrInterface::GetAttr(int32_t id, int32_t& value)
{
    if (!Record.Has(id)) return false;
    value = Record.Value(id);
    return true;
}

void TWPOwnedCharAttrInterface::SetAttr(int32_t id, int32_t value)
{
    if (LockCount > 0 || id < 1 || id > 16) return;
    if (value < 0) {
        // IDs 1 to 16 use mask bits 0 to 15, so removing ID 3 clears bit 2.
        Record.Mask = uint16_t(Record.Mask & ~(1u << (id - 1)));
        Record.Values[id - 1] = 0;
        return;
    }
    const uint16_t v = uint16_t(std::min(value, 65535));
    Record.Set(id, v);
    Changes.Set(id, v);
    NotifyChange();
}

void TWPOwnedCharAttrInterface::SetStyleBits(uint32_t bits, uint32_t onBits)
{
    if (LockCount > 0) return;
    TWPCharAttrInterface::SetStyleBits(Record, bits, onBits);
}

uint32_t TWPOwnedCharAttrInterface::GetCharAttrIndex()
{
    TWPRTFProps* props = GetRTFProps();
    return props != nullptr ? uint32_t(props->AttrCache().AddRecord(Record)) : 0;
}

void TWPOwnedCharAttrInterface::SetCharAttrIndex(uint32_t word)
{
    if (LockCount > 0) return;
    // Emptied first, so that without a collection the record ends up empty rather than keeping old
    // attributes.
    Record = TWPCharAttrRecord();
    if (TWPRTFProps* props = GetRTFProps()) props->AttrCache().GetRecord(word & kCharIndexMask, Record);
}

void TWPOwnedCharAttrInterface::Clear()
{
    if (LockCount > 0) return;
    Record = TWPCharAttrRecord();
    Changes.Mask = 0;
}

bool TWPOwnedCharAttrInterface::EndUpdate()
{
    // An unmatched call is ignored, which keeps the count from going negative.
    if (UpdateCount <= 0) return false;
    if (--UpdateCount > 0) return false;
    NotifyChange();
    return true;
}

void TWPOwnedCharAttrInterface::ToggleStyles(uint32_t styles)
{
    styles &= kAllWrtStyles;
    BeginUpdate();
    int32_t on = 0;
    // With styles 011, an on-state of 001 becomes 000, while 100 becomes 111.
    if (GetAttr(WPAT::CharStyleON, on) && (uint32_t(on) & styles) != 0)
        on = int32_t(uint32_t(on) & ~styles);
    else
        on = int32_t(uint32_t(on) | styles);
    SetAttr(WPAT::CharStyleON, on);
    EndUpdate();
}

void TWPOwnedCharAttrInterface::NotifyChange()
{
    if (UpdateCount > 0 || LockCount > 0 || Changes.Mask == 0) return;
    if (OnChange) OnChange(*this, Changes);
    Changes.Mask = 0;
}

}  // namespace ov
