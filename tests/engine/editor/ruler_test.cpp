// Tests of the two rulers on a document window's editor: the marks they build from the
// fixture's paragraphs, table and page, the drags a person makes with the mouse (tabs, indents,
// margins), clicks that add tab stops, the kind selector, refused changes, and the scale on a
// recording canvas. Every change is checked in the document and again after a save and reload.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/editor/ruler.h"
#include "engine/editor/ruler_scale.h"
#include "engine/editor/vert_ruler.h"
#include "engine/layout/page_dump.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_props.h"
#include "engine/model/text_header.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/key_translation.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/editor/rich_text_support.h"

namespace ov {
namespace {

using test::FindPar;
using test::Settle;

struct Tab {
    int32_t Position;
    TTabKind Kind;
    bool operator==(const Tab&) const = default;
};

void PrintTo(const Tab& tab, std::ostream* out)
{
    *out << tab.Position << "/" << int(tab.Kind);
}

std::vector<Tab> TabsOf(const TParagraph& par)
{
    std::vector<Tab> tabs;
    for (int32_t i = 0; i < par.TabCount(); ++i) {
        int32_t position = 0, colour = 0, fill = 0;
        TTabKind kind = tkLeft;
        par.GetTab(i, position, colour, fill, kind);
        tabs.push_back({position, kind});
    }
    std::sort(tabs.begin(), tabs.end(), [](const Tab& a, const Tab& b) { return a.Position < b.Position; });
    return tabs;
}

int32_t OwnAttr(const TParagraph& par, int32_t id)
{
    int32_t value = 0;
    par.GetOwnAttr(id, value);
    return value;
}

// The document window's arrangement: the horizontal ruler across the top, the vertical ruler
// at the left under it, the editor beside the vertical ruler.
class RulerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureEditorStartup();
        host = std::make_unique<QWidget>();
        host->resize(26 + 820, 26 + 560);
        ruler = new TWPRuler(host.get());
        ruler->setGeometry(0, 0, 26 + 820, TWPRuler::kHeight);
        vruler = new TWPVertRuler(host.get());
        vruler->setGeometry(0, 26, TWPVertRuler::kWidth, 560);
        ed = new TWPRichText(host.get());
        ed->setGeometry(26, 26, 820, 560);
        host->show();
        // No key is held at the start, whatever test ran before in this program: a key clicked
        // with Ctrl leaves the application's modifiers at Ctrl until the next key event, and a
        // ruler hit with Ctrl held takes another mark.
        QTest::keyRelease(host.get(), Qt::Key_Control);
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/ruler.rtf"));
        ed->SetLayoutMode(wplayLayout);
        ed->SetWPRuler(ruler);
        ed->SetVRuler(vruler);
        Settle();
        MoveTo("Akapit");
    }
    void TearDown() override
    {
        if (ed) {
            ed->SetWPRuler(nullptr);
            ed->SetVRuler(nullptr);
        }
    }

    void MoveTo(const std::string& text)
    {
        TParagraph* par = FindPar(*ed, text);
        ASSERT_NE(par, nullptr) << text;
        ed->TextCursor().MoveToParagraph(par, 0);
        Settle();
        ed->UpdateRulers();
    }
    TParagraph* Indented() { return FindPar(*ed, "Akapit"); }
    int32_t Find(int32_t kind) const
    {
        for (size_t i = 0; i < ruler->Marks().size(); ++i)
            if (ruler->Marks()[i].Kind == kind) return int32_t(i);
        return -1;
    }
    // Where a mark can be taken: the middle of its hit rectangle (lowest row for the left
    // indent, whose upper half moves it without the first line).
    QPoint Grip(int32_t kind)
    {
        ruler->repaint();
        const int32_t i = Find(kind);
        EXPECT_GE(i, 0) << kind;
        if (i < 0) return {};
        const TRect& r = ruler->Marks()[size_t(i)].Hit;
        return {(r.Left + r.Right) / 2, kind == 0 ? r.Bottom - 1 : (r.Top + r.Bottom) / 2};
    }
    // The ruler pixel of a position from the left text edge.
    int32_t PixelOf(int32_t twips) const { return ruler->Origin + ruler->TwipsToPixels(ruler->LeftOffset() + twips); }

