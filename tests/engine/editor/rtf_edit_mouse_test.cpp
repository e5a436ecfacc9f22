// The editor's mouse beyond plain clicks, driven as a person would: the selection bar, third
// clicks, the lock-out after an extension, blocked clicks, pictures selected, resized at a
// corner and moved, table borders dragged, headers made by a double click and the pointer's
// shapes over text, links and borders.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QTest>

#include <optional>
#include <string>

#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "tests/engine/editor/editor_input_support.h"

namespace ov {
namespace {

using namespace test::input;
using test::Settle;
using test::ShownEditor;

void Click(TWPCustomRtfEdit& ed, QPoint at, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(ed.viewport(), Qt::LeftButton, mods, at);
}

// The first point along the way from `from` in steps of `step` where the pointer takes the shape.
std::optional<QPoint> FindPointer(TWPCustomRtfEdit& ed, QPoint from, QPoint step, int count, Qt::CursorShape shape)
{
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + step * i;
        if (PointerAt(ed, at) == shape) return at;
    }
    return std::nullopt;
}

TEST(RtfEditMouse, SelectionBarThirdClicksLockOutAndBlockedClicks)
{
    auto ed = EditorWith("alpha beta gamma|second paragraph here");
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    const QPoint atBeta = PointOf(*ed, 8), atAlpha = PointOf(*ed, 0), atGamma = PointOf(*ed, 13);
    // A click left of the text selects its line; a double click there the paragraph.
    const QPoint bar(atAlpha.x() - 20, atAlpha.y());
    Click(*ed, bar);
    EXPECT_EQ(ed->SelText(), u"alpha beta gamma");
    now += 5000;
    // A third click in quick succession selects the paragraph.
    Click(*ed, atBeta);
    now += 100;
    Click(*ed, atBeta);
    EXPECT_EQ(ed->SelText().substr(0, 4), u"beta");
    now += 100;
    Click(*ed, atBeta);
    EXPECT_EQ(ed->SelText().substr(0, 16), u"alpha beta gamma");
    now += 5000;
    // Shift extends; a press within the lock-out time keeps that selection.
    Click(*ed, atAlpha);
    Click(*ed, atGamma, Qt::ShiftModifier);
    EXPECT_EQ(ed->SelLength(), 13);
    now += TWPCustomRtfEdit::kSelectionLockOut - 1;
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, atBeta);
    EXPECT_TRUE(ed->HasSelection());
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, atBeta);
    now += 5000;
    Click(*ed, atBeta);
    EXPECT_FALSE(ed->HasSelection());
    EXPECT_EQ(ed->CPPosition(), 8);
    // A blocked click does nothing, once.
    ed->BlockNextMouseClick();
    now += 5000;
    Click(*ed, atAlpha);
    EXPECT_EQ(ed->CPPosition(), 8);
    EXPECT_FALSE(ed->MouseBlocked());
    now += 5000;
    Click(*ed, atAlpha);
    EXPECT_EQ(ed->CPPosition(), 0);
}

TEST(RtfEditMouse, TheDragQueryCanTurnADragIntoASelection)
{
    auto ed = EditorWith("alpha beta gamma delta");
    ed->Memo().TickCount = [] { return 1000u; };
    const QPoint atBeta = PointOf(*ed, 7), atDelta = PointOf(*ed, 19);
    ed->SelectRange(6, 4, false);
    int asked = 0;
    ed->OnQueryDrag = [&](TWPCustomRtfEdit&, bool& doIt, int32_t, int32_t) {
        ++asked;
        doIt = false;
    };
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, atBeta);
    QTest::mouseMove(ed->viewport(), atDelta);
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, atDelta);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ed->SelStart(), 7);
    EXPECT_EQ(ed->SelLength(), 12);
    EXPECT_EQ(Text(*ed), u"alpha beta gamma delta");
}

// An inline picture of 96 x 48 px shown as 1440 x 720 twips between "ab" and "cd".
std::string PictureDocument()
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\rtf1\\ansi ab{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720 " +
        png.toHex().toStdString() + "}cd\\par second line of text here}";
}

