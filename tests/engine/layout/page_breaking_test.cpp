// Tests of page breaking, keep rules, floating objects, headers and footers, and the reformat
// driver with its partial runs. At 600 dpi 45 lines of 119 pixels fit on the default page.
#include <gtest/gtest.h>

#include "engine/model/engine_tables.h"
#include "engine/model/number_styles.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using namespace wpprotect;
using test::Words;

void Fill(LayoutDoc& d, int lines)
{
    for (int i = 0; i < lines; ++i) d.Par(u"x");
}

TEST(PageBreakingTest, FortySixLinesMakeTwoPages)
{
    LayoutDoc d;
    Fill(d, 46);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.Page(0).LineCount, 45);
    EXPECT_EQ(d.Page(1).LineCount, 1);
    EXPECT_EQ(d.Page(1).Lines[0].Y, 600);
    EXPECT_EQ(d.Page(1).Lines[0].Flags, wpvl::FirstOnPage);
    EXPECT_EQ(d.Page(1).FirstParagraph, d.body->GetLastPar());
    EXPECT_EQ(d.body->LaidOutPages(), 2);
    EXPECT_EQ(d.body->GetLastPar()->GetPageIndexOfLine(0), 1);
    EXPECT_EQ(d.body->PeekFirstPar()->GetPageIndexOfLine(0), 0);
}

TEST(PageBreakingTest, SpaceBeforeIsKeptOnPageOneAndDroppedAtTheTopOfPageTwo)
{
    LayoutDoc d;
    TParagraph* first = d.Par(u"x");
    first->SetAttr(WPAT::SpaceBefore, 240);  // 100 pixels
    Fill(d, 43);
    TParagraph* late = d.Par(u"x");
    late->SetAttr(WPAT::SpaceBefore, 240);
    d.Layout();
    EXPECT_EQ(d.LineOf(first, 0).Height, 219);
    EXPECT_EQ(d.LineOf(first, 0).SpaceAbove, 188);
    // 100 + 44 x 119 + 100 + 119 does not fit above 6000: the paragraph starts page 2 bare.
    ASSERT_EQ(d.PageOfLine(late, 0), 1);
    EXPECT_EQ(d.LineOf(late, 0).Y, 600);
    EXPECT_EQ(d.LineOf(late, 0).Height, 119);
}

TEST(PageBreakingTest, ForcedPageBreakStartsAMarkedPage)
{
    LayoutDoc d;
    d.Par(u"a");
    TParagraph* b = d.Par(u"b");
    b->IncludeState(wpps::PageBreak);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_TRUE(d.Page(1).ForcedBreak);
    EXPECT_EQ(d.Page(1).FirstParagraph, b);
    EXPECT_FALSE(d.Page(0).ForcedBreak);
}

// A paragraph of three lines (64, 64 and 22 letters) after a number of one-line paragraphs.
struct KeepCase {
    const char* name;
    int before;
    uint32_t options;
    bool keep;
    std::vector<int32_t> pages;  // page of each of the three lines
};

TEST(PageBreakingTest, WidowsOrphansAndKeepTogether)
{
    const KeepCase cases[] = {
        {"plain, one line left", 44, 0, false, {0, 1, 1}},
        {"widow avoided", 44, 1u << wpfAvoidWidows, false, {1, 1, 1}},
        {"plain, one line over", 43, 0, false, {0, 0, 1}},
        {"orphan avoided", 43, 1u << wpfAvoidOrphans, false, {0, 1, 1}},
        {"kept together", 43, 0, true, {1, 1, 1}},
        {"keep ignored", 43, 1u << wpfIgnoreKeep, true, {0, 0, 1}},
    };
    for (const KeepCase& c : cases) {
        LayoutDoc d;
        d.doc->Layout.FormatOptions = c.options;
        Fill(d, c.before);
        TParagraph* p = d.Par(std::u16string(150, u'a'));
        if (c.keep) p->SetAttr(WPAT::ParKeep, 1);
        TParagraph* after = d.Par(u"x");
        d.Layout();
        std::vector<int32_t> pages;
        for (int32_t i = 0; i < p->LineCount(); ++i) pages.push_back(d.PageOfLine(p, i));
        EXPECT_EQ(pages, c.pages) << c.name;
        EXPECT_EQ(d.LineOf(after, 0).Y, d.LineOf(p, 2).Y + 119) << c.name;
        // Nothing of the first attempt is left behind.
        int32_t records = 0;
        for (auto& page : d.Pages().Pages) records += page->LineCount;
        EXPECT_EQ(records, c.before + 4) << c.name;
    }
}