    // A drag as a person makes it: the pointer comes over the start (which arms the ruler),
    // presses, moves and lets go.
    static void Drag(QWidget* w, QPoint from, QPoint to)
    {
        Hover(w, from);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
    }
    // The pointer comes to rest over a point (from beside it: a move to where the pointer
    // already is reports nothing).
    static void Hover(QWidget* w, QPoint at)
    {
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseMove(w, at);
    }
    static void Click(QWidget* w, QPoint at)
    {
        // Clicks right after a drag are not taken for new tab stops.
        QTest::qWait(520);
        Hover(w, at);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    // The document saved and read back into a fresh editor.
    std::unique_ptr<TWPRichText> Reloaded()
    {
        const std::string rtf = ed->SaveToString("RTF");
        auto copy = std::make_unique<TWPRichText>();
        copy->resize(400, 300);
        EXPECT_TRUE(copy->LoadFromString(rtf, "RTF"));
        return copy;
    }

    void Screenshot(const std::string& name)
    {
        host->repaint();
        host->grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name));
    }

    std::unique_ptr<QWidget> host;
    TWPRuler* ruler = nullptr;
    TWPVertRuler* vruler = nullptr;
    TWPRichText* ed = nullptr;
};

TEST_F(RulerWindow, MarksShowTheFixturesMarginsIndentsAndTabs)
{
    EXPECT_EQ(ruler->MarginFlags, 3);
    EXPECT_EQ(ruler->LeftMargin, 1134);
    EXPECT_EQ(ruler->RightMargin, 1701);
    EXPECT_EQ(ruler->PageWidth, 11906);
    const int32_t text = 11906 - 1134 - 1701;
    EXPECT_FALSE(ruler->InTable());
    struct Want {
        int32_t kind, position;
    };
    for (const Want& w : {Want {0, 567}, Want {2, 567 - 283}, Want {3, text - 567}, Want {7, 1701}, Want {4, 3402},
                          Want {5, 5102}, Want {6, 6803}}) {
        const int32_t i = Find(w.kind);
        ASSERT_GE(i, 0) << w.kind;
        EXPECT_EQ(ruler->Marks()[size_t(i)].Position, w.position) << w.kind;
        EXPECT_EQ(ruler->Marks()[size_t(i)].Flags & wpmarkInactive, 0) << w.kind;
    }
    EXPECT_EQ(vruler->TopMargin, 1134);
    EXPECT_EQ(vruler->BottomMargin, 1701);
    EXPECT_EQ(vruler->PageHeight, 16838);
    Screenshot("rulers_paragraph.png");
}

TEST_F(RulerWindow, TabDragSnapsToQuarterCentimetresUnlessAltIsHeld)
{
    // 10 twips a pixel: the position 1000 lies on a pixel of its own.
    ed->SetLayoutMode(wplayNormal);
    ed->SetZooming(150);
    Settle();
    ed->UpdateRulers();
    ASSERT_EQ(ruler->MarginFlags, 0);
    ASSERT_EQ(ruler->PixelsToTwips(ruler->TwipsToPixels(1000)), 1000);

    Drag(ruler, Grip(7), QPoint(PixelOf(1000), Grip(7).y()));
    const std::vector<Tab> snapped {{992, tkLeft}, {3402, tkCenter}, {5102, tkRight}, {6803, tkDecimal}};
    EXPECT_EQ(TabsOf(*Indented()), snapped);
    EXPECT_FALSE(ed->GuideLineShown());

    {
        TModifierOverride alt(ssAlt);
        Drag(ruler, Grip(7), QPoint(PixelOf(1000), Grip(7).y()));
    }
    const std::vector<Tab> exact {{1000, tkLeft}, {3402, tkCenter}, {5102, tkRight}, {6803, tkDecimal}};
    EXPECT_EQ(TabsOf(*Indented()), exact);
    EXPECT_TRUE(ed->RTFData()->Modified);

    auto copy = Reloaded();
    EXPECT_EQ(TabsOf(*FindPar(*copy, "Akapit")), exact);
}

