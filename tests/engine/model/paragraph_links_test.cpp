// Tests of what a paragraph reaches without a field of its own: its properties through its
// owner, and its position among siblings through the owner's remembered lists.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "model_test_support.h"

namespace ov {
namespace {

TEST(ParagraphLinksTest, PropertiesFollowTheOwnerUnlessTheParagraphHasOthers)
{
    TWPRTFProps props, other;
    test::TestBlock block(&props);
    struct Case {
        IWPParagraphOwner* owner;
        TWPRTFProps* props;
    };
    const Case cases[] = {{&block, &props}, {&block, &other}, {&block, nullptr}, {nullptr, &other}, {nullptr, nullptr}};
    // The name's record, which then holds the links too, made before the links are set or after.
    for (const bool nameFirst : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "owner " << (c.owner != nullptr) << " props " << c.props << " name first "
                                            << nameFirst);
            TParagraph par(nullptr, nullptr);
            if (nameFirst) par.SetName("kept");
            par.SetOwnerRecursive(c.owner, c.props);
            if (!nameFirst) par.SetName("kept");
            EXPECT_EQ(par.Owner(), c.owner);
            EXPECT_EQ(par.RTFProps(), c.props);
            // Moving on forgets the properties held apart, and a name shares their record.
            par.SetOwnerRecursive(&block, &props);
            EXPECT_EQ(par.Owner(), &block);
            EXPECT_EQ(par.RTFProps(), &props);
            EXPECT_EQ(par.Name(), "kept");
            // And back again, the record kept.
            par.SetOwnerRecursive(c.owner, c.props);
            EXPECT_EQ(par.Owner(), c.owner);
            EXPECT_EQ(par.RTFProps(), c.props);
            EXPECT_EQ(par.Name(), "kept");
            // Emptying the record leaves the links as they are.
            par.SetName("");
            par.ClearTabs();
            EXPECT_EQ(par.Owner(), c.owner);
            EXPECT_EQ(par.RTFProps(), c.props);
            EXPECT_EQ(par.Name(), "");
        }
    TWPTextStyle style(&other);
    EXPECT_EQ(style.RTFProps(), &other);
    EXPECT_EQ(style.Owner(), nullptr);
    style.SetName("named");
    EXPECT_EQ(style.RTFProps(), &other);
    EXPECT_EQ(style.Owner(), nullptr);
    EXPECT_EQ(style.Name(), "named");
}

// More sibling lists than the owner remembers, asked in a random order, answer as a walk
// does; a change of the tree is seen at once.
TEST(ParagraphLinksTest, SiblingIndexesOfManyListsMatchAWalk)
{
    TWPRTFProps props;
    test::TestBlock block(&props);
    std::vector<TParagraph*> all;
    for (int top = 0; top < 5; ++top) {
        TParagraph* t = block.Add();
        all.push_back(t);
        for (int row = 0; row < 6; ++row) {
            TParagraph* r = t->AppendChild(nullptr);
            all.push_back(r);
            for (int cell = 0; cell < 1 + (row + top) % 4; ++cell) all.push_back(r->AppendChild(nullptr));
        }
    }
    auto walked = [](const TParagraph* p) {
        int32_t n = 0;
        for (const TParagraph* q = p->Prev(); q; q = q->Prev()) ++n;
        return n;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 400; ++i) {
            const TParagraph* p = all[random() % all.size()];
            ASSERT_EQ(p->SiblingIndex(), walked(p)) << "round " << round << " step " << i;
        }
        // Unlinking one paragraph moves those after it.
        TParagraph* gone = all[1 + random() % (all.size() - 1)];
        std::erase_if(all, [&](TParagraph* p) { return p == gone || gone->IsAncestorOf(p); });
        gone->DeleteParagraph();
    }
}

// The side records grow one into another in any order (place, text, layout) and keep what was
// written into them; a paragraph given back its text keeps where the layout placed it and how
// wide it made it.
TEST(ParagraphLinksTest, SideRecordsKeepTheirValuesAsTheyGrow)
{
    TWPRTFProps props;
    test::TestBlock block(&props);
    enum Step { kPlace, kText, kLayout, kDropText };
    const std::vector<std::vector<Step>> orders = {
        {kPlace, kText, kLayout, kDropText}, {kText, kPlace, kLayout, kDropText}, {kText, kLayout, kPlace, kDropText},
        {kLayout, kText, kPlace, kDropText}, {kPlace, kLayout, kText, kDropText}, {kText, kDropText, kPlace, kLayout},
        {kPlace, kText, kDropText, kLayout}};
    for (const auto& order : orders) {
        TParagraph* par = block.Add();
        bool placed = false, text = false, laidOut = false;
        for (Step step : order) {
            switch (step) {
            case kPlace:
                par->SetTextOffset(17);
                par->SetLineAnchor(3);
                par->SetDefaultExtent(120);
                par->SetDefaultAscent(90);
                par->SetWidth(250);
                placed = true;
                break;
            case kText:
                par->AppendText(u"Zażółć", 5);
                text = true;
                break;
            case kLayout:
                par->SetFirstPage(4);
                par->MutableLines().push_back(TWPLineRecord {0, 6, 4, 100, 12, 1});
                laidOut = true;
                break;
            case kDropText:
                par->ClearText(false);
                par->TrimCapacity();
                text = false;
                break;
            }
            SCOPED_TRACE(testing::Message() << "order starting " << order[0] << ", step " << step);
            EXPECT_EQ(par->TextOffset(), placed ? 17 : 0);
            EXPECT_EQ(par->LineAnchor(), placed ? 3 : 0);
            EXPECT_EQ(par->DefaultExtent(), placed ? 120 : 0);
            EXPECT_EQ(par->DefaultAscent(), placed ? 90 : 0);
            EXPECT_EQ(par->Width(), placed ? 250 : 0);
            EXPECT_EQ(par->Text(), text ? u"Zażółć" : u"");
            EXPECT_EQ(par->CharAttrAt(2), text ? 5u : 0u);
            EXPECT_EQ(par->FirstPage(), laidOut ? 4 : 0);
            EXPECT_EQ(par->LineCount(), laidOut ? 1 : 0);
        }
    }
}

