// The workbook model: used range, events, formats, structure, sorting, sheets, clipboard, objects.
#include "grid/core/grid_workbook.h"

#include "grid/core/grid_state.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/core/grid_state.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

// Counts the events a workbook fires.
struct TEventCounter {
    int Modified = 0, SelChange = 0, TopLeft = 0;
    // The handlers capture this, so a counter must stay at its address for as long as its book can
    // fire; each test creates it right after the book and never copies it.
    explicit TEventCounter(TGridWorkbook& book)
    {
        book.OnModified = [this] { ++Modified; };
        book.OnSelChange = [this] { ++SelChange; };
        book.OnTopLeftChanged = [this] { ++TopLeft; };
    }
};

TEST(GridWorkbook, NewWorkbookHasOneEmptySheet)
{
    TGridWorkbook book;
    EXPECT_EQ(book.GetNumSheets(), 1);
    EXPECT_EQ(book.GetSheetName(1), u"Arkusz1");
    EXPECT_EQ(book.GetSheet(), 1);
    EXPECT_EQ(book.GetMinRow(), 1);
    EXPECT_EQ(book.GetMinCol(), 1);
    EXPECT_EQ(book.GetMaxRow(), 1);
    EXPECT_EQ(book.GetMaxCol(), 1);
    // The bounds of an empty sheet stay at 1, while the last column of a row without cells is 0,
    // so only the latter tells that nothing is there.
    EXPECT_EQ(book.GetLastRow(), 1);
    EXPECT_EQ(book.GetRowLastCol(1), 0);
    EXPECT_FALSE(book.GetModified());
}

TEST(GridWorkbook, UsedRangeFollowsTheCells)
{
    TGridWorkbook book;
    // The cells lie so that the largest row and the largest column come from different ones: row 7
    // from C7, column 9 from I2.
    book.SetCellText(7, 3, u"a");
    book.SetCellNumber(2, 9, 1);
    EXPECT_EQ(book.GetMaxRow(), 7);
    EXPECT_EQ(book.GetMaxCol(), 9);
    EXPECT_EQ(book.GetRowLastCol(2), 9);
    EXPECT_EQ(book.GetRowLastCol(7), 3);
    // An empty text takes the cell out of the used range, so the last row falls back from 7 to 2,
    // where I2 still stands.
    book.SetCellText(7, 3, u"");
    EXPECT_EQ(book.GetMaxRow(), 2);
    // The sheet has 65536 rows and 256 columns. One past either limit raises, for a write and for
    // a read alike.
    EXPECT_THROW(book.SetCellText(65537, 1, u"x"), EGridError);
    EXPECT_THROW(book.GetCellText(1, 257), EGridError);
}

TEST(GridWorkbook, ModifiedFiresOnlyWhenItWasFalse)
{
    TGridWorkbook book;
    TEventCounter events(book);
    // The first entry turns the flag from false to true and fires; the second changes the value,
    // but the flag is set already, so the count stays at 1.
    book.SetEntry(u"1");
    book.SetEntry(u"2");
    EXPECT_EQ(events.Modified, 1);
    EXPECT_TRUE(book.GetModified());
    // Clearing the flag arms the event again without firing it, so the next real change counts as
    // a new one.
    book.SetModified(false);
    book.SetEntry(u"2");  // the same value: no change
    EXPECT_EQ(events.Modified, 1);
    // Layout counts as a change just as contents do, unlike the view settings tried below.
    book.SetColWidth(2, 5000);
    EXPECT_EQ(events.Modified, 2);
    book.SetModified(false);
    book.SetActiveCell(3, 3);  // moving is no change
    book.SetViewScale(150);
    EXPECT_EQ(events.Modified, 2);
    EXPECT_FALSE(book.GetModified());
}

