// Tests of cell keys and A1-style references.
#include "workbook/reader/cell_reference.h"

#include <gtest/gtest.h>

namespace ov::xls {
namespace {

// Columns and rows are counted from 0, and the letters have no zero digit, so Z is followed by AA:
// 26 gives AA, 701 = 26 * 26 + 26 - 1 gives ZZ and 702 is the first with three letters. The text
// is not limited to the columns of a sheet, as the last two rows show.
TEST(CellReference, TextOfCells)
{
    struct Case {
        int32_t Col, Row;
        bool ColAbs, RowAbs;
        const char16_t* Text;
    };
    const Case cases[] = {
        {0, 0, false, false, u"A1"},
        {25, 9, false, false, u"Z10"},
        {26, 0, false, false, u"AA1"},
        {27, 0, true, true, u"$AB$1"},
        {51, 2, true, false, u"$AZ3"},
        {52, 2, false, true, u"BA$3"},
        {255, 65535, false, false, u"IV65536"},  // last cell of a BIFF8 sheet
        {255, 16383, true, true, u"$IV$16384"},  // last cell of a BIFF5 sheet
        {701, 0, false, false, u"ZZ1"},
        {702, 0, false, false, u"AAA1"},
    };
    for (const Case& c : cases) EXPECT_EQ(CellRefText(c.Col, c.Row, c.ColAbs, c.RowAbs), c.Text);
    // The first pair of flags belongs to the first corner and the second pair to the other, so one
    // area can mix absolute and relative corners.
    EXPECT_EQ(AreaRefText(0, 0, 255, 65535, true, true, false, false), u"$A$1:IV65536");
}

TEST(CellReference, ParseTable)
{
    struct Case {
        const char16_t* Text;
        bool Ok;
        int32_t Col, Row;
        bool ColAbs, RowAbs;
    };
    // IV is 9 * 26 + 22 - 1 = 255, the last column accepted; IW is 256 and JA 260, so both fail
    // although they have two letters. Rows are written from 1, which makes A0 fail and A65537 one
    // row too far.
    const Case cases[] = {
        {u"A1", true, 0, 0, false, false},
        {u"$B$2", true, 1, 1, true, true},
        {u"c3", false, 0, 0, false, false},
        {u"IV65536", true, 255, 65535, false, false},
        {u"IV16384", true, 255, 16383, false, false},
        {u"$IA1", true, 234, 0, true, false},
        {u"AZ$7", true, 51, 6, false, true},
        {u"IW1", false, 0, 0, false, false},
        {u"JA1", false, 0, 0, false, false},
        {u"A1x", false, 0, 0, false, false},
        {u"A", false, 0, 0, false, false},
        {u"1", false, 0, 0, false, false},
        {u"", false, 0, 0, false, false},
        {u"$", false, 0, 0, false, false},
        {u"A$", false, 0, 0, false, false},
        {u"ABC1", false, 0, 0, false, false},
        {u"A0", false, 0, 0, false, false},
        {u"A65537", false, 0, 0, false, false},
        {u"A99999999999999999999", false, 0, 0, false, false},
        {u"A-1", false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
        int32_t col = -1, row = -1;
        bool colAbs = false, rowAbs = false;
        // The outputs are compared after a success alone, so what a failed parse leaves in them is
        // not fixed here.
        ASSERT_EQ(ParseCellRef(c.Text, col, row, colAbs, rowAbs), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(col, c.Col);
            EXPECT_EQ(row, c.Row);
            EXPECT_EQ(colAbs, c.ColAbs);
            EXPECT_EQ(rowAbs, c.RowAbs);
            EXPECT_EQ(CellRefText(col, row, colAbs, rowAbs), c.Text);
        }
    }
}

TEST(CellReference, EveryColumnRoundTrips)
{
    for (int32_t col = 0; col <= kMaxColumn; ++col) {
        int32_t c, r;
        bool ca, ra;
        // Row 41 is written as 42, so column 0 goes through the text A$42.
        ASSERT_TRUE(ParseCellRef(CellRefText(col, 41, false, true), c, r, ca, ra)) << col;
        EXPECT_EQ(c, col);
        EXPECT_EQ(r, 41);
    }
}

TEST(CellReference, ParseArea)
{
    int32_t c1, r1, c2, r2;
    bool a1, a2, a3, a4;
    ASSERT_TRUE(ParseAreaRef(u"$A$1:IV65536", c1, r1, c2, r2, a1, a2, a3, a4));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c2, 255);
    EXPECT_EQ(r2, 65535);
    EXPECT_TRUE(a1 && a2 && !a3 && !a4);
    // An area needs exactly one colon with a cell on both sides; a single cell is not widened to
    // an area.
    EXPECT_FALSE(ParseAreaRef(u"A1", c1, r1, c2, r2, a1, a2, a3, a4));
    EXPECT_FALSE(ParseAreaRef(u"A1:B2:C3", c1, r1, c2, r2, a1, a2, a3, a4));
    EXPECT_FALSE(ParseAreaRef(u"A1:", c1, r1, c2, r2, a1, a2, a3, a4));
}

TEST(CellReference, ClampAreaTable)
{
    struct Case {
        int32_t C1, R1, C2, R2;
        bool Inside;
        int32_t EC1, ER1, EC2, ER2;
    };
    // The corners are cut to the sheet in place: -3 becomes 0 and 300 becomes 255. An area that
    // lies wholly past one edge gives false, and its corners are then not compared.
    const Case cases[] = {
        {-3, -4, 300, 70000, true, 0, 0, 255, 65535},
        {2, 3, 4, 5, true, 2, 3, 4, 5},
        {256, 0, 300, 5, false, 0, 0, 0, 0},
        {0, 65536, 3, 65537, false, 0, 0, 0, 0},
        {-5, 0, -1, 5, false, 0, 0, 0, 0},
        {0, -5, 5, -1, false, 0, 0, 0, 0},
        {255, 65535, 255, 65535, true, 255, 65535, 255, 65535},
    };
    for (const Case& c : cases) {
        int32_t c1 = c.C1, r1 = c.R1, c2 = c.C2, r2 = c.R2;
        ASSERT_EQ(ClampArea(c1, r1, c2, r2), c.Inside);
        if (c.Inside) {
            EXPECT_EQ(c1, c.EC1);
            EXPECT_EQ(r1, c.ER1);
            EXPECT_EQ(c2, c.EC2);
            EXPECT_EQ(r2, c.ER2);
        }
    }
}

TEST(CellReference, CellKeyKeepsColumnInLowByte)
{
    EXPECT_EQ(MakeCellKey(0, 0), 0u);
    EXPECT_EQ(MakeCellKey(255, 65535), 0xFFFFFFu);
    EXPECT_EQ(MakeCellKey(3, 2), 2u * 256 + 3);
    // A column past 255 loses its high bits instead of spilling into the row: 259 gives the key of
    // column 3 in the same row, 515. Callers must check the column before they make a key.
    EXPECT_EQ(MakeCellKey(256 + 3, 2), 2u * 256 + 3);
}

}  // namespace
}  // namespace ov::xls
