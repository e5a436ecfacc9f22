// Tests of virtual pages: set-up, line records and their queries, placements, floating images
// with their wrap classes, and the free stretches the line breaker asks for.
#include <gtest/gtest.h>

#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// Builds virtual pages by hand and checks what they store and answer. Most tests create a page,
// call Initialize with a resolution and a page size in twips (1440 to the inch), add line, image
// or block records in pixels, and then query them. Records are identified by the index at which
// they were added, so the order of the Add calls decides the expected results. Many queries also
// write to reference arguments, which the tests therefore preset or reset between calls. Only the
// paint event test takes its page from a real layout run. This helper gives its records a fixed
// box from x 100 to 1100.
TWPVirtPageLine Line(TParagraph* p, int32_t y, int32_t h, uint32_t flags = 0, int32_t lineNr = 0)
{
    TWPVirtPageLine l;
    l.Paragraph = p;
    l.Y = y;
    l.Height = h;
    l.X = 100;
    l.Width = 1000;
    l.Flags = flags;
    l.LineNr = lineNr;
    return l;
}

TEST(VirtPageTest, InitializeConvertsTheSetupAndMakesOneColumn)
{
    TWPVirtPage page(nullptr);
    EXPECT_EQ(page.PageNumber, -1);
    // Twips become pixels as value * 600 / 1440, rounded down: 12240 gives 5100, 15840 gives 6600,
    // and the 1880 margin gives 783 from 783.33.
    page.Initialize(1, 600, 600, 12240, 15840, 1880, 1440, 1880, 1440);
    EXPECT_EQ(page.WidthPx, 5100);
    EXPECT_EQ(page.HeightPx, 6600);
    EXPECT_EQ(page.LeftPx, 783);
    EXPECT_EQ(page.TopPx, 600);
    ASSERT_EQ(page.ColumnCount, 1);
    EXPECT_EQ(page.Columns.size(), 1u);
    EXPECT_EQ(page.Columns[0].X, 783);
    EXPECT_EQ(page.Columns[0].Y, 600);
    // The column is what the converted margins leave: 5100 - 2 * 783 = 3534 wide and 6600 - 2 *
    // 600 = 5400 high.
    EXPECT_EQ(page.Columns[0].Width, 3534);
    EXPECT_EQ(page.Columns[0].Height, 5400);
    EXPECT_EQ(page.ContinuedFrom, INT_MAX);
}

TEST(VirtPageTest, LineRecordsGrowInStepsAndGetLineNeverReadsPastTheCount)
{
    TWPVirtPage page(nullptr);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(page.AddLine(Line(nullptr, i, 1)), i);
    // Lines.size() is the allocation, not the number of records in use. Code that walks the
    // records must stop at LineCount, here 150 of 200.
    EXPECT_EQ(page.Lines.size(), 200u);
    TWPVirtPageLine l;
    EXPECT_TRUE(page.GetLine(149, l));
    EXPECT_EQ(l.Y, 149);
    // Index 150 lies inside the allocation but past the count, while 500 is outside both; each
    // must fail.
    EXPECT_FALSE(page.GetLine(150, l));
    EXPECT_FALSE(page.GetLine(500, l));
    EXPECT_FALSE(page.GetLine(-1, l));
    EXPECT_EQ(page.LineCount, 150);
    page.SetLineCount(300);  // beyond the allocation: nothing changes
    EXPECT_EQ(page.LineCount, 150);
    page.SetLineCount(10);
    EXPECT_EQ(page.LineCount, 10);
    // Record i covers i to i + 1, so records 5 to 9 start at or below the cut and lose their
    // height. They stay in the list with height 0.
    EXPECT_TRUE(page.CutLinesAt(5));
    EXPECT_EQ(page.Lines[4].Height, 1);  // 4 + 1 reaches 5 and keeps its height
    EXPECT_EQ(page.Lines[5].Height, 0);
    EXPECT_EQ(page.Lines[9].Height, 0);
}

