// The function table: every name a worksheet holds resolves, the handler answers what it cannot
// compute with #NAME?, and the picker's list is made from the table.
#include "grid/core/functions/function_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/unicode.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::functions {
namespace {

// Walks the engine's own function list and looks up each usable name with FindFunction, so a
// function the engine knows but the table lacks fails here by name.
TEST(FunctionTable, EveryWorksheetFunctionOfTheEngineIsInTheTableExceptTheListedOnes)
{
    // Functions of the engine's table that need what a grid does not have (see the README).
    const std::set<std::u16string> excluded = {
        u"RTD",          u"BAHTTEXT",      u"THAIDAYOFWEEK",    u"THAIDIGIT",   u"THAIMONTHOFYEAR",
        u"THAINUMSOUND", u"THAINUMSTRING", u"THAISTRINGLENGTH", u"ISTHAIDIGIT", u"ROUNDBAHTDOWN",
        u"ROUNDBAHTUP",  u"THAIYEAR",      u"GETPIVOTDATA"};
    for (int32_t n = 0; n < xls::kExcelFunctionCount; ++n) {
        const xls::TExcelFunction& f = xls::ExcelFunction(n);
        // Entries that are forbidden, refused by the encoder, the add-in entry or named with a
        // leading digit are skipped, so the table may lack them.
        if (f.Forbidden() || f.EncoderRefuses || n == xls::kAddInFunction || (f.Name[0] >= u'0' && f.Name[0] <= u'9'))
            continue;
        const std::u16string name(f.Name);
        // An excluded name must really be absent: adding one of them to the table fails here until
        // it is taken off the list.
        if (excluded.count(name)) {
            EXPECT_EQ(FindFunction(name), nullptr) << Utf16ToUtf8(name);
            continue;
        }
        const TFunctionEntry* entry = FindFunction(name);
        // Must be an ASSERT, since the next line dereferences the entry; the first missing name
        // therefore ends the test.
        ASSERT_NE(entry, nullptr) << Utf16ToUtf8(name);
        EXPECT_EQ(entry->Name, name);
    }
    // The lower-case spelling must be found too, while an unknown name gives null.
    EXPECT_NE(FindFunction(u"vlookup"), nullptr);
    EXPECT_EQ(FindFunction(u"NOSUCH"), nullptr);
}

TEST(FunctionTable, TheHandlerComputesKnownNamesAndGivesNameErrorsForOthers)
{
    xls::TXLSWorkbook book;
    InstallFunctions(book);
    // SUM expects a name error although the table lists it, so being in the table does not mean
    // that this handler computes it. SQRT with two arguments gives a value error instead.
    struct TCase {
        const char16_t* Name;
        std::vector<double> Args;
        uint8_t Error;  // 0: a number is expected
        double Expected;
    } cases[] = {
        {u"SQRT", {16}, 0, 4},
        {u"SQRT", {-1}, xls::errNum, 0},
        {u"COMBIN", {5, 2}, 0, 10},
        {u"NOSUCH", {1}, xls::errName, 0},
        {u"SQRT", {1, 2}, xls::errValue, 0},
        {u"SUM", {1}, xls::errName, 0},
    };
    for (const TCase& c : cases) {
        xls::TFormulaValueArray args;
        for (double x : c.Args) {
            args.emplace_back();
            args.back().SetFloat(x);
        }
        // Starts as an error with no code, so a numeric case fails if the handler leaves the
        // result untouched.
        xls::TFormulaValue result;
        result.Kind = xls::fvError;
        result.Error = xls::errNone;
        book.OnFunction(book, c.Name, args, result);
        if (c.Error) {
            EXPECT_EQ(result.Kind, xls::fvError) << Utf16ToUtf8(c.Name);
            EXPECT_EQ(result.Error, c.Error) << Utf16ToUtf8(c.Name);
        } else {
            EXPECT_EQ(result.Kind, xls::fvFloat) << Utf16ToUtf8(c.Name);
            EXPECT_DOUBLE_EQ(result.Float, c.Expected) << Utf16ToUtf8(c.Name);
        }
    }
}

TEST(FunctionTable, ThePickersListHasALinePerFunctionWithItsSyntax)
{
    const std::u16string dat = FormulasDat(u';');
    size_t lines = 0, at = 0;
    std::set<std::u16string> names;
    // Each line, the last included, must end in CR LF; the step of 2 passes over that pair.
    while (at < dat.size()) {
        const size_t end = dat.find(u"\r\n", at);
        ASSERT_NE(end, std::u16string::npos);
        const std::u16string line = dat.substr(at, end - at);
        const std::u16string name = line.substr(0, line.find(u'\t'));
        EXPECT_NE(FindFunction(name), nullptr) << Utf16ToUtf8(line);
        // Four tabs make five fields: for ROUND the name, the category, two empty ones and the
        // syntax.
        EXPECT_EQ(std::count(line.begin(), line.end(), u'\t'), 4) << Utf16ToUtf8(line);
        names.insert(name);
        ++lines;
        at = end + 2;
    }
    EXPECT_EQ(lines, FunctionTable().size());
    // A name listed twice would leave the set smaller than the line count.
    EXPECT_EQ(names.size(), lines);
    EXPECT_NE(dat.find(u"ROUND\tMatematyczne i trygonometryczne\t\t\tROUND(arg1; arg2)\r\n"), std::u16string::npos);
    EXPECT_NE(dat.find(u"SUM\tMatematyczne i trygonometryczne\t\t\tSUM(arg1; [arg2]; ...)\r\n"), std::u16string::npos);
}

}  // namespace
}  // namespace ov::grid::functions
