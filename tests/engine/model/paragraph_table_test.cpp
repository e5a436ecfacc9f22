// Tests of tables in the paragraph tree: building rows, navigation in nested tables, merged
// cells, merging and splitting, column attributes and the clean-up of table levels.
#include <gtest/gtest.h>

#include "engine/model/cell_frame_attrs.h"
#include "engine/model/paragraph.h"
#include "engine/model/row_col_array.h"
#include "engine/model/table_row_style.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/exception.h"
#include "table_support.h"

namespace ov {
namespace {

using test::BuildTable;
using test::RowText;
using test::Utf;

// Builds tables in one body block of a test document and checks the paragraph tree after each
// edit. First gives the plain paragraph after which a table is placed, BuildTable fills the rows,
// and the tests then compare cells by pointer or the whole tree as text through Walk. Tables of
// earlier steps stay in the block unless a test deletes them, so later steps keep their own
// pointer to the table they work on.
class ParagraphTableTest : public ::testing::Test {
protected:
    void SetUp() override { block = doc.AddBlock(wpIsBody, wpraOnAllPages); }
    TParagraph* First(const char* text = "before") { return test::BlockDocument::Par(*block, test::U16(text)); }
    // Writes the tree in document order, each node as its type name, a colon and its text, so that
    // one string comparison covers both structure and content.
    std::string Walk() const
    {
        std::string out;
        for (TParagraph* p = block->FirstPar(); p; p = p->NextInTree())
            out += std::string(ParagraphTypeName(p->ParagraphType())) + ":" + Utf(p) + " ";
        return out;
    }

