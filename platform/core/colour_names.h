// Colour names: the sixteen basic web colour keywords and the class library's "cl" identifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ov {

// A colour is 32 bits with red in the low byte, green in the next and blue in the third.
constexpr uint32_t RgbColour(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// The sixteen basic colour keywords (aqua ... yellow), compared without regard to ASCII case.
std::optional<uint32_t> WebColourByName(std::string_view name);

// Identifiers such as "clRed" or "clBtnFace", compared without regard to ASCII case. Plain
// colours give their RGB value; system colours give their 0x80000000-based constant; "clNone"
// gives 0x1FFFFFFF and "clDefault" 0x20000000.
std::optional<uint32_t> ColourIdentToValue(std::string_view ident);

// Resolves a system colour constant (0x80000000 | index) to the RGB value of the classic
// default scheme; any other value comes back unchanged. An unknown index gives nothing.
std::optional<uint32_t> ResolveSystemColour(uint32_t colour);

}  // namespace ov
