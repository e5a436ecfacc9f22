// Edits on a workbook another program calculated and saved, opened as the program opens it:
// after each edit, its undo and its redo, every cell shows what a full recalculation of the
// same cells gives, and so does the workbook saved and opened again.
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/unicode.h"
#include "tests/grid/core/xls_opening.h"
#include "tests/platform/core/temp_folder.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {
namespace {

using fixture::OpenXls;

// Opens one fixture workbook, edits it, and compares what its cells show with the same cells typed
// into a new workbook and calculated there. Shown turns a workbook into a map from places such as
// Dane!R1C2 to texts, Recalculated builds the same map from the new workbook, and ExpectFollows
// reports where the two differ. The first test runs a table of edits through this, moving between
// snapshots from TakeState for undo and redo and saving in both file formats on the way. The
// second follows the workbook's defined names through editing and saving, reading the saved file
// with the reader as well as with the grid.
const std::string kWorkbook = std::string(OV_TEST_DATA) + "/grid/edits_lo.xls";

// Every cell of every sheet as it shows, by sheet name and place.
using TShown = std::map<std::string, std::u16string>;

// Empty cells are left out, so a cell that was cleared compares equal to one that never existed. A
// formula giving an empty text still has its entry.
TShown Shown(TGridWorkbook& book)
{
    TShown shown;
    // GetCellText reads the current sheet, so the walk has to switch sheets; the one that was
    // current is put back for the caller's next calls.
    const int32_t active = book.GetSheet();
    for (int32_t s = 1; s <= book.GetNumSheets(); ++s) {
        book.SetSheet(s);
        for (const auto& [row, cells] : book.SheetAt(s).Rows)
            for (const auto& [col, cell] : cells)
                if (cell.Kind != ECellKind::Empty)
                    shown[Utf16ToUtf8(book.GetSheetName(s)) + "!R" + std::to_string(row) + "C" + std::to_string(col)] =
                        book.GetCellText(row, col);
    }
    book.SetSheet(active);
    return shown;
}

// The same cells typed into a new workbook, calculated in full.
TShown Recalculated(TGridWorkbook& book)
{
    // A new workbook holds no results from the file, so what it shows comes from its own
    // calculation alone.
    TGridWorkbook fresh;
    fresh.SetNumSheets(book.GetNumSheets());
    // Sheets get their names first and the defined names follow, since the formulas typed below
    // refer to both.
    for (int32_t s = 1; s <= book.GetNumSheets(); ++s) fresh.SetSheetName(s, book.GetSheetName(s));
    for (const TGridName& name : book.Names()) fresh.DefineName(name.Name, name.RefersTo, name.Sheet);
    for (int32_t s = 1; s <= book.GetNumSheets(); ++s) {
        fresh.SetSheet(s);
        for (const auto& [row, cells] : book.SheetAt(s).Rows)
            for (const auto& [col, cell] : cells) {
                // Formulas, numbers and texts are carried over, without number formats. A cell of
                // another kind, or one shown through a format, would come out as a difference.
                if (cell.Kind == ECellKind::Formula) {
                    try {
                        fresh.SetCellFormula(row, col, cell.Text);
                    } catch (const EGridError& e) {
                        // Does not end the test: the remaining cells are still copied, and the
                        // message names the formula that was refused.
                        ADD_FAILURE() << Utf16ToUtf8(cell.Text) << " cannot be typed: " << e.what();
                    }
                } else if (cell.Kind == ECellKind::Number)
                    fresh.SetCellNumber(row, col, cell.Number);
                else if (cell.Kind == ECellKind::Text)
                    fresh.SetCellText(row, col, cell.Text);
            }
    }
    fresh.SetSheet(1);
    fresh.Recalc();
    return Shown(fresh);
}

void Select(TGridWorkbook& b, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    // The active cell goes first and the corners after it, so that the selection ends as given
    // whatever moving the active cell does to it.
    b.SetActiveCell(row1, col1);
    b.SetSelStartRow(row1);
    b.SetSelStartCol(col1);
    b.SetSelEndRow(row2);
    b.SetSelEndCol(col2);
}

// Expected uses the keys that Shown builds, and pins a few values so that an error common to both
// calculations does not go unseen.
struct TEdit {
    const char* Name;
    std::function<void(TGridWorkbook&)> Apply;
    // What some cells show after it, beside the full recalculation's (the fixture's cells:
    // Dane A1 1, B1 =1/A1, C1 =B1*10; Wynik B1 =Dane!A1*2; ...; see make-edits-workbook.sh).
    std::map<std::string, std::u16string> Expected;
};

const std::vector<TEdit>& Edits()
{
    // Built once and shared. With A1 at 0, B1 =1/A1 and C1 both show the error while Wynik B1
    // gives 0. The last two edits tell the sums apart: A20 going from 1 to 11 raises both by 10,
    // while C20 lies outside both named ranges but inside the block they span, so it changes A14
    // only.
    static const std::vector<TEdit> edits = {
        {"nothing", [](TGridWorkbook&) {}, {{"Dane!R1C2", u"1"}, {"Dane!R13C1", u"36"}, {"Dane!R14C1", u"136"}}},
        {"an input typed to an error",
         [](TGridWorkbook& b) { b.SetCellNumber(1, 1, 0); },
         {{"Dane!R1C2", u"#DIV/0!"}, {"Dane!R1C3", u"#DIV/0!"}, {"Wynik!R1C2", u"0"}}},
        {"an input typed to an error and back",
         [](TGridWorkbook& b) {
             b.SetCellNumber(1, 1, 0);
             // Reading B1 here makes the error a calculated result before A1 is corrected; without
             // it the two entries could be calculated as one.
             b.GetCellText(1, 2);
             b.SetCellNumber(1, 1, 4);
         },
         {{"Dane!R1C2", u"0,25"}, {"Dane!R1C3", u"2,5"}, {"Wynik!R1C2", u"8"}}},
        {"a text into a number cell and back",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, 1);
             b.SetEntry(u"abc");
             // The formula that reads the text is on the second sheet; the first must be current
             // again before the 2 is typed, or it would land on this one.
             b.SetSheet(2);
             EXPECT_EQ(b.GetCellText(1, 2), u"#VALUE!");
             b.SetSheet(1);
             b.SetActiveCell(1, 1);
             b.SetEntry(u"2");
         },
         {{"Dane!R1C2", u"0,5"}, {"Wynik!R1C2", u"4"}}},
        {"F9", [](TGridWorkbook& b) { b.Recalc(); }, {{"Dane!R1C2", u"1"}, {"Dane!R13C1", u"36"}}},
        {"an error, then F9",
         [](TGridWorkbook& b) {
             b.SetCellNumber(1, 1, 0);
             b.Recalc();
         },
         {{"Dane!R1C2", u"#DIV/0!"}}},
        {"sort",
         [](TGridWorkbook& b) { b.SortRange(1, 8, 3, 9, true, 8, 0, 0); },
         {{"Dane!R1C9", u"#REF!"}, {"Dane!R2C9", u"30"}, {"Dane!R3C9", u"60"}}},
        {"sort, then its input typed and F9",
         [](TGridWorkbook& b) {
             b.SortRange(1, 8, 3, 9, true, 8, 0, 0);
             // The input in H3 is typed after the sort; I3 must give 10 from this 5, so the sorted
             // formula reads the input now in its own row.
             b.SetCellNumber(3, 8, 5);
             b.Recalc();
         },
         {{"Dane!R1C9", u"#REF!"}, {"Dane!R3C9", u"10"}}},
        {"paste of a cell that read an error",
         [](TGridWorkbook& b) {
             b.SetCellNumber(1, 1, 0);
             Select(b, 1, 2, 1, 2);
             b.CopyToClipboard();
             // Copied from B1 to D10, =1/A1 becomes =1/C10, so the 8 typed into C10 gives 0,125
             // while B1 keeps its error.
             Select(b, 10, 4, 10, 4);
             b.PasteFromClipboard();
             b.SetCellNumber(10, 3, 8);
         },
         {{"Dane!R10C4", u"0,125"}, {"Dane!R1C2", u"#DIV/0!"}}},
        {"paste of a file's result",
         [](TGridWorkbook& b) {
             Select(b, 1, 3, 1, 3);
             b.CopyToClipboard();
             // The copy of C1 reads C10, which is empty, so it must show 0 and not the result that
             // came with C1.
             Select(b, 10, 4, 10, 4);
             b.PasteFromClipboard();
         },
         {{"Dane!R10C4", u"0"}}},
        {"cut of a cell a lookup reads",
         [](TGridWorkbook& b) {
             // E3:F3 moves to row 12, away from where the lookup in G1 finds it, hence #N/A.
             Select(b, 3, 5, 3, 6);
             b.CutToClipboard();
             Select(b, 12, 5, 12, 5);
             b.PasteFromClipboard();
         },
         {{"Dane!R1C7", u"#N/A"}}},
        {"delete a row a formula reads",
         [](TGridWorkbook& b) {
             Select(b, 5, 1, 5, 1);
             // The one selected cell stands for its whole row. What was in A13 is then in A12,
             // still 36, and B2 has lost the cell it read.
             b.DeleteCells(gsRows);
         },
         {{"Dane!R2C2", u"#REF!"}, {"Dane!R12C1", u"36"}}},
        {"a cell of a name of two ranges typed",
         [](TGridWorkbook& b) { b.SetCellNumber(20, 1, 11); },
         {{"Dane!R13C1", u"46"}, {"Dane!R14C1", u"146"}}},
        {"a cell between the two names' ranges typed",
         [](TGridWorkbook& b) { b.SetCellNumber(20, 3, 1000); },
         {{"Dane!R13C1", u"36"}, {"Dane!R14C1", u"1036"}}},
    };
    return edits;
}

