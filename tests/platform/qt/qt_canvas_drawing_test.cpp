// Tests of shapes, pens, clipping, mapping and saved states on the Qt canvas, and of its
// PDF and widget targets.
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/gfx/graphics_error.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

using test::InkBox;
using test::IsInk;
using test::IsWhite;
using test::WhiteImage;

// Each test starts with a fresh white image. Most paint in an inner block, so the canvas is
// destroyed and has finished with image_ before the pixels are read.
class QtCanvasDrawing : public ::testing::Test {
protected:
    // image_ is built before this runs, which is fine because a QImage needs no application
    // object; fonts and widgets do.
    void SetUp() override { test::EnsureApplication(); }
    QImage image_ = WhiteImage(100, 100);
};

TEST_F(QtCanvasDrawing, LinesLeaveOutTheirLastPixel)
{
    {
        TQtCanvas canvas(image_);
        canvas.MoveTo(10, 10);
        canvas.LineTo(20, 10);
        canvas.LineTo(20, 30);
    }
    EXPECT_TRUE(IsInk(image_, 10, 10));
    EXPECT_TRUE(IsInk(image_, 19, 10));
    EXPECT_TRUE(IsInk(image_, 20, 10));  // drawn by the second line
    EXPECT_TRUE(IsInk(image_, 20, 29));
    EXPECT_TRUE(IsWhite(image_, 20, 30));
    EXPECT_TRUE(IsWhite(image_, 9, 10));
    // The box is half-open: the last inked column is 20 and the last inked row 29, which gives 21
    // and 30.
    EXPECT_EQ(InkBox(image_, {0, 0, 100, 100}), (TRect {10, 10, 21, 30}));
}

