// Tests of cell formats (XF records) and their list.
#include "workbook/reader/cell_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CellFormat, NewFormatDefaults)
{
    // A format without an owning list has no number format texts to look in, so its text is empty.
    TCellFormat format(nullptr);
    EXPECT_EQ(format.GetFontIndex(), 0);
    EXPECT_EQ(format.GetProtection(), cpLocked);
    EXPECT_EQ(format.GetVertAlignment(), 2);
    EXPECT_EQ(format.GetHorizAlignment(), 0);
    EXPECT_EQ(format.GetBorderLeftColor(), 64);
    EXPECT_EQ(format.GetBorderBottomColor(), 64);
    EXPECT_EQ(format.GetBorderDiagColor(), 64);
    EXPECT_EQ(format.GetFillPatternForeColor(), 64);
    // Field takes a byte offset, a first bit and a width. The stored back colour is 65, and only
    // the getter turns it into 64.
    EXPECT_EQ(format.Field(18, 7, 7), 65u);
    EXPECT_EQ(format.GetFillPatternBackColor(), 64);  // 65 reads as 64
    EXPECT_EQ(format.GetNumberFormat(), u"");
}

TEST(CellFormat, ForeColourGivesSolidFillOnBackColourNine)
{
    TCellFormat format(nullptr);
    // Setting the fore colour on an unfilled format also changes two other fields: the pattern
    // goes from none to 1 and the back colour from its default to 9.
    format.SetFillPatternForeColor(10);
    EXPECT_EQ(format.GetFillPattern(), 1);
    EXPECT_EQ(format.GetFillPatternBackColor(), 9);
    EXPECT_EQ(format.GetFillPatternForeColor(), 10);
    EXPECT_TRUE(format.GetUsedAttributes() & xfUsedPattern);
    // The used flag is worked out again on each change, so it goes off once both colours are back
    // at 64.
    format.SetFillPatternForeColor(64);
    format.SetFillPatternBackColor(64);
    EXPECT_FALSE(format.GetUsedAttributes() & xfUsedPattern);
}

TEST(CellFormat, RotationTable)
{
    struct Case {
        int32_t Set;
        uint8_t Stored;
        int32_t Read;
    };
    // Angles from 0 to 90 are stored as they are and negative ones as 90 minus the angle, so -45
    // gives 135. The value 255 stands apart: 91 to 254 fall back to 90, anything above 255 becomes
    // 255, and anything below -90 becomes -90.
    const Case cases[] = {
        {0, 0, 0},       {45, 45, 45}, {90, 90, 90},    {91, 90, 90},    {254, 90, 90},   {255, 255, 255},
        {300, 255, 255}, {-1, 91, -1}, {-45, 135, -45}, {-90, 180, -90}, {-91, 180, -90},
    };
    for (const Case& c : cases) {
        TCellFormat format(nullptr);
        format.SetRotation(c.Set);
        // Byte 7 is checked as well as the getter, since a setter and getter with the same mistake
        // would still agree with each other.
        EXPECT_EQ(format.Body()[7], c.Stored) << c.Set;
        EXPECT_EQ(format.GetRotation(), c.Read) << c.Set;
    }
}

