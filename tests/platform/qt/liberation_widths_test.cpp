// The Qt canvas measures the Liberation fonts at 600 dpi as their font files say: every
// advance of U+0020..U+017F within one pixel of liberation-widths.tsv (made from the font
// files with fontTools by tests/data/layout/make_liberation_widths.py), and the ascent and
// descent too. Layout measures on this canvas in the programs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/qt/qt_image_canvas.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

TEST(LiberationWidthsTest, QtCanvasAdvancesMatchTheFontFilesAt600Dpi)
{
    test::EnsureApplication();
    std::ifstream in(OV_TEST_DATA "/layout/liberation-widths.tsv");
    ASSERT_TRUE(in) << "tests/data/layout/liberation-widths.tsv is missing";
    TQtImageCanvas canvas(TSize {16, 16}, 600, 600);
    std::string line;
    int checked = 0, metrics = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string face, bold, code;
        std::getline(fields, face, '\t');
        std::getline(fields, bold, '\t');
        std::getline(fields, code, '\t');
        canvas.Font().Name = face;
        canvas.Font().Style = bold == "1" ? fsBold : 0;
        canvas.Font().Height = -92;  // 11 points at 600 dpi
        if (code == "metrics") {
            double ascent = 0, descent = 0;
            fields >> ascent >> descent;
            TTextMetric m;
            ASSERT_TRUE(canvas.GetTextMetrics(m));
            EXPECT_NEAR(m.tmAscent, ascent, 1.0) << face << " " << bold;
            EXPECT_NEAR(m.tmDescent, descent, 1.0) << face << " " << bold;
            ++metrics;
            continue;
        }
        double advance = 0;
        fields >> advance;
        const char16_t c = char16_t(std::stoi(code, nullptr, 16));
        int32_t width = 0;
        ASSERT_TRUE(canvas.GetCharWidth(c, c, std::span<int32_t>(&width, 1)));
        EXPECT_LE(std::abs(width - advance), 1.0) << face << " " << bold << " U+" << code;
        ++checked;
    }
    EXPECT_EQ(metrics, 3);
    EXPECT_GT(checked, 900);
}

}  // namespace
}  // namespace ov
