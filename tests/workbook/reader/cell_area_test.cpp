// Tests of cell area lists and merged cells.
#include "workbook/reader/cell_area.h"

#include "platform/core/exception.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/xls_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ov::xls {
namespace {

// Areas as sorted A1 texts, so that tests do not depend on list order.
std::vector<std::string> Texts(const TBaseCellAreas& areas)
{
    // Each text is built from ASCII column letters, digits and a colon, so copying it character by
    // character from UTF-16 to std::string loses nothing. A single cell still gives both corners,
    // as in "A1:A1".
    std::vector<std::string> texts;
    for (int32_t i = 0; i < areas.Count(); ++i) {
        const TCellArea& a = areas.Items(i);
        std::u16string t = AreaRefText(a.Col1, a.Row1, a.Col2, a.Row2, false, false, false, false);
        texts.emplace_back(t.begin(), t.end());
    }
    // The order is that of strings, not of the sheet, so "A11:B14" comes before "C1:D4".
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Puts an expected list into the same string order as Texts, so a test may name its areas in any
// order.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// C3:E5 is columns 2-4, rows 2-4.
TEST(CellAreas, DeletingTheCentreLeavesFourPiecesInOrder)
{
    // This test reads Items directly because the order matters: the full-width rows above and
    // below the hole come first, then the left and right remains of the middle row.
    TCellAreas areas;
    areas.AddArea(2, 2, 4, 4);
    areas.DeleteArea(3, 3, 3, 3);
    // ASSERT ends the test on a wrong count, before Items is asked for an index that is not there.
    ASSERT_EQ(areas.Count(), 4);
    EXPECT_EQ(areas.Items(0), (TCellArea {2, 2, 4, 2}));  // C3:E3
    EXPECT_EQ(areas.Items(1), (TCellArea {2, 4, 4, 4}));  // C5:E5
    EXPECT_EQ(areas.Items(2), (TCellArea {2, 3, 2, 3}));  // C4:C4
    EXPECT_EQ(areas.Items(3), (TCellArea {4, 3, 4, 3}));  // E4:E4
}

// SplitArea gives what is left of A outside S. S may reach beyond A on any side, even to negative
// coordinates, and a full cover leaves an empty list.
TEST(CellAreas, SplitTable)
{
    struct Case {
        TAreaRect A, S;
        std::vector<TAreaRect> Pieces;
    };
    // Corners are column, row, column, row. In the third case S spans all columns of A and rows
    // 3-4, which leaves rows 0-2 and 5-9. In the last it takes column 3 only, which leaves columns
    // 2 and 4.
    const Case cases[] = {
        {{0, 0, 9, 9}, {0, 0, 9, 9}, {}},
        {{0, 0, 9, 9}, {0, 0, 9, 4}, {{0, 5, 9, 9}}},
        {{0, 0, 9, 9}, {-5, 3, 20, 4}, {{0, 0, 9, 2}, {0, 5, 9, 9}}},
        {{0, 0, 9, 9}, {5, -1, 20, 20}, {{0, 0, 4, 9}}},
        {{2, 2, 4, 4}, {3, 0, 3, 9}, {{2, 2, 2, 4}, {4, 2, 4, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitArea(c.A, c.S), c.Pieces);
}

TEST(CellAreas, CopyBelowAnAreaWithTheSameColumnsExtendsIt)
{
    TCellAreas areas;
    areas.AddArea(1, 0, 2, 3);  // B1:C4
    // The first four arguments are the source, the last two the shift in columns and rows: rows
    // 0-3 move to 4-7, and B5:C8 joins B1:C4.
    areas.CopyAreas(1, 0, 2, 3, 0, 4);
    EXPECT_EQ(Texts(areas), std::vector<std::string> {"B1:C8"});
    // Only the part of B1:C8 inside the source is copied. D1:E1 touches it on the right, but the
    // rows differ, so the two cannot form one rectangle.
    areas.CopyAreas(1, 0, 2, 0, 2, 0);  // B1:C1 copied to D1:E1: joins no area
    EXPECT_EQ(Texts(areas), Sorted({"B1:C8", "D1:E1"}));
    areas.CopyAreas(3, 0, 4, 0, 2, 0);  // D1:E1 -> F1:G1 continues D1:E1 to the right
    EXPECT_EQ(Texts(areas), Sorted({"B1:C8", "D1:G1"}));
}

TEST(CellAreas, CopyOntoAnotherAreaCutsIt)
{
    TCellAreas areas;
    areas.AddArea(0, 0, 0, 0);  // A1
    areas.AddArea(4, 0, 6, 6);  // E1:G7
    areas.CopyAreas(0, 0, 0, 0, 5, 3);  // A1 -> F4, inside E1:G7: nothing to add
    EXPECT_EQ(Texts(areas), Sorted({"A1:A1", "E1:G7"}));
    areas.AddArea(10, 10, 10, 12);  // K11:K13
    areas.CopyAreas(0, 0, 0, 0, 10, 11);  // A1 -> K12: inside K11:K13
    // The source cuts E1:G7 to its first row. Columns 4-6 shift to 9-11 and row 0 to 11, so
    // K11:K13 loses K12 and keeps a cell on either side.
    areas.CopyAreas(4, 0, 6, 0, 5, 11);  // E1:G1 -> J12:L12: cuts K11:K13
    EXPECT_EQ(Texts(areas), Sorted({"A1:A1", "E1:G7", "J12:L12", "K11:K11", "K13:K13"}));
}

TEST(CellAreas, ClipOffsetAndMove)
{
    TCellAreas areas;
    areas.AddArea(0, 0, 4, 4);
    areas.AddArea(10, 10, 12, 12);
    // Each area shrinks to its overlap with C3:L12.
    areas.ClipToArea(2, 2, 11, 11);
    EXPECT_EQ(Texts(areas), Sorted({"C3:E5", "K11:L12"}));
    areas.OffsetAreas(-2, -2);
    EXPECT_EQ(Texts(areas), Sorted({"A1:C3", "I9:J10"}));
    // Columns 0-2 become 250-252, still on the sheet, while I9:J10 would start at column 258, past
    // the last column, 255.
    areas.OffsetAreas(250, 0);  // I9:J10 leaves the sheet
    EXPECT_EQ(Texts(areas), std::vector<std::string> {"IQ1:IS3"});
    // Columns 250-252 become 255-257, and only 255 exists.
    areas.OffsetAreas(5, 0);  // cut at the last column
    EXPECT_EQ(Texts(areas), std::vector<std::string> {"IV1:IV3"});
    areas.OffsetAreas(0, -3);  // wholly above the first row: removed
    EXPECT_EQ(areas.Count(), 0);

    TCellAreas moving;
    moving.AddArea(0, 0, 3, 3);  // A1:D4
    // Only the half of A1:D4 inside the source moves; C1:D4 stays behind as an area of its own.
    moving.MoveAreas(0, 0, 1, 3, 0, 10);  // columns A:B move down 10 rows
    EXPECT_EQ(Texts(moving), Sorted({"A11:B14", "C1:D4"}));
    // B14 is the last cell of the moved part, and A1:B10 below is ground it left, so the old place
    // must not be reported.
    EXPECT_TRUE(moving.Intersects(1, 13, 1, 13));
    EXPECT_FALSE(moving.Intersects(0, 0, 1, 9));
}

TEST(CellAreas, MoveOfTwoAreasOntoEachOtherKeepsBoth)
{
    TCellAreas areas;
    areas.AddArea(0, 0, 0, 0);  // A1
    areas.AddArea(1, 0, 1, 0);  // B1
    // A1 lands on the cell B1 still holds. Both must be taken from their old places before either
    // is put down, or B1 would be lost instead of reaching C1.
    areas.MoveAreas(0, 0, 1, 0, 1, 0);  // A1:B1 one column right
    EXPECT_EQ(Texts(areas), std::vector<std::string> {"B1:C1"});
}

TEST(CellAreas, AddAreaClampsAndRefusesReversedCorners)
{
    TCellAreas areas;
    EXPECT_TRUE(areas.AddArea(-4, -4, 300, 70000));
    EXPECT_EQ(areas.Items(0), (TCellArea {0, 0, 255, 65535}));
    // Clamping does not repair every input: reversed corners and an area that starts past column
    // 255 are refused, and the count below shows that neither was added.
    EXPECT_FALSE(areas.AddArea(3, 0, 2, 0));
    EXPECT_FALSE(areas.AddArea(256, 0, 300, 0));
    // The record form has 16-bit words, low byte first, with both rows before both columns, unlike
    // the arguments of AddArea.
    const uint8_t ref[8] = {4, 0, 9, 0, 1, 0, 2, 0};  // rows 4-9, columns 1-2
    EXPECT_TRUE(areas.AddRef8(ref));
    EXPECT_EQ(areas.Items(1), (TCellArea {1, 4, 2, 9}));
    EXPECT_EQ(areas.Count(), 2);
}

// Runs f and requires the refusal with its exact text. ADD_FAILURE does not leave the caller, so
// the rest of the test still runs.
void ExpectPartError(const std::function<void()>& f)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can not change part of a merged cell");
    }
}

TEST(MergedCells, DeleteRowsOfAMergedArea)
{
    TMergedCells merged;
    merged.AddArea(1, 1, 3, 5);  // B2:D6
    // Taking row 3 out of rows 1-5 would leave two pieces, and a merged area must stay one
    // rectangle. Cutting off the top below is allowed, as rows 3-5 remain whole.
    ExpectPartError([&] { merged.DeleteArea(0, 3, 255, 3); });  // a middle row
    merged.DeleteArea(0, 0, 255, 2);  // rows 1-3: the top of the area
    EXPECT_EQ(Texts(merged), std::vector<std::string> {"B4:D6"});
    merged.DeleteArea(0, 0, 255, 10);  // wholly inside: removed
    EXPECT_EQ(merged.Count(), 0);
}

TEST(MergedCells, MoveShiftsCoordinatesInTheSourceSpans)
{
    TMergedCells merged;
    merged.AddArea(1, 1, 2, 2);  // B2:C3
    merged.AddArea(5, 5, 7, 7);  // F6:H8
    // The source starts at G7 and so holds only part of F6:H8. The check after it shows that a
    // refused move leaves the list as it was.
    ExpectPartError([&] { merged.MoveAreas(6, 6, 10, 10, 0, 1); });  // corner inside F6:H8
    EXPECT_EQ(Texts(merged), Sorted({"B2:C3", "F6:H8"}));
    merged.MoveAreas(0, 0, 255, 65535, 0, 3);  // everything three rows down
    EXPECT_EQ(Texts(merged), Sorted({"B5:C6", "F9:H11"}));
    // Rows 4-5 become 65534-65535, the last two of the sheet. F9:H11 would begin at row 65538 and
    // is dropped.
    merged.MoveAreas(0, 0, 255, 65535, 0, 65530);  // pushed past the last row
    EXPECT_EQ(Texts(merged), std::vector<std::string> {"B65535:C65536"});
    // The only area lies far outside A1, yet it is still counted after this clip and the shift
    // that follows.
    merged.ClipToArea(0, 0, 0, 0);
    merged.OffsetAreas(1, 1);
    EXPECT_EQ(merged.Count(), 1);
}

TEST(MergedCells, CopyTakesWholeAreasAndRemovesNothing)
{
    TMergedCells merged;
    merged.AddArea(0, 0, 1, 1);  // A1:B2
    merged.CopyAreas(1, 1, 1, 1, 0, 5);  // touches only B2, copies the whole area
    EXPECT_EQ(Texts(merged), Sorted({"A1:B2", "A6:B7"}));
    merged.CopyAreas(0, 0, 0, 0, 0, 65536);  // wholly outside the sheet: not added
    EXPECT_EQ(merged.Count(), 2);
    // Rows 0-1 become 65535-65536, of which only the first exists, so the copy is one row high.
    merged.CopyAreas(0, 0, 0, 0, 0, 65535);  // partly outside: clamped
    EXPECT_EQ(Texts(merged), Sorted({"A1:B2", "A6:B7", "A65536:B65536"}));
    merged.Delete(2);
    // B7 lies in A6:B7 and gets the bounds of the whole area; a cell in no area, as J10 below,
    // gets its own coordinates.
    TAreaRect bounds = merged.CellMergedBounds(1, 6);
    EXPECT_EQ(bounds, (TAreaRect {0, 5, 1, 6}));
    EXPECT_EQ(merged.CellMergedBounds(9, 9), (TAreaRect {9, 9, 9, 9}));
}

TEST(MergedCellsRecord, ReadsAreasAndRefusesDamagedOnes)
{
    TMergedCells merged;
    // After the count 2 come eight bytes an area: rows 0-1 with columns 0-2, then rows 4-9 with
    // column 3.
    ReadMergedCellsRecord(std::vector<uint8_t> {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 4, 0, 9, 0, 3, 0, 3, 0}, merged);
    EXPECT_EQ(Texts(merged), Sorted({"A1:C2", "D5:D10"}));
    struct Case {
        std::vector<uint8_t> Data;
        const char* Message;
    };
    // The needed size is the count times 8, so 65535 areas give 524280, more than 16 bits hold. In
    // the last case the first row is 5 and the last row 1.
    const Case cases[] = {
        {{}, "MERGEDCELLS record: expected at least 2 bytes of data; found 0"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 2, 0}, "MERGEDCELLS record: 2 areas need 16 bytes after the count; found 8"},
        {{0xFF, 0xFF}, "MERGEDCELLS record: 65535 areas need 524280 bytes after the count; found 0"},
        {{1, 0, 5, 0, 1, 0, 0, 0, 0, 0}, "MERGEDCELLS record: area 0 has its corners the wrong way round"},
    };
    for (const Case& c : cases) {
        TMergedCells cells;
        try {
            ReadMergedCellsRecord(c.Data, cells);
            ADD_FAILURE() << c.Message;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

}  // namespace
}  // namespace ov::xls
