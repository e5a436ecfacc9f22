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
#include "engine/layout/page_dump.h"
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

// The y of a paragraph's first line in the page dump (-1 when it has no line on a page).
int32_t FirstLineY(const std::string& dump, const TParagraph& par)
{
    const std::string key = "line p" + std::to_string(par.IndexInBlock()) + ".0 y ";
    const size_t at = dump.find(key);
    return at == std::string::npos ? -1 : std::stoi(dump.substr(at + key.size()));
}

// The heights of every line of a paragraph as the page dump lists them.
int32_t DumpedHeight(const std::string& dump, const TParagraph& par)
{
    const std::string key = "line p" + std::to_string(par.IndexInBlock()) + ".";
    int32_t sum = 0;
    for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1)) {
        const size_t h = dump.find(" h ", at);
        sum += std::stoi(dump.substr(h + 3));
    }
    return sum;
}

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
    // The numbers run on without a gap: a folded branch has no lines to count.
    auto expected = [&](int32_t extra, bool childrenShown) {
        std::vector<std::string> v;
        const int32_t total = n + extra + (childrenShown ? 5 : 3);
        for (int32_t i = 1; i <= total; ++i) v.push_back(std::to_string(i));
        return v;
    };
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(0, true));
    EXPECT_EQ(after->GetTextOffset(), n + 3);
    // A collapsed branch: its children are not laid out, get no numbers and count no lines.
    parent->SetOwnState(kCollapsed, true);
    w.Relayout();
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(0, false));
    EXPECT_EQ(w.ItemOf(parent->FirstChild()), -1);
    EXPECT_EQ(parent->FirstChild()->LineCount(), 0);
    EXPECT_EQ(after->GetTextOffset(), n + 1);
    // A line break typed in the first paragraph moves every number below one down.
    w.editor->setFocus();
    w.editor->TextCursor().MoveToParagraph(wrapped, 0);
    QTest::keyClick(w.editor, Qt::Key_Return, Qt::ShiftModifier);
    Settle();
    ASSERT_EQ(wrapped->Text()[0], u'\n');
    EXPECT_EQ(wrapped->LineCount(), n + 1);
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), expected(1, false));
    EXPECT_EQ(last->GetTextOffset(), n + 3);
    // A number hook changes the text; the count goes on.
    w.gutter->OnCalcLineNumber = [](TWPGutter&, TParagraph&, int32_t, int32_t lineNr, std::u16string& text) {
        if (lineNr == 0) text += u".";
    };
    const std::vector<std::string> hooked = NumbersWritten(w.Paint(), 12);
    ASSERT_FALSE(hooked.empty());
    EXPECT_EQ(hooked.front(), "1.");
    EXPECT_EQ(hooked.back(), std::to_string(n + 4) + ".");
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

// An outline: a heading with two children (the second with a child of its own), then two
// paragraphs, then a last heading with a child at the end of the text.
struct Outline {
    explicit Outline(GutterWindow& w)
    {
        heading = w.Append(u"rozdział pierwszy");
        first = w.Append(u"dziecko jeden", heading);
        second = w.Append(u"dziecko dwa", heading);
        grandchild = w.Append(u"wnuk", second);
        after = w.Append(u"po gałęzi");
        w.Append(u"przedostatni");
        closing = w.Append(u"dodatek");
        closingChild = w.Append(u"ukryty dodatek", closing);
        w.Relayout();
        w.gutter->PaintImages = Set({wpgiHasClosedChildren, wpgiHasOpenChildren});
        w.gutter->PaintImagesSecond = 0;
        w.gutter->ShowLineNumbers = true;
        w.gutter->update();
        Settle();
    }
    TParagraph *heading, *first, *second, *grandchild, *after, *closing, *closingChild;
};

std::string BodyPages(GutterWindow& w)
{
    return DumpBlockPages(*w.editor->Memo().BodyText());
}

