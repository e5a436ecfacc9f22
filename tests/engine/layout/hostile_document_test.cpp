// Documents with extreme values lay out in bounded time and memory (the test runs under
// AddressSanitizer): limit indents, a very long word, a thousand tab stops, 0 and 655 point
// fonts, a huge picture, a page smaller than its header.
#include <gtest/gtest.h>

#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

TEST(HostileDocumentTest, LimitIndentsAndALongWord)
{
    LayoutDoc d;
    TParagraph* wide = d.Par(u"abc def");
    wide->SetAttr(WPAT::IndentLeft, 8388607);  // the largest 24-bit value
    wide->SetAttr(WPAT::IndentRight, 8388607);
    TParagraph* negative = d.Par(u"abc def");
    negative->SetAttr(WPAT::IndentFirst, -8388608);
    TParagraph* word = d.Par(std::u16string(10000, u'w'));
    d.Layout();
    EXPECT_GE(wide->LineCount(), 1);
    EXPECT_GE(negative->LineCount(), 1);
    // 42 letters of 83 fit in 3534 pixels: 239 lines, about 5 pages.
    EXPECT_EQ(word->LineCount(), (10000 + 41) / 42);
    EXPECT_LT(d.PageCount(), 10);
}

TEST(HostileDocumentTest, AThousandTabStops)
{
    LayoutDoc d;
    TParagraph* p = d.Par(std::u16string(2000, u'\t') + u"x");
    for (int i = 1; i <= 1000; ++i) p->AddTab(i * 3, i % 2 ? tkRight : tkDecimal, 0, 0);
    d.Layout();
    EXPECT_GE(p->LineCount(), 1);
}

TEST(HostileDocumentTest, ZeroAndHugeFontSizes)
{
    LayoutDoc d;
    TParagraph* tiny = d.Par(u"tiny", d.Word(1));  // 0.01 point
    TParagraph* zero = d.Par(u"zero");
    zero->MarkAttr = d.Word(1);
    TParagraph* huge = d.Par(Words(20, u"OLBRZYM"), d.Word(65500));
    d.Layout();
    EXPECT_GE(tiny->LineCount(), 1);
    // 655 points: em 5458 pixels, letters 3275 wide, lines 6549 + 545 high - taller than the
    // page. Each letter takes a line and each line a page of its own.
    EXPECT_EQ(huge->CharLayout()[0].Height, 7094);
    EXPECT_EQ(huge->LineCount(), 140);
    EXPECT_EQ(d.PageCount(), 141);
}

TEST(HostileDocumentTest, HugePictureAndTinyPageWithATallHeader)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"");
    TWPTextObj* img = InsertNewTextObj(*p, 0, wpobjImage, false, false, 0);
    img->SetWidth(1000000);
    img->SetHeight(1000000);
    TWPTextObj* floating = InsertNewTextObj(*p, 1, wpobjImage, false, false, 0);
    floating->Mode |= wpobjmode::RelativeToPar;
    floating->SetWrap(6);
    floating->SetRelY(1000000);
    floating->SetHeight(1000000);
    floating->SetWidth(1000000);
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    for (int i = 0; i < 20; ++i) d.Par(u"Nag\u0142\u00F3wek", 0, header);
    d.doc->Header().SetPageWidth(1440);
    d.doc->Header().SetPageHeight(1440);
    d.doc->Header().SetLeftMargin(100);
    d.doc->Header().SetRightMargin(100);
    d.doc->Header().SetTopMargin(100);
    d.doc->Header().SetBottomMargin(100);
    for (int i = 0; i < 50; ++i) d.Par(Words(10, u"tekst"));
    d.Layout();
    EXPECT_GE(d.PageCount(), 1);
    EXPECT_LE(d.PageCount(), 3000);
    EXPECT_LE(p->CharLayout()[0].Width, 600);
}

}  // namespace
}  // namespace ov
