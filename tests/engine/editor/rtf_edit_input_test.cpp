// Tests of the editor's input, driven as a person would: keys typed and pressed, the mouse
// clicked and dragged, input-method text and the clipboard. Every edit is undone back to an
// equal document.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QUrl>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "platform/qt/key_translation.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;
using namespace test::input;

// Types UTF-16 text with AltGr as a Polish keyboard sends it: the letter's key, the
// group-switch modifier and the character as the event's text.
void TypeWithAltGr(QWidget& w, const QString& text)
{
    for (QChar ch : text) {
        // Letters beyond ASCII are the ones typed with the modifier; plain letters and spaces in
        // the same sentence go in without it.
        const bool polish = ch.unicode() > 127;
        // The key code is the upper-case letter when that is ASCII, so "a" is sent as key 65. A
        // letter such as "ż" has no such code and is sent as key 0, so that the editor can know it
        // from the event's text alone.
        QTest::sendKeyEvent(QTest::Click, &w, Qt::Key(ch.toUpper().unicode() < 128 ? ch.toUpper().unicode() : 0),
                            QString(ch), polish ? Qt::GroupSwitchModifier : Qt::NoModifier);
    }
}

TEST(RtfEditTyping, TypedTextGoesInInBatchesAndEveryOtherKeyFlushesFirst)
{
    auto ed = EditorWith("");
    const std::string before = Dump(*ed);
    // Eighteen characters are more than the ten that may wait, so at least one batch goes into the
    // document during this call, and the rest goes in with Settle.
    QTest::keyClicks(ed.get(), "Hello there, world");
    // At most ten characters wait; the rest went in when the eleventh came.
    EXPECT_LE(ed->Memo().PendingInput.size(), TWPCustomRtfEdit::kMaxPendingInput);
    Settle();
    EXPECT_TRUE(ed->Memo().PendingInput.empty());
    EXPECT_EQ(Utf8Text(*ed), "Hello there, world");
    // A key after waiting characters inserts them first: the text never depends on timing.
    QTest::keyClicks(ed.get(), "ab");
    // Left must act on a document that already holds "ab". The cursor then stands between the two
    // letters, which is why the X lands in "aXb".
    Key(*ed, Qt::Key_Left);
    QTest::keyClicks(ed.get(), "X");
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "Hello there, worldaXb");
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
    SaveShot(*ed, "editor_typed_empty_after_undo.png");
}

TEST(RtfEditTyping, EndRightAfterWaitingCharactersDrawsTheCaretAfterThem)
{
    // The End key lets the waiting characters in and moves to the end of the line before the
    // line is laid out again: the caret must still be drawn after the last of them.
    for (const char* start : {"", "Ala "}) {
        // The cursor starts behind the given text, at 0 or at 4, so the line is tried both empty
        // and with text already laid out.
        auto ed = EditorWith(start, int32_t(std::string(start).size()));
        QTest::keyClicks(ed.get(), "Zielona");
        Key(*ed, Qt::Key_End);
        Settle();
        // The seven letters of "Zielona" put the end at 7 for the empty start and at 11 after "Ala
        // ".
        const int32_t end = int32_t(std::string(start).size()) + 7;
        EXPECT_EQ(ed->TextCursor().CaretPos(), end) << start;
        int32_t x = 0, y = 0, w = 0, h = 0;
        // The place of the end position is asked for after Settle, when the layout is done. The
        // drawn caret must match it; a caret placed by the old layout would stand further left.
        ASSERT_TRUE(ed->GetCharRect(ed->TextCursor().CaretPar(), end, x, y, w, h, true));
        EXPECT_TRUE(ed->Caret().IsShown()) << start;
        EXPECT_EQ(ed->Caret().X, x) << start;
        EXPECT_EQ(ed->Caret().Y, y) << start;
        SaveShot(*ed, std::string("editor_caret_after_end") + (*start ? "_after_text" : "") + ".png");
    }
}

TEST(RtfEditTyping, BackspaceTakesBackAWaitingCharacter)
{
    auto ed = EditorWith("start", 5);
    QTest::keyClicks(ed.get(), " abc");
    // This guards the setup: had the characters already gone in, the key would delete from the
    // document and the case of a waiting character would not be tried.
    ASSERT_FALSE(ed->Memo().PendingInput.empty());
    Key(*ed, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "start ab");
    // Now nothing waits any more, so the same key has to take its character from the document
    // itself.
    Key(*ed, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "start a");
}

TEST(RtfEditTyping, PolishTypedWithAltGrRoundTripsThroughRtf)
{
    auto ed = EditorWith("");
    const QString sentence = QStringLiteral(u"Zażółć gęślą jaźń");
    TypeWithAltGr(*ed, sentence);
    Settle();
    EXPECT_EQ(Text(*ed), sentence.toStdU16String());
    // The letters leave as RTF and are read by a second editor, so a letter lost in either the
    // writer or the reader shows as a difference.
    const std::string rtf = ed->SaveToString("RTF");
    auto other = ShownEditor(400, 300);
    ASSERT_TRUE(other->LoadFromString(rtf, "RTF", true));
    EXPECT_EQ(Text(*other), sentence.toStdU16String());
    SaveShot(*ed, "editor_polish_typed.png");
}

// One key case: the text and caret before, the keys, the text and caret after.
struct KeyCase {
    // The name goes into the trace, so a failure tells which case it belongs to.
    const char* name;
    const char* text;
    // Positions run through the whole text, and each paragraph end counts as one: in "ab|cd" the
    // letter c stands at 3.
    int32_t caret;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char16_t* expected;
    int32_t caretAfter;
};

