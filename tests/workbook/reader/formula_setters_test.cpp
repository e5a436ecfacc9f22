// Tests of the model's formula setters: validation expressions, conditional-format formulas and
// hyperlink addresses, written through the workbook's formula handler and read back as texts.
#include "workbook/reader/xls_workbook.h"

#include "tests/support/thrown_message.h"

#include <gtest/gtest.h>

namespace ov::xls {
namespace {

using test::ThrownMessage;

class FormulaSettersTest : public ::testing::Test {
protected:
    FormulaSettersTest() : sheet(book.GetSheet(0))
    {
        book.FormulaHandler().SetFormatSettings(TFormatSettings::English());
        sheet.SetName(u"Dane");
        book.Sheets().Add().SetName(u"Q1 Sprzedaż");
    }

    TXLSWorkbook book;
    TSheet& sheet;
};

TEST_F(FormulaSettersTest, ValidationExpressionsRoundTripInTheReferenceClass)
{
    TDataValidation& v = sheet.Validations().Add();
    v.SetExpression1(u"SUM(A1:B2)*2");
    v.SetExpression2(u"'Q1 Sprzedaż'!$C$3");
    EXPECT_EQ(v.Expression1(), u"SUM(A1:B2)*2");
    EXPECT_EQ(v.Expression2(), u"'Q1 Sprzedaż'!$C$3");
    // Operands keep the reference class the validation asks for.
    EXPECT_EQ(v.Formula2.at(0), 0x3A);
    const std::vector<uint8_t> before = v.Formula1;
    EXPECT_EQ(ThrownMessage<Exception>([&] { v.SetExpression1(u"FOO(1)"); }),
              "Error in formula FOO(1)\rInvalid function name FOO");
    EXPECT_EQ(v.Formula1, before);
    v.SetExpression2(u"");
    EXPECT_TRUE(v.Formula2.empty());
    EXPECT_EQ(v.Expression2(), u"");
    // 150 terms take 599 bytes, past the validation's 512.
    std::u16string longSum = u"1";
    for (int i = 1; i < 150; ++i) longSum += u"+1";
    EXPECT_EQ(ThrownMessage<Exception>([&] { v.SetExpression1(longSum); }), "Formula buffer overflow.");
}

TEST_F(FormulaSettersTest, ConditionFormulasKeepTheirLengthsInTheHead)
{
    TCondFmtData& c = sheet.ConditionalFormats().Add().Condition1;
    c.SetFormula1(u"A1>10");
    c.SetFormula2(u"MOD(ROW(),2)=0");
    EXPECT_EQ(c.Formula1(), u"A1>10");
    EXPECT_EQ(c.Formula2(), u"MOD(ROW(),2)=0");
    EXPECT_EQ(c.Head[2] | (c.Head[3] << 8), int(c.Formula1Tokens.size()));
    EXPECT_EQ(c.Head[4] | (c.Head[5] << 8), int(c.Formula2Tokens.size()));
    // Class 0: a reference is written in the value class.
    EXPECT_EQ(c.Formula1Tokens.at(0), 0x44);
    c.SetFormula2(u"");
    EXPECT_TRUE(c.Formula2Tokens.empty());
    EXPECT_EQ(c.Head[4], 0);
    EXPECT_EQ(c.Formula2(), u"");
}

TEST_F(FormulaSettersTest, HyperlinkAddressesChooseTheirKind)
{
    THyperlink& link = sheet.Hyperlinks().Add();
    const struct {
        std::u16string address;
        THyperlinkType type;
        std::u16string location;
    } cases[] = {
        {u"https://example.org/a", hltURL, u""},   {u"WWW.example.org", hltURL, u""},
        {u"mailto:ktos@example.org", hltURL, u""}, {u"\\\\serwer\\udzial\\plik.xls", hltUNC, u""},
        {u"Dane!B2", hltWorkbook, u"#Dane!B2"},    {u"'Q1 Sprzedaż'!A1:C3", hltWorkbook, u"#'Q1 Sprzedaż'!A1:C3"},
    };
    for (const auto& c : cases) {
        link.SetAddress(c.address, book.FormulaHandler());
        EXPECT_EQ(link.HyperlinkType, c.type);
        EXPECT_EQ(link.MonikerKind, c.type);
        EXPECT_EQ(link.Address, c.address);
        EXPECT_EQ(link.Location, c.location);
    }
    // Anything else must be a reference; the encoder's error passes out, Location emptied.
    EXPECT_EQ(ThrownMessage<Exception>([&] { link.SetAddress(u"Brak!A1", book.FormulaHandler()); }),
              "Error in formula Brak!A1\rInvalid 3D name BRAK");
    EXPECT_EQ(link.Location, u"");
}

}  // namespace
}  // namespace ov::xls
