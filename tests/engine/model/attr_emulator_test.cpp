// Tests of the font name and charset that the attribute emulator reads from its owner.
#include "engine/model/attr_emulator.h"

#include <gtest/gtest.h>

#include "engine/model/wp_font.h"

namespace ov {
namespace {

// Writing attributes that know a font name or not.
class FakeWritingAttr : public IWPWritingAttr {
public:
    void SetFontName(const std::string& name) override { fontName = name; }
    void SetFontSize(float) override { }
    void SetColor(uint32_t) override { }
    void SetBKColor(uint32_t) override { }
    void SetStyle(uint32_t) override { }
    bool GetFontName(std::string& name) override
    {
        name = fontName;
        return !fontName.empty();
    }
    bool GetFontSize(float&) override { return false; }
    bool GetColor(uint32_t&) override { return false; }
    bool GetBKColor(uint32_t&) override { return false; }
    bool GetStyle(uint32_t&) override { return false; }
    std::string fontName;
};

TEST(AttrEmulatorTest, ReadsTheOwnersFontName)
{
    FakeWritingAttr attr;
    TWPTAttrEmulator emulator(&attr);
    std::string name = "stale";
    emulator.GetFontName(name);
    EXPECT_EQ(name, "");
    attr.SetFontName("Times Nowy Róman");
    emulator.GetFontName(name);
    EXPECT_EQ(name, "Times Nowy Róman");
    EXPECT_EQ(emulator.GetCharset(), 0);

    TWPTAttrEmulator orphan(nullptr);
    orphan.GetFontName(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(orphan.GetCharset(), 0);
}

}  // namespace
}  // namespace ov
