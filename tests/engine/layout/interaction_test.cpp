// Tests of the caret rectangle and the hit test in window pixels, mouse positioning, key
// movement and typed input with undo, the partial reformat that the editor runs after a
// keystroke, and the word check while typing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/layout/interaction_support.h"
#include "engine/layout/object_painter.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/image_object.h"
#include "layout_test_support.h"
#include "tests/engine/model/document_dump.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::MakeTable;
using test::Table;
using test::Words;

// The editor around an engine: a 96-dpi window, the partial reformat that answers the typing
// notification, and the repaint requests it receives.
struct Editor {
    explicit Editor(int32_t mode = wplayFullLayout, double zoom = 1.0)
    {
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = mode;
        d.engine->Zooming = int32_t(zoom * 100);
        d.engine->VisibleWidth = 1000;
        d.engine->VisibleHeight = 700;
        d.engine->OnNotify = [this](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam&) {
            if (code == wpnTextTyped) {
                ++partialRuns;
                if (answerTyping) e.ReformatTypedPages();
            } else if (code == wpnReformat || code == wpnLinesInvalid) {
                ++fullRuns;
            } else if (code == wpnBuildPageTable) {
                e.BuildPageTable();
            } else if (code == wpnArrangePages) {
                e.ArrangePages();
            }
        };
        d.engine->OnInvalidate = [this] { ++invalidated; };
    }
    void Show()
    {
        d.Layout();
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        Cursor().SetActiveBlock(d.body);
    }
    TWPRTFDataCursor& Cursor() { return d.doc->Cursor(); }
    void Caret(TParagraph* par, int32_t pos) { Cursor().MoveToParagraph(par, pos, false, true); }
    std::u16string Text()
    {
        std::u16string s;
        for (TParagraph* p = d.body->PeekFirstPar(); p; p = p->NextInTree()) {
            if (p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow) continue;
            s += p->Text();
            s += p->HasOwnState(wpps::PageBreak) ? u"|\n" : u"\n";
        }
        return s;
    }
    // Clicks the window point: the mouse positioning of the editor.
    bool Click(int32_t x, int32_t y, bool extend = false, bool alt = false)
    {
        const int32_t page = d.engine->ScreenToPage(x, y, true);
        return page >= 0 && d.engine->SetCursorByMouse(page, x, extend, y, alt);
    }
    // The character under a window point.
    bool Hit(int32_t x, int32_t y, TParagraph*& par, int32_t& pos, uint16_t& area)
    {
        const int32_t page = d.engine->ScreenToPage(x, y, false);
        int32_t sizer = 0;
        TWPTextObj* object = nullptr;
        TWPRTFDataBlock* block = nullptr;
        return page >= 0 && d.engine->GetPositionAtXY(page, x, 0, true, sizer, object, area, pos, par, block, y);
    }
    void Type(const std::string& bytes) { ASSERT_TRUE(d.engine->InputString(bytes, true, 1252)); }
    // The pages as the edits left them (the steps finished), and those of a full layout after
    // them, measuring included: the two to be compared.
    std::pair<std::string, std::string> LaidOutBothWays()
    {
        d.engine->FinishLayout();
        std::string partial = DumpBlockPages(*d.body);
        d.engine->ReformatAll(true, false);
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        return {partial, DumpBlockPages(*d.body)};
    }

    LayoutDoc d;
    int partialRuns = 0, fullRuns = 0, invalidated = 0;
    // Off: the host's answer to typing waits in its queue behind a paint.
    bool answerTyping = true;
};

// Three pages of text with a table between and a header.
void ThreePages(Editor& e)
{
    TWPRTFDataBlock* header = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    header->GetFirstPar()->AppendText(u"Nagłówek strony", 0);
    header->GetFirstPar()->IncludeState(wpps::NeedsReformat);
    for (int i = 0; i < 12; ++i) e.d.Par(Words(60, i % 2 ? u"żółw" : u"mil"));
    MakeTable(e.d, 3, 2, {u"jeden", u"dwa trzy", Words(30, u"abc"), u"x", u"", u"koniec"});
    for (int i = 0; i < 14; ++i) e.d.Par(Words(50, u"Wiosna"));
    e.Show();
}

TEST(InteractionTest, EveryCharacterIsHitAtItsOwnCaretRectangle)
{
    struct Case {
        int32_t mode;
        double zoom;
    };
    const Case cases[] = {{wplayFullLayout, 0.5}, {wplayFullLayout, 1}, {wplayFullLayout, 2}, {wplayNormal, 0.5},
                          {wplayNormal, 1},       {wplayNormal, 2},     {wplayPageGap, 1}};
    for (const Case& c : cases) {
        Editor e(c.mode, c.zoom);
        // Near a cell's edge the table border is hit (for resizing) instead of the text.
        e.d.engine->EditOptions &= ~(wpedit::wpTableResizing | wpedit::wpTableColumnResizing);
        ThreePages(e);
        ASSERT_GE(e.d.PageCount(), 3);
        int checked = 0;
        for (TParagraph* par = e.d.body->PeekFirstPar(); par; par = par->NextInTree()) {
            for (int32_t pos = 0; pos < par->CharCount(); ++pos) {
                int32_t x = 0, y = 0, w = 0, h = 0;
                ASSERT_TRUE(e.d.engine->GetPositionRect(par, pos, false, -1, -1, true, h, w, y, x))
                    << "mode " << c.mode << " zoom " << c.zoom << " pos " << pos;
                // The document scrolls so that the point is in the window, as the editor would.
                e.d.engine->TopOffset += y - 300;
                y = 300;
                TParagraph* hit = nullptr;
                int32_t at = -1;
                uint16_t area = 0;
                ASSERT_TRUE(e.Hit(x + 1, y + h / 2, hit, at, area));
                ASSERT_EQ(hit, par) << "mode " << c.mode << " zoom " << c.zoom << " pos " << pos;
                ASSERT_EQ(at, pos) << "mode " << c.mode << " zoom " << c.zoom << " text " << hit->Text().size();
                EXPECT_TRUE(area & 0x1000);
                ++checked;
            }
        }
        EXPECT_GT(checked, 8000);
    }
}

TEST(InteractionTest, PagesBlocksAndTwipsOfPositionsAndPoints)
{
    Editor e(wplayFullLayout, 1);
    e.d.engine->PageColumns = 1;
    ThreePages(e);
    TParagraph* first = e.d.body->GetFirstPar();
    int32_t x = 0, y = 0, page = -1;
    // The first character stands at the corner of the text area: 1880 and 1440 twips from
    // the page's corner (within a screen pixel, 15 twips).
    ASSERT_TRUE(e.d.engine->GetPositionInPage(nullptr, first, false, y, x, page, 0));
    EXPECT_EQ(page, 0);
    EXPECT_NEAR(x, 0, 15);
    EXPECT_NEAR(y, 0, 15);
    ASSERT_TRUE(e.d.engine->GetPositionInPage(nullptr, first, true, y, x, page, 0));
    EXPECT_NEAR(x, 1880, 15);
    EXPECT_NEAR(y, 1440, 15);
    int32_t bottom = 0, right = 0, top = 0, left = 0;
    TParagraph* last = e.d.body->GetLastPar();
    const int32_t lastPage = e.d.PageOfLine(last, 0);
    ASSERT_GE(lastPage, 2);
    ASSERT_EQ(e.d.engine->GetPositionPageRect(last, 0, -1, bottom, right, top, left), &e.d.Page(lastPage));
    const TWPDisplayedPage& r = e.d.engine->DisplayedPages[size_t(lastPage)];
    EXPECT_EQ(top, r.Top);
    EXPECT_EQ(right - left, r.Right - r.Left);
    // The header of the page and its placement; the body is the page's text block.
    TWPRTFDataBlock* header = e.d.engine->GetPageBlock(1, 1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Kind(), wpIsHeader);
    EXPECT_EQ(e.d.engine->GetPageBlock(0, 1), e.d.body);
    EXPECT_EQ(e.d.engine->GetPageBlock(2, 1), nullptr);
    int32_t bx = 0, by = 0;
    EXPECT_TRUE(e.d.engine->BlockPlacementPosition(1, header, bx, by));
    EXPECT_GT(by, 0);
    EXPECT_FALSE(e.d.engine->BlockPlacementPosition(1, e.d.body, bx, by));
    // A point in the gap above the second page belongs to it only with includeGap.
    const TWPDisplayedPage& second = e.d.engine->DisplayedPages[1];
    int32_t number = 0, index = -1;
    int32_t gx = second.Left + 100, gy = second.Top - 2;
    EXPECT_EQ(e.d.engine->GetPageAtPoint(gx, gy, false, number, index), nullptr);
    gx = second.Left + 100, gy = second.Top - 2;
    EXPECT_EQ(e.d.engine->GetPageAtPoint(gx, gy, true, number, index), &e.d.Page(1));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(gy, 0);
    EXPECT_EQ(gx, MulDiv(100, 600, 96));
}

TEST(InteractionTest, CaretRectangleFollowsTheZoomAndTheScrollOffsets)
{
    Editor e(wplayFullLayout, 1);
    TParagraph* p = e.d.Par(u"Ala ma kota");
    e.Show();
    e.Caret(p, 4);
    int32_t x = 0, y = 0, w = 0, h = 0;
    e.d.engine->GetCaretRect(x, y, w, h);
    // The page's corner plus the left margin 783 px at 600 dpi = 125 px, plus "Ala " (55 + 28 +
    // 55 + 28 = 166 px at 600 dpi = 27 px).
    const TWPDisplayedPage& r = e.d.engine->DisplayedPages[0];
    EXPECT_EQ(x, r.Left + 125 + 27);
    // The line's top is the top margin (600 px = 96 px); an 11 pt line box is 119 px = 19 px.
    EXPECT_EQ(y, r.Top + 96);
    EXPECT_EQ(h, 19);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(e.d.engine->CaretX, x);
    e.d.engine->SetTopOffset(50);
    int32_t x2 = 0, y2 = 0;
    e.d.engine->GetCaretRect(x2, y2, w, h);
    EXPECT_EQ(y2, y - e.d.engine->TopOffset);
    // Overwrite mode: as wide as the character under the caret ("m": 83 px = 13 px).
    e.Cursor().InsertMode = false;
    e.d.engine->GetCaretRect(x2, y2, w, h);
    EXPECT_EQ(w, 13);
}

TEST(InteractionTest, SmallCaretsAreOnePixelWide)
{
    Editor e;
    TParagraph* p = e.d.Par(u"ab", e.d.Word(450));
    TParagraph* q = e.d.Par(u"ab", e.d.Word(400));
    e.Show();
    int32_t x = 0, y = 0, w = 0, h = 0;
    e.Caret(p, 1);
    e.d.engine->GetCaretRect(x, y, w, h);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(w, 2);
    e.Caret(q, 1);
    e.d.engine->GetCaretRect(x, y, w, h);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(w, 1);
}