    test::TableDocument doc;
    // Points at a block of doc and is set anew in SetUp for each test; the fixture does not delete
    // it.
    TWPRTFDataBlock* block = nullptr;
};

TEST_F(ParagraphTableTest, EndRowScalesPercentagesToExactlyTheWholeWidth)
{
    struct Case {
        std::vector<int32_t> percents;  // -1: the cell has COLWIDTH 1000 instead
        std::vector<int32_t> expected;  // -1: no COLWIDTH_PC
    };
    // Shares are rounded to the nearest unit and the last cell takes what is left. Six equal cells
    // have 10000 / 6 = 1666.67 each, so five get 1667, together 8335, and the last gets 1665. A
    // cell with a fixed width loses its percentage, and a sum of zero is left as it is.
    const Case cases[] = {
        {{1, 1, 1}, {3333, 3333, 3334}},
        {{1, 2}, {3333, 6667}},
        {{2500, 2500, 2500, 2500}, {2500, 2500, 2500, 2500}},
        {{1, 1, 1, 1, 1, 1}, {1667, 1667, 1667, 1667, 1667, 1665}},
        {{-1, 5000, 5000}, {-1, 5000, 5000}},
        {{0, 0}, {0, 0}},
    };
    TParagraph* par = First();
    for (const Case& c : cases) {
        TParagraph* table = TParagraph::CreateTable(par);
        auto builder = table->BeginRow(nullptr, true);
        for (int32_t p : c.percents) {
            TParagraph* cell = builder->AddCell();
            // The cell with a fixed width is given 3000 first, so that the test sees the
            // percentage being removed rather than never set.
            cell->SetAttr(WPAT::COLWIDTH_PC, p < 0 ? 3000 : p);
            if (p < 0) cell->SetAttr(WPAT::COLWIDTH, 1000);
        }
        // The scaling is done when the row is closed, because only then are all its cells known.
        // The builder is moved in and cannot be used afterwards.
        TParagraph* row = TParagraph::EndRow(std::move(builder));
        ASSERT_EQ(row->ParagraphType(), wpptRow);
        std::vector<int32_t> got;
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) {
            EXPECT_TRUE(cell->IsCell());
            // The default of -1 tells a missing attribute from a stored 0, which the case of two
            // zeros needs.
            got.push_back(cell->GetOwnAttrDef(WPAT::COLWIDTH_PC, -1));
        }
        EXPECT_EQ(got, c.expected) << "case of " << c.percents.size() << " cells starting " << c.percents[0];
        table->DeleteParagraph();
    }
}

TEST_F(ParagraphTableTest, TablesAreMadeInCellsAfterParagraphsAndNeverInRows)
{
    TParagraph* par = First();
    TParagraph* table = BuildTable(par, {{"a", "b"}});
    EXPECT_EQ(par->Next(), table);
    TParagraph* cell = table->FirstCell();
    TParagraph* nested = TParagraph::CreateTable(cell);
    EXPECT_EQ(cell->FirstChild(), nested);
    // Table() on a table gives the table around it, not itself.
    EXPECT_EQ(nested->Table(), table);
    std::string before = Walk();
    // A row can hold only cells, so the request is refused with null and the tree stays as it was.
    EXPECT_EQ(TParagraph::CreateTable(table->FirstRow()), nullptr);
    EXPECT_EQ(Walk(), before);
    EXPECT_THROW(par->BeginRow(nullptr, true), Exception);
    // Rows go first, after a given row, or last.
    TParagraph* t = BuildTable(par, {{"1"}, {"3"}});
    // Given a row, BeginRow puts the new one right after it, so "2" lands between "1" and "3".
    auto b = t->BeginRow(t->FirstRow(), false);
    b->AddCell()->AppendText(u"2", 0);
    TParagraph::EndRow(std::move(b));
    // Without a row the second argument chooses the end: false puts the new row first, true puts
    // it last.
    b = t->BeginRow(nullptr, false);
    b->AddCell()->AppendText(u"0", 0);
    TParagraph::EndRow(std::move(b));
    std::string rows;
    for (TParagraph* r = t->FirstRow(); r; r = r->Next()) rows += RowText(r);
    EXPECT_EQ(rows, "0123");
    block->GetFirstPar()->Check();
}

TEST_F(ParagraphTableTest, NavigationInNestedTables)
{
    // The middle row is one cell shorter on purpose: moving up and down between rows of different
    // length is where the column rules show.
    TParagraph* outer = BuildTable(First(), {{"a", "b", "c"}, {"d", "e"}, {"f", "g", "h"}});
    TParagraph* e = outer->RowByIndex(1)->CellByIndex(1);
    TParagraph* inner = BuildTable(e, {{"x", "y"}, {"z", "w"}});
    // BuildTable on a cell places the table inside it.
    ASSERT_EQ(inner->Parent(), e);
    TParagraph* y = inner->FirstRow()->CellByIndex(1);
    // A paragraph inside a cell, not a cell itself, so the queries below must climb the tree to
    // find its cell, row and tables.
    TParagraph* text = y->AppendChild(nullptr);
    text->AppendText(u"deep", 0);

    struct Case {
        const char* what;
        const TParagraph* got;
        const TParagraph* expected;
    };
    TParagraph* a = outer->FirstCell();
    TParagraph* c = outer->FirstRow()->LastCell();
    // Last cells pair up with last cells: below c, in column 2, lies e, in column 1, and above e
    // lies c again. An explicit column is followed instead, so CellAboveAt(0) from e gives a, and
    // column 7 is clipped to the row's last cell. NextCell stops at the end of a row, while the
    // InTable forms go on into the neighbouring row.
    const Case cases[] = {
        {"Table of a deep paragraph", text->Table(), inner},
        {"OutermostTable", text->OutermostTable(), outer},
        {"Row", text->Row(), inner->FirstRow()},
        {"OutermostRow", text->OutermostRow(), outer->RowByIndex(1)},
        {"Cell of a deep paragraph", text->Cell(), y},
        {"CellInTable outer", text->CellInTable(outer), e},
        {"CellInTable inner", text->CellInTable(inner), y},
        {"OuterCell", text->OuterCell(), e},
        {"OuterCell of the outer table", a->OuterCell(), nullptr},
        {"FirstRow", inner->FirstRow(), inner->FirstChild()},
        {"LastRow", outer->LastRow(), outer->RowByIndex(2)},
        {"FirstCell of a cell", c->FirstCell(), a},
        {"NextCell", a->NextCell(), a->Next()},
        {"NextCell at a row's end", c->NextCell(), nullptr},
        {"NextCellInTable at a row's end", c->NextCellInTable(), outer->RowByIndex(1)->FirstCell()},
        {"PrevCellInTable at a row's start", outer->RowByIndex(1)->FirstCell()->PrevCellInTable(), c},
        {"CellBelow same column", a->CellBelow(), outer->RowByIndex(1)->FirstCell()},
        {"CellBelow of a last cell", c->CellBelow(), e},
        {"CellBelow of a deep paragraph", text->CellBelow(), inner->RowByIndex(1)->CellByIndex(1)},
        {"CellAbove from a last cell", e->CellAbove(), c},
        {"CellBelow of the last row", outer->LastRow()->FirstCell()->CellBelow(), nullptr},
        {"CellBelowAt clipped", c->CellBelowAt(7), e},
        {"CellAboveAt", e->CellAboveAt(0), a},
        {"CellBelow of a row", outer->FirstRow()->CellBelow(), outer->RowByIndex(1)->FirstCell()},
        {"GroupParagraph outside groups", text->GroupParagraph(), nullptr},
        {"Cell outside tables", block->FirstPar()->Cell(), nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;

    EXPECT_EQ(text->TableNestingLevel(), 2);
    EXPECT_EQ(outer->TableRowCount(), 3);
    // Asked of a cell, the count is that of the table the cell belongs to.
    EXPECT_EQ(y->TableRowCount(), 2);
    EXPECT_EQ(outer->ColumnCount(), 3);
    EXPECT_EQ(e->ColumnCount(), 2);
    EXPECT_EQ(e->ColumnIndex(), 1);
    EXPECT_EQ(e->RowIndex(), 1);
    // The column is known only for a cell itself; a paragraph within one gets -1, although Cell()
    // would find y.
    EXPECT_EQ(text->ColumnIndex(), -1);
    EXPECT_EQ(outer->RowByIndex(3), nullptr);
    EXPECT_EQ(inner->RowByIndex(-1), nullptr);
}

TEST_F(ParagraphTableTest, RowOrdinalsOfHeaderFooterAndBodyRows)
{
    TParagraph* t = BuildTable(First(), {{"h1"}, {"h2"}, {"b1"}, {"b2"}, {"f1"}, {"f2"}});
    t->RowByIndex(0)->SetOwnState(wpps::Header, true);
    t->RowByIndex(1)->SetOwnState(wpps::Header, true);
    t->RowByIndex(4)->SetOwnState(wpps::Footer, true);
    t->RowByIndex(5)->SetOwnState(wpps::Footer, true);
    std::vector<int32_t> got;
    for (TParagraph* r = t->FirstRow(); r; r = r->Next()) got.push_back(r->FirstCell()->RowOrdinal());
    // Body rows count up from 0. Header rows take the odd negative numbers and footer rows the
    // even ones, so the two kinds cannot collide: the second header row gives -3 and the second
    // footer row -4.
    EXPECT_EQ(got, (std::vector<int32_t> {-1, -3, 0, 1, -2, -4}));
    // The table itself is in no row of its own and gives this marker value.
    EXPECT_EQ(t->RowOrdinal(), -1000);
}

// A 3 x 3 table: b continues a (horizontal run a-b), e continues b's column downwards... as
// marked in each case.
TEST_F(ParagraphTableTest, SpansOfHorizontallyAndVerticallyMergedCells)
{
    TParagraph* t = BuildTable(First(), {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}, {"i", "j", "k", "l"}});
    auto at = [&](int32_t r, int32_t c) { return t->RowByIndex(r)->CellByIndex(c); };
    // The marks sit on the continuing cells, not on the one that starts a merge: b and c continue
    // a to the right, h and l continue d downwards, and i continues e.
    at(0, 1)->SetOwnState(wpps::MergedLeft, true);
    at(0, 2)->SetOwnState(wpps::MergedLeft, true);
    at(1, 3)->SetOwnState(wpps::MergedAbove, true);
    at(2, 3)->SetOwnState(wpps::MergedAbove, true);
    at(2, 0)->SetOwnState(wpps::MergedAbove, true);

    struct Case {
        int32_t r, c;
        int32_t colSpan, rowSpan;
        const char* owner;
    };
    // Spans count the cells beyond the first, so a covering b and c has a column span of 2, and an
    // unmerged cell such as f has 0 and 0. A continuing cell has -1 for both, and its owner is the
    // cell that starts the merge.
    const Case cases[] = {
        {0, 0, 2, 0, "a"},   {0, 1, -1, -1, "a"}, {0, 2, -1, -1, "a"}, {0, 3, 0, 2, "d"}, {1, 3, -1, -1, "d"},
        {2, 3, -1, -1, "d"}, {1, 0, 0, 1, "e"},   {2, 0, -1, -1, "e"}, {1, 1, 0, 0, "f"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(at(k.r, k.c)->ColSpan(), k.colSpan) << k.r << "," << k.c;
        EXPECT_EQ(at(k.r, k.c)->RowSpan(), k.rowSpan) << k.r << "," << k.c;
        EXPECT_EQ(Utf(at(k.r, k.c)->MergeOwnerCell()), k.owner) << k.r << "," << k.c;
    }
    EXPECT_EQ(at(0, 3)->LastVMergedCellBelow(), at(2, 3));
    EXPECT_EQ(at(0, 1)->LastVMergedCellBelow(), nullptr);
    // Every cell below d continues it, so the search runs off the table and gives null.
    EXPECT_EQ(at(0, 3)->CellBelowNotMerged(), nullptr);
    // The cell below a is e, which starts a merge of its own and so counts as not merged.
    EXPECT_EQ(at(0, 0)->CellBelowNotMerged(), at(1, 0));
    EXPECT_EQ(at(1, 0)->CellBelowNotMerged(), nullptr);
    EXPECT_EQ(t->ColSpan(), -1);

    // The grid marks the horizontal run: first, continued, last.
    TWPRowColArray grid(t);
    EXPECT_EQ(grid.RowCount, 3);
    EXPECT_EQ(grid.ColCount, 4);
    EXPECT_TRUE(grid.EqualCellCount);
    // The start of a run is flagged on a itself, although only b and c carry a state in the tree.
    // The last cell of a run has both flags.
    EXPECT_EQ(grid.GetFlags(0, 0), wprc::RunFirst);
    EXPECT_EQ(grid.GetFlags(0, 1), wprc::RunContinued);
    EXPECT_EQ(grid.GetFlags(0, 2), wprc::RunContinued | wprc::RunLast);
    EXPECT_EQ(grid.GetFlags(0, 3), 0);
    EXPECT_EQ(grid.GetCell(2, 3), at(2, 3));
    EXPECT_EQ(grid.GetCell(-1, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 4), nullptr);
    grid.SetPos(3, 0, 5);  // outside: nothing happens
    EXPECT_EQ(grid.GetPos(3, 0), 0);
    // The grid can be built from a table only; a row is refused with an exception.
    EXPECT_THROW(TWPRowColArray(t->FirstRow()), Exception);
}

TEST_F(ParagraphTableTest, GridOfARaggedTableAndAStrayContinuation)
{
    TParagraph* t = BuildTable(First(), {{"a", "b"}, {"c", "d", "e"}});
    t->FirstCell()->SetOwnState(wpps::MergedLeft, true);  // nothing on its left to continue
    TWPRowColArray grid(t);
    EXPECT_FALSE(grid.EqualCellCount);
    // The grid is as wide as the longest row. The first row has two cells, so its third place
    // exists but holds null.
    EXPECT_EQ(grid.ColCount, 3);
    EXPECT_EQ(grid.EntryCount, 7);
    EXPECT_EQ(grid.GetCell(0, 2), nullptr);
    // Building the grid also repairs the tree: the mark that had no cell to continue is removed
    // from the paragraph.
    EXPECT_FALSE(t->FirstCell()->HasOwnState(wpps::MergedLeft));
}

TEST_F(ParagraphTableTest, MergingMarksOrMovesTheNextCell)
{
    TParagraph* t = BuildTable(First(), {{"left", "right", "x"}, {"", "solo", "y"}});
    TParagraph* left = t->FirstCell();
    TParagraph* right = left->Next();
    left->SetWidth(50);
    right->SetWidth(70);
    right->AppendChild(nullptr)->AppendText(u"child", 0);
    // With true both cells stay in the row and are only marked. The width moves to the first one,
    // 50 + 70 = 120, and the second is left with 0 and no content.
    left->MergeCellWithNext(true);
    EXPECT_EQ(left->Width(), 120);
    EXPECT_EQ(right->Width(), 0);
    EXPECT_TRUE(left->HasOwnState(wpps::MergeStart));
    EXPECT_TRUE(right->HasOwnState(wpps::MergedLeft));
    EXPECT_TRUE(right->IsEmpty());
    EXPECT_EQ(t->FirstRow()->ChildCount(), 3);
    // The next cell's text became a paragraph of the cell, followed by its children.
    ASSERT_NE(left->FirstChild(), nullptr);
    // The first cell has text already, so the second one's text cannot join it and becomes a new
    // first child. The children of the second cell follow it, which keeps the reading order.
    EXPECT_EQ(Utf(left->FirstChild()), "right");
    EXPECT_FALSE(left->FirstChild()->IsCell());
    EXPECT_EQ(Utf(left->FirstChild()->Next()), "child");

    // Really merged: widths add up, an empty cell takes the next one's text.
    TParagraph* empty = t->RowByIndex(1)->FirstCell();
    TParagraph* solo = empty->Next();
    empty->SetAttr(WPAT::COLWIDTH, 1000);
    solo->SetAttr(WPAT::COLWIDTH, 2000);
    empty->SetWidth(10);
    solo->SetWidth(20);
    // With false the second cell disappears and the row has one cell fewer. Having no text of its
    // own, the first cell takes over the text directly, without a child paragraph.
    empty->MergeCellWithNext(false);
    EXPECT_EQ(RowText(t->RowByIndex(1)), "solo|y");
    EXPECT_EQ(empty->GetOwnAttrDef(WPAT::COLWIDTH, 0), 3000);
    EXPECT_EQ(empty->GetOwnAttrDef(215, 0), 1);
    EXPECT_EQ(empty->Width(), 30);
    // Twice more: percentages add up when no cell has a width, a cell with text keeps the
    // other's text as a child paragraph.
    TParagraph* x = t->FirstRow()->LastCell();
    // Despite its name this is a table, placed right after the block's first paragraph.
    TParagraph* r2 = BuildTable(block->FirstPar(), {{"p", "q"}});
    TParagraph* p = r2->FirstCell();
    p->SetAttr(WPAT::COLWIDTH_PC, 4000);
    p->Next()->SetAttr(WPAT::COLWIDTH_PC, 6000);
    p->MergeCellWithNext(false);
    EXPECT_EQ(p->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0), 10000);
    EXPECT_EQ(p->Text(), u"p");
    EXPECT_EQ(Utf(p->FirstChild()), "q");
    EXPECT_FALSE(p->FirstChild()->IsCell());
    // The new line comes from a cell but is none itself, so the column percentage must not follow
    // it.
    EXPECT_FALSE(p->FirstChild()->HasOwnAttr(WPAT::COLWIDTH_PC));
    EXPECT_EQ(r2->FirstRow()->ChildCount(), 1);
    x->MergeCellWithNext(false);  // no next cell: nothing
    EXPECT_EQ(t->FirstRow()->ChildCount(), 3);
    block->GetFirstPar()->Check();
}

// The attributes of a cell's frame that a paragraph holds, as "id=value" words.
std::string FrameAttrs(const TParagraph& par)
{
    // Goes through the ranges in their fixed order, so two cells with the same frame give the same
    // string. An attribute held with the value 0 is listed too; an empty string means that none is
    // held.
    std::string out;
    for (const TWPAttrIdRange& range : kCellFrameAttrs)
        for (int32_t id = range.First; id <= range.Last; ++id)
            if (int32_t v = 0; par.GetOwnAttr(id, v)) out += (out.empty() ? "" : " ") + std::to_string(id) + "=" + std::to_string(v);
    return out;
}

// Gives a cell a frame as Lirna's tables have (left and top, the right in the last column, the
// bottom in the last row) with shading, padding and vertical alignment, and a line format.
void FrameCell(TParagraph& cell, int32_t borders)
{
    cell.SetAttr(WPAT::BorderFlags, borders);
    cell.SetAttr(WPAT::BorderWidth, 10);
    cell.SetAttr(WPAT::BGColor, 3);
    cell.SetAttr(WPAT::ShadingValue, 20);
    cell.SetAttr(WPAT::PaddingLeft, 108);
    cell.SetAttr(WPAT::VertAlignment, 1);
    // This and the font size are line format, which the lines made in the cell must inherit; the
    // attributes above belong to the frame and must not reach them.
    cell.SetAttr(WPAT::Alignment, 1);
    cell.SetAttr(WPAT::CharFontSize, 1400);
}

TEST_F(ParagraphTableTest, ACellsLinesCarryNoneOfItsFrame)
{
    struct Case {
        const char* name;
        int32_t split;  // where Enter splits A1 "Jan Kowalski"; -1: A1 and B1 merged instead; -2:
                        // B1 and C1 merged first
        bool markOnly;
    };
    const Case cases[] = {
        {"Enter at the end", 12, false},
        {"Enter inside", 4, false},
        {"Enter at the start", 0, false},
        {"merged", -1, false},
        {"merged keeping the cells", -1, true},
        {"merged with a merged cell", -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParagraph* t = BuildTable(First(), {{"Jan Kowalski", "ul. Długa 5", "C1"}});
        TParagraph* a = t->FirstCell();
        FrameCell(*a, 3);
        FrameCell(*a->Next(), 3);
        FrameCell(*a->Next()->Next(), 7);
        // Taken before the edit, as the measure of what the cell must still have afterwards.
        std::string frame = FrameAttrs(*a);
        if (c.split == -2) {
            // C1 has flags 7, so this first merge gives B1 a right side. Merging A1 with it then
            // turns A1's flags from 3 into 7, and the expected string is changed to match.
            a->Next()->MergeCellWithNext(false);
            // A1 merged over the row's last cell takes its right side.
            frame.replace(frame.find("90=3"), 4, "90=7");
        }
        if (c.split >= 0)
            a->SplitAt(c.split, false);
        else
            a->MergeCellWithNext(c.markOnly);
        // Each of the edits must leave at least one line in the cell, or the loop below would
        // check nothing and pass.
        ASSERT_NE(a->FirstChild(), nullptr);
        // The cell keeps its frame; its new line has none, but the cell's line format.
        EXPECT_EQ(FrameAttrs(*a), frame);
        for (const TParagraph* line = a->FirstChild(); line != nullptr; line = line->Next()) {
            EXPECT_EQ(FrameAttrs(*line), "") << Utf(line);
            // The count of the columns merged into a cell is the cell's.
            EXPECT_EQ(line->MergedColumns(), 0) << Utf(line);
            EXPECT_EQ(line->GetOwnAttrDef(WPAT::Alignment, 0), 1) << Utf(line);
            EXPECT_EQ(line->GetOwnAttrDef(WPAT::CharFontSize, 0), 1400) << Utf(line);
        }
        block->GetFirstPar()->Check();
    }
}

TEST_F(ParagraphTableTest, AMergedCellHasTheOuterBordersOfTheCellsItCovers)
{
    constexpr int32_t left = 1, top = 2, right = 4, bottom = 8;
    struct Case {
        const char* name;
        std::vector<int32_t> borders;  // of the row's cells
        int32_t merged;  // the cell merged with the next, from 0
        bool markOnly;
        int32_t expected;  // the merged cell's border flags
    };
    // The left side comes from the first cell, the right side from the last one covered, and the
    // top and bottom from either. A plain cell merged with a box of 15 therefore gets 2 | 4 | 8 =
    // 14, without a left side. Flags of 512 with no side bit count as all four sides, giving 512 |
    // 15 = 527.
    const Case cases[] = {
        {"the row's last cells", {left | top, left | top, left | top | right}, 1, false, left | top | right},
        {"the row's last cells, kept", {left | top, left | top, left | top | right}, 1, true, left | top | right},
        {"the last row's last cells",
         {left | top | bottom, left | top | bottom, left | top | right | bottom},
         1,
         false,
         left | top | right | bottom},
        {"the row's first cells", {left | top, left | top, left | top | right}, 0, false, left | top},
        {"a box merged with a plain cell", {15, 0, 0}, 0, false, 15},
        {"a plain cell merged with a box", {0, 15, 0}, 0, false, top | right | bottom},
        {"a box without sides", {512, 512, 0}, 0, false, 512 | 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParagraph* t = BuildTable(First(), {{"a", "b", "c"}});
        // The pointers are collected before the merge, since a merge that removes a cell changes
        // the chain of siblings.
        std::vector<TParagraph*> cells;
        for (TParagraph* cell = t->FirstCell(); cell != nullptr; cell = cell->Next()) cells.push_back(cell);
        for (size_t i = 0; i < cells.size(); ++i) {
            cells[i]->SetAttr(WPAT::BorderFlags, c.borders[i]);
            cells[i]->SetAttr(WPAT::BorderWidth, 10);
        }
        // The right side of the last cell is thick and red.
        cells.back()->SetAttr(WPAT::BorderWidthR, 40);
        cells.back()->SetAttr(WPAT::BorderColorR, 2);
        TParagraph* merged = cells[size_t(c.merged)];
        merged->MergeCellWithNext(c.markOnly);
        EXPECT_EQ(merged->GetOwnAttrDef(WPAT::BorderFlags, 0), c.expected);
        // Here the cell merged in is the row's last, so its thick red right side must come along
        // with the flag and not be replaced by the first cell's own values.
        if (c.merged == 1) {
            EXPECT_EQ(merged->GetBorderWidth(2), 40);
            EXPECT_EQ(merged->GetOwnAttrDef(WPAT::BorderColorR, 0), 2);
            EXPECT_EQ(merged->GetBorderWidth(1), 0);  // the others as they were
        }
    }
    // B and C over two rows (B2 and C2 continue B1 and C1): the merged cell's bottom is the one
    // of the last row it covers, as the cells of that row have it.
    TParagraph* t = BuildTable(First(), {{"a", "b", "c"}, {"d", "", ""}});
    TParagraph* b1 = t->FirstCell()->Next();
    const int32_t flags[2][3] = {{left | top, left | top, left | top | right},
                                 {left | top | bottom, left | top | bottom, left | top | right | bottom}};
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            TParagraph* cell = t->RowByIndex(r)->ChildByIndex(c);
            cell->SetAttr(WPAT::BorderFlags, flags[r][c]);
            // B2 and C2 continue the cells above them, so merging B1 with C1 covers both rows.
            if (r == 1 && c > 0) cell->SetOwnState(wpps::MergedAbove, true);
        }
    b1->MergeCellWithNext(true);
    // Neither B1 nor C1 has a bottom side. The 8 comes from the second row and makes 1 | 2 | 4 | 8
    // = 15.
    EXPECT_EQ(b1->GetOwnAttrDef(WPAT::BorderFlags, 0), left | top | right | bottom);
}

TEST_F(ParagraphTableTest, MergedCellsInPercentagesKeepPercentages)
{
    // Laid out, the cells have widths on the screen; the merge keeps the table's unit.
    TParagraph* t = BuildTable(First(), {{"a", "b", "c"}});
    // The cells get widths of 100, 110 and 120 on the screen and shares of 3333, 3333 and 3334.
    // Merging the last two must give 3333 + 3334 = 6667 and 110 + 120 = 230, each sum in its own
    // unit.
    int32_t pixels = 100;
    for (TParagraph* cell = t->FirstCell(); cell != nullptr; cell = cell->Next(), pixels += 10) {
        cell->SetAttr(WPAT::COLWIDTH_PC, cell->Next() != nullptr ? 3333 : 3334);
        cell->SetWidth(pixels);
    }
    TParagraph* b = t->FirstCell()->Next();
    b->MergeCellWithNext(false);
    EXPECT_EQ(b->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0), 6667);
    EXPECT_FALSE(b->HasOwnAttr(WPAT::COLWIDTH));
    EXPECT_EQ(b->Width(), 230);
    // Cells of a width in twips add up in twips, as before.
    TParagraph* u = BuildTable(First(), {{"a", "b"}});
    u->FirstCell()->SetAttr(WPAT::COLWIDTH, 2000);
    u->FirstCell()->Next()->SetAttr(WPAT::COLWIDTH_PC, 5000);
    u->FirstCell()->MergeCellWithNext(false);
    // The units are mixed here: as soon as one cell has a width in twips, the result keeps no
    // percentage.
    EXPECT_FALSE(u->FirstCell()->HasOwnAttr(WPAT::COLWIDTH_PC));
}

// Records what the table edits ask the undo stack to keep.
struct RecordingUndo : IWPUndoRecorder {
    using IWPUndoRecorder::RecordUndo;
    void RecordUndo(TWPTextStyle* object, int32_t action, int32_t undoName, int32_t, bool) override
    {
        records.push_back({object, action, undoName});
    }
    struct Record {
        TWPTextStyle* object;
        int32_t action, name;
    };
    std::vector<Record> records;
};

TEST_F(ParagraphTableTest, MergingRecordsTheRowOnceWhenTheCursorAsksForUndo)
{
    TParagraph* t = BuildTable(First(), {{"a", "b"}});
    RecordingUndo undo;
    doc.props.SetUndoOwner(&undo);
    // The block allows recording during both merges, so the difference between them comes from
    // doc.undo alone.
    block->RecordUndo = true;
    // Structure steps (action 4) only: attribute changes record their own steps.
    auto structureSteps = [&] {
        std::vector<RecordingUndo::Record> steps;
        for (const auto& r : undo.records)
            if (r.action == 4) steps.push_back(r);
        return steps;
    };
    t->FirstCell()->MergeCellWithNext(false);
    EXPECT_TRUE(structureSteps().empty());  // the cursor's engine does not ask for undo
    doc.undo = true;
    TParagraph* t2 = BuildTable(block->FirstPar(), {{"c", "d"}});
    t2->FirstCell()->MergeCellWithNext(false);
    // One merge changes several cells, yet it must leave a single structure step, and that step
    // holds the whole row so that undoing it brings both cells back.
    ASSERT_EQ(structureSteps().size(), 1u);
    EXPECT_EQ(structureSteps()[0].object, t2->FirstRow());
    EXPECT_EQ(structureSteps()[0].name, meutAny - meutNone);
    EXPECT_TRUE(block->RecordUndo);  // switched on again
    // The recorder is a local object while the props belong to the fixture, so it is detached
    // before it goes out of scope.
    doc.props.SetUndoOwner(nullptr);
}

TEST_F(ParagraphTableTest, SplittingARunOfFour)
{
    struct Case {
        int32_t options;
        const char* runs;  // per cell: S starts a run, C continues one
        int32_t resultIndex;
    };
    // Option 0 cuts the run of four in the middle into two runs of two, and the result is the
    // start of the second, at index 2. Option 2 breaks the run into four separate cells, and the
    // result is the cell right after the first.
    const Case cases[] = {{0, "SCSC", 2}, {2, "SSSS", 1}};
    for (const Case& k : cases) {
        TParagraph* t = BuildTable(First(), {{"abcdef", "", "", ""}});
        TParagraph* first = t->FirstCell();
        // The first cell holds the width of the whole run, which is shared out evenly with the
        // remainder left to it: 4002 gives 1002 and three times 1000, and 402 gives 102 and three
        // times 100.
        first->SetAttr(WPAT::COLWIDTH, 4002);
        first->SetWidth(402);
        first->SetOwnState(wpps::MergeStart, true);
        for (TParagraph* c = first->Next(); c; c = c->Next()) c->SetOwnState(wpps::MergedLeft, true);
        // The text is split at 3. The marker at 4 lies behind that point and becomes position 4 -
        // 3 = 1 in the new cell; the marker at 1 stays where it is.
        doc.markers = {{first, 4, 0}, {first, 1, 0}};
        first->SetOwnState(wpps::CursorMarker, true);
        TParagraph* result = first->SplitCell(3, k.options);
        ASSERT_EQ(result, t->FirstRow()->CellByIndex(k.resultIndex)) << k.options;
        std::string runs, widths;
        for (TParagraph* c = first; c; c = c->Next()) {
            runs += c->HasOwnState(wpps::MergedLeft) ? "C" : "S";
            widths += std::to_string(c->GetOwnAttrDef(WPAT::COLWIDTH, 0)) + "/" + std::to_string(c->Width()) + " ";
        }
        EXPECT_EQ(runs, k.runs);
        EXPECT_EQ(widths, "1002/102 1000/100 1000/100 1000/100 ");
        EXPECT_FALSE(first->HasOwnState(wpps::MergeStart));
        // The text from the position moved, and the cursor marker behind it with it.
        EXPECT_EQ(first->Text(), u"abc");
        EXPECT_EQ(result->Text(), u"def");
        EXPECT_EQ(doc.markers[0].Par, result);
        EXPECT_EQ(doc.markers[0].Pos, 1);
        EXPECT_EQ(doc.markers[1].Par, first);
        // The table is removed so that the next case starts from the same block.
        t->DeleteParagraph();
    }
}

TEST_F(ParagraphTableTest, SplittingAPlainCellHalvesItsWidths)
{
    TParagraph* t = BuildTable(First(), {{"one", "two"}});
    TParagraph* cell = t->FirstCell();
    // Odd values show where the remainder goes: 5001 splits into 2500 and 2501, and the width of
    // 101 into 50 and 51, so the new cell gets the larger part.
    cell->SetAttr(WPAT::COLWIDTH_PC, 5001);
    cell->SetAttr(WPAT::COLWIDTH, 3000);
    cell->SetWidth(101);
    // The split cell is selected and ends the selection. The new cell must be selected as well and
    // become the new end, or the selection would cover only part of the former cell.
    cell->SetOwnState(wpps::SelectedMark, true);
    doc.selectionEnd = cell;
    // The tab shows that the new cell takes over the paragraph format and not only the text.
    cell->AddTab(720, tkLeft, 0, 0);
    TParagraph* added = cell->SplitCell(1, 0);
    ASSERT_EQ(added, cell->Next());
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0), 2500);
    EXPECT_EQ(added->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0), 2501);
    EXPECT_EQ(added->GetOwnAttrDef(WPAT::COLWIDTH, 0), 3000);  // the percentage was halved instead
    EXPECT_EQ(cell->Width(), 50);
    EXPECT_EQ(added->Width(), 51);
    EXPECT_EQ(added->TabCount(), 1);
    EXPECT_TRUE(added->IsCell());
    EXPECT_TRUE(added->HasOwnState(wpps::Selected));
    EXPECT_EQ(doc.selectedCells, 1);
    EXPECT_EQ(doc.selectionEnd, added);
    // Position 1 leaves "o" in the cell and moves "ne" to the new one.
    EXPECT_EQ(RowText(t->FirstRow()), "o|ne|two");
    // Option bit 0 leaves unmerged cells alone; a paragraph outside tables has no cell.
    EXPECT_EQ(added->SplitCell(0, 1), nullptr);
    EXPECT_EQ(block->FirstPar()->SplitCell(0, 0), nullptr);
    EXPECT_EQ(t->FirstRow()->ChildCount(), 3);
}

