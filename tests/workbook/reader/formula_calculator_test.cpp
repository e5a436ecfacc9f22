// Tests of the formula calculator over a workbook built in memory: formula texts go through the
// handler's encoder, so each case is written as a user types it.
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

#include "platform/core/unicode.h"
#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/formula_bytes.h"
#include "tests/workbook/reader/formula_value_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace ov::xls {
namespace {

using test::Same;
using test::Show;

using test::Area8;
using test::Bytes;
using test::Int;
using test::Ref8;
using test::W;
using test::operator+;
using test::ThrownMessage;

TFormulaValue NumValue(double x)
{
    TFormulaValue v;
    v.SetFloat(x);
    return v;
}
TFormulaValue Str(std::u16string s)
{
    TFormulaValue v;
    v.SetString(std::move(s));
    return v;
}
TFormulaValue Bool(bool b)
{
    TFormulaValue v;
    v.SetBoolean(b);
    return v;
}
TFormulaValue Err(uint8_t e)
{
    TFormulaValue v;
    v.SetError(e);
    return v;
}

Bytes Name(const std::string& name, const Bytes& formula)
{
    return W(0) + Bytes {0, uint8_t(name.size())} + W(uint16_t(formula.size())) + W(0) + W(0) + Bytes {0, 0, 0, 0} +
        Bytes {0} + Bytes(name.begin(), name.end()) + formula;
}

// Sheet "Dane": A1 2, A2 4, A3 blank, A4 empty; B1 "abc", B2 "10"; C1 TRUE, C2 #DIV/0!.
class FormulaCalculatorTest : public ::testing::Test {
protected:
    FormulaCalculatorTest() : sheet(book.GetSheet(0))
    {
        book.FormulaHandler().SetFormatSettings(TFormatSettings::English());
        sheet.SetName(u"Dane");
        sheet.AddFloat(0, 0, 2, 15);
        sheet.AddFloat(0, 1, 4, 15);
        sheet.AddBlank(0, 2, 15);
        sheet.AddString(1, 0, u"abc", 15);
        sheet.AddString(1, 1, u"10", 15);
        sheet.AddBoolean(2, 0, true, 15);
        sheet.AddError(2, 1, errDiv0, 15);
        book.FormulaHandler().InternalNames().ReadName(Name("Stawka", Int(5)), xvExcel97, 1250);
    }

    Bytes Encode(const std::u16string& text) { return book.FormulaHandler().EncodeFormula(text, 0, 1024); }
    // A formula cell holding a stale cached 0.
    void Formula(int32_t col, int32_t row, const std::u16string& text)
    {
        const Bytes tokens = Encode(text);
        sheet.AddNumberFormula(col, row, 0, TFormulaBytes {tokens, uint16_t(tokens.size())}, 15);
    }
    void FormulaTokens(int32_t col, int32_t row, const Bytes& tokens)
    {
        sheet.AddNumberFormula(col, row, 0, TFormulaBytes {tokens, uint16_t(tokens.size())}, 15);
    }
    // Calculated as the formula of cell F6.
    TFormulaValue Calc(const Bytes& tokens)
    {
        return TFormulaCalculator(book).Calculate(tokens, tokens.size(), 0, 5, 5);
    }
    TFormulaValue Calc(const std::u16string& text) { return Calc(Encode(text)); }

