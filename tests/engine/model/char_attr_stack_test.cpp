// Tests of the character attribute stack over nested styled spans, and of the bindable font.
#include <gtest/gtest.h>

#include "engine/model/char_attr_stack.h"
#include "engine/model/colour_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_style.h"
#include "engine/model/wp_font.h"
#include "model_test_support.h"

namespace ov {
namespace {

// A tag whose answers are plain fields. By default it is a span start tag with no style name and
// no attributes. The attrs and props pointers are borrowed, so the test keeps their targets alive
// while the tag is in use.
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

// Copying keeps the id and type of the start tag, so the end tag can be matched with the entry it
// closes.
Tag EndOf(const Tag& start)
{
    Tag t = start;
    t.start = false;
    return t;
}

// Push saves Current, and Pop copies the last saved record back or returns false when none is
// left. Each level gets its own size, so a lost or misplaced record shows up as a wrong number on
// the way down from 25 to 1.
TEST(CharAttrStackTest, PushAndPopRestoreTheCurrentRecord)
{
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

// The size goes 1100, 1400, 900, 1400, 1100 as the two tags open and close.
TEST(CharAttrStackTest, NestedSpansApplyStylesAndOwnAttributes)
{
    TWPRTFProps props;
    // The style is stored with the "span." prefix while the tag says only "mocny", so PushTag has
    // to add the element name itself.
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
    EXPECT_TRUE(s.PushTag(&span));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1400);
    EXPECT_EQ(s.Current.Value(WPAT::CharStyleON) & 1, 1);

    Tag a;
    a.id = 8;
    a.type = TWPCharAttrStack::kTypeHyperlink;
    a.style = "łącze";  // no "a.łącze": found by the name alone
    a.props = &props;
    // Own attributes are applied over the style and the inherited record: 900 replaces the 1400 of
    // the outer span, while the colour comes from the link style.
    a.attrs = &own;
    EXPECT_TRUE(s.PushTag(&a));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 900);
    // The attribute value is turned back into a colour by props before it is compared.
    EXPECT_EQ(props.GetColor(s.Current.Value(WPAT::CharColor)), 0xFF0000u);

    // An end tag is accepted only if its id is that of the top entry; a refused one leaves the
    // stack as it was.
    Tag wrongEnd = EndOf(span);  // 7 is not on top
    EXPECT_FALSE(s.PushTag(&wrongEnd));
    EXPECT_EQ(s.Count(), 2);
    Tag endA = EndOf(a);
    EXPECT_TRUE(s.PushTag(&endA));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1400);
    Tag endSpan = EndOf(span);
    EXPECT_TRUE(s.PushTag(&endSpan));
    EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), 1100);
    EXPECT_TRUE(s.IsActive());  // a style was applied
    // Popping the last entry does not end the active state once a style has been applied; Clear
    // does, and it also empties Current.
    s.Clear();
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.Current.Mask, 0);
}

TEST(CharAttrStackTest, TagsThatCarryNothing)
{
    TWPRTFProps props;
    TWPCharAttrStack s;
    EXPECT_FALSE(s.PushTag(nullptr));
    Tag bare;
    EXPECT_FALSE(s.PushTag(&bare));  // no attributes, no style name
    EXPECT_EQ(s.Count(), 0);
    Tag missing;
    missing.style = "brak";
    missing.props = &props;
    // The false result says that nothing was applied, not that nothing was pushed. The entry has
    // to exist so that the end tag below finds its partner.
    EXPECT_FALSE(s.PushTag(&missing));  // pushed, but no style found
    EXPECT_EQ(s.Count(), 1);
    EXPECT_FALSE(s.IsActive() && s.Count() == 0);
    Tag end = EndOf(missing);
    EXPECT_TRUE(s.PushTag(&end));
    EXPECT_EQ(s.Count(), 0);
}

// Builds a marker object for the paragraph text. The number pairs an opening marker with its
// closing one, and cls holds the style name without a prefix.
std::unique_ptr<TWPTextObj> Marker(uint8_t type, uint32_t mode, int32_t number, const char* cls)
{
    auto o = std::make_unique<TWPTextObj>();
    o->SetObjType(type);
    o->SetMode(mode);
    o->SetNumber(number);
    o->SetObjClass(cls);
    return o;
}