// A document that needs a retry on every page: a kept paragraph of two lines, or a table row
// that may not break, that does not fit under the text above it moves to the next page.
std::vector<TParagraph*> BuildMovingDocument(LayoutDoc& d, bool rows)
{
    std::vector<TParagraph*> moving;
    d.Par(u"start");
    if (rows) {
        test::Table t = test::MakeTable(d, 40, 1, std::vector<std::u16string>(40, Words(300, u"ab")));
        for (TParagraph* r : t.rows) r->SetAttr(WPAT::ParKeep, 1);
        for (const auto& cells : t.cells) moving.push_back(cells[0]);
    } else {
        for (int i = 0; i < 400; ++i) {
            moving.push_back(d.Par(std::u16string(100, u'a')));
            moving.back()->SetAttr(WPAT::ParKeep, 1);
        }
    }
    d.Par(u"end");
    return moving;
}

// The pages each line of the paragraphs lies on (-1: the page its record names does not hold it).
std::vector<std::vector<int32_t>> PagesOfLines(LayoutDoc& d, const std::vector<TParagraph*>& pars)
{
    std::vector<std::vector<int32_t>> pages;
    for (TParagraph* p : pars) {
        pages.emplace_back();
        for (int32_t i = 0; i < p->LineCount(); ++i) {
            const int32_t page = p->Lines()[size_t(i)].Page;
            const int32_t at = page >= 0 && page < d.PageCount() ? d.Page(page).FindLineOfParagraph(p, i) : -1;
            const bool held = at >= 0 && d.Page(page).Lines[size_t(at)].LineNr == i &&
                !(d.Page(page).Lines[size_t(at)].Flags & wpvl::Frame);
            pages.back().push_back(held ? page : -1);
        }
    }
    return pages;
}

TEST(PageBreakingTest, ALongDocumentIsLaidOutWholeWhateverItsRetriesAndPages)
{
    for (bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "unbreakable rows" : "kept paragraphs");
        LayoutDoc reference;
        const std::vector<TParagraph*> referencePars = BuildMovingDocument(reference, rows);
        reference.Layout();
        const auto expected = PagesOfLines(reference, referencePars);
        ASSERT_GT(reference.PageCount(), 10);
        EXPECT_TRUE(reference.messages.empty());

        // Fewer retries and pages to start with than the document needs: the allowance grows
        // with the text, so the layout is the same to the last page.
        LayoutDoc scaled;
        const std::vector<TParagraph*> scaledPars = BuildMovingDocument(scaled, rows);
        scaled.Pages().RetryBase = 2;
        scaled.Pages().PageBase = 3;
        scaled.Layout();
        EXPECT_EQ(PagesOfLines(scaled, scaledPars), expected);
        EXPECT_EQ(scaled.PageCount(), reference.PageCount());
        EXPECT_EQ(scaled.PageOfLine(scaled.body->GetLastPar(), 0), scaled.PageCount() - 1);
        EXPECT_TRUE(scaled.messages.empty());

        // An allowance that runs out (as on a tree that loops) is reported, and the rest is laid
        // out without moving anything: every line is still on a page, none left out.
        LayoutDoc spent;
        const std::vector<TParagraph*> spentPars = BuildMovingDocument(spent, rows);
        spent.Pages().RetryBase = 2;
        spent.Pages().RetriesPerItem = 0;
        spent.Layout();
        ASSERT_FALSE(spent.messages.empty());
        for (const std::string& m : spent.messages) EXPECT_EQ(m.rfind("12 Problem in Text", 0), 0u) << m;
        int32_t split = 0;
        for (const std::vector<int32_t>& lines : PagesOfLines(spent, spentPars)) {
            ASSERT_FALSE(lines.empty());
            for (int32_t page : lines) EXPECT_GE(page, 0);
            split += lines.front() != lines.back();
        }
        EXPECT_GT(split, 0);
        EXPECT_EQ(spent.PageOfLine(spent.body->GetLastPar(), 0), spent.PageCount() - 1);
    }
}

