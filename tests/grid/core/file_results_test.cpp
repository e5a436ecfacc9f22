// What a workbook read from a file shows after the grid calculates it: the file's values where
// the grid's calculation would only make errors of them, and its dates in the file's own count
// of days (the 1900 system has a 29th of February 1900).
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::grid {
namespace {

TGridWorkbook::TCachedResult FileNumber(double value)
{
    TGridWorkbook::TCachedResult cached;
    cached.Kind = ECellKind::Number;
    cached.Number = value;
    return cached;
}

struct TFileFormula {
    const char16_t* Formula;
    TGridWorkbook::TCachedResult Cached;
    const char16_t* Shown;  // after the calculation
};

TEST(FileResults, AnErrorTheCalculationMakesNeverReplacesTheFilesValue)
{
    TGridWorkbook::TCachedResult divided;
    divided.Kind = ECellKind::Error;
    divided.Text = u"#DIV/0!";
    TGridWorkbook::TCachedResult text;
    text.Kind = ECellKind::Text;
    text.Text = u"abc";
    const std::vector<TFileFormula> cases = {
        // A lookup whose range holds its own cell: a circle to the grid.
        {u"=VLOOKUP(1;A1:B3;2;FAŁSZ)", FileNumber(10), u"10"},
        // Reads the cell above: calculated from the file's value of it.
        {u"=B1*2", FileNumber(20), u"20"},
        // Calculated as usual: the file's stale value goes.
        {u"=1+1", FileNumber(5), u"2"},
        // The file's own error stays an error.
        {u"=1/0", divided, u"#DIV/0!"},
        {u"=A5&\"\"", text, u""},
    };
    TGridWorkbook book;
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        book.SetActiveCell(int32_t(i) + 1, 2);
        book.SetImportedFormula(cases[i].Formula, cases[i].Cached);
    }
    book.SetAutoRecalc(true);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(book.GetCellText(int32_t(i) + 1, 2), cases[i].Shown) << i;

    // Kept, the value is what other formulas read, also after later edits.
    book.SetCellFormula(1, 3, u"=B1+1");
    EXPECT_EQ(book.GetCellText(1, 3), u"11");
    book.SetCellNumber(1, 1, 2);
    EXPECT_EQ(book.GetCellText(1, 2), u"10");
    EXPECT_EQ(book.GetCellText(1, 3), u"11");
    // Another formula typed there is calculated: the error it gives is its own.
    book.SetCellFormula(1, 2, u"=VLOOKUP(2;A1:B3;2;FAŁSZ)");
    EXPECT_EQ(book.GetCellText(1, 2).substr(0, 1), u"#");
}

TEST(FileResults, DatesBeforeMarch1900CountTheFilesLeapDay)
{
    struct TDay {
        double Serial;
        const char16_t* Shown;
    };
    TGridWorkbook book;
    const std::vector<TDay> days = {{1, u"1900-01-01"}, {31, u"1900-01-31"}, {59, u"1900-02-28"},
                                    {60, u"1900-02-29"}, {60.5, u"1900-02-29 12:00"}, {61, u"1900-03-01"},
                                    {45658, u"2025-01-01"}};
    for (const TDay& d : days) {
        const std::u16string code = d.Serial == 60.5 ? u"yyyy-mm-dd hh:mm" : u"yyyy-mm-dd";
        EXPECT_EQ(book.FormatNumber(code, d.Serial), d.Shown) << d.Serial;
    }
    // A date typed before March 1900 is the file's day of that date.
    book.SetActiveCell(1, 1);
    book.SetEntry(u"15.01.1900");
    EXPECT_EQ(book.GetCellNumber(1, 1), 15);
    book.SetEntry(u"01.03.1900");
    EXPECT_EQ(book.GetCellNumber(1, 1), 61);
    // The 1904 system has no such day.
    book.SetDate1904(true);
    EXPECT_EQ(book.FormatNumber(u"yyyy-mm-dd", 60), u"1904-03-01");
}

}  // namespace
}  // namespace ov::grid
