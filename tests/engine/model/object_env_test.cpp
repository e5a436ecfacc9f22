// Tests of the editing operations on text objects: inserting pictures, moving, placing on a
// page, pairs around a position.
#include "engine/model/object_env.h"

#include <gtest/gtest.h>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"
#include "model_test_support.h"
#include "object_test_support.h"

namespace ov {
namespace {

using test::FakeEmbedded;
using test::FakeGraphic;

// A document of one block with a cursor and a layout of one paragraph per 100 pixels.
class FakeHost : public IWPObjectEnvHost {
public:
    FakeHost() : block(&props)
    {
        // Lets the registry supply an object for the classes asked for; tests of a refusal switch
        // this off.
        registry.knowsAll = true;
        // The environment has to be in place before the resolution update, which takes its values
        // from there.
        props.SetEnvironment(&resolutions);
        props.UpdateResolution(false);
    }
    TWPRTFProps& Props() override { return props; }
    void ForEachParagraph(const std::function<void(TParagraph&)>& visit) override { block.ForEach(visit); }
    bool PrepareInsertion(TParagraph*& par, int32_t& position) override
    {
        par = cursorPar;
        position = cursorPos;
        // Without a cursor paragraph the insertion is refused; this is how a test gets the case of
        // no cursor.
        return par != nullptr;
    }
    void SetCursor(TParagraph& par, int32_t position) override
    {
        cursorPar = &par;
        cursorPos = position;
    }
    // A recognisable attribute word: tests look for 7 at a placeholder to see that an insertion at
    // the cursor used it.
    uint32_t WritingAttrWord() override { return 7; }
    TWPTextObj* CursorObject() override
    {
        // Gives null without a cursor, and also where the cursor stands on plain text or on an
        // object of another class.
        return cursorPar ? dynamic_cast<TWPTextObj*>(cursorPar->ObjectAt(cursorPos)) : nullptr;
    }
    void Notify(TWPNotifyCode code) override { notified.push_back(code); }
    TParagraph* ParagraphAtPageY(int32_t, int32_t y, int32_t& parTop) override
    {
        int32_t index = 0;
        // Paragraph i covers y from i * 100 to i * 100 + 99, and the last one takes whatever lies
        // below it. So y = 192 with two paragraphs gives the second, with its top at 100. An empty
        // block gives null and leaves the top unset.
        for (TParagraph* p = block.FirstPar(); p; p = p->NextInTree(), ++index)
            if (y < (index + 1) * 100 || !p->NextInTree()) {
                parTop = index * 100;
                return p;
            }
        return nullptr;
    }
    int32_t ParagraphTopOnPage(const TParagraph& par, int32_t) override { return par.IndexInBlock() * 100; }
    int32_t ScreenResolution() const override { return 96; }
    IWPObjectRegistry& Registry() override { return registry; }
    // Groups are just counted, so a depth of 0 after a call means that it closed what it opened.
    void BeginUndoGroup() override { ++undoDepth; }
    void EndUndoGroup() override { --undoDepth; }

    // Reference resolutions that differ, so that a mixed-up axis shows.
    test::FakeResolutions resolutions {96, 96, 192};
    test::FakeRegistry registry;
    // Member order matters here: the properties point to the resolutions above and the block below
    // uses the properties, so destruction in reverse order frees the paragraphs first.
    TWPRTFProps props;
    test::TestBlock block;
    TParagraph* cursorPar = nullptr;
    int32_t cursorPos = 0;
    int undoDepth = 0;
    std::vector<int32_t> notified;
};

class ObjectEnvTest : public ::testing::Test {
protected:
    TParagraph* Par(std::u16string_view text)
    {
        TParagraph* par = host.block.Add();
        par->InsertText(0, text, 0);
        return par;
    }
    TWPTextObj* Place(TParagraph* par, int32_t position, uint8_t type, uint32_t mode = 0)
    {
        auto object = std::make_unique<TWPTextObj>();
        object->ObjType = type;
        object->Mode = mode;
        // The paragraph takes ownership in the next call, so the plain pointer is saved first. The
        // object goes straight into the paragraph, past the cursor and the editing operations
        // under test.
        TWPTextObj* raw = object.get();
        par->InsertTextObj(position, std::move(object), 0);
        return raw;
    }