TEST(PageBreakingTest, KeepWithNextMovesTheParagraphWithItsSuccessor)
{
    for (bool keepN : {false, true}) {
        LayoutDoc d;
        Fill(d, 44);
        TParagraph* heading = d.Par(u"Rozdzia\u0142");
        if (keepN) heading->SetAttr(WPAT::ParKeepN, 1);
        TParagraph* text = d.Par(u"tekst");
        d.Layout();
        EXPECT_EQ(d.PageOfLine(heading, 0), keepN ? 1 : 0);
        EXPECT_EQ(d.PageOfLine(text, 0), 1);
    }
}

TEST(PageBreakingTest, AKeepWithNextChainTallerThanAPageIsLaidOutNormally)
{
    LayoutDoc d;
    d.Par(u"start");
    std::vector<TParagraph*> chain;
    for (int i = 0; i < 60; ++i) {
        chain.push_back(d.Par(u"x"));
        chain.back()->SetAttr(WPAT::ParKeepN, 1);
    }
    d.Layout();
    EXPECT_EQ(d.PageOfLine(chain[0], 0), 0);
    EXPECT_EQ(d.PageOfLine(chain[43], 0), 0);
    EXPECT_EQ(d.PageOfLine(chain[44], 0), 1);
}

TEST(PageBreakingTest, FloatingImageWithoutTextBesideItPushesTheTextBelow)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"abc");
    TWPTextObj* img = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
    img->Mode |= wpobjmode::RelativeToPar;
    img->SetWrap(6);
    img->SetWidth(1440);
    img->SetHeight(1440);  // 600 pixels
    TParagraph* q = d.Par(u"def");
    d.Layout();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    const TWPVirtPageImage* image = d.Page(0).GetImage(0);
    EXPECT_EQ(image->Y, 600);
    EXPECT_EQ(image->Height, 600);
    EXPECT_EQ(image->WrapFlags, wpwrap::NoText);
    EXPECT_EQ(p->CharLayout()[0].Width, 0);
    // Its own line and the next paragraph's go below the image, none under it.
    EXPECT_GE(d.LineOf(p, 0).Y, 1200);
    EXPECT_LT(d.LineOf(p, 0).Y, 1200 + 600 / 16);
    EXPECT_EQ(d.LineOf(q, 0).Y, d.LineOf(p, 0).Y + d.LineOf(p, 0).Height);
}

TEST(PageBreakingTest, TextFlowsRoundAnImageOnItsRight)
{
    LayoutDoc d;
    TParagraph* p = d.Par(Words(120, u"aaaa"));
    TWPTextObj* img = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
    img->Mode |= wpobjmode::RelativeToPage;
    img->SetWrap(2);  // text on the right
    img->SetRelX(1880);  // at the left margin: 783
    img->SetRelY(1440);  // 600
    img->SetWidth(1440);
    img->SetHeight(1440);
    d.Layout();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    EXPECT_EQ(d.Page(0).GetImage(0)->WrapFlags, wpwrap::TextRight);
    // The lines beside it, the one that anchors it too, start right of it with a gap of 600 / 25
    // pixels.
    EXPECT_EQ(d.LineOf(p, 0).TextX, 600 + 24);
    EXPECT_EQ(d.LineOf(p, 1).TextX, 600 + 24);
    EXPECT_EQ(d.LineOf(p, 5).TextX, 600 + 24);  // its top 1195 is beside the image (600 to 1200)
    ASSERT_GT(p->LineCount(), 7);
    EXPECT_EQ(d.LineOf(p, 6).TextX, 0);
    EXPECT_EQ(p->Lines()[1].Length, 55);  // 11 words of 248 in 3534 - 624
    EXPECT_EQ(p->CharLayout()[0].Height, 0);  // the floating object takes no room in its line
}

class HeaderFooterTest : public ::testing::Test {
protected:
    // At 720 dpi a line can be given an exact height in round pixels: 2000 twips = 1000.
    LayoutDoc d {720};