TEST(CellFormat, BorderAndAlignmentSettersKeepTheirUsedFlags)
{
    TCellFormat format(nullptr);
    EXPECT_FALSE(format.GetUsedAttributes() & xfUsedBorder);
    format.SetBorderTopStyle(2);
    EXPECT_TRUE(format.GetUsedAttributes() & xfUsedBorder);
    format.SetBorderDiagStyle(1);
    // The diagonal line still has a style, so the border flag must stay on. It goes off only when
    // the last style returns to 0.
    format.SetBorderTopStyle(0);
    EXPECT_TRUE(format.GetUsedAttributes() & xfUsedBorder);
    format.SetBorderDiagStyle(0);
    EXPECT_FALSE(format.GetUsedAttributes() & xfUsedBorder);

    // Neither vertical alignment 0 nor shrink-to-fit by itself turns the alignment flag on; wrap
    // does, and so does a horizontal alignment.
    format.SetVertAlignment(0);
    EXPECT_FALSE(format.GetUsedAttributes() & xfUsedAlignment);
    format.SetFormatOptions(foWrap | foShrinkToFit);
    EXPECT_EQ(format.GetFormatOptions(), foWrap | foShrinkToFit);
    EXPECT_TRUE(format.GetUsedAttributes() & xfUsedAlignment);
    format.SetFormatOptions(foShrinkToFit);
    EXPECT_FALSE(format.GetUsedAttributes() & xfUsedAlignment);
    format.SetHorizAlignment(3);
    EXPECT_TRUE(format.GetUsedAttributes() & xfUsedAlignment);
}

TEST(CellFormat, FieldsDoNotOverlap)
{
    // Every setter writes only its own bits: set each to its maximum and read all back.
    TCellFormat format(nullptr);
    // Starting from zeros keeps the defaults, such as colour 64, from hiding a bit that a setter
    // failed to write or wrote in the wrong place.
    format.Body().fill(0);
    // The styles and the line colours count down from their maximum, so fields of one width hold
    // different values and two that were swapped would show.
    format.SetBorderLeftStyle(15);
    format.SetBorderRightStyle(14);
    format.SetBorderTopStyle(13);
    format.SetBorderBottomStyle(12);
    format.SetBorderDiagStyle(11);
    format.SetBorderLeftColor(127);
    format.SetBorderRightColor(126);
    format.SetBorderDiagLines(3);
    format.SetBorderTopColor(125);
    format.SetBorderBottomColor(124);
    format.SetBorderDiagColor(123);
    format.SetFillPattern(63);
    format.SetIndent(15);
    format.SetProtection(cpLocked | cpHidden);
    EXPECT_EQ(format.GetBorderLeftStyle(), 15);
    EXPECT_EQ(format.GetBorderRightStyle(), 14);
    EXPECT_EQ(format.GetBorderTopStyle(), 13);
    EXPECT_EQ(format.GetBorderBottomStyle(), 12);
    EXPECT_EQ(format.GetBorderDiagStyle(), 11);
    EXPECT_EQ(format.GetBorderLeftColor(), 127);
    EXPECT_EQ(format.GetBorderRightColor(), 126);
    EXPECT_EQ(format.GetBorderDiagLines(), 3);
    EXPECT_EQ(format.GetBorderTopColor(), 125);
    EXPECT_EQ(format.GetBorderBottomColor(), 124);
    EXPECT_EQ(format.GetBorderDiagColor(), 123);
    EXPECT_EQ(format.GetFillPattern(), 63);
    EXPECT_EQ(format.GetIndent(), 15);
    EXPECT_EQ(format.GetProtection(), cpLocked | cpHidden);
    // The font index and the two fill colours were not set, so they must still be zero. A stray
    // bit from a neighbouring field would appear here.
    EXPECT_EQ(format.GetFontIndex(), 0);
    EXPECT_EQ(format.Field(18, 0, 16), 0u);
}

TEST(CellFormat, NumberFormatTextGoesThroughTheOwnersList)
{
    TXFonts fonts;
    TCellFormats formats(&fonts);
    TCellFormat& format = formats.Add();
    // This text is new to the list and gets index 50, while "@" below is found at 49 and not added
    // again.
    format.SetNumberFormat(u"0.000");
    EXPECT_EQ(format.GetNumberFormatIndex(), 50);
    EXPECT_EQ(format.GetNumberFormat(), u"0.000");
    format.SetNumberFormat(u"@");
    EXPECT_EQ(format.GetNumberFormatIndex(), 49);
    // An empty text selects index 0 instead of adding an entry.
    format.SetNumberFormat(u"");
    EXPECT_EQ(format.GetNumberFormatIndex(), 0);
    try {
        // The limit is 255 characters: 256 are refused here, and exactly 255 are accepted after
        // the catch.
        format.SetNumberFormat(std::u16string(256, u'0'));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Format string more than 255 characthers");
    }
    format.SetNumberFormat(std::u16string(255, u'0'));
    TCellFormat orphan(nullptr);
    try {
        // Without an owner there is no list in which the text could get an index, so the setter
        // throws rather than drop the text.
        orphan.SetNumberFormat(u"0");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "CellFormat has no parent");
    }
}

