// Recalculation after typing: only the formulas that depend on the edited cells are calculated
// again, in the order their references need, over chains of any length; circles give #VALUE!;
// the workbook's own typing path uses it, and F9 still calculates everything.
#include "grid/core/grid_recalculation.h"

#include <gtest/gtest.h>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

TCell Number(double value)
{
    TCell c;
    c.Kind = ECellKind::Number;
    c.Number = value;
    return c;
}

TCell Formula(const std::u16string& text)
{
    TCell c;
    c.Kind = ECellKind::Formula;
    c.Text = text;
    return c;
}

struct TBook {
    TGridSheet sheet;
    std::vector<TGridSheet*> sheets {&sheet};
    ov::TFormatSettings settings = ov::TFormatSettings::English();
};

TEST(GridRecalculation, AnEditRecalculatesItsDependentsOnlyAlongAChainOfAnyLength)
{
    TBook b;
    constexpr int32_t kChain = 20000;
    b.sheet.At(1, 1) = Number(1);
    for (int32_t row = 2; row <= kChain; ++row)
        b.sheet.At(row, 1) = Formula(u"=A" + ov::Utf8ToUtf16(std::to_string(row - 1)) + u"+1");
    // A formula beside the chain that reads none of it, and one that sums part of it.
    b.sheet.At(1, 3) = Number(5);
    b.sheet.At(2, 3) = Formula(u"=C1*2");
    b.sheet.At(3, 3) = Formula(u"=SUM(A9990:A10000)");
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    EXPECT_EQ(recalculation.LastCount(), size_t(kChain - 1 + 2));
    EXPECT_EQ(b.sheet.Find(kChain, 1)->Number, kChain);
    EXPECT_EQ(b.sheet.Find(3, 3)->Number, 11 * (9990 + 10000) / 2);

    // The head of the chain: every chain cell and the sum, nothing else.
    b.sheet.At(1, 1) = Number(101);
    recalculation.Edited(b.sheets, {{0, 1, 1}});
    EXPECT_EQ(recalculation.LastCount(), size_t(kChain - 1 + 1));
    EXPECT_EQ(b.sheet.Find(kChain, 1)->Number, kChain + 100);
    EXPECT_EQ(b.sheet.Find(3, 3)->Number, 11 * (9990 + 10000) / 2 + 1100);

    // A cell nothing reads: nothing is calculated.
    b.sheet.At(50, 50) = Number(7);
    recalculation.Edited(b.sheets, {{0, 50, 50}});
    EXPECT_EQ(recalculation.LastCount(), 0u);

    // Half way down: the rest of the chain.
    b.sheet.At(kChain / 2, 1) = Number(0);
    recalculation.Edited(b.sheets, {{0, kChain / 2, 1}});
    EXPECT_EQ(recalculation.LastCount(), size_t(kChain / 2 + 1));
    EXPECT_EQ(b.sheet.Find(kChain, 1)->Number, kChain / 2);
    EXPECT_EQ(b.sheet.Find(2, 3)->Number, 10);
}

TEST(GridRecalculation, TypedFormulasJoinTheIndexAndCirclesGiveValueErrors)
{
    TBook b;
    b.sheet.At(1, 1) = Number(2);
    b.sheet.At(1, 2) = Formula(u"=A1*3");
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    EXPECT_EQ(b.sheet.Find(1, 2)->Number, 6);

    // A new formula over the first: an edit of A1 reaches both.
    b.sheet.At(1, 3) = Formula(u"=B1+SQRT(A1*8)");
    recalculation.Edited(b.sheets, {{0, 1, 3}});
    EXPECT_EQ(b.sheet.Find(1, 3)->Number, 10);
    b.sheet.At(1, 1) = Number(8);
    recalculation.Edited(b.sheets, {{0, 1, 1}});
    EXPECT_EQ(recalculation.LastCount(), 2u);
    EXPECT_EQ(b.sheet.Find(1, 3)->Number, 32);

    // A circle through a typed formula.
    b.sheet.At(1, 1) = Formula(u"=C1");
    recalculation.Edited(b.sheets, {{0, 1, 1}});
    for (int32_t col = 1; col <= 3; ++col) {
        EXPECT_EQ(b.sheet.Find(1, col)->ResultKind, ECellKind::Error) << col;
        EXPECT_EQ(b.sheet.Find(1, col)->Result(), u"#VALUE!") << col;
    }
    // Broken again: values return.
    b.sheet.At(1, 1) = Number(2);
    recalculation.Edited(b.sheets, {{0, 1, 1}});
    EXPECT_EQ(b.sheet.Find(1, 3)->Number, 10);
}

