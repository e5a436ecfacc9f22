// Tests of text blocks: paragraphs, offsets and paths, names, kinds and ranges, markers
// across a clear, and the header and footer choice for every page of a document.
#include "engine/model/text_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/model/paragraph.h"
#include "platform/core/exception.h"
#include "text_block_support.h"

namespace ov {
namespace {

using test::BlockDocument;

class TextBlockTest : public ::testing::Test {
protected:
    BlockDocument doc;
    TWPRTFDataBlock* body = doc.AddBlock(wpIsBody, wpraOnAllPages);
};

TEST_F(TextBlockTest, KindAndRangeNames)
{
    EXPECT_STREQ(PagePropertyKindName(wpIsBody), "Body");
    EXPECT_STREQ(PagePropertyKindName(wpIsFootnote), "unused");
    EXPECT_STREQ(PagePropertyKindName(wpIsOwnerSelected), "OwnerSelected");
    EXPECT_STREQ(PagePropertyKindName(7), "");
    EXPECT_STREQ(PagePropertyRangeName(wpraNotOnFirstAndLastPages), "not on first or last pages");
    EXPECT_STREQ(PagePropertyRangeName(wpraIgnored), "disabled");
    EXPECT_STREQ(PagePropertyRangeName(wpraNotOnFirstPage), "not on first page");
    EXPECT_EQ(TWPRTFDataBlock(&doc).Range, wpraIgnored);
}

TEST_F(TextBlockTest, EmptinessAndFirstAndLastParagraphs)
{
    EXPECT_TRUE(body->IsEmpty());
    EXPECT_EQ(body->PeekFirstPar(), nullptr);
    TParagraph* first = body->GetFirstPar();
    EXPECT_TRUE(body->IsEmpty());
    first->SetParagraphType(wpptTable);
    first->AppendChild(nullptr);
    EXPECT_FALSE(body->IsEmpty());
    TParagraph* second = body->AppendPar(false);
    EXPECT_EQ(body->GetLastPar(), second);
    TParagraph* front = body->AddParagraph(first, wpptDiv);
    EXPECT_EQ(body->PeekFirstPar(), front);
    EXPECT_EQ(body->AddParagraph(nullptr, wpptDiv)->Prev(), second);
    EXPECT_EQ(TWPRTFDataBlock(&doc).GetLastPar()->Prev(), nullptr);  // made on demand
}

// The page numbers of the line offsets and the sibling positions live in one record made on
// first use: a block that was never laid out reads page numbers of 0, and what the layout writes
// reads back through the block as the paragraphs see it, beside positions among siblings.
TEST_F(TextBlockTest, PageNumbersOfLineOffsetsAndSiblingPositionsReadBackThroughTheBlock)
{
    const TWPRTFDataBlock& seen = *body;
    EXPECT_EQ(seen.LineBases().Size(), 0);
    EXPECT_EQ(seen.LineBases().At(3), 0);
    std::vector<TParagraph*> pars;
    for (const char16_t* text : {u"a", u"b", u"c"}) pars.push_back(BlockDocument::Par(*body, text));
    EXPECT_EQ(seen.LineBases().Size(), 0);
    EXPECT_EQ(pars[2]->SiblingIndex(), 2);
    body->LineBases().AddFrom(2, 10);
    body->LineBases().AddFrom(4, 5);
    const int32_t expected[] = {0, 0, 10, 10, 15, 15};
    for (int32_t page = 0; page < 6; ++page) EXPECT_EQ(seen.LineBases().At(page), expected[page]) << page;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(pars[size_t(i)]->SiblingIndex(), i);
    body->AddParagraph(pars[0], wpptDiv);
    EXPECT_EQ(pars[2]->SiblingIndex(), 3);
    body->LineBases().Clear();
    EXPECT_EQ(seen.LineBases().At(5), 0);
}

// The block remembers where its list ended so that appending costs nothing per paragraph; the
// answer must follow every way the top-level list can be cut or rejoined.
TEST_F(TextBlockTest, TheLastParagraphFollowsEveryChangeOfTheTopLevelList)
{
    TWPRTFDataBlock* other = doc.AddBlock(wpIsHeader, wpraOnAllPages);
    other->GetFirstPar();
    auto tops = [](TWPRTFDataBlock& b) {
        std::vector<TParagraph*> all;
        for (TParagraph* p = b.PeekFirstPar(); p; p = p->Next()) all.push_back(p);
        return all;
    };
    auto nested = [](TWPRTFDataBlock& b) {
        std::vector<TParagraph*> all;
        for (TParagraph* p = b.PeekFirstPar(); p; p = p->NextInTree())
            if (p->Parent()) all.push_back(p);
        return all;
    };
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        body->Clear(false);
        std::mt19937 rng(seed);
        int kinds[9] = {};
        for (int step = 0; step < 600; ++step) {
            std::vector<TParagraph*> top = tops(*body);
            TParagraph* a = top[rng() % top.size()];
            TParagraph* b = top[rng() % top.size()];
            const int kind = int(rng() % 9);
            ++kinds[kind];
            try {
                switch (kind) {
                case 0:  // appended at the end (often, as a reader does)
                case 1:
                    body->AppendPar(rng() % 2 == 0);
                    break;
                case 2:  // one paragraph freed, perhaps the last
                    if (top.size() > 1) (rng() % 2 == 0 ? top.back() : a)->DeleteParagraph();
                    break;
                case 3:  // the tail cut off and hung under a paragraph before it
                    if (a->Prev()) a->Prev()->AppendChild(a->DetachChain());
                    break;
                case 4:  // the tail moved into another block
                    if (a->Prev()) other->GetLastPar()->InsertParChain(a);
                    break;
                case 5:  // a nested paragraph moved to the end of the list, or a paragraph to the front
                    if (std::vector<TParagraph*> inner = nested(*body); !inner.empty())
                        body->GetLastPar()->InsertNextPar(inner[rng() % inner.size()]);
                    else
                        body->PeekFirstPar()->InsertPrevPar(b);
                    break;
                case 6:  // a paragraph moved under another one, or after it
                    if (rng() % 2 == 0)
                        b->AppendChild(a);
                    else
                        b->InsertNextPar(a);
                    break;
                case 7:  // paragraphs taken over from the other block
                    if (TParagraph* theirs = other->PeekFirstPar()) b->InsertNextPar(theirs->LastSibling());
                    break;
                case 8:
                    if (rng() % 20 == 0) {
                        body->Clear(rng() % 2 == 0);
                        body->GetLastPar();  // made anew for an empty block
                    }
                    break;
                }
            } catch (const Exception&) {
                // a move of a paragraph beside or under itself is refused
            }
            for (TWPRTFDataBlock* block : {body, other}) {
                TParagraph* first = block->PeekFirstPar();
                if (!first) continue;
                ASSERT_EQ(block->GetLastPar(), first->LastSibling()) << "seed " << seed << " step " << step;
                first->Check();
            }
        }
        for (int n : kinds) EXPECT_GT(n, 0);
    }
    // Appending after all that lands at the end of the list.
    TParagraph* appended = body->AppendPar(true);
    EXPECT_EQ(appended, body->PeekFirstPar()->LastSibling());
}

TEST_F(TextBlockTest, OffsetsCountEveryParagraphEndAsOneCharacter)
{
    TParagraph* a = BlockDocument::Par(*body, u"Ala m");
    TParagraph* b = BlockDocument::Par(*body, u"a kota");
    EXPECT_EQ(body->ParPosToOffset(b, 2), 8);
    EXPECT_EQ(body->ParPosToOffset(nullptr, 2), 0);
    TParagraph loose(body, &doc.props);
    EXPECT_EQ(body->ParPosToOffset(&loose, 0), -1);
    int32_t pos = -1;
    EXPECT_EQ(body->OffsetToParPos(8, pos), b);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(body->OffsetToParPos(std::numeric_limits<int32_t>::max(), pos), b);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(body->OffsetToParPos(-4, pos), a);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(body->OffsetToParPos(5, pos), a);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(body->OffsetToParPos(500, pos), b);
    EXPECT_EQ(pos, 6);
    // Every position of the block maps back to itself.
    for (int32_t off = 0; off <= 12; ++off) {
        TParagraph* p = body->OffsetToParPos(off, pos);
        EXPECT_EQ(body->ParPosToOffset(p, pos), off);
    }
    EXPECT_EQ(TWPRTFDataBlock(&doc).OffsetToParPos(3, pos), nullptr);
}

TEST_F(TextBlockTest, PathsLeadBackToEveryParagraph)
{
    BlockDocument::Par(*body, u"a");
    TParagraph* table = body->AppendPar(true);
    table->SetParagraphType(wpptTable);
    for (int r = 0; r < 2; ++r) {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        for (int c = 0; c < 2; ++c) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->IncludeState(wpps::IsCell);
            cell->AppendChild(nullptr)->AppendText(u"x", 0);
        }
    }
    BlockDocument::Par(*body, u"b");
    int checked = 0;
    for (TParagraph* p = body->PeekFirstPar(); p; p = p->NextInTree(), ++checked) {
        int32_t top, child, descendant;
        body->GetParagraphPath(p, top, child, descendant);
        EXPECT_EQ(body->ParagraphByPath(top, child, descendant), p) << top << "/" << child << "/" << descendant;
    }
    EXPECT_EQ(checked, 13);
    int32_t top, child, descendant;
    TParagraph* secondRowSecondCellText = table->ChildByIndex(1)->ChildByIndex(1)->FirstChild();
    body->GetParagraphPath(secondRowSecondCellText, top, child, descendant);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(child, 2);
    EXPECT_EQ(descendant, 4);  // row, cell, its text, cell, its text
    EXPECT_EQ(body->ParagraphByPath(2, 3, 0), nullptr);
    EXPECT_EQ(body->ParagraphByPath(1, 1, 0), nullptr);
    EXPECT_EQ(body->ParagraphByPath(2, 1, 9), nullptr);  // beyond the row's subtree
}

