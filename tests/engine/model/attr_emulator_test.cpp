// Tests of the font name and charset that the attribute emulator reads from its owner.
#include "engine/model/attr_emulator.h"

#include <gtest/gtest.h>

#include "engine/model/wp_font.h"
#include "model_test_support.h"

namespace ov {
namespace {

TEST(AttrEmulatorTest, ReadsTheOwnersFontNameAndCharset)
{
    test::WritingAttr attr;
    attr.answers = false;
    TWPTAttrEmulator emulator(&attr);
    std::string name = "stale";
    emulator.GetFontName(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(emulator.GetCharset(), 0);

    attr.answers = true;
    attr.name = "Times Nowy Róman";
    emulator.GetFontName(name);
    EXPECT_EQ(name, "Times Nowy Róman");
    EXPECT_EQ(emulator.GetCharset(), 0);  // the attributes name no charset
    attr.charset = 238;  // Central European
    EXPECT_EQ(emulator.GetCharset(), 238);

    TWPTAttrEmulator orphan(nullptr);
    orphan.GetFontName(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(orphan.GetCharset(), 0);
}

}  // namespace
}  // namespace ov
