// Pictures placed on the page or beside a paragraph rather than in a line: dropped from a file
// where the mouse lets go, then moved and resized with the mouse through their frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/virt_page.h"
#include "engine/model/text_obj.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

// A folder of its own with a 96 x 48 px picture; removed with the object.
struct PictureFile {
    QString dir = QDir::tempPath() + "/ov_editor_positioned_" + QString::number(QCoreApplication::applicationPid());
    QString file = dir + "/placed.png";
    PictureFile()
    {
        QDir().mkpath(dir);
        QImage picture(96, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 60, 40));
        picture.save(file, "PNG");
    }
    ~PictureFile() { QDir(dir).removeRecursively(); }
};

bool DropFile(TWPCustomRtfEdit& ed, const QString& file, QPoint at)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ed.viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ed.viewport(), &drop);
    Settle();
    return drop.isAccepted();
}

// The text without the placeholders of objects.
std::u16string Words(TWPCustomRtfEdit& ed)
{
    std::u16string text = Text(ed);
    std::erase(text, u'\x1');
    return text;
}

QRect ObjectRect(TWPCustomRtfEdit& ed, TWPTextObj* object)
{
    int32_t h = 0, w = 0, y = 0, x = 0;
    if (!ed.Memo().GetObjectRect(object, -1, h, w, y, x)) return {};
    return QRect(x, y, w, h);
}

// Four paragraphs, undo on, pictures selected and moved with the mouse.
std::unique_ptr<TWPCustomRtfEdit> PlacingEditor()
{
    auto ed = EditorWith("first paragraph|second paragraph|third paragraph|fourth paragraph");
    ed->Memo().ScreenResolution = 96;
    ed->Memo().EditOptions |= OptionBit(wpObjectSelecting) | OptionBit(wpObjectMoving) |
        OptionBit(wpObjectResizingKeepRatio) | OptionBit(wpObjectResizingWidth) | OptionBit(wpObjectResizingHeight);
    ed->AcceptFiles = true;
    Settle();
    return ed;
}

TEST(RtfEditPositioned, ADroppedPictureIsPlacedOnItsPageOrParagraphWhereItFalls)
{
    PictureFile picture;
    struct Case {
        uint32_t options;
        int32_t mode;
        uint8_t wrap;
        const char* shot;
    } cases[] = {
        {OptionBit(wpDropCreatesMovablePageObject), 2, 4, "editor_dropped_page_picture.png"},
        {OptionBit(wpDropCreatesMovablePageObject) | OptionBit(wpDropCreatesNoWrapImage), 2, 3, nullptr},
        {OptionBit(wpDropCreatesMovableParObject), 1, 4, "editor_dropped_paragraph_picture.png"},
        {OptionBit(wpDropCreatesMovableParObject) | OptionBit(wpDropCreatesNoWrapImage), 1, 3, nullptr},
    };
    for (const Case& c : cases) {
        auto ed = PlacingEditor();
        ed->AcceptFilesOptions = c.options;
        const std::string before = Dump(*ed);
        // Dropped right of the third paragraph's text.
        const QPoint third = PointOf(*ed, 36);
        const QPoint at(third.x() + 200, third.y());
        TParagraph* target = ed->Memo().BodyText()->PeekFirstPar()->NextInTree()->NextInTree();
        ASSERT_TRUE(DropFile(*ed, picture.file, at));
        TWPTextObj* placed = FirstPicture(*ed);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->GetPositionMode(), c.mode);
        EXPECT_EQ(placed->Wrap(), c.wrap);
        EXPECT_EQ(placed->Width(), 1440);
        EXPECT_EQ(placed->ParentPar, target);
        EXPECT_EQ(placed->GetCharPos(), 0);
        // The text stays as it was, and the picture's corner is where the mouse let go.
        EXPECT_EQ(Words(*ed), u"first paragraph|second paragraph|third paragraph|fourth paragraph");
        const QRect shown = ObjectRect(*ed, placed);
        EXPECT_NEAR(shown.left(), at.x(), 2) << c.options;
        EXPECT_NEAR(shown.top(), at.y(), 2) << c.options;
        EXPECT_EQ(shown.width(), 96);
        if (c.mode == 1) {
            // Beside its paragraph: measured from the paragraph's top, less than a line below it.
            EXPECT_GE(placed->RelY(), 0);
            EXPECT_LT(placed->RelY(), 300);
        } else {
            EXPECT_GT(placed->RelY(), 1440);
        }
        if (c.shot) SaveShot(*ed, c.shot);
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before) << c.options;
    }
}

