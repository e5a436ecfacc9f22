// Text that reacts to the mouse, driven as a person would: hot styles and hints over fields,
// bookmarks and protected text, words the application calls links, clickable objects, the word
// under a right-button press, the picture's menu, groups opened by a double click and a page
// selected by a double click left of the text.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

#include "engine/model/attr_interface.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_cursor.h"
#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;

// The offset counts UTF-16 units of Text and names the first occurrence. A word that is missing
// turns npos into -1 through the cast, so callers pass words that their document surely holds.
int32_t OffsetOf(TWPCustomRtfEdit& ed, const std::u16string& word)
{
    return int32_t(Text(ed).find(word));
}

// "plain mark field safe tail": "mark" in a bookmark, "field" a merge field, "safe"
// protected, a page-number field object after "tail".
std::unique_ptr<TWPCustomRtfEdit> HotEditor()
{
    auto ed = test::ShownEditor(700, 400);
    EXPECT_TRUE(ed->LoadFromString("{\\rtf1\\ansi plain mark field safe tail}", "RTF", true));
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
    // The editor's clock stands still here. A test that depends on the time between clicks puts in
    // a counter of its own and moves it by hand.
    ed->Memo().TickCount = [] { return 1000u; };
    Settle();
    // The offset of each word is looked up again just before it is used, because inserting a
    // bookmark or a merge field can put object characters into the text and push the words behind
    // it to the right.
    ed->SelectRange(OffsetOf(*ed, u"safe"), 4, false);
    ed->TextCursor().GetAttrInterface().SetCharStyles(StyleBit(afsProtected));
    ed->SelectRange(OffsetOf(*ed, u"mark"), 4, false);
    EXPECT_TRUE(ed->InsertBookmark("place", false));
    ed->SelectRange(OffsetOf(*ed, u"field"), 5, false);
    EXPECT_TRUE(ed->InsertMergeField("name", u"field", false));
    // The standard field is inserted at the cursor, so the cursor first goes behind the last
    // character. That makes the field's object character the last one in the text, and the tests
    // find it with rfind.
    ed->SetCPPosition(int32_t(Text(*ed).size()));
    EXPECT_TRUE(ed->InsertStandardField(0, ""));
    Settle();
    return ed;
}