    TXLSWorkbook book;
    TSheet& sheet;
};

TEST_F(FormulaCalculatorTest, OperatorsAndFunctionsGiveTheirValues)
{
    const struct {
        std::u16string text;
        TFormulaValue expected;
    } cases[] = {
        {u"1+2*3", NumValue(7)},
        {u"-2^2", NumValue(4)},
        {u"-1+2", NumValue(1)},
        {u"2^3^2", NumValue(64)},
        {u"50%", NumValue(0.5)},
        {u"1/0", Err(errDiv0)},
        {u"\"a\"&\"b\"", Str(u"ab")},
        {u"1&2", Str(u"12")},
        {u"C1&A1", Str(u"TRUE2")},
        // Values of cells: Booleans and blanks as numbers, numeric texts, errors passed on.
        {u"C1+1", NumValue(2)},
        {u"A3+A4+1", NumValue(1)},
        {u"B2*2", NumValue(20)},
        {u"B1*2", Err(errValue)},
        {u"C2+1", Err(errDiv0)},
        {u"1+#N/A", Err(errNA)},
        {u"#REF!*(1/0)", Err(errRef)},
        {u"Stawka*2", NumValue(10)},
        // Comparisons: texts ignore case; numbers < texts < Booleans.
        {u"\"abc\"=\"ABC\"", Bool(true)},
        {u"B1=\"ABC\"", Bool(true)},
        {u"1<\"a\"", Bool(true)},
        {u"\"z\"<TRUE", Bool(true)},
        {u"A1>=2", Bool(true)},
        {u"A4=0", Bool(true)},
        {u"A1<>2", Bool(false)},
        // Functions.
        {u"IF(1,2,3)", NumValue(2)},
        {u"IF(0,2,3)", NumValue(3)},
        {u"IF(A1,\"t\")", Str(u"t")},
        {u"IF(A3,1)", Bool(false)},
        {u"IF(C2,1,2)", Err(errDiv0)},
        {u"SUM(A1:A4)", NumValue(6)},
        {u"SUM(A1:C2)", Err(errDiv0)},
        {u"SUM(TRUE,\"3\",A1)", NumValue(6)},
        {u"COUNT(A1:B2)", NumValue(2)},
        {u"AVERAGE(A1:A4)", NumValue(3)},
        {u"AVERAGE(A1:B2)", NumValue(3)},
        {u"AVERAGE(B1:B2)", Err(errDiv0)},
        {u"MIN(B1:B2)", NumValue(0)},
        {u"MAX(A1:A4)", NumValue(4)},
        {u"STDEV(A1:A4)", NumValue(std::sqrt(2.0))},
        {u"NPV(0.1,A1:A4)", NumValue(2 / 1.1 + 4 / 1.21)},
        {u"ISNA(#N/A)", Bool(true)},
        {u"ISERROR(C2)", Bool(true)},
        {u"ISERROR(A1)", Bool(false)},
        {u"ROW()", NumValue(6)},
        {u"COLUMN(B1:C2)", NumValue(2)},
        {u"NA()", Err(errNA)},
        {u"PI()", NumValue(3.141592653589793)},
        {u"ABS(-3)+SIGN(-2)", NumValue(2)},
        {u"INT(-1.5)", NumValue(-2)},
        {u"ROUND(2.5,0)", NumValue(3)},
        {u"ROUND(-2.5,0)", NumValue(-3)},
        {u"ROUND(2.675,2)", NumValue(2.68)},
        {u"ROUND(1234,-2)", NumValue(1200)},
        {u"LN(0)", Err(errNum)},
        {u"LOG10(1000)", NumValue(3)},
        {u"MOD(-7,2)", NumValue(1)},
        {u"MOD(7,-2)", NumValue(-1)},
        {u"MOD(5,0)", Err(errDiv0)},
        {u"MOD(TRUE,2)", NumValue(1)},
        {u"AND(TRUE,1)", Bool(true)},
        {u"AND(A1:B1)", Bool(true)},
        {u"OR(0,FALSE)", Bool(false)},
        {u"OR(B1)", Err(errValue)},
        {u"NOT(0)", Bool(true)},
        {u"POWER(2,10)", NumValue(1024)},
        {u"FIND(\"b\",\"abc\")", NumValue(2)},
        {u"FIND(\"B\",\"abc\")", Err(errValue)},
        {u"FIND(\"c\",\"abcabc\",4)", NumValue(6)},
        {u"ISNUMBER(A1)", Bool(true)},
        {u"ISNUMBER(B2)", Bool(false)},
        {u"CONCATENATE(\"a\",1,TRUE,B1)", Str(u"a1TRUEabc")},
        {u"CONCATENATE(\"a\",C2)", Err(errDiv0)},
        {u"SUM((A1:A2,A1))", NumValue(8)},
        {u"COUNT((A1:B2,C1),A2)", NumValue(3)},
        {u"COUNT(1,\"2\",TRUE,\"x\",B2)", NumValue(3)},  // given directly, numeric texts and Booleans count
        {u"(A1,A2)", Err(errValue)},
        {u"(A1,A2)+1", Err(errValue)},
        {u"LOOKUP(3,A1:A2)", NumValue(2)},
        {u"LOOKUP(4,A1:A2,B1:B2)", Str(u"10")},
        {u"LOOKUP(1,A1:A2)", Err(errNA)},
        {u"FIXED(1234.567,1)", Str(u"1,234.6")},
        {u"FIXED(-1234.567,1,TRUE)", Str(u"-1234.6")},
        {u"FIXED(1,2,1)", Str(u"1.00")},  // a number as the truth value, as LibreOffice reads it
        {u"FIXED(1234,1,\"x\")", Err(errValue)},
        {u"DOLLAR(\"x\")", Err(errValue)},
    };
    for (const auto& c : cases) {
        const TFormulaValue value = Calc(c.text);
        EXPECT_TRUE(Same(value, c.expected)) << Utf16ToUtf8(c.text) << " gave " << Show(value);
    }
}

TEST_F(FormulaCalculatorTest, CurrencyTextsFollowTheSettings)
{
    TFormatSettings polish;
    book.FormulaHandler().SetFormatSettings(polish);
    EXPECT_TRUE(Same(Calc(u"FIXED(1234,567;1)"), Str(u"1\u00A0234,6")));
    EXPECT_TRUE(Same(Calc(u"DOLLAR(1234,5)"), Str(CurrencyToText(1234.5, polish, 2))));
    EXPECT_TRUE(Same(Calc(u"DOLLAR(-1234,567;1)"), Str(CurrencyToText(-1234.6, polish, 1))));
}

TEST_F(FormulaCalculatorTest, IntersectionRangeAndUnionOfReferences)
{
    const Bytes a1a2 = Area8(0x25, 0, 1, 0, 0), a2a3 = Area8(0x25, 1, 2, 0, 0);
    const Bytes sum = Bytes {0x42, 1} + W(4);
    EXPECT_TRUE(Same(Calc(a1a2 + a2a3 + Bytes {0x0F} + sum), NumValue(4)));
    EXPECT_TRUE(Same(Calc(Ref8(0x24, 0, 0) + Ref8(0x24, 1, 0) + Bytes {0x11} + sum), NumValue(6)));
    EXPECT_TRUE(Same(Calc(Ref8(0x24, 0, 0) + Ref8(0x24, 1, 0) + Bytes {0x0F}), Err(errNull)));
    EXPECT_TRUE(Same(Calc(Ref8(0x24, 0, 0) + Ref8(0x24, 1, 0) + Bytes {0x10}), Err(errValue)));
    // A union inside a memory area, with the rectangles that cache it and without them (some
    // writers leave them out): A1 and A2 summed.
    const Bytes memArea = Bytes {0x26, 0, 0, 0, 0} + W(11) + Ref8(0x24, 0, 0) + Ref8(0x24, 1, 0) + Bytes {0x10} + sum;
    const Bytes rects = W(2) + W(0) + W(0) + W(0) + W(0) + W(1) + W(1) + W(0) + W(0);
    EXPECT_TRUE(Same(TFormulaCalculator(book).Calculate(memArea + rects, memArea.size(), 0, 5, 5), NumValue(6)));
    EXPECT_TRUE(Same(Calc(memArea), NumValue(6)));
    // A deleted 3-D reference is an error value and the formula goes on.
    EXPECT_TRUE(Same(Calc(Bytes {0x3C} + W(0) + W(0) + W(0) + Int(1) + Bytes {0x03}), Err(errRef)));
}

// An area the writer marked as taken whole (the array class, as in SUMPRODUCT's arguments) is
// taken cell by cell under an operator; the same area in the value class is no single value.
TEST_F(FormulaCalculatorTest, AreasOfTheArrayClassAreTakenCellByCellUnderOperators)
{
    const Bytes sum = Bytes {0x42, 1} + W(4);
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 1, 0, 0) + Int(3) + Bytes {0x05} + sum), NumValue(18)));
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 1, 0, 0) + Int(3) + Bytes {0x0C} + Int(1) + Bytes {0x05} + sum), NumValue(1)));
    EXPECT_TRUE(Same(Calc(Area8(0x45, 0, 1, 0, 0) + Int(3) + Bytes {0x05} + sum), Err(errValue)));
    // A blank cell under an operator is 0; a text that is no number gives #VALUE! in its place.
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 2, 0, 0) + Int(1) + Bytes {0x03} + sum), NumValue(9)));
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 1, 1, 1) + Int(1) + Bytes {0x03} + sum), Err(errValue)));
}