void ExpectFollows(TGridWorkbook& book, const TEdit& edit, const char* step)
{
    const TShown shown = Shown(book), recalculated = Recalculated(book);
    // Gathered into one string, so that a failure lists every differing cell at once.
    std::string differences;
    for (const auto& [cell, text] : recalculated)
        if (!shown.count(cell) || shown.at(cell) != text)
            differences += " " + cell + " shows " + (shown.count(cell) ? Utf16ToUtf8(shown.at(cell)) : "nothing") +
                ", not " + Utf16ToUtf8(text) + ";";
    // The loop above cannot see cells that only the edited workbook has; this one does.
    for (const auto& [cell, text] : shown)
        if (!recalculated.count(cell)) differences += " " + cell + " shows " + Utf16ToUtf8(text) + ", not nothing;";
    EXPECT_EQ(differences, "") << edit.Name << ", " << step;
    // The pinned values hold for the edited state; after an undo the cells show the opened ones
    // again. The step is made a string because comparing two char pointers would compare
    // addresses.
    for (const auto& [cell, text] : edit.Expected)
        if (std::string(step) == "edit") {
            EXPECT_EQ(shown.count(cell) ? shown.at(cell) : u"(empty)", text) << edit.Name << ": " << cell;
        }
}

TEST(FileEdits, EveryEditShowsWhatAFullRecalculationGives)
{
    ov::test::TempFolder folder("grid");
    for (const TEdit& edit : Edits()) {
        // A new workbook for each edit, so no edit builds on the one before.
        TGridWorkbook book;
        OpenXls(book, kWorkbook);
        const TShown opened = Shown(book);
        const auto before = book.TakeState();
        edit.Apply(book);
        ExpectFollows(book, edit, "edit");
        // Taken before the saving below, which types into the book and needs this state to return
        // to.
        const auto after = book.TakeState();
        // Saved, each kind of file holds what the window shows, and opened again it shows the
        // same and goes on following its inputs.
        for (const int16_t type : {kFileExcel5, kFileVts}) {
            const std::string path = folder / (type == kFileVts ? "copy.vts" : "copy.xls");
            book.SaveFile(path, type);
            TGridWorkbook copy;
            if (type == kFileVts) {
                int16_t read = 0;
                copy.LoadFile(path, read);
            } else {
                OpenXls(copy, path);
            }
            EXPECT_EQ(Shown(copy), Shown(book)) << edit.Name << ", saved as " << type;
            // The same input goes into both workbooks: with 8 in A1, B1 must give 1/8 in the copy,
            // so its formulas are live and not just stored results.
            for (TGridWorkbook* b : {&book, &copy}) {
                b->SetSheet(1);
                b->SetCellNumber(1, 1, 8);
            }
            EXPECT_EQ(copy.GetCellText(1, 2), u"0,125") << edit.Name << ", saved as " << type;
            EXPECT_EQ(Shown(copy), Shown(book)) << edit.Name << ", saved as " << type << ", A1 typed";
            // Takes the 8 out again; otherwise the second format would be saved with it instead of
            // with the edit alone.
            book.RestoreState(after);
        }
        book.RestoreState(before);
        ExpectFollows(book, edit, "undo");
        EXPECT_EQ(Shown(book), opened) << edit.Name << ", undo";
        book.RestoreState(after);
        ExpectFollows(book, edit, "redo");
        // Every formula is calculated again, and nothing shown may change by it.
        book.Recalc();
        ExpectFollows(book, edit, "F9 after redo");
    }
}

