// TCellFormat and TCellFormats: the cell formats (version-8 XF records) of a workbook.
#include "workbook/reader/cell_format.h"

#include "workbook/reader/body_reader.h"

namespace ov::xls {

namespace {

// Keeps a cell format as a 20-byte record and reads or changes its attributes as bit fields of
// those bytes, so formats can be compared byte by byte. Field and SetField do the bit work; the
// alignment, border and fill setters also maintain the used-attribute byte. TCellFormats owns the
// records, numbers them by position and gives them its number formats and font list through their
// owner pointer. ReadXFRecord fills one record, and FinishRead checks the fonts once all are in.
constexpr uint8_t kNoColor = 64;
constexpr uint16_t kStyleProtection = 0xFFF5;  // locked, hidden, style XF, no parent
constexpr uint16_t kDefaultFillWord = 0x20C0;  // fore colour 64, back colour 65

// Column legend of the default XF records: font, number format, used-attribute byte,
// protection word.
struct TDefaultXF {
    uint16_t Font;
    uint16_t Format;
    uint8_t Used;
    uint16_t Protection;
};

// A row's position becomes the index of its format, so rows must not be reordered.
constexpr TDefaultXF kDefaultXFs[] = {
    {0, 0, 0x00, kStyleProtection},  // 0: the Normal style
    {1, 0, 0xF4, kStyleProtection},
    {1, 0, 0xF4, kStyleProtection},
    {2, 0, 0xF4, kStyleProtection},
    {2, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0xF4, kStyleProtection},
    {0, 0, 0x00, 0x0001},  // 15: the default cell format
    {0, 42, 0x00, kStyleProtection},
    {0, 43, 0x00, kStyleProtection},
    {0, 44, 0x00, kStyleProtection},
    {0, 45, 0x00, kStyleProtection},
    {0, 9, 0x00, kStyleProtection},
};

}  // namespace

TCellFormat::TCellFormat(TCellFormats* owner) : owner_(owner)
{
    SetProtection(cpLocked);
    // Vertical alignment 2, written directly because SetVertAlignment would also set the alignment
    // flag.
    body_[6] = 0x20;
    SetBorderLeftColor(kNoColor);
    SetBorderRightColor(kNoColor);
    SetBorderTopColor(kNoColor);
    SetBorderBottomColor(kNoColor);
    SetBorderDiagColor(kNoColor);
    // Written as one word, since SetFillPatternBackColor(65) would mark the pattern as used.
    SetField(18, 0, 16, kDefaultFillWord);
}

std::unique_ptr<TCellFormat> TCellFormat::MakeDetachedCopy() const
{
    auto copy = std::make_unique<TCellFormat>(owner_);
    copy->body_ = body_;
    return copy;
}

// Gathers up to four bytes, low byte first, stopping at the end of the body, so offset 18 yields
// two. Shift plus width must stay within 32. Field(14, 26, 6) takes the top six bits of byte 17.
uint32_t TCellFormat::Field(size_t offset, int shift, int width) const
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < kXFBodySize; ++i) value |= uint32_t(body_[offset + i]) << (8 * i);
    uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    return (value >> shift) & mask;
}

void TCellFormat::SetField(size_t offset, int shift, int width, uint32_t value)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4 && offset + i < kXFBodySize; ++i) word |= uint32_t(body_[offset + i]) << (8 * i);
    uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1) << shift;
    // Bits outside the mask go back unchanged, and a value too wide for its field is cut instead
    // of spilling into the neighbour.
    word = (word & ~mask) | ((value << shift) & mask);
    for (size_t i = 0; i < 4 && offset + i < kXFBodySize; ++i) body_[offset + i] = uint8_t(word >> (8 * i));
}

void TCellFormat::SetUsedFlag(uint8_t flag, bool on)
{
    body_[9] = on ? uint8_t(body_[9] | flag) : uint8_t(body_[9] & ~flag);
}

void TCellFormat::SetBorderStyle(size_t offset, int shift, int width, uint8_t value)
{
    SetField(offset, shift, width, value);
    // The 16 bits at offset 10 are the left, right, top and bottom styles together, so clearing
    // one border keeps the flag while another is still set.
    SetUsedFlag(xfUsedBorder, Field(10, 0, 16) != 0 || GetBorderDiagStyle() != 0);
}

// Works from the stored fields, so callers must write theirs first.
void TCellFormat::UpdateAlignmentFlag()
{
    SetUsedFlag(xfUsedAlignment, (GetFormatOptions() & foWrap) || GetHorizAlignment() || GetVertAlignment());
}