// Typed array constants: the tokens, then the data of each constant in token order; they read
// back as typed and calculate. A caller that cannot keep the data gets the encoder's error.
TEST_F(FormulaCalculatorTest, TypedArrayConstantsAreWrittenAfterTheTokensAndCalculate)
{
    struct TCase {
        const char16_t* Text;
        TFormulaValue Expected;
    };
    const TCase cases[] = {
        {u"SUM({1,2;3,4})", NumValue(10)},
        {u"COUNT({\"a\",TRUE,-1.5;#N/A,0,2})", NumValue(3)},
        {u"SUM({1,2}*{10;100}+A1)", NumValue(338)},
        {u"CONCATENATE({\"x\"\"y\"},{\"z\"})&\"!\"", Str(u"x\"yz!")},
        {u"SUM({0.5,-2},{1;2;3})", NumValue(4.5)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        size_t length = 0;
        const Bytes bytes = book.FormulaHandler().EncodeFormula(c.Text, 0, 1024, &length);
        EXPECT_LT(length, bytes.size());
        EXPECT_EQ(book.FormulaHandler().DecodeFormulaAt(bytes, length, 0, 5, 5), c.Text);
        const TFormulaValue value = TFormulaCalculator(book).Calculate(bytes, length, 0, 5, 5);
        EXPECT_TRUE(Same(value, c.Expected)) << Show(value);
    }
    EXPECT_EQ(ThrownMessage<Exception>([&] { Encode(u"SUM({1,2})"); }), "Error in formula");
    size_t length = 0;
    for (const char16_t* bad : {u"SUM({1,2;3})", u"SUM({1,,2})", u"SUM({1,A1})", u"SUM({1,2)"})
        EXPECT_THROW(book.FormulaHandler().EncodeFormula(bad, 0, 1024, &length), Exception) << Utf16ToUtf8(bad);
}

TEST_F(FormulaCalculatorTest, FormulaCellsAreCalculatedOnDemandAndKeepTheirResult)
{
    Formula(3, 0, u"A1*10");  // D1: 20
    Formula(3, 1, u"D1&\"x\"");  // D2: "20x", cached as a number so far
    Formula(3, 2, u"Dane!D2=\"20X\"");  // D3 through a 3-D reference
    EXPECT_TRUE(Same(Calc(u"D3"), Bool(true)));
    EXPECT_TRUE(Same(sheet.GetCellValue(3, 1), Str(u"20x")));
    EXPECT_TRUE(Same(sheet.GetCellValue(3, 0), NumValue(20)));
    EXPECT_TRUE(static_cast<TFormulaCell*>(sheet.GetCell(3, 1))->Calculated);
    EXPECT_TRUE(Same(sheet.CalculateCell(3, 2), Bool(true)));
    EXPECT_TRUE(Same(sheet.CalculateCell(0, 0), Err(errNA)));
}

TEST_F(FormulaCalculatorTest, AreasCalculateTheFormulaCellsTheyCover)
{
    // E1:E3 depend on each other upwards; each holds a stale cached 0.
    Formula(4, 0, u"E2+1");  // 7
    Formula(4, 1, u"E3+1");  // 6
    Formula(4, 2, u"2+3");  // 5
    Formula(4, 3, u"\"x\"&E3");  // "x5": a text, counted by no SUM
    EXPECT_TRUE(Same(Calc(u"SUM(E1:E4)"), NumValue(18)));
    EXPECT_TRUE(Same(sheet.GetCellValue(4, 0), NumValue(7)));
    EXPECT_TRUE(Same(sheet.GetCellValue(4, 3), Str(u"x5")));
    // Through a 3-D area, a shared formula's relative area and a relative reference.
    Formula(5, 0, u"F2*2");
    Formula(5, 1, u"4");
    EXPECT_TRUE(Same(Calc(u"SUM(Dane!F1:F2)"), NumValue(12)));
    Formula(6, 0, u"G2");
    Formula(6, 1, u"1+1");
    FormulaTokens(6, 2,
                  Bytes {0x2D} + W(0xFFFE) + W(0xFFFF) + W(0xC000) + W(0xC000) + Bytes {0x19, 0x10} +
                      W(0));  // SUM of the two cells above, relative to G3
    EXPECT_TRUE(Same(sheet.CalculateCell(6, 2), NumValue(4)));
    // A formula whose area covers its own cell is circular.
    Formula(7, 0, u"SUM(H1:H2)");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(7, 0); }),
              "Circular calculation. Initiade by cell H1");
}

TEST_F(FormulaCalculatorTest, AreaOverALongChainIsCalculatedOnce)
{
    // 60,000 cells, each the one below + 1 (the last 1), summed through one area from the top.
    const int32_t rows = 60000;
    for (int32_t row = 0; row < rows - 1; ++row)
        FormulaTokens(8, row, Ref8(0x44, uint16_t(row + 1), 8) + Int(1) + Bytes {0x03});
    FormulaTokens(8, rows - 1, Int(1));
    const double sum = double(rows) * (rows + 1) / 2;
    EXPECT_TRUE(
        Same(Calc(Bytes {0x25} + W(0) + W(uint16_t(rows - 1)) + W(8) + W(8) + Bytes {0x19, 0x10} + W(0)), NumValue(sum)));
    EXPECT_TRUE(Same(sheet.GetCellValue(8, 0), NumValue(rows)));
}

