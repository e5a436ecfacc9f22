// What a workbook read from a file shows: the results the file holds until what they read
// changes, after that the grid's; an error the grid's calculation makes of a value the file held
// only once what the formula reads changed; and its dates in the file's own count of days (the
// 1900 system has a 29th of February 1900).
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/unicode.h"
#include "tests/grid/core/xls_opening.h"
#include "tests/platform/core/temp_folder.h"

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
    const char16_t* Shown;  // after a full recalculation
};

TGridWorkbook::TCachedResult FileError(const char16_t* text)
{
    TGridWorkbook::TCachedResult cached;
    cached.Kind = ECellKind::Error;
    cached.Text = text;
    return cached;
}

// A workbook as the opening fills it, with automatic recalculation off meanwhile: formulas with
// the results the file gives them and values, the grid shown (and so calculated) in between.
void ReadIn(TGridWorkbook& book, const std::vector<std::pair<const char16_t*, TGridWorkbook::TCachedResult>>& b)
{
    book.ResetWorkbook();
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 1);
    for (size_t i = 0; i < b.size(); ++i) {
        book.SetActiveCell(int32_t(i) + 1, 2);
        book.SetImportedFormula(b[i].first, b[i].second);
    }
    EXPECT_EQ(book.GetCellText(5, 2), u"49");
    book.SetCellNumber(2, 1, 20);
    book.SetCellNumber(3, 1, 30);
    book.SetAutoRecalc(true);
}

// Column B of a workbook read in: results no calculation here would give, so that each shows
// whether it was calculated.
const std::vector<std::pair<const char16_t*, TGridWorkbook::TCachedResult>> kColumnB = {
    {u"=A1*2", FileNumber(7)},  // B1: reads A1
    {u"=B1+1", FileNumber(9)},  // B2: reads A1 through B1
    {u"=1+1", FileNumber(5)},  // B3: reads nothing
    {u"=A1/0", FileError(u"#VALUE!")},  // B4: reads A1; the grid's error is another
    {u"=SUM(A2:A3)", FileNumber(49)},  // B5: reads A2 and A3
    {u"=NOW()", FileNumber(3)},  // B6: volatile
};

std::vector<std::u16string> ColumnB(const TGridWorkbook& book)
{
    std::vector<std::u16string> shown;
    for (int32_t row = 1; row <= int32_t(kColumnB.size()); ++row) shown.push_back(book.GetCellText(row, 2));
    return shown;
}

TEST(FileResults, TheFilesResultsStandUntilWhatTheyReadChanges)
{
    TGridWorkbook book;
    ReadIn(book, kColumnB);
    const std::vector<std::u16string> file = {u"7", u"9", u"5", u"#VALUE!", u"49", u"3"};
    EXPECT_EQ(ColumnB(book), file);
    // Formats and widths change none of them.
    book.SetActiveCell(1, 4);
    book.SetFont(u"Arial", 12, true, false, false, false, 0, false, false);
    book.SetColWidth(2, 3000);
    EXPECT_EQ(ColumnB(book), file);
    // A formula typed elsewhere reads the file's result of what it reads; as after every
    // entry, the volatile one is calculated, the others stay.
    book.SetCellFormula(2, 4, u"=B2*10");
    EXPECT_EQ(book.GetCellText(2, 4), u"90");
    std::vector<std::u16string> shown = ColumnB(book);
    EXPECT_NE(shown[5], u"3");
    shown[5] = u"3";
    EXPECT_EQ(shown, file);
    // Nor does a sheet's new name, which formulas naming the sheet take.
    book.SetCellFormula(7, 2, u"=Arkusz1!A1");
    book.SetSheetName(1, u"Dane");
    EXPECT_EQ(book.GetCellFormula(7, 2), u"=Dane!A1");
    shown = ColumnB(book);
    shown[5] = u"3";
    EXPECT_EQ(shown, file);
    // A1 typed over: what reads it, directly or not, is calculated.
    book.SetCellNumber(1, 1, 2);
    shown = ColumnB(book);
    EXPECT_EQ(shown[0], u"4");
    EXPECT_EQ(shown[1], u"5");
    EXPECT_EQ(shown[2], u"5");  // the file's, which reads nothing that changed
    EXPECT_EQ(shown[3], u"#DIV/0!");
    EXPECT_EQ(shown[4], u"49");
    EXPECT_EQ(book.GetCellText(2, 4), u"50");
    // A2 changes B5, a formatting change between the typing and the reading notwithstanding.
    book.SetCellNumber(2, 1, 10);
    book.SetActiveCell(1, 5);
    book.SetFont(u"Arial", 12, false, true, false, false, 0, false, false);
    EXPECT_EQ(book.GetCellText(5, 2), u"40");
    EXPECT_EQ(book.GetCellText(3, 2), u"5");
    // The full recalculation calculates every formula.
    book.Recalc();
    EXPECT_EQ(book.GetCellText(3, 2), u"2");
}

