// Tests of table column widths: adjusting to a table width, fixing measured widths, and the
// automatic widths worked out by hand from a measuring of 10 pixels per character (96 pixels
// per inch, so 15 twips per pixel).
#include <gtest/gtest.h>

#include "engine/model/paragraph.h"
#include "engine/model/row_col_array.h"
#include "engine/model/rtf_props.h"
#include "table_support.h"

namespace ov {
namespace {

using test::BuildTable;

class TableWidthsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        block = doc.AddBlock(wpIsBody, wpraOnAllPages);
        par = test::BlockDocument::Par(*block, u"before");
        ASSERT_EQ(doc.props.ResolutionX(), 96);
    }
    // Every cell's own attribute of a row, in order (-1 when it has none).
    static std::vector<int32_t> Attrs(const TParagraph* row, int32_t id)
    {
        std::vector<int32_t> out;
        for (TParagraph* c = row->FirstChild(); c; c = c->Next()) out.push_back(c->GetOwnAttrDef(id, -1));
        return out;
    }
    static std::vector<int32_t> Widths(const TParagraph* row)
    {
        std::vector<int32_t> out;
        for (TParagraph* c = row->FirstChild(); c; c = c->Next()) out.push_back(c->Width());
        return out;
    }
    static void SetWidths(TParagraph* row, std::vector<int32_t> widths)
    {
        TParagraph* c = row->FirstChild();
        for (int32_t w : widths) {
            if (w >= 0) c->SetAttr(WPAT::COLWIDTH, w);
            c = c->Next();
        }
    }

    test::TableDocument doc;
    TWPRTFDataBlock* block = nullptr;
    TParagraph* par = nullptr;
    test::FixedWidthMeasure measure;
};

TEST_F(TableWidthsTest, AdjustingColumnWidthsToTheTableWidth)
{
    struct Case {
        const char* what;
        bool scale, toPercent;
        std::vector<int32_t> widths;  // COLWIDTH per cell, -1 none (laid-out width 0)
        int32_t result;
        std::vector<int32_t> colWidth;
        std::vector<int32_t> colPercent;
    };
    const Case cases[] = {
        {"scaled", true, false, {1000, 2000, 1000}, 0, {1500, 3000, 1500}, {-1, -1, -1}},
        {"last cell fills", false, false, {1000, 2000, 500}, 0, {1000, 2000, 3000}, {-1, -1, -1}},
        {"overflow", false, false, {4000, 3000, 1000}, 2000, {4000, 3000, 1000}, {-1, -1, -1}},
        {"to percent", false, true, {1000, 3000}, 0, {-1, -1}, {2500, 7500}},
        {"to percent, rounding", false, true, {1000, 2000}, 0, {-1, -1}, {3333, 6667}},
        {"no fixed widths", true, false, {-1, -1}, 0, {-1, -1}, {-1, -1}},
        {"zero widths are not scaled", true, false, {0, 0}, 0, {0, 0}, {-1, -1}},
    };
    for (const Case& k : cases) {
        TParagraph* t = BuildTable(par, {std::vector<std::string>(k.widths.size(), "x")});
        t->SetAttr(WPAT::BoxWidth, 6000);
        SetWidths(t->FirstRow(), k.widths);
        EXPECT_EQ(t->AdjustTableColumnWidths(k.scale, 0, k.toPercent), k.result) << k.what;
        EXPECT_EQ(Attrs(t->FirstRow(), WPAT::COLWIDTH), k.colWidth) << k.what;
        EXPECT_EQ(Attrs(t->FirstRow(), WPAT::COLWIDTH_PC), k.colPercent) << k.what;
        t->DeleteParagraph();
    }
    // Without a table width nothing changes; a given width stands in for BoxWidth.
    TParagraph* t = BuildTable(par, {{"a", "b"}});
    SetWidths(t->FirstRow(), {1000, 1000});
    EXPECT_EQ(t->AdjustTableColumnWidths(true, 0, false), 0);
    EXPECT_EQ(Attrs(t->FirstRow(), WPAT::COLWIDTH), (std::vector<int32_t> {1000, 1000}));
    EXPECT_EQ(t->AdjustTableColumnWidths(true, 3000, false), 0);
    EXPECT_EQ(Attrs(t->FirstRow(), WPAT::COLWIDTH), (std::vector<int32_t> {1500, 1500}));
    EXPECT_EQ(t->FirstRow()->AdjustTableColumnWidths(true, 3000, false), 0);
}

