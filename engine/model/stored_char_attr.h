// TWPStoredCharAttrInterface: character attributes held in a record of their own (not in any
// text) with the cache index of that record, for readers, writers and measuring.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/model/attr_interface.h"
#include "engine/model/char_attr_record.h"

namespace ov {

class TWPRTFDataCollection;
class TWPRTFProps;

class TWPStoredCharAttrInterface : public TWPAbstractCharAttrInterface {
public:
    // Works on the collection's properties, or on the properties given directly.
    explicit TWPStoredCharAttrInterface(TWPRTFDataCollection* collection);
    static std::unique_ptr<TWPStoredCharAttrInterface> CreateForProps(TWPRTFProps* props);

    TWPRTFProps* GetRTFProps() override;

    // IDs 1-16 only; other IDs answer False.
    bool GetAttr(int32_t id, int32_t& value) override;
    // Ignored for IDs outside 1-16, values above 65535 and locked IDs; a negative value
    // removes the attribute.
    void SetAttr(int32_t id, int32_t value) override;
    void DeleteAttr(int32_t id) override { SetAttr(id, -1); }
    // Decides the given style bits: those in onBits on, the others off.
    void SetStyleBits(uint32_t bits, uint32_t onBits) override;

    // The cache index of the record, added to the cache when it changed.
    uint32_t GetCharAttrIndex() override;
    // Takes the record of the word's index (low 24 bits).
    void SetCharAttrIndex(uint32_t word) override;
    // Back to the default record (UseDefaultRecord), to the locked IDs only, or empty.
    void Clear() override;
    void Reset() { Clear(); }
    void SetRecord(const TWPCharAttrRecord& record);
    void GetRecord(TWPCharAttrRecord& record) const { record = Record; }
    // Takes the index as it is, without looking at the cache.
    void SetCachedIndex(uint32_t index);
    bool EndUpdate() override
    {
        CachedIndexValid = false;
        return false;
    }
    // Sets the lock bit of an attribute ID 1-16.
    void Lock(int32_t id) { LockMask = uint16_t(LockMask | (1u << (id - 1))); }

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