// Changes other than typing: what reads the cells they change shows what the grid gives; B3,
// which reads nothing, keeps the file's 5, but where every formula is calculated (hidden rows
// for the subtotals, sheets a reference over a range of them takes in), which gives 2.
TEST(FileResults, OtherChangesReachWhatReadsTheCellsTheyChange)
{
    struct TChange {
        const char* Name;
        void (*Apply)(TGridWorkbook&);
        int32_t Row, Col;  // a formula reading what changed, where it is after the change
        const char16_t* Shown;
        const char16_t* B3;  // =1+1, where it is after the change
        int32_t B3Row;
    };
    const TChange changes[] = {
        {"clear", [](TGridWorkbook& b) { b.SetActiveCell(3, 1); b.ClearSelection(); }, 5, 2, u"20", u"5", 3},
        {"cut", [](TGridWorkbook& b) { b.SetActiveCell(3, 1); b.CutToClipboard(); }, 5, 2, u"20", u"5", 3},
        {"insert row", [](TGridWorkbook& b) { b.SetActiveCell(8, 1); b.InsertCells(gsRows); }, 5, 2, u"49", u"5", 3},
        {"delete row", [](TGridWorkbook& b) { b.SetActiveCell(2, 1); b.DeleteCells(gsRows); }, 4, 2, u"30", u"5", 2},
        {"sort", [](TGridWorkbook& b) { b.SortRange(1, 1, 3, 1, true, -1, 0, 0); }, 1, 2, u"60", u"5", 3},
        {"paste", [](TGridWorkbook& b) { b.SetActiveCell(3, 1); b.CopyToClipboard(); b.SetActiveCell(2, 1); b.PasteFromClipboard(); }, 5, 2, u"60", u"5", 3},
        {"name", [](TGridWorkbook& b) { b.DefineName(u"Nowa", u"=A1"); }, 1, 2, u"7", u"5", 3},
        {"hide row", [](TGridWorkbook& b) { b.SetRowHidden(2, true); }, 5, 2, u"50", u"2", 3},
        {"insert sheet", [](TGridWorkbook& b) { b.InsertSheets(2, 1); }, 5, 2, u"50", u"2", 3},
    };
    for (const TChange& change : changes) {
        TGridWorkbook book;
        ReadIn(book, kColumnB);
        EXPECT_EQ(book.GetCellText(3, 2), u"5") << change.Name;
        change.Apply(book);
        EXPECT_EQ(book.GetCellText(change.Row, change.Col), change.Shown) << change.Name;
        EXPECT_EQ(book.GetCellText(change.B3Row, 2), change.B3) << change.Name;
    }
    // A name changed: the formulas naming it read something changed.
    TGridWorkbook book;
    ReadIn(book, {{u"=A1*2", FileNumber(7)}, {u"=B1+1", FileNumber(9)}, {u"=1+1", FileNumber(5)},
                  {u"=A1/0", FileError(u"#VALUE!")}, {u"=SUM(A2:A3)", FileNumber(49)}, {u"=Stawka*2", FileNumber(8)}});
    book.DefineName(u"Stawka", u"=4");
    EXPECT_EQ(book.GetCellText(6, 2), u"8");
    book.DefineName(u"Stawka", u"=5");
    EXPECT_EQ(book.GetCellText(6, 2), u"10");
    EXPECT_EQ(book.GetCellText(3, 2), u"5");
}

