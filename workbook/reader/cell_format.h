// TCellFormat and TCellFormats: the cell formats (version-8 XF records) of a workbook.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/reader/number_format.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_stream.h"

namespace ov::xls {

class TCellFormats;

inline constexpr size_t kXFBodySize = 20;
using TXFBody = std::array<uint8_t, kXFBodySize>;

// Bits of the used-attribute byte (body offset 9).
inline constexpr uint8_t xfUsedAlignment = 0x10;
inline constexpr uint8_t xfUsedBorder = 0x20;
inline constexpr uint8_t xfUsedPattern = 0x40;

// Bits of FormatOptions and Protection.
inline constexpr uint8_t foWrap = 1;
inline constexpr uint8_t foShrinkToFit = 2;
inline constexpr uint8_t cpLocked = 1;
inline constexpr uint8_t cpHidden = 2;

// One XF record in the version-8 layout: font word at 0, number format word at 2,
// protection word at 4, alignment byte at 6, rotation at 7, indent and shrink at 8,
// used-attribute flags at 9, border styles at 10, border colours at 12 and 14 (with the
// diagonal and the fill pattern), pattern colours at 18.
class TCellFormat {
public:
    // A new format: font 0, format 0, locked, bottom-aligned, no borders (colours 64), pattern
    // colours 64 and 65. owner may be null for a format outside any list.
    explicit TCellFormat(TCellFormats* owner);
    TCellFormat(const TCellFormat&) = delete;
    TCellFormat& operator=(const TCellFormat&) = delete;

    // A copy with the same owner and body that is in no list (index -1, use count 0).
    std::unique_ptr<TCellFormat> MakeDetachedCopy() const;

    TCellFormats* Owner() const { return owner_; }
    int32_t Index = -1;  // position in the owner's list; -1 when detached
    int32_t UseCount = 0;
    TXFBody& Body() { return body_; }
    const TXFBody& Body() const { return body_; }
    bool SameBody(const TCellFormat& other) const { return body_ == other.body_; }

    uint16_t GetFontIndex() const { return uint16_t(Field(0, 0, 16)); }
    void SetFontIndex(uint16_t value) { SetField(0, 0, 16, value); }
    uint16_t GetNumberFormatIndex() const { return uint16_t(Field(2, 0, 16)); }
    void SetNumberFormatIndex(uint16_t value) { SetField(2, 0, 16, value); }
    uint8_t GetUsedAttributes() const { return body_[9]; }

    uint8_t GetProtection() const { return uint8_t(Field(4, 0, 2)); }
    void SetProtection(uint8_t value) { SetField(4, 0, 2, value & 3); }
    uint8_t GetHorizAlignment() const { return uint8_t(Field(6, 0, 3)); }
    void SetHorizAlignment(uint8_t value);
    uint8_t GetVertAlignment() const { return uint8_t(Field(6, 4, 3)); }
    void SetVertAlignment(uint8_t value);
    uint8_t GetFormatOptions() const;
    void SetFormatOptions(uint8_t value);
    // -90..90, or 255 for vertical text.
    int32_t GetRotation() const;
    void SetRotation(int32_t value);
    uint8_t GetIndent() const { return uint8_t(Field(8, 0, 4)); }
    void SetIndent(uint8_t value) { SetField(8, 0, 4, value & 15); }

    uint8_t GetBorderLeftStyle() const { return uint8_t(Field(10, 0, 4)); }
    void SetBorderLeftStyle(uint8_t value) { SetBorderStyle(10, 0, 4, value); }
    uint8_t GetBorderRightStyle() const { return uint8_t(Field(10, 4, 4)); }
    void SetBorderRightStyle(uint8_t value) { SetBorderStyle(10, 4, 4, value); }
    uint8_t GetBorderTopStyle() const { return uint8_t(Field(10, 8, 4)); }
    void SetBorderTopStyle(uint8_t value) { SetBorderStyle(10, 8, 4, value); }
    uint8_t GetBorderBottomStyle() const { return uint8_t(Field(10, 12, 4)); }
    void SetBorderBottomStyle(uint8_t value) { SetBorderStyle(10, 12, 4, value); }
    uint8_t GetBorderDiagStyle() const { return uint8_t(Field(14, 21, 4)); }
    void SetBorderDiagStyle(uint8_t value) { SetBorderStyle(14, 21, 4, value); }
    uint8_t GetBorderLeftColor() const { return uint8_t(Field(12, 0, 7)); }
    void SetBorderLeftColor(uint8_t value) { SetField(12, 0, 7, value); }
    uint8_t GetBorderRightColor() const { return uint8_t(Field(12, 7, 7)); }
    void SetBorderRightColor(uint8_t value) { SetField(12, 7, 7, value); }
    uint8_t GetBorderDiagLines() const { return uint8_t(Field(12, 14, 2)); }
    void SetBorderDiagLines(uint8_t value) { SetField(12, 14, 2, value); }
    uint8_t GetBorderTopColor() const { return uint8_t(Field(14, 0, 7)); }
    void SetBorderTopColor(uint8_t value) { SetField(14, 0, 7, value); }
    uint8_t GetBorderBottomColor() const { return uint8_t(Field(14, 7, 7)); }
    void SetBorderBottomColor(uint8_t value) { SetField(14, 7, 7, value); }
    uint8_t GetBorderDiagColor() const { return uint8_t(Field(14, 14, 7)); }
    void SetBorderDiagColor(uint8_t value) { SetField(14, 14, 7, value); }

