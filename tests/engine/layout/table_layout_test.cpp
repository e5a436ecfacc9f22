// Tests of table layout: widths, rows side by side, height limits, vertical alignment,
// repeated header and footer rows, the keep rule, and painting the cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/layout/page_dump.h"
#include "engine/layout/page_paint_state.h"
#include "layout_test_support.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

// A table of rows x cells at the end of the body; texts fill the cells row by row.
using test::MakeTable;
using test::Table;

// The frame record (box) of a cell on a page, or an empty record.
TWPVirtPageLine FrameOf(LayoutDoc& d, int page, const TParagraph* cell)
{
    const TWPVirtPage& p = d.Page(page);
    for (int32_t i = 0; i < p.LineCount; ++i)
        if (p.Lines[size_t(i)].Paragraph == cell && (p.Lines[size_t(i)].Flags & wpvl::Box)) return p.Lines[size_t(i)];
    return TWPVirtPageLine();
}

TEST(TableLayoutTest, CellsShareTheTableWidthSideBySide)
{
    LayoutDoc d;
    // Without automatic widths the cells share the width equally.
    d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
    Table t = MakeTable(d, 2, 2, {u"a", u"b", u"c", Words(3, u"dd")});
    d.Layout();
    // Text area 3534 less one pixel unit (7 at 600 dpi on a 96-dpi screen): cells of 1763.
    const TWPVirtPageLine a = FrameOf(d, 0, t.cells[0][0]), b = FrameOf(d, 0, t.cells[0][1]);
    EXPECT_EQ(a.X, 783);
    EXPECT_EQ(a.Width, 1763);
    EXPECT_EQ(b.X, 783 + 1763);
    EXPECT_EQ(a.Y, 600);
    // A row is its line and the cell's least padding (a pixel unit) above and below.
    EXPECT_EQ(a.Height, 119 + 14);
    EXPECT_EQ(d.LineOf(t.cells[0][1], 0).Y, 600);  // beside "a", not below it
    EXPECT_EQ(d.LineOf(t.cells[0][1], 0).X, 783 + 1763);
    EXPECT_EQ(d.LineOf(t.cells[1][0], 0).Y, 733);
    EXPECT_EQ(t.table->Width(), 3527);
}

TEST(TableLayoutTest, AutoFitCellIsItsCharacterAndTwoPixelUnits)
{
    LayoutDoc d;
    Table t = MakeTable(d, 1, 2, {u"x", Words(40, u"abc")});
    t.rows[0]->IncludeState(19);
    d.Layout();
    EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Width, 55 + 2 * 7);
    EXPECT_EQ(FrameOf(d, 0, t.cells[0][1]).Width, 3527 - 69);
    EXPECT_EQ(DumpBlockPages(*d.body),
              "page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0\n"
              "  line p1.0 y 600 h 371 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p2.0 y 600 h 126 x 783 w 69 tx 7 sa 95 ex 7 flags 0x8000 text \"x\"\n"
              "  line p3.0 y 600 h 126 x 852 w 3458 tx 7 sa 95 ex 0 flags 0x8000 text \"" +
                  Utf16ToUtf8(Words(17, u"abc")) +
                  "\"\n"
                  "  line p3.1 y 726 h 119 x 852 w 3458 tx 7 sa 88 ex 0 flags 0x0 text \"" +
                  Utf16ToUtf8(Words(17, u"abc")) +
                  "\"\n"
                  "  line p3.2 y 845 h 119 x 852 w 3458 tx 7 sa 88 ex 7 flags 0x0 text \"" +
                  Utf16ToUtf8(Words(6, u"abc")) +
                  "\"\n"
                  "  line p2.0 y 600 h 371 x 783 w 69 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
                  "  line p3.0 y 600 h 371 x 852 w 3458 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
}

TEST(TableLayoutTest, PercentWidthAboveAHundredIsStoredBackAsAHundred)
{
    LayoutDoc d;
    Table t = MakeTable(d, 1, 1);
    t.table->SetAttr(WPAT::BoxWidth_PC, 12000);
    d.Layout();
    EXPECT_EQ(t.table->GetAttrDef(WPAT::BoxWidth_PC, 0), 10000);
    EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Width, 3527);
    EXPECT_EQ(DumpBlockPages(*d.body),
              "page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0\n"
              "  line p1.0 y 600 h 133 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p2.0 y 600 h 126 x 783 w 3527 tx 7 sa 95 ex 7 flags 0x8000 text \"c\"\n"
              "  line p2.0 y 600 h 133 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
    LayoutDoc e;
    Table h = MakeTable(e, 1, 1);
    h.table->SetAttr(WPAT::BoxWidth_PC, 5000);
    h.table->SetAttr(WPAT::Box_Align, 0x08);
    e.Layout();
    EXPECT_EQ(FrameOf(e, 0, h.cells[0][0]).Width, 1763);
    EXPECT_EQ(FrameOf(e, 0, h.cells[0][0]).X, 783 + (3534 - 1763) / 2);
}

TEST(TableLayoutTest, MaximumRowHeightCutsTheRowUnlessIgnored)
{
    for (const bool ignore : {false, true}) {
        LayoutDoc d;
        Table t = MakeTable(d, 1, 1, {Words(300, u"ab")});
        t.rows[0]->SetAttr(WPAT::BoxMaxHeight, 240);  // 100 pixels
        if (ignore) d.doc->Layout.FormatOptions |= 1u << wpfIgnoreMaximumRowheight;
        d.Layout();
        const int32_t lines = t.cells[0][0]->LineCount();
        ASSERT_GT(lines, 3);
        EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Height, ignore ? lines * 119 + 14 : 100) << ignore;
        int shown = 0;
        for (int32_t i = 0; i < d.Page(0).LineCount; ++i)
            if (d.Page(0).Lines[size_t(i)].Paragraph == t.cells[0][0] &&
                !(d.Page(0).Lines[size_t(i)].Flags & wpvl::Box))
                ++shown;
        EXPECT_EQ(shown, ignore ? lines : 1);
    }
    // The cut row as laid out: only the line that begins above the cut, the row and the cell
    // 100 high.
    LayoutDoc d;
    Table t = MakeTable(d, 1, 1, {Words(60, u"ab")});
    t.rows[0]->SetAttr(WPAT::BoxMaxHeight, 240);
    d.Layout();
    EXPECT_EQ(DumpBlockPages(*d.body),
              "page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0\n"
              "  line p1.0 y 600 h 100 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p2.0 y 600 h 126 x 783 w 3527 tx 7 sa 95 ex 0 flags 0x8000 text \"" +
                  Utf16ToUtf8(Words(25, u"ab")) +
                  "\"\n"
                  "  line p2.0 y 600 h 100 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
}

