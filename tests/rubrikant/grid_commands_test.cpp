// The commands over the grid on the logging grid: what each forwarding command asks of the
// grid, sums, numbering, Polish sorting, select all, new sheets, alignment and the conditions
// of the object dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/unicode.h"
#include "rubrikant/grid_commands.h"
#include "tests/grid/core/grid_book_fake.h"

namespace ov::rubrikant {
// Named, so that the helpers stay apart when test files compile in one batch.
namespace grid_commands_test {

using grid::TGridBookFake;

// The literals are UTF-8, so Polish letters can be written as they are and still compare with the
// grid's UTF-16 texts.
std::u16string U(const char* text) { return Utf8ToUtf16(text); }

// Rows and columns count from 1 and both ends belong to the selection: 2, 2, 4, 4 is B2:D4. The
// active cell is put in the first corner, where the numbering test expects its starting number to
// be read.
void Select(grid::TGridBook& book, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    book.SetActiveCell(row1, col1);
    book.SetSelStartRow(row1);
    book.SetSelStartCol(col1);
    book.SetSelEndRow(row2);
    book.SetSelEndCol(col2);
}

TEST(GridCommands, EachForwardingCommandAsksItsOneMember)
{
    // Action -> the calls it makes, as the grid logs them.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"formatCurrency", {"FormatCurrency()"}},
        {"formatPercentage", {"FormatPercent()"}},
        {"formatFixed", {"FormatFixed()"}},
        {"formatBorderDlg", {"ShowDialog(5)"}},
        {"formatFont", {"ShowDialog(6)"}},
        {"formatPatternDlg", {"ShowDialog(8)"}},
        {"formatRowDlg", {"ShowDialog(11)"}},
        {"formatColDlg", {"ShowDialog(2)"}},
        {"formatCellNumberDlg", {"ShowDialog(7)"}},
        {"paletteedit", {"ShowDialog(1)"}},
        {"dataCalculationDlg", {"ShowDialog(0)"}},
        {"NameDefineDlg", {"ShowDialog(3)"}},
        {"printPrinterSetup", {"ShowDialog(4)"}},
        {"printSetArea", {"SetPrintAreaFromSelection()"}},
        {"editInsertCol", {"InsertCells(4)"}},
        {"editInsertRow", {"InsertCells(3)"}},
        {"editDeleteCol", {"DeleteCells(4)"}},
        {"editDeleteRow", {"DeleteCells(3)"}},
        {"PageBreakadd", {"AddPageBreak()"}},
        {"PageBreakremove", {"RemovePageBreak()"}},
        {"editClearDlg", {"ClearSelection()"}},
        {"editDeleteSheet", {"GetNumSheets()", "GetSheet()", "DeleteSheets(2, 1)"}},
    };
    // Looking each command up in expected catches a command nobody listed; this set catches the
    // opposite, a listed action that no command carries.
    std::set<std::string> seen;
    for (const TForwardCommand& command : ForwardCommands()) {
        SCOPED_TRACE(command.Name);
        TGridBookFake book;
        // Sheet deletion does nothing in a workbook of one sheet, so a second one is added and
        // made active. The logged DeleteSheets(2, 1) then shows that the active sheet's number is
        // what gets passed.
        book.InsertSheets(2, 1);
        book.SetSheet(2);
        Select(book, 3, 2, 4, 3);
        // The whole log is compared below, so the calls of the setup must be gone before the
        // command runs.
        book.ClearCalls();
        command.Run(book);
        auto it = expected.find(command.Name);
        // This has to stop the test rather than just report, because the next line reads through
        // the iterator.
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(book.Calls(), it->second);
        EXPECT_EQ(command.Tag, 1) << "every forwarding command changes the workbook";
        seen.insert(command.Name);
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(GridCommands, TheOnlySheetIsNotDeleted)
{
    TGridBookFake book;
    DeleteActiveSheet(book);
    EXPECT_TRUE(book.CallsOf("DeleteSheets").empty());
    EXPECT_EQ(book.GetNumSheets(), 1);
}

TEST(GridCommands, AutosumFillsTheLastRowAndColumnOfThreeByThree)
{
    TGridBookFake book;
    // Each cell gets its own number, B2 = 22 up to D4 = 44, so a sum over the wrong cells gives a
    // wrong total. The last row and column are filled too, and their numbers are replaced by the
    // sums.
    for (int32_t r = 2; r <= 4; ++r)
        for (int32_t c = 2; c <= 4; ++c) book.SetCellNumber(r, c, r * 10 + c);
    Select(book, 2, 2, 4, 4);
    Autosum(book);
    // The sums go inside the selection, so each range stops one cell short of its end: B4 adds
    // B2:B3 and leaves itself out.
    EXPECT_EQ(book.GetCellFormula(4, 2), u"=SUM(B2:B3)");
    EXPECT_EQ(book.GetCellFormula(4, 3), u"=SUM(C2:C3)");
    EXPECT_EQ(book.GetCellFormula(2, 4), u"=SUM(B2:C2)");
    EXPECT_EQ(book.GetCellFormula(3, 4), u"=SUM(B3:C3)");
    // The corner sums the column sums beside it: the total of the block.
    EXPECT_EQ(book.GetCellFormula(4, 4), u"=SUM(B4:C4)");
    // The results are checked besides the texts: B4 held 42 and must now be calculated as 22 + 32
    // = 54.
    EXPECT_EQ(book.GetCellNumber(4, 2), 22 + 32);
    EXPECT_EQ(book.GetCellNumber(2, 4), 22 + 23);
    // B4 gives 54 and C4 gives 56, so D4 must be 110, which needs the column sums to be calculated
    // before the corner.
    EXPECT_EQ(book.GetCellNumber(4, 4), 22 + 32 + 23 + 33);
}

TEST(GridCommands, AutosumOverTwoRowsWritesNoColumnSums)
{
    TGridBookFake book;
    for (int32_t c = 1; c <= 4; ++c) {
        book.SetCellNumber(1, c, c);
        book.SetCellNumber(2, c, 10 * c);
    }
    Select(book, 1, 1, 2, 4);
    book.ClearCalls();
    Autosum(book);
    // Comparing the full list of writes proves that no column sum was asked for: one under column
    // A would appear as a write to (2, 1). The text is passed without the equals sign that
    // GetCellFormula shows.
    const auto writes = book.CallsOf("SetCellFormula");
    EXPECT_EQ(writes, (std::vector<std::string>{"SetCellFormula(1, 4, \"SUM(A1:C1)\")",
                                                "SetCellFormula(2, 4, \"SUM(A2:C2)\")"}));
    // D2 held 40 and is replaced by 10 + 20 + 30.
    EXPECT_EQ(book.GetCellNumber(2, 4), 60);
    // Two rows and two columns: nothing at all.
    Select(book, 1, 1, 2, 2);
    book.ClearCalls();
    Autosum(book);
    EXPECT_TRUE(book.CallsOf("SetCellFormula").empty());
}

TEST(GridCommands, NumberingStartsAtTheActiveCellsNumber)
{
    struct TCase {
        const char* Active;
        double First;
    };
    // A text that is not a whole number starts the count at 1. That includes "7,5", which is taken
    // neither as 7 nor as 7.5, while a negative start such as -3 is kept.
    for (const TCase& c : {TCase{"7", 7}, TCase{"abc", 1}, TCase{"", 1}, TCase{"-3", -3}, TCase{"7,5", 1}}) {
        SCOPED_TRACE(c.Active);
        TGridBookFake book;
        book.SetCellText(2, 2, U(c.Active));
        Select(book, 2, 2, 5, 4);
        AutoNumber(book);
        // The count runs down the first column and along the first row, both from the active cell,
        // whose text is itself replaced. Starting at 7, B5 gets 10 and D2 gets 9.
        for (int32_t r = 2; r <= 5; ++r) EXPECT_EQ(book.GetCellNumber(r, 2), c.First + r - 2);
        for (int32_t col = 2; col <= 4; ++col) EXPECT_EQ(book.GetCellNumber(2, col), c.First + col - 2);
        // C3 lies inside the selection but off its first row and column, so it must stay empty.
        EXPECT_EQ(book.GetCellText(3, 3), u"");
    }
}

TEST(GridCommands, SortingFollowsPolishOrderBothWaysByTheSelectionsFirstColumn)
{
    const char* names[] = {"Żaneta", "Zofia", "Łukasz", "Lucyna", "Ądam", "Adam", "Ćma", "Cyprian"};
    TGridBookFake book;
    // Column C keeps each name's place in the unsorted list, which later shows whether whole rows
    // moved or just the names.
    for (int32_t i = 0; i < 8; ++i) {
        book.SetCellText(i + 2, 2, U(names[i]));
        book.SetCellNumber(i + 2, 3, i);
    }
    // The heading lies above the selection, so neither sort may move it; it is checked after both.
    book.SetCellText(1, 2, u"Nagłówek");
    // Columns B and C: the key is column B, wherever the selection starts.
    Select(book, 2, 2, 9, 3);
    // A letter with a mark is a letter of its own, after the plain one. So "Ćma" follows
    // "Cyprian", although m comes before y.
    SortSelection(book, true);
    const char* ascending[] = {"Adam", "Ądam", "Cyprian", "Ćma", "Lucyna", "Łukasz", "Zofia", "Żaneta"};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(book.GetCellText(i + 2, 2), U(ascending[i])) << i;
        // The row goes with its name.
        const auto at = std::find_if(std::begin(names), std::end(names),
                                     [&](const char* n) { return std::string(n) == ascending[i]; });
        // "Ćma" was at index 6 and sorts into row 5, so C5 must hold 6.
        EXPECT_EQ(book.GetCellNumber(i + 2, 3), double(at - std::begin(names)));
    }
    SortSelection(book, false);
    // No two names are equal, so the descending order is exactly the ascending one reversed.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(book.GetCellText(i + 2, 2), U(ascending[7 - i])) << i;
    EXPECT_EQ(book.GetCellText(1, 2), U("Nagłówek"));
    // The last request is the descending one. Its key, -2, is the sheet's column number of B with
    // a minus for the direction, not the column's place within the selection.
    EXPECT_EQ(book.CallsOf("SortRange").back(), "SortRange(2, 2, 9, 3, true, -2, 0, 0)");
}

TEST(GridCommands, TextsOfDigitsSortAsTexts)
{
    TGridBookFake book;
    // SetCellText stores the digits as text. As numbers 9 would come first, but as texts "10"
    // does, since "1" sorts before "9".
    book.SetCellText(1, 1, u"9");
    book.SetCellText(2, 1, u"10");
    Select(book, 1, 1, 2, 1);
    SortSelection(book, true);
    EXPECT_EQ(book.GetCellText(1, 1), u"10");
    EXPECT_EQ(book.GetCellText(2, 1), u"9");
}

TEST(GridCommands, SelectAllTakesTheUsedRange)
{
    TGridBookFake book;
    // The last row comes from E7 and the last column from I2, so no single cell marks the far
    // corner. The range still starts at A1, which is empty.
    book.SetCellText(7, 5, u"x");
    book.SetCellText(2, 9, u"y");
    SelectAll(book);
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book.GetSelectionRange(0, r1, c1, r2, c2);
    EXPECT_EQ(std::vector<int32_t>({r1, c1, r2, c2}), std::vector<int32_t>({1, 1, 7, 9}));
}

TEST(GridCommands, ANewSheetIsActiveAndTakesTheNextFreeName)
{
    TGridBookFake book;
    book.SetSheetName(1, u"Dane");
    InsertNamedSheet(book);
    ASSERT_EQ(book.GetNumSheets(), 2);
    // The new sheet takes the active sheet's place and pushes "Dane" to position 2.
    EXPECT_EQ(book.GetSheet(), 1);
    // "Arkusz1" is free after the renaming, yet it is not used.
    EXPECT_EQ(book.GetSheetName(1), u"Arkusz2");
    EXPECT_EQ(book.GetSheetName(2), u"Dane");
    EXPECT_EQ(book.GetShowSelections(), 1);
    // "Arkusz3" is taken (in other letters): the next number.
    book.SetSheetName(2, u"ARKUSZ3");
    book.SetSheet(2);
    InsertNamedSheet(book);
    EXPECT_EQ(book.GetSheet(), 2);
    EXPECT_EQ(book.GetSheetName(2), u"Arkusz4");
    EXPECT_EQ(book.GetSheetName(3), u"ARKUSZ3");
    // "Arkusz4" now exists as well, so the search moves on to 5.
    EXPECT_EQ(NextSheetName(book), u"Arkusz5");
}

TEST(GridCommands, AlignmentKeepsWrapAndVerticalAndMergeAndCentrePutsABlank)
{
    TGridBookFake book;
    Select(book, 2, 2, 2, 4);
    // Wrap and the vertical code get values other than false and 0, so that a command which reset
    // them would be noticed.
    book.SetAlignment(kAlignGeneral, true, 2, 0);
    struct TCase {
        int16_t Code;
        int16_t Shown;
    };
    for (const TCase& c : {TCase{kAlignLeft, kAlignLeft}, TCase{kAlignCenter, kAlignCenter},
                           TCase{kAlignRight, kAlignRight}, TCase{kAlignGeneral, kAlignGeneral}}) {
        ApplyAlignment(book, c.Code);
        int16_t h = 0, v = 0, x = 0;
        bool wrap = false;
        book.GetAlignment(h, wrap, v, x);
        EXPECT_EQ(h, c.Code);
        EXPECT_TRUE(wrap);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(ShownAlignment(book), c.Shown);
    }
    // The plain alignments wrote no text, so the blank found below comes from kAlignAcross.
    EXPECT_EQ(book.GetCellText(2, 2), u"");
    ApplyAlignment(book, kAlignAcross);
    EXPECT_EQ(book.GetCellText(2, 2), u" ");
    EXPECT_EQ(ShownAlignment(book), kAlignAcross);
    // A title already there stays.
    book.SetCellText(2, 2, u"Tytuł");
    ApplyAlignment(book, kAlignAcross);
    EXPECT_EQ(book.GetCellText(2, 2), u"Tytuł");
    // Fill and justify have no button: the tool bar shows what it showed.
    book.SetAlignment(5, false, 3, 0);
    EXPECT_EQ(ShownAlignment(book), 0);
}

// The object dialogs act on the selected object: they run while it is a chart or a control,
// whatever object comes first on the sheet (a picture before it, or a button before a selected
// picture).
TEST(GridCommands, ObjectDialogsNeedASelectedControlOrChart)
{
    struct TCase {
        int16_t FirstType, SelectedType;
        bool Select;
        bool Applies;
    };
    // In the fourth and fifth rows an unsuitable object precedes or follows the suitable one, and
    // the answer must follow the selected object. The last row has two buttons but no selection:
    // being on the sheet is not enough.
    const TCase cases[] = {
        {grid::goPicture, grid::goButton, true, true},      {grid::goPicture, grid::goChart, true, true},
        {grid::goPicture, grid::goCheckBox, true, true},    {grid::goRectangle, grid::goComboBox, true, true},
        {grid::goButton, grid::goPicture, true, false},     {grid::goChart, grid::goRectangle, true, false},
        {grid::goButton, grid::goButton, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.FirstType) + " " + std::to_string(c.SelectedType));
        TGridBookFake book;
        // With no object on the sheet there is nothing for a dialog to act on.
        EXPECT_FALSE(ObjectDialogApplies(book));
        grid::TGridObject object;
        object.Type = c.FirstType;
        object.X2 = 2;
        object.Y2 = 2;
        const int32_t first = book.AddObjectCopy(object, 1, 1);
        object.Type = c.SelectedType;
        const int32_t second = book.AddObjectCopy(object, 4, 4);
        // Whatever adding the objects left selected is cleared, so the case's Select flag alone
        // decides.
        book.DeselectObjects();
        if (c.Select) book.SelectObject(second);
        EXPECT_EQ(ObjectDialogApplies(book), c.Applies);
        // If both objects had one number, selecting the second could not be told from selecting
        // the first.
        EXPECT_NE(first, second);
    }
}

TEST(GridCommands, SelectObjectsTakesEveryObjectOfTheSheet)
{
    TGridBookFake book;
    grid::TGridObject object;
    object.Type = grid::goRectangle;
    object.X2 = 1;
    object.Y2 = 1;
    for (int32_t i = 1; i <= 3; ++i) book.AddObjectCopy(object, float(i), float(i));
    book.ClearCalls();
    SelectAllObjects(book);
    // The log shows one request per object, and the count below shows that a later selection does
    // not replace the earlier ones.
    EXPECT_EQ(book.CallsOf("SelectObject").size(), 3u);
    EXPECT_EQ(book.GetSelectedObjectCount(), 3);
}

}  // namespace grid_commands_test
}  // namespace ov::rubrikant