    TWPRTFDataBlock* Block(TWPPagePropertyKind kind, TWPPagePropertyRange range, int32_t exactTwips)
    {
        TWPRTFDataBlock* b = d.doc->AddBlock(kind, range, "");
        TParagraph* p = d.Par(u"Nag\u0142\u00F3wek", 0, b);
        p->SetAttr(WPAT::SpaceBetween, -exactTwips);
        return b;
    }
    void Body(int pages)
    {
        for (int i = 0; i < pages; ++i) {
            TParagraph* p = d.Par(u"x");
            if (i > 0) p->IncludeState(wpps::PageBreak);
        }
        d.Layout();
    }
};

TEST_F(HeaderFooterTest, HeaderAndFooterHeightsPushTheBodyMargins)
{
    struct Case {
        int32_t header, footer;
        int32_t top, bottom;
    };
    const Case cases[] = {
        {2000, 500, 2720, 1440},  // 720 + 2000; 720 + 500 + 57 = 1277 is below 1440
        {600, 900, 1440, 1677},  // 720 + 600 is below 1440; 720 + 900 + 57
    };
    for (const Case& c : cases) {
        LayoutDoc fresh(720);
        d.engine.swap(fresh.engine);  // a clean document for each case
        d.doc = d.engine->RTFData();
        d.doc->Props()->SetEnvironment(&d.env);
        d.doc->Props()->UpdateResolution(false);
        d.body = d.engine->BodyText();
        Block(wpIsHeader, wpraOnAllPages, c.header);
        Block(wpIsFooter, wpraOnAllPages, c.footer);
        Body(1);
        const TWPVirtPage& page = d.Page(0);
        EXPECT_EQ(page.TopMargin, c.top);
        EXPECT_EQ(page.BottomMargin, c.bottom);
        ASSERT_EQ(page.PlacementCount, 2);
        EXPECT_EQ(page.Placements[0].Y, 360);  // MarginHeader 720 twips
        EXPECT_EQ(page.Placements[0].Height, MulDiv(c.header, 720, 1440));
        EXPECT_EQ(page.Placements[1].Y, MulDiv(15840 - 720 - c.footer, 720, 1440));
    }
}

TEST_F(HeaderFooterTest, NotOnTheFirstPage)
{
    Block(wpIsHeader, wpraOnAllPages, 2000);
    d.doc->Layout.PrintHeaderFooter = wprNotOnFirstPage;
    Body(2);
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.Page(0).PlacementCount, 0);
    EXPECT_EQ(d.Page(0).TopMargin, 1440);
    EXPECT_EQ(d.Page(1).PlacementCount, 1);
    EXPECT_EQ(d.Page(1).TopMargin, 2720);
}

TEST_F(HeaderFooterTest, MirroredMarginsSwapOnOddPages)
{
    d.doc->Header().SetLeftMargin(2000);
    d.doc->Header().SetRightMargin(1000);
    d.doc->Header().SetMarginMirror(true);
    Body(2);
    EXPECT_EQ(d.Page(0).LeftMargin, 1000);
    EXPECT_EQ(d.Page(0).RightMargin, 2000);
    EXPECT_EQ(d.Page(1).LeftMargin, 2000);
    EXPECT_EQ(d.Page(1).LeftPx, 1000);
    EXPECT_EQ(d.LineOf(d.body->PeekFirstPar(), 0).X, 500);
}

TEST_F(HeaderFooterTest, PageFieldsInAFooterShowEachPageNumber)
{
    TWPRTFDataBlock* footer = Block(wpIsFooter, wpraOnAllPages, 0);
    TParagraph* fp = footer->PeekFirstPar();
    fp->DeleteAttr(WPAT::SpaceBetween);
    TWPTextObj* page = InsertNewTextObj(*fp, 0, wpobjTextObject, false, false, 0);
    page->SetName("PAGE");
    page->SetSource("PAGE \\* ArabicDash");
    Body(3);
    ASSERT_EQ(d.PageCount(), 3);
    int32_t w = 0, h = 0;
    TWPTextObj* paintObject = nullptr;
    bool handled = false;
    std::u16string text;
    d.engine->GetTextObjectText(*fp, 0, 2, &d.Page(2), w, h, paintObject, &d.canvas, 0, handled, text);
    EXPECT_EQ(text, u"- 3 -");
}

