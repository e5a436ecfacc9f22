// TSST2: the workbook's shared string table, every distinct cell text once, in a hash trie.
#include "workbook/reader/shared_strings.h"

#include "workbook/reader/flagged_string.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>

namespace ov::xls {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

bool IsKnownKind(uint8_t kind) {
    return (kind & ~(sstWide | sstExtension | sstRuns)) == 0;
}

const char* kMissingContinue = "CONTINUE record is missing in SST";

// Walks the data of an SST record and its joined CONTINUE records. Fixed fields, runs and
// extension bytes simply run on into the next record; only characters care where a record
// ends, because each CONTINUE record that goes on with a string's characters begins with
// its own option byte.
class TSSTCursor {
public:
    explicit TSSTCursor(const TXLSRecord& record)
        : data_(record.Data), starts_(record.ContinueStarts) {}

    size_t Position() const { return position_; }
    size_t Left() const { return data_.size() - position_; }
    // Bytes left in the record the position is in.
    size_t LeftInRecord() const { return RecordEnd() - position_; }
    bool AtEnd() const { return position_ >= data_.size(); }

    // At the end of a record: steps into the next one (skipping empty ones).
    void NextRecord() {
        while (LeftInRecord() == 0) {
            if (AtEnd())
                throw EXLSError(kMissingContinue);
            ++record_;
        }
    }

    std::span<const uint8_t> Bytes(size_t count) {
        if (count > Left())
            throw EXLSError(kMissingContinue);
        auto bytes = std::span(data_).subspan(position_, count);
        position_ += count;
        return bytes;
    }
    uint32_t Value(size_t size) {
        auto bytes = Bytes(size);
        uint32_t value = 0;
        for (size_t i = size; i-- > 0;)
            value = (value << 8) | bytes[i];
        return value;
    }

private:
    size_t RecordEnd() const {
        // The record the position is in ends where the next CONTINUE record begins.
        while (record_ < starts_.size() && starts_[record_] < position_)
            ++record_;
        return record_ < starts_.size() ? std::min<size_t>(starts_[record_], data_.size())
                                        : data_.size();
    }

    const std::vector<uint8_t>& data_;
    const std::vector<uint32_t>& starts_;
    size_t position_ = 0;
    mutable size_t record_ = 0;  // index of the first start at or after the position
};

void AppendWideBytes(std::string& key, char16_t c) {
    key.push_back(char(c & 0xFF));
    key.push_back(char(c >> 8));
}

void AppendBytes(std::string& key, std::span<const uint8_t> bytes) {
    key.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Characters split across records: each piece after the first starts with its own option
// byte, and the whole string becomes UTF-16.
void ReadSplitCharacters(TSSTCursor& cursor, uint16_t count, bool wide, uint32_t stringIndex,
                         std::string& key) {
    uint32_t done = 0;
    for (;;) {
        size_t charSize = wide ? 2 : 1;
        size_t take = std::min<size_t>(count - done, cursor.LeftInRecord() / charSize);
        auto bytes = cursor.Bytes(take * charSize);
        for (size_t i = 0; i < take; ++i)
            AppendWideBytes(key, wide ? char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8))
                                      : char16_t(bytes[i]));
        done += uint32_t(take);
        if (done == count)
            return;
        if (cursor.LeftInRecord() != 0)
            throw EXLSError("SST string " + std::to_string(stringIndex) +
                            " is split inside a character");
        cursor.NextRecord();
        wide = cursor.Value(1) & 1;  // the piece's own option byte
    }
}

std::unique_ptr<TSSTEntry> ReadSSTString(TSSTCursor& cursor, uint32_t stringIndex,
                                         TXFonts* fonts) {
    auto entry = std::make_unique<TSSTEntry>();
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
    entry->Kind = option;
    entry->CharCount = count;
    entry->Index = stringIndex;
    entry->RefCount = 0;
    if (charBytes <= cursor.LeftInRecord()) {
        auto bytes = cursor.Bytes(charBytes);
        AppendBytes(entry->Key, bytes);
    } else {
        entry->Kind |= sstWide;
        entry->Key.reserve(size_t(count) * 2);
        ReadSplitCharacters(cursor, count, option & sstWide, stringIndex, entry->Key);
    }
    if (size_t(runCount) * 4 + extensionSize > cursor.Left())
        throw EXLSError(kMissingContinue);
    entry->Runs.reserve(runCount);
    for (uint16_t i = 0; i < runCount; ++i) {
        auto run = cursor.Bytes(4);
        AppendBytes(entry->Key, run);
        uint16_t fontIndex = uint16_t(run[2] | (run[3] << 8));
        int32_t fontCount = fonts ? fonts->Count() : 0;
        if (fontIndex >= fontCount)
            throw EXLSError("SST string " + std::to_string(stringIndex) + ": formatting run " +
                            "refers to font " + std::to_string(fontIndex) +
                            "; the workbook has " + std::to_string(fontCount) + " fonts");
        TXFont& font = fonts->Items(fontIndex);
        font.UseCount++;
        entry->Runs.push_back({uint32_t(run[0] | (run[1] << 8)), &font});
    }
    auto extension = cursor.Bytes(extensionSize);
    AppendBytes(entry->Key, extension);
    entry->ExtensionSize = extensionSize;
    return entry;
}

}  // namespace

uint32_t SSTHash(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
        crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc;
}

size_t TSSTHashTrie::ItemSize(const TSSTEntry& entry) const {
    if (!IsKnownKind(entry.Kind))
        throw Exception("Unknown SST string type.");
    return entry.Key.size();
}

