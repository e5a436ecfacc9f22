// Tests of line breaking: word and hyphen breaks, hyphenation, alignment, line spacing, tabs
// and empty paragraphs. Figures: the default page gives a text frame from x 783 to 4317
// (3534 pixels); letters are 55 pixels, narrow ones and spaces 28; a line is 119 high.
#include <gtest/gtest.h>

#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

std::vector<int32_t> LineLengths(const TParagraph* p)
{
    std::vector<int32_t> lengths;
    for (const TWPLineRecord& l : p->Lines()) lengths.push_back(l.Length);
    return lengths;
}

TEST(LineBreakingTest, ALongWordBreaksAtTheLastCharacterThatFits)
{
    LayoutDoc d;
    TParagraph* p = d.Par(std::u16string(100, u'a'));
    d.Layout();
    EXPECT_EQ(LineLengths(p), (std::vector<int32_t> {64, 36}));  // 64 x 55 = 3520 <= 3534
    const TWPVirtPageLine first = d.LineOf(p, 0), second = d.LineOf(p, 1);
    EXPECT_EQ(first.Y, 600);
    EXPECT_EQ(first.X, 783);
    EXPECT_EQ(first.Width, 3534);
    EXPECT_EQ(first.Height, 119);
    EXPECT_EQ(first.SpaceAbove, 88);
    EXPECT_EQ(first.Flags, wpvl::FirstOnPage);
    EXPECT_EQ(second.Y, 719);
    EXPECT_EQ(second.Flags, 0u);
    EXPECT_EQ(p->Lines()[0].PageLineNr, 1);
    EXPECT_EQ(p->Lines()[1].PageLineNr, 2);
}

TEST(LineBreakingTest, HardHyphensBreakAfterTheLastOfARun)
{
    struct Case {
        std::u16string text;
        std::vector<int32_t> lengths;
    };
    const Case cases[] = {
        // 60 letters and "-" end at 3355; the fourth "b" would end at 3575.
        {std::u16string(60, u'a') + u"-" + std::u16string(10, u'b'), {61, 10}},
        // Of two hyphens only the second is a break.
        {std::u16string(58, u'a') + u"--" + std::u16string(10, u'b'), {60, 10}},
        {std::u16string(60, u'a') + u"+" + std::u16string(10, u'b'), {61, 10}},
    };
    for (const Case& c : cases) {
        LayoutDoc d;
        TParagraph* p = d.Par(c.text);
        d.Layout();
        EXPECT_EQ(LineLengths(p), c.lengths);
    }
}

TEST(LineBreakingTest, HyphenationCallbackBreaksInsideTheLimitWithTheHyphen)
{
    LayoutDoc d;
    d.doc->Layout.FormatOptions |= 1u << wpUseHyphenation;
    std::vector<std::pair<int32_t, int32_t>> asked;
    d.doc->Layout.OnHyphenate = [&](TWPRTFDataBlock&, TParagraph&, int32_t start, int32_t length,
                                    TWPHyphenPoints& pts) {
        asked.emplace_back(start, length);
        // Not ascending (5) and beyond the word (200) are ignored.
        for (int32_t k : {10, 30, 62, 5, 66, 200}) pts.Add(k);
    };
    TParagraph* p = d.Par(std::u16string(70, u'a'));
    d.Layout();
    // The hyphen is half an em: 1100 x 600 / 14400 = 45 pixels; 783 + 62 x 55 + 45 <= 4317.
    EXPECT_EQ(LineLengths(p), (std::vector<int32_t> {62, 8}));
    EXPECT_EQ(d.LineOf(p, 0).Flags & wpvl::Hyphen, wpvl::Hyphen);
    EXPECT_EQ(d.LineOf(p, 1).Flags & wpvl::Hyphen, 0u);
    EXPECT_TRUE(p->HasOwnState(30));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], std::make_pair(0, 70));
}

