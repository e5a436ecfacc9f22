// The gutter beside a full editor in one window, as the document window places it: its
// pictures per column for the ruler fixture and for paragraphs set up through the model, the
// line numbers after wrapped lines and collapsed branches and again after a typed line break,
// the plus box and its veto, the hover light and the clicks that change the clicked paragraph.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "engine/editor/gutter.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;

constexpr int kCollapsed = 25;

TWPGutterImages Set(std::initializer_list<TWPGutterImage> images)
{
    TWPGutterImages s = 0;
    for (TWPGutterImage i : images) s |= GutterImageBit(i);
    return s;
}

// The window of the document: the gutter (42 pixels) left of the editor.
struct GutterWindow {
    GutterWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        gutter = new TWPGutter(&window);
        gutter->setFixedWidth(42);
        editor = new TWPRichText(&window);
        layout->addWidget(gutter);
        layout->addWidget(editor);
        window.resize(560, 420);
        editor->Memo().EditOptions |= OptionBit(wpActivateUndo);
        editor->SetWPGutter(gutter);
        window.show();
        Settle();
    }
    void Load(const std::string& file)
    {
        ASSERT_TRUE(editor->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/" + file));
        Settle();
    }
    TParagraph* Par(const std::string& start)
    {
        const std::u16string want = Utf8ToUtf16(start);
        for (TParagraph* p = editor->BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            if (p->Text().compare(0, want.size(), want) == 0) return p;
        return nullptr;
    }
    // Paragraphs appended through the model, then laid out.
    TParagraph* Append(const std::u16string& text, TParagraph* parent = nullptr)
    {
        TWPRTFDataBlock* body = editor->BodyText();
        TParagraph* p = nullptr;
        if (parent) {
            p = new TParagraph(body, editor->RTFData()->Props());
            parent->AppendChild(p);
        } else if (!started_) {
            p = body->GetFirstPar();
            started_ = true;
        } else {
            p = body->AppendPar(true);
        }
        p->AppendText(text, 0);
        p->IncludeState(wpps::NeedsReformat);
        return p;
    }
    void Relayout()
    {
        editor->ReformatAll(true, false);
        Settle();
        gutter->repaint();
    }
    // One paint on the recording canvas: the items and the log.
    std::vector<std::string> Paint()
    {
        TRecordingCanvas canvas(96, 96, TSize {gutter->width(), gutter->height()});
        gutter->PaintOn(canvas);
        return canvas.Log();
    }
    int32_t ItemOf(TParagraph* par)
    {
        for (size_t i = 0; i < gutter->Items().size(); ++i)
            if (gutter->Items()[i].Paragraph == par) return int32_t(i);
        return -1;
    }
    QPoint CellPoint(TParagraph* par, int column)
    {
        Paint();
        const int32_t item = ItemOf(par);
        EXPECT_GE(item, 0);
        if (item < 0) return {};
        return {column * 10 + 5, gutter->Items()[size_t(item)].Top + 5};
    }
    void Shot(const std::string& name)
    {
        Settle();
        window.grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name));
    }

    // The application comes before the window.
    struct Startup {
        Startup() { test::EnsureEditorStartup(); }
    } startup;
    QWidget window;
    TWPGutter* gutter = nullptr;
    TWPRichText* editor = nullptr;

private:
    bool started_ = false;
};

std::vector<std::string> NumbersWritten(const std::vector<std::string>& log, int32_t x)
{
    std::vector<std::string> out;
    const std::string prefix = "TextOut " + std::to_string(x) + ",";
    for (const std::string& line : log) {
        if (line.rfind(prefix, 0) != 0) continue;
        const size_t q = line.find('"');
        out.push_back(line.substr(q + 1, line.size() - q - 2));
    }
    return out;
}