    uint8_t GetFillPattern() const { return uint8_t(Field(14, 26, 6)); }
    void SetFillPattern(uint8_t value);
    uint8_t GetFillPatternForeColor() const { return uint8_t(Field(18, 0, 7)); }
    // A colour other than 64 also gives a solid fill (pattern 1) on back colour 9.
    void SetFillPatternForeColor(uint8_t value);
    // At most 64 (65, the system's window colour, reads as 64).
    uint8_t GetFillPatternBackColor() const;
    void SetFillPatternBackColor(uint8_t value);

    // The text of the number format; SetNumberFormat looks the text up in (or adds it to) the
    // owner's number formats: "CellFormat has no parent" without owner, Exception "Format
    // string more than 255 characthers" for a longer text; an empty text selects format 0.
    std::u16string GetNumberFormat() const;
    void SetNumberFormat(const std::u16string& text);

    // The font this format refers to in the owner's font list; EXLSError when it has none.
    TXFont& Font() const;

    // Raw access to a bit field of the body: the little-endian value of up to 4 bytes from
    // offset (within the body), shifted and masked.
    uint32_t Field(size_t offset, int shift, int width) const;
    void SetField(size_t offset, int shift, int width, uint32_t value);

private:
    void SetBorderStyle(size_t offset, int shift, int width, uint8_t value);
    void SetUsedFlag(uint8_t flag, bool on);
    void UpdateAlignmentFlag();

    TCellFormats* owner_;
    TXFBody body_ {};
};

// The cell formats of a workbook by index; the first DefaultCount() entries are never
// counted or deleted.
class TCellFormats {
public:
    explicit TCellFormats(TXFonts* fonts);
    TCellFormats(const TCellFormats&) = delete;
    TCellFormats& operator=(const TCellFormats&) = delete;

    int32_t Count() const { return int32_t(formats_.size()); }
    TCellFormat& Items(int32_t index);
    const TCellFormat& Items(int32_t index) const;
    int32_t DefaultCount() const { return defaultCount_; }
    TNumberFormats& NumberFormats() { return numberFormats_; }
    const TNumberFormats& NumberFormats() const { return numberFormats_; }
    TXFonts* Fonts() const { return fonts_; }

    // A new format at the end (index = count).
    TCellFormat& Add();
    // The first format with the same body, or -1.
    int32_t Find(const TCellFormat& format) const;
    // Later formats move down by one.
    void Delete(int32_t index);
    // The 21 default XF records; Exception "Add default formats when not empty." otherwise.
    void AddDefaults();
    // Empties the list and the number formats; no default entries.
    void Clear();
    // Built-in number formats, default XF records, and those as the default entries.
    void Reset();
    // Entries read from a file are used by cells that never counted them: pin them all as
    // default entries so that no format in use is ever deleted. Checks that every font
    // index names a font (EXLSError otherwise).
    void FinishRead();
    // Makes every entry a default entry without checking fonts: while a file is read, formats
    // are named by their index, so none may be deleted and renumber the others.
    void PinAll() { defaultCount_ = Count(); }

private:
    std::vector<std::unique_ptr<TCellFormat>> formats_;
    TNumberFormats numberFormats_;
    TXFonts* fonts_;
    int32_t defaultCount_ = 0;
};

// Reads an XF record of BIFF5 (16 bytes, converted to the version-8 layout) or BIFF8
// (20 bytes) into format. Damaged: EXLSError.
void ReadXFRecord(std::span<const uint8_t> data, TExcelVersion version, TCellFormat& format);

}  // namespace ov::xls