TEST(ReformatDriverTest, PartialReformatsLayThePagesOutAsAFullOneDoes)
{
    LayoutDoc d;
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 300; ++i) pars.push_back(d.Par(Words(3 + (i * 7) % 40, u"tekst")));
    d.Layout();
    const int32_t pages = d.PageCount();
    ASSERT_GT(pages, 8);
    struct Edit {
        int32_t par;
        std::u16string text;
    };
    // A letter that changes nothing after its page, and enough text to move every later page.
    const Edit edits[] = {{100, u"a"}, {120, Words(60, u"nowe")}, {5, u"b"}};
    for (const Edit& e : edits) {
        TParagraph* p = pars[size_t(e.par)];
        p->InsertText(3, e.text, 0);
        const int32_t page = p->GetPageIndexOfLine(0);
        d.body->Reformat(std::max(0, page - 1), page + 3);
        const std::string partial = DumpBlockPages(*d.body);
        d.engine->ReformatAll(false, false);
        const std::string full = DumpBlockPages(*d.body);
        EXPECT_EQ(partial, full) << "edit of paragraph " << e.par;
    }
}

TEST(ReformatDriverTest, APartialRunTurnsFullAfterAParagraphWasFreed)
{
    LayoutDoc d;
    for (int i = 0; i < 200; ++i) d.Par(Words(10, u"akapit"));
    d.Layout();
    TParagraph* victim = d.body->GetLastPar()->Prev();
    victim->DeleteParagraph();
    d.body->Reformat(0, 1);  // the last pages pointed at the freed paragraph
    for (auto& page : d.Pages().Pages)
        for (int32_t i = 0; i < page->LineCount; ++i) EXPECT_NE(page->Lines[size_t(i)].Paragraph, victim);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(NumberingTest, ListNumbersCountAndRestartAndCarryIntoPartialRuns)
{
    test::LayoutDoc d;
    const int32_t list = d.doc->Props()->NumberStyles().FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".");
    ASSERT_GT(list, 0);
    std::vector<TParagraph*> items;
    for (int i = 0; i < 120; ++i) {
        TParagraph* p = d.Par(test::Words(30, u"punkt"));
        p->SetAttr(WPAT::NumberStyle, list);
        items.push_back(p);
    }
    items[60]->SetAttr(WPAT::NumberStart, 100);
    d.Layout();
    EXPECT_EQ(items[0]->NumberValue(), 1);
    EXPECT_EQ(items[2]->NumberValue(), 3);
    EXPECT_EQ(items[60]->NumberValue(), 100);
    EXPECT_EQ(items[61]->NumberValue(), 101);
    EXPECT_EQ(items[119]->NumberValue(), 159);
    // The hanging number: the text starts at the raised left indent (360 twips, 150 pixels).
    EXPECT_EQ(d.LineOf(items[0], 0).TextX, 150);
    EXPECT_EQ(d.LineOf(items[0], 1).TextX, 150);

    const int32_t page = items[90]->GetPageIndexOfLine(0);
    ASSERT_GT(page, 3);
    items[90]->InsertText(0, u"x", 0);
    d.body->Reformat(page - 1, page + 3);
    const std::string partial = DumpBlockPages(*d.body);
    EXPECT_EQ(items[90]->NumberValue(), 130);
    d.engine->ReformatAll(false, false);
    EXPECT_EQ(partial, DumpBlockPages(*d.body));
    EXPECT_EQ(items[90]->NumberValue(), 130);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(PageBreakingTest, OutlineHeadingKeepsWithTheFirstLinesOfTheNextText)
{
    struct Case {
        int before;
        bool option;
        int headingPage;
        int textPage;
    };
    // A heading and a paragraph of three lines after some one-line paragraphs.
    const Case cases[] = {
        {44, false, 0, 1},  // the heading alone at the foot of page 1
        {44, true, 1, 1},  // moves to the text
        {42, true, 0, 0},  // with two lines of its text on the page it stays
    };
    for (const Case& c : cases) {
        test::LayoutDoc d;
        if (c.option) d.doc->Layout.FormatOptions |= 1u << wpfKeepOutlineWithNext;
        for (int i = 0; i < c.before; ++i) d.Par(u"x");
        TParagraph* heading = d.Par(u"Rozdzia\u0142 1");
        heading->SetAttr(WPAT::ParIsOutline, 1);
        TParagraph* text = d.Par(std::u16string(150, u'a'));
        d.Layout();
        EXPECT_EQ(d.PageOfLine(heading, 0), c.headingPage) << c.before << " " << c.option;
        EXPECT_EQ(d.PageOfLine(text, 0), c.textPage) << c.before << " " << c.option;
        if (c.headingPage == c.textPage) {
            EXPECT_EQ(d.LineOf(text, 0).Y, d.LineOf(heading, 0).Y + 119);
        }
    }
}

TEST(LineBreakingTest, CharactersPerLineAndNoWrap)
{
    test::LayoutDoc d;
    TParagraph* limited = d.Par(u"abcdefghij");
    limited->SetAttr(WPAT::paresK, 4);
    d.doc->FormatOptionsEx |= 1u << wpAllow_WPAT_NoWrap;
    TParagraph* nowrap = d.Par(std::u16string(100, u'a'));
    nowrap->SetAttr(WPAT::NoWrap, 1);
    d.Layout();
    ASSERT_EQ(limited->LineCount(), 3);
    EXPECT_EQ(limited->Lines()[0].Length, 4);
    EXPECT_EQ(limited->Lines()[2].Length, 2);
    EXPECT_EQ(nowrap->LineCount(), 1);
}

TEST(EngineBasisProtectionTest, ContainedProtectedTextIsFoundInChildren)
{
    test::LayoutDoc d;
    TParagraph* table = d.Par(u"");
    auto* row = new TParagraph(d.body, d.doc->Props());
    table->AppendChild(row);
    auto* cell = new TParagraph(d.body, d.doc->Props());
    row->AppendChild(cell);
    cell->AppendText(u"abc", d.Word(0, StyleBit(afsProtected)));
    d.engine->ProtectedProp = ProtectBit(ppProtected);
    EXPECT_TRUE(d.engine->ContainsProtectedText(table, false));
    d.engine->ProtectedProp = 0;
    EXPECT_FALSE(d.engine->ContainsProtectedText(table, false));
}

TEST(PageBreakingTest, ParagraphObjectsPlacedInTheWiderMarginOrAlignedInTheFrame)
{
    struct Case {
        uint32_t mode;
        int32_t leftMargin;  // twips; the right one stays 1880
        int32_t relX;  // twips from the page's left edge
    };
    // Text area 783 to 4317 pixels (1879 to 10361 twips) with equal margins; an object 720 wide.
    const Case cases[] = {
        {wpobjmode::ShapePos1, 1880, 10361 + 113},  // right of the text, 0.2 cm out
        {wpobjmode::ShapePos1, 3000, 3000 - 720 - 113},  // the left margin is the wider one
        {wpobjmode::ShapePos2, 1880, 1879 + 8482 - 720},  // right-aligned in the frame
        {wpobjmode::ShapePos3, 1880, 1879 + (8482 - 720) / 2},  // centred
        {0, 1880, 500},  // its own RelX
    };
    for (const Case& k : cases) {
        test::LayoutDoc d;
        d.doc->Header().SetLeftMargin(k.leftMargin);
        TParagraph* p = d.Par(u"abc");
        TWPTextObj* img = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
        img->Mode |= wpobjmode::RelativeToPar | k.mode;
        img->SetRelX(500);
        img->SetWidth(720);
        img->SetHeight(720);
        d.Layout();
        EXPECT_EQ(img->RelX(), k.relX) << k.mode << " " << k.leftMargin;
        ASSERT_EQ(d.Page(0).ImageCount(), 1);
        EXPECT_EQ(d.Page(0).GetImage(0)->X, MulDiv(k.relX, 600, 1440)) << k.mode;
    }
}

}  // namespace
}  // namespace ov
