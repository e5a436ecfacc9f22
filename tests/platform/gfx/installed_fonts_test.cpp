// Tests of the installed-font lookup and the family list (scripts/deps installs the Liberation
// fonts and the URW base fonts, the latter also in Type 1 form).
#include <gtest/gtest.h>

#include "platform/gfx/graphics_error.h"
#include "platform/gfx/installed_fonts.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

// A fontconfig setup of its own: the Liberation TrueType fonts and the URW fonts in Type 1 form
// only, so that a family without any outline in TrueType or OpenType form is at hand.
class FontFamilyList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("ov_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        config_ = (folder_ / "fonts.conf").string();
        std::ofstream(config_) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                  "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                                  "<dir>/usr/share/fonts/type1/urw-base35</dir>\n"
                                  "<cachedir>" << (folder_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string config_;
};

TEST_F(FontFamilyList, MarksOutlineFamiliesAndListsEachOnce)
{
    const std::vector<TInstalledFontFamily> list = InstalledFontFamilies(config_);
    auto find = [&](const std::string& name) -> const TInstalledFontFamily* {
        for (const TInstalledFontFamily& f : list)
            if (f.name == name) return &f;
        return nullptr;
    };
    ASSERT_NE(find("Liberation Serif"), nullptr);
    EXPECT_TRUE(find("Liberation Serif")->trueType);
    EXPECT_TRUE(find("Liberation Mono")->trueType);
    ASSERT_NE(find("Nimbus Sans"), nullptr) << "fonts-urw-base35 (Type 1) is in scripts/deps";
    EXPECT_FALSE(find("Nimbus Sans")->trueType);
    EXPECT_EQ(find("DejaVu Sans"), nullptr) << "only the configuration's folders are read";
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_NE(list[i - 1].name, list[i].name);
        EXPECT_LE(::strcasecmp(list[i - 1].name.c_str(), list[i].name.c_str()), 0) << list[i].name;
    }
}

TEST(InstalledFonts, ScreenListHasLiberationAsTrueType)
{
    bool found = false;
    for (const TInstalledFontFamily& f : InstalledFontFamilies())
        if (f.name == "Liberation Sans") found = f.trueType;
    EXPECT_TRUE(found);
}

TEST(InstalledFonts, MissingConfigurationIsAnError)
{
    EXPECT_THROW(InstalledFontFamilies("/nonexistent/ov/fonts.conf"), EGraphicsError);
}

}  // namespace
}  // namespace ov