    // Must stand before the environment, which is built on it.
    FakeHost host;
    TWPObjectEnv env {host};
};

TEST_F(ObjectEnvTest, PagePositionsConvertEachAxisWithItsOwnResolution)
{
    Par(u"first");
    TParagraph* second = Par(u"second");
    TWPTextObj* image = Place(second, 0, wpobjImage);
    image->SetPositionMode(2);
    // x at 96 dpi, y at 192 dpi: one inch each.
    ASSERT_TRUE(env.MoveObjectToPagePos(*image, nullptr, 3, 192, 96, 0));
    EXPECT_EQ(image->RelX(), 1440);
    EXPECT_EQ(image->RelY(), 1440);
    EXPECT_EQ(image->Wrap(), 3);
    EXPECT_EQ(image->ParentPar, second);  // y 192 lies in the second paragraph

    // Relative to its paragraph, y counts from the paragraph's top (100 px).
    image->SetPositionMode(1);
    // The paragraph's top is taken off before converting: 196 - 100 = 96 pixels, and 96 * 1440 /
    // 192 = 720 twips.
    ASSERT_TRUE(env.MoveObjectToPagePos(*image, nullptr, 3, 196, 48, 0));
    EXPECT_EQ(image->RelX(), 720);
    EXPECT_EQ(image->RelY(), 720);
    EXPECT_EQ(host.undoDepth, 0);
}

TEST_F(ObjectEnvTest, PlacingOnAPageMovesTheObjectIntoTheParagraphThere)
{
    TParagraph* first = Par(u"ab");
    TParagraph* second = Par(u"cd");
    TWPTextObj* image = Place(first, 1, wpobjImage);
    image->SetName("obraz");
    // Height 150 falls in the second paragraph, so the object leaves the first one and goes to the
    // start of the second. The same pointer and name afterwards show that it was moved, not made
    // anew.
    ASSERT_TRUE(env.MoveObjectToPagePos(*image, nullptr, 0, 150, 0, 5));
    EXPECT_EQ(image->ParentPar, second);
    EXPECT_EQ(image->GetCharPos(), 0);
    EXPECT_EQ(first->Text(), u"ab");
    EXPECT_EQ(second->CharCount(), 3);
    EXPECT_EQ(image->Name(), "obraz");
}

TEST_F(ObjectEnvTest, MovingKeepsTheObjectItsWordAndPlaceholder)
{
    TParagraph* first = Par(u"abc");
    TParagraph* second = Par(u"xyz");
    TWPTextObj* note = Place(first, 1, wpobjFootnote);
    first->SetCharAttrAt(1, 42);
    // The target counts positions before the move. The note stands at 1 in four characters, so 4
    // is the end; taking it out shifts the rest left and it lands at 3.
    ASSERT_TRUE(env.MoveTextObject(*note, first, 4));
    EXPECT_EQ(note->GetCharPos(), 3);
    EXPECT_EQ(first->Text(), std::u16string(u"abc\x01"));
    // The attribute word 42 set on the placeholder has to travel along both moves, and the
    // paragraph left behind must be marked for reformatting although it lost its last object.
    ASSERT_TRUE(env.MoveTextObject(*note, second, 2));
    EXPECT_EQ(note->ParentPar, second);
    EXPECT_EQ(note->GetCharPos(), 2);
    EXPECT_EQ(second->CharAttrAt(2), 42u);
    EXPECT_EQ(first->Text(), u"abc");
    EXPECT_FALSE(first->HasObjects());
    EXPECT_TRUE(first->HasOwnState(wpps::NeedsReformat));
}

TEST_F(ObjectEnvTest, PictureWithoutObjectStaysWithTheCallerAndNothingIsInserted)
{
    TParagraph* par = Par(u"tekst");
    host.SetCursor(*par, 2);
    // With no object to hold the picture, the insertion has to fail before it changes text or
    // sends a notification. Ownership stays with the caller whether or not the source is to be
    // kept.
    host.registry.knowsAll = false;
    for (bool keep : {false, true}) {
        env.KeepSourceGraphic = keep;
        std::unique_ptr<IWPGraphic> graphic = std::make_unique<FakeGraphic>(IWPGraphic::gkBitmap, 96, 48);
        IWPGraphic* raw = graphic.get();
        EXPECT_EQ(env.InsertGraphic(graphic, 0, "plik.bmp", "obraz", 0), nullptr);
        EXPECT_EQ(graphic.get(), raw);
    }
    EXPECT_EQ(par->Text(), u"tekst");
    EXPECT_FALSE(par->HasObjects());
    EXPECT_TRUE(host.notified.empty());
}

TEST_F(ObjectEnvTest, GraphicsBecomeObjectsOfTheirClassWithTheirSize)
{
    struct Case {
        IWPGraphic::TKind kind;
        const char* cls;
    };
    const Case cases[] = {{IWPGraphic::gkBitmap, "BMP"},
                          {IWPGraphic::gkMetafile, "EMF"},
                          {IWPGraphic::gkOther, "TWPObject"},
                          {IWPGraphic::gkControl, "TWPObject"}};
    // The first two kinds get a class of their own and the others share the general one. A size of
    // 0 is filled in from the picture at 96 pixels an inch: 96 by 48 pixels become 1440 by 720
    // twips.
    for (const Case& c : cases) {
        for (bool keep : {false, true}) {
            std::unique_ptr<IWPGraphic> graphic = std::make_unique<FakeGraphic>(c.kind, 96, 48);
            std::shared_ptr<IWPEmbeddedObject> object;
            int32_t height = 0, width = 0;
            ASSERT_TRUE(env.CreateObjectForGraphic(keep, graphic, height, width, object));
            EXPECT_EQ(object->ClassName(), c.cls);
            // The cast relies on the test registry making objects of this type.
            EXPECT_TRUE(static_cast<FakeEmbedded&>(*object).hasGraphic);
            EXPECT_EQ(width, 1440);
            EXPECT_EQ(height, 720);
            // When the source isn't to be kept, the call takes the picture and leaves the caller's
            // pointer null.
            EXPECT_EQ(graphic != nullptr, keep);
        }
    }
    std::unique_ptr<IWPGraphic> graphic = std::make_unique<FakeGraphic>(IWPGraphic::gkBitmap, 96, 48);
    std::shared_ptr<IWPEmbeddedObject> object;
    // A size given by the caller stands, even where it doesn't match the proportions of the
    // picture.
    int32_t height = 100, width = 200;
    ASSERT_TRUE(env.CreateObjectForGraphic(false, graphic, height, width, object));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
}

TEST_F(ObjectEnvTest, InsertedPictureTakesTheDefaultsAndMovesTheCursor)
{
    TParagraph* par = Par(u"ab");
    host.SetCursor(*par, 1);
    env.DefaultWrap = 2;
    env.DefaultPositionMode = 1;
    env.DefaultRelX = 30;
    env.DefaultRelY = 40;
    auto graphic = std::unique_ptr<IWPGraphic>(new FakeGraphic(IWPGraphic::gkBitmap, 48, 96));
    // The zeros around the two strings leave the size to the picture: 48 by 96 pixels give 720 by
    // 1440 twips. The cursor's position 1 receives the placeholder and the cursor moves on to 2.
    TWPTextObj* image = env.InsertGraphic(graphic, 0, "c:/obrazy/żółw.bmp", "żółw", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(graphic, nullptr);
    EXPECT_EQ(image->ObjType, wpobjImage);
    EXPECT_EQ(image->ParentPar, par);
    EXPECT_EQ(image->GetCharPos(), 1);
    EXPECT_EQ(par->CharAttrAt(1), 7u);
    EXPECT_EQ(image->Width(), 720);
    EXPECT_EQ(image->Height(), 1440);
    EXPECT_EQ(image->Wrap(), 2);
    EXPECT_EQ(image->GetPositionMode(), 1);
    EXPECT_EQ(image->RelX(), 30);
    EXPECT_EQ(image->RelY(), 40);
    EXPECT_EQ(image->Name(), "żółw");
    EXPECT_EQ(image->Source(), "c:/obrazy/żółw.bmp");
    EXPECT_EQ(host.cursorPos, 2);
    // Compares the whole list, so a notification missing, repeated or out of order fails.
    EXPECT_EQ(host.notified, (std::vector<int32_t> {1006, 1000, 1007}));
}

TEST_F(ObjectEnvTest, PictureOverAnImageTakesItsPlacementAndWidthKeepingItsProportions)
{
    TParagraph* par = Par(u"ab");
    TWPTextObj* old = Place(par, 1, wpobjImage, wpobjmode::RelativeToPage | wpobjmode::Kept8192);
    old->SetEmbeddedObject(std::make_shared<FakeEmbedded>("BMP"));
    old->SetWidth(2000);
    old->SetHeight(999);
    old->SetWrap(4);
    old->SetRelX(11);
    old->SetRelY(22);
    old->SetFrame(5);
    host.SetCursor(*par, 1);
    // The cursor stands on the old image, so its width wins and the height follows the new
    // proportions: 2000 * 300 / 400 = 1500. The old height of 999 plays no part.
    TWPTextObj* image = env.InsertObject(std::make_shared<FakeEmbedded>("EMF"), 400, "", "", 300);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 2000);
    EXPECT_EQ(image->Height(), 1500);
    // The old image can still be read after the insertion: the new one copies its placement and
    // does not replace it.
    EXPECT_EQ(image->Mode, old->Mode);
    EXPECT_EQ(image->Frame(), 5);
    EXPECT_EQ(image->Wrap(), 4);
    EXPECT_EQ(image->RelX(), 11);
    EXPECT_EQ(image->RelY(), 22);

    // Elsewhere an object brings its own size.
    host.SetCursor(*par, 0);
    auto sized = std::make_shared<FakeEmbedded>("EMF");
    sized->SetSizeTW(640, 480);
    TWPTextObj* own = env.InsertObject(sized, 0, "", "", 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Width(), 640);
    EXPECT_EQ(own->Height(), 480);
    EXPECT_EQ(own->Wrap(), 0);
}

TEST_F(ObjectEnvTest, PairsAroundAPosition)
{
    // x [link y [mark z ] w ] v   (link and mark are hyperlink and bookmark pairs)
    TParagraph* par = Par(u"xyzwv");
    // Markers are placed from left to right, so a position counts the placeholders before it and
    // isn't shifted by a later one.
    TWPTextObj* linkOpen = Place(par, 1, wpobjHyperlink, wpobjmode::OpeningTag);
    TWPTextObj* markOpen = Place(par, 3, wpobjBookmark, wpobjmode::OpeningTag);
    Place(par, 5, wpobjBookmark, wpobjmode::ClosingTag);
    TWPTextObj* linkClose = Place(par, 7, wpobjHyperlink, wpobjmode::ClosingTag);
    ASSERT_EQ(par->Text(), std::u16string(u"x\x01y\x01z\x01w\x01v"));
    TParagraph *startPar, *endPar;
    int32_t startPos, endPos;
    // The mask has one bit for each object type. From position 4 both pairs enclose, and the mask
    // picks the bookmark at 3 to 5 or the hyperlink at 1 to 7.
    EXPECT_EQ(env.FindEnclosingPair(par, 4, startPar, startPos, endPar, endPos, 1u << wpobjBookmark), markOpen);
    EXPECT_EQ(startPos, 3);
    EXPECT_EQ(endPos, 5);
    EXPECT_EQ(env.FindEnclosingPair(par, 4, startPar, startPos, endPar, endPos, 1u << wpobjHyperlink), linkOpen);
    EXPECT_EQ(endPos, 7);
    // Position 6 is past the bookmark's end. A failed search also resets the start to null and -1,
    // so results of the call before don't linger.
    EXPECT_EQ(env.FindEnclosingPair(par, 6, startPar, startPos, endPar, endPos, 1u << wpobjBookmark), nullptr);
    EXPECT_EQ(startPar, nullptr);
    EXPECT_EQ(startPos, -1);
    EXPECT_EQ(env.FindEnclosingPair(par, 8, startPar, startPos, endPar, endPos, 0xFFFF), nullptr);

    TParagraph* at = par;
    int32_t pos = 1;
    // Paragraph and position are both input and output. The first call jumps from 1 over the inner
    // pair to 7, and the second starts there and comes back. Position 0 is a letter and has no
    // partner.
    ASSERT_TRUE(env.FindMatchingMarker(at, pos));
    EXPECT_EQ(pos, 7);
    ASSERT_TRUE(env.FindMatchingMarker(at, pos));
    EXPECT_EQ(pos, 1);
    pos = 0;
    EXPECT_FALSE(env.FindMatchingMarker(at, pos));
    EXPECT_EQ(linkClose->GetOpeningPartner(), linkOpen);
}

TEST_F(ObjectEnvTest, CollectsEveryObjectAndInsertsMarkersAtTheCursor)
{
    TParagraph* first = Par(u"ab");
    TParagraph* second = Par(u"cd");
    host.SetCursor(*first, 1);
    // The first flag makes the object inline and the second makes it a closing marker. Without the
    // first, the mode stays 0 and the object is no opening marker either.
    TWPTextObj* open = env.InsertTextObjAtCursor(wpobjHyperlink, true, false);
    TWPTextObj* close = env.InsertTextObjAtCursor(wpobjHyperlink, true, true);
    host.SetCursor(*second, 0);
    TWPTextObj* field = env.InsertTextObjAtCursor(wpobjTextObject, false, false);
    EXPECT_EQ(open->Mode, wpobjmode::Inline | wpobjmode::OpeningTag);
    EXPECT_EQ(close->Mode, wpobjmode::Inline | wpobjmode::ClosingTag);
    EXPECT_EQ(field->Mode, 0u);
    EXPECT_EQ(open->GetClosingPartner(), close);
    EXPECT_EQ(first->CharAttrAt(1), 7u);
    // This is the cursor in the second paragraph, moved from 0 past the field.
    EXPECT_EQ(host.cursorPos, 1);
    // Collecting runs through both paragraphs in document order, and an index equal to the count
    // gives null.
    ASSERT_EQ(env.CollectTextObjects(), 3);
    EXPECT_EQ(env.GetCollectedObject(0), open);
    EXPECT_EQ(env.GetCollectedObject(2), field);
    EXPECT_EQ(env.GetCollectedObject(3), nullptr);
}

TEST_F(ObjectEnvTest, ResizeAndPositionMode)
{
    TParagraph* par = Par(u"abc");
    TWPTextObj* image = Place(par, 2, wpobjImage);
    env.ResizeTextObject(*image, 10, 20);
    EXPECT_EQ(image->Width(), 10);
    EXPECT_EQ(image->Height(), 20);
    env.SetObjectPositionMode(*image, 2, TWPTextObj::kWrapUnchanged);
    EXPECT_EQ(image->GetPositionMode(), 2);
    EXPECT_EQ(image->GetCharPos(), 0);  // a positioned object stands at its paragraph's start
    EXPECT_EQ(image->Wrap(), 0);
    // The literal is split because a hex escape takes as many hex digits as follow: written
    // together, "abc" would become part of the character code.
    EXPECT_EQ(par->Text(),
              std::u16string(u"\x01"
                             u"abc"));
}

TEST_F(ObjectEnvTest, InsertByClassName)
{
    TParagraph* par = Par(u"ab");
    host.SetCursor(*par, 2);
    // With a paragraph given, the number after it is the position. The height of -1 ends up as 0
    // for the line.
    TWPTextObj* line = env.InsertObjectByClassName("TWPOHorzLine", 5000, 0, par, 0, -1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ObjType, wpobjHorizontalLine);
    EXPECT_EQ(line->Width(), 5000);
    EXPECT_EQ(line->Height(), 0);
    EXPECT_EQ(line->GetCharPos(), 0);
    EXPECT_EQ(host.cursorPos, 2);  // an explicit place leaves the cursor alone

    // With no paragraph, the cursor's place is used and the same number picks the tag: 1 for
    // opening, 2 for closing. The line put in at 0 shifted the text, so position 2 now lies
    // between "a" and "b".
    TWPTextObj* plain = env.InsertObjectByClassName("", 10, 0, nullptr, 1, 10);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ObjType, wpobjCustom);
    EXPECT_EQ(plain->Mode, wpobjmode::Inline | wpobjmode::OpeningTag);
    EXPECT_EQ(plain->GetCharPos(), 2);
    EXPECT_EQ(par->CharAttrAt(2), 7u);
    EXPECT_EQ(host.cursorPos, 3);