// Older files lay their tokens out their own way: 8-bit strings, one-byte function numbers,
// flags in the row field, 3-D references with the sheet numbers in the token.
TEST_F(FormulaCalculatorTest, OlderTokenLayoutsCalculate)
{
    struct TCase {
        TExcelVersion Version;
        Bytes Tokens;
        TFormulaValue Expected;
    };
    const Bytes ref5 = Bytes {0x44} + W(0x0001) + Bytes {0};  // A2 (4)
    const Bytes area5 = Bytes {0x25} + W(0) + W(1) + Bytes {0, 0};  // A1:A2
    const Bytes zeros8(8, 0);
    const TCase cases[] = {
        {xvExcel50, ref5 + Int(1) + Bytes {0x03}, NumValue(5)},
        {xvExcel50, area5 + Bytes {0x19, 0x10} + W(0), NumValue(6)},
        {xvExcel50, Bytes {0x17, 3, 'k', 'o', 't'} + Bytes {0x17, 1, '!'} + Bytes {0x08}, Str(u"kot!")},
        {xvExcel50, Int(7) + Bytes {0x13, 0x21} + W(24), NumValue(7)},  // ABS(-7)
        {xvExcel50, Bytes {0x17, 1, 0xB3} + Bytes {0x17, 1, 0xB3} + Bytes {0x08}, Str(u"łł")},  // windows-1250
        // Dane!A1 and SUM(Dane!A1:A2) through this workbook's sheet 0.
        {xvExcel50, Bytes {0x3A} + W(0xFFFF) + zeros8 + W(0) + W(0) + W(0) + Bytes {0}, NumValue(2)},
        {xvExcel50, Bytes {0x3B} + W(0xFFFF) + zeros8 + W(0) + W(0) + W(0) + W(1) + Bytes {0, 0, 0x19, 0x10} + W(0),
         NumValue(6)},
        {xvExcel50, Bytes {0x3A} + W(1) + zeros8 + W(0) + W(0) + W(0) + Bytes {0}, Err(errRef)},  // another book
        // Two rows above F6 in column A (A4: empty), a relative row of a shared formula.
        {xvExcel50, Bytes {0x4C} + W(0xFFFE | 0x8000) + Bytes {0} + Int(1) + Bytes {0x03}, NumValue(1)},
        {xvExcel40, Bytes {0x1E} + W(2) + Bytes {0x1E} + W(3) + Bytes {0x42, 2} + W(4), NumValue(5)},  // SUM(2,3)
        {xvExcel30, Bytes {0x1E} + W(2) + Bytes {0x1E} + W(3) + Bytes {0x42, 2, 4}, NumValue(5)},
        {xvExcel21, Bytes {0x44} + W(0xC000) + Bytes {0} + Bytes {0x41, 25}, NumValue(2)},  // INT(A1)
        // A jump table with a one-byte count: stepped over whole.
        {xvExcel21, Bytes {0x1E} + W(7) + Bytes {0x19, 0x04, 1} + W(0) + W(0) + Bytes {0x1E} + W(1), NumValue(1)},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(t.Version) << " case " << (&t - cases));
        book.FormulaHandler().SetVersion(t.Version);
        book.FormulaHandler().SetCodePage(1250);
        EXPECT_TRUE(Same(Calc(t.Tokens), t.Expected)) << Show(Calc(t.Tokens));
    }
    // Damaged: a token cut off ends in a clear error.
    book.FormulaHandler().SetVersion(xvExcel50);
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x3A} + W(0xFFFF) + zeros8); }),
              "Formula token runs past its end");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x17, 9, 'a'}); }), "Formula token runs past its end");
    book.FormulaHandler().SetVersion(xvExcel97);
}

// A reference over a range of sheets (Dane:Druga!A1) sums over each sheet; as a single value it
// has none. Older files name defined names with their own token sizes.
TEST_F(FormulaCalculatorTest, RangesOfSheetsAndOlderNamesCalculate)
{
    TSheet& second = book.Sheets().Add();
    second.SetName(u"Druga");
    second.AddFloat(0, 0, 10, 15);
    second.AddFloat(0, 1, 20, 15);
    FormulaTokens(3, 0, Int(7));  // D1 on "Dane": calculated on demand through the range
    const Bytes zeros8(8, 0);
    const Bytes sum = Bytes {0x19, 0x10} + W(0);
    auto ref5 = [&](uint16_t first, uint16_t last, uint16_t row, uint8_t col) {
        return Bytes {0x3A} + W(0xFFFF) + zeros8 + W(first) + W(last) + W(row) + Bytes {col};
    };
    auto area5 = [&](uint16_t first, uint16_t last) {
        return Bytes {0x3B} + W(0xFFFF) + zeros8 + W(first) + W(last) + W(0) + W(1) + Bytes {0, 0};
    };
    book.FormulaHandler().SetCodePage(1250);
    book.FormulaHandler().SetVersion(xvExcel50);
    EXPECT_TRUE(Same(Calc(ref5(0, 1, 0, 0) + sum), NumValue(12)));
    EXPECT_TRUE(Same(Calc(area5(0, 1) + sum), NumValue(36)));
    EXPECT_TRUE(Same(Calc(ref5(0, 1, 0, 3) + sum), NumValue(7)));
    const TFormulaValue whole = Calc(ref5(0, 1, 0, 0));  // left to the caller, as areas are
    EXPECT_EQ(whole.Kind, fvArea3D);
    EXPECT_EQ(whole.Sheet, 0);
    EXPECT_EQ(whole.LastSheet, 1);
    EXPECT_TRUE(Same(Calc(ref5(0, 1, 0, 0) + Int(1) + Bytes {0x03}), Err(errValue)));
    EXPECT_TRUE(Same(Calc(ref5(1, 1, 1, 0)), NumValue(20)));
    EXPECT_TRUE(Same(Calc(ref5(0, 5, 0, 0) + sum), Err(errRef)));  // past the last sheet
    EXPECT_TRUE(Same(Calc(ref5(1, 0, 0, 0) + sum), Err(errRef)));
    EXPECT_TRUE(Same(Calc(ref5(0, 1, 0, 0) + ref5(0, 1, 1, 0) + Bytes {0x11}), Err(errValue)));
    // Stawka (5), name 1, in the layouts of version 2, 3 and 4.
    for (TExcelVersion version : {xvExcel21, xvExcel30, xvExcel40}) {
        book.FormulaHandler().SetVersion(version);
        EXPECT_TRUE(Same(Calc(Bytes {0x43} + W(1) + zeros8 + Int(2) + Bytes {0x05}), NumValue(10))) << int(version);
        EXPECT_EQ(ThrownMessage<Exception>([&] {
                      Calc(Bytes {0x43} + W(1) + Bytes {0, 0});
                  }),
                  "Formula token runs past its end");
    }
    // The same range of sheets through a version-8 EXTERNSHEET entry of this workbook.
    book.FormulaHandler().SetVersion(xvExcel97);
    TExternalNames& ext = book.FormulaHandler().ExternalNames();
    ext.ReadSupBook(W(2) + W(sbSelf));
    ext.ReadExternSheet(W(1) + W(0) + W(0) + W(1));
    EXPECT_TRUE(Same(Calc(Bytes {0x3A} + W(0) + W(0) + W(0) + sum), NumValue(12)));
    EXPECT_TRUE(Same(Calc(Bytes {0x3B} + W(0) + W(0) + W(1) + W(0) + W(0) + sum), NumValue(36)));
    // INDEX and OFFSET, which the handler computes, see the whole range of sheets.
    TFormulaValueArray seen;
    book.OnFunction = [&](TXLSWorkbook&, const std::u16string&, TFormulaValueArray& args, TFormulaValue& r) {
        seen = args;
        r.SetFloat(1);
    };
    const Bytes ones = Int(1) + Int(1);
    const struct {
        Bytes Tokens;
        uint16_t Col2, Row2;
    } handed[] = {
        {Bytes {0x3B} + W(0) + W(0) + W(1) + W(0) + W(0) + ones + Bytes {0x42, 3} + W(29), 0, 1},  // INDEX
        {Bytes {0x3A} + W(0) + W(1) + W(0) + ones + Bytes {0x42, 3} + W(78), 0, 1},  // OFFSET
    };
    for (const auto& h : handed) {
        seen.clear();
        EXPECT_TRUE(Same(Calc(h.Tokens), NumValue(1)));
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].Kind, fvArea3D);
        EXPECT_EQ(seen[0].Sheet, 0);
        EXPECT_EQ(seen[0].LastSheet, 1);
        EXPECT_EQ(seen[0].Row1, h.Tokens[0] == 0x3A ? 1 : 0);
        EXPECT_EQ(seen[0].Row2, h.Row2);
        EXPECT_EQ(seen[0].Col2, h.Col2);
    }
}

