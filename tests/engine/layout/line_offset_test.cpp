// The laid-out lines before each paragraph of a block, which the gutter numbers lines from:
// counted by every run, full or partial, wrapped lines and outline children included, table
// lines and folded branches left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/page_dump.h"
#include "engine/model/data_cursor.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::MakeTable;
using test::Words;

bool InTable(const TParagraph* p)
{
    for (; p; p = p->Parent())
        if (p->IsCell() || p->ParagraphType() == wpptRow || p->ParagraphType() == wpptTable) return true;
    return false;
}

// What each paragraph outside tables should hold, counted from the block's start, against
// what it holds: "index expected/held" for every paragraph that differs.
std::string Mismatches(TWPRTFDataBlock& block)
{
    std::string out;
    int32_t count = 0, index = 0;
    for (TParagraph* p = block.PeekFirstPar(); p; p = p->NextInTree(), ++index) {
        if (InTable(p)) continue;
        if (p->GetTextOffset() != count)
            out += std::to_string(index) + " " + std::to_string(count) + "/" + std::to_string(p->GetTextOffset()) + "; ";
        count += p->LineCount();
    }
    return out;
}

struct TypingDoc {
    TypingDoc()
    {
        d.engine->ScreenResolution = 96;
        d.engine->LayoutMode = wplayFullLayout;
        d.engine->VisibleWidth = 1000;
        d.engine->VisibleHeight = 700;
        d.engine->OnNotify = [this](TWPRTFEnginePaint& e, TWPNotifyCode& code, const TWPNotifyParam&) {
            if (code == wpnTextTyped) {
                ++partialRuns;
                e.ReformatTypedPages();
            } else if (code == wpnBuildPageTable) {
                e.BuildPageTable();
            } else if (code == wpnArrangePages) {
                e.ArrangePages();
            }
        };
    }
    void Show()
    {
        d.Layout();
        d.engine->BuildPageTable();
        d.engine->ArrangePages();
        d.doc->Cursor().SetActiveBlock(d.body);
    }
    void Type(TParagraph* par, int32_t pos, const std::string& bytes)
    {
        d.doc->Cursor().MoveToParagraph(par, pos, false, true);
        ASSERT_TRUE(d.engine->InputString(bytes, true, 1252));
    }
    LayoutDoc d;
    int partialRuns = 0;
};

TEST(LineOffsetTest, AFullRunCountsWrappedLinesAndChildrenAndLeavesTablesOut)
{
    LayoutDoc d;
    TParagraph* first = d.Par(Words(200, u"słowo"));
    TParagraph* parent = d.Par(u"Rozdział");
    for (int i = 0; i < 3; ++i) {
        auto* child = new TParagraph(d.body, d.doc->Props());
        child->AppendText(Words(60 * (i + 1), u"dziecko"), 0);
        child->IncludeState(wpps::NeedsReformat);
        parent->AppendChild(child);
    }
    // The folded flag on a paragraph without children hides nothing: its lines count.
    parent->FirstChild()->Next()->SetOwnState(wpps::Collapsed, true);
    MakeTable(d, 2, 2, {Words(40, u"komórka"), u"b", u"c", u"d"});
    TParagraph* after = d.Par(u"po tabeli");
    TParagraph* last = d.Par(u"");
    d.Layout();
    ASSERT_GT(first->LineCount(), 3);
    EXPECT_EQ(first->GetTextOffset(), 0);
    EXPECT_EQ(parent->GetTextOffset(), first->LineCount());
    EXPECT_EQ(Mismatches(*d.body), "");
    // Children are measured as their own paragraphs (laying out the parent leaves their
    // reformat marks alone): each line stands below the one before.
    int32_t y = d.LineOf(parent, 0).Y;
    for (TParagraph* c = parent->FirstChild(); c; c = c->Next()) {
        EXPECT_GT(c->Lines()[0].Height, 0);
        EXPECT_GT(d.LineOf(c, 0).Y, y);
        y = d.LineOf(c, c->LineCount() - 1).Y;
    }
    // The table's lines are not counted: the paragraph after it continues from the one before.
    int32_t beforeTable = parent->GetTextOffset() + parent->LineCount();
    for (TParagraph* c = parent->FirstChild(); c; c = c->Next()) beforeTable += c->LineCount();
    EXPECT_EQ(after->GetTextOffset(), beforeTable);
    EXPECT_EQ(last->GetTextOffset(), beforeTable + 1);
}