    // The registry is asked for the general image class, not for the name passed in, and the size
    // must reach the embedded object too.
    TWPTextObj* jpeg = env.InsertObjectByClassName("TWPOJpgImage", 300, 0, nullptr, 2, 200);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(host.registry.asked.back(), "TWPOImage");
    EXPECT_EQ(jpeg->ObjType, wpobjImage);
    EXPECT_EQ(jpeg->Mode, wpobjmode::Inline | wpobjmode::ClosingTag);
    EXPECT_EQ(jpeg->GetEmbeddedObject()->WidthTW(), 300);
    EXPECT_EQ(jpeg->GetEmbeddedObject()->HeightTW(), 200);

    env.InsertObjectByClassName("TWPOShape", 1, 0, nullptr, 0, 1);
    EXPECT_EQ(host.registry.asked.back(), "TWPOShape");
    // A class the registry can't supply must leave the paragraph without a stray placeholder.
    host.registry.knowsAll = false;
    int32_t count = par->CharCount();
    EXPECT_EQ(env.InsertObjectByClassName("TWPOShape", 1, 0, nullptr, 0, 1), nullptr);
    EXPECT_EQ(par->CharCount(), count);
}

TEST_F(ObjectEnvTest, PositionedObjectTakesItsNamesAndSize)
{
    TParagraph* par = Par(u"ab");
    auto embedded = std::make_shared<FakeEmbedded>("TWPOImage");
    embedded->SetSizeTW(700, 800);
    embedded->name = "rysunek";
    embedded->stream = "rysunek.png";
    // The refused call leaves the object usable for the next one. The exact list at the end also
    // shows that the refusal sent no notification.
    EXPECT_EQ(env.InsertPositionedObject(embedded), nullptr);  // no cursor
    host.SetCursor(*par, 1);
    TWPTextObj* image = env.InsertPositionedObject(embedded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ObjType, wpobjImage);
    EXPECT_EQ(image->Width(), 700);
    EXPECT_EQ(image->Height(), 800);
    EXPECT_EQ(image->Name(), "rysunek");
    EXPECT_EQ(image->Source(), "rysunek.png");
    // No default was set in this test, so wrap 4 and position mode 1 are what a positioned object
    // gets by itself.
    EXPECT_EQ(image->Wrap(), 4);
    EXPECT_EQ(image->GetPositionMode(), 1);
    EXPECT_EQ(host.cursorPos, 2);
    EXPECT_EQ(host.notified, (std::vector<int32_t> {1006, 1000, 1007}));
}

}  // namespace
}  // namespace ov
