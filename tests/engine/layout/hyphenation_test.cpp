// Hyphenation through the callback with libhyphen and the Polish patterns of hyphen-pl.
#include <hyphen.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layout_test_support.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;

// Hyphenation points of a word by the Polish patterns; the dictionary reads ISO-8859-2.
class PolishHyphenator {
public:
    PolishHyphenator() : dict_(hnj_hyphen_load(OV_TEST_DATA "/layout/hyph_pl_PL.dic"), &hnj_hyphen_free) { }
    bool Loaded() const { return dict_ != nullptr; }

    // Offsets after which a hyphen may stand.
    std::vector<int32_t> Points(std::u16string_view word) const
    {
        std::string bytes;
        for (char16_t c : word) bytes += Latin2(c);
        std::vector<char> hyphens(bytes.size() + 5, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        std::vector<int32_t> points;
        if (hnj_hyphen_hyphenate2(dict_.get(), bytes.c_str(), int(bytes.size()), hyphens.data(), nullptr, &rep, &pos,
                                  &cut) == 0)
            for (size_t i = 0; i + 1 < bytes.size(); ++i)
                if (hyphens[i] & 1) points.push_back(int32_t(i + 1));
        return points;
    }

private:
    static char Latin2(char16_t c)
    {
        static const std::u16string polish = u"ąćęłńóśźż";
        static const char codes[] = {'\xB1', '\xE6', '\xEA', '\xB3', '\xF1', '\xF3', '\xB6', '\xBC', '\xBF'};
        const size_t at = polish.find(c);
        if (at != std::u16string::npos) return codes[at];
        return c < 128 ? char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?';
    }
    std::unique_ptr<HyphenDict, void (*)(HyphenDict*)> dict_;
};

TEST(HyphenationTest, PolishPatternsBreakAWordInsideTheLimit)
{
    PolishHyphenator hyphenator;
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
    EXPECT_EQ(p->Lines[0].Length, 57 + 4);
    EXPECT_EQ(d.LineOf(p, 0).Flags & wpvl::Hyphen, wpvl::Hyphen);
    EXPECT_EQ(d.LineOf(p, 1).Flags & wpvl::Hyphen, 0u);
}

}  // namespace
}  // namespace ov