TEST(CellFormats, DefaultRecords)
{
    TXFonts fonts;
    TCellFormats formats(&fonts);
    // The constructor has already filled the list, so the first format a test adds gets index 21.
    ASSERT_EQ(formats.Count(), 21);
    EXPECT_EQ(formats.DefaultCount(), 21);
    struct Case {
        int32_t Index;
        uint16_t Font, Format, Protection;
        uint8_t Used;
    };
    // Protection here is the whole 16-bit word at offset 4, not just the lock bits. 0xFFF5 marks a
    // style XF, with bit 2 set and no parent; record 15 has 0x0001, a locked cell XF.
    const Case cases[] = {{0, 0, 0, 0xFFF5, 0},     {1, 1, 0, 0xFFF5, 0xF4}, {4, 2, 0, 0xFFF5, 0xF4},
                          {14, 0, 0, 0xFFF5, 0xF4}, {15, 0, 0, 0x0001, 0},   {16, 0, 42, 0xFFF5, 0},
                          {20, 0, 9, 0xFFF5, 0}};
    for (const Case& c : cases) {
        const TCellFormat& f = formats.Items(c.Index);
        EXPECT_EQ(f.GetFontIndex(), c.Font) << c.Index;
        EXPECT_EQ(f.GetNumberFormatIndex(), c.Format) << c.Index;
        EXPECT_EQ(f.Field(4, 0, 16), c.Protection) << c.Index;
        EXPECT_EQ(f.GetUsedAttributes(), c.Used) << c.Index;
        // 0x20 is vertical alignment 2 in the bits from 4 up, with horizontal alignment 0 and no
        // wrap.
        EXPECT_EQ(f.Body()[6], 0x20);
        // 0x20C0 is fore colour 64 in the low seven bits plus back colour 65 shifted left by 7.
        EXPECT_EQ(f.Field(18, 0, 16), 0x20C0u);
    }
    try {
        // The defaults must hold indexes 0 to 20, so they may only be added to an empty list.
        formats.AddDefaults();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Add default formats when not empty.");
    }
}

TEST(CellFormats, FindDeleteAndPinning)
{
    TXFonts fonts;
    TCellFormats formats(&fonts);
    // The new formats get indexes 21 and 22. Their top styles differ from each other, so that Find
    // can tell them apart. Both references are used after later changes to the list, so the
    // formats must not move in memory.
    TCellFormat& a = formats.Add();
    a.SetBorderTopStyle(1);
    TCellFormat& b = formats.Add();
    b.SetBorderTopStyle(2);
    EXPECT_EQ(formats.Find(b), 22);
    // The copy belongs to no list and has index -1. Find still gives 22 for it, because it
    // compares contents and not addresses.
    auto copy = b.MakeDetachedCopy();
    EXPECT_EQ(copy->Index, -1);
    EXPECT_EQ(formats.Find(*copy), 22);
    // Deleting 21 moves b down one place. Its own Index must follow, or it would disagree with
    // what Find returns.
    formats.Delete(21);
    EXPECT_EQ(b.Index, 21);
    EXPECT_EQ(formats.Find(*copy), 21);
    EXPECT_EQ(formats.DefaultCount(), 21);
    // FinishRead counts every format now present as a default, so the number goes from 21 to 22.
    formats.FinishRead();
    EXPECT_EQ(formats.DefaultCount(), 22);
    // Clear removes the defaults too, and empties the list of number formats with them.
    formats.Clear();
    EXPECT_EQ(formats.Count(), 0);
    EXPECT_EQ(formats.NumberFormats().Count(), 0);
}