TEST(RtfEditKeys, KeysDeleteMoveAndBreakAsAUserExpects)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Deleting by words treats spaces differently by direction and place. Backwards from 9 in "abc
    // def  " the two spaces go first and then "def", leaving the cursor at 4. Forwards inside
    // "abcd" only "cd" goes and the space stays. At the start of "cd" in "ab cd  ef" the word and
    // both spaces go. From the spaces in "ab   cd ef" the spaces and "cd" go, while the space
    // before "ef" stays.
    const KeyCase cases[] = {
        {"ctrl-backspace deletes the word before", "abc def", 7, {{Qt::Key_Backspace, ctrl}}, u"abc ", 4},
        {"ctrl-backspace deletes spaces then the word", "abc def  ", 9, {{Qt::Key_Backspace, ctrl}}, u"abc ", 4},
        {"ctrl-backspace at the text start deletes nothing", "abc", 0, {{Qt::Key_Backspace, ctrl}}, u"abc", 0},
        {"ctrl-backspace at a paragraph start joins", "abc|def", 4, {{Qt::Key_Backspace, ctrl}}, u"abcdef", 3},
        {"ctrl-delete inside a word keeps the space", "abcd efg", 2, {{Qt::Key_Delete, ctrl}}, u"ab efg", 2},
        {"ctrl-delete at a word start takes the spaces", "ab cd  ef", 3, {{Qt::Key_Delete, ctrl}}, u"ab ef", 3},
        {"ctrl-delete at spaces after a word", "ab   cd ef", 2, {{Qt::Key_Delete, ctrl}}, u"ab ef", 2},
        {"shift-space is one ordinary space", "ab", 1, {{Qt::Key_Space, shift}}, u"a b", 2},
        {"ctrl-shift-space does not break", "ab", 1, {{Qt::Key_Space, ctrl | shift}}, u"a\u00a0b", 2},
        {"ctrl-space types nothing", "ab", 1, {{Qt::Key_Space, ctrl}}, u"ab", 1},
        {"enter splits", "abcd", 2, {{Qt::Key_Return, none}}, u"ab|cd", 3},
        {"shift-enter breaks the line", "abcd", 2, {{Qt::Key_Return, shift}}, u"ab\ncd", 3},
        {"delete and backspace", "abcd", 2, {{Qt::Key_Delete, none}, {Qt::Key_Backspace, none}}, u"ad", 1},
        {"shift-right selects, typing replaces", "abcd", 1,
         {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_X, none}}, u"axd", 2},
        {"end and home", "abcd", 1, {{Qt::Key_End, none}, {Qt::Key_Z, none}, {Qt::Key_Home, none}}, u"abcdz", 0},
        {"ctrl-end goes to the text end", "ab|cd", 0, {{Qt::Key_End, ctrl}, {Qt::Key_Q, none}}, u"ab|cdq", 6},
        {"ctrl-a then delete", "ab|cd", 1, {{Qt::Key_A, ctrl}, {Qt::Key_Delete, none}}, u"", 0},
    };
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto ed = EditorWith(k.text, k.caret);
        // The dump is taken once the text and cursor are set up, so undoing must bring back
        // exactly this state. Cases that change nothing must pass the same check.
        const std::string before = Dump(*ed);
        for (const auto& [key, mods] : k.keys) Key(*ed, key, mods);
        Settle();
        EXPECT_EQ(Text(*ed), std::u16string(k.expected));
        EXPECT_EQ(ed->CPPosition(), k.caretAfter);
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

// On a busy machine the window handles a key after the next ones are down: a space typed just
// before Ctrl+N or Shift+letter is read with its own event's modifiers, not those held by then.
TEST(RtfEditKeys, ASpaceIsTypedByItsOwnEventsModifiersWhateverIsHeldWhenItIsRead)
{
    for (const TShiftState heldLater : {TShiftState(ssCtrl), TShiftState(ssShift)}) {
        SCOPED_TRACE(heldLater);
        auto ed = EditorWith("ab", 1);
        {
            // The override answers for the held keys only within these braces, while the key event
            // itself carries no modifier. Had the space been read as Ctrl+Space, it would have
            // typed nothing, as the table of key cases shows.
            const TModifierOverride held(heldLater);
            Key(*ed, Qt::Key_Space, Qt::NoModifier);
        }
        Settle();
        EXPECT_EQ(Text(*ed), u"a b");
        EXPECT_EQ(ed->CPPosition(), 2);
    }
}