// A name with a relative reference gives each cell that uses it its own value, within one
// calculation too.
TEST_F(FormulaCalculatorTest, RelativeNamesAreCalculatedForEachCell)
{
    // "Lewo": the cell left of the one that uses it.
    book.FormulaHandler().InternalNames().ReadName(Name("Lewo", Bytes {0x2C} + W(0) + W(0xC0FF)), xvExcel97, 1250);
    const Bytes lewo = Bytes {0x23} + W(2) + W(0);
    sheet.AddFloat(9, 0, 4, 15);  // J1
    FormulaTokens(10, 0, lewo + Int(10) + Bytes {0x05});  // K1 = Lewo*10: 40
    FormulaTokens(11, 0, lewo + Int(1) + Bytes {0x03});  // L1 = Lewo+1: 41
    EXPECT_TRUE(Same(sheet.CalculateCell(11, 0), NumValue(41)));
    EXPECT_TRUE(Same(sheet.GetCellValue(10, 0), NumValue(40)));

    // "Obok": the union of the cell left of it and the two cells right of it from its row down,
    // by references naming their sheet inside a memory token, as other programs write a name.
    TExternalNames& ext = book.FormulaHandler().ExternalNames();
    ext.ReadSupBook(W(2) + W(sbSelf));
    ext.ReadExternSheet(W(1) + W(0) + W(0) + W(0));
    const Bytes left = Bytes {0x3A} + W(0) + W(0) + W(0xC0FF);
    const Bytes right = Bytes {0x3B} + W(0) + W(0) + W(1) + W(0xC001) + W(0xC001);
    book.FormulaHandler().InternalNames().ReadName(Name("Obok", Bytes {0x29} + W(19) + left + right + Bytes {0x10}),
                                                   xvExcel97, 1250);
    const Bytes sumObok = Bytes {0x23} + W(3) + W(0) + Bytes {0x22, 0x01} + W(4);
    sheet.AddFloat(12, 0, 3, 15);  // M1
    sheet.AddFloat(12, 1, 7, 15);  // M2
    sheet.AddFloat(14, 0, 5, 15);  // O1
    sheet.AddFloat(14, 1, 6, 15);  // O2
    FormulaTokens(13, 0, sumObok);  // N1: M1 + O1:O2
    FormulaTokens(13, 1, sumObok);  // N2: M2 + O2:O3
    EXPECT_TRUE(Same(sheet.CalculateCell(13, 0), NumValue(14)));
    EXPECT_TRUE(Same(sheet.CalculateCell(13, 1), NumValue(13)));
}

TEST_F(FormulaCalculatorTest, LongChainNeedsNoStack)
{
    // 100,000 cells in two columns of 50,000 (a sheet has 65,536 rows), each the one before + 1.
    const int32_t cells = 100000, height = 50000;
    FormulaTokens(4, 0, Int(1));
    for (int32_t i = 1; i < cells; ++i)
        FormulaTokens(4 + i / height, i % height,
                      Ref8(0x44, uint16_t((i - 1) % height), uint16_t(4 + (i - 1) / height)) + Int(1) + Bytes {0x03});
    EXPECT_TRUE(Same(sheet.CalculateCell(5, height - 1), NumValue(cells)));
    EXPECT_TRUE(Same(sheet.GetCellValue(4, 1234), NumValue(1235)));
}