TEST_F(QtCanvasDrawing, RectanglesCoverTheirPixelsWithoutRightAndBottomSides)
{
    {
        TQtCanvas canvas(image_);
        canvas.Brush() = {clRed, bsSolid};
        // The right and bottom coordinates lie outside the shape: 10 to 20 paints pixels 10 to 19,
        // outline included.
        canvas.Rectangle(10, 10, 20, 20);
        canvas.FillRect({30, 30, 40, 35});
        canvas.Pen().Style = psClear;
        canvas.Rectangle(50, 50, 60, 60);
        canvas.Brush().Color = clBlue;
        // FrameRect draws with the brush. The pen is still psClear here, so the blue can only come
        // from the brush.
        canvas.FrameRect({70, 70, 80, 80});
    }
    // Coloured fills have to count as well as the black outline, so InkBox gets a test for
    // anything that is not white.
    auto notWhite = [](QRgb p) { return p != qRgb(255, 255, 255); };
    EXPECT_EQ(InkBox(image_, {0, 0, 25, 25}, notWhite), (TRect {10, 10, 20, 20}));
    EXPECT_TRUE(IsInk(image_, 10, 10));
    EXPECT_TRUE(IsInk(image_, 19, 19));
    EXPECT_EQ(image_.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(InkBox(image_, {25, 25, 45, 45}, notWhite), (TRect {30, 30, 40, 35}));
    // Without an outline the fill alone reaches the same edges, pixels 50 to 59.
    EXPECT_EQ(InkBox(image_, {45, 45, 65, 65}, notWhite), (TRect {50, 50, 60, 60}));
    EXPECT_EQ(InkBox(image_, {65, 65, 100, 100}, notWhite), (TRect {70, 70, 80, 80}));
    // The frame is hollow: its inside stays white while column 79 is blue.
    EXPECT_TRUE(IsWhite(image_, 75, 75));
    EXPECT_EQ(image_.pixel(79, 75), qRgb(0, 0, 255));
}

TEST_F(QtCanvasDrawing, InsideFramePensKeepWideOutlinesWithinTheShape)
{
    {
        TQtCanvas canvas(image_);
        // With a clear brush only the outline paints, so the middle of the second shape can be
        // checked for white.
        canvas.Brush().Style = bsClear;
        canvas.Pen().Width = 6;
        canvas.Rectangle(10, 10, 40, 40);
        canvas.Pen().Style = psInsideFrame;
        canvas.Rectangle(55, 55, 85, 85);
    }
    const TRect centred = InkBox(image_, {0, 0, 50, 50});
    // A pen of width 6 is centred on the edge and reaches about three pixels past it on each side,
    // near 7 and 43. The check asks only that it passes the bounds, not by how much.
    EXPECT_LT(centred.Left, 10);
    EXPECT_GT(centred.Right, 40);
    // The same width with psInsideFrame is moved inwards, so the box equals the rectangle exactly.
    EXPECT_EQ(InkBox(image_, {50, 50, 100, 100}), (TRect {55, 55, 85, 85}));
    EXPECT_TRUE(IsWhite(image_, 70, 70));
}

TEST_F(QtCanvasDrawing, ShapesStayWithinTheirBoundsAndFillAsAsked)
{
    {
        TQtCanvas canvas(image_);
        canvas.Brush() = {clRed, bsSolid};
        canvas.Ellipse(10, 10, 30, 30);
        canvas.RoundRect(40, 10, 60, 30, 8, 8);
        // The same shape is drawn twice: Polygon closes and fills it, while Polyline leaves it
        // open and empty.
        const TPoint triangle[] = {{10, 40}, {30, 40}, {10, 60}};
        canvas.Polygon(triangle);
        const TPoint open[] = {{40, 40}, {60, 40}, {40, 60}};
        canvas.Polyline(open);
        canvas.Brush() = {clBlue, bsCross};
        // In transparent mode the gaps of the hatch are not painted with the background colour.
        canvas.SetBkMode(TRANSPARENT);
        canvas.FillRect({70, 70, 90, 90});
        canvas.SetMapMode(mmAnisotropic);
        // The window extent is still 1, so the factor is 4 and the logical point (20, 20) lands at
        // (80, 80).
        canvas.SetViewportExt(4, 4);
        canvas.SetPixel(20, 20, clLime);  // one device pixel, at (80, 80)
    }
    auto notWhite = [](QRgb p) { return p != qRgb(255, 255, 255); };
    auto isRed = [](QRgb p) { return p == qRgb(255, 0, 0); };
    EXPECT_EQ(InkBox(image_, {0, 0, 35, 35}, notWhite), (TRect {10, 10, 30, 30}));
    EXPECT_TRUE(IsWhite(image_, 10, 10));  // the corner lies outside the ellipse
    EXPECT_TRUE(isRed(image_.pixel(20, 20)));
    EXPECT_EQ(InkBox(image_, {35, 0, 65, 35}, notWhite), (TRect {40, 10, 60, 30}));
    EXPECT_TRUE(IsWhite(image_, 40, 10));  // rounded corner
    EXPECT_TRUE(isRed(image_.pixel(15, 45)));  // inside the filled triangle
    EXPECT_TRUE(IsWhite(image_, 45, 45));  // the open one is not filled
    EXPECT_TRUE(IsInk(image_, 50, 40));
    // A hatch leaves the gaps between its lines as they were.
    int blue = 0, white = 0;
    for (int y = 70; y < 90; ++y) {
        for (int x = 70; x < 90; ++x) {
            // The lime pixel is left out, so the 20 x 20 square has 399 pixels to count.
            if (x == 80 && y == 80) continue;
            blue += image_.pixel(x, y) == qRgb(0, 0, 255);
            white += IsWhite(image_, x, y);
        }
    }
    EXPECT_GT(blue, 20);
    EXPECT_GT(white, 200);
    // Blue and white together make up all 399, so no pixel is a blend and the hatch is drawn
    // without anti-aliasing.
    EXPECT_EQ(blue + white, 399);
    EXPECT_EQ(image_.pixel(80, 80), qRgb(0, 255, 0));
    // A pixel scaled with the mapping would cover 80 to 83 and turn this neighbour lime.
    EXPECT_TRUE(IsWhite(image_, 81, 81) || image_.pixel(81, 81) == qRgb(0, 0, 255));
}

TEST_F(QtCanvasDrawing, PenWidthAndDashes)
{
    {
        TQtCanvas canvas(image_);
        canvas.Pen().Width = 5;
        canvas.MoveTo(10, 20);
        canvas.LineTo(90, 20);
        canvas.Pen() = {clBlack, 1, psDash};
        canvas.MoveTo(0, 50);
        canvas.LineTo(100, 50);
        canvas.Pen().Style = psDot;
        canvas.MoveTo(0, 70);
        canvas.LineTo(100, 70);
    }
    // Five rows thick around y = 20.
    EXPECT_EQ(InkBox(image_, {40, 0, 41, 40}), (TRect {40, 18, 41, 23}));
    // Counts the inked pixels of a row and the changes between ink and gap. Each step looks at x +
    // 1, so x ends at 98. A solid line would give 99 inked and no changes.
    auto runs = [&](int y) {
        int changes = 0, inked = 0;
        for (int x = 0; x < 99; ++x) {
            inked += IsInk(image_, x, y);
            changes += IsInk(image_, x, y) != IsInk(image_, x + 1, y);
        }
        return std::pair {changes, inked};
    };
    auto [dashChanges, dashInk] = runs(50);
    auto [dotChanges, dotInk] = runs(70);
    EXPECT_GT(dashChanges, 4);
    EXPECT_GT(dashInk, 40);
    // Fewer than 99 means that gaps exist at all.
    EXPECT_LT(dashInk, 99);
    EXPECT_GT(dotChanges, dashChanges);  // dots alternate faster than dashes
    EXPECT_LT(dotInk, dashInk);
}

TEST_F(QtCanvasDrawing, ClippingKeepsPaintInsideAndOutOfExcludedParts)
{
    {
        TQtCanvas canvas(image_);
        // The two calls add up: the first limits painting to the square, the second cuts a hole in
        // it.
        canvas.IntersectClipRect({10, 10, 50, 50});
        canvas.ExcludeClipRect({20, 20, 30, 30});
        canvas.Brush().Color = clBlack;
        // Both the fill and the line reach far past the clip, so the box below shows that each of
        // them is held back.
        canvas.FillRect({0, 0, 100, 100});
        canvas.MoveTo(0, 40);
        canvas.LineTo(100, 40);
    }
    EXPECT_EQ(InkBox(image_, {0, 0, 100, 100}), (TRect {10, 10, 50, 50}));
    // The hole is half-open like other rectangles: pixels 20 to 29 stay white, while 19 and 30 are
    // painted.
    EXPECT_TRUE(IsWhite(image_, 20, 20));
    EXPECT_TRUE(IsWhite(image_, 29, 29));
    EXPECT_TRUE(IsInk(image_, 30, 29));
    EXPECT_TRUE(IsInk(image_, 19, 25));
}

TEST_F(QtCanvasDrawing, SaveAndRestoreBringBackClipPenAndMapping)
{
    {
        TQtCanvas canvas(image_);
        // SaveDC returns the level that RestoreDC needs to come back to this state. Everything
        // changed in between must be undone.
        int32_t level = canvas.SaveDC();
        canvas.IntersectClipRect({0, 0, 10, 10});
        canvas.SetMapMode(mmAnisotropic);
        canvas.SetWindowExt(1, 1);
        canvas.SetViewportExt(3, 3);
        canvas.Pen().Color = clRed;
        canvas.Brush().Color = clLime;
        ASSERT_TRUE(canvas.RestoreDC(level));
        canvas.FillRect({0, 0, 50, 50});
        canvas.MoveTo(0, 60);
        canvas.LineTo(50, 60);
    }
    EXPECT_EQ(image_.pixel(49, 49), qRgb(255, 255, 255));  // the brush is white again
    EXPECT_TRUE(IsWhite(image_, 50, 50));
    // One pixel checks three things: a kept pen would be red, a kept clip would end at row 10, and
    // a kept mapping would put the line at row 180, off the image.
    EXPECT_EQ(image_.pixel(49, 60), qRgb(0, 0, 0));  // a black line, not clipped
    EXPECT_TRUE(IsWhite(image_, 50, 60));
}

TEST_F(QtCanvasDrawing, MappingScalesLayoutUnitsToDevicePixels)
{
    {
        TQtCanvas canvas(image_);
        // A page laid out at 600 pixels per inch, shown at 96, moved by (5, 5).
        canvas.SetMapMode(mmAnisotropic);
        // The factor is 96 / 600 = 0.16, and the origin is added after scaling. The first fill
        // ends at 300 x 0.16 + 5 = 53 and 150 x 0.16 + 5 = 29.
        canvas.SetWindowExt(600, 600);
        canvas.SetViewportExt(96, 96);
        canvas.SetViewportOrg(5, 5);
        canvas.Brush().Color = clBlack;
        canvas.FillRect({0, 0, 300, 150});
        // The clip is given in logical units too and ends at 100 x 0.16 + 5 = 21, while the next
        // fill starts at 200 x 0.16 + 5 = 37. Set any earlier, it would also cut the first fill.
        canvas.IntersectClipRect({0, 0, 600, 100});
        canvas.FillRect({0, 200, 600, 600});  // clipped away entirely
    }
    EXPECT_EQ(InkBox(image_, {0, 0, 100, 100}), (TRect {5, 5, 53, 29}));
}

TEST_F(QtCanvasDrawing, XorPenAndInvertRectUndoThemselves)
{
    image_.fill(qRgb(10, 200, 30));
    // A deep copy, independent of what is painted on image_ later.
    const QImage before = image_.copy();
    {
        TQtCanvas canvas(image_);
        canvas.InvertRect({10, 10, 20, 20});
        EXPECT_NE(canvas.Painter().device(), nullptr);
    }
    // Each channel becomes 255 minus itself: 10, 200, 30 turn into 245, 55, 225.
    EXPECT_EQ(image_.pixel(15, 15), qRgb(245, 55, 225));
    {
        TQtCanvas canvas(image_);
        // The second inversion, through a new canvas, takes back the first one from the block
        // above.
        canvas.InvertRect({10, 10, 20, 20});
        // XOR with white flips every bit of the colour, so drawing the same line twice leaves the
        // row as it was. Both passes must cover exactly the same pixels.
        canvas.Pen() = {clWhite, 1, psSolid, pmXor};
        canvas.MoveTo(0, 50);
        canvas.LineTo(100, 50);
        canvas.MoveTo(0, 50);
        canvas.LineTo(100, 50);
    }
    EXPECT_EQ(image_, before);
}

TEST_F(QtCanvasDrawing, StretchDrawScalesABitmap)
{
    TBitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, clRed);
    bitmap.SetPixel(1, 0, clBlue);
    {
        TQtCanvas canvas(image_);
        // Two pixels are stretched over 40 columns, 20 for each. The checks at columns 12 and 47
        // keep away from the seam at 30, where scaling may mix the colours.
        canvas.StretchDraw({10, 10, 50, 30}, bitmap);
        canvas.Draw(60, 60, bitmap);
    }
    auto notWhite = [](QRgb p) { return p != qRgb(255, 255, 255); };
    EXPECT_EQ(InkBox(image_, {0, 0, 55, 55}, notWhite), (TRect {10, 10, 50, 30}));
    EXPECT_EQ(qRed(image_.pixel(12, 20)), 255);
    EXPECT_EQ(qBlue(image_.pixel(47, 20)), 255);
    // Draw keeps the bitmap's own size, two pixels by one.
    EXPECT_EQ(InkBox(image_, {55, 55, 100, 100}, notWhite), (TRect {60, 60, 62, 61}));
}