TEST_F(TableWidthsTest, FixingMeasuredCellWidths)
{
    struct Case {
        int32_t own;  // -1 none
        int32_t measured;
        int32_t grid;
        int32_t result;
        int32_t colWidth;
    };
    const Case cases[] = {
        {2000, 2010, 0, 2000, 2000},  // an own width is kept without a grid
        {2000, 2010, 100, 2000, 2000}, {2049, 0, 100, 2000, 2000},  // 20.5 grid steps round to the even 20
        {2149, 0, 100, 2200, 2200},    {-1, 1234, 0, 1234, 1234},  {-1, 0, 0, 0, -1},
    };
    for (const Case& k : cases) {
        TParagraph* t = BuildTable(par, {{"x"}});
        TParagraph* cell = t->FirstCell();
        if (k.own >= 0) cell->SetAttr(WPAT::COLWIDTH, k.own);
        cell->SetAttr(WPAT::COLWIDTH_PC, 5000);
        cell->SetMeasuredWidth(k.measured);
        EXPECT_EQ(cell->FixColumnWidths(k.grid), k.result) << k.own << " " << k.grid;
        EXPECT_EQ(cell->GetOwnAttrDef(WPAT::COLWIDTH, -1), k.colWidth) << k.own << " " << k.grid;
        EXPECT_EQ(cell->HasOwnAttr(WPAT::COLWIDTH_PC), k.colWidth < 0 || (k.own >= 0 && k.grid == 0));
        t->DeleteParagraph();
    }
}