TEST(TableLayoutTest, BottomAlignedCellMovesDownByTheFreeHeight)
{
    LayoutDoc d;
    Table t = MakeTable(d, 1, 2, {u"a", u"b\nc\nd\ne"});
    t.cells[0][0]->SetAttr(WPAT::VertAlignment, 2);
    d.Layout();
    ASSERT_EQ(t.cells[0][1]->LineCount(), 4);
    // The row is 490 high (four lines and the padding); "a" ends 357 above its bottom, and its
    // line grows by that much above the text: the baseline moves from 95 to 452 below the top.
    EXPECT_EQ(DumpBlockPages(*d.body),
              "page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0\n"
              "  line p1.0 y 600 h 490 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p2.0 y 600 h 483 x 783 w 1763 tx 7 sa 452 ex 7 flags 0x8000 text \"a\"\n"
              "  line p3.0 y 600 h 126 x 2546 w 1763 tx 7 sa 95 ex 0 flags 0x8000 text \"b\n\"\n"
              "  line p3.1 y 726 h 119 x 2546 w 1763 tx 7 sa 88 ex 0 flags 0x0 text \"c\n\"\n"
              "  line p3.2 y 845 h 119 x 2546 w 1763 tx 7 sa 88 ex 0 flags 0x0 text \"d\n\"\n"
              "  line p3.3 y 964 h 119 x 2546 w 1763 tx 7 sa 88 ex 7 flags 0x0 text \"e\"\n"
              "  line p2.0 y 600 h 490 x 783 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
              "  line p3.0 y 600 h 490 x 2546 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
    TRecordingCanvas c(600, 600, {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_NE(c.LogText().find("ExtTextOut 790,1052"), std::string::npos) << c.LogText();  // 600 + 452

    // Centred: half the free height (178) above the text, the rest (179) below it; with the
    // document's option to ignore the alignment the text stays at the top.
    t.cells[0][0]->SetAttr(WPAT::VertAlignment, 1);
    d.Layout();
    TWPVirtPageLine a = d.LineOf(t.cells[0][0], 0);
    EXPECT_EQ(a.Y, 600);
    EXPECT_EQ(a.Height, 126 + 178);
    EXPECT_EQ(a.SpaceAbove, 95 + 178);
    EXPECT_EQ(a.Extra, 7 + 179);
    d.doc->FormatOptionsEx |= 1u << wpfIgnoreVertAlignment;
    d.Layout();
    a = d.LineOf(t.cells[0][0], 0);
    EXPECT_EQ(a.Height, 126);
    EXPECT_EQ(a.SpaceAbove, 95);
}

TEST(TableLayoutTest, HeaderRowsRepeatAndFooterRowsCloseEveryPage)
{
    LayoutDoc d;
    // 2 header rows, 100 body rows, one footer row; rows of 133 pixels: 40 rows a page.
    Table t = MakeTable(d, 103, 1);
    t.rows[0]->IncludeState(wpps::Header);
    t.rows[1]->IncludeState(wpps::Header);
    t.rows[102]->IncludeState(wpps::Footer);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 3);
    for (int page = 1; page < 3; ++page) {
        // The two header rows stand at the top, marked as repeated.
        EXPECT_EQ(FrameOf(d, page, t.cells[0][0]).Y, 600) << page;
        EXPECT_EQ(FrameOf(d, page, t.cells[1][0]).Y, 733) << page;
        EXPECT_TRUE(FrameOf(d, page, t.cells[0][0]).Flags & wpvl::Repeated);
        EXPECT_TRUE(d.Page(page).HeaderPlaced);
    }
    for (int page = 0; page < 2; ++page) {
        const TWPVirtPageLine f = FrameOf(d, page, t.cells[102][0]);
        EXPECT_EQ(f.Y + f.Height, 600 + 40 * 133) << page;  // the last row of the page
        EXPECT_TRUE(f.Flags & wpvl::Repeated);
        EXPECT_TRUE(d.Page(page).FooterPlaced);
    }
    // Page 1: 2 headers, 37 body rows, the footer; page 2 goes on with row 39 below the headers.
    EXPECT_EQ(FrameOf(d, 0, t.cells[38][0]).Y, 600 + 38 * 133);
    EXPECT_EQ(FrameOf(d, 1, t.cells[39][0]).Y, 600 + 2 * 133);
    EXPECT_EQ(FrameOf(d, 2, t.cells[76][0]).Y, 600 + 2 * 133);
    // The footer's own place at the end of the table, not repeated.
    EXPECT_FALSE(FrameOf(d, 2, t.cells[102][0]).Flags & wpvl::Repeated);
}

TEST(TableLayoutTest, RepeatedRowsKeepTheTablesAutomaticWidths)
{
    LayoutDoc d;
    // Three columns of different contents, measured for automatic widths; two header rows
    // and a footer row repeated on every page the table runs over.
    std::vector<std::u16string> texts;
    for (int r = 0; r < 103; ++r) {
        texts.push_back(r < 2 ? u"nag\u0142\u00F3wek" : u"a");
        texts.push_back(u"kom\u00F3rka \u015Brodkowa");
        texts.push_back(r == 102 ? u"stopka" : u"ostatnia kolumna tabeli");
    }
    Table t = MakeTable(d, 103, 3, texts);
    t.rows[0]->IncludeState(wpps::Header);
    t.rows[1]->IncludeState(wpps::Header);
    t.rows[102]->IncludeState(wpps::Footer);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 3);
    for (int c = 0; c < 3; ++c) {
        // Every row has the columns of the first body row, on every page.
        const TWPVirtPageLine body = FrameOf(d, 0, t.cells[2][c]);
        for (int page = 0; page < 3; ++page)
            for (int r : {0, 1}) {
                const TWPVirtPageLine h = FrameOf(d, page, t.cells[size_t(r)][size_t(c)]);
                EXPECT_EQ(h.X, body.X) << "header " << r << " column " << c << " page " << page;
                EXPECT_EQ(h.Width, body.Width) << "header " << r << " column " << c << " page " << page;
            }
        for (int page = 0; page < 3; ++page) {
            const TWPVirtPageLine f = FrameOf(d, page, t.cells[102][size_t(c)]);
            EXPECT_EQ(f.X, body.X) << "footer column " << c << " page " << page;
            EXPECT_EQ(f.Width, body.Width) << "footer column " << c << " page " << page;
        }
    }
}

TEST(TableLayoutTest, AHorizontallyMergedCellSpansItsColumnsUnderAutomaticWidths)
{
    LayoutDoc d;
    Table t = MakeTable(
        d, 3, 3, {u"a", u"kom\u00F3rka \u015Brodkowa", u"ostatnia kolumna", u"b", u"scalona", u"", u"c", u"d", u"e"});
    t.cells[1][1]->IncludeState(wpps::MergeStart);
    t.cells[1][2]->IncludeState(wpps::MergedLeft);
    d.Layout();
    const TWPVirtPageLine a = FrameOf(d, 0, t.cells[0][1]), b = FrameOf(d, 0, t.cells[0][2]);
    const TWPVirtPageLine master = FrameOf(d, 0, t.cells[1][1]);
    EXPECT_EQ(master.X, a.X);
    EXPECT_EQ(master.Width, a.Width + b.Width);
    EXPECT_EQ(FrameOf(d, 0, t.cells[1][0]).Width, FrameOf(d, 0, t.cells[0][0]).Width);
    // With borders the master draws its own right edge at the table's right.
    for (auto& row : t.cells)
        for (TParagraph* c : row) {
            c->SetAttr(WPAT::BorderFlags, 15);
            c->SetAttr(WPAT::BorderWidth, 30);
        }
    d.Layout();
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    const TWPVirtPageLine m = FrameOf(d, 0, t.cells[1][1]);
    const int32_t right = m.X + m.Width;
    bool rightEdge = false;
    for (const auto& s : c->Log())
        if (s.rfind("FillRect " + std::to_string(right - 13) + "," + std::to_string(m.Y) + "," + std::to_string(right) +
                        ",",
                    0) == 0)
            rightEdge = true;  // a side of 30 twips: 13 pixels
    EXPECT_TRUE(rightEdge) << c->LogText();
}

TEST(TableLayoutTest, AFourthHeaderRowIsNotRepeated)
{
    LayoutDoc d;
    Table t = MakeTable(d, 60, 1);
    for (int r = 0; r < 4; ++r) t.rows[size_t(r)]->IncludeState(wpps::Header);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(FrameOf(d, 1, t.cells[2][0]).Y, 600 + 2 * 133);
    EXPECT_EQ(FrameOf(d, 1, t.cells[3][0]).Paragraph, nullptr);
}

TEST(TableLayoutTest, APageBreakOnTheFirstRowStartsTheTableOnANewPage)
{
    enum Case { FirstRow, AtTheTop, OnTheHeaderRow, OnTheBodyRowUnderAHeader, OnALaterRow };
    for (Case k : {FirstRow, AtTheTop, OnTheHeaderRow, OnTheBodyRowUnderAHeader, OnALaterRow}) {
        LayoutDoc d;
        TParagraph* before = k == AtTheTop ? nullptr : d.Par(u"przed");
        Table t = MakeTable(d, 4, 2);
        const bool header = k == OnTheHeaderRow || k == OnTheBodyRowUnderAHeader;
        if (header) t.rows[0]->IncludeState(wpps::Header);
        t.rows[k == OnTheBodyRowUnderAHeader ? 1 : k == OnALaterRow ? 2 : 0]->IncludeState(wpps::PageBreak);
        d.Layout();
        const int expectedPages = k == AtTheTop ? 1 : 2;
        ASSERT_EQ(d.PageCount(), expectedPages) << k;
        if (k == OnALaterRow) {
            // Rows 0 and 1 under the paragraph, row 2 at the top of the next page.
            EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Y, 719) << k;
            EXPECT_EQ(FrameOf(d, 1, t.cells[2][0]).Y, 600) << k;
            continue;
        }
        const int page = expectedPages - 1;
        // The whole table (its header row first) starts the page; the paragraph stays behind.
        EXPECT_EQ(FrameOf(d, page, t.cells[0][0]).Y, 600) << k;
        EXPECT_EQ(FrameOf(d, page, t.cells[1][0]).Y, 733) << k;
        EXPECT_EQ(FrameOf(d, page, t.cells[3][0]).Y, 600 + 3 * 133) << k;
        if (before) {
            EXPECT_EQ(d.PageOfLine(before, 0), 0) << k;
            EXPECT_TRUE(d.Page(1).ForcedBreak) << k;
            EXPECT_EQ(d.Page(1).FirstParagraph, t.table) << k;
            EXPECT_EQ(d.Page(1).LineCount, 4 * 5) << k;  // per row its record, two lines, two frames
        }
    }
}