// The names as the saved file defines them: by name, its sheet (0 the workbook's), whether it
// is built in, and its formula.
std::map<std::u16string, std::pair<int32_t, std::u16string>> SavedNames(const std::string& path)
{
    // Read with the file reader and not the grid, so the names are seen as they stand in the file.
    xls::TXLSWorkbook file;
    file.Filename = Utf8ToUtf16(path);
    file.Read();
    std::map<std::u16string, std::pair<int32_t, std::u16string>> names;
    const xls::TInternalNames& list = file.FormulaHandler().InternalNames();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const xls::TInternalName& name = list.Item(i);
        std::u16string text = file.FormulaHandler().DecodeFormula(name.Formula, name.TokenLength);
        // The mark keeps a built-in Print_Area apart from an ordinary name spelled the same.
        if (name.BuiltIn()) text = u"built in: " + text;
        // Keyed by the name alone: if two sheets had the same name, the later one would replace
        // the earlier.
        names[name.FormulaText()] = {name.SheetIndex, text};
    }
    return names;
}

// Names of several ranges, and the range between two names, are summed as their cells, and a
// save writes every name back as the file defined it, the sums as formulas.
TEST(FileEdits, NamesOfSeveralRangesFollowTheirCellsAndAreSavedAsTheFileDefinedThem)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    OpenXls(book, kWorkbook);
    // B21 and D22 lie one in each named range, so both sums rise by the same 20, from 36 to 56 and
    // from 136 to 156.
    book.SetCellNumber(21, 2, 14);
    book.SetCellNumber(22, 4, 16);
    EXPECT_EQ(book.GetCellText(13, 1), u"56");
    EXPECT_EQ(book.GetCellText(14, 1), u"156");
    book.Recalc();
    EXPECT_EQ(book.GetCellText(13, 1), u"56");
    EXPECT_EQ(book.GetCellText(14, 1), u"156");

    const std::string path = folder / "names.xls";
    book.SaveFile(path, kFileExcel5);
    const auto names = SavedNames(path);
    const std::map<std::u16string, std::pair<int32_t, std::u16string>> expected = {
        {u"Print_Area", {1, u"built in: Dane!$A$1:$I$23"}},
        {u"Print_Titles", {1, u"built in: Dane!$A$1:$IV$1"}},
        {u"rectangle1", {0, u"Dane!$A$20:$B$21"}},
        {u"rectangle2", {0, u"Dane!$C$22:$D$23"}},
        {u"Union", {0, u"(Dane!$A$20:$B$21;Dane!$C$22:$D$23)"}},
    };
    EXPECT_EQ(names, expected);
    xls::TXLSWorkbook file;
    file.Filename = Utf8ToUtf16(path);
    file.Read();
    file.FormulaHandler().SetFormatSettings(book.FormatSettings());
    xls::TSheet& dane = file.GetSheet(0);
    // The reader takes the column first and counts from 0, so (0, 12) is the cell the grid calls
    // (13, 1). The formula must still hold the name, not the cells it stands for.
    EXPECT_EQ(dane.GetFormulaText(0, 12), u"SUM(Union)");
    EXPECT_EQ(dane.GetFormulaText(0, 13), u"SUM(rectangle1:rectangle2)");
    // The result is stored beside the formula, so a program that does not recalculate shows the
    // edited sum.
    EXPECT_EQ(dane.GetFloat(0, 12), 56);
    EXPECT_EQ(dane.GetFloat(0, 13), 156);
    // The copy opened again goes on summing the cells.
    TGridWorkbook copy;
    OpenXls(copy, path);
    // A20 goes from 1 to 101, which adds 100 to each sum.
    copy.SetCellNumber(20, 1, 101);
    EXPECT_EQ(copy.GetCellText(13, 1), u"156");
    EXPECT_EQ(copy.GetCellText(14, 1), u"256");

    // A print area set in the grid replaces the one the file named, in its place among the names.
    Select(copy, 1, 1, 3, 3);
    copy.SetPrintAreaFromSelection();
    copy.SaveFile(path, kFileExcel5);
    // Starts from the earlier list, so the comparison also proves that the other names came
    // through this save unchanged.
    auto changed = expected;
    changed[u"Print_Area"] = {1, u"built in: Dane!$A$1:$C$3"};
    EXPECT_EQ(SavedNames(path), changed);
    // Cleared, the sheet has none.
    Select(copy, 1, 1, 1, 1);
    // A selection of a single cell takes the print area away instead of setting one of that cell.
    copy.SetPrintAreaFromSelection();
    copy.SaveFile(path, kFileExcel5);
    changed.erase(u"Print_Area");
    EXPECT_EQ(SavedNames(path), changed);
}

}  // namespace
}  // namespace ov::grid
