// Hyphenation through the callback with libhyphen and the Polish patterns of hyphen-pl.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layout_test_support.h"
#include "polish_hyphenator.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::PolishHyphenator;

constexpr const char* kPatterns = OV_TEST_DATA "/layout/hyph_pl_PL.dic";

TEST(HyphenationTest, PolishPatternsBreakAWordInsideTheLimit)
{
    PolishHyphenator hyphenator {kPatterns};
    ASSERT_TRUE(hyphenator.Loaded());
    EXPECT_EQ(hyphenator.Points(u"zapomnienie"), (std::vector<int32_t> {2, 4, 8}));  // za-po-mnie-nie

    LayoutDoc d;
    d.doc->Layout.FormatOptions |= 1u << wpUseHyphenation;
    d.doc->Layout.OnHyphenate = [&](TWPRTFDataBlock&, TParagraph& par, int32_t start, int32_t length,
                                    TWPHyphenPoints& points) {
        for (int32_t k : hyphenator.Points(std::u16string_view(par.Text()).substr(size_t(start), size_t(length))))
            points.Add(k);
    };
    // 56 letters and a space end at 783 + 3108 = 3891, which leaves 426 pixels: "zapo" (220)
    // and the hyphen (45) fit, "zapomnie" (441) does not.
    TParagraph* p = d.Par(std::u16string(56, u'a') + u" zapomnienie");
    d.Layout();
    ASSERT_EQ(p->LineCount(), 2);
    EXPECT_EQ(p->Lines()[0].Length, 57 + 4);
    EXPECT_EQ(d.LineOf(p, 0).Flags & wpvl::Hyphen, wpvl::Hyphen);
    EXPECT_EQ(d.LineOf(p, 1).Flags & wpvl::Hyphen, 0u);
}

}  // namespace
}  // namespace ov