TEST(TableLayoutTest, AReformatStartingAtATableWhoseFirstRowBreaksMarksItsPageAsAFullOneDoes)
{
    LayoutDoc d;
    d.Par(u"przed");
    Table t = MakeTable(d, 3, 1);
    t.rows[0]->IncludeState(wpps::PageBreak);
    d.Layout();
    ASSERT_EQ(d.Page(1).FirstParagraph, t.table);
    EXPECT_TRUE(d.Page(1).ForcedBreak);
    t.cells[1][0]->InsertText(0, u"xy ", 0);
    d.body->Reformat(1, 3);  // from the page the table starts
    const std::string partial = DumpBlockPages(*d.body);
    EXPECT_TRUE(d.Page(1).ForcedBreak);
    d.engine->ReformatAll(false, false);
    EXPECT_EQ(partial, DumpBlockPages(*d.body));
}

TEST(TableLayoutTest, AKeptTableMovesToTheNextPage)
{
    for (const bool keep : {false, true}) {
        LayoutDoc d;
        for (int i = 0; i < 40; ++i) d.Par(u"x");
        Table t = MakeTable(d, 10, 2);
        if (keep) t.table->SetAttr(WPAT::ParKeep, 1);
        d.Layout();
        EXPECT_EQ(FrameOf(d, keep ? 1 : 0, t.cells[0][0]).Y, keep ? 600 : 600 + 40 * 119) << keep;
    }
}

TEST(TableLayoutTest, AKeptTableTallerThanAPageIsBrokenNormally)
{
    for (const bool textBefore : {false, true}) {
        LayoutDoc d;
        if (textBefore)
            for (int i = 0; i < 40; ++i) d.Par(u"x");
        Table t = MakeTable(d, 60, 1);  // rows of 133: 40 a page
        t.table->SetAttr(WPAT::ParKeep, 1);
        d.Layout();
        // It starts at the top of an empty page (the next one when text stands before it) and
        // goes on over the page after.
        const int first = textBefore ? 1 : 0;
        ASSERT_EQ(d.PageCount(), first + 2) << textBefore;
        EXPECT_EQ(FrameOf(d, first, t.cells[0][0]).Y, 600) << textBefore;
        EXPECT_EQ(FrameOf(d, first, t.cells[39][0]).Y, 600 + 39 * 133) << textBefore;
        EXPECT_EQ(FrameOf(d, first + 1, t.cells[40][0]).Y, 600) << textBefore;
    }
}

