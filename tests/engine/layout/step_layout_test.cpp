// Layout in steps: a long body laid out first as far as a screen needs and then further in
// steps ends with the pages a full layout gives, keeps only final pages on the way, and lays
// out up to a page or a position before any question about it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/engine_tables.h"
#include "engine/model/number_styles.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

// About forty pages with what carries from page to page: a numbered list, keep-with-next
// chains, forced breaks and paragraphs longer than a page.
std::vector<TParagraph*> FillVaried(LayoutDoc& d)
{
    const int32_t list = d.doc->Props()->NumberStyles().FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".");
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 400; ++i) {
        TParagraph* p = d.Par(Words(3 + (i * 7) % 40, i % 2 ? u"tekst" : u"akapit"));
        if (i % 11 < 4) p->SetAttr(WPAT::NumberStyle, list);
        if (i % 17 == 3 || i % 17 == 4) p->SetAttr(WPAT::ParKeepN, 1);
        if (i % 97 == 50) p->IncludeState(wpps::PageBreak);
        if (i % 131 == 70) p->AppendText(Words(600, u"długi"), 0);
        pars.push_back(p);
    }
    return pars;
}

std::vector<std::string> PageDumps(LayoutDoc& d)
{
    std::vector<std::string> out;
    for (auto& page : d.Pages().Pages) out.push_back(DumpPage(*page));
    return out;
}

void StartInSteps(LayoutDoc& d)
{
    d.engine->SetActiveText(d.body);
    d.engine->StepLayoutFromChars = 1;
    d.engine->ReformatAllFirstPages(true, false, 0);
}

TEST(StepLayoutTest, StepsToTheEndGiveThePagesOfAFullLayout)
{
    LayoutDoc full;
    const std::vector<TParagraph*> fullPars = FillVaried(full);
    full.Layout();
    const std::vector<std::string> expected = PageDumps(full);
    ASSERT_GT(expected.size(), 20u);
    for (const int32_t step : {1, 3, 8, 25}) {
        LayoutDoc d;
        const std::vector<TParagraph*> pars = FillVaried(d);
        StartInSteps(d);
        ASSERT_TRUE(d.engine->LayoutUnfinished());
        EXPECT_LT(d.Pages().Pages.size(), 6u) << "step " << step;
        int32_t steps = 0;
        while (!d.engine->ContinueLayout(step)) {
            // Every page kept on the way is already the page of the full layout.
            const std::vector<std::string> now = PageDumps(d);
            ASSERT_LE(now.size(), expected.size());
            for (size_t i = 0; i < now.size(); ++i) ASSERT_EQ(now[i], expected[i]) << "page " << i << " step " << step;
            ASSERT_LT(++steps, 1000);
        }
        EXPECT_FALSE(d.engine->LayoutUnfinished());
        EXPECT_EQ(PageDumps(d), expected) << "step " << step;
        EXPECT_EQ(DumpBlockPages(*d.body), DumpBlockPages(*full.body));
        for (size_t i = 0; i < pars.size(); ++i) EXPECT_EQ(pars[i]->NumberValue(), fullPars[i]->NumberValue()) << i << " step " << step << " page " << pars[i]->GetPageIndexOfLine(0) << " first " << (d.Page(pars[i]->GetPageIndexOfLine(0)).FirstParagraph == pars[i]);
        EXPECT_EQ(d.body->PageCount(), int32_t(expected.size()));
    }
}