TEST(GridWorkbook, SelectionAndScrollEvents)
{
    TGridWorkbook book;
    TEventCounter events(book);
    book.SetActiveCell(5, 2);
    // Setting the cell that is already active fires nothing, so the two calls count once.
    book.SetActiveCell(5, 2);
    EXPECT_EQ(events.SelChange, 1);
    book.SetSelEndRow(9);
    EXPECT_EQ(events.SelChange, 2);
    int32_t r1, c1, r2, c2;
    // The range comes back as first row, first column, last row, last column: the active cell B5
    // stretched down to row 9.
    book.GetSelectionRange(0, r1, c1, r2, c2);
    EXPECT_EQ((std::vector<int32_t> {r1, c1, r2, c2}), (std::vector<int32_t> {5, 2, 9, 2}));
    book.SetActiveCell(100, 1);
    book.ShowActiveCell();
    // The sheet scrolls just far enough to make row 100 the last one in view: rows 81 to 100 are
    // twenty rows.
    EXPECT_EQ(book.GetTopRow(), 81);
    EXPECT_EQ(events.TopLeft, 1);
    // A new scale reports through the scroll event as well, though the active cell has not moved;
    // a scale of 5 is refused.
    book.SetViewScale(75);
    EXPECT_EQ(events.TopLeft, 2);
    EXPECT_THROW(book.SetViewScale(5), EGridError);
}

TEST(GridWorkbook, FontsAreSetInPointsAndReadInTwentiethsWithPaletteColours)
{
    TGridWorkbook book;
    // The selection is A1:A2, so the font goes to two cells; the reads below are made from A2 to
    // show that it reached more than the active one.
    book.SetSelEndRow(2);
    book.SetFont(u"Times New Roman", 12, true, false, true, false, 0x0000F0, false, false);
    std::u16string name;
    int16_t size;
    bool bold, italic, underline, strike, outline, shadow;
    int32_t color;
    book.SetActiveCell(2, 1);
    book.GetFont(name, size, bold, italic, underline, strike, color, outline, shadow);
    EXPECT_EQ(name, u"Times New Roman");
    // 12 points times 20 twentieths is 240.
    EXPECT_EQ(size, 240);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(underline);
    EXPECT_FALSE(italic);
    EXPECT_EQ(color, 0x0000FF);  // the nearest palette colour, red
    // One of the two formats is the default one, the other the new font.
    EXPECT_EQ(book.Formats().size(), 2u);  // both cells share one format
    // No font is set again here, yet the same cell now reads the new colour: a cell's font colour
    // follows its palette entry, so changing an entry recolours the cells that use it.
    book.SetPaletteEntry(3, 0x0000F0);
    book.GetFont(name, size, bold, italic, underline, strike, color, outline, shadow);
    EXPECT_EQ(color, 0x0000F0);
    EXPECT_THROW(book.SetFont(u"Arial", 0, false, false, false, false, 0, false, false), EGridError);
}

TEST(GridWorkbook, NumberFormatUsesTheLocaleAndRejectsBadCodes)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1234.5);
    // The code is typed the Polish way, with a space between thousands and a decimal comma. The
    // format keeps it in the neutral form with comma and point, and reading it back gives the
    // no-break space U+00A0 in place of the typed one.
    book.SetNumberFormat(u"# ##0,00");
    EXPECT_EQ(book.CellFormat(book.ActiveSheet().Find(1, 1)->Format).NumberFormat, u"#,##0.00");
    EXPECT_EQ(book.GetNumberFormat(), u"#\u00A0##0,00");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), u"1\u00A0234,50");
    // The message is compared too, so the exception is caught by hand; FAIL ends the test if
    // nothing is thrown.
    try {
        book.SetNumberFormat(u"[Bogus]0");
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_STREQ(e.what(), "Invalid number format");
    }
    // A refused code leaves the cell with the format it had before.
    EXPECT_EQ(book.GetNumberFormat(), u"#\u00A0##0,00");
    book.FormatPercent();
    // 1234.5 times 100, shown without decimals or a thousands separator.
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), u"123450%");
}

