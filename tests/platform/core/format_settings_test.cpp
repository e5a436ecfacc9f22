/*
 * Checks number and money texts in both directions under two sets of settings: the
 * default-constructed ones, whose texts are Polish, and those from English(). FloatToText runs
 * through a table of doubles with both expected spellings, and TextToFloat then reads good and bad
 * texts as well as what FloatToText wrote. The last tests change single fields of the settings and
 * watch the currency text and the array row separator follow.
 */
#include "platform/core/format_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ov {
namespace {

struct FloatCase {
    double Value;
    const char16_t* Polish;
    const char16_t* English;
};

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// comes out as 0.3. The exponent form starts at 1e15, which needs sixteen digits, and below
// 0.0001. Negative zero loses its sign.
TEST(FormatSettings, FloatToTextWritesFifteenDigitsInTheGeneralForm)
{
    const TFormatSettings polish;
    const TFormatSettings english = TFormatSettings::English();
    const FloatCase cases[] = {
        {0, u"0", u"0"},
        {-0.0, u"0", u"0"},
        {0.5, u"0,5", u"0.5"},
        {-2.5, u"-2,5", u"-2.5"},
        {0.1 + 0.2, u"0,3", u"0.3"},
        {1.0 / 3, u"0,333333333333333", u"0.333333333333333"},
        {100000000000000.0, u"100000000000000", u"100000000000000"},
        {1e15, u"1E+15", u"1E+15"},
        {1e20, u"1E+20", u"1E+20"},
        {123456789012345678.0, u"1,23456789012346E+17", u"1.23456789012346E+17"},
        {0.0001, u"0,0001", u"0.0001"},
        {1e-5, u"1E-5", u"1E-5"},
        {-2.5e-300, u"-2,5E-300", u"-2.5E-300"},
        {65535, u"65535", u"65535"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(FloatToText(c.Value, polish), c.Polish) << c.Value;
        EXPECT_EQ(FloatToText(c.Value, english), c.English) << c.Value;
    }
    EXPECT_EQ(FloatToText(std::nan(""), polish), u"NAN");
    EXPECT_EQ(FloatToText(-INFINITY, polish), u"-INF");
}

TEST(FormatSettings, TextToFloatTakesOnlyTheSettingsDecimalSeparator)
{
    const TFormatSettings polish;
    const TFormatSettings english = TFormatSettings::English();
    double value = 7;
    EXPECT_TRUE(TextToFloat(u"1,5", value, polish));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(TextToFloat(u" -2,5E3 ", value, polish));
    EXPECT_EQ(value, -2500);
    EXPECT_TRUE(TextToFloat(u"+,25", value, polish));
    EXPECT_EQ(value, 0.25);
    EXPECT_TRUE(TextToFloat(u"1.5e-2", value, english));
    EXPECT_EQ(value, 0.015);
    // A value no bad text spells, so the loop can see that a failed read leaves the output as it
    // was.
    value = 7;
    for (const char16_t* bad : {u"1.5", u"", u" ", u"abc", u"1 000", u"1,5,", u"E5", u"1E", u",", u"1e400", u"--1"}) {
        EXPECT_FALSE(TextToFloat(bad, value, polish))
            << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
        EXPECT_EQ(value, 7);
    }
    // What FloatToText writes reads back to the same number.
    for (double number : {1.0 / 7, -1e-200, 123456.789, 1e300}) {
        double back = 0;
        ASSERT_TRUE(TextToFloat(FloatToText(number, polish), back, polish));
        // Fifteen digits can be off by up to 5 parts in 1e15 of the number, so equality would be
        // too strict here.
        EXPECT_NEAR(back, number, std::fabs(number) * 1e-14);
    }
}

TEST(FormatSettings, CurrencyToTextPlacesTheCurrencyAsTheSettingsSay)
{
    const TFormatSettings polish;
    EXPECT_EQ(CurrencyToText(1234.5, polish), u"1\u00A0234,50 zł");
    EXPECT_EQ(CurrencyToText(-1234.5, polish), u"-1\u00A0234,50 zł");
    // The amount is rounded to two decimals before its sign is chosen, so no "-0,00" appears.
    EXPECT_EQ(CurrencyToText(-0.001, polish), u"0,00 zł");
    EXPECT_EQ(CurrencyToText(1234567, polish, 0), u"1\u00A0234\u00A0567 zł");
    const TFormatSettings english = TFormatSettings::English();
    EXPECT_EQ(CurrencyToText(1234.5, english), u"$1,234.50");
    EXPECT_EQ(CurrencyToText(-3, english), u"-$3.00");
    TFormatSettings brackets = english;
    // Format 0 puts a negative amount in brackets in place of the minus sign.
    brackets.NegCurrFormat = 0;
    EXPECT_EQ(CurrencyToText(-3, brackets), u"($3.00)");
}

TEST(FormatSettings, ArrayRowsAreSeparatedByWhatTheListSeparatorLeaves)
{
    TFormatSettings settings;
    settings.ListSeparator = u',';
    EXPECT_EQ(settings.ArrayRowSeparator(), u';');
    settings.ListSeparator = u';';
    EXPECT_EQ(settings.ArrayRowSeparator(), u'|');
}

}  // namespace
}  // namespace ov