TEST(Gutter, PicturesPerColumnForTheRulerFixture)
{
    GutterWindow w;
    w.Load("ruler.rtf");
    w.gutter->PaintImages = Set({wpgiHasClosedChildren, wpgiHasOpenChildren});
    w.gutter->PaintImagesSecond = Set({wgpiIndexParagraph, wpgiCursor});
    w.gutter->PaintImagesThird = 0;
    for (int l = 0; l <= 9; ++l) w.gutter->PaintImagesThird |= GutterImageBit(TWPGutterImage(wgpiLevel0 + l));
    std::vector<TParagraph*> levels;
    for (TParagraph* p = w.editor->BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->HasOwnAttr(WPAT::NumberLevel)) levels.push_back(p);
    ASSERT_EQ(levels.size(), 9u);
    TParagraph* marked = w.Par("Akapit");
    ASSERT_NE(marked, nullptr);
    marked->SetAttr(WPAT::ParIsOutline, 1);
    w.editor->TextCursor().MoveToParagraph(levels[0], 0);
    w.Paint();
    // Column 2: the own level, 1 to 9 (the ninth level shows 9); column 1: the cursor comes
    // before the outline dot; no paragraph has children, so column 0 is empty.
    for (size_t i = 0; i < levels.size(); ++i) {
        const int32_t item = w.ItemOf(levels[i]);
        ASSERT_GE(item, 0) << i;
        const TWPGutterItem& it = w.gutter->Items()[size_t(item)];
        EXPECT_EQ(it.Images[2], wgpiLevel0 + levels[i]->GetOwnAttrDef(WPAT::NumberLevel, 0)) << i;
        EXPECT_EQ(it.Images[0], -1);
        EXPECT_EQ(it.Images[1], i == 0 ? int32_t(wpgiCursor) : -1) << i;
    }
    EXPECT_EQ(levels.back()->GetOwnAttrDef(WPAT::NumberLevel, 0), 9);
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(marked))].Images[1], wgpiIndexParagraph);
    // The bookmark and the style pictures.
    w.gutter->PaintImagesThird = Set({wpgiBookmark});
    w.Paint();
    TParagraph* bookmarked = nullptr;
    for (const TWPGutterItem& it : w.gutter->Items())
        if (it.Images[2] == wpgiBookmark) bookmarked = it.Paragraph;
    ASSERT_NE(bookmarked, nullptr);
    EXPECT_TRUE(bookmarked->HasObjects(uint16_t(1u << wpobjBookmark)));
    w.gutter->PaintImagesThird = Set({wgpiLevel0, wgpiLevel1, wgpiLevel2, wgpiLevel3, wgpiLevel4, wgpiLevel5,
                                      wgpiLevel6, wgpiLevel7, wgpiLevel8, wgpiLevel9});
    w.gutter->ShowLineNumbers = true;
    w.Shot("gutter_ruler_fixture.png");
}