TEST(RtfEditHotText, FieldsBookmarksAndProtectedTextShowTheirHotStyleAndHints)
{
    auto ed = HotEditor();
    TWPRTFDataCollection& doc = *ed->RTFData();
    // All four kinds get both a colour and the hint switch, so a case below that shows no hot
    // range or no hint does so because of the text under the mouse, not because its kind was left
    // out.
    for (uint8_t kind : {wpsca::FieldObject, wpsca::AutomaticText, wpsca::ProtectedText, wpsca::Bookmark}) {
        doc.SpecialAttr(kind).SetHotTextColor(clRed);
        doc.SpecialAttr(kind).OnHintEventIsActive = true;
    }
    struct Hint {
        TWPTextObj* object;
        int32_t pos;
    };
    std::vector<Hint> hints;
    // The handler only records. The list is emptied before each move of the mouse, so its size
    // tells how many hints that one move brought.
    ed->OnActivateHint = [&](TWPCustomRtfEdit&, TWPTextObj* o, TParagraph*, int32_t pos) { hints.push_back({o, pos}); };
    const std::u16string text = Text(*ed);
    // Expected kinds are the wpsca value plus one, as HotRange.Flag holds them, which leaves 0
    // free for "nothing hot". The end of a range is exclusive: a word of four letters found at n
    // gives n to n + 4. A bookmark's or merge field's range covers its words alone, without the
    // objects around them.
    struct Case {
        std::u16string word;  // the mouse rests on its second character
        int32_t kind;  // of the hot range; 0: none
        int32_t from, to;  // the hot range's characters
        int32_t objectType;  // of the hint's object; -1: a hint without one; -2: no hint
    } cases[] = {
        {u"plain", 0, 0, 0, -2},
        {u"mark", wpsca::Bookmark + 1, OffsetOf(*ed, u"mark"), OffsetOf(*ed, u"mark") + 4, wpobjBookmark},
        {u"field", wpsca::AutomaticText + 1, OffsetOf(*ed, u"field"), OffsetOf(*ed, u"field") + 5, wpobjMergeField},
        {u"safe", wpsca::ProtectedText + 1, OffsetOf(*ed, u"safe"), OffsetOf(*ed, u"safe") + 4, -1},
        {u"\x1", wpsca::FieldObject + 1, int32_t(text.rfind(u'\x1')), int32_t(text.rfind(u'\x1')) + 1, wpobjTextObject},
    };
    for (const Case& c : cases) {
        hints.clear();
        // A word is touched on its second character, well inside the hot range. The field object
        // is a single character, so there the mouse goes to the object's own position and the
        // range is just one long.
        const int32_t at = c.word == u"\x1" ? int32_t(text.rfind(u'\x1')) : OffsetOf(*ed, c.word) + 1;
        const QPoint point = PointOf(*ed, at);
        PointerAt(*ed, point);
        // The hot range is read from the text cursor after the move; First is null when nothing
        // hot lies under the mouse, and the other members are compared only when it is set.
        const auto& hot = ed->TextCursor().HotRange;
        if (c.kind == 0) {
            EXPECT_EQ(hot.First, nullptr);
        } else {
            ASSERT_NE(hot.First, nullptr) << Utf16ToUtf8(c.word);
            EXPECT_EQ(hot.Flag, c.kind);
            EXPECT_EQ(hot.StartPos, c.from) << Utf16ToUtf8(c.word);
            // The space after the protected word reads as protected too (its attribute word is
            // 0 after the selection's change, and such a character reads the one before it).
            if (c.kind == wpsca::ProtectedText + 1)
                EXPECT_TRUE(hot.EndPos == c.to || hot.EndPos == c.to + 1) << hot.EndPos;
            else
                EXPECT_EQ(hot.EndPos, c.to) << Utf16ToUtf8(c.word);
        }
        if (c.objectType == -2) {
            EXPECT_TRUE(hints.empty());
        } else {
            ASSERT_EQ(hints.size(), 1u) << Utf16ToUtf8(c.word);
            // Protected text is a character style and has no object of its own, so its hint
            // arrives with a null object, which the table writes as -1.
            EXPECT_EQ(hints[0].object ? int32_t(hints[0].object->ObjType) : -1, c.objectType);
        }
        if (c.word == u"field") SaveShot(*ed, "editor_hot_merge_field.png");
    }
    // A kind whose attributes are neither hot nor hinting shows nothing.
    doc.SpecialAttr(wpsca::Bookmark).HotStyleIsActive = false;
    // Both switches have to be off: either of them alone would still give the bookmark a hot style
    // or a hint.
    doc.SpecialAttr(wpsca::Bookmark).OnHintEventIsActive = false;
    // The mouse first leaves for the start of the text, so that the next move enters the bookmark
    // anew, and hints are cleared after that step so that only the entry is judged.
    PointerAt(*ed, PointOf(*ed, 0));
    hints.clear();
    PointerAt(*ed, PointOf(*ed, OffsetOf(*ed, u"mark") + 1));
    EXPECT_EQ(ed->TextCursor().HotRange.First, nullptr);
    EXPECT_TRUE(hints.empty());
}

TEST(RtfEditHotText, AClickOnHotTextPaintsItsHighlightAgain)
{
    // Of the kinds in this document only the bookmark is given a hot colour here, so "plain"
    // serves as the counterexample: the same click on it must report no update of the counted
    // kind.
    auto ed = HotEditor();
    ed->RTFData()->SpecialAttr(wpsca::Bookmark).SetHotTextColor(clRed);
    std::vector<int32_t> kinds;
    ed->OnDelayedUpdate = [&](TWPCustomRtfEdit&, int32_t& kind, int32_t) { kinds.push_back(kind); };
    // Only updates reported with kind 3 are counted; the other kinds a click may bring are
    // ignored, which keeps the test independent of them.
    const auto repaints = [&] { return std::count(kinds.begin(), kinds.end(), 3); };
    for (const char16_t* word : {u"plain", u"mark"}) {
        const QPoint point = PointOf(*ed, OffsetOf(*ed, word) + 1);
        PointerAt(*ed, point);
        Settle();
        const bool hot = ed->TextCursor().HotRange.First;
        EXPECT_EQ(hot, std::u16string(word) == u"mark");
        // The hover may report updates too. They are let through by Settle and dropped here, so
        // the count below belongs to the click alone: one on hot text, none on plain text.
        kinds.clear();
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, point);
        Settle();
        EXPECT_EQ(repaints(), hot ? 1 : 0) << Utf16ToUtf8(word);
    }
}

