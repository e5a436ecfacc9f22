// Tests of the recording canvas: its fixed metrics and its call log.
#include "platform/gfx/recording_canvas.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/gfx/graphics_error.h"

namespace ov {
namespace {

struct MetricCase {
    int32_t height;
    TFontStyles style;
    // The ninth value is 1 only for the italic font, and the tenth is the character set.
    TTextMetric expected;  // height, ascent, descent, internal, external, ave, max, weight
};

TEST(RecordingCanvasMetrics, FollowTheDocumentedRules)
{
    // A negative height is the size of the letters without internal leading: -20 gives ascent 20
    // and descent 4, so a cell of 24. A positive height is the whole cell, so 24 gives the same
    // metrics as -20. Height 0 stands for a default whose ascent is 12.
    const MetricCase cases[] = {
        {-10, 0, {12, 10, 2, 2, 1, 6, 9, 400, 0, ANSI_CHARSET}},
        {-20, 0, {24, 20, 4, 4, 2, 12, 18, 400, 0, ANSI_CHARSET}},
        {-20, fsBold, {24, 20, 4, 4, 2, 13, 20, 700, 0, ANSI_CHARSET}},
        {-16, fsItalic, {19, 16, 3, 3, 1, 10, 14, 400, 1, ANSI_CHARSET}},
        {24, 0, {24, 20, 4, 4, 2, 12, 18, 400, 0, ANSI_CHARSET}},
        {0, 0, {14, 12, 2, 2, 1, 7, 11, 400, 0, ANSI_CHARSET}},
    };
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        canvas.Font().Height = c.height;
        canvas.Font().Style = c.style;
        TTextMetric m;
        ASSERT_TRUE(canvas.GetTextMetrics(m));
        EXPECT_EQ(m, c.expected) << "height " << c.height << " style " << int(c.style);
        EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
    }
}

TEST(RecordingCanvasMetrics, CharsetIsReportedAsAFontWould)
{
    TRecordingCanvas canvas;
    TTextMetric m;
    canvas.Font().Charset = EASTEUROPE_CHARSET;
    canvas.GetTextMetrics(m);
    EXPECT_EQ(m.tmCharSet, EASTEUROPE_CHARSET);
    // Charset is still EASTEUROPE_CHARSET here, so the symbol font's name has to win over it, even
    // when written in lower case.
    canvas.Font().Name = "wingdings";
    canvas.GetTextMetrics(m);
    EXPECT_EQ(m.tmCharSet, SYMBOL_CHARSET);
}

TEST(RecordingCanvasMetrics, WidthsVaryByCharacterClass)
{
    TRecordingCanvas canvas;
    canvas.Font().Height = -20;
    const std::u16string text = u"il.mW aż\t\u0085";
    // At height -20 a narrow character takes 6, a wide one 18 and others 12, which is 30, 90 and
    // 60 percent of 20. Control characters, here the tab and U+0085, take nothing.
    std::array<int32_t, 10> expected = {6, 6, 6, 18, 18, 6, 12, 12, 0, 0};
    for (size_t i = 0; i < text.size(); ++i) {
        // No expected width is -1, so a call that succeeds without writing a width still fails the
        // comparison.
        int32_t w = -1;
        ASSERT_TRUE(canvas.GetCharWidth(text[i], text[i], std::span<int32_t>(&w, 1)));
        EXPECT_EQ(w, expected[i]) << "character " << i;
    }
    std::array<int32_t, 3> range {};
    // Both ends of the range are included: k, l and m need three places, which is why the span of
    // two below is refused.
    ASSERT_TRUE(canvas.GetCharWidth(u'k', u'm', range));
    EXPECT_EQ(range, (std::array<int32_t, 3> {12, 6, 18}));
    EXPECT_FALSE(canvas.GetCharWidth(u'k', u'm', std::span<int32_t>(range.data(), 2)));
}

TEST(RecordingCanvasMetrics, ExtentIsTheSumOfTheAdvances)
{
    TRecordingCanvas canvas;
    canvas.Font().Height = -10;
    // W is 9 wide, i and l are 3 each, which makes 15; the 12 is the line height.
    EXPECT_EQ(canvas.GetTextExtentPoint(u"Wil"), (TSize {15, 12}));
    // Six letters of 6 each; the accented ones are as wide as plain ones.
    EXPECT_EQ(canvas.TextWidth(u"Zażółć"), 36);
    EXPECT_EQ(canvas.TextWidth(u"a\U0001F600b"), 18);  // the pair counts once
    canvas.Font().Style = fsBold;
    // Bold widens each m from 9 to 10, so the sum is 30 and not 27.
    EXPECT_EQ(canvas.TextWidth(u"mmm"), 30);
}

TEST(RecordingCanvasMetrics, SizeConvertsThroughTheCanvasResolution)
{
    TRecordingCanvas canvas(600, 600);
    canvas.Font().SetSize(12);
    // 12 points at 600 pixels per inch are 12 * 600 / 72 = 100 pixels, negative because a point
    // size measures the letters and not the cell.
    EXPECT_EQ(canvas.Font().Height, -100);
    EXPECT_EQ(canvas.Font().Size(), 12);
}

TEST(RecordingCanvasLog, DrawingCallsAreLoggedWithTheObjectsTheyUse)
{
    TRecordingCanvas canvas;
    canvas.Pen().Color = clRed;
    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 2);
    canvas.LineTo(30, 40);  // same pen: no second pen line
    canvas.Brush().Style = bsClear;
    // A rectangle uses pen and brush, but only the brush has changed since the last line was
    // drawn, so only a Brush line precedes it.
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Pen().Style = psDot;
    // Two changes to the pen before the next drawing call give a single Pen line. The mode is
    // named there and not in the earlier Pen line.
    canvas.Pen().Mode = pmXor;
    const TPoint triangle[] = {{0, 0}, {10, 0}, {5, 5}};
    canvas.Polygon(triangle);
    canvas.Brush() = {clBtnFace, bsSolid};
    canvas.FillRect({1, 2, 3, 4});
    canvas.SetPixel(5, 6, clBlue);
    canvas.InvertRect({0, 0, 5, 5});
    canvas.StretchDraw({0, 0, 20, 20}, TBitmap(10, 10));
    const uint8_t marker[30] = {};
    canvas.GdiComment(marker);
    // Pen and Brush lines appear just before the first call that draws with the changed object,
    // not where the property is set. MoveTo therefore comes before the red pen, and SetPixel,
    // InvertRect and StretchDraw bring no such line.
    EXPECT_EQ(canvas.LogText(),
              "MoveTo 1,2\n"
              "Pen clRed 1 psSolid\n"
              "LineTo 30,2\n"
              "LineTo 30,40\n"
              "Brush clWhite bsClear\n"
              "Rectangle 0,0,10,10\n"
              "Pen clRed 1 psDot pmXor\n"
              "Polygon 0,0 10,0 5,5\n"
              "Brush clBtnFace bsSolid\n"
              "FillRect 1,2,3,4\n"
              "SetPixel 5,6 clBlue\n"
              "InvertRect 0,0,5,5\n"
              "StretchDraw 0,0,20,20 10x10\n"
              "GdiComment 30 bytes\n");
}