TEST_F(QtCanvasDrawing, PdfFilesGetOnePagePerNewPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name has letters outside ASCII, so the path must pass through Qt without loss.
    const QString path = dir.filePath("zażółć.pdf");
    {
        QPdfWriter writer(path);
        // Set before the canvas is made, which reads the resolution from the writer.
        writer.setResolution(600);
        TQtCanvas canvas(writer);
        EXPECT_EQ(canvas.PixelsPerInchY(), 600);
        canvas.Font().SetSize(12);
        // 12 points x 600 / 72 = 100 pixels, negative as for a height that leaves out the internal
        // leading.
        EXPECT_EQ(canvas.Font().Height, -100);
        canvas.TextOut(600, 600, u"Strona pierwsza");
        EXPECT_TRUE(canvas.NewPage());
        canvas.TextOut(600, 600, u"Strona druga");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after "/Page" is part of each pattern, because "/Type /Page" alone would also
    // match the "/Type /Pages" entry of the page tree.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
                  bytes.count("/Type /Page "),
              2);
}

TEST_F(QtCanvasDrawing, ImagesAreNotPagedAndTellTheirSize)
{
    TQtCanvas canvas(image_, 120, 120);
    // An image has no next page, so NewPage reports false and does not throw.
    EXPECT_FALSE(canvas.NewPage());
    EXPECT_EQ(canvas.DeviceSize(), (TSize {100, 100}));
    EXPECT_EQ(canvas.PixelsPerInchX(), 120);
    EXPECT_EQ(canvas.Font().PixelsPerInch, 120);
}

