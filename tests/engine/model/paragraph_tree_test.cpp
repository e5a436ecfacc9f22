// Tests of the paragraph tree: insertion, removal, walks, refused cycles, inheritance.
#include "engine/model/paragraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/model/style_collection.h"
#include "model_test_support.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// Each test gets a fresh block and property set. Par appends a paragraph to the block, while Loose
// makes one that is not linked anywhere yet, for the insertion calls to place. A loose paragraph
// belongs to the test until a call links it in.
class ParagraphTreeTest : public ::testing::Test {
protected:
    // Text of every paragraph in tree order, each followed by "|".
    std::string Walk() const
    {
        std::string out;
        for (TParagraph* p = block.FirstPar(); p; p = p->NextInTree()) out += Utf(p) + "|";
        return out;
    }
    // Narrows each UTF-16 unit to one char, so it suits only the ASCII texts used here; anything
    // above that range would be cut.
    static std::string Utf(const TParagraph* p) { return std::string(p->Text().begin(), p->Text().end()); }
    TParagraph* Par(const char* text)
    {
        TParagraph* p = block.Add();
        p->AppendText(std::u16string(text, text + strlen(text)), 0);
        return p;
    }
    // The paragraph is built for the same block and the same props as the linked ones, because
    // insertion refuses a paragraph with different props.
    TParagraph* Loose(const char* text)
    {
        auto* p = new TParagraph(&block, &props);
        p->AppendText(std::u16string(text, text + strlen(text)), 0);
        return p;
    }
    // Calls Check on the top-level paragraphs only. Check reports a broken tree by throwing, which
    // fails the running test.
    void CheckAll()
    {
        for (TParagraph* p = block.FirstPar(); p; p = p->Next()) p->Check();
    }

    // Declared before the block, which keeps its address: members are destroyed in reverse order,
    // so the props outlive the block and its paragraphs.
    TWPRTFProps props;
    test::TestBlock block {&props};
};

TEST_F(ParagraphTreeTest, InsertMoveDelete)
{
    TParagraph* a = Par("a");
    TParagraph* c = Par("c");
    a->InsertNextPar(Loose("b"));
    c->InsertPrevPar(Loose("b2"));
    EXPECT_EQ(Walk(), "a|b|b2|c|");
    CheckAll();
    TParagraph* x = a->AppendChild(Loose("x"));
    a->AppendChild(Loose("y"));
    // The new first child goes ahead of x, which is why x is expected at sibling index 1 and y at
    // 2; an index equal to the child count gives null.
    a->InsertFirstChild(Loose("w"));
    EXPECT_EQ(Walk(), "a|w|x|y|b|b2|c|");
    EXPECT_EQ(a->ChildCount(), 3);
    EXPECT_EQ(x->SiblingIndex(), 1);
    EXPECT_EQ(a->ChildByIndex(2)->Text(), u"y");
    EXPECT_EQ(a->ChildByIndex(3), nullptr);
    CheckAll();
    c->InsertNextPar(x);  // moving a linked paragraph unlinks it first
    EXPECT_EQ(Walk(), "a|w|y|b|b2|c|x|");
    EXPECT_EQ(x->Parent(), nullptr);
    CheckAll();
    // DeleteParagraph returns the sibling that followed the deleted one: removing w yields y, and
    // removing b two lines below yields b2.
    TParagraph* after = a->FirstChild()->DeleteParagraph();
    EXPECT_EQ(Utf(after), "y");
    EXPECT_EQ(a->Next()->DeleteParagraph()->Text(), u"b2");
    EXPECT_EQ(Walk(), "a|y|b2|c|x|");
    // The block's first paragraph goes together with its child y, so the block must now start at
    // b2 and not at a freed paragraph or at the child.
    TParagraph* first = block.FirstPar();
    first->DeleteParagraph();
    EXPECT_EQ(Utf(block.FirstPar()), "b2");
    CheckAll();
}