TEST(RtfEditKeys, TypedWebAddressesBecomeLinksOnlyInSmallLetters)
{
    const struct {
        const char* typed;
        bool link;
    } cases[] = {{"see www.example.org now", true}, {"see WWW.EXAMPLE.ORG now", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto ed = EditorWith("");
        ed->Memo().EditOptions |= OptionBit(wpAutoDetectHyperlinks);
        const std::string before = Dump(*ed);
        QTest::keyClicks(ed.get(), c.typed);
        Settle();
        // The block dump shows the link as a tag around its text, which plain text cannot show.
        const std::string dump = test::DumpBlock(*ed->Memo().BodyText(), *ed->RTFData()->Props());
        EXPECT_EQ(dump.find("<Hyperlink") != std::string::npos, c.link) << dump;
        if (c.link) {
            // The link holds the address, and typing went on after it.
            EXPECT_NE(dump.find("www.example.org</Hyperlink> now"), std::string::npos) << dump;
            EXPECT_NE(dump.find("|www.example.org>"), std::string::npos) << dump;
            SaveShot(*ed, "editor_typed_link.png");
            // A click on the link reports its text and target.
            std::string target;
            std::u16string text;
            TWPTextObj* opening = nullptr;
            // OpeningHyperlink is asked inside the handler, because the editor gives the link
            // object only while the event runs; after the click it is null again.
            ed->HyperLinkEvent = [&](TWPCustomRtfEdit& sender, const std::u16string& t, const std::string& s, int32_t) {
                text = t;
                target = s;
                opening = sender.OpeningHyperlink();
            };
            // The address starts behind the four characters of "see " and is fifteen long, so
            // position 8 lies inside it with or without an object character in front. The cursor
            // is put there just to learn where to click.
            ed->TextCursor().MoveToParagraph(ed->Memo().BodyText()->PeekFirstPar(), 8);
            int32_t x = 0, y = 0, w = 0, h = 0;
            ed->Memo().GetCaretRect(x, y, w, h);
            QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(x + 2, y + h / 2));
            EXPECT_EQ(target, "www.example.org");
            EXPECT_EQ(Utf16ToUtf8(text), "www.example.org");
            // While the event ran, the editor told which link object was being opened.
            ASSERT_NE(opening, nullptr);
            EXPECT_EQ(opening->ObjType, wpobjHyperlink);
            EXPECT_EQ(opening->Source(), "www.example.org");
            EXPECT_EQ(ed->OpeningHyperlink(), nullptr);
            // The handler refers to locals of this block by reference, so it is removed before
            // they go out of scope.
            ed->HyperLinkEvent = nullptr;
        }
        std::u16string plain;
        // The link's objects stand in the text as characters below 32. Without them the text must
        // be just what was typed, in both cases.
        for (char16_t ch : Text(*ed))
            if (ch >= 32) plain += ch;
        EXPECT_EQ(Utf16ToUtf8(plain), c.typed);
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

TEST(RtfEditKeys, TabInTheLastCellAddsARowLeavesTheTableOrStays)
{
    // All cases move by cells; what Tab does behind the last cell depends on the one option added
    // to this.
    const uint32_t spread = OptionBit(wpSpreadsheetCursorMovement);
    const struct {
        const char* name;
        uint32_t options;
        int rows;
        const char16_t* cursorText;
    } cases[] = {
        {"adds a row", spread | OptionBit(wpAutoInsertRow), 3, u""},
        {"leaves the table", spread, 2, u"after"},
        {"stays in the table", spread | OptionBit(wpNoEditOutsideTable), 2, u"d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = ShownEditor(700, 500);
        ed->LoadFromString("{\\rtf1\\ansi \\trowd\\cellx2000\\cellx4000 a\\cell b\\cell\\row "
                           "\\trowd\\cellx2000\\cellx4000 c\\cell d\\cell\\row \\pard after\\par}",
                           "RTF", true);
        Settle();
        // Undo is switched on after the table is loaded, and UndoAll at the end must come back to
        // the loaded table of two rows.
        ed->Memo().EditOptions |= c.options | OptionBit(wpActivateUndo);
        TParagraph* last = nullptr;
        // The walk goes through the whole tree, cells included, and keeps the paragraph with "d",
        // the last cell of the second row.
        for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            if (p->Cell() && p->Text() == u"d") last = p;
        ASSERT_TRUE(last);
        ed->TextCursor().MoveToParagraph(last, 1);
        const std::string before = Dump(*ed);
        Key(*ed, Qt::Key_Tab);
        Settle();
        int rows = 0;
        // The rows are the children of the table, linked by Next. Two were loaded, so three means
        // that Tab added one.
        for (TParagraph* r = last->Cell()->Table()->FirstChild(); r; r = r->Next()) ++rows;
        EXPECT_EQ(rows, c.rows);
        ASSERT_TRUE(ed->TextCursor().CaretPar());
        // The paragraph with the cursor tells where Tab went: an empty one is a cell of the new
        // row, "after" is the text behind the table and "d" means it did not move.
        EXPECT_EQ(ed->TextCursor().CaretPar()->Text(), std::u16string(c.cursorText));
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

TEST(RtfEditKeys, ReadOnlyCopiesButNeitherPastesNorTypes)
{
    auto ed = EditorWith("kept text", 0);
    ed->SetReadonly(true);
    // The clipboard starts with another text, so finding "kept text" on it below proves that the
    // copy took place.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    Key(*ed, Qt::Key_End, Qt::ShiftModifier);
    Key(*ed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed().toStdString(), "kept text");
    // The clipboard is filled again with something foreign. Pasting back the editor's own text
    // could hide a paste that went through.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    Key(*ed, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(ed.get(), "typed");
    Key(*ed, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "kept text");
}

TEST(RtfEditClipboard, CopyInOneEditorPasteInAnotherGivesAnEqualDocument)
{
    auto source = EditorWith("first line|second line");
    source->SelectAll();
    Key(*source, Qt::Key_C, Qt::ControlModifier);
    // The clipboard owns this data, so the pointer is used only until something else is placed
    // there.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(kVozadezMime));
    EXPECT_TRUE(data->hasFormat(kRtfMime));
    // Each format holds what a direct save of the selection gives.
    EXPECT_EQ(data->data(kRtfMime).toStdString(), source->SaveToString("RTF", true));
    // The text is plain ASCII, where the bytes of the 8-bit writer are valid UTF-8 as well, so
    // they can be converted this way and compared with the clipboard's text.
    EXPECT_EQ(data->text().toStdU16String(), Utf8ToUtf16(source->SaveToString("ANSI", true)));
    auto target = EditorWith("");
    const std::string before = Dump(*target);
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    Settle();
    // The dumps are compared rather than the texts, so the paste has to bring the paragraphs and
    // their attributes too.
    EXPECT_EQ(Dump(*target), Dump(*source));
    UndoAll(*target);
    EXPECT_EQ(Dump(*target), before);
}

TEST(RtfEditClipboard, PastedTextIsSeparatedFromAFollowingWord)
{
    // A space is put in where two words would run together, "abc" and "def". None is added before
    // the full stop of ".def" or after the opening bracket of "abc(".
    const struct {
        const char* pasted;
        const char* into;
        const char* expected;
    } cases[] = {{"abc", "def", "abc def"}, {"abc", ".def", "abc.def"}, {"abc(", "def", "abc(def"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto ed = EditorWith(c.into, 0);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        ASSERT_TRUE(ed->Paste());
        Settle();
        EXPECT_EQ(Utf8Text(*ed), c.expected);
    }
}

TEST(RtfEditClipboard, RefusedOrEmptyCutsKeepTheText)
{
    auto ed = EditorWith("keep all of it", 0);
    // The same four characters stay selected through all three cuts, so the two refused ones must
    // also leave the selection as it was.
    ed->SelectRange(0, 4, false);
    int asked = 0;
    ed->BeforeCutText = [&](TWPCustomRtfEdit&, bool& doIt) {
        ++asked;
        doIt = false;
    };
    EXPECT_FALSE(ed->Cut());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Utf8Text(*ed), "keep all of it");
    // Nothing to place on the clipboard: nothing is deleted.
    ed->BeforeCutText = nullptr;
    // With all four formats switched off there is nothing to offer. Cut must notice this before it
    // deletes, or the text would be lost.
    ed->ClipboardOptions = OptionBit(wpcoDontCopyRTF) | OptionBit(wpcoDontCopyANSI) |
        OptionBit(wpcoDontCopyUNICODE) | OptionBit(wpcoDontCopyVOZADEZ);
    EXPECT_FALSE(ed->Cut());
    EXPECT_EQ(Utf8Text(*ed), "keep all of it");
    // A cut that placed the text deletes it, once.
    ed->ClipboardOptions = 0;
    // The space behind "keep" was not selected and stays, which shows that just the selection was
    // deleted.
    EXPECT_TRUE(ed->Cut());
    Settle();
    EXPECT_EQ(Utf8Text(*ed), " all of it");
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed().toStdString(), "keep");
}

TEST(RtfEditClipboard, PasteTakesTheNativeFormatFirstThenRtfOrHtmlThenText)
{
    auto ed = EditorWith("");
    // Every format on the clipboard carries a different word, so the pasted text names the format
    // that was taken. Each set of options rules out formats that would otherwise come first.
    const struct {
        uint32_t options;
        const char* expected;
    } cases[] = {
        {0, "native"},
        {OptionBit(wpcoDontPasteWPT), "rich"},
        {OptionBit(wpcoDontPasteWPT) | OptionBit(wpcoPasteHTMLWhenAvailable), "html"},
        // HTML beside RTF waits for its option even when RTF is not taken.
        {OptionBit(wpcoDontPasteWPT) | OptionBit(wpcoDontPasteRTF), "plain"},
    };
    auto native = EditorWith("native");
    native->SelectAll();
    // The native bytes come from another editor's selection, as a real copy would produce them;
    // the second argument limits the save to that selection.
    const std::string vozadez = native->SaveToString("VOZADEZ", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        TClipboardOffer offer;
        offer.Set(TClipFormat::Vozadez, vozadez);
        offer.Set(TClipFormat::Rtf, "{\\rtf1\\ansi rich}");
        offer.Set(TClipFormat::Html, "<html><body><p>html</p></body></html>");
        offer.SetUnicodeText(u"plain");
        SetClipboard(offer);
        // One editor serves all cases, so the text of the case before is removed first.
        ed->Clear();
        ed->ClipboardOptions = c.options;
        ASSERT_TRUE(ed->Paste());
        Settle();
        std::u16string plain = Text(*ed);
        // Some formats bring a paragraph end with them. It shows as a bar in Text and does not
        // matter for the choice of format.
        std::erase(plain, u'|');
        EXPECT_EQ(Utf16ToUtf8(plain), c.expected);
    }
}

// The image objects of the body: their sizes in twips.
std::vector<std::pair<int32_t, int32_t>> PictureSizes(TWPCustomRtfEdit& ed)
{
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // Paragraphs are visited in the order of the text, and so the sizes come in that order too:
    // the first entry is the picture nearest to the start. Ordinary characters give no text object
    // and objects of other types are skipped.
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i)); o && o->ObjType == wpobjImage)
                sizes.emplace_back(o->Width(), o->Height());
    return sizes;
}

TEST(RtfEditClipboard, PicturesFitTheTextAreaAndDamagedOnesInsertNothing)
{
    // The area follows from the page and margins of the RTF below: 11906 - 2 x 1453 = 9000 wide
    // and 16838 - 2 x 1919 = 13000 high.
    auto ed = ShownEditor(700, 500);
    // A text area of 9000 x 13000 twips.
    ed->LoadFromString("{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1453\\margr1453\\margt1919\\margb1919 x\\par}",
                       "RTF", true);
    Settle();
    // At 96 dpi a pixel is 15 twips, whatever screen the test runs on. The wide picture would be
    // 30000 x 15000 twips and is scaled by 0.3 to 9000 x 4500, keeping its proportions; the small
    // one fits and keeps its 1440 x 720.
    ed->Memo().ScreenResolution = 96;
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QImage small(96, 48, QImage::Format_ARGB32);
    small.fill(QColor(200, 0, 0, 128));
    const struct {
        QImage image;
        int32_t width, height;
    } cases[] = {{wide, 9000, 4500}, {small, 1440, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Each picture goes in at the very start, so the one just pasted is the first in the list
        // of sizes, in front of the earlier one.
        ed->TextCursor().MoveToParagraph(ed->Memo().BodyText()->PeekFirstPar(), 0);
        TClipboardOffer offer;
        offer.SetImage(c.image);
        SetClipboard(offer);
        ASSERT_TRUE(ed->Paste());
        Settle();
        const auto sizes = PictureSizes(*ed);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front(), std::make_pair(c.width, c.height));
    }
    SaveShot(*ed, "editor_pasted_pictures.png");
    // A truncated PNG decodes to nothing and nothing goes in.
    const std::string before = Dump(*ed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    // The data is created with new and never deleted here, because setMimeData hands it over to
    // the clipboard.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png.left(png.size() / 2));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(ed->Paste());
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditClipboard, EachOptionSetOffersItsFormatsEachEqualToADirectSave)
{
    auto ed = EditorWith("|druga linia", 0);
    // The first paragraph is empty and gets its Polish letters through the editor's input. They
    // may still be waiting, so they are flushed before everything is selected and saved.
    ed->InputText(u"Zażółć gęślą");
    ed->FlushPendingInput();
    ed->SelectAll();
    // Each row ties a set of clipboard options to the formats expected and to the option string
    // that a direct save needs for the same bytes. An empty writer means that no text is offered
    // and none is compared.
    const struct {
        const char* name;
        uint32_t options;
        std::vector<std::string> formats;
        const char* saveOptions;
        const char* textWriter;  // the writer whose text travels as text/plain
    } cases[] = {
        {"default", 0, {kVozadezMime, kRtfMime, kTextMime}, "", "UNICODE"},
        {"html too", OptionBit(wpcoAlsoCopyHTML), {kVozadezMime, kRtfMime, kHtmlMime, kTextMime}, "", "UNICODE"},
        {"no rtf", OptionBit(wpcoDontCopyRTF), {kVozadezMime, kTextMime}, "", "UNICODE"},
        {"no native", OptionBit(wpcoDontCopyVOZADEZ), {kRtfMime, kTextMime}, "", "UNICODE"},
        {"8-bit text only", OptionBit(wpcoDontCopyUNICODE), {kVozadezMime, kRtfMime, kTextMime}, "", "ANSI"},
        {"no text", OptionBit(wpcoDontCopyANSI) | OptionBit(wpcoDontCopyUNICODE), {kVozadezMime, kRtfMime}, "", ""},
        {"save options", OptionBit(wpcoDontPasteGraphics) | OptionBit(wpcoDontCopyProtectedAttribute) |
             OptionBit(wpcoAlwaysCopyImagesEmbedded) | OptionBit(wpcoAlsoCopyHTML),
         {kVozadezMime, kRtfMime, kHtmlMime, kTextMime}, "-noimages,-noafsProtected,-alwaysembed,", "UNICODE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ed->ClipboardOptions = c.options;
        ASSERT_TRUE(ed->Copy(false));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        std::vector<std::string> offered;
        // Only the editor's own formats and the three common ones are collected, so anything else
        // that Qt or the platform lists beside them cannot break the comparison.
        for (const QString& mime : data->formats())
            if (mime.startsWith(QStringLiteral("application/x-orvella")) || mime == kRtfMime || mime == kHtmlMime ||
                mime == kTextMime)
                offered.push_back(mime.toStdString());
        // Both lists are sorted, as this test is about which formats are offered and not about
        // their order.
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = c.formats;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected);
        const std::string options = c.saveOptions;
        const struct {
            const char* mime;
            const char* writer;
        } binary[] = {{kVozadezMime, "VOZADEZ"}, {kRtfMime, "RTF"}, {kHtmlMime, "HTML"}};
        for (const auto& b : binary) {
            if (data->hasFormat(b.mime)) {
                // The options follow the writer's name directly, as in "RTF-noimages,...", so the
                // clipboard options must have the same effect as these save options, byte for
                // byte.
                EXPECT_EQ(data->data(b.mime).toStdString(), ed->SaveToString(b.writer + options, true)) << b.mime;
            }
        }
        // The first letter is enough to tell UNICODE from ANSI. For the empty name it is the
        // terminating zero, so neither branch runs.
        if (*c.textWriter == 'U') {
            const std::string bytes = ed->SaveToString("UNICODE" + options, true);
            std::u16string text;
            // The writer's bytes are UTF-16 with the low byte first. A byte order mark at the
            // start is skipped, then pairs are joined: 7C 01 gives 0x7C | 0x01 << 8 = 0x017C, the
            // letter "ż". The casts to uint8_t keep bytes from 0x80 up from turning negative.
            for (size_t i = bytes.rfind("\xFF\xFE", 0) == 0 ? 2 : 0; i + 1 < bytes.size(); i += 2)
                text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
            EXPECT_EQ(data->text().toStdU16String(), text);
        } else if (*c.textWriter == 'A') {
            const std::string bytes = ed->SaveToString("ANSI" + options, true);
            EXPECT_EQ(data->text().toStdU16String(), CodePageToUtf16(bytes, 1252));
        }
    }
    // A word copied from inside or from the end of a paragraph is the word alone: pasted
    // elsewhere it starts no paragraph. A selection that goes on into the next paragraph takes
    // the paragraph end with it.
    const struct {
        // The first paragraph has 12 characters, so 12 is its end and 13 the start of "druga
        // linia", which runs to 24. A range up to 12 leaves the paragraph end out and a range up
        // to 13 takes it in.
        int32_t from, to;
        const char* text;
    } words[] = {{0, 6, "Zażółć"}, {7, 12, "gęślą"}, {7, 13, "gęślą\r\n"}, {0, 24, "Zażółć gęślą\r\ndruga linia"}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.text);
        ed->ClipboardOptions = 0;
        ed->SelectRange(w.from, w.to - w.from, false);
        ASSERT_TRUE(ed->Copy(false));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), w.text);
        // The 8-bit text ends the same way (its letters are those code page 1252 has).
        ed->ClipboardOptions = OptionBit(wpcoDontCopyUNICODE);
        ASSERT_TRUE(ed->Copy(false));
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        // The letters are not compared, since code page 1252 lacks some of them. Only the presence
        // of the line end has to agree with the Unicode text.
        EXPECT_EQ(text.ends_with("\r\n"), std::string_view(w.text).ends_with("\r\n"));
        // The difference is one more than the number of line-end characters at the end: 3 for a
        // single pair and 1 for none. A doubled line end would give 5.
        EXPECT_EQ(text.size() - text.find_last_not_of("\r\n"), std::string_view(w.text).ends_with("\r\n") ? 3u : 1u);
    }
}