TEST_F(RulerWindow, GuideLineFollowsTheDragInTheEditor)
{
    const QPoint from = Grip(4);
    Hover(ruler, from);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(ruler, from + QPoint(40, 0));
    EXPECT_TRUE(ed->GuideLineShown());
    Screenshot("ruler_guide_line.png");
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    EXPECT_FALSE(ed->GuideLineShown());
}

TEST_F(RulerWindow, TabDroppedBelowTheRulerGoesAndAClickAddsOneOfTheSelectedKind)
{
    Drag(ruler, Grip(4), QPoint(Grip(4).x(), TWPRuler::kHeight + 20));
    const std::vector<Tab> dropped {{1701, tkLeft}, {5102, tkRight}, {6803, tkDecimal}};
    EXPECT_EQ(TabsOf(*Indented()), dropped);
    EXPECT_EQ(Find(4), -1);

    // Released just under the ruler (within 3 pixels) the stop only moves.
    Drag(ruler, Grip(5), QPoint(PixelOf(5102), TWPRuler::kHeight + 2));
    EXPECT_EQ(TabsOf(*Indented()), dropped);

    // The selector: left -> right -> centre.
    const QPoint selector((ruler->TabSelectorRect().Left + ruler->TabSelectorRect().Right) / 2,
                          (ruler->TabSelectorRect().Top + ruler->TabSelectorRect().Bottom) / 2);
    Click(ruler, selector);
    Click(ruler, selector);
    EXPECT_EQ(ruler->TabKind, tkCenter);
    EXPECT_EQ(TabsOf(*Indented()), dropped);  // the selector adds nothing

    const int32_t at = PixelOf(8000);
    Click(ruler, QPoint(at, 20));
    ASSERT_EQ(TabsOf(*Indented()).size(), 4u);
    const Tab added = TabsOf(*Indented()).back();
    EXPECT_EQ(added.Kind, tkCenter);
    EXPECT_NEAR(added.Position, 8000, 15);

    // Outside the band (top 4 rows) a click adds nothing.
    Click(ruler, QPoint(PixelOf(7000), 3));
    EXPECT_EQ(TabsOf(*Indented()).size(), 4u);

    auto copy = Reloaded();
    EXPECT_EQ(TabsOf(*FindPar(*copy, "Akapit")), TabsOf(*Indented()));
}

TEST_F(RulerWindow, SelectorCyclesBackToLeftAndKeepsABarTab)
{
    ruler->repaint();
    const QPoint selector((ruler->TabSelectorRect().Left + ruler->TabSelectorRect().Right) / 2,
                          (ruler->TabSelectorRect().Top + ruler->TabSelectorRect().Bottom) / 2);
    const TTabKind order[] = {tkRight, tkCenter, tkDecimal, tkLeft};
    for (TTabKind want : order) {
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, selector);
        EXPECT_EQ(ruler->TabKind, want);
    }
    ruler->TabKind = tkBarTab;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, selector);
    EXPECT_EQ(ruler->TabKind, tkBarTab);
    Screenshot("ruler_bar_selector.png");
}

TEST_F(RulerWindow, LeftIndentDragsWithAndWithoutTheFirstLine)
{
    TParagraph* par = Indented();
    // Taken at its box, the left indent carries the first line along.
    const QPoint grip = Grip(0);
    Drag(ruler, grip, grip + QPoint(38, 0));
    const int32_t left = OwnAttr(*par, WPAT::IndentLeft);
    EXPECT_GT(left, 567);
    EXPECT_EQ(OwnAttr(*par, WPAT::IndentFirst), -283);

    // With Shift held at the press the first line keeps its place.
    const int32_t firstLine = left - 283;
    {
        TModifierOverride shift(ssShift);
        const QPoint g = Grip(0);
        Drag(ruler, g, g + QPoint(38, 0));
    }
    const int32_t left2 = OwnAttr(*par, WPAT::IndentLeft);
    EXPECT_GT(left2, left);
    EXPECT_EQ(left2 + OwnAttr(*par, WPAT::IndentFirst), firstLine);

    // Moved above the middle of the ruler, too.
    const QPoint g3 = Grip(0);
    Drag(ruler, g3, QPoint(g3.x() - 38, 6));
    const int32_t left3 = OwnAttr(*par, WPAT::IndentLeft);
    EXPECT_LT(left3, left2);
    EXPECT_EQ(left3 + OwnAttr(*par, WPAT::IndentFirst), firstLine);

    auto copy = Reloaded();
    TParagraph* again = FindPar(*copy, "Akapit");
    EXPECT_EQ(OwnAttr(*again, WPAT::IndentLeft), left3);
    EXPECT_EQ(OwnAttr(*again, WPAT::IndentFirst), firstLine - left3);
}