TEST(Gutter, ThePictureOfAParagraphFromItsOwnAttributes)
{
    GutterWindow w;
    TParagraph* p = w.Append(u"akapit");
    w.Append(u"kursor");
    w.Relayout();
    w.editor->TextCursor().MoveToParagraph(p->Next(), 0);
    w.Paint();
    const TWPGutterImages levels = Set({wgpiLevel0, wgpiLevel1, wgpiLevel2, wgpiLevel3, wgpiLevel4, wgpiLevel5,
                                        wgpiLevel6, wgpiLevel7, wgpiLevel8, wgpiLevel9});
    struct Case {
        int32_t level;  // -1: none
        bool ownList;
        int32_t want;
    } cases[] = {
        {-1, false, -1}, {-1, true, wgpiLevel0}, {0, false, -1}, {0, true, wgpiLevel0}, {3, false, wgpiLevel3},
        {3, true, wgpiLevel3}, {9, true, wgpiLevel9}, {9, false, wgpiLevel9}, {12, true, wgpiLevel9},
    };
    for (const Case& c : cases) {
        p->DeleteAttr(WPAT::NumberLevel);
        p->DeleteAttr(WPAT::NumberStyle);
        if (c.level >= 0) p->SetAttr(WPAT::NumberLevel, c.level);
        if (c.ownList) p->SetAttr(WPAT::NumberStyle, 1);
        EXPECT_EQ(w.gutter->GetImageIndex(p, levels), c.want) << c.level << " " << c.ownList;
    }
    w.gutter->UseNumLevel = false;
    EXPECT_EQ(w.gutter->GetImageIndex(p, levels), -1);
    // Outline, protection: own values only; the first candidate that applies wins.
    const TWPGutterImages pair = Set({wgpiIndexParagraph, wgpiStdParagraph});
    EXPECT_EQ(w.gutter->GetImageIndex(p, pair), wgpiStdParagraph);
    p->SetAttr(WPAT::ParIsOutline, 1);
    EXPECT_EQ(w.gutter->GetImageIndex(p, pair), wgpiIndexParagraph);
    const TWPGutterImages locks = Set({wgpiProtected, wgpiNotProtected});
    EXPECT_EQ(w.gutter->GetImageIndex(p, locks), wgpiNotProtected);
    p->SetAttr(WPAT::ParProtected, 1);
    EXPECT_EQ(w.gutter->GetImageIndex(p, locks), wgpiProtected);
    // Children: open or closed.
    const TWPGutterImages boxes = Set({wpgiHasClosedChildren, wpgiHasOpenChildren, wgpiArrowDown});
    EXPECT_EQ(w.gutter->GetImageIndex(p, boxes), -1);
    w.Append(u"dziecko", p);
    EXPECT_EQ(w.gutter->GetImageIndex(p, boxes), wpgiHasOpenChildren);
    p->SetOwnState(kCollapsed, true);
    EXPECT_EQ(w.gutter->GetImageIndex(p, boxes), wpgiHasClosedChildren);
    EXPECT_EQ(w.gutter->GetImageIndex(p, Set({wgpiArrowDown, wgpiArrowLeft})), wgpiArrowDown);
    // The cursor comes first; the comment never applies; nil has none.
    EXPECT_EQ(w.gutter->GetImageIndex(p->Next(), Set({wgpiStdParagraph, wpgiCursor})), wpgiCursor);
    EXPECT_EQ(w.gutter->GetImageIndex(p, Set({wpgiComment})), -1);
    EXPECT_EQ(w.gutter->GetImageIndex(nullptr, ~0u), -1);
}

TEST(Gutter, NumbersStartAfterTheConfiguredColumns)
{
    GutterWindow w;
    w.Append(u"pierwszy");
    w.Append(u"drugi");
    w.Relayout();
    w.gutter->ShowLineNumbers = true;
    struct Case {
        TWPGutterImages first, second, third;
        int32_t x;
    } cases[] = {
        {0, 0, 0, 1},
        {Set({wgpiStdParagraph}), 0, 0, 12},
        {Set({wgpiStdParagraph}), Set({wpgiCursor}), 0, 22},
        {Set({wgpiStdParagraph}), Set({wpgiCursor}), Set({wgpiNotProtected}), 32},
        {0, 0, Set({wgpiNotProtected}), 32},
    };
    for (const Case& c : cases) {
        w.gutter->PaintImages = c.first;
        w.gutter->PaintImagesSecond = c.second;
        w.gutter->PaintImagesThird = c.third;
        EXPECT_EQ(w.gutter->NumberX(), c.x);
        EXPECT_EQ(NumbersWritten(w.Paint(), c.x), (std::vector<std::string> {"1", "2"})) << c.x;
    }
    // The editor's zoom below 100 makes the numbers smaller.
    w.editor->SetZooming(50);
    Settle();
    bool small = false;
    for (const std::string& line : w.Paint()) small = small || (line.find("Font \"") == 0 && line.find(" -6 ") != std::string::npos);
    EXPECT_TRUE(small);
}

