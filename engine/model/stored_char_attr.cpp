// TWPStoredCharAttrInterface: character attributes held in a record of their own.
#include "engine/model/stored_char_attr.h"

#include "engine/model/attr_cache.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"

namespace ov {

// Pairs an attribute record with its index in the attribute cache and works the index out only on
// demand. Changing the record through SetAttr, SetStyleBits or SetRecord just drops
// CachedIndexValid; the next GetCharAttrIndex adds the record to the cache and keeps the index
// until the flag drops again. SetCharAttrIndex goes the other way and fetches the record of a
// given index. Code that writes to Record directly has to drop the flag too, or the old index is
// handed out.
TWPStoredCharAttrInterface::TWPStoredCharAttrInterface(TWPRTFDataCollection* collection) : Collection(collection)
{
    Clear();
}

std::unique_ptr<TWPStoredCharAttrInterface> TWPStoredCharAttrInterface::CreateForProps(TWPRTFProps* props)
{
    auto result = std::make_unique<TWPStoredCharAttrInterface>(nullptr);
    result->Props = props;
    return result;
}

TWPRTFProps* TWPStoredCharAttrInterface::GetRTFProps()
{
    // Props wins over the collection, so an object from CreateForProps works although its
    // Collection is null.
    if (Props != nullptr) return Props;
    return Collection != nullptr ? Collection->Props() : nullptr;
}

bool TWPStoredCharAttrInterface::GetAttr(int32_t id, int32_t& value)
{
    if (!Record.Has(id)) return false;
    value = Record.Value(id);
    return true;
}

void TWPStoredCharAttrInterface::SetAttr(int32_t id, int32_t value)
{
    if (id < 1 || id > 16 || value > 65535) return;
    // ID n uses bit n-1: ID 16 gives 0x8000, the top bit of the 16-bit mask.
    const uint16_t bit = uint16_t(1u << (id - 1));
    if (LockMask & bit) return;
    if (value < 0) {
        Record.Mask = uint16_t(Record.Mask & ~bit);
        Record.Values[id - 1] = 0;
    } else {
        Record.Set(id, uint16_t(value));
    }
    CachedIndexValid = false;
}

void TWPStoredCharAttrInterface::SetStyleBits(uint32_t bits, uint32_t onBits)
{
    TWPCharAttrInterface::SetStyleBits(Record, bits, onBits);
    CachedIndexValid = false;
}

uint32_t TWPStoredCharAttrInterface::GetCharAttrIndex()
{
    if (!CachedIndexValid) {
        TWPRTFProps* props = GetRTFProps();
        CachedIndex = props != nullptr ? uint32_t(props->AttrCache().AddRecord(Record)) : 0;
        CachedIndexValid = true;
    }
    return CachedIndex;
}

void TWPStoredCharAttrInterface::SetCharAttrIndex(uint32_t word)
{
    CachedIndex = word & kCharIndexMask;
    // Emptied first, so nothing of the earlier record is left when there are no properties to look
    // the index up in.
    Record = TWPCharAttrRecord();
    if (TWPRTFProps* props = GetRTFProps()) props->AttrCache().GetRecord(CachedIndex, Record);
    CachedIndexValid = true;
}

void TWPStoredCharAttrInterface::Clear()
{
    // The default record comes first and replaces locked attributes too; LockMask counts only
    // without it.
    if (UseDefaultRecord) {
        Record = DefaultRecord;
    } else if (LockMask != 0) {
        Record.Mask = uint16_t(Record.Mask & LockMask);
        for (int32_t i = 0; i < 16; ++i)
            if (!(Record.Mask & (1u << i))) Record.Values[i] = 0;
    } else {
        Record = TWPCharAttrRecord();
    }
    // The index 0 stands for the record as it is now only when the record is empty.
    CachedIndex = 0;
    CachedIndexValid = Record.Mask == 0;
}

void TWPStoredCharAttrInterface::SetRecord(const TWPCharAttrRecord& record)
{
    Record = record;
    CachedIndexValid = false;
}

void TWPStoredCharAttrInterface::SetCachedIndex(uint32_t index)
{
    CachedIndexValid = true;
    CachedIndex = index;
}

}  // namespace ov
