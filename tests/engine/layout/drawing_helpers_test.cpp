// Tests of the drawing helpers on the recording canvas: border widths and line styles, frames,
// patterned lines, gradients, grey backgrounds, tiled graphics and marker records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/layout/drawing_helpers.h"
#include "engine/model/gdi_comments.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/recording_canvas.h"
#include "layout_test_support.h"

namespace ov {
namespace {

int Count(const TRecordingCanvas& c, const std::string& prefix)
{
    return int(
        std::count_if(c.Log().begin(), c.Log().end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

TEST(DrawingHelpersTest, BorderMinWidth)
{
    EXPECT_EQ(BorderMinWidth(1, 50), 0);
    EXPECT_EQ(BorderMinWidth(2, 50), 120);
    EXPECT_EQ(BorderMinWidth(2, 200), 200);
    EXPECT_EQ(BorderMinWidth(30, 5), 5);
    EXPECT_EQ(BorderMinWidth(0, 5), 5);  // outside 2..28: as it is
    EXPECT_EQ(BorderMinWidth(22, 10), 220);
}

TEST(DrawingHelpersTest, SingleLineIsAHairlineBelowSixteenTwipsAndABandAbove)
{
    TRecordingCanvas c(1440, 1440);
    DrawBorderSide(c, 0, 10, false, false, false, false, wpBorderSideTop, 100, 200, 50, 10, clRed, 1440, 1440);
    EXPECT_EQ(test::LogLinesStartingWith(c, "MoveTo"), std::vector<std::string> {"MoveTo 10,50"});
    EXPECT_EQ(test::LogLinesStartingWith(c, "LineTo"), std::vector<std::string> {"LineTo 210,50"});
    EXPECT_EQ(Count(c, "Pen clRed 0 psSolid"), 1);
    EXPECT_EQ(Count(c, "FillRect"), 0);

    c.ClearLog();
    DrawBorderSide(c, 5, 10, false, false, false, false, wpBorderSideLeft, 100, 200, 50, 10, clRed, 1440, 1440);
    EXPECT_EQ(Count(c, "Pen clRed 0 psDot"), 1);

    // 20 twips at 720 dpi: MulDiv(20, 720, 1440) = 10 units at the top edge.
    TRecordingCanvas d(720, 720);
    DrawBorderSide(d, 0, 20, false, false, false, false, wpBorderSideTop, 100, 200, 50, 10, clRed, 720, 720);
    EXPECT_EQ(test::LogLinesStartingWith(d, "FillRect"), std::vector<std::string> {"FillRect 10,50,210,60"});
    EXPECT_EQ(d.Brush().Color, clWhite);  // restored
}

TEST(DrawingHelpersTest, DoubleLineMeetsItsJoinedNeighbour)
{
    // Type 2 of 120 twips at 1440 dpi: a band of 120, T3 = 40: two lines of 40 with 40 between.
    TRecordingCanvas c(1440, 1440);
    DrawBorderSide(c, 2, 120, false, false, false, true, wpBorderSideTop, 1000, 2000, 0, 0, clBlack, 1440, 1440);
    // Outer line at the top over the whole side, inner line starting T3 + T3 = 80 to the right.
    EXPECT_EQ(test::LogLinesStartingWith(c, "FillRect"),
              (std::vector<std::string> {"FillRect 0,0,2000,40", "FillRect 80,80,2000,120"}));

    c.ClearLog();
    // The right side: its first (left) line is the inner one, shortened at both joined ends.
    DrawBorderSide(c, 2, 120, true, false, true, false, wpBorderSideRight, 1000, 2000, 0, 0, clBlack, 1440, 1440);
    EXPECT_EQ(test::LogLinesStartingWith(c, "FillRect"),
              (std::vector<std::string> {"FillRect 1880,80,1920,920", "FillRect 1960,0,2000,1000"}));
}

TEST(DrawingHelpersTest, ThickThinAndNoLineTypes)
{
    TRecordingCanvas c(1440, 1440);
    DrawBorderSide(c, 1, 500, false, false, false, false, wpBorderSideTop, 100, 100, 0, 0, clBlack, 1440, 1440);
    EXPECT_TRUE(c.Log().empty());
    // Type 14 of 150: T3 = 50, T5 = 30, A = 150 - 60 = 90.
    DrawBorderSide(c, 14, 150, false, false, false, false, wpBorderSideLeft, 1000, 1000, 0, 0, clBlack, 1440, 1440);
    EXPECT_EQ(test::LogLinesStartingWith(c, "FillRect"),
              (std::vector<std::string> {"FillRect 0,0,50,1000", "FillRect 140,0,170,1000"}));
}

TEST(DrawingHelpersTest, ObjectFrameAndRectangle)
{
    TRecordingCanvas c(720, 720);
    // Bits 2 and 4: pen 3/72 of 720 = 30; outside: D = 15.
    DrawObjectFrame(c, 100, 100, true, clBlue, 720, 6, 50, 80);
    EXPECT_EQ(test::LogLinesStartingWith(c, "Rectangle"), std::vector<std::string> {"Rectangle 85,85,194,164"});
    EXPECT_EQ(Count(c, "Pen clBlue 30"), 1);
    EXPECT_EQ(c.Pen().Width, 0);
    c.ClearLog();
    FrameRectangle(c, 1, 2, clRed, 3, 10, 20);
    EXPECT_EQ(test::LogLinesStartingWith(c, "Rectangle"), std::vector<std::string> {"Rectangle 1,2,21,12"});
    EXPECT_EQ(Count(c, "Brush clWhite bsClear"), 1);
    EXPECT_EQ(c.Brush().Style, bsSolid);
}

TEST(DrawingHelpersTest, PatternLineStepsByUnits)
{
    TRecordingCanvas c;
    // Step 40, pattern 8: U = 5, 20 steps over 100 units; dots at every step.
    DrawPatternLine(c, 40, {0, 0}, 1, 8, {100, 0});
    EXPECT_EQ(Count(c, "MoveTo"), 20);
    EXPECT_EQ(test::LogLinesStartingWith(c, "MoveTo").back(), "MoveTo 95,0");
    c.ClearLog();
    // Dashes of one step with a gap of one step: 10 dashes.
    DrawPatternLine(c, 40, {0, 0}, 0, 8, {100, 0});
    EXPECT_EQ(Count(c, "LineTo"), 10);
    EXPECT_EQ(test::LogLinesStartingWith(c, "LineTo")[1], "LineTo 15,0");
    c.ClearLog();
    // A diagonal moves U along the line: (0,0) to (30,40) is 50 long, 10 steps of (3,4).
    DrawPatternLine(c, 10, {0, 0}, 1, 2, {30, 40});
    EXPECT_EQ(Count(c, "MoveTo"), 10);
    EXPECT_EQ(test::LogLinesStartingWith(c, "MoveTo")[1], "MoveTo 3,4");
    c.ClearLog();
    DrawPatternLine(c, 10, {5, 5}, 1, 0, {5, 5});  // no length, no pattern: nothing
    EXPECT_TRUE(c.Log().empty());
}

TEST(DrawingHelpersTest, GradientAndGreyBands)
{
    TRecordingCanvas c;
    GradientFillRect(c, {0, 0, 4, 10}, 0x000000, true, 0x0000FF);
    // Red channel 0 + 255 * i / 4: 0, 63, 127, 191.
    EXPECT_EQ(Count(c, "FillRect"), 4);
    EXPECT_EQ(test::LogLinesStartingWith(c, "Brush").back(), "Brush $0000BF bsSolid");

    c.ClearLog();
    DrawBackground(c, {0, 0, 100, 64}, 64, false, false, nullptr, false, clWhite, false);
    const auto brushes = test::LogLinesStartingWith(c, "Brush");
    ASSERT_EQ(Count(c, "FillRect"), 64);
    EXPECT_EQ(brushes.front(), "Brush clSilver bsSolid");  // 192
    EXPECT_EQ(brushes.back(), "Brush $818181 bsSolid");  // 129
    c.ClearLog();
    DrawBackground(c, {0, 0, 100, 64}, 64, false, false, nullptr, false, clWhite, true);
    EXPECT_EQ(test::LogLinesStartingWith(c, "Brush").front(), "Brush clGray bsSolid");  // reverse: 192 - 64
}

TEST(DrawingHelpersTest, TiledGraphicCoversTheRectangleAndEmptyOnesDrawNothing)
{
    TBitmapGraphic g;
    g.Assign(TRasterImage(10, 8));
    TRecordingCanvas c;
    DrawGraphicTiled(c, {0, 0, 25, 16}, &g, 1.0);
    EXPECT_EQ(Count(c, "StretchDraw"), 3 * 2);
    c.ClearLog();
    DrawGraphicTiled(c, {0, 0, 25, 16}, &g, 2.0);  // copies of 20 x 16
    EXPECT_EQ(Count(c, "StretchDraw"), 2);
    c.ClearLog();
    DrawGraphicTiled(c, {0, 0, 25, 16}, &g, 0.01);  // a copy under one unit
    DrawGraphicTiled(c, {0, 0, 25, 16}, nullptr, 1.0);
    TBitmapGraphic empty;
    DrawGraphicTiled(c, {0, 0, 25, 16}, &empty, 1.0);
    DrawBackground(c, {0, 0, 25, 16}, 64, false, false, &empty, true, clWhite, false);
    EXPECT_TRUE(c.Log().empty());
    // Tiles aligned to the origin: a rectangle from 5 starts with the right half of a tile.
    DrawBackground(c, {5, 0, 25, 8}, 0, false, false, &g, true, clWhite, false);
    EXPECT_EQ(test::LogLinesStartingWith(c, "StretchDraw").front().substr(0, 22), "StretchDraw 5,0,10,8 5");
}

TEST(DrawingHelpersTest, MarkerRecords)
{
    TRecordingCanvas c;
    AddGdiCommentText(c, 604, {1, 2, 3, 4}, "\"x\"");
    ASSERT_EQ(c.Comments().size(), 1u);
    const auto& r = c.Comments()[0];
    ASSERT_EQ(r.size(), 30u);
    EXPECT_EQ(r[0] | r[1] << 8, 604);
    EXPECT_EQ(r[4] | r[5] << 8 | r[6] << 16 | r[7] << 24, 120269);
    EXPECT_EQ(r[8], 1);
    EXPECT_EQ(r[20], 4);
    EXPECT_EQ(r[24], 2);  // text length + 1
    EXPECT_EQ(r[28], 'x');
    EXPECT_EQ(r[29], 0);
    const uint8_t bytes[3] = {7, 8, 9};
    AddGdiCommentData(c, 5, {}, bytes);
    ASSERT_EQ(c.Comments()[1].size(), 31u);
    EXPECT_EQ(c.Comments()[1][24], 3);
    EXPECT_EQ(c.Comments()[1][30], 9);
}

}  // namespace
}  // namespace ov
