// Tests of the page decorations that PaintPage draws around the text: margin lines, the line
// where a page begins in the view of page breaks, the measuring grid, report band frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/page_paint_state.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// A laid-out body of three pages; the second begins at a page break, the third because the
// second is full.
void ThreePages(LayoutDoc& d)
{
    d.Par(u"x");
    d.Par(u"y")->IncludeState(wpps::PageBreak);
    for (int i = 0; i < 46; ++i) d.Par(u"z");  // 45 lines of 119 fill a text area of 5400
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->BuildPageTable();
}

bool Logged(const TRecordingCanvas& c, const std::string& line)
{
    for (const auto& s : c.Log())
        if (s == line) return true;
    return false;
}

int CountOps(const TRecordingCanvas& c, const std::string& prefix)
{
    int n = 0;
    for (const auto& s : c.Log())
        if (s.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(PageDecorationTest, MarginLinesRunAcrossThePageFromTheTable)
{
    LayoutDoc d;
    ThreePages(d);
    ASSERT_EQ(d.PageCount(), 3);
    TRecordingCanvas c(96, 96, {816, 1056});
    d.engine->PaintPage(0, 0, 0, 0, 0, c, PaintMode(wppShowMargins), 96, 96, -1, -1, 0, nullptr);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    // 816 x 1056 screen pixels with margins 125 and 96.
    for (const char* line : {"MoveTo 125,0", "LineTo 125,1056", "MoveTo 691,0", "LineTo 691,1056", "MoveTo 0,96",
                             "LineTo 816,96", "MoveTo 0,960", "LineTo 816,960"})
        EXPECT_TRUE(Logged(c, line)) << line << "\n" << c.LogText();
    // Not without the mode, and not for a page handed over (a sample or a printed page).
    TRecordingCanvas plain(96, 96, {816, 1056});
    d.engine->PaintPage(0, 0, 0, 0, 0, plain, 0, 96, 96, -1, -1, 0, nullptr);
    EXPECT_FALSE(Logged(plain, "MoveTo 125,0"));
    TRecordingCanvas given(96, 96, {816, 1056});
    d.engine->PaintPage(-1, 0, 0, 816, 1056, given, PaintMode(wppShowMargins), 96, 96, -1, -1, 0, &d.Page(0));
    EXPECT_FALSE(Logged(given, "MoveTo 125,0"));
}

TEST(PageDecorationTest, PageBreakLinesInThePageBreakView)
{
    LayoutDoc d;
    ThreePages(d);
    ASSERT_EQ(d.PageCount(), 3);
    EXPECT_TRUE(d.Page(1).ForcedBreak);
    EXPECT_FALSE(d.Page(2).ForcedBreak);
    d.engine->LayoutMode = wplayShowManualPageBreaks;
    d.engine->OnGetPageGapText = [](TWPRTFEnginePaint&, int32_t n) { return "break " + std::to_string(n); };
    d.engine->SetViewOptions(wpview::ShowPageNRinGap);
    struct Case {
        int index;
        uint16_t options;
        bool line;
    };
    for (const Case k : {Case {0, 8, false}, Case {1, 8, true}, Case {2, 8, true}, Case {1, 0, false}}) {
        TRecordingCanvas c(96, 96, {816, 1056});
        d.engine->PaintPage(k.index, 0, 0, 0, 0, c, PaintMode(wppInPaintDesktop), 96, 96, -1, -1, k.options, nullptr);
        // Along the top margin (600 layout pixels) across the page's 5100.
        EXPECT_EQ(Logged(c, "MoveTo 0,600") && Logged(c, "LineTo 5100,600"), k.line) << k.index << " " << k.options;
        const bool text = c.LogText().find("\"break " + std::to_string(k.index) + "\"") != std::string::npos;
        EXPECT_EQ(text, k.line) << k.index;
    }
    // Blue, dashed where the text asked for the break, dotted where the page was full.
    TRecordingCanvas dashed(96, 96, {816, 1056}), dotted(96, 96, {816, 1056});
    d.engine->PaintPage(1, 0, 0, 0, 0, dashed, PaintMode(wppInPaintDesktop), 96, 96, -1, -1, 8, nullptr);
    d.engine->PaintPage(2, 0, 0, 0, 0, dotted, PaintMode(wppInPaintDesktop), 96, 96, -1, -1, 8, nullptr);
    EXPECT_TRUE(Logged(dashed, "Pen clBlue 1 psDash"));
    EXPECT_TRUE(Logged(dotted, "Pen clBlue 1 psDot"));
    d.engine->EditBoxModes = wpembox::wpemLimitTextWidth;
    TRecordingCanvas full(96, 96, {816, 1056});
    d.engine->PaintPage(2, 0, 0, 0, 0, full, PaintMode(wppInPaintDesktop), 96, 96, -1, -1, 8, nullptr);
    EXPECT_FALSE(Logged(full, "LineTo 5100,600"));  // a full page marks no break in a limited box
    TRecordingCanvas forced(96, 96, {816, 1056});
    d.engine->PaintPage(1, 0, 0, 0, 0, forced, PaintMode(wppInPaintDesktop), 96, 96, -1, -1, 8, nullptr);
    EXPECT_TRUE(Logged(forced, "LineTo 5100,600"));
}

TEST(PageDecorationTest, GridLinesEveryHalfCentimetre)
{
    LayoutDoc d;
    ThreePages(d);
    auto paint = [&](uint32_t modes) {
        auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
        TWPVirtPage& page = d.Page(0);
        d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
        return c;
    };
    // 0.5 cm at 600 dpi: 118.11 pixels; rows 0 to 55 on 6600, columns 0 to 43 on 5100.
    auto rows = paint(PaintMode(wppPaintHGrid));
    EXPECT_TRUE(Logged(*rows, "MoveTo 0,118"));
    EXPECT_TRUE(Logged(*rows, "LineTo 5100,6496"));
    EXPECT_FALSE(Logged(*rows, "LineTo 5100,6614"));
    EXPECT_TRUE(Logged(*rows, "TextOut 0,236 \"2\""));
    auto columns = paint(PaintMode(wppPaintVGrid));
    EXPECT_TRUE(Logged(*columns, "LineTo 5079,6600"));  // 43 x 118.11
    EXPECT_FALSE(Logged(*columns, "TextOut 0,1 \"0\""));
    EXPECT_TRUE(Logged(*columns, "TextOut 118,1 \"1\""));
    EXPECT_EQ(CountOps(*paint(PaintMode(wppPaintHGrid) | PaintMode(wppTextAsBlocks)), "TextOut 0,118"), 0);
    d.engine->GridSpacingY = 0;  // nothing to draw, and no endless loop
    EXPECT_FALSE(Logged(*paint(PaintMode(wppPaintHGrid)), "MoveTo 0,0"));
}

TEST(PageDecorationTest, ReportBandsArePaintedAsFrames)
{
    LayoutDoc d;
    TParagraph* group = d.Par(u"group");
    group->SetParagraphType(wpptGroup);
    TParagraph* data = d.Par(u"data");
    data->SetParagraphType(wpptData);
    d.Par(u"text");
    d.Layout();
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    const std::vector<std::string> log = c->Log();
    auto after = [&](const std::string& line) {
        const auto at = std::find(log.begin(), log.end(), line);
        return at == log.end() ? std::vector<std::string>() : std::vector<std::string>(at, log.end());
    };
    // One screen pixel is 6 layout pixels: the frame leaves one above and two below the line.
    const TWPVirtPageLine g = d.LineOf(group, 0), b = d.LineOf(data, 0);
    const std::string gt = std::to_string(g.Y + 6), gb = std::to_string(g.Y + g.Height - 12);
    // A group band spans the destination less 32 on the right, in its own green.
    const auto groupFrame = after("Brush $83DA76 bsSolid");
    ASSERT_GE(groupFrame.size(), 9u);
    EXPECT_EQ(groupFrame[1], "FillRect 1," + gt + ",5068," + gb);
    EXPECT_EQ(groupFrame[2], "MoveTo 1," + gb);
    EXPECT_EQ(groupFrame[4], "LineTo 1," + gt);
    EXPECT_EQ(groupFrame[8], "LineTo 1," + gb);
    // A data band is its line's width, in the button colour.
    const auto dataFrame = after("Brush clBtnFace bsSolid");
    ASSERT_GE(dataFrame.size(), 2u);
    EXPECT_EQ(dataFrame[1], "FillRect 783," + std::to_string(b.Y + 6) + ",4317," + std::to_string(b.Y + b.Height - 12));
    // The bands' own text is not drawn; the paragraph after them is.
    const std::string text = c->LogText();
    EXPECT_EQ(text.find("\"group\""), std::string::npos);
    EXPECT_EQ(text.find("\"data\""), std::string::npos);
    EXPECT_NE(text.find("\"text\""), std::string::npos);
}

TEST(PageDecorationTest, TheEndOfTheDocumentIsMarkedOnScreen)
{
    LayoutDoc d;
    d.Par(u"a");
    TParagraph* last = d.Par(u"b");
    d.Layout();
    d.engine->LayoutMode = wplayNormal;
    d.engine->SetViewOptions(wpview::NoEndOfDocumentLine);
    auto paint = [&](uint32_t modes) {
        auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
        TWPVirtPage& page = d.Page(0);
        d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
        return c;
    };
    const uint32_t screen = PaintMode(wppInPaintDesktop) | PaintMode(wppShowSymbolsOptional);
    // An inch (600) from the left margin, 10 below the last line.
    const TWPVirtPageLine l = d.LineOf(last, 0);
    const std::string y = std::to_string(l.Y + l.Height + 10);
    auto c = paint(screen);
    EXPECT_TRUE(Logged(*c, "MoveTo 783," + y) && Logged(*c, "LineTo 1383," + y)) << c->LogText();
    EXPECT_EQ(CountOps(*c, "LineTo 1383,"), 1);  // under the last paragraph only
    EXPECT_FALSE(Logged(*paint(PaintMode(wppShowSymbolsOptional)), "LineTo 1383," + y));  // not on paper
    d.engine->LayoutMode = wplayPageGap;
    EXPECT_FALSE(Logged(*paint(screen), "LineTo 1383," + y));  // not between pages
}

}  // namespace
}  // namespace ov
