// Tests of the displayed-page table, the arrangement of pages by layout mode and zoom, and the
// desk painted through the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/page_paint_state.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// A laid-out body of n pages, each forced by a page break, with a 96-dpi screen.
void Pages(LayoutDoc& d, int n)
{
    for (int i = 0; i < n; ++i) {
        TParagraph* p = d.Par(u"x");
        if (i > 0) p->IncludeState(wpps::PageBreak);
    }
    d.Layout();
    d.engine->ScreenResolution = 96;
}

TEST(PageTableTest, BuildPageTableConvertsThePagesToScreenPixels)
{
    LayoutDoc d;
    Pages(d, 3);
    ASSERT_EQ(d.engine->BuildPageTable(), 3);
    const TWPDisplayedPage& r = d.engine->DisplayedPages[1];
    // 12240 x 15840 twips at 96 dpi; margins 1880 and 1440 twips.
    EXPECT_EQ(r.WidthPx, 816);
    EXPECT_EQ(r.HeightPx, 1056);
    EXPECT_EQ(r.LeftPx, 125);
    EXPECT_EQ(r.TopPx, 96);
    EXPECT_EQ(r.PageNr, 2);
    EXPECT_EQ(r.Top, 1056);
    // The line of 119 pixels at 600 dpi ends at 719: 115 screen pixels.
    EXPECT_EQ(r.ContentBottom, 115);
    EXPECT_EQ(r.ContentHeight, 19);
    TWPDisplayedPage copy;
    TWPVirtPage* page = nullptr;
    EXPECT_TRUE(d.engine->GetDisplayedPage(2, copy, page));
    EXPECT_EQ(page, &d.Page(2));
    EXPECT_FALSE(d.engine->GetDisplayedPage(3, copy, page));
    EXPECT_EQ(d.engine->GetDisplayedPageTop(1), 1056);
    EXPECT_EQ(d.engine->GetDisplayedPageTop(7), 0);

    // Single-page mode past the last page shows the last one and keeps its index.
    d.engine->SinglePageMode = true;
    d.engine->CurrentPageIndex = 9;
    EXPECT_EQ(d.engine->BuildPageTable(), 1);
    EXPECT_EQ(d.engine->CurrentPageIndex, 2);
    EXPECT_EQ(d.engine->DisplayedPages[0].PageNr, 3);
}

TEST(PageTableTest, RecordsCarryingTheHostsObjectsAreReportedBeforeTheyGo)
{
    LayoutDoc d;
    Pages(d, 3);
    ASSERT_EQ(d.engine->BuildPageTable(), 3);
    int objects[3] = {};
    std::vector<void*> reported;
    int calls = 0;
    d.engine->BeforeDestroyPaintPage = [&](TWPRTFEnginePaint& sender, void*& externRef, void*& watermark) {
        EXPECT_EQ(&sender, d.engine.get());
        ++calls;
        reported.push_back(externRef);
        reported.push_back(watermark);
        externRef = watermark = nullptr;
    };
    auto hang = [&] {
        d.engine->DisplayedPages[0].WatermarkRef = &objects[0];
        d.engine->DisplayedPages[2].ExternPageRef = &objects[2];
        d.engine->DisplayedPages[2].WatermarkRef = &objects[1];
    };
    hang();
    // The same layout keeps the records and what hangs on them.
    d.engine->BuildPageTable();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.engine->DisplayedPages[2].ExternPageRef, &objects[2]);
    const std::vector<void*> both = {nullptr, &objects[0], &objects[2], &objects[1]};
    // Laid out again: every page is new, each record with objects is reported once.
    d.Layout();
    d.engine->BuildPageTable();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, both);
    // One page fewer: the record of the page that went is reported too.
    hang();
    calls = 0;
    reported.clear();
    TParagraph* third = d.Page(2).FirstParagraph;
    ASSERT_NE(third, nullptr);
    third->ExcludeState(wpps::PageBreak);
    third->SetOwnState(wpps::PageBreak, false);
    d.Layout();
    ASSERT_EQ(d.engine->BuildPageTable(), 2);
    EXPECT_EQ(reported, both);
    // The view cleared and the document released report what is left.
    for (const bool release : {false, true}) {
        ASSERT_GE(d.engine->BuildPageTable(), 1);
        d.engine->DisplayedPages[0].ExternPageRef = &objects[0];
        calls = 0;
        if (release)
            d.engine->ReleaseRTFData();
        else
            d.engine->ClearPageBuffers();
        EXPECT_EQ(calls, 1) << release;
    }
    // So does the engine's end.
    LayoutDoc other;
    Pages(other, 1);
    ASSERT_EQ(other.engine->BuildPageTable(), 1);
    other.engine->DisplayedPages[0].WatermarkRef = &objects[1];
    int ended = 0;
    other.engine->BeforeDestroyPaintPage = [&](TWPRTFEnginePaint&, void*&, void*& watermark) {
        EXPECT_EQ(watermark, &objects[1]);
        ++ended;
    };
    other.engine.reset();
    EXPECT_EQ(ended, 1);
}

