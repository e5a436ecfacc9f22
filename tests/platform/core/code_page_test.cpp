// Tests of the Windows code-page conversions.
#include "platform/core/code_page.h"

#include "platform/core/exception.h"
#include "platform/core/unicode.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Converts text between UTF-16 and numbered code pages in both directions and compares exact
// bytes, so a wrong table entry shows up even where a round trip would hide it. The cases go from
// single-byte pages through best-fit replacement to double-byte pages, UTF-8 and the ISO parts.
// They end with the lookups that say which pages exist and how charsets map to them. This phrase
// holds the Polish letters in both cases and is shared by the 1250 and ISO 8859-2 tests.
const std::u16string kPolishUnits = u"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";

TEST(CodePage, PolishRoundTripIn1250)
{
    // Preset to the opposite of the expected result, so a conversion that never writes the flag
    // fails the test.
    bool usedDefault = true;
    const std::string bytes = Utf16ToCodePage(kPolishUnits, 1250, &usedDefault);
    EXPECT_FALSE(usedDefault);
    // ż, ó, ł and ć as Windows-1250 writes them.
    EXPECT_EQ(bytes.substr(0, 7), "Za\xBF\xF3\xB3\xE6 ");
    // "Zażółć " takes seven bytes and the g is at index 7, so the slice from 8 begins at ę.
    EXPECT_EQ(bytes.substr(8, 5), "\xEA\x9Cl\xB9 ");  // ę, ś and ą
    EXPECT_EQ(CodePageToUtf16(bytes, 1250), kPolishUnits);
    // CP_ACP is the Polish desktop's code page.
    EXPECT_EQ(Utf16ToCodePage(kPolishUnits, CP_ACP), bytes);
    EXPECT_EQ(CodePageToUtf16(bytes, CP_ACP), kPolishUnits);
}

TEST(CodePage, EveryByteOf1252RoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string text = CodePageToUtf16(all, 1252);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0x80], u'€');
    EXPECT_EQ(text[0x9C], u'œ');
    // Windows-1252 assigns no character to these five bytes. They decode to the control character
    // of the same value, which lets the encoder below give the same byte back.
    for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(text[undefined], undefined);
    bool usedDefault = true;
    EXPECT_EQ(Utf16ToCodePage(text, 1252, &usedDefault), all);
    EXPECT_FALSE(usedDefault);
}

TEST(CodePage, EverySingleBytePageRoundTrips)
{
    // For all 256 bytes to survive, each byte needs a character of its own within the page. Two
    // bytes decoding to one character could not both be restored.
    for (const uint32_t codePage :
         {874u, 1250u, 1251u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 10000u, 28591u, 28592u, 28595u, 28605u}) {
        std::string all;
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
        const std::u16string text = CodePageToUtf16(all, codePage);
        ASSERT_EQ(text.size(), 256u) << codePage;
        EXPECT_EQ(Utf16ToCodePage(text, codePage), all) << codePage;
    }
}

// Byte 0xEC is the combining acute accent in 1258, so two bytes give two units and not the single
// letter á.
TEST(CodePage, CombiningPagesDecodeBytePerCharacter)
{
    // 1258 has combining tone marks; Windows does not merge them into the letter before.
    EXPECT_EQ(CodePageToUtf16("a\xEC", 1258), std::u16string(u"a\u0301"));
}

// One row of the table below. The flag is false when a plain look-alike letter was found and true
// once a '?' had to be written.
struct BestFitCase {
    std::u16string text;
    uint32_t codePage;
    std::string expected;
    bool usedDefault;
};

class BestFit : public testing::TestWithParam<BestFitCase> { };

TEST_P(BestFit, GivesPlainLetterOrQuestionMark)
{
    const BestFitCase& c = GetParam();
    // Starts as the opposite of the expected flag, so the call itself must set it in either
    // direction.
    bool usedDefault = !c.usedDefault;
    EXPECT_EQ(Utf16ToCodePage(c.text, c.codePage, &usedDefault), c.expected);
    EXPECT_EQ(usedDefault, c.usedDefault);
}

// The Macintosh row splits its literal after \xD4 because a hex escape takes in every hex digit
// that follows, and the letter a is one.
INSTANTIATE_TEST_SUITE_P(
    Table, BestFit,
    testing::Values(BestFitCase {u"Zażółć gęślą jaźń", 1252, "Zaz\xF3lc gesla jazn", false},  // ó is in 1252
                    BestFitCase {u"ŁĄKA", 1252, "LAKA", false},
                    BestFitCase {u"Àà", 1250, "Aa", false},  // grave accents are not in 1250
                    BestFitCase {u"„x” – y", 874, "\"x\x94 \x96 y", false},  // 874 lacks the low quote
                    BestFitCase {u"‘a’ — b", 10000,
                                 "\xD4"
                                 "a\xD5 \xD1 b",
                                 false},
                    BestFitCase {u"‛a‟", 1252, "'a\"", false},  // quotes 1252 lacks
                    BestFitCase {u"ＡＢ１", 1250, "AB1", false},  // full-width forms
                    BestFitCase {u"日本", 1250, "??", true},
                    BestFitCase {u"ą\U0001F600", 1250, "\xB9?", true},  // one '?' per surrogate pair
                    BestFitCase {std::u16string(u"x\xD800y"), 1252, "x?y", true},  // a lone surrogate
                    BestFitCase {u"Ж", 1252, "?", true}));