TEST(RtfEditHotText, AClickInTextReportsThePlaceAndWhatLiesAroundIt)
{
    auto ed = HotEditor();
    // Clicks and a selecting drag must leave the document alone, which the last line checks
    // against this dump.
    const std::string before = Dump(*ed);
    struct Click {
        int32_t type;  // -1: no object
        int32_t pos;
    };
    std::vector<Click> clicks;
    // The document has a single paragraph, so every report must name the body's first one. A click
    // outside any object hands over null, recorded as -1.
    ed->OnClickText = [&](TWPCustomRtfEdit&, TWPTextObj* object, TParagraph* par, int32_t pos) {
        EXPECT_EQ(par, ed->Memo().BodyText()->PeekFirstPar());
        clicks.push_back({object ? int32_t(object->ObjType) : -1, pos});
    };
    uint32_t now = 5000;
    ed->Memo().TickCount = [&] { return now; };
    struct Case {
        const char16_t* word;
        int32_t type;
    };
    for (const Case c : {Case {u"plain", -1}, Case {u"mark", wpobjBookmark}, Case {u"field", wpobjMergeField},
                         Case {u"tail", -1}}) {
        // The click goes to the point of this offset and the event must report the same offset,
        // counted in the whole text with its object characters, not from the start of the word or
        // object.
        const int32_t offset = OffsetOf(*ed, c.word) + 1;
        const QPoint at = PointOf(*ed, offset);
        // The jump of 5000 ticks keeps a click from pairing with the one before it into a double
        // click.
        now += 5000;
        clicks.clear();
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(clicks.size(), 1u) << Utf16ToUtf8(c.word);
        EXPECT_EQ(clicks[0].type, c.type) << Utf16ToUtf8(c.word);
        EXPECT_EQ(clicks[0].pos, offset) << Utf16ToUtf8(c.word);
    }
    // Neither the right button nor a drag that selects is a click in the text.
    clicks.clear();
    now += 5000;
    const QPoint from = PointOf(*ed, 1), to = PointOf(*ed, OffsetOf(*ed, u"tail"));
    QTest::mouseClick(ed->viewport(), Qt::RightButton, {}, from);
    now += 5000;
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(ed->viewport(), to);
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, to);
    Settle();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ed->TextCursor().HasSelection(false));
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditHotText, WordsTheApplicationCallsLinksAndClickableObjects)
{
    auto ed = HotEditor();
    const std::string before = Dump(*ed);
    // The editor proposes a range in start and length and the handler may narrow it. The
    // page-number field stands right behind "tail", so the proposed word can include its object
    // character; the length is then cut to the four letters, which is the text HyperLinkEvent must
    // later receive.
    ed->OnTestForLinkEvent = [](TWPCustomRtfEdit&, TParagraph* par, int32_t& start, int32_t& length, bool& isLink) {
        isLink = par->Text().substr(size_t(start), size_t(length)) == u"tail\x1" ||
            par->Text().substr(size_t(start), size_t(length)) == u"tail";
        if (isLink) length = 4;
    };
    std::vector<std::u16string> opened;
    ed->HyperLinkEvent = [&](TWPCustomRtfEdit&, const std::u16string& text, const std::string&, int32_t) {
        opened.push_back(text);
    };
    std::vector<TWPTextObj*> clicked;
    // This is a bit set indexed by object type. Only the bookmark's bit is set, so the merge field
    // and the page-number field report nothing through OnClickHotText.
    ed->ClickableCodes = 1u << wpobjBookmark;
    ed->OnClickHotText = [&](TWPCustomRtfEdit&, TParagraph*, int32_t, int32_t, int32_t, Qt::MouseButton,
                             Qt::KeyboardModifiers, TWPTextObj* o) { clicked.push_back(o); };
    const QPoint onTail = PointOf(*ed, OffsetOf(*ed, u"tail") + 1);
    const QPoint onMark = PointOf(*ed, OffsetOf(*ed, u"mark") + 1);
    const QPoint onPlain = PointOf(*ed, 1);
    // PointerAt gives back the cursor shape after the move: the hand shows that the handler's
    // answer already counts while hovering, before anything is clicked.
    EXPECT_EQ(PointerAt(*ed, onTail), Qt::PointingHandCursor);
    EXPECT_EQ(PointerAt(*ed, onPlain), Qt::IBeamCursor);
    uint32_t now = 5000;
    ed->Memo().TickCount = [&] { return now; };
    // Every click comes 5000 ticks after the last, so the repeated clicks on "tail" stay single
    // clicks.
    auto click = [&](QPoint at) {
        now += 5000;
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at);
    };
    // While a single click opens real links, such words wait; otherwise a click opens them.
    click(onTail);
    EXPECT_TRUE(opened.empty());
    ed->OneClickHyperlink = false;
    click(onTail);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], u"tail");
    // A click inside the bookmark reports it; elsewhere nothing.
    click(onMark);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0]->ObjType, wpobjBookmark);
    click(onPlain);
    EXPECT_EQ(clicked.size(), 1u);
    // OnClick may take the click before the link does.
    ed->OnClick = [](TWPCustomRtfEdit&, int32_t page, int32_t, int32_t, bool& ignore) { ignore = page == 0; };
    click(onTail);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditHotText, TheWordUnderARightPressCanBeRewritten)
{
    // The two rounds differ in the event that asks for the word. With the option the press does
    // it; without it the context menu event does, which the test has to send itself after the
    // release.
    for (const bool onPress : {true, false}) {
        auto ed = EditorWith("alpha beta gamma");
        if (onPress) ed->Memo().EditOptionsEx |= OptionBit(wpDontTriggerPopupInContextEvent);
        const std::string before = Dump(*ed);
        std::vector<std::u16string> words;
        std::vector<int32_t> offsets;
        ed->OnMouseDownWord = [&](TWPCustomRtfEdit&, Qt::MouseButton button, Qt::KeyboardModifiers, int32_t, int32_t,
                                  TParagraph*, int32_t, int32_t offset, int32_t, std::u16string& text, uint32_t&,
                                  bool& abort) {
            EXPECT_EQ(button, Qt::RightButton);
            words.push_back(text);
            offsets.push_back(offset);
            // The text is handed over by reference, so writing to it replaces the word in the
            // document: "beta" at 6 to 10 becomes the five characters of "BETA!". Setting abort
            // ends the handling there, and the popup event that follows sees it as handled.
            if (text == u"beta") text = u"BETA!";
            abort = true;
        };
        int menus = 0;
        bool menuHandled = false;
        ed->OnContextPopup = [&](TWPCustomRtfEdit&, QPoint, bool& handled) {
            ++menus;
            menuHandled = handled;
        };
        // In "alpha beta gamma" offset 5 is the space and 7 is the second letter of "beta". The
        // word's start, 6, is what the event must report, not the place pressed.
        const QPoint onBeta = PointOf(*ed, 7), onSpace = PointOf(*ed, 5);
        auto rightClick = [&](QPoint at) {
            QTest::mousePress(ed->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(ed->viewport(), Qt::RightButton, {}, at);
            if (!onPress) {
                QContextMenuEvent menu(QContextMenuEvent::Mouse, at, ed->viewport()->mapToGlobal(at));
                QApplication::sendEvent(ed->viewport(), &menu);
            }
            Settle();
        };
        rightClick(onSpace);
        EXPECT_TRUE(words.empty()) << onPress;
        rightClick(onBeta);
        ASSERT_EQ(words.size(), 1u) << onPress;
        EXPECT_EQ(words[0], u"beta");
        EXPECT_EQ(offsets[0], 6);
        EXPECT_EQ(Text(*ed), u"alpha BETA! gamma");
        EXPECT_TRUE(ed->GetModified());
        if (!onPress) {
            // Both right clicks reach OnContextPopup, the one on the space included. menuHandled
            // keeps the value of the last call, the one on "beta", whose word event had set abort.
            EXPECT_EQ(menus, 2);
            EXPECT_TRUE(menuHandled);
        }
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before) << onPress;
    }
}