// Every field of the table, one line a page.
std::string TableDump(const TWPRTFEnginePaint& e)
{
    std::string out;
    for (const TWPDisplayedPage& r : e.DisplayedPages) {
        for (const int64_t v : {int64_t(r.Left), int64_t(r.Top), int64_t(r.Right), int64_t(r.Bottom),
                                int64_t(r.ClipX), int64_t(r.ClipY), int64_t(r.PageNr), int64_t(r.DisplayFlags),
                                int64_t(r.WidthPx), int64_t(r.HeightPx), int64_t(r.LeftPx), int64_t(r.TopPx),
                                int64_t(r.RightPx), int64_t(r.BottomPx), int64_t(r.ContentBottom),
                                int64_t(r.ContentHeight), int64_t(r.Color)})
            out += std::to_string(v) + " ";
        out += "\n";
    }
    return out + "total " + std::to_string(e.TotalContentHeight) + " height " + std::to_string(e.DocumentHeight);
}

// The table made from scratch: what an incremental rebuild must equal.
std::string FreshTableDump(TWPRTFEnginePaint& e)
{
    e.ClearPageBuffers();
    e.BuildPageTable();
    e.ArrangePages();
    return TableDump(e);
}

TEST(PageTableTest, AfterAnEditOnlyThePagesLaidOutAgainAreNewRecords)
{
    for (const int32_t mode : {wplayNormal, wplayPageGap, wplayFullLayout}) {
        LayoutDoc d;
        std::vector<TParagraph*> pars;
        for (int i = 0; i < 200; ++i) pars.push_back(d.Par(test::Words(30 + i % 7, u"tekst")));
        d.Layout();
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = mode;
        d.engine->PageColumns = 2;
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        const size_t count = d.Pages().Pages.size();
        ASSERT_GT(count, 10u);
        const int32_t page = pars[100]->GetPageIndexOfLine(0);
        const uint64_t before = d.Page(page - 3).Serial, after = d.Page(int32_t(count) - 1).Serial;

        // A word typed into the middle: the pages around it are new, the others stay.
        pars[100]->InsertText(2, u"słowo ", 0);
        d.body->Reformat(page - 1, page + 1);
        ASSERT_EQ(d.Pages().Pages.size(), count);
        EXPECT_EQ(d.Page(page - 3).Serial, before) << mode;
        EXPECT_EQ(d.Page(int32_t(count) - 1).Serial, after) << mode;
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        const std::string incremental = TableDump(*d.engine);
        EXPECT_EQ(incremental, FreshTableDump(*d.engine)) << mode;

        // Text that adds pages, and text that takes them away again.
        pars[100]->InsertText(0, test::Words(900, u"dodane"), 0);
        d.body->Reformat(page - 1, page + 1);
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        EXPECT_GT(d.engine->DisplayedPageCount(), int32_t(count)) << mode;
        EXPECT_EQ(TableDump(*d.engine), FreshTableDump(*d.engine)) << mode;
        ASSERT_TRUE(pars[100]->DeleteChars(0, 900 * 7));
        d.body->Reformat(page - 1, page + 1);
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        EXPECT_EQ(TableDump(*d.engine), FreshTableDump(*d.engine)) << mode;

        // A new screen resolution or paper colour renews every record.
        d.engine->ScreenResolution = 120;
        d.engine->PaperColor = clYellow;
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        EXPECT_EQ(d.engine->DisplayedPages[0].WidthPx, 1020) << mode;
        EXPECT_EQ(d.engine->DisplayedPages.back().Color, clYellow) << mode;
        EXPECT_EQ(TableDump(*d.engine), FreshTableDump(*d.engine)) << mode;
    }
}

