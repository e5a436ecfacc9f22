// The framing of office drawing records: headers, byte sources across BIFF records, raw record
// lists and property tables.
#include "workbook/reader/mso_records.h"

#include <algorithm>
#include <cstring>

namespace ov::xls {

namespace {

// Reads and writes drawing records, each an 8-byte little-endian header followed by its payload.
// TMsoSource builds all its values and blocks on one virtual Read, served either from memory or
// from the joined record stream, and this message reports data that ends too early. TMSORecords
// keeps records raw, while TOPT parses a property table into entries that can be searched and
// changed. Both write themselves by appending to a TMsoWriter.
constexpr const char* kCutOff = "Drawing record cut off: the data ends before its length";

}  // namespace

// Needs 8 readable bytes. The bytes 0F 00 00 F0 give VerInst 0x000F and Type 0xF000, a container
// because its version is 15.
TMSOHeader TMSOHeader::FromBytes(const uint8_t* b)
{
    TMSOHeader h;
    h.VerInst = uint16_t(b[0] | (b[1] << 8));
    h.Type = uint16_t(b[2] | (b[3] << 8));
    h.Length = uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24);
    return h;
}

TMSOHeader TMsoSource::ReadHeader()
{
    uint8_t raw[8];
    Read(raw, 8);
    return TMSOHeader::FromBytes(raw);
}

uint8_t TMsoSource::ReadByte()
{
    uint8_t b;
    Read(&b, 1);
    return b;
}