TEST(RtfEditMouse, APictureIsSelectedResizedAtACornerAndMoved)
{
    auto ed = ShownEditor(700, 500);
    ASSERT_TRUE(ed->LoadFromString(PictureDocument(), "RTF", true));
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpObjectSelecting) | OptionBit(wpObjectMoving) |
        OptionBit(wpObjectResizingKeepRatio) | OptionBit(wpObjectResizingWidth) | OptionBit(wpObjectResizingHeight);
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    test::Settle();
    const std::string before = Dump(*ed);
    TWPTextObj* picture = FirstPicture(*ed);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 1440);
    int32_t h = 0, w = 0, y = 0, x = 0;
    ASSERT_TRUE(ed->Memo().GetPositionRect(picture->ParentPar, picture->GetCharPos(), false, -1, -1, true, h, w, y, x));
    int selected = 0;
    ed->AfterObjectSelection = [&](TWPCustomRtfEdit&, TWPTextObj* o) { selected += o == picture; };
    Click(*ed, QPoint(x + w / 2, y + h / 2));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(ed->TextCursor().SelectedObject, picture);
    SaveShot(*ed, "editor_picture_selected.png");
    // The pointer shows the handle at the lower right corner; dragging it makes the picture
    // larger in its proportions.
    // (The character cell may stand lower than the picture on its line: the mouse looks
    // around the corner as a person does.)
    std::optional<QPoint> corner;
    for (int32_t dy = 0; dy <= 30 && !corner; dy += 2)
        corner = FindPointer(*ed, QPoint(x + w - 8, y + h - dy), QPoint(2, 0), 7, Qt::SizeFDiagCursor);
    ASSERT_TRUE(corner) << "no sizing handle found near the corner";
    int moved = 0;
    ed->OnTextObjectMove = [&](TWPCustomRtfEdit&, TWPTextObj*) { ++moved; };
    now += 5000;
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, *corner);
    QTest::mouseMove(ed->viewport(), *corner + QPoint(w / 2, h / 2));
    EXPECT_TRUE(ed->Frame().Active);
    SaveShot(*ed, "editor_picture_frame.png");
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, *corner + QPoint(w / 2, h / 2));
    test::Settle();
    EXPECT_EQ(moved, 1);
    EXPECT_NEAR(picture->Width(), 2160, 60);
    EXPECT_EQ(picture->Height() * 2, picture->Width());
    EXPECT_TRUE(ed->GetModified());
    SaveShot(*ed, "editor_picture_resized.png");
    // Pressed and moved onto the second line, the picture goes there, and the caret stays at
    // the end of the first line, which is one character shorter.
    ASSERT_TRUE(ed->Memo().GetPositionRect(picture->ParentPar, picture->GetCharPos(), false, -1, -1, true, h, w, y, x));
    TParagraph* first = ed->Memo().BodyText()->PeekFirstPar();
    ed->TextCursor().MoveToParagraph(first, first->CharCount(), false, true);
    now += 5000;
    TParagraph* second = ed->Memo().BodyText()->PeekFirstPar()->NextInTree();
    int32_t sh = 0, sw = 0, sy = 0, sx = 0;
    ASSERT_TRUE(ed->Memo().GetPositionRect(second, 7, false, -1, -1, true, sh, sw, sy, sx));
    const QPoint grip(x + w / 2, y + h / 2);
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(ed->viewport(), grip + QPoint(5, 5));
    QTest::mouseMove(ed->viewport(), QPoint(sx + 1, sy + sh / 2));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, QPoint(sx + 1, sy + sh / 2));
    test::Settle();
    EXPECT_EQ(picture->ParentPar, second);
    EXPECT_EQ(Text(*ed).substr(0, 4), u"abcd");
    EXPECT_EQ(ed->TextCursor().CaretPar(), first);
    EXPECT_EQ(ed->TextCursor().CaretPos(), 4);
    EXPECT_EQ(ed->TextCursor().SelectedObject, picture);
    SaveShot(*ed, "editor_picture_moved.png");
    UndoAll(*ed);
    EXPECT_EQ(Dump(*ed), before);
}

