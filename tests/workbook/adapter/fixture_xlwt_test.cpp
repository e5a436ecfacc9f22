// The workbook that remake-fixtures.sh writes with python3-xlwt, opened through the import
// component as the spreadsheet opens it, checked against the values the script wrote.
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::xlsrec {
namespace {

// Loads one generated workbook through TXLSImport and compares cells, formats, layout and print
// settings with fixed expected values. The fixture opens the file anew for the tests built on it,
// so a change of active sheet in one does not reach another. Rows, columns and sheets passed to
// the import object count from 1, while the record model behind File() counts from 0. A few checks
// go down to that model for what they need, such as reference counts and page breaks. The last
// test drives its own objects through the states before, between and after opening.
const std::string kFile = std::string(OV_TEST_DATA) + "/xls/recmodel_xlwt.xls";

class XlwtFixture : public ::testing::Test {
protected:
    // The adapter must be set before the open: OpenFile throws EXlsRecError without one, as the
    // last test shows.
    void SetUp() override
    {
        import.Adapter = &adapter;
        import.OpenFile(kFile);
    }
    // Takes a row and column counted from 1. GetCellFormat's result is the key that GetFormatList
    // expands into fonts, borders, fill and alignment.
    TAdapterFormat FormatOf(int32_t row, int32_t col)
    {
        TAdapterFormat format;
        import.GetFormatList(import.GetCellFormat(row, col), format);
        return format;
    }

    // Declared before import, so it is destroyed after it; import holds a pointer to it for its
    // whole life.
    TXLSAdapter adapter;
    TXLSImport import;
};

// Joins count copies of the pattern numbered from 1: "ascii %05d " gives "ascii 00001 ascii 00002
// " and so on. The pattern must hold exactly one int conversion, and one piece must fit in 63
// bytes, or snprintf cuts it.
std::u16string Repeat(const char* pattern, int count)
{
    std::string text;
    char piece[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(piece, sizeof piece, pattern, i);
        text += piece;
    }
    return Utf8ToUtf16(text);
}

TEST_F(XlwtFixture, SheetsAndTheirNames)
{
    EXPECT_TRUE(import.GetIsLoaded());
    EXPECT_EQ(import.GetSheetCount(), 2);
    // The first sheet is active right after opening, without a call to SetActiveSheet.
    EXPECT_EQ(import.GetActiveSheet(), 1);
    EXPECT_EQ(import.GetActiveSheetName(), u"Przychody");
    import.SetActiveSheet(2);
    EXPECT_EQ(import.GetActiveSheetName(), u"Scalone ąę");
}

TEST_F(XlwtFixture, StringsRepeatedLongAndRich)
{
    EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(1, 1)), u"Zażółć gęślą jaźń");
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(row, 1)), u"Łódź");
    // 700 pieces of 13 characters make 9100 characters, 18200 bytes as 16-bit text. A BIFF8 record
    // body holds at most 8224 bytes, so the string has to run over into CONTINUE records.
    EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(5, 1)), Repeat("źdźbło %04d; ", 700));
    // The 8-bit counterpart: 800 pieces of 12 characters are 9600 bytes, again more than one
    // record body.
    EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(6, 1)), Repeat("ascii %05d ", 800));
    EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(7, 1)), u"Zwykły i pogrubiony");
    // The three cells share one table entry.
    auto* sheet = static_cast<TXLSFile&>(import.File()).Workbook()->WorkSheets(0);
    // Row 1 and column 0 here are the cell that import calls (2, 1). The cast is unchecked and
    // relies on that text cell being stored as a LABELSST.
    auto* first = static_cast<TLabelSSTRecord*>(sheet->Cells.CellList.Row(1)->Find(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Entry()->RefCount, 3);
}