TEST_F(TextBlockTest, NamedParagraphsAndNumbers)
{
    BlockDocument::Par(*body, u"a");
    TParagraph* b = BlockDocument::Par(*body, u"b");
    b->SetName("Zażółć");
    EXPECT_EQ(body->FindParagraphByName("ZAŻÓŁĆ", nullptr), b);
    TParagraph* c = BlockDocument::Par(*body, u"c");
    EXPECT_EQ(body->FindParagraphByName("zażółć", b), b);
    EXPECT_EQ(body->FindParagraphByName("zażółć", c), nullptr);
    // A block that was never laid out has no name lists and finds no number.
    const TWPRTFDataBlock& unlaid = *body;
    EXPECT_EQ(unlaid.NameLists(0).Count(), 0u);
    EXPECT_EQ(unlaid.NameLists(1).Count(), 0u);
    EXPECT_EQ(body->FindNamedNumber("Rozdział"), -1);
    body->NameLists(0) = {{"Rozdział", 4}, {"Tabela", 7}};
    body->NameLists(1) = {{"Rysunek", 9}};
    EXPECT_EQ(body->FindNamedNumber("rozdział"), 4);
    EXPECT_EQ(body->FindNamedNumber("Tabela  \\* ARABIC"), 7);
    EXPECT_EQ(body->FindNamedNumber("Rysunek"), -1);
    body->ActiveNameList = 1;
    EXPECT_EQ(body->FindNamedNumber("Rysunek"), 9);
}

