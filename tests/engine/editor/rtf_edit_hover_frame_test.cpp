// The outline a resting mouse shows on the selected picture while it rests on a field: it
// shows only under the options that let objects move and fields be seen, and goes away when
// the mouse leaves the field, on Escape and on the next press, never changing the text.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <string>

#include "engine/model/data_cursor.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_obj.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

// "ab", a 1440 x 720 twip picture, "cd", then "second line of text here" and a page-number field.
std::unique_ptr<TWPCustomRtfEdit> PictureAndFieldEditor()
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto ed = test::ShownEditor(700, 400);
    EXPECT_TRUE(ed->LoadFromString("{\\rtf1\\ansi ab{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720 " +
                                       png.toHex().toStdString() + "}cd\\par second line of text here }",
                                   "RTF", true));
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpObjectSelecting) | OptionBit(wpObjectMoving);
    ed->Memo().EditOptionsEx |= OptionBit(wpTextObjectMoving);
    ed->Memo().TickCount = [] { return 1000u; };
    Settle();
    ed->SetCPPosition(int32_t(Text(*ed).size()));
    EXPECT_TRUE(ed->InsertStandardField(0, ""));
    Settle();
    ed->SetModified(false);
    return ed;
}

struct Points {
    QPoint picture, field, text;
    QRect pictureRect;
};

Points PointsOf(TWPCustomRtfEdit& ed)
{
    Points p;
    const std::u16string text = Text(ed);
    p.field = PointOf(ed, int32_t(text.rfind(u'\x1')));
    p.text = PointOf(ed, int32_t(text.find(u"line")) + 1);
    TWPTextObj* picture = FirstPicture(ed);
    int32_t h = 0, w = 0, y = 0, x = 0;
    EXPECT_TRUE(ed.Memo().GetPositionRect(picture->ParentPar, picture->GetCharPos(), false, -1, -1, true, h, w, y, x));
    p.pictureRect = QRect(x, y, w, h);
    p.picture = p.pictureRect.center();
    ed.SetCPPosition(0);
    return p;
}

// The mouse comes to rest at a point (from a pixel beside it: a move to where the pointer
// already is moves nothing).
void Hover(TWPCustomRtfEdit& ed, QPoint at)
{
    QTest::mouseMove(ed.viewport(), at + QPoint(0, 1));
    QApplication::processEvents();
    QTest::mouseMove(ed.viewport(), at);
    QApplication::processEvents();
}

TEST(RtfEditHoverFrame, TheSelectedPictureIsOutlinedWhileTheMouseRestsOnAField)
{
    auto ed = PictureAndFieldEditor();
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    const Points at = PointsOf(*ed);
    const std::string before = Dump(*ed);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at.picture);
    TWPTextObj* picture = FirstPicture(*ed);
    ASSERT_EQ(ed->TextCursor().SelectedObject, picture);
    Hover(*ed, at.text);
    EXPECT_TRUE(ed->HoverFrameRect().isEmpty());
    // On the field: the outline stands around the picture (within its painted handles).
    Hover(*ed, at.field);
    const QRect frame = ed->HoverFrameRect();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(ed->Frame().Active);
    // (The picture's character cell stands lower on its line than the picture painted.)
    EXPECT_NEAR(frame.center().x(), at.pictureRect.center().x(), 6);
    EXPECT_TRUE(frame.contains(at.picture));
    EXPECT_NEAR(frame.width(), at.pictureRect.width(), 8);
    EXPECT_NEAR(frame.height(), 48, 8);
    SaveShot(*ed, "editor_hover_frame_on_field.png");
    // Off the field it goes; back on the field it comes again.
    Hover(*ed, at.text);
    EXPECT_TRUE(ed->HoverFrameRect().isEmpty());
    EXPECT_FALSE(ed->Frame().Active);
    Hover(*ed, at.field);
    EXPECT_FALSE(ed->HoverFrameRect().isEmpty());
    // Escape takes it away and leaves the text and the picture's selection as they were.
    Key(*ed, Qt::Key_Escape);
    EXPECT_TRUE(ed->HoverFrameRect().isEmpty());
    EXPECT_FALSE(ed->Frame().Active);
    EXPECT_EQ(ed->TextCursor().SelectedObject, picture);
    // A press ends it too; the click that follows only moves the cursor.
    Hover(*ed, at.field);
    ASSERT_FALSE(ed->HoverFrameRect().isEmpty());
    now += 5000;
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at.text);
    Settle();
    EXPECT_TRUE(ed->HoverFrameRect().isEmpty());
    EXPECT_FALSE(ed->Frame().Active);
    EXPECT_EQ(Dump(*ed), before);
    EXPECT_FALSE(ed->GetModified());
    SaveShot(*ed, "editor_hover_frame_ended.png");
    // No picture selected now: the field alone shows no outline.
    Hover(*ed, at.field);
    EXPECT_TRUE(ed->HoverFrameRect().isEmpty());
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditHoverFrame, NoOutlineWithoutObjectMovingOrWithHiddenFields)
{
    struct Case {
        bool moving, fieldHidden, shown;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        auto ed = PictureAndFieldEditor();
        const Points at = PointsOf(*ed);
        if (!c.moving) ed->Memo().EditOptionsEx &= ~OptionBit(wpTextObjectMoving);
        ed->RTFData()->SpecialAttr(wpsca::FieldObject).SetHidden(c.fieldHidden);
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at.picture);
        ASSERT_EQ(ed->TextCursor().SelectedObject, FirstPicture(*ed));
        Hover(*ed, at.field);
        EXPECT_EQ(!ed->HoverFrameRect().isEmpty(), c.shown) << c.moving << c.fieldHidden;
    }
}

}  // namespace
}  // namespace ov
