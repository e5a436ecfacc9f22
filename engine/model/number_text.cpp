// Number texts of list numbering: decimal, Roman numerals and letters.
#include "engine/model/number_text.h"

#include <array>
#include <string_view>

namespace ov {

namespace {

// Turns a list number into its text without any state of its own. FormatNumberByStyle empties the
// text and picks the conversion by mode, and the Roman one walks a table of values while the
// others build a new string. Text around the number is added by the caller.
struct RomanRow {
    int32_t value;
    std::u16string_view upper;
    std::u16string_view lower;
};

// Values must fall from row to row, with pairs such as 4 and 9 as rows of their own: with 1 ahead
// of 4, 4 would become IIII.
constexpr std::array<RomanRow, 13> kRoman = {{
    {1000, u"M", u"m"},
    {900, u"CM", u"cm"},
    {500, u"D", u"d"},
    {400, u"CD", u"cd"},
    {100, u"C", u"c"},
    {90, u"XC", u"xc"},
    {50, u"L", u"l"},
    {40, u"XL", u"xl"},
    {10, u"X", u"x"},
    {9, u"IX", u"ix"},
    {5, u"V", u"v"},
    {4, u"IV", u"iv"},
    {1, u"I", u"i"},
}};

std::u16string Decimal(int32_t value)
{
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string Letters(int32_t value, bool upper)
{
    // 702 is 26 single letters plus 26 * 26 pairs, so 703 starts again at a.
    int32_t v = (value - 1) % 702 + 1;  // truncating, so values below 1 give no letters
    char16_t a = upper ? u'A' : u'a';
    if (v >= 1 && v <= 26) return std::u16string(1, char16_t(a + v - 1));
    if (v >= 27 && v <= 702) {
        std::u16string s;
        // For 28 the first letter is 27 / 26 - 1 = 0 and the second 27 % 26 = 1: "ab".
        s.push_back(char16_t(a + (v - 1) / 26 - 1));
        s.push_back(char16_t(a + (v - 1) % 26));
        return s;
    }
    return {};
}

}  // namespace

void IntToRoman(int32_t value, bool lowerCase, std::u16string& text)
{
    for (const RomanRow& row : kRoman) {
        while (value >= row.value) {
            text.append(lowerCase ? row.lower : row.upper);
            value -= row.value;
        }
    }
}

void FormatNumberByStyle(int32_t value, int32_t style, std::u16string& text)
{
    text.clear();
    switch (style) {
    case 1:
        text = Decimal(value);
        break;
    case 2:
        IntToRoman(value, false, text);
        break;
    case 3:
        IntToRoman(value, true, text);
        break;
    case 4:
        text = Letters(value, true);
        break;
    case 5:
        text = Letters(value, false);
        break;
    case 23:
        text = u"0" + Decimal(value);
        break;
    default:
        break;
    }
}

}  // namespace ov