TEST(FileResults, AnErrorTheCalculationMakesReplacesTheFilesValueOnceWhatItReadsChanges)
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
        // Calculated by the full recalculation: the file's stale value goes.
        {u"=1+1", FileNumber(5), u"2"},
        // The file's own error stays an error.
        {u"=1/0", divided, u"#DIV/0!"},
        {u"=A5&\"\"", text, u""},
    };
    TGridWorkbook book;
    book.ResetWorkbook();
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        book.SetActiveCell(int32_t(i) + 1, 2);
        book.SetImportedFormula(cases[i].Formula, cases[i].Cached);
    }
    book.SetAutoRecalc(true);
    book.Recalc();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(book.GetCellText(int32_t(i) + 1, 2), cases[i].Shown) << i;

    // Kept, the value is what other formulas read, while nothing the formula reads changes.
    book.SetCellFormula(1, 3, u"=B1+1");
    EXPECT_EQ(book.GetCellText(1, 3), u"11");
    book.SetCellNumber(4, 1, 7);
    EXPECT_EQ(book.GetCellText(1, 2), u"10");
    EXPECT_EQ(book.GetCellText(1, 3), u"11");
    // Once it does, the calculation's result shows, and its readers read it; the next full
    // recalculation keeps it so.
    book.SetCellNumber(1, 1, 2);
    const std::u16string error = book.GetCellText(1, 2);
    EXPECT_EQ(error.substr(0, 1), u"#");
    EXPECT_EQ(book.GetCellText(1, 3), error);
    book.SetCellNumber(1, 1, 1);
    book.Recalc();
    EXPECT_EQ(book.GetCellText(1, 2), error);
    EXPECT_EQ(book.GetCellText(1, 3), error);
    // Another formula typed there is calculated: the error it gives is its own.
    book.SetCellFormula(1, 2, u"=VLOOKUP(2;A1:B3;2;FAŁSZ)");
    EXPECT_EQ(book.GetCellText(1, 2).substr(0, 1), u"#");
}

// A workbook read in with formulas the grid does not compute (IFERROR, MOJAFUNKCJA), as sort.xls:
// A1:A3 4, 2, 5; B1:B3 =IFERROR(1/An;"x") with the file's 0,25, 0,5 and 0,2; C1 =B1*2 (0,5) and B4
// =MOJAFUNKCJA(A1:A3) (11).
void ReadInMoves(TGridWorkbook& book)
{
    book.ResetWorkbook();
    book.SetAutoRecalc(false);
    const double inputs[] = {4, 2, 5};
    for (int32_t row = 1; row <= 3; ++row) {
        book.SetCellNumber(row, 1, inputs[row - 1]);
        book.SetActiveCell(row, 2);
        book.SetImportedFormula(u"=IFERROR(1/A" + std::u16string(1, char16_t(u'0' + row)) + u";\"x\")",
                                FileNumber(1 / inputs[row - 1]));
    }
    book.SetActiveCell(1, 3);
    book.SetImportedFormula(u"=B1*2", FileNumber(0.5));
    book.SetActiveCell(4, 2);
    book.SetImportedFormula(u"=MOJAFUNKCJA(A1:A3)", FileNumber(11));
    book.SetAutoRecalc(true);
}

// The cells of the sheet as they show, by their names ("B1").
std::map<std::string, std::u16string> MovesShown(TGridWorkbook& book)
{
    std::map<std::string, std::u16string> shown;
    for (const auto& [row, cells] : book.ActiveSheet().Rows)
        for (const auto& [col, cell] : cells)
            if (cell.Kind != ECellKind::Empty)
                shown[Utf16ToUtf8(book.FormatCellRef(row, col, false))] = book.GetCellText(row, col);
    return shown;
}

