// Tests of workbook fonts and FONT records.
#include "workbook/reader/xls_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

// A BIFF8 FONT record: 12 pt, italic + strike-out, colour 10, bold, superscript, double
// underline, family 2, charset 238, name "Łódź" in UTF-16.
const Bytes kFont8 = {0xF0, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0xBC, 0x02, 0x01, 0x00, 0x02, 0x02,
                      0xEE, 0x00, 0x04, 0x01, 0x41, 0x01, 0xF3, 0x00, 0x64, 0x00, 0x7A, 0x01};
// A BIFF5 FONT record: 10 pt, automatic colour 0x7FFF, normal weight, name "Arial".
const Bytes kFont5 = {0xC8, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x90, 0x01, 0x00, 0x00,
                      0x00, 0x02, 0x00, 0x00, 0x05, 'A',  'r',  'i',  'a',  'l'};

// One font object takes both records in turn, so the second read also shows that values left by
// the first are overwritten.
TEST(FontRecord, ReadsBiff8AndBiff5Layouts)
{
    TXFont font;
    ReadFontRecord(kFont8, xvExcel97, font);
    // The byte after the character count 4 is 0x01, which marks 16-bit characters, so the last
    // eight bytes are read low byte first: 0x41 0x01 gives U+0141.
    EXPECT_EQ(font.Name, u"\u0141\u00F3dź");
    EXPECT_EQ(font.Size20, 240);
    // Heights are kept in twentieths of a point: 0x00F0 is 240, and 240 / 20 = 12.
    EXPECT_EQ(font.Size(), 12);
    // Bold comes from the weight word 0x02BC = 700, the other two from the flag word 0x000A: 0x02
    // is italic and 0x08 strike-out.
    EXPECT_EQ(font.Style, fsBold | fsItalic | fsStrikeOut);
    EXPECT_EQ(font.Color, 10);
    EXPECT_EQ(font.SubSuperScript, 1);
    EXPECT_EQ(font.Underline, 2);
    EXPECT_EQ(font.Family, 2);
    EXPECT_EQ(font.Charset, 238);

    ReadFontRecord(kFont5, xvExcel50, font);
    EXPECT_EQ(font.Name, u"Arial");
    EXPECT_EQ(font.Size20, 200);
    EXPECT_EQ(font.Style, 0);
    EXPECT_EQ(font.Color, 0);  // 0x7FFF is no palette index
    // The first read left 238 here, so 0 proves that the field was set again.
    EXPECT_EQ(font.Charset, 0);
}

TEST(FontRecord, EveryTruncationGivesTheReadersErrorText)
{
    // Lengths 0 to 23 must each throw. Only the found count is compared exactly; the expected
    // minimum is left open here and pinned for the BIFF5 record below.
    for (size_t length = 0; length < kFont8.size(); ++length) {
        Bytes cut(kFont8.begin(), kFont8.begin() + length);
        TXFont font;
        try {
            ReadFontRecord(cut, xvExcel97, font);
            ADD_FAILURE() << "no exception at length " << length;
        } catch (const EXLSError& e) {
            EXPECT_NE(e.Message().find("FONT record: expected at least "), std::string::npos);
            EXPECT_NE(e.Message().find("; found " + std::to_string(length)), std::string::npos);
        }
        // "Arial" is the name a new TXFont starts with, so a failed read must not leave part of
        // the record's name behind.
        EXPECT_EQ(font.Name, u"Arial");  // untouched
    }
    TXFont font;
    try {
        // The record is 15 fixed bytes and 5 letters, 20 in all; without the last letter 19
        // remain.
        ReadFontRecord(Bytes(kFont5.begin(), kFont5.end() - 1), xvExcel50, font);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "FONT record: expected at least 20 bytes of data; found 19");
    }
}

TEST(FontRecord, ReadsTheOlderLayouts)
{
    // BIFF3/4: 12 pt, bold + underline + strike-out, colour 12, "Times".
    const Bytes font3 = {0xF0, 0x00, 0x0D, 0x00, 0x0C, 0x00, 0x05, 'T', 'i', 'm', 'e', 's'};
    TXFont font;
    ReadFontRecord(font3, xvExcel30, font);
    EXPECT_EQ(font.Name, u"Times");
    EXPECT_EQ(font.Size20, 240);
    // The flag word 0x000D splits into 0x01 bold, 0x04 underline and 0x08 strike-out. Underline
    // goes to its own field as 1 and is not part of Style.
    EXPECT_EQ(font.Style, fsBold | fsStrikeOut);
    EXPECT_EQ(font.Underline, 1);
    EXPECT_EQ(font.Color, 12);
    // BIFF2 has no colour field: italic "Arial" 10 pt keeps the default colour.
    const Bytes font2 = {0xC8, 0x00, 0x02, 0x00, 0x05, 'A', 'r', 'i', 'a', 'l'};
    // A new object is needed here: the one above already holds colour 12, which would hide whether
    // the default stays.
    TXFont font21;
    ReadFontRecord(font2, xvExcel21, font21);
    EXPECT_EQ(font21.Name, u"Arial");
    EXPECT_EQ(font21.Style, fsItalic);
    EXPECT_EQ(font21.Color, 8);
    try {
        // BIFF4 is read with the BIFF3 layout: 7 fixed bytes and 5 letters make 12, one more than
        // is given.
        ReadFontRecord(Bytes(font3.begin(), font3.end() - 1), xvExcel40, font);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "FONT record: expected at least 12 bytes of data; found 11");
    }
}

