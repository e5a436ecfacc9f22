// The framing of office drawing records: headers, byte sources across BIFF records, raw record
// lists and property tables.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// Office drawing record types.
inline constexpr uint16_t msoDggContainer = 0xF000;
inline constexpr uint16_t msoBStoreContainer = 0xF001;
inline constexpr uint16_t msoDgContainer = 0xF002;
inline constexpr uint16_t msoSpgrContainer = 0xF003;
inline constexpr uint16_t msoSpContainer = 0xF004;
inline constexpr uint16_t msoDgg = 0xF006;
inline constexpr uint16_t msoBSE = 0xF007;
inline constexpr uint16_t msoDg = 0xF008;
inline constexpr uint16_t msoSpgr = 0xF009;
inline constexpr uint16_t msoSp = 0xF00A;
inline constexpr uint16_t msoOPT = 0xF00B;
inline constexpr uint16_t msoClientTextbox = 0xF00D;
inline constexpr uint16_t msoChildAnchor = 0xF00F;
inline constexpr uint16_t msoClientAnchor = 0xF010;
inline constexpr uint16_t msoClientData = 0xF011;
inline constexpr uint16_t msoCLSID = 0xF016;
inline constexpr uint16_t msoBlipFirst = 0xF018;
inline constexpr uint16_t msoBlipLast = 0xF117;
inline constexpr uint16_t msoRegroupItems = 0xF118;
inline constexpr uint16_t msoColorMRU = 0xF11A;
inline constexpr uint16_t msoSplitMenuColors = 0xF11E;

// The 8-byte header of an office drawing record.
struct TMSOHeader {
    uint16_t VerInst = 0;  // bits 0-3 version, 4-15 instance
    uint16_t Type = 0;
    uint32_t Length = 0;

    uint8_t Version() const { return uint8_t(VerInst & 0x0F); }
    uint16_t Instance() const { return uint16_t(VerInst >> 4); }
    bool IsContainer() const { return (VerInst & 0x0F) == 0x0F; }
    static TMSOHeader FromBytes(const uint8_t* bytes);
};

// Where drawing bytes come from. Every read delivers all bytes asked for or throws EXLSError,
// so a cut-off record never leaves a half-filled field behind.
class TMsoSource {
public:
    virtual ~TMsoSource() = default;
    virtual void Read(void* buffer, uint32_t count) = 0;
    // An upper bound of the bytes still to come: no block larger than this is allocated.
    virtual uint64_t Available() const = 0;

    TMSOHeader ReadHeader();
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    // count bytes, checked against Available() before anything is allocated.
    std::vector<uint8_t> ReadBytes(uint32_t count);
    // Reads and drops count bytes in small pieces.
    void Skip(uint64_t count);
};

// Bytes in memory.
class TMsoBufferSource : public TMsoSource {
public:
    explicit TMsoBufferSource(std::span<const uint8_t> bytes) : bytes_(bytes) { }
    void Read(void* buffer, uint32_t count) override;
    uint64_t Available() const override { return bytes_.size() - at_; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// The record stream with CONTINUE joining switched on (the drawing group across its
// MSODRAWINGGROUP and CONTINUE records).
class TMsoJoinedSource : public TMsoSource {
public:
    explicit TMsoJoinedSource(TXLSStream& stream) : stream_(stream) { }
    void Read(void* buffer, uint32_t count) override;
    uint64_t Available() const override;

private:
    TXLSStream& stream_;
};

// Appends little-endian values to a byte block: the writing twins build their records here.
class TMsoWriter {
public:
    std::vector<uint8_t> Bytes;
    void Byte(uint8_t v) { Bytes.push_back(v); }
    void Word(uint16_t v);
    void DWord(uint32_t v);
    void Append(std::span<const uint8_t> data) { Bytes.insert(Bytes.end(), data.begin(), data.end()); }
};

// The 8-byte header: version and instance packed as instance * 16 + (version & 0xF).
void WriteMsoHeader(TMsoWriter& out, uint8_t version, uint16_t instance, uint32_t length, uint16_t type);

// Raw drawing records kept as read: header, and for an atom its payload.
class TMSORecords {
public:
    struct TItem {
        TMSOHeader Header;
        std::vector<uint8_t> Payload;  // empty for a container
    };
    int32_t Count() const { return int32_t(items_.size()); }
    const TItem& Items(int32_t index) const { return items_.at(size_t(index)); }
    void Add(const TMSOHeader& header, std::span<const uint8_t> payload);
    void Assign(const TMSORecords& other) { items_ = other.items_; }
    // 8 per record plus the payload of each atom.
    uint32_t DataSize() const;
    void Write(TMsoWriter& out) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TItem> items_;
};

// Property id word flags.
inline constexpr uint16_t optBlipId = 0x4000;
inline constexpr uint16_t optComplex = 0x8000;
inline constexpr uint16_t optIdMask = 0x3FFF;

// The property table of one shape, or the drawing group's default properties.
class TOPT {
public:
    struct TEntry {
        uint16_t IdWord = 0;
        uint32_t Value = 0;  // for a complex property the length of Data
        std::vector<uint8_t> Data;  // complex data
        bool HasData = false;
    };

    int32_t Count() const { return int32_t(entries_.size()); }
    const TEntry& Items(int32_t index) const { return entries_.at(size_t(index)); }
    uint16_t Instance() const { return instance_; }
    void SetInstance(uint16_t instance) { instance_ = instance; }

    // length is the OPT record's; the complex blocks follow the fixed entries.
    void ReadFromSource(TMsoSource& source, uint32_t length, uint16_t instance);
    void ReadFromBuffer(std::span<const uint8_t> payload, uint16_t instance);

    // Ids compare without the flags.
    int32_t IndexOfId(uint16_t id) const;
    // The value, -1 (all bits set) when absent.
    int64_t GetValue(uint16_t id) const;
    // A complex property as a string of (length - 2) / 2 characters; empty when absent.
    std::u16string GetString(uint16_t id) const;
    // Change only a property that exists; false otherwise.
    bool SetValue(uint16_t id, uint32_t value);
    bool SetString(uint16_t id, std::u16string_view text);
    void AddValue(uint16_t id, uint32_t value, bool blipId = false);
    void AddComplex(uint16_t id, uint32_t size, bool blipId = false);
    void AddString(uint16_t id, std::u16string_view text);
    // The value of the first simple entry flagged as a picture id, -1 without one.
    int64_t GetBlipId() const;
    // Sets it: "OPT value is complex" when the first flagged entry is complex, "Shape has no
    // Blip Id" without one.
    void SetBlipId(uint32_t value);
    // Property 128, 0 when absent.
    uint32_t TextId() const;
    // Bytes after the header: 6 per entry plus the complex data.
    uint32_t DataSize() const;
    void Assign(const TOPT& other);
    void Write(TMsoWriter& out) const;
    void Clear();

private:
    std::vector<TEntry> entries_;
    uint16_t instance_ = 0;
};

}  // namespace ov::xls