TEST(StepLayoutTest, EditsAndQuestionsWhileUnfinished)
{
    LayoutDoc d;
    const std::vector<TParagraph*> pars = FillVaried(d);
    StartInSteps(d);
    d.engine->ContinueLayout(4);
    ASSERT_TRUE(d.engine->LayoutUnfinished());
    const size_t laid = d.Pages().Pages.size();

    // An edit inside the laid-out pages takes a partial run and stays unfinished.
    pars[10]->InsertText(2, Words(40, u"nowe"), 0);
    const int32_t page = pars[10]->GetPageIndexOfLine(0);
    d.body->Reformat(std::max(0, page - 1), page + 1);
    EXPECT_TRUE(d.engine->LayoutUnfinished());
    EXPECT_GE(d.Pages().Pages.size(), laid - 1);

    // A page far on is laid out when asked for; a position at the end lays out all.
    d.engine->EnsurePageLaidOut(20);
    EXPECT_GT(d.Pages().Pages.size(), 20u);
    d.engine->BuildPageTable();
    const int32_t lastPage = d.engine->FindPageOfPosition(pars.back(), 0);
    EXPECT_FALSE(d.engine->LayoutUnfinished());
    EXPECT_EQ(lastPage, d.engine->DisplayedPageCount() - 1);

    // A full reformat while unfinished lays out as many pages again and goes on from there.
    pars[200]->InsertText(0, u"x", 0);
    const std::string done = DumpBlockPages(*d.body);
    d.engine->ReformatAll(false, false);
    const std::string fullAfterEdit = DumpBlockPages(*d.body);
    EXPECT_NE(done, fullAfterEdit);
    StartInSteps(d);
    pars[0]->InsertText(0, u"y", 0);
    d.engine->ReformatAll(false, false);
    EXPECT_TRUE(d.engine->LayoutUnfinished());
    d.engine->FinishLayout();
    const std::string stepped = DumpBlockPages(*d.body);
    d.engine->StepLayoutFromChars = 0;
    d.engine->ReformatAll(false, false);
    EXPECT_EQ(stepped, DumpBlockPages(*d.body));
}

// A table of many pages at the end of the body, whose cells hold paragraphs as those of RTF and
// HTML files do: its rows past the first step's pages are laid out with their text, and the
// layout is not finished before the table is.
TEST(StepLayoutTest, ATableLongerThanAStepIsLaidOutWithItsText)
{
    // Returns the last cell's last paragraph.
    auto fill = [](LayoutDoc& d) {
        TParagraph* last = nullptr;
        for (int i = 0; i < 5; ++i) d.Par(Words(60, u"przed"));
        test::Table t = test::MakeTable(d, 300, 2);
        for (auto& row : t.cells)
            for (TParagraph* cell : row) {
                EXPECT_TRUE(cell->DeleteChars(0, 1));
                cell->SetAttr(WPAT::COLWIDTH, 4320);
                for (int k = 0; k < 2; ++k) {
                    auto* par = new TParagraph(d.body, d.doc->Props());
                    par->AppendText(Words(12 + k * 9, u"komórka"), 0);
                    cell->AppendChild(par);
                    last = par;
                }
            }
        return last;
    };
    LayoutDoc full;
    TParagraph* lastCellPar = fill(full);
    full.Layout();
    const std::vector<std::string> expected = PageDumps(full);
    ASSERT_GE(lastCellPar->GetPageIndexOfLine(0), 5);  // well beyond the first step's pages
    LayoutDoc d;
    fill(d);
    StartInSteps(d);
    for (int steps = 0; !d.engine->ContinueLayout(3); ++steps) ASSERT_LT(steps, 1000);
    const std::vector<std::string> stepped = PageDumps(d);
    ASSERT_EQ(stepped.size(), expected.size());
    EXPECT_EQ(stepped, expected);
    EXPECT_EQ(d.body->PageCount(), int32_t(expected.size()));
}

TEST(StepLayoutTest, AShortBodyIsLaidOutAtOnce)
{
    LayoutDoc d;
    for (int i = 0; i < 100; ++i) d.Par(Words(30, u"tekst"));
    d.engine->SetActiveText(d.body);
    d.engine->ReformatAllFirstPages(true, false, 0);  // under the default threshold
    EXPECT_FALSE(d.engine->LayoutUnfinished());
    EXPECT_GT(d.Pages().Pages.size(), 5u);
}

}  // namespace
}  // namespace ov
