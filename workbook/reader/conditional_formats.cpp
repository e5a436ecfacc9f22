// TConditionalFormats: a sheet's conditional formats, from CONDFMT records and their CF records.
#include "workbook/reader/conditional_formats.h"

#include "workbook/reader/body_reader.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/xls_palette.h"

#include <algorithm>

namespace ov::xls {

namespace {

// Formatting flags of a CF record: which blocks follow its 12-byte head, in this order.
constexpr uint32_t cfNumber = 1u << 25;
constexpr uint32_t cfFont = 1u << 26;
constexpr uint32_t cfAlignment = 1u << 27;
constexpr uint32_t cfBorder = 1u << 28;
constexpr uint32_t cfPattern = 1u << 29;
constexpr uint32_t cfProtection = 1u << 30;
// In the flag word at 10: the number format is a user format given by its text.
constexpr uint16_t cfUserNumber = 0x0001;

// Byte offsets into the 118-byte font block. The three NotSet fields work in reverse: a set bit
// there means the matching attribute is left alone.
constexpr size_t kFontHeight = 64;
constexpr size_t kFontStyle = 68;
constexpr size_t kFontWeight = 72;
constexpr size_t kFontEscapement = 74;
constexpr size_t kFontUnderline = 76;
constexpr size_t kFontColor = 80;
constexpr size_t kFontStyleNotSet = 88;
constexpr size_t kFontEscapementNotSet = 92;
constexpr size_t kFontUnderlineNotSet = 96;
constexpr size_t kFontIndex = 116;
// Marks a height or colour in the font block that the condition does not set.
constexpr uint32_t kNotSet = 0xFFFFFFFF;

// Indexed by TXUnderline, so the order must match that enum: xulSingleAccount is 3 and gives 0x21.
constexpr uint8_t kUnderlineCodes[] = {0, 1, 2, 0x21, 0x22};

// Assembles the value byte by byte, lowest first, so neither host byte order nor the alignment of
// p matters.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Set32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// Bit fields of the blocks: shift and width within the 32-bit value at offset.
uint32_t Bits(const uint8_t* block, size_t offset, int shift, int width)
{
    return (Get32(block + offset) >> shift) & ((1u << width) - 1);
}

// Replaces one field and keeps the other bits of the 32-bit value. With shift 10 and width 6 the
// mask is 0xFC00, so value 1 is stored as 0x0400. Bits of value beyond the width are dropped.
void SetBits(uint8_t* block, size_t offset, int shift, int width, uint32_t value)
{
    uint32_t mask = ((1u << width) - 1) << shift;
    Set32(block + offset, (Get32(block + offset) & ~mask) | ((value << shift) & mask));
}

// Style and colour fields of the border block, sides 0 left, 1 right, 2 top, 3 bottom.
constexpr int kBorderStyleShift[] = {0, 4, 8, 12};
// Left and right fill bits 0 to 13, top and bottom bits 16 to 29. The shifts are not a plain
// multiple of 7 because bits 14 and 15 belong to no side.
constexpr int kBorderColorShift[] = {0, 7, 16, 23};

std::u16string FormulaText(TFormulaHandler& handler, const std::vector<uint8_t>& formula)
{
    if (formula.empty()) return {};
    return handler.DecodeFormula(formula, formula.size());
}

}  // namespace

// Starts with nothing set: height and colour hold kNotSet, the NotSet fields are filled, and
// weight 400 reads as not bold. Present stays false until a setter or ReadCF changes it.
TCondFmtFont::TCondFmtFont()
{
    SetDWord(kFontHeight, kNotSet);
    SetDWord(kFontColor, kNotSet);
    SetWord(kFontWeight, 400);
    SetDWord(kFontStyleNotSet, 0x9A);
    SetDWord(kFontEscapementNotSet, 1);
    SetDWord(kFontUnderlineNotSet, 1);
    SetWord(kFontIndex, 1);
}

uint32_t TCondFmtFont::DWord(size_t at) const
{
    return Get32(Block.data() + at);
}

void TCondFmtFont::SetDWord(size_t at, uint32_t value)
{
    Set32(Block.data() + at, value);
}

void TCondFmtFont::SetWord(size_t at, uint16_t value)
{
    Block[at] = uint8_t(value);
    Block[at + 1] = uint8_t(value >> 8);
}

uint8_t TCondFmtFont::GetColor() const
{
    uint32_t color = DWord(kFontColor);
    return color == kNotSet ? 64 : uint8_t(color & 0xFF);
}

void TCondFmtFont::SetColor(uint8_t color)
{
    // Setting the colour it already has changes nothing, not even Present. Otherwise 64 is stored
    // as kNotSet, which GetColor turns back into 64, and other values keep their low 7 bits.
    if (color == GetColor()) return;
    SetDWord(kFontColor, color == 64 ? kNotSet : uint32_t(color & 0x7F));
    Present = true;
}

TXFontStyles TCondFmtFont::GetFontStyle() const
{
    TXFontStyles style = 0;
    uint32_t bits = DWord(kFontStyle);
    if (bits & 0x02) style |= xfsItalic;
    if (bits & 0x80) style |= xfsStrikeOut;
    // Bold has no bit of its own in the style word; it is read from the weight, with 700 as the
    // threshold.
    if (Word(kFontWeight) >= 700) style |= xfsBold;
    return style;
}

void TCondFmtFont::SetFontStyle(TXFontStyles style)
{
    if (style == GetFontStyle()) return;
    uint32_t bits = 0;
    // Begins with every style marked as not set, then clears the mark of each requested one.
    // Italic with strikeout gives bits 0x82 and notSet 0x18.
    uint32_t notSet = 0x9A;
    if (style & xfsItalic) {
        bits |= 0x02;
        notSet &= ~0x02u;
    }
    if (style & xfsStrikeOut) {
        bits |= 0x80;
        notSet &= ~0x80u;
    }
    SetDWord(kFontStyle, bits);
    SetDWord(kFontStyleNotSet, notSet);
    SetWord(kFontWeight, (style & xfsBold) ? 700 : 400);
    Present = true;
}

uint32_t TCondFmtFont::GetHeight20() const
{
    uint32_t height = DWord(kFontHeight);
    return height == kNotSet ? 0 : height;
}

void TCondFmtFont::SetHeight20(uint32_t height)
{
    if (height == GetHeight20()) return;
    // Zero is the caller's form of "not set", so it is stored as kNotSet and GetHeight20 returns 0
    // again.
    SetDWord(kFontHeight, height == 0 ? kNotSet : height);
    Present = height != 0;
}

void TCondFmtFont::SetEscapment(TXSubSuperscript value)
{
    if (value == GetEscapment()) return;
    SetWord(kFontEscapement, value);
    // Clearing the NotSet field makes the new value count, even when that value is xssNone.
    SetDWord(kFontEscapementNotSet, 0);
    Present = true;
}

TXUnderline TCondFmtFont::GetUnderline() const
{
    // Maps the stored code back to its table position, which is the enum value: 0x22 is found at
    // 4, xulDoubleAccount. A code outside the table reads as xulNone.
    uint8_t code = Block[kFontUnderline];
    for (size_t i = 0; i < std::size(kUnderlineCodes); ++i)
        if (kUnderlineCodes[i] == code) return TXUnderline(i);
    return xulNone;
}

void TCondFmtFont::SetUnderline(TXUnderline value)
{
    // The upper limit keeps the index within the five-entry code table.
    if (value == GetUnderline() || value > xulDoubleAccount) return;
    Block[kFontUnderline] = kUnderlineCodes[value];
    SetDWord(kFontUnderlineNotSet, 0);
    Present = true;
}

// Gives all four sides colour 64; the styles stay 0 and no side is marked as used.
TCondFmtBorder::TCondFmtBorder()
{
    for (int side = 0; side < 4; ++side) SetBits(Block.data(), 4, kBorderColorShift[side], 7, 64);
}

uint8_t TCondFmtBorder::GetStyle(int side) const
{
    // The mask keeps the table index within 0 to 3, so side 5 is treated as side 1.
    return uint8_t(Bits(Block.data(), 0, kBorderStyleShift[side & 3], 4));
}

void TCondFmtBorder::SetStyle(int side, uint8_t style)
{
    side &= 3;
    if (style != GetStyle(side)) SetBits(Block.data(), 0, kBorderStyleShift[side], 4, style);
    // The flag is refreshed even when the style is unchanged, because ReadCF sets the flags from
    // the record's flag bits and not from the styles.
    bool used = style != 0;
    switch (side) {
    case 0:
        LeftUsed = used;
        break;
    case 1:
        RightUsed = used;
        break;
    case 2:
        TopUsed = used;
        break;
    default:
        BottomUsed = used;
        break;
    }
}

uint8_t TCondFmtBorder::GetColor(int side) const
{
    return uint8_t(ClampColorIndex(int32_t(Bits(Block.data(), 4, kBorderColorShift[side & 3], 7))));
}

void TCondFmtBorder::SetColor(int side, uint8_t color)
{
    // Changes the colour bits only; whether the side is used depends on SetStyle or ReadCF.
    SetBits(Block.data(), 4, kBorderColorShift[side & 3], 7, color);
}

uint8_t TCondFmtPattern::GetFillPattern() const
{
    // The fill pattern takes bits 10 to 15 of the block, the fore colour bits 16 to 22 and the
    // back colour bits 23 to 29.
    return uint8_t(Bits(Block.data(), 0, 10, 6));
}

void TCondFmtPattern::SetFillPattern(uint8_t pattern)
{
    PatternUsed = pattern != 0;
    SetBits(Block.data(), 0, 10, 6, PatternUsed ? pattern : 0);
}

uint8_t TCondFmtPattern::GetForeColor() const
{
    uint32_t color = Bits(Block.data(), 0, 16, 7);
    // A stored 0 means no colour and is reported as 64, so callers see the same value for "none"
    // as in the font.
    return color == 0 ? 64 : uint8_t(ClampColorIndex(int32_t(color)));
}

void TCondFmtPattern::SetForeColor(uint8_t color)
{
    // Both 0 and 64 mean no colour. They are stored as 0, which GetForeColor reports as 64.
    ForeColorUsed = color != 0 && color != 64;
    SetBits(Block.data(), 0, 16, 7, ForeColorUsed ? color : 0);
}

uint8_t TCondFmtPattern::GetBackColor() const
{
    uint32_t color = Bits(Block.data(), 0, 23, 7);
    return color == 0 ? 64 : uint8_t(ClampColorIndex(int32_t(color)));
}

void TCondFmtPattern::SetBackColor(uint8_t color)
{
    BackColorUsed = color != 0 && color != 64;
    SetBits(Block.data(), 0, 23, 7, BackColorUsed ? color : 0);
}

// A new condition compares the cell value (kind 1) with coEqual (3). The flags 0x3FFFFF set the
// "not used" bits that ReadCF tests and leave the block bits 25 to 30 clear, so no formatting
// block is announced. The handler is kept by pointer and must outlive the condition.
TCondFmtData::TCondFmtData(TFormulaHandler& handler) : handler_(&handler)
{
    Head[0] = 1;
    Head[1] = 3;
    Set32(Head.data() + 6, 0x3FFFFF);
}

uint32_t TCondFmtData::Flags() const
{
    return Get32(Head.data() + 6);
}

std::u16string TCondFmtData::Formula1() const
{
    // Decodes the tokens anew on each call; the text is not cached.
    return FormulaText(*handler_, Formula1Tokens);
}

std::u16string TCondFmtData::Formula2() const
{
    return FormulaText(*handler_, Formula2Tokens);
}

// Walks the record in its fixed order: head, the blocks its flags announce, then both formulas.
// Each block must be consumed or skipped even if its content is not kept, or everything after it
// would be read from the wrong place. Parts are stored as they are read, so an error midway leaves
// the earlier ones already replaced.
void TCondFmtData::ReadCF(std::span<const uint8_t> data)
{
    TBodyReader body(data, "CF");
    std::span<const uint8_t> head = body.Bytes(Head.size());
    body.Check();
    std::copy(head.begin(), head.end(), Head.begin());
    uint32_t flags = Flags();
    uint16_t length1 = uint16_t(Head[2] | (Head[3] << 8));
    uint16_t length2 = uint16_t(Head[4] | (Head[5] << 8));
    uint16_t moreFlags = uint16_t(Head[10] | (Head[11] << 8));
    if (flags & cfNumber) {
        // A built-in format is its index (2 bytes); a user format a block that counts itself.
        if (moreFlags & cfUserNumber) {
            uint16_t size = body.Word();
            body.Check();
            // The size includes its own two bytes, so a block of size 10 has 8 left to skip. Below
            // 2 the unsigned subtraction would wrap around.
            if (size < 2) body.Fail("number format block of " + std::to_string(size) + " bytes");
            body.Skip(size - 2u);
        } else {
            body.Skip(2);
        }
    }
    if (flags & cfFont) {
        std::span<const uint8_t> block = body.Bytes(FmtFont.Block.size());
        body.Check();
        std::copy(block.begin(), block.end(), FmtFont.Block.begin());
        FmtFont.Present = true;
    }
    if (flags & cfAlignment) body.Skip(8);
    if (flags & cfBorder) {
        std::span<const uint8_t> block = body.Bytes(FmtBorder.Block.size());
        body.Check();
        std::copy(block.begin(), block.end(), FmtBorder.Block.begin());
        // These flag bits are inverted: a set bit means the record leaves that side alone. The
        // pattern bits 16 to 18 below work the same way.
        FmtBorder.LeftUsed = !(flags & (1u << 10));
        FmtBorder.RightUsed = !(flags & (1u << 11));
        FmtBorder.TopUsed = !(flags & (1u << 12));
        FmtBorder.BottomUsed = !(flags & (1u << 13));
    }
    if (flags & cfPattern) {
        std::span<const uint8_t> block = body.Bytes(FmtPattern.Block.size());
        body.Check();
        std::copy(block.begin(), block.end(), FmtPattern.Block.begin());
        FmtPattern.PatternUsed = !(flags & (1u << 16));
        FmtPattern.ForeColorUsed = !(flags & (1u << 17));
        FmtPattern.BackColorUsed = !(flags & (1u << 18));
    }
    if (flags & cfProtection) body.Skip(2);
    std::span<const uint8_t> formula1 = body.Bytes(length1);
    std::span<const uint8_t> formula2 = body.Bytes(length2);
    // Checked before either assignment, so a record too short for its formulas leaves the previous
    // tokens in place.
    body.Check();
    Formula1Tokens.assign(formula1.begin(), formula1.end());
    Formula2Tokens.assign(formula2.begin(), formula2.end());
}

TCondFmtData& TConditionalFormat::Condition(int32_t index)
{
    // Any index other than 0 or 1 selects the third condition; there is no range check.
    return index == 0 ? Condition1 : index == 1 ? Condition2 : Condition3;
}

bool TConditionalFormat::Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const
{
    return Areas.Intersects(col1, row1, col2, row2);
}

// Like the other area operations here, this works on Areas alone and leaves the conditions and
// their formula tokens unchanged.
void TConditionalFormat::CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    Areas.CopyAreas(col1, row1, col2, row2, dCol, dRow);
}

