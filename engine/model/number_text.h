// Number texts of list numbering: decimal, Roman numerals and letters.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// Appends the Roman numeral of value (nothing below 1; no upper bound: 4000 is MMMM).
void IntToRoman(int32_t value, bool lowerCase, std::u16string& text);

// The number text of a list number in a NumberMode style: 1 decimal, 2/3 upper/lower Roman,
// 4/5 upper/lower letters (a..z, aa..zz, then again a), 23 decimal with a leading "0";
// every other style gives the empty text.
void FormatNumberByStyle(int32_t value, int32_t style, std::u16string& text);

}  // namespace ov
