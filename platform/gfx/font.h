// TFont, the font description a canvas draws and measures with, and TTextMetric, its metrics.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/code_page.h"  // DEFAULT_CHARSET, the one definition both layers use
#include "platform/gfx/color.h"

namespace ov {

// Font character sets, as documents and the font tables store them.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t EASTEUROPE_CHARSET = 238;

// Font styles, a bit set.
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

// A font as a value. Height is in logical units of the canvas: a negative height is the
// character height (the em, without internal leading), a positive one the cell height
// (ascent + descent), 0 the backend's default size. Size is in points and converts through
// PixelsPerInch, which the canvas that owns the font sets to its vertical resolution.
struct TFont {
    std::string Name = "Arial";  // UTF-8 face name
    int32_t Height = -13;  // 10 points at 96 pixels per inch
    TFontStyles Style = 0;
    uint8_t Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;  // the text colour
    int32_t PixelsPerInch = 96;

    bool operator==(const TFont&) const = default;

    // Points, rounded: -Height * 72 / PixelsPerInch (a positive height gives a negative size).
    int32_t Size() const;
    // Height := -round(points * PixelsPerInch / 72).
    void SetSize(int32_t points);
    bool IsBold() const { return (Style & fsBold) != 0; }
    bool IsItalic() const { return (Style & fsItalic) != 0; }
};

// Control characters (U+0000..U+001F and U+007F..U+009F) have no glyph: canvases give them
// no width and draw nothing for them.
constexpr bool IsControlChar(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The metrics of the canvas's current font, in logical units. tmHeight = tmAscent + tmDescent;
// tmInternalLeading is the part of tmHeight above the character height (accent room);
// tmExternalLeading is the extra space the font suggests between lines.
struct TTextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 400;  // 400 normal, 700 bold
    uint8_t tmItalic = 0;
    uint8_t tmCharSet = ANSI_CHARSET;  // SYMBOL_CHARSET for a symbol font

    bool operator==(const TTextMetric&) const = default;
};

}  // namespace ov