TEST(RecordingCanvasLog, TextCallsShowFontTextAndAdvances)
{
    TRecordingCanvas canvas;
    canvas.Font().Name = "Times New Roman";
    canvas.Font().Height = -16;
    canvas.Font().Style = fsBold | fsItalic;
    canvas.Font().Color = clNavy;
    canvas.SetTextAlign(TA_BASELINE | TA_RIGHT);
    // The quotes inside the text are logged with a backslash, so the end of the text stays
    // recognisable.
    canvas.TextOut(10, 20, u"Zażółć \"x\"");
    const TRect box {0, 0, 100, 20};
    const int32_t dx[] = {7, 8};
    canvas.ExtTextOut(5, 6, ETO_OPAQUE | ETO_CLIPPED, &box, u"ab", dx);
    // Dropping bold and italic changes the font, so a new Font line comes before the next text.
    // Absent styles, options and rectangle are each logged as a dash.
    canvas.Font().Style = 0;
    canvas.ExtTextOut(5, 6, 0, nullptr, u"c", {});
    // The log names the horizontal alignment before the vertical one, whatever the order of the
    // flags in the call.
    EXPECT_EQ(canvas.LogText(),
              "SetTextAlign right|baseline\n"
              "Font \"Times New Roman\" -16 bold|italic charset 1 clNavy\n"
              "TextOut 10,20 \"Zażółć \\\"x\\\"\"\n"
              "ExtTextOut 5,6 opaque|clipped 0,0,100,20 \"ab\" [7,8]\n"
              "Font \"Times New Roman\" -16 - charset 1 clNavy\n"
              "ExtTextOut 5,6 - - \"c\" []\n");
}

TEST(RecordingCanvasLog, StateCallsAreLoggedAndRestoreBringsObjectsBack)
{
    TRecordingCanvas canvas;
    canvas.SetMapMode(mmAnisotropic);
    canvas.SetWindowExt(600, 600);
    canvas.SetViewportExt(96, 96);
    canvas.SetBkMode(TRANSPARENT);
    canvas.IntersectClipRect({0, 0, 600, 300});
    // The level returned by SaveDC is the one handed to RestoreDC; the first save gives 1.
    int32_t level = canvas.SaveDC();
    canvas.Pen().Width = 5;
    canvas.LineTo(1, 1);
    canvas.RestoreDC(level);
    // Restoring has put the pen's width back from 5 to 1. That differs from the pen last logged,
    // so a Pen line appears again.
    canvas.LineTo(2, 2);
    EXPECT_EQ(canvas.LogText(),
              "SetMapMode anisotropic\n"
              "SetWindowExt 600,600\n"
              "SetViewportExt 96,96\n"
              "SetBkMode transparent\n"
              "IntersectClipRect 0,0,600,300\n"
              "SaveDC 1\n"
              "Pen clBlack 5 psSolid\n"
              "LineTo 1,1\n"
              "RestoreDC 1\n"
              "Pen clBlack 1 psSolid\n"
              "LineTo 2,2\n");
}

