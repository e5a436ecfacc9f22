/*
 * Pins down the table of spreadsheet functions by number and by name. One test compares chosen
 * entries with known argument counts and classes, one covers forbidden entries and those only the
 * encoder refuses, and one walks the whole table. ExcelFunction goes from number to entry and
 * FindExcelFunction from name back to number, and the first and last tests expect the two to
 * agree. The tests keep nothing between them and can run in any order.
 */
#include "workbook/reader/excel_functions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ov::xls {
namespace {

// Converts each UTF-16 unit to one char, which is lossless for the names here: the last test
// allows only A-Z, digits and dots.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

TEST(ExcelFunctions, CountsAndClassesOfWellKnownFunctions)
{
    struct Case {
        int32_t Number;
        const char16_t* Name;
        uint8_t Min;
        uint8_t Max;
        uint8_t FirstClass;
    };
    const Case cases[] = {
        {4, u"SUM", 1, kVariableArgs, fcRef},
        {1, u"IF", 2, 3, fcValue},
        {27, u"ROUND", 2, 2, fcValue},
        {31, u"MID", 3, 3, fcValue},
        {29, u"INDEX", 1, 4, fcRef},
        {101, u"HLOOKUP", 3, kVariableArgs, fcValue},
        {102, u"VLOOKUP", 3, kVariableArgs, fcValue},
        {219, u"ADDRESS", 2, kVariableArgs, fcValue},
        {216, u"RANK", 2, kVariableArgs, fcValue},
        {345, u"SUMIF", 2, kVariableArgs, fcRef},
        {125, u"CELL", 1, kVariableArgs, fcValue},
        {354, u"ROMAN", 1, kVariableArgs, fcValue},
        {60, u"RATE", 3, 6, fcValue},
        {351, u"DATEDIF", 3, 3, fcValue},
        {211, u"LENB", 1, 1, fcValue},
        {358, u"GETPIVOTDATA", 2, kVariableArgs, fcValue},
        {83, u"TRANSPOSE", 1, 1, fcArray},
        {10, u"NA", 0, 0, fcNone},
        {380, u"ISHYPERLINK", 1, 1, fcNone},
    };
    for (const Case& c : cases) {
        const TExcelFunction& f = ExcelFunction(c.Number);
        EXPECT_EQ(f.Name, c.Name) << c.Number;
        EXPECT_EQ(f.MinArgs, c.Min) << Narrow(f.Name);
        EXPECT_EQ(f.MaxArgs, c.Max) << Narrow(f.Name);
        EXPECT_EQ(f.ArgClasses[0], c.FirstClass) << Narrow(f.Name);
        EXPECT_EQ(FindExcelFunction(c.Name), c.Number);
    }
    // The loop compares only the first class; this entry is compared whole, with zeros after its
    // four classes.
    EXPECT_EQ(ExcelFunction(102).ArgClasses, (std::array<uint8_t, 6> {fcValue, fcRef, fcRef, fcValue, 0, 0}));
}

TEST(ExcelFunctions, ForbiddenAndRefusedEntries)
{
    EXPECT_EQ(FindExcelFunction(u"GOTO"), 53);
    EXPECT_TRUE(ExcelFunction(53).Forbidden());
    EXPECT_FALSE(ExcelFunction(53).EncoderRefuses);
    // Worksheet functions files carry decode with their counts; only the encoder refuses them.
    for (int32_t n : {204, 205, 206, 207, 208, 209, 210, 211, 214, 215, 244, 261, 351, 352, 353, 358}) {
        EXPECT_FALSE(ExcelFunction(n).Forbidden()) << n;
        EXPECT_TRUE(ExcelFunction(n).EncoderRefuses) << n;
    }
    // A miss gives -1: lookup is case-sensitive, and a longer name does not match on its prefix.
    EXPECT_EQ(FindExcelFunction(u"sum"), -1);
    EXPECT_EQ(FindExcelFunction(u"SUMA"), -1);
}

TEST(ExcelFunctions, WholeTableIsConsistent)
{
    std::set<std::u16string_view> names;
    int refused = 0;
    for (int32_t n = 0; n < kExcelFunctionCount; ++n) {
        const TExcelFunction& f = ExcelFunction(n);
        ASSERT_FALSE(f.Name.empty()) << n;
        const bool placeholder = f.Name[0] >= u'0' && f.Name[0] <= u'9';
        const bool unused =
            n == 202 || n == 203 || n == 217 || n == 218 || n == 249 || n == 250 || n == 333 || n == kAddInFunction;
        // Holds in both directions: an unused number such as 202 is named "202", and no other
        // entry may start with a digit.
        EXPECT_EQ(placeholder, unused) << n;
        if (placeholder) {
            EXPECT_EQ(Narrow(f.Name), std::to_string(n));
            EXPECT_TRUE(f.Forbidden()) << n;
        }
        for (char16_t c : f.Name) EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.') << n;
        EXPECT_TRUE(names.insert(f.Name).second) << "twice: " << Narrow(f.Name);
        EXPECT_EQ(FindExcelFunction(f.Name), n);
        // Forbidden entries are left out, so their counts may hold anything.
        if (!f.Forbidden()) {
            EXPECT_LE(f.MinArgs, f.MaxArgs) << Narrow(f.Name);
            EXPECT_TRUE(f.MaxArgs <= 7 || f.MaxArgs == kVariableArgs) << Narrow(f.Name);
        }
        refused += f.EncoderRefuses;
    }
    // The same 16 numbers as in the test above, so no other entry is refused.
    EXPECT_EQ(refused, 16);
}

}  // namespace
}  // namespace ov::xls