TEST(InteractionTest, ClicksBesideAndBelowLinesAndInTheMargins)
{
    Editor e(wplayFullLayout, 1);
    TWPRTFDataBlock* footer = e.d.doc->AddBlock(wpIsFooter, wpraOnAllPages, "");
    footer->GetFirstPar()->AppendText(u"Stopka", 0);
    // A wrapped paragraph: its first line ends in a space.
    TParagraph* p = e.d.Par(Words(80, u"kot"));
    e.Show();
    const TWPDisplayedPage& r = e.d.engine->DisplayedPages[0];
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(e.d.engine->GetPositionRect(p, 4, false, -1, -1, true, h, w, y, x));
    // Left margin beside the first line: the line start, area 0x200.
    TParagraph* hit = nullptr;
    int32_t pos = -1;
    uint16_t area = 0;
    ASSERT_TRUE(e.Hit(r.Left + 40, y + 3, hit, pos, area));
    EXPECT_EQ(hit, p);
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(area & 0x200);
    // Right of the first line (it ends in a space): before that space, at the line's end.
    const int32_t lineEnd = p->LineStart(1);
    ASSERT_EQ(p->Text()[size_t(lineEnd - 1)], u' ');
    ASSERT_TRUE(e.Click(r.Right - 60, y + 3));
    EXPECT_EQ(e.Cursor().CaretPar(), p);
    EXPECT_EQ(e.Cursor().CaretPos(), lineEnd - 1);
    EXPECT_TRUE(e.Cursor().AtLineEnd);
    EXPECT_TRUE(e.d.engine->HitBeyondLine);
    // Below the last line, inside the margins: the end of the page's last line.
    ASSERT_TRUE(e.Click(r.Left + 300, r.Top + 600));
    EXPECT_EQ(e.Cursor().CaretPar(), p);
    EXPECT_EQ(e.Cursor().CaretPos(), p->CharCount());
    EXPECT_EQ(e.Cursor().PageEndPar, p);  // remembered as the page's end paragraph
    // Shift-click extends the selection; with Alt held it only moves.
    e.Cursor().SetSelecting(true);
    ASSERT_TRUE(e.Click(r.Left + 130, y + 3, true, false));
    EXPECT_TRUE(e.Cursor().HasSelection(true));
    EXPECT_EQ(e.Cursor().PageEndPar, nullptr);
    e.Cursor().HideSelection();
    ASSERT_TRUE(e.Click(r.Left + 130, y + 3, true, true));
    EXPECT_FALSE(e.Cursor().HasSelection(true));
    // The bottom margin: refused while the editor vetoes or the footer is read-only, then entered.
    bool veto = true;
    e.d.engine->OnChangeBlock = [&](TWPRTFEnginePaint&, TWPRTFDataBlock*, bool& allowed, TWPRTFDataBlock*) {
        if (veto) allowed = false;
    };
    EXPECT_FALSE(e.Click(r.Left + 300, r.Bottom - 20));
    EXPECT_EQ(e.Cursor().GetActiveBlock(), e.d.body);
    veto = false;
    footer->Readonly = true;
    EXPECT_FALSE(e.Click(r.Left + 300, r.Bottom - 20));
    footer->Readonly = false;
    EXPECT_TRUE(e.Click(r.Left + 300, r.Bottom - 20));
    EXPECT_EQ(e.Cursor().GetActiveBlock(), footer);
    EXPECT_EQ(e.Cursor().CaretPar(), footer->GetFirstPar());
}

TEST(InteractionTest, ShowCursorScrollsACaretBelowTheWindowByTheMargin)
{
    Editor e(wplayFullLayout, 1);
    for (int i = 0; i < 120; ++i) e.d.Par(Words(5, u"linia"));
    e.Show();
    TParagraph* last = e.d.body->GetFirstPar();
    for (int i = 0; i < 45; ++i) last = last->Next();
    e.Caret(last, 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(e.d.engine->GetPositionRect(last, 0, false, -1, -1, true, h, w, y, x));
    ASSERT_GT(y, e.d.engine->VisibleHeight);
    const int invalidated = e.invalidated;
    e.d.engine->ShowCursor();
    // The window's top moves to the caret less the margin (two thirds of the window).
    EXPECT_EQ(e.d.engine->TopOffset, y - e.d.engine->VisibleHeight * 2 / 3);
    EXPECT_GT(e.invalidated, invalidated);
    int32_t x2 = 0, y2 = 0;
    e.d.engine->GetCaretRect(x2, y2, w, h);
    EXPECT_EQ(y2, e.d.engine->VisibleHeight * 2 / 3);
    // Already visible: nothing moves.
    EXPECT_FALSE(e.d.engine->ScrollToPosition(last, 0, false, 100, nullptr));
}

TEST(InteractionTest, PointsFindTheirPageInRowsOfPages)
{
    Editor e(wplayFullLayout, 1);
    e.d.engine->PageColumns = 2;
    for (int i = 0; i < 260; ++i) e.d.Par(Words(12, u"rząd"));
    e.Show();
    ASSERT_GE(e.d.engine->DisplayedPageCount(), 5);
    const auto& pages = e.d.engine->DisplayedPages;
    ASSERT_EQ(pages[0].Top, pages[1].Top);  // two pages a row
    ASSERT_GT(pages[2].Top, pages[1].Bottom);
    e.d.engine->TopOffset = 0;
    const int32_t last = e.d.engine->DisplayedPageCount() - 1;
    struct Case {
        const char* what;
        int32_t x, y;  // document pixels
        bool nearest;
        int32_t page;
    };
    const Case cases[] = {
        {"centre of page 1", (pages[0].Left + pages[0].Right) / 2, (pages[0].Top + pages[0].Bottom) / 2, false, 0},
        {"centre of page 2", (pages[1].Left + pages[1].Right) / 2, pages[1].Top + 5, false, 1},
        {"centre of page 4", (pages[3].Left + pages[3].Right) / 2, pages[3].Bottom - 1, false, 3},
        {"top-left corner of page 5", pages[4].Left, pages[4].Top, false, 4},
        {"between two pages of a row", pages[0].Right + 1, pages[0].Top + 10, false, -1},
        {"between two pages of a row, nearest", pages[0].Right + 1, pages[0].Top + 10, true, 1},
        {"right of a row, nearest", pages[1].Right + 5, pages[1].Top + 10, true, 1},
        {"in the gap below a row", pages[2].Left + 10, pages[2].Top - 1, false, -1},
        {"in the gap below a row, nearest", pages[2].Left + 10, pages[2].Top - 1, true, 2},
        {"above the first page, nearest", pages[0].Left + 10, pages[0].Top - 2, true, 0},
        {"below the last page, nearest", pages[size_t(last)].Left + 10, pages[size_t(last)].Bottom + 50, true, last},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(e.d.engine->ScreenToPage(x, y, c.nearest), c.page) << c.what;
        if (c.page >= 0) {
            // Twips from that page's corner.
            EXPECT_EQ(x, int32_t(std::lround((c.x - pages[size_t(c.page)].Left) * 15.0))) << c.what;
            EXPECT_EQ(y, int32_t(std::lround((c.y - pages[size_t(c.page)].Top) * 15.0))) << c.what;
        }
    }
    // One page a row: a point right of a page still hits it.
    Editor n(wplayNormal, 1);
    for (int i = 0; i < 120; ++i) n.d.Par(Words(12, u"rząd"));
    n.Show();
    ASSERT_GE(n.d.engine->DisplayedPageCount(), 2);
    const TWPDisplayedPage& second = n.d.engine->DisplayedPages[1];
    int32_t x = second.Right + 40, y = second.Top + 3 - n.d.engine->TopOffset;
    EXPECT_EQ(n.d.engine->ScreenToPage(x, y, false), 1);
}

// A picture floating on the page at (relX, relY) twips, widthTW x heightTW.
TWPTextObj* FloatingPicture(LayoutDoc& d, TParagraph& p, int32_t relX, int32_t relY, int32_t widthTW, int32_t heightTW)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/picture.jpg", std::ios::binary);
    EXPECT_TRUE(in.good());
    auto image = std::make_shared<TWPOImage>(d.doc);
    image->FormatName = "JPG";
    const std::string bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(image->LoadGraphicFromStream(bytes));
    TWPTextObj* obj = InsertNewTextObj(p, 0, wpobjImage, false, false, 0);
    obj->SetEmbeddedObject(image);
    obj->SetWidth(widthTW);
    obj->SetHeight(heightTW);
    obj->Mode |= wpobjmode::RelativeToPage;
    obj->SetRelX(relX);
    obj->SetRelY(relY);
    obj->SetWrap(3);
    return obj;
}

TEST(InteractionTest, HandlesOfASelectedPictureAreHitWhereTheyWerePainted)
{
    Editor e(wplayFullLayout, 1);
    e.d.engine->EditOptions |= wpedit::wpObjectSelecting | wpedit::wpObjectResizingKeepRatio |
        wpedit::wpObjectResizingWidth | wpedit::wpObjectResizingHeight;
    e.d.Par(u"Tekst przed obrazem");
    TParagraph* q = e.d.Par(u"Obraz");
    // 600 x 300 layout pixels at (833, 1250) on the page: 96 x 48 window pixels at (133, 200).
    TWPTextObj* picture = FloatingPicture(e.d, *q, 2000, 3000, 1440, 720);
    e.d.engine->TopOffset = 40;
    e.Show();
    const TWPDisplayedPage& r = e.d.engine->DisplayedPages[0];
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(e.d.engine->GetObjectRect(picture, -1, h, w, y, x));
    EXPECT_EQ(TRect(x, y, x + w, y + h),
              TRect(r.Left + 133, r.Top + 200 - e.d.engine->TopOffset, r.Left + 133 + 96,
                    r.Top + 200 - e.d.engine->TopOffset + 48));
    int32_t nx = 0, ny = 0, nw = 0, nh = 0;
    EXPECT_FALSE(e.d.engine->GetObjectRect(nullptr, -1, nh, nw, ny, nx));

    // Nothing is recorded before the picture is painted selected.
    e.Cursor().SelectedObject = picture;
    TRecordingCanvas window(96, 96, {1000, 700});
    EXPECT_EQ(e.d.engine->SizerPageIndex, -1);
    e.d.engine->PaintPages(window, 1000, 700, 2);
    ASSERT_EQ(e.d.engine->SizerPageIndex, 0);
    EXPECT_EQ(e.d.engine->SizerRects[4], TRect(1377, 1494, 1433, 1550));  // the bottom-right corner

    // Each handle's centre: its number and the area code that says which sides it moves.
    struct Case {
        int32_t handle;
        uint16_t area;
    };
    const Case cases[] = {{1, 1}, {2, 256}, {3, 2}, {4, 128}, {5, 10}, {6, 256}, {7, 9}, {8, 128}};
    for (const Case& c : cases) {
        const TRect& s = e.d.engine->SizerRects[c.handle - 1];
        int32_t hx = (s.Left + s.Right) / 2 * 96 / 600 + r.Left - e.d.engine->LeftOffset;
        int32_t hy = (s.Top + s.Bottom) / 2 * 96 / 600 + r.Top - e.d.engine->TopOffset;
        ASSERT_EQ(e.d.engine->ScreenToPage(hx, hy, false), 0);
        int32_t sizer = 0, pos = 0;
        TWPTextObj* object = nullptr;
        uint16_t area = 0;
        TParagraph* par = nullptr;
        TWPRTFDataBlock* block = nullptr;
        EXPECT_FALSE(e.d.engine->GetPositionAtXY(0, hx, 0, true, sizer, object, area, pos, par, block, hy));
        EXPECT_EQ(sizer, c.handle);
        EXPECT_EQ(area, c.area) << "handle " << c.handle;
        EXPECT_EQ(object, picture);
    }
    // The middle of the picture is the picture, not a handle.
    int32_t mx = x + w / 2, my = y + h / 2;
    ASSERT_EQ(e.d.engine->ScreenToPage(mx, my, false), 0);
    int32_t sizer = 0, pos = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TParagraph* par = nullptr;
    TWPRTFDataBlock* block = nullptr;
    e.d.engine->GetPositionAtXY(0, mx, 0, true, sizer, object, area, pos, par, block, my);
    EXPECT_EQ(sizer, 0);
    EXPECT_EQ(object, picture);
    // Handles that the host's object event calls inactive are drawn, but the hit test does not
    // find them: the picture's corner is the picture.
    e.d.engine->OnTextObjectPaint = [](TWPRTFEnginePaint&, TWPTextObj&, TCanvas&, int32_t, int32_t, int32_t, int32_t,
                                       int32_t, int32_t, int32_t, TWPVirtPage*, uint32_t,
                                       uint32_t& paint) { paint |= wpobjpaint::SizerRectsAreInactive; };
    TRecordingCanvas inactive(96, 96, {1000, 700});
    e.d.engine->PaintPages(inactive, 1000, 700, 2);
    EXPECT_EQ(test::LogLinesStartingWith(inactive, "InvertRect").size(), 8u);
    EXPECT_EQ(e.d.engine->SizerPageIndex, -1);
    int32_t cx = x + w - 2, cy = y + h - 2;
    ASSERT_EQ(e.d.engine->ScreenToPage(cx, cy, false), 0);
    e.d.engine->GetPositionAtXY(0, cx, 0, true, sizer, object, area, pos, par, block, cy);
    EXPECT_EQ(sizer, 0);
    EXPECT_EQ(object, picture);
    e.d.engine->OnTextObjectPaint = nullptr;
    // Once the picture is painted unselected, its handles are gone.
    e.Cursor().SelectedObject = nullptr;
    e.d.engine->PaintPages(window, 1000, 700, 2);
    EXPECT_EQ(e.d.engine->SizerPageIndex, -1);
}