TEST(RtfEditHotText, ThePicturesMenuOpensOnARightClick)
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    for (const bool onPress : {true, false}) {
        auto ed = test::ShownEditor(700, 400);
        // The picture travels as hexadecimal PNG data. Its goal size of 1440 x 720 twips equals 96
        // x 48 pixels at 96 dpi, so it is shown unscaled at that resolution.
        ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi ab{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720 " +
                                           png.toHex().toStdString() + "}cd}",
                                       "RTF", true));
        if (onPress) ed->Memo().EditOptionsEx |= OptionBit(wpDontTriggerPopupInContextEvent);
        Settle();
        QMenu menu;
        menu.addAction(QStringLiteral("Obraz"));
        ed->GraphicPopupMenu = &menu;
        int contextMenus = 0;
        ed->OnContextPopup = [&](TWPCustomRtfEdit&, QPoint, bool&) { ++contextMenus; };
        TParagraph* par = ed->Memo().BodyText()->PeekFirstPar();
        int32_t h = 0, w = 0, y = 0, x = 0;
        // The picture is the character after "ab", at position 2. The results come back as height,
        // width, top, left, so the order of the arguments matters.
        ASSERT_TRUE(ed->Memo().GetPositionRect(par, 2, false, -1, -1, true, h, w, y, x));
        const QPoint onPicture(x + w / 2, y + h / 2);
        QTest::mousePress(ed->viewport(), Qt::RightButton, {}, onPicture);
        EXPECT_EQ(menu.isVisible(), onPress);
        QTest::mouseRelease(ed->viewport(), Qt::RightButton, {}, onPicture);
        // The menu is hidden between the two events, so the next check shows what the context menu
        // event did by itself.
        menu.hide();
        QContextMenuEvent event(QContextMenuEvent::Mouse, onPicture, ed->viewport()->mapToGlobal(onPicture));
        QApplication::sendEvent(ed->viewport(), &event);
        // Without the option the context menu opens it; with it the context menu goes on.
        EXPECT_EQ(menu.isVisible(), !onPress);
        EXPECT_EQ(contextMenus, onPress ? 1 : 0);
        menu.hide();
        // The menu is a local of this round and is destroyed before the editor, so the editor's
        // pointer to it is cleared first.
        ed->GraphicPopupMenu = nullptr;
    }
}