TEST(LineBreakingTest, MarkedHyphenationPointsBreakWithTheHyphenFlag)
{
    LayoutDoc d;
    d.doc->Layout.FormatOptions |= 1u << wpUseHyphenation;
    TParagraph* p = d.Par(std::u16string(70, u'a'));
    p->SetCharAttrAt(49, p->CharAttrAt(49) | (1u << 24));  // a point after 50 letters
    d.Layout();
    EXPECT_EQ(LineLengths(p), (std::vector<int32_t> {50, 20}));
    EXPECT_EQ(d.LineOf(p, 0).Flags & wpvl::Hyphen, wpvl::Hyphen);
}

TEST(LineBreakingTest, CentredAndRightAlignedLinesShiftTheirFirstCharacter)
{
    struct Case {
        int32_t alignment;
        int32_t shift;
    };
    // "Ala ma kota" is 552 wide: 3534 - 552 = 2982 free.
    for (const Case& c : {Case {1, 1491}, Case {2, 2982}, Case {0, 0}}) {
        LayoutDoc d;
        TParagraph* p = d.Par(u"Ala ma kota");
        p->SetAttr(WPAT::Alignment, c.alignment);
        d.Layout();
        EXPECT_EQ(p->CharLayout()[0].Distance, c.shift) << c.alignment;
        EXPECT_EQ(p->CharLayout()[1].Distance, 55);
    }
}

TEST(LineBreakingTest, JustifiedLinesShareTheFreeSpaceButTheLastLineStays)
{
    for (bool hard : {false, true}) {
        LayoutDoc d;
        if (hard) d.doc->Layout.FormatOptions |= 1u << wpJustifyHardLinebreaks;
        TParagraph* p = d.Par(Words(20, u"aaaa"));
        p->SetAttr(WPAT::Alignment, 3);
        d.Layout();
        // 14 words of 248 fit; without the trailing space 3444 of 3534: 90 over 13 spaces.
        ASSERT_EQ(LineLengths(p), (std::vector<int32_t> {70, 30}));
        EXPECT_EQ(p->CharLayout()[5].Distance, 28 + 7);
        EXPECT_EQ(p->CharLayout()[60].Distance, 28 + 7);  // the 12th space
        EXPECT_EQ(p->CharLayout()[65].Distance, 28 + 6);  // the 13th space
        EXPECT_EQ(p->CharLayout()[75].Distance, hard ? 28 + (3534 - 1460) / 5 + 1 : 28);
    }
}

TEST(LineBreakingTest, LineHeightAndSpaceBetweenSetTheLineBox)
{
    struct Case {
        uint8_t id;
        int32_t value;
        int32_t height;
        int32_t baseline;
    };
    const Case cases[] = {
        {WPAT::LineHeight, 200, 238, 88 + 59},  // half of the extra height goes above
        {WPAT::SpaceBetween, -300, 125, 91},  // exactly 300 twips; the baseline moves by half
        {WPAT::SpaceBetween, 480, 200, 88 + 40},  // at least 480 twips
        {WPAT::SpaceBetween, 120, 119, 88},  // 50 pixels: the font is taller
    };
    for (const Case& c : cases) {
        LayoutDoc d;
        TParagraph* p = d.Par(std::u16string(100, u'a'));
        p->SetAttr(c.id, c.value);
        d.Layout();
        EXPECT_EQ(d.LineOf(p, 0).Height, c.height) << int(c.id) << " " << c.value;
        EXPECT_EQ(d.LineOf(p, 0).SpaceAbove, c.baseline) << int(c.id) << " " << c.value;
        EXPECT_EQ(d.LineOf(p, 1).Y, 600 + c.height);
    }
}

TEST(LineBreakingTest, DecimalTabsAlignTheDecimalSeparators)
{
    LayoutDoc d;
    d.doc->Header().DecimalTabChar = u',';
    TParagraph* a = d.Par(u"\t12,5");
    TParagraph* b = d.Par(u"\t1234,75");
    for (TParagraph* p : {a, b}) p->AddTab(2880, tkDecimal, 0, 0);
    d.Layout();
    // The stop is 783 + 1200; the commas start there.
    EXPECT_EQ(a->CharLayout()[0].Width, 1200 - 110);
    EXPECT_EQ(b->CharLayout()[0].Width, 1200 - 220);
}

