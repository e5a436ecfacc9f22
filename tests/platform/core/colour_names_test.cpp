// Tests of the colour names: web keywords, "cl" identifiers and system colours.
#include "platform/core/colour_names.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Looks colours up by name, resolves system colours to RGB and turns values back into names.
// Unknown input gives an empty optional, so the tests check for a missing value and not for a
// substitute colour. Plain RGB values and marked system colours share one 32-bit number, told
// apart by the top byte.
TEST(ColourNames, WebKeywordsIgnoreCase)
{
    EXPECT_EQ(WebColourByName("Red"), RgbColour(255, 0, 0));
    EXPECT_EQ(WebColourByName("AQUA"), RgbColour(0, 255, 255));
    EXPECT_EQ(WebColourByName("gray"), RgbColour(128, 128, 128));
    EXPECT_FALSE(WebColourByName("grey").has_value());
    EXPECT_FALSE(WebColourByName("").has_value());
}

TEST(ColourNames, Identifiers)
{
    EXPECT_EQ(ColourIdentToValue("clRed"), RgbColour(255, 0, 0));
    EXPECT_EQ(ColourIdentToValue("CLMONEYGREEN"), RgbColour(0xC0, 0xDC, 0xC0));
    // The top byte FF marks a system colour and the low byte is its index, here 5.
    EXPECT_EQ(ColourIdentToValue("clWindow"), 0xFF000005u);
    EXPECT_EQ(ColourIdentToValue("clNone"), 0x1FFFFFFFu);
    EXPECT_FALSE(ColourIdentToValue("clUnknown").has_value());
}

TEST(ColourNames, SystemColoursResolve)
{
    EXPECT_EQ(ResolveSystemColour(0x80000005u), RgbColour(255, 255, 255));
    // A value without a system mark is already a colour and passes through unchanged.
    EXPECT_EQ(ResolveSystemColour(0x123456u), 0x123456u);
    EXPECT_FALSE(ResolveSystemColour(0xFF000019u).has_value());
    EXPECT_FALSE(ResolveSystemColour(0x800000FFu).has_value());
}

TEST(ColourNames, NamesReadBackToTheirValues)
{
    for (const char* ident : {"clRed", "clMoneyGreen", "clNone", "clDefault", "clWindow", "clBtnFace", "clInfoBk"}) {
        const auto value = ColourIdentToValue(ident);
        ASSERT_TRUE(value.has_value()) << ident;
        EXPECT_EQ(ColourIdentName(*value), std::string_view(ident));
    }
    EXPECT_EQ(ColourIdentName(0x8000000Fu), std::string_view("clBtnFace"));  // the older marking
    EXPECT_FALSE(ColourIdentName(0x123456u).has_value());
    EXPECT_FALSE(ColourIdentName(0xFF000019u).has_value());
}

}  // namespace
}  // namespace ov