// What files hold and worksheets show as values, not as failures of the calculation.
TEST_F(FormulaCalculatorTest, ShapesOfTheOwnCellEmptyNamesAndMacroCommandsHaveValues)
{
    // ROW, COLUMN, ROWS, COLUMNS and AREAS of references over the formula's own cell G1; the
    // last three go to the handler, which reads the reference alone.
    book.OnFunction = [](TXLSWorkbook&, const std::u16string& name, TFormulaValueArray& args, TFormulaValue& r) {
        const TFormulaValue& a = args.at(0);
        const bool area = a.Kind == fvArea3D;
        if (name == u"ROWS") r.SetFloat(area ? a.Row2 - a.Row1 + 1 : 1);
        if (name == u"COLUMNS") r.SetFloat(area ? a.Col2 - a.Col1 + 1 : 1);
        if (name == u"AREAS") r.SetFloat(1);
    };
    Formula(6, 0, u"ROW(G1)+COLUMN(G1)+ROWS(G1:G3)+COLUMNS(A1:H1)+AREAS(G1)");
    EXPECT_TRUE(Same(sheet.CalculateCell(6, 0), NumValue(1 + 7 + 3 + 8 + 1)));
    // AREAS of a union holding the own cell reads no cell either; SUM beside it still does.
    book.OnFunction = [](TXLSWorkbook&, const std::u16string& name, TFormulaValueArray& args, TFormulaValue& r) {
        if (name == u"AREAS") r.SetFloat(args.at(0).Kind == fvUnion ? double(args.at(0).Items->size()) : 1);
    };
    Formula(6, 2, u"AREAS((A1,G3,B2:C4))");
    EXPECT_TRUE(Same(sheet.CalculateCell(6, 2), NumValue(3)));
    Formula(6, 3, u"SUM(G4,AREAS(A1))");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(6, 3); }),
              "Circular calculation. Initiade by cell G4");
    // Taking the own cell's value is circular still.
    Formula(6, 1, u"G2+ROW(G2)");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(6, 1); }),
              "Circular calculation. Initiade by cell G2");
    // A name defined as nothing.
    book.FormulaHandler().InternalNames().ReadName(Name("Pusty", Bytes {}), xvExcel97, 1250);
    EXPECT_TRUE(Same(Calc(u"Pusty"), Err(errName)));
    EXPECT_TRUE(Same(Calc(u"IF(ISERROR(Pusty),1,2)"), NumValue(1)));
    // GOTO (53), a macro-sheet command, with one argument, and with its fixed-count token.
    EXPECT_TRUE(Same(Calc(Int(1) + Bytes {0x42, 1} + W(53)), Err(errName)));
    EXPECT_TRUE(Same(Calc(Bytes {0x41} + W(53)), Err(errName)));
}

TEST_F(FormulaCalculatorTest, CircularReferencesNameTheFirstCell)
{
    Formula(0, 5, u"B6+1");
    Formula(1, 5, u"C6");
    Formula(2, 5, u"A6");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(0, 5); }),
              "Circular calculation. Initiade by cell A6");
    // A long circle is found the same way.
    const int32_t rows = 100000;
    for (int32_t row = 0; row < rows; ++row) FormulaTokens(6, row, Ref8(0x44, uint16_t((row + 1) % rows), 6));
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(6, 0); }),
              "Circular calculation. Initiade by cell G1");
    // Names that refer to each other.
    book.FormulaHandler().InternalNames().ReadName(Name("Jeden", Bytes {0x23} + W(3) + W(0)), xvExcel97, 1250);
    book.FormulaHandler().InternalNames().ReadName(Name("Dwa", Bytes {0x23} + W(2) + W(0)), xvExcel97, 1250);
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(u"Jeden+1"); }), "Circular calculation. Initiade by cell F6");
}

// A calculation that fails half-way leaves no cell marked as waiting: once the failure is
// mended (a handler for the function, a circle broken) the same cells calculate.
TEST_F(FormulaCalculatorTest, AFailedCalculationLeavesNoCellWaiting)
{
    Formula(0, 5, u"B6+1");
    Formula(1, 5, u"C6*2");
    Formula(2, 5, u"SQRT(16)");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(0, 5); }), "Unknown function SQRT");
    book.OnFunction = [](TXLSWorkbook&, const std::u16string&, TFormulaValueArray& args, TFormulaValue& r) {
        r.SetFloat(std::sqrt(args.at(0).Float));
    };
    EXPECT_TRUE(Same(sheet.CalculateCell(0, 5), NumValue(9)));

    Formula(0, 7, u"B8+1");
    Formula(1, 7, u"A8");
    EXPECT_EQ(ThrownMessage<Exception>([&] { sheet.CalculateCell(0, 7); }),
              "Circular calculation. Initiade by cell A8");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(u"SUM(A8:B8)"); }), "Circular calculation. Initiade by cell F6");
    Formula(1, 7, u"5");
    EXPECT_TRUE(Same(Calc(u"SUM(A8:B8)"), NumValue(11)));
}

TEST_F(FormulaCalculatorTest, TheHandlerCalculatesInItsWorkbook)
{
    Formula(3, 0, u"A1*10");
    const Bytes series = Encode(u"Dane!D1+Stawka");
    EXPECT_TRUE(Same(book.FormulaHandler().Calculate(series, series.size(), -1, -1, -1), NumValue(25)));
    TFormulaHandler alone;
    EXPECT_EQ(ThrownMessage<Exception>([&] { alone.Calculate(series, series.size(), -1, -1, -1); }),
              "The formula has no workbook to be calculated in");
}

TEST_F(FormulaCalculatorTest, OtherFunctionsGoToTheHandler)
{
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(u"SQRT(4)"); }), "Unknown function SQRT");
    std::u16string seen;
    TFormulaValueArray seenArgs;
    book.OnFunction = [&](TXLSWorkbook&, const std::u16string& name, TFormulaValueArray& args, TFormulaValue& r) {
        seen = name;
        seenArgs = args;
        if (name == u"SQRT") r.SetFloat(std::sqrt(args[0].Float));
    };
    EXPECT_TRUE(Same(Calc(u"SQRT(4)+1"), NumValue(3)));
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(u"TRIM(A1:B2)"); }), "Unknown function TRIM");
    EXPECT_EQ(seen, u"TRIM");
    ASSERT_EQ(seenArgs.size(), 1u);
    EXPECT_EQ(seenArgs[0].Kind, fvArea3D);
    EXPECT_EQ(seenArgs[0].Col2, 1);
}

