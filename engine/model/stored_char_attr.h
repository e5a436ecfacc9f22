// TWPStoredCharAttrInterface: character attributes held in a record of their own (not in any
// text) with the cache index of that record, for readers, writers and measuring.
#pragma once

#include <cstdint>

#include "engine/model/char_attr_record.h"

namespace ov {

class TWPRTFDataCollection;
class TWPRTFProps;

class TWPStoredCharAttrInterface {
public:
    // Works on the collection's properties, or on the properties given directly.
    explicit TWPStoredCharAttrInterface(TWPRTFDataCollection* collection);
    static TWPStoredCharAttrInterface CreateForProps(TWPRTFProps* props);

    TWPRTFProps* GetRTFProps() const;

    // IDs 1-16 only; other IDs answer False.
    bool GetAttr(int32_t id, int32_t& value) const;
    // Ignored for IDs outside 1-16, values above 65535 and locked IDs; a negative value
    // removes the attribute.
    void SetAttr(int32_t id, int32_t value);
    void DeleteAttr(int32_t id) { SetAttr(id, -1); }
    // Decides the given style bits: those in onBits on, the others off.
    void SetStyleBits(uint32_t bits, uint32_t onBits);
    // Switches a style on, or explicitly off (the bit stays in CharStyleMask).
    void IncludeStyle(TOneWrtStyle style) { SetStyleBits(StyleBit(style), StyleBit(style)); }
    void ExcludeStyle(TOneWrtStyle style) { SetStyleBits(StyleBit(style), 0); }

    // The cache index of the record, added to the cache when it changed.
    uint32_t GetCharAttrIndex();
    // Takes the record of the word's index (low 24 bits).
    void SetCharAttrIndex(uint32_t word);
    // Back to the default record (UseDefaultRecord), to the locked IDs only, or empty.
    void Clear();
    void SetRecord(const TWPCharAttrRecord& record);
    void GetRecord(TWPCharAttrRecord& record) const { record = Record; }
    // Takes the index as it is, without looking at the cache.
    void SetCachedIndex(uint32_t index);
    bool EndUpdate()
    {
        CachedIndexValid = false;
        return false;
    }

    TWPRTFDataCollection* Collection = nullptr;
    TWPRTFProps* Props = nullptr;
    uint32_t CachedIndex = 0;
    uint16_t LockMask = 0;  // bit n-1: ID n may not change
    bool CachedIndexValid = true;
    TWPCharAttrRecord Record;
    bool UseDefaultRecord = false;
    TWPCharAttrRecord DefaultRecord;
};

}  // namespace ov