TEST_F(ParagraphTableTest, ColumnAttributesReachEveryRowOfTheSameShape)
{
    TParagraph* t = BuildTable(First(), {{"a", "b"}, {"c", "d", "e"}, {"f", "g"}});
    TParagraph* inCell = t->FirstCell()->Next()->AppendChild(nullptr);
    // Called on a paragraph within the cell, it acts on the cell's column and leaves the paragraph
    // itself without the attribute.
    inCell->SetColumnAttr(WPAT::COLWIDTH, 1234);
    std::vector<int32_t> got;
    for (TParagraph* r = t->FirstRow(); r; r = r->Next())
        for (TParagraph* c = r->FirstChild(); c; c = c->Next()) got.push_back(c->GetOwnAttrDef(WPAT::COLWIDTH, 0));
    // Read row by row: the second cell of the two-cell rows has the value, while the row of three
    // cells is skipped because its columns do not line up with the others.
    EXPECT_EQ(got, (std::vector<int32_t> {0, 1234, 0, 0, 0, 0, 1234}));
    EXPECT_FALSE(inCell->HasOwnAttr(WPAT::COLWIDTH));
    t->FirstCell()->Next()->DeleteColumnAttr(WPAT::COLWIDTH);
    EXPECT_FALSE(t->LastRow()->LastCell()->HasOwnAttr(WPAT::COLWIDTH));
    TParagraph* outside = block->FirstPar();
    outside->SetColumnAttr(WPAT::COLWIDTH, 77);
    // Outside a table there is no column, so the attribute goes on the paragraph itself.
    EXPECT_EQ(outside->GetOwnAttrDef(WPAT::COLWIDTH, 0), 77);
    inCell->SetRowStateBit0(true);
    // The state belongs to the whole row, so it is set there and not on the paragraph that asked
    // for it.
    EXPECT_TRUE(t->FirstRow()->HasOwnState(wpps::PageBreak));
    EXPECT_FALSE(inCell->HasOwnState(wpps::PageBreak));
    outside->SetRowStateBit0(true);
    EXPECT_TRUE(outside->HasOwnState(wpps::PageBreak));
    EXPECT_TRUE(t->RowByIndex(1)->MarkChildrenAsCells());
    // Only a row can have its children marked as cells; a table reports false.
    EXPECT_FALSE(t->MarkChildrenAsCells());
}