// A long body laid out in steps, as the editor does, with the table built and arranged after
// each step: the records of the pages a step kept stay, the new ones are placed after them,
// and the table is at every step the one made from scratch. Pages of other sizes and used
// heights turn up along the way, so that the widest or highest page changes between steps.
TEST(PageTableTest, ALayoutInStepsArrangesAsATableMadeFromScratch)
{
    struct Case {
        int32_t mode;
        TWPAutoZoom zoom;
        int32_t columns;
    };
    const Case cases[] = {{wplayNormal, wpAutoZoomOff, 1},
                          {wplayShowManualPageBreaks, wpAutoZoomOff, 1},
                          {wplayPageGap, wpAutoZoomWidth, 1},
                          {wplayExtendedPageGap, wpAutoZoomOff, 1},
                          {wplayShrunkenLayout, wpAutoZoomAdjustColumnCount, 1},
                          {wplayFullLayout, wpAutoZoomOff, 3},
                          {wplayFullLayout, wpAutoZoomFullPage, 2},
                          {wplayLayout, wpAutoZoomAsManyAsPossibleInRow, 1},
                          {wpDualPageView, wpAutoZoomOff, 1},
                          {wpThumbNailView, wpAutoZoomOff, 1}};
    // Paragraphs of varied length, forced breaks after a few of them, and now and then one
    // longer than a page.
    auto fill = [](LayoutDoc& d) {
        for (int i = 0; i < 260; ++i) {
            TParagraph* p = d.Par(test::Words(5 + (i * 13) % 60, u"tekst"));
            if (i % 23 == 7) p->IncludeState(wpps::PageBreak);
            if (i % 101 == 60) p->AppendText(test::Words(700, u"długi"), 0);
        }
    };
    auto setUp = [](LayoutDoc& d, const Case& c) {
        d.engine->SetActiveText(d.body);
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = c.mode;
        d.engine->AutoZoom = c.zoom;
        d.engine->PageColumns = c.columns;
        d.engine->VisibleWidth = 1300;
        d.engine->VisibleHeight = 900;
        d.engine->StepLayoutFromChars = 1;
        d.engine->ReformatAllFirstPages(true, false, 0);
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
    };
    for (const Case& c : cases) {
        const std::string label = "mode " + std::to_string(c.mode) + " zoom " + std::to_string(int(c.zoom));
        // The host's objects on the records say which records were made anew.
        std::vector<void*> gone;
        std::vector<int> marks(10000);
        LayoutDoc d, scratch;
        fill(d);
        fill(scratch);
        setUp(d, c);
        setUp(scratch, c);
        d.engine->BeforeDestroyPaintPage = [&](TWPRTFEnginePaint&, void*&, void*& watermark) {
            gone.push_back(watermark);
        };
        auto mark = [&] {
            for (size_t i = 0; i < d.engine->DisplayedPages.size(); ++i)
                if (!d.engine->DisplayedPages[i].WatermarkRef) d.engine->DisplayedPages[i].WatermarkRef = &marks[i];
        };
        mark();
        int steps = 0;
        for (bool done = false; !done; ++steps) {
            ASSERT_LT(steps, 500) << label;
            const size_t before = d.engine->DisplayedPages.size();
            gone.clear();
            done = d.engine->ContinueLayout(2);
            scratch.engine->ContinueLayout(2);
            const int32_t kept = d.Pages().RunKeptBefore;
            if (!done) {
                EXPECT_GT(kept, 0) << label << " step " << steps;
                EXPECT_LE(gone.size(), before - size_t(kept)) << label << " step " << steps;
            }
            for (size_t i = 0; i < size_t(kept) && i < d.engine->DisplayedPages.size(); ++i)
                ASSERT_EQ(d.engine->DisplayedPages[i].WatermarkRef, &marks[i])
                    << label << " step " << steps << " page " << i;
            mark();
            ASSERT_EQ(TableDump(*d.engine), FreshTableDump(*scratch.engine)) << label << " step " << steps;
            EXPECT_DOUBLE_EQ(d.engine->ZoomFactor, scratch.engine->ZoomFactor) << label << " step " << steps;
            EXPECT_EQ(d.engine->DocumentWidth, scratch.engine->DocumentWidth) << label << " step " << steps;
            EXPECT_EQ(d.engine->PageColumns, scratch.engine->PageColumns) << label << " step " << steps;
        }
        EXPECT_GT(steps, 8) << label;
        EXPECT_FALSE(d.engine->LayoutUnfinished()) << label;
    }
}