uint16_t TMsoSource::ReadWord()
{
    uint8_t b[2];
    Read(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t TMsoSource::ReadDWord()
{
    uint8_t b[4];
    Read(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

std::vector<uint8_t> TMsoSource::ReadBytes(uint32_t count)
{
    if (count > Available()) throw EXLSError(kCutOff);
    std::vector<uint8_t> data(count);
    if (count > 0) Read(data.data(), count);
    return data;
}

void TMsoSource::Skip(uint64_t count)
{
    if (count > Available()) throw EXLSError(kCutOff);
    // Going through Read keeps this working for every source, as none has to seek: 2500 bytes are
    // dropped as 1024, 1024 and 452.
    uint8_t piece[1024];
    while (count > 0) {
        uint32_t n = uint32_t(std::min<uint64_t>(count, sizeof piece));
        Read(piece, n);
        count -= n;
    }
}

void TMsoBufferSource::Read(void* buffer, uint32_t count)
{
    // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + count might
    // overflow where size_t has 32 bits.
    if (count > bytes_.size() - at_) throw EXLSError(kCutOff);
    if (count > 0) std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
}

void TMsoJoinedSource::Read(void* buffer, uint32_t count)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        // The stream's count is signed, so a piece is at most 2^30 bytes and the cast stays
        // positive.
        int32_t part = int32_t(std::min<uint32_t>(count, 1u << 30));
        int32_t n = stream_.Read(out, part);
        if (n < part) throw EXLSError(kCutOff);
        out += n;
        count -= uint32_t(n);
    }
}

uint64_t TMsoJoinedSource::Available() const
{
    // A position past the end counts as nothing left; without the clamp the negative difference
    // would become a huge unsigned number and defeat the checks in ReadBytes and Skip.
    return uint64_t(std::max<int64_t>(stream_.Size() - stream_.Position(), 0));
}

void TMsoWriter::Word(uint16_t v)
{
    Bytes.push_back(uint8_t(v));
    Bytes.push_back(uint8_t(v >> 8));
}

void TMsoWriter::DWord(uint32_t v)
{
    for (int i = 0; i < 4; ++i) Bytes.push_back(uint8_t(v >> (8 * i)));
}

void WriteMsoHeader(TMsoWriter& out, uint8_t version, uint16_t instance, uint32_t length, uint16_t type)
{
    // Version 3 with instance 1 packs to 0x0013. Only the low 12 bits of the instance survive.
    out.Word(uint16_t(instance * 16 + (version & 0x0F)));
    out.Word(type);
    out.DWord(length);
}

void TMSORecords::Add(const TMSOHeader& header, std::span<const uint8_t> payload)
{
    TItem item {header, {}};
    // A container's payload is dropped, but its header keeps the Length as read, and Write puts
    // that out unchanged.
    if (!header.IsContainer()) item.Payload.assign(payload.begin(), payload.end());
    items_.push_back(std::move(item));
}

uint32_t TMSORecords::DataSize() const
{
    uint32_t size = 0;
    for (const TItem& item : items_) size += 8 + uint32_t(item.Payload.size());
    return size;
}

void TMSORecords::Write(TMsoWriter& out) const
{
    for (const TItem& item : items_) {
        WriteMsoHeader(out, item.Header.Version(), item.Header.Instance(), item.Header.Length, item.Header.Type);
        out.Append(item.Payload);
    }
}

void TOPT::ReadFromSource(TMsoSource& source, uint32_t length, uint16_t instance)
{
    // Each entry is 6 bytes and each complex length must fit in what the record has left, so
    // a damaged table is found before any block is allocated.
    Clear();
    instance_ = instance;
    int64_t left = length;
    // left is charged for a complex block as soon as its entry is read, though the block itself
    // comes later. With length 20, a complex entry of Value 8 takes 6 + 8, a simple entry takes
    // the last 6, and the loop ends at exactly 0.
    while (left > 0) {
        if (left < 6) throw EXLSError("Error when reading OPT items, Length <> 0");
        TEntry entry;
        entry.IdWord = source.ReadWord();
        entry.Value = source.ReadDWord();
        left -= 6;
        // A complex entry of length 0 owns no block, so HasData stays false and Write puts its
        // Value back as it was.
        if ((entry.IdWord & optComplex) && entry.Value > 0) {
            if (int64_t(entry.Value) > left) throw EXLSError("Error when reading OPT items, Length <> 0");
            left -= entry.Value;
            entry.HasData = true;
        }
        entries_.push_back(std::move(entry));
    }
    // The blocks lie behind the whole table in entry order, so they can be read only once every
    // entry is known.
    for (TEntry& entry : entries_)
        if (entry.HasData) entry.Data = source.ReadBytes(entry.Value);
}

void TOPT::ReadFromBuffer(std::span<const uint8_t> payload, uint16_t instance)
{
    TMsoBufferSource source(payload);
    ReadFromSource(source, uint32_t(payload.size()), instance);
}

int32_t TOPT::IndexOfId(uint16_t id) const
{
    // 0x4104 and 0x0104 are the same id here, 0x0104. When an id occurs twice, the first entry
    // wins.
    for (size_t i = 0; i < entries_.size(); ++i)
        if ((entries_[i].IdWord & optIdMask) == (id & optIdMask)) return int32_t(i);
    return -1;
}

int64_t TOPT::GetValue(uint16_t id) const
{
    int32_t i = IndexOfId(id);
    // The wider return type keeps a stored 0xFFFFFFFF distinct from the -1 of a missing property.
    return i < 0 ? -1 : int64_t(entries_[size_t(i)].Value);
}

std::u16string TOPT::GetString(uint16_t id) const
{
    int32_t i = IndexOfId(id);
    if (i < 0) return {};
    const TEntry& e = entries_[size_t(i)];
    if (!e.HasData || e.Data.size() < 2) return {};
    // The last two bytes are taken as the terminator and dropped without being looked at: 10 bytes
    // give 4 characters.
    std::u16string text((e.Data.size() - 2) / 2, u'\0');
    for (size_t k = 0; k < text.size(); ++k) text[k] = char16_t(e.Data[2 * k] | (e.Data[2 * k + 1] << 8));
    return text;
}

bool TOPT::SetValue(uint16_t id, uint32_t value)
{
    int32_t i = IndexOfId(id);
    if (i < 0) return false;
    entries_[size_t(i)].Value = value;
    return true;
}

namespace {

// Lays the text out low byte first with a zero character at the end: "AB" becomes 41 00 42 00 00
// 00. GetString relies on that terminator being there.
std::vector<uint8_t> StringData(std::u16string_view text)
{
    std::vector<uint8_t> data(text.size() * 2 + 2, 0);
    for (size_t k = 0; k < text.size(); ++k) {
        data[2 * k] = uint8_t(text[k]);
        data[2 * k + 1] = uint8_t(text[k] >> 8);
    }
    return data;
}

}  // namespace

bool TOPT::SetString(uint16_t id, std::u16string_view text)
{
    int32_t i = IndexOfId(id);
    if (i < 0) return false;
    TEntry& e = entries_[size_t(i)];
    e.Data = StringData(text);
    e.HasData = true;
    // A simple property becomes complex here, keeping its id and picture flag. Value must then
    // follow the byte length of Data.
    e.IdWord |= optComplex;
    e.Value = uint32_t(e.Data.size());
    return true;
}

void TOPT::AddValue(uint16_t id, uint32_t value, bool blipId)
{
    entries_.push_back({uint16_t((id & optIdMask) | (blipId ? optBlipId : 0)), value, {}, false});
}

void TOPT::AddComplex(uint16_t id, uint32_t size, bool blipId)
{
    // The block starts out filled with zeros.
    entries_.push_back(
        {uint16_t((id & optIdMask) | optComplex | (blipId ? optBlipId : 0)), size, std::vector<uint8_t>(size), true});
}

void TOPT::AddString(uint16_t id, std::u16string_view text)
{
    auto data = StringData(text);
    uint32_t size = uint32_t(data.size());
    entries_.push_back({uint16_t((id & optIdMask) | optComplex), size, std::move(data), true});
}

int64_t TOPT::GetBlipId() const
{
    // The first flagged entry settles the result: if it is complex the answer is -1, even when a
    // simple flagged entry follows.
    for (const TEntry& e : entries_)
        if (e.IdWord & optBlipId) return (e.IdWord & optComplex) ? -1 : int64_t(e.Value);
    return -1;
}

void TOPT::SetBlipId(uint32_t value)
{
    for (TEntry& e : entries_) {
        if (!(e.IdWord & optBlipId)) continue;
        if (e.IdWord & optComplex) throw EXLSError("OPT value is complex");
        e.Value = value;
        return;
    }
    throw EXLSError("Shape has no Blip Id");
}

uint32_t TOPT::TextId() const
{
    int32_t i = IndexOfId(128);
    // A result of 0 can mean either a missing property or a stored 0.
    return i < 0 ? 0 : entries_[size_t(i)].Value;
}

uint32_t TOPT::DataSize() const
{
    uint32_t size = 0;
    for (const TEntry& e : entries_) size += 6 + uint32_t(e.HasData ? e.Data.size() : 0);
    return size;
}

void TOPT::Assign(const TOPT& other)
{
    entries_ = other.entries_;
    instance_ = other.instance_;
}

void TOPT::Write(TMsoWriter& out) const
{
    // DataSize must count exactly what the two loops below append, since the header's length is
    // written before them.
    WriteMsoHeader(out, 3, instance_, DataSize(), msoOPT);
    for (const TEntry& e : entries_) {
        out.Word(e.IdWord);
        out.DWord(e.HasData ? uint32_t(e.Data.size()) : e.Value);
    }
    // Data goes out after all the fixed entries and in the same order, which is the layout
    // ReadFromSource expects.
    for (const TEntry& e : entries_)
        if (e.HasData) out.Append(e.Data);
}

void TOPT::Clear()
{
    entries_.clear();
    instance_ = 0;
}

}  // namespace ov::xls
