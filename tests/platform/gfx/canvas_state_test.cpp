// Tests of what every canvas keeps: background coupling, clipping, mapping, saved states and
// text placement.
#include "platform/gfx/canvas.h"

#include <gtest/gtest.h>

#include "platform/gfx/graphics_error.h"
#include "platform/gfx/recording_canvas.h"

namespace ov {
namespace {

// Exercises the state a canvas carries between drawing calls, using a recording canvas that needs
// no real output device. Settings made through the canvas are read back either directly or by
// their effect: a mapping changes where a clip rectangle lands, and the font and alignment change
// where text is placed. Mapping, clip region, colours and bitmaps are also tested on their own,
// without canvas state. Order matters throughout, because a clip is converted when it is set and a
// restore discards what was changed after the save.
TEST(CanvasBackground, FollowsTheBrushUntilSetExplicitly)
{
    TRecordingCanvas canvas;
    canvas.Brush() = {clYellow, bsSolid};
    EXPECT_EQ(canvas.GetBkMode(), OPAQUE);
    EXPECT_EQ(canvas.GetBkColor(), clYellow);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetBkColor(clRed);
    EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(canvas.GetBkColor(), clRed);
    canvas.Brush().Style = bsClear;  // a new brush takes over again
    EXPECT_EQ(canvas.GetBkMode(), TRANSPARENT);
    // Only the style was changed, yet the explicit red is dropped as well: mode and colour return
    // to the brush together.
    EXPECT_EQ(canvas.GetBkColor(), clYellow);
    canvas.Brush() = {clLime, bsSolid};
    EXPECT_EQ(canvas.GetBkMode(), OPAQUE);
    EXPECT_EQ(canvas.GetBkColor(), clLime);
}

TEST(CanvasClip, IntersectAndExcludeWorkInDevicePixels)
{
    TRecordingCanvas canvas(96, 96, {200, 100});
    EXPECT_EQ(canvas.ClipRect(), (TRect {0, 0, 200, 100}));
    canvas.IntersectClipRect({10, 10, 50, 50});
    canvas.IntersectClipRect({30, 0, 100, 40});
    // Each edge takes the tighter limit: left is the larger of 10 and 30, bottom the smaller of 50
    // and 40.
    EXPECT_EQ(canvas.ClipRect(), (TRect {30, 10, 50, 40}));
    canvas.ExcludeClipRect({35, 15, 40, 20});
    const auto& clip = canvas.State().Clip;
    EXPECT_FALSE(clip.Contains({36, 16}));
    EXPECT_TRUE(clip.Contains({34, 16}));
    // Right and bottom edges are exclusive, so x 40 lies just beside the hole and y 20, checked
    // next, just below it.
    EXPECT_TRUE(clip.Contains({40, 19}));
    EXPECT_TRUE(clip.Contains({36, 20}));
    EXPECT_FALSE(clip.Contains({50, 20}));
    canvas.RemoveClip();
    EXPECT_FALSE(canvas.State().Clip.IsClipped());
}

TEST(CanvasClip, ExcludeWithoutClipCutsAHoleOutOfEverything)
{
    TClipRegion region;
    // An unclipped region stands for the whole plane, so cutting from it has to produce pieces
    // that surround the hole.
    region.Exclude({0, 0, 10, 10});
    EXPECT_TRUE(region.IsClipped());
    EXPECT_FALSE(region.Contains({5, 5}));
    EXPECT_TRUE(region.Contains({-5, 5}));
    EXPECT_TRUE(region.Contains({5, 1000}));
    // The pieces never overlap.
    const auto& rects = region.Rects();
    // Each pair is compared once; pieces may share an edge, since the intersection is then empty.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_TRUE(rects[i].Intersect(rects[j]).IsEmpty()) << i << " and " << j;
        }
    }
}

TEST(CanvasClip, ClipRectsFollowTheMappingInForceWhenSet)
{
    TRecordingCanvas canvas(96, 96, {1000, 1000});
    canvas.SetMapMode(mmAnisotropic);
    canvas.SetWindowExt(600, 600);
    canvas.SetViewportExt(96, 96);
    canvas.SetViewportOrg(10, 20);
    canvas.IntersectClipRect({0, 0, 600, 300});
    // Both axes scale by 96/600 and then shift by the origin: 600 becomes 96 + 10 = 106, and 300
    // becomes 48 + 20 = 68.
    EXPECT_EQ(canvas.State().Clip.Bounds(), (TRect {10, 20, 106, 68}));
    EXPECT_EQ(canvas.ClipRect(), (TRect {0, 0, 600, 300}));
}

