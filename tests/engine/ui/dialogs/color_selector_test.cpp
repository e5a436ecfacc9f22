// The palette picker over a real editor whose document has its own colour table: where it
// opens, the cells it paints, and what clicking, moving, leaving and Escape return.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/ui/color_selector.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/rich_text_support.h"

namespace ov {
namespace {

// Index 1 red, 2 green, 3 blue (red in the low byte in the palette).
const std::string kPaletteRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
    "\\red0\\green0\\blue255;}\\pard\\cf1 Czerwony\\cf2 zielony\\cf3 niebieski\\par}";

// The offscreen platform neither captures the mouse nor reports moves without a button, so
// the moves and the release go to the picker as the captured mouse would bring them.
void Mouse(QWidget& w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void MoveTo(QWidget& w, QPoint at)
{
    Mouse(w, QEvent::MouseMove, at);
}

void Release(QWidget& w, QPoint at)
{
    Mouse(w, QEvent::MouseButtonRelease, at);
}

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(400, 200);
        ASSERT_TRUE(ed_->LoadFromString(kPaletteRtf, "RTF"));
        host_ = std::make_unique<QWidget>();
        host_->setGeometry(100, 100, 200, 80);
        button_ = new QPushButton(QStringLiteral("Kolor"), host_.get());
        button_->setGeometry(20, 10, 60, 24);
        host_->show();
        test::Settle();
    }

    // Opens the picker under the button; act runs on it once it is shown.
    int32_t Pick(std::function<void(TWPTColorSelector&)> act, int32_t start = 99)
    {
        int32_t index = start;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* picker = dynamic_cast<TWPTColorSelector*>(QApplication::activeModalWidget());
            EXPECT_NE(picker, nullptr);
            if (!picker) return;
            ran = true;
            act(*picker);
        });
        PickPaletteColor(host_.get(), button_, ed_.get(), index);
        EXPECT_TRUE(ran);
        return index;
    }

    std::unique_ptr<TWPRichText> ed_;
    std::unique_ptr<QWidget> host_;
    QPushButton* button_ = nullptr;
};

TEST_F(Picker, OpensBelowItsButtonAtItsSizeAndCapturesTheMouse)
{
    QRect where;
    QWidget* grabber = nullptr;
    const int32_t index = Pick([&](TWPTColorSelector& p) {
        where = p.geometry();
        grabber = QWidget::mouseGrabber() == &p ? &p : nullptr;
        p.grab().save(QString::fromStdString(test::TestOutputFolder() + "/palette_picker.png"));
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_EQ(index, -1);  // Escape cancels
    const QPoint below = button_->mapToGlobal(QPoint(0, button_->height()));
    EXPECT_EQ(where.topLeft(), below);
    EXPECT_EQ(where.size(), QSize(130, 34));
    EXPECT_NE(grabber, nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);  // released when it closed
}

TEST_F(Picker, ClickWithoutMovingTakesTheFirstCell)
{
    EXPECT_EQ(Pick([](TWPTColorSelector& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(60, 20)); }), 0);
}

TEST_F(Picker, MovingAndReleasingReturnsTheCellUnderTheMouse)
{
    // Rows of eight 16-pixel cells from (1, 1): (40, 25) is row 1, column 2. The two pixels
    // right of the last column keep the cell the mouse came from.
    struct Case {
        std::vector<QPoint> moves;
        int32_t index;
    } cases[] = {{{{40, 25}}, 10}, {{{3, 3}}, 0}, {{{120, 5}, {129, 5}}, 7}, {{{120, 32}}, 15},
                 {{{120, 20}, {130, 20}}, 15}, {{{20, 33}}, -1}, {{{5, 34}}, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pick([&](TWPTColorSelector& p) {
                      for (QPoint at : c.moves) MoveTo(p, at);
                      Release(p, c.moves.back());
                  }),
                  c.index)
            << c.moves.back().x() << "," << c.moves.back().y();
    }
}

TEST_F(Picker, LeavingThePickerKeepsTheLastCell)
{
    EXPECT_EQ(Pick([](TWPTColorSelector& p) {
                  MoveTo(p, QPoint(50, 10));  // cell 3
                  MoveTo(p, QPoint(300, 10));
                  MoveTo(p, QPoint(50, -40));
                  Release(p, QPoint(300, -40));
              }),
              3);
}

TEST_F(Picker, WithoutAnEditorNothingShowsAndTheIndexStays)
{
    int32_t index = 7;
    EXPECT_FALSE(PickPaletteColor(host_.get(), button_, nullptr, index));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Picker, PaintsFramedCellsInThePaletteColoursWithTheHighlightInBlue)
{
    TWPTColorSelector picker(host_.get(), ed_.get());
    picker.FormMouseMove(20, 5);  // cell 1
    ASSERT_EQ(picker.HighlightIndex(), 1);
    TRecordingCanvas canvas;
    picker.PaintBox1Paint(canvas);
    const std::string log = canvas.LogText();
    // Cell 0: face, shadow, face frames around the automatic colour.
    EXPECT_NE(log.find("Brush clBtnFace bsSolid\nFrameRect 0,0,16,16\nBrush clBtnShadow bsSolid\nFrameRect 1,1,15,15\n"
                       "Brush clBtnFace bsSolid\nFrameRect 2,2,14,14\n"),
              std::string::npos)
        << log;
    // Cell 1, highlighted: blue and white frames around the document's red.
    EXPECT_NE(log.find("FrameRect 16,0,32,16\nBrush clBlue bsSolid\nFrameRect 17,1,31,15\nBrush clWhite bsSolid\n"
                       "FrameRect 18,2,30,14\nBrush clRed bsSolid\nFillRect 19,3,29,13\n"),
              std::string::npos)
        << log;
    // Cell 3 (blue in the document) and the last cell, second row, last column.
    EXPECT_NE(log.find("Brush clBlue bsSolid\nFillRect 51,3,61,13\n"), std::string::npos) << log;
    EXPECT_NE(log.find("FrameRect 112,16,128,32\n"), std::string::npos) << log;
    EXPECT_EQ(picker.CellColor(2), ed_->RTFData()->Props()->GetColor(2));
}

}  // namespace
}  // namespace ov