TEST(RtfEditPositioned, APlacedPictureIsMovedAndResizedThroughItsFrame)
{
    PictureFile picture;
    auto ed = PlacingEditor();
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    ed->AcceptFilesOptions = OptionBit(wpDropCreatesMovablePageObject);
    const std::string before = Dump(*ed);
    const QPoint second = PointOf(*ed, 20);
    ASSERT_TRUE(DropFile(*ed, picture.file, QPoint(second.x() + 150, second.y())));
    TWPTextObj* placed = FirstPicture(*ed);
    ASSERT_TRUE(placed);
    const QRect start = ObjectRect(*ed, placed);
    ASSERT_FALSE(start.isEmpty());
    int moves = 0;
    ed->OnTextObjectMove = [&](TWPCustomRtfEdit&, TWPTextObj* o) { moves += o == placed; };
    // A click selects it; pressed again and dragged, its frame follows and it lands there.
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, start.center());
    EXPECT_EQ(ed->TextCursor().SelectedObject, placed);
    now += 5000;
    const QPoint grip = start.center();
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(ed->viewport(), grip + QPoint(5, 5));
    QTest::mouseMove(ed->viewport(), grip + QPoint(60, 90));
    EXPECT_TRUE(ed->Frame().Active);
    SaveShot(*ed, "editor_placed_picture_frame.png");
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, grip + QPoint(60, 90));
    Settle();
    EXPECT_EQ(moves, 1);
    const QRect moved = ObjectRect(*ed, placed);
    EXPECT_NEAR(moved.left(), start.left() + 60, 2);
    EXPECT_NEAR(moved.top(), start.top() + 90, 2);
    EXPECT_EQ(placed->GetPositionMode(), 2);
    EXPECT_EQ(Words(*ed), u"first paragraph|second paragraph|third paragraph|fourth paragraph");
    // The lower right handle makes it larger in its proportions.
    now += 5000;
    std::optional<QPoint> corner;
    for (int dy = -4; dy <= 4 && !corner; ++dy)
        for (int dx = -4; dx <= 4 && !corner; ++dx) {
            const QPoint at = moved.bottomRight() + QPoint(dx, dy);
            QTest::mouseMove(ed->viewport(), at);
            if (ed->viewport()->cursor().shape() == Qt::SizeFDiagCursor) corner = at;
        }
    ASSERT_TRUE(corner) << "no sizing handle at the corner";
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, *corner);
    QTest::mouseMove(ed->viewport(), *corner + QPoint(48, 24));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, *corner + QPoint(48, 24));
    Settle();
    EXPECT_EQ(moves, 2);
    EXPECT_NEAR(placed->Width(), 2160, 40);
    EXPECT_EQ(placed->Height() * 2, placed->Width());
    const QRect resized = ObjectRect(*ed, placed);
    EXPECT_NEAR(resized.left(), moved.left(), 2);
    EXPECT_NEAR(resized.top(), moved.top(), 2);
    SaveShot(*ed, "editor_placed_picture_resized.png");
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
}

// A picture's place on its page and its paragraph's top there, in twips.
struct Place {
    int32_t x = 0, y = 0, parTop = 0;
};

Place PlaceOf(TWPCustomRtfEdit& ed, const TWPTextObj& picture)
{
    Place p;
    EXPECT_TRUE(ed.Memo().GetObjectPlaceOnPage(picture, p.x, p.y, p.parTop));
    return p;
}

// The characters of each laid-out line of a paragraph, pictures left out.
std::vector<std::u16string> LineWords(const TParagraph& par)
{
    std::vector<std::u16string> lines;
    for (const TWPLineRecord& line : par.Lines()) {
        std::u16string words(par.Text().substr(size_t(line.Start), size_t(line.Length)));
        std::erase(words, u'\x1');
        lines.push_back(words);
    }
    return lines;
}

// The page rectangles (layout pixels) of the text of every line of the first page, from its
// first character's left to its last one's right and from its top to its bottom without the
// space above it.
std::vector<QRect> TextRects(TWPCustomRtfEdit& ed)
{
    std::vector<QRect> rects;
    const TWPBlockPages* pages = PeekPagesOf(*ed.Memo().BodyText());
    if (!pages || pages->Pages.empty()) return rects;
    const TWPVirtPage& page = *pages->Pages[0];
    for (int32_t i = 0; i < page.LineCount; ++i) {
        const TWPVirtPageLine& line = page.Lines[size_t(i)];
        const TParagraph* par = line.Paragraph;
        if (!par || line.LineNr >= par->LineCount()) continue;
        const TWPLineRecord& record = par->Lines()[size_t(line.LineNr)];
        int32_t last = record.Start + record.Length - 1;
        while (last > record.Start && par->Text()[size_t(last)] == u' ') --last;
        const int32_t left = line.X + line.TextX + par->XFromPos(line.LineNr, 0);
        const int32_t right =
            line.X + line.TextX + par->XFromPos(line.LineNr, last - record.Start) + par->CharLayout()[size_t(last)].Width;
        const int32_t ascent = par->DefaultAscent();
        rects.emplace_back(left, line.Y + line.SpaceAbove - ascent, right - left, line.Height - line.SpaceAbove + ascent);
    }
    return rects;
}