TEST(RtfEditClipboard, BeforePasteTextSeesTheTextReadAndMayDropIt)
{
    auto ed = EditorWith("tail", 0);
    const std::string before = Dump(*ed);
    int calls = 0;
    bool drop = true;
    std::u16string seen;
    // The block just read is passed as a reference to its pointer, so the handler can set it to
    // null and the paste then inserts nothing. The paragraph handed over is the first of that
    // block and not one of the document.
    ed->BeforePasteText = [&](TWPCustomRtfEdit& sender, TWPRTFDataCollection& data, TParagraph* par, TStream&,
                              TWPCustomTextReader&, bool onlyBody, TWPRTFDataBlock*& loaded) {
        ++calls;
        EXPECT_EQ(&sender, ed.get());
        EXPECT_EQ(&data, ed->RTFData());
        EXPECT_TRUE(onlyBody);
        // A failed assertion here leaves only the handler, but it stops the null pointer from
        // being used in the lines below.
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(par);
        EXPECT_EQ(par, loaded->PeekFirstPar());
        seen = par->Text();
        if (drop) loaded = nullptr;
    };
    TClipboardOffer offer;
    offer.Set(TClipFormat::Rtf, "{\\rtf1\\ansi wklejone}");
    SetClipboard(offer);
    // A dropped block makes Paste report failure, and the document must stay equal to the dump,
    // without even an empty paragraph added.
    EXPECT_FALSE(ed->Paste());
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, u"wklejone");
    EXPECT_EQ(Dump(*ed), before);
    drop = false;
    EXPECT_TRUE(ed->Paste());
    Settle();
    EXPECT_EQ(calls, 2);
    // The pasted word is kept apart from "tail" by an added space, and one UndoAll has to take
    // back both.
    EXPECT_EQ(Utf8Text(*ed), "wklejone tail");
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditClipboard, BeforePasteImageMayReplaceOrDropThePicture)
{
    auto ed = EditorWith("x", 0);
    ed->Memo().ScreenResolution = 96;
    const std::string before = Dump(*ed);
    QImage red(96, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The replacement stands upright while the pasted picture lies flat, so the size found later
    // tells which of the two it was taken from.
    QImage blue(48, 96, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const std::shared_ptr<IWPEmbeddedObject> replacement = ed->PictureObject(blue);
    ASSERT_TRUE(replacement);
    int calls = 0;
    bool drop = true;
    // The picture comes as a reference to a shared pointer: resetting it cancels the paste, and
    // assigning another object puts that one in its place.
    ed->BeforePasteImage = [&](TWPCustomRtfEdit& sender, TWPRTFDataCollection& data,
                               std::shared_ptr<IWPEmbeddedObject>& picture) {
        ++calls;
        EXPECT_EQ(&sender, ed.get());
        EXPECT_EQ(&data, ed->RTFData());
        EXPECT_TRUE(picture);
        if (drop)
            picture.reset();
        else
            picture = replacement;
    };
    TClipboardOffer offer;
    offer.SetImage(red);
    SetClipboard(offer);
    EXPECT_FALSE(ed->Paste());
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Dump(*ed), before);
    drop = false;
    EXPECT_TRUE(ed->Paste());
    Settle();
    EXPECT_EQ(calls, 2);
    TParagraph* par = ed->Memo().BodyText()->PeekFirstPar();
    auto* obj = dynamic_cast<TWPTextObj*>(par->ObjectAt(0));
    ASSERT_TRUE(obj);
    // The very object given by the handler must be in the text, not a copy of it. Its own 48 x 96
    // pixels would have given 720 x 1440 twips; the pasted 96 x 48 give 1440 x 720.
    EXPECT_EQ(obj->GetEmbeddedObject(), replacement);
    // The size is the one the pasted picture was given.
    EXPECT_EQ(std::make_pair(obj->Width(), obj->Height()), std::make_pair(1440, 720));
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditClipboard, HtmlPasteReadsOnlyTheBodyAndItsImageTakesTheOfferedPicture)
{
    auto ed = EditorWith("", 0);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The first case surrounds the body with text that must not get in: header lines, a title and
    // words after the closing tag. The image cases name a file that does not exist, so the picture
    // on the clipboard is the only one they can get.
    const struct {
        const char* name;
        const char* html;
        bool withPicture;
        const char* text;
        int32_t pictures;  // image objects that hold a picture
    } cases[] = {
        {"header lines and a body", "Version:0.9\r\nStartHTML:0000000105\r\n<html><head><title>t</title></head>"
                                    "<body><p>w treści</p></body></html>po dokumencie",
         false, "w treści", 0},
        {"a fragment without a body", "<meta charset=\"utf-8\"><b>pogrubione</b> słowo", false, "pogrubione słowo", 0},
        {"an image not read takes the picture",
         "<html><body><p>obraz <img src=\"file:///nie/ma/takiego.png\"> tutaj</p></body></html>", true,
         "obraz \x01 tutaj", 1},
        {"without a picture the image stays empty",
         "<html><body><p>obraz <img src=\"file:///nie/ma/takiego.png\"> tutaj</p></body></html>", false,
         "obraz \x01 tutaj", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ed->Clear();
        TClipboardOffer offer;
        offer.Set(TClipFormat::Html, c.html);
        if (c.withPicture) offer.SetImage(picture);
        SetClipboard(offer);
        ASSERT_TRUE(ed->Paste());
        Settle();
        std::u16string plain = Text(*ed);
        std::erase(plain, u'|');
        EXPECT_EQ(Utf16ToUtf8(plain), c.text);
        // An image object stands in the text in both image cases, as the object character shows.
        // Only those that really hold a picture are counted here.
        int32_t filled = 0;
        for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            for (int32_t i = 0; i < p->CharCount(); ++i)
                if (auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i)); o && o->ObjType == wpobjImage) {
                    if (!o->GetEmbeddedObject()) continue;
                    ++filled;
                    EXPECT_EQ(o->Source(), "");
                    // 64 x 32 px at 96 dpi.
                    EXPECT_EQ(std::make_pair(o->Width(), o->Height()), std::make_pair(960, 480));
                }
        EXPECT_EQ(filled, c.pictures);
    }
}