TEST(TableLayoutTest, CellsArePaintedWithTheirBackgroundsAndText)
{
    LayoutDoc d;
    Table t = MakeTable(d, 1, 2, {u"a", u"b"});
    t.cells[0][1]->SetAttr(WPAT::ShadingValue, 20);
    d.Layout();
    TRecordingCanvas c(600, 600, {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    const std::string log = c.LogText();
    // The whole cell is shaded once, from its frame; the text stands inside the padding.
    EXPECT_NE(log.find("Brush $CCCCCC bsSolid\nFillRect 2546,600,4309,733"), std::string::npos) << log;
    EXPECT_EQ(log.find("FillRect 2546,600,4309,726"), std::string::npos) << log;
    EXPECT_NE(log.find("ExtTextOut 790,695"), std::string::npos);
    EXPECT_NE(log.find("ExtTextOut 2553,695"), std::string::npos);
    EXPECT_LT(log.find("FillRect 2546,600"), log.find("ExtTextOut 2553"));
}

TEST(TableLayoutTest, CellBordersAreDrawnOnceOverTheTextAndGridLinesWhereThereAreNone)
{
    LayoutDoc d;
    Table t = MakeTable(d, 1, 2, {u"a", u"b"});
    for (TParagraph* c : t.cells[0]) {
        c->SetAttr(WPAT::BorderFlags, 15);
        c->SetAttr(WPAT::BorderType, 0);
        c->SetAttr(WPAT::BorderWidth, 30);
    }
    d.Layout();
    TRecordingCanvas c(600, 600, {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    const auto fills = test::LogLinesStartingWith(c, "FillRect");
    // Paper, then four sides of the second cell and three of the first (its right edge is
    // the second cell's left), all after the text.
    ASSERT_EQ(fills.size(), 1u + 4u + 3u) << c.LogText();
    const std::string log = c.LogText();
    EXPECT_LT(log.rfind("ExtTextOut"), log.find(fills[1]));
    EXPECT_EQ(fills[1], "FillRect 783,600,2546,613");  // top of the first cell, 13 pixels

    LayoutDoc g;
    MakeTable(g, 2, 2);
    g.Layout();
    TRecordingCanvas gc(600, 600, {5100, 6600});
    TWPVirtPage& gp = g.Page(0);
    g.engine->PaintPage(-1, 0, 0, gp.WidthPx, gp.HeightPx, gc, PaintMode(wppShowGridlines), 600, 600, -1, -1, 16, &gp);
    // Two cells of the first row: top, left, right, bottom; of the second: left, right, bottom.
    EXPECT_EQ(test::LogLinesStartingWith(gc, "LineTo").size(), 8u + 6u) << gc.LogText();
    EXPECT_EQ(test::LogLinesStartingWith(gc, "Pen clBtnFace 0 psSolid").size(), 1u);
}

TEST(TableLayoutTest, HostileTablesLayOutAndPaint)
{
    LayoutDoc d;
    // Tables nested 40 deep.
    TParagraph* outer = d.Par(u"");
    outer->SetParagraphType(wpptTable);
    TParagraph* host = outer;
    for (int level = 0; level < 40; ++level) {
        auto* row = new TParagraph(d.body, d.doc->Props());
        row->SetParagraphType(wpptRow);
        host->AppendChild(row);
        auto* cell = new TParagraph(d.body, d.doc->Props());
        cell->IncludeState(wpps::IsCell);
        row->AppendChild(cell);
        cell->AppendText(u"n", 0);
        cell->IncludeState(wpps::NeedsReformat);
        auto* inner = new TParagraph(d.body, d.doc->Props());
        inner->SetParagraphType(wpptTable);
        cell->AppendChild(inner);
        host = inner;
    }
    // 200 cells in a row, zero-width cells, an exact-height row taller than a page.
    Table wide = MakeTable(d, 1, 200);
    Table zero = MakeTable(d, 1, 3, {u"a", u"b", u"c"});
    zero.cells[0][1]->SetAttr(WPAT::COLWIDTH, 0);
    zero.table->SetAttr(WPAT::BoxWidth, 1);
    Table tall = MakeTable(d, 1, 1, {u"t"});
    tall.rows[0]->SetAttr(WPAT::BoxMinHeight, 30000);
    tall.rows[0]->SetAttr(WPAT::BoxMaxHeight, 30000);
    // A table child that is no row, and a row outside any table.
    Table stray = MakeTable(d, 1, 1);
    auto* odd = new TParagraph(d.body, d.doc->Props());
    odd->AppendText(u"odd", 0);
    odd->IncludeState(wpps::NeedsReformat);
    stray.table->AppendChild(odd);
    TParagraph* lone = d.Par(u"");
    lone->SetParagraphType(wpptRow);
    auto* loneCell = new TParagraph(d.body, d.doc->Props());
    loneCell->IncludeState(wpps::IsCell);
    loneCell->AppendText(u"lone", 0);
    loneCell->IncludeState(wpps::NeedsReformat);
    lone->AppendChild(loneCell);
    d.Par(u"after");
    d.Layout();
    EXPECT_TRUE(d.messages.empty()) << d.messages.front();
    ASSERT_GE(d.PageCount(), 2);
    // The cells of the nested tables have their own height: the wide row may start a page.
    EXPECT_GE(d.PageOfLine(wide.cells[0][199], 0), 0);
    EXPECT_GE(d.LineOf(odd, 0).Width, 1);
    EXPECT_GE(d.LineOf(loneCell, 0).Width, 1);
    for (int32_t i = 0; i < d.PageCount(); ++i) {
        TRecordingCanvas c(600, 600, {5100, 6600});
        TWPVirtPage& page = d.Page(i);
        d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, c, PaintMode(wppShowGridlines), 600, 600, -1, -1, 16,
                            &page);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    }
}

TEST(TableLayoutTest, ACellPastTheTableWidthIsSqueezedInNotCutAway)
{
    // Three cells of 3 inches (1800 pixels) in a table of 3527: the third would start past the
    // edge. The row is squeezed in proportion: 1175, 1175 and the rest, 1177.
    LayoutDoc d;
    Table t = MakeTable(d, 1, 3, {u"a", u"b", u"c"});
    for (TParagraph* cell : t.cells[0]) cell->SetAttr(WPAT::COLWIDTH, 4320);
    d.Layout();
    int32_t x = 783;
    for (size_t k = 0; k < 3; ++k) {
        const TWPVirtPageLine frame = FrameOf(d, 0, t.cells[0][k]);
        EXPECT_EQ(frame.X, x) << k;
        EXPECT_EQ(frame.Width, k < 2 ? 1175 : 1177) << k;
        EXPECT_GE(d.LineOf(t.cells[0][k], 0).Width, 1) << k;
        x += frame.Width;
    }
    TRecordingCanvas c(600, 600, {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(test::LogLinesStartingWith(c, "ExtTextOut").size(), 3u) << c.LogText();
}

TEST(TableLayoutTest, ANegativeLeftIndentMovesTheTableIntoTheMargin)
{
    // -144 twips: 60 pixels left of the text area (783), at the table's own width.
    struct Case {
        int32_t indent, x;
    };
    for (const Case k : {Case {-144, 783 - 60}, Case {0, 783}, Case {144, 783 + 60}, Case {-30000, 0}}) {
        LayoutDoc d;
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        Table t = MakeTable(d, 1, 2, {u"a", u"b"});
        t.table->SetAttr(WPAT::BoxMarginLeft, k.indent);
        d.Layout();
        EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).X, k.x) << k.indent;
        if (k.indent <= 0) {
            EXPECT_EQ(t.table->Width(), 3527) << k.indent;
        }
    }
}

TEST(TableLayoutTest, AVerticallyMergedCellsFrameReachesDownThroughTheMerge)
{
    LayoutDoc d;
    d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;  // cells of 1763
    Table t = MakeTable(d, 3, 2, {u"merged", u"a", u"", u"b", u"", u"c"});
    t.cells[1][0]->IncludeState(wpps::MergedAbove);
    t.cells[2][0]->IncludeState(wpps::MergedAbove);
    d.Layout();
    const TWPVirtPageLine master = FrameOf(d, 0, t.cells[0][0]);
    EXPECT_EQ(master.Y, 600);
    EXPECT_EQ(master.Height, 3 * 133);
    EXPECT_EQ(FrameOf(d, 0, t.cells[1][0]).Paragraph, nullptr);
    EXPECT_EQ(FrameOf(d, 0, t.cells[2][1]).Y, 600 + 2 * 133);
}

TEST(TableLayoutTest, AVerticalMergeOverAPageEndHasAFrameOnEachPage)
{
    LayoutDoc d;
    d.doc->Header().SetPageHeight(4320);  // a text area of 600: four rows of 133
    d.doc->Header().SetTopMargin(1440);
    d.doc->Header().SetBottomMargin(1440);
    d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
    Table t = MakeTable(d, 6, 2, {u"a", u"b", u"c", u"d", u"e", u"f", u"merged", u"h", u"", u"j", u"k", u"l"});
    t.cells[4][0]->IncludeState(wpps::MergedAbove);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    const TWPVirtPageLine master = FrameOf(d, 0, t.cells[3][0]);
    EXPECT_EQ(master.Y, 600 + 3 * 133);
    EXPECT_EQ(master.Height, 133);
    // The part of the merge on the next page is framed from its own cell, as its neighbour.
    const TWPVirtPageLine rest = FrameOf(d, 1, t.cells[4][0]);
    EXPECT_EQ(rest.Paragraph, t.cells[4][0]);
    EXPECT_EQ(rest.Y, 600);
    EXPECT_EQ(rest.Height, FrameOf(d, 1, t.cells[4][1]).Height);
    EXPECT_EQ(rest.X, 783);
}

// The page showing a line of a paragraph as text (not only as the cell's frame); -1 for none.
int TextPageOf(LayoutDoc& d, const TParagraph* par, int32_t lineNr)
{
    for (int page = 0; page < d.PageCount(); ++page)
        for (int32_t i = 0; i < d.Page(page).LineCount; ++i) {
            const TWPVirtPageLine& l = d.Page(page).Lines[size_t(i)];
            if (l.Paragraph == par && !(l.Flags & wpvl::Frame) && l.LineNr == lineNr) return page;
        }
    return -1;
}

// A page of 1800 pixels with a text area of 600: five lines of 119.
void ShortPages(LayoutDoc& d)
{
    d.doc->Header().SetPageHeight(4320);
    d.doc->Header().SetTopMargin(1440);
    d.doc->Header().SetBottomMargin(1440);
}

// A picture in a cell that text flows round ("Tekst przylegający"): placed beside its paragraph
// at relX twips from the page's left edge, relY below the paragraph's top.
TWPTextObj* FloatingPicture(TParagraph& par, int32_t relX, int32_t relY, int32_t width, int32_t height)
{
    TWPTextObj* picture = InsertNewTextObj(par, 0, wpobjImage, false, false, 0);
    picture->SetPositionMode(1);
    picture->SetWrap(4);  // text on both sides
    picture->SetRelX(relX);
    picture->SetRelY(relY);
    picture->SetWidth(width);
    picture->SetHeight(height);
    par.IncludeState(wpps::NeedsReformat);
    return picture;
}

// The image of a picture on a page, or nullptr.
const TWPVirtPageImage* ImageOf(LayoutDoc& d, int page, const TWPTextObj* picture)
{
    return d.Page(page).FindObjectImage(picture);
}

// The image lies inside the frame record of its cell.
::testing::AssertionResult InsideFrame(const TWPVirtPageImage* image, const TWPVirtPageLine& frame)
{
    if (image == nullptr) return ::testing::AssertionFailure() << "no image";
    if (frame.Paragraph == nullptr) return ::testing::AssertionFailure() << "no frame";
    if (image->X >= frame.X && image->X + image->Width <= frame.X + frame.Width && image->Y >= frame.Y &&
        image->Y + image->Height <= frame.Y + frame.Height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "image " << image->X << "," << image->Y << " " << image->Width << "x"
                                         << image->Height << " outside frame " << frame.X << "," << frame.Y << " "
                                         << frame.Width << "x" << frame.Height;
}

// A picture in a cell stays within its cell, wherever its place points (into the next cell, the
// page's margin, above its paragraph), and the row grows to hold it: the next row and the text
// after the table stand below it, and the text after the table does not flow round it. A
// picture wider than its cell is shown at the cell's width.
TEST(TablePictureTest, APictureInACellStaysWithinItsCellAndTheRowGrows)
{
    struct Case {
        int column;
        int32_t relX, relY, width;
    };
    // Cells of 1763 pixels (4231 twips) from 783 (1879 twips); a picture 1200 pixels tall.
    const Case cases[] = {
        {0, 1879 + 500, 0, 1440},  // inside its cell
        {0, 1879 + 3500, 120, 1440},  // its right edge in the next cell
        {1, 500, 0, 1440},  // in the page's left margin, two cells to its left
        {1, 1879 + 4231 + 4000, 0, 1440},  // past the page's right edge
        {0, 1879, -720, 1440},  // above its paragraph, over the table's top
        {0, 1879, 0, 6000},  // wider than its cell
    };
    for (const Case& c : cases) {
        LayoutDoc d;
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        d.Par(u"przed");
        Table t = MakeTable(d, 2, 2, {u"a", u"b", u"c", u"d"});
        TParagraph* after = d.Par(Words(200, u"po"));
        TWPTextObj* picture = FloatingPicture(*t.cells[0][size_t(c.column)], c.relX, c.relY, c.width, 2880);
        d.Layout();
        const TWPVirtPageImage* image = ImageOf(d, 0, picture);
        ASSERT_NE(image, nullptr) << c.relX;
        const TWPVirtPageLine cell = FrameOf(d, 0, t.cells[0][size_t(c.column)]);
        EXPECT_TRUE(InsideFrame(image, cell)) << c.relX << " " << c.relY;
        EXPECT_GE(image->Height, c.width == 1440 ? 1200 : 1);
        // The row holds the picture: the next row, its other cell and the text after the
        // table begin below it.
        EXPECT_GE(FrameOf(d, 0, t.cells[1][0]).Y, image->Y + image->Height) << c.relX;
        EXPECT_EQ(FrameOf(d, 0, t.cells[0][1 - size_t(c.column)]).Height, cell.Height) << c.relX;
        EXPECT_GE(d.LineOf(after, 0).Y, image->Y + image->Height) << c.relX;
    }
}

// The paths beside: a picture in a cell of a header row stays in that cell on every page the
// row is repeated on; one in a cell of a nested table stays in the inner cell, and both rows
// grow to hold it; a vertically centred cell moves its picture down with its text.
TEST(TablePictureTest, PicturesInRepeatedNestedAndCentredCellsStayInTheirCells)
{
    {
        LayoutDoc d;
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        Table t = MakeTable(d, 60, 2);
        t.rows[0]->IncludeState(wpps::Header);
        TWPTextObj* picture = FloatingPicture(*t.cells[0][1], 0, 0, 1440, 720);
        d.Layout();
        ASSERT_GE(d.PageCount(), 2);
        for (int page = 0; page < d.PageCount(); ++page) {
            EXPECT_TRUE(InsideFrame(ImageOf(d, page, picture), FrameOf(d, page, t.cells[0][1]))) << page;
            EXPECT_GE(FrameOf(d, page, t.cells[0][1]).Height, 300) << page;
        }
    }
    {
        LayoutDoc d;
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        Table outer = MakeTable(d, 2, 2, {u"", u"b", u"c", u"d"});
        // The first outer cell holds a table of one row of two cells.
        TParagraph* cell = outer.cells[0][0];
        auto* inner = new TParagraph(d.body, d.doc->Props());
        inner->SetParagraphType(wpptTable);
        cell->AppendChild(inner);
        auto* row = new TParagraph(d.body, d.doc->Props());
        row->SetParagraphType(wpptRow);
        inner->AppendChild(row);
        std::vector<TParagraph*> innerCells;
        for (int i = 0; i < 2; ++i) {
            auto* c = new TParagraph(d.body, d.doc->Props());
            c->IncludeState(wpps::IsCell);
            row->AppendChild(c);
            c->AppendText(u"w", 0);
            c->IncludeState(wpps::NeedsReformat);
            innerCells.push_back(c);
        }
        TWPTextObj* picture = FloatingPicture(*innerCells[1], 0, 0, 720, 1440);
        d.Layout();
        const TWPVirtPageImage* image = ImageOf(d, 0, picture);
        EXPECT_TRUE(InsideFrame(image, FrameOf(d, 0, innerCells[1])));
        EXPECT_TRUE(InsideFrame(image, FrameOf(d, 0, cell)));
        ASSERT_NE(image, nullptr);
        EXPECT_GE(FrameOf(d, 0, outer.cells[1][0]).Y, image->Y + image->Height);
    }
    {
        LayoutDoc d;
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        Table t = MakeTable(d, 1, 2, {u"a", u"b\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm"});
        t.cells[0][0]->SetAttr(WPAT::VertAlignment, 1);
        TWPTextObj* picture = FloatingPicture(*t.cells[0][0], 0, 0, 720, 720);
        d.Layout();
        const TWPVirtPageImage* image = ImageOf(d, 0, picture);
        const TWPVirtPageLine frame = FrameOf(d, 0, t.cells[0][0]);
        EXPECT_TRUE(InsideFrame(image, frame));
        ASSERT_NE(image, nullptr);
        // Centred in the row with the text beside it, not left at the row's top.
        EXPECT_GT(image->Y, frame.Y + frame.Height / 4);
        EXPECT_LE(std::abs((image->Y - frame.Y) - (frame.Y + frame.Height - image->Y - image->Height)), 300);
    }
}

// A row with a picture in a cell over a page's end: the picture goes with the line of its
// paragraph, onto the page that line stands on, inside that page's part of the cell; a row
// whose picture does not fit under the rows above it moves on whole, as a row whose text does
// not fit does.
TEST(TablePictureTest, APictureGoesWithItsParagraphWhenTheRowGoesOnOverAPage)
{
    {
        LayoutDoc d;
        ShortPages(d);  // a text area of 600 pixels
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        Table t = MakeTable(d, 1, 2, {Words(40, u"abc"), u""});
        // The second cell: a paragraph of four lines, then one with the picture, on the next page.
        TParagraph* cell = t.cells[0][1];
        auto* first = new TParagraph(d.body, d.doc->Props());
        cell->AppendChild(first);
        first->AppendText(u"1\n2\n3\n4", 0);
        auto* second = new TParagraph(d.body, d.doc->Props());
        cell->AppendChild(second);
        second->AppendText(u"5", 0);
        TWPTextObj* picture = FloatingPicture(*second, 0, 0, 720, 480);  // 300 x 200 pixels
        d.Layout();
        ASSERT_EQ(d.PageCount(), 2);
        EXPECT_EQ(TextPageOf(d, second, 0), 1);
        EXPECT_EQ(ImageOf(d, 0, picture), nullptr);
        const TWPVirtPageImage* image = ImageOf(d, 1, picture);
        EXPECT_TRUE(InsideFrame(image, FrameOf(d, 1, cell)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Y, d.LineOf(second, 0).Y);
        EXPECT_EQ(picture->PlacedPage, 1);
    }
    {
        LayoutDoc d;
        ShortPages(d);
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        d.Par(u"x");
        d.Par(u"y");
        Table t = MakeTable(d, 1, 2, {u"a", u"b"});
        TWPTextObj* picture = FloatingPicture(*t.cells[0][0], 0, 0, 720, 960);  // 400 pixels tall
        TParagraph* after = d.Par(u"po");
        d.Layout();
        // Under two lines (238) the row of 400 does not fit in 600: it starts the next page.
        EXPECT_EQ(TextPageOf(d, t.cells[0][0], 0), 1);
        EXPECT_EQ(ImageOf(d, 0, picture), nullptr);
        EXPECT_TRUE(InsideFrame(ImageOf(d, 1, picture), FrameOf(d, 1, t.cells[0][0])));
        EXPECT_GE(d.LineOf(after, 0).Y, 600 + 400);
    }
}

TEST(TableRowBreakTest, ARowGoesOnOverThePagesItNeeds)
{
    LayoutDoc d;
    ShortPages(d);
    Table t = MakeTable(d, 1, 2, {Words(40, u"abc"), u"b"});
    d.Layout();
    // Four lines of the first cell fit above 1200; the fifth goes on at the top of the next
    // page, where the row's record and both cells' frames continue; "b" stays on the first page.
    EXPECT_EQ(
        DumpBlockPages(*d.body),
        "page 0 nr 0 px 5100x1800 margins 783,600,783,600 first p0 forced 0\n"
        "  line p1.0 y 600 h 483 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
        "  line p2.0 y 600 h 126 x 783 w 1763 tx 7 sa 95 ex 0 flags 0x8000 text \"abc abc abc abc abc abc abc abc "
        "abc \"\n"
        "  line p2.1 y 726 h 119 x 783 w 1763 tx 7 sa 88 ex 0 flags 0x0 text \"abc abc abc abc abc abc abc abc "
        "abc \"\n"
        "  line p2.2 y 845 h 119 x 783 w 1763 tx 7 sa 88 ex 0 flags 0x0 text \"abc abc abc abc abc abc abc abc "
        "abc \"\n"
        "  line p2.3 y 964 h 119 x 783 w 1763 tx 7 sa 88 ex 0 flags 0x0 text \"abc abc abc abc abc abc abc abc "
        "abc \"\n"
        "  line p3.0 y 600 h 126 x 2546 w 1763 tx 7 sa 95 ex 7 flags 0x8000 text \"b\"\n"
        "  line p2.0 y 600 h 483 x 783 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
        "  line p3.0 y 600 h 483 x 2546 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
        "page 1 nr 1 px 5100x1800 margins 783,600,783,600 first - forced 0\n"
        "  line p1.0 y 600 h 126 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
        "  line p2.4 y 600 h 119 x 783 w 1763 tx 7 sa 88 ex 7 flags 0x0 text \"abc abc abc abc \"\n"
        "  line p2.0 y 600 h 126 x 783 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
        "  line p3.0 y 600 h 126 x 2546 w 1763 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
    // The paragraph's line records follow their lines.
    EXPECT_EQ(t.cells[0][0]->Lines()[3].Page, 0);
    EXPECT_EQ(t.cells[0][0]->Lines()[4].Page, 1);
    EXPECT_EQ(t.cells[0][0]->Lines()[4].PageLineNr, 2);  // under the row's record
    EXPECT_EQ(TextPageOf(d, t.cells[0][0], 4), 1);
}

TEST(TableRowBreakTest, ATableOfManyPagesIsLaidOutToItsEnd)
{
    LayoutDoc d;
    ShortPages(d);
    // The guard against pages left empty one after another watches from the first page here,
    // not from the three thousandth: rows place their lines in their cells' frames, and the
    // pages they fill are not empty.
    d.Pages().EmptyPagesCheckedFrom = 0;
    Table t = MakeTable(d, 40, 2);
    TParagraph* after = d.Par(u"po tabeli");
    d.Layout();
    EXPECT_TRUE(d.messages.empty());
    ASSERT_GT(d.PageCount(), 8);
    int previous = 0;
    for (const std::vector<TParagraph*>& cells : t.cells) {
        const int page = TextPageOf(d, cells[0], 0);
        EXPECT_GE(page, previous);
        EXPECT_EQ(TextPageOf(d, cells[1], 0), page);
        previous = page;
    }
    EXPECT_EQ(TextPageOf(d, after, 0), d.PageCount() - 1);
}

TEST(TableRowBreakTest, ALongRowRunsOverThreePagesBelowTheRepeatedHeaderRow)
{
    LayoutDoc d;
    ShortPages(d);
    Table t = MakeTable(d, 2, 1, {u"head", Words(9 * 18, u"abc")});  // 9 lines of 18 words
    t.rows[0]->IncludeState(wpps::Header);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 3);
    // Under the header row (600 to 733) three lines fit on each page: 733 + 126 + 2 * 119 =
    // 1097, a fourth would end at 1216.
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(FrameOf(d, page, t.cells[0][0]).Y, 600) << page;
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(TextPageOf(d, t.cells[1][0], page * 3 + k), page) << page << k;
        const TWPVirtPageLine body = FrameOf(d, page, t.cells[1][0]);
        EXPECT_EQ(body.Y, 733) << page;
        // The first part holds the cell's top padding, the last its bottom padding.
        const int32_t ends[3] = {733 + 126 + 2 * 119, 733 + 3 * 119, 733 + 3 * 119 + 7};
        EXPECT_EQ(body.Y + body.Height, ends[page]) << page;
    }
    EXPECT_TRUE(FrameOf(d, 2, t.cells[0][0]).Flags & wpvl::Repeated);
    EXPECT_EQ(d.LineOf(t.cells[1][0], 3).Y, 733);  // the continuation starts under the header
    EXPECT_EQ(d.LineOf(t.cells[1][0], 6).Y, 733);
}

TEST(TableRowBreakTest, RowsThatMayNotBreakMoveOnWhole)
{
    enum Rule { Breaks, DontBreakRows, RowKept, CellStartsBelow };
    for (Rule rule : {Breaks, DontBreakRows, RowKept, CellStartsBelow}) {
        LayoutDoc d;
        ShortPages(d);
        d.Par(u"x");
        d.Par(u"y");
        d.Par(u"z");  // three lines: the table starts at 957
        Table t = MakeTable(d, 1, 2, {Words(27, u"abc"), rule == CellStartsBelow ? u"" : u"b"});
        if (rule == DontBreakRows) d.doc->Layout.FormatOptions |= 1u << wpfDontBreakTableRows;
        if (rule == RowKept) t.rows[0]->SetAttr(WPAT::ParKeep, 1);
        if (rule == CellStartsBelow) {
            // The second cell opens with a line taller than what is left of the page.
            t.cells[0][1]->AppendText(u"B", d.Word(4000));
            t.cells[0][1]->IncludeState(wpps::NeedsReformat);
        }
        d.Layout();
        const bool moved = rule != Breaks;
        EXPECT_EQ(TextPageOf(d, t.cells[0][0], 0), moved ? 1 : 0) << rule;
        EXPECT_EQ(TextPageOf(d, t.cells[0][0], 2), 1) << rule;
        EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Paragraph != nullptr, !moved) << rule;
    }
}

TEST(TableRowBreakTest, ARowTallerThanAPageIsCutOrBrokenAtThePagesEnd)
{
    LayoutDoc d;
    d.Par(u"przed");
    Table exact = MakeTable(d, 2, 1, {u"t", u"v"});
    exact.rows[0]->SetAttr(WPAT::BoxMinHeight, 30000);  // 12500 pixels, the text area 5400
    exact.rows[0]->SetAttr(WPAT::BoxMaxHeight, 30000);
    Table kept = MakeTable(d, 1, 1, {Words(18 * 60, u"abc")});  // 60 lines
    kept.rows[0]->SetAttr(WPAT::ParKeep, 1);
    d.Layout();
    // The exact-height row starts a page (it does not fit under the paragraph) and ends at
    // that page's end; the next row starts the next page.
    ASSERT_EQ(TextPageOf(d, exact.cells[0][0], 0), 1);
    EXPECT_EQ(FrameOf(d, 1, exact.cells[0][0]).Y, 600);
    EXPECT_EQ(FrameOf(d, 1, exact.cells[0][0]).Height, 5400);
    EXPECT_EQ(FrameOf(d, 2, exact.cells[1][0]).Y, 600);
    // A kept row longer than a page leaves the page it began on under the row "v", and goes
    // on over the next page once it stands at a page's top.
    EXPECT_EQ(TextPageOf(d, kept.cells[0][0], 0), 3);
    EXPECT_EQ(TextPageOf(d, kept.cells[0][0], 59), 4);
    for (int page = 0; page < d.PageCount(); ++page) {
        const TWPVirtPage& p = d.Page(page);
        for (int32_t i = 0; i < p.LineCount; ++i) EXPECT_LE(p.Lines[size_t(i)].Y + p.Lines[size_t(i)].Height, 6000);
    }
}

TEST(TableRowBreakTest, HeaderRowsNeverStandAloneAtAPagesEnd)
{
    for (const int paragraphs : {2, 3}) {
        LayoutDoc d;
        ShortPages(d);  // a text area of 600
        for (int i = 0; i < paragraphs; ++i) d.Par(u"x");
        Table t = MakeTable(d, 4, 1);
        t.rows[0]->IncludeState(wpps::Header);
        d.Layout();
        // Under two lines (238) the header row and the first body row (266) fit with a tenth of
        // an inch (60) to spare; under three (357) they do not, and the table starts the next
        // page, its header row in its own place there.
        const bool moved = paragraphs == 3;
        EXPECT_EQ(FrameOf(d, 0, t.cells[0][0]).Paragraph != nullptr, !moved) << paragraphs;
        const TWPVirtPageLine header = FrameOf(d, moved ? 1 : 0, t.cells[0][0]);
        EXPECT_EQ(header.Y, moved ? 600 : 600 + 2 * 119) << paragraphs;
        EXPECT_FALSE(header.Flags & wpvl::Repeated) << paragraphs;
        EXPECT_EQ(FrameOf(d, moved ? 1 : 0, t.cells[1][0]).Y, header.Y + 133) << paragraphs;
        if (moved) {
            EXPECT_EQ(d.Page(1).FirstParagraph, t.table);
        }
    }
}

TEST(TableRowBreakTest, AParagraphKeptWithTheNextGoesWithTheTable)
{
    for (const bool keepNext : {false, true}) {
        LayoutDoc d;
        ShortPages(d);
        d.Par(u"a");
        d.Par(u"b");
        d.Par(u"c");
        TParagraph* heading = d.Par(u"Heading");  // 957 to 1076; the row (133) does not fit under it
        if (keepNext) heading->SetAttr(WPAT::ParKeepN, 1);
        Table t = MakeTable(d, 2, 1);
        d.Layout();
        EXPECT_EQ(TextPageOf(d, heading, 0), keepNext ? 1 : 0) << keepNext;
        EXPECT_EQ(TextPageOf(d, t.cells[0][0], 0), 1) << keepNext;
        EXPECT_EQ(FrameOf(d, 1, t.cells[0][0]).Y, keepNext ? 719 : 600) << keepNext;
    }
}

TEST(TableLayoutTest, CellsWithoutWidthsTakeTheirAutomaticWidths)
{
    LayoutDoc d;
    Table t = MakeTable(d, 2, 2, {u"a", u"b", u"c", Words(3, u"dd")});
    d.Layout();
    // The first column is as wide as its widest word ("a", "c": 55) and two pixel units; the
    // second takes the rest of 3527, as its text could be longer than that.
    EXPECT_EQ(DumpBlockPages(*d.body),
              "page 0 nr 0 px 5100x6600 margins 783,600,783,600 first p0 forced 0\n"
              "  line p1.0 y 600 h 133 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p2.0 y 600 h 126 x 783 w 69 tx 7 sa 95 ex 7 flags 0x8000 text \"a\"\n"
              "  line p3.0 y 600 h 126 x 852 w 3458 tx 7 sa 95 ex 7 flags 0x8000 text \"b\"\n"
              "  line p2.0 y 600 h 133 x 783 w 69 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
              "  line p3.0 y 600 h 133 x 852 w 3458 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
              "  line p4.0 y 733 h 133 x 783 w 3527 tx 0 sa 0 ex 0 flags 0x2 text \"\"\n"
              "  line p5.0 y 733 h 126 x 783 w 69 tx 7 sa 95 ex 7 flags 0x8000 text \"c\"\n"
              "  line p6.0 y 733 h 126 x 852 w 3458 tx 7 sa 95 ex 7 flags 0x8000 text \"dd dd dd \"\n"
              "  line p5.0 y 733 h 133 x 783 w 69 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n"
              "  line p6.0 y 733 h 133 x 852 w 3458 tx 0 sa 0 ex 0 flags 0x12 text \"\"\n");
    EXPECT_EQ(t.table->Width(), 3527);
}

TEST(TableLayoutTest, AutomaticWidthsShareWhatFixedCellsLeave)
{
    LayoutDoc d;
    Table t = MakeTable(d, 2, 3, {u"fixed", u"x", Words(80, u"abc"), u"fixed", u"y", u"z"});
    for (int r = 0; r < 2; ++r) t.cells[size_t(r)][0]->SetAttr(WPAT::COLWIDTH, 1440);  // 600 pixels
    d.Layout();
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(FrameOf(d, 0, t.cells[size_t(r)][0]).Width, 600);
        EXPECT_EQ(FrameOf(d, 0, t.cells[size_t(r)][1]).Width, 55 + 14);  // "x" and two pixel units
        EXPECT_EQ(FrameOf(d, 0, t.cells[size_t(r)][2]).Width, 3527 - 600 - 69);
    }
}

TEST(TableLayoutTest, NumbersInCellsWithOnlyADecimalTabAlignOnTheirDecimalComma)
{
    for (const bool off : {false, true}) {
        LayoutDoc d;
        d.doc->Header().DecimalTabChar = u',';
        d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
        if (off) d.doc->FormatOptionsEx |= 1u << wpfNoAutoDecTabInTable;
        Table t = MakeTable(d, 4, 1, {u"12,5", u"1234,75", u"7", u"\t3,5"});
        for (auto& row : t.cells) row[0]->AddTab(2880, tkDecimal, 0, 0);  // 1200 pixels from the text's left
        TParagraph* plain = d.Par(u"12,5");
        plain->AddTab(2880, tkDecimal, 0, 0);
        d.Layout();
        // The cell's text starts 7 in; the comma (or the end of a number without one) at 1207.
        const int32_t stop = off ? 7 : 7 + 1200;
        EXPECT_EQ(d.LineOf(t.cells[0][0], 0).TextX + (off ? 0 : 110), stop) << off;
        EXPECT_EQ(d.LineOf(t.cells[1][0], 0).TextX + (off ? 0 : 220), stop) << off;
        EXPECT_EQ(d.LineOf(t.cells[2][0], 0).TextX + (off ? 0 : 55), stop) << off;
        EXPECT_EQ(d.LineOf(t.cells[3][0], 0).TextX, 7);  // a tab of its own does the aligning
        EXPECT_EQ(d.LineOf(plain, 0).TextX, 0);  // outside a table nothing moves
    }
}

// The record of a row itself on a page (a frame record whose paragraph is the row).
TWPVirtPageLine RowRecordOf(LayoutDoc& d, int page, const TParagraph* row)
{
    const TWPVirtPage& p = d.Page(page);
    for (int32_t i = 0; i < p.LineCount; ++i)
        if (p.Lines[size_t(i)].Paragraph == row) return p.Lines[size_t(i)];
    return TWPVirtPageLine();
}

std::string Indicator(int32_t x, int32_t bottom)
{
    // A tenth of an inch at 600 dpi: the square of 60 pixels at the row's bottom left.
    return "Ellipse " + std::to_string(x) + "," + std::to_string(bottom - 60) + "," + std::to_string(x + 60) + "," +
        std::to_string(bottom);
}

TEST(TableLayoutTest, EveryRowHasARecordTheRowIndicatorIsPaintedFrom)
{
    LayoutDoc d;
    ShortPages(d);  // four rows of 133 a page
    Table t = MakeTable(d, 7, 2);
    t.rows[0]->IncludeState(wpps::Header);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    // Each row's record outlines the row: the table's left and width, the row's top and height.
    for (int r = 0; r < 4; ++r) {
        const TWPVirtPageLine l = RowRecordOf(d, 0, t.rows[size_t(r)]);
        EXPECT_EQ(l.Flags, wpvl::Frame) << r;
        EXPECT_EQ(l.X, 783) << r;
        EXPECT_EQ(l.Width, 3527) << r;
        EXPECT_EQ(l.Y, 600 + r * 133) << r;
        EXPECT_EQ(l.Height, 133) << r;
    }
    // The header row repeated on the second page has its record there too, marked repeated.
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[0]).Flags, wpvl::Frame | wpvl::Repeated);
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[4]).Y, 733);
    // The queries for text lines and the hit test pass the row records by.
    EXPECT_NE(d.Page(0).Lines[size_t(d.Page(0).FindLineAt(800, 610, false))].Paragraph, t.rows[0]);
    EXPECT_NE(d.Page(0).Lines[size_t(d.Page(0).FindLineAt(800, 610, true))].Paragraph, t.rows[0]);

    for (int page = 0; page < 2; ++page) {
        TWPVirtPage& p = d.Page(page);
        TRecordingCanvas on(600, 600, {5100, 1800}), off(600, 600, {5100, 1800});
        d.engine->PaintPage(-1, 0, 0, p.WidthPx, p.HeightPx, on, PaintMode(wppShowTableRowIndicator), 600, 600, -1, -1,
                            16, &p);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
        d.engine->PaintPage(-1, 0, 0, p.WidthPx, p.HeightPx, off, 0, 600, 600, -1, -1, 16, &p);
        const std::string log = on.LogText();
        const int rows = 4;  // on page 2: the repeated header row and rows 4 to 6
        for (int r = 0; r < rows; ++r)
            EXPECT_NE(log.find(Indicator(783, 600 + (r + 1) * 133)), std::string::npos) << page << " " << r << log;
        EXPECT_EQ(test::LogLinesStartingWith(on, "Ellipse").size(), size_t(rows));
        EXPECT_TRUE(test::LogLinesStartingWith(off, "Ellipse").empty());
        // Both diagonals come before the circle.
        EXPECT_NE(log.find("MoveTo 783,673\nPen clBlack 0 psSolid\nLineTo 843,733\nMoveTo 843,673\nLineTo 783,733\n"),
                  std::string::npos);
    }
    // The document's option turns the indicator on for the desk.
    const auto window = PaintDeskWithRowIndicator(d);
    EXPECT_NE(window->LogText().find(Indicator(783, 733)), std::string::npos) << window->LogText();
}

