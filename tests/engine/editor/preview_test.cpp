// The page preview beside the editor it shows: its source's pages and page count, the pages
// turned one at a time by the vertical bar's codes, page numbers out of range, a preview
// refused as a source, and the source freed under it.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

#include "engine/editor/preview.h"
#include "engine/editor/rich_text.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;

std::unique_ptr<TWPRichText> SourceWithPages()
{
    test::EnsureEditorStartup();
    auto ed = std::make_unique<TWPRichText>();
    ed->resize(600, 500);
    ed->show();
    Settle();
    EXPECT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/forty_pages.rtf"));
    Settle();
    return ed;
}

std::unique_ptr<TWPPreview> ShownPreview()
{
    test::EnsureEditorStartup();
    auto preview = std::make_unique<TWPPreview>();
    preview->resize(500, 600);
    preview->show();
    Settle();
    return preview;
}

TEST(Preview, ShowsTheSourcesPagesReadOnly)
{
    auto source = SourceWithPages();
    auto preview = ShownPreview();
    preview->SetZooming(25);
    preview->SetWPRichText(source.get());
    Settle();
    EXPECT_EQ(preview->WPRichText(), source.get());
    EXPECT_EQ(source->LinkedPreview(), preview.get());
    ASSERT_GT(source->PageCount(), 10);
    EXPECT_EQ(preview->RTFData(), source->RTFData());
    EXPECT_EQ(preview->PageCount(), source->PageCount());
    EXPECT_FALSE(preview->IsWritable());
    EXPECT_TRUE(preview->IsCaretDisabled());
    EXPECT_FALSE(preview->DrawGrid());
    preview->SetDrawGrid(true);
    EXPECT_FALSE(preview->DrawGrid());
    // Keys typed into the preview change nothing.
    const std::string before = test::input::Dump(*source);
    preview->setFocus();
    QTest::keyClicks(preview.get(), "abc");
    test::input::Key(*preview, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(test::input::Dump(*source), before);
    // What the source loads next, the preview shows.
    source->LoadFromString("{\\rtf1\\ansi jedna strona\\par}", "RTF", true);
    Settle();
    EXPECT_EQ(source->PageCount(), 1);
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_EQ(preview->RTFData(), source->RTFData());
    ASSERT_TRUE(source->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/forty_pages.rtf"));
    Settle();
    EXPECT_EQ(preview->PageCount(), source->PageCount());
    preview->grab().save(QString::fromStdString(test::TestOutputFolder() + "/preview_pages.png"));
}

TEST(Preview, TurnsPagesOneAtATimeInSinglePageMode)
{
    auto source = SourceWithPages();
    auto preview = ShownPreview();
    preview->SetWPRichText(source.get());
    preview->SetLayoutMode(wplayFullLayout);
    preview->SetSinglePageMode(true);
    preview->SetZooming(40);
    Settle();
    const int32_t pages = source->PageCount();
    ASSERT_GT(pages, 10);
    EXPECT_EQ(preview->PageCount(), pages);
    struct Step {
        int32_t code, thumb, want;
    } steps[] = {
        {TWPCustomRtfEdit::SB_BOTTOM, 0, pages - 1}, {TWPCustomRtfEdit::SB_LINEDOWN, 0, pages - 1},
        {TWPCustomRtfEdit::SB_LINEUP, 0, pages - 2}, {TWPCustomRtfEdit::SB_TOP, 0, 0},
        {TWPCustomRtfEdit::SB_LINEUP, 0, 0},         {TWPCustomRtfEdit::SB_PAGEDOWN, 0, 1},
        {TWPCustomRtfEdit::SB_THUMBTRACK, 7, 7},     {TWPCustomRtfEdit::SB_ENDSCROLL, 0, 7},
    };
    for (const Step& s : steps) {
        preview->VScroll(s.code, s.thumb);
        Settle();
        EXPECT_EQ(preview->PageNumber(), s.want) << s.code;
    }
    EXPECT_FALSE(preview->ShowPageHint);
    preview->VScroll(TWPCustomRtfEdit::SB_BOTTOM, 0);
    Settle();
    preview->grab().save(QString::fromStdString(test::TestOutputFolder() + "/preview_last_page.png"));
    // The vertical bar counts pages: its last value is the last page.
    EXPECT_EQ(preview->verticalScrollBar()->maximum(), pages - 1);
    // A page number before the first shows the first.
    preview->SetPageNumber(-5);
    Settle();
    EXPECT_EQ(preview->PageNumber(), 0);
    preview->SetSinglePageMode(false);
    preview->SetPageNumber(-5);
    Settle();
    EXPECT_EQ(preview->PageNumber(), 0);
}

TEST(Preview, APreviewIsNoSourceAndAFreedSourceLeavesThePreviewUnlinked)
{
    auto source = SourceWithPages();
    auto first = ShownPreview();
    auto second = ShownPreview();
    first->SetWPRichText(source.get());
    Settle();
    second->SetWPRichText(first.get());
    Settle();
    EXPECT_EQ(second->WPRichText(), nullptr);
    EXPECT_NE(second->RTFData(), source->RTFData());
    EXPECT_EQ(first->WPRichText(), source.get());
    EXPECT_EQ(source->LinkedPreview(), first.get());
    // A second preview given the same source takes it over; the first is unlinked.
    second->SetWPRichText(source.get());
    Settle();
    EXPECT_EQ(second->WPRichText(), source.get());
    EXPECT_EQ(first->WPRichText(), nullptr);
    EXPECT_NE(first->RTFData(), source->RTFData());
    // The source freed: the preview forgets it, gives back the document and paints without it.
    TWPRTFDataCollection* shown = source->RTFData();
    source.reset();
    EXPECT_EQ(second->WPRichText(), nullptr);
    EXPECT_EQ(second->Memo().AssignedRTFData, nullptr);
    second->repaint();
    Settle();
    EXPECT_NE(second->RTFData(), shown);
    EXPECT_LE(second->PageCount(), 1);
    // A preview freed before its source gives the document back.
    auto other = SourceWithPages();
    {
        auto shortLived = ShownPreview();
        shortLived->SetWPRichText(other.get());
        Settle();
    }
    EXPECT_EQ(other->LinkedPreview(), nullptr);
    test::input::Key(*other, Qt::Key_PageDown);
    QTest::keyClicks(other.get(), "x");
    Settle();
}

}  // namespace
}  // namespace ov
