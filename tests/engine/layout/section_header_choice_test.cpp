// Which header and footer each page of a document of several sections gets, and that the choice
// follows blocks added, removed, moved to another section or given another range or kind after
// a first layout, when the document is laid out again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/model/section_blocks.h"
#include "engine/model/data_collection.h"
#include "engine/model/section_props.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// Six pages of one paragraph each: pages 1-2 in section 0, 3-4 in section 1, 5-6 in section 2,
// which starts new headers and footers (no fallback to the document's own).
class SectionHeaderChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i) {
            TParagraph* p = d.Par(u"x");
            if (i > 0) p->IncludeState(wpps::PageBreak);
            p->SectionID = i / 2;
            if (i == 2 || i == 4) p->IncludeState(wpps::NewSection);
        }
        d.doc->GetSectionProps(1);
        d.doc->GetSectionProps(2)->SetLocalFlags(wpsecNewHeaders);
    }
    TWPRTFDataBlock* Add(const char* name, TWPPagePropertyKind kind, TWPPagePropertyRange range, int32_t section)
    {
        TWPRTFDataBlock* b = d.doc->AddBlock(kind, range, name);
        b->UsedForSectionID = section;
        b->GetFirstPar()->AppendText(u"h", 0);
        return b;
    }
    // The name of the block of the kind placed on each page ("-" for none), after a layout.
    std::vector<std::string> Placed(TWPPagePropertyKind kind)
    {
        d.Layout();
        std::vector<std::string> names;
        for (int32_t i = 0; i < d.PageCount(); ++i) {
            std::string name = "-";
            const TWPVirtPage& page = d.Page(i);
            for (int32_t k = 0; k < page.PlacementCount; ++k)
                if (page.Placements[size_t(k)].Block->Kind() == kind) name = page.Placements[size_t(k)].Block->Name();
            names.push_back(name);
        }
        return names;
    }

    LayoutDoc d;
};

using Names = std::vector<std::string>;

