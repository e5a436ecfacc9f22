// The workbook that remake-fixtures.sh has LibreOffice Calc write: comments, pictures, shared
// and array formulas, names and page settings, read through the import component.
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ov::xlsrec {
namespace {

using test::kXlsData;

using test::FileBytes;

// Opens one workbook afresh for each test and compares what the reader returns with values fixed
// here. SetUp hands the adapter to the import object before OpenFile, and the tests then query the
// import object, its TExcelFile, or the records beneath. Cell and sheet queries follow the active
// sheet, which a test may switch without affecting the next one. The adapter is declared before
// the import object that points to it, so it is destroyed after it.
class OfficeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        import.Adapter = &adapter;
        import.OpenFile(kXlsData + "recmodel_lo.xls");
    }
    TXLSFile& File() { return static_cast<TXLSFile&>(import.File()); }

    TXLSAdapter adapter;
    TXLSImport import;
};

TEST_F(OfficeFixture, SheetsValuesAndFormulas)
{
    EXPECT_EQ(import.GetSheetCount(), 2);
    EXPECT_EQ(import.GetActiveSheetName(), u"Arkusz ąę");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(std::get<double>(import.GetCellValue(row, 1)), row);
        // One shared formula, made each cell's own: the values are the cached ones.
        EXPECT_TRUE(import.GetIsFormula(row, 2));
        // The second column holds three times the first, so row 4 must give 12.0.
        EXPECT_EQ(std::get<double>(import.GetCellValue(row, 2)), 3.0 * row);
    }
    auto* sheet = File().Workbook()->WorkSheets(0);
    // The record lists count from 0 and the import calls from 1: Row(1) and Find(1) reach the cell
    // that GetIsFormula(2, 2) asks about.
    auto* formula = static_cast<TFormulaRecord*>(sheet->Cells.CellList.Row(1)->Find(1));
    // In BIFF8 the fixed part of a formula record takes 22 bytes and a reference to a shared
    // formula 5, so anything above 27 holds real tokens.
    EXPECT_GT(formula->DataSize(), 27);  // its own tokens now, no pointer to a shared formula
    // The array formula keeps its range with its first cell and is not a cell of its own.
    auto* array = static_cast<TFormulaRecord*>(sheet->Cells.CellList.Row(0)->Find(2));
    ASSERT_NE(array, nullptr);
    EXPECT_NE(array->ArrayRecord(), nullptr);
    // The second row of the array's column counts as a formula too, though the array record was
    // looked up on the first row.
    EXPECT_TRUE(import.GetIsFormula(2, 3));
    EXPECT_EQ(import.GetMaxCol(), 4);
    EXPECT_EQ(import.GetMaxRow(), 5);
    EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(3, 4)), u"#DIV/0!");  // =1/0, as cached
    EXPECT_EQ(std::get<double>(import.GetCellValue(2, 4)), 1.0);
}

TEST_F(OfficeFixture, ShortAndLongPolishComments)
{
    TExcelFile& file = import.File();
    EXPECT_EQ(file.GetCommentsCount(1), 1);
    EXPECT_EQ(file.GetCommentsCount(2), 1);
    EXPECT_EQ(file.GetCommentsCount(3), 0);
    // A row far below the used ones has zero comments and is not an error.
    EXPECT_EQ(file.GetCommentsCount(1000), 0);
    EXPECT_EQ(file.GetComment(1, 0), u"Krótka notatka");
    std::string expected;
    char piece[128];
    for (int i = 1; i <= 120; ++i) {
        std::snprintf(piece, sizeof piece, "Długi komentarz %04d – zażółć gęślą jaźń. ", i);
        expected += piece;
    }
    std::u16string comment = file.GetComment(2, 0);
    // Each piece is 42 UTF-16 units, the number padded to four digits, so 120 pieces make 5040.
    EXPECT_EQ(comment.size(), 5040u);
    EXPECT_EQ(Utf16ToUtf8(comment), expected);
}

TEST_F(OfficeFixture, PngAndJpegPicturesOneShownTwice)
{
    TExcelFile& file = import.File();
    // Row 0 stands for the whole sheet: all three pictures are counted here, though each one's
    // Row1 is at least 1.
    ASSERT_EQ(file.GetPicturesInRow(0), 3);
    const std::vector<uint8_t> png = FileBytes(kXlsData + "picture.png"), jpeg = FileBytes(kXlsData + "picture.jpg");
    int pngs = 0, jpegs = 0;
    for (int n = 0; n < 3; ++n) {
        TMemoryStream data;
        file.GetPicture(0, n, data);
        std::vector<uint8_t> bytes(data.Bytes().begin(), data.Bytes().end());
        TXlsPictureProperties properties;
        file.GetPictureProperties(n, properties);
        // Pictures are tallied by kind, so the test does not depend on their order.
        if (properties.Kind == xpPNG) {
            EXPECT_EQ(bytes, png);
            ++pngs;
        } else {
            EXPECT_EQ(properties.Kind, xpJPEG);
            EXPECT_EQ(bytes, jpeg);
            ++jpegs;
        }
        EXPECT_GE(properties.Row1, 1);
        EXPECT_EQ(file.GetPicturesInRow(properties.Row1) > 0, true);
    }
    EXPECT_EQ(pngs, 2);
    EXPECT_EQ(jpegs, 1);
    // The second sheet has no pictures: its rows are counted afresh, then the first's again.
    file.SetActiveSheet(2);
    EXPECT_EQ(file.GetPicturesInRow(0), 0);
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetPicturesInRow(0), 3);
}

TEST_F(OfficeFixture, NamesWithTheirAreas)
{
    TExcelFile& file = import.File();
    ASSERT_EQ(file.GetRangeCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Names may come in either order, so each is recognised by its text; the index starts at
        // 0, sheets, rows and columns at 1.
        if (file.GetRangeName(i) == u"Zakres") {
            EXPECT_EQ(file.GetRangeSheet(i), 1);
            EXPECT_EQ(file.GetRangeR1(i), 1);
            EXPECT_EQ(file.GetRangeR2(i), 5);
            EXPECT_EQ(file.GetRangeC1(i), 1);
            EXPECT_EQ(file.GetRangeC2(i), 2);
        } else {
            EXPECT_EQ(file.GetRangeName(i), u"Drugi_zakres");
            EXPECT_EQ(file.GetRangeSheet(i), 2);
            EXPECT_EQ(file.GetRangeR2(i), 3);
            EXPECT_EQ(file.GetRangeC2(i), 3);
        }
    }
}

TEST_F(OfficeFixture, PolishHeaderAndFooterInSixteenBitCharacters)
{
    // The &C and &L section codes stay in the returned text.
    EXPECT_EQ(import.GetPageHeader(), u"&CNagłówek – żółty");
    EXPECT_EQ(import.GetPageFooter(), u"&LStopka źdźbła");
    EXPECT_TRUE(import.GetPrintLandscape());
    EXPECT_TRUE(import.GetPrintGridLines());
    EXPECT_TRUE(import.GetPrintHeadings());
    // Margins come back in inches: 1.5 cm is about 0.591.
    EXPECT_NEAR(import.GetMarginLeft(), 1.5 / 2.54, 0.01);
    EXPECT_NEAR(import.GetMarginRight(), 1.0 / 2.54, 0.01);
}

}  // namespace
}  // namespace ov::xlsrec