TEST(InteractionTest, APictureInTheHeaderIsFoundOnThePageThatShowsIt)
{
    Editor e(wplayFullLayout, 1);
    TWPRTFDataBlock* header = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    TParagraph* hp = header->GetFirstPar();
    hp->AppendText(u"Nagłówek", 0);
    TWPTextObj* picture = FloatingPicture(e.d, *hp, 3000, 0, 720, 360);
    picture->Mode = (picture->Mode & ~wpobjmode::RelativeToPage) | wpobjmode::RelativeToPar;
    hp->IncludeState(wpps::NeedsReformat);
    for (int i = 0; i < 40; ++i) e.d.Par(Words(40, u"strona"));
    e.Show();
    ASSERT_GE(e.d.engine->DisplayedPageCount(), 2);
    e.Cursor().SetActiveBlock(header);
    e.Caret(hp, 0);
    // The header stands at the left margin (125 pixels), its top at the header margin (720
    // twips: 48 pixels), on the page that shows it.
    {
        int32_t cx = 0, cy = 0, cw = 0, ch = 0;
        e.d.engine->GetCaretRect(cx, cy, cw, ch);
        const TWPDisplayedPage& r = e.d.engine->DisplayedPages[size_t(e.d.engine->FindPageOfPosition(hp, 0))];
        EXPECT_EQ(cx, r.Left + 125);
        EXPECT_NEAR(cy, r.Top + 48, 2);
    }
    // The painter puts it there too: at the margin, below the page's top edge (layout pixels).
    {
        TRecordingCanvas window(96, 96, {1000, 700});
        e.d.engine->PaintPages(window, 1000, 700, 2);
        const std::string log = window.LogText();
        const size_t at = log.find("\"Nagłówek\"");
        ASSERT_NE(at, std::string::npos);
        const size_t start = log.rfind("ExtTextOut ", at);
        EXPECT_EQ(log.substr(start, 15), "ExtTextOut 783,") << log.substr(start, at - start);
    }
    // The header's own page index says nothing: the page asked for is taken.
    int32_t x1 = 0, y1 = 0, w = 0, h = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(e.d.engine->GetObjectRect(picture, 0, h, w, y1, x1));
    ASSERT_TRUE(e.d.engine->GetObjectRect(picture, 1, h, w, y2, x2));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 24);
    const TWPDisplayedPage& first = e.d.engine->DisplayedPages[0];
    const TWPDisplayedPage& second = e.d.engine->DisplayedPages[1];
    EXPECT_EQ(y2 - y1, second.Top - first.Top);
    EXPECT_EQ(x2 - x1, second.Left - first.Left);
    // Inside the header, on the second page, the hit test finds the picture and the header's text.
    e.d.engine->TopOffset = second.Top - 50;
    ASSERT_TRUE(e.d.engine->GetObjectRect(picture, 1, h, w, y2, x2));
    const int32_t top = e.d.engine->TopOffset;
    int32_t px = x2 + w / 2, py = y2 + h / 2;
    ASSERT_EQ(e.d.engine->ScreenToPage(px, py, false), 1);
    int32_t sizer = 0, pos = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TParagraph* par = nullptr;
    TWPRTFDataBlock* block = nullptr;
    ASSERT_TRUE(e.d.engine->GetPositionAtXY(1, px, 0, true, sizer, object, area, pos, par, block, py));
    EXPECT_EQ(object, picture);
    EXPECT_EQ(block, header);
    // With the cursor back in the body the header's picture is not the body's.
    e.Cursor().SetActiveBlock(e.d.body);
    e.d.engine->TopOffset = top;
    px = x2 + w / 2, py = y2 + h / 2;
    ASSERT_EQ(e.d.engine->ScreenToPage(px, py, false), 1);
    e.d.engine->GetPositionAtXY(1, px, 0, true, sizer, object, area, pos, par, block, py);
    EXPECT_NE(object, picture);
}

TEST(InteractionTest, HotStyleRangeMarksItsParagraphsOnce)
{
    Editor e;
    std::vector<TParagraph*> p;
    for (int i = 0; i < 4; ++i) p.push_back(e.d.Par(u"link"));
    e.Show();
    std::vector<std::pair<TParagraph*, int32_t>> activated;
    int deactivated = 0;
    e.d.engine->OnActivatingHotStyle = [&](TWPRTFEnginePaint&, TParagraph* par, int32_t pos) {
        activated.emplace_back(par, pos);
    };
    e.d.engine->OnDeactivateHotStyle = [&](TWPRTFEnginePaint&) { ++deactivated; };
    TWPRTFDataCursor& c = e.Cursor();
    EXPECT_FALSE(e.d.engine->SetHotStyleRange(nullptr, nullptr, 0, 0, 0));  // nothing to clear
    ASSERT_TRUE(e.d.engine->SetHotStyleRange(p[0], p[2], 1, 3, 1));
    const int32_t mark = c.ChangeNumber;
    EXPECT_EQ(p[0]->HotMark(), mark);
    EXPECT_EQ(p[1]->HotMark(), mark);
    EXPECT_EQ(p[2]->HotMark(), mark);
    EXPECT_NE(p[3]->HotMark(), mark);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], std::make_pair(p[0], int32_t(1)));
    // The same range again changes nothing.
    EXPECT_TRUE(e.d.engine->SetHotStyleRange(p[0], p[2], 1, 3, 1));
    EXPECT_EQ(c.ChangeNumber, mark);
    EXPECT_EQ(activated.size(), 1u);
    // A first paragraph alone is the whole of it.
    ASSERT_TRUE(e.d.engine->SetHotStyleRange(p[3], nullptr, 0, 0, 0));
    EXPECT_EQ(p[3]->HotMark(), c.ChangeNumber);
    EXPECT_EQ(c.HotRange.Last, p[3]);
    EXPECT_EQ(c.HotRange.EndPos, 4);
    EXPECT_EQ(activated.size(), 2u);
    // Clearing it tells the host once.
    EXPECT_TRUE(e.d.engine->SetHotStyleRange(nullptr, nullptr, 0, 0, 0));
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(c.HotRange.First, nullptr);
    EXPECT_FALSE(e.d.engine->SetHotStyleRange(nullptr, nullptr, 0, 0, 0));
    EXPECT_EQ(deactivated, 1);
}

TEST(InteractionTest, TheCaretsPageAndScrollingToPicturesAndSpaceBefore)
{
    Editor e;
    for (int i = 0; i < 60; ++i) e.d.Par(Words(20, u"akapit"));
    TParagraph* spaced = e.d.Par(u"odstęp");
    spaced->SetAttr(WPAT::SpaceBefore, 1440);  // an inch: 96 pixels
    for (int i = 0; i < 60; ++i) e.d.Par(Words(20, u"akapit"));
    TParagraph* anchor = e.d.body->GetFirstPar();
    // A picture near the foot of the first page, anchored in its first paragraph.
    TWPTextObj* picture = FloatingPicture(e.d, *anchor, 2000, 14000, 720, 360);
    e.Show();
    ASSERT_GE(e.d.engine->DisplayedPageCount(), 2);
    TWPRTFDataCursor& c = e.Cursor();
    // The caret's page is kept in the cursor.
    e.Caret(spaced, 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    e.d.engine->GetCaretRect(x, y, w, h);
    EXPECT_EQ(c.PageIndex, e.d.PageOfLine(spaced, 0));
    // Scrolling to the top: the target is the caret less nothing, plus the paragraph's own space before.
    int32_t py = 0, px = 0, page = -1;
    ASSERT_TRUE(e.d.engine->GetPositionInPageWindow(nullptr, spaced, 0, py, px, page, 0));
    e.d.engine->ScrollToPosition(spaced, 0, true, 0, nullptr);
    EXPECT_EQ(e.d.engine->TopOffset, py + 96);
    // A selected picture is shown from its corner, not from its anchor's caret.
    e.d.engine->SetTopOffset(0);
    e.Caret(anchor, 0);
    ASSERT_TRUE(e.d.engine->GetObjectRect(picture, -1, h, w, y, x));
    ASSERT_GT(y, e.d.engine->VisibleHeight);
    EXPECT_FALSE(e.d.engine->ScrollToPosition(anchor, 0, false, 100, nullptr));
    EXPECT_TRUE(e.d.engine->ScrollToPosition(anchor, 0, false, 100, picture));
    EXPECT_EQ(e.d.engine->TopOffset, y - 100);
}

// The index-th paragraph of the body in tree order.
TParagraph* ParAt(Editor& e, int index)
{
    TParagraph* p = e.d.body->PeekFirstPar();
    for (int i = 0; i < index && p; ++i) p = p->NextInTree();
    return p;
}

// One typing step at (paragraph index, offset): the text after it; undo brings back the text
// before it, redo the text after it (its answer says whether more remains to redo, so it is not
// checked), and the step typed again gives the same text.
void ExpectStep(Editor& e, int parIndex, int32_t pos, const std::string& keys, const std::u16string& after)
{
    const std::u16string before = e.Text();
    e.Caret(ParAt(e, parIndex), pos);
    e.d.doc->StartNewUndoStep();
    e.Type(keys);
    EXPECT_EQ(e.Text(), after) << "keys " << keys;
    ASSERT_TRUE(e.d.doc->Undo()) << "keys " << keys;
    EXPECT_EQ(e.Text(), before) << "undo of " << keys;
    e.d.doc->Redo();
    EXPECT_EQ(e.Text(), after) << "redo of " << keys;
    ASSERT_TRUE(e.d.doc->Undo()) << "keys " << keys;
    EXPECT_EQ(e.Text(), before) << "undo after redo of " << keys;
    e.Caret(ParAt(e, parIndex), pos);
    e.d.doc->StartNewUndoStep();
    e.Type(keys);
    EXPECT_EQ(e.Text(), after) << "again " << keys;
}

TEST(InteractionTest, TypedChunksReturnBackspaceAndDeleteWithUndo)
{
    Editor e;
    e.d.Par(u"xy");
    e.d.Par(u"drugi");
    e.Show();
    ExpectStep(e, 0, 1, "ab\rcd", u"xab\ncdy\ndrugi\n");
    EXPECT_EQ(e.Cursor().CaretPos(), 2);
    EXPECT_EQ(e.Cursor().CaretPar(), ParAt(e, 1));
    EXPECT_TRUE(e.d.engine->InputChangedStructure);
    EXPECT_GE(e.fullRuns, 1);
    // Backspace at a paragraph start joins; Delete at a paragraph end joins.
    ExpectStep(e, 1, 0, "\b", u"xabcdy\ndrugi\n");
    ExpectStep(e, 0, 6, "\x7f", u"xabcdydrugi\n");
    // Backspace at offset 0 of the text changes nothing.
    e.Caret(ParAt(e, 0), 0);
    e.Type("\b");
    EXPECT_EQ(e.Text(), u"xabcdydrugi\n");
    // A line feed stays a character of its chunk.
    ExpectStep(e, 0, 1, "q\nr", u"xq\nrabcdydrugi\n");
    EXPECT_EQ(e.Cursor().CaretPos(), 4);
}

// The document and where its characters stand: the canonical dump, the pages, and for every
// character of par its caret rectangle, at which the hit test finds that character again.
std::string Snapshot(Editor& e, TParagraph* par)
{
    std::string s = test::DumpBlock(*e.d.body, *e.d.doc->Props()) + DumpBlockPages(*e.d.body);
    for (int32_t pos = 0; pos < par->CharCount(); ++pos) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(e.d.engine->GetPositionRect(par, pos, false, -1, -1, true, h, w, y, x));
        s += " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w);
        e.d.engine->TopOffset += y - 300;
        TParagraph* hit = nullptr;
        int32_t at = -1;
        uint16_t area = 0;
        EXPECT_TRUE(e.Hit(x + 1, 300 + h / 2, hit, at, area));
        EXPECT_TRUE(hit == par && at == pos) << "hit " << at << " for " << pos;
        e.d.engine->SetTopOffset(0);
    }
    return s;
}