// Whether the first page, painted as for a printer, writes the text.
bool Painted(GutterWindow& w, const std::string& text)
{
    TRecordingCanvas canvas(96, 96, {800, 1100});
    EXPECT_TRUE(w.editor->PaintPageOnCanvas(0, 0, 0, 0, 0, &canvas, 0, 0, 0, -1, -1, 0));
    return canvas.LogText().find(text) != std::string::npos;
}

// A click on a gutter cell as a person makes it: the pointer comes to it first.
void ClickCell(GutterWindow& w, QPoint at)
{
    QTest::mouseMove(w.gutter, at + QPoint(1, 1));
    QTest::mouseMove(w.gutter, at);
    QTest::mouseClick(w.gutter, Qt::LeftButton, {}, at);
    Settle();
}

TEST(Gutter, TheMinusBoxFoldsABranchAwayAndThePlusBoxLaysItOutAsBefore)
{
    GutterWindow w;
    Outline o(w);
    const std::string open = BodyPages(w);
    const int32_t branchHeight = DumpedHeight(open, *o.first) + DumpedHeight(open, *o.second) +
        DumpedHeight(open, *o.grandchild);
    ASSERT_GT(branchHeight, 0);
    const int32_t afterY = FirstLineY(open, *o.after);
    EXPECT_TRUE(Painted(w, "dziecko dwa"));
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), (std::vector<std::string> {"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The point where the first child stands now.
    int32_t x = 0, y = 0, cw = 0, ch = 0;
    ASSERT_TRUE(w.editor->GetCharRect(o.first, 2, x, y, cw, ch, false));
    const QPoint childPoint(x + 1, y + ch / 2);

    const QPoint box = w.CellPoint(o.heading, 0);
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(o.heading))].Images[0], wpgiHasOpenChildren);
    ClickCell(w, box);
    ASSERT_TRUE(o.heading->HasOwnState(kCollapsed));
    const std::string folded = BodyPages(w);
    // The branch takes no room: the next paragraph moves up by its height, and its
    // paragraphs have no lines, on the pages or of their own.
    EXPECT_EQ(FirstLineY(folded, *o.after), afterY - branchHeight) << folded;
    for (TParagraph* hidden : {o.first, o.second, o.grandchild}) {
        EXPECT_EQ(FirstLineY(folded, *hidden), -1);
        EXPECT_EQ(hidden->LineCount(), 0);
        EXPECT_EQ(hidden->GetTextOffset(), 1);
    }
    EXPECT_FALSE(Painted(w, "dziecko"));
    EXPECT_FALSE(Painted(w, "wnuk"));
    EXPECT_TRUE(Painted(w, "przedostatni"));
    // The numbers go on after the heading's with the next paragraph.
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), (std::vector<std::string> {"1", "2", "3", "4", "5"}));
    EXPECT_EQ(o.after->GetTextOffset(), 1);
    EXPECT_EQ(w.gutter->Items()[size_t(w.ItemOf(o.heading))].Images[0], wpgiHasClosedChildren);
    // Where the child stood, the paragraph that moved up is hit.
    TParagraph* hit = nullptr;
    int32_t pos = -1;
    ASSERT_TRUE(w.editor->TextPositionAt(childPoint.x(), childPoint.y(), hit, pos));
    EXPECT_NE(hit, o.first);
    EXPECT_FALSE(o.heading->IsAncestorOf(hit));
    w.Shot("gutter_branch_folded.png");

    // A partial layout after typing keeps the branch folded and the numbers right.
    w.editor->setFocus();
    w.editor->TextCursor().MoveToParagraph(o.heading, 0);
    QTest::keyClick(w.editor, Qt::Key_Return, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(o.heading->LineCount(), 2);
    EXPECT_EQ(o.first->LineCount(), 0);
    EXPECT_EQ(o.after->GetTextOffset(), 2);
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), (std::vector<std::string> {"1", "2", "3", "4", "5", "6"}));
    QTest::keyClick(w.editor, Qt::Key_Backspace);
    Settle();
    ASSERT_EQ(o.heading->LineCount(), 1);
    EXPECT_EQ(BodyPages(w), folded);

    // The plus box lays the branch out again exactly as it was.
    ClickCell(w, box);
    EXPECT_FALSE(o.heading->HasOwnState(kCollapsed));
    EXPECT_EQ(BodyPages(w), open);
    EXPECT_TRUE(Painted(w, "wnuk"));
    EXPECT_EQ(NumbersWritten(w.Paint(), 12), (std::vector<std::string> {"1", "2", "3", "4", "5", "6", "7", "8"}));
    w.Shot("gutter_branch_unfolded.png");
}