void SelectMoves(TGridWorkbook& b, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    b.SetActiveCell(row1, col1);
    b.SetSelStartRow(row1);
    b.SetSelStartCol(col1);
    b.SetSelEndRow(row2);
    b.SetSelEndCol(col2);
}

// A formula moved with its references following (cut and pasted), or whose inputs moved with it
// (its input cut and pasted, its rows sorted), reads the same values and keeps its file's result,
// also where a calculation between the cut and the paste showed the grid's; a copy is a new
// formula, and a formula whose input changed shows what the grid gives. So after the move's undo
// and redo, and in the saved files read back.
TEST(FileResults, AMovedFormulaKeepsItsFilesResultACopyOrAChangedInputDoesNot)
{
    struct TMove {
        const char* Name;
        std::function<void(TGridWorkbook&)> Apply;
        std::map<std::string, std::u16string> Changed;  // beside the opened cells; empty: none
    };
    auto cut = [](TGridWorkbook& b, int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool read) {
        SelectMoves(b, row1, col1, row2, col2);
        b.CutToClipboard();
        if (read) b.GetCellText(1, 3);  // the window shows the cut at once
    };
    auto paste = [](TGridWorkbook& b, int32_t row, int32_t col) {
        SelectMoves(b, row, col, row, col);
        b.PasteFromClipboard();
    };
    const std::vector<TMove> moves = {
        {"the formula cut and pasted",
         [&](TGridWorkbook& b) {
             cut(b, 1, 2, 1, 2, true);
             EXPECT_EQ(b.GetCellText(1, 3), u"0");
             paste(b, 1, 5);
             EXPECT_EQ(b.GetCellFormula(1, 3), u"=E1*2");
         },
         {{"B1", u""}, {"E1", u"0,25"}}},
        {"its input cut and pasted",
         [&](TGridWorkbook& b) {
             cut(b, 2, 1, 2, 1, true);
             EXPECT_EQ(b.GetCellText(2, 2), u"#NAME?");
             paste(b, 9, 1);
             EXPECT_EQ(b.GetCellFormula(2, 2), u"=IFERROR(1/A9;\"x\")");
         },
         {{"A2", u""}, {"A9", u"2"}, {"B4", u"#NAME?"}}},
        {"its input cut and pasted, unread between",
         [&](TGridWorkbook& b) {
             cut(b, 2, 1, 2, 1, false);
             paste(b, 9, 1);
         },
         {{"A2", u""}, {"A9", u"2"}, {"B4", u"#NAME?"}}},
        {"the formula and its input cut and pasted",
         [&](TGridWorkbook& b) {
             cut(b, 1, 1, 1, 2, true);
             paste(b, 5, 5);
         },
         {{"A1", u""}, {"B1", u""}, {"E5", u"4"}, {"F5", u"0,25"}, {"B4", u"#NAME?"}}},
        {"the rows sorted",
         [](TGridWorkbook& b) { b.SortRange(1, 1, 3, 3, true, 1, 0, 0); },
         {{"A1", u"2"}, {"A2", u"4"}, {"B1", u"0,5"}, {"B2", u"0,25"}, {"C1", u""}, {"C2", u"0,5"}, {"B4", u"#NAME?"}}},
        {"the rows sorted down",
         [](TGridWorkbook& b) { b.SortRange(1, 1, 3, 3, true, -1, 0, 0); },
         {{"A1", u"5"}, {"A2", u"4"}, {"A3", u"2"}, {"B1", u"0,2"}, {"B2", u"0,25"}, {"B3", u"0,5"}, {"C1", u""},
          {"C2", u"0,5"}, {"B4", u"#NAME?"}}},
        {"the formula copied",
         [&](TGridWorkbook& b) {
             SelectMoves(b, 1, 2, 1, 2);
             b.CopyToClipboard();
             paste(b, 2, 5);
         },
         {{"E2", u"#NAME?"}}},
        {"its input copied over",
         [&](TGridWorkbook& b) {
             SelectMoves(b, 3, 1, 3, 1);
             b.CopyToClipboard();
             paste(b, 1, 1);
         },
         {{"A1", u"5"}, {"B1", u"#NAME?"}, {"C1", u"#NAME?"}, {"B4", u"#NAME?"}}},
    };
    ov::test::TempFolder folder("grid");
    for (const TMove& move : moves) {
        SCOPED_TRACE(move.Name);
        TGridWorkbook book;
        ReadInMoves(book);
        const auto opened = MovesShown(book);
        ASSERT_EQ(opened.at("B1"), u"0,25");
        auto expected = opened;
        for (const auto& [cell, text] : move.Changed) {
            if (text.empty())
                expected.erase(cell);
            else
                expected[cell] = text;
        }
        const auto before = book.TakeState();
        move.Apply(book);
        EXPECT_EQ(MovesShown(book), expected);
        const auto after = book.TakeState();
        for (const int16_t type : {kFileExcel5, kFileVts}) {
            const std::string path = folder / (type == kFileVts ? "moved.vts" : "moved.xls");
            book.SaveFile(path, type);
            TGridWorkbook copy;
            if (type == kFileVts) {
                int16_t read = 0;
                copy.LoadFile(path, read);
            } else {
                fixture::OpenXls(copy, path);
            }
            EXPECT_EQ(MovesShown(copy), expected) << "saved as " << type;
        }
        book.RestoreState(before);
        EXPECT_EQ(MovesShown(book), opened) << "undo";
        book.RestoreState(after);
        EXPECT_EQ(MovesShown(book), expected) << "redo";
        // Once what they read changes, they show what the grid gives.
        for (const auto& [row, col] : {std::pair {1, 1}, {2, 1}, {3, 1}, {9, 1}, {5, 5}}) book.SetCellNumber(row, col, 8);
        for (const auto& [row, cells] : book.ActiveSheet().Rows)
            for (const auto& [col, cell] : cells)
                if (cell.Text.starts_with(u"=IFERROR")) {
                    EXPECT_EQ(book.GetCellText(row, col), u"#NAME?") << Utf16ToUtf8(cell.Text);
                }
    }
}

