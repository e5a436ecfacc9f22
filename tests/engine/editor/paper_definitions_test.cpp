// The paper list: the ten sizes of the table, the printer's papers (a nameless entry of width 0
// skipped), locked items, matching within 13 twips and whether a size fits on a paper.
#include "engine/editor/paper_definitions.h"

#include <gtest/gtest.h>

#include "engine/editor/rtf_edit.h"
#include "engine/model/cursor_engine.h"
#include "tests/engine/editor/print_test_support.h"

namespace ov {
namespace {

TEST(PaperDefinitions, TheTableSizesWhenThePrinterIsNotAsked)
{
    test::PaperPrinterService printer;
    // The override holds the printer's address, so the printer is declared first and outlives it.
    test::PrinterOverride installed(&printer);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    TWPPaperDefinitionCollection& papers = ed->PaperList();
    EXPECT_EQ(papers.GetOwner(), ed.get());
    papers.LoadPaperSizes(false);
    struct Row {
        const char* name;
        // Code -1 marks a size without a number of its own and is shared by three rows. A4 is 21
        // cm wide: 21 × 566.929 = 11905.5, rounded to 11906.
        int32_t code, width, height;
    };
    // Centimetres × 566.929 and inches × 1440, rounded.
    const Row rows[] = {
        {"Custom", -1, 11906, 16441},
        {"Letter 8 1/2 x 11 in", 1, 12240, 15840},
        {"Legal 8 1/2 x 14 in", 5, 12240, 20160},
        {"Executive 7.25 x 10.5 in", 7, 10440, 15120},
        {"DIN A1 594 x 840 mm", -1, 33676, 47622},
        {"DIN A2 420 x 594 mm", -1, 23811, 33676},
        {"DIN A3 297 x 420 mm", 8, 16838, 23811},
        {"DIN A4 210 x 297 mm", 9, 11906, 16838},
        {"DIN A5 148 x 210 mm", 11, 8391, 11906},
        {"DIN A6 105 x 148 mm", 70, 5953, 8391},
    };
    // Stops the test on a wrong count, before the loop indexes ten items.
    ASSERT_EQ(papers.Count(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(papers[i].DisplayName, rows[i].name);
        EXPECT_EQ(papers[i].Name, "");
        EXPECT_EQ(papers[i].DEFCode, rows[i].code);
        EXPECT_EQ(papers[i].Width, rows[i].width);
        EXPECT_EQ(papers[i].Height, rows[i].height);
        EXPECT_FALSE(papers[i].Locked);
    }
    // The text is Name=DisplayName: Width X Height; table sizes have an empty Name, so it starts
    // with "=".
    EXPECT_EQ(papers[7].GetDisplayName(), "=DIN A4 210 x 297 mm: 11906 X 16838");
    EXPECT_EQ(papers.IndexOfCode(9), 7);
    EXPECT_EQ(papers.IndexOfCode(2), -1);
    // The papers with a number of their own are searched first: A4, not the custom size of the same width.
    EXPECT_EQ(papers.IndexOfSize(11906, 16838), 7);
    // Sizes with code -1 can still be found by their measurements.
    EXPECT_EQ(papers.IndexOfSize(11906, 16441), 0);

    // Asked again, the list is made anew, not doubled.
    papers.LoadPaperSizes(false);
    EXPECT_EQ(papers.Count(), 10);
}

TEST(PaperDefinitions, ThePrintersPapersInItsOrderAndAWidthOfZeroSkipped)
{
    test::PaperPrinterService printer;
    // The printer reports tenths of a millimetre: 2100 is 210 mm, which becomes 11906 twips. The
    // entry with code 0 is dropped as well as the one of width 0, leaving three of five.
    printer.papers = {{9, 2100, 2970, "A4"}, {1, 0, 2794, "Zero"}, {0, 2000, 2000, "No code"},
                      {11, 1480, 2100, "A5"}, {256, 1000, 1500, "Własny rozmiar papieru dłuższy niż sześćdziesiąt cztery znaki, więc przycięty"}};
    test::PrinterOverride installed(&printer);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    TWPPaperDefinitionCollection& papers = ed->PaperList();
    papers.LoadPaperSizes(true);
    ASSERT_EQ(papers.Count(), 3);
    EXPECT_EQ(papers[0].DisplayName, "A4");
    EXPECT_EQ(papers[0].DEFCode, 9);
    EXPECT_EQ(papers[0].Width, 11906);
    EXPECT_EQ(papers[0].Height, 16838);
    EXPECT_EQ(papers[1].DisplayName, "A5");
    EXPECT_EQ(papers[1].DEFCode, 11);
    EXPECT_EQ(papers[1].Width, 8391);
    EXPECT_EQ(papers[2].DEFCode, 256);
    // The name is cut to 64 characters, not bytes: the Polish letters take two bytes each in
    // UTF-8.
    EXPECT_EQ(papers[2].DisplayName, "Własny rozmiar papieru dłuższy niż sześćdziesiąt cztery znaki, w");

    // 13 twips off still finds A4, 14 do not.
    EXPECT_EQ(papers.IndexOfSize(11893, 16838), 0);
    EXPECT_EQ(papers.IndexOfSize(11892, 16838), -1);
    // The tolerance holds for height too: 16852 is 14 more than 16838.
    EXPECT_EQ(papers.IndexOfSize(11906, 16852), -1);

    // The print options may keep the printer out: the table then.
    ed->PrintParameter().PrintOptions |= OptionBit(wpDontReadPapernamesFromPrinter);
    papers.LoadPaperSizes(true);
    EXPECT_EQ(papers.Count(), 10);
}

TEST(PaperDefinitions, ALockedItemStaysAndKeepsTheTableOutWhenThePrinterFails)
{
    test::PaperPrinterService printer;  // no papers: the driver raises
    test::PrinterOverride installed(&printer);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    TWPPaperDefinitionCollection& papers = ed->PaperList();
    TWPPaperDefinition& own = papers.Add();
    own.Name = "Koperta";
    own.DisplayName = "Koperta C5";
    own.Width = 9184;
    own.Height = 12983;
    own.Locked = true;
    papers.Add().DisplayName = "Zwykły";
    papers.LoadPaperSizes(true);
    // Loading removes the unlocked item; the locked one that remains is enough to stop the table
    // from being added.
    ASSERT_EQ(papers.Count(), 1);
    EXPECT_EQ(papers[0].Name, "Koperta");
    EXPECT_EQ(papers[0].GetDisplayName(), "Koperta=Koperta C5: 9184 X 12983");

    // Without the locked item the failing printer leaves the table's sizes.
    papers.Delete(0);
    papers.LoadPaperSizes(true);
    EXPECT_EQ(papers.Count(), 10);

    // A paper can exist outside a list, and Assign carries over the lock along with the sizes and
    // code.
    TWPPaperDefinition copy;
    papers[7].Locked = true;
    copy.Assign(papers[7]);
    EXPECT_EQ(copy.GetDisplayName(), "=DIN A4 210 x 297 mm: 11906 X 16838");
    EXPECT_EQ(copy.DEFCode, 9);
    EXPECT_TRUE(copy.Locked);
}

TEST(PaperDefinitions, CompareSizeFitsOrNot)
{
    TWPPaperDefinition paper;
    paper.Width = 12000;
    paper.Height = 17000;
    EXPECT_EQ(paper.CompareSize(11906, 16838), 1);
    // One side too large is enough for -1, even though the height here is smaller than the
    // paper's.
    EXPECT_EQ(paper.CompareSize(12500, 16000), -1);
    // Both sides are 13 twips off, one under and one over, and still count as equal.
    EXPECT_EQ(paper.CompareSize(11987, 17013), 0);
    EXPECT_EQ(paper.CompareSize(12000, 17014), -1);
    // With the height equal, a width 14 twips smaller already gives 1.
    EXPECT_EQ(paper.CompareSize(11986, 17000), 1);
}

TEST(PaperDefinitions, NothingWithoutAPrinter)
{
    test::NoPrinterService none;
    test::PrinterOverride installed(&none);
    EXPECT_TRUE(TVOZadezEnviroment::NoPrinterInstalled);
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    TWPPaperDefinitionCollection& papers = ed->PaperList();
    // This item is not locked, yet it survives: without a printer both loads leave the list as it
    // was, neither cleared nor filled.
    papers.Add().DisplayName = "Zostaje";
    papers.LoadPaperSizes(true);
    papers.LoadPaperSizes(false);
    ASSERT_EQ(papers.Count(), 1);
    EXPECT_EQ(papers[0].DisplayName, "Zostaje");
    // Index 1 is just past the single item, and GetItem raises instead of returning something.
    EXPECT_THROW(papers.GetItem(1), Exception);
}

}  // namespace
}  // namespace ov
