// The workbook dump that the saving tests compare: it sees what a saved file may lose.
#include "tests/rubrikant/workbook_dump.h"

#include <gtest/gtest.h>

#include "platform/core/unicode.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

// Two tests read the same workbook from disk through this fixture. Each instance has its own
// reader, so one copy can be edited in memory and its dump compared with that of an untouched
// copy.
struct TBook {
    TBook()
    {
        reader.Filename = ov::Utf8ToUtf16(std::string(OV_TEST_DATA) + "/rubrikant/book.xls");
        reader.Read();
    }
    xls::TXLSWorkbook reader;
};

TEST(WorkbookDump, HoldsLooksMergesSizesPrintSettingsAndPictures)
{
    TBook book;
    const ov::test::TWorkbookDump dump = ov::test::DumpWorkbook(book.reader);
    // Checked fatally first, because at() throws on a missing key.
    ASSERT_TRUE(dump.count("0!B1"));
    EXPECT_NE(dump.at("0!B1").find("text \"Wartość\""), std::string::npos) << dump.at("0!B1");
    EXPECT_NE(dump.at("0!B1").find("fill=1,#DDDDDD"), std::string::npos) << dump.at("0!B1");
    EXPECT_TRUE(dump.count("0!merge A11:C11"));
    ASSERT_TRUE(dump.count("0!picture 0"));
    EXPECT_NE(dump.at("0!picture 0").find("at C5"), std::string::npos);
    EXPECT_NE(dump.at("0!print").find("header=\"&CZestawienie łączne – nagłówek\""), std::string::npos);
    EXPECT_EQ(dump.at("0!col A"), "width=6539");
    EXPECT_TRUE(dump.count("0!row 3000"));

    // Merges as centred text: the area's cells centre across, the area is not written.
    ov::test::TDumpOptions options;
    options.MergesCentredAcross = true;
    const ov::test::TWorkbookDump merged = ov::test::DumpWorkbook(book.reader, options);
    EXPECT_FALSE(merged.count("0!merge A11:C11"));
    // The comma closes the value, so a longer number starting with 6 would not match.
    EXPECT_NE(merged.at("0!A11").find("align=6,"), std::string::npos) << merged.at("0!A11");
}

TEST(WorkbookDump, DifferencesNameTheCellAndSkipTheListedOnes)
{
    TBook a, b;
    xls::TSheet& sheet = b.reader.GetSheet(0);
    // Column and row are 0-based, column first. Passing the cell's own format index keeps its
    // look, so only the value differs; B2 must already exist in the workbook.
    sheet.AddFloat(1, 1, 99.5, sheet.GetCell(1, 1)->GetFormatIndex());  // B2
    sheet.GetCell(0, 0)->SetFormatOptions(xls::foWrap);  // A1
    const ov::test::TWorkbookDump before = ov::test::DumpWorkbook(a.reader), after = ov::test::DumpWorkbook(b.reader);
    const std::vector<std::string> all = ov::test::DumpDifferences(before, after);
    ASSERT_EQ(all.size(), 2u);
    // A search limited to position 0 is a prefix test, and the newline ends the key, so "0!A11"
    // would not pass. A1 comes before B2 because the dump map is sorted by key.
    EXPECT_EQ(all[0].rfind("0!A1\n", 0), 0u) << all[0];
    EXPECT_EQ(all[1].rfind("0!B2\n", 0), 0u) << all[1];
    EXPECT_NE(all[1].find("now: number 99.5"), std::string::npos) << all[1];
    // CellKey takes sheet, column, row, so (0, 1, 1) gives "0!B2"; with both changed cells skipped
    // nothing is left.
    EXPECT_EQ(ov::test::DumpDifferences(before, after, {ov::test::CellKey(0, 1, 1), "0!A1"}).size(), 0u);
}

}  // namespace
}  // namespace ov::rubrikant
