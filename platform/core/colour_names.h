// Colour names: the sixteen basic web colour keywords and the class library's "cl" identifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ov {

// A colour is 32 bits with red in the low byte, green in the next and blue in the third.
constexpr uint32_t RgbColour(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// The sixteen basic colour keywords (aqua ... yellow), compared without regard to ASCII case.
std::optional<uint32_t> WebColourByName(std::string_view name);

// Identifiers such as "clRed" or "clBtnFace", compared without regard to ASCII case. Plain
// colours give their RGB value; system colours 0xFF000000 plus their number (clBtnFace is
// 0xFF00000F); "clNone" gives 0x1FFFFFFF and "clDefault" 0x20000000.
std::optional<uint32_t> ColourIdentToValue(std::string_view ident);

// Resolves a system colour (0xFF000000 | number, or the older 0x80000000 | number) to the RGB
// value of the classic default scheme; any other value comes back unchanged. An unknown
// number gives nothing.
std::optional<uint32_t> ResolveSystemColour(uint32_t colour);

// The "cl" identifier of a named plain colour, clNone, clDefault or a system colour (either
// marking); nothing for any other value. The inverse of ColourIdentToValue.
std::optional<std::string_view> ColourIdentName(uint32_t colour);

}  // namespace ov