// Keys typed one by one are undone by words (a word with the blanks after it), Backspace over
// what was just typed takes it out of its step, and a run of Backspace or Delete is one step.
// Undo and redo give back exactly the document they had, laid out as before, every character
// hit where it stands.
TEST(InteractionTest, TypingIsUndoneByWordsToTheSameDocument)
{
    Editor e;
    e.d.engine->EditOptions |= wpedit::wpActivateUndo;
    e.d.Par(u"Początek.");
    e.d.Par(Words(60, u"akapit"));
    e.d.Par(u"Koniec.");
    e.Show();
    TParagraph* par = ParAt(e, 1);
    auto key = [&](char16_t k) { ASSERT_TRUE(e.d.engine->InputString(std::u16string(1, k), true)); };
    auto type = [&](std::u16string_view keys) {
        for (char16_t k : keys) key(k);
    };
    e.Caret(par, 12);
    e.d.doc->StartNewUndoStep();
    std::vector<std::string> states = {Snapshot(e, par)};
    type(u"Ala ");
    states.push_back(Snapshot(e, par));
    type(u"ma, ");
    states.push_back(Snapshot(e, par));
    type(u"kota");
    key(u'\b');
    key(u'\b');
    type(u"t");
    states.push_back(Snapshot(e, par));
    EXPECT_EQ(par->Text().substr(12, 11), u"Ala ma, kot");
    EXPECT_EQ(e.Cursor().CaretPos(), 23);
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(e.d.doc->Undo()) << i;
        EXPECT_EQ(Snapshot(e, par), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_EQ(e.Cursor().CaretPar(), par);
    EXPECT_EQ(e.Cursor().CaretPos(), 12);
    EXPECT_FALSE(e.d.doc->CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        e.d.doc->Redo();
        EXPECT_EQ(Snapshot(e, par), states[i]) << "redo to state " << i;
    }
    EXPECT_EQ(e.Cursor().CaretPos(), 23);

    // Four Backspaces and, elsewhere, three Deletes: one step each.
    e.d.doc->StartNewUndoStep();
    for (int i = 0; i < 4; ++i) key(u'\b');
    const std::string backspaced = Snapshot(e, par);
    e.Caret(par, 2);
    e.d.doc->StartNewUndoStep();
    for (int i = 0; i < 3; ++i) key(u'\x7f');
    EXPECT_EQ(par->Text().substr(0, 16), u"akt akapiAla ma,");
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_EQ(Snapshot(e, par), backspaced);
    EXPECT_EQ(e.Cursor().CaretPos(), 2);
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_EQ(Snapshot(e, par), states.back());
    EXPECT_EQ(e.Cursor().CaretPos(), 23);
    e.d.doc->Redo();
    EXPECT_EQ(Snapshot(e, par), backspaced);
    // A new key after an undo starts a step of its own: the redo list is gone.
    ASSERT_TRUE(e.d.doc->Undo());
    type(u"y");
    EXPECT_FALSE(e.d.doc->CanRedo());
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_EQ(Snapshot(e, par), states.back());
}

TEST(InteractionTest, APaintBeforeTheAnswerToTypingLaysOutOnlyTheTypedPages)
{
    Editor e;
    for (int i = 0; i < 300; ++i) e.d.Par(Words(40, i % 2 ? u"tekst" : u"akapit"));
    e.Show();
    const size_t pages = e.d.Pages().Pages.size();
    ASSERT_GT(pages, 20u);
    TParagraph* par = ParAt(e, 150);
    const int32_t page = par->GetPageIndexOfLine(0);
    const uint64_t first = e.d.Page(0).Serial, last = e.d.Page(int32_t(pages) - 1).Serial;
    e.answerTyping = false;
    e.fullRuns = 0;
    e.Caret(par, 3);
    e.Type("a");
    ASSERT_EQ(e.partialRuns, 1);
    EXPECT_EQ(e.fullRuns, 0);
    EXPECT_TRUE(e.d.engine->TypedReformatPending);
    EXPECT_TRUE(par->HasState(wpps::LinesInvalid));

    // The paint shows the typed paragraph: it lays its pages out first instead of asking for
    // the whole document again, and keeps the pages before and after them.
    e.d.engine->SetTopOffset(e.d.engine->DisplayedPages[size_t(page)].Top);
    TRecordingCanvas window(96, 96, {1000, 700});
    e.d.engine->PaintPages(window, 1000, 700, 2);
    EXPECT_EQ(e.fullRuns, 0);
    EXPECT_FALSE(e.d.engine->TypedReformatPending);
    EXPECT_FALSE(par->HasState(wpps::LinesInvalid));
    EXPECT_EQ(e.d.Page(0).Serial, first);
    EXPECT_EQ(e.d.Page(int32_t(pages) - 1).Serial, last);
    // The host's answer that comes after it lays out nothing more.
    const uint64_t typed = e.d.Page(page).Serial;
    e.d.engine->ReformatTypedPages();
    EXPECT_EQ(e.d.Page(page).Serial, typed);
    // The pages are those of a full layout.
    const std::string partial = DumpBlockPages(*e.d.body);
    e.d.engine->ReformatAll(false, false);
    EXPECT_EQ(DumpBlockPages(*e.d.body), partial);
}

TEST(InteractionTest, ParagraphsChangedInPlaceLayOutOnlyTheirPages)
{
    Editor e;
    for (int i = 0; i < 300; ++i) e.d.Par(Words(40, i % 2 ? u"tekst" : u"akapit"));
    MakeTable(e.d, 2, 2, {u"jeden", u"dwa", u"trzy", u"cztery"});
    for (int i = 0; i < 60; ++i) e.d.Par(Words(40, u"koniec"));
    e.Show();
    TParagraph* cell = nullptr;
    for (TParagraph* p = e.d.body->PeekFirstPar(); p && cell == nullptr; p = p->NextInTree())
        if (p->HasOwnState(wpps::IsCell)) cell = p;
    ASSERT_NE(cell, nullptr);
    // Two paragraphs a few pages apart, then a table cell (laid out with its whole table).
    for (auto [from, to] : {std::pair {ParAt(e, 150), ParAt(e, 170)}, std::pair {cell, cell}}) {
        const size_t pages = e.d.Pages().Pages.size();
        ASSERT_GT(pages, 20u);
        const uint64_t first = e.d.Page(0).Serial, last = e.d.Page(int32_t(pages) - 1).Serial;
        e.fullRuns = e.partialRuns = 0;
        // What a pair of link markers leaves: the paragraphs ask to be measured again.
        for (TParagraph* par : {from, to}) par->IncludeState(wpps::NeedsReformat);
        const int32_t changedPage = from->GetPageIndexOfLine(0);
        const uint64_t changed = e.d.Page(changedPage).Serial;
        e.d.engine->ReformatPagesOf(*from, *to);
        EXPECT_EQ(e.partialRuns, 1);
        EXPECT_EQ(e.fullRuns, 0);
        EXPECT_FALSE(e.d.engine->TypedReformatPending);
        EXPECT_NE(e.d.Page(changedPage).Serial, changed);
        EXPECT_EQ(e.d.Page(0).Serial, first);
        EXPECT_EQ(e.d.Page(int32_t(pages) - 1).Serial, last);
        const std::string partial = DumpBlockPages(*e.d.body);
        e.d.engine->ReformatAll(false, false);
        EXPECT_EQ(DumpBlockPages(*e.d.body), partial);
    }
}

TEST(InteractionTest, AKeyMeasuresOnlyTheCharactersRoundIt)
{
    // A width the measuring never gives marks the first character: a key far from it leaves it
    // alone, in a document of one paragraph as in one of many; a box that sizes itself to its
    // one paragraph measures all of it again.
    struct Case {
        const char* name;
        bool alone;
        uint8_t boxModes;
        bool measuresAll;
    };
    const Case cases[] = {
        {"one paragraph", true, 0, false},
        {"among others", false, 0, false},
        {"one paragraph in a box sized to it", true, wpembox::wpemAutoSizeWidth, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        TParagraph* par = e.d.Par(Words(400, u"słowo"));
        if (!c.alone) e.d.Par(u"Koniec.");
        e.Show();
        e.d.engine->EditBoxModes = c.boxModes;
        const uint16_t measured = par->CharLayout()[0].Width;
        par->MutableCharLayout()[0].Width = uint16_t(measured + 7);
        e.Caret(par, par->CharCount());
        e.Type("ab");
        ASSERT_EQ(par->CharLayout().size(), size_t(par->CharCount()));
        EXPECT_EQ(par->CharLayout()[0].Width, c.measuresAll ? measured : measured + 7);
        // The typed characters are measured as the same letters before them.
        EXPECT_EQ(par->CharLayout()[size_t(par->CharCount() - 2)].Width, par->CharLayout()[1].Width);
    }
}

// The text of the body's paragraphs, each closed by a line end.
std::u16string BodyText(Editor& e)
{
    std::u16string s;
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree()) {
        s += p->Text();
        s += u'\n';
    }
    return s;
}

TEST(InteractionTest, EditsInALongParagraphLayOutThePagesAFullLayoutGives)
{
    // A paragraph of many pages, alone or between short ones, laid out whole or as after
    // opening: the first key, a key in its middle and one at its end each lay out only round the
    // caret (the first page stays as it was when the key is pages after it, and the last one
    // when the key is on the first page), Return in its middle (also at a line's start and near
    // its end) from round the caret on; they and Backspace joining the halves again give the
    // pages, lines and flags a full layout gives, measuring included.
    for (const auto& [alone, opened] : {std::pair {true, false}, {false, false}, {true, true}, {false, true}}) {
        SCOPED_TRACE(alone ? "alone" : "between short paragraphs");
        SCOPED_TRACE(opened ? "as opened, laid out in steps" : "laid out whole");
        Editor e;
        // Laid out in steps from this length on.
        if (opened) e.d.engine->StepLayoutFromChars = 1000;
        if (!alone) e.d.Par(u"Wstęp.");
        std::u16string text;
        for (int i = 0; i < 5000; ++i) text += i % 7 == 3 ? u"Brzęczyszczykiewicz " : i % 3 ? u"pies " : u"żółw ";
        TParagraph* par = e.d.Par(text);
        if (!alone) e.d.Par(u"Koniec.");
        e.Show();
        ASSERT_GT(e.d.PageCount(), 10);
        std::u16string expected = BodyText(e);
        struct Step {
            const char* name;
            std::function<void()> caret;
            const char* keys;
            bool roundTheCaret;
            bool fromTheCaret = false;  // asks for the pages from round the caret (they may reach the end)
        };
        TParagraph* second = nullptr;
        const int32_t middle = par->CharCount() / 2;
        const int32_t lineStart = par->LineStart(par->LineOfPos(par->CharCount() / 3, false));
        const Step steps[] = {
            {"the first key", [&] { e.Caret(e.d.body->GetFirstPar(), 0); }, "x", true},
            {"a key in the middle", [&] { e.Caret(par, middle + 7); }, "x", true},
            {"a key at the end", [&] { e.Caret(par, par->CharCount()); }, "y", true},
            {"Return in the middle", [&] { e.Caret(par, middle); }, "\r", false, true},
            {"Backspace joining", [&] { e.Caret(second, 0); }, "\b", false},
            {"Return at a line's start", [&] { e.Caret(par, lineStart); }, "\r", false, true},
            {"Backspace joining there", [&] { e.Caret(second, 0); }, "\b", false},
            {"Return near the end", [&] { e.Caret(par, par->CharCount() - 30); }, "\r", false, true},
            {"Backspace joining at the end", [&] { e.Caret(second, 0); }, "\b", false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // The pages of the first screen, the rest left for the steps, as after opening.
            if (opened) e.d.engine->ReformatAllFirstPages(false, false, e.d.engine->VisibleHeight);
            step.caret();
            TParagraph* caretPar = e.Cursor().CaretPar();
            const int32_t caretPos = e.Cursor().CaretPos();
            const int32_t caretPage = caretPar->GetPageIndexOfLine(caretPar->LineOfPos(caretPos, false));
            const uint64_t firstSerial = e.d.Page(0).Serial, lastSerial = e.d.Page(e.d.PageCount() - 1).Serial;
            const size_t at = [&] {
                size_t k = 0;
                for (TParagraph* p = e.d.body->PeekFirstPar(); p != caretPar; p = p->NextInTree())
                    k += size_t(p->CharCount()) + 1;
                return k + size_t(caretPos);
            }();
            e.fullRuns = e.partialRuns = 0;
            e.Type(step.keys);
            if (std::string(step.keys) == "\r") {
                expected.insert(at, u"\n");
                second = par->Next();
            } else if (std::string(step.keys) == "\b") {
                expected.erase(at - 1, 1);
            } else {
                expected.insert(at, Utf8ToUtf16(step.keys));
            }
            ASSERT_EQ(BodyText(e), expected);
            if (step.fromTheCaret) {
                EXPECT_EQ(e.fullRuns, 0);
                EXPECT_EQ(e.partialRuns, 1);
            }
            if (step.roundTheCaret) {
                EXPECT_EQ(e.fullRuns, 0);
                EXPECT_EQ(e.partialRuns, 1);
                if (caretPage > 3) { EXPECT_EQ(e.d.Page(0).Serial, firstSerial); }
                // The flow is as it was a few lines after the first key: the last page stays.
                if (&step == &steps[0]) { EXPECT_EQ(e.d.Page(e.d.PageCount() - 1).Serial, lastSerial); }
            }
            const auto [partial, full] = e.LaidOutBothWays();
            ASSERT_EQ(full, partial);
        }
    }
}

// Return in the middle of a paragraph of many pages in a long body lays out only the pages
// round the caret: every line after it moves, and the rest of the paragraph is left to the
// steps. They take it up inside the paragraph; each page they keep is the page a full layout
// gives, and so is every page at the end, with a key typed before them or a question about a
// place they have not reached yet.
TEST(InteractionTest, ReturnInAParagraphOfManyPagesLeavesTheRestToTheSteps)
{
    auto open = [](Editor& e) {
        e.d.engine->StepLayoutFromChars = 1000;
        e.d.Par(u"Wstęp.");
        std::u16string text;
        for (int i = 0; i < 12000; ++i) text += i % 7 == 3 ? u"Brzęczyszczykiewicz " : i % 3 ? u"pies " : u"żółw ";
        TParagraph* par = e.d.Par(text);
        e.d.Par(u"Koniec.");
        e.Show();
        e.Caret(par, par->CharCount() / 2 + 3);
        return par;
    };
    auto pages = [](Editor& e) {
        std::vector<std::string> out;
        for (auto& page : e.d.Pages().Pages) out.push_back(DumpPage(*page));
        return out;
    };
    struct Case {
        const char* name;
        int32_t step;  // pages a step lays out
        const char* typedAfter;  // typed at the caret before any step
        bool askTheEnd;  // the page of the text's end asked before any step
    };
    const Case cases[] = {
        {"a page a step", 1, "", false},
        {"eight pages a step, a word typed first", 8, "abc ", false},
        {"the end asked first", 3, "", true},
        {"a Return typed first", 2, "\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor full;
        open(full);
        full.Type(std::string("\r") + c.typedAfter);
        full.d.engine->FinishLayout();
        full.d.engine->ReformatAll(true, false);
        const std::vector<std::string> expected = pages(full);
        TParagraph* fullEnd = full.d.body->PeekFirstPar();
        while (fullEnd->NextInTree()) fullEnd = fullEnd->NextInTree();
        const int32_t endPage = full.d.engine->FindPageOfPosition(fullEnd, fullEnd->CharCount());

        Editor e;
        TParagraph* par = open(e);
        const size_t before = e.d.Pages().Pages.size();
        ASSERT_GT(before, 25u);
        e.fullRuns = e.partialRuns = 0;
        e.Type("\r");
        EXPECT_EQ(e.fullRuns, 0);
        ASSERT_TRUE(e.d.engine->LayoutUnfinished());
        EXPECT_LT(e.d.Pages().Pages.size(), before / 2 + 6);
        if (*c.typedAfter) e.Type(c.typedAfter);
        if (c.askTheEnd) {
            TParagraph* end = par->Next()->Next();
            ASSERT_NE(end, nullptr);
            if (end->Next()) end = end->Next();
            EXPECT_EQ(e.d.engine->FindPageOfPosition(end, end->CharCount()), endPage);
        }
        for (int32_t steps = 0; !e.d.engine->ContinueLayout(c.step); ++steps) {
            const std::vector<std::string> now = pages(e);
            ASSERT_LE(now.size(), expected.size());
            for (size_t i = 0; i < now.size(); ++i) ASSERT_EQ(now[i], expected[i]) << "page " << i;
            ASSERT_LT(steps, 1000);
        }
        EXPECT_FALSE(e.d.engine->LayoutUnfinished());
        EXPECT_EQ(pages(e), expected);
        EXPECT_EQ(DumpBlockPages(*e.d.body), DumpBlockPages(*full.d.body));
        EXPECT_EQ(e.Text(), full.Text());
    }
}

// Return in a long paragraph lays its halves out again from the caret's page, the second
// half taking the old breaks of its text again where its lines meet them: for paragraphs of
// every alignment, with a first-line indent, spacing, tabs, line feeds and long words, and at
// cuts inside a line, at its start, just after it and near the end, the pages, lines and flags
// are those of a full layout; undo and redo give back the text and a full layout's pages too.
TEST(InteractionTest, ReturnInALongParagraphLaysOutItsHalvesAsAFullLayoutDoes)
{
    struct Case {
        const char* name;
        int32_t alignment, indentFirst, spaceAfter;
        const char16_t* word;
    };
    const Case cases[] = {
        {"left", 0, 0, 0, u"pies "},
        {"justified, indented", 3, 720, 120, u"żółw "},
        {"centred, tabs", 1, -360, 0, u"kot\t"},
        {"right, line feeds", 2, 0, 240, u"mysz\n"},
        {"long words", 3, 0, 0, u"Konstantynopolitańczykowianeczka "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.d.doc->RedoOption = true;
        e.d.engine->EditOptions |= wpedit::wpActivateUndo;
        e.d.Par(u"Wstęp.");
        std::u16string text;
        for (int i = 0; i < 3000; ++i) text += i % 11 == 5 ? u"Brzęczyszczykiewicz " : c.word;
        TParagraph* par = e.d.Par(text);
        par->SetAttr(WPAT::Alignment, c.alignment);
        par->SetAttr(WPAT::IndentFirst, c.indentFirst);
        par->SetAttr(WPAT::SpaceAfter, c.spaceAfter);
        e.d.Par(u"Koniec.");
        e.Show();
        ASSERT_GT(e.d.PageCount(), 5);
        const int32_t line = par->LineOfPos(par->CharCount() / 2, false);
        const int32_t cuts[] = {par->CharCount() / 2, par->LineStart(line), par->LineStart(line) + 1,
                                par->CharCount() - 3};
        for (const int32_t cut : cuts) {
            SCOPED_TRACE(cut);
            const std::u16string before = e.Text();
            e.Caret(par, cut);
            e.fullRuns = e.partialRuns = 0;
            e.Type("\r");
            ASSERT_EQ(par->CharCount(), cut);
            EXPECT_EQ(e.fullRuns, 0);
            EXPECT_EQ(e.partialRuns, 1);
            const auto [partial, full] = e.LaidOutBothWays();
            ASSERT_EQ(full, partial);
            const std::u16string split = e.Text();
            ASSERT_TRUE(e.d.doc->Undo());
            ASSERT_EQ(e.Text(), before);
            e.d.doc->Redo();
            ASSERT_EQ(e.Text(), split);
            e.d.engine->ReformatAll(true, false);
            // Backspace joins the halves again.
            e.Caret(par->Next(), 0);
            e.Type("\b");
            const auto [joined, joinedFull] = e.LaidOutBothWays();
            ASSERT_EQ(joinedFull, joined);
            ASSERT_EQ(e.Text(), before);
            // Return and, in the same input, the text of the line the caret stood in (fast
            // typing): the breaks Return keeps are those of the text as it split, and the typed
            // text moves every line of it by that line's length.
            const TWPLineRecord& at = par->Lines()[size_t(par->LineOfPos(cut, false))];
            const std::u16string keys = u"\r" + std::u16string(par->Text().substr(size_t(at.Start), size_t(at.Length)));
            e.Caret(par, cut);
            ASSERT_TRUE(e.d.engine->InputString(keys, true));
            const auto [typed, typedFull] = e.LaidOutBothWays();
            ASSERT_EQ(typedFull, typed);
            e.Type(std::string(keys.size(), '\b'));
            e.d.engine->ReformatAll(true, false);
            ASSERT_EQ(e.Text(), before);
        }
    }
}

// The body's tree in one line: tables "T", rows "R" (with "|" for a page break before), band
// paragraphs "G"/"B" and the text of the others.
std::string Tree(Editor& e)
{
    std::string s;
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!s.empty()) s += ' ';
        const uint8_t type = p->ParagraphType();
        if (type == wpptTable)
            s += 'T';
        else if (type == wpptRow)
            s += 'R';
        else if (type == wpptGroup)
            s += 'G';
        else if (type > wpptGroup && type <= wpptFooter)
            s += 'B';
        else
            s += '"' + Utf16ToUtf8(p->Text()) + '"';
        if (p->HasOwnState(wpps::PageBreak)) s += '|';
    }
    return s;
}

// One keystroke with the caret placed as is (rows and bands included): the tree after it, the
// tree before it again after undo.
void ExpectTreeStep(Editor& e, TParagraph* par, int32_t pos, const std::string& keys, const std::string& after)
{
    const std::string before = Tree(e);
    e.Cursor().PlaceCaret(par, pos);
    e.d.doc->StartNewUndoStep();
    e.Type(keys);
    EXPECT_EQ(Tree(e), after) << "keys " << int(keys[0]);
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_EQ(Tree(e), before) << "undo of " << int(keys[0]);
}

// The index-th row of the body in tree order (undo replaces restored paragraphs).
TParagraph* RowAt(Editor& e, int index)
{
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() == wpptRow && index-- == 0) return p;
    return nullptr;
}

TEST(InteractionTest, ReturnAtARowsEndAddsARowOrSplitsTheTable)
{
    Editor e;
    e.d.engine->EditOptions |= wpedit::wpActivateUndo;
    e.d.Par(u"x");
    MakeTable(e.d, 3, 2, {u"a", u"b", u"c", u"d", u"e", u"f"});
    e.d.Par(u"y");
    e.Show();
    const std::string table = "\"x\" T R \"a\" \"b\" R \"c\" \"d\" R \"e\" \"f\" \"y\"";
    ASSERT_EQ(Tree(e), table);
    // An empty copy of the row after it, the caret in its first cell; a form feed also breaks the page.
    ExpectTreeStep(e, RowAt(e, 0), 0, "\r", "\"x\" T R \"a\" \"b\" R \"\" \"\" R \"c\" \"d\" R \"e\" \"f\" \"y\"");
    ExpectTreeStep(e, RowAt(e, 1), 0, "\f", "\"x\" T R \"a\" \"b\" R \"c\" \"d\" R| \"\" \"\" R \"e\" \"f\" \"y\"");
    e.Cursor().PlaceCaret(RowAt(e, 0), 0);
    e.Type("\r");
    EXPECT_EQ(e.Cursor().CaretPar(), RowAt(e, 0)->Next()->FirstCell());
    ASSERT_TRUE(e.d.doc->Undo());
    // With the option the table breaks after the row: the rows after it make a second table.
    e.d.engine->EditOptions |= 1u << wpBreakTableOnReturnInRow;
    ExpectTreeStep(e, RowAt(e, 0), 0, "\r", "\"x\" T R \"a\" \"b\" T R \"c\" \"d\" R \"e\" \"f\" \"y\"");
    // The last row has none after it: a copy follows it.
    ExpectTreeStep(e, RowAt(e, 2), 0, "\r", "\"x\" T R \"a\" \"b\" R \"c\" \"d\" R \"e\" \"f\" R \"\" \"\" \"y\"");
    EXPECT_EQ(Tree(e), table);
}

TEST(InteractionTest, ReturnAndDeleteAtReportBands)
{
    Editor e;
    e.d.engine->EditOptions |= wpedit::wpActivateUndo;
    TParagraph* group = e.d.Par(u"");
    group->SetParagraphType(wpptGroup);
    auto* band = new TParagraph(e.d.body, e.d.doc->Props());
    band->SetParagraphType(wpptData);
    group->AppendChild(band);
    auto* blank = new TParagraph(e.d.body, e.d.doc->Props());
    group->AppendChild(blank);
    e.Show();
    ASSERT_EQ(Tree(e), "G B \"\"");
    // Undo may bring back copies of the paragraphs: they are looked up again for each step.
    auto groupPar = [&] {
        TParagraph* p = e.d.body->PeekFirstPar();
        while (p && p->ParagraphType() != wpptGroup) p = p->NextInTree();
        return p;
    };
    // Return on a group that starts the text: a paragraph before it.
    ExpectTreeStep(e, groupPar(), 0, "\r", "\"\" G B \"\"");
    // Delete in an empty band: the blank paragraph after it goes, the band stays.
    ExpectTreeStep(e, groupPar()->FirstChild(), 0, "\x7f", "G B");
    // Delete at the end of the text in an empty paragraph of the group: it goes.
    ExpectTreeStep(e, groupPar()->FirstChild()->Next(), 0, "\x7f", "G B");
    // The document's paragraph query may refuse the deletion.
    e.d.doc->OnAskParagraph = [](TParagraph&, uint8_t type) { return type != wpptData; };
    const std::string before = Tree(e);
    e.Cursor().PlaceCaret(groupPar()->FirstChild(), 0);
    e.Type("\x7f");
    EXPECT_EQ(Tree(e), before);
}

TEST(InteractionTest, DeleteAtAParagraphsEndRemovesItsBreakAfterFirst)
{
    Editor e;
    e.d.engine->EditOptions |= wpedit::wpActivateUndo;
    TParagraph* a = e.d.Par(u"ab");
    e.d.Par(u"cd");
    e.Show();
    a->SetOwnState(3, true);
    e.Cursor().PlaceCaret(a, 2);
    e.d.doc->StartNewUndoStep();
    e.Type("\x7f");
    EXPECT_FALSE(a->HasOwnState(3));
    EXPECT_EQ(e.Text(), u"ab\ncd\n");
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_TRUE(a->HasOwnState(3));
    e.Cursor().PlaceCaret(a, 2);
    e.Type("\x7f\x7f");
    EXPECT_EQ(e.Text(), u"abcd\n");
}

TEST(InteractionTest, TheEndOfAProtectedParagraph)
{
    // The protected "abc" ends the text (where text may be added) or stands before "wolny";
    // keys empty: the Delete key's work at the caret is asked for directly.
    struct Case {
        const char* what;
        bool protectedLast;
        TProtectProp props;
        const char* keys;
        bool allowQuery;
        std::u16string after;
    };
    const TProtectProp atEnd = ProtectBit(wpprotect::ppProtected) | ProtectBit(wpprotect::ppAllowEditAtTextEnd);
    const TProtectProp notAfter = atEnd | ProtectBit(wpprotect::ppNoEditAfterProtection);
    const Case cases[] = {
        {"typing after protected text at the end", true, atEnd, "x", true, u"wolny\nabcx\n"},
        {"typing after it, not allowed", true, notAfter, "x", true, u"wolny\nabc\n"},
        {"Return after it", true, atEnd, "\r", true, u"wolny\nabc\n\n"},
        {"Return after it, not allowed", true, notAfter, "\r", true, u"wolny\nabc\n"},
        {"Return inside the text", false, ProtectBit(wpprotect::ppProtected), "\r", true, u"abc\nwolny\n"},
        {"Return between protected paragraphs", false,
         ProtectBit(wpprotect::ppProtected) | ProtectBit(wpprotect::ppInsertBetweenProtectedPar), "\r", true,
         u"abc\n\nwolny\n"},
        {"joining the next paragraph", false, atEnd, "", true, u"abcwolny\n"},
        {"joining it, not allowed", false, notAfter, "", true, u"abc\nwolny\n"},
        {"joining it, refused by the paragraph query", false, atEnd, "", false, u"abc\nwolny\n"},
    };
    for (const Case& c : cases) {
        Editor e;
        if (c.protectedLast) e.d.Par(u"wolny");
        TParagraph* p = e.d.Par(u"abc", e.d.Word(0, StyleBit(afsProtected)));
        if (!c.protectedLast) e.d.Par(u"wolny");
        e.Show();
        e.d.engine->ProtectedProp = c.props;
        if (!c.allowQuery) e.d.doc->OnAskParagraph = [](TParagraph&, uint8_t) { return false; };
        e.Caret(p, 3);
        bool changed = false;
        if (*c.keys)
            e.Type(c.keys);
        else
            EXPECT_EQ(e.d.engine->DeleteCharAtCursor(changed), c.after == u"abcwolny\n") << c.what;
        EXPECT_EQ(e.Text(), c.after) << c.what;
    }
}

TEST(InteractionTest, ProtectedTextRefusesTypingAndTheCaretStays)
{
    Editor e;
    TParagraph* p = e.d.Par(u"abc", e.d.Word(0, StyleBit(afsProtected)));
    e.d.Par(u"wolny");
    e.Show();
    e.d.engine->ProtectedProp = ProtectBit(wpprotect::ppProtected);
    e.Caret(p, 2);
    e.Type("zz");
    EXPECT_EQ(e.Text(), u"abc\nwolny\n");
    EXPECT_EQ(e.Cursor().CaretPos(), 2);
    e.Type("\x7f");
    EXPECT_EQ(e.Text(), u"abc\nwolny\n");
    e.Caret(p->Next(), 5);
    e.Type("!");
    EXPECT_EQ(e.Text(), u"abc\nwolny!\n");
    EXPECT_EQ(e.Cursor().CaretPos(), 6);
}

TEST(InteractionTest, ReturnInAnEmptyNumberedParagraphEndsTheList)
{
    Editor e;
    TParagraph* p = e.d.Par(u"");
    p->SetAttr(WPAT::NumberStyle, 1);
    p->SetAttr(WPAT::IndentLeft, 360);
    p->SetAttr(WPAT::IndentFirst, -360);
    e.Show();
    e.Caret(p, 0);
    e.Type("\r");
    int32_t v = 0;
    EXPECT_FALSE(p->GetAttr(WPAT::NumberStyle, v));
    EXPECT_TRUE(p->GetAttr(WPAT::IndentLeft, v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(p->GetAttr(WPAT::IndentFirst, v));
    EXPECT_EQ(e.Text(), u"\n");
}

TEST(InteractionTest, ReturnAtTheEdgesOfATableAddsParagraphsOutsideIt)
{
    Editor e;
    Table t = MakeTable(e.d, 2, 2, {u"a", u"b", u"c", u"d"});
    e.Show();
    e.Caret(t.cells[0][0], 0);
    e.Type("\r");
    ASSERT_NE(t.table->Prev(), nullptr);
    EXPECT_EQ(t.table->Prev()->CharCount(), 0);
    EXPECT_EQ(e.Cursor().CaretPar(), t.table->Prev());
    e.Caret(t.cells[1][1], 1);
    e.Type("\r");
    ASSERT_NE(t.table->Next(), nullptr);
    EXPECT_EQ(e.Cursor().CaretPar(), t.table->Next());
    EXPECT_EQ(e.Text(), u"\na\nb\nc\nd\n\n");
}

TEST(InteractionTest, FormFeedInABodyRowTogglesItsPageBreak)
{
    Editor e;
    Table t = MakeTable(e.d, 3, 1, {u"a", u"b", u"c"});
    e.Show();
    e.Caret(t.cells[1][0], 1);
    e.Type("\f");
    EXPECT_TRUE(t.rows[1]->HasOwnState(wpps::PageBreak));
    EXPECT_TRUE(t.cells[1][0]->HasOwnState(wpps::PageBreak));
    EXPECT_EQ(e.Cursor().CaretPar(), t.cells[1][0]);
    EXPECT_EQ(e.Cursor().CaretPos(), 1);
    EXPECT_EQ(e.d.PageOfLine(t.cells[1][0], 0), 1);
    e.Type("\f");
    EXPECT_FALSE(t.rows[1]->HasOwnState(wpps::PageBreak));
    EXPECT_FALSE(t.cells[1][0]->HasOwnState(wpps::PageBreak));
    EXPECT_EQ(e.d.PageOfLine(t.cells[1][0], 0), 0);
}

TEST(InteractionTest, BackspaceAndDeleteAtAPageBreak)
{
    Editor e;
    TParagraph* a = e.d.Par(u"one");
    TParagraph* b = e.d.Par(u"two");
    e.Show();
    e.Caret(b, 0);
    e.Type("\f");
    // The text after the caret starts the new page.
    EXPECT_EQ(e.Text(), u"one\n\ntwo|\n");
    TParagraph* two = ParAt(e, 2);
    EXPECT_EQ(e.Cursor().CaretPar(), two);
    EXPECT_EQ(e.d.PageOfLine(two, 0), 1);
    // Delete at the end of the paragraph before the break removes the break only.
    e.Caret(ParAt(e, 1), 0);
    e.d.doc->StartNewUndoStep();
    e.Type("\x7f");
    EXPECT_EQ(e.Text(), u"one\n\ntwo\n");
    EXPECT_EQ(e.d.PageOfLine(ParAt(e, 2), 0), 0);
    ASSERT_TRUE(e.d.doc->Undo());
    EXPECT_EQ(e.Text(), u"one\n\ntwo|\n");
    // Backspace at the start of the page removes the break and joins the paragraphs.
    e.Caret(ParAt(e, 2), 0);
    e.Type("\b");
    EXPECT_EQ(e.Text(), u"one\ntwo\n");
    EXPECT_EQ(e.d.PageCount(), 1);
    (void)a;
    (void)b;
}

TEST(InteractionTest, DeleteOnOneFieldMarkerDeletesItsPartner)
{
    Editor e;
    TParagraph* p = e.d.Par(u"abcd");
    InsertNewTextObj(*p, 3, wpobjMergeField, true, true, 0);
    InsertNewTextObj(*p, 1, wpobjMergeField, true, false, 0);
    e.Show();
    ASSERT_EQ(p->CharCount(), 6);
    e.Caret(p, 1);
    e.Type("\x7f");
    EXPECT_EQ(p->Text(), u"abcd");
    EXPECT_EQ(e.Cursor().CaretPos(), 1);
}

TEST(InteractionTest, WordMovementOverSpacesAndPunctuation)
{
    Editor e;
    TParagraph* p = e.d.Par(u"Ala ma,  kota. Tak");
    e.Show();
    struct Step {
        int32_t from;
        uint8_t code;
        int32_t to;
    };
    const Step steps[] = {
        {0, 11, 4},  // from inside a word to the next word
        {3, 11, 6},  // from a space: past the following word and its delimiters, stopping at the comma
        {6, 11, 7},  // a punctuation character is stepped over alone
        {7, 11, 13},  // from spaces: past the next word, stopping at the full stop after it
        {9, 11, 13},  {13, 11, 14}, {18, 11, 18}, {18, 10, 15},  // word left to the start of the word
        {15, 10, 13},  // back over the space: stops on the full stop
        {9, 10, 6},  // from a word start back over two spaces onto the comma
        {7, 10, 6},  // the comma alone
        {4, 10, 0},
    };
    for (const Step& s : steps) {
        e.Caret(p, s.from);
        e.d.engine->MoveCursor(s.code, false);
        EXPECT_EQ(e.Cursor().CaretPos(), s.to) << "from " << s.from << " code " << int(s.code);
    }
}

TEST(InteractionTest, PageDownToTheEndPutsTheCaretInTheLastCell)
{
    Editor e;
    for (int i = 0; i < 30; ++i) e.d.Par(Words(40, u"strona"));
    Table t = MakeTable(e.d, 2, 2, {u"a", u"b", u"c", u"ostatnia"});
    e.Show();
    e.Caret(e.d.body->GetFirstPar(), 0);
    e.d.engine->GetCaretRect(e.d.engine->CaretX, e.d.engine->CaretY, e.d.engine->CaretPageIndex,
                             e.d.engine->CaretPageIndex);
    for (int i = 0; i < 200 && !(e.Cursor().CaretPar() == t.cells[1][1]); ++i) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        e.d.engine->GetCaretRect(x, y, w, h);
        e.d.engine->MoveCursor(3, false);
    }
    EXPECT_EQ(e.Cursor().CaretPar(), t.cells[1][1]);
    EXPECT_EQ(e.Cursor().CaretPos(), t.cells[1][1]->CharCount());
}

TEST(InteractionTest, LineMovementLeavesHeadersForOtherSectionsAndScrollsAtTheEnd)
{
    Editor e(wplayNormal, 1);
    TWPRTFDataBlock* h2 = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    h2->UsedForSectionID = 2;
    h2->GetFirstPar()->AppendText(u"sekcja 2", 0);
    TWPRTFDataBlock* h3 = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    h3->UsedForSectionID = 3;
    h3->GetFirstPar()->AppendText(u"sekcja 3", 0);
    for (int i = 0; i < 80; ++i) e.d.Par(Words(5, u"linia"));
    e.Show();
    e.Cursor().SetActiveBlock(h3);
    e.Caret(h3->GetFirstPar(), 2);
    EXPECT_FALSE(e.d.engine->MoveCursor(8, false));
    EXPECT_EQ(e.Cursor().GetActiveBlock(), h2);
    EXPECT_EQ(e.Cursor().CaretPos(), 8);
    EXPECT_FALSE(e.d.engine->MoveCursor(9, false));
    EXPECT_EQ(e.Cursor().GetActiveBlock(), h3);
    EXPECT_EQ(e.Cursor().CaretPos(), 0);
    // Line down at the last line of the body in the normal view scrolls by 100 pixels.
    e.Cursor().SetActiveBlock(e.d.body);
    TParagraph* last = e.d.body->GetLastPar();
    e.Caret(last, 1);
    e.d.engine->SetTopOffset(0);
    e.d.engine->MoveCursor(9, false);
    EXPECT_EQ(e.d.engine->TopOffset, 100);
}

// Typing in many places; after each keystroke the pages that the editor's partial reformat
// lays out must equal those of a full reformat.
TEST(InteractionTest, PartialReformatAfterEachKeystrokeEqualsAFullOne)
{
    Editor e;
    for (int i = 0; i < 60; ++i) {
        TParagraph* p = e.d.Par(Words(45, i % 3 ? u"pies" : u"Kraków"));
        if (i % 5 == 3) {
            p->SetAttr(WPAT::NumberStyle, 1);
            p->SetAttr(WPAT::IndentLeft, 360);
        }
        if (i == 9) p->IncludeState(wpps::NewSection);
    }
    Table t = MakeTable(e.d, 3, 2, {u"a", u"b", Words(20, u"cela"), u"d", u"e", u"f"});
    for (int i = 0; i < 10; ++i) e.d.Par(Words(45, u"koniec"));
    e.Show();
    std::vector<TParagraph*> targets;
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow) targets.push_back(p);
    const std::string keys[] = {"x", "yy ", "w", "\b", "slowo ", "\x7f", "A", "\t", "b"};
    int steps = 0;
    for (size_t k = 0; k < targets.size(); k += 5) {
        TParagraph* p = targets[k];
        for (const std::string& key : keys) {
            e.Caret(p, std::min(p->CharCount(), 7));
            e.Type(key);
            const std::string partial = DumpBlockPages(*e.d.body);
            e.d.engine->ReformatAll(false, false);
            const std::string full = DumpBlockPages(*e.d.body);
            ASSERT_EQ(partial, full) << "paragraph " << k << " key " << key;
            ++steps;
        }
    }
    (void)t;
    EXPECT_GT(e.partialRuns, steps / 2);
}

// Empty paragraphs, an empty cell and a paragraph emptied by typing: once laid out, a paint of
// their pages finds every line valid and asks the host for no reformat, or the host's reformat
// and the next paint would ask again without end.
TEST(InteractionTest, APaintOfLaidOutEmptyParagraphsAsksForNoReformat)
{
    Editor e;
    e.d.Par(u"");
    e.d.Par(u"tekst");
    TParagraph* emptied = e.d.Par(u"ab");
    e.d.Par(u"");
    MakeTable(e.d, 2, 2, {u"", u"jeden", u"dwa", u""});
    e.d.Par(u"");
    e.Show();
    e.Caret(emptied, 2);
    e.Type("\b\b");
    ASSERT_EQ(emptied->CharCount(), 0);
    e.d.engine->ReformatAll(false, false);
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree()) {
        if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow) {
            EXPECT_FALSE(p->HasOwnState(wpps::LinesInvalid)) << Utf16ToUtf8(p->Text());
        }
    }
    e.fullRuns = 0;
    TRecordingCanvas window(96, 96, {1000, 700});
    for (int i = 0; i < 3; ++i) e.d.engine->PaintPages(window, 1000, 700, 2);
    EXPECT_EQ(e.fullRuns, 0);
}

