// Colour names: the sixteen basic web colour keywords and the class library's "cl" identifiers.
#include "platform/core/colour_names.h"

#include "platform/core/unicode.h"

#include <array>

namespace ov {

namespace {

// Translates between colour names and 32-bit colour values by scanning three constant tables from
// the front. Name lookups match without regard to ASCII case and give an empty optional when no
// row fits. The web and plain tables pair a name with its value directly, but a system colour's
// value is a marker plus its row number in kSystemColours, so the order of that table is part of
// the value format. ColourIdentToValue and ColourIdentName cross the plain and system tables in
// opposite directions, and ResolveSystemColour turns a marked value into the RGB of its row. There
// is no mutable state, so calls may come in any order.
struct NamedColour {
    std::string_view name;
    uint32_t value;
};

// In the order the engine's colour table has always listed them.
constexpr std::array<NamedColour, 16> kWebColours = {{
    {"aqua", RgbColour(0x00, 0xFF, 0xFF)},
    {"navy", RgbColour(0x00, 0x00, 0x80)},
    {"black", RgbColour(0x00, 0x00, 0x00)},
    {"blue", RgbColour(0x00, 0x00, 0xFF)},
    {"olive", RgbColour(0x80, 0x80, 0x00)},
    {"purple", RgbColour(0x80, 0x00, 0x80)},
    {"fuchsia", RgbColour(0xFF, 0x00, 0xFF)},
    {"red", RgbColour(0xFF, 0x00, 0x00)},
    {"gray", RgbColour(0x80, 0x80, 0x80)},
    {"silver", RgbColour(0xC0, 0xC0, 0xC0)},
    {"green", RgbColour(0x00, 0x80, 0x00)},
    {"teal", RgbColour(0x00, 0x80, 0x80)},
    {"lime", RgbColour(0x00, 0xFF, 0x00)},
    {"white", RgbColour(0xFF, 0xFF, 0xFF)},
    {"maroon", RgbColour(0x80, 0x00, 0x00)},
    {"yellow", RgbColour(0xFF, 0xFF, 0x00)},
}};

// System colours are 0xFF000000 plus the system's colour number; files written by older
// programs also mark them with 0x80000000, which is read as the same colour.
constexpr uint32_t kSystemBase = 0xFF000000u;
constexpr uint32_t kOldSystemBase = 0x80000000u;

bool IsSystemMarked(uint32_t colour)
{
    // The top byte alone decides: 0xFF00000F and 0x8000000F both count as system colours, while
    // clNone (top byte 0x1F) and clDefault (0x20) do not.
    const uint32_t high = colour & 0xFF000000u;
    return high == kSystemBase || high == kOldSystemBase;
}

// System colour indexes with the RGB values of the classic default desktop scheme.
constexpr std::array<NamedColour, 31> kSystemColours = {{
    {"clScrollBar", RgbColour(0xC8, 0xC8, 0xC8)},
    {"clBackground", RgbColour(0x00, 0x00, 0x00)},
    {"clActiveCaption", RgbColour(0x99, 0xB4, 0xD1)},
    {"clInactiveCaption", RgbColour(0xBF, 0xCD, 0xDB)},
    {"clMenu", RgbColour(0xF0, 0xF0, 0xF0)},
    {"clWindow", RgbColour(0xFF, 0xFF, 0xFF)},
    {"clWindowFrame", RgbColour(0x64, 0x64, 0x64)},
    {"clMenuText", RgbColour(0x00, 0x00, 0x00)},
    {"clWindowText", RgbColour(0x00, 0x00, 0x00)},
    {"clCaptionText", RgbColour(0x00, 0x00, 0x00)},
    {"clActiveBorder", RgbColour(0xB4, 0xB4, 0xB4)},
    {"clInactiveBorder", RgbColour(0xF4, 0xF7, 0xFC)},
    {"clAppWorkSpace", RgbColour(0xAB, 0xAB, 0xAB)},
    {"clHighlight", RgbColour(0x33, 0x99, 0xFF)},
    {"clHighlightText", RgbColour(0xFF, 0xFF, 0xFF)},
    {"clBtnFace", RgbColour(0xF0, 0xF0, 0xF0)},
    {"clBtnShadow", RgbColour(0xA0, 0xA0, 0xA0)},
    {"clGrayText", RgbColour(0x6D, 0x6D, 0x6D)},
    {"clBtnText", RgbColour(0x00, 0x00, 0x00)},
    {"clInactiveCaptionText", RgbColour(0x00, 0x00, 0x00)},
    {"clBtnHighlight", RgbColour(0xFF, 0xFF, 0xFF)},
    {"cl3DDkShadow", RgbColour(0x69, 0x69, 0x69)},
    {"cl3DLight", RgbColour(0xE3, 0xE3, 0xE3)},
    {"clInfoText", RgbColour(0x00, 0x00, 0x00)},
    {"clInfoBk", RgbColour(0xFF, 0xFF, 0xE1)},
    {"", 0},
    {"clHotLight", RgbColour(0x00, 0x66, 0xCC)},
    {"clGradientActiveCaption", RgbColour(0xB9, 0xD1, 0xEA)},
    {"clGradientInactiveCaption", RgbColour(0xD7, 0xE4, 0xF2)},
    {"clMenuHighlight", RgbColour(0x33, 0x99, 0xFF)},
    {"clMenuBar", RgbColour(0xF0, 0xF0, 0xF0)},
}};

// The values in this table are all different, so looking up a name by value has one answer. clNone
// and clDefault have a non-zero top byte, which RgbColour cannot produce, so they never collide
// with a real colour.
constexpr std::array<NamedColour, 22> kPlainIdents = {{
    {"clBlack", RgbColour(0x00, 0x00, 0x00)},
    {"clMaroon", RgbColour(0x80, 0x00, 0x00)},
    {"clGreen", RgbColour(0x00, 0x80, 0x00)},
    {"clOlive", RgbColour(0x80, 0x80, 0x00)},
    {"clNavy", RgbColour(0x00, 0x00, 0x80)},
    {"clPurple", RgbColour(0x80, 0x00, 0x80)},
    {"clTeal", RgbColour(0x00, 0x80, 0x80)},
    {"clGray", RgbColour(0x80, 0x80, 0x80)},
    {"clSilver", RgbColour(0xC0, 0xC0, 0xC0)},
    {"clRed", RgbColour(0xFF, 0x00, 0x00)},
    {"clLime", RgbColour(0x00, 0xFF, 0x00)},
    {"clYellow", RgbColour(0xFF, 0xFF, 0x00)},
    {"clBlue", RgbColour(0x00, 0x00, 0xFF)},
    {"clFuchsia", RgbColour(0xFF, 0x00, 0xFF)},
    {"clAqua", RgbColour(0x00, 0xFF, 0xFF)},
    {"clWhite", RgbColour(0xFF, 0xFF, 0xFF)},
    {"clMoneyGreen", RgbColour(0xC0, 0xDC, 0xC0)},
    {"clSkyBlue", RgbColour(0xA6, 0xCA, 0xF0)},
    {"clCream", RgbColour(0xFF, 0xFB, 0xF0)},
    {"clMedGray", RgbColour(0xA4, 0xA0, 0xA0)},
    {"clNone", 0x1FFFFFFFu},
    {"clDefault", 0x20000000u},
}};

}  // namespace

std::optional<uint32_t> WebColourByName(std::string_view name)
{
    // Only the listed spellings match: "Gray" is found, "grey" is not.
    for (const NamedColour& c : kWebColours)
        if (SameAscii(c.name, name)) return c.value;
    return std::nullopt;
}

std::optional<uint32_t> ColourIdentToValue(std::string_view ident)
{
    for (const NamedColour& c : kPlainIdents)
        if (SameAscii(c.name, ident)) return c.value;
    // The row number becomes the low part of the result, so inserting or moving a row would change
    // the meaning of stored values. For example, clWindow is row 5 and gives 0xFF000005. Rows
    // without a name are passed over so that an empty ident cannot match them.
    for (size_t i = 0; i < kSystemColours.size(); ++i)
        if (!kSystemColours[i].name.empty() && SameAscii(kSystemColours[i].name, ident))
            return kSystemBase | uint32_t(i);
    return std::nullopt;
}

std::optional<uint32_t> ResolveSystemColour(uint32_t colour)
{
    if (!IsSystemMarked(colour)) return colour;
    // Dropping the marker leaves the row number: 0x80000005 becomes 5, the row of clWindow, and
    // resolves to 0xFFFFFF.
    uint32_t index = colour & 0xFFFFFFu;
    if (index >= kSystemColours.size() || kSystemColours[index].name.empty()) return std::nullopt;
    return kSystemColours[index].value;
}

std::optional<std::string_view> ColourIdentName(uint32_t colour)
{
    if (IsSystemMarked(colour)) {
        // Both markings lead to the same name, but converting that name back gives the 0xFF000000
        // form: 0x8000000F becomes "clBtnFace", which becomes 0xFF00000F.
        const uint32_t index = colour & 0xFFFFFFu;
        if (index < kSystemColours.size() && !kSystemColours[index].name.empty()) return kSystemColours[index].name;
        return std::nullopt;
    }
    // All 32 bits are compared, so 0x010000FF is not taken for clRed (0x000000FF).
    for (const NamedColour& c : kPlainIdents)
        if (c.value == colour) return c.name;
    return std::nullopt;
}

}  // namespace ov
