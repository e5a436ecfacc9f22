// Tests of the character attribute stack over nested styled spans, and of the bindable font.
#include <gtest/gtest.h>

#include "engine/model/char_attr_stack.h"
#include "engine/model/colour_text.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "engine/model/wp_font.h"

namespace ov {
namespace {

struct Tag : IWPCharAttrTag {
    bool start = true;
    int32_t id = 0;
    int32_t type = TWPCharAttrStack::kTypeSpan;
    std::string style;
    TWPTextStyle* attrs = nullptr;
    TWPRTFProps* props = nullptr;
    bool IsStartTag() const override { return start; }
    bool IsEndTag() const override { return !start; }
    int32_t TagIdentifier() const override { return id; }
    int32_t TagType() const override { return type; }
    std::string TagStyleName() const override { return style; }
    TWPTextStyle* TagAttributes() const override { return attrs; }
    TWPRTFProps* TagProps() const override { return props; }
};

Tag EndOf(const Tag& start) {
    Tag t = start;
    t.start = false;
    return t;
}

TEST(CharAttrStackTest, PushAndPopRestoreTheCurrentRecord) {
    TWPCharAttrStack s;
    EXPECT_FALSE(s.Pop());
    EXPECT_FALSE(s.IsActive());
    for (uint16_t i = 1; i <= 25; ++i) {  // past the growth step
        s.Current.Set(WPAT::CharFontSize, i);
        s.Push();
    }
    EXPECT_EQ(s.Count(), 25);
    EXPECT_TRUE(s.IsActive());
    for (uint16_t i = 25; i >= 1; --i) {
        ASSERT_TRUE(s.Pop());
        EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), i);
    }
    EXPECT_FALSE(s.IsActive());
}

TEST(CharAttrStackTest, NestedSpansApplyStylesAndOwnAttributes) {
    TWPRTFProps props;
    TWPRTFStyleElement* strong = props.ParStyles().AddStyle("span.mocny", kUsedByAll);
    strong->TextStyle().SetAttr(WPAT::CharFontSize, 1400);
    strong->TextStyle().IncludeCharStyles(StyleBit(afsBold));
    TWPRTFStyleElement* link = props.ParStyles().AddStyle("łącze", kUsedByAll);
    link->TextStyle().SetColorAttr(WPAT::CharColor, 0xFF0000);
    TWPTextStyle own(&props);
    own.SetAttr(WPAT::CharFontSize, 900);

    TWPCharAttrStack s;
    s.Current.Set(WPAT::CharFontSize, 1100);
    Tag span;
    span.id = 7;
    span.style = "mocny";
    span.props = &props;
    EXPECT_TRUE(s.PushTextObj(&span));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1400);
    EXPECT_EQ(s.Current.Value(WPAT::CharStyleON) & 1, 1);

    Tag a;
    a.id = 8;
    a.type = TWPCharAttrStack::kTypeHyperlink;
    a.style = "łącze";  // no "a.łącze": found by the name alone
    a.props = &props;
    a.attrs = &own;
    EXPECT_TRUE(s.PushTextObj(&a));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 900);
    EXPECT_EQ(props.GetColor(s.Current.Value(WPAT::CharColor)), 0xFF0000u);

    Tag wrongEnd = EndOf(span);  // 7 is not on top
    EXPECT_FALSE(s.PushTextObj(&wrongEnd));
    EXPECT_EQ(s.Count(), 2);
    Tag endA = EndOf(a);
    EXPECT_TRUE(s.PushTextObj(&endA));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1400);
    Tag endSpan = EndOf(span);
    EXPECT_TRUE(s.PushTextObj(&endSpan));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1100);
    EXPECT_TRUE(s.IsActive());  // a style was applied
    s.Clear();
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.Current.Mask, 0);
}

TEST(CharAttrStackTest, TagsThatCarryNothing) {
    TWPRTFProps props;
    TWPCharAttrStack s;
    EXPECT_FALSE(s.PushTextObj(nullptr));
    Tag bare;
    EXPECT_FALSE(s.PushTextObj(&bare));  // no attributes, no style name
    EXPECT_EQ(s.Count(), 0);
    Tag missing;
    missing.style = "brak";
    missing.props = &props;
    EXPECT_FALSE(s.PushTextObj(&missing));  // pushed, but no style found
    EXPECT_EQ(s.Count(), 1);
    EXPECT_FALSE(s.IsActive() && s.Count() == 0);
    Tag end = EndOf(missing);
    EXPECT_TRUE(s.PushTextObj(&end));
    EXPECT_EQ(s.Count(), 0);
}

struct Writing : IWPWritingAttr {
    std::string name = "Verdana";
    float size = 12;
    uint32_t colour = 0x0000FF, bk = 0x00FF00, style = 5;
    bool answers = true;
    void SetFontName(const std::string& n) override { name = n; }
    void SetFontSize(float p) override { size = p; }
    void SetColor(uint32_t c) override { colour = c; }
    void SetBKColor(uint32_t c) override { bk = c; }
    void SetStyle(uint32_t s) override { style = s; }
    bool GetFontName(std::string& n) override { return answers && (n = name, true); }
    bool GetFontSize(float& p) override { return answers && (p = size, true); }
    bool GetColor(uint32_t& c) override { return answers && (c = colour, true); }
    bool GetBKColor(uint32_t& c) override { return answers && (c = bk, true); }
    bool GetStyle(uint32_t& s) override { return answers && (s = style, true); }
};

TEST(WPFontTest, UnboundFontKeepsValuesButNoStyle) {
    TWPFont f;
    EXPECT_EQ(f.Name(), "Arial");
    EXPECT_FLOAT_EQ(f.Size(), 11);
    EXPECT_EQ(f.Color(), kUndefinedColor);
    EXPECT_EQ(f.OwnerIndex, -1);
    f.SetStyle(1);
    EXPECT_EQ(f.Style(), 0u);
    f.SetBKColor(0x123456);
    EXPECT_EQ(f.BKColor(), 0x123456u);
    TWPPlainFont plain;
    f.SetSize(10.6f);
    f.AssignTo(plain);
    EXPECT_EQ(plain.Size, 11);
    EXPECT_EQ(plain.Name, "Arial");
}

TEST(WPFontTest, BoundFontForwardsToTheWritingAttributes) {
    Writing w;
    TWPFont f;
    f.Bind(&w);
    EXPECT_EQ(f.Name(), "Verdana");
    EXPECT_EQ(f.Style(), 5u);
    f.SetName("Times New Roman");
    f.SetStyle(StyleBit(afsItalic));
    EXPECT_EQ(w.name, "Times New Roman");
    EXPECT_EQ(f.Style(), 2u);
    w.answers = false;  // nothing to report: the stored values answer
    EXPECT_EQ(f.Name(), "Times New Roman");
    EXPECT_EQ(f.Style(), 0u);

    TWPPlainFont plain{"Courier", 0x00FF00, 9, 1 | 8 | 16};
    TWPFont g;
    g.Bind(&w);
    g.Assign(plain);
    EXPECT_EQ(w.style, 9u);  // bold and strike-out only
    EXPECT_EQ(w.bk, kUndefinedColor);
    EXPECT_EQ(w.name, "Courier");
    TWPFont copy;
    g.AssignTo(copy);
    EXPECT_EQ(copy.Name(), "Courier");
    EXPECT_FLOAT_EQ(copy.Size(), 9);
}

}  // namespace
}  // namespace ov