TEST_F(XlwtFixture, NumbersBooleansErrorsAndFormulas)
{
    const double numbers[] = {1, 0.01, -5, 1234.5, 3.14159265358979, 1e10, -0.25};
    // Compared exactly, with no tolerance: the double must come back the same whichever number
    // record holds it.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(std::get<double>(import.GetCellValue(i + 1, 2)), numbers[i]) << i;
    EXPECT_EQ(std::get<bool>(import.GetCellValue(2, 3)), true);
    EXPECT_EQ(std::get<bool>(import.GetCellValue(3, 3)), false);
    const char16_t* errors[] = {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"};
    // The errors start at row 2, because row 1 of this column is one of the formatted blanks
    // checked below.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(std::get<std::u16string>(import.GetCellValue(i + 2, 4)), errors[i]);
    // Formatted blanks: no value, their own format.
    for (int col = 3; col <= 5; ++col) {
        TXlsCellValue blank = import.GetCellValueX(1, col);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(blank.Value));
        // A blank has a format index although it has no value; a missing cell reports -1 instead.
        EXPECT_GT(blank.XF, 0);
        EXPECT_EQ(FormatOf(1, col).FillPattern, 2);
    }
    EXPECT_TRUE(import.GetIsFormula(2, 5));
    EXPECT_FALSE(import.GetIsFormula(2, 2));
    // A cell that does not exist.
    TXlsCellValue none = import.GetCellValueX(100, 100);
    // An absent cell is no error: the answer is an empty result whose XF of -1 tells it from a
    // blank.
    EXPECT_EQ(none.XF, -1);
    EXPECT_FALSE(none.IsFormula);
}

TEST_F(XlwtFixture, NumberFormatsBuiltInAndCustom)
{
    const char16_t* formats[] = {u"0.00", u"#,##0", u"0%", u"0.000", u"#,##0.00\" zł\"", u"YYYY-MM-DD", u"General"};
    // The quotes around the currency text belong to the format string and must survive reading.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(FormatOf(i + 1, 6).Format, formats[i]) << i;
}

TEST_F(XlwtFixture, FontStylesAndColours)
{
    TAdapterFont red = FormatOf(1, 1).Font;
    EXPECT_EQ(red.Name, u"Times New Roman");
    // Heights are in twentieths of a point, so 280 is 14 points.
    EXPECT_EQ(red.Height, 280);
    EXPECT_EQ(red.Style, 1);
    // Palette positions count from 1 while the file's colour indexes start at 8, so the result is
    // the file index less 7: 10 becomes 3.
    EXPECT_EQ(red.ColorIndex, 3);  // colour index 10
    struct {
        uint8_t Style, Underline;
    } cases[] = {{2, 0}, {0, 1}, {0, 2}, {4, 0}, {8, 0}, {16, 0}, {1, 0}, {0, 0}};
    // Style is a set of bits and underline a field of its own. Comparing whole values also catches
    // a stray bit, as in row 2, which is underlined with Style 0.
    for (int i = 0; i < 8; ++i) {
        TAdapterFont font = FormatOf(i + 1, 7).Font;
        EXPECT_EQ(font.Style, cases[i].Style) << i;
        EXPECT_EQ(font.Underline, cases[i].Underline) << i;
    }
    EXPECT_EQ(FormatOf(7, 7).Font.ColorIndex, 5);  // blue, colour index 12
    TAdapterFont green = FormatOf(8, 7).Font;
    EXPECT_EQ(green.Name, u"Courier New");
    EXPECT_EQ(green.Height, 240);
    EXPECT_EQ(green.ColorIndex, 10);  // colour index 17
}