// Whether any page holds a line of the paragraph.
bool OnAnyPage(LayoutDoc& d, const TParagraph* par)
{
    for (int32_t i = 0; i < d.PageCount(); ++i) {
        const TWPVirtPage& page = d.Page(i);
        for (int32_t k = 0; k < page.LineCount; ++k)
            if (page.Lines[size_t(k)].Paragraph == par) return true;
    }
    return false;
}

TEST(LineOffsetTest, AFoldedBranchHasNoLinesInFullAndPartialRuns)
{
    TypingDoc t;
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 40; ++i) {
        TParagraph* p = t.d.Par(Words(30 + (i % 4) * 10, i % 2 ? u"żółw" : u"kot"));
        if (i % 8 == 4) p->IncludeState(wpps::PageBreak);
        pars.push_back(p);
    }
    // A heading on the first page with a long branch: wrapped children and a grandchild.
    TParagraph* heading = pars[2];
    std::vector<TParagraph*> branch;
    for (int i = 0; i < 3; ++i) {
        auto* child = new TParagraph(t.d.body, t.d.doc->Props());
        child->AppendText(Words(80, u"dziecko"), 0);
        child->IncludeState(wpps::NeedsReformat);
        heading->AppendChild(child);
        branch.push_back(child);
    }
    auto* grandchild = new TParagraph(t.d.body, t.d.doc->Props());
    grandchild->AppendText(u"wnuk", 0);
    grandchild->IncludeState(wpps::NeedsReformat);
    branch[1]->AppendChild(grandchild);
    branch.push_back(grandchild);
    t.Show();
    const int32_t pagesOpen = t.d.PageCount();
    const int32_t afterOpen = pars[3]->GetTextOffset();
    for (TParagraph* p : branch) ASSERT_GT(p->LineCount(), 0);

    heading->SetOwnState(wpps::Collapsed, true);
    t.Show();
    for (TParagraph* p : branch) {
        EXPECT_EQ(p->LineCount(), 0);
        EXPECT_FALSE(OnAnyPage(t.d, p));
        EXPECT_EQ(p->GetTextOffset(), heading->GetTextOffset() + heading->LineCount());
    }
    EXPECT_EQ(pars[3]->GetTextOffset(), heading->GetTextOffset() + heading->LineCount());
    EXPECT_LT(pars[3]->GetTextOffset(), afterOpen);
    EXPECT_LE(t.d.PageCount(), pagesOpen);
    ASSERT_GE(t.d.PageCount(), 5);
    EXPECT_EQ(Mismatches(*t.d.body), "");

    // Typing above and in the heading lays out part of the text again: the branch stays folded.
    t.Type(pars[1], 3, "\n");
    t.Type(heading, 0, "\n");
    EXPECT_GE(t.partialRuns, 2);
    for (TParagraph* p : branch) {
        EXPECT_EQ(p->LineCount(), 0);
        EXPECT_FALSE(OnAnyPage(t.d, p));
    }
    EXPECT_EQ(Mismatches(*t.d.body), "");

    // Unfolded, the branch has its lines again and the count takes them in.
    heading->SetOwnState(wpps::Collapsed, false);
    t.Show();
    for (TParagraph* p : branch) {
        EXPECT_GT(p->LineCount(), 0);
        EXPECT_TRUE(OnAnyPage(t.d, p));
    }
    EXPECT_EQ(pars[3]->GetTextOffset(), afterOpen + 2);
    EXPECT_EQ(Mismatches(*t.d.body), "");
}

