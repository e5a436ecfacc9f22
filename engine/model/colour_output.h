// Colour texts that the engine writes: attribute texts and HTML/CSS output.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// The class library's colour text: an identifier such as "clRed" when the value has one,
// else "$" and eight hexadecimal digits (blue, green, red from high to low). ColorFromText
// reads both back.
std::string ColorToText(uint32_t colour);

// "transparent" for the undefined colour, the name of one of the sixteen HTML 4 colours,
// else "#rrggbb" in lower-case hexadecimal (system colours resolved first).
std::string ColorToHTML(uint32_t colour);

// A number with two decimals and "." as decimal point, whatever the locale.
std::string FloatToCSS(double value);
// Twips as inches with two decimals and "in": 720 gives "0.50in".
std::string TwipsToCSSInches(int32_t twips);
// A length for CSS that reads back as the same twips: inches where two decimals hold it
// exactly (multiples of 72 twips), else points (every twip is 0.05 pt).
std::string TwipsToCSSLength(int32_t twips);

}  // namespace ov
