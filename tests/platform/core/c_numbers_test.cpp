// Numbers as text in the C conventions: the same under every locale (CTest runs these once more
// under the Polish one, whose C library writes and reads a decimal comma).
#include "platform/core/c_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ov {
namespace {

TEST(CNumbers, WriteAsPrintfDoesInTheCLocale)
{
    struct {
        char Kind;  // 'f', 'g' or 'e', as printf's conversion
        double Value;
        int Precision;
        const char* Text;
    } cases[] = {
        {'f', 10.5, 2, "10.50"},
        {'f', -0.125, 2, "-0.12"},
        {'f', 2500.75, 0, "2501"},
        {'f', 1e20, 1, "100000000000000000000.0"},
        {'f', 0.1, 20, "0.10000000000000000555"},
        {'f', -std::numeric_limits<double>::max(), 127,
         nullptr},  // the widest text: checked for its length below
        {'g', 0.5, 6, "0.5"},
        {'g', 1234567.0, 6, "1.23457e+06"},
        {'g', 0.0001, 15, "0.0001"},
        {'g', 0.1 + 0.2, 15, "0.3"},
        {'g', 0.1 + 0.2, 17, "0.30000000000000004"},
        {'g', 2.5, 0, "2"},
        {'e', 45351.75, 14, "4.53517500000000e+04"},
        {'e', 5e-324, 2, "4.94e-324"},
        {'e', 0, 3, "0.000e+00"},
        {'g', std::numeric_limits<double>::infinity(), 6, "inf"},
        {'f', -std::numeric_limits<double>::infinity(), 2, "-inf"},
    };
    for (const auto& c : cases) {
        const std::string text = c.Kind == 'f'   ? CFixedText(c.Value, c.Precision)
                                 : c.Kind == 'g' ? CGeneralText(c.Value, c.Precision)
                                                 : CScientificText(c.Value, c.Precision);
        if (c.Text == nullptr) {
            EXPECT_EQ(text.size(), 1 + 309 + 1 + 127u);
            EXPECT_EQ(text.find(','), std::string::npos);
        } else {
            EXPECT_EQ(text, c.Text) << c.Kind << " " << c.Precision;
        }
    }
}

TEST(CNumbers, ReadAsStrtodDoesInTheCLocale)
{
    struct {
        const char* Text;
        double Value;
        size_t Used;
    } cases[] = {
        {"2.50", 2.5, 4},        {"0.5]", 0.5, 3},   {"  -1.5e3x", -1500, 8}, {"+.25", 0.25, 4},
        {"5.11;", 5.11, 4},      {"2,50", 2, 1},      {"1e999", HUGE_VAL, 5},  {"0x1p3", 8, 5},
        {"abc", 0, 0},           {"", 0, 0},          {"7.", 7, 2},
    };
    for (const auto& c : cases) {
        char* end = nullptr;
        const double value = CTextToDouble(c.Text, &end);
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(size_t(end - c.Text), c.Used) << c.Text;
    }
    EXPECT_TRUE(std::isnan(CTextToDouble("nan")));
}

}  // namespace
}  // namespace ov