TEST(GridWorkbook, AlignmentPatternAndBorders)
{
    TGridWorkbook book;
    book.SetSelEndRow(2);
    book.SetSelEndCol(2);
    book.SetAlignment(3, true, 2, 0);
    book.SetPattern(1, 0x00FFFF, 0xFFFFFF);
    // The first argument draws the outline of the whole selection; -1 leaves the single edges of
    // the cells as they are.
    book.SetBorder(1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);
    int16_t h, v, o;
    bool wrap;
    book.GetAlignment(h, wrap, v, o);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(wrap);
    EXPECT_EQ(v, 2);
    int16_t pattern;
    int32_t fore, back;
    book.GetPattern(pattern, fore, back);
    EXPECT_EQ(pattern, 1);
    EXPECT_EQ(fore, 0x00FFFF);
    const auto& s = book.ActiveSheet();
    const TCellFormat& topLeft = book.CellFormat(s.Find(1, 1)->Format);
    const TCellFormat& bottomRight = book.CellFormat(s.Find(2, 2)->Format);
    // The order of the edges is left, right, top, bottom. In the 2 by 2 block the first cell gets
    // left and top, the last one right and bottom, and the edges between the cells stay empty.
    EXPECT_EQ((std::vector<int16_t> {topLeft.Border[0], topLeft.Border[1], topLeft.Border[2], topLeft.Border[3]}),
              (std::vector<int16_t> {1, 0, 1, 0}));
    EXPECT_EQ((std::vector<int16_t> {bottomRight.Border[0], bottomRight.Border[1], bottomRight.Border[2],
                                     bottomRight.Border[3]}),
              (std::vector<int16_t> {0, 1, 0, 1}));
    // 8 lies outside the horizontal alignments accepted.
    EXPECT_THROW(book.SetAlignment(8, false, 1, 0), EGridError);
}

// A cell's whole format given to another by its id (as a file's import copies the format of
// the first cell of a kind to the others): the same look, and a change the next undo state holds.
TEST(GridWorkbook, AFormatIdGivesACellTheWholeFormatOfAnother)
{
    TGridWorkbook book;
    book.SetActiveCell(2, 2);
    book.SetFont(u"Times New Roman", 14, true, false, true, false, 0x0000FF, false, false);
    book.SetAlignment(3, true, 2, 0);
    book.SetBorder(-1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0);
    // Id 0 is the default format, which a cell that does not exist reports as well, as G5 does
    // below.
    const uint32_t id = book.GetCellFormatId();
    EXPECT_NE(id, 0u);
    book.SetActiveCell(5, 7);
    EXPECT_EQ(book.GetCellFormatId(), 0u);
    // This state is taken before the format is given, so the comparison below fails if a change of
    // format alone went unnoticed by undo.
    const auto before = book.TakeState();
    book.SetCellFormatId(id);
    EXPECT_EQ(book.CellFormat(book.ActiveSheet().Find(5, 7)->Format), book.CellFormat(book.ActiveSheet().Find(2, 2)->Format));
    EXPECT_FALSE(book.TakeState()->SameAs(*before));
    // The default format on an empty cell makes no cell; an id no format has changes nothing.
    book.SetActiveCell(9, 9);
    book.SetCellFormatId(0);
    EXPECT_EQ(book.ActiveSheet().Find(9, 9), nullptr);
    // Ids are positions in the list of formats, so its size is the first id that no format has.
    EXPECT_THROW(book.SetCellFormatId(uint32_t(book.Formats().size())), EGridError);
    EXPECT_EQ(book.ActiveSheet().Find(9, 9), nullptr);
}

// Cells of a small sheet as "r,c=text" in order.
std::vector<std::string> Dump(const TGridWorkbook& book)
{
    std::vector<std::string> out;
    // Each UTF-16 unit of a text is narrowed to one char, which is right for the ASCII letters
    // used here but would garble other texts.
    for (const auto& [r, cells] : book.ActiveSheet().Rows)
        for (const auto& [c, cell] : cells)
            out.push_back(std::to_string(r) + "," + std::to_string(c) + "=" +
                          std::string(cell.Text.begin(), cell.Text.end()));
    return out;
}

