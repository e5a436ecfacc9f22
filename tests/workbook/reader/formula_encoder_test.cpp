#include "workbook/reader/formula_encoder.h"
#include "workbook/reader/formula_handler.h"

#include "platform/core/unicode.h"
#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/formula_bytes.h"

#include <gtest/gtest.h>

namespace ov::xls {
namespace {

using test::Area8;
using test::Bytes;
using test::Int;
using test::Num;
using test::Ref8;
using test::W;
using test::operator+;

// A relative reference token of class 0 (written as the value class).
Bytes R(uint16_t row, uint16_t col)
{
    return Ref8(0x44, row, uint16_t(col | 0xC000));
}
// Function tokens are written in the value class.
Bytes ValueFunc8(uint16_t number)
{
    return Bytes {0x41} + W(number);
}
Bytes ValueFuncVar8(uint8_t count, uint16_t number)
{
    return Bytes {0x42, count} + W(number);
}
Bytes RRef(uint16_t row, uint16_t col)
{
    return Ref8(0x24, row, uint16_t(col | 0xC000));
}
Bytes Wide(uint8_t id, const std::u16string& text)
{
    Bytes bytes {id, uint8_t(text.size()), 1};
    for (char16_t c : text) bytes = bytes + W(c);
    return bytes;
}

// The handler as a workbook sets it up: two sheets and one defined name.
class FormulaEncoderTest : public ::testing::Test {
protected:
    FormulaEncoderTest()
    {
        handler.SetFormatSettings(TFormatSettings::English());
        handler.OnSheetInfo = [this](int32_t kind, int32_t index, std::u16string& text, int32_t, int32_t) {
            if (kind == 0 && index >= 0 && index < int32_t(sheets.size())) text = sheets[size_t(index)];
        };
        handler.OnFindSheet = [this](std::u16string_view name, int32_t& index, int32_t& count) {
            index = -1;
            count = int32_t(sheets.size());
            for (size_t i = 0; i < sheets.size(); ++i)
                if (ToUpper(sheets[i]) == ToUpper(name)) index = int32_t(i);
        };
        const Bytes formula = Int(5);
        handler.InternalNames().ReadName(W(0) + Bytes {0, 6} + W(3) + W(0) + W(0) + Bytes {0, 0, 0, 0} + Bytes {0} +
                                             Bytes {'S', 't', 'a', 'w', 'k', 'a'} + formula,
                                         xvExcel97, 1250);
    }

    Bytes Encode(const std::u16string& text, uint8_t cls = 0, int32_t size = 1024)
    {
        return handler.EncodeFormula(text, cls, size);
    }

