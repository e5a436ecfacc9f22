// The tool-bar pictures both programs share: each command's picture is drawn, 16 pixels square,
// and no two drawn ones look the same.
#include "platform/qt/tool_pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <vector>

#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(kToolPictureSize, kToolPictureSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

int InkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}

TEST(ToolPicturesTest, EveryCommonCommandHasItsOwnPicture)
{
    test::EnsureApplication();
    const QStyle& style = *QApplication::style();
    const TCommonTool drawn[] = {TCommonTool::Print, TCommonTool::Cut,  TCommonTool::Copy,
                                 TCommonTool::Paste, TCommonTool::Undo, TCommonTool::Redo};
    std::vector<QImage> seen;
    for (TCommonTool tool : drawn) {
        const QImage image = Picture(CommonToolPicture(tool, style));
        SCOPED_TRACE(int(tool));
        ASSERT_EQ(image.size(), QSize(kToolPictureSize, kToolPictureSize));
        // Drawn on a transparent ground: some pixels inked, the corners of most left clear.
        EXPECT_GT(InkedPixels(image), 20);
        EXPECT_LT(InkedPixels(image), kToolPictureSize * kToolPictureSize);
        for (const QImage& other : seen) EXPECT_NE(image, other);
        seen.push_back(image);
    }
    for (TCommonTool tool : {TCommonTool::New, TCommonTool::Open, TCommonTool::Save})
        EXPECT_FALSE(CommonToolPicture(tool, style).isNull()) << int(tool);
}

TEST(ToolPicturesTest, ADrawnPictureHasTheInkPenAndATransparentGround)
{
    test::EnsureApplication();
    const QImage image = Picture(DrawnToolPicture([](QPainter& p) { p.drawLine(QPointF(0, 8.5), QPointF(16, 8.5)); }));
    EXPECT_EQ(qAlpha(image.pixel(3, 2)), 0);
    const QRgb ink = image.pixel(5, 8);
    EXPECT_EQ(qAlpha(ink), 255);
    EXPECT_EQ(QColor(ink).rgb(), kToolInk.rgb());
    // The clipboard of the paste pictures holds a sheet of paper.
    const QImage board = Picture(DrawnToolPicture(DrawToolClipboard));
    EXPECT_EQ(QColor(board.pixel(10, 12)).rgb(), kToolPaper.rgb());
}

}  // namespace
}  // namespace ov