TEST(CellFormats, FinishReadRefusesFontIndexesBeyondTheFonts)
{
    TXFonts fonts;
    TCellFormats formats(&fonts);
    // A new font list has five fonts, 0 to 4, so index 5 is the first bad one. The setter accepts
    // it, and only FinishRead compares it with the fonts.
    formats.Add().SetFontIndex(5);
    try {
        formats.FinishRead();
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "Cell format 21 refers to font 5; the workbook has 5 fonts");
    }
    // A sixth font makes index 5 valid, and FinishRead can be called again after its failure.
    // Font() must then give the very object in the font list, hence the comparison of addresses.
    fonts.Add();
    formats.FinishRead();
    EXPECT_EQ(&formats.Items(21).Font(), &fonts.Items(5));
}

// A BIFF8 XF: font 6, format 164, locked cell XF, centred + wrap + top, rotation 135,
// indent 2 + shrink, used flags, borders thin left / medium bottom, colours, pattern 1.
const Bytes kXF8 = {0x06, 0x00, 0xA4, 0x00, 0x01, 0x00, 0x0A, 0x87, 0x12, 0x74,
                    0x01, 0x20, 0x0A, 0x05, 0x0C, 0x05, 0x00, 0x04, 0x0A, 0x04};

TEST(XFRecord, Biff8BodyIsTakenAsItIs)
{
    TCellFormat format(nullptr);
    // The 20 bytes become the body unchanged, so each getter below reads its bits straight from
    // kXF8. Byte 7 is 0x87, or 135, which reads as 90 - 135 = -45.
    ReadXFRecord(kXF8, xvExcel97, format);
    EXPECT_EQ(format.GetFontIndex(), 6);
    EXPECT_EQ(format.GetNumberFormatIndex(), 164);
    EXPECT_EQ(format.GetHorizAlignment(), 2);
    EXPECT_EQ(format.GetVertAlignment(), 0);
    EXPECT_EQ(format.GetFormatOptions(), foWrap | foShrinkToFit);
    EXPECT_EQ(format.GetRotation(), -45);
    EXPECT_EQ(format.GetIndent(), 2);
    EXPECT_EQ(format.GetBorderLeftStyle(), 1);
    EXPECT_EQ(format.GetBorderBottomStyle(), 2);
    // Bytes 12 and 13 form 0x050A, which is 10 in the low seven bits and 10 in the next seven: the
    // left and the right colour.
    EXPECT_EQ(format.GetBorderLeftColor(), 10);
    EXPECT_EQ(format.GetBorderRightColor(), 10);
    EXPECT_EQ(format.GetBorderTopColor(), 12);
    EXPECT_EQ(format.GetBorderBottomColor(), 10);
    EXPECT_EQ(format.GetFillPattern(), 1);
    // The last two bytes form 0x040A, which is 10 plus 8 shifted left by 7.
    EXPECT_EQ(format.GetFillPatternForeColor(), 10);
    EXPECT_EQ(format.GetFillPatternBackColor(), 8);
}