// Lines added to and taken from one page between forced breaks: the pages after it stay, the
// page's used height changes. Where the layout mode shows used heights, every later page moves.
TEST(PageTableTest, AnEditThatChangesOnePagesUsedHeightIsArrangedAsAFreshTable)
{
    for (const int32_t mode : {wplayNormal, wplayPageGap, wplayFullLayout, wplayShrunkenLayout}) {
        LayoutDoc d;
        std::vector<TParagraph*> pars;
        for (int i = 0; i < 40; ++i) {
            pars.push_back(d.Par(test::Words(20 + i % 5, u"tekst")));
            if (i % 4 == 0 && i > 0) pars.back()->IncludeState(wpps::PageBreak);
        }
        d.Layout();
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = mode;
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        const size_t count = d.Pages().Pages.size();
        ASSERT_GE(count, 10u);
        for (const char16_t* text : {u"\n\n\n", u"\n", u""}) {
            TParagraph* par = pars[21];
            const int32_t page = par->GetPageIndexOfLine(0);
            const uint64_t last = d.Page(int32_t(count) - 1).Serial;
            if (*text)
                par->InsertText(3, text, 0);
            else
                ASSERT_TRUE(par->DeleteChars(3, 4));
            d.body->Reformat(page, page + 1);
            ASSERT_EQ(d.Pages().Pages.size(), count);
            ASSERT_EQ(d.Page(int32_t(count) - 1).Serial, last) << mode;
            d.engine->BuildPageTable();
            d.engine->ArrangePages();
            const std::string incremental = TableDump(*d.engine);
            EXPECT_EQ(incremental, FreshTableDump(*d.engine)) << mode;
        }
    }
}

TEST(PageTableTest, NormalModeStacksTheUsedHeights)
{
    LayoutDoc d;
    Pages(d, 3);
    d.engine->BuildPageTable();
    const int32_t used[3] = {500, 500, 200};
    for (int i = 0; i < 3; ++i) d.engine->DisplayedPages[size_t(i)].ContentBottom = 96 + used[i];
    d.engine->LayoutMode = wplayNormal;
    std::vector<int32_t> codes;
    d.engine->OnNotify = [&](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam&) { codes.push_back(code); };
    EXPECT_EQ(d.engine->ArrangePages(), 1220);
    EXPECT_EQ(d.engine->DisplayedPages[0].Top, 0);
    EXPECT_EQ(d.engine->DisplayedPages[1].Top, 500);
    EXPECT_EQ(d.engine->DisplayedPages[2].Top, 1000);
    EXPECT_EQ(d.engine->DisplayedPages[2].ClipX, -125);
    EXPECT_EQ(d.engine->DisplayedPages[2].ClipY, -96);
    EXPECT_EQ(codes, (std::vector<int32_t> {1023, 1027}));
}