TEST(Gutter, TheCaretNeverStopsInAFoldedBranch)
{
    GutterWindow w;
    Outline o(w);
    TWPRTFDataCursor& c = w.editor->TextCursor();
    w.editor->setFocus();
    // A caret inside the branch when it folds goes to the end of the heading.
    c.MoveToParagraph(o.grandchild, 2);
    const QPoint box = w.CellPoint(o.heading, 0);
    ClickCell(w, box);
    ASSERT_TRUE(o.heading->HasOwnState(kCollapsed));
    EXPECT_EQ(c.CaretPar(), o.heading);
    EXPECT_EQ(c.CaretPos(), o.heading->CharCount());

    struct Step {
        const char* what;
        TParagraph* fromPar;
        int32_t fromPos;  // -1: the paragraph's end
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TParagraph* toPar;
        int32_t toPos;  // -1: the paragraph's end; -2: wherever the goal x leads
    } steps[] = {
        {"right from the heading's end", o.heading, -1, Qt::Key_Right, {}, o.after, 0},
        {"left from the next paragraph", o.after, 0, Qt::Key_Left, {}, o.heading, -1},
        {"down from the heading", o.heading, 3, Qt::Key_Down, {}, o.after, -2},
        {"up from the next paragraph", o.after, 3, Qt::Key_Up, {}, o.heading, -2},
        {"word right from the heading's end", o.heading, -1, Qt::Key_Right, Qt::ControlModifier, o.after, 0},
        {"end of text", o.heading, 0, Qt::Key_End, Qt::ControlModifier, o.closing, -1},
    };
    o.closing->SetOwnState(kCollapsed, true);
    w.Relayout();
    for (const Step& s : steps) {
        c.MoveToParagraph(s.fromPar, s.fromPos < 0 ? s.fromPar->CharCount() : s.fromPos);
        QTest::keyClick(w.editor, s.key, s.mods);
        Settle();
        EXPECT_EQ(c.CaretPar(), s.toPar) << s.what;
        if (s.toPos != -2) {
            EXPECT_EQ(c.CaretPos(), s.toPos < 0 ? s.toPar->CharCount() : s.toPos) << s.what;
        }
    }
    // A program that puts the caret into a folded branch finds it at the heading's end.
    c.MoveToParagraph(o.closingChild, 1);
    EXPECT_EQ(c.CaretPar(), o.closing);
    EXPECT_EQ(c.CaretPos(), o.closing->CharCount());
}

TEST(Gutter, AFoldedBranchKeepsItsTextWhenSaved)
{
    GutterWindow w;
    Outline o(w);
    o.heading->SetOwnState(kCollapsed, true);
    w.Relayout();
    ASSERT_EQ(o.grandchild->LineCount(), 0);
    const std::string rtf = w.editor->SaveToString("RTF");
    for (const char* text : {"dziecko jeden", "dziecko dwa", "wnuk", "ukryty dodatek"})
        EXPECT_NE(rtf.find(text), std::string::npos) << text;
    TWPRichText copy;
    ASSERT_TRUE(copy.LoadFromString(rtf, "RTF"));
    std::u16string all;
    for (TParagraph* p = copy.BodyText()->PeekFirstPar(); p; p = p->NextInTree()) all.append(p->Text()).append(u"|");
    for (const char16_t* text : {u"dziecko jeden", u"dziecko dwa", u"wnuk", u"po gałęzi"})
        EXPECT_NE(all.find(text), std::u16string::npos) << Utf16ToUtf8(text);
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
