// XF, FONT, FORMAT, STYLE and PALETTE records, the built-in number formats and the default palette.
#pragma once
#include "workbook/adapter/base_record.h"

#include <cstdint>
#include <string>

namespace ov::xlsrec {

// A colour as 0x00BBGGRR.
using TXlsColor = uint32_t;

// The colour of default palette position index (0-55); 65182 outside.
TXlsColor DefaultColor(int32_t index);
// The built-in text of a number-format index (0-49); empty for any other index and for the
// indexes that have none.
std::u16string BuiltInFormat(int32_t index);

struct TXFProtection {
    bool Locked = false;
    bool Hidden = false;
    uint8_t Indent = 0;
    bool Unused = false;  // always false
    bool Shrink = false;
    bool Wrap = false;
    int32_t ParentStyle = 0;
};

class TXFRecord : public TBaseRecord {
public:
    TXFRecord(uint16_t id, TRecordBody data);
    uint16_t FontIndex() const { return Word(0); }
    uint16_t FormatIndex() const { return Word(2); }
    TXFProtection GetProtection() const;
    uint8_t HAlignment() const { return data_[6] & 0x07; }
    uint8_t VAlignment() const { return (data_[6] >> 4) & 0x07; }
    // Low 4 bits of the byte at offset after shifting right.
    uint8_t BorderStyle(size_t offset, int shift) const { return (data_[offset] >> shift) & 0x0F; }
    // The 7-bit colour index of a 16-bit field minus 7 (1-based palette position).
    int32_t BorderColor(size_t offset, int shift) const { return ((Word(offset) >> shift) & 0x7F) - 7; }
    int32_t BorderColor32(size_t offset, int shift) const
    {
        return static_cast<int32_t>((LongWord(offset) >> shift) & 0x7F) - 7;
    }
    uint8_t DiagonalStyle() const { return (LongWord(14) >> 21) & 0x0F; }
    uint8_t DiagonalKind() const { return (Word(12) >> 14) & 0x03; }
    uint8_t FillPattern() const { return static_cast<uint8_t>(LongWord(14) >> 26); }
    int32_t PatternColor() const { return (Word(18) & 0x7F) - 8; }
    int32_t PatternBackColor() const { return ((Word(18) >> 7) & 0x7F) - 8; }
};

class TFontRecord : public TBaseRecord {
public:
    TFontRecord(uint16_t id, TRecordBody data);
    uint16_t Height() const { return Word(0); }
    int32_t ColorIndex() const { return static_cast<int32_t>(Word(4)) - 8; }
    // 1 bold (weight exactly 700), 2 italic, 4 strike-out, 8 superscript, 16 subscript.
    uint8_t Style() const;
    // 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting.
    uint8_t Underline() const;
    std::u16string Name() const;
};

class TFormatRecord : public TBaseRecord {
public:
    TFormatRecord(uint16_t id, TRecordBody data);
    uint16_t FormatIndex() const { return Word(0); }
    std::u16string FormatText() const;
};

class TStyleRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
};

class TPaletteRecord : public TBaseRecord {
public:
    TPaletteRecord(uint16_t id, TRecordBody data);
    // The default palette: 56 colours.
    TPaletteRecord();
    int32_t Count() const { return count_; }
    // 65182 outside 0..Count-1.
    TXlsColor GetColor(int32_t index) const;
    // 65214 outside 0..Count-1.
    void SetColor(int32_t index, TXlsColor color);

private:
    int32_t count_ = 0;  // colours present in the body
};

class TXFRecordList : public TBaseRecordList {
public:
    TXFRecord* Items(size_t index) const { return static_cast<TXFRecord*>(items_[index].get()); }
};
class TFontRecordList : public TBaseRecordList {
public:
    TFontRecord* Items(size_t index) const { return static_cast<TFontRecord*>(items_[index].get()); }
};
// Sorted by format index when first searched.
class TFormatRecordList : public TBaseRecordList {
public:
    bool Find(uint16_t formatIndex, int32_t& position) const;
    // The FORMAT record's text, else the built-in one.
    std::u16string GetFormat(int32_t formatIndex) const;
    void Added() { sorted_ = false; }

private:
    void SortIfNeeded() const;
    mutable bool sorted_ = false;
};

// Reads a string field whose count and option byte lie at fixed offsets and whose characters
// follow; 8-bit characters are widened one by one.
std::u16string ReadStringField(const TBaseRecord& record, uint32_t count, size_t flagsAt);

}  // namespace ov::xlsrec
