// TSST2: the workbook's shared string table, every distinct cell text once, in a hash trie.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/reader/hash_trie.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// Option flags of a BIFF8 string, which are the kind of an entry.
inline constexpr uint8_t sstWide = 0x01;       // UTF-16 characters, else 8-bit
inline constexpr uint8_t sstExtension = 0x04;  // Far-East extension data follows
inline constexpr uint8_t sstRuns = 0x08;       // formatting runs follow

// Index of entries added after reading.
inline constexpr uint32_t kSSTIndexAdded = 65535;

// One formatting run: from this character on the text uses this font of the font list
// (borrowed; the run holds one use of it, so it is not deleted while the table lives).
struct TSSTRun {
    uint32_t FirstChar = 0;
    TXFont* Font = nullptr;
};

// One distinct string. Key is what entries are compared and hashed by: the characters
// (1 or 2 bytes each), then each run as character index and font index (16 bits each, as
// they were when the entry was made), then the extension bytes.
struct TSSTEntry {
    uint32_t Index = kSSTIndexAdded;
    uint32_t RefCount = 0;
    uint16_t CharCount = 0;
    uint8_t Kind = 0;
    std::string Key;  // bytes; short keys stay inside the entry
    std::span<const uint8_t> KeyBytes() const {
        return {reinterpret_cast<const uint8_t*>(Key.data()), Key.size()};
    }
    std::vector<TSSTRun> Runs;
    uint32_t ExtensionSize = 0;

    size_t CharBytes() const { return (Kind & sstWide) ? size_t(CharCount) * 2 : CharCount; }
};

// CRC-32 (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, no final inversion).
uint32_t SSTHash(std::span<const uint8_t> bytes);

// The trie of string entries: hashed by a CRC-32 of their key; equal when kind and key are.
class TSSTHashTrie : public THashTrie<TSSTEntry> {
public:
    // Byte count and first byte of what entries are hashed and compared by. Kinds other than
    // 0, 1, 4, 5, 8, 9, 12, 13: Exception "Unknown SST string type." / "STT: Unhandled
    // string type.".
    size_t ItemSize(const TSSTEntry& entry) const;
    const uint8_t* ItemData(const TSSTEntry& entry) const;

protected:
    uint32_t HashOf(const TSSTEntry& entry) const override;
    bool ItemsEqual(const TSSTEntry& a, const TSSTEntry& b) const override;
    int ItemsCompare(const TSSTEntry& a, const TSSTEntry& b) const override;
};

class TSST2 : public TSSTHashTrie {
public:
    // fonts: the workbook's font list that formatting runs refer to (borrowed).
    explicit TSST2(TXFonts* fonts);

    // Reads an SST record (0x00FC) whose CONTINUE records are joined in record, with
    // ContinueStarts marking where each began. Damaged: EXLSError / Exception.
    void ReadSST(const TXLSRecord& record);
    // The same from a stream positioned after the SST record's header: reads its data and
    // that of the CONTINUE records that follow.
    void ReadSST(TXLSStream& stream, uint16_t recordLength);

    // A string with a character above 255 is stored as UTF-16, else as 8-bit characters;
    // runs, when given, make it a formatted string (their fonts' use counts rise; each
    // font must belong to the table's font list).
    TSSTEntry* AddString(std::u16string_view text, std::span<const TSSTRun> runs = {});
    // An equal entry gains a reference and is returned (entry is freed); else entry is
    // inserted and returned.
    TSSTEntry* AddOrFind(std::unique_ptr<TSSTEntry> entry);
    // The entry at an SST index while reading: EXLSError when the index is not below the
    // number of strings read.
    TSSTEntry* Entry(uint32_t sstIndex) const;
    int32_t EntryCount() const { return int32_t(byIndex_.size()); }

    std::u16string GetText(const TSSTEntry& entry) const;
    // Exception "String is not formatted" / "FormatIndedx out of range".
    const TSSTRun& RunPtr(const TSSTEntry& entry, int32_t runIndex) const;

    void BeginRead() { reading_ = true; }
    void EndRead() { reading_ = false; }
    bool Reading() const { return reading_; }
    // Forgets the SST order (entries stay).
    void DropIndex() { byIndex_.clear(); }
    // Frees every entry.
    void Clear();
    uint32_t TotalCount() const { return totalCount_; }

private:
    TXFonts* fonts_;
    std::vector<TSSTEntry*> byIndex_;
    uint32_t totalCount_ = 0;
    bool reading_ = false;
};

}  // namespace ov::xls