TEST_F(TextBlockTest, KindBodyReplacesTheUnnamedBodyOfTheFirstSection)
{
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnOddPages);
    EXPECT_EQ(header->PageCount(), 1);
    body->SetLaidOutPages(3);
    EXPECT_EQ(body->PageCount(), 3);
    header->SetKind(wpIsBody);
    ASSERT_EQ(doc.Blocks().size(), 1u);
    EXPECT_EQ(doc.Blocks()[0], header);
    EXPECT_EQ(header->Range, wpraOnAllPages);
    EXPECT_NE(std::find(doc.notifications.begin(), doc.notifications.end(), 1012), doc.notifications.end());
}

TEST_F(TextBlockTest, NoMarkerPointsAtAFreedParagraph)
{
    TParagraph* a = BlockDocument::Par(*body, u"abc");
    TParagraph* b = BlockDocument::Par(*body, u"def");
    a->SetAttr(WPAT::IndentLeft, 720);
    TWPRTFDataBlock* other = doc.AddBlock(wpIsHeader, wpraOnAllPages);
    TParagraph* h = BlockDocument::Par(*other, u"nagłówek");
    doc.markers = {{a, 2, 0}, {b, 3, 0}, {h, 1, 0}};
    b->DeleteParagraph();
    EXPECT_EQ(doc.markers[1].Par, a);
    EXPECT_EQ(doc.markers[1].Pos, 0);
    body->Clear(false);
    TParagraph* fresh = body->PeekFirstPar();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetOwnAttrDef(WPAT::IndentLeft, 0), 720);
    EXPECT_EQ(doc.markers[0].Par, fresh);
    EXPECT_EQ(doc.markers[1].Par, fresh);
    EXPECT_EQ(doc.markers[2].Par, h);  // another block's marker stays
    EXPECT_EQ(doc.markers[2].Pos, 1);
    EXPECT_EQ(doc.notifications.back(), 1031);
    body->Clear(true);
    EXPECT_EQ(body->PeekFirstPar(), nullptr);
    EXPECT_EQ(doc.markers[0].Par, nullptr);
}