TEST(RtfEditClipboard, APasteThatDoesNotInsertReplacesTheText)
{
    // Without insert mode the loader replaces the text, and the block the cursor was in goes.
    auto ed = EditorWith("stary tekst|drugi", 3);
    // Both a selection and a cursor inside the old text are in place, so the editor would still
    // point into the replaced block if it did not move them to the new one.
    ed->SelectRange(2, 4, false);
    ed->ClipboardOptions = OptionBit(wpcoDoNotUseInsertMode);
    TClipboardOffer offer;
    offer.Set(TClipFormat::Html, "<html><body><p>nowy</p></body></html>");
    SetClipboard(offer);
    EXPECT_TRUE(ed->Paste());
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "nowy");
    // The editor goes on with the new text, the cursor at its start.
    Key(*ed, Qt::Key_X);
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "xnowy");
}

std::string ReadDataFile(const std::string& name)
{
    // A missing file fails the expectation and gives an empty string instead of ending the test.
    // The bytes are read as they are, without converting line ends.
    QFile file(QString::fromStdString(std::string(OV_TEST_DATA) + "/editor/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// The words of a text, list bullets left out.
std::vector<std::u16string> Words(const std::u16string& text)
{
    std::vector<std::u16string> words;
    std::u16string word;
    // The space added behind the text closes the last word, which would otherwise never reach the
    // list.
    for (char16_t c : text + u' ') {
        // Control characters, and with them line ends and object characters, separate words just
        // as spaces do. So do the no-break space 0xA0 and the byte order mark 0xFEFF.
        if (c > u' ' && c != 0xA0 && c != 0xFEFF) {
            word += c;
            continue;
        }
        // A bullet is dropped only when it stands alone as a word: "• one" gives just "one".
        if (!word.empty() && word != u"\u2022" && word != u"\u00B7") words.push_back(word);
        word.clear();
    }
    return words;
}

// The text another program read from a payload: for unrtf, the body after its header lines.
// unrtf writes each letter outside ASCII as one byte ("?" or the letter's code page byte): it
// stands for any one letter outside ASCII.
std::u16string ExpectedText(const std::string& bytes, bool unrtf)
{
    if (!unrtf) return Utf8ToUtf16(bytes);
    const size_t rule = bytes.find("-----------------\n");
    // The body begins 18 characters after the place where the rule was found. Without a rule the
    // whole output counts as body.
    const std::string body = rule == std::string::npos ? bytes : bytes.substr(rule + 18);
    std::u16string text;
    // The value 0xFFFF marks a letter that could not be read for certain. It is no separator for
    // Words, so it stays inside its word and keeps the word's length right.
    for (char ch : body) text += uint8_t(ch) >= 0x80 || ch == '?' ? char16_t(0xFFFF) : char16_t(ch);
    return text;
}

bool SameWord(const std::u16string& ours, const std::u16string& expected)
{
    if (ours.size() != expected.size()) return false;
    // A marked place accepts any of our characters from 0x80 up: "za" with a mark matches "zaż"
    // but not "zaz". All other places must be equal. For this reason a payload read by unrtf
    // should contain no real question mark.
    for (size_t i = 0; i < ours.size(); ++i)
        if (expected[i] == 0xFFFF ? ours[i] < 0x80 : ours[i] != expected[i]) return false;
    return true;
}

TEST(RtfEditClipboard, PayloadsOfOtherProgramsPasteAsTheTextTheyReadFromThem)
{
    const struct {
        const char* file;
        TClipFormat format;
    } cases[] = {{"clip_office.rtf", TClipFormat::Rtf}, {"clip_pandoc.rtf", TClipFormat::Rtf},
                 {"clip_office.html", TClipFormat::Html}, {"clip_pandoc.html", TClipFormat::Html}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto ed = EditorWith("");
        const std::string before = Dump(*ed);
        TClipboardOffer offer;
        offer.Set(c.format, ReadDataFile(c.file));
        SetClipboard(offer);
        ASSERT_TRUE(ed->Paste());
        Settle();
        std::u16string ours;
        // A space goes in after each paragraph, so the last word of one and the first word of the
        // next are not read as a single word.
        for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            ours.append(p->Text()).append(u" ");
        const auto got = Words(ours);
        // The expected words lie in a file of the same name with .txt added. Only the RTF payloads
        // were read by unrtf, so the format decides how that file is understood.
        const auto expected =
            Words(ExpectedText(ReadDataFile(std::string(c.file) + ".txt"), c.format == TClipFormat::Rtf));
        // The lists are compared by index below, so a different number of words ends the test
        // here.
        ASSERT_EQ(got.size(), expected.size()) << Utf16ToUtf8(ours);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(SameWord(got[i], expected[i])) << i << ": " << Utf16ToUtf8(got[i]);
        // Bold survives the paste ("{B" starts the look of a bold run), and undo takes the
        // text back. The styles the paste brought stay in the style sheet.
        EXPECT_NE(Dump(*ed).find("{B"), std::string::npos);
        SaveShot(*ed, std::string("editor_pasted_") + c.file + ".png");
        UndoAll(*ed);
        // Lines that start with "Style " are left out on both sides, because undo takes back the
        // text but not the styles. The min covers a last line without a line end, where find gives
        // npos.
        const auto withoutStyles = [](const std::string& dump) {
            std::string out;
            for (size_t at = 0; at < dump.size();) {
                const size_t end = std::min(dump.find('\n', at), dump.size());
                if (dump.compare(at, 6, "Style ") != 0) out += dump.substr(at, end - at) + "\n";
                at = end + 1;
            }
            return out;
        };
        EXPECT_EQ(withoutStyles(Dump(*ed)), withoutStyles(before));
    }
}

// Drops MIME data on the editor at a point, as a drag from outside any editor does.
bool Drop(TWPCustomRtfEdit& ed, QMimeData& data, QPoint at)
{
    // The drop goes where the drag entered and was taken.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ed.viewport(), &enter);
    // An editor that refuses the drag on entry gets no drop at all, as in a real drag, and that
    // counts as refused.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ed.viewport(), &drop);
    Settle();
    return drop.isAccepted();
}

TEST(RtfEditDragDrop, DroppedFilesTextAndPicturesGoInAndRefusalsChangeNothing)
{
    // The process number in the name keeps test runs that go on at the same time out of each
    // other's files.
    const QString dir = QDir::tempPath() + "/ov_editor_drop_" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString rtfFile = dir + "/dropped.rtf", pngFile = dir + "/dropped.png", badFile = dir + "/dropped_bad.png";
    {
        // The file is closed at the end of this block, so its contents are on the disk before the
        // editor reads them.
        QFile f(rtfFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi dropped text}");
    }
    QImage picture(96, 48, QImage::Format_ARGB32);
    picture.fill(QColor(0, 120, 0, 200));
    ASSERT_TRUE(picture.save(pngFile, "PNG"));
    {
        QFile good(pngFile), bad(badFile);
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // A PNG's signature and header chunk take 33 bytes, so 40 bytes still look like a PNG with
        // a size but hold no picture data.
        bad.write(good.readAll().left(40));
    }
    // The data belongs to the returned pointer and lives until the end of the statement that drops
    // it, which covers the whole of Drop.
    auto urls = [](const QString& file) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        return std::unique_ptr<QMimeData>(data);
    };
    auto ed = EditorWith("start", 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ed->Memo().GetCaretRect(x, y, w, h);
    const QPoint atStart(x + 1, y + h / 2);
    // Files are refused unless the editor accepts them.
    EXPECT_FALSE(Drop(*ed, *urls(rtfFile), atStart));
    EXPECT_EQ(Utf8Text(*ed), "start");
    ed->AcceptFiles = true;
    std::vector<std::string> asked;
    bool proceed = false;
    // The handler decides through its last argument. While proceed is false the file is named to
    // the application but does not go in.
    ed->OnDropFile = [&](TWPCustomRtfEdit&, const std::string& name, bool& p) {
        asked.push_back(name);
        p = proceed;
    };
    EXPECT_FALSE(Drop(*ed, *urls(rtfFile), atStart));
    EXPECT_EQ(Utf8Text(*ed), "start");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], rtfFile.toStdString());
    // A read-only editor takes no files, and asks nothing.
    ed->SetReadonly(true);
    // The handler would now agree, so the refusal can only come from the read-only state; the list
    // of asked names also stays at one.
    proceed = true;
    EXPECT_FALSE(Drop(*ed, *urls(rtfFile), atStart));
    EXPECT_EQ(asked.size(), 1u);
    ed->SetReadonly(false);
    EXPECT_TRUE(Drop(*ed, *urls(rtfFile), atStart));
    EXPECT_NE(Utf8Text(*ed).find("dropped text"), std::string::npos) << Utf8Text(*ed);
    EXPECT_NE(Utf8Text(*ed).find("start"), std::string::npos);
    // A text in the Polish code page reads in its letters, as the open reads it.
    const QString textFile = dir + "/polski.txt";
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are not valid UTF-8, so the Polish letters come out right only if the reader
        // recognises the code page.
        f.write("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    }
    EXPECT_TRUE(Drop(*ed, *urls(textFile), atStart));
    EXPECT_NE(Utf8Text(*ed).find("Zażółć gęślą jaźń"), std::string::npos) << Utf8Text(*ed);
    // A picture goes in at its own size (96 x 48 px at 96 dpi), a damaged one not at all.
    ed->Memo().ScreenResolution = 96;
    EXPECT_TRUE(Drop(*ed, *urls(pngFile), atStart));
    const auto sizes = PictureSizes(*ed);
    // The text files dropped before brought no picture, so exactly one is in the document.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(1440, 720));
    const std::string withPicture = Dump(*ed);
    EXPECT_FALSE(Drop(*ed, *urls(badFile), atStart));
    EXPECT_EQ(Dump(*ed), withPicture);
    SaveShot(*ed, "editor_dropped_files.png");
    // Text dragged from another program goes in at the drop point.
    QMimeData text;
    text.setText(QStringLiteral("outside"));
    auto plain = EditorWith("end", 0);
    // The point was measured in the other editor. Both were made the same way and start their text
    // at the same place, so it fits here as well.
    EXPECT_TRUE(Drop(*plain, text, atStart));
    EXPECT_EQ(Utf8Text(*plain), "outside end");
    plain->ClipboardOptions = OptionBit(wpcoNoDragAndDropFromOutside);
    EXPECT_FALSE(Drop(*plain, text, atStart));
    EXPECT_EQ(Utf8Text(*plain), "outside end");
    QDir(dir).removeRecursively();
}

TEST(RtfEditMouse, ClicksPlaceTheCursorDragsSelectAndASecondClickSelectsAWord)
{
    auto ed = EditorWith("alpha beta gamma delta");
    ed->Memo().TickCount = [] { return 1000u; };
    // Where the characters are on the screen.
    auto pointOf = [&](int32_t offset) {
        // Finding a point moves the cursor, so all points are collected before the first click and
        // none is asked for between the clicks that are judged.
        ed->SetCPPosition(offset);
        int32_t x = 0, y = 0, w = 0, h = 0;
        ed->Memo().GetCaretRect(x, y, w, h);
        return QPoint(x + 1, y + h / 2);
    };
    const QPoint atBeta = pointOf(8), atGamma = pointOf(13), atStart = pointOf(0);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atBeta);
    EXPECT_EQ(ed->CPPosition(), 8);
    EXPECT_FALSE(ed->HasSelection());
    // A drag selects from the press to the release.
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, atStart);
    QTest::mouseMove(ed->viewport(), atGamma);
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, atGamma);
    EXPECT_EQ(ed->SelStart(), 0);
    // The press stood at 0 and the release at 13, two letters into "gamma", so exactly the
    // characters between them are selected.
    EXPECT_EQ(ed->SelLength(), 13);
    SaveShot(*ed, "editor_mouse_selection.png");
    // A second click 1 px away selects the word; 2 px away it only places the cursor.
    ed->Memo().TickCount = [] { return 5000u; };
    // The clock has jumped to 5000, away from the earlier clicks, and then stands still, so for
    // the next two clicks only their distance decides.
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atBeta);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atBeta + QPoint(1, 0));
    EXPECT_TRUE(ed->HasSelection());
    // Just the first four letters are compared, which leaves open whether the space behind the
    // word is selected with it.
    EXPECT_EQ(Utf16ToUtf8(ed->SelText()).substr(0, 4), "beta");
    ed->Memo().TickCount = [] { return 9000u; };
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atBeta);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atBeta + QPoint(2, 0));
    EXPECT_FALSE(ed->HasSelection());
    // Less than 2 px of movement is no drag.
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, atStart);
    QTest::mouseMove(ed->viewport(), atStart + QPoint(1, 0));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, atStart + QPoint(1, 0));
    EXPECT_FALSE(ed->HasSelection());
}