TEST_F(QtCanvasDrawing, ABorrowedPainterGetsItsSettingsBack)
{
    // The painter has its own pen and clip before the canvas borrows it, so there is something to
    // give back.
    QPainter painter(&image_);
    painter.setPen(QColor(1, 2, 3));
    painter.setClipRect(0, 0, 50, 50);
    {
        TQtCanvas canvas(painter);
        canvas.Pen().Color = clRed;
        canvas.SetMapMode(mmAnisotropic);
        canvas.SetViewportExt(2, 2);
        // The line starts at the origin, the default position, and the factor of 2 takes it
        // towards (20, 20) on the image.
        canvas.LineTo(10, 10);
        // Drops the painter's own clip of 50 x 50 as well; without that the blue square would not
        // show.
        canvas.RemoveClip();
        canvas.Brush().Color = clBlue;
        canvas.FillRect({30, 30, 35, 35});  // (60, 60, 70, 70) on the image
    }
    // The canvas is destroyed by now, and its end must have restored pen, clip and transform.
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    EXPECT_TRUE(painter.hasClipping());
    EXPECT_TRUE(painter.worldTransform().isIdentity());
    // The painter is ended before the image is read.
    painter.end();
    EXPECT_EQ(image_.pixel(65, 65), qRgb(0, 0, 255));  // outside the painter's old clip
    EXPECT_EQ(image_.pixel(10, 10), qRgb(255, 0, 0));  // (5, 5) scaled by two
}