TEST(GridRecalculation, VolatileFormulasAndAreaReadersFollowEveryEdit)
{
    TBook b;
    b.sheet.At(1, 1) = Number(1);
    b.sheet.At(2, 1) = Number(2);
    b.sheet.At(1, 2) = Formula(u"=SUM(INDIRECT(\"A1:A3\"))");
    b.sheet.At(2, 2) = Formula(u"=COUNTIF(A1:A10,\">1\")");
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    EXPECT_EQ(b.sheet.Find(1, 2)->Number, 3) << ov::Utf16ToUtf8(b.sheet.Find(1, 2)->Result());
    EXPECT_EQ(b.sheet.Find(2, 2)->Number, 1) << ov::Utf16ToUtf8(b.sheet.Find(2, 2)->Result());
    b.sheet.At(3, 1) = Number(4);
    recalculation.Edited(b.sheets, {{0, 3, 1}});
    EXPECT_EQ(b.sheet.Find(1, 2)->Number, 7);
    EXPECT_EQ(b.sheet.Find(2, 2)->Number, 2);
}

TEST(GridRecalculation, LookupsOverLongTablesFindTheirRows)
{
    // Truth values are typed in the grid's language (PRAWDA, FAŁSZ): numbers stand for them here.
    TBook b;
    for (int32_t r = 1; r <= 3000; ++r) {
        b.sheet.At(r, 1) = Number(r * 2);
        b.sheet.At(r, 2) = Number(r);
    }
    b.sheet.At(1, 4) = Formula(u"=VLOOKUP(4000,$A$1:$B$3000,2,0)");
    b.sheet.At(2, 4) = Formula(u"=VLOOKUP(4001,$A$1:$B$3000,2,0)");
    b.sheet.At(3, 4) = Formula(u"=VLOOKUP(4001,$A$1:$B$3000,2,1)");
    b.sheet.At(4, 4) = Formula(u"=VLOOKUP(4001,A1:B65536,2)");
    b.sheet.At(5, 4) = Formula(u"=MATCH(5998,A1:A3000,0)");
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    EXPECT_EQ(b.sheet.Find(1, 4)->Number, 2000) << ov::Utf16ToUtf8(b.sheet.Find(1, 4)->Result());
    EXPECT_EQ(b.sheet.Find(2, 4)->Result(), u"#N/A");
    EXPECT_EQ(b.sheet.Find(3, 4)->Number, 2000) << ov::Utf16ToUtf8(b.sheet.Find(3, 4)->Result());
    EXPECT_EQ(b.sheet.Find(4, 4)->Number, 2000) << ov::Utf16ToUtf8(b.sheet.Find(4, 4)->Result());
    EXPECT_EQ(b.sheet.Find(5, 4)->Number, 2999) << ov::Utf16ToUtf8(b.sheet.Find(5, 4)->Result());
    // A cell of the table that three lookups share, and a fourth reads through a longer area:
    // each of them again, the MATCH over column A not.
    b.sheet.At(2000, 2) = Number(7);
    recalculation.Edited(b.sheets, {{0, 2000, 2}});
    EXPECT_EQ(recalculation.LastCount(), 4u);
    EXPECT_EQ(b.sheet.Find(1, 4)->Number, 7);
    EXPECT_EQ(b.sheet.Find(3, 4)->Number, 7);
    EXPECT_EQ(b.sheet.Find(4, 4)->Number, 7);
}

TEST(GridRecalculation, TheWorkbookShowsFunctionResultsAfterTypingAndOnRecalc)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 16);
    book.SetCellFormula(1, 2, u"=SQRT(A1)");
    book.SetCellFormula(1, 3, u"=1/0");
    book.SetCellFormula(1, 4, u"=TRUE()");
    book.SetCellFormula(1, 5, u"=LEN(\"abc\")+B1");
    EXPECT_EQ(book.GetCellText(1, 2), u"4");
    EXPECT_EQ(book.GetCellText(1, 3), u"#DIV/0!");
    EXPECT_EQ(book.GetCellText(1, 4), u"PRAWDA");
    EXPECT_EQ(book.GetCellText(1, 5), u"7");
    book.SetCellNumber(1, 1, 81);
    EXPECT_EQ(book.GetCellText(1, 5), u"12");
    book.Recalc();
    EXPECT_EQ(book.GetCellText(1, 2), u"9");
}