    std::vector<std::u16string> sheets {u"Dane", u"Q1 Sprzedaż"};
    TFormulaHandler handler;
};

TEST_F(FormulaEncoderTest, TextsGiveTheirTokens)
{
    const Bytes add {0x03}, sub {0x04}, mul {0x05}, pow {0x07}, eq {0x0B}, neg {0x13};
    const struct {
        std::u16string text;
        Bytes tokens;
    } cases[] = {
        // Precedence: comparisons lowest, then &, + -, * /, ^; one level groups from the left.
        {u"1+2*3", Int(1) + Int(2) + Int(3) + mul + add},
        {u"A1-B1-C1", R(0, 0) + R(0, 1) + sub + R(0, 2) + sub},
        {u"A1=B1+1", R(0, 0) + R(0, 1) + Int(1) + add + eq},
        {u"2^3^2", Int(2) + Int(3) + pow + Int(2) + pow},
        {u"\"a\"&1+2", Wide(0x17, u"a") + Int(1) + Int(2) + add + Bytes {0x08}},
        // Signs take their own operand only.
        {u"-1+2", Int(1) + neg + Int(2) + add},
        {u"-2^2", Int(2) + neg + Int(2) + pow},
        {u"A1*-B1", R(0, 0) + R(0, 1) + neg + mul},
        {u"+-A1", R(0, 0) + neg + Bytes {0x12}},
        {u"1--1", Int(1) + Int(1) + neg + sub},
        {u"-(A1+B1)", R(0, 0) + R(0, 1) + add + Bytes {0x15} + neg},
        // Percent after its operand.
        {u"A1%", R(0, 0) + Bytes {0x14}},
        {u"50%*2", Int(50) + Bytes {0x14} + Int(2) + mul},
        {u"(A1)", R(0, 0) + Bytes {0x15}},
        {u"((1))", Int(1) + Bytes {0x15, 0x15}},
        // Constants.
        {u"65535", Bytes {0x1E, 0xFF, 0xFF}},
        {u"65536", Num(65536)},
        {u"1.5", Num(1.5)},
        {u"1E+20", Num(1e20)},
        {u"TRUE", Bytes {0x1D, 1}},
        {u"false", Bytes {0x1D, 0}},
        {u"#DIV/0!", Bytes {0x1C, 0x07}},
        {u"#N/A+1", Bytes {0x1C, 0x2A} + Int(1) + add},
        {u"\"a\"\"b\"", Wide(0x17, u"a\"b")},
        {u"\" x \"", Wide(0x17, u" x ")},
        // References, areas and the class of the formula.
        {u"$B$2", Ref8(0x44, 1, 1)},
        {u"B$2", Ref8(0x44, 1, 0x4001)},
        {u"IV65536", Ref8(0x44, 65535, 0xC0FF)},
        {u"A1:B2", Area8(0x45, 0, 1, 0xC000, 0xC001)},
        {u"Dane!B2", Bytes {0x5A} + W(0) + W(1) + W(0xC001)},
        {u"'Q1 Sprzedaż'!A1:B2", Bytes {0x3B} + W(1) + W(0) + W(1) + W(0xC000) + W(0xC001)},
        {u"'Q1 Sprzedaż'!A1+dane!A1",
         Bytes {0x5A} + W(1) + W(0) + W(0xC000) + Bytes {0x5A} + W(0) + W(0) + W(0xC000) + add},
        {u"Stawka*2", Bytes {0x43} + W(1) + W(0) + Int(2) + mul},
        // Functions: fixed and variable counts, argument classes, missing arguments.
        {u"PI()", ValueFunc8(19)},
        {u"ROUND(A1,2)", R(0, 0) + Int(2) + ValueFunc8(27)},
        {u"SUM(A1:B2,C3)", Area8(0x25, 0, 1, 0xC000, 0xC001) + RRef(2, 2) + ValueFuncVar8(2, 4)},
        {u"SUM(A1,)", RRef(0, 0) + Bytes {0x16} + ValueFuncVar8(2, 4)},
        {u"IF(A1,1,)", R(0, 0) + Int(1) + Bytes {0x16} + ValueFuncVar8(3, 1)},
        {u"SUM(A1,,B1)", RRef(0, 0) + Bytes {0x16} + RRef(0, 1) + ValueFuncVar8(3, 4)},
        {u"IF(A1>0,SUM(1),2)", R(0, 0) + Int(0) + Bytes {0x0D} + Int(1) + ValueFuncVar8(1, 4) + Int(2) + ValueFuncVar8(3, 1)},
        // Spaces are kept as attributes before the token they precede: the operand, the operator
        // (before its symbol), a function or parentheses (kind 4: before the ")"); line breaks
        // likewise as kind 1 (and 5), "\r\n" as one; union binds tightest.
        {u"A1 + B1", R(0, 0) + Bytes {0x19, 0x40, 0x00, 0x01} + R(0, 1) + Bytes {0x19, 0x40, 0x00, 0x01} + add},
        {u" (1 ) *2",
         Int(1) + Bytes {0x19, 0x40, 0x00, 0x01, 0x19, 0x40, 0x04, 0x01, 0x15} + Int(2) + Bytes {0x19, 0x40, 0x00, 0x01} + mul},
        {u"1\n+\r\nPI()", Int(1) + Bytes {0x19, 0x40, 0x01, 0x01} + ValueFunc8(19) + Bytes {0x19, 0x40, 0x01, 0x01} + add},
        {u"1 \n+PI(\n )",
         Int(1) + Bytes {0x19, 0x40, 0x05, 0x01, 0x19, 0x40, 0x04, 0x01} + ValueFunc8(19) +
             Bytes {0x19, 0x40, 0x00, 0x01, 0x19, 0x40, 0x01, 0x01} + add},
        {u"1+  PI( )", Int(1) + Bytes {0x19, 0x40, 0x00, 0x02, 0x19, 0x40, 0x04, 0x01} + ValueFunc8(19) + add},
        {u"SUM((A1,B1))", RRef(0, 0) + RRef(0, 1) + Bytes {0x10, 0x15} + ValueFuncVar8(1, 4)},
        // The range between a name and another reference, binding tighter than the union.
        {u"SUM(Stawka:B2)", Bytes {0x23} + W(1) + W(0) + RRef(1, 1) + Bytes {0x11} + ValueFuncVar8(1, 4)},
        {u"SUM((A1,Stawka:B2))",
         RRef(0, 0) + Bytes {0x23} + W(1) + W(0) + RRef(1, 1) + Bytes {0x11, 0x10, 0x15} + ValueFuncVar8(1, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.text), c.tokens) << Utf16ToUtf8(c.text);
}

TEST_F(FormulaEncoderTest, ReferenceClassAndSignsMoveReferencesToValues)
{
    EXPECT_EQ(Encode(u"A1", 0x20), RRef(0, 0));
    EXPECT_EQ(Encode(u"A1:B1", 0x20), Area8(0x25, 0, 0, 0xC000, 0xC001));
    EXPECT_EQ(Encode(u"-A1", 0x20), R(0, 0) + Bytes {0x13});
    EXPECT_EQ(Encode(u"Dane!A1", 0x20), Bytes {0x3A} + W(0) + W(0) + W(0xC000));
}

TEST_F(FormulaEncoderTest, LocaleSeparatorsAndNames)
{
    handler.SetFormatSettings(TFormatSettings());
    EXPECT_EQ(Encode(u"SUM(1,5;2)"), Num(1.5) + Int(2) + ValueFuncVar8(2, 4));
    // The list separator ends a name: a name and a reference are two arguments.
    EXPECT_EQ(Encode(u"SUM(Stawka;B1)"), Bytes {0x23} + W(1) + W(0) + RRef(0, 1) + ValueFuncVar8(2, 4));
    handler.SetStrTRUE(u"prawda");
    EXPECT_EQ(Encode(u"Prawda"), (Bytes {0x1D, 1}));
}

TEST_F(FormulaEncoderTest, NamesThatLookLikeReferences)
{
    // IW1 is past the last column, A65537 past the last row, LOG10 a function.
    EXPECT_EQ(Encode(u"LOG10(100)"), Int(100) + ValueFunc8(23));
    for (const char16_t* text : {u"IW1", u"A65537", u"A1B"})
        EXPECT_EQ(test::ThrownMessage<Exception>([&] { Encode(text); }), FormulaErrorMessage(7, text, ToUpper(text)));
}

TEST_F(FormulaEncoderTest, ErrorsGiveTheirMessages)
{
    const struct {
        std::u16string text;
        int32_t code;
        std::u16string arg;
    } cases[] = {
        {u"[a.xls]", 1, u"A.XLS"},
        {u"1+", 2, u"+"},
        {u"1 2", 2, u"2"},
        {u"()", 2, u"()"},
        {u"#BAD!", 2, u"#BAD!"},
        {u"SUM(1", 3, u"SUM"},
        {u"FOO(1)", 4, u"FOO"},
        {u"\"abc", 5, u"\"abc"},
        {u"\"" + std::u16string(256, u'x') + u"\"", 6, u""},
        {u"Nieznana", 7, u"NIEZNANA"},
        {std::u16string(64, u'-') + u"1", 10, u""},
        {u"((1)", 11, u""},
        {u"1)", 11, u""},
        {u"1.2.3", 12, u""},
        {u"1E5X", 12, u""},
        {u"'a*b'!A1", 13, u"'a*b'!A1"},
        {u"[]A1", 14, u"[]A1"},
        {u"Brak!A1", 15, u"BRAK"},
        {u"$$", 16, u"$$"},
        {u"ROUND(A1)", 17, u"ROUND"},
        {u"NOW(1)", 17, u"NOW"},
        {u"  ", 18, u""},
        // A colon between what are no references.
        {u"\"a\":B2", 2, u":"},
        {u"Stawka:", 2, u":"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::ThrownMessage<Exception>([&] { Encode(c.text); }), FormulaErrorMessage(c.code, c.text, c.arg))
            << Utf16ToUtf8(c.text);
    EXPECT_EQ(FormulaErrorMessage(17, u"ROUND(A1)", u"ROUND"),
              "Error in formula ROUND(A1)\rWrong number of arguments for function ROUND");
    EXPECT_EQ(FormulaErrorMessage(9, u"x", u"f"), "Error in formula x\rInvalid filename f");
    EXPECT_EQ(FormulaErrorMessage(99, u"x", u""), "Error in formula x\rUnknown error in formula");
    EXPECT_EQ(test::ThrownMessage<Exception>([&] { Encode(u"{1,2}"); }), "Error in formula");
}

// The decoder writes a reference over a range of sheets as First:Last!ref: it encodes through
// one entry spanning the sheets, and reads back the same. Ends written in the other order (a
// sheet moved since) take in the same sheets, written in their order.
TEST_F(FormulaEncoderTest, ARangeOfSheetsEncodesThroughOneEntry)
{
    sheets = {u"Arkusz1", u"Arkusz2", u"Arkusz3"};
    for (const char16_t* text : {u"SUM(Arkusz1:Arkusz3!A1)", u"SUM(Arkusz2:Arkusz3!$A$1:B2)", u"Arkusz1:Arkusz2!C3"}) {
        const Bytes tokens = Encode(text);
        EXPECT_EQ(handler.DecodeFormula(tokens, tokens.size()), text) << Utf16ToUtf8(text);
    }
    const TExtSheet& entry = handler.ExternalNames().ExtSheet(0);
    EXPECT_EQ(entry.FirstSheet, 0);
    EXPECT_EQ(entry.LastSheet, 2);
    EXPECT_EQ(handler.ExternalNames().ExtSheetCount(), 3);
    const Bytes reversed = Encode(u"SUM(Arkusz3:Arkusz1!A1)");
    EXPECT_EQ(handler.DecodeFormula(reversed, reversed.size()), u"SUM(Arkusz1:Arkusz3!A1)");
    EXPECT_EQ(handler.ExternalNames().ExtSheetCount(), 3) << "the same entry as Arkusz1:Arkusz3";
    EXPECT_THROW(Encode(u"SUM(Arkusz1:Brak!A1)"), Exception);
}

TEST_F(FormulaEncoderTest, BufferHoldsExactlyItsSize)
{
    EXPECT_EQ(Encode(u"1", 0, 3), (Bytes {0x1E, 1, 0}));
    EXPECT_EQ(test::ThrownMessage<Exception>([&] { Encode(u"1+1", 0, 3); }), "Formula buffer overflow.");
}

TEST_F(FormulaEncoderTest, DeepNestingNeedsNoStack)
{
    const std::u16string text = std::u16string(100000, u'(') + u"1" + std::u16string(100000, u')');
    const Bytes tokens = Encode(text, 0, 200000);
    ASSERT_EQ(tokens.size(), 100003u);
    EXPECT_EQ(tokens[100002], 0x15);
    std::u16string chain = u"1";
    for (int i = 0; i < 2000; ++i) chain += u"+1";
    EXPECT_EQ(Encode(chain, 0, 200000).size(), 2001u * 3 + 2000u);
}

// A formula read from a file is written back, when its text is kept, from that text: written
// and read again it reads the same, its blanks where they were, or it is refused.
TEST_F(FormulaEncoderTest, TokensOfAFileReadTheSameWrittenBack)
{
    const Bytes add {0x03}, neg {0x13}, percent {0x14}, missing {0x16};
    const Bytes space {0x19, 0x40, 0x00, 0x01}, lineBreak {0x19, 0x40, 0x01, 0x01};
    const struct {
        Bytes tokens;
        std::u16string text;
        bool written;
    } cases[] = {
        // Line breaks before an operator's symbol and before an operand.
        {Int(1) + Int(2) + lineBreak + add, u"1\n+2", true},
        {Int(1) + lineBreak + Int(2) + add, u"1+\n2", true},
        // Blanks before a ")" that the token they stand before does not make.
        {Int(1) + Int(2) + Bytes {0x19, 0x40, 0x04, 0x01} + add, u"1+2", true},
        // Blanks before a missing argument, and before the ")" after one.
        {RRef(0, 0) + space + missing + RRef(0, 1) + ValueFuncVar8(3, 4), u"SUM(A1, ,B1)", true},
        {RRef(0, 0) + missing + Bytes {0x19, 0x40, 0x05, 0x01} + ValueFuncVar8(2, 4), u"SUM(A1,\n)", true},
        // Blanks between signs, and between percent signs.
        {Int(1) + space + neg + neg, u"- -1", true},
        {Int(1) + space + percent + space + percent, u"1 % %", true},
        // Blanks before the separator of a union.
        {RRef(0, 0) + RRef(0, 1) + space + Bytes {0x10, 0x15} + ValueFuncVar8(1, 4), u"SUM((A1 ,B1))", true},
        // The attribute that sums stands for a call of SUM: the blanks before it are that call's.
        {Area8(0x25, 0, 1, 0xC000, 0xC000) + space + Bytes {0x19, 0x10, 0, 0} + Int(1) + add, u" SUM(A1:A2)+1", true},
        // An intersection with a missing operand: no formula, not a lone operand and a space.
        {Int(0) + missing + Bytes {0x0F}, u"0 <Val missing>", false},
    };
    for (const auto& c : cases) {
        const std::u16string text = handler.DecodeFormula(c.tokens, c.tokens.size());
        EXPECT_EQ(text, c.text) << Utf16ToUtf8(c.text);
        if (!c.written) {
            EXPECT_THROW(Encode(text), Exception) << Utf16ToUtf8(c.text);
            continue;
        }
        Bytes again;
        EXPECT_NO_THROW(again = Encode(text)) << Utf16ToUtf8(c.text);
        EXPECT_EQ(handler.DecodeFormula(again, again.size()), text) << Utf16ToUtf8(c.text);
    }
}

TEST_F(FormulaEncoderTest, TextsSurviveEncodeAndDecode)
{
    for (const char16_t* text : {u"1+2*3",
                                 u"(1+2)*3",
                                 u"-A1",
                                 u"-(A1+B1)",
                                 u"2^-1",
                                 u"A1%",
                                 u"SUM(A1:B2,C3)",
                                 u"IF(A1>0,\"tak\",\"nie\")",
                                 u"Dane!$B$2",
                                 u"'Q1 Sprzedaż'!A1:B2",
                                 u"Stawka*2",
                                 u"A1&\"x\"\"y\"",
                                 u"#N/A",
                                 u"ROUND(1.5,0)",
                                 u"TRUE",
                                 u"1E+20",
                                 u"SUM(A1,,B1)",
                                 u"A1<>B1",
                                 u"A1<=B1",
                                 u"PI()",
                                 u"CONCATENATE(\"a\",\" b \")",
                                 u"$A$1:B$2",
                                 // Typed spaces come back where they were.
                                 u"A1 + B1",
                                 u" SUM( A1, B1 ) * 2",
                                 u"( 1+2 )  %",
                                 u"IF(A1 > 0, -A1, \"x\" & B1)",
                                 u"2 ^  -1",
                                 u"A1 + B1 * C1 - (D1)",
                                 u"SUM(Stawka:B2)",
                                 u"SUM(Dane!A1:Stawka)"}) {
        const Bytes tokens = Encode(text);
        EXPECT_EQ(handler.DecodeFormula(tokens, tokens.size()), text) << Utf16ToUtf8(text);
    }
}

}  // namespace
}  // namespace ov::xls
