// Tests of UTF-8 <-> UTF-16 conversion and case mapping.
#include "platform/core/unicode.h"

#include <gtest/gtest.h>

#include <clocale>

namespace ov {
namespace {

// Checks conversion between UTF-8 and UTF-16, the validity test, and case mapping and comparison
// on top of literals with known results. Malformed input runs through a table in which each row
// must both convert to the listed replacement characters and be reported invalid. The case tests
// lean on Polish letters, which take two bytes in UTF-8 but one unit in UTF-16. The ASCII helpers
// are held to the opposite rule: they must leave those letters alone.
const std::string kPolish = "Zażółć gęślą jaźń";

TEST(Utf8, PolishAndSupplementaryRoundTrip)
{
    const std::string text = kPolish + " \xF0\x9F\x98\x80 \xE2\x82\xAC";  // an emoji and the euro sign
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide.substr(0, 4), u"Zażó");
    // The Polish text has 17 characters of one unit each and a space follows, so the emoji's
    // surrogate pair starts at unit 18.
    EXPECT_EQ(wide.substr(18, 2), std::u16string(u"\xD83D\xDE00"));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_TRUE(IsValidUtf8(text));
}

struct MalformedCase {
    const char* name;
    // Built from a plain literal, so a row cannot hold a zero byte: the string would end there.
    std::string bytes;
    std::u16string expected;
};

class Utf8Malformed : public testing::TestWithParam<MalformedCase> { };

TEST_P(Utf8Malformed, GivesReplacementCharacters)
{
    const MalformedCase& c = GetParam();
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected) << c.name;
    EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.name;
}