TEST(XFonts, StartsWithFiveFixedDefaults)
{
    TXFonts fonts;
    ASSERT_EQ(fonts.Count(), 5);
    EXPECT_EQ(fonts.FixedCount(), 5);
    // The last of the five; Index counts from 0 and equals the position in the list.
    const TXFont& f = fonts.Items(4);
    EXPECT_EQ(f.Name, u"Arial");
    EXPECT_EQ(f.Size20, 200);
    EXPECT_EQ(f.Color, 8);
    EXPECT_EQ(f.Family, 2);
    EXPECT_EQ(f.Index, 4);
    EXPECT_THROW(fonts.Items(5), EListError);
}

TEST(XFonts, FindComparesNameWithoutCaseAndTheWholeBlock)
{
    TXFonts fonts;
    TXFont font;
    font.Name = u"TIMES New Roman";
    int32_t index = fonts.FindOrAdd(font);
    // No default font has this name, so it is appended behind positions 0 to 4.
    EXPECT_EQ(index, 5);
    font.Name = u"times new roman";
    EXPECT_EQ(fonts.FindOrAdd(font), 5);
    // The name still matches entry 5, but a differing Underline alone is enough for a new entry.
    font.Underline = 1;
    EXPECT_EQ(fonts.FindOrAdd(font), 6);
    // Entry 6 equals the font in every compared field, yet the flag takes it out of the search,
    // and -1 means not found.
    fonts.Items(6).NeverEqual = true;
    EXPECT_EQ(fonts.Find(font), -1);
}

TEST(XFonts, ScreenFontsDifferingInColourAreTwoFonts)
{
    TXLSPalette palette;
    TXFonts fonts;
    TScreenFont screen;
    screen.Name = u"Verdana";
    screen.Size = 11;
    screen.Bold = true;
    screen.Underline = true;
    screen.Color = 0x0000FF;  // red
    int32_t red = fonts.FindOrAddTFont(screen, palette);
    EXPECT_EQ(fonts.Items(red).Color, 10);
    EXPECT_EQ(fonts.Items(red).Underline, 1);
    EXPECT_EQ(fonts.Items(red).Size20, 220);
    // The same screen font again must return the existing index and not append a copy.
    EXPECT_EQ(fonts.FindOrAddTFont(screen, palette), red);
    screen.Color = 0x123456;  // not a named colour: nearest palette entry
    int32_t other = fonts.FindOrAddTFont(screen, palette);
    EXPECT_NE(other, red);
    // The expected index comes from NearestPaletteIndex itself, so this shows which route the
    // colour takes, not which entry is nearest.
    EXPECT_EQ(fonts.Items(other).Color, NearestPaletteIndex(palette, 0x123456));
}

TEST(XFonts, ScreenColourMap)
{
    TXLSPalette palette;
    struct Case {
        TColorRef Color;
        int32_t Index;
    };
    // Red sits in the low byte of these values: 0x0000FF is red and gives 10, 0xFF0000 is blue and
    // gives 12.
    const Case cases[] = {{0x000000, 8},  {0x000080, 16}, {0x0000FF, 10}, {0x008000, 17}, {0x008080, 19},
                          {0x00FF00, 11}, {0x00FFFF, 13}, {0x800000, 18}, {0x800080, 36}, {0x808000, 49},
                          {0x808080, 55}, {0xC0C0C0, 22}, {0xFF0000, 12}, {0xFF00FF, 33}, {0xFFFF00, 15}};
    for (const Case& c : cases) EXPECT_EQ(ScreenColorToIndex(c.Color, palette), c.Index) << std::hex << c.Color;
}

TEST(XFonts, DeleteRenumbersLaterFonts)
{
    TXFonts fonts;
    fonts.Add();
    fonts.Add().Name = u"Last";
    // Seven fonts stand in the list; removing position 5 moves "Last" from 6 to 5, and its Index
    // must follow.
    fonts.Delete(5);
    ASSERT_EQ(fonts.Count(), 6);
    EXPECT_EQ(fonts.Items(5).Name, u"Last");
    EXPECT_EQ(fonts.Items(5).Index, 5);
    // Clear drops the fixed defaults as well, so the list is empty and does not go back to five.
    fonts.Clear();
    EXPECT_EQ(fonts.Count(), 0);
    fonts.Add();
    fonts.Add();
    // FinishRead takes the fonts present at that moment as the fixed ones, here the two just
    // added.
    fonts.FinishRead();
    EXPECT_EQ(fonts.FixedCount(), 2);
}

TEST(XFonts, SizeSetterIgnoresValuesBelowOne)
{
    TXFont font;
    font.SetSize(14);
    EXPECT_EQ(font.Size20, 280);
    // Zero and negative sizes leave the earlier 14 * 20 = 280 in place without an error.
    font.SetSize(0);
    font.SetSize(-3);
    EXPECT_EQ(font.Size20, 280);
}

}  // namespace
}  // namespace ov::xls