// A paragraph's marker flag is its own: when an edit finds that no marker is left in a
// paragraph, its children keep theirs, and their markers go on following their text.
TEST_F(TextBlockTest, EditingAParagraphLeavesItsChildrensMarkersFollowingTheirText)
{
    struct Edit {
        const char* name;
        void (*apply)(TParagraph& par);
    };
    const Edit edits[] = {
        {"insert", [](TParagraph& p) { p.InsertText(0, u"12", 0); }},
        {"delete a character", [](TParagraph& p) { p.DeleteChar(0); }},
        {"delete a range", [](TParagraph& p) { p.DeleteChars(0, 2); }},
        {"split", [](TParagraph& p) { p.SplitAt(1, false); }},
    };
    for (const Edit& edit : edits) {
        body->Clear(true);
        TParagraph* parent = BlockDocument::Par(*body, u"abcd");
        TParagraph* child = parent->AppendChild(nullptr);
        child->AppendText(u"xyz", 0);
        doc.markers = {{child, 3, 0}};
        child->SetOwnState(wpps::CursorMarker, true);
        parent->SetOwnState(wpps::CursorMarker, true);  // its marker has gone elsewhere
        edit.apply(*parent);
        EXPECT_FALSE(parent->HasOwnState(wpps::CursorMarker)) << edit.name;
        EXPECT_TRUE(child->HasOwnState(wpps::CursorMarker)) << edit.name;
        child->InsertText(0, u"q", 0);
        EXPECT_EQ(doc.markers[0].Par, child) << edit.name;
        EXPECT_EQ(doc.markers[0].Pos, 4) << edit.name;
    }
}

// Freeing a paragraph frees its subtree: markers in any descendant move on, and the block's
// structure stamp changes, so that sibling positions counted before are counted again.
TEST_F(TextBlockTest, FreeingASubtreeMovesMarkersOfDescendantsAndRenewsPositions)
{
    TParagraph* a = BlockDocument::Par(*body, u"abc");
    TParagraph* top = BlockDocument::Par(*body, u"top");
    TParagraph* c = BlockDocument::Par(*body, u"c");
    TParagraph* child = top->AppendChild(nullptr);
    TParagraph* grandchild = child->AppendChild(nullptr);
    grandchild->AppendText(u"deep", 0);
    child->AppendChild(nullptr);
    doc.markers = {{grandchild, 2, 0}, {child, 0, 0}, {a, 1, 0}};
    EXPECT_EQ(c->SiblingIndex(), 2);
    const uint32_t before = body->StructureStamp();
    top->DeleteParagraph();
    EXPECT_NE(body->StructureStamp(), before);
    EXPECT_EQ(c->SiblingIndex(), 1);
    EXPECT_EQ(doc.markers[0].Par, a);
    EXPECT_EQ(doc.markers[0].Pos, 0);
    EXPECT_EQ(doc.markers[1].Par, a);
    EXPECT_EQ(doc.markers[2].Pos, 1);
    // A detached subtree freed on its own changes the stamp as well.
    TParagraph* detached = new TParagraph(body, &doc.props);
    detached->AppendChild(nullptr)->AppendChild(nullptr);
    const uint32_t beforeDetached = body->StructureStamp();
    TParagraph::DeleteChain(detached);
    EXPECT_NE(body->StructureStamp(), beforeDetached);
    body->GetFirstPar()->Check();
}