TEST_F(FormulaCalculatorTest, ArrayConstantsCalculateAsFunctionArgumentsAndOperands)
{
    using test::ArrayHead8;
    using test::ArrayToken;
    using test::FuncVar8;
    using test::NumElement;
    // The constant data of the arrays follows the tokens, in token order.
    auto calc = [&](const Bytes& tokens, const Bytes& data) {
        const Bytes all = tokens + data;
        return TFormulaCalculator(book).Calculate(all, tokens.size(), 0, 5, 5);
    };
    auto nums = [](std::initializer_list<double> values) {
        Bytes out;
        for (double v : values) out = out + NumElement(v);
        return out;
    };
    const Bytes text = Bytes {0x02} + W(1) + Bytes {0, 'b'};
    const Bytes truth = Bytes {0x04, 1, 0, 0, 0, 0, 0, 0, 0};
    const Bytes notAvailable = Bytes {0x10, 0x2A, 0, 0, 0, 0, 0, 0, 0};
    const Bytes sum = FuncVar8(1, 4), count = FuncVar8(1, 0), lookup = FuncVar8(2, 28);
    // SUM({1,2;3,"b"}): texts of an array are skipped as a range's are.
    EXPECT_TRUE(Same(calc(ArrayToken() + sum, ArrayHead8(2, 2) + nums({1, 2, 3}) + text), NumValue(6)));
    // COUNT({TRUE,#N/A,5}) counts the one number.
    EXPECT_TRUE(Same(calc(ArrayToken() + count, ArrayHead8(3, 1) + truth + notAvailable + nums({5})), NumValue(1)));
    // SUM({1,2;3,4}*{10;100}): element by element, the single column repeated along the rows.
    EXPECT_TRUE(Same(calc(ArrayToken() + ArrayToken() + Bytes {0x05} + sum,
                          ArrayHead8(2, 2) + nums({1, 2, 3, 4}) + ArrayHead8(1, 2) + nums({10, 100})),
                     NumValue(730)));
    // SUM({1,2,3}+{1,1}): past the shorter array the elements are #N/A.
    EXPECT_TRUE(Same(calc(ArrayToken() + ArrayToken() + Bytes {0x03} + sum,
                          ArrayHead8(3, 1) + nums({1, 2, 3}) + ArrayHead8(2, 1) + nums({1, 1})),
                     Err(errNA)));
    // -{4,5}: the cell shows the first element.
    EXPECT_TRUE(Same(calc(ArrayToken() + Bytes {0x13}, ArrayHead8(2, 1) + nums({4, 5})), NumValue(-4)));
    // An array after a memory area: the area's rectangles come first in the data.
    EXPECT_TRUE(Same(calc(Bytes {0x26, 0, 0, 0, 0, 0, 0} + ArrayToken() + sum,
                          W(1) + Bytes(8, 0) + ArrayHead8(2, 1) + nums({2, 3})),
                     NumValue(5)));
    // LOOKUP over an unsorted vector: the last entry of the key's kind not greater than the key.
    EXPECT_TRUE(Same(calc(Int(2) + ArrayToken() + lookup, ArrayHead8(5, 1) + nums({3, 1, 5, 2, 0})), NumValue(0)));
    EXPECT_TRUE(Same(calc(Int(2) + ArrayToken() + lookup, ArrayHead8(3, 1) + nums({1}) + text + nums({3})),
                     NumValue(1)));
    EXPECT_TRUE(Same(calc(Int(0) + ArrayToken() + lookup, ArrayHead8(2, 1) + nums({3, 1})), Err(errNA)));
    // LOOKUP(3,{1,"b";3,"b"}): a square array searches its first column and gives its last.
    EXPECT_TRUE(Same(calc(Int(3) + ArrayToken() + lookup, ArrayHead8(2, 2) + nums({1}) + text + nums({3}) + text),
                     Str(u"b")));
    EXPECT_EQ(ThrownMessage<Exception>([&] { calc(ArrayToken() + sum, ArrayHead8(2, 1) + nums({1})); }),
              "Array constant runs past the formula's end");
}

TEST_F(FormulaCalculatorTest, LookupTakesTheLastEntryNotGreaterThanTheKey)
{
    // Dane!A1:A2 hold 2 and 4; the vector D1:D4 is unsorted.
    sheet.AddFloat(3, 0, 5, 15);
    sheet.AddFloat(3, 1, 1, 15);
    sheet.AddString(3, 2, u"x", 15);
    sheet.AddFloat(3, 3, 3, 15);
    EXPECT_TRUE(Same(Calc(u"LOOKUP(4,D1:D4)"), NumValue(3)));
    EXPECT_TRUE(Same(Calc(u"LOOKUP(2,D1:D4,A1:A4)"), NumValue(4)));
    EXPECT_TRUE(Same(Calc(u"LOOKUP(0,D1:D4)"), Err(errNA)));
    EXPECT_TRUE(Same(Calc(u"LOOKUP(\"z\",D1:D4)"), Str(u"x")));
    EXPECT_TRUE(Same(Calc(u"LOOKUP(C2,D1:D4)"), Err(errDiv0)));
}

TEST_F(FormulaCalculatorTest, DamagedTokensEndInClearErrors)
{
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x03}); }), "Value is missing");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x42, 2} + W(4)); }), "Empty stack");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {}); }), "Empty stack");
    // Fewer arguments than a function reads, as the published counts allow: a wrong argument.
    EXPECT_TRUE(Same(Calc(Bytes {0x17, 1, 0, 'x', 0x42, 1} + W(124)), Err(errValue)));  // FIND("x")
    EXPECT_EQ(ThrownMessage<Exception>([&] {
                  Calc(Int(1) + Bytes {0x42, 5} + W(27));
              }),
              "Wrong number of arguments (5) to function ROUND");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x1F, 0, 0}); }), "Formula token runs past its end");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x01, 0, 0, 0, 0}); }), "Illegal ptg in formula");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Int(1) + Bytes {0x18, 0}); }), "Unknown token 0x18 in the formula");
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(Bytes {0x23} + W(40) + W(0)); }).empty(), false);
}