TEST(TableLayoutTest, ARowsRecordFollowsItsPartsOverPagesAndItsCutHeight)
{
    LayoutDoc d;
    ShortPages(d);
    Table t = MakeTable(d, 2, 1, {Words(8 * 18, u"abc"), Words(40, u"ab")});  // 8 lines; 2 lines
    t.rows[1]->SetAttr(WPAT::BoxMaxHeight, 240);  // 100 pixels
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    // Four lines on each page (a fifth would pass 1200), each part outlined.
    EXPECT_EQ(RowRecordOf(d, 0, t.rows[0]).Y, 600);
    EXPECT_EQ(RowRecordOf(d, 0, t.rows[0]).Height, 126 + 3 * 119);
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[0]).Y, 600);
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[0]).Height, 4 * 119 + 7);
    // The row cut at its maximum height: its record is cut with it.
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[1]).Y, 600 + 4 * 119 + 7);
    EXPECT_EQ(RowRecordOf(d, 1, t.rows[1]).Height, 100);
}

TEST(TableLayoutTest, BorderedCellsOfARowAllKeepTheirTopPadding)
{
    LayoutDoc d;
    d.Par(u"Tabela");
    Table t = MakeTable(d, 2, 3, {u"a", u"b", u"c", u"d", u"e", u"f"});
    for (auto& row : t.cells)
        for (TParagraph* c : row) {
            c->SetAttr(WPAT::BorderFlags, 15);
            c->SetAttr(WPAT::BorderWidth, 30);  // 13 pixels of padding inside the border
        }
    TParagraph* after = d.Par(u"po");
    after->SetAttr(WPAT::BorderFlags, 15);
    after->SetAttr(WPAT::BorderWidth, 30);
    d.Layout();
    // Every cell's line stands 13 pixels under its row's top, the cell before it having the
    // same borders or not; so does the bordered paragraph after the table.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const TWPVirtPageLine l = d.LineOf(t.cells[size_t(r)][size_t(c)], 0);
            EXPECT_EQ(l.Y, 719 + r * 145) << r << c;
            EXPECT_EQ(l.Height, 132) << r << c;
            EXPECT_EQ(l.SpaceAbove, 13 + 88) << r << c;
        }
    EXPECT_EQ(d.LineOf(after, 0).SpaceAbove, 13 + 88);
}