// InitCharAttrStack replays the markers in front of a position over the paragraph's own
// attributes. Markers take up a character each and are inserted from left to right, so the
// positions given are already the final ones.
TEST(CharAttrStackTest, InitFromAParagraphWithSpans)
{
    TWPRTFProps props;
    props.ParStyles().AddStyle("span.wyróżnienie", kUsedByAll)->TextStyle().SetAttr(WPAT::CharFontSize, 1600);
    props.ParStyles().AddStyle("a.link", kUsedByAll)->TextStyle().SetAttr(WPAT::CharFontSize, 800);
    test::TestBlock block(&props);
    TParagraph* p = block.Add();
    p->SetAttr(WPAT::CharFontSize, 1100);
    p->InsertText(0, u"abcdef", 0);
    // a [span b [link c link] d span] e f
    p->InsertTextObj(1, Marker(wpobjSPANStyle, wpobjmode::OpeningTag, 1, "wyróżnienie"), 0);
    p->InsertTextObj(3, Marker(wpobjHyperlink, wpobjmode::OpeningTag, 2, "link"), 0);
    p->InsertTextObj(5, Marker(wpobjHyperlink, wpobjmode::ClosingTag, 2, "link"), 0);
    p->InsertTextObj(7, Marker(wpobjSPANStyle, wpobjmode::ClosingTag, 1, "wyróżnienie"), 0);
    ASSERT_EQ(p->CharCount(), 10);
    // A marker at the position itself does not count yet: at 5, the closing link, the size is
    // still 800, and at 6 it is back to 1600.
    const int32_t expected[11] = {1100, 1100, 1600, 1600, 800, 800, 1600, 1600, 1100, 1100, 1100};
    for (int32_t pos = 0; pos <= 10; ++pos) {
        TWPCharAttrStack s;
        p->InitCharAttrStack(s, pos);
        EXPECT_EQ(s.Current.Value(WPAT::CharFontSize), expected[pos]) << "before position " << pos;
    }
    EXPECT_FALSE(p->HasOwnState(wpps::NoSpanObjects));

    // An object that is no span marker does not prevent the NoSpanObjects state, but only a scan
    // that reaches the end of the text may set it. Position 1 stops too early; 99 lies past the
    // three characters and covers them all.
    TParagraph* plain = block.Add();
    plain->InsertText(0, u"xy", 0);
    plain->InsertTextObj(1, Marker(wpobjMergeField, 0, 0, ""), 0);
    TWPCharAttrStack s;
    plain->InitCharAttrStack(s, 1);
    EXPECT_FALSE(plain->HasOwnState(wpps::NoSpanObjects)) << "the scan did not reach the end";
    plain->InitCharAttrStack(s, 99);
    EXPECT_TRUE(plain->HasOwnState(wpps::NoSpanObjects));
    EXPECT_FALSE(s.IsActive());
}

using Writing = test::WritingAttr;

// Without a binding, a style that is set is dropped and reads as 0, whereas the background colour
// and size are kept in the font.
TEST(WPFontTest, UnboundFontKeepsValuesButNoStyle)
{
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
    // The size is rounded on its way to the plain font: 10.6 becomes 11, where truncation would
    // give 10.
    f.SetSize(10.6f);
    f.AssignTo(plain);
    EXPECT_EQ(plain.Size, 11);
    EXPECT_EQ(plain.Name, "Arial");
}

// Setters write to the bound object and getters ask it first. The name is also kept in the font,
// so it survives when w stops answering; the style is not, so it falls back to 0.
TEST(WPFontTest, BoundFontForwardsToTheWritingAttributes)
{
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

    // The style bits add up to 25, of which Assign passes on 1 and 8, giving 9.
    TWPPlainFont plain {"Courier", 0x00FF00, 9, 1 | 8 | 16};
    TWPFont g;
    g.Bind(&w);
    g.Assign(plain);
    EXPECT_EQ(w.style, 9u);  // bold and strike-out only
    EXPECT_EQ(w.bk, kUndefinedColor);
    EXPECT_EQ(w.name, "Courier");
    // The copy is never bound, so what it reports must have been stored in it by AssignTo.
    TWPFont copy;
    g.AssignTo(copy);
    EXPECT_EQ(copy.Name(), "Courier");
    EXPECT_FLOAT_EQ(copy.Size(), 9);
}

}  // namespace
}  // namespace ov
