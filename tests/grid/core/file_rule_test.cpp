// The one rule on the results a file gives its formulas, over a workbook LibreOffice calculated
// and saved (rule_lo.xls, see make-rule-workbook.sh): a formula shows the file's value while
// nothing it reads has changed (and, calculated meanwhile, while the grid's calculation gives an
// error: a function the grid does not compute, a lookup over its own row, what the grid cannot
// trace), and otherwise what the grid gives. Each step of the table is checked after the edit,
// in the .xls and .vts copies read back, after its undo and after its redo.
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/unicode.h"
#include "tests/grid/core/xls_opening.h"
#include "tests/platform/core/temp_folder.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {
namespace {

const std::string kRuleWorkbook = std::string(OV_TEST_DATA) + "/grid/rule_lo.xls";

// The cells of the active sheet as they show, by their names ("B1").
using TRuleShown = std::map<std::string, std::u16string>;

TRuleShown RuleShown(TGridWorkbook& book)
{
    TRuleShown shown;
    for (const auto& [row, cells] : book.ActiveSheet().Rows)
        for (const auto& [col, cell] : cells)
            if (cell.Kind != ECellKind::Empty)
                shown[Utf16ToUtf8(book.FormatCellRef(row, col, false))] = book.GetCellText(row, col);
    return shown;
}

std::string RuleDifferences(const TRuleShown& shown, const TRuleShown& expected)
{
    std::string out;
    for (const auto& [cell, text] : expected)
        if (!shown.count(cell) || shown.at(cell) != text)
            out += " " + cell + " shows " + (shown.count(cell) ? Utf16ToUtf8(shown.at(cell)) : "nothing") + ", not " +
                Utf16ToUtf8(text) + ";";
    for (const auto& [cell, text] : shown)
        if (!expected.count(cell)) out += " " + cell + " shows " + Utf16ToUtf8(text) + ", not nothing;";
    return out;
}

void RuleSelect(TGridWorkbook& b, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    b.SetActiveCell(row1, col1);
    b.SetSelStartRow(row1);
    b.SetSelStartCol(col1);
    b.SetSelEndRow(row2);
    b.SetSelEndCol(col2);
}

void RuleCut(TGridWorkbook& b, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    RuleSelect(b, row1, col1, row2, col2);
    b.CutToClipboard();
}

void RulePaste(TGridWorkbook& b, int32_t row, int32_t col)
{
    RuleSelect(b, row, col, row, col);
    b.PasteFromClipboard();
}

struct TRuleStep {
    const char* Name;
    std::function<void(TGridWorkbook&)> Apply;
    // The cells that show something else than the file held after it (empty: nothing).
    TRuleShown Changed;
};

const std::vector<TRuleStep>& RuleSteps()
{
    static const std::vector<TRuleStep> steps = {
        {"an unrelated cell typed", [](TGridWorkbook& b) { b.SetCellNumber(20, 8, 5); }, {{"H20", u"5"}}},
        {"A1 typed",
         [](TGridWorkbook& b) { b.SetCellNumber(1, 1, 50); },
         {{"A1", u"50"}, {"B1", u"#NAME?"}, {"C1", u"#NAME?"}, {"D1", u"0,02"}, {"E1", u"0,2"}, {"B10", u"500"},
          {"A12", u"150"}}},
        {"A3 typed", [](TGridWorkbook& b) { b.SetCellNumber(3, 1, 10); },
         {{"A3", u"10"}, {"C3", u"#NAME?"}, {"C4", u"#NAME?"}}},
        {"F9", [](TGridWorkbook& b) { b.Recalc(); }, {}},
        {"A1 typed, then F9",
         [](TGridWorkbook& b) {
             b.SetCellNumber(1, 1, 50);
             b.Recalc();
         },
         {{"A1", u"50"}, {"B1", u"#NAME?"}, {"C1", u"#NAME?"}, {"D1", u"0,02"}, {"E1", u"0,2"}, {"B10", u"500"},
          {"A12", u"150"}}},
        {"automatic calculation off, A1 typed, on again, A2 typed",
         [](TGridWorkbook& b) {
             b.SetAutoRecalc(false);
             b.SetCellNumber(1, 1, 0);
             EXPECT_EQ(b.GetCellText(1, 4), u"0,5");  // not calculated yet
             b.SetAutoRecalc(true);
             b.SetCellNumber(2, 1, 5);
         },
         {{"A1", u"0"}, {"A2", u"5"}, {"B1", u"#NAME?"}, {"C1", u"#NAME?"}, {"D1", u"#DIV/0!"}, {"E1", u"#DIV/0!"},
          {"B10", u"0"}, {"A12", u"0"}}},
        {"C1 cut, read, pasted at H1",
         [](TGridWorkbook& b) {
             RuleCut(b, 1, 3, 1, 3);
             EXPECT_EQ(b.GetCellText(1, 3), u"");
             RulePaste(b, 1, 8);
         },
         {{"C1", u""}, {"H1", u"0,5"}}},
        {"A1 cut, read, pasted at A9",
         [](TGridWorkbook& b) {
             RuleCut(b, 1, 1, 1, 1);
             EXPECT_EQ(b.GetCellText(1, 3), u"#NAME?");
             RulePaste(b, 9, 1);
         },
         // What reads A1 by its place (INDIRECT) reads it empty; the reference of CELL follows.
         {{"A1", u""}, {"A9", u"2"}, {"B10", u"0"}, {"C8", u"$A$9"}}},
        {"automatic calculation off, A1 typed, F9",
         [](TGridWorkbook& b) {
             b.SetAutoRecalc(false);
             b.SetCellNumber(1, 1, 0);
             EXPECT_EQ(b.GetCellText(1, 4), u"0,5");
             b.Recalc();
             b.SetAutoRecalc(true);
         },
         {{"A1", u"0"}, {"B1", u"#NAME?"}, {"C1", u"#NAME?"}, {"D1", u"#DIV/0!"}, {"E1", u"#DIV/0!"}, {"B10", u"0"},
          {"A12", u"0"}}},
    };
    return steps;
}

TEST(FileRule, EachFormulaShowsTheFilesValueUntilWhatItReadsChanges)
{
    ov::test::TempFolder folder("grid");
    for (const TRuleStep& step : RuleSteps()) {
        TGridWorkbook book;
        fixture::OpenXls(book, kRuleWorkbook);
        const TRuleShown opened = RuleShown(book);
        TRuleShown expected = opened;
        for (const auto& [cell, text] : step.Changed) {
            if (text.empty())
                expected.erase(cell);
            else
                expected[cell] = text;
        }
        const auto before = book.TakeState();
        step.Apply(book);
        EXPECT_EQ(RuleDifferences(RuleShown(book), expected), "") << step.Name;
        const auto after = book.TakeState();
        // Saved, each kind of file holds what the window shows, and opened again shows it.
        for (const int16_t type : {kFileExcel5, kFileVts}) {
            const std::string path = folder / (type == kFileVts ? "copy.vts" : "copy.xls");
            book.SaveFile(path, type);
            TGridWorkbook copy;
            if (type == kFileVts) {
                int16_t read = 0;
                copy.LoadFile(path, read);
            } else {
                fixture::OpenXls(copy, path);
            }
            EXPECT_EQ(RuleDifferences(RuleShown(copy), expected), "") << step.Name << ", saved as " << type;
        }
        // Undo and redo bring back what was shown.
        book.RestoreState(before);
        EXPECT_EQ(RuleDifferences(RuleShown(book), opened), "") << step.Name << ", undo";
        book.RestoreState(after);
        EXPECT_EQ(RuleDifferences(RuleShown(book), expected), "") << step.Name << ", redo";
    }
}

// With automatic calculation off, a save calculates what changed before it writes, and writes the
// mode: the file holds no stale result as current, the window shows what was saved, and the
// workbook opened again waits for F9 as it did. What nothing changed keeps the file's value.
TEST(FileRule, ASaveInManualCalculationWritesCurrentResultsAndTheMode)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    fixture::OpenXls(book, kRuleWorkbook);
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 4);
    book.Recalc();
    EXPECT_EQ(book.GetCellText(1, 4), u"0,25");
    book.SetCellNumber(1, 1, 8);
    EXPECT_EQ(book.GetCellText(1, 4), u"0,25");  // waits for F9
    EXPECT_EQ(book.GetCellText(10, 2), u"40");
    const TRuleShown saved = [&] {
        TRuleShown shown = RuleShown(book);
        for (const auto& [cell, text] : TRuleShown {{"D1", u"0,125"}, {"E1", u"1,25"}, {"B10", u"80"}, {"A12", u"24"}})
            shown[cell] = text;
        return shown;
    }();
    const std::string xls = folder / "manual.xls", vts = folder / "manual.vts";
    book.SaveFile(xls, kFileExcel5);
    if (const char* kept = std::getenv("OV_GRID_WRITTEN_DIR"))
        std::filesystem::copy_file(xls, std::filesystem::path(kept) / "grid-manual.xls",
                                   std::filesystem::copy_options::overwrite_existing);
    // The window shows what the file holds; still in manual calculation.
    EXPECT_EQ(RuleDifferences(RuleShown(book), saved), "");
    EXPECT_FALSE(book.GetAutoRecalc());
    book.SaveFile(vts, kFileVts);

    xls::TXLSWorkbook file;
    file.Filename = Utf8ToUtf16(xls);
    file.Read();
    EXPECT_EQ(file.OptionsDialog().CalcMode, xls::cmManual);
    EXPECT_EQ(file.GetSheet(0).GetFloat(3, 0), 0.125);
    EXPECT_EQ(file.GetSheet(0).GetFloat(4, 0), 1.25);
    TGridWorkbook copy;
    fixture::OpenXls(copy, xls);
    EXPECT_EQ(RuleDifferences(RuleShown(copy), saved), "");

    TGridWorkbook own;
    int16_t type = 0;
    own.LoadFile(vts, type);
    EXPECT_FALSE(own.GetAutoRecalc());
    EXPECT_EQ(RuleDifferences(RuleShown(own), saved), "");
    own.SetCellNumber(1, 1, 2);
    EXPECT_EQ(own.GetCellText(1, 4), u"0,125");
    own.Recalc();
    EXPECT_EQ(own.GetCellText(1, 4), u"0,5");

    // Saved with nothing changed since, the file's values stand; in automatic calculation the
    // file says so.
    TGridWorkbook unchanged;
    fixture::OpenXls(unchanged, kRuleWorkbook);
    const TRuleShown opened = RuleShown(unchanged);
    unchanged.SetAutoRecalc(false);
    unchanged.SaveFile(xls, kFileExcel5);
    EXPECT_EQ(RuleDifferences(RuleShown(unchanged), opened), "");
    unchanged.SetAutoRecalc(true);
    unchanged.SaveFile(xls, kFileExcel5);
    xls::TXLSWorkbook automatic;
    automatic.Filename = Utf8ToUtf16(xls);
    automatic.Read();
    EXPECT_EQ(automatic.OptionsDialog().CalcMode, xls::cmAutomatic);
}

}  // namespace
}  // namespace ov::grid