TEST(PageTableTest, FullLayoutPlacesTwoColumns)
{
    LayoutDoc d;
    Pages(d, 3);
    d.engine->BuildPageTable();
    d.engine->LayoutMode = wplayFullLayout;
    d.engine->PageColumns = 2;
    d.engine->Zooming = 50;
    d.engine->VisibleWidth = 1000;
    d.engine->VisibleHeight = 800;
    d.engine->ArrangePages();
    EXPECT_DOUBLE_EQ(d.engine->ZoomFactor, 0.5);
    EXPECT_EQ(d.engine->DisplayedPages[0].Left, 5);
    EXPECT_EQ(d.engine->DisplayedPages[1].Left, 418);
    EXPECT_EQ(d.engine->DisplayedPages[2].Left, 5);
    // Second row: below the first (528 high) and the gap of 5.
    EXPECT_EQ(d.engine->DisplayedPages[2].Top, 5 + 528 + 5);
}

TEST(PageTableTest, AutomaticZoomAndItsFloor)
{
    LayoutDoc d;
    Pages(d, 1);
    d.engine->BuildPageTable();
    d.engine->LayoutMode = wplayLayout;
    d.engine->AutoZoom = wpAutoZoomWidth;
    d.engine->VisibleWidth = 1000;
    d.engine->VisibleHeight = 700;
    int zoomCalls = 0;
    d.engine->OnZoomChanged = [&](TWPRTFEnginePaint&) { ++zoomCalls; };
    d.engine->ArrangePages();
    EXPECT_DOUBLE_EQ(d.engine->ZoomFactor, 985.0 / 821.0);
    EXPECT_EQ(zoomCalls, 1);
    d.engine->ArrangePages();
    EXPECT_EQ(zoomCalls, 1);  // unchanged: no call
    d.engine->VisibleWidth = 10;
    d.engine->ArrangePages();
    EXPECT_DOUBLE_EQ(d.engine->ZoomFactor, 0.001);
}

TEST(PageTableTest, ThumbnailsOfPagesWithoutWidth)
{
    LayoutDoc d;
    Pages(d, 1);
    d.engine->BuildPageTable();
    d.engine->DisplayedPages[0].WidthPx = 0;
    d.engine->LayoutMode = wpThumbNailView;
    d.engine->VisibleWidth = 50;  // narrower than one thumbnail and W = 0: zoom 1
    d.engine->VisibleHeight = 50;
    d.engine->ArrangePages();
    EXPECT_DOUBLE_EQ(d.engine->ZoomFactor, 1.0);
    EXPECT_EQ(d.engine->DisplayedPages[0].Left, 5);
}

TEST(PageTableTest, TheDeskFramesEveryPageAndWritesPageNumbersInTheGap)
{
    LayoutDoc d;
    Pages(d, 3);
    d.engine->LayoutMode = wplayPageGap;
    d.engine->SetViewOptions(1u << 18);  // page numbers in the gap
    d.engine->VisibleWidth = 900;
    d.engine->VisibleHeight = 4000;
    d.engine->BuildPageTable();
    d.engine->ArrangePages();
    TRecordingCanvas window(96, 96, {900, 4000});
    d.engine->PaintPages(window, 900, 4000, 2);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    const std::string log = window.LogText();
    // Page 3 in bold, right-aligned 7 pixels from the window's edge, 3 below the page.
    const TWPDisplayedPage& r = d.engine->DisplayedPages[2];
    const int32_t width = 3 * 8 + 4 + 8;  // "--- 3" in Tahoma -12 bold on the recording canvas
    const std::string expected =
        "TextOut " + std::to_string(900 - 7 - width) + "," + std::to_string(r.Bottom + 3) + " \"--- 3\"";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("Font \"Tahoma\" -12 bold"), std::string::npos);
    // Numbered from the document's first page number.
    d.doc->Layout.FirstPageNumber = 8;
    TRecordingCanvas numbered(96, 96, {900, 4000});
    d.engine->PaintPages(numbered, 900, 4000, 2);
    EXPECT_NE(numbered.LogText().find(" \"--- 10\""), std::string::npos) << numbered.LogText();
    EXPECT_EQ(numbered.LogText().find(" \"--- 3\""), std::string::npos);
    d.doc->Layout.FirstPageNumber = 1;

    d.engine->LayoutMode = wplayFullLayout;
    d.engine->ArrangePages();
    TRecordingCanvas desk(96, 96, {900, 4000});
    d.engine->PaintPages(desk, 900, 4000, 2);
    int frames = 0;
    for (const auto& line : desk.Log())
        if (line.rfind("Rectangle", 0) == 0) ++frames;
    EXPECT_EQ(frames, 3 + 3);  // a frame and a number box for every page
    EXPECT_NE(desk.LogText().find("FillRect 0,0,900,4000"), std::string::npos);
}

