// Tests of flagged strings, the name hash and the palette helpers.
#include "workbook/reader/flagged_string.h"

#include "platform/core/exception.h"
#include "workbook/reader/xls_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(FlaggedString, ReadBothForms)
{
    // In the 8-bit form each byte becomes the code unit of the same value, so 0xB3 reads as
    // U+00B3.
    EXPECT_EQ(ReadFlaggedString(Bytes {0, 'A', 0xB3, 'c'}, 3), u"A\u00B3c");
    // In the wide form the low byte comes first: 0x7C, 0x01 reads as U+017C. The count is in
    // characters, so 2 takes four bytes after the option byte.
    EXPECT_EQ(ReadFlaggedString(Bytes {1, 0x7C, 0x01, 'b', 0}, 2), u"\u017Cb");
    EXPECT_EQ(ReadFlaggedString(Bytes {0}, 0), u"");
    // An unknown option byte reads 8-bit characters.
    EXPECT_EQ(ReadFlaggedString(Bytes {5, 'x', 'y'}, 2), u"xy");
}

TEST(FlaggedString, TooShortSourcesFailWithCounts)
{
    struct Case {
        Bytes Source;
        uint32_t Count;
        const char* Message;
    };
    // The byte counts in the messages leave out the option byte: in the last row 2 wide characters
    // need 4 bytes and 3 follow the option. The first row shows that even a count of 0 needs an
    // option byte.
    const Case cases[] = {
        {Bytes {}, 0, "String expected; found no option byte"},
        {Bytes {0, 'a'}, 2, "String of 2 characters needs 2 bytes; found 1"},
        {Bytes {1, 'a', 0, 'b'}, 2, "String of 2 characters needs 4 bytes; found 3"},
    };
    for (const Case& c : cases) {
        try {
            ReadFlaggedString(c.Source, c.Count);
            ADD_FAILURE() << "no exception for " << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_THROW(MakeFlaggedString(c.Source, c.Count), Exception);
    }
}

TEST(FlaggedString, MakeWideAndFlaggedToWideRoundTrip)
{
    std::string made = MakeFlaggedString(Bytes {1, 'a', 0, 0x05, 0x01}, 2);
    // The explicit length keeps the zero byte, where a plain literal would end. The literal is
    // broken after \x01 because the hex escape would otherwise take in the letter a as another
    // digit.
    EXPECT_EQ(made,
              std::string("\x01"
                          "a\x00\x05\x01",
                          5));
    EXPECT_EQ(FlaggedToWide(made), u"a\u0105");
    EXPECT_EQ(MakeFlaggedString(Bytes {0, 'q', 'r'}, 2), std::string("\x00qr", 3));
    EXPECT_EQ(WideToFlagged(u"a\u0105"), made);
    EXPECT_EQ(FlaggedToWide(std::string("\x00qr", 3)), u"qr");
    // A first byte other than 0 or 1 is kept as a character here, so three characters come out,
    // whereas ReadFlaggedString skips such a byte.
    EXPECT_EQ(FlaggedToWide("\x07qr"), u"\u0007qr");
    EXPECT_EQ(FlaggedToWide(""), u"");
    EXPECT_EQ(FlaggedToWide(std::string("\x01"
                                        "a\x00"
                                        "b",
                                        4)),
              u"a");  // odd byte dropped
}

TEST(FlaggedString, MadeAndReadFormsAgreeOnEveryOptionByte)
{
    // Whatever the option byte, the kept form reads back as the text read directly.
    for (uint8_t option : {0, 1, 2, 4, 5, 8, 9, 0xFF}) {
        SCOPED_TRACE(int(option));
        const Bytes source {option, 'a', 0x05, 'b', 0x01};
        std::u16string direct = ReadFlaggedString(source, 2);
        EXPECT_EQ(FlaggedToWide(MakeFlaggedString(source, 2)), direct);
        // Only the exact value 1 means wide: 5, 9 and 0xFF have the low bit set and still read as
        // 8-bit. Wide pairs 0x61, 0x05 into U+0561 and 0x62, 0x01 into U+0162; otherwise the first
        // two bytes are the text and the last two stay unread.
        EXPECT_EQ(direct, option == 1 ? u"\u0561\u0162" : u"a\u0005");
    }
}

TEST(FlaggedString, ZeroTerminatedDropsTheTerminator)
{
    Bytes bytes {'H', 0, 'i', 0, 0, 0};
    // The size is in bytes and counts the terminator: 6 bytes are three units, of which the last
    // is dropped. Size 0 has no terminator to drop, and 8 exceeds the six bytes given.
    EXPECT_EQ(ZeroTerminatedToWide(bytes, 6), u"Hi");
    EXPECT_EQ(ZeroTerminatedToWide(bytes, 0), u"");
    EXPECT_THROW(ZeroTerminatedToWide(bytes, 8), Exception);
}

TEST(FlaggedString, SmallHelpers)
{
    // Positions count from 1 and the first match wins, yet a missing character gives -1, not 0.
    EXPECT_EQ(CharPos(u'b', u"abcb"), 2);
    EXPECT_EQ(CharPos(u'z', u"abc"), -1);
    EXPECT_EQ(WideUpperToString(u"zażółć"), u"ZAŻÓŁĆ");
}

TEST(NameHash, RotatesThenXorsTheLowByte)
{
    EXPECT_EQ(NameHash(Bytes {}), 0);
    EXPECT_EQ(NameHash(Bytes {0x41}), 0x41);
    // 0x41 rotated left by 5 is 0x0820; xor 0x42 into the low byte.
    EXPECT_EQ(NameHash(Bytes {0x41, 0x42}), 0x0862);
    // Bits leaving at the top come back at the bottom.
    EXPECT_EQ(NameHash(Bytes {0xFF, 0, 0, 0}), uint16_t(((0xFF << 15) | (0xFF >> 1)) & 0xFFFF));
}

TEST(Palette, DefaultsAndBounds)
{
    TXLSPalette palette;
    EXPECT_EQ(palette.GetPalette(0), 0u);
    EXPECT_EQ(palette.GetPalette(8), 0u);  // black
    EXPECT_EQ(palette.GetPalette(10), 0x0000FFu);  // red in the low byte
    EXPECT_EQ(palette.GetPalette(12), 0xFF0000u);  // blue
    EXPECT_EQ(palette.GetPalette(63), 0x333333u);
    EXPECT_EQ(palette.GetPalette(64), 0xFFFFFFu);
    try {
        palette.GetPalette(65);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Palette index out of range");
    }
    // PaletteColor accepts what GetPalette refuses: 127 gives the same white as index 64, the last
    // valid one.
    EXPECT_EQ(PaletteColor(palette, 127), 0xFFFFFFu);
    EXPECT_EQ(ClampColorIndex(64), 64);
    EXPECT_EQ(ClampColorIndex(65), 64);
    EXPECT_EQ(ClampColorIndex(3), 3);
}

TEST(Palette, NearestIndexTakesTheFirstClosest)
{
    TXLSPalette palette;
    EXPECT_EQ(NearestPaletteIndex(palette, 0x0000FF), 10);  // red
    EXPECT_EQ(NearestPaletteIndex(palette, 0x0000FE), 10);
    // Index 0 is black too, but the search does not return it.
    EXPECT_EQ(NearestPaletteIndex(palette, 0x000000), 8);  // black, before index 50s
    EXPECT_EQ(NearestPaletteIndex(palette, 0x800000), 18);  // navy: 18 before its copy 32
    palette.SetPalette(20, 0x123456);
    EXPECT_EQ(NearestPaletteIndex(palette, 0x123457), 20);
}

}  // namespace
}  // namespace ov::xls