QRect PictureRect(TWPCustomRtfEdit& ed, const TWPTextObj& picture)
{
    const TWPBlockPages* pages = PeekPagesOf(*ed.Memo().BodyText());
    if (!pages || pages->Pages.empty()) return {};
    const TWPVirtPageImage* image = pages->Pages[0]->FindObjectImage(&picture);
    return image ? QRect(image->X, image->Y, image->Width, image->Height) : QRect();
}

TEST(RtfEditPositioned, TextWrappingRoundAPictureKeepsItWhereItStandsAndLeavesNoTextUnderIt)
{
    PictureFile file;
    auto ed = PlacingEditor();
    ed->LoadFromString("{\\rtf1\\ansi\\ansicpg1250 Pierwszy akapit nad obrazkiem.\\par Ala ma kota i psa, "
                       "a obrazek stoi w tym wierszu tu: dalej idzie tekst akapitu, "
                       "kt\\'f3ry zajmuje kilka wierszy obok obrazka i pod nim, a\\'bf do samego "
                       "ko\\'f1ca tego do\\'9c\\'e6 d\\'b3ugiego akapitu.\\par Ostatni akapit.}",
                       "RTF", true);
    Settle();
    TParagraph* second = ed->Memo().BodyText()->PeekFirstPar()->NextInTree();
    ASSERT_TRUE(second);
    ed->SetCPPosition(ed->Memo().BodyText()->ParPosToOffset(second, 52));
    TWPTextObj* picture = ed->InsertImageFromFile(file.file.toStdString());
    ASSERT_TRUE(picture);
    Settle();
    const std::string inlineDump = Dump(*ed);
    const Place inlinePlace = PlaceOf(*ed, *picture);
    const std::vector<std::u16string> inlineLines = LineWords(*second);
    ASSERT_GE(inlineLines.size(), 2u);
    EXPECT_TRUE(inlineLines[0].starts_with(u"Ala ma kota i psa")) << Utf16ToUtf8(inlineLines[0]);
    EXPECT_GT(inlinePlace.x, 1440 * 2);
    SaveShot(*ed, "editor_picture_inline.png");

    // Text beside: the picture floats where it stood, and the lines go round it.
    ASSERT_TRUE(ed->WrapTextAroundPicture(*picture, true));
    Settle();
    EXPECT_EQ(picture->GetPositionMode(), 1);
    const Place floating = PlaceOf(*ed, *picture);
    EXPECT_NEAR(floating.x, inlinePlace.x, 15);
    EXPECT_NEAR(floating.y, inlinePlace.y, 15);
    const std::vector<std::u16string> aroundLines = LineWords(*second);
    EXPECT_GT(aroundLines.size(), inlineLines.size());
    EXPECT_TRUE(aroundLines[0].starts_with(u"Ala ma kota i psa")) << Utf16ToUtf8(aroundLines[0]);
    const QRect image = PictureRect(*ed, *picture);
    ASSERT_FALSE(image.isEmpty());
    for (const QRect& text : TextRects(*ed))
        EXPECT_FALSE(text.intersects(image)) << text.x() << "," << text.y() << " " << text.width() << "x"
                                             << text.height();
    SaveShot(*ed, "editor_picture_text_beside.png");
    // Saved and read again, it stands at the same place.
    {
        auto copy = PlacingEditor();
        copy->LoadFromString(ed->SaveToString("RTF"), "RTF", true);
        Settle();
        TWPTextObj* read = FirstPicture(*copy);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetPositionMode(), 1);
        const Place again = PlaceOf(*copy, *read);
        EXPECT_NEAR(again.x, floating.x, 15);
        EXPECT_NEAR(again.y, floating.y, 15);
    }

    // Text above and below takes it back into its line, where it was; and beside again.
    ASSERT_TRUE(ed->WrapTextAroundPicture(*picture, false));
    Settle();
    EXPECT_EQ(picture->GetPositionMode(), 0);
    const Place back = PlaceOf(*ed, *picture);
    EXPECT_EQ(back.x, inlinePlace.x);
    EXPECT_EQ(back.y, inlinePlace.y);
    EXPECT_EQ(LineWords(*second), inlineLines);
    ASSERT_TRUE(ed->WrapTextAroundPicture(*picture, true));
    Settle();
    EXPECT_NEAR(PlaceOf(*ed, *picture).y, floating.y, 15);
    EXPECT_EQ(LineWords(*second), aroundLines);
    EXPECT_FALSE(ed->WrapTextAroundPicture(*picture, true));

    // Each change is an undo step of its own.
    for (int i = 0; i < 3; ++i) ed->Undo();
    Settle();
    EXPECT_EQ(Dump(*ed), inlineDump);
}

}  // namespace
}  // namespace ov
