// Tests of the number-format list and FORMAT records.
#include "workbook/reader/number_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(NumberFormats, BuiltInsWhereThePublishedTextsDiffer)
{
    struct Case {
        int32_t Index;
        const char16_t* Text;
    };
    const Case cases[] = {
        {0, u""},
        {5, u"\"$\"#,##0_);(\"$\"#,##0)"},
        {6, u"\"$\"#,##0_);[Red](\"$\"#,##0)"},
        {7, u"\"$\"#,##0.00_);(\"$\"#,##0.00)"},
        {8, u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
        {13,
         u"# ?"
         u"?/??"},
        {14, u"m/d/yy"},
        {15, u"d-mmm-yy"},
        {17, u"mmm-yy"},
        {23, u""},
        {36, u""},
        {37, u"#,##0_);(#,##0)"},
        {48, u"##0.0E+0"},
        {49, u"@"},
    };
    TNumberFormats formats;
    EXPECT_EQ(formats.Count(), 50);
    for (const Case& c : cases) {
        EXPECT_EQ(formats.Text(c.Index), c.Text) << c.Index;
        EXPECT_EQ(BuiltInNumberFormat(c.Index), c.Text) << c.Index;
        // A count of -1 marks a built-in that nobody has counted yet.
        EXPECT_EQ(formats.Find(c.Index)->RefCount, -1);
    }
    EXPECT_EQ(formats.Find(50), nullptr);
}

TEST(NumberFormats, AddOrFindCountsAndNumbersAfterTheHighest)
{
    TNumberFormats formats;
    // The first call adds the format with a count of 1, and the second finds it by text and raises
    // the count to 2.
    EXPECT_EQ(formats.AddOrFind(u"0.000"), 50);
    EXPECT_EQ(formats.AddOrFind(u"0.000"), 50);
    EXPECT_EQ(formats.Find(50)->RefCount, 2);
    EXPECT_EQ(formats.AddOrFind(u"0.00%"), 10);  // a built-in text is found
    // Counting starts afresh from the -1 mark, so the first use gives 1, not 0.
    EXPECT_EQ(formats.Find(10)->RefCount, 1);
    // This leaves 51 to 179 unused, which the next new format must not fill.
    formats.AddWithIndex(u"yyyy", 180, 0);
    EXPECT_EQ(formats.HighestIndex(), 180);
    // The next new format follows the highest index, never a free one below it.
    EXPECT_EQ(formats.AddOrFind(u"[Blue]0"), 181);
    EXPECT_EQ(formats.Find(51), nullptr);
}

TEST(NumberFormats, AddWithIndexReplacesOrInsertsSorted)
{
    TNumberFormats formats;
    formats.AddWithIndex(u"b", 170, 2);
    formats.AddWithIndex(u"a", 165, 0);
    // The second format at 170 replaces the text, but the counts add up: 2 + 3 = 5.
    formats.AddWithIndex(u"c", 170, 3);
    EXPECT_EQ(formats.Text(170), u"c");
    EXPECT_EQ(formats.Find(170)->RefCount, 5);
    formats.AddWithIndex(u"General", 0, 4);  // negative count is set, not added
    EXPECT_EQ(formats.Find(0)->RefCount, 4);
    // Strictly rising indexes show both the order and that no index occurs twice, although 170 was
    // added before 165.
    for (int32_t i = 1; i < formats.Count(); ++i) EXPECT_LT(formats.Items(i - 1).Index, formats.Items(i).Index);
    EXPECT_EQ(formats.AddOrFind(u"c"), 170);
}

TEST(NumberFormats, ReleaseDeletesAtZeroAndUnknownIndexesFail)
{
    TNumberFormats formats;
    int32_t index = formats.AddOrFind(u"0.0");
    // The count goes 1, 2, 1, 0 through these calls, and the entry disappears only at the last
    // step.
    formats.AddRef(index);
    formats.Release(index);
    EXPECT_NE(formats.Find(index), nullptr);
    formats.Release(index);
    EXPECT_EQ(formats.Find(index), nullptr);
    try {
        formats.Release(index);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can not find number format# 50");
    }
    EXPECT_THROW(formats.AddRef(77), Exception);
    // The count of -1 must be left alone here; treating it as an ordinary count would drop a
    // format that cells may name.
    formats.Release(3);  // built-ins are not counted
    EXPECT_NE(formats.Find(3), nullptr);
}

TEST(FormatRecord, ReadsEachVersionsLayout)
{
    int32_t index;
    std::u16string text;
    // The layout is a low-byte-first index (0xA4 is 164), a two-byte character count and a flag
    // byte, where 0 means one byte per character.
    ReadFormatRecord(Bytes {0xA4, 0, 3, 0, 0, '0', '.', '0'}, xvExcel97, index, text);
    EXPECT_EQ(index, 164);
    EXPECT_EQ(text, u"0.0");
    // Flag 1 means two bytes per character, low byte first, so 7A 01 is U+017A. The count of 2 is
    // in characters, not bytes.
    ReadFormatRecord(Bytes {0xA5, 0, 2, 0, 1, 0x7A, 0x01, 'z', 0}, xvExcel97, index, text);
    EXPECT_EQ(index, 165);
    EXPECT_EQ(text, u"\u017Az");
    // The older layout has a one-byte count and no flag, so the text starts at the fourth byte.
    ReadFormatRecord(Bytes {0x32, 0, 2, 'h', 'h'}, xvExcel50, index, text);
    EXPECT_EQ(index, 50);
    EXPECT_EQ(text, u"hh");
}

TEST(FormatRecord, TruncatedRecordsGiveTheReadersErrorText)
{
    struct Case {
        Bytes Data;
        TExcelVersion Version;
        const char* Message;
    };
    // The sizes in the messages follow the layout: in the last row 2 index bytes, 1 count byte and
    // 5 characters need 8 bytes. The newer version checks its text separately, so there the
    // numbers cover the characters alone.
    const Case cases[] = {
        {Bytes {0xA4}, xvExcel97, "FORMAT record: expected at least 2 bytes of data; found 1"},
        {Bytes {0xA4, 0, 3}, xvExcel97, "FORMAT record: expected at least 4 bytes of data; found 3"},
        {Bytes {0xA4, 0, 3, 0, 0, '0'}, xvExcel97, "FORMAT record: String of 3 characters needs 3 bytes; found 1"},
        {Bytes {0xA4, 0, 2, 0, 1, 'a', 0, 'b'}, xvExcel97,
         "FORMAT record: String of 2 characters needs 4 bytes; found 3"},
        {Bytes {0x32, 0, 5, 'h'}, xvExcel50, "FORMAT record: expected at least 8 bytes of data; found 4"},
    };
    for (const Case& c : cases) {
        int32_t index;
        std::u16string text;
        try {
            ReadFormatRecord(c.Data, c.Version, index, text);
            ADD_FAILURE() << "no exception for " << c.Message;
        } catch (const EXLSError& e) {
            // Only EXLSError is caught, so an exception of an unrelated type would fail the test.
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

}  // namespace
}  // namespace ov::xls