std::unique_ptr<TWPCustomRtfEdit> TableEditor()
{
    auto ed = ShownEditor(700, 500);
    ed->LoadFromString("{\\rtf1\\ansi top\\par "
                       "\\trowd\\trrh600\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row "
                       "\\trowd\\trrh600\\cellx2000\\cellx4000\\intbl A2\\cell B2\\cell\\row "
                       "\\pard bottom}",
                       "RTF", true);
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpTableColumnResizing) |
        OptionBit(wpTableRowResizing);
    ed->Memo().TickCount = [] { return 1000u; };
    test::Settle();
    return ed;
}

TParagraph* CellOf(TWPCustomRtfEdit& ed, const std::u16string& text)
{
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->Text() == text) return p->Cell();
    return nullptr;
}

TEST(RtfEditMouse, AColumnBorderKeepsBothCellsAtLeast180TwipsWide)
{
    for (const int direction : {1, -1}) {
        auto ed = TableEditor();
        const std::string before = Dump(*ed);
        TParagraph* a1 = CellOf(*ed, u"A1");
        ASSERT_TRUE(a1);
        TParagraph* text = a1->FirstChild() ? a1->FirstChild() : a1;
        int32_t h = 0, w = 0, y = 0, x = 0;
        ASSERT_TRUE(ed->Memo().GetPositionRect(text, 0, false, -1, -1, true, h, w, y, x));
        const auto border = FindPointer(*ed, QPoint(x + 20, y + h / 2), QPoint(1, 0), 200, Qt::SplitHCursor);
        ASSERT_TRUE(border) << "no column border found";
        QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, *border);
        EXPECT_TRUE(ed->BorderDragging());
        const QPoint far = *border + QPoint(direction * 400, 0);
        QTest::mouseMove(ed->viewport(), far);
        QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, far);
        test::Settle();
        a1 = CellOf(*ed, u"A1");
        TParagraph* b1 = CellOf(*ed, u"B1");
        TParagraph* a2 = CellOf(*ed, u"A2");
        const int32_t wa = a1->GetOwnAttrDef(WPAT::COLWIDTH, 0), wb = b1->GetOwnAttrDef(WPAT::COLWIDTH, 0);
        EXPECT_NEAR(wa + wb, 4000, 2) << direction;
        EXPECT_NEAR(direction > 0 ? wb : wa, 180, 16) << direction;
        // The whole column follows.
        EXPECT_EQ(a2->GetOwnAttrDef(WPAT::COLWIDTH, 0), wa);
        if (direction > 0) SaveShot(*ed, "editor_table_border_dragged.png");
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before) << direction;
    }
}

