// Colour texts: parsing colour words and hex forms, and shading a colour towards white.
#pragma once

#include <cstdint>
#include <string_view>

namespace ov {

// The value that means "no colour set".
inline constexpr uint32_t kUndefinedColor = 0x1FFFFFFF;

// Colour of a text ("red", "#FF0000", "$000000FF", "clRed"); red is the low byte. Texts come
// from files, so anything that is not a colour gives kUndefinedColor; this never throws.
uint32_t ColorFromText(std::string_view text);

// Each channel c becomes 255 - MulDiv(percent, 255 - c, 100): 100 keeps the colour, 0 gives
// white. Percent is clamped to 0..100; system colours are resolved first; white and values
// that are no colour come back unchanged.
uint32_t ShadeColor(uint32_t rgb, int32_t percent);

}  // namespace ov