TEST_F(RulerWindow, IndentAndMarginLimitsHold)
{
    const int32_t text = ruler->TextWidth();
    // The right indent stops 140 twips right of the left indent.
    Drag(ruler, Grip(3), QPoint(PixelOf(0), Grip(3).y()));
    EXPECT_EQ(OwnAttr(*Indented(), WPAT::IndentRight), text - (567 + 140));

    // The left margin stays 720 twips from the right one.
    ruler->repaint();
    const int32_t handle = ruler->LeftMarginHandle();
    Drag(ruler, QPoint(handle, 12), QPoint(ruler->Origin + ruler->TwipsToPixels(11906 - 1701 - 500), 12));
    EXPECT_EQ(ed->RTFData()->Header().LeftMargin(), 1134);
    // The right margin cannot go beyond the page.
    ruler->repaint();
    const int32_t rightHandle = ruler->RightMarginHandle();
    Drag(ruler, QPoint(rightHandle, 12), QPoint(ruler->Origin + ruler->TwipsToPixels(11906) + 60, 12));
    EXPECT_EQ(ed->RTFData()->Header().RightMargin(), 0);
}

TEST_F(RulerWindow, MarginDragReachesThePageSetupAndTheLayout)
{
    ruler->repaint();
    const int32_t handle = ruler->LeftMarginHandle();
    const int32_t target = ruler->Origin + ruler->TwipsToPixels(2000);
    Drag(ruler, QPoint(handle, 12), QPoint(target, 12));
    const int32_t margin = ed->RTFData()->Header().LeftMargin();
    EXPECT_NEAR(margin, 2000, 15);
    EXPECT_EQ(ed->RTFData()->GetCursorPageProps().LeftMargin(), margin);  // the pages are laid out again
    EXPECT_EQ(ruler->LeftMargin, margin);
    EXPECT_TRUE(ed->RTFData()->Modified);
    Screenshot("ruler_margin_moved.png");

    auto copy = Reloaded();
    EXPECT_EQ(copy->RTFData()->Header().LeftMargin(), margin);
}

TEST_F(RulerWindow, EachMarginDragIsOneUndoStep)
{
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpActivateUndoHotkey) |
        OptionBit(wpActivateRedoHotkey);
    ed->SetZooming(40);
    Settle();
    ed->UpdateRulers();
    const TTextHeader& page = ed->RTFData()->Header();
    ed->Memo().ReformatAll(true, false);
    const std::string pages = DumpBlockPages(*ed->Memo().BodyText());
    ruler->repaint();
    Drag(ruler, QPoint(ruler->LeftMarginHandle(), 12), QPoint(ruler->Origin + ruler->TwipsToPixels(2000), 12));
    const int32_t left = page.LeftMargin();
    ASSERT_NEAR(left, 2000, 40);
    vruler->repaint();
    Drag(vruler, QPoint(12, vruler->TopMarginHandle()), QPoint(12, vruler->Origin + vruler->TwipsToPixels(2000)));
    const int32_t top = page.TopMargin();
    ASSERT_NEAR(top, 2000, 40);
    ASSERT_NE(DumpBlockPages(*ed->Memo().BodyText()), pages);

    // Ctrl+Z takes back the last drag only, then the one before; the rulers and pages follow.
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(page.TopMargin(), 1134);
    EXPECT_EQ(page.LeftMargin(), left);
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(page.LeftMargin(), 1134);
    EXPECT_EQ(page.TopMargin(), 1134);
    EXPECT_EQ(page.RightMargin(), 1701);
    EXPECT_EQ(page.BottomMargin(), 1701);
    ed->UpdateRulers();
    EXPECT_EQ(ruler->LeftMargin, 1134);
    EXPECT_EQ(vruler->TopMargin, 1134);
    EXPECT_EQ(ed->RTFData()->GetCursorPageProps().LeftMargin(), 1134);
    EXPECT_EQ(DumpBlockPages(*ed->Memo().BodyText()), pages);
    Screenshot("ruler_margin_undone.png");
    // Redone one at a time as well.
    QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(page.LeftMargin(), left);
    EXPECT_EQ(page.TopMargin(), 1134);
    QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(page.TopMargin(), top);
    auto copy = Reloaded();
    EXPECT_EQ(copy->RTFData()->Header().LeftMargin(), left);
    EXPECT_EQ(copy->RTFData()->Header().TopMargin(), top);
}

