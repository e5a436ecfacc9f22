// Tests of what the editor control asks of the paint engine: the paint hooks around nested
// paints, the single-page and selected-page switches, the cursor's block, and the page setup
// at the cursor on a landscape section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/data_cursor.h"
#include "engine/model/section_props.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

void ShowPages(LayoutDoc& d, int32_t width, int32_t height)
{
    d.Par(u"Pierwszy akapit.");
    d.Layout();
    d.engine->VisibleWidth = width;
    d.engine->VisibleHeight = height;
    d.engine->BuildPageTable();
    d.engine->ArrangePages();
}

TEST(EditorHooksTest, PaintHooksFireOnceAroundNestedPaints)
{
    LayoutDoc d;
    ShowPages(d, 400, 300);
    std::vector<std::string> calls;
    TCanvas* begunWith = reinterpret_cast<TCanvas*>(1);
    int nested = 0;
    d.engine->OnBeginPaint = [&](TWPRTFEnginePaint&, TCanvas* buffer) {
        calls.push_back("begin");
        begunWith = buffer;
    };
    d.engine->OnEndPaint = [&](TWPRTFEnginePaint&) { calls.push_back("end"); };
    d.engine->OnBeforeBufferCopy = [&](TWPRTFEnginePaint& e) {
        calls.push_back("copy");
        // A host that paints again from inside the pass (an OnPaint handler, say).
        if (nested++ == 0) {
            TRecordingCanvas inner(96, 96, {400, 300});
            e.PaintPages(inner, 400, 300, 1);
        }
    };
    TRecordingCanvas window(96, 96, {400, 300});
    d.engine->PaintPages(window, 400, 300, 1);
    EXPECT_EQ(calls, (std::vector<std::string> {"begin", "copy", "copy", "end"}));
    EXPECT_EQ(begunWith, d.engine->PaintBitmap.get());
    EXPECT_EQ(d.engine->BufferPaintDepth, 0);

    // Straight onto the canvas: no buffer, no copy, the hooks still bracket the pass.
    calls.clear();
    d.engine->PaintPages(window, 400, 300, 2);
    EXPECT_EQ(calls, (std::vector<std::string> {"begin", "end"}));
    EXPECT_EQ(begunWith, nullptr);

    // A copy of the unchanged buffer is bracketed too; a painter that throws still ends.
    calls.clear();
    d.engine->OnBeforeBufferCopy = [&](TWPRTFEnginePaint&) { throw Exception("painter failed"); };
    EXPECT_THROW(d.engine->PaintPages(window, 400, 300, 1), Exception);
    EXPECT_EQ(calls, (std::vector<std::string> {"begin", "end"}));
    EXPECT_EQ(d.engine->BufferPaintDepth, 0);
}

TEST(EditorHooksTest, SinglePageAndSelectedPageRepaintOnlyOnChange)
{
    LayoutDoc d;
    ShowPages(d, 400, 300);
    int repaints = 0;
    d.engine->OnNotify = [&](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam&) {
        if (code == wpnRepaint) ++repaints;
    };
    d.engine->SetSinglePageMode(false);
    d.engine->SetSelectedPage(-1);
    EXPECT_EQ(repaints, 0);
    d.engine->SetSinglePageMode(true);
    d.engine->SetSelectedPage(0);
    EXPECT_EQ(repaints, 2);
    EXPECT_TRUE(d.engine->SinglePageMode);
    EXPECT_EQ(d.engine->SelectedPage, 0);
}

TEST(EditorHooksTest, CursorLeavesAHeaderThatIsNotEdited)
{
    LayoutDoc d;
    d.Par(u"Treść");
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    d.Par(u"Nagłówek", 0, header);
    d.engine->SetActiveText(d.body);
    d.engine->SetCursorBlock(header);
    EXPECT_EQ(d.engine->CursorBlock(), header);
    EXPECT_TRUE(d.engine->ReturnCursorToBody());
    EXPECT_EQ(d.engine->CursorBlock(), d.body);
    EXPECT_FALSE(d.engine->ReturnCursorToBody());
    // A header being edited keeps the cursor.
    d.engine->SetActiveText(header);
    d.engine->SetCursorBlock(header);
    EXPECT_FALSE(d.engine->ReturnCursorToBody());
    EXPECT_EQ(d.engine->CursorBlock(), header);
}