// The page table after typing keeps the records of the pages the partial run kept: they are
// those a table built anew gives, also after keys that move later pages (a new line, a page
// break) or that take lines away.
TEST(InteractionTest, ThePageTableAfterTypingIsTheOneBuiltAnew)
{
    auto records = [](const TWPRTFEnginePaint& engine) {
        std::vector<std::vector<int64_t>> all;
        for (const TWPDisplayedPage& r : engine.DisplayedPages)
            all.push_back({r.Left, r.Top, r.Right, r.Bottom, r.ClipX, r.ClipY, r.PageNr, r.DisplayFlags, r.WidthPx,
                           r.HeightPx, r.LeftPx, r.TopPx, r.RightPx, r.BottomPx, r.ContentBottom, r.ContentHeight,
                           int64_t(r.PageSerial)});
        return all;
    };
    Editor e;
    for (int i = 0; i < 240; ++i) e.d.Par(Words(40, i % 2 ? u"tekst" : u"akapit"));
    e.Show();
    e.d.engine->BuildPageTable();
    e.d.engine->ArrangePages();
    const size_t pages = e.d.engine->DisplayedPages.size();
    ASSERT_GT(pages, 15u);
    std::vector<TParagraph*> pars;
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree()) pars.push_back(p);
    const std::string keys[] = {"x", "\b", "\r", "slowo ", "\b\b\b", "\x0c"};
    for (size_t k : {size_t(3), pars.size() / 2, pars.size() - 2}) {
        for (const std::string& key : keys) {
            e.Caret(pars[k], 5);
            e.Type(key);
            const auto typed = records(*e.d.engine);
            // A table made without the records it had.
            e.d.engine->PageTableResolution = 0;
            e.d.engine->BuildPageTable();
            e.d.engine->ArrangePages();
            ASSERT_EQ(typed, records(*e.d.engine)) << "paragraph " << k << " key " << key;
        }
    }
    EXPECT_GT(e.partialRuns, 0);
}