// The block keeps its own pointer to the first paragraph, so an insertion ahead of that paragraph
// has to update the pointer too, or walks would start at "a" and miss "z".
TEST_F(ParagraphTreeTest, InsertPrevParBeforeTheFirstMovesTheBlockStart)
{
    TParagraph* a = Par("a");
    TParagraph* z = a->InsertPrevPar(Loose("z"));
    EXPECT_EQ(block.FirstPar(), z);
    EXPECT_EQ(Walk(), "z|a|");
    CheckAll();
}

TEST_F(ParagraphTreeTest, DetachedChainsAreInsertedWhole)
{
    TParagraph* a = Par("a");
    Par("d");
    TParagraph* chain = Loose("b");
    TParagraph* c = Loose("c");
    // Build a loose chain b -> c by hand through a detached parent.
    TParagraph* holder = Loose("holder");
    // Appending both to one parent makes them siblings. DetachChain on the first then takes it out
    // with the siblings that follow, which leaves the holder childless.
    holder->AppendChild(chain);
    holder->AppendChild(c);
    chain->DetachChain();
    EXPECT_EQ(holder->FirstChild(), nullptr);
    // The head of a loose chain brings its followers along, so c arrives with b. A paragraph that
    // is still linked moves alone, as x does in InsertMoveDelete, where its sibling y stays
    // behind.
    a->InsertNextPar(chain);
    EXPECT_EQ(Walk(), "a|b|c|d|");
    CheckAll();
    // The holder was never linked into the block, so the test has to free it. Its former children
    // now belong to the block and are not touched.
    delete holder;
}