TEST(CodePage, DoubleByteLeadBytesOf932)
{
    for (int b = 0; b < 256; ++b) {
        // The gap between the two ranges matters: 0xA1 to 0xDF are half-width katakana, which are
        // complete characters in one byte.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(932, static_cast<uint8_t>(b)), lead) << b;
    }
    EXPECT_FALSE(IsDBCSLeadByte(1250, 0x81));
    EXPECT_TRUE(IsDBCSLeadByte(936, 0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(949, 0x80));
}

TEST(CodePage, DoubleBytePagesRoundTrip)
{
    // Mixes two-byte kanji with one-byte half-width katakana, so the decoder has to change width
    // within one string.
    const std::u16string japanese = u"日本語のテキスト ｶﾀｶﾅ";
    const std::string bytes = Utf16ToCodePage(japanese, 932);
    EXPECT_EQ(bytes.substr(0, 4), "\x93\xFA\x96\x7B");
    EXPECT_EQ(CodePageToUtf16(bytes, 932), japanese);
    EXPECT_EQ(CodePageToUtf16(Utf16ToCodePage(u"中文", 936), 936), u"中文");
    EXPECT_EQ(CodePageToUtf16(Utf16ToCodePage(u"한국어", 949), 949), u"한국어");
    EXPECT_EQ(CodePageToUtf16(Utf16ToCodePage(u"中文", 950), 950), u"中文");
}

TEST(CodePage, DamagedDoubleByteText)
{
    // A lead byte cut off at the end, and one followed by a byte that cannot trail it.
    EXPECT_EQ(CodePageToUtf16("a\x93", 932), u"a\uFFFD");
    // The line feed cannot be a second byte, so only the lead byte is replaced and the line feed
    // is kept. The literal is split because b would be read as another hex digit.
    EXPECT_EQ(CodePageToUtf16("\x93\x0A"
                              "b",
                              932),
              u"\uFFFD\nb");
}

TEST(CodePage, Utf8IsACodePageToo)
{
    bool usedDefault = true;
    EXPECT_EQ(Utf16ToCodePage(u"łódź", CP_UTF8, &usedDefault), "łódź");
    EXPECT_FALSE(usedDefault);
    // C5 82 is a complete ł, while FF occurs nowhere in valid UTF-8 and becomes one replacement
    // character.
    EXPECT_EQ(CodePageToUtf16("\xC5\x82\xFF", CP_UTF8), u"ł\uFFFD");
}

TEST(CodePage, IsoPartsUnderTheirWindowsNumbers)
{
    // Polish in ISO 8859-2 differs from 1250 in ś, ź, ą (and their capitals).
    const std::string latin2 = Utf16ToCodePage(kPolishUnits, 28592);
    // Same slice as in the 1250 test: ę is EA in both pages, but ś is B6 instead of 9C and ą is B1
    // instead of B9.
    EXPECT_EQ(latin2.substr(8, 5), "\xEA\xB6l\xB1 ");  // ę, ś and ą
    EXPECT_EQ(CodePageToUtf16(latin2, 28592), kPolishUnits);
    struct Case {
        uint32_t codePage;
        char byte;
        char16_t character;
    };
    // The page number is 28590 plus the ISO 8859 part, so 28592 is part 2 and 28605 is part 15.
    // Part 12 was never published, hence the check after the loop.
    const Case cases[] = {
        {28591, '\xE9', u'é'}, {28592, '\xB3', u'ł'}, {28593, '\xA1', u'Ħ'}, {28594, '\xA2', u'ĸ'},
        {28595, '\xB0', u'А'}, {28596, '\xC7', u'ا'}, {28597, '\xC1', u'Α'}, {28598, '\xE0', u'א'},
        {28599, '\xD0', u'Ğ'}, {28600, '\xA1', u'Ą'}, {28601, '\xA1', u'ก'}, {28603, '\xD9', u'Ł'},
        {28604, '\xA1', u'Ḃ'}, {28605, '\xA4', u'€'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageToUtf16(std::string(1, c.byte), c.codePage), std::u16string(1, c.character)) << c.codePage;
        EXPECT_EQ(Utf16ToCodePage(std::u16string(1, c.character), c.codePage), std::string(1, c.byte)) << c.codePage;
    }
    EXPECT_FALSE(IsCodePageSupported(28602));
}

TEST(CodePage, SupportedPages)
{
    for (const uint32_t codePage : {0u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                                    1257u, 1258u, 10000u, 65001u})
        EXPECT_TRUE(IsCodePageSupported(codePage)) << codePage;
    EXPECT_FALSE(IsCodePageSupported(12345));
    // An unknown page throws in both directions; it does not fall back to the default page.
    EXPECT_THROW(CodePageToUtf16("a", 12345), EEncodingError);
    EXPECT_THROW(Utf16ToCodePage(u"a", 12345), EEncodingError);
}

TEST(CodePage, Charsets)
{
    // Several charsets share a page: 1 and 238 both give 1250. Charset 2 gives 0, which is CP_ACP,
    // and 100, which Windows does not define, falls back to 1252.
    const std::pair<uint8_t, uint32_t> table[] = {{0, 1252},   {1, 1250},   {2, 0},      {77, 10000}, {128, 932},
                                                  {129, 949},  {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
                                                  {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                                                  {222, 874},  {238, 1250}, {255, 1252}, {100, 1252}};
    for (const auto& [charset, codePage] : table) EXPECT_EQ(CharsetToCodePage(charset), codePage) << int(charset);
    // The way back has to pick one charset per page: 1250 gives 238 rather than 1, and 1252 gives
    // 0 rather than 255. Pages without a charset give DEFAULT_CHARSET.
    EXPECT_EQ(CodePageToCharset(1250), 238);
    EXPECT_EQ(CodePageToCharset(1252), 0);
    EXPECT_EQ(CodePageToCharset(932), 128);
    EXPECT_EQ(CodePageToCharset(437), DEFAULT_CHARSET);
    EXPECT_EQ(CodePageToCharset(CP_ACP), DEFAULT_CHARSET);
}

}  // namespace
}  // namespace ov