TEST_F(TextBlockTest, AppendingAfterAPlaceholderTakesItsPlace)
{
    BlockDocument::Par(*body, u"a");
    TParagraph* placeholder = body->AppendPar(true);
    placeholder->IncludeState(wpps::Placeholder);
    placeholder->IncludeState(wpps::PageBreak);
    placeholder->IncludeState(wpps::NewSection);
    placeholder->SectionID = 2;
    placeholder->SetAttr(WPAT::NumberStart, 5);
    TParagraph* par = body->AppendParagraphAfter(nullptr, nullptr);
    EXPECT_EQ(body->PeekFirstPar()->Next(), par);
    EXPECT_EQ(par->Next(), nullptr);
    EXPECT_TRUE(par->HasOwnState(wpps::PageBreak));
    EXPECT_TRUE(par->HasOwnState(wpps::NewSection));
    EXPECT_EQ(par->SectionID, 2);
    EXPECT_EQ(par->GetOwnAttrDef(WPAT::NumberStart, 0), 5);
    TWPRTFDataBlock* empty = doc.AddBlock(wpIsFooter, wpraOnAllPages);
    TParagraph* only = empty->AppendParagraphAfter(nullptr, nullptr);
    EXPECT_EQ(empty->PeekFirstPar(), only);
}

// A document of nine pages in two sections: pages 1-5 in section 1, 6-9 in section 2. Each
// section has first, odd, even and last page headers; section 1 has a footer for all but the
// first page, section 2 one for all pages.
TEST_F(TextBlockTest, HeaderAndFooterForEveryPageOfTwoSections)
{
    struct Named {
        const char* name;
        TWPPagePropertyKind kind;
        TWPPagePropertyRange range;
        int32_t section;
    } defs[] = {
        {"H1 first", wpIsHeader, wpraOnFirstPage, 1},    {"H1 odd", wpIsHeader, wpraOnOddPages, 1},
        {"H1 even", wpIsHeader, wpraOnEvenPages, 1},     {"H1 last", wpIsHeader, wpraOnLastPage, 1},
        {"H2 first", wpIsHeader, wpraOnFirstPage, 2},    {"H2 odd", wpIsHeader, wpraOnOddPages, 2},
        {"H2 even", wpIsHeader, wpraOnEvenPages, 2},     {"H2 last", wpIsHeader, wpraOnLastPage, 2},
        {"F1 later", wpIsFooter, wpraNotOnFirstPage, 1}, {"F2 all", wpIsFooter, wpraOnAllPages, 2},
    };
    for (const Named& d : defs) doc.AddBlock(d.kind, d.range, d.section)->SetName(d.name);
    struct Page {
        int32_t section;
        const char* header;
        const char* footer;
    } pages[] = {
        {1, "H1 first", nullptr},   {1, "H1 even", "F1 later"}, {1, "H1 odd", "F1 later"},
        {1, "H1 even", "F1 later"}, {1, "H1 odd", "F1 later"},  {2, "H2 even", "F2 all"},
        {2, "H2 odd", "F2 all"},    {2, "H2 even", "F2 all"},   {2, "H2 last", "F2 all"},
    };
    std::vector<TWPRTFDataBlock*> blocks = doc.Blocks();
    auto name = [](TWPRTFDataBlock* b) { return b ? b->Name() : std::string("(none)"); };
    for (int32_t i = 0; i < 9; ++i) {
        bool last = i == 8;
        EXPECT_EQ(name(FindHeaderFooterForPage(blocks, i, wpIsHeader, last, pages[i].section)),
                  pages[i].header ? pages[i].header : "(none)")
            << "page " << i + 1;
        EXPECT_EQ(name(FindHeaderFooterForPage(blocks, i, wpIsFooter, last, pages[i].section)),
                  pages[i].footer ? pages[i].footer : "(none)")
            << "page " << i + 1;
    }
    // A one-page document shows the first-page header; a section without headers none.
    EXPECT_EQ(name(FindHeaderFooterForPage(blocks, 0, wpIsHeader, true, 1)), "H1 first");
    EXPECT_EQ(name(FindHeaderFooterForPage(blocks, 3, wpIsHeader, false, 3)), "(none)");
    EXPECT_EQ(FindBlock(blocks, wpIsBody, wpraNotOnFirstAndLastPages, "*", 0), body);
    EXPECT_EQ(name(FindBlock(blocks, wpIsHeader, wpraOnOddPages, "h2 ODD", 2)), "H2 odd");
    EXPECT_EQ(FindBlock(blocks, wpIsHeader, wpraOnOddPages, "", 2), nullptr);
}