TEST(CanvasMapping, AnisotropicMappingAndWorldTransformCompose)
{
    TCanvasMapping m;
    EXPECT_EQ(m.LPtoDP(TPoint {7, 9}), (TPoint {7, 9}));
    m.WindowOrg = {100, 0};
    m.ViewportOrg = {5, 5};
    m.WindowExt = {600, 300};
    m.ViewportExt = {96, 96};
    // The extents are already set but have no effect in this mode; only the two origins shift the
    // point.
    EXPECT_EQ(m.LPtoDP(TPoint {700, 300}), (TPoint {700 - 100 + 5, 300 + 5}));  // text mode
    m.MapMode = mmAnisotropic;
    // Horizontally (700 - 100) * 96 / 600 + 5 is 101, and vertically 300 * 96 / 300 + 5 is 101
    // too.
    EXPECT_EQ(m.LPtoDP(TPoint {700, 300}), (TPoint {5 + 96, 5 + 96}));
    EXPECT_EQ(m.DPtoLP(TPoint {101, 101}), (TPoint {700, 300}));
    // A world transform that turns the page by 180 degrees inside a 50 x 50 box.
    TCanvasMapping turned;
    // The last two numbers are the shift, so x becomes 50 - x and y becomes 50 - y.
    turned.World = {-1, 0, 0, -1, 50, 50};
    EXPECT_EQ(turned.LPtoDP(TPoint {10, 0}), (TPoint {40, 50}));
    // The turn swaps the corners: (0,0) goes to (50,50) and (10,20) to (40,30). The result is put
    // back in order, with left below right and top below bottom.
    EXPECT_EQ(turned.LPtoDP(TRect {0, 0, 10, 20}), (TRect {40, 30, 50, 50}));
}

TEST(CanvasMapping, ZeroExtentsAreRefused)
{
    TRecordingCanvas canvas;
    // One zero refuses the whole call, so the valid 5 is not taken either. The extents act as
    // divisors, the window's on the way to device pixels and the viewport's on the way back.
    canvas.SetWindowExt(0, 5);
    canvas.SetViewportExt(5, 0);
    EXPECT_EQ(canvas.Mapping().WindowExt, (TSize {1, 1}));
    EXPECT_EQ(canvas.Mapping().ViewportExt, (TSize {1, 1}));
}

TEST(CanvasSaveRestore, RestoresEveryPartOfTheState)
{
    TRecordingCanvas canvas;
    canvas.Font().Name = "Tahoma";
    canvas.SetTextAlign(TA_BASELINE);
    int32_t first = canvas.SaveDC();
    canvas.Font().Name = "Courier New";
    canvas.Pen().Color = clRed;
    canvas.Brush().Style = bsClear;
    canvas.MoveTo(3, 4);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.IntersectClipRect({0, 0, 5, 5});
    canvas.SetMapMode(mmAnisotropic);
    canvas.SetWorldTransform({2, 0, 0, 2, 0, 0});
    int32_t second = canvas.SaveDC();
    EXPECT_EQ(second, first + 1);
    canvas.Font().Name = "Symbol";
    // A negative number counts back from the newest level, so this undoes only the change to
    // "Symbol" and leaves the first level in place.
    EXPECT_TRUE(canvas.RestoreDC(-1));
    EXPECT_EQ(canvas.Font().Name, "Courier New");
    // A positive number names the level that SaveDC returned.
    EXPECT_TRUE(canvas.RestoreDC(first));
    EXPECT_EQ(canvas.Font().Name, "Tahoma");
    // The pen was never set before the save, so its default must come back as well.
    EXPECT_EQ(canvas.Pen().Color, clBlack);
    EXPECT_EQ(canvas.Brush().Style, bsSolid);
    EXPECT_EQ(canvas.State().PenPos, (TPoint {0, 0}));
    EXPECT_EQ(canvas.GetTextAlign(), TA_BASELINE);
    EXPECT_FALSE(canvas.State().Clip.IsClipped());
    EXPECT_EQ(canvas.Mapping(), TCanvasMapping {});
    // The later level went with the earlier one; nothing is left to restore.
    EXPECT_FALSE(canvas.RestoreDC(second));
    EXPECT_FALSE(canvas.RestoreDC(-1));
    EXPECT_FALSE(canvas.RestoreDC(0));
}

// A canvas that exposes where text would land.
class PlacementCanvas : public TRecordingCanvas {
public:
    using TRecordingCanvas::PlaceText;
};