// A paint looks at the pages near the view only, in every arrangement of rows: the pages it
// paints (each writes its number in the gap) are those that meet the painted area.
TEST(PageTableTest, APaintPaintsThePagesThatMeetTheViewAndNoOthers)
{
    LayoutDoc d;
    Pages(d, 30);
    d.engine->SetViewOptions(1u << 18);  // page numbers in the gap
    std::vector<int32_t> painted;
    d.engine->OnGetPageGapText = [&](TWPRTFEnginePaint&, int32_t n) {
        painted.push_back(n);
        return std::to_string(n);
    };
    d.engine->VisibleWidth = 900;
    d.engine->VisibleHeight = 700;
    int seen = 0;
    for (const int32_t mode : {wplayPageGap, wplayExtendedPageGap, wplayFullLayout, wpThumbNailView}) {
        for (const int32_t columns : {1, 3}) {
            d.engine->LayoutMode = mode;
            d.engine->PageColumns = columns;
            d.engine->BuildPageTable();
            const int32_t height = d.engine->ArrangePages();
            for (const int32_t top : {0, 1, height / 3, height / 2 + 7, height - 700, height - 1}) {
                d.engine->TopOffset = top;
                painted.clear();
                TRecordingCanvas window(96, 96, {900, 700});
                d.engine->PaintPages(window, 900, 700, 1 | 2);
                std::vector<int32_t> meeting;
                for (int32_t i = 0; i < d.engine->DisplayedPageCount(); ++i) {
                    const TWPDisplayedPage& r = d.engine->DisplayedPages[size_t(i)];
                    const int32_t t = r.Top - d.engine->CacheTop, b = r.Bottom - d.engine->CacheTop;
                    const int32_t l = r.Left - d.engine->CacheLeft, rt = r.Right - d.engine->CacheLeft;
                    if (rt >= 0 && b >= 0 && l <= 900 && t <= 700) meeting.push_back(i + 1);
                }
                seen += meeting.empty() ? 0 : 1;
                EXPECT_EQ(painted, meeting) << mode << " " << columns << " " << top;
            }
        }
    }
    EXPECT_GE(seen, 40);
}