// A table whose first row breaks the page: typing before it, in it and after it lays out the
// pages as a full reformat does, the table staying at the top of its page.
TEST(InteractionTest, PartialReformatKeepsATableWhoseFirstRowBreaksThePage)
{
    Editor e;
    for (int i = 0; i < 8; ++i) e.d.Par(Words(45, u"pies"));
    Table t = MakeTable(e.d, 3, 2, {u"a", u"b", Words(20, u"cela"), u"d", u"e", u"f"});
    t.rows[0]->IncludeState(wpps::PageBreak);
    TParagraph* after = e.d.Par(Words(45, u"koniec"));
    e.Show();
    const int32_t page = e.d.PageOfLine(t.cells[0][0], 0);
    ASSERT_GT(page, 0);
    for (TParagraph* p : {e.d.body->PeekFirstPar(), t.cells[1][0], t.cells[0][1], after}) {
        for (const char* key : {"x", "slowo ", "\b"}) {
            e.Caret(p, std::min(p->CharCount(), 2));
            e.Type(key);
            const std::string partial = DumpBlockPages(*e.d.body);
            e.d.engine->ReformatAll(false, false);
            ASSERT_EQ(partial, DumpBlockPages(*e.d.body)) << key;
            EXPECT_EQ(e.d.PageOfLine(t.cells[0][0], 0), page);
            EXPECT_EQ(e.d.LineOf(t.cells[0][0], 0).Y, 600);
        }
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// The first body paragraph in tree order with this text (cells included).
TParagraph* ParWithText(Editor& e, const std::u16string& text)
{
    for (TParagraph* p = e.d.body->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow && p->Text() == text) return p;
    return nullptr;
}

// The issue's examples as one script on one editor: each step places the caret (or clicks),
// types, moves or scrolls; then the text, the caret, its rectangle (the character under a point
// just inside it is the caret's, the width follows the height) and the scroll offsets (the caret
// stays in the window) are checked, and undo brings back the text before the step.
TEST(InteractionTest, TheExamplesAsOneScript)
{
    Editor e;
    e.d.engine->EditOptions |= wpedit::wpActivateUndo;
    e.d.engine->EditOptions &= ~(wpedit::wpTableResizing | wpedit::wpTableColumnResizing);
    TWPRTFDataBlock* footer = e.d.doc->AddBlock(wpIsFooter, wpraOnAllPages, "");
    footer->GetFirstPar()->AppendText(u"Stopka", 0);
    TWPRTFDataBlock* h2 = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    h2->UsedForSectionID = 2;
    h2->GetFirstPar()->AppendText(u"sekcja 2", 0);
    TWPRTFDataBlock* h3 = e.d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    h3->UsedForSectionID = 3;
    h3->GetFirstPar()->AppendText(u"sekcja 3", 0);
    MakeTable(e.d, 2, 2, {u"a", u"b", u"c", u"d"});
    e.d.Par(u"xy");
    TParagraph* numbered = e.d.Par(u"");
    numbered->SetAttr(WPAT::NumberStyle, 1);
    numbered->SetAttr(WPAT::IndentLeft, 360);
    numbered->SetAttr(WPAT::IndentFirst, -360);
    e.d.Par(u"Ala ma,  kota. Tak");
    TParagraph* field = e.d.Par(u"pole");
    InsertNewTextObj(*field, 3, wpobjMergeField, true, true, 0);
    InsertNewTextObj(*field, 1, wpobjMergeField, true, false, 0);
    TParagraph* wrapped = e.d.Par(Words(80, u"kot"));
    for (int i = 0; i < 30; ++i) e.d.Par(Words(40, u"strona"));
    e.d.Par(u"one");
    e.d.Par(u"two");
    MakeTable(e.d, 3, 1, {u"r1", u"r2", u"ostatnia"});
    e.Show();
    EXPECT_EQ(e.d.engine->ScreenResolution, 96);

    const std::u16string kField = std::u16string(u"p") + char16_t(2) + u"ol" + char16_t(3) + u"e";
    ASSERT_EQ(field->Text().size(), 6u);
    auto place = [&](TParagraph* par, int32_t pos) {
        e.Cursor().SetActiveBlock(BlockOfPar(par));
        e.Caret(par, pos);
    };
    auto cell = [&](const char16_t* text) { return [&e, text] { return ParWithText(e, text); }; };
    auto pageRecord = [&](int32_t i) { return e.d.engine->DisplayedPages[size_t(i)]; };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::u16string from, to;  // the text changes by this replacement (none: unchanged)
        std::function<TParagraph*()> caretPar;
        int32_t caretPos;
    };
    const int32_t lineEnd = wrapped->LineStart(1) - 1;  // before the space that ends the first line
    const Step steps[] = {
        {"ab, Return, cd at once: three chunks", [&] { place(ParWithText(e, u"xy"), 1), e.Type("ab\rcd"); }, u"\nxy\n",
         u"\nxab\ncdy\n", cell(u"cdy"), 2},
        {"Return in an empty numbered paragraph ends the list",
         [&] {
             place(ParWithText(e, u"cdy")->Next(), 0);
             e.Type("\r");
             TParagraph* p = ParWithText(e, u"cdy")->Next();
             int32_t v = -1;
             EXPECT_FALSE(p->GetAttr(WPAT::NumberStyle, v));
             EXPECT_TRUE(p->GetAttr(WPAT::IndentLeft, v) && v == 0);
             EXPECT_FALSE(p->GetAttr(WPAT::IndentFirst, v));
             ASSERT_TRUE(e.d.doc->Undo());
             p = ParWithText(e, u"cdy")->Next();
             EXPECT_TRUE(p->GetAttr(WPAT::NumberStyle, v) && v == 1);
             EXPECT_TRUE(p->GetAttr(WPAT::IndentFirst, v) && v == -360);
             e.d.doc->Redo();
             EXPECT_FALSE(ParWithText(e, u"cdy")->Next()->GetAttr(WPAT::NumberStyle, v));
         },
         u"", u"", [&] { return ParWithText(e, u"cdy")->Next(); }, 0},
        {"Return at the start of the leading table", [&] { place(ParWithText(e, u"a"), 0), e.Type("\r"); }, u"a\n",
         u"\na\n", [&] { return e.d.body->PeekFirstPar(); }, 0},
        {"page down to the end: the last cell",
         [&] {
             place(e.d.body->GetFirstPar(), 0);
             for (int i = 0; i < 300 && e.Cursor().CaretPar() != ParWithText(e, u"ostatnia"); ++i) {
                 int32_t x = 0, y = 0, w = 0, h = 0;
                 e.d.engine->GetCaretRect(x, y, w, h);
                 e.d.engine->MoveCursor(3, false);
             }
         },
         u"", u"", cell(u"ostatnia"), 8},
        {"Return at the end of the last cell", [&] { place(ParWithText(e, u"ostatnia"), 8), e.Type("\r"); },
         u"ostatnia\n", u"ostatnia\n\n", [&] { return e.d.body->GetLastPar(); }, 0},
        {"form feed in a body row", [&] { place(ParWithText(e, u"r2"), 1), e.Type("\f"); }, u"r2\n", u"r2|\n",
         cell(u"r2"), 1},
        {"form feed there again", [&] { place(ParWithText(e, u"r2"), 1), e.Type("\f"); }, u"r2|\n", u"r2\n",
         cell(u"r2"), 1},
        {"a page break typed before two", [&] { place(ParWithText(e, u"two"), 0), e.Type("\f"); }, u"one\ntwo\n",
         u"one\n\ntwo|\n", cell(u"two"), 0},
        {"Backspace at the page break removes it and joins", [&] { place(ParWithText(e, u"two"), 0), e.Type("\b"); },
         u"one\n\ntwo|\n", u"one\ntwo\n", cell(u"two"), 0},
        {"the page break again", [&] { place(ParWithText(e, u"two"), 0), e.Type("\f"); }, u"one\ntwo\n",
         u"one\n\ntwo|\n", cell(u"two"), 0},
        {"Delete before the page break removes it only",
         [&] { place(ParWithText(e, u"two")->Prev(), 0), e.Type("\x7f"); }, u"two|\n", u"two\n",
         [&] { return ParWithText(e, u"two")->Prev(); }, 0},
        {"Delete on one marker of a field pair", [&] { place(field, 1), e.Type("\x7f"); }, kField + u"\n", u"pole\n",
         [&] { return field; }, 1},
        {"word right from inside a word",
         [&] { place(ParWithText(e, u"Ala ma,  kota. Tak"), 0), e.d.engine->MoveCursor(11, false); }, u"", u"",
         cell(u"Ala ma,  kota. Tak"), 4},
        {"word right from spaces", [&] { e.Caret(e.Cursor().CaretPar(), 7), e.d.engine->MoveCursor(11, false); }, u"",
         u"", cell(u"Ala ma,  kota. Tak"), 13},
        {"word left onto the comma", [&] { e.Caret(e.Cursor().CaretPar(), 9), e.d.engine->MoveCursor(10, false); }, u"",
         u"", cell(u"Ala ma,  kota. Tak"), 6},
        {"click in the left margin: the line start",
         [&] {
             int32_t x = 0, y = 0, w = 0, h = 0;
             e.Caret(wrapped, 4);
             e.d.engine->ShowCursor();
             e.d.engine->GetCaretRect(x, y, w, h);
             e.Click(pageRecord(e.d.engine->FindPageOfPosition(wrapped, 0)).Left - e.d.engine->LeftOffset + 40, y + 3);
         },
         u"", u"", [&] { return wrapped; }, 0},
        {"click right of a line ending in a space: before the space",
         [&] {
             int32_t x = 0, y = 0, w = 0, h = 0;
             e.d.engine->GetCaretRect(x, y, w, h);
             e.Click(pageRecord(e.d.engine->FindPageOfPosition(wrapped, 0)).Right - e.d.engine->LeftOffset - 60, y + 3);
         },
         u"", u"", [&] { return wrapped; }, lineEnd},
        {"shift-click extends the selection, with Alt it only moves",
         [&] {
             int32_t x = 0, y = 0, w = 0, h = 0;
             e.d.engine->GetCaretRect(x, y, w, h);
             e.Cursor().SetSelecting(true);
             e.Click(x - 30, y + 3, true, false);
             EXPECT_TRUE(e.Cursor().HasSelection(true));
             e.Cursor().HideSelection();
             e.Click(x, y + 3, true, true);
             EXPECT_FALSE(e.Cursor().HasSelection(true));
         },
         u"", u"", [&] { return wrapped; }, lineEnd},
        {"click in the bottom margin: vetoed, read-only, then the footer",
         [&] {
             const TWPDisplayedPage r = pageRecord(e.d.engine->FindPageOfPosition(wrapped, 0));
             const int32_t x = r.Left + 300 - e.d.engine->LeftOffset, y = r.Bottom - 20 - e.d.engine->TopOffset;
             e.d.engine->OnChangeBlock = [](TWPRTFEnginePaint&, TWPRTFDataBlock*, bool& allowed, TWPRTFDataBlock*) {
                 allowed = false;
             };
             EXPECT_FALSE(e.Click(x, y));
             e.d.engine->OnChangeBlock = nullptr;
             footer->Readonly = true;
             EXPECT_FALSE(e.Click(x, y));
             footer->Readonly = false;
             EXPECT_TRUE(e.Click(x, y));
             EXPECT_EQ(e.Cursor().GetActiveBlock(), footer);
         },
         u"", u"", [&] { return footer->GetFirstPar(); }, 0},
        {"line up from the header of section 3", [&] { place(h3->GetFirstPar(), 2), e.d.engine->MoveCursor(8, false); },
         u"", u"", [&] { return h2->GetFirstPar(); }, 8},
        {"a caret below the window scrolls by the margin",
         [&] {
             e.d.engine->SetTopOffset(0);
             TParagraph* p = ParWithText(e, u"two");
             e.Caret(p, 1);
             int32_t x = 0, y = 0, w = 0, h = 0;
             ASSERT_TRUE(e.d.engine->GetPositionRect(p, 1, false, -1, -1, true, h, w, y, x));
             ASSERT_GT(y, e.d.engine->VisibleHeight);
             e.d.engine->ShowCursor();
             EXPECT_EQ(e.d.engine->TopOffset, y - e.d.engine->VisibleHeight * 2 / 3);
         },
         u"", u"", cell(u"two"), 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::u16string before = e.Text();
        e.d.doc->StartNewUndoStep();
        s.act();
        std::u16string expected = before;
        if (!s.from.empty() || !s.to.empty()) {
            const size_t at = expected.find(s.from);
            ASSERT_NE(at, std::u16string::npos);
            expected.replace(at, s.from.size(), s.to);
        }
        const std::u16string after = e.Text();
        EXPECT_EQ(after, expected);
        ASSERT_EQ(e.Cursor().CaretPar(), s.caretPar());
        EXPECT_EQ(e.Cursor().CaretPos(), s.caretPos);
        // The caret is in the window, and the character under it is the caret's.
        // (A header of a section the text does not have is shown nowhere.)
        if (e.d.engine->FindPageOfPosition(e.Cursor().CaretPar(), e.Cursor().CaretPos()) < 0) {
            EXPECT_TRUE(IsHeaderFooterBlock(e.Cursor().GetActiveBlock()));
            continue;
        }
        e.d.engine->ShowCursor();
        int32_t x = 0, y = 0, w = 0, h = 0;
        e.d.engine->GetCaretRect(x, y, w, h);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + h, e.d.engine->VisibleHeight);
        EXPECT_EQ(w, h < 8 ? 1 : 2);
        TParagraph* hit = nullptr;
        int32_t pos = -1;
        uint16_t area = 0;
        if (BlockOfPar(e.Cursor().CaretPar()) == e.d.body) {
            EXPECT_TRUE(e.Hit(x + 1, y + h / 2, hit, pos, area));
            EXPECT_EQ(hit, e.Cursor().CaretPar());
            EXPECT_EQ(pos, e.Cursor().CaretPos());
        }
        if (after != before) {
            ASSERT_TRUE(e.d.doc->Undo());
            EXPECT_EQ(e.Text(), before) << "undo";
            e.d.doc->Redo();
            EXPECT_EQ(e.Text(), after) << "redo";
        }
    }
    // Carets one and two pixels wide: 7 and 8 pixels high.
    TParagraph* small = e.d.Par(u"ab", e.d.Word(400));
    TParagraph* larger = e.d.Par(u"ab", e.d.Word(450));
    e.Show();
    int32_t x = 0, y = 0, w = 0, h = 0;
    place(small, 1);
    e.d.engine->GetCaretRect(x, y, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1, 7));
    place(larger, 1);
    e.d.engine->GetCaretRect(x, y, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(2, 8));
    // Line down at the end of the text in the normal view scrolls by 100 pixels.
    e.d.engine->LayoutMode = wplayNormal;
    e.d.engine->BuildPageTable();
    e.d.engine->ArrangePages();
    e.d.engine->SetTopOffset(0);
    e.d.engine->MoveCursor(9, false);
    EXPECT_EQ(e.d.engine->TopOffset, 100);
}

}  // namespace
}  // namespace ov