TEST(Gutter, LineNumbersCountWrappedLinesAndBranchesAndFollowATypedLineBreak)
{
    GutterWindow w;
    std::u16string words;
    for (int i = 0; i < 60; ++i) words += u"wiersz ";
    TParagraph* wrapped = w.Append(words);
    TParagraph* parent = w.Append(u"gałąź");
    w.Append(u"pierwsze dziecko", parent);
    w.Append(u"drugie dziecko", parent);
    TParagraph* after = w.Append(u"po gałęzi");
    TParagraph* last = w.Append(u"ostatni");
    w.Relayout();
    ASSERT_GE(wrapped->LineCount(), 3);
    w.gutter->PaintImages = Set({wpgiHasClosedChildren, wpgiHasOpenChildren});
    w.gutter->PaintImagesSecond = 0;
    w.gutter->ShowLineNumbers = true;
    const int32_t n = wrapped->LineCount();
    auto expected = [&](int32_t extra, bool childrenShown) {
        std::vector<std::string> v;
        for (int32_t i = 1; i <= n + extra; ++i) v.push_back(std::to_string(i));
        v.push_back(std::to_string(n + extra + 1));
        if (childrenShown) {
            v.push_back(std::to_string(n + extra + 2));
            v.push_back(std::to_string(n + extra + 3));
        }
        v.push_back(std::to_string(n + extra + 4));
        v.push_back(std::to_string(n + extra + 5));
        return v;
    };
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(0, true));
    // A collapsed branch: its children get no numbers, and their lines still count.
    parent->SetOwnState(kCollapsed, true);
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(0, false));
    EXPECT_EQ(w.ItemOf(parent->FirstChild()), -1);
    EXPECT_EQ(after->GetTextOffset(), n + 3);
    // A line break typed in the first paragraph moves every number below one down.
    w.editor->setFocus();
    w.editor->TextCursor().MoveToParagraph(wrapped, 0);
    QTest::keyClick(w.editor, Qt::Key_Return, Qt::ShiftModifier);
    Settle();
    ASSERT_EQ(wrapped->Text()[0], u'\n');
    EXPECT_EQ(wrapped->LineCount(), n + 1);
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(1, false));
    EXPECT_EQ(last->GetTextOffset(), n + 5);
    // A number hook changes the text; the count goes on.
    w.gutter->OnCalcLineNumber = [](TWPGutter&, TParagraph&, int32_t, int32_t lineNr, std::u16string& text) {
        if (lineNr == 0) text += u".";
    };
    const std::vector<std::string> hooked = NumbersWritten(w.Paint(), 12);
    ASSERT_FALSE(hooked.empty());
    EXPECT_EQ(hooked.front(), "1.");
    EXPECT_EQ(hooked.back(), std::to_string(n + 6) + ".");
    w.gutter->OnCalcLineNumber = nullptr;
    w.Shot("gutter_line_numbers.png");
}

TEST(Gutter, ThePlusBoxOpensABranchUnlessTheClickIsTakenAndThenShowsAMinus)
{
    GutterWindow w;
    TParagraph* parent = w.Append(u"rozdział");
    w.Append(u"ukryte dziecko", parent);
    w.Append(u"koniec");
    w.Relayout();
    parent->SetOwnState(kCollapsed, true);
    // Every paragraph shows its circle in the second column: the children's items show.
    w.gutter->PaintImagesSecond = Set({wgpiStdParagraph});
    w.gutter->update();
    Settle();
    const QPoint box = w.CellPoint(parent, 0);
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(parent))].Images[0], wpgiHasClosedChildren);
    EXPECT_EQ(w.ItemOf(parent->FirstChild()), -1);
    std::vector<std::pair<int32_t, int32_t>> clicks;
    bool veto = true;
    w.gutter->OnItemClick = [&](TWPGutter&, int32_t parNumber, TWPGutterImage image, bool& done) {
        clicks.emplace_back(parNumber, int32_t(image));
        done = veto;
    };
    QTest::mouseMove(w.gutter, box);
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, box);
    Settle();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, int32_t(wpgiHasClosedChildren)));
    EXPECT_TRUE(parent->HasOwnState(kCollapsed));
    veto = false;
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, box);
    Settle();
    EXPECT_FALSE(parent->HasOwnState(kCollapsed));
    w.Paint();
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(parent))].Images[0], wpgiHasOpenChildren);
    EXPECT_GE(w.ItemOf(parent->FirstChild()), 0);
    w.Shot("gutter_open_branch.png");
    // The minus box closes it again.
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, box);
    Settle();
    EXPECT_TRUE(parent->HasOwnState(kCollapsed));
}

