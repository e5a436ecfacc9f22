// Tests of formula values, error codes and RK numbers.
#include "workbook/reader/formula_value.h"

#include "platform/core/exception.h"
#include "workbook/reader/rk_number.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ov::xls {
namespace {

TEST(ErrorCodes, EveryCodeMapsToItsNumberAndText)
{
    struct Case {
        uint8_t Code;
        uint8_t Number;
        const char16_t* Text;
    };
    const Case cases[] = {
        {0x00, errNull, u"#NULL!"}, {0x07, errDiv0, u"#DIV/0!"}, {0x0F, errValue, u"#VALUE!"}, {0x17, errRef, u"#REF!"},
        {0x1D, errName, u"#NAME?"}, {0x24, errNum, u"#NUM!"},    {0x2A, errNA, u"#N/A"},
    };
    // Each row is checked in every direction: file code to number, code to text, number to text,
    // and number back to code. The last check means no two codes may share a number.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Code));
        EXPECT_EQ(ErrorCodeToNumber(c.Code), c.Number);
        EXPECT_EQ(ErrorCodeToText(c.Code), c.Text);
        EXPECT_EQ(ErrorNumberToText(c.Number), c.Text);
        EXPECT_EQ(ErrorNumberToCode(c.Number), c.Code);
    }
}

TEST(ErrorCodes, UnknownCodesGiveNoNumberAndQuestionMarks)
{
    for (uint8_t code : {0x01, 0x2B, 0x0E, 0xFF}) {
        EXPECT_EQ(ErrorCodeToNumber(code), errNone);
        EXPECT_EQ(ErrorCodeToText(code), u"#???");
    }
    // errNone has a text of its own, while a number that stands for no error, such as 8, falls
    // back to the same question marks as an unknown code.
    EXPECT_EQ(ErrorNumberToText(errNone), u"[int] No error value");
    EXPECT_EQ(ErrorNumberToText(8), u"#???");
}

TEST(FormulaValue, SettersStoreKindAndValue)
{
    TFormulaValue v;
    // A value nobody has set yet already counts as a number.
    EXPECT_EQ(v.Kind, fvFloat);
    v.SetString(u"abc");
    EXPECT_EQ(v.Kind, fvString);
    EXPECT_EQ(FormulaValueToString(v), u"abc");
    // Reading a value as another kind converts nothing: text reads as 0.0 here, and the number
    // below reads as an empty string.
    EXPECT_EQ(FormulaValueToFloat(v), 0.0);
    v.SetFloat(2.5);
    EXPECT_EQ(FormulaValueToFloat(v), 2.5);
    EXPECT_EQ(FormulaValueToString(v), u"");
    v.SetArea3D(1, 2, 3, 4, 5);
    EXPECT_EQ(v.Kind, fvArea3D);
    EXPECT_EQ(v.Sheet, 5);
    // Both corners belong to the area, so 1 to 3 and 2 to 4 give 3 by 3 cells.
    EXPECT_EQ(FormulaValueCellCount(v), 3 * 3);
    v.SetRef(7, 8);
    EXPECT_EQ(FormulaValueCellCount(v), 1);
    v.SetArea(0, 0, 255, 65535);
    // The whole sheet gives 16777216 cells, so the count must not be held in 16 bits, though each
    // corner fits.
    EXPECT_EQ(FormulaValueCellCount(v), 256 * 65536);
}

TEST(FormulaValue, CompareTableOfKinds)
{
    auto f = [](double x) {
        TFormulaValue v;
        v.SetFloat(x);
        return v;
    };
    auto b = [](bool x) {
        TFormulaValue v;
        v.SetBoolean(x);
        return v;
    };
    auto s = [](const char16_t* x) {
        TFormulaValue v;
        v.SetString(x);
        return v;
    };
    auto e = [](uint8_t x) {
        TFormulaValue v;
        v.SetError(x);
        return v;
    };
    struct Case {
        TFormulaValue A, B;
        bool Comparable;
        double Difference;
    };
    // Text compares without regard to case, also outside ASCII, and gives only a sign, while
    // numbers give their real difference. Kinds are never converted, so 1 and "1" cannot be
    // compared, and an error does not even match itself.
    const Case cases[] = {
        {f(5), f(3), true, 2},
        {b(true), b(true), true, 0},
        {b(true), b(false), true, 1},
        {b(false), b(true), true, -1},
        {s(u"abc"), s(u"ABC"), true, 0},
        {s(u"abd"), s(u"ABC"), true, 1},
        {s(u"żółw"), s(u"ŻÓŁW"), true, 0},
        {s(u"a"), s(u"b"), true, -1},
        {f(1), s(u"1"), false, 0},
        {e(errNA), e(errNA), false, 0},
        {f(1), b(true), false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a comparable pair that leaves the difference unwritten fails.
        double difference = 99;
        EXPECT_EQ(CompareFormulaValues(c.A, c.B, difference), c.Comparable);
        if (c.Comparable) {
            EXPECT_EQ(difference, c.Difference);
        }
    }
}

TEST(FormulaValue, ComparingReferencesFails)
{
    TFormulaValue a, b;
    a.SetRef(1, 1);
    b.SetRef(1, 1);
    double difference;
    // Even two equal references throw, unlike the mixed kinds above, which just return false.
    try {
        CompareFormulaValues(a, b, difference);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Illegal value in comparision");
    }
}

TEST(RKNumber, DecodesAllFourForms)
{
    // An RK keeps only the upper half of a double, so this suits values whose lower half is zero.
    auto doubleRK = [](double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return uint32_t(bits >> 32);
    };
    struct Case {
        uint32_t RK;
        double Value;
    };
    // Bit 1 marks a signed integer in the upper 30 bits, and bit 0 divides by 100. So 123.0 with
    // bit 0 set gives 1.23, and 0x7FFFFFFE shifted right by 2 gives 536870911, the largest such
    // integer.
    const Case cases[] = {
        {0x00000002u + (1234u << 2), 1234},
        {0x00000003u + (1234u << 2), 12.34},
        {uint32_t(-5) << 2 | 2u, -5},
        {doubleRK(1.5), 1.5},
        {doubleRK(-2.0), -2.0},
        {doubleRK(123.0) | 1u, 1.23},
        {0, 0},
        {0x7FFFFFFEu, 536870911},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DecodeRK(c.RK), c.Value) << std::hex << c.RK;
}

}  // namespace
}  // namespace ov::xls