TEST(VirtPageTest, QueriesOnAnEmptyPage)
{
    TWPVirtPage page(nullptr);
    page.Initialize(-1, 600, 600, 12240, 15840, 0, 0, 0, 0);
    EXPECT_EQ(page.FirstTextLineIndex(), -1);
    EXPECT_EQ(page.LastTextLineIndex(), -1);
    EXPECT_EQ(page.FindLineAt(10, 10, true), -1);
    // A non-null dummy and a non-zero number make it visible that the failing call resets both
    // outputs. The test never dereferences the pointer.
    TParagraph* par = reinterpret_cast<TParagraph*>(1);
    int32_t nr = 5;
    EXPECT_FALSE(page.GetFirstTextLine(par, nr));
    EXPECT_EQ(par, nullptr);
    EXPECT_EQ(nr, 0);
}

TEST(VirtPageTest, FindLineAtWithAndWithoutAnyX)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"x");
    TWPVirtPage page(d.body);
    page.Initialize(-1, 600, 600, 12240, 15840, 0, 0, 0, 0);
    // The two boxes touch: y 100 to 150 and 150 to 200, both from x 100 to 1100.
    page.AddLine(Line(p, 100, 50, 0, 0));
    page.AddLine(Line(p, 150, 50, 0, 1));
    EXPECT_EQ(page.FindLineAt(200, 120, false), 0);
    EXPECT_EQ(page.FindLineAt(200, 201, true), 1);  // within 600 / 25 below the last line
    EXPECT_EQ(page.FindLineAt(200, 201, false), -1);
    // The flag describes the latest FindLineAt call, here the one at y 201, so it has to be read
    // before the next query.
    EXPECT_TRUE(page.BelowAllLines);
    EXPECT_EQ(page.FindLineAt(50, 120, false), -1);  // left of the line box
    // The comma operator runs the query first, drops its result and then reads the flag. The point
    // at y 90 is above the first line, so the earlier true must be cleared.
    EXPECT_FALSE((page.FindLineAt(200, 90, false), page.BelowAllLines));
    // A repeated record is never an answer, not even the only one under the point.
    TWPVirtPage repeated(d.body);
    repeated.Initialize(-1, 600, 600, 12240, 15840, 0, 0, 0, 0);
    repeated.AddLine(Line(p, 100, 50, wpvl::Repeated));
    EXPECT_EQ(repeated.FindLineAt(200, 120, true), -1);
    EXPECT_EQ(repeated.FindLineAt(200, 120, false), -1);
    EXPECT_EQ(repeated.FirstTextLineIndex(), -1);
    EXPECT_EQ(page.FindLineOfParagraph(p, 1), 1);
    EXPECT_EQ(page.FindLineOfParagraph(p, 7), -1);
}

TEST(VirtPageTest, FloatingImagesArePushedIntoThePage)
{
    for (bool keep : {false, true}) {
        LayoutDoc d;
        // The option constant is a bit number, not a mask, hence the shift.
        if (keep) d.doc->Layout.FormatOptions |= 1u << wpDontAdjustFloatingImagePosition;
        TParagraph* p = d.Par(u"");
        TWPTextObj* obj = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
        obj->SetRelX(2000);  // 833 pixels
        obj->SetWidth(720);  // 300
        obj->SetHeight(480);  // 200
        TWPVirtPage page(d.body);
        // The number has to be set before the image is added, because adding copies it into the
        // object's PlacedPage. Initialize leaves it alone.
        page.PageNumber = 4;
        page.Initialize(-1, 600, 600, 2400, 2400, 0, 0, 0, 0);  // 1000 x 1000 pixels
        const int32_t index = page.AddObjectImage(obj, 17, 40);
        const TWPVirtPageImage* image = page.GetImage(index);
        // At 833 the image would end at 1133, past the page width of 1000, so it is moved to 1000
        // - 300 = 700. With the option set it stays at 833 and sticks out.
        EXPECT_EQ(image->X, keep ? 833 : 700);
        EXPECT_EQ(image->Y, 40);
        EXPECT_EQ(image->Anchor, 17);
        EXPECT_EQ(page.ImageRight, image->X + 300);
        EXPECT_EQ(obj->PlacedPage, 4);
        EXPECT_EQ(page.FindObjectImage(obj), image);
        // The hit area reaches 2 pixels beyond the image's left edge; the third pixel misses.
        EXPECT_EQ(page.FindImageAt(image->X - 2, 40), image);
        EXPECT_EQ(page.FindImageAt(image->X - 3, 40), nullptr);
    }
}

