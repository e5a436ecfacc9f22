// TSST2: the workbook's shared string table, every distinct cell text once, in a hash trie.
#include "workbook/reader/shared_strings.h"

#include "workbook/reader/flagged_string.h"

#include "platform/core/large_buffer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace ov::xls {

namespace {

using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr TCrcTables MakeCrcTables()
{
    TCrcTables tables {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (size_t t = 1; t < 8; ++t)
        for (size_t i = 0; i < 256; ++i) tables[t][i] = tables[0][tables[t - 1][i] & 0xFF] ^ (tables[t - 1][i] >> 8);
    return tables;
}

constexpr TCrcTables kCrc = MakeCrcTables();

bool IsKnownKind(uint8_t kind)
{
    return (kind & ~(sstWide | sstExtension | sstRuns)) == 0;
}

const char* kMissingContinue = "CONTINUE record is missing in SST";

// Walks the data of an SST record and its CONTINUE records, each record's data a piece of
// its own (in place in the file's bytes, or copied). Fixed fields, runs and extension bytes
// simply run on into the next record; only characters care where a record ends, because
// each CONTINUE record that goes on with a string's characters begins with its own option
// byte.
class TSSTCursor {
public:
    explicit TSSTCursor(const std::vector<std::span<const uint8_t>>& records) : records_(records)
    {
        for (std::span<const uint8_t> record : records_) left_ += record.size();
    }

    size_t Left() const { return left_; }
    // Bytes left in the record the position is in.
    size_t LeftInRecord() const { return record_ < records_.size() ? records_[record_].size() - offset_ : 0; }
    bool AtEnd() const { return left_ == 0; }
    // The bytes left in the record the position is in.
    std::span<const uint8_t> RestOfRecord() const
    {
        return record_ < records_.size() ? records_[record_].subspan(offset_) : std::span<const uint8_t>();
    }
    // Passes over count bytes of the record the position is in (count <= LeftInRecord()).
    void Skip(size_t count)
    {
        offset_ += count;
        left_ -= count;
    }

    // At the end of a record: steps into the next one (skipping empty ones).
    void NextRecord()
    {
        while (LeftInRecord() == 0) {
            if (AtEnd()) throw EXLSError(kMissingContinue);
            Step();
        }
    }

    // count bytes: in place when the record holds them, else joined in a buffer of the
    // cursor that the next call reuses.
    std::span<const uint8_t> Bytes(size_t count)
    {
        if (count > left_) throw EXLSError(kMissingContinue);
        left_ -= count;
        if (count == 0) return {&kNothing, 0};  // empty, yet a valid place to copy from
        while (LeftInRecord() == 0) Step();  // bytes are left, so a record with some follows
        if (count <= LeftInRecord()) {
            auto bytes = records_[record_].subspan(offset_, count);
            offset_ += count;
            return bytes;
        }
        return Join(count);
    }
    uint32_t Value(size_t size)
    {
        auto bytes = Bytes(size);
        uint32_t value = 0;
        for (size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
        return value;
    }

private:
    // Bytes running on across records, copied together (rare: fields and runs that a record
    // break cuts).
    [[gnu::noinline]] std::span<const uint8_t> Join(size_t count)
    {
        if (joined_.size() < count) joined_.resize(count);
        for (size_t done = 0; done < count;) {
            if (LeftInRecord() == 0) {
                Step();
                continue;
            }
            size_t take = std::min(count - done, LeftInRecord());
            std::memcpy(joined_.data() + done, records_[record_].data() + offset_, take);
            offset_ += take;
            done += take;
        }
        return std::span<const uint8_t>(joined_).first(count);
    }
    void Step()
    {
        ++record_;
        offset_ = 0;
    }

    static constexpr uint8_t kNothing = 0;
    const std::vector<std::span<const uint8_t>>& records_;
    size_t record_ = 0;
    size_t offset_ = 0;  // in the record
    size_t left_ = 0;  // in this record and all after it
    std::vector<uint8_t> joined_;
};

void AppendWideBytes(std::string& key, char16_t c)
{
    key.push_back(char(c & 0xFF));
    key.push_back(char(c >> 8));
}

// Characters split across records: each piece after the first starts with its own option
// byte, and the whole string becomes UTF-16 (count * 2 bytes into out).
void ReadSplitCharacters(TSSTCursor& cursor, uint16_t count, bool wide, uint32_t stringIndex, char* out)
{
    uint32_t done = 0;
    for (;;) {
        size_t charSize = wide ? 2 : 1;
        size_t take = std::min<size_t>(count - done, cursor.LeftInRecord() / charSize);
        auto bytes = cursor.Bytes(take * charSize);
        if (wide) {
            std::memcpy(out, bytes.data(), bytes.size());
            out += bytes.size();
        } else {
            for (uint8_t b : bytes) {
                *out++ = char(b);
                *out++ = 0;
            }
        }
        done += uint32_t(take);
        if (done == count) return;
        if (cursor.LeftInRecord() != 0)
            throw EXLSError("SST string " + std::to_string(stringIndex) + " is split inside a character");
        cursor.NextRecord();
        wide = cursor.Value(1) & 1;  // the piece's own option byte
    }
}

// Runs as character index and font index (4 bytes each); each takes one use of its font.
void ReadRuns(std::span<const uint8_t> bytes, uint32_t stringIndex, TXFonts* fonts, TSSTStore& store, TSSTEntry& entry)
{
    if (bytes.empty()) return;
    entry.Runs = store.NewRuns(bytes.size() / 4);
    int32_t fontCount = fonts ? fonts->Count() : 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint16_t fontIndex = uint16_t(bytes[i + 2] | (bytes[i + 3] << 8));
        if (fontIndex >= fontCount)
            throw EXLSError("SST string " + std::to_string(stringIndex) + ": formatting run " + "refers to font " +
                            std::to_string(fontIndex) + "; the workbook has " + std::to_string(fontCount) + " fonts");
        TXFont& font = fonts->Items(fontIndex);
        font.UseCount++;
        entry.Runs[i / 4] = {uint32_t(bytes[i] | (bytes[i + 1] << 8)), &font};
    }
}

// One string into an entry of store. Its key is the characters, runs and extension bytes
// as they stand in the data: kept is true when the data lives as long as the store, and
// the key then views it in place when it lies whole in one record; else the key is made
// in store.
TSSTEntry& ReadSSTString(TSSTCursor& cursor, uint32_t stringIndex, TXFonts* fonts, TSSTStore& store, bool kept)
{
    // Most strings are plain characters that lie whole in one record: read straight from it.
    std::span<const uint8_t> here = cursor.RestOfRecord();
    if (here.size() >= 3 && (here[2] & ~sstWide) == 0) {
        const uint16_t count = uint16_t(here[0] | (here[1] << 8));
        const size_t charBytes = (here[2] & sstWide) ? size_t(count) * 2 : count;
        if (charBytes <= here.size() - 3) {
            TSSTEntry& entry = store.NewEntry();
            entry.Kind = here[2];
            entry.CharCount = count;
            entry.Index = stringIndex;
            const char* chars = reinterpret_cast<const char*>(here.data() + 3);
            if (kept) {
                entry.Key.View(chars, uint32_t(charBytes));
            } else {
                char* copy = store.NewBytes(charBytes);
                std::memcpy(copy, chars, charBytes);
                entry.Key.View(copy, uint32_t(charBytes));
            }
            cursor.Skip(3 + charBytes);
            return entry;
        }
    }
    uint16_t count = uint16_t(cursor.Value(2));
    uint8_t option = uint8_t(cursor.Value(1));
    if (!IsKnownKind(option)) {
        char text[64];
        std::snprintf(text, sizeof text, "STT: Unhandled string type in Read (%.2X)", option);
        throw EXLSError(text);
    }
    uint16_t runCount = (option & sstRuns) ? uint16_t(cursor.Value(2)) : 0;
    uint32_t extensionSize = (option & sstExtension) ? cursor.Value(4) : 0;
    size_t charBytes = (option & sstWide) ? size_t(count) * 2 : count;
    size_t runBytes = size_t(runCount) * 4;
    size_t tail = runBytes + extensionSize;
    TSSTEntry& entry = store.NewEntry();
    entry.Kind = option;
    entry.CharCount = count;
    entry.Index = stringIndex;
    entry.RefCount = 0;
    entry.ExtensionSize = extensionSize;
    const char* key = nullptr;
    size_t keySize = 0;
    if (charBytes <= cursor.LeftInRecord()) {
        auto chars = cursor.Bytes(charBytes);
        if (tail > cursor.Left()) throw EXLSError(kMissingContinue);
        auto after = cursor.Bytes(tail);
        ReadRuns(after.first(runBytes), stringIndex, fonts, store, entry);
        keySize = charBytes + tail;
        // The key is viewed in place when the runs and extension follow the characters in
        // the same record.
        if (kept && (tail == 0 || after.data() == chars.data() + charBytes)) {
            key = reinterpret_cast<const char*>(chars.data());
        } else {
            char* copy = store.NewBytes(keySize);
            std::memcpy(copy, chars.data(), charBytes);
            std::memcpy(copy + charBytes, after.data(), tail);
            key = copy;
        }
    } else {
        // Nothing is sized from a count the data cannot hold.
        if (tail > cursor.Left()) throw EXLSError(kMissingContinue);
        entry.Kind |= sstWide;
        keySize = size_t(count) * 2 + tail;
        char* copy = store.NewBytes(keySize);
        ReadSplitCharacters(cursor, count, option & sstWide, stringIndex, copy);
        if (tail > cursor.Left()) throw EXLSError(kMissingContinue);
        auto after = cursor.Bytes(tail);
        std::memcpy(copy + size_t(count) * 2, after.data(), tail);
        ReadRuns(after.first(runBytes), stringIndex, fonts, store, entry);
        key = copy;
    }
    if (keySize > UINT32_MAX) throw EXLSError("SST string " + std::to_string(stringIndex) + " is longer than 4 GB");
    entry.Key.View(key, uint32_t(keySize));
    return entry;
}

// Puts the strings read into groups, so that only strings of one group are compared: any
// function of the bytes would do, and one that takes eight bytes in a few instructions keeps
// a table of megabytes quick. Crafted collisions only make a group larger (it is sorted).
uint32_t GroupHash(std::span<const uint8_t> bytes)
{
    constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMix;
        h ^= h >> 32;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * kMix;
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return uint32_t(h >> 32);
}

// Sorts values by their upper 32 bits, keeping the order of equal ones (radix sort: a
// table of a million strings is sorted in a few passes over memory).
void SortByUpperHalf(TLargeVector<uint64_t>& values)
{
    if (values.size() < 4096) {
        std::stable_sort(values.begin(), values.end(), [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
        return;
    }
    // Four passes of a byte each, to and fro, so that the result ends where it began;
    // the room for the other side is never written before it is filled.
    size_t count = values.size();
    TLargeRoom other(count * sizeof(uint64_t));
    uint64_t* from = values.data();
    uint64_t* to = static_cast<uint64_t*>(other.data());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<size_t, 256> starts {};
        for (size_t i = 0; i < count; ++i) ++starts[(from[i] >> shift) & 0xFF];
        size_t sum = 0;
        for (size_t& start : starts) sum += std::exchange(start, sum);
        for (size_t i = 0; i < count; ++i) to[starts[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
}

}  // namespace

// Eight bytes a step (each table i gives the effect of a byte followed by i zero bytes):
// most keys are short, so the step has to be cheap to start and to end.
uint32_t SSTHash(std::span<const uint8_t> bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint32_t low = crc ^ uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
        crc = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^ kCrc[4][low >> 24] ^
            kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
    }
    for (; left > 0; ++p, --left) crc = kCrc[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc;
}

void TSSTKey::Own(std::string_view bytes)
{
    if (bytes.size() > UINT32_MAX)
        throw Exception("A string key of " + std::to_string(bytes.size()) + " bytes is too long");
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    Free();
    data_ = copy;
    size_ = uint32_t(bytes.size());
    owned_ = true;
}

TSSTEntry& TSSTStore::NewEntry()
{
    if (entryBlocks_.empty() || entriesUsed_ == entryBlocks_.back().Size) {
        size_t size = std::max(kEntryBlock, nextEntries_);
        // A table of a million strings takes tens of megabytes of entries.
        entryBlocks_.push_back({TLargeRoom(size * sizeof(TEntryRoom)), size});
        entriesUsed_ = 0;
        nextEntries_ = kEntryBlock;
    }
    return *new (entryBlocks_.back().Rooms()[entriesUsed_++].Bytes) TSSTEntry();
}

char* TSSTStore::NewBytes(size_t size)
{
    if (size > bytesLeft_ || !bytes_) {
        size_t block = std::max(size, nextBlock_);
        byteBlocks_.push_back(std::unique_ptr<char[]>(new char[block]));
        blockBytes_ += block;
        bytes_ = byteBlocks_.back().get();
        bytesLeft_ = block;
        nextBlock_ = kByteBlock;
    }
    char* bytes = bytes_;
    bytes_ += size;
    bytesLeft_ -= size;
    return bytes;
}

std::span<TSSTRun> TSSTStore::NewRuns(size_t count)
{
    // Runs hold pointers: room for them at the first suitably aligned byte.
    size_t size = count * sizeof(TSSTRun) + alignof(TSSTRun);
    char* bytes = NewBytes(size);
    void* at = bytes;
    std::align(alignof(TSSTRun), count * sizeof(TSSTRun), at, size);
    auto* runs = static_cast<TSSTRun*>(at);
    std::uninitialized_default_construct_n(runs, count);
    return {runs, count};
}

std::span<uint8_t> TSSTStore::NewKept(size_t size)
{
    if (kept_.size() == kept_.capacity()) kept_.reserve(kept_.size() * 2 + 1);  // placing it cannot fail
    kept_.emplace_back(size);
    return {static_cast<uint8_t*>(kept_.back().data()), size};
}

size_t TSSTStore::HeldBytes() const
{
    size_t held = blockBytes_;
    for (const TEntryBlock& block : entryBlocks_) held += block.Size * sizeof(TEntryRoom);
    for (const TLargeRoom& bytes : kept_) held += bytes.size();
    return held;
}

void TSSTStore::Clear()
{
    for (size_t b = 0; b < entryBlocks_.size(); ++b) {
        size_t used = b + 1 < entryBlocks_.size() ? entryBlocks_[b].Size : entriesUsed_;
        for (size_t i = 0; i < used; ++i)
            std::launder(reinterpret_cast<TSSTEntry*>(entryBlocks_[b].Rooms()[i].Bytes))->~TSSTEntry();
    }
    entryBlocks_.clear();
    entriesUsed_ = 0;
    nextEntries_ = kEntryBlock;
    byteBlocks_.clear();
    blockBytes_ = 0;
    kept_.clear();
    owners_.clear();
    bytes_ = nullptr;
    bytesLeft_ = 0;
    nextBlock_ = kByteBlock;
}

size_t TSSTHashTrie::ItemSize(const TSSTEntry& entry) const
{
    if (!IsKnownKind(entry.Kind)) throw Exception("Unknown SST string type.");
    return entry.Key.size();
}

const uint8_t* TSSTHashTrie::ItemData(const TSSTEntry& entry) const
{
    if (!IsKnownKind(entry.Kind)) throw Exception("STT: Unhandled string type.");
    return entry.KeyBytes().data();
}

uint32_t TSSTHashTrie::HashOf(const TSSTEntry& entry) const
{
    return SSTHash(std::span(ItemData(entry), ItemSize(entry)));
}

// The kind is part of the comparison: the same bytes as 8-bit and as UTF-16 characters
// are different texts.
bool TSSTHashTrie::ItemsEqual(const TSSTEntry& a, const TSSTEntry& b) const
{
    return a.Kind == b.Kind && a.Key == b.Key;
}

int TSSTHashTrie::ItemsCompare(const TSSTEntry& a, const TSSTEntry& b) const
{
    if (a.Kind != b.Kind) return a.Kind < b.Kind ? -1 : 1;
    int order = a.Key.compare(b.Key);  // bytes compared as unsigned
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

TSST2::TSST2(TXFonts* fonts) : fonts_(fonts)
{
}

void TSST2::ReadSST(const TXLSRecord& record)
{
    std::vector<std::span<const uint8_t>> records;
    std::span<const uint8_t> data = record.Data;
    size_t from = 0;
    for (uint32_t start : record.ContinueStarts) {
        size_t at = std::clamp<size_t>(start, from, data.size());
        records.push_back(data.subspan(from, at - from));
        from = at;
    }
    records.push_back(data.subspan(from));
    ReadStrings(records, false);
}

void TSST2::ReadSST(TXLSStream& stream, uint16_t recordLength)
{
    // A table that is a large part of the file is read where it lies in the file's bytes,
    // which the table then holds: a table of megabytes is neither copied nor given fresh
    // memory. A smaller one (the bytes would outweigh it), or one being decrypted, is
    // copied into room the table keeps, made once at its whole length.
    const size_t length = size_t(stream.ContinuedLength(recordLength));
    std::shared_ptr<const void> owner = stream.BytesOwner();
    const bool inPlace = owner && !stream.Decrypting() && length >= stream.OwnedBytes() / 4;
    std::span<uint8_t> room;
    if (!inPlace) room = store_.NewKept(length);
    size_t filled = 0;
    std::vector<std::span<const uint8_t>> records;
    auto readPart = [&](uint16_t partLength, const char* what) {
        if (inPlace) {
            std::span<const uint8_t> bytes = stream.ReadInPlace(partLength);
            if (bytes.size() == partLength) {
                records.push_back(bytes);
                return;
            }
            // Across a break between the stream's sectors: that record alone is copied.
            room = store_.NewKept(partLength);
            filled = 0;
        }
        // The room holds what the headers announced: a stream that ends early only shortens it.
        if (partLength > room.size() - filled || stream.Read(room.data() + filled, partLength) != partLength)
            throw EXLSError(std::string(what) + ": expected " + std::to_string(partLength) +
                            " bytes of data; the stream ends before");
        records.push_back(room.subspan(filled, partLength));
        filled += partLength;
    };
    if (inPlace) store_.KeepOwner(std::move(owner));
    readPart(recordLength, "SST record");
    while (stream.PeekRecordId() == BIFF_CONTINUE) {
        TXLSRecordHeader header;
        stream.ReadHeader(header);
        readPart(header.Length, "CONTINUE record");
    }
    ReadStrings(records, true);
}

void TSST2::ReadStrings(const std::vector<std::span<const uint8_t>>& records, bool kept)
{
    TSSTCursor cursor(records);
    uint32_t total = cursor.Value(4);
    uint32_t unique = cursor.Value(4);
    totalCount_ = total;
    // Every string takes at least 3 bytes: never reserve more than the data can hold.
    size_t room = std::min<size_t>(unique, cursor.Left() / 3);
    size_t first = byIndex_.size();
    byIndex_.reserve(first + room);
    TLargeVector<uint64_t> read;  // hash and position of each string read
    read.reserve(room);
    store_.ExpectEntries(room);
    if (!kept) store_.ExpectBytes(cursor.Left());  // the keys take about the bytes of the strings
    try {
        for (uint32_t i = 0; i < unique; ++i) {
            cursor.NextRecord();  // a string begins at the start of a CONTINUE record: no option byte
            TSSTEntry& entry = ReadSSTString(cursor, i, fonts_, store_, kept);
            read.push_back((uint64_t(GroupHash(entry.KeyBytes())) << 32) | i);
            byIndex_.push_back(&entry);
        }
    } catch (...) {
        ShareRepeats(first, read);  // the strings read so far stay usable
        throw;
    }
    ShareRepeats(first, read);
}

// The entries read from byIndex_[first] on are distinct unless the file repeats a string;
// read holds the group hash and position (from first; also each entry's Index) of each. A repeat
// shares the entry of its first position, which gains a reference, as adding it again
// would. Only strings whose hash another one shares are compared: sorted by hash, with
// positions in order within one hash. The first occurrences then join the trie unindexed;
// when the trie already held entries, each string is looked up there as adding would.
void TSST2::ShareRepeats(size_t first, TLargeVector<uint64_t>& read)
{
    if (Count() > 0) {
        for (size_t i = first; i < byIndex_.size(); ++i) {
            if (TSSTEntry* found = Find(*byIndex_[i])) {
                found->RefCount++;
                byIndex_[i] = found;
            } else {
                AddUnindexed(*byIndex_[i]);
            }
        }
        return;
    }
    SortByUpperHalf(read);
    auto entryOf = [&](uint64_t value) { return byIndex_[first + uint32_t(value)]; };
    for (size_t at = 0; at < read.size();) {
        size_t end = at + 1;
        while (end < read.size() && (read[end] >> 32) == (read[at] >> 32)) ++end;
        if (end - at > 1) {
            std::stable_sort(read.begin() + long(at), read.begin() + long(end),
                             [&](uint64_t a, uint64_t b) { return ItemsCompare(*entryOf(a), *entryOf(b)) < 0; });
            TSSTEntry* kept = nullptr;  // first entry of the current run of equal ones
            for (size_t k = at; k < end; ++k) {
                TSSTEntry*& slot = byIndex_[first + uint32_t(read[k])];
                if (kept && ItemsEqual(*kept, *slot)) {
                    kept->RefCount++;
                    slot = kept;  // its Index now names an earlier position
                } else {
                    kept = slot;
                }
            }
        }
        at = end;
    }
    TItemList firsts;
    firsts.reserve(byIndex_.size() - first);
    for (size_t i = first; i < byIndex_.size(); ++i)
        if (byIndex_[i]->Index == i - first) firsts.push_back(byIndex_[i]);
    AddUnindexed(std::move(firsts));
}

// The new entry lives in the table's storage, like those read from a file; only its key
// is made before looking, in a buffer kept for the purpose.
TSSTEntry* TSST2::AddString(std::u16string_view text, std::span<const TSSTRun> runs)
{
    if (text.size() > 0xFFFF)
        throw Exception("A string of " + std::to_string(text.size()) + " characters is longer than a cell can hold");
    for (const TSSTRun& run : runs)
        if (!fonts_ || !run.Font || run.Font->Index < 0 || run.Font->Index >= fonts_->Count() ||
            &fonts_->Items(run.Font->Index) != run.Font)
            throw Exception("A formatting run refers to a font outside the workbook's fonts");
    bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 255; });
    scratch_.clear();
    for (char16_t c : text) {
        if (wide)
            AppendWideBytes(scratch_, c);
        else
            scratch_.push_back(char(uint8_t(c)));
    }
    for (const TSSTRun& run : runs)
        for (uint32_t v : {run.FirstChar & 0xFFFF, uint32_t(run.Font->Index)}) {
            scratch_.push_back(char(v & 0xFF));
            scratch_.push_back(char(v >> 8));
        }
    TSSTEntry probe;
    probe.Kind = uint8_t((wide ? sstWide : 0) | (runs.empty() ? 0 : sstRuns));
    probe.Key.View(scratch_.data(), uint32_t(scratch_.size()));
    if (TSSTEntry* found = Find(probe)) {
        found->RefCount++;
        return found;
    }
    TSSTEntry& entry = store_.NewEntry();
    entry.Kind = probe.Kind;
    entry.CharCount = uint16_t(text.size());
    entry.RefCount = 1;
    entry.Index = kSSTIndexAdded;
    char* key = store_.NewBytes(scratch_.size());
    std::memcpy(key, scratch_.data(), scratch_.size());
    entry.Key.View(key, uint32_t(scratch_.size()));
    if (!runs.empty()) {
        entry.Runs = store_.NewRuns(runs.size());
        std::copy(runs.begin(), runs.end(), entry.Runs.begin());
        for (const TSSTRun& run : runs) run.Font->UseCount++;
    }
    AddUnindexed(entry);
    return &entry;
}

TSSTEntry* TSST2::AddOrFind(std::unique_ptr<TSSTEntry> entry)
{
    bool inserted = false;
    TSSTEntry* result = Insert(std::move(entry), &inserted);
    if (!inserted) result->RefCount++;
    return result;
}

TSSTEntry* TSST2::Entry(uint32_t sstIndex) const
{
    if (sstIndex >= byIndex_.size())
        throw EXLSError("Shared string " + std::to_string(sstIndex) + " expected; the SST holds " +
                        std::to_string(byIndex_.size()));
    return byIndex_[sstIndex];
}

std::u16string TSST2::GetText(const TSSTEntry& entry) const
{
    auto chars = entry.KeyBytes().first(std::min(entry.CharBytes(), entry.Key.size()));
    return (entry.Kind & sstWide) ? Utf16LEBytesToWide(chars) : WidenBytes(chars);
}

const TSSTRun& TSST2::RunPtr(const TSSTEntry& entry, int32_t runIndex) const
{
    if (!(entry.Kind & sstRuns)) throw Exception("String is not formatted");
    if (runIndex < 0 || size_t(runIndex) >= entry.Runs.size()) throw Exception("FormatIndedx out of range");
    return entry.Runs[size_t(runIndex)];
}

void TSST2::Clear()
{
    byIndex_.clear();
    THashTrie::Clear();
    store_.Clear();
    totalCount_ = 0;
}

}  // namespace ov::xls
