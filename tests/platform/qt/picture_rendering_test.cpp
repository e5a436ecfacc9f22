// Tests of pictures on the Qt canvas: the metafile player's rendering against LibreOffice's,
// and pictures with alpha blended over what is drawn.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/graphic.h"
#include "platform/gfx/metafile.h"
#include "platform/qt/qt_image_canvas.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The smallest rectangle holding every pixel that is not white (how the fixture script cut
// LibreOffice's page down to the picture).
QRect InkBounds(const QImage& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Mean colour of cell (i, j) of an n x n grid over the area.
void CellMean(const QImage& image, const QRect& area, int i, int j, int n, double mean[3])
{
    const int x0 = area.left() + area.width() * i / n, x1 = area.left() + area.width() * (i + 1) / n;
    const int y0 = area.top() + area.height() * j / n, y1 = area.top() + area.height() * (j + 1) / n;
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = y0; y < std::max(y1, y0 + 1); ++y) {
        for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
            ++count;
        }
    }
    for (int c = 0; c < 3; ++c) mean[c] = sum[c] / count;
}

// The player's rendering at the metafile's own size matches LibreOffice's: the drawing is cut
// to its ink the same way, laid over a 16 x 16 grid, and the mean colours of the cells are
// compared. Tolerance: no cell's channel mean differs by more than 48 of 255 (anti-aliasing,
// font hinting and the placement of thin lines move a few pixels between cells), and the mean
// over all cells and channels by no more than 6.
TEST(MetafileRendering, MatchesLibreOfficeOnAGridOfMeanColours)
{
    test::EnsureApplication();
    for (const char* kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        TMetafile metafile;
        metafile.LoadFromBytes(ReadFixture(std::string("drawing.") + kind));
        QImage expected;
        const auto png = ReadFixture(std::string("drawing_") + kind + ".png");
        ASSERT_TRUE(expected.loadFromData(png.data(), int(png.size()), "PNG"));

        TQtImageCanvas canvas({metafile.Width() + 40, metafile.Height() + 40}, 96, 96);
        metafile.Paint(canvas, Bounds(20, 20, metafile.Width(), metafile.Height()));
        const QImage& ours = canvas.Image();
        const QRect ourInk = InkBounds(ours);
        const QRect theirInk(0, 0, expected.width(), expected.height());
        ASSERT_FALSE(ourInk.isEmpty());
        EXPECT_NEAR(ourInk.width(), theirInk.width(), 6);
        EXPECT_NEAR(ourInk.height(), theirInk.height(), 6);

        constexpr int n = 16;
        double worst = 0, total = 0;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                double a[3], b[3];
                CellMean(ours, ourInk, i, j, n, a);
                CellMean(expected, theirInk, i, j, n, b);
                for (int c = 0; c < 3; ++c) {
                    const double d = std::fabs(a[c] - b[c]);
                    worst = std::max(worst, d);
                    total += d;
                }
            }
        }
        EXPECT_LE(worst, 48.0);
        EXPECT_LE(total / (n * n * 3), 6.0);
        RecordProperty(std::string("worst_cell_") + kind, std::to_string(worst));
    }
}

TEST(PictureRendering, PngAlphaBlendsOverWhatIsDrawn)
{
    test::EnsureApplication();
    auto png = LoadGraphic("PNG", ReadFixture("picture_alpha.png"));
    TQtImageCanvas canvas({37, 23}, 96, 96);
    canvas.Brush() = {clBlack, bsSolid};
    canvas.FillRect({0, 0, 37, 23});
    png->Paint(canvas, {0, 0, 37, 23});
    const QImage& image = canvas.Image();
    // Alpha grows from 0 at the left to almost 255 at the right: black shows through on the left.
    const uint32_t right = png->Decode()->Pixel(36, 5);
    EXPECT_EQ(image.pixel(0, 5) & 0xFFFFFF, 0u);
    const int alpha = int(right >> 24);
    EXPECT_GT(alpha, 200);
    EXPECT_NEAR(qRed(image.pixel(36, 5)), int((right >> 16) & 0xFF) * alpha / 255, 2);
    EXPECT_NEAR(qGreen(image.pixel(36, 5)), int((right >> 8) & 0xFF) * alpha / 255, 2);
}

}  // namespace
}  // namespace ov
