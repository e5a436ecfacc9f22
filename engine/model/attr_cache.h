// TWPAttrCache: the shared records of character attributes that character words index, and
// TWPCharAttrInterface, the record operations bound to one document's properties.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/model/char_attr_record.h"
#include "platform/core/exception.h"

namespace ov {

class TWPRTFProps;
class IWPDataCollectionUser;
class TWPTextStyle;

// The cache cannot address another record (a crafted file asks for too many looks).
class EWPAttrCacheFull : public Exception {
public:
    using Exception::Exception;
};

// Character attribute word: bits 0-23 the record index (0 = none), bits 24-31 flags.
inline constexpr uint32_t kCharIndexMask = 0x00FFFFFFu;
inline constexpr uint32_t kCharFlagMask = 0xFF000000u;
inline constexpr uint32_t kCharHyphenPoint = 1u << 24;
inline constexpr uint32_t kCharWordChecked = 1u << 25;
inline constexpr uint32_t kCharWordWrong = 1u << 26;
inline constexpr uint32_t kCharWordMark2 = 1u << 27;
inline constexpr uint32_t kCharSpecialText = 1u << 30;
inline constexpr uint32_t kCharDeleted = 1u << 31;
// An edit clears the word-check marks of its neighbours with this mask.
inline constexpr uint32_t kCharClearWordMarks = 0xF1FFFFFFu;

// One font-table row for the RTF writer: face name and character set.
struct TWPFontCharset {
    std::string Name;
    int32_t Charset = 1;
};

class TWPAttrCache {
public:
    // Index 0 means "no attributes", so 2^24 - 1 records can be addressed.
    static constexpr int32_t kMaxRecords = 0xFFFFFF;
    static constexpr int32_t kCapacityStep = 1000;

    // maxRecords lowers the limit (for tests); it never exceeds kMaxRecords.
    explicit TWPAttrCache(int32_t maxRecords = kMaxRecords);
    TWPAttrCache(const TWPAttrCache&) = delete;
    TWPAttrCache& operator=(const TWPAttrCache&) = delete;

    void SetProps(TWPRTFProps* props) { props_ = props; }
    // Drops every record; valid only when no character word refers to the cache any more.
    void Clear();
    // Index of the equal record, added when missing; 0 for an empty Mask. Throws
    // EWPAttrCacheFull when a new record would exceed the limit.
    int32_t AddRecord(const TWPCharAttrRecord& record);
    // Index 0 gives an empty record and True; a bad index an empty record and False.
    bool GetRecord(uint32_t word, TWPCharAttrRecord& record) const;
    bool MergeRecord(const TWPCharAttrRecord& base, const TWPCharAttrRecord& charRecord,
                     TWPCharAttrRecord& result) const;
    bool MergeCharAttr(const TWPCharAttrRecord& base, uint32_t word, TWPCharAttrRecord& result) const;
    void IntersectRecord(TWPCharAttrRecord& accumulated, uint32_t word) const;
    // The word of the record with one attribute set (value >= 0) or removed (value < 0);
    // bits 24-31 of the word are kept.
    uint32_t SetRecordValue(uint32_t word, int32_t id, int32_t value);
    // Fills the font table list (entry 0 the default pair) and map (record index -> list
    // entry, -1 without a font) for the RTF writer; map must hold RecordCount() + 1 entries.
    // A caller that walks the paragraphs anyway notes their own fonts itself (ClearParagraphFonts, then
    // NoteParagraphFont for each paragraph) and passes paragraphsNoted, which spares a walk of its own.
    void GetFontCharsetList(IWPDataCollectionUser& collection, std::vector<TWPFontCharset>* list,
                            std::vector<int32_t>& map, bool paragraphsNoted = false);
    void ClearParagraphFonts();
    void NoteParagraphFont(const TWPTextStyle& style);

    // The next free index; valid records are 1 .. RecordCount() - 1.
    int32_t RecordCount() const { return recordCount_; }
    // Grows in steps of 1000 records; the array has Capacity() + 1 slots.
    int32_t Capacity() const { return capacity_; }
    // Throws when a record is empty, duplicated or mis-indexed.
    void Check() const;

private:
    static uint64_t KeyHash(const TWPCharAttrRecord& record);
    bool ValidIndex(uint32_t index) const { return index >= 1 && index < uint32_t(recordCount_); }

    TWPRTFProps* props_ = nullptr;
    int32_t maxRecords_;
    std::vector<TWPCharAttrRecord> records_;
    int32_t recordCount_ = 1;
    int32_t capacity_ = kCapacityStep;
    TWPCharAttrRecord lastRecord_;
    bool hasLastRecord_ = false;
    int32_t lastIndex_ = 0;
    // Finds records by content so that adding stays cheap with many distinct looks.
    std::unordered_multimap<uint64_t, int32_t> index_;
};

// The record operations bound to one document's properties.
class TWPCharAttrInterface {
public:
    explicit TWPCharAttrInterface(TWPRTFProps* props) : props_(props) { }
    int32_t AddCharAttr(const TWPCharAttrRecord& record);
    bool GetCharAttr(uint32_t word, TWPCharAttrRecord& record) const;
    // Decides the given style bits: those in onBits on, the others off.
    static void SetStyleBits(TWPCharAttrRecord& record, uint32_t bits, uint32_t onBits);

private:
    TWPRTFProps* props_;
};

}  // namespace ov