TEST(LineBreakingTest, LeftRightAndDefaultTabs)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"a\tb\tcc");
    p->AddTab(1440, tkLeft, 0, 0);  // 600 pixels
    p->AddTab(4320, tkRight, 0, 0);  // 1800 pixels
    TParagraph* q = d.Par(u"a\tb");  // the default stop every 720 twips (300 pixels)
    d.Layout();
    EXPECT_EQ(p->CharLayout()[1].Width, 600 - 55);
    EXPECT_EQ(p->CharLayout()[3].Width, 1800 - 655 - 110);
    EXPECT_EQ(q->CharLayout()[1].Width, 300 - 55);
}

TEST(LineBreakingTest, EmptyParagraphGetsOneLineOfItsDefaultHeight)
{
    LayoutDoc d;
    TParagraph* e = d.Par(u"");
    TParagraph* f = d.Par(u"x");
    d.Layout();
    ASSERT_EQ(e->LineCount(), 1);
    EXPECT_EQ(d.LineOf(e, 0).Height, 119);
    EXPECT_EQ(d.LineOf(f, 0).Y, 719);
}

TEST(LineBreakingTest, IndentsAndSpacingAroundAParagraph)
{
    LayoutDoc d;
    TParagraph* p = d.Par(std::u16string(100, u'a'));
    p->SetAttr(WPAT::IndentLeft, 720);  // 300
    p->SetAttr(WPAT::IndentFirst, 360);  // 150
    p->SetAttr(WPAT::IndentRight, 1440);  // 600
    p->SetAttr(WPAT::SpaceAfter, 240);  // 100
    TParagraph* q = d.Par(u"x");
    d.Layout();
    // First line from 1233 to 3717: 45 letters; the others from 1083: 47 letters.
    EXPECT_EQ(LineLengths(p), (std::vector<int32_t> {45, 47, 8}));
    EXPECT_EQ(d.LineOf(p, 0).TextX, 450);
    EXPECT_EQ(d.LineOf(p, 1).TextX, 300);
    EXPECT_EQ(d.LineOf(q, 0).Y, 600 + 3 * 119);
    EXPECT_EQ(d.LineOf(q, 0).Height, 100 + 119);  // the space after goes into the next line
    EXPECT_EQ(d.LineOf(q, 0).SpaceAbove, 100 + 88);
}

TEST(LineBreakingTest, InlineImageWiderThanTheTextIsScaledDown)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"");
    TWPTextObj* img = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
    img->SetWidth(14400);  // 6000 x 3000 pixels
    img->SetHeight(7200);
    d.Layout();
    // Scaled into 3534 - 1 pixels wide with its aspect kept.
    EXPECT_LE(p->CharLayout()[0].Width, 3533);
    EXPECT_GE(p->CharLayout()[0].Width, 3520);
    EXPECT_NEAR(p->CharLayout()[0].Height, p->CharLayout()[0].Width / 2, 2);
}

TEST(LineBreakingTest, TextOverrunningARightTabIsAlignedUpToItsLastSpace)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"x\taa " + std::u16string(20, u'b'));
    p->AddTab(720, tkRight, 0, 0);  // 300 pixels
    TParagraph* q = d.Par(u"x\taa");
    q->AddTab(720, tkRight, 0, 0);
    d.Layout();
    // "aa bbb...": 1238 pixels do not fit in 245; "aa" (110) is what ends at the stop.
    EXPECT_EQ(p->CharLayout()[1].Width, 300 - 55 - 110);
    EXPECT_EQ(q->CharLayout()[1].Width, 300 - 55 - 110);
}

}  // namespace
}  // namespace ov
