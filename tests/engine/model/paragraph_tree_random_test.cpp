// Random sequences of tree operations (fixed seeds): every operation either succeeds or is
// refused, and after each one the tree holds its invariants and every walk ends.
#include <gtest/gtest.h>

#include <random>

#include "engine/model/paragraph.h"
#include "model_test_support.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// Every node in tree order with its depth: equal signatures mean an unchanged structure.
std::vector<std::pair<TParagraph*, int>> Signature(TParagraph* first)
{
    std::vector<std::pair<TParagraph*, int>> sig;
    for (TParagraph* p = first; p; p = p->NextInTree()) {
        int depth = 0;
        for (TParagraph* q = p->Parent(); q; q = q->Parent()) ++depth;
        sig.emplace_back(p, depth);
    }
    return sig;
}

std::vector<TParagraph*> AllInTree(TParagraph* first)
{
    std::vector<TParagraph*> all;
    for (TParagraph* p = first; p; p = p->NextInTree()) all.push_back(p);
    return all;
}

TEST(ParagraphTreeRandom, InvariantsHoldAfterEveryOperation)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        TWPRTFProps props;
        test::TestBlock block(&props);
        block.Add();
        std::mt19937 rng(seed);
        int refused = 0;
        for (int step = 0; step < 400; ++step) {
            std::vector<TParagraph*> all = AllInTree(block.FirstPar());
            ASSERT_FALSE(all.empty());
            TParagraph* a = all[rng() % all.size()];
            TParagraph* b = all[rng() % all.size()];
            auto before = Signature(block.FirstPar());
            try {
                switch (rng() % 9) {
                case 0:
                    // A new paragraph after a, checked as a moved one or linked as a new one.
                    if (rng() % 2)
                        a->InsertNextPar(new TParagraph(&block, &props));
                    else
                        a->InsertNewNextPar();
                    break;
                case 1:
                    a->AppendChild(nullptr);
                    break;
                case 2:
                    a->InsertNextPar(b);
                    break;
                case 3:
                    a->InsertPrevPar(b);
                    break;
                case 4:
                    a->AppendChild(b);
                    break;
                case 5:
                    a->InsertFirstChild(b);
                    break;
                case 6:
                    if (a->Parent() || a->Next() || a->Prev()) a->DeleteParagraph();  // keep one node
                    break;
                case 7:
                    // b and its following siblings leave their parent and come back in front.
                    if (TParagraph* parent = b->Parent()) parent->InsertFirstChild(b->DetachChain());
                    break;
                case 8:
                    // A last child moves after a (into a when a is a cell).
                    if (b->Parent() && !b->Next()) {
                        if (rng() % 2) a->SetOwnState(wpps::IsCell, true);
                        TParagraph* chain = b;
                        a->InsertParChain(chain);
                    }
                    break;
                }
            } catch (const Exception&) {
                ++refused;  // a cycle was refused: nothing has changed
                ASSERT_EQ(Signature(block.FirstPar()), before) << "seed " << seed;
            }
            for (TParagraph* p = block.FirstPar(); p; p = p->Next()) ASSERT_NO_THROW(p->Check()) << "seed " << seed;
            ASSERT_LE(AllInTree(block.FirstPar()).size(), size_t(step) + 2);
            std::vector<TParagraph*> now = AllInTree(block.FirstPar());
            // Last first: a paragraph new to its list, asked first, would number the list anew.
            for (auto it = now.rbegin(); it != now.rend(); ++it) {
                TParagraph* p = *it;
                int32_t depth = 0;
                for (TParagraph* q = p; q; q = q->Parent()) ASSERT_LT(++depth, 1000);
                // The last child, found without a walk, is where the walk ends.
                TParagraph* last = p->FirstChild();
                while (last && last->Next()) last = last->Next();
                ASSERT_EQ(p->LastChild(), last) << "seed " << seed << " step " << step;
                if (p->FirstChild()) {
                    ASSERT_EQ(p->FirstChild()->Prev(), nullptr);
                }
                // The remembered position among siblings (taken after the previous operation)
                // follows every change of the tree.
                int32_t before = 0;
                for (TParagraph* q = p->Prev(); q; q = q->Prev()) ++before;
                ASSERT_EQ(p->SiblingIndex(), before) << "seed " << seed << " step " << step;
            }
        }
        EXPECT_GT(refused, 0) << "seed " << seed;  // the sequences do try to close loops
    }
}

// Copies of random trees are trees of their own: each list of children knows its last child.
TEST(ParagraphTreeRandom, CopiesHoldTheInvariants)
{
    for (uint32_t seed : {11u, 12u, 13u}) {
        TWPRTFProps props;
        test::TestBlock block(&props);
        block.Add();
        std::mt19937 rng(seed);
        for (int step = 0; step < 120; ++step) {
            std::vector<TParagraph*> all = AllInTree(block.FirstPar());
            TParagraph* a = all[rng() % all.size()];
            if (rng() % 3)
                a->AppendChild(nullptr);
            else
                a->InsertNextPar(new TParagraph(&block, &props));
        }
        TParagraph* top = block.FirstPar();
        while (top->Next() && !top->HasChildren()) top = top->Next();
        ASSERT_TRUE(top->HasChildren());
        const size_t nodes = AllInTree(top).size() - AllInTree(top->NextAfterChildren()).size();
        TParagraph* copy = top->CreateCopy(false, true);
        ASSERT_EQ(copy->Prev(), top);
        TParagraphChainPtr alone(top->CopyToBlock(&block, &props));
        for (TParagraph* root : {copy, alone.get()}) {
            ASSERT_NO_THROW(root->Check()) << "seed " << seed;
            size_t count = 0;
            for (TParagraph* p = root; p && p != root->NextAfterChildren(); p = p->NextInTree()) {
                ++count;
                TParagraph* last = p->FirstChild();
                while (last && last->Next()) last = last->Next();
                ASSERT_EQ(p->LastChild(), last) << "seed " << seed;
                if (last) {
                    ASSERT_EQ(p->FirstChild()->Prev(), nullptr);
                }
            }
            EXPECT_EQ(count, nodes) << "seed " << seed;
        }
        // The copy, appended to and cut, stays consistent.
        copy->AppendChild(nullptr);
        if (TParagraph* second = copy->FirstChild()->Next()) TParagraphChainPtr cut(second->DetachChain());
        ASSERT_EQ(copy->LastChild(), copy->FirstChild());
        ASSERT_NO_THROW(copy->Check());
    }
}

}  // namespace
}  // namespace ov