// Found by fuzzing: a BIFF5 external name token naming this workbook's name 0 (there is none)
// made the formula wait for a name it never asked for, and run again without end.
TEST_F(FormulaCalculatorTest, ANameOfNoIndexIsAnErrorNotAnEndlessWait)
{
    const Bytes found {0x59, 0xa6, 0xa6, 0xa6, 0xa6, 0x00, 0x00, 0x00, 0x3f, 0xc8, 0x00, 0x00, 0x00, 0x41,
                       0x14, 0x06, 0x04, 0x14, 0x06, 0x04, 0x00, 0xa6, 0xa6, 0xa6, 0xa6, 0x00, 0x00, 0x00,
                       0x3f, 0xc8, 0x00, 0x00, 0x00, 0x41, 0x14, 0x06, 0x04, 0x14, 0x06, 0x04, 0x00};
    book.FormulaHandler().SetVersion(xvExcel50);
    EXPECT_EQ(ThrownMessage<Exception>([&] { Calc(found); }), "Unknown token 0x00 in the formula");
    // The name token alone: #NAME?, as for a name the workbook does not define. Index 0 and
    // one past the last name (the workbook has one, "Stawka").
    for (uint16_t index : {0, 2}) {
        const Bytes nameX = Bytes {0x39} + W(0xFFFF) + Bytes(8, 0) + W(index) + Bytes(12, 0);
        EXPECT_TRUE(Same(Calc(nameX), Err(errName))) << index;
    }
    EXPECT_TRUE(Same(Calc(Bytes {0x39} + W(0xFFFF) + Bytes(8, 0) + W(1) + Bytes(12, 0)), NumValue(5)));
}

// A formula asking for more work or memory than any sheet needs ends in an error value: a text of
// 32767 characters (a name's value) taken a thousand times, a column of 65535 cells against a row
// of 256.
TEST_F(FormulaCalculatorTest, AFormulaAskingForTooMuchGetsAnErrorValue)
{
    sheet.AddString(4, 0, std::u16string(32767, u'x'), 15);
    const Bytes longText = Ref8(0x44, 0, 4) + Bytes {0x17, 0, 0, 0x08};  // E1&""
    book.FormulaHandler().InternalNames().ReadName(Name("Dlugi", longText), xvExcel97, 1250);
    const Bytes name = Bytes {0x43} + W(2) + W(0);
    Bytes many;
    for (int i = 0; i < 1100; ++i) many = many + name;
    // As the formula of cell G1: its result is the error value, which the cell keeps.
    FormulaTokens(6, 0, many);
    EXPECT_TRUE(Same(Calc(Ref8(0x44, 0, 6) + Int(1) + Bytes {0x03}), Err(errNum)));
    EXPECT_TRUE(Same(Calc(Ref8(0x44, 0, 6) + Int(2) + Bytes {0x03}), Err(errNum)));
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 0xFFFE, 0, 0) + Area8(0x65, 0, 0, 0, 0xFF) + Bytes {0x03}), Err(errValue)));
    // Within the bounds the same kinds of formula calculate.
    EXPECT_EQ(Calc(name + name + Bytes {0x08}).String.size(), 65534u);
    // SUM(A1:A100+A100:IV100): A1 2 and A2 4 meet 256 empty cells each.
    EXPECT_TRUE(Same(Calc(Area8(0x65, 0, 99, 0, 0) + Area8(0x65, 99, 99, 0, 0xFF) + Bytes {0x03, 0x42, 1} + W(4)),
                     NumValue(6 * 256)));
}

// Found by fuzzing: 182 bytes of areas in the array class under operators. Each operator made
// an array of a million elements (17 columns of 58,520 rows), twice a run, and its work counted
// one per token: seconds for the formula, and an array 150 MB large. Weighed by the elements it
// makes, the first such operator stops the formula with #NUM! before it makes them.
TEST_F(FormulaCalculatorTest, OperatorsMakingMillionsOfArrayElementsStopAtTheWorkBound)
{
    const std::string seed = std::string(OV_TEST_DATA) +
        "/../fuzz/seeds/fuzz_xls_calculator/xls_calculator-array-copies-for-seconds.bin";
    std::ifstream in(seed, std::ios::binary);
    ASSERT_TRUE(in.good()) << seed;
    const Bytes found {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(found.size(), 182u);
    EXPECT_TRUE(Same(Calc(found), Err(errNum)));
    // A column of 65,535 rows against a row of 16 columns: a million elements, under the bound of
    // cells an array holds, not under the work.
    const Bytes column = Area8(0x65, 0, 0xFFFE, 0, 0), row = Area8(0x65, 0, 0, 0, 15);
    EXPECT_TRUE(Same(Calc(column + row + Bytes {0x03}), Err(errNum)));
    // Against 4 columns (a quarter of a million elements) it is calculated: SUM(A1:A65535+A1:D1)
    // meets B1 "abc" (#VALUE!).
    const Bytes quarter = column + Area8(0x65, 0, 0, 0, 3) + Bytes {0x03, 0x42, 1} + W(4);
    EXPECT_TRUE(Same(Calc(quarter), Err(errValue)));
}

// Found by fuzzing: an area whose first row or column lies past its last holds no cell. The
// information functions read its first cell and read past an empty list; such an area is
// #VALUE!, as it is wherever else it is taken cell by cell.
TEST_F(FormulaCalculatorTest, InformationFunctionsOfAReversedAreaSeeValueError)
{
    const Bytes reversedRows = Area8(0x65, 3, 1, 0, 0), reversedCols = Area8(0x65, 0, 1, 2, 0);
    struct Case {
        uint16_t function;
        bool result;
    };
    for (const Bytes& area : {reversedRows, reversedCols}) {
        for (const Case& c : {Case {128, false}, Case {2, false}, Case {3, true}}) {  // ISNUMBER, ISNA, ISERROR
            EXPECT_TRUE(Same(Calc(area + Bytes {0x41} + W(c.function)), Bool(c.result))) << c.function;
        }
    }
    // Found by fuzzing too: over a whole sheet they read its first cell (A1 holds 2), without
    // taking its sixteen million cells first (seconds and 1.5 GB).
    const Bytes sheet = Area8(0x65, 0, 0xFFFF, 0, 0xFF);
    EXPECT_TRUE(Same(Calc(sheet + Bytes {0x41} + W(128)), Bool(true)));
    EXPECT_TRUE(Same(Calc(sheet + Bytes {0x41} + W(3)), Bool(false)));
}

}  // namespace
}  // namespace ov::xls