TEST(GridWorkbook, InsertAndDeleteCellsMoveContentsSizesAndBreaks)
{
    // Every case starts from a, b over c, d in A1:B2 with B2 selected. Whole rows or columns move
    // everything beyond the selection, so inserting a column takes both b and d to column 3. The
    // two shifts move cells of the selected row or column alone: there d moves and c stays.
    struct TCase {
        int16_t Shift;
        bool Insert;
        std::vector<std::string> Expected;
    } cases[] = {
        {gsRows, true, {"1,1=a", "1,2=b", "4,1=c", "4,2=d"}},
        {gsRows, false, {"1,1=a", "1,2=b"}},
        {gsColumns, true, {"1,1=a", "1,3=b", "2,1=c", "2,3=d"}},
        {gsColumns, false, {"1,1=a", "2,1=c"}},
        {gsShiftHorizontal, true, {"1,1=a", "1,2=b", "2,1=c", "2,3=d"}},
        {gsShiftVertical, false, {"1,1=a", "1,2=b", "2,1=c"}},
        {gsShiftVertical, true, {"1,1=a", "1,2=b", "2,1=c", "3,2=d"}},
    };
    for (const auto& c : cases) {
        TGridWorkbook book;
        book.SetCellText(1, 1, u"a");
        book.SetCellText(1, 2, u"b");
        book.SetCellText(2, 1, u"c");
        book.SetCellText(2, 2, u"d");
        book.SetRowHeight(2, 600);
        book.SetActiveCell(2, 2);
        // This case selects rows 2 and 3, so two rows are inserted and c and d go from row 2 to
        // row 4; the other cases insert or delete a single one.
        if (c.Shift == gsRows && c.Insert) book.SetSelEndRow(3);
        if (c.Insert)
            book.InsertCells(c.Shift);
        else
            book.DeleteCells(c.Shift);
        EXPECT_EQ(Dump(book), c.Expected) << c.Shift << " " << c.Insert;
        if (c.Shift == gsRows) {
            // The height of 600 travels with its row to row 4. When row 2 is deleted, the row
            // below takes its place and brings the default height of 255.
            EXPECT_EQ(book.GetRowHeight(c.Insert ? 4 : 2), c.Insert ? 600 : 255);
        }
    }
    TGridWorkbook book;
    // 0 is none of the shift kinds and is refused.
    EXPECT_THROW(book.InsertCells(0), EGridError);
}

TEST(GridWorkbook, SortUsesPolishOrderAndKeepsEmptyCellsLast)
{
    TGridWorkbook book;
    const char16_t* words[] = {u"żaba", u"zebra", u"Łódź", u"lis", u"ćma", u"cel", u"", u"Ala", u"ąb", u"12"};
    for (int32_t i = 0; i < 10; ++i) {
        // The empty word makes no cell in column 1, but its row still gets a number in column 2,
        // which records each row's first position.
        if (*words[i]) book.SetCellText(i + 1, 1, words[i]);
        book.SetCellNumber(i + 1, 2, i);
    }
    // The text "12" is replaced by the number 12, which has to sort before all the texts.
    book.SetCellNumber(10, 1, 12);
    // The keys count columns of the range: 1 sorts by the first one ascending, -1 descending, and
    // 0 leaves a key unused. Key 3 is refused below, as the range has two columns.
    book.SortRange(1, 1, 10, 2, true, 1, 0, 0);
    std::vector<std::u16string> got;
    for (int32_t r = 1; r <= 10; ++r) got.push_back(book.GetCellText(r, 1));
    EXPECT_EQ(
        got,
        (std::vector<std::u16string> {u"12", u"Ala", u"ąb", u"cel", u"ćma", u"lis", u"Łódź", u"zebra", u"żaba", u""}));
    // "Ala" was entered with the number 7 and now stands in row 2 with it.
    EXPECT_EQ(book.GetCellNumber(2, 2), 7);  // the row moved whole
    book.SortRange(1, 1, 10, 2, true, -1, 0, 0);
    EXPECT_EQ(book.GetCellText(1, 1), u"żaba");
    // The empty cell stays last in descending order too, so the order is not simply the ascending
    // one turned round.
    EXPECT_EQ(book.GetCellText(10, 1), u"");
    EXPECT_THROW(book.SortRange(1, 1, 10, 2, true, 3, 0, 0), EGridError);
}