TEST(CanvasTextPlacement, AlignmentMovesTheReferencePoint)
{
    struct Case {
        uint32_t align;
        double x, baseline;
    };
    // Font height -10: ascent 10, descent 2; "mi" is 9 + 3 = 12 wide.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 100, 60},      {TA_LEFT | TA_BASELINE, 100, 50},  {TA_LEFT | TA_BOTTOM, 100, 48},
        {TA_RIGHT | TA_BASELINE, 88, 50}, {TA_CENTER | TA_BASELINE, 94, 50},
    };
    // With y at 50, top alignment puts the baseline at 50 + 10 = 60 and bottom alignment at 50 - 2
    // = 48. Right alignment moves x by the full width to 88, and centring by half of it to 94. A
    // new canvas for each case keeps settings from carrying over.
    for (const auto& c : cases) {
        PlacementCanvas canvas;
        canvas.Font().Height = -10;
        canvas.SetTextAlign(c.align);
        TTextPlacement p = canvas.PlaceText(100, 50, u"mi", {});
        EXPECT_EQ(p.X, c.x) << "align " << c.align;
        EXPECT_EQ(p.BaselineY, c.baseline) << "align " << c.align;
        EXPECT_EQ(p.Width, 12);
    }
}

TEST(CanvasTextPlacement, GivenAdvancesWinAndShortListsAreCompleted)
{
    PlacementCanvas canvas;
    canvas.Font().Height = -10;
    const int32_t dx[] = {20};
    TTextPlacement p = canvas.PlaceText(0, 0, u"mil", dx);
    // The given 20 replaces the measured 9 of "m"; "i" and "l" have no entry and get their
    // measured 3 each.
    EXPECT_EQ(p.Advances, (std::vector<int32_t> {20, 3, 3}));
    EXPECT_EQ(p.Width, 26);
    TTextPlacement pair = canvas.PlaceText(0, 0, u"\U0001F600i", {});
    // There is one advance for each UTF-16 unit: the first half of the pair carries the whole
    // width and the second gets 0, which keeps indexes in step with the text.
    EXPECT_EQ(pair.Advances, (std::vector<int32_t> {6, 0, 3}));
    EXPECT_EQ(p.Cell(), (TRect {0, 0, 26, 12}));  // top-aligned: the cell hangs from y
}

TEST(Colors, SpecialValuesResolveToPlainColours)
{
    // Red sits in the lowest byte and blue in the third, so the hex digits read blue, green, red.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetRValue(clRed), 255);
    EXPECT_EQ(GetBValue(clBlue), 255);
    EXPECT_EQ(clBtnFace, 0xFF00000Fu);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xF0, 0xF0, 0xF0));
    // A system colour may also be written with 0x80 in the top byte; the same index 0x0F gives the
    // same colour.
    EXPECT_EQ(ColorToRGB(0x8000000Fu), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    // An index without an entry gives black and no error.
    EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack);
    EXPECT_EQ(ColorToRGB(clNone), clWhite);
    // A top byte that marks no special colour is dropped.
    EXPECT_EQ(ColorToRGB(0x02123456u), 0x123456u);
    EXPECT_EQ(TRecordingCanvas().ResolveColor(clHighlight), RGB(0x33, 0x99, 0xFF));
    EXPECT_EQ(ColorToString(clMaroon), "clMaroon");
    EXPECT_EQ(ColorToString(clHighlight), "clHighlight");
    EXPECT_EQ(ColorToString(0x0083DA76u), "$83DA76");
    // The index 99 is 0x63; all eight digits are written here because the top byte is not zero.
    EXPECT_EQ(ColorToString(clSystemColor | 99), "$FF000063");
}

TEST(Bitmaps, SizeIsCheckedAndPixelsOutsideAreIgnored)
{
    TBitmap b(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), clWhite);
    b.SetPixel(2, 1, clRed);
    // The width is 3, so x 3 is the first column outside; the write is ignored, and reading there
    // gives clNone.
    b.SetPixel(3, 1, clRed);
    b.SetPixel(-1, 0, clRed);
    EXPECT_EQ(b.Pixel(2, 1), clRed);
    EXPECT_EQ(b.Pixel(3, 1), clNone);
    EXPECT_THROW(TBitmap(-1, 5), EGraphicsError);
    // The product is 2 to the power 32, which wraps to 0 in 32 bits, so a check made on such a
    // product would let it pass.
    EXPECT_THROW(TBitmap(1 << 16, 1 << 16), EGraphicsError);
}

}  // namespace
}  // namespace ov