TEST(PageTableTest, ScrollingInsideTheBufferOnlyCopies)
{
    LayoutDoc d;
    Pages(d, 2);
    d.engine->LayoutMode = wplayFullLayout;
    d.engine->VisibleWidth = 400;
    d.engine->VisibleHeight = 300;
    d.engine->BuildPageTable();
    d.engine->ArrangePages();
    TRecordingCanvas window(96, 96, {400, 300});
    d.engine->PaintPages(window, 400, 300, 0);
    EXPECT_EQ(window.Log().back(), "CopyRect 0,0,400,300 from 0,0,400,300");
    window.ClearLog();
    d.engine->TopOffset = 10;
    d.engine->PaintPages(window, 400, 300, 0);
    EXPECT_EQ(window.LogText(), "CopyRect 0,0,400,300 from 0,10,400,310\n");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(ViewStateTest, OffsetsStayInsideTheDocument)
{
    test::LayoutDoc d;
    d.Par(u"x");
    d.Layout();
    TWPRTFEnginePaint& e = *d.engine;
    std::vector<int32_t> codes;
    e.OnNotify = [&](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam&) { codes.push_back(code); };
    e.DocumentHeight = 1000;
    e.VisibleHeight = 1200;
    e.SetTopOffset(-5);
    EXPECT_EQ(e.TopOffset, 0);
    EXPECT_TRUE(e.TopOffsetClamped);
    e.SetTopOffset(300);
    EXPECT_EQ(e.TopOffset, 0);
    EXPECT_TRUE(e.TopOffsetClamped);
    EXPECT_TRUE(codes.empty());  // nothing changed
    e.VisibleHeight = 400;
    e.SetTopOffset(300);
    EXPECT_EQ(e.TopOffset, 300);
    EXPECT_FALSE(e.TopOffsetClamped);
    EXPECT_EQ(codes, (std::vector<int32_t> {1026, 1027}));
    e.SetViewOptions(1u << 21);  // an endless text area
    e.SetTopOffset(5000);
    EXPECT_EQ(e.TopOffset, 5000);

    e.DocumentWidth = 1000;
    e.VisibleWidth = 600;
    codes.clear();
    e.OnScroll = [](TWPRTFEnginePaint&, bool& veto, bool horizontal) { veto = horizontal; };
    e.SetLeftOffset(900);  // clamped to 400, then vetoed
    EXPECT_EQ(e.LeftOffset, 0);
    EXPECT_EQ(codes, (std::vector<int32_t> {1026, 1027}));
    e.SetZooming(0);
    EXPECT_EQ(e.Zooming, 1);
    e.SetZooming(-10);
    EXPECT_EQ(e.Zooming, 1);
}

TEST(ViewStateTest, HoverDelaySurvivesTheTickCountsWrap)
{
    test::LayoutDoc d;
    TWPRTFEnginePaint& e = *d.engine;
    uint32_t now = 0xFFFFFFF0u;  // 15 ms before the tick count wraps
    e.TickCount = [&] { return now; };
    int a = 0, b = 0;
    e.SetHoverState(2, &a);
    EXPECT_EQ(e.HoverDelayEnd, 0xFFFFFFF0u + 100);
    EXPECT_FALSE(e.HoverDelayElapsed());
    now += 200;  // past the end, across the wrap
    EXPECT_FALSE(e.HoverDelayElapsed());  // still the object the delay started on
    e.SetHoverState(2, &b);
    EXPECT_TRUE(e.HoverDelayElapsed());
    now = 0xFFFFFFF0u + 50;
    EXPECT_FALSE(e.HoverDelayElapsed());
    e.SetHoverState(1, nullptr);
    EXPECT_EQ(e.HoverMode, 0);
    EXPECT_EQ(e.HoverDelayEnd, 0u);
    EXPECT_FALSE(e.HoverDelayElapsed());
}

TEST(ViewStateTest, CurrentPageIsTheFirstVisibleOrTheChosenOne)
{
    test::LayoutDoc d;
    for (int i = 0; i < 3; ++i) {
        TParagraph* p = d.Par(u"x");
        if (i) p->IncludeState(wpps::PageBreak);
    }
    d.Layout();
    TWPRTFEnginePaint& e = *d.engine;
    e.ScreenResolution = 96;
    e.LayoutMode = wplayFullLayout;
    e.VisibleWidth = 900;
    e.VisibleHeight = 500;
    e.BuildPageTable();
    e.ArrangePages();
    EXPECT_EQ(e.CurrentPage(), 0);
    e.SetCurrentPage(2);
    EXPECT_EQ(e.TopOffset, e.DisplayedPages[2].Top);
    EXPECT_EQ(e.CurrentPage(), 2);
    e.SetCurrentPage(99);  // beyond the last: the last
    EXPECT_EQ(e.CurrentPageIndex, 2);
}

}  // namespace
}  // namespace ov