// Look-ups over the blocks keep what they found while the stamp stands: every change a choice
// of header, footer or section block depends on must move it, and a write of the same value
// need not.
TEST_F(TextBlockTest, EveryChangeOfWhatSelectsABlockMovesTheShapeStamp)
{
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, 1);
    TWPRTFDataBlock* other = doc.AddBlock(wpIsFooter, wpraOnOddPages, 2);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"a block made", [&] { doc.AddBlock(wpIsFooter, wpraOnAllPages); }, true},
        {"a block freed", [&] { doc.DeleteBlock(*other); }, true},
        {"the range", [&] { header->Range = wpraOnEvenPages; }, true},
        {"the range from another block's", [&] { header->Range = body->Range; }, true},
        {"the section", [&] { header->UsedForSectionID = 3; }, true},
        {"the kind", [&] { header->SetKind(wpIsFooter); }, true},
        {"the name", [&] { header->SetName("stopka"); }, true},
        {"the name cleared", [&] { header->SetName(""); }, true},
        {"the same range", [&] { header->Range = wpraOnAllPages; }, false},
        {"the same section", [&] { header->UsedForSectionID = 3; }, false},
        {"the same kind", [&] { header->SetKind(wpIsFooter); }, false},
        {"the same name", [&] { header->SetName(""); }, false},
        {"the text", [&] { BlockDocument::Par(*header, u"tekst"); }, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = BlockShapeStamp();
        c.change();
        EXPECT_EQ(BlockShapeStamp() != before, c.moves) << c.what;
    }
    EXPECT_EQ(header->Range, wpraOnAllPages);
    EXPECT_EQ(header->UsedForSectionID, 3);
}

// Two documents may load side by side on two threads: every block still gets a serial number
// of its own.
TEST(TextBlockSerialTest, BlocksMadeOnSeveralThreadsHaveDistinctSerialNumbers)
{
    constexpr int kThreads = 4;
    constexpr int kBlocksEach = 20000;
    std::vector<std::vector<int32_t>> serials(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&serials, t] {
            for (int i = 0; i < kBlocksEach; ++i) serials[size_t(t)].push_back(TWPRTFDataBlock(nullptr).SerialNr);
        });
    for (std::thread& thread : threads) thread.join();
    std::vector<int32_t> all;
    for (const auto& some : serials) all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(kThreads * kBlocksEach));
}

TEST_F(TextBlockTest, OddAndEvenHeadersOnly)
{
    doc.AddBlock(wpIsHeader, wpraOnOddPages)->SetName("odd");
    doc.AddBlock(wpIsHeader, wpraOnEvenPages)->SetName("even");
    std::vector<TWPRTFDataBlock*> blocks = doc.Blocks();
    EXPECT_EQ(FindHeaderFooterForPage(blocks, 0, wpIsHeader, false, 0)->Name(), "odd");
    EXPECT_EQ(FindHeaderFooterForPage(blocks, 1, wpIsHeader, false, 0)->Name(), "even");
    EXPECT_EQ(FindHeaderFooterForPage(blocks, 2, wpIsHeader, true, 0)->Name(), "odd");
}

}  // namespace
}  // namespace ov