// Polish words with diacritics, digits, punctuation, letters of other languages and mixed case,
// in the order ICU's collator for Polish gives them (taken once from ICU 72): digits before
// letters and compared one by one, "é" and "ü" beside "e" and "u", lower case first.
TEST(GridWorkbook, SortFollowsThePolishOrderOfIcu)
{
    // Case decides only between words otherwise equal: "ala" comes before "Ala", but "Zażółć"
    // comes after "zażółcić" because ć follows c.
    const std::vector<std::u16string> ordered = {
        u"-myślnik", u"10 zł",  u"2a",       u"9 zł",   u"ala",    u"Ala",   u"ąkać",   u"cwał",  u"czapka",
        u"ćma",      u"Ćwierć", u"éclair",   u"ekran",  u"ewa",    u"Ęka",   u"lody",   u"łódź",  u"Łódź",
        u"nić",      u"ńa",     u"Ola",      u"osa",    u"ósemka", u"sad",   u"Sad",    u"szafa", u"ślimak",
        u"uber",     u"Über",   u"zażółcić", u"Zażółć", u"ząb",    u"zebra", u"źrebię", u"żaba",  u"Żaba"};
    TGridWorkbook book;
    // Entered in a scrambled order: every seventh word, round the list.
    const int32_t n = int32_t(ordered.size());
    // The step of 7 has no common factor with the 36 words, so each is entered exactly once. With
    // a count divisible by 7 some words would repeat and others be missing, so mind this when
    // changing the list.
    for (int32_t i = 0; i < n; ++i) book.SetCellText(i + 1, 1, ordered[size_t(i * 7 % n)]);
    book.SortRange(1, 1, n, 1, true, 1, 0, 0);
    std::vector<std::u16string> got;
    for (int32_t r = 1; r <= n; ++r) got.push_back(book.GetCellText(r, 1));
    EXPECT_EQ(got, ordered);
    // Sheet names differ by more than case.
    book.InsertSheets(2, 1);
    // The name is taken by sheet 1, which differs in case alone. Case is ignored for Polish
    // letters too, so "ŻÓŁW" clashes with "Żółw", while "Zolw" without the diacritics is a name of
    // its own.
    EXPECT_THROW(book.SetSheetName(2, u"arkusz1"), EGridError);
    book.SetSheetName(2, u"Żółw");
    EXPECT_THROW(book.SetSheetName(1, u"ŻÓŁW"), EGridError);
    book.SetSheetName(1, u"Zolw");
    EXPECT_EQ(book.GetSheetName(1), u"Zolw");
}

TEST(GridWorkbook, SheetsInsertDeleteRenameAndMove)
{
    TGridWorkbook book;
    book.SetCellText(1, 1, u"first");
    // Two sheets go in at position 2, behind the first one, and take the next free numbers in
    // their names.
    book.InsertSheets(2, 2);
    EXPECT_EQ(book.GetNumSheets(), 3);
    EXPECT_EQ(book.GetSheetName(3), u"Arkusz3");
    book.SetSheet(3);
    book.SetColWidth(4, 4000);
    book.SetRowHidden(5, true);
    book.SetCellText(2, 2, u"third");
    // The sheet at position 3 goes to position 1, and the former first sheet, Arkusz1, moves on to
    // position 2.
    book.MoveSheet(3, 1);
    EXPECT_EQ(book.GetSheet(), 1);  // the active sheet moved with its contents
    EXPECT_EQ(book.GetCellText(2, 2), u"third");
    EXPECT_EQ(book.GetColWidth(4), 4000);
    EXPECT_TRUE(book.GetRowHidden(5));
    EXPECT_EQ(book.GetSheetName(2), u"Arkusz1");
    EXPECT_THROW(book.SetSheetName(1, u"arkusz1"), EGridError);
    EXPECT_THROW(book.SetSheetName(1, u"a/b"), EGridError);
    // Two sheets are deleted from position 1 on, leaving one; a workbook must keep at least one
    // sheet, so the next call raises.
    book.DeleteSheets(1, 2);
    EXPECT_EQ(book.GetNumSheets(), 1);
    EXPECT_THROW(book.DeleteSheets(1, 1), EGridError);
}