void TCellFormat::SetHorizAlignment(uint8_t value)
{
    SetField(6, 0, 3, value);
    UpdateAlignmentFlag();
}

void TCellFormat::SetVertAlignment(uint8_t value)
{
    SetField(6, 4, 3, value);
    UpdateAlignmentFlag();
}

uint8_t TCellFormat::GetFormatOptions() const
{
    return uint8_t((Field(6, 3, 1) ? foWrap : 0) | (Field(8, 4, 1) ? foShrinkToFit : 0));
}

void TCellFormat::SetFormatOptions(uint8_t value)
{
    SetField(6, 3, 1, (value & foWrap) ? 1 : 0);
    SetField(8, 4, 1, (value & foShrinkToFit) ? 1 : 0);
    UpdateAlignmentFlag();
}

int32_t TCellFormat::GetRotation() const
{
    int32_t stored = body_[7];
    // Negative angles are stored as 90 minus the angle: 135 reads as -45. The 255 of vertical text
    // lies outside this range and passes through.
    if (stored >= 91 && stored <= 180) return 90 - stored;
    return stored;
}

void TCellFormat::SetRotation(int32_t value)
{
    uint8_t stored;
    // 255 is tested first, or vertical text would be clamped to 90. So 300 stores 255, 120 stores
    // 90, -45 stores 135 and -120 stores 180.
    if (value >= 255)
        stored = 255;
    else if (value > 90)
        stored = 90;
    else if (value < -90)
        stored = 180;
    else if (value < 0)
        stored = uint8_t(90 - value);
    else
        stored = uint8_t(value);
    body_[7] = stored;
}

void TCellFormat::SetFillPattern(uint8_t value)
{
    SetField(14, 26, 6, value);
    if (value != 0) SetUsedFlag(xfUsedPattern, true);
}

void TCellFormat::SetFillPatternForeColor(uint8_t value)
{
    SetField(18, 0, 7, value);
    // The fore colour must already be stored here, because SetFillPatternBackColor reads it to
    // decide the pattern flag. Colour 64 leaves pattern and back colour alone.
    if (value != kNoColor) {
        SetFillPattern(1);
        SetFillPatternBackColor(9);
    }
}

uint8_t TCellFormat::GetFillPatternBackColor() const
{
    uint8_t color = uint8_t(Field(18, 7, 7));
    return color > kNoColor ? kNoColor : color;
}

void TCellFormat::SetFillPatternBackColor(uint8_t value)
{
    SetField(18, 7, 7, value);
    SetUsedFlag(xfUsedPattern, !(GetFillPatternForeColor() == kNoColor && value == kNoColor));
}

std::u16string TCellFormat::GetNumberFormat() const
{
    if (!owner_) return std::u16string(BuiltInNumberFormat(GetNumberFormatIndex()));
    return owner_->NumberFormats().Text(GetNumberFormatIndex());
}

void TCellFormat::SetNumberFormat(const std::u16string& text)
{
    if (!owner_) throw Exception("CellFormat has no parent");
    if (text.empty()) {
        SetNumberFormatIndex(0);
        return;
    }
    if (text.size() > kMaxNumberFormatLength) throw Exception("Format string more than 255 characthers");
    SetNumberFormatIndex(uint16_t(owner_->NumberFormats().AddOrFind(text)));
}

TXFont& TCellFormat::Font() const
{
    TXFonts* fonts = owner_ ? owner_->Fonts() : nullptr;
    int32_t index = GetFontIndex();
    if (!fonts || index >= fonts->Count())
        throw EXLSError("Cell format " + std::to_string(Index) + " refers to font " + std::to_string(index) +
                        "; the workbook has " + std::to_string(fonts ? fonts->Count() : 0) + " fonts");
    return fonts->Items(index);
}

TCellFormats::TCellFormats(TXFonts* fonts) : fonts_(fonts)
{
    Reset();
}

TCellFormat& TCellFormats::Items(int32_t index)
{
    if (index < 0 || index >= Count())
        throw EListError("Cell format index out of bounds (" + std::to_string(index) + ")");
    return *formats_[size_t(index)];
}

const TCellFormat& TCellFormats::Items(int32_t index) const
{
    return const_cast<TCellFormats*>(this)->Items(index);
}

TCellFormat& TCellFormats::Add()
{
    // Each format has its own heap block, so a reference to it survives growth of the vector and
    // ends when the format is deleted.
    formats_.push_back(std::make_unique<TCellFormat>(this));
    formats_.back()->Index = Count() - 1;
    return *formats_.back();
}