// An undo brings back blocks of rows with what their cells showed: the files' results too, also
// of formulas the edit reached in other blocks; formulas outside them that read their cells are
// calculated.
TEST(FileResults, AnUndoBringsBackWhatWasShown)
{
    TGridWorkbook book;
    book.ResetWorkbook();
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 1);
    book.SetActiveCell(200, 2);
    book.SetImportedFormula(u"=1+1", FileNumber(5));
    book.SetActiveCell(201, 2);
    book.SetImportedFormula(u"=A1*3", FileNumber(11));
    book.SetActiveCell(202, 2);
    book.SetImportedFormula(u"=MOJAFUNKCJA(A1)", FileNumber(7));
    book.SetAutoRecalc(true);
    book.SetCellFormula(300, 2, u"=A1*5");
    const auto opened = book.TakeState();
    const std::vector<std::u16string> before = {u"1", u"5", u"11", u"7", u"5"};
    auto shown = [&] {
        return std::vector<std::u16string> {book.GetCellText(1, 1), book.GetCellText(200, 2), book.GetCellText(201, 2),
                                            book.GetCellText(202, 2), book.GetCellText(300, 2)};
    };
    EXPECT_EQ(shown(), before);
    book.SetCellNumber(1, 1, 2);
    const std::vector<std::u16string> edited = {u"2", u"5", u"6", u"#NAME?", u"10"};
    EXPECT_EQ(shown(), edited);
    const auto after = book.TakeState();
    book.RestoreState(opened);
    EXPECT_EQ(shown(), before);
    book.RestoreState(after);
    EXPECT_EQ(shown(), edited);
    book.RestoreState(opened);
    EXPECT_EQ(shown(), before);
    // And what is typed after the undo follows as after the opening.
    book.SetCellNumber(1, 1, 3);
    EXPECT_EQ(shown(), (std::vector<std::u16string> {u"3", u"5", u"9", u"#NAME?", u"15"}));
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