TEST_F(RulerWindow, InsideTheTableNoMarginDragAndBoundariesAreFixed)
{
    MoveTo("B1");
    ASSERT_TRUE(ruler->InTable());
    EXPECT_NEAR(ruler->CellLeft, 1701, 15);
    EXPECT_NEAR(ruler->CellRight, 1701 + 2835, 15);
    ruler->repaint();
    int32_t boundaries = 0;
    for (const TWPRulerMark& m : ruler->Marks()) {
        if (m.Kind != 9 && m.Kind != 10) continue;
        boundaries += m.Kind == 9;
        EXPECT_TRUE(m.Flags & wpmarkNotSelectable);
        const int32_t hit = ruler->HitTest((m.Hit.Left + m.Hit.Right) / 2, m.Hit.Top + 1, true);
        EXPECT_EQ(hit, -1);
    }
    EXPECT_EQ(boundaries, 2);
    Screenshot("ruler_in_table.png");

    Hover(ruler, QPoint(ruler->LeftMarginHandle(), 12));
    EXPECT_EQ(ruler->MarginMode(), 0);
    Drag(ruler, QPoint(ruler->LeftMarginHandle(), 12), QPoint(ruler->LeftMarginHandle() + 40, 12));
    EXPECT_EQ(ed->RTFData()->Header().LeftMargin(), 1134);
}

TEST_F(RulerWindow, InACellTabsCountFromTheCellsLeftEdge)
{
    MoveTo("B1");
    const int32_t cellLeft = ruler->CellLeft;
    Click(ruler, QPoint(PixelOf(cellLeft + 1000), 20));
    TParagraph* cell = FindPar(*ed, "B1");
    ASSERT_EQ(TabsOf(*cell).size(), 1u);
    EXPECT_NEAR(TabsOf(*cell)[0].Position, 1000, 15);
    const int32_t i = Find(7);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ruler->Marks()[size_t(i)].Position, cellLeft + TabsOf(*cell)[0].Position);
    // The stop cannot leave its cell.
    Drag(ruler, Grip(7), QPoint(PixelOf(cellLeft + 4000), Grip(7).y()));
    EXPECT_EQ(TabsOf(*cell)[0].Position, ruler->CellRight - cellLeft);
}

TEST_F(RulerWindow, StopsOnPartOfASelectionAreDimmed)
{
    TParagraph* first = FindPar(*ed, "Akapit");
    TParagraph* second = FindPar(*ed, "Zwykły");
    ed->TextCursor().SetSelection(first, 0, 3, second);
    Settle();
    ed->UpdateRulers();
    int32_t tabs = 0;
    for (const TWPRulerMark& m : ruler->Marks()) {
        if (m.Kind < 4 || m.Kind > 8) continue;
        ++tabs;
        EXPECT_TRUE(m.Flags & wpmarkInactive) << int(m.Kind);
    }
    EXPECT_EQ(tabs, 4);
    Screenshot("ruler_selection_dimmed.png");
}