TEST_F(XlwtFixture, BordersFillsAndAlignment)
{
    // The row number doubles as the line style. The four sides have different colours, so two
    // sides swapped by the reader would show up even though their styles agree.
    for (int style = 1; style <= 13; ++style) {
        TAdapterFormat f = FormatOf(style, 8);
        EXPECT_EQ(f.Left.Style, style);
        EXPECT_EQ(f.Right.Style, style);
        EXPECT_EQ(f.Top.Style, style);
        EXPECT_EQ(f.Bottom.Style, style);
        EXPECT_EQ(f.Left.ColorIndex, 3);
        EXPECT_EQ(f.Right.ColorIndex, 5);
        EXPECT_EQ(f.Top.ColorIndex, 10);
        EXPECT_EQ(f.Bottom.ColorIndex, 33);
    }
    for (int pattern = 1; pattern <= 18; ++pattern) {
        TAdapterFormat f = FormatOf(pattern, 9);
        // The adapter's pattern number is one above the file's: 1 reads as 2 and 18 as 19.
        EXPECT_EQ(f.FillPattern, pattern + 1);
        EXPECT_EQ(f.FillFore, 6);  // yellow, colour index 13
        EXPECT_EQ(f.FillBack, 33);  // colour index 40
    }
    for (int h = 1; h <= 6; ++h) EXPECT_EQ(FormatOf(h, 10).HAlign, h);
    // Column 10 goes on below the six horizontal cases: vertical value 0 is in row 7 and value 3
    // in row 10.
    for (int v = 0; v <= 3; ++v) EXPECT_EQ(FormatOf(7 + v, 10).VAlign, v);
    EXPECT_TRUE(FormatOf(11, 10).Wrap);
    EXPECT_TRUE(FormatOf(12, 10).Shrink);
    EXPECT_EQ(FormatOf(13, 10).Indent, 3);
    EXPECT_TRUE(FormatOf(1, 10).Locked);
}

TEST_F(XlwtFixture, ChangedPaletteEntryAndDefaults)
{
    // Red sits in the lowest byte, hence the reversed order of the digits. Position 33 is file
    // index 40, the one used for the bottom borders and fill backgrounds above.
    EXPECT_EQ(import.GetColorPalette(33), 0x563412u);  // set to 12 34 56 (red, green, blue)
    EXPECT_EQ(import.GetColorPalette(1), 0x000000u);
    EXPECT_EQ(import.GetColorPalette(3), 0x0000FFu);
    EXPECT_EQ(TXLSImport::GetColorPaletteCount(), 56);
}

TEST_F(XlwtFixture, WidthsHeightsAndExtent)
{
    EXPECT_EQ(import.GetColumnWidth(1), 5000);
    EXPECT_EQ(import.GetColumnWidth(2), 3000);
    EXPECT_EQ(import.GetColumnWidth(12), 2962);
    EXPECT_EQ(import.GetColumnWidth(3), 2320);  // no COLINFO, no DEFCOLWIDTH: 8 characters
    // Row heights are in twentieths of a point too: 600 is 30 points, and the 255 of the untouched
    // row 200 is 12.75.
    EXPECT_EQ(import.GetRowHeight(1), 600);
    EXPECT_FALSE(import.GetAutoRowHeight(1));
    EXPECT_EQ(import.GetRowHeight(200), 255);
    EXPECT_TRUE(import.GetAutoRowHeight(200));
    EXPECT_EQ(import.GetMaxRow(), 21);
    // Column 12 has a width of its own but does not extend the used area.
    EXPECT_EQ(import.GetMaxCol(), 10);
    EXPECT_TRUE(import.GetShowGridLines());
}