TEST_F(QtCanvasDrawing, BuffersArePaintedOffScreenAndCopiedInParts)
{
    {
        TQtCanvas canvas(image_);
        std::unique_ptr<TCanvas> buffer = canvas.CreateBuffer({50, 50});
        EXPECT_EQ(buffer->DeviceSize(), (TSize {50, 50}));
        // The buffer takes over the canvas's resolution, so text measured on one fits the other.
        EXPECT_EQ(buffer->PixelsPerInchX(), canvas.PixelsPerInchX());
        buffer->Brush().Color = clRed;
        buffer->FillRect({10, 10, 20, 20});
        EXPECT_TRUE(image_ == WhiteImage(100, 100));  // nothing on the screen yet
        // The whole buffer is copied, with its white background, and covers this part of the
        // image.
        canvas.CopyRect({0, 0, 50, 50}, *buffer, {0, 0, 50, 50});
        // A part of it, shifted as when the window scrolls inside the buffer.
        canvas.CopyRect({60, 70, 70, 80}, *buffer, {10, 10, 20, 20});
        TRecordingCanvas other;
        // CopyRect needs a source canvas it can take pixels from; a recording canvas is refused
        // with an exception, as is a buffer of negative size.
        EXPECT_THROW(canvas.CopyRect({0, 0, 5, 5}, other, {0, 0, 5, 5}), EGraphicsError);
        EXPECT_THROW(canvas.CreateBuffer({-1, 5}), EGraphicsError);
    }
    auto notWhite = [](QRgb p) { return p != qRgb(255, 255, 255); };
    EXPECT_EQ(InkBox(image_, {0, 0, 55, 55}, notWhite), (TRect {10, 10, 20, 20}));
    // The red square at (10, 10) in the buffer appears at (60, 70): the source and target
    // rectangles are independent.
    EXPECT_EQ(InkBox(image_, {55, 55, 100, 100}, notWhite), (TRect {60, 70, 70, 80}));
    EXPECT_EQ(image_.pixel(65, 75), qRgb(255, 0, 0));
}

// A widget that paints through the canvas in its paint event.
class CanvasWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt lets a widget be painted only during its paint event, so the canvas is made here and
        // ends before the event returns.
        TQtCanvas canvas(*this);
        canvas.Brush().Color = clNavy;
        canvas.FillRect({5, 5, 15, 15});
    }
};

TEST_F(QtCanvasDrawing, WidgetsPaintThroughTheCanvas)
{
    CanvasWidget widget;
    widget.resize(40, 40);
    // grab renders the widget into a pixmap by way of its paint event, so the widget need not be
    // shown.
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 0, 128));
    EXPECT_NE(shot.pixel(20, 20), qRgb(0, 0, 128));
}

}  // namespace
}  // namespace ov