// Each formula of a chain sums an area holding the one before it (and a cell beside it), and a
// few sum whole columns, one of them very wide: an edit at the head reaches every formula, and the walk looks at the
// areas near each cell it passes rather than at every area of the sheet for each of them.
TEST(GridRecalculation, TheWalkOverAreasLooksOnlyAtAreasNearEachCell)
{
    TBook b;
    constexpr int32_t kChain = 3000;
    b.sheet.At(1, 1) = Number(1);
    b.sheet.At(1, 2) = Formula(u"=A1");
    for (int32_t row = 2; row <= kChain; ++row) {
        const std::u16string above = ov::Utf8ToUtf16(std::to_string(row - 1));
        b.sheet.At(row, 1) = Number(1);
        b.sheet.At(row, 2) = Formula(u"=SUM(A" + above + u":B" + above + u")-A" + above);
    }
    b.sheet.At(1, 4) = Formula(u"=SUM(B1:B65536)");
    b.sheet.At(2, 4) = Formula(u"=SUM(A1:C65536)");
    b.sheet.At(1, 80) = Formula(u"=SUM(A1:BZ65536)");
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    EXPECT_EQ(b.sheet.Find(kChain, 2)->Number, 1);

    b.sheet.At(1, 1) = Number(5);
    recalculation.Edited(b.sheets, {{0, 1, 1}});
    EXPECT_EQ(recalculation.LastCount(), size_t(kChain + 3));
    EXPECT_EQ(b.sheet.Find(kChain, 2)->Number, 5);
    EXPECT_EQ(b.sheet.Find(1, 4)->Number, 5.0 * kChain);
    EXPECT_EQ(b.sheet.Find(2, 4)->Number, 5.0 * kChain + 5 + (kChain - 1));
    EXPECT_EQ(b.sheet.Find(1, 80)->Number, 3 * 5.0 * kChain + 2 * (5 + (kChain - 1)));
    // Looking through every area for every cell passed would be kChain * kChain checks; near
    // each cell lie the areas of its block of rows and the wide one.
    EXPECT_LT(recalculation.LastAreaChecks(), size_t(50 * kChain));
}

// Running totals and averages down a column of numbers, texts, gaps, formulas and an error value,
// asked for from the top down, from the bottom up and over areas starting lower: each equals the
// sum taken cell by cell, the error reaches exactly the areas holding it, and an edit in the
// column gives the same as a full calculation.
TEST(GridRecalculation, RunningTotalsEqualSumsTakenCellByCell)
{
    TBook b;
    constexpr int32_t kRows = 400;
    auto row = [](int32_t r) { return ov::Utf8ToUtf16(std::to_string(r)); };
    auto fill = [&](int32_t errorRow) {
        for (int32_t r = 1; r <= kRows; ++r) {
            TCell cell = Number(r % 7 == 0 ? 0.1 * r : 1.0 / r);
            if (r % 11 == 0) {
                cell.Kind = ECellKind::Text;
                cell.Text = u"tekst";
            } else if (r % 13 == 0) {
                cell = Formula(u"=A" + row(r) + u"*3");
            } else if (r == errorRow) {
                cell = Formula(u"=1/0");
            }
            if (r % 17 == 0)
                b.sheet.Erase(r, 2);
            else
                b.sheet.At(r, 2) = cell;
            b.sheet.At(r, 1) = Number(r * 0.25);
        }
    };
    fill(300);
    for (int32_t r = 1; r <= kRows; ++r) {
        b.sheet.At(r, 3) = Formula(u"=SUM(B$1:B" + row(r) + u")");
        b.sheet.At(r, 4) = Formula(u"=AVERAGE(B$1:B" + row(r) + u")");
        // From the bottom up: the longest area is calculated first.
        b.sheet.At(r, 5) =
            Formula(u"=SUM(B$1:B" + row(r) + u")+IF(ISERROR(E" + row(r + 1) + u"),0,E" + row(r + 1) + u"*0)");
        if (r >= 50) b.sheet.At(r, 6) = Formula(u"=SUM(B$50:B" + row(r) + u")");
    }
    auto check = [&](int32_t errorRow) {
        double sum = 0, count = 0;
        std::vector<double> sums(kRows + 1), counts(kRows + 1);
        for (int32_t r = 1; r <= kRows; ++r) {
            const TCell* cell = b.sheet.Find(r, 2);
            if (cell && cell->Kind == ECellKind::Number) sum += cell->Number, ++count;
            if (cell && cell->Kind == ECellKind::Formula && cell->ResultKind == ECellKind::Number)
                sum += cell->Number, ++count;
            sums[size_t(r)] = sum, counts[size_t(r)] = count;
        }
        for (int32_t r = 1; r <= kRows; ++r) {
            SCOPED_TRACE(r);
            const bool error = errorRow > 0 && r >= errorRow;
            const TCell& total = *b.sheet.Find(r, 3);
            const TCell& average = *b.sheet.Find(r, 4);
            const TCell& upwards = *b.sheet.Find(r, 5);
            if (error) {
                EXPECT_EQ(total.Result(), u"#DIV/0!");
                EXPECT_EQ(average.Result(), u"#DIV/0!");
                EXPECT_EQ(upwards.Result(), u"#DIV/0!");
            } else {
                EXPECT_EQ(total.ResultKind, ECellKind::Number);
                EXPECT_EQ(total.Number, sums[size_t(r)]);
                EXPECT_EQ(average.Number, sums[size_t(r)] / counts[size_t(r)]);
                EXPECT_EQ(upwards.Number, sums[size_t(r)]);
            }
            if (r >= 50 && !error) {
                // Summed from row 50 on its own, not as a difference of running totals.
                double part = 0;
                for (int32_t k = 50; k <= r; ++k) {
                    const TCell* cell = b.sheet.Find(k, 2);
                    if (cell && (cell->Kind == ECellKind::Number ||
                                 (cell->Kind == ECellKind::Formula && cell->ResultKind == ECellKind::Number)))
                        part += cell->Number;
                }
                EXPECT_EQ(b.sheet.Find(r, 6)->Number, part);
            }
        }
    };
    TGridRecalculation recalculation(b.settings, b.sheets, {});
    check(300);
    // The error taken away, and a formula of the column fed from column A changed.
    b.sheet.At(300, 2) = Number(2.5);
    b.sheet.At(26, 1) = Number(-40);
    recalculation.Edited(b.sheets, {{0, 300, 2}, {0, 26, 1}});
    check(0);
    EXPECT_EQ(b.sheet.Find(26, 2)->Number, -120);
    TGridRecalculation full(b.settings, b.sheets, {});
    check(0);
}

