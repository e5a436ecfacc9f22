// Tests of the installed-font lookup (scripts/deps installs the Liberation fonts).
#include <gtest/gtest.h>

#include "platform/gfx/installed_fonts.h"

namespace ov {
namespace {

TEST(InstalledFonts, FamilyAndFullNamesMatchExactly)
{
    struct Case {
        const char* name;
        bool installed;
    };
    const Case cases[] = {
        {"Liberation Sans", true},     {"Liberation Serif Bold", true},  // full name
        {"liberation sans", false},    {"LiberationSans", false},  // exact, not loose
        {"Liberation Sans CE", false}, {"No Such Font Family 123", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFontInstalled(c.name), c.installed) << c.name;
        EXPECT_EQ(IsFontInstalled(c.name), c.installed) << c.name << " (cached)";
    }
}

}  // namespace
}  // namespace ov
