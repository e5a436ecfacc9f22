// Tests of the reader of inherited attributes: for every paragraph of a tree with styles, a
// default style, tables, groups and deep nesting it gives what GetAttr gives.
#include "engine/model/inherited_attrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/style_collection.h"
#include "model_test_support.h"

namespace ov {
namespace {

constexpr int32_t kIds[] = {WPAT::IndentLeft,  WPAT::IndentFirst, WPAT::SpaceAfter, WPAT::LineHeight,
                            WPAT::PaddingLeft, WPAT::Alignment,   WPAT::ShadingType};

class InheritedAttrsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        block.dontInheritCellAttr = GetParam();
        TWPRTFStyleElement* body = props.ParStyles().AddStyle("Treść", kUsedByAll);
        body->TextStyle().SetAttr(WPAT::IndentLeft, 100);
        body->TextStyle().SetAttr(WPAT::PaddingLeft, 7);
        body->TextStyle().SetAttr(WPAT::Alignment, 2);
        TWPRTFStyleElement* quote = props.ParStyles().AddStyle("Cytat", kUsedByAll);
        quote->TextStyle().SetBaseStyle(&body->TextStyle());
        quote->TextStyle().SetAttr(WPAT::SpaceAfter, 240);
        block.defaultStyle = body->ID();
        quoteStyle = quote->ID();
    }

    // Reads every id of every paragraph with one reader: in tree order, as a layout run does,
    // then backwards and jumping about, as a run does that goes back (a row laid out again, the
    // header rows repeated on a new page).
    void ExpectSameAsGetAttr()
    {
        std::vector<TParagraph*> pars;
        block.ForEach([&](TParagraph& p) { pars.push_back(&p); });
        ASSERT_GT(pars.size(), 60u);
        std::vector<TParagraph*> backwards(pars.rbegin(), pars.rend()), jumping;
        for (size_t i = 0; i < pars.size(); ++i) jumping.push_back(pars[i * 37 % pars.size()]);
        for (const auto* order : {&pars, &backwards, &jumping}) {
            TWPInheritedAttrs reader {kIds[0], kIds[1], kIds[2], kIds[3], kIds[4], kIds[5], kIds[6]};
            for (TParagraph* p : *order) {
                const size_t at = size_t(std::find(pars.begin(), pars.end(), p) - pars.begin());
                for (size_t i = 0; i < std::size(kIds); ++i) {
                    int32_t expected = -1, got = -1;
                    const bool has = p->GetAttr(kIds[i], expected);
                    ASSERT_EQ(reader.Get(*p, i, got), has) << "paragraph " << at << " id " << kIds[i];
                    if (has) {
                        EXPECT_EQ(got, expected) << "paragraph " << at << " id " << kIds[i];
                    }
                }
                bool inCell = false;
                for (const TParagraph* a = p; a; a = a->Parent()) inCell = inCell || a->IsCell();
                EXPECT_EQ(reader.InCell(*p), inCell) << "paragraph " << at;
            }
        }
    }

    TWPRTFProps props;
    test::TestBlock block {&props};
    int32_t quoteStyle = 0;
};

TEST_P(InheritedAttrsTest, EveryParagraphReadsWhatGetAttrReads)
{
    TParagraph* top = block.Add();
    top->SetAttr(WPAT::IndentFirst, -50);
    top->SetAttr(WPAT::LineHeight, 120);
    top->SetAttr(WPAT::BGColor, 3);  // own shading colours stop the shading type
    // A chain of nested containers, some styled, some with attributes of their own.
    TParagraph* p = top;
    for (int level = 0; level < 40; ++level) {
        p = p->AppendChild(nullptr);
        if (level % 7 == 3) p->SetStyleID(quoteStyle);
        if (level % 11 == 5) p->SetAttr(WPAT::IndentLeft, 10 * level);
        if (level == 20) p->SetAttr(WPAT::ShadingType, 4);
        if (level % 5 == 0) p->AppendChild(nullptr)->SetAttr(WPAT::SpaceAfter, level);
    }
    // Siblings below the deepest one, read one after another.
    for (int i = 0; i < 5; ++i) p->AppendChild(nullptr);
    // A table in the chain: row, cells (which stop the paragraph ids) and text in them.
    TParagraph* table = p->AppendChild(nullptr);
    table->SetParagraphType(wpptTable);
    table->SetAttr(WPAT::Alignment, 1);
    TParagraph* row = table->AppendChild(nullptr);
    row->SetParagraphType(wpptRow);
    for (int c = 0; c < 3; ++c) {
        TParagraph* cell = row->AppendChild(nullptr);
        cell->SetOwnState(wpps::IsCell, true);
        if (c == 1) cell->SetAttr(WPAT::PaddingLeft, 30);
        if (c == 2) cell->SetStyleID(quoteStyle);
        for (int k = 0; k < 3; ++k) cell->AppendChild(nullptr)->SetAttr(WPAT::SpaceAfter, c * 10 + k);
    }
    // A group stops every id.
    TParagraph* group = p->AppendChild(nullptr);
    group->SetParagraphType(wpptGroup);
    group->AppendChild(nullptr);
    // More top-level paragraphs, one styled.
    block.Add()->SetStyleID(quoteStyle);
    block.Add()->AppendChild(nullptr);
    ExpectSameAsGetAttr();
}

TEST_P(InheritedAttrsTest, WithoutADefaultStyleNothingFallsBack)
{
    block.defaultStyle = 0;
    TParagraph* p = block.Add();
    for (int level = 0; level < 70; ++level) {
        p = p->AppendChild(nullptr);
        if (level == 30) p->SetStyleID(quoteStyle);
    }
    ExpectSameAsGetAttr();
}

INSTANTIATE_TEST_SUITE_P(CellsInheritOrNot, InheritedAttrsTest, ::testing::Bool());

}  // namespace
}  // namespace ov