TEST(GridWorkbook, CopyPasteAndCut)
{
    TGridWorkbook source, target;
    source.SetCellText(1, 1, u"x");
    source.SetCellNumber(1, 2, 5);
    source.SetSelEndCol(2);
    source.SetFont(u"Arial", 14, true, false, false, false, 0, false, false);
    // The clipboard is shared between workbooks: what source copies, target pastes.
    source.CopyToClipboard();
    target.SetActiveCell(3, 3);
    target.PasteFromClipboard();
    EXPECT_EQ(target.GetCellText(3, 3), u"x");
    EXPECT_EQ(target.GetCellNumber(3, 4), 5);
    EXPECT_EQ(target.CellFormat(target.ActiveSheet().Find(3, 4)->Format).FontSize, 280);
    // The paste starts at the single active cell C3 and widens the selection to the two columns
    // pasted, C and D.
    EXPECT_EQ(target.GetSelEndCol(), 4);
    source.CutToClipboard();
    EXPECT_EQ(source.GetCellText(1, 1), u"");
    // Two copied columns starting at column 256 would need column 257, so the paste is refused.
    target.SetActiveCell(1, 256);
    EXPECT_THROW(target.PasteFromClipboard(), EGridError);
}

// A copy of a filtered selection holds the rows the filter shows, one under the other: each
// formula keeps the distance of its references from the cell it stood in. A cut of it empties
// those rows alone and pastes as a copy, since its cells are no block whose references could
// follow it; the rows the filter hid keep their cells.
TEST(GridWorkbook, AFilteredCopyKeepsEachFormulasDistanceAndAFilteredCutPastesAsACopy)
{
    TGridWorkbook book;
    for (int32_t r = 1; r <= 5; ++r) {
        book.SetCellNumber(r, 1, r);
        book.SetCellFormula(r, 2, u"=A" + Utf8ToUtf16(std::to_string(r)) + u"*2");
    }
    // D1 lies outside the block copied and cut, and reads one row that is shown and one that is
    // hidden, so it tells whether references follow the cells moved.
    book.SetCellFormula(1, 4, u"=A3+A4");
    book.SetRowHidden(2, true);
    book.SetRowHidden(4, true);
    book.SetSelStartRow(1), book.SetSelStartCol(1), book.SetSelEndRow(5), book.SetSelEndCol(2);
    book.CopyToClipboard();
    book.SetActiveCell(10, 6);
    book.PasteFromClipboard();
    for (int32_t r = 10; r <= 12; ++r) {
        SCOPED_TRACE(r);
        const double shown = 2 * (r - 10) + 1;  // rows 1, 3 and 5
        EXPECT_DOUBLE_EQ(book.GetCellNumber(r, 6), shown);
        // B3 read the cell to its left, so its copy in G11 reads F11, although the row moved by
        // eight and the copied rows were not adjacent.
        EXPECT_EQ(book.GetCellFormula(r, 7), u"=F" + Utf8ToUtf16(std::to_string(r)) + u"*2");
        EXPECT_DOUBLE_EQ(book.GetCellNumber(r, 7), 2 * shown);
    }
    // Five rows were selected but three are shown, so the paste ends at row 12 and the selection
    // with it.
    EXPECT_EQ(book.GetCellText(13, 6), u"");
    EXPECT_EQ(book.GetSelEndRow(), 12);

    book.SetActiveCell(1, 1);
    book.SetSelEndRow(5), book.SetSelEndCol(2);
    book.CutToClipboard();
    for (int32_t r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        // Odd rows were shown and are emptied; rows 2 and 4 were hidden and keep their number and
        // formula.
        EXPECT_EQ(book.GetCellText(r, 1), r % 2 ? u"" : Utf8ToUtf16(std::to_string(r)));
        EXPECT_EQ(book.GetCellFormula(r, 2), r % 2 ? u"" : u"=A" + Utf8ToUtf16(std::to_string(r)) + u"*2");
    }
    book.SetActiveCell(20, 6);
    book.PasteFromClipboard();
    EXPECT_DOUBLE_EQ(book.GetCellNumber(21, 6), 3);
    EXPECT_EQ(book.GetCellFormula(21, 7), u"=F21*2");
    // Pasted as a copy: the formula that read A3 reads it still, and A4, which stayed, with it.
    EXPECT_EQ(book.GetCellFormula(1, 4), u"=A3+A4");
    // A3 is empty now and counts as 0, and A4 still holds 4. Had the reference followed the cut
    // cell to F21, the sum would be 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 4), 4);
}