TEST_F(TableWidthsTest, FixingATableWithAndWithoutAGrid)
{
    TParagraph* t = BuildTable(par, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
    TParagraph* measured = t->RowByIndex(0);
    TParagraph* fixed = t->RowByIndex(1);
    TParagraph* copying = t->RowByIndex(2);
    measured->FirstChild()->SetMeasuredWidth(1000);
    measured->LastChild()->SetMeasuredWidth(2490);
    SetWidths(fixed, {3000, 3000});
    copying->SetOwnState(wpps::WidthsFromOtherRow, true);
    t->SetAttr(WPAT::BoxWidth_PC, 5000);

    // Without a grid: the measured row sums to 3490, the fixed row counts 0, the copying row
    // takes the widths of the first row without the flag (now 1000, 2490).
    EXPECT_EQ(t->FixColumnWidths(0), 3490);
    EXPECT_EQ(t->GetOwnAttrDef(WPAT::BoxWidth, 0), 3490);
    EXPECT_FALSE(t->HasOwnAttr(WPAT::BoxWidth_PC));
    EXPECT_EQ(Attrs(copying, WPAT::COLWIDTH), (std::vector<int32_t> {1000, 2490}));
    // A table width within 20 twips stays.
    t->SetAttr(WPAT::BoxWidth, 3500);
    EXPECT_EQ(t->FixColumnWidths(0), 3500);
    EXPECT_EQ(t->GetOwnAttrDef(WPAT::BoxWidth, 0), 3500);
    // With a grid every row counts: 3000 + 3000 is the widest.
    EXPECT_EQ(t->FixColumnWidths(500), 6000);
    EXPECT_EQ(Attrs(measured, WPAT::COLWIDTH), (std::vector<int32_t> {1000, 2500}));
    EXPECT_EQ(t->GetOwnAttrDef(WPAT::BoxWidth, 0), 6000);
    // A row that copies widths without a row to copy from gives 0.
    TParagraph* lone = BuildTable(par, {{"x"}});
    lone->FirstRow()->SetOwnState(wpps::WidthsFromOtherRow, true);
    EXPECT_EQ(lone->FirstRow()->FixColumnWidths(0), 0);
    // Tables in a group are fixed together.
    TParagraph* g = block->AppendPar(true);
    g->SetParagraphType(wpptGroup);
    TParagraph* top = g->AppendChild(nullptr);
    TParagraph* inner = g->AppendChild(nullptr);
    inner->SetParagraphType(wpptGroup);
    TParagraph* gt = BuildTable(inner->AppendChild(nullptr), {{"g"}});
    gt->FirstCell()->SetMeasuredWidth(7777);
    EXPECT_EQ(top->FixTableColumnWidths(0), 7777);
    EXPECT_EQ(gt->GetOwnAttrDef(WPAT::BoxWidth, 0), 7777);
}

TEST_F(TableWidthsTest, AutomaticWidthsShareTheSpareRoomByLargestWidths)
{
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        int32_t width;
        std::vector<int32_t> widths;
        int32_t minimum, maximum;
    };
    const Case cases[] = {
        // min 40/20, max 70/20: only the first column can grow and takes all the room.
        {"two columns", {"aaaa bb", "cc"}, 600, {580, 20}, 600, 600},
        // min 40/20/10, max 70/110/10: the first grows by at most 30, the second by the rest.
        {"three columns", {"aaaa bb", "cc dd ee ff", "x"}, 300, {70, 220, 10}, 300, 300},
        // No column can grow: the last one with content takes the room.
        {"no growth", {"aa", "bb", ""}, 100, {20, 80, 0}, 100, 100},
        // Content wider than the room: the columns that can give, give by their largest widths.
        {"too narrow", {"aaaaa aaaaa", "bbbbb bbbbb"}, 80, {40, 40}, 100, 220},
        // More columns than pixels: one pixel each.
        {"one pixel each", {"a", "b", "c"}, 2, {1, 1, 1}, 30, 30},
    };
    for (const Case& k : cases) {
        TParagraph* t = BuildTable(par, {k.cells});
        t->IncludeState(wpps::NeedsReformat);
        int32_t minimum = 0, maximum = 0;
        EXPECT_EQ(t->CalcAutoWidths(measure, k.width, true, minimum, maximum), k.width) << k.what;
        EXPECT_EQ(Widths(t->FirstRow()), k.widths) << k.what;
        EXPECT_EQ(minimum, k.minimum) << k.what;
        EXPECT_EQ(maximum, k.maximum) << k.what;
        EXPECT_FALSE(t->HasOwnState(wpps::WidthsFixed)) << k.what;
        t->DeleteParagraph();
    }
}

TEST_F(TableWidthsTest, AutomaticWidthsWithoutSetWidthOnlyMeasure)
{
    TParagraph* t = BuildTable(par, {{"aaaa bb", "cc"}, {"x", "yyyyyy"}});
    t->IncludeState(wpps::NeedsReformat);
    int32_t minimum = 5, maximum = 500;
    EXPECT_EQ(t->CalcAutoWidths(measure, 600, false, minimum, maximum), 0);
    // Columns: min 40 and 60, max 70 and 60; the rows' largest widths are 90 and 70.
    EXPECT_EQ(minimum, 100);
    EXPECT_EQ(maximum, 500);  // raised only
    EXPECT_EQ(measure.measured, 4);
    EXPECT_EQ(Widths(t->FirstRow()), (std::vector<int32_t> {0, 0}));
}

