// TExcelString, the shared string table TSST and the LABELSST cell that points into it.
#pragma once
#include "workbook/adapter/base_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov::xlsrec {

// One version-8 string: 8- or 16-bit characters, optional rich-text runs and far-east data.
class TExcelString {
public:
    // Reads from a record chain at position (count field of strLenLength bytes); record and
    // position end just after the string.
    TExcelString(int strLenLength, const TBaseRecord*& record, size_t& position);
    // A plain string; 65176 for a 1-byte count with a text over 255 characters.
    TExcelString(int strLenLength, const std::u16string& text);

    std::u16string Value() const;
    int StrLenLength() const { return strLenLength_; }
    uint16_t StrLen() const { return strLen_; }
    uint8_t OptionFlags() const { return optionFlags_; }
    uint16_t RichTextFormats() const { return static_cast<uint16_t>(runs_.size() / 4); }
    const std::vector<uint8_t>& RTFRuns() const { return runs_; }
    const std::vector<uint8_t>& FarEastData() const { return farEast_; }
    uint64_t TotalSize() const;
    void SaveToStream(TStream& stream) const;
    // Writes the encoded string into a block of at least TotalSize bytes from offset.
    void CopyToPtr(uint8_t* target, size_t offset) const;
    // By count width, option byte, then the characters; runs and far-east data take no part.
    int Compare(const TExcelString& other) const;

private:
    std::vector<uint8_t> Encode() const;

    int strLenLength_ = 2;
    uint16_t strLen_ = 0;
    uint8_t optionFlags_ = 0;
    std::u16string wideData_;
    std::string shortData_;
    std::vector<uint8_t> runs_;
    std::vector<uint8_t> farEast_;
};

struct TSSTEntry {
    explicit TSSTEntry(TExcelString value) : Value(std::move(value)) { }
    int32_t RefCount = 0;
    TExcelString Value;
    // Set while the table is written: where the string went and its place in the written table.
    int64_t PosInStream = 0;
    uint16_t OffsetInRecord = 0;
    int32_t Index = 0;
};

// The shared string table: file order while loading, sorted by string once the workbook is read.
class TSST {
public:
    // Reads the unique strings of an SST record and its CONTINUE records, each with count 0.
    // The announced count is bounded by the bytes present: reading stops at the end of the
    // chain when that falls between two strings.
    void Load(const TSSTRecord& record);
    void Sort();
    // Halving search of the sorted table; position is where the string is or would go.
    bool Find(const TExcelString& text, int32_t& position) const;
    // Adds a reference to the text, inserting it when new; returns its position.
    int32_t AddString(const std::u16string& text);
    // Removes entries no cell refers to.
    void Pack();
    // Gives each entry its position as index, as written cells refer to it.
    void Number();
    // Numbers the entries and writes the SST with its CONTINUE records and the EXTSST; positions
    // count from the stream's start.
    void SaveToStream(TStream& stream, int64_t base = 0);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TSSTEntry& operator[](size_t index) const { return *items_[index]; }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSSTEntry>> items_;
};

// LABELSST: row, column, XF and the index of its string in the table.
class TLabelSSTRecord : public TCellRecord {
public:
    TLabelSSTRecord(uint16_t id, TRecordBody data);
    ~TLabelSSTRecord() override;
    std::unique_ptr<TBaseRecord> Clone() const override;
    // Takes the string of the stored index (65203 when the table has none) and counts a reference.
    void AttachToSST(TSST& table);
    TVariant GetValue() const override;
    // Writes the index its entry has in the table being written.
    void SaveToStream(TStream& stream) const override;
    // Points to the entry of the text in the table, counting a reference, and releases the old one.
    void SetText(TSST& table, const std::u16string& text);
    TSSTEntry* Entry() const { return entry_; }

private:
    TSSTEntry* entry_ = nullptr;
};

}  // namespace ov::xlsrec