const uint8_t* TSSTHashTrie::ItemData(const TSSTEntry& entry) const {
    if (!IsKnownKind(entry.Kind))
        throw Exception("STT: Unhandled string type.");
    return entry.KeyBytes().data();
}

uint32_t TSSTHashTrie::HashOf(const TSSTEntry& entry) const {
    return SSTHash(std::span(ItemData(entry), ItemSize(entry)));
}

// The kind is part of the comparison: the same bytes as 8-bit and as UTF-16 characters
// are different texts.
bool TSSTHashTrie::ItemsEqual(const TSSTEntry& a, const TSSTEntry& b) const {
    return a.Kind == b.Kind && a.Key == b.Key;
}

int TSSTHashTrie::ItemsCompare(const TSSTEntry& a, const TSSTEntry& b) const {
    if (a.Kind != b.Kind)
        return a.Kind < b.Kind ? -1 : 1;
    int order = a.Key.compare(b.Key);  // bytes compared as unsigned
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

TSST2::TSST2(TXFonts* fonts) : fonts_(fonts) {}

void TSST2::ReadSST(const TXLSRecord& record) {
    TSSTCursor cursor(record);
    uint32_t total = cursor.Value(4);
    uint32_t unique = cursor.Value(4);
    totalCount_ = total;
    // Every string takes at least 3 bytes: never reserve more than the data can hold.
    byIndex_.reserve(byIndex_.size() + std::min<size_t>(unique, cursor.Left() / 3));
    for (uint32_t i = 0; i < unique; ++i) {
        cursor.NextRecord();  // a string begins at the start of a CONTINUE record: no option byte
        byIndex_.push_back(AddOrFind(ReadSSTString(cursor, i, fonts_)));
    }
}

void TSST2::ReadSST(TXLSStream& stream, uint16_t recordLength) {
    TXLSRecord record;
    record.RecId = 0x00FC;
    record.Data.resize(recordLength);
    if (stream.Read(record.Data.data(), recordLength) != recordLength)
        throw EXLSError("SST record: expected " + std::to_string(recordLength) +
                        " bytes of data; the stream ends before");
    while (stream.PeekRecordId() == BIFF_CONTINUE) {
        TXLSRecordHeader header;
        stream.ReadHeader(header);
        size_t start = record.Data.size();
        record.ContinueStarts.push_back(uint32_t(start));
        record.Data.resize(start + header.Length);
        if (stream.Read(record.Data.data() + start, header.Length) != header.Length)
            throw EXLSError("CONTINUE record: expected " + std::to_string(header.Length) +
                            " bytes of data; the stream ends before");
    }
    ReadSST(record);
}

TSSTEntry* TSST2::AddString(std::u16string_view text, std::span<const TSSTRun> runs) {
    if (text.size() > 0xFFFF)
        throw Exception("A string of " + std::to_string(text.size()) +
                        " characters is longer than a cell can hold");
    auto entry = std::make_unique<TSSTEntry>();
    bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 255; });
    entry->Kind = uint8_t((wide ? sstWide : 0) | (runs.empty() ? 0 : sstRuns));
    entry->CharCount = uint16_t(text.size());
    entry->RefCount = 1;
    entry->Index = kSSTIndexAdded;
    for (char16_t c : text) {
        if (wide)
            AppendWideBytes(entry->Key, c);
        else
            entry->Key.push_back(char(uint8_t(c)));
    }
    for (const TSSTRun& run : runs) {
        if (!fonts_ || !run.Font || run.Font->Index < 0 || run.Font->Index >= fonts_->Count() ||
            &fonts_->Items(run.Font->Index) != run.Font)
            throw Exception("A formatting run refers to a font outside the workbook's fonts");
        run.Font->UseCount++;
        for (uint32_t v : {run.FirstChar & 0xFFFF, uint32_t(run.Font->Index)}) {
            entry->Key.push_back(char(v & 0xFF));
            entry->Key.push_back(char(v >> 8));
        }
        entry->Runs.push_back(run);
    }
    return AddOrFind(std::move(entry));
}

TSSTEntry* TSST2::AddOrFind(std::unique_ptr<TSSTEntry> entry) {
    bool inserted = false;
    TSSTEntry* result = Insert(std::move(entry), &inserted);
    if (!inserted)
        result->RefCount++;
    return result;
}

TSSTEntry* TSST2::Entry(uint32_t sstIndex) const {
    if (sstIndex >= byIndex_.size())
        throw EXLSError("Shared string " + std::to_string(sstIndex) + " expected; the SST holds " +
                        std::to_string(byIndex_.size()));
    return byIndex_[sstIndex];
}

std::u16string TSST2::GetText(const TSSTEntry& entry) const {
    auto chars = entry.KeyBytes().first(std::min(entry.CharBytes(), entry.Key.size()));
    return (entry.Kind & sstWide) ? Utf16LEBytesToWide(chars) : WidenBytes(chars);
}

const TSSTRun& TSST2::RunPtr(const TSSTEntry& entry, int32_t runIndex) const {
    if (!(entry.Kind & sstRuns))
        throw Exception("String is not formatted");
    if (runIndex < 0 || size_t(runIndex) >= entry.Runs.size())
        throw Exception("FormatIndedx out of range");
    return entry.Runs[size_t(runIndex)];
}

void TSST2::Clear() {
    byIndex_.clear();
    THashTrie::Clear();
    totalCount_ = 0;
}

}  // namespace ov::xls