TEST(RtfEditMouse, TheTablesOuterBordersMoveOrWidenItAndPercentWidthsStay)
{
    // 60 px at 96 dpi are 900 twips.
    struct Case {
        bool right;  // the outer right border, else the left one (else an inner one: inner)
        bool inner;
        bool ctrl;
        bool percent;
        int32_t indent;  // BoxMarginLeft afterwards
        int32_t width;  // the row's width afterwards (twips)
    } cases[] = {
        {true, false, false, false, 0, 4900},  {false, false, false, false, 900, 4000},
        {false, false, true, false, 900, 3100}, {true, false, false, true, 0, 0},
        {false, true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        auto ed = TableEditor();
        ed->Memo().ScreenResolution = 96;
        ed->Memo().EditOptions |= OptionBit(wpTableResizing);
        if (c.percent) ed->Memo().EditOptionsEx |= OptionBit(wpAlwaysColWidthPC);
        Settle();
        const std::string before = Dump(*ed);
        TParagraph* cell = CellOf(*ed, c.right || c.inner ? u"B1" : u"A1");
        ASSERT_TRUE(cell);
        TParagraph* text = cell->FirstChild() ? cell->FirstChild() : cell;
        int32_t h = 0, w = 0, y = 0, x = 0;
        ASSERT_TRUE(ed->Memo().GetPositionRect(text, 0, false, -1, -1, true, h, w, y, x));
        // Along the first row from its text to the border asked for.
        const auto border = c.inner ? FindPointer(*ed, QPoint(x - 2, y + h / 2), QPoint(-1, 0), 60, Qt::SplitHCursor)
                                    : FindPointer(*ed, QPoint(x + (c.right ? 20 : -1), y + h / 2),
                                                  QPoint(c.right ? 1 : -1, 0), 200, Qt::SizeHorCursor);
        ASSERT_TRUE(border) << "no border found " << c.right << c.inner;
        const Qt::KeyboardModifiers mods = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mousePress(ed->viewport(), Qt::LeftButton, mods, *border);
        EXPECT_TRUE(ed->BorderDragging());
        QTest::mouseMove(ed->viewport(), *border + QPoint(60, 0));
        QTest::mouseRelease(ed->viewport(), Qt::LeftButton, mods, *border + QPoint(60, 0));
        Settle();
        TParagraph* a1 = CellOf(*ed, u"A1");
        TParagraph* table = a1->Table();
        EXPECT_NEAR(table->GetOwnAttrDef(WPAT::BoxMarginLeft, 0), c.indent, 16) << c.right << c.ctrl;
        for (TParagraph* row = table->FirstChild(); row; row = row->Next()) {
            int32_t sum = 0, percent = 0;
            for (TParagraph* cl = row->FirstChild(); cl; cl = cl->Next()) {
                sum += cl->GetOwnAttrDef(WPAT::COLWIDTH, 0);
                percent += cl->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0);
            }
            // Every row keeps one right edge; in percent the columns share the whole width.
            EXPECT_NEAR(sum, c.width, 16) << c.right << c.ctrl << c.percent;
            EXPECT_EQ(percent, c.percent ? 10000 : 0);
        }
        if (c.right && !c.percent) SaveShot(*ed, "editor_table_outer_border_dragged.png");
        UndoAll(*ed);
        EXPECT_EQ(Dump(*ed), before);
    }
}

TEST(RtfEditMouse, RowHeightsDraggedAndBelow11TwipsRemoved)
{
    auto ed = TableEditor();
    TParagraph* a1 = CellOf(*ed, u"A1");
    TParagraph* row = a1->Parent();
    TParagraph* text = a1->FirstChild() ? a1->FirstChild() : a1;
    int32_t h = 0, w = 0, y = 0, x = 0;
    ASSERT_TRUE(ed->Memo().GetPositionRect(text, 0, false, -1, -1, true, h, w, y, x));
    const auto bottom = FindPointer(*ed, QPoint(x + 10, y + h / 2), QPoint(0, 1), 80, Qt::SplitVCursor);
    ASSERT_TRUE(bottom) << "no row border found";
    // A preview follows this editor: the drag's release shows it the page number a while, as
    // the editor itself shows it after the rows moved.
    auto preview = ShownEditor(300, 300);
    ed->SetLinkedPreview(preview.get());
    ASSERT_FALSE(preview->PageHintTimerActive());
    // Lower: a minimum height of the dragged size.
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, *bottom);
    QTest::mouseMove(ed->viewport(), *bottom + QPoint(0, 30));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, *bottom + QPoint(0, 30));
    EXPECT_TRUE(preview->PageHintTimerActive());
    EXPECT_TRUE(ed->PageHintTimerActive());
    ed->SetLinkedPreview(nullptr);
    test::Settle();
    int32_t height = 0;
    EXPECT_TRUE(row->GetOwnAttr(WPAT::BoxMinHeight, height));
    EXPECT_GT(height, 600);
    EXPECT_FALSE(row->HasOwnAttr(WPAT::BoxMaxHeight));
    // Dragged up past the top of the row: no fixed height is left.
    const auto again = FindPointer(*ed, *bottom + QPoint(0, 20), QPoint(0, 1), 40, Qt::SplitVCursor);
    ASSERT_TRUE(again);
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, *again);
    QTest::mouseMove(ed->viewport(), QPoint(again->x(), y - 5));
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, QPoint(again->x(), y - 5));
    test::Settle();
    EXPECT_FALSE(row->HasOwnAttr(WPAT::BoxMinHeight));
    EXPECT_FALSE(row->HasOwnAttr(WPAT::BoxMaxHeight));
}

