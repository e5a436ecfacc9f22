// Tests of the engine tables: charsets, code pages, entities, hex, hash, units, case.
#include "engine/model/engine_tables.h"

#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"

namespace ov {
namespace {

// Checks the conversion functions against fixed pairs of input and result. The tests use no
// fixture and share no state, so they can run in any order. Besides ordinary values the tables
// hold the edges: unknown keys, malformed digits, numbers out of range and zero sizes, where the
// functions answer with a fallback or a special value.
TEST(EngineTables, CharsetToCodePageTable)
{
    struct Case {
        int32_t charset;
        uint32_t page;
    };
    // Charsets without an entry, such as 300 and -1, fall back to 1252.
    for (Case c : {Case {0, 1252},
                   {1, 1252},
                   {2, 1252},
                   {255, 1252},
                   {238, 1250},
                   {300, 1252},
                   {-1, 1252},
                   {128, 932},
                   {204, 1251},
                   {222, 874},
                   {186, 1257}}) {
        EXPECT_EQ(wptables::CharsetToCodePage(c.charset), c.page) << c.charset;
    }
}

TEST(EngineTables, CodePageToCharsetTable)
{
    struct Case {
        uint32_t page;
        int32_t charset;
    };
    // In this direction there is no fallback: a page without a charset gives -1.
    for (Case c : {Case {1250, 238}, {1252, 0}, {437, -1}, {0, -1}, {1251, 204}, {950, 136}})
        EXPECT_EQ(wptables::CodePageToCharset(c.page), c.charset) << c.page;
}

TEST(EngineTables, CodePageTextRoundTripsPolish)
{
    std::u16string wide;
    StringToWideCP(1250, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF", wide);  // ąćęłńóśźż in 1250
    EXPECT_EQ(wide, u"ąćęłńóśźż");
    std::string bytes;
    WideToStringCP(1250, u"Zażółć", bytes);
    EXPECT_EQ(bytes, "Za\xBF\xF3\xB3\xE6");
}

TEST(EngineTables, CodePageZeroKeepsBytesAndLowBytes)
{
    std::u16string wide;
    StringToWideCP(0,
                   "\xB9"
                   "a",
                   wide);
    // Page 0 maps byte B9 to U+00B9, whereas page 1250 above makes it ą.
    EXPECT_EQ(wide, std::u16string(u"\u00B9a"));
    std::string bytes;
    WideToStringCP(0, u"\u0105a", bytes);  // ą keeps its low byte 0x05
    EXPECT_EQ(bytes,
              std::string("\x05"
                          "a"));
}

TEST(EngineTables, CharactersOutsideThePageBecomeQuestionMarksOrBestFit)
{
    std::string bytes;
    WideToStringCP(1250, u"\u4E2D", bytes);
    EXPECT_EQ(bytes, "?");
}

TEST(EngineTables, DecodeHTMLEntityCases)
{
    struct Case {
        const char* name;
        int32_t code;
    };
    // Malformed digits give 0, while unknown names and numbers above 0x10FFFF give -1. AElig and
    // aelig differ by case, yet AELIG still finds 198. The names euro and trade give their
    // positions in code page 1252, 128 and 153, not their Unicode values.
    for (Case c : {Case {"#233", 233},
                   {"#x41", 65},
                   {"#X4a", 74},
                   {"#12a", 0},
                   {"#", 0},
                   {"#x", 0},
                   {"#1114111", 0x10FFFF},
                   {"#1114112", -1},
                   {"#x110000", -1},
                   {"#99999999999999999999", -1},
                   {"AElig", 198},
                   {"AELIG", 198},
                   {"aelig", 230},
                   {"euro", 128},
                   {"8364", 128},
                   {"nbsp", 160},
                   {"yuml", 255},
                   {"copy", 169},
                   {"trade", 153},
                   {"frasl", 47},
                   {"nosuch", -1},
                   {"", -1}})
        EXPECT_EQ(DecodeHTMLEntity(c.name), c.code) << c.name;
}

TEST(EngineTables, HexPairs)
{
    EXPECT_EQ(HexPairToByte('4', 'a'), 0x4A);
    EXPECT_EQ(HexPairToByte('F', 'f'), 0xFF);
    EXPECT_EQ(HexPairToByte('g', '0'), 255);
    uint8_t dest[4] = {};
    // Reading starts at character 2, past "xx", and writing at dest[1]; the result is the number
    // of bytes written.
    EXPECT_EQ(HexPairsToBytes("xx0102zz03", 2, dest, 10, 1), 2);  // stops at "zz"
    EXPECT_EQ(dest[1], 1);
    EXPECT_EQ(dest[2], 2);
    // Six pairs are offered and ten allowed, but dest has room for four.
    EXPECT_EQ(HexPairsToBytes("010203040506", 0, dest, 10, 0), 4);  // stops at the end of dest
    EXPECT_EQ(HexPairsToBytes("0102", -1, dest, 1, 0), 0);
}

TEST(EngineTables, HexTextToStreamReplacesContent)
{
    TMemoryStream s;
    // Five digits make two pairs, 48 and 69; the single digit left over is dropped.
    s.WriteBuffer("48692", 5);
    EXPECT_TRUE(HexTextToStream(s));
    ASSERT_EQ(s.GetSize(), 2);
    EXPECT_EQ(s.Memory()[0], 'H');
    EXPECT_EQ(s.Memory()[1], 'i');
    EXPECT_EQ(s.GetPosition(), 0);
    TMemoryStream bad;
    bad.WriteBuffer("41 42", 5);
    EXPECT_FALSE(HexTextToStream(bad));
    // The byte decoded before the space stays in the stream although the call fails.
    EXPECT_EQ(bad.GetSize(), 1);
}

TEST(EngineTables, Base64Digits)
{
    EXPECT_EQ(Base64DigitValue('A'), 0);
    EXPECT_EQ(Base64DigitValue('z'), 51);
    EXPECT_EQ(Base64DigitValue('9'), 61);
    EXPECT_EQ(Base64DigitValue('/'), 63);
    EXPECT_EQ(Base64DigitValue('='), -1);
}

TEST(EngineTables, HashBytes16)
{
    EXPECT_EQ(HashBytes16("abc", 3), 0x8822);
    EXPECT_EQ(HashBytes16("a", 1), 0x61);
}

TEST(EngineTables, UnitConversions)
{
    // 1440 / 2.54 is 566.93, rounded to 567.
    EXPECT_EQ(CmToTwips(1.0), 567);
    EXPECT_EQ(InchToTwips(1.0), 1440);
    EXPECT_EQ(InchToTwips(0.5 / 1440.0), 0);  // half a twip rounds to the even 0
    EXPECT_EQ(InchToTwips(1.5 / 1440.0), 2);
    // Too large a result is clamped to the highest int32_t.
    EXPECT_EQ(InchToTwips(1e12), 2147483647);
    EXPECT_DOUBLE_EQ(TwipsToInch(720), 0.5);
    EXPECT_NEAR(TwipsToCm(567), 1.0001, 1e-4);
}

TEST(EngineTables, ScaleToFit)
{
    int32_t w = 200, h = 100;
    // The factor is old size over new: 200 / 100 = 2, so the height becomes 100 / 2 = 50.
    EXPECT_FLOAT_EQ(ScaleToFit(w, h, 100, 100), 2.0f);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    w = 10, h = 40;
    // The larger ratio decides: 10 / 100 = 0.1 against 40 / 80 = 0.5, so the width is 10 / 0.5 =
    // 20.
    EXPECT_FLOAT_EQ(ScaleToFit(w, h, 100, 80), 0.5f);  // scaled up
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 80);
    w = 0, h = 5;
    // A zero side leaves both sizes alone and gives the factor 1.
    EXPECT_FLOAT_EQ(ScaleToFit(w, h, 100, 100), 1.0f);
    EXPECT_EQ(h, 5);
}

TEST(EngineTables, UpperCaseChar)
{
    EXPECT_EQ(UpperCaseChar(u'a', false), u'A');
    // Without the flag é stays as it is, although ł is still converted.
    EXPECT_EQ(UpperCaseChar(u'\u00e9', false), u'\u00e9');
    EXPECT_EQ(UpperCaseChar(u'\u00e9', true), u'\u00c9');
    EXPECT_EQ(UpperCaseChar(u'ł', false), u'Ł');
}

TEST(EngineTables, MulDivRoundsHalvesAwayFromZero)
{
    // 50 * 255 / 100 is 127.5, which goes to 128, and the negative one to -128.
    EXPECT_EQ(MulDiv(50, 255, 100), 128);
    EXPECT_EQ(MulDiv(-50, 255, 100), -128);
    // Division by zero is answered with -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
}  // namespace ov