TEST(Gutter, HoverLightsOnlyActivePictures)
{
    GutterWindow w;
    TParagraph* first = w.Append(u"pierwszy");
    TParagraph* second = w.Append(u"drugi");
    w.Relayout();
    w.editor->TextCursor().MoveToParagraph(first, 0);
    w.gutter->PaintImages = Set({wgpiStdParagraph});
    w.gutter->PaintImagesSecond = Set({wpgiCursor});
    w.gutter->ActiveImages = Set({wgpiStdParagraph});
    w.gutter->update();
    Settle();
    const QImage before = w.gutter->grab().toImage();
    auto changed = [&](QPoint at) {
        const QImage now = w.gutter->grab().toImage();
        return now.pixel(at.x() - 5, at.y() - 5) != before.pixel(at.x() - 5, at.y() - 5) ||
            now.pixel(at.x() - 4, at.y() - 3) != before.pixel(at.x() - 4, at.y() - 3);
    };
    // The cursor picture is not active: it stays as it was.
    const QPoint cursorCell = w.CellPoint(first, 1);
    QTest::mouseMove(w.gutter, cursorCell);
    Settle();
    EXPECT_TRUE(w.gutter->MouseInside());
    EXPECT_FALSE(changed(cursorCell));
    // The outline circle is: it lights up, and goes dark again when the mouse moves on.
    const QPoint circle = w.CellPoint(second, 0);
    QTest::mouseMove(w.gutter, circle);
    Settle();
    EXPECT_EQ(w.gutter->LitItem(), w.ItemOf(second));
    EXPECT_EQ(w.gutter->LitColumn(), 0);
    EXPECT_TRUE(changed(circle));
    w.Shot("gutter_hover.png");
    QTest::mouseMove(w.gutter, QPoint(35, circle.y()));
    Settle();
    EXPECT_EQ(w.gutter->LitColumn(), -1);
    EXPECT_FALSE(changed(circle));
}

TEST(Gutter, OutlineAndLockClicksChangeTheClickedParagraphAsOneUndoStep)
{
    GutterWindow w;
    TParagraph* first = w.Append(u"kursor tutaj");
    TParagraph* target = w.Append(u"kliknięty");
    w.Relayout();
    w.editor->TextCursor().MoveToParagraph(first, 0);
    w.gutter->PaintImages = Set({wgpiIndexParagraph, wgpiStdParagraph});
    w.gutter->PaintImagesSecond = Set({wgpiProtected, wgpiNotProtected});
    w.gutter->update();
    Settle();
    const QPoint outline = w.CellPoint(target, 0);
    const QPoint lock = w.CellPoint(target, 1);
    // A read-only editor changes nothing.
    w.editor->SetReadonly(true);
    QTest::mouseMove(w.gutter, outline);
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, outline);
    Settle();
    EXPECT_FALSE(target->HasOwnAttr(WPAT::ParIsOutline));
    w.editor->SetReadonly(false);
    const bool couldUndo = w.editor->CanUndo();
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, outline);
    Settle();
    EXPECT_EQ(target->GetOwnAttrDef(WPAT::ParIsOutline, 0), 1);
    EXPECT_FALSE(first->HasOwnAttr(WPAT::ParIsOutline));
    QTest::mouseMove(w.gutter, lock);
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, lock);
    Settle();
    EXPECT_EQ(target->GetOwnAttrDef(WPAT::ParProtected, 0), 1);
    EXPECT_FALSE(first->HasOwnAttr(WPAT::ParProtected));
    w.Paint();
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(target))].Images[0], wgpiIndexParagraph);
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(target))].Images[1], wgpiProtected);
    EXPECT_FALSE(couldUndo);
    // Each click is one step back.
    ASSERT_TRUE(w.editor->CanUndo());
    w.editor->Undo();
    Settle();
    EXPECT_EQ(target->GetOwnAttrDef(WPAT::ParProtected, 0), 0);
    EXPECT_EQ(target->GetOwnAttrDef(WPAT::ParIsOutline, 0), 1);
    w.editor->Undo();
    Settle();
    EXPECT_FALSE(target->HasOwnAttr(WPAT::ParIsOutline));
}

}  // namespace
}  // namespace ov