TEST_F(ParagraphTreeTest, InsertionFaultsAreRefusedAndChangeNothing)
{
    TParagraph* a = Par("a");
    TParagraph* child = a->AppendChild(Loose("child"));
    TParagraph* grandchild = child->AppendChild(Loose("grand"));
    TWPRTFProps otherProps;
    // Lives on the stack, so it must never end up linked into the tree; the case that uses it
    // relies on the refusal coming before any linking.
    TParagraph stranger(&block, &otherProps);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    // The tree is a > child > grand. Placing an ancestor beside or under its own descendant would
    // make it its own ancestor. The reverse move, grand directly after a, is refused with the same
    // message. A null argument gives different texts for InsertNextPar and InsertPrevPar.
    std::vector<Case> cases = {
        {"nil", [&] { a->InsertNextPar(nullptr); }, "Cannot assign <nil>!"},
        {"self", [&] { a->InsertNextPar(a); }, "Circular reference!"},
        {"other props", [&] { a->InsertNextPar(&stranger); }, "The paragraphs must not use different RTFDataProps!"},
        {"prev nil", [&] { a->InsertPrevPar(nullptr); }, "wrong operation for prevpar"},
        {"ancestor after descendant", [&] { grandchild->InsertNextPar(a); }, "Circular reference!"},
        {"ancestor before descendant", [&] { grandchild->InsertPrevPar(child); }, "Circular reference!"},
        {"descendant next to ancestor", [&] { a->InsertNextPar(grandchild); }, "Circular reference!"},
        {"ancestor as child", [&] { grandchild->AppendChild(a); }, "Circular reference!"},
        {"self as first child", [&] { child->InsertFirstChild(child); }, "Circular reference!"},
        {"parent as first child", [&] { grandchild->InsertFirstChild(child); }, "Circular reference!"},
    };
    std::string before = Walk();
    for (const Case& c : cases) {
        try {
            c.act();
            // ADD_FAILURE records the failure without leaving the loop, so the tree is still
            // compared and the remaining cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(Walk(), before) << c.what;
        CheckAll();
    }
}

// The tree is a, table, z at the top level, with table > row > cell1 and cell2, and inner as the
// only child of cell1. Tree order is therefore a, table, row, cell1, inner, cell2, z.
TEST_F(ParagraphTreeTest, WalksAndPositions)
{
    TParagraph* a = Par("a");
    TParagraph* table = Par("");
    table->SetHTMLTagName("table");
    TParagraph* row = table->AppendChild(nullptr);
    row->SetHTMLTagName("tr");
    TParagraph* cell1 = row->AppendChild(nullptr);
    cell1->SetHTMLTagName("td");
    TParagraph* inner = cell1->AppendChild(Loose("in1"));
    TParagraph* cell2 = row->AppendChild(nullptr);
    cell2->SetHTMLTagName("th");
    TParagraph* z = Par("z");
    EXPECT_EQ(a->NextInTree(), table);
    EXPECT_EQ(inner->NextInTree(), cell2);
    // The plain walk goes from inner to cell2; this one leaves the table altogether and continues
    // with z.
    EXPECT_EQ(inner->NextInTreeSkipCells(), z);
    EXPECT_EQ(cell2->NextAfterChildren(), z);
    EXPECT_EQ(z->PrevInTree(), cell2);
    EXPECT_EQ(cell2->PrevInTree(), inner);
    EXPECT_EQ(table->LastDescendant(), cell2);
    EXPECT_EQ(inner->TableNestingLevel(), 1);
    // Counted from 0 in tree order with descendants included: a 0, table 1, row 2, cell1 3, inner
    // 4, cell2 5, z 6.
    EXPECT_EQ(z->IndexInBlock(), 6);
    EXPECT_TRUE(z->IsLastInBlock());
    EXPECT_TRUE(a->IsFirstInBlock());
    EXPECT_TRUE(table->IsAncestorOf(inner));
    EXPECT_TRUE(inner->HasAncestor(row));
    EXPECT_FALSE(inner->IsAncestorOf(table));
    // For a cell the first child is preferred, although cell1 also has the sibling cell2.
    EXPECT_EQ(cell1->NextSiblingOrFirstChild(), inner);
    EXPECT_EQ(inner->PrevSiblingOrCellParent(), cell1);
    // The preceding cell does not count as a previous sibling here, and the parent is a row and
    // not a cell, so nothing is left to return.
    EXPECT_EQ(cell2->PrevSiblingOrCellParent(), nullptr);
    std::string tag;
    cell1->GetHTMLTagName(tag);
    EXPECT_EQ(tag, "td");
    cell2->GetHTMLTagName(tag);
    EXPECT_EQ(tag, "th");
    // Renaming a cell to a tag that is not a table part must also change its paragraph type, here
    // to wpptDiv.
    cell1->SetHTMLTagName("li");
    EXPECT_EQ(cell1->ParagraphType(), wpptDiv);
    CheckAll();
}

// A position among siblings is remembered under its block's structure stamp: no two changes
// anywhere may share a stamp, whichever thread makes them, or a paragraph moved to another
// block could meet its old stamp there.
TEST(ParagraphStructureStamp, NoStampIsHandedOutTwiceAcrossThreads)
{
    constexpr int kThreads = 4, kChanges = 5000;  // several batches a thread
    std::vector<std::vector<uint32_t>> stamps(kThreads);
    std::vector<std::thread> threads;
    // The outer vector has its full size before the threads start and each thread appends only to
    // its own entry, so no lock is needed. The index t is captured by value because the loop goes
    // on changing it.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&stamps, t] {
            TWPRTFProps props;
            test::TestBlock block(&props);
            for (int i = 0; i < kChanges; ++i) {
                block.StructureChanged();
                stamps[size_t(t)].push_back(block.StructureStamp());
            }
        });
    // The results may be read only after the threads have finished; a std::thread destroyed while
    // still joinable would also end the program.
    for (std::thread& thread : threads) thread.join();
    std::vector<uint32_t> all;
    for (const auto& some : stamps) all.insert(all.end(), some.begin(), some.end());
    // Sorting puts equal stamps side by side, so one adjacent_find covers all 4 * 5000 = 20000 of
    // them, across threads as well as within one. It also brings the smallest to the front, where
    // it must not be 0.
    std::sort(all.begin(), all.end());
    EXPECT_NE(all.front(), 0u);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(kThreads * kChanges));
}

