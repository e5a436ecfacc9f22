// TSST2: the workbook's shared string table, every distinct cell text once, in a hash trie.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/large_buffer.h"

#include "workbook/reader/hash_trie.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// Option flags of a BIFF8 string, which are the kind of an entry.
inline constexpr uint8_t sstWide = 0x01;  // UTF-16 characters, else 8-bit
inline constexpr uint8_t sstExtension = 0x04;  // Far-East extension data follows
inline constexpr uint8_t sstRuns = 0x08;  // formatting runs follow

// Index of entries added after reading.
inline constexpr uint32_t kSSTIndexAdded = 65535;

// One formatting run: from this character on the text uses this font of the font list
// (borrowed; the run holds one use of it, so it is not deleted while the table lives).
struct TSSTRun {
    uint32_t FirstChar = 0;
    TXFont* Font = nullptr;
};

// The bytes an entry is compared and hashed by. An entry made on its own owns them; an
// entry of a table views them in the table's storage, which lives as long as the entry.
// Copies always own their bytes.
class TSSTKey {
public:
    TSSTKey() = default;
    TSSTKey(const TSSTKey& other) { Own(other.view()); }
    TSSTKey& operator=(const TSSTKey& other)
    {
        if (this != &other) Own(other.view());
        return *this;
    }
    TSSTKey(TSSTKey&& other) noexcept { Take(other); }
    TSSTKey& operator=(TSSTKey&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~TSSTKey() { Free(); }

    TSSTKey& operator=(std::string_view bytes)
    {
        Own(bytes);
        return *this;
    }
    TSSTKey& operator=(std::initializer_list<char> bytes)
    {
        return *this = std::string_view(bytes.begin(), bytes.size());
    }
    // Views size bytes that outlive the key.
    void View(const char* bytes, uint32_t size)
    {
        Free();
        data_ = bytes;
        size_ = size;
    }

    const char* data() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }
    std::string_view view() const { return {data(), size_}; }
    bool operator==(const TSSTKey& other) const { return view() == other.view(); }
    int compare(const TSSTKey& other) const { return view().compare(other.view()); }

private:
    void Own(std::string_view bytes);
    void Free()
    {
        if (owned_) delete[] data_;
        data_ = nullptr;
        size_ = 0;
        owned_ = false;
    }
    void Take(TSSTKey& other)
    {
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        owned_ = std::exchange(other.owned_, false);
    }

    const char* data_ = nullptr;
    uint32_t size_ = 0;
    bool owned_ = false;
};

// One distinct string. Key is what entries are compared and hashed by: the characters
// (1 or 2 bytes each), then each run as character index and font index (16 bits each, as
// they were when the entry was made), then the extension bytes. The runs of an entry of a
// table live in the table's storage. Entries are small, since a table may hold millions.
struct TSSTEntry {
    uint32_t Index = kSSTIndexAdded;
    uint32_t RefCount = 0;
    uint16_t CharCount = 0;
    uint8_t Kind = 0;
    uint32_t ExtensionSize = 0;
    TSSTKey Key;
    std::span<TSSTRun> Runs;

    std::span<const uint8_t> KeyBytes() const { return {reinterpret_cast<const uint8_t*>(Key.data()), Key.size()}; }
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

// Where entries read from files and their key bytes live: in blocks, so that reading a
// table costs no allocation per string. Nothing is freed before Clear.
class TSSTStore {
public:
    TSSTStore() = default;
    TSSTStore(const TSSTStore&) = delete;
    TSSTStore& operator=(const TSSTStore&) = delete;
    ~TSSTStore() { Clear(); }

    TSSTEntry& NewEntry();
    // The next block of entries is made with room for at least count of them (the caller
    // bounds it by the data it has in hand).
    void ExpectEntries(size_t count) { nextEntries_ = std::max(nextEntries_, count); }
    // size bytes that stay put until Clear.
    char* NewBytes(size_t size);
    std::span<TSSTRun> NewRuns(size_t count);
    // Room for size bytes kept until Clear, not cleared first: the caller fills it. A large
    // room is backed by large pages.
    std::span<uint8_t> NewKept(size_t size);
    // Keeps owner (what holds bytes that keys view in place) until Clear.
    void KeepOwner(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }
    // The next block of bytes is made at least this large (the caller bounds it by the data
    // it has in hand).
    void ExpectBytes(size_t size) { nextBlock_ = std::max(nextBlock_, size); }
    void Clear();
    // The memory the store holds for entries, bytes and kept data.
    size_t HeldBytes() const;

private:
    static constexpr size_t kEntryBlock = 4096;
    static constexpr size_t kByteBlock = 256 * 1024;
    // Blocks of room for entries, each made in place when first handed out, so that a
    // block's memory is written once.
    struct TEntryRoom {
        alignas(TSSTEntry) std::byte Bytes[sizeof(TSSTEntry)];
    };
    struct TEntryBlock {
        TLargeRoom Room;
        size_t Size = 0;
        TEntryRoom* Rooms() const { return static_cast<TEntryRoom*>(Room.data()); }
    };
    std::vector<TEntryBlock> entryBlocks_;
    size_t entriesUsed_ = 0;  // in the last block
    size_t nextEntries_ = kEntryBlock;
    std::vector<std::unique_ptr<char[]>> byteBlocks_;
    std::vector<TLargeRoom> kept_;
    std::vector<std::shared_ptr<const void>> owners_;
    size_t blockBytes_ = 0;  // the sizes of the byte blocks
    char* bytes_ = nullptr;
    size_t bytesLeft_ = 0;
    size_t nextBlock_ = kByteBlock;
};

class TSST2 : public TSSTHashTrie {
public:
    // fonts: the workbook's font list that formatting runs refer to (borrowed).
    explicit TSST2(TXFonts* fonts);

    // Reads an SST record (0x00FC) whose CONTINUE records are joined in record, with
    // ContinueStarts marking where each began. Damaged: EXLSError / Exception (the strings
    // before the damage stay). A string the file repeats shares the entry of its first
    // position, which gains a reference. The entries read are indexed for lookup only when
    // a string is first added or looked up.
    void ReadSST(const TXLSRecord& record);
    // The same from a stream positioned after the SST record's header: reads its data and
    // that of the CONTINUE records that follow. A large table is read in place in the
    // stream's bytes, which the table then holds until Clear.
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
    // The memory the table holds for its entries and their texts.
    size_t HeldBytes() const { return store_.HeldBytes(); }

private:
    // records: the data of the SST record and of each CONTINUE record after it.
    void ReadStrings(const std::vector<std::span<const uint8_t>>& records, bool kept);
    void ShareRepeats(size_t first, TLargeVector<uint64_t>& read);

    TXFonts* fonts_;
    TSSTStore store_;
    std::string scratch_;  // the key of a string being added
    TLargeVector<TSSTEntry*> byIndex_;
    uint32_t totalCount_ = 0;
    bool reading_ = false;
};

}  // namespace ov::xls