// The expected count follows one rule. A sequence that is correct so far but cut off gives a
// single replacement: E2 82 before "x" gives one. Where the second byte can never follow the lead,
// each byte is replaced separately: ED A0 80 gives three, since A0 after ED would encode a
// surrogate. Tests are named by index because the descriptions contain spaces, which test names
// may not.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Malformed,
    testing::Values(MalformedCase {"truncated two-byte at end", "a\xC5", u"a\uFFFD"},
                    MalformedCase {"truncated three-byte then ASCII", "\xE2\x82x", u"\uFFFDx"},
                    MalformedCase {"truncated four-byte", "\xF0\x9F\x98", u"\uFFFD"},
                    MalformedCase {"lone continuation bytes", "\x80\xBF", u"\uFFFD\uFFFD"},
                    MalformedCase {"overlong slash C0 AF", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    MalformedCase {"overlong three-byte NUL", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"overlong four-byte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"encoded low surrogate", "\xED\xBF\xBFz", u"\uFFFD\uFFFD\uFFFDz"},
                    MalformedCase {"invalid bytes FE FF", "\xFE\xFF", u"\uFFFD\uFFFD"},
                    MalformedCase {"five-byte form", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"six-byte form", "\xFC\x84\x80\x80\x80\x80",
                                   u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"F5 lead", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    MalformedCase {"bad byte between good text", "\xC5\xBC\xFF\xC5\x82", u"\u017C\uFFFD\u0142"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Utf8, RealReplacementCharacterAndLimitsAreValid)
{
    // This is U+FFFD itself, properly encoded, so finding it in converted text does not prove that
    // the input was malformed.
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));  // U+10FFFF
    EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF"));  // U+D7FF, just below the surrogates
    EXPECT_EQ(Utf8ToUtf16("\xF4\x8F\xBF\xBF"), std::u16string(u"\xDBFF\xDFFF"));
    // The explicit length keeps the zero byte inside the string; a zero is valid UTF-8.
    EXPECT_TRUE(IsValidUtf8(std::string("a\0b", 3)));
}

TEST(Utf16, LoneSurrogatesBecomeReplacement)
{
    // DC00 followed by D83D is a low half before a high one, so they form no pair and are replaced
    // separately.
    const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00, 0xD83D};
    // The literal is split before "b" because b is a hex digit and would be taken into the escape.
    EXPECT_EQ(Utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CaseMapping, PolishLettersBothWays)
{
    EXPECT_EQ(ToUpperUtf8(kPolish), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(ToLowerUtf8("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), "zażółć gęślą jaźń");
    EXPECT_EQ(ToUpper(u"ąćęłńóśźż"), u"ĄĆĘŁŃÓŚŹŻ");
    EXPECT_EQ(ToLower(u"ĄĆĘŁŃÓŚŹŻ"), u"ąćęłńóśźż");
    EXPECT_EQ(ToUpperChar(u'ł'), u'Ł');
    EXPECT_EQ(ToLowerChar(u'Ж'), u'ж');
    EXPECT_EQ(ToUpperChar(u'1'), u'1');
    EXPECT_EQ(ToUpperChar(0xD800), 0xD800);  // surrogates are left alone
}

TEST(CaseMapping, SimpleMappingKeepsLength)
{
    // "ß" has only a full (two-letter) upper case; the simple mapping leaves it.
    EXPECT_EQ(ToUpper(u"ß"), u"ß");
    EXPECT_EQ(ToUpper(u"\xD83D\xDE00"), std::u16string(u"\xD83D\xDE00"));
}

TEST(CaseMapping, DoesNotFollowTheProcessLocale)
{
    // Copied at once, since a later setlocale call may overwrite the text the pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ToUpperUtf8("żółw"), "ŻÓŁW");
    EXPECT_TRUE(SameTextUtf8("ŻÓŁW", "żółw"));
    // The locale belongs to the whole process, so leaving it changed would affect tests that run
    // afterwards.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(SameText, ComparesIgnoringCase)
{
    EXPECT_TRUE(SameTextUtf8("Zażółć", "ZAŻÓŁĆ"));
    EXPECT_TRUE(SameTextUtf8("", ""));
    EXPECT_FALSE(SameTextUtf8("Zażółć", "Zazolc"));
    EXPECT_FALSE(SameTextUtf8("abc", "abcd"));
    // Compared by raw bytes the sign would be the opposite, as "a" (0x61) lies above "A" (0x41);
    // ignoring case, C before D decides.
    EXPECT_LT(CompareTextUtf8("abc", "ABD"), 0);
    // The first letters are equal without case; then Ó (U+00D3) outranks O (U+004F), before length
    // matters.
    EXPECT_GT(CompareTextUtf8("ŁÓDŹ", "łod"), 0);
    EXPECT_EQ(CompareTextUtf8("Łódź", "ŁÓDŹ"), 0);
}

TEST(AsciiHelpers, OnlyAsciiLettersChangeCaseAndOnlyHexDigitsHaveValues)
{
    // Bytes of UTF-8 letters and of code-page letters stay as they are: keywords and format
    // names never match through them.
    EXPECT_EQ(LowerAscii("RTF-Codepage=1250,ŻÓŁW\xC0"), "rtf-codepage=1250,ŻÓŁw\xC0");
    EXPECT_EQ(LowerAscii(""), "");
    EXPECT_TRUE(SameAscii("-OnlyBody", "-onlybody"));
    EXPECT_FALSE(SameAscii("ŻÓŁW", "żółw"));
    // The rows include the neighbours of the valid ranges: "/" and ":" enclose the digits, "@"
    // precedes "A", and "g" follows "f". The input is a 32-bit integer so that negative values can
    // be passed too, including a byte above 0x7F where char is signed.
    const struct {
        int32_t c;
        int32_t value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'f', 15},  {'g', -1},       {'G', -1},
                 {'/', -1}, {':', -1}, {'@', -1}, {-1, -1},  {0xC6, -1}, {char(0xE6), -1}};
    for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
    // Value and table must be inverse to each other: "b" gives 11, and entry 11 is "b".
    EXPECT_EQ(kHexDigitsLower[HexDigitValue('b')], 'b');
}

}  // namespace
}  // namespace ov