TEST(XFRecord, Biff5LayoutMovesIntoTheVersion8Places)
{
    // font 3, format 2, protection 1; alignment word: right (3), wrap, vertical centre (1),
    // orientation 2 (-> rotation 90), used flags 0x3C (-> 0xF0); fill dword: fore 10,
    // back 9, pattern 2, bottom style 5, bottom colour 12; borders dword: top 1, left 2,
    // right 3, top colour 13, left colour 14, right colour 15.
    uint16_t alignment = 3 | 0x08 | (1 << 4) | (2 << 8) | (0x3C << 10);
    uint32_t fill = 10 | (9 << 7) | (2 << 16) | (5u << 22) | (12u << 25);
    uint32_t borders = 1 | (2 << 3) | (3 << 6) | (13 << 9) | (14 << 16) | (15u << 23);
    // Words are stored low byte first. These 8 bytes and the two dwords added below make the 16
    // bytes of a version-5 record.
    Bytes data = {3, 0, 2, 0, 1, 0, uint8_t(alignment), uint8_t(alignment >> 8)};
    for (uint32_t v : {fill, borders})
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
    TCellFormat format(nullptr);
    ReadXFRecord(data, xvExcel50, format);
    EXPECT_EQ(format.GetFontIndex(), 3);
    EXPECT_EQ(format.GetNumberFormatIndex(), 2);
    EXPECT_EQ(format.GetProtection(), cpLocked);
    EXPECT_EQ(format.GetHorizAlignment(), 3);
    EXPECT_EQ(format.GetVertAlignment(), 1);
    EXPECT_EQ(format.GetFormatOptions(), foWrap);
    EXPECT_EQ(format.GetRotation(), 90);
    // The six flags sit in bits 10-15 of the old alignment word and in bits 2-7 of a byte of their
    // own in the new layout, so 0x3C becomes 0x3C << 2 = 0xF0.
    EXPECT_EQ(format.GetUsedAttributes(), 0xF0);
    EXPECT_EQ(format.GetFillPatternForeColor(), 10);
    EXPECT_EQ(format.GetFillPatternBackColor(), 9);
    EXPECT_EQ(format.GetFillPattern(), 2);
    EXPECT_EQ(format.GetBorderBottomStyle(), 5);
    EXPECT_EQ(format.GetBorderBottomColor(), 12);
    EXPECT_EQ(format.GetBorderTopStyle(), 1);
    EXPECT_EQ(format.GetBorderLeftStyle(), 2);
    EXPECT_EQ(format.GetBorderRightStyle(), 3);
    EXPECT_EQ(format.GetBorderTopColor(), 13);
    EXPECT_EQ(format.GetBorderLeftColor(), 14);
    EXPECT_EQ(format.GetBorderRightColor(), 15);

    // Orientation 2 was checked above; these are the other two turned forms. Writing the whole
    // byte also clears the used flags, which does not matter here. The stored 180 is the form of
    // -90 degrees.
    for (uint8_t orientation : {1, 3}) {
        data[7] = orientation;
        ReadXFRecord(data, xvExcel50, format);
        EXPECT_EQ(format.Body()[7], orientation == 1 ? 255 : 180);
    }
}

TEST(XFRecord, TruncatedRecordsFailAndLeaveTheFormat)
{
    struct Case {
        size_t Length;
        TExcelVersion Version;
        const char* Message;
    };
    // Version 5 is checked in two steps, first for 8 bytes and then for all 16, so 7 bytes and 15
    // bytes name different sizes.
    const Case cases[] = {
        {19, xvExcel97, "XF record: expected at least 20 bytes of data; found 19"},
        {0, xvExcel97, "XF record: expected at least 20 bytes of data; found 0"},
        {15, xvExcel50, "XF record: expected at least 16 bytes of data; found 15"},
        {7, xvExcel50, "XF record: expected at least 8 bytes of data; found 7"},
    };
    for (const Case& c : cases) {
        TCellFormat format(nullptr);
        // The body is kept to show that a failed read writes nothing. The 15-byte case matters
        // most, as it passes the first check and fails only at the second.
        auto before = format.Body();
        try {
            ReadXFRecord(std::span(kXF8).first(c.Length), c.Version, format);
            // The version-8 bytes serve for version 5 too, because only the length decides these
            // cases.
            ADD_FAILURE() << c.Message;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(format.Body(), before);
    }
}

}  // namespace
}  // namespace ov::xls