TEST(LineOffsetTest, PartialRunsKeepTheOffsetsOfThePagesTheyKeep)
{
    TypingDoc t;
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 40; ++i) {
        TParagraph* p = t.d.Par(Words(30 + (i % 4) * 10, i % 2 ? u"żółw" : u"kot"));
        // Forced breaks make the flow after them the same whatever happens above.
        if (i % 8 == 4) p->IncludeState(wpps::PageBreak);
        pars.push_back(p);
    }
    t.Show();
    ASSERT_GE(t.d.PageCount(), 5);
    ASSERT_EQ(Mismatches(*t.d.body), "");
    const TWPVirtPage* lastPage = &t.d.Page(t.d.PageCount() - 1);
    std::vector<int32_t> before;
    for (TParagraph* p : pars) before.push_back(p->GetTextOffset());

    // A line break typed in the first paragraph: every later paragraph moves one line down.
    t.Type(pars[1], 3, "\n");
    EXPECT_EQ(t.partialRuns, 1);
    // The pages after the forced break were kept, not laid out again.
    EXPECT_EQ(&t.d.Page(t.d.PageCount() - 1), lastPage);
    EXPECT_EQ(Mismatches(*t.d.body), "");
    for (size_t i = 2; i < pars.size(); ++i) EXPECT_EQ(pars[i]->GetTextOffset(), before[i] + 1) << i;
    // Typed words that wrap add lines as well.
    t.Type(pars[9], pars[9]->CharCount(), std::string(400, 'w'));
    EXPECT_EQ(Mismatches(*t.d.body), "");
    EXPECT_GT(pars[30]->GetTextOffset(), before[30] + 1);
    // A further partial run starts from a kept page's carry: it counts from there as well.
    t.Type(pars[33], 0, "\n\n");
    EXPECT_EQ(Mismatches(*t.d.body), "");
    // Removing the first break takes the line back.
    const int32_t atEnd = pars.back()->GetTextOffset();
    t.Type(pars[1], 4, "\b");
    EXPECT_EQ(pars[1]->Text().find(u'\n'), std::u16string::npos);
    EXPECT_EQ(Mismatches(*t.d.body), "");
    EXPECT_EQ(pars.back()->GetTextOffset(), atEnd - 1);
    // And what the partial runs left is what a full run counts.
    std::vector<int32_t> partial;
    for (TParagraph* p : pars) partial.push_back(p->GetTextOffset());
    t.d.engine->ReformatAll(false, false);
    for (size_t i = 0; i < pars.size(); ++i) EXPECT_EQ(pars[i]->GetTextOffset(), partial[i]) << i;
}

// Keystrokes that add and remove lines at many places, each laid out by a partial run: after
// every one the offsets are what counting from the block's start gives, and the pages and the
// offsets are what a full run makes of the same text.
TEST(LineOffsetTest, KeystrokesThatChangeLineCountsKeepWhatAFullRunCounts)
{
    TypingDoc t;
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 64; ++i) {
        TParagraph* p = t.d.Par(Words(20 + (i % 5) * 12, i % 2 ? u"żółw" : u"kot"));
        if (i % 9 == 5) p->IncludeState(wpps::PageBreak);
        pars.push_back(p);
        if (i == 30) MakeTable(t.d, 2, 2, {Words(40, u"komórka"), u"b", u"c", Words(25, u"d")});
    }
    // A folded branch in the middle of the text.
    for (int i = 0; i < 2; ++i) {
        auto* child = new TParagraph(t.d.body, t.d.doc->Props());
        child->AppendText(Words(50, u"dziecko"), 0);
        child->IncludeState(wpps::NeedsReformat);
        pars[40]->AppendChild(child);
    }
    pars[40]->SetOwnState(wpps::Collapsed, true);
    t.Show();
    ASSERT_GE(t.d.PageCount(), 8);
    ASSERT_EQ(Mismatches(*t.d.body), "");
    struct Key {
        int Par;
        int Pos;  // -1: at the paragraph's end
        std::string Bytes;
    };
    const std::vector<Key> keys = {
        {2, 3, "\n"},  {2, 4, "\b"},  {12, -1, std::string(300, 'w')}, {12, 5, "\n\n"}, {29, 0, "\n"},
        {31, 2, "\n"}, {39, -1, std::string(200, 'z')}, {41, 1, "\n"}, {50, 3, "\n"}, {50, 4, "\b"},
        {63, -1, "\n"}, {0, 0, "\n"}, {6, 2, "\n"}, {6, 3, "\b"}, {45, -1, std::string(500, 'q')},
    };
    for (size_t k = 0; k < keys.size(); ++k) {
        TParagraph* par = pars[size_t(keys[k].Par)];
        t.Type(par, keys[k].Pos < 0 ? par->CharCount() : keys[k].Pos, keys[k].Bytes);
        ASSERT_EQ(Mismatches(*t.d.body), "") << k;
    }
    // A key on the page after the last one a run laid out: the next run starts from the
    // state that run kept for that page, with the lines it added counted.
    int following = 0;
    for (int round = 0; round < 5; ++round) {
        t.Type(pars[size_t(3 + round * 11)], 2, "\n");
        ASSERT_EQ(Mismatches(*t.d.body), "") << round;
        const int32_t kept = t.d.Pages().RunKeptFrom;
        TParagraph* next = nullptr;
        for (TParagraph* p : pars)
            if (!next && p->LineCount() > 0 && p->GetPageIndexOfLine(0) == kept + 1) next = p;
        if (!next) continue;  // the run went on to the end
        ++following;
        t.Type(next, 1, "\n");
        ASSERT_EQ(Mismatches(*t.d.body), "") << round;
    }
    EXPECT_GE(following, 3);
    // Most keys were laid out by partial runs that kept the pages after them.
    EXPECT_GE(t.partialRuns, int(keys.size()));
    std::vector<int32_t> partial;
    for (TParagraph* p = t.d.body->PeekFirstPar(); p; p = p->NextInTree()) partial.push_back(p->GetTextOffset());
    const std::string pages = DumpBlockPages(*t.d.body);
    t.d.engine->ReformatAll(false, false);
    EXPECT_EQ(DumpBlockPages(*t.d.body), pages);
    size_t i = 0;
    for (TParagraph* p = t.d.body->PeekFirstPar(); p; p = p->NextInTree(), ++i)
        EXPECT_EQ(p->GetTextOffset(), partial[i]) << i;
}