TEST_F(XlwtFixture, PageSettingsWithPolishHeaderAndFooter)
{
    // Section and field codes such as &C and &P come back as raw text, not interpreted.
    EXPECT_EQ(import.GetPageHeader(), u"&CNagłówek – strona &P");
    EXPECT_EQ(import.GetPageFooter(), u"&LStopka żółta");
    EXPECT_DOUBLE_EQ(import.GetMarginLeft(), 0.5);
    EXPECT_DOUBLE_EQ(import.GetMarginRight(), 0.6);
    EXPECT_DOUBLE_EQ(import.GetMarginTop(), 0.7);
    EXPECT_DOUBLE_EQ(import.GetMarginBottom(), 0.8);
    EXPECT_TRUE(import.GetPrintHCentered());
    EXPECT_TRUE(import.GetPrintVCentered());
    EXPECT_TRUE(import.GetPrintGridLines());
    EXPECT_TRUE(import.GetPrintHeadings());
    // The scale and the fit-to-pages counts are stored side by side, so both are readable although
    // fit-to-page is on.
    EXPECT_EQ(import.GetPrintScale(), 85);
    EXPECT_EQ(import.GetPrintFitWidth(), 2);
    EXPECT_EQ(import.GetPrintFitHeight(), 3);
    EXPECT_TRUE(import.GetPrintLandscape());
    EXPECT_TRUE(import.GetPrintFitToPage());
    EXPECT_FALSE(import.GetPrintNoColor());
    EXPECT_FALSE(import.GetPrinterDevMode().has_value());
    TExcelFile& file = import.File();
    EXPECT_EQ(file.GetPrintPaperSize(), 9);
    EXPECT_EQ(file.GetPrintCopies(), 2);
    EXPECT_DOUBLE_EQ(file.GetPrintHeaderMargin(), 0.3);
    EXPECT_DOUBLE_EQ(file.GetPrintFooterMargin(), 0.35);
    auto* sheet = static_cast<TXLSFile&>(file).Workbook()->WorkSheets(0);
    ASSERT_EQ(sheet->HPageBreaks.Count(), 2);
    EXPECT_EQ(sheet->HPageBreaks[0].Row, 5);
    EXPECT_EQ(sheet->HPageBreaks[1].Row, 10);
}

TEST_F(XlwtFixture, OverAThousandMergedRangesInTwoRecords)
{
    import.SetActiveSheet(2);
    EXPECT_FALSE(import.GetShowGridLines());
    // A range takes 8 bytes after a 2-byte count, so 1027 of them (8218 bytes) fit in one record
    // body and 1028 do not. Rows 1027 and 1028 therefore lie on either side of the seam.
    for (int row : {1, 500, 1027, 1028, 1100}) {
        TXlsRect range;
        import.GetCellMergedBounds(row, 2, range);
        EXPECT_EQ(range.Left, 1);
        EXPECT_EQ(range.Top, row);
        EXPECT_EQ(range.Right, 2);
        EXPECT_EQ(range.Bottom, row);
    }
    TXlsRect outside;
    import.GetCellMergedBounds(1101, 3, outside);
    // A cell outside any merged range gets bounds that cover just itself.
    EXPECT_EQ(outside.Left, 3);
    EXPECT_EQ(outside.Top, 1101);
    EXPECT_EQ(outside.Right, 3);
    EXPECT_EQ(outside.Bottom, 1101);
}

TEST(XlwtFixtureFile, ASecondOpenReplacesTheFirst)
{
    TXLSAdapter adapter;
    TXLSImport import;
    EXPECT_EQ(TXLSImport::GetColorPaletteCount(), 56);
    EXPECT_THROW(import.GetSheetCount(), EXlsRecError);
    EXPECT_THROW(import.OpenFile(kFile), EXlsRecError);  // no adapter yet
    import.Adapter = &adapter;
    import.OpenFile(kFile);
    import.SetActiveSheet(2);
    import.OpenFile(kFile);
    // Opening again resets the active sheet; the 2 chosen for the first file does not carry over.
    EXPECT_EQ(import.GetActiveSheet(), 1);
    import.CloseFile();
    EXPECT_FALSE(import.GetIsLoaded());
    try {
        import.GetMaxRow();
        // Reached only if GetMaxRow did not throw. FAIL records the failure and returns, so the
        // handler below does not see it.
        FAIL();
    } catch (const EXlsRecError& e) {
        EXPECT_STREQ(e.what(), "There is no open file");
    }
}

}  // namespace
}  // namespace ov::xlsrec