TEST(TableLayoutTest, AnEditInACellOnALaterPageReformatsFromThatPageAsAFullRunDoes)
{
    // A table over several pages with two header rows and a footer row; the edited row lies
    // on page 3 or later, on a page that begins inside the table.
    // A long cell in a table with automatic widths: the edit below changes the widths of the
    // whole table, so nothing of it is kept.
    enum Case { SameFlow, RowGrows, AfterARowWithABreak, InASplitRow, WidthsChange };
    for (Case k : {SameFlow, RowGrows, AfterARowWithABreak, InASplitRow, WidthsChange}) {
        const bool split = k == InASplitRow || k == WidthsChange;
        LayoutDoc d;
        d.Par(u"przed");
        std::vector<std::u16string> texts;
        for (int r = 0; r < 240; ++r)
            for (int c = 0; c < 3; ++c)
                texts.push_back(split && r == 150 && c == 1 ? Words(900, u"abc") : Words(1 + (r * 7 + c) % 5, u"abc"));
        Table t = MakeTable(d, 240, 3, texts);
        t.rows[0]->IncludeState(wpps::Header);
        t.rows[1]->IncludeState(wpps::Header);
        t.rows[239]->IncludeState(wpps::Footer);
        if (k == AfterARowWithABreak) t.rows[148]->IncludeState(wpps::PageBreak);
        if (k == InASplitRow) t.table->IncludeState(wpps::WidthsFixed);
        d.Par(u"po");
        d.Layout();
        TParagraph* edited = t.cells[split ? 152 : 150][0];
        const int page = TextPageOf(d, edited, 0);
        ASSERT_GE(page, 3) << k;
        ASSERT_EQ(d.Page(page).FirstParagraph, nullptr) << k;  // the page begins inside the table
        // A page that begins with the rest of a split row gives no point to resume at: the run
        // starts at the page before the one the split row begins on, or earlier.
        const int kept = split ? TextPageOf(d, t.cells[150][1], 0) - 2 : page - 1;
        const TWPVirtPage* before = &d.Page(kept);
        edited->InsertText(0, k == RowGrows ? Words(40, u"xyz") : std::u16string(u"xy "), 0);
        d.body->Reformat(page, page + 1);
        const std::string partial = DumpBlockPages(*d.body);
        // Where the flow after the row is unchanged the pages before the edit's page were kept.
        if (k != RowGrows && k != WidthsChange) {
            EXPECT_EQ(&d.Page(kept), before) << k;
        }
        d.engine->ReformatAll(false, false);
        EXPECT_EQ(partial, DumpBlockPages(*d.body)) << k;
    }
}

}  // namespace
}  // namespace ov