TEST_F(ParagraphTreeTest, InsertParChainIntoACellReplacesItsEmptyParagraph)
{
    TParagraph* cell = Par("");
    cell->SetHTMLTagName("td");
    cell->AppendChild(nullptr);
    TParagraph* source = Par("s1");
    source->InsertNextPar(Loose("s2"));
    // InsertParChain takes its argument by reference and sets it to null once the chain has been
    // handed over, so a separate variable is passed.
    TParagraph* chain = source;
    cell->InsertParChain(chain);
    EXPECT_EQ(chain, nullptr);
    // Two children and not three: the cell's single empty paragraph is gone, and s2 came along
    // because it followed s1.
    EXPECT_EQ(cell->ChildCount(), 2);
    EXPECT_EQ(Utf(cell->FirstChild()), "s1");
    EXPECT_EQ(Walk(), "|s1|s2|");
    CheckAll();
}

TEST_F(ParagraphTreeTest, StatesAndTheirSubtrees)
{
    TParagraph* a = Par("a");
    TParagraph* child = a->AppendChild(Loose("c"));
    // Clearing a state on the parent clears it in the child as well, and setting one reaches the
    // child too. The return value tells whether anything changed, so including PageBreak a second
    // time gives false.
    a->ExcludeState(wpps::NeedsReformat);
    EXPECT_FALSE(child->HasOwnState(wpps::NeedsReformat));
    EXPECT_TRUE(a->IncludeState(wpps::PageBreak));
    EXPECT_TRUE(child->HasOwnState(wpps::PageBreak));
    EXPECT_FALSE(a->IncludeState(wpps::PageBreak));
    // State numbers end at 39: 40 is refused, and the next line makes sure no bit from 40 upwards
    // was set.
    EXPECT_FALSE(a->IncludeState(40));
    EXPECT_EQ(a->State() >> 40, 0u);
    child->IncludeState(wpps::HasDeleted);
    a->ExcludeState(wpps::HasDeleted);
    EXPECT_TRUE(a->ExcludeState(wpps::PageBreak));
    EXPECT_FALSE(child->HasOwnState(wpps::PageBreak));
    child->IncludeState(39);
    // HasState on the parent also finds a state held only by a child, whereas HasOwnState looks at
    // the paragraph itself.
    EXPECT_TRUE(a->HasState(39));
    EXPECT_FALSE(a->HasOwnState(39));
    // Changing the type must ask for a new layout; NeedsReformat was cleared at the start of this
    // test.
    a->SetParagraphType(wpptLi);
    EXPECT_TRUE(a->HasOwnState(wpps::NeedsReformat));
}