TEST(EditorHooksTest, TheHostChoosesAPagesHeaderAndFooter)
{
    LayoutDoc d;
    d.Par(u"Pierwsza");
    d.Par(u"Druga")->IncludeState(wpps::PageBreak);
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    d.Par(u"Nagłówek", 0, header);
    TWPRTFDataBlock* own = d.doc->AddBlock(wpIsHeader, wpraNamed, "inny");
    d.Par(u"Inny nagłówek", 0, own);
    TWPRTFDataBlock* footer = d.doc->AddBlock(wpIsFooter, wpraNamed, "stopka");
    d.Par(u"Stopka", 0, footer);
    struct Call {
        int32_t page;
        TWPPagePropertyKind kind;
        TWPRTFDataBlock* chosen;
    };
    std::vector<Call> calls;
    d.doc->OnGetSpecialText = [&](TParagraph* par, int32_t pos, int32_t pageNr, TWPPagePropertyKind kind, bool&,
                                  bool& useThis, TWPRTFDataBlock*& block) {
        EXPECT_EQ(par, nullptr);
        EXPECT_EQ(pos, 0);
        calls.push_back({pageNr, kind, block});
        if (kind == wpIsHeader) {
            // None on the first page, its own on the second.
            useThis = true;
            block = pageNr == 1 ? nullptr : own;
        } else if (pageNr == 2) {
            // A block of the wrong kind (or of no document) is not taken.
            useThis = true;
            block = own;
        } else {
            useThis = true;
            block = footer;
        }
    };
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    auto placed = [&](int32_t page) {
        std::vector<TWPRTFDataBlock*> blocks;
        const TWPVirtPage& p = d.Page(page);
        for (int32_t i = 0; i < p.PlacementCount; ++i) blocks.push_back(p.Placements[size_t(i)].Block);
        return blocks;
    };
    EXPECT_EQ(placed(0), (std::vector<TWPRTFDataBlock*> {footer}));
    EXPECT_EQ(placed(1), (std::vector<TWPRTFDataBlock*> {own}));
    // Asked for both kinds on both pages, with the block the document's rules chose.
    for (const int32_t page : {1, 2})
        for (const TWPPagePropertyKind kind : {wpIsHeader, wpIsFooter}) {
            const auto it = std::find_if(calls.begin(), calls.end(),
                                         [&](const Call& c) { return c.page == page && c.kind == kind; });
            ASSERT_NE(it, calls.end()) << page << " " << int(kind);
            EXPECT_EQ(it->chosen, kind == wpIsHeader ? header : nullptr) << page;
        }
}

TEST(EditorHooksTest, CursorPagePropsComeFromTheLandscapePage)
{
    LayoutDoc d;
    d.doc->Header().SetLandscape(true);
    d.doc->Header().SetLeftMargin(720);
    TParagraph* par = d.Par(u"Pozioma strona.");
    d.Layout();
    ASSERT_EQ(d.PageCount(), 1);
    d.doc->Cursor().MoveToParagraph(par, 0);
    TWPRTFSectionProps& props = d.doc->GetCursorPageProps();
    ASSERT_EQ(&props, &d.doc->CursorPageProps());
    // The laid-out page taken back to twips.
    EXPECT_EQ(props.PageWidth(), d.doc->Header().PageWidth());
    EXPECT_EQ(props.PageHeight(), d.doc->Header().PageHeight());
    EXPECT_GT(props.PageWidth(), props.PageHeight());
    EXPECT_TRUE(props.Landscape());
    EXPECT_EQ(props.LeftMargin(), 720);
    EXPECT_EQ(props.TopMargin(), d.doc->Header().TopMargin());
}

}  // namespace
}  // namespace ov