TEST_F(ParagraphTableTest, RemovingATableLevelKeepsTheOrder)
{
    TParagraph* t = TParagraph::CreateTable(First("first"));
    TParagraph* before = block->FirstPar();
    // The table becomes the block's first paragraph: its rows must take that place.
    t->InsertNextPar(before);
    ASSERT_EQ(block->FirstPar(), t);
    auto builder = t->BeginRow(nullptr, true);
    builder->AddCell()->AppendText(u"a", 0);
    TParagraph::EndRow(std::move(builder));
    builder = t->BeginRow(nullptr, true);
    builder->AddCell()->AppendText(u"b", 0);
    TParagraph::EndRow(std::move(builder));
    TParagraph* firstRow = t->FirstRow();
    // The rows move up to the place of the table, which is gone afterwards, so t must not be used
    // below this line.
    TParagraph* result = t->RemoveTableLevel();
    EXPECT_EQ(result, firstRow);
    EXPECT_EQ(block->FirstPar(), firstRow);
    // Each former row shows as a node without text, followed by its cell, and "first" still comes
    // last.
    EXPECT_EQ(Walk(), "div: div:a div: div:b div:first ");
    // Removing the row level: its cells become paragraphs in its place, not cells.
    TParagraph* cell = firstRow->FirstChild();
    // Only the first row is dissolved. The second keeps its level, which is why one empty node
    // remains in the walk.
    EXPECT_EQ(firstRow->RemoveTableLevel(), cell);
    EXPECT_FALSE(cell->IsCell());
    EXPECT_EQ(Walk(), "div:a div: div:b div:first ");
    // A node without children just goes.
    EXPECT_EQ(cell->RemoveTableLevel(), nullptr);
    EXPECT_EQ(Walk(), "div: div:b div:first ");
    block->FirstPar()->Check();
}

TEST_F(ParagraphTableTest, DeletingEmptyRows)
{
    TParagraph* par = First();
    TParagraph* t = BuildTable(par, {{"a"}, {"b"}, {"c"}});
    // Deleting its only cell leaves the row itself in the table, now empty, which is the state
    // that DeleteEmptyRows clears up. One such row is at each end, so removal at both the start
    // and the end is covered.
    t->FirstRow()->FirstChild()->DeleteParagraph();
    t->LastRow()->FirstChild()->DeleteParagraph();
    t->DeleteEmptyRows();
    EXPECT_EQ(t->TableRowCount(), 1);
    EXPECT_EQ(RowText(t->FirstRow()), "b");
    t->FirstRow()->FirstChild()->DeleteParagraph();
    // The last row goes here and takes the table with it, so t is no longer valid and the check
    // goes through the paragraph before it.
    t->DeleteEmptyRows();
    EXPECT_EQ(par->Next(), nullptr);  // the table went too
    par->DeleteEmptyRows();  // not a table: nothing
    EXPECT_EQ(block->FirstPar(), par);
}

}  // namespace
}  // namespace ov