TEST(RecordingCanvasLog, DrawTextPlacesOneLineInARectangle)
{
    struct Case {
        uint32_t flags;
        const char* expected;
    };
    // Height -10: tmHeight 12; "Wil" is 15 wide; the rectangle is 40 x 30.
    const Case cases[] = {
        {DT_LEFT | DT_TOP, "ExtTextOut 10,20 clipped 10,20,50,50 \"Wil\" []"},
        {DT_CENTER | DT_VCENTER, "ExtTextOut 22,29 clipped 10,20,50,50 \"Wil\" []"},
        {DT_RIGHT | DT_BOTTOM | DT_NOCLIP, "ExtTextOut 35,38 - 10,20,50,50 \"Wil\" []"},
    };
    // Centred, the text starts at 10 + (40 - 15) / 2 = 22, rounded down, and 20 + (30 - 12) / 2 =
    // 29. At the right and bottom it starts at 50 - 15 = 35 and 50 - 12 = 38. DT_NOCLIP only
    // removes the clipped option; the rectangle is still logged.
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        canvas.Font().Height = -10;
        // The result is the height of the line, not the position of its bottom.
        EXPECT_EQ(canvas.DrawText({10, 20, 50, 50}, u"Wil", c.flags), 12);
        // The first entry is the Font line, so the text call is the second.
        ASSERT_EQ(canvas.Log().size(), 2u);
        EXPECT_EQ(canvas.Log()[1], c.expected);
    }
}

TEST(RecordingCanvasLog, DrawTextShortensWithAnEllipsisAndKeepsTheAlignment)
{
    TRecordingCanvas canvas;
    canvas.Font().Height = -10;
    canvas.SetTextAlign(TA_BASELINE);
    // Without this the log would begin with the SetTextAlign call made by the test itself.
    canvas.ClearLog();
    // "..." is 9 wide: in 30 units there is room for "Zaż" (18) and not for "Zażó" (24).
    canvas.DrawText({0, 0, 30, 12}, u"Zażółć", DT_END_ELLIPSIS | DT_SINGLELINE);
    // DrawText computes the top left corner of the text, so it switches to left and top alignment
    // for the output and then puts the caller's baseline back.
    EXPECT_EQ(canvas.LogText(),
              "SetTextAlign left|top\n"
              "Font \"Arial\" -10 - charset 1 clWindowText\n"
              "ExtTextOut 0,0 clipped 0,0,30,12 \"Zaż...\" []\n"
              "SetTextAlign left|baseline\n");
    canvas.ClearLog();
    canvas.DrawText({0, 0, 30, 12}, u"Zaż", DT_END_ELLIPSIS);  // fits: unchanged
    // The alignment and the font are logged first again, since clearing also forgets the font
    // already reported; the text is therefore entry 2.
    EXPECT_EQ(canvas.Log()[2], "ExtTextOut 0,0 clipped 0,0,30,12 \"Zaż\" []");
}

TEST(RecordingCanvasLog, BuffersKeepTheirOwnLog)
{
    TRecordingCanvas canvas(120, 120);
    std::unique_ptr<TCanvas> buffer = canvas.CreateBuffer({100, 50});
    buffer->FillRect({0, 0, 10, 10});
    canvas.CopyRect({0, 0, 10, 10}, *buffer, {5, 5, 15, 15});
    // The fill made in the buffer must not show up here: the canvas logs just its own calls.
    EXPECT_EQ(canvas.LogText(), "CreateBuffer 100x50\nCopyRect 0,0,10,10 from 5,5,15,15\n");
    // A cast to a reference throws when the buffer is of another class, so the checks below cannot
    // run on a wrong object.
    auto& recorded = dynamic_cast<TRecordingCanvas&>(*buffer);
    EXPECT_EQ(recorded.LogText(), "Brush clWhite bsSolid\nFillRect 0,0,10,10\n");
    EXPECT_EQ(recorded.DeviceSize(), (TSize {100, 50}));
    EXPECT_EQ(recorded.PixelsPerInchY(), 120);
    // This asks for 2^40 pixels, which must be refused with an error.
    EXPECT_THROW(canvas.CreateBuffer({1 << 20, 1 << 20}), EGraphicsError);
}

TEST(RecordingCanvasLog, ClearLogForgetsWhatWasSaid)
{
    TRecordingCanvas canvas;
    canvas.LineTo(1, 1);
    canvas.ClearLog();
    canvas.LineTo(2, 2);
    // The pen has not changed, yet its line is repeated: after ClearLog the log can be read
    // without what came before.
    EXPECT_EQ(canvas.LogText(), "Pen clBlack 1 psSolid\nLineTo 2,2\n");
}

}  // namespace
}  // namespace ov
