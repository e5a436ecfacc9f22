// Formula tokens kept on their cells: made by one context, used by another whatever order it
// met the sheets in, and dropped whenever the text, the sheet, the sheets, the names or the
// separators are not those they were made under; the workbook keeps them from typing on and
// its results stay right through sheet and row changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_formulas.h"
#include "grid/core/grid_recalculation.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

const std::vector<std::u16string> kSheets = {u"Jeden", u"Dwa", u"Trzy"};
const std::u16string kCrossSheets = u"=Dwa!B2+Trzy!A1*2+SUM(Dwa!A1:A3)";

std::shared_ptr<const TKeptFormula> Typed(TFormulaContext& context, const std::u16string& text, int32_t sheet)
{
    return context.Keep(text, context.Encode(std::u16string_view(text).substr(1), sheet), sheet);
}

TEST(KeptFormula, AnotherContextReadsTheSameSheetsWhateverOrderItMetThemIn)
{
    const auto settings = ov::TFormatSettings::English();
    TFormulaContext typing(settings, kSheets, {});
    typing.Encode(u"Trzy!A1");  // Trzy is the first sheet this context met
    const auto kept = Typed(typing, kCrossSheets, 0);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->NamesSheets);

    TFormulaContext calculating(settings, kSheets, {});
    calculating.Encode(u"Dwa!A1+Jeden!A1");  // and this one met Dwa first
    TFormulaTokens tokens;
    ASSERT_TRUE(calculating.Reuse(*kept, kCrossSheets, 0, tokens));
    EXPECT_EQ(tokens.Bytes, calculating.Encode(kCrossSheets.substr(1), 0).Bytes);
    EXPECT_EQ(u"=" + calculating.Decode(tokens, 0, 1, 1), kCrossSheets);
}

TEST(KeptFormula, DroppedWhenWhatItWasMadeUnderChanges)
{
    const auto english = ov::TFormatSettings::English();
    const std::vector<TGridName> noNames;
    struct TCase {
        const char* What;
        std::vector<std::u16string> Sheets;
        std::vector<TGridName> Names;
        ov::TFormatSettings Settings;
        std::u16string Text;
        int32_t Sheet;
        bool Reused;
    } cases[] = {
        {"nothing changed", kSheets, noNames, english, kCrossSheets, 0, true},
        {"a sheet renamed", {u"Jeden", u"Drugi", u"Trzy"}, noNames, english, kCrossSheets, 0, false},
        {"a sheet inserted", {u"Zero", u"Jeden", u"Dwa", u"Trzy"}, noNames, english, kCrossSheets, 1, false},
        {"a sheet deleted", {u"Dwa", u"Trzy"}, noNames, english, kCrossSheets, 0, false},
        {"sheets reordered", {u"Jeden", u"Trzy", u"Dwa"}, noNames, english, kCrossSheets, 0, false},
        {"a name defined", kSheets, {{u"Stawka", u"=Dwa!A1", 0}}, english, kCrossSheets, 0, false},
        {"other separators", kSheets, noNames, ov::TFormatSettings(), kCrossSheets, 0, false},
        {"the text changed", kSheets, noNames, english, u"=Dwa!B2+Trzy!A1*3+SUM(Dwa!A1:A3)", 0, false},
        {"on another sheet", kSheets, noNames, english, kCrossSheets, 2, false},
    };
    TFormulaContext typing(english, kSheets, {});
    const auto kept = Typed(typing, kCrossSheets, 0);
    ASSERT_TRUE(kept);
    for (const TCase& c : cases) {
        TFormulaContext calculating(c.Settings, c.Sheets, c.Names);
        TFormulaTokens tokens;
        EXPECT_EQ(calculating.Reuse(*kept, c.Text, c.Sheet, tokens), c.Reused) << c.What;
    }
}

TEST(KeptFormula, ARangeOfSheetsIsReadFromItsTextEachTime)
{
    TFormulaContext typing(ov::TFormatSettings::English(), kSheets, {});
    EXPECT_FALSE(Typed(typing, u"=SUM(Jeden:Trzy!A1)", 0));
    EXPECT_TRUE(Typed(typing, u"=SUM(A1:A3)", 0));
}