TEST(VirtPageTest, WrapClassesOfFloatingObjects)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"");
    TWPTextObj* obj = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
    obj->Mode |= wpobjmode::RelativeToPar;
    TWPVirtPage page(d.body);
    page.Initialize(-1, 600, 600, 2880, 2880, 0, 0, 0, 0);  // a text width of 1200: q = 100
    struct Case {
        uint8_t wrap;
        int32_t x, width;
        uint8_t flags;
    };
    // Wrap 0 chooses by the room on each side: a side with less than q is closed to text. At x 150
    // and width 970, the right has 1200 - 1120 = 80 and is closed, while the left has 150. The
    // other modes ignore the room: mode 1 gives TextLeft even with nothing free on the left.
    const Case cases[] = {
        {0, 90, 1030, wpwrap::NoText},  // 90 free on the left, 80 on the right
        {0, 150, 970, wpwrap::TextLeft},  // 150 and 80
        {0, 80, 970, wpwrap::TextRight},  // 80 and 150
        {1, 0, 100, wpwrap::TextLeft},
        {2, 0, 100, wpwrap::TextRight},
        {3, 0, 100, 0},
        {4, 0, 100, wpwrap::TextLeft | wpwrap::TextRight},
        {6, 0, 100, wpwrap::NoText},
    };
    for (const Case& c : cases) {
        obj->SetWrap(c.wrap);
        EXPECT_EQ(page.ClassifyImageWrap(*obj, c.x, c.width), c.flags) << int(c.wrap) << " " << c.x;
    }
    obj->Mode |= wpobjmode::TextBox;
    obj->SetWrap(3);
    // The same wrap mode 3 gave 0 above, so this flag comes from the text box bit alone.
    EXPECT_EQ(page.ClassifyImageWrap(*obj, 0, 100), wpwrap::TextBox);
    obj->Mode &= ~(wpobjmode::RelativeToPar | wpobjmode::TextBox);
    obj->SetWrap(6);
    // Wrap 6 gave NoText while the object was relative to its paragraph, so the mode bit outranks
    // the wrap mode.
    EXPECT_EQ(page.ClassifyImageWrap(*obj, 0, 100), 0);  // inline objects are not classified
}

TEST(VirtPageTest, FreeStretchesBesideImages)
{
    TWPVirtPage page(nullptr);
    page.Initialize(-1, 600, 600, 12240, 15840, 0, 0, 0, 0);
    // The image covers x 100 to 400 and y 100 to 300, with text allowed on its right only.
    page.AddImageRect(nullptr, 100, 100, 300, 200, wpwrap::TextRight);
    int32_t x = 0;
    // x goes in as the wished start and comes back as the usable one, so it is reset before each
    // call. The results seen here are 0 for nothing in the way, 3 for a stretch limited by an
    // image and 2 for no room.
    EXPECT_EQ(page.FindFreeLeft(0, x, 3000, 150, 60, 50), 3);
    EXPECT_EQ(x, 424);  // right of the image with a gap of 600 / 25
    x = 0;
    EXPECT_EQ(page.FindFreeLeft(0, x, 3000, 400, 60, 50), 0);  // below it
    EXPECT_EQ(x, 0);
    x = 0;
    // Text could start at 424 at the earliest, which leaves only 440 - 424 = 16 pixels.
    EXPECT_EQ(page.FindFreeLeft(0, x, 440, 150, 60, 50), 2);  // no room right of it
    page.AddImageRect(nullptr, 2000, 100, 300, 200, wpwrap::TextLeft);
    int32_t right = 424;  // the line starts right of the first image
    // This argument enters as the start of the line and returns as its right end, 2000 - 24 =
    // 1976. If no image is in the way it keeps the start value, as the call at y 400 shows.
    EXPECT_EQ(page.FindFreeRight(right, 3000, 150, 50), 3);
    EXPECT_EQ(right, 1976);  // and ends before the second
    right = 424;
    EXPECT_EQ(page.FindFreeRight(right, 3000, 400, 50), 0);
    EXPECT_EQ(right, 424);
    page.AddImageRect(nullptr, 0, 1000, 300, 200, wpwrap::NoText);
    x = 0;
    // A NoText image blocks the whole height it covers, although the space from x 300 to 3000 is
    // empty.
    EXPECT_EQ(page.FindFreeLeft(0, x, 3000, 1100, 60, 50), 2);
}