// Every line of the body's pages names a paragraph of the body's tree.
bool PagesNameOnlyParagraphsOfTheText(TWPCustomRtfEdit& ed)
{
    TWPRTFDataBlock* body = ed.Memo().BodyText();
    // Only addresses are collected and compared. A line may still name a paragraph that is no
    // longer in the text, so the pointer found in a line is never followed.
    std::vector<const TParagraph*> tree;
    for (TParagraph* p = body->PeekFirstPar(); p; p = p->NextInTree()) tree.push_back(p);
    // A page's lines count only up to LineCount, so the loop keeps to that number and not to the
    // size of the array.
    for (const auto& page : PagesOf(*body).Pages)
        for (int32_t i = 0; i < page->LineCount; ++i)
            if (std::find(tree.begin(), tree.end(), page->Lines[size_t(i)].Paragraph) == tree.end()) return false;
    return true;
}

TEST(RtfEditTyping, TypingOverASelectionAcrossParagraphsPaintsTheJoinedText)
{
    // Typed over a selection that joins paragraphs, the text is laid out again after the key's
    // events; a paint asked for before the key (here by the selecting) may come first.
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
    };
    // In every case the paragraphs around the selection are joined, and the key adds its own
    // character or none. Backspace takes the selection only, so the "s" before it stays.
    const Case cases[] = {
        {"letter", Qt::Key_X, Qt::NoModifier, "PierwsxTrzeci akapit"},
        {"shift_space", Qt::Key_Space, Qt::ShiftModifier, "Pierws Trzeci akapit"},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "PierwsTrzeci akapit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWith("Pierwszy|Drugi akapit|Trzeci akapit", 6);
        const std::string before = Dump(*ed);
        // From "Pierws|zy" over the whole second paragraph to the start of the third.
        for (int i = 0; i < 16; ++i) Key(*ed, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(ed->HasSelection());
        QTest::keyClick(ed.get(), c.key, c.mods);
        ed->FlushPendingInput();
        // The paragraphs are joined and the layout waits for the posted notification, while the
        // pages still name the paragraph that went; a paint comes first.
        ASSERT_TRUE(ed->RTFData()->NeedReformat);
        ASSERT_FALSE(PagesNameOnlyParagraphsOfTheText(*ed));
        // repaint paints at once, before any posted event is handled, so the paint itself has to
        // bring the pages up to date first.
        ed->viewport()->repaint();
        EXPECT_TRUE(PagesNameOnlyParagraphsOfTheText(*ed));
        EXPECT_EQ(ed->Memo().LastPaintLineExceptions, 0);
        // The posted notification arrives only now and must find everything in order: the pages
        // still name the right paragraphs after it.
        Settle();
        EXPECT_EQ(Utf8Text(*ed), c.expected);
        EXPECT_TRUE(PagesNameOnlyParagraphsOfTheText(*ed));
        SaveShot(*ed, std::string("editor_typed_over_joined_") + c.name + ".png");
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

TEST(RtfEditTyping, AClickAfterTypingOverASelectionAcrossParagraphsHitsTheJoinedText)
{
    // A click that comes before the posted layout of the typed key finds its place in the
    // joined text, not in the pages that still name the paragraph that went.
    auto ed = EditorWith("Pierwszy|Drugi akapit|Trzeci akapit", 0);
    // The point of the text's start is measured while the cursor stands there and the layout is
    // fresh; after the typing it could no longer be asked for without disturbing the state under
    // test.
    int32_t x = 0, y = 0, w = 0, h = 0;
    ed->Memo().GetCaretRect(x, y, w, h);
    const QPoint atStart(x + 1, y + h / 2);
    ed->SetCPPosition(6);
    for (int i = 0; i < 16; ++i) Key(*ed, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(ed->HasSelection());
    QTest::keyClick(ed.get(), Qt::Key_X);
    ed->FlushPendingInput();
    ASSERT_TRUE(ed->RTFData()->NeedReformat);
    ASSERT_FALSE(PagesNameOnlyParagraphsOfTheText(*ed));
    // The click reaches the editor directly, ahead of the posted layout. It has to renew the pages
    // before it searches them, and the cursor must then be at 0 in the joined paragraph.
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, atStart);
    EXPECT_TRUE(PagesNameOnlyParagraphsOfTheText(*ed));
    EXPECT_EQ(ed->CPPosition(), 0);
    Settle();
    EXPECT_EQ(Utf8Text(*ed), "PierwsxTrzeci akapit");
    EXPECT_TRUE(PagesNameOnlyParagraphsOfTheText(*ed));
}

TEST(RtfEditInputMethod, OnlyTheCommittedTextEntersTheDocument)
{
    auto ed = EditorWith("xy", 1);
    const std::string before = Dump(*ed);
    // Text still being composed is kept beside the document and can be asked for with Preedit. The
    // document's text must not change through it.
    QInputMethodEvent preedit(QStringLiteral(u"ąę?"), {});
    QApplication::sendEvent(ed.get(), &preedit);
    EXPECT_EQ(Utf8Text(*ed), "xy");
    EXPECT_EQ(ed->Preedit(), QStringLiteral(u"ąę?"));
    SaveShot(*ed, "editor_preedit.png");
    // This event carries committed text and an empty composition, so it both inserts "ąę" at the
    // cursor, between x and y, and clears what was shown before.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"ąę"));
    QApplication::sendEvent(ed.get(), &commit);
    Settle();
    EXPECT_EQ(Text(*ed), u"xąęy");
    EXPECT_TRUE(ed->Preedit().isEmpty());
    // Input methods place their window by this rectangle, so it must have a real height once the
    // text is in. The exact value depends on the font and is left open.
    const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(caret.height(), 4);
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
}

}  // namespace
}  // namespace ov