TEST_F(ParagraphTreeTest, InheritanceExceptions)
{
    TParagraph* table = Par("");
    table->SetHTMLTagName("table");
    TParagraph* row = table->AppendChild(nullptr);
    row->SetHTMLTagName("tr");
    TParagraph* cell = row->AppendChild(nullptr);
    cell->SetHTMLTagName("td");
    TParagraph* text = cell->AppendChild(Loose("t"));
    // The row sets three attributes, but only the character attribute passes through the cell to
    // the text. Indent and alignment of a row stop at its cells, so the lookups give the default
    // -1.
    row->SetAttr(WPAT::IndentLeft, 720);
    row->SetAttr(WPAT::CharFontSize, 1200);
    row->SetAttr(WPAT::Alignment, 1);
    struct Case {
        TParagraph* par;
        int32_t id;
        int32_t expected;
    };
    for (Case c : {Case {cell, WPAT::IndentLeft, -1},
                   {cell, WPAT::CharFontSize, 1200},
                   {cell, WPAT::Alignment, -1},
                   {text, WPAT::CharFontSize, 1200},
                   {text, WPAT::Alignment, -1},
                   {text, WPAT::IndentLeft, -1}})
        EXPECT_EQ(c.par->GetAttrDef(c.id, -1), c.expected) << c.id;
    // A cell's own indent does pass to its content; it is the step from row to cell that blocks
    // it.
    cell->SetAttr(WPAT::IndentLeft, 100);
    EXPECT_EQ(cell->GetAttrDef(WPAT::IndentLeft, -1), 100);
    EXPECT_EQ(text->GetAttrDef(WPAT::IndentLeft, -1), 100);
    // With this flag on the block even the font size, 1200 until now, no longer comes from the
    // row.
    block.dontInheritCellAttr = true;
    EXPECT_EQ(cell->GetAttrDef(WPAT::CharFontSize, -1), -1);

    TParagraph* group = Par("");
    group->SetParagraphType(wpptGroup);
    group->SetAttr(WPAT::SpaceAfter, 5);
    TParagraph* band = group->AppendChild(Loose("band"));
    // Children of a group paragraph take no spacing from it, so the 5 set above is not seen.
    EXPECT_EQ(band->GetAttrDef(WPAT::SpaceAfter, -1), -1);

    TParagraph* shaded = Par("");
    shaded->SetAttr(WPAT::ShadingType, 3);
    TParagraph* inner = shaded->AppendChild(Loose("x"));
    EXPECT_EQ(inner->GetAttrDef(WPAT::ShadingType, -1), 3);
    // Shading attributes are inherited as a set: once the child has a shading value of its own,
    // the parent's shading type no longer answers, although the child sets no type itself.
    inner->SetAttr(WPAT::ShadingValue, 50);
    EXPECT_EQ(inner->GetAttrDef(WPAT::ShadingType, -1), -1);
}

TEST_F(ParagraphTreeTest, BlockDefaultStyleAnswersLast)
{
    TWPRTFStyleElement* normal = props.ParStyles().AddStyle("Normalny", kUsedByAll);
    normal->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
    block.defaultStyle = normal->ID();
    TParagraph* p = Par("p");
    EXPECT_EQ(p->GetAttrDef(WPAT::SpaceAfter, 0), 120);
    TWPRTFStyleElement* other = props.ParStyles().AddStyle("Inny", kUsedByAll);
    // The block's default style applies only to a paragraph without a style. The new style sets no
    // SpaceAfter, and the lookup then returns the caller's 0 instead of falling back to the
    // default style's 120.
    p->SetStyleID(other->ID());
    EXPECT_EQ(p->GetAttrDef(WPAT::SpaceAfter, 0), 0);
}

TEST_F(ParagraphTreeTest, DeepNestingInheritsAndFreesWithoutRecursion)
{
    TParagraph* top = Par("top");
    top->SetAttr(WPAT::CharFontSize, 1300);
    TParagraph* p = top;
    // Builds a single line of descendants, one child a level, so the last one's index in the block
    // equals its depth. A lookup from there has to climb through the whole depth to reach the font
    // size on top.
    for (int i = 0; i < kMaxParagraphDepth; ++i) p = p->AppendChild(nullptr);
    EXPECT_EQ(p->GetAttrDef(WPAT::CharFontSize, 0), 1300);
    EXPECT_EQ(p->GetAttrDef(WPAT::Alignment, -1), -1);
    EXPECT_EQ(p->IndexInBlock(), kMaxParagraphDepth);
    EXPECT_EQ(top->LastDescendant(), p);
    top->Check();
    // Frees the whole nest at once; a destructor calling itself for each level would need stack in
    // proportion to the depth.
    top->DeleteParagraph();
    EXPECT_EQ(block.FirstPar(), nullptr);
}