TEST(VirtPageTest, PlacementsOfHeadersAndFooters)
{
    LayoutDoc d;
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    TWPVirtPage page(d.body);
    EXPECT_EQ(page.AddBlockPlacement({header, 10, 500, 100, 20, 0}), 0);
    // An index outside the list is ignored, and the one placement survives.
    page.DeleteBlockPlacement(5);
    EXPECT_EQ(page.PlacementCount, 1);
    int32_t x = 60, y = 70;
    // The point enters in page coordinates and returns relative to the block: 60 - 10 = 50 and 70
    // - 20 = 50.
    EXPECT_EQ(page.FindBlockAt(x, y), header);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(page.FindBlockOfKind(wpIsHeader, x, y), header);
    EXPECT_EQ(page.FindBlockOfKind(wpIsFooter, x, y), nullptr);
    page.DeleteBlockPlacement(0);
    EXPECT_FALSE(page.GetBlockPosition(header, x, y));
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// Fixture with a table of two rows and two cells, and a page holding one hand-made record per
// cell. The members depend on their order: table and page are initialised from d, so d must be
// declared first.
class TableBorderTest : public ::testing::Test {
protected:
    test::LayoutDoc d;
    TParagraph* table = d.Par(u"");
    TParagraph* rows[2] = {};
    TParagraph* cells[2][2] = {};
    TWPVirtPage page {d.body};

    void SetUp() override
    {
        table->SetParagraphType(wpptTable);
        for (int r = 0; r < 2; ++r) {
            rows[r] = new TParagraph(d.body, d.doc->Props());
            rows[r]->SetParagraphType(wpptRow);
            table->AppendChild(rows[r]);
            for (int c = 0; c < 2; ++c) {
                cells[r][c] = new TParagraph(d.body, d.doc->Props());
                cells[r][c]->IncludeState(wpps::IsCell);
                rows[r]->AppendChild(cells[r][c]);
            }
        }
        page.Initialize(-1, 600, 600, 12240, 15840, 0, 0, 0, 0);
        // Cells of 1000 x 200 pixels from (100, 100).
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                TWPVirtPageLine l;
                l.Paragraph = cells[r][c];
                l.Flags = 0x13;
                l.X = 100 + 1000 * c;
                l.Y = 100 + 200 * r;
                l.Width = 1000;
                l.Height = 200;
                // Records are added row by row, so cell (r, c) has index 2 * r + c. The record
                // numbers expected by the test rely on this.
                page.AddLine(l);
            }
    }
};