TEST_F(RulerWindow, RefusedChangeRestoresTheValues)
{
    std::vector<int32_t> asked;
    ruler->OnChanging = [&asked](TWPCustomRuler&, int32_t element, bool& proceed) {
        asked.push_back(element);
        proceed = false;
    };
    const QPoint grip = Grip(0);
    Drag(ruler, grip, grip + QPoint(50, 0));
    Drag(ruler, Grip(6), Grip(6) + QPoint(-40, 0));
    EXPECT_EQ(asked, (std::vector<int32_t> {wprulerLeftIndent, wprulerTab}));
    EXPECT_EQ(OwnAttr(*Indented(), WPAT::IndentLeft), 567);
    EXPECT_EQ(ruler->Marks()[size_t(Find(0))].Position, 567);
    EXPECT_EQ(ruler->Marks()[size_t(Find(2))].Position, 284);
    EXPECT_EQ(ruler->Marks()[size_t(Find(6))].Position, 6803);
    EXPECT_EQ(TabsOf(*Indented()).size(), 4u);
}

TEST_F(RulerWindow, NothingIsWrittenWhileReadOnly)
{
    const std::vector<Tab> before = TabsOf(*Indented());
    ruler->Options |= wpRulerReadOnly;
    Click(ruler, QPoint(PixelOf(8000), 20));
    Drag(ruler, Grip(7), Grip(7) + QPoint(40, 0));
    EXPECT_EQ(TabsOf(*Indented()), before);
    ruler->Options &= ~uint32_t(wpRulerReadOnly);

    ed->SetReadonly(true);
    Click(ruler, QPoint(PixelOf(8000), 20));
    Drag(ruler, Grip(7), Grip(7) + QPoint(40, 0));
    ruler->repaint();
    Drag(ruler, QPoint(ruler->LeftMarginHandle(), 12), QPoint(ruler->LeftMarginHandle() + 40, 12));
    EXPECT_EQ(TabsOf(*Indented()), before);
    EXPECT_EQ(ruler->Marks()[size_t(Find(7))].Position, 1701);
    EXPECT_EQ(ed->RTFData()->Header().LeftMargin(), 1134);
    EXPECT_FALSE(vruler->CanWrite());
    vruler->repaint();
    Drag(vruler, QPoint(12, vruler->TopMarginHandle()), QPoint(12, vruler->TopMarginHandle() + 30));
    EXPECT_EQ(ed->RTFData()->Header().TopMargin(), 1134);
    EXPECT_EQ(vruler->TopMargin, 1134);
}

TEST_F(RulerWindow, RulersLetGoOfAnEditorThatGoes)
{
    delete ed;
    ed = nullptr;
    EXPECT_EQ(ruler->Data(), nullptr);
    EXPECT_EQ(ruler->LinkedEditor(), nullptr);
    EXPECT_EQ(vruler->Data(), nullptr);
    // Clicks and drags on the rulers now write nowhere and do not fail.
    Click(ruler, QPoint(ruler->Origin + ruler->TwipsToPixels(5000), 20));
    Drag(ruler, QPoint(ruler->LeftMarginHandle(), 12), QPoint(ruler->LeftMarginHandle() + 40, 12));
    vruler->repaint();
    Drag(vruler, QPoint(12, vruler->TopMarginHandle()), QPoint(12, vruler->TopMarginHandle() + 30));
    EXPECT_TRUE(ruler->Marks().empty());
}

TEST_F(RulerWindow, VerticalRulerDragsTheTopAndBottomMarginsWithinLimits)
{
    // The whole page in view.
    ed->SetZooming(40);
    Settle();
    ed->UpdateRulers();
    vruler->repaint();
    const int32_t top = vruler->TopMarginHandle();
    const int32_t target = vruler->Origin + vruler->TwipsToPixels(2000);
    Drag(vruler, QPoint(12, top), QPoint(12, target));
    const int32_t margin = ed->RTFData()->Header().TopMargin();
    EXPECT_NEAR(margin, 2000, 40);
    EXPECT_EQ(ed->RTFData()->GetCursorPageProps().TopMargin(), margin);
    Screenshot("vertical_ruler_top_moved.png");

    // The top margin stops 720 twips above the bottom one; the bottom margin not below the page.
    vruler->repaint();
    Drag(vruler, QPoint(12, vruler->TopMarginHandle()),
         QPoint(12, vruler->Origin + vruler->TwipsToPixels(16838 - 1701 - 300)));
    EXPECT_EQ(ed->RTFData()->Header().TopMargin(), margin);
    vruler->repaint();
    const int32_t bottom = vruler->BottomMarginHandle();
    ASSERT_LT(bottom, vruler->height());
    Drag(vruler, QPoint(12, bottom), QPoint(12, vruler->height() + 400));
    EXPECT_EQ(ed->RTFData()->Header().BottomMargin(), 0);

    auto copy = Reloaded();
    EXPECT_EQ(copy->RTFData()->Header().TopMargin(), margin);
}