TEST(RtfEditHotText, DoubleClicksOpenGroupsAndSelectPages)
{
    auto ed = EditorWith("group heading|inside the group|after");
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    TParagraph* group = ed->Memo().BodyText()->PeekFirstPar();
    group->SetParagraphType(wpptGroup);
    Settle();
    const QPoint start = PointOf(*ed, 0);
    int32_t bottom = 0, right = 0, top = 0, left = 0;
    // The edges come back in the order bottom, right, top, left. Only the left one is used, for a
    // point 8 pixels inside the group paragraph.
    ASSERT_TRUE(ed->Memo().GetPositionPageRect(group, 0, -1, bottom, right, top, left));
    const QPoint nearEdge(left + 8, start.y());
    // The two clicks lie 100 ticks apart and count as one double click; the 5000 ticks before them
    // separate it from the previous one.
    auto doubleClick = [&](QPoint at) {
        now += 5000;
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at);
        now += 100;
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at);
        Settle();
    };
    // Without the document's text event a group is text like any other.
    doubleClick(nearEdge);
    EXPECT_FALSE(group->HasOwnState(25));
    // An empty handler is enough: its presence alone turns on the opening and closing of groups.
    // The first double click then sets the state and the second clears it again.
    ed->RTFData()->OnTextEvent = [](IWPDocumentEngine*, TCanvas&, TParagraph&, const TRect&, int32_t, uint32_t) {};
    doubleClick(nearEdge);
    EXPECT_TRUE(group->HasOwnState(25));
    doubleClick(nearEdge);
    EXPECT_FALSE(group->HasOwnState(25));
    // Further right in the text the word is selected, the group stays.
    doubleClick(PointOf(*ed, 2));
    EXPECT_EQ(ed->SelText(), u"group");
    EXPECT_FALSE(group->HasOwnState(25));
    ed->RTFData()->OnTextEvent = nullptr;
    // Left of the text a double click selects the page when asked to.
    ed->Memo().EditOptions |= OptionBit(wpSelectPageOnDblClick);
    // The value -1 stands for no page, so the 0 expected below can only come from the double
    // click.
    ed->Memo().SelectedPage = -1;
    // Offset 20 lies in the second paragraph, which starts at 14 after the 13 characters of "group
    // heading" and its end. Its row is used so that the group itself is not hit, 20 pixels left of
    // where the text starts.
    doubleClick(QPoint(start.x() - 20, PointOf(*ed, 20).y()));
    EXPECT_EQ(ed->Memo().SelectedPage, 0);
    SaveShot(*ed, "editor_page_selected.png");
}

}  // namespace
}  // namespace ov