TEST_F(TableBorderTest, BordersEdgesAndCornersOfCells)
{
    // At 600 dpi the tolerance is 30 pixels, half of it 15; 17 is added to y for the bottoms.
    struct Case {
        int32_t x, y;
        uint32_t options;
        int32_t code;
        int32_t record;
    };
    // Option bit 1 enables the table's outer edges, 4 the column borders and 8 the row borders.
    // The corner is reported even with options 0. The cells end at x 1100 and 2100 and at y 300
    // and 500, so 2105 is 5 pixels outside the right edge.
    const Case cases[] = {
        {90, 150, 1, wphit::LeftEdge, 0},  // the table's left edge
        {90, 150, 0, 0, -1},  // without table resizing
        {2105, 150, 1, wphit::RightEdge, 1},  // the table's right edge
        {1100, 150, 4, wphit::RowEnd, 0},  // between two cells with column resizing
        {500, 283, 8, wphit::RowBottom, 0},  // the first row's bottom (283 + 17 = 300)
        {500, 483, 8, wphit::RowBottom | wphit::LastRow, 2},
        {500, 95, 8, wphit::TableTop, 0},
        {110, 283, 0, wphit::Corner, 0},
        {500, 150, 15, 0, -1},  // inside a cell
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a miss really writes 0 to the code.
        int32_t code = -1;
        const int32_t record = page.HitTestTableBorder(c.x, c.y, code, true, c.options);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
        EXPECT_EQ(record, c.record) << c.x << "," << c.y;
    }
    TWPVirtPage low(d.body);
    // A twentieth of the resolution would be 1 pixel here, so the minimum of 2 applies: x 99 is 1
    // pixel from the edge at 100 and hits, while 97 is 3 away and misses.
    low.Initialize(-1, 30, 30, 12240, 15840, 0, 0, 0, 0);  // 30 dpi still uses 2 pixels
    low.AddLine(page.Lines[0]);
    int32_t code = 0;
    EXPECT_EQ(low.HitTestTableBorder(99, 150, code, true, 1), 0);
    EXPECT_EQ(low.HitTestTableBorder(97, 150, code, true, 1), -1);
}

TEST(LinePaintEventTest, RunsFollowTheHandlersWishes)
{
    test::LayoutDoc d;
    // The text is long enough to break into two lines, which the expected call list depends on.
    TParagraph* a = d.Par(std::u16string(100, u'a'));
    TParagraph* b = d.Par(std::u16string(100, u'b'));
    TParagraph* c = d.Par(u"c");
    // The layout must run before the page is fetched, since it creates the lines to be painted.
    d.Layout();
    TWPVirtPage& page = d.Page(0);
    std::vector<std::string> calls;
    auto event = [&](void*, TWPRTFEngineBasis* engine, TWPVirtPagePaintParam& p, bool end) {
        EXPECT_EQ(engine, d.engine.get());
        const std::string name = p.FirstParagraph == a ? "A" : p.FirstParagraph == b ? "B" : "C";
        calls.push_back(name + (end ? " end" : " " + std::to_string(p.LineNr)));
        // The request is repeated on each line of the run, yet only one end call follows.
        if (p.FirstParagraph == a && !end) {
            p.EndParagraph = b;  // one run for a and b
            p.WantEndCall = true;
        }
        // The handler receives the line's rectangle already moved by the offsets 10 and 20 passed
        // to FireLinePaintEvent.
        EXPECT_EQ(p.LineRect.Left, p.Line.X + 10);
        EXPECT_EQ(p.LineRect.Top, p.Line.Y + 20);
    };
    page.FireLinePaintEvent(nullptr, d.engine.get(), event, false, 0, nullptr, 10, 20, false);
    // The second "A 0", "A 1" are the lines of b: FirstParagraph stays a throughout the run while
    // the line number restarts. The end call comes after all line calls, even that of c, and c
    // gets none because it did not ask.
    EXPECT_EQ(calls, (std::vector<std::string> {"A 0", "A 1", "A 0", "A 1", "C 0", "A end"}));
    calls.clear();
    page.FireLinePaintEvent(nullptr, d.engine.get(), event, false, 0, nullptr, 10, 20, true);  // no box lines
    EXPECT_TRUE(calls.empty());
    (void)c;
}

}  // namespace
}  // namespace ov