TEST_F(RulerWindow, WithoutMarginFlagsTheVerticalRulerHasNoBandsAndNoDrag)
{
    ed->SetLayoutMode(wplayExtendedPageGap);
    Settle();
    ed->UpdateRulers();
    ASSERT_EQ(vruler->MarginFlags, 0);
    vruler->resize(TWPVertRuler::kWidth, 560);
    TRecordingCanvas canvas;
    vruler->PaintTo(canvas);
    EXPECT_EQ(canvas.LogText().find("Brush clAppWorkSpace"), std::string::npos);
    // The paper covers the text height only.
    const std::string paper = "FillRect 4," + std::to_string(vruler->Origin) + ",19," +
        std::to_string(vruler->Origin + vruler->TwipsToPixels(16838 - 1134 - 1701));
    EXPECT_NE(canvas.LogText().find(paper), std::string::npos) << canvas.LogText();
    for (int32_t y = 0; y < vruler->height(); y += 2) {
        QTest::mouseMove(vruler, QPoint(12, y));
        ASSERT_EQ(vruler->DragMode(), 0) << y;
    }
    Screenshot("vertical_ruler_no_margins.png");
}

TEST_F(RulerWindow, VerticalRefusedChangeKeepsTheDocument)
{
    vruler->OnChanging = [](TWPCustomRuler&, int32_t, bool& proceed) { proceed = false; };
    vruler->repaint();
    Drag(vruler, QPoint(12, vruler->TopMarginHandle()), QPoint(12, vruler->TopMarginHandle() + 30));
    EXPECT_EQ(ed->RTFData()->Header().TopMargin(), 1134);
    EXPECT_EQ(vruler->TopMargin, 1134);
}

// The scale on a recording canvas: numbers (text) and ticks (lines).
struct ScaleCounts {
    int32_t numbers = 0;
    int32_t ticks = 0;
    std::vector<int32_t> tickX;
};

ScaleCounts CountScale(const TRecordingCanvas& canvas)
{
    ScaleCounts c;
    for (const std::string& line : canvas.Log()) {
        if (line.rfind("TextOut", 0) == 0) ++c.numbers;
        if (line.rfind("MoveTo", 0) == 0) {
            ++c.ticks;
            c.tickX.push_back(std::stoi(line.substr(7)));
        }
    }
    return c;
}

TEST(RulerScale, NumbersOnlyAboveAThirdAndTheStepGrowsWhenSmall)
{
    test::EnsureEditorStartup();
    TWPRuler ruler;
    ruler.resize(3400, TWPRuler::kHeight);  // the whole page even at zoom 4
    ruler.Options = 0;  // no selector: only the scale draws lines
    ruler.Origin = 10;
    struct Case {
        double zoom;
        int32_t numbers;
        double step;
    };
    // A4 with 2 cm margins: from the text edge to the page's end (19 cm) and back over the
    // margin (2 cm).
    for (const Case& k : {Case {0.25, 0, 0.25}, Case {1, 19 + 2, 0.25}, Case {4, 19 + 2, 0.25}}) {
        ruler.Zoom = k.zoom;
        TRecordingCanvas canvas(96, 96, {3400, 26});
        ruler.PaintTo(canvas);
        const ScaleCounts c = CountScale(canvas);
        EXPECT_EQ(c.numbers, k.numbers) << k.zoom;
        EXPECT_EQ(RulerScaleStep(96, k.zoom, wrCentimeter), k.step) << k.zoom;
        EXPECT_GT(c.ticks, 10) << k.zoom;
    }
    EXPECT_EQ(RulerScaleStep(96, 0.05, wrCentimeter), 1.0);
    EXPECT_EQ(RulerScaleStep(96, 0.02, wrCentimeter), 2.5);
    EXPECT_EQ(RulerScaleStep(96, 0.01, wrCentimeter), 5.0);
    EXPECT_EQ(RulerScaleStep(96, 0.001, wrCentimeter), 10.0);
    EXPECT_EQ(RulerScaleStep(96, 1, wrInch), 0.125);

    // At zoom 0.05 ticks stand a whole centimetre apart: 96 * 0.05 / 2.54 = 1.9 pixels.
    ruler.Zoom = 0.05;
    TRecordingCanvas small(96, 96, {3400, 26});
    ruler.PaintTo(small);
    const ScaleCounts c = CountScale(small);
    EXPECT_EQ(c.numbers, 0);
    EXPECT_EQ(c.ticks, 20 + 3);  // forward 0..19 cm, back 0..2 cm
    ASSERT_GE(c.tickX.size(), 20u);
    EXPECT_EQ(c.tickX[19] - c.tickX[0], 36);  // 19 cm at 96 * 0.05 / 2.54 pixels a centimetre
}

