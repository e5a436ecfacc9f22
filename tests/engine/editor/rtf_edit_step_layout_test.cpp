// A long document in a shown editor: painted once the first screen's pages are laid out, the
// rest laid out in steps from the event loop, with typing, scrolling and page questions in
// between; the pages at the end are those of a full layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "engine/layout/page_dump.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::ShownEditor;

constexpr int kParagraphs = 2000;

std::string LongRtf()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs22 ";
    for (int i = 0; i < kParagraphs; ++i)
        rtf += "Akapit " + std::to_string(i) + " z tekstem kt\\'f3ry wype\\'b3nia {\\b kilka} linii strony.\\par ";
    return rtf + "}";
}

// An editor with the long document loaded and its first screen laid out (one small step per
// turn of the event loop after that).
std::unique_ptr<TWPCustomRtfEdit> LongDocument()
{
    auto ed = ShownEditor(800, 600);
    ed->Memo().StepLayoutFromChars = 10000;
    ed->Memo().StepLayoutPages = 1;
    ed->LoadFromString(LongRtf(), "RTF", true);
    ed->activateWindow();
    ed->setFocus();
    TWPCustomRtfEdit::ProcessPostedNotifications();
    return ed;
}

std::string Pages(TWPCustomRtfEdit& ed)
{
    return DumpBlockPages(*ed.Memo().BodyText());
}

// Lays the whole body out again at once, as a document too short for steps is.
std::string FullLayout(TWPCustomRtfEdit& ed)
{
    ed.Memo().ReformatAll(true, false);
    return Pages(ed);
}

void SaveLaidOutShot(TWPCustomRtfEdit& ed, const std::string& name)
{
    ed.viewport()->repaint();
    const QImage shot = ed.viewport()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/" + name)));
}

TEST(RtfEditStepLayout, TheFirstScreenIsPaintedBeforeTheRestIsLaidOut)
{
    auto ed = LongDocument();
    ASSERT_TRUE(ed->Memo().LayoutUnfinished());
    const int32_t shownPages = ed->Memo().DisplayedPageCount();
    EXPECT_GE(shownPages, 1);
    EXPECT_LE(shownPages, 4);
    // The first screen is covered by laid-out pages.
    EXPECT_GE(ed->Memo().DocumentHeight, ed->viewport()->height());
    SaveLaidOutShot(*ed, "editor_step_layout_first_screen.png");

    // The steps come from the event loop; the scroll range grows with them, never shrinks.
    int32_t range = ed->verticalScrollBar()->maximum();
    int32_t height = ed->Memo().DocumentHeight;
    for (int turn = 0; turn < 10000 && ed->Memo().LayoutUnfinished(); ++turn) {
        QApplication::processEvents();
        ASSERT_GE(ed->Memo().DocumentHeight, height);
        ASSERT_GE(ed->verticalScrollBar()->maximum(), range);
        height = ed->Memo().DocumentHeight;
        range = ed->verticalScrollBar()->maximum();
    }
    ASSERT_FALSE(ed->Memo().LayoutUnfinished());
    EXPECT_GT(ed->Memo().DisplayedPageCount(), 35);
    const std::string stepped = Pages(*ed);
    EXPECT_EQ(stepped, FullLayout(*ed));
}

TEST(RtfEditStepLayout, TypingScrollingAndPageQuestionsWhileUnfinished)
{
    auto ed = LongDocument();
    ASSERT_TRUE(ed->Memo().LayoutUnfinished());

    // Typing at the start: the text goes in and the layout goes on in steps.
    ed->SetCPPosition(0);
    QTest::keyClicks(ed.get(), "Nowy ");
    TWPCustomRtfEdit::ProcessPostedNotifications();
    EXPECT_EQ(ed->Memo().BodyText()->PeekFirstPar()->Text().substr(0, 13), u"Nowy Akapit 0");
    EXPECT_TRUE(ed->Memo().LayoutUnfinished());

    // Page down moves a screen on, also past the pages laid out so far.
    const int32_t screen = ed->viewport()->height();
    for (int i = 0; i < 6; ++i) ed->VScroll(TWPCustomRtfEdit::SB_PAGEDOWN, 0);
    EXPECT_EQ(ed->TopOffset(), 6 * screen);

    // Going to a page far on lays out up to it first.
    ed->GotoPage(25);
    EXPECT_GT(ed->Memo().DisplayedPageCount(), 25);
    EXPECT_EQ(ed->TopOffset(), ed->Memo().GetDisplayedPageTop(25));

    // The page count is never a count of the pages laid out so far.
    const int32_t count = ed->PageCount();
    EXPECT_FALSE(ed->Memo().LayoutUnfinished());
    EXPECT_EQ(count, ed->Memo().DisplayedPageCount());
    const std::string stepped = Pages(*ed);
    EXPECT_EQ(stepped, FullLayout(*ed));
    EXPECT_EQ(ed->PageCount(), count);
}

TEST(RtfEditStepLayout, TheEndOfTheDocumentIsFoundWhileUnfinished)
{
    auto ed = LongDocument();
    ASSERT_TRUE(ed->Memo().LayoutUnfinished());
    // Ctrl+End takes the caret to the last paragraph, on the last page.
    QTest::keyClick(ed.get(), Qt::Key_End, Qt::ControlModifier);
    TWPCustomRtfEdit::ProcessPostedNotifications();
    EXPECT_FALSE(ed->Memo().LayoutUnfinished());
    TParagraph* last = ed->Memo().BodyText()->GetLastPar();
    EXPECT_EQ(ed->Memo().FindPageOfPosition(last, 0), ed->Memo().DisplayedPageCount() - 1);
    // The view shows the caret there.
    EXPECT_GT(ed->TopOffset(), ed->Memo().GetDisplayedPageTop(ed->Memo().DisplayedPageCount() - 2));
    SaveLaidOutShot(*ed, "editor_step_layout_end.png");

    // The scroll bar's end, asked for while unfinished, is the document's end.
    auto again = LongDocument();
    ASSERT_TRUE(again->Memo().LayoutUnfinished());
    again->VScroll(TWPCustomRtfEdit::SB_BOTTOM, 0);
    EXPECT_FALSE(again->Memo().LayoutUnfinished());
    EXPECT_EQ(again->TopOffset() + again->viewport()->height(), again->Memo().DocumentHeight);
}

}  // namespace
}  // namespace ov