TEST_F(TableWidthsTest, FixedAndPercentageTablesKeepTheirWidths)
{
    // Fixed: 3000 twips = 200 pixels of table, cells 1500 and 900 twips = 100 and 60 pixels.
    TParagraph* fixed = BuildTable(par, {{"a", "b"}});
    fixed->SetAttr(WPAT::BoxWidth, 3000);
    SetWidths(fixed->FirstRow(), {1500, 900});
    fixed->IncludeState(wpps::NeedsReformat);
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(fixed->CalcAutoWidths(measure, 600, true, minimum, maximum), 160);
    EXPECT_EQ(Widths(fixed->FirstRow()), (std::vector<int32_t> {100, 60}));
    EXPECT_TRUE(fixed->HasOwnState(wpps::WidthsFixed));
    EXPECT_EQ(fixed->GetOwnAttrDef(WPAT::BoxWidth, 0), 2400);
    EXPECT_EQ(minimum, 160);
    EXPECT_EQ(maximum, 160);

    // Percentages of a top-level table: 25 % and 75 % of 400 pixels.
    TParagraph* percent = BuildTable(par, {{"a", "b"}, {"c", "d"}});
    percent->FirstRow()->FirstChild()->SetAttr(WPAT::COLWIDTH_PC, 2500);
    percent->FirstRow()->LastChild()->SetAttr(WPAT::COLWIDTH_PC, 7500);
    percent->LastRow()->FirstChild()->SetAttr(WPAT::COLWIDTH_PC, 2500);
    percent->LastRow()->LastChild()->SetAttr(WPAT::COLWIDTH_PC, 7500);
    minimum = maximum = 0;
    EXPECT_EQ(percent->CalcAutoWidths(measure, 400, true, minimum, maximum), 400);
    EXPECT_EQ(Widths(percent->FirstRow()), (std::vector<int32_t> {100, 300}));
    EXPECT_EQ(Widths(percent->LastRow()), (std::vector<int32_t> {100, 300}));
    EXPECT_TRUE(percent->HasOwnState(wpps::WidthsFixed));
    TWPRowColArray grid(percent);
    EXPECT_EQ(grid.GetFlags(0, 0), 0);  // a fresh grid: the fixed flag lives only in a computation
}

TEST_F(TableWidthsTest, AutomaticWidthsOfMergedAndNestedTables)
{
    // Row 0: "aaaaaaaaaa" spans columns 0-1, then "b"; row 1: "c", "d", "e". The run's
    // content (100) makes column 1's right edge 100; the spare 190 goes to the last column.
    TParagraph* merged = BuildTable(par, {{"aaaaaaaaaa", "", "b"}, {"c", "d", "e"}});
    merged->FirstRow()->CellByIndex(1)->SetOwnState(wpps::MergedLeft, true);
    merged->IncludeState(wpps::NeedsReformat);
    int32_t minimum = 0, maximum = 0;
    merged->CalcAutoWidths(measure, 300, true, minimum, maximum);
    EXPECT_EQ(Widths(merged->FirstRow()), (std::vector<int32_t> {100, 0, 200}));
    EXPECT_EQ(Widths(merged->LastRow()), (std::vector<int32_t> {10, 90, 200}));

    // A nested table (30 + 50) in the first cell, "cc" beside it: the outer first column is
    // as wide as the nested table, the second takes the rest.
    TParagraph* outer = BuildTable(par, {{"", "cc"}});
    TParagraph* nested = BuildTable(outer->FirstCell(), {{"aaa", "bbbbb"}});
    outer->IncludeState(wpps::NeedsReformat);
    minimum = maximum = 0;
    EXPECT_EQ(outer->CalcAutoWidths(measure, 400, true, minimum, maximum), 400);
    EXPECT_EQ(Widths(outer->FirstRow()), (std::vector<int32_t> {80, 320}));
    EXPECT_EQ(Widths(nested->FirstRow()), (std::vector<int32_t> {30, 50}));
    EXPECT_EQ(nested->Width(), 80);
    EXPECT_EQ(minimum, 400);
}

TEST_F(TableWidthsTest, DeeplyNestedTablesEndInBoundedTime)
{
    // Each level would compute the level below twice: 200 levels must not take 2^200 steps
    // nor the call stack.
    TParagraph* outer = BuildTable(par, {{"x"}});
    TParagraph* cell = outer->FirstCell();
    for (int i = 0; i < 200; ++i) cell = BuildTable(cell, {{"y"}})->FirstCell();
    outer->IncludeState(wpps::NeedsReformat);
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(outer->CalcAutoWidths(measure, 500, true, minimum, maximum), 500);
    EXPECT_EQ(outer->FirstCell()->Width(), 500);
    EXPECT_LT(measure.measured, 100000);
}

}  // namespace
}  // namespace ov
