// TXFont and TXFonts: the fonts of a workbook that cell formats and string runs refer to.
#include "workbook/reader/xls_font.h"

#include "platform/core/unicode.h"
#include "workbook/reader/body_reader.h"
#include "workbook/reader/flagged_string.h"

namespace ov::xls {

namespace {

// Column legend: screen colour as COLORREF (0x00BBGGRR), palette index.
struct TColorMapEntry {
    TColorRef Color;
    int32_t Index;
};

// These answers are fixed and do not depend on the palette's current contents. Purple gives 36,
// although a search of the default palette would stop at 20, the first entry of that colour.
constexpr TColorMapEntry kScreenColors[] = {
    {0x000000, 8},  // black
    {0x000080, 16},  // maroon
    {0x0000FF, 10},  // red
    {0x008000, 17},  // green
    {0x008080, 19},  // olive
    {0x00FF00, 11},  // lime
    {0x00FFFF, 13},  // yellow
    {0x800000, 18},  // navy
    {0x800080, 36},  // purple
    {0x808000, 49},  // teal
    {0x808080, 55},  // grey
    {0xC0C0C0, 22},  // silver
    {0xFF0000, 12},  // blue
    {0xFF00FF, 33},  // fuchsia
    {0xFFFF00, 15},  // aqua
};

// Underline is left out because TXFont keeps it in a field of its own, not as a style bit.
uint8_t ScreenStyle(const TScreenFont& font)
{
    return uint8_t((font.Bold ? fsBold : 0) | (font.Italic ? fsItalic : 0) | (font.StrikeOut ? fsStrikeOut : 0));
}

}  // namespace

int32_t ScreenColorToIndex(TColorRef color, const TXLSPalette& palette)
{
    for (const TColorMapEntry& entry : kScreenColors)
        if (entry.Color == color) return entry.Index;
    // White is not in the map and comes through here; the default palette yields 9 for it.
    return NearestPaletteIndex(palette, color);
}

void TXFont::SetSize(int32_t points)
{
    if (points >= 1) Size20 = points * 20;
}

void TXFont::AssignAttributes(const TXFont& other)
{
    Name = other.Name;
    Charset = other.Charset;
    Family = other.Family;
    Color = other.Color;
    Size20 = other.Size20;
    Style = other.Style;
    SubSuperScript = other.SubSuperScript;
    Underline = other.Underline;
}

bool TXFont::Equals(const TXFont& other) const
{
    // A flagged font does not even equal itself, so Find never returns one.
    if (NeverEqual || other.NeverEqual) return false;
    // Index and UseCount are left out, so a detached font can match one in the list.
    return Charset == other.Charset && Family == other.Family && Color == other.Color && Size20 == other.Size20 &&
        Style == other.Style && SubSuperScript == other.SubSuperScript && Underline == other.Underline &&
        ToLower(Name) == ToLower(other.Name);
}

bool TXFont::EqualsScreenFont(const TScreenFont& font, const TXLSPalette& palette) const
{
    // Unlike Equals, the name must match in case too, and Family is not compared. Sizes are
    // compared in twentieths, so a font of 210 (10.5 points) matches no whole point size.
    return Charset == font.Charset && Name == font.Name && Size20 == font.Size * 20 && Style == ScreenStyle(font) &&
        Color == ScreenColorToIndex(font.Color, palette) && SubSuperScript == 0 && Underline < 2 &&
        (Underline == 1) == font.Underline;
}

void TXFont::AssignScreenFont(const TScreenFont& font, const TXLSPalette& palette)
{
    Charset = font.Charset;
    Family = 2;
    // The map and the palette search both give indices from 8 to 63, so the cast to a byte loses
    // nothing.
    Color = uint8_t(ScreenColorToIndex(font.Color, palette));
    Name = font.Name;
    Size20 = font.Size * 20;
    Style = ScreenStyle(font);
    SubSuperScript = 0;
    Underline = font.Underline ? 1 : 0;
}

TXFonts::TXFonts()
{
    Reset();
}

TXFont& TXFonts::Items(int32_t index)
{
    if (index < 0 || index >= Count()) throw EListError("Font index out of bounds (" + std::to_string(index) + ")");
    return *fonts_[size_t(index)];
}

const TXFont& TXFonts::Items(int32_t index) const
{
    // Shares the bounds check; the other overload changes nothing itself, so the cast does not
    // break constness.
    return const_cast<TXFonts*>(this)->Items(index);
}

TXFont& TXFonts::Add()
{
    // Fonts are held by pointer, so references handed out survive the vector's growth and end only
    // when their font is deleted or the list is cleared.
    fonts_.push_back(std::make_unique<TXFont>());
    fonts_.back()->Index = Count() - 1;
    return *fonts_.back();
}

int32_t TXFonts::Find(const TXFont& font) const
{
    // The first match wins: after Reset the five fonts are equal, so a default font gives 0.
    for (const auto& candidate : fonts_)
        if (candidate->Equals(font)) return candidate->Index;
    return -1;
}

int32_t TXFonts::FindOrAdd(const TXFont& font)
{
    int32_t index = Find(font);
    if (index >= 0) return index;
    TXFont& added = Add();
    // Copies attributes only, so the new entry keeps the Index from Add and starts unflagged. A
    // NeverEqual font passed in therefore adds another entry on each call.
    added.AssignAttributes(font);
    return added.Index;
}

int32_t TXFonts::FindOrAddTFont(const TScreenFont& font, const TXLSPalette& palette)
{
    // NeverEqual is tested here because EqualsScreenFont does not look at it.
    for (const auto& candidate : fonts_)
        if (!candidate->NeverEqual && candidate->EqualsScreenFont(font, palette)) return candidate->Index;
    TXFont& added = Add();
    added.AssignScreenFont(font, palette);
    return added.Index;
}

void TXFonts::Delete(int32_t index)
{
    Items(index);  // checks the index
    fonts_.erase(fonts_.begin() + index);
    // Keeps each Index equal to its position: deleting 2 of six fonts turns 3, 4 and 5 into 2, 3
    // and 4. Indices stored outside the list are not adjusted here.
    for (int32_t i = index; i < Count(); ++i) fonts_[size_t(i)]->Index = i;
    // Removing a font from the fixed part shrinks it, so the boundary stays before the same font.
    if (index < fixedCount_) --fixedCount_;
}

void TXFonts::Clear()
{
    fonts_.clear();
    fixedCount_ = 0;
}

void TXFonts::Reset()
{
    Clear();
    for (int i = 0; i < 5; ++i) Add();
    fixedCount_ = Count();
}

void TXFonts::FinishRead()
{
    fixedCount_ = Count();
}

namespace {

// BIFF2 (0x0031) and BIFF3/BIFF4 (0x0231) fonts: height, option flags (bit 0 bold, bit 1
// italic, bit 2 underline, bit 3 strike-out), a colour index from BIFF3 on, then the name as
// a count byte and 8-bit characters. Family and character set are not stored.
void ReadOldFontRecord(TBodyReader& reader, TExcelVersion version, TXFont& font)
{
    uint16_t height = reader.Word();
    uint16_t options = reader.Word();
    // BIFF2 has no colour word here; reading one would swallow the name length. Its fonts get 8,
    // the same index a new TXFont has.
    uint16_t color = version >= xvExcel30 ? reader.Word() : 8;
    uint8_t nameLength = reader.Byte();
    std::u16string name = WidenBytes(reader.Bytes(nameLength));
    reader.Check();
    // Assigned only after Check, so a damaged record leaves the font as it was. Family and Charset
    // keep the values the caller's font had.
    font.Size20 = height;
    font.Style = uint8_t((options & 1 ? fsBold : 0) | (options & 2 ? fsItalic : 0) | (options & 8 ? fsStrikeOut : 0));
    font.Underline = options & 4 ? 1 : 0;
    // An index that does not fit a byte becomes 0 instead of being cut: 300 would otherwise turn
    // into 44.
    font.Color = color < 256 ? uint8_t(color) : 0;
    font.Name = std::move(name);
}

}  // namespace

void ReadFontRecord(std::span<const uint8_t> data, TExcelVersion version, TXFont& font)
{
    TBodyReader reader(data, "FONT");
    if (version < xvExcel50) {
        ReadOldFontRecord(reader, version, font);
        return;
    }
    uint16_t height = reader.Word();
    uint16_t options = reader.Word();
    uint16_t color = reader.Word();
    uint16_t weight = reader.Word();
    uint16_t escapement = reader.Word();
    uint8_t underline = reader.Byte();
    uint8_t family = reader.Byte();
    uint8_t charset = reader.Byte();
    reader.Skip(1);
    uint8_t nameLength = reader.Byte();
    std::u16string name;
    if (version >= xvExcel97) {
        uint8_t option = reader.Byte();
        bool wide = option & 1;
        // The length counts characters, so a wide name of 5 takes 10 bytes.
        auto chars = reader.Bytes(wide ? size_t(nameLength) * 2 : nameLength);
        name = wide ? Utf16LEBytesToWide(chars) : WidenBytes(chars);
    } else {
        name = WidenBytes(reader.Bytes(nameLength));
    }
    reader.Check();
    font.Size20 = height;
    // Bold comes from the weight in this layout, not from option bit 0 as in the older records;
    // 700 is the lowest weight that counts.
    font.Style = uint8_t((weight >= 700 ? fsBold : 0) | (options & 2 ? fsItalic : 0) | (options & 8 ? fsStrikeOut : 0));
    font.Color = color < 256 ? uint8_t(color) : 0;
    font.SubSuperScript = uint8_t(escapement);
    font.Underline = underline;
    font.Family = family;
    font.Charset = charset;
    font.Name = std::move(name);
}

}  // namespace ov::xls
