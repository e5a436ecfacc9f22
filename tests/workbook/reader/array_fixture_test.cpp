// Tests of the reader on the workbooks of remake-array-fixtures.sh, written by LibreOffice and
// Gnumeric: array formulas side by side with every kind of result, formulas whose result is a
// reference, an add-in function, and the code page of a version-5 file.
#include "workbook/reader/xls_workbook.h"

#include "workbook/reader/formula_calculator.h"

#include "platform/core/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::xls {
namespace {

void ReadFixture(TXLSWorkbook& book, const std::string& name)
{
    book.Filename = Utf8ToUtf16(std::string(OV_TEST_DATA) + "/xls/" + name);
    book.Read();
    book.FormulaHandler().SetFormatSettings(TFormatSettings::English());
}

// Column and row from 0, with the text Gnumeric cached for the cell and its kind.
struct TArrayCell {
    int32_t Col;
    int32_t Row;
    TFormulaValueKind Kind;
    const char16_t* Text;
};

const TArrayCell kArrayCells[] = {
    {1, 0, fvString, u"tak"},   {1, 1, fvString, u"nie"}, {1, 2, fvString, u"tak"},
    {2, 0, fvBoolean, u"TRUE"}, {2, 1, fvBoolean, u"FALSE"}, {2, 2, fvBoolean, u"TRUE"},
    {3, 0, fvFloat, u"1"},      {3, 1, fvError, u"#DIV/0!"}, {3, 2, fvFloat, u"3"},
    {4, 0, fvString, u""},      {4, 1, fvString, u"x"},   {4, 2, fvString, u""},
};

class GnumericArrays : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Files, GnumericArrays,
                         ::testing::Values("arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"),
                         [](const auto& info) { return std::string(info.param).substr(16, 5); });

TEST_P(GnumericArrays, ArrayCellsKeepTheKindOfTheirResult)
{
    TXLSWorkbook book;
    ReadFixture(book, GetParam());
    TSheet& s = book.GetSheet(0);
    for (const TArrayCell& c : kArrayCells) {
        SCOPED_TRACE(testing::Message() << "column " << c.Col << ", row " << c.Row);
        ASSERT_EQ(s.GetCellType(c.Col, c.Row), ckArrayFormula);
        EXPECT_EQ(s.GetCellValue(c.Col, c.Row).Kind, c.Kind);
        EXPECT_EQ(s.GetCellText(c.Col, c.Row), c.Text);
    }
}

// The blocks B1:B3 ... E1:E3 are written row by row: the ARRAY record of each block comes
// after its first cell, so the members of row 2 follow the record of the last block.
TEST(ArrayFixtures, EveryMemberOfBlocksSideBySideIsPartOfItsArray)
{
    const char16_t* formulas[] = {u"IF(A1:A3>0,\"tak\",\"nie\")", u"A1:A3>0", u"IF(A1:A3>0,A1:A3,1/0)",
                                  u"IF(A1:A3>0,\"\",\"x\")"};
    for (const char* file : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"}) {
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        ReadFixture(book, file);
        TSheet& s = book.GetSheet(0);
        for (int32_t col = 1; col <= 4; ++col)
            for (int32_t row = 0; row < 3; ++row) {
                SCOPED_TRACE(testing::Message() << "column " << col << ", row " << row);
                ASSERT_EQ(s.GetCellType(col, row), ckArrayFormula);
                auto* cell = static_cast<TArrayFormulaCell*>(s.GetCell(col, row));
                EXPECT_EQ(cell->Member(), row != 0);
                EXPECT_EQ(s.GetFormulaText(col, row), formulas[col - 1]);
            }
    }
}

// F2 =Dane!B2:B15 in row 2 and G2 =Jedna (one cell) take one cell's value; F20, outside the
// rows of the column, is #VALUE!. Calculated again, each gives what the writing program cached.
TEST(ArrayFixtures, AFormulaWhoseResultIsAReferenceGivesTheValueThere)
{
    struct TCase {
        int32_t Col, Row;
        const char16_t* Text;
        const char16_t* Value;
    };
    const TCase cases[] = {
        {5, 1, u"Dane!B2:B15", u"10"},
        {6, 1, u"Jedna", u"20"},
        {5, 19, u"Dane!B2:B15", u"#VALUE!"},
    };
    for (const char* file : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"}) {
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        ReadFixture(book, file);
        TSheet& s = book.GetSheet(0);
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "column " << c.Col << ", row " << c.Row);
            EXPECT_EQ(s.GetFormulaText(c.Col, c.Row), c.Text);
            EXPECT_EQ(s.GetCellText(c.Col, c.Row), c.Value);  // as cached
            s.CalculateCell(c.Col, c.Row);
            EXPECT_EQ(s.GetCellText(c.Col, c.Row), c.Value);
        }
    }
}