int32_t TCellFormats::Find(const TCellFormat& format) const
{
    // All 20 bytes must match, flags included. Default records 1 and 2 are identical, so looking
    // up record 2 gives 1.
    for (const auto& candidate : formats_)
        if (candidate->SameBody(format)) return candidate->Index;
    return -1;
}

void TCellFormats::Delete(int32_t index)
{
    Items(index);  // checks the index
    formats_.erase(formats_.begin() + index);
    // Index must equal the position again: after deleting 3, the old 4 becomes 3. Indexes held
    // elsewhere are not adjusted here.
    for (int32_t i = index; i < Count(); ++i) formats_[size_t(i)]->Index = i;
    if (index < defaultCount_) --defaultCount_;
}

void TCellFormats::AddDefaults()
{
    if (!formats_.empty()) throw Exception("Add default formats when not empty.");
    for (const TDefaultXF& xf : kDefaultXFs) {
        TCellFormat& format = Add();
        format.Body().fill(0);
        format.SetFontIndex(xf.Font);
        format.SetNumberFormatIndex(xf.Format);
        // Writes the whole word, where SetProtection reaches just the low two bits. GetProtection
        // reads 0xFFF5 as 1, cpLocked.
        format.SetField(4, 0, 16, xf.Protection);
        format.Body()[6] = 0x20;
        format.Body()[9] = xf.Used;
        format.SetField(18, 0, 16, kDefaultFillWord);
    }
}

void TCellFormats::Clear()
{
    formats_.clear();
    numberFormats_.Clear();
    defaultCount_ = 0;
}

void TCellFormats::Reset()
{
    // Clear comes first because AddDefaults throws on a list with entries; the count is taken last
    // so that it covers the new ones.
    Clear();
    numberFormats_.Reset();
    AddDefaults();
    defaultCount_ = Count();
}

void TCellFormats::FinishRead()
{
    for (const auto& format : formats_) format->Font();  // throws for a font index that names no font
    defaultCount_ = Count();
}

void ReadXFRecord(std::span<const uint8_t> data, TExcelVersion version, TCellFormat& format)
{
    TBodyReader reader(data, "XF");
    TXFBody& body = format.Body();
    if (version >= xvExcel97) {
        auto bytes = reader.Bytes(kXFBodySize);
        reader.Check();
        std::copy(bytes.begin(), bytes.end(), body.begin());
        return;
    }
    uint16_t font = reader.Word();
    uint16_t numberFormat = reader.Word();
    uint16_t protection = reader.Word();
    uint16_t alignment = reader.Word();
    uint32_t fill = reader.DWord();
    uint32_t borders = reader.DWord();
    reader.Check();
    // Indent, shrink and the diagonal border are not read from the shorter record and stay 0. The
    // fields are set raw from here on, because the alignment, border and fill setters would alter
    // the flags taken from the record.
    body.fill(0);
    format.SetFontIndex(font);
    format.SetNumberFormatIndex(numberFormat);
    format.SetField(4, 0, 16, protection);
    body[6] = uint8_t(alignment & 0xFF);
    // Orientation 1 becomes 255, vertical text; 3 becomes 180, which GetRotation reports as -90.
    static constexpr uint8_t kOrientationToRotation[] = {0, 255, 90, 180};
    body[7] = kOrientationToRotation[(alignment >> 8) & 3];
    body[9] = uint8_t(((alignment >> 10) & 0x3F) << 2);  // used-attribute flags
    // The version-5 layout: fill and bottom border in the first dword, the other borders in
    // the second.
    format.SetField(18, 0, 7, fill & 0x7F);
    // A first dword of 0x804120C0 gives fore colour 64, back colour 65, pattern 1, bottom style 1
    // and bottom colour 64.
    format.SetField(18, 7, 7, (fill >> 7) & 0x7F);
    format.SetField(14, 26, 6, (fill >> 16) & 0x3F);
    format.SetField(10, 12, 4, (fill >> 22) & 0x07);
    format.SetField(14, 7, 7, (fill >> 25) & 0x7F);
    format.SetField(10, 8, 4, borders & 0x07);
    format.SetField(10, 0, 4, (borders >> 3) & 0x07);
    format.SetField(10, 4, 4, (borders >> 6) & 0x07);
    format.SetField(14, 0, 7, (borders >> 9) & 0x7F);
    format.SetField(12, 0, 7, (borders >> 16) & 0x7F);
    format.SetField(12, 7, 7, (borders >> 23) & 0x7F);
}

}  // namespace ov::xls