TEST(LineOffsetTest, AKeyInALongParagraphLaysOutOnlyThePagesRoundIt)
{
    // A paragraph of many pages between short ones, and keys in it: where its line breaks meet
    // the last layout again (a letter and its Backspace in the middle, letters at its end) the
    // run stops there or at the paragraph's end and keeps the pages before and after; a line
    // break in the middle moves every line after it, and the run goes on. Each gives the pages
    // and line counts a full layout gives.
    struct Key {
        int Pos;  // -1: at the paragraph's end, -2: where the last key left the caret, else a share in percent
        std::string Bytes;
        bool Kept;  // only the pages round the key laid out again
    };
    const std::vector<Key> keys = {
        {50, "x", true}, {-2, "\b", true}, {-1, "abc", true}, {80, "ab", true}, {30, "\n", false}, {-2, "\b", false},
    };
    for (size_t k = 0; k < keys.size(); ++k) {
        TypingDoc t;
        t.d.Par(u"przed");
        TParagraph* par = t.d.Par(Words(4000, u"słowo"));
        t.d.Par(u"po");
        t.d.Par(Words(200, u"koniec"));
        t.Show();
        ASSERT_GE(t.d.PageCount(), 8);
        for (size_t j = 0; j <= k; ++j) {
            const int32_t pos = keys[j].Pos == -2 ? t.d.doc->Cursor().CaretPos()
                : keys[j].Pos < 0                 ? par->CharCount()
                                                  : par->CharCount() * keys[j].Pos / 100;
            const int32_t page = par->GetPageIndexOfLine(par->LineOfPos(pos, false));
            t.Type(par, pos, keys[j].Bytes);
            if (j < k) continue;
            ASSERT_EQ(Mismatches(*t.d.body), "") << k;
            if (keys[k].Kept) {
                EXPECT_GE(t.d.Pages().RunKeptBefore, page - 2) << k;
                EXPECT_LE(t.d.Pages().RunKeptFrom, page + 4) << k;
            }
        }
        const std::string pages = DumpBlockPages(*t.d.body);
        t.d.engine->ReformatAll(false, false);
        EXPECT_EQ(DumpBlockPages(*t.d.body), pages) << k;
        EXPECT_EQ(Mismatches(*t.d.body), "") << k;
    }
}

TEST(LineOffsetTest, ALineAddedInALongBodyLaysOutThePagesAfterItInSteps)
{
    // A line break in a paragraph moves a line onto every later page, so no page after the key
    // is kept; in a long body only the pages round it are laid out before the key shows, the
    // rest in steps, as after opening. Stepped to the end, the pages are those of a full layout.
    TypingDoc t;
    t.d.engine->StepLayoutFromChars = 2000;
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 120; ++i) pars.push_back(t.d.Par(Words(30 + i % 7 * 5, u"słowo")));
    t.Show();
    const int32_t pages = t.d.PageCount();
    ASSERT_GE(pages, 12);
    const int32_t page = pars[30]->GetPageIndexOfLine(0);
    t.Type(pars[30], 4, "\n");
    EXPECT_TRUE(t.d.Pages().Unfinished);
    EXPECT_LE(t.d.PageCount(), page + 4);
    while (!t.d.engine->ContinueLayout(4)) {
    }
    EXPECT_FALSE(t.d.Pages().Unfinished);
    EXPECT_EQ(Mismatches(*t.d.body), "");
    const std::string stepped = DumpBlockPages(*t.d.body);
    t.d.engine->ReformatAll(false, false);
    EXPECT_EQ(DumpBlockPages(*t.d.body), stepped);
}

}  // namespace
}  // namespace ov