void TConditionalFormat::DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    Areas.DeleteArea(col1, row1, col2, row2);
}

void TConditionalFormat::ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    Areas.ClipToArea(col1, row1, col2, row2);
}

void TConditionalFormat::OffsetAreas(int32_t dCol, int32_t dRow)
{
    Areas.OffsetAreas(dCol, dRow);
}

void TConditionalFormat::MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    Areas.MoveAreas(col1, row1, col2, row2, dCol, dRow);
}

TConditionalFormat& TConditionalFormats::Add()
{
    // Each format is a separate heap object, so the returned reference stays valid when the vector
    // grows, until Clear.
    items_.push_back(std::make_unique<TConditionalFormat>(handler_));
    return *items_.back();
}

void TConditionalFormats::ReadCONDFMT(TXLSStream& stream, std::span<const uint8_t> data)
{
    TBodyReader body(data, "CONDFMT");
    uint16_t cfCount = body.Word();
    body.SetPosition(12);
    uint16_t refCount = body.Word();
    // A trial read of all the 8-byte ranges: with 3 of them the data must reach byte 38. A short
    // record thus fails before Add puts a format in the list.
    body.Bytes(size_t(refCount) * 8);
    body.Check();
    TConditionalFormat& format = Add();
    // Goes back to the first range, just after the count at 12, to read them for real.
    body.SetPosition(14);
    for (uint16_t i = 0; i < refCount; ++i) {
        std::span<const uint8_t> ref = body.Bytes(8);
        format.Areas.AddRef8(std::span<const uint8_t, 8>(ref.data(), 8));
    }
    if (cfCount < 1 || cfCount > 3) throw Exception("Bad number of CF records.");
    TXLSRecord record;
    for (uint16_t i = 0; i < cfCount; ++i) {
        // Peeking leaves a record of another kind unread in the stream when the exception is
        // thrown.
        if (stream.PeekRecordId() != BIFF_CF) throw Exception("Excpected record missing: CF");
        stream.ReadRecord(record, true);
        format.Condition(i).ReadCF(record.Data);
        // Raised only after ReadCF returns, so if a later record fails the count covers just the
        // conditions read completely.
        format.ConditionCount = i + 1;
    }
}

void TCondFmtData::SetFormula1(std::u16string_view text)
{
    Formula1Tokens = text.empty() ? std::vector<uint8_t>() : handler_->EncodeFormula(text, 0, 1024);
    // The length is stored low byte first, as ReadCF expects it: 300 bytes of tokens give 0x2C and
    // 0x01. It must change together with the tokens.
    Head[2] = uint8_t(Formula1Tokens.size());
    Head[3] = uint8_t(Formula1Tokens.size() >> 8);
}

void TCondFmtData::SetFormula2(std::u16string_view text)
{
    Formula2Tokens = text.empty() ? std::vector<uint8_t>() : handler_->EncodeFormula(text, 0, 1024);
    // The second formula's length has its own bytes, 4 and 5; an empty text sets both to 0.
    Head[4] = uint8_t(Formula2Tokens.size());
    Head[5] = uint8_t(Formula2Tokens.size() >> 8);
}

}  // namespace ov::xls