TEST(GridRecalculation, UnionsReachFunctionsAsListsOfAreas)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1);
    book.SetCellNumber(2, 1, 2);
    book.SetCellNumber(2, 2, 3);
    book.SetCellFormula(1, 3, u"=AREAS((A1;B2;A1:A2))");
    book.SetCellFormula(2, 3, u"=SUMSQ((A1:A2;B2))");
    book.SetCellFormula(3, 3, u"=SUM((A1;B2))+COUNT((A1:B2;A1))");
    book.SetCellFormula(4, 3, u"=(A1;B2)");
    EXPECT_EQ(book.GetCellText(1, 3), u"3");
    EXPECT_EQ(book.GetCellText(2, 3), u"14");
    EXPECT_EQ(book.GetCellText(3, 3), u"8");
    EXPECT_EQ(book.GetCellText(4, 3), u"#VALUE!");
}

TEST(GridRecalculation, SubtotalsLeaveOutNestedSubtotalsAndHiddenRowsWhenAsked)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1);
    book.SetCellNumber(2, 1, 2);
    book.SetCellFormula(3, 1, u"=SUBTOTAL(9;A1:A2)");
    book.SetCellNumber(4, 1, 5);
    book.SetCellFormula(5, 1, u"=SUBTOTAL(9;A1:A4)");
    book.SetCellFormula(6, 1, u"=SUBTOTAL(109;A1:A4)");
    book.SetCellFormula(7, 1, u"=SUBTOTAL(3;A1:A4)");
    book.SetCellFormula(8, 1, u"=SUM(A1:A4)");
    EXPECT_EQ(book.GetCellText(3, 1), u"3");
    EXPECT_EQ(book.GetCellText(5, 1), u"8");  // not 11: the subtotal in A3 is left out
    EXPECT_EQ(book.GetCellText(7, 1), u"3");
    EXPECT_EQ(book.GetCellText(8, 1), u"11");
    book.SetRowHidden(2, true);
    book.Recalc();
    EXPECT_EQ(book.GetCellText(5, 1), u"8");  // 1-11 count hidden rows
    EXPECT_EQ(book.GetCellText(6, 1), u"6");  // 101-111 leave them out
}

}  // namespace
}  // namespace ov::grid
