// TFormatSettings: the regional settings numbers and formula texts are written and read with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// The separators, currency format and ANSI code page that texts shown to the user follow.
// Callers own an object and hand it to whatever formats or parses; nothing here reads the C
// library's locale, so results never change with the process environment. The defaults are
// those of a Polish desktop.
struct TFormatSettings {
    char16_t DecimalSeparator = u',';
    char16_t ThousandSeparator = u'\u00A0';
    // Between day, month and year where a date format puts a bare "/".
    char16_t DateSeparator = u'.';
    // Between function arguments and array elements; the union operator of formulas too.
    char16_t ListSeparator = u';';
    std::u16string CurrencyString = u"zł";
    // Place of the currency string for positive amounts: 0 "zł1", 1 "1zł", 2 "zł 1", 3 "1 zł".
    uint8_t CurrencyFormat = 3;
    // Form of negative amounts, 0..15 as the system's regional settings number them
    // (0 "(zł1)", 1 "-zł1", ... 8 "-1 zł", ... 15 "(1 zł)").
    uint8_t NegCurrFormat = 8;
    uint8_t CurrencyDecimals = 2;
    // The code page of 8-bit texts whose file names none.
    uint32_t AnsiCodePage = 1250;

    // Settings with "." decimals, "," lists and no thousands grouping, as formula texts in
    // English use them.
    static TFormatSettings English();

    // Separates the rows of an array constant: ";" beside a "," list separator, "|" beside
    // a ";" one (and beside any other).
    char16_t ArrayRowSeparator() const;
};

// The number in the general format with up to 15 significant digits, the settings' decimal
// separator, no grouping; an exponent ("1E+20", "1E-5") when the decimal exponent is below
// -4 or 15 and over. NaN and infinities give "NAN", "INF" and "-INF".
std::u16string FloatToText(double value, const TFormatSettings& settings);

// Parses a whole text (blanks around it allowed) as [sign]digits[separator digits][E[sign]
// digits] with the settings' decimal separator; false, leaving value alone, for anything
// else (grouping separators included).
bool TextToFloat(std::u16string_view text, double& value, const TFormatSettings& settings);

// The amount rounded to decimals places (the settings' CurrencyDecimals when below 0), grouped
// by the thousands separator and placed with the currency string as CurrencyFormat and
// NegCurrFormat say.
std::u16string CurrencyToText(double value, const TFormatSettings& settings, int32_t decimals = -1);

}  // namespace ov
