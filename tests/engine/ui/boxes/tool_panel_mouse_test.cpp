// The tool panel moved and sized with the mouse as a person drags it, the sizing cursors, the
// single border's sunken edge, and button pictures taken from the buttons' names.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "engine/ui/tool_button.h"
#include "engine/ui/tool_button_pictures.h"
#include "engine/ui/tool_panel.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using THitArea = TWPCustomToolPanel::THitArea;

// A window holding a panel with one button at its left end.
class PanelMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureEditorStartup();
        window_.resize(600, 300);
        panel_ = new TWPToolPanel(&window_);
        panel_->setGeometry(20, 20, 200, 40);
        button_ = new TWPToolButton(panel_);
        button_->setGeometry(4, 4, 26, 26);
        button_->SetStyleName("WPI_BOLD");
        window_.show();
        test::Settle();
    }

    // Presses at a point of the panel, moves the mouse in steps by the offset and lets go, all
    // through the window as the system delivers a person's mouse: the child under the mouse
    // takes the press, and the mouse stays put while the panel moves under it.
    void Drag(QPoint from, QPoint offset)
    {
        QWindow* window = window_.windowHandle();
        const QPoint start = panel_->mapTo(&window_, from);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, start + offset * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + offset);
        test::Settle();
    }
    void Hover(QPoint at) { QTest::mouseMove(window_.windowHandle(), panel_->mapTo(&window_, at)); }

    QWidget window_;
    TWPToolPanel* panel_ = nullptr;
    TWPToolButton* button_ = nullptr;
};

TEST_F(PanelMouse, AMoveablePanelFollowsTheMouseAndASizeableOneGrowsFromItsEdges)
{
    // Neither: dragging does nothing.
    Drag({100, 20}, {30, 15});
    EXPECT_EQ(panel_->geometry(), QRect(20, 20, 200, 40));

    panel_->Moveable = true;
    Drag({100, 20}, {30, 15});
    EXPECT_EQ(panel_->geometry(), QRect(50, 35, 200, 40));
    // A press on a button is the button's.
    QSignalSpy pressed(button_, &QAbstractButton::pressed);
    Drag({10, 10}, {40, 40});
    EXPECT_EQ(panel_->pos(), QPoint(50, 35));
    EXPECT_EQ(pressed.count(), 1);

    panel_->Sizeable = true;
    Drag({198, 20}, {40, 30});  // right edge: wider only
    EXPECT_EQ(panel_->geometry(), QRect(50, 35, 240, 40));
    Drag({100, 38}, {25, 20});  // bottom edge: higher only
    EXPECT_EQ(panel_->geometry(), QRect(50, 35, 240, 60));
    Drag({239, 59}, {-100, -30});  // the corner: both
    EXPECT_EQ(panel_->geometry(), QRect(50, 35, 140, 30));
    window_.grab().save(QString::fromStdString(test::TestOutputFolder() + "/tool_panel_sized.png"));
    // Never smaller than the frame.
    Drag({139, 29}, {-300, -300});
    EXPECT_EQ(panel_->size(), QSize(3, 3));
}

TEST_F(PanelMouse, TheEdgesShowTheirSizingCursor)
{
    panel_->Sizeable = true;
    struct Case {
        QPoint at;
        THitArea area;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {{197, 20}, THitArea::Right, Qt::SizeHorCursor},
        {{100, 37}, THitArea::Bottom, Qt::SizeVerCursor},
        {{199, 39}, THitArea::BottomRight, Qt::SizeFDiagCursor},
        {{196, 36}, THitArea::Client, Qt::ArrowCursor},  // 3 pixels in: no edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x() * 1000 + c.at.y());
        EXPECT_EQ(panel_->HitTest(c.at), c.area);
        Hover(c.at);
        EXPECT_EQ(panel_->cursor().shape(), c.shape);
    }
    // Moveable too: the inside is the caption, to drag by.
    panel_->Moveable = true;
    EXPECT_EQ(panel_->HitTest({100, 20}), THitArea::Caption);
    EXPECT_EQ(panel_->HitTest({199, 20}), THitArea::Right);
    panel_->Sizeable = false;
    EXPECT_EQ(panel_->HitTest({199, 20}), THitArea::Caption);
}

TEST(PanelBorder, ASingleBorderIsASunkenEdgeOutsideTheBevel)
{
    test::EnsureEditorStartup();
    TWPToolPanel panel;
    panel.resize(120, 30);
    const QPalette pal = panel.palette();
    panel.SetBorderStyle(TWPCustomToolPanel::bsSingle);
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixel(60, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(60, 1), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(60, 29), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(60, 28), pal.color(QPalette::Midlight).rgb());
    // The raised bevel follows inside the edge.
    EXPECT_EQ(image.pixel(60, 2), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(60, 27), pal.color(QPalette::Dark).rgb());
    image.save(QString::fromStdString(test::TestOutputFolder() + "/panel_single_border.png"));
    // The alignment of a caption that is never drawn changes no pixel.
    panel.SetAlignment(TWPCustomToolPanel::taLeftJustify);
    EXPECT_EQ(panel.Alignment(), TWPCustomToolPanel::taLeftJustify);
    EXPECT_EQ(panel.grab().toImage(), image);
    panel.SetBorderStyle(TWPCustomToolPanel::bsNone);
    EXPECT_EQ(panel.grab().toImage().pixel(60, 0), pal.color(QPalette::Light).rgb());
}

TEST(ToolButtonPictures, ANameGivesTheButtonItsPicture)
{
    test::EnsureEditorStartup();
    TWPToolPanel panel;
    panel.resize(200, 34);
    const char* names[] = {"WPI_BOLD",   "WPI_ITALIC", "WPI_UNDER",    "WPI_LEFT",
                           "WPI_CENTER", "WPI_RIGHT",  "WPI_JUSTIFIED"};
    int x = 4;
    for (const char* name : names) {
        auto* b = new TWPToolButton(&panel);
        b->setGeometry(x, 4, 26, 26);
        b->SetStyleName(name);
        EXPECT_FALSE(b->icon().isNull()) << name;
        x += 27;
    }
    panel.show();
    test::Settle();
    const QImage shot = panel.grab().toImage();
    shot.save(QString::fromStdString(test::TestOutputFolder() + "/tool_button_pictures.png"));
    // Each button shows ink of its own picture.
    for (int i = 0; i < 7; ++i) {
        int ink = 0;
        for (int y = 8; y < 26; ++y)
            for (int px = 8; px < 26; ++px) ink += qGray(shot.pixel(4 + 27 * i + px - 4, y)) < 100;
        EXPECT_GT(ink, 5) << names[i];
    }

    // Unknown names and buttons with their own picture keep theirs; the program's own
    // pictures come first.
    TWPToolButton own(&panel);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    own.setIcon(QIcon(red));
    own.UseOwnGylph = true;
    own.SetStyleName("WPI_BOLD");
    EXPECT_EQ(own.icon().pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    TWPToolButton unknown(&panel);
    unknown.SetStyleName("WPI_NIEZNANY");
    EXPECT_TRUE(unknown.icon().isNull());
    RegisterToolButtonPicture("WPI_NIEZNANY", QIcon(red));
    unknown.SetStyleName("WPI_NIEZNANY");
    EXPECT_FALSE(unknown.icon().isNull());
    RegisterToolButtonPicture("WPI_NIEZNANY", QIcon());
    EXPECT_TRUE(ToolButtonPicture("WPI_NIEZNANY").isNull());
    // An empty name takes the picture away.
    unknown.SetStyleName("");
    EXPECT_TRUE(unknown.icon().isNull());
}

}  // namespace
}  // namespace ov