TEST_F(ParagraphTreeTest, SetOrDeleteKeepsAnExplicitZeroAgainstTheParent)
{
    TParagraph* a = Par("a");
    TParagraph* child = a->AppendChild(Loose("c"));
    a->SetAttr(WPAT::SpaceBefore, 100);
    // The parent has 100, so dropping the 0 would let the child inherit 100; it has to be stored.
    // For SpaceAfter nothing is inherited, so 0 equals having no attribute and none is stored.
    child->SetOrDeleteAttr(WPAT::SpaceBefore, 0);
    EXPECT_TRUE(child->HasOwnAttr(WPAT::SpaceBefore));
    child->SetOrDeleteAttr(WPAT::SpaceAfter, 0);
    EXPECT_FALSE(child->HasOwnAttr(WPAT::SpaceAfter));
}

TEST_F(ParagraphTreeTest, TextQueries)
{
    // Positions: a 0, b 1, blank 2, "1,5" 3 to 5, blank 6, "x,y" 7 to 9, blank 10, minus 11, "2"
    // 12, "!" 13. The place just after the text reads as code 13, the paragraph end, and positions
    // further out or negative read as 0.
    TParagraph* p = Par("ab 1,5 x,y -2!");
    EXPECT_EQ(p->GetCharCode(p->CharCount()), 13);
    EXPECT_EQ(p->GetCharCode(p->CharCount() + 1), 0);
    EXPECT_EQ(p->GetCharCode(-1), 0);
    EXPECT_TRUE(p->IsNumberAt(4));  // comma between digits
    EXPECT_FALSE(p->IsNumberAt(8));  // comma after a letter
    EXPECT_TRUE(p->IsNumberAt(11));  // minus before a digit
    EXPECT_TRUE(p->IsSpaceAt(2));
    EXPECT_TRUE(p->IsSpaceAt(99));
    EXPECT_TRUE(p->IsPunctuationAt(13));
    EXPECT_FALSE(p->IsPunctuationAt(0));
    EXPECT_TRUE(p->IsDelimiterAt(2));
    EXPECT_FALSE(p->IsDelimiterAt(3));
    EXPECT_TRUE(IsWordDelimiterChar(u'\u201E'));
    EXPECT_FALSE(IsWordDelimiterChar(u'ą'));
    EXPECT_FALSE(IsWordDelimiterChar(u'_'));
    std::u16string t;
    // The range is clipped and not shifted: four characters from -2 cover -2 to 1, of which only 0
    // and 1 exist.
    p->CopyText(-2, 4, t);
    EXPECT_EQ(t, u"ab");
    p->CopyText(12, 100, t);
    EXPECT_EQ(t, u"2!");
    // Passing true also removes the character returned, so the count falls from 14 to 13 and the
    // "2" at position 12 becomes the last one.
    EXPECT_EQ(p->LastChar(true, u'?'), u'!');
    EXPECT_EQ(p->CharCount(), 13);
    // Position 12 now stands for an object, so LastChar gives the fallback character instead of
    // the text there.
    p->SetObjIndex(12, 1);
    EXPECT_EQ(p->LastChar(false, u'?'), u'?');
    EXPECT_FALSE(p->IsEmptyText(true));
    EXPECT_TRUE(Par(" \t")->IsEmptyText(true));
    TParagraph* tree = Par("top");
    tree->AppendChild(Loose("one"));
    tree->AppendChild(Loose("two"));
    // The line breaks stand between paragraphs only; none follows the last one.
    tree->GetTreeText(false, false, t);
    EXPECT_EQ(t, u"top\r\none\r\ntwo");
}

TEST_F(ParagraphTreeTest, ObjectsInPlainText)
{
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the "b" would become part of the escape.
    TParagraph* p = Par("a\x01"
                        "b");
    p->SetObjIndex(1, 1);
    std::u16string t;
    p->GetPlainText(false, false, t);
    EXPECT_EQ(t, u"ab");
    p->GetPlainText(true, false, t);
    EXPECT_EQ(t, u"a<img/>b");
    EXPECT_EQ(p->GetObjIndex(1), 1);
    EXPECT_EQ(p->GetObjIndex(5), 0);
    p->SetObjIndex(7, 0);  // nothing to clear beyond the array
    EXPECT_EQ(p->GetObjIndex(7), 0);
}