TEST(RulerScale, AHugePageStopsAtTheRulersEnd)
{
    test::EnsureEditorStartup();
    TWPRuler ruler;
    ruler.resize(800, TWPRuler::kHeight);
    ruler.PageWidth = 2000000000;
    ruler.LeftMargin = 1000000000;
    TRecordingCanvas canvas(96, 96, {800, 26});
    ruler.PaintTo(canvas);
    EXPECT_LT(canvas.Log().size(), 2000u);
    TWPVertRuler vertical;
    vertical.resize(TWPVertRuler::kWidth, 800);
    vertical.PageHeight = 2000000000;
    TRecordingCanvas tall(96, 96, {26, 800});
    vertical.PaintTo(tall);
    EXPECT_LT(tall.Log().size(), 2000u);
}

TEST(RulerScale, VerticalNumbersAreTurned)
{
    test::EnsureEditorStartup();
    TWPVertRuler ruler;
    ruler.resize(TWPVertRuler::kWidth, 1200);
    TRecordingCanvas canvas(96, 96, {26, 1200});
    ruler.PaintTo(canvas);
    const std::string log = canvas.LogText();
    EXPECT_NE(log.find("SetWorldTransform 0,-1,1,0,"), std::string::npos) << log;
    EXPECT_NE(log.find("TextOut 0,0 \"1\""), std::string::npos);
    // From the top margin to the page's end: 27.7 cm.
    EXPECT_NE(log.find("TextOut 0,0 \"27\""), std::string::npos);
    EXPECT_EQ(log.find("TextOut 0,0 \"28\""), std::string::npos);
}

TEST(RulerScale, MarkPicturesAreDrawnOnceWithTransparency)
{
    test::EnsureEditorStartup();
    TWPRuler ruler;
    ruler.resize(800, TWPRuler::kHeight);
    ruler.SetMarkPos(0, 500);
    ruler.SetMarkPos(3, 8000);
    ruler.AddMark(7, 2000, true, 2000, 0, 9000);
    ruler.AddMark(5, 3000, false, 3000, 0, 9000);
    TRecordingCanvas canvas(96, 96, {800, 26});
    ruler.PaintTo(canvas);
    int32_t pictures = 0;
    for (const std::string& line : canvas.Log()) pictures += line.rfind("StretchDraw", 0) == 0;
    EXPECT_EQ(pictures, 4);
    for (const TWPRulerMark& m : ruler.Marks()) EXPECT_EQ(m.Hit.Width(), 11);
    EXPECT_EQ(ruler.HitTest(ruler.Marks()[0].Hit.Left + 5, ruler.Marks()[0].Hit.Top + 2, false), 0);
    EXPECT_EQ(ruler.HitTest(ruler.Marks()[0].Hit.Left + 5, ruler.Marks()[0].Hit.Top + 2, true), -1);

    QImage shot(800, TWPRuler::kHeight, QImage::Format_RGB32);
    ruler.render(&shot);
    shot.save(QString::fromStdString(test::TestOutputFolder() + "/ruler_marks.png"));
}

}  // namespace
}  // namespace ov
