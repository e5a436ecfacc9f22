// Number formats of a file in the form the user's locale writes them.
#include "rubrikant/number_format_locale.h"

#include <gtest/gtest.h>

#include "platform/core/unicode.h"

namespace ov::rubrikant {
namespace {

struct TLocaleCase {
    const char16_t* Code;
    const char16_t* Polish;  // decimal comma, non-breaking space between groups
};

class NumberFormatForLocaleTest : public ::testing::TestWithParam<TLocaleCase> { };

TEST_P(NumberFormatForLocaleTest, OnlyTheSeparatorsOfNumberPartsChange)
{
    const TLocaleCase& c = GetParam();
    EXPECT_EQ(ov::Utf16ToUtf8(NumberFormatForLocale(c.Code, ov::TFormatSettings())), ov::Utf16ToUtf8(c.Polish));
    // Where the locale writes numbers as the file does, nothing changes.
    EXPECT_EQ(NumberFormatForLocale(c.Code, ov::TFormatSettings::English()), std::u16string(c.Code))
        << ov::Utf16ToUtf8(c.Code);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, NumberFormatForLocaleTest,
    ::testing::Values(TLocaleCase {u"#,##0.00", u"#\u00A0##0,00"},
                      TLocaleCase {u"0.00%;[Red]-0.00%", u"0,00%;[Red]-0,00%"},
                      // Every section, not only the first comma and point.
                      TLocaleCase {u"#,##0.00;(#,##0.00);0.0", u"#\u00A0##0,00;(#\u00A0##0,00);0,0"},
                      TLocaleCase {u"DD.MM.YY", u"DD.MM.YY"}, TLocaleCase {u"d.m.yyyy h:mm", u"d.m.yyyy h:mm"},
                      TLocaleCase {u"mm:ss.0", u"mm:ss,0"}, TLocaleCase {u"[h]:mm:ss", u"[h]:mm:ss"},
                      TLocaleCase {u"0.0\" kg.\"", u"0,0\" kg.\""}, TLocaleCase {u"0\\.0", u"0\\.0"},
                      TLocaleCase {u"[$-409]mmmm\\ d\\,\\ yyyy;@", u"[$-409]mmmm\\ d\\,\\ yyyy;@"},
                      TLocaleCase {u"[$$-409]#,##0.00", u"[$$-409]#\u00A0##0,00"},
                      TLocaleCase {u"_(* #,##0_);_(* (#,##0);_(* \"-\"_)",
                                   u"_(* #\u00A0##0_);_(* (#\u00A0##0);_(* \"-\"_)"},
                      TLocaleCase {u"##0.0E+0", u"##0,0E+0"}, TLocaleCase {u"General", u"General"},
                      TLocaleCase {u"@", u"@"}, TLocaleCase {u"", u""}));

TEST(NumberFormatForLocale, ABlankThousandsSeparator)
{
    ov::TFormatSettings settings;
    settings.ThousandSeparator = u' ';
    EXPECT_EQ(NumberFormatForLocale(u"#,##0.00;-#,##0.00", settings), u"# ##0,00;-# ##0,00");
}

}  // namespace
}  // namespace ov::rubrikant