// With other numbers in A1:A3, each block's formula is calculated once at its anchor and every
// cell takes its element, whichever cell is asked first, and a formula reading the cells too.
TEST(ArrayFixtures, ArrayFormulasAreCalculatedFromTheCellsTheyRead)
{
    struct TCase {
        int32_t Col, Row;
        const char16_t* Value;
    };
    const TCase cases[] = {
        {1, 0, u"nie"}, {1, 1, u"tak"}, {1, 2, u"nie"}, {2, 0, u"FALSE"}, {2, 1, u"TRUE"},
        {3, 0, u"#DIV/0!"}, {3, 1, u"2"}, {3, 2, u"#DIV/0!"}, {4, 0, u"x"}, {4, 1, u""}, {4, 2, u"x"},
    };
    for (const char* file : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"}) {
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        ReadFixture(book, file);
        book.SetStrTRUE(u"TRUE");
        book.SetStrFALSE(u"FALSE");
        TSheet& s = book.GetSheet(0);
        s.AddFloat(0, 0, -1, 15);
        s.AddFloat(0, 1, 2, 15);
        s.AddFloat(0, 2, -3, 15);
        // A formula reading two members before anything else is calculated (the encoder writes
        // the newest layout only).
        if (book.FormulaHandler().Version() == xvExcel97) {
            const std::vector<uint8_t> tokens = book.FormulaHandler().EncodeFormula(u"B2&D2", 0, 1024);
            const TFormulaValue joined = TFormulaCalculator(book).Calculate(tokens, tokens.size(), 0, 9, 9);
            EXPECT_EQ(joined.Kind, fvString);
            EXPECT_EQ(joined.String, u"tak2");
        }
        s.CalculateCell(1, 2);  // a member first: the whole block is calculated through its anchor
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "column " << c.Col << ", row " << c.Row);
            s.CalculateCell(c.Col, c.Row);
            EXPECT_EQ(s.GetCellText(c.Col, c.Row), c.Value);
        }
    }
}

// EDATE is an add-in function: the file names it through an external name.
TEST(ArrayFixtures, AnAddInFunctionDecodesAndGoesToTheHandler)
{
    for (const char* file : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"}) {
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        ReadFixture(book, file);
        TSheet& s = book.GetSheet(0);
        EXPECT_EQ(s.GetFormulaText(7, 1), u"EDATE(DATE(2020,1,31),1)");
        std::u16string asked;
        book.OnFunction = [&](TXLSWorkbook&, const std::u16string& name, std::vector<TFormulaValue>& args,
                              TFormulaValue& result) {
            if (name == u"DATE") return result.SetFloat(43861);
            asked = name;
            ASSERT_EQ(args.size(), 2u);
            EXPECT_EQ(args[0].Float, 43861.0);
            result.SetFloat(43890);
        };
        const TFormulaValue value = s.CalculateCell(7, 1);
        EXPECT_EQ(value.Kind, fvFloat) << int(value.Kind) << " " << int(value.Error) << Utf16ToUtf8(value.String);
        EXPECT_EQ(asked, u"EDATE");
        EXPECT_EQ(s.GetFloat(7, 1), 43890.0);
    }
}

// Gnumeric writes the version-5 copy in code page 1250: the font "Żółta" and the format
// 0.00" zł" of J1 read with their Polish letters, in every version.
TEST(ArrayFixtures, FontNamesAndNumberFormatsReadInTheFilesCodePage)
{
    for (const char* file : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls", "arrays_gnumeric_biff5.xls"}) {
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        ReadFixture(book, file);
        bool font = false, format = false;
        for (int32_t i = 0; i < book.Fonts().Count(); ++i) font = font || book.Fonts().Items(i).Name == u"Żółta";
        const TNumberFormats& formats = book.CellFormats().NumberFormats();
        for (int32_t i = 0; i < formats.Count(); ++i) format = format || formats.Items(i).Text == u"0.00\" zł\"";
        EXPECT_TRUE(font);
        EXPECT_TRUE(format);
    }
}

}  // namespace
}  // namespace ov::xls