TEST(RtfEditMouse, ADoubleClickInTheTopMarginMakesAHeader)
{
    struct Case {
        bool option;
        bool keepIgnored;
        bool header;  // top margin, else bottom
        bool created;
        TWPPagePropertyRange asked;
    } cases[] = {
        {false, false, true, false, wpraIgnored},      {true, false, true, true, wpraOnAllPages},
        {true, true, true, false, wpraOnAllPages},     {false, false, false, false, wpraIgnored},
        {true, false, false, true, wpraOnAllPages},
    };
    for (const Case& c : cases) {
        auto ed = EditorWith("body text");
        uint32_t now = 1000;
        ed->Memo().TickCount = [&] { return now; };
        if (c.option) ed->Memo().EditOptionsEx |= OptionBit(wpDblClickCreateHeaderFooter);
        int asked = 0;
        TWPPagePropertyRange range = wpraIgnored;
        TWPPagePropertyKind kind = wpIsBody;
        ed->OnClickCreateHeaderFooter = [&](TWPCustomRtfEdit&, TWPPagePropertyKind k, TWPPagePropertyRange& r) {
            ++asked;
            kind = k;
            range = r;
            if (c.keepIgnored) r = wpraIgnored;
        };
        // The whole page in view, its bottom margin too.
        ed->resize(700, 1300);
        Settle();
        const QPoint body = PointOf(*ed, 0);
        int32_t bottom = 0, right = 0, top = 0, left = 0;
        ASSERT_TRUE(ed->Memo().GetPositionPageRect(ed->ActiveParagraph(), 0, -1, bottom, right, top, left));
        ASSERT_LT(bottom, ed->viewport()->height());
        const QPoint margin(body.x() + 20, c.header ? top + 20 : bottom - 20);
        Click(*ed, margin);
        now += 100;
        Click(*ed, margin);
        test::Settle();
        const bool expectAsk = c.header || c.option;
        EXPECT_EQ(asked, expectAsk ? 1 : 0) << c.option << c.header;
        if (expectAsk) {
            EXPECT_EQ(kind, c.header ? wpIsHeader : wpIsFooter);
            EXPECT_EQ(range, c.asked);
        }
        TWPRTFDataBlock* active = ed->TextCursor().GetActiveBlock();
        EXPECT_EQ(active && active->Kind() == (c.header ? wpIsHeader : wpIsFooter), c.created)
            << c.option << c.keepIgnored << c.header;
        if (c.created && active) {
            // Typing goes into it, and the body stays.
            QTest::keyClicks(ed.get(), "Head");
            Settle();
            EXPECT_EQ(active->PeekFirstPar()->Text(), u"Head");
            EXPECT_EQ(Text(*ed), u"body text");
            if (c.header) SaveShot(*ed, "editor_header_by_double_click.png");
        }
    }
}

TEST(RtfEditMouse, ThePointerShowsTextLinksAndTheirHotRange)
{
    auto ed = EditorWith("see ");
    ed->Memo().EditOptions |= OptionBit(wpAutoDetectHyperlinks);
    ed->SetCPPosition(4);
    for (QChar ch : QStringLiteral("www.example.org now")) QTest::keyClick(ed.get(), ch.toLatin1());
    Settle();
    std::vector<TParagraph*> hinted;
    // Links give hints when their attributes ask for them.
    ed->RTFData()->SpecialAttr(wpsca::Hyperlink).OnHintEventIsActive = true;
    ed->OnActivateHint = [&](TWPCustomRtfEdit&, TWPTextObj* o, TParagraph* p, int32_t) {
        if (o) hinted.push_back(p);
    };
    const QPoint onText = PointOf(*ed, 1), onLink = PointOf(*ed, 9);
    EXPECT_EQ(PointerAt(*ed, onText), Qt::IBeamCursor);
    EXPECT_EQ(PointerAt(*ed, onLink), Qt::PointingHandCursor);
    EXPECT_EQ(hinted.size(), 1u);
    SaveShot(*ed, "editor_link_hot.png");
    EXPECT_EQ(PointerAt(*ed, QPoint(onText.x(), ed->viewport()->height() - 2)), Qt::ArrowCursor);
}