TEST(GridWorkbook, PictureObjectsAndDrawingMode)
{
    TGridWorkbook book;
    book.SetMode(2);
    int32_t id = 0;
    // The call hands the new object's id back through the fifth argument and returns the drawing
    // mode to 0.
    book.CreatePictureObject(2.5f, 3.0f, 4.0f, 6.25f, id, {1, 2, 3}, 8, 100, 50);
    EXPECT_EQ(book.GetMode(), 0);
    EXPECT_EQ(book.GetFirstObject(), id);
    EXPECT_EQ(book.GetObjectType(id), goPicture);
    int32_t second = 0;
    book.CreatePictureObject(1, 1, 2, 2, second, {9}, 0, 0, 0);
    EXPECT_EQ(book.GetNextObject(id), second);
    // An id of 0 ends the chain of objects, so walking from the first object stops there.
    EXPECT_EQ(book.GetNextObject(second), 0);
    book.SelectObject(second);
    EXPECT_EQ(book.GetSelectedObjectCount(), 1);
    book.ClearSelection();  // Delete removes the selected object
    EXPECT_EQ(book.GetNextObject(id), 0);
    EXPECT_THROW(book.SelectObject(999), EGridError);
    // Positions count from 1, so a left edge at column 0 is refused.
    EXPECT_THROW(book.CreatePictureObject(0, 1, 2, 2, second, {9}, 0, 0, 0), EGridError);
}

TEST(GridWorkbook, EditInProgressIsCommittedBySnapshotPreparation)
{
    TGridWorkbook book;
    book.SetEntry(u"5");
    book.StartEdit();
    EXPECT_EQ(book.EditText(), u"5");
    book.SetEditText(u"=A2+1");
    // The pending text is entered as if the edit had been finished, so a snapshot does not miss
    // what is still being typed.
    book.PrepareSnapshot();
    EXPECT_FALSE(book.IsEditing());
    EXPECT_EQ(book.GetFormula(), u"=A2+1");
    EXPECT_THROW(book.SetFormula(u"=SUM(A1"), EGridError);
    // Column 28 is 26 + 2, hence AB, and the last argument adds the dollar signs. Column 256 is 9
    // times 26 plus 22, hence IV, the last column.
    EXPECT_EQ(book.FormatCellRef(12, 28, true), u"$AB$12");
    EXPECT_EQ(book.FormatCellRef(1, 256, false), u"IV1");
}

TEST(GridWorkbook, DialogsRaiseWithoutAHost)
{
    TGridWorkbook book;
    EXPECT_THROW(book.ShowFontDialog(), EGridError);
    // The start value differs from the dialog asked for, so the comparison holds only if the
    // handler ran.
    EGridDialog shown = EGridDialog::Recalc;
    book.DialogHandler = [&](EGridDialog d) { shown = d; };
    book.ShowRowHeightDialog();
    EXPECT_EQ(shown, EGridDialog::RowHeight);
}

}  // namespace
}  // namespace ov::grid