// A paragraph of one character holds it, and its attribute word, in its link instead of a text
// record: from its first character on, or once trimmed. Every operation on it must give what it
// gives on a twin that keeps its record; a view of the text taken before the first layout write
// stays good after it.
TEST(ParagraphLinksTest, AOneCharacterParagraphBehavesAsOneWithATextRecord)
{
    TWPRTFProps props;
    test::TestBlock block(&props);
    using Operation = std::function<void(TParagraph&, TParagraph&)>;
    struct Case {
        const char* name;
        Operation run;
    };
    const Case cases[] = {
        {"nothing", [](TParagraph&, TParagraph&) {}},
        {"word set", [](TParagraph& p, TParagraph&) { p.SetCharAttrAt(0, 7); }},
        {"word cleared", [](TParagraph& p, TParagraph&) { p.SetCharAttrAt(0, 0); }},
        {"word past the end", [](TParagraph& p, TParagraph&) { p.SetCharAttrAt(1, 7); }},
        {"character replaced", [](TParagraph& p, TParagraph&) { p.SetCharAt(0, u'Q'); }},
        {"text appended", [](TParagraph& p, TParagraph&) { p.AppendText(u"yz", 0); }},
        {"text appended with a word", [](TParagraph& p, TParagraph&) { p.AppendText(u"y", 9); }},
        {"text inserted", [](TParagraph& p, TParagraph&) { p.InsertText(0, u"ab", 3); }},
        {"character appended", [](TParagraph& p, TParagraph&) { p.AppendChar(u'q', 0); }},
        {"text set", [](TParagraph& p, TParagraph&) { p.SetText(u"new"); }},
        {"text cleared", [](TParagraph& p, TParagraph&) { p.ClearText(false); }},
        {"attributes cleared", [](TParagraph& p, TParagraph&) { p.ClearCharAttributes(false); }},
        {"marked character deleted",
         [](TParagraph& p, TParagraph&) {
             p.SetCharAttrAt(0, kCharDeleted | 5);
             p.DeleteMarkedChars();
         }},
        {"placed", [](TParagraph& p, TParagraph&) { p.SetWidth(250); }},
        {"laid out",
         [](TParagraph& p, TParagraph&) {
             p.MutableLines().push_back(TWPLineRecord {0, 1, 4, 100, 12, 1});
         }},
        {"copied over another", [](TParagraph& p, TParagraph& other) { other.AssignParagraph(p, true); }},
        {"another copied over it", [](TParagraph& p, TParagraph& other) { p.AssignParagraph(other, true); }},
        {"appended to another", [](TParagraph& p, TParagraph& other) { other.AppendParagraphContent(p); }},
        {"another appended to it", [](TParagraph& p, TParagraph& other) { p.AppendParagraphContent(other); }},
    };
    // With room reserved first the character goes into a text record.
    auto fill = [](TParagraph& par, TParagraph& other, uint32_t word, bool reserve) {
        if (reserve) par.EnsureCapacity(4);
        par.AppendText(u"x", word);
        other.AppendText(u"ok", 11);
    };
    for (const bool trimmed : {false, true})
        for (const uint32_t word : {0u, 0x123456u})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", word " << word << ", trimmed " << trimmed);
                TParagraph* folded = block.Add();
                TParagraph* foldedOther = block.Add();
                TParagraph* kept = block.Add();
                TParagraph* keptOther = block.Add();
                fill(*folded, *foldedOther, word, trimmed);
                fill(*kept, *keptOther, word, true);
                if (trimmed) folded->TrimCapacity();
                ASSERT_EQ(folded->Capacity(), 0) << "the character is held in the link";
                ASSERT_NE(kept->Capacity(), 0);
                const std::u16string_view before = folded->Text();
                c.run(*folded, *foldedOther);
                c.run(*kept, *keptOther);
                for (auto [a, b] : {std::pair {folded, kept}, std::pair {foldedOther, keptOther}}) {
                    EXPECT_EQ(a->Text(), b->Text());
                    EXPECT_EQ(a->CharCount(), b->CharCount());
                    EXPECT_EQ(a->CharAttrWords(), b->CharAttrWords());
                    EXPECT_EQ(a->HasCharAttrArray(), b->HasCharAttrArray());
                    for (int32_t i = -1; i <= b->CharCount(); ++i) {
                        EXPECT_EQ(a->CharAttrAt(i), b->CharAttrAt(i)) << "at " << i;
                        EXPECT_EQ(a->CharAttrRunEnd(i), b->CharAttrRunEnd(i)) << "at " << i;
                    }
                    EXPECT_EQ(a->Width(), b->Width());
                    EXPECT_EQ(a->LineCount(), b->LineCount());
                    EXPECT_NO_THROW(a->Check());
                }
                if (folded->Text() == u"x") { EXPECT_EQ(before, u"x") << "a view of the text outlives a layout write"; }
            }
}

}  // namespace
}  // namespace ov