TEST_F(SectionHeaderChoiceTest, EveryPageGetsItsSectionsChoiceAndEveryChangeShowsInTheNextLayout)
{
    Add("H0 all", wpIsHeader, wpraOnAllPages, 0);
    TWPRTFDataBlock* h0first = Add("H0 first", wpIsHeader, wpraOnFirstPage, 0);
    TWPRTFDataBlock* f0odd = Add("F0 odd", wpIsFooter, wpraOnOddPages, 0);
    TWPRTFDataBlock* h1even = Add("H1 even", wpIsHeader, wpraOnEvenPages, 1);
    TWPRTFDataBlock* f2last = Add("F2 last", wpIsFooter, wpraOnLastPage, 2);
    struct Step {
        const char* what;
        std::function<void()> change;
        Names headers, footers;
    };
    const Step steps[] = {
        // Section 1 falls back to the document's blocks on its odd page; section 2 never does,
        // and its last-page footer shows once the page count is known.
        {"first layout", [] { }, {"H0 first", "H0 all", "H0 all", "H1 even", "-", "-"},
         {"F0 odd", "-", "F0 odd", "-", "-", "F2 last"}},
        {"the even header moves to section 2", [&] { h1even->UsedForSectionID = 2; },
         {"H0 first", "H0 all", "H0 all", "H0 all", "-", "H1 even"}, {"F0 odd", "-", "F0 odd", "-", "-", "F2 last"}},
        {"section 1 gets a header for all pages",
         [&] { Add("H1 all", wpIsHeader, wpraOnAllPages, 1); },
         {"H0 first", "H0 all", "H1 all", "H1 all", "-", "H1 even"}, {"F0 odd", "-", "F0 odd", "-", "-", "F2 last"}},
        {"the first-page header is removed", [&] { d.doc->DeleteBlock(*h0first); },
         {"H0 all", "H0 all", "H1 all", "H1 all", "-", "H1 even"}, {"F0 odd", "-", "F0 odd", "-", "-", "F2 last"}},
        {"the odd footer is for even pages", [&] { f0odd->Range = wpraOnEvenPages; },
         {"H0 all", "H0 all", "H1 all", "H1 all", "-", "H1 even"}, {"-", "F0 odd", "-", "F0 odd", "-", "F2 last"}},
        {"the last-page footer becomes a header", [&] { f2last->SetKind(wpIsHeader); },
         {"H0 all", "H0 all", "H1 all", "H1 all", "-", "F2 last"}, {"-", "F0 odd", "-", "F0 odd", "-", "-"}},
        {"the header of section 1 is renamed", [&] { d.doc->FindBlockByName("H1 all")->SetName("H1 renamed"); },
         {"H0 all", "H0 all", "H1 renamed", "H1 renamed", "-", "F2 last"}, {"-", "F0 odd", "-", "F0 odd", "-", "-"}},
        {"section 2 keeps the document's blocks", [&] { d.doc->GetSectionProps(2)->SetLocalFlags(0); },
         {"H0 all", "H0 all", "H1 renamed", "H1 renamed", "H0 all", "F2 last"},
         {"-", "F0 odd", "-", "F0 odd", "-", "F0 odd"}},
        {"only the document's all-pages texts",
         [&] { d.doc->Layout.PrintHeaderFooter = wprUseOnlyALLPAGEStext; },
         {"H0 all", "H0 all", "H0 all", "H0 all", "H0 all", "H0 all"}, {"-", "-", "-", "-", "-", "-"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Placed(wpIsHeader), step.headers) << step.what;
        EXPECT_EQ(Placed(wpIsFooter), step.footers) << step.what;
    }
}

TEST_F(SectionHeaderChoiceTest, TitlePageAndFirstPageOfASection)
{
    // Section 1 starts on page 3, an odd page of the document, which its headers count by.
    Add("H1 first", wpIsHeader, wpraOnFirstPage, 1);
    Add("H1 odd", wpIsHeader, wpraOnOddPages, 1);
    Add("H0 later", wpIsHeader, wpraNotOnFirstPage, 0);
    Add("F0 not last", wpIsFooter, wpraNotOnLastPage, 0);
    EXPECT_EQ(Placed(wpIsHeader), (Names {"-", "H0 later", "H1 odd", "H0 later", "-", "-"}));
    EXPECT_EQ(Placed(wpIsFooter), (Names {"F0 not last", "F0 not last", "F0 not last", "F0 not last", "-", "-"}));
}

TEST_F(SectionHeaderChoiceTest, AHostsBlockIsTakenOnlyWhenTheDocumentHoldsIt)
{
    Add("H0 all", wpIsHeader, wpraOnAllPages, 0);
    TWPRTFDataBlock* other = Add("H other", wpIsHeader, wpraOnAllPages, 5);
    TWPRTFDataCollection foreign;
    TWPRTFDataBlock* stranger = foreign.AddBlock(wpIsHeader, wpraOnAllPages, "stranger");
    TWPRTFDataBlock* handed = nullptr;
    d.doc->OnGetSpecialText = [&](TParagraph*, int32_t, int32_t, TWPPagePropertyKind kind, bool&, bool& useThis,
                                  TWPRTFDataBlock*& block) {
        if (kind != wpIsHeader) return;
        useThis = true;
        block = handed;
    };
    handed = other;
    EXPECT_EQ(Placed(wpIsHeader), Names(6, "H other"));
    handed = stranger;  // another document's block: the page keeps its own choice
    EXPECT_EQ(Placed(wpIsHeader), (Names {"H0 all", "H0 all", "H0 all", "H0 all", "-", "-"}));
    d.doc->DeleteBlock(*other);
    handed = Add("H new", wpIsHeader, wpraOnAllPages, 7);
    EXPECT_EQ(Placed(wpIsHeader), Names(6, "H new"));
    handed = nullptr;  // taken: no header at all
    EXPECT_EQ(Placed(wpIsHeader), Names(6, "-"));
}

// The groups are in document order within a section also when the sections of the blocks come
// out of order, and are made anew after any change of a block.
TEST(SectionBlocksTest, GroupsInDocumentOrderAndNewGroupsAfterEveryChange)
{
    LayoutDoc d;
    TWPRTFDataCollection& doc = *d.doc;
    auto add = [&](int32_t section) {
        TWPRTFDataBlock* b = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
        b->UsedForSectionID = section;
        return b;
    };
    TWPRTFDataBlock* a3 = add(3);
    TWPRTFDataBlock* b1 = add(1);
    TWPRTFDataBlock* c3 = add(3);
    TWPRTFDataBlock* d1 = add(1);
    using Group = std::vector<TWPRTFDataBlock*>;
    auto group = [&](int32_t section) {
        const auto span = SectionBlocksOf(doc)->OfSection(section);
        return Group(span.begin(), span.end());
    };
    EXPECT_EQ(group(3), (Group {a3, c3}));
    EXPECT_EQ(group(1), (Group {b1, d1}));
    EXPECT_EQ(group(0), (Group {d.body}));
    EXPECT_EQ(group(2), Group {});
    const auto before = SectionBlocksOf(doc);
    EXPECT_EQ(SectionBlocksOf(doc), before);  // nothing changed: the same groups
    EXPECT_TRUE(before->Holds(c3));
    EXPECT_FALSE(before->Holds(nullptr));
    EXPECT_FALSE(before->HasLastPageHeaderFooter());
    c3->UsedForSectionID = 1;
    EXPECT_EQ(group(1), (Group {b1, c3, d1}));
    EXPECT_EQ(group(3), (Group {a3}));
    b1->Range = wpraNotOnLastPage;
    EXPECT_TRUE(SectionBlocksOf(doc)->HasLastPageHeaderFooter());
    doc.DeleteBlock(*a3);
    EXPECT_EQ(group(3), Group {});
    EXPECT_FALSE(SectionBlocksOf(doc)->Holds(a3));
    // The groups handed out stay whole while they are held.
    EXPECT_EQ(before->OfSection(3).size(), 2u);
    // Another document's groups are its own.
    TWPRTFDataCollection other;
    EXPECT_EQ(SectionBlocksOf(other)->OfSection(1).size(), 0u);
    EXPECT_EQ(group(1), (Group {b1, c3, d1}));
}

}  // namespace
}  // namespace ov