TEST(RtfEditMouse, ObjectEventsAndTheContextMenuHook)
{
    auto ed = ShownEditor(700, 500);
    ASSERT_TRUE(ed->LoadFromString(PictureDocument(), "RTF", true));
    ed->Memo().EditOptions |= OptionBit(wpObjectSelecting);
    uint32_t now = 1000;
    ed->Memo().TickCount = [&] { return now; };
    Settle();
    TWPTextObj* picture = FirstPicture(*ed);
    ASSERT_TRUE(picture);
    int32_t h = 0, w = 0, y = 0, x = 0;
    ASSERT_TRUE(ed->Memo().GetPositionRect(picture->ParentPar, picture->GetCharPos(), false, -1, -1, true, h, w, y, x));
    std::vector<TWPTextObj*> downs, clicks;
    bool ignore = false;
    ed->OnTextObjectMouseDown = [&](TWPCustomRtfEdit&, TWPTextObj* o, Qt::MouseButton b, Qt::KeyboardModifiers,
                                    int32_t, int32_t) {
        if (b == Qt::LeftButton) downs.push_back(o);
    };
    ed->OnTextObjectClick = [&](TWPCustomRtfEdit&, TWPTextObj* o, bool& i) {
        clicks.push_back(o);
        i = ignore;
    };
    const QPoint onPicture(x + w / 2, y + h / 2);
    Click(*ed, onPicture);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], picture);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], picture);
    // A click on text is no object click.
    now += 5000;
    Click(*ed, PointOf(*ed, 0));
    EXPECT_EQ(clicks.size(), 1u);
    // The context menu from the keyboard opens at the caret.
    std::vector<QPoint> menus;
    ed->OnContextPopup = [&](TWPCustomRtfEdit&, QPoint at, bool& handled) {
        menus.push_back(at);
        handled = true;
    };
    ed->SetCPPosition(1);
    const QRect caret = ed->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), ed->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(ed.get(), &keyboard);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].x(), caret.left());
    EXPECT_TRUE(keyboard.isAccepted());
}

TEST(RtfEditMouse, TheSelectionGrowsWhileTheMouseRestsBelowTheWindow)
{
    std::string text;
    for (int i = 0; i < 80; ++i) text += (i ? "|line " : "line ") + std::to_string(i);
    auto ed = EditorWith(text);
    ed->Memo().TickCount = [] { return 1000u; };
    ed->AutoScrollInterval = 20;
    const QPoint start = PointOf(*ed, 0);
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, start);
    const QPoint below(start.x() + 10, ed->viewport()->height() + 30);
    QTest::mouseMove(ed->viewport(), below);
    Settle();
    const int32_t firstLength = ed->SelLength();
    const int32_t firstTop = ed->TopOffset();
    // No further movement: the timer keeps scrolling and selecting.
    QTest::qWait(400);
    Settle();
    EXPECT_GT(ed->TopOffset(), firstTop);
    EXPECT_GT(ed->SelLength(), firstLength);
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, below);
    const int32_t released = ed->SelLength();
    QTest::qWait(100);
    Settle();
    EXPECT_EQ(ed->SelLength(), released);
    SaveShot(*ed, "editor_auto_scroll_selection.png");
}