// A kept form that no longer matches its cell's text gives way to the text: the result is the
// text's, and the cell keeps the new form when the calculation is asked to keep.
TEST(KeptFormula, ACalculationReadsAChangedTextAgain)
{
    const auto settings = ov::TFormatSettings::English();
    TGridSheet sheet;
    sheet.Name = u"Jeden";
    sheet.At(1, 1).Kind = ECellKind::Number;
    sheet.At(1, 1).Number = 5;
    TFormulaContext typing(settings, {sheet.Name}, {});
    TCell& formula = sheet.At(1, 2);
    formula.Kind = ECellKind::Formula;
    formula.Text = u"=A1*3";
    formula.SetKept(Typed(typing, formula.Text, 0));
    const std::shared_ptr<const TKeptFormula> typed = formula.Kept();
    std::vector<TGridSheet*> sheets {&sheet};
    {
        TGridRecalculation recalculation(settings, sheets, {});
        EXPECT_EQ(sheet.Find(1, 2)->Number, 15);
        EXPECT_EQ(sheet.Find(1, 2)->Kept(), typed);  // used as it was
    }
    sheet.At(1, 2).Text = u"=A1*4";  // a text changed by a path that does not know of kept forms
    TGridRecalculation recalculation(settings, sheets, {}, true);
    EXPECT_EQ(sheet.Find(1, 2)->Number, 20);
    ASSERT_TRUE(sheet.Find(1, 2)->Kept());
    EXPECT_EQ(sheet.Find(1, 2)->Kept()->Text, u"=A1*4");
}

// What a user does to a workbook with formulas reading other sheets and rows below them: each
// change that moves what the tokens mean drops the kept forms it touches, and results stay right.
TEST(KeptFormula, TheWorkbookKeepsTypedFormulasAndDropsThemWhenSheetsOrRowsMove)
{
    TGridWorkbook book;
    book.InsertSheets(2, 2);  // Arkusz1, Arkusz2, Arkusz3
    for (int32_t s = 2; s <= 3; ++s) {
        book.SetSheet(s);
        book.SetCellNumber(1, 1, s);
    }
    book.SetSheet(1);
    book.SetCellNumber(5, 1, 7);
    book.SetCellFormula(1, 2, u"=Arkusz2!A1+Arkusz3!A1*10");
    book.SetCellFormula(2, 2, u"=A5*2");
    auto cell = [&](int32_t row, int32_t col) { return book.ActiveSheet().Find(row, col); };
    // Made for the cell's text under the sheets the workbook has now.
    auto keptMatches = [&](int32_t row, int32_t col) {
        const TCell* c = cell(row, col);
        std::vector<std::u16string> names;
        for (int32_t s = 1; s <= book.GetNumSheets(); ++s) names.push_back(book.GetSheetName(s));
        return c->Kept() && c->Kept()->Text == c->Text && c->Kept()->World->SheetNames == names;
    };
    EXPECT_EQ(book.GetCellText(1, 2), u"32");
    EXPECT_EQ(book.GetCellText(2, 2), u"14");
    ASSERT_TRUE(keptMatches(1, 2));
    const std::shared_ptr<const TKeptFormula> typed = cell(1, 2)->Kept();
    book.Recalc();
    EXPECT_EQ(cell(1, 2)->Kept(), typed) << "a full calculation uses the typed tokens";

    struct TStep {
        const char* What;
        std::function<void()> Do;
        const char16_t* Sum;
    } steps[] = {
        {"sheets reordered", [&] { book.MoveSheet(3, 2); }, u"32"},
        {"a sheet renamed", [&] { book.SetSheetName(2, u"Trzeci"); }, u"32"},
        {"a sheet inserted before", [&] { book.InsertSheets(1, 1); }, u"32"},
        {"a sheet deleted before", [&] { book.DeleteSheets(1, 1); }, u"32"},
    };
    for (const TStep& step : steps) {
        const std::shared_ptr<const TKeptFormula> before = cell(1, 2)->Kept();
        step.Do();
        book.SetSheet(book.GetNumSheets() == 3 ? 1 : 2);
        EXPECT_EQ(book.GetCellText(1, 2), step.Sum) << step.What;
        EXPECT_NE(cell(1, 2)->Kept(), before) << step.What;
        EXPECT_TRUE(keptMatches(1, 2)) << step.What;
    }

    // Rows inserted above the cell B2 reads: its text follows, and so does its result.
    book.SetActiveCell(3, 1);
    book.InsertCells(gsRows);
    EXPECT_EQ(cell(2, 2)->Text, u"=A6*2");
    book.SetCellNumber(6, 1, 8);
    EXPECT_EQ(book.GetCellText(2, 2), u"16");
    EXPECT_TRUE(!cell(2, 2)->Kept() || keptMatches(2, 2));
    // Typed over: the new text's tokens.
    book.SetCellFormula(2, 2, u"=A6*3");
    EXPECT_EQ(book.GetCellText(2, 2), u"24");
    EXPECT_TRUE(keptMatches(2, 2));
}

}  // namespace
}  // namespace ov::grid