TEST_F(ParagraphTreeTest, AttributeWordForTyping)
{
    TParagraph* first = Par("ab cd");
    TParagraph* empty1 = Par("");
    TParagraph* empty2 = Par("");
    TParagraph* last = Par("xy");
    // Gives the characters of "ab cd" the words 10 to 14, so an expected word of 11 means the "b"
    // and 14 means the "d".
    for (int i = 0; i < 5; ++i) first->SetCharAttrAt(i, uint32_t(10 + i));
    last->SetCharAttrAt(0, 20);
    last->SetCharAttrAt(1, 21);
    struct Case {
        TParagraph* par;
        int32_t position;
        bool protectFirstTwo;
        uint32_t word;
    };
    for (Case c : {Case {first, 2, false, 11},  // a blank after a letter takes the letter's word
                   Case {first, 3, false, 13},  // a letter after a blank keeps its own
                   Case {first, 99, false, 14},  // clipped to the last character
                   Case {first, 0, true, 11},  // stepped over to the blank, which takes the word before it
                   Case {last, 0, true, 14},  // protected at 0: the end of the previous text
                   Case {empty2, 0, false, 14},  // empty: passed back over empty paragraphs
                   Case {empty1, 0, false, 14}}) {
        TWPCharWordTest test = nullptr;
        if (c.protectFirstTwo) test = [](const TParagraph&, int32_t pos, bool) { return pos < 2; };
        // Replaces the test above for this paragraph: every position counts as protected, so
        // neither 20 nor 21 may be taken and the search passes back over the two empty paragraphs
        // to the 14 of "ab cd".
        if (c.par == last && c.protectFirstTwo) test = [](const TParagraph&, int32_t, bool) { return true; };
        EXPECT_EQ(c.par->GetCharAttrIndexAt(c.position, test), c.word) << c.position;
    }
    TParagraph* plain = Par("no words");
    EXPECT_EQ(plain->GetCharAttrIndexAt(1), 0u);
    // Unlink takes the paragraph out without freeing it, so the test deletes it. The empty
    // paragraphs then have no text before them to take a word from.
    first->Unlink();
    delete first;
    EXPECT_EQ(empty1->GetCharAttrIndexAt(0), 0u);  // next of the earliest empty one is empty
}

TEST_F(ParagraphTreeTest, ParagraphObjectsAndTheirClones)
{
    // A minimal object whose whole content is one string, so saving and loading just copy it.
    // CreateSame returns a new Band with the given id and an empty state.
    class Band : public TCustomParagraphObj {
    public:
        using TCustomParagraphObj::TCustomParagraphObj;
        void SaveToString(std::string& text) const override { text = state; }
        void LoadFromString(const std::string& text) override { state = text; }
        std::string state;

    protected:
        std::unique_ptr<TCustomParagraphObj> CreateSame(int32_t id) const override
        {
            return std::make_unique<Band>(id);
        }
    };
    TParagraph* p = Par("p");
    auto band = std::make_unique<Band>(101);
    band->state = "dane";
    p->AddParagraphObj(std::move(band));
    // A second object with the same id is kept beside the first. The newer one is a plain
    // TCustomParagraphObj, so the failing cast to Band below shows which of the two the search
    // returned.
    p->AddParagraphObj(std::make_unique<TCustomParagraphObj>(101));
    TCustomParagraphObj* found = p->FindParagraphObj(101);
    ASSERT_NE(found, nullptr);
    // Adding hands ownership to the paragraph and sets the object's pointer back to it.
    EXPECT_EQ(found->Paragraph, p);
    EXPECT_EQ(dynamic_cast<Band*>(found), nullptr);  // the newest one is first
    EXPECT_EQ(p->FindParagraphObj(7), nullptr);
}

}  // namespace
}  // namespace ov