TEST(RtfEditMouse, TheViewScrollsSidewaysAndOneStepInTheEdgeBand)
{
    std::string text;
    for (int i = 0; i < 80; ++i) text += (i ? "|line " : "line ") + std::to_string(i);
    auto ed = EditorWith(text);
    ed->Memo().TickCount = [] { return 1000u; };
    ed->AutoScrollInterval = 20;
    const QPoint start = PointOf(*ed, 0);
    const int w = ed->viewport()->width(), h = ed->viewport()->height();
    QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, start);
    // Right of the window, then left of it: the page moves under the resting mouse.
    // Each waits for the page to move, not for a time: on a loaded machine the scrolling steps
    // come late, and the steps to the right go on until the mouse has moved back.
    QTest::mouseMove(ed->viewport(), QPoint(w + 30, start.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ed->Memo().LeftOffset > 0; }, 10000));
    Settle();
    const int32_t right = ed->Memo().LeftOffset;
    EXPECT_GT(right, 0);
    EXPECT_GT(ed->SelLength(), 0);
    QTest::mouseMove(ed->viewport(), QPoint(-30, start.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ed->Memo().LeftOffset < right; }, 10000));
    Settle();
    // One pixel above the bottom edge, inside the window: one step for the move, the selection
    // as it was, and no scrolling while the mouse rests there.
    const int32_t top = ed->TopOffset();
    const int32_t selected = ed->SelLength();
    QTest::mouseMove(ed->viewport(), QPoint(start.x() + 40, h - 1));
    Settle();
    const int32_t once = ed->TopOffset();
    EXPECT_GT(once, top);
    EXPECT_EQ(ed->SelLength(), selected);
    QTest::qWait(150);
    Settle();
    EXPECT_EQ(ed->TopOffset(), once);
    SaveShot(*ed, "editor_edge_band_scrolled.png");
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, QPoint(start.x() + 40, h - 1));
}

TEST(RtfEditMouse, AMarginBesideAParagraphExtendsTheSelectionToItsEdge)
{
    // Pressed inside a paragraph and moved straight into the empty page below it, or into the
    // margin above, the selection reaches the paragraph's end or start.
    struct Case {
        int32_t press;
        int dy;
        int32_t start, length;
    } cases[] = {
        {23, 150, 23, 12},  // "epsilon zeta", below the text
        {6, -1, 0, 6},      // "alpha ", in the top margin
    };
    for (const Case& k : cases) {
        auto ed = EditorWith("alpha beta gamma|delta epsilon zeta");
        ed->Memo().TickCount = [] { return 1000u; };
        const QPoint top = PointOf(*ed, 0);
        const QPoint at = PointOf(*ed, k.press);
        const QPoint to(at.x(), k.dy > 0 ? at.y() + k.dy : top.y() - 40);
        int32_t px = to.x(), py = to.y(), area = 0;
        ASSERT_GE(ed->Memo().GetPageAreaAt(px, py, area), 0);
        EXPECT_EQ(area, k.dy > 0 ? 5 : 1);
        QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(ed->viewport(), to);
        Settle();
        EXPECT_EQ(ed->SelStart(), k.start) << k.press;
        EXPECT_EQ(ed->SelLength(), k.length) << k.press;
        if (k.dy > 0) SaveShot(*ed, "editor_selection_to_paragraph_end.png");
        QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, to);
        Settle();
        EXPECT_EQ(ed->SelLength(), k.length) << k.press;
    }
}

TEST(RtfEditMouse, PointsOfTheWindowCharactersAndTheTopParagraph)
{
    std::string text;
    for (int i = 0; i < 80; ++i) text += (i ? "|line " : "line ") + std::to_string(i);
    auto ed = EditorWith(text);
    ed->Memo().ScreenResolution = 96;
    Settle();
    TParagraph* first = ed->Memo().BodyText()->PeekFirstPar();
    TParagraph* second = first->NextInTree();
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(ed->GetCharRect(second, 2, x, y, w, h, true));
    const QPoint caret = PointOf(*ed, 9);  // "line 1", third character
    EXPECT_EQ(x + 1, caret.x());
    EXPECT_GT(h, 5);
    // On the page: a point in the text lies right of the left margin and below the top one.
    int32_t px = 0, py = 0;
    ASSERT_TRUE(ed->PointToPage(caret.x(), caret.y(), px, py));
    EXPECT_GT(px, 1000);
    EXPECT_GT(py, 1000);
    EXPECT_FALSE(ed->PointToPage(2, 2, px, py));
    EXPECT_EQ(ed->TopVisibleParagraph(), first);
    // Scrolled down to the last line, the paragraph at the top follows.
    Key(*ed, Qt::Key_End, Qt::ControlModifier);
    Settle();
    ASSERT_GT(ed->TopOffset(), 300);
    TParagraph* top = ed->TopVisibleParagraph();
    ASSERT_TRUE(top);
    EXPECT_NE(top, first);
    EXPECT_EQ(top->Text().substr(0, 5), u"line ");
}

}  // namespace
}  // namespace ov
