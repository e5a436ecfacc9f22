// Tests of the character attribute clean-up when a paragraph style changes or is edited.
#include "engine/model/paragraph.h"

#include <gtest/gtest.h>

#include "engine/model/attr_cache.h"
#include "engine/model/style_char_attr_memo.h"
#include "engine/model/style_collection.h"
#include "model_test_support.h"

namespace ov {
namespace {

// Checks the clean-up through attribute words: Word stores a set of attributes in the cache and
// gives the number a character carries, and Record turns such a number back into attributes. Both
// go through the same props, because a word means something only to the cache that issued it.
// Tests therefore give text a word, run the clean-up and read the word back as a record.
class ParagraphStyleCleanTest : public ::testing::Test {
protected:
    // The word of a look with the given attributes (id, value pairs).
    uint32_t Word(std::initializer_list<std::pair<int32_t, uint16_t>> values)
    {
        TWPCharAttrRecord r;
        for (auto [id, v] : values) r.Set(id, v);
        return uint32_t(props.AttrCache().AddRecord(r));
    }
    TWPCharAttrRecord Record(uint32_t word)
    {
        TWPCharAttrRecord r;
        props.AttrCache().GetRecord(word, r);
        return r;
    }

    // The collection and the style below are built from props, so props must stay the first
    // member.
    TWPRTFProps props;
    test::TestCollection collection {props};
    TWPRTFStyleElement* style = props.ParStyles().AddStyle("Cytat", kUsedByAll);
};

TEST_F(ParagraphStyleCleanTest, RemovesWhatTheStyleDefinesOrOnlyEqualValues)
{
    TWPTextStyle& s = style->TextStyle();
    s.SetAttr(WPAT::CharFontSize, 1200);
    s.SetAttr(WPAT::CharColor, 4);
    s.IncludeCharStyles(StyleBit(afsItalic));
    TParagraph* p = collection.Add();
    uint32_t same = Word({{WPAT::CharFontSize, 1200}, {WPAT::CharColor, 5}, {WPAT::CharFont, 2}});
    // The flag bit travels in the same word as the record number; the clean-up must change the
    // number and leave the flag alone.
    p->AppendText(u"ab", same | kCharWordChecked);
    // Italic and bold are both set here while the style includes only italic, so just the bold bit
    // may remain in the mask and in the values.
    p->AppendText(u"c",
                  Word({{WPAT::CharStyleMask, StyleBit(afsItalic) | StyleBit(afsBold)},
                        {WPAT::CharStyleON, StyleBit(afsItalic) | StyleBit(afsBold)}}));

    p->RemoveStyleCharAttrs(&s, true, nullptr);
    TWPCharAttrRecord a = Record(p->CharAttrAt(0));
    EXPECT_FALSE(a.Has(WPAT::CharFontSize));  // equal: removed
    EXPECT_EQ(a.Value(WPAT::CharColor), 5);  // differs: kept
    EXPECT_EQ(a.Value(WPAT::CharFont), 2);  // not in the style
    EXPECT_EQ(p->CharAttrAt(0) & kCharFlagMask, kCharWordChecked);
    EXPECT_EQ(p->CharAttrAt(0), p->CharAttrAt(1));
    TWPCharAttrRecord c = Record(p->CharAttrAt(2));
    EXPECT_EQ(c.Value(WPAT::CharStyleMask), StyleBit(afsBold));
    EXPECT_EQ(c.Value(WPAT::CharStyleON), StyleBit(afsBold));

    // With false the values are no longer compared: colour 5 goes although the style says 4.
    p->RemoveStyleCharAttrs(&s, false, nullptr);
    EXPECT_FALSE(Record(p->CharAttrAt(0)).Has(WPAT::CharColor));
    TWPTextStyle other(&props);
    other.SetAttr(WPAT::CharFont, 1);
    s.SetAttr(WPAT::CharFont, 1);
    // The other style decides by defining the attribute, not by its value: it has font 1, and the
    // characters still keep their font 2.
    p->RemoveStyleCharAttrs(&s, false, &other);  // the other style keeps the font
    EXPECT_EQ(Record(p->CharAttrAt(0)).Value(WPAT::CharFont), 2);
}

// Cleaning a paragraph's characters changes no line of its children: they stay laid out, so a
// pass over every paragraph of a deep tree costs each paragraph once.
TEST_F(ParagraphStyleCleanTest, CleaningAParagraphLeavesItsChildrenLaidOut)
{
    TWPTextStyle& s = style->TextStyle();
    s.SetAttr(WPAT::CharFontSize, 1200);
    TParagraph* parent = collection.Add();
    parent->AppendText(u"ab", Word({{WPAT::CharFontSize, 1200}}));
    TParagraph* child = parent->AppendChild(nullptr);
    child->AppendText(u"cd", Word({{WPAT::CharFontSize, 1200}}));
    // Both start as laid out, so a flag found afterwards can only come from the clean-up.
    for (TParagraph* p : {parent, child}) p->SetOwnState(wpps::NeedsReformat, false);

    parent->RemoveEqualAttrs(&s);
    EXPECT_FALSE(Record(parent->CharAttrAt(0)).Has(WPAT::CharFontSize));
    EXPECT_TRUE(parent->HasOwnState(wpps::NeedsReformat));
    EXPECT_TRUE(Record(child->CharAttrAt(0)).Has(WPAT::CharFontSize));  // not the child's characters
    EXPECT_FALSE(child->HasOwnState(wpps::NeedsReformat));
}

// A pass over many paragraphs remembers each record's result per style: the same record
// under another style, or under the same style with other attributes, must not take it.
TEST_F(ParagraphStyleCleanTest, AMemoGivesEachStyleItsOwnResultForARecord)
{
    TWPTextStyle big(&props), red(&props);
    big.SetAttr(WPAT::CharFontSize, 1200);
    red.SetAttr(WPAT::CharColor, 4);
    const uint32_t both = Word({{WPAT::CharFontSize, 1200}, {WPAT::CharColor, 4}});
    const uint32_t bigOnly = Word({{WPAT::CharFontSize, 1200}});
    TStyleCharAttrMemo memo;
    struct Case {
        TWPTextStyle* style;
        uint64_t key;
        uint32_t word;
        bool keepsSize, keepsColor;
    };
    // The order matters: the first three rows ask for the same word under key 1, then 2, then 1
    // again, so a result kept without its key would show up as the wrong attribute missing. Under
    // key 1 that word loses its size, under key 2 its colour.
    const Case cases[] = {
        {&big, 1, both, false, true},   {&red, 2, both, true, false},    {&big, 1, both, false, true},
        {&big, 1, bigOnly, false, false}, {&red, 2, bigOnly, true, false}, {&red, 2, both, true, false},
    };
    for (const Case& c : cases) {
        TParagraph* p = collection.Add();
        p->AppendText(u"ab", c.word);
        // The key has to be chosen before the removal, since the memo files results under the key
        // in use.
        memo.UseStyle(c.key);
        p->RemoveStyleCharAttrs(c.style, true, nullptr, &memo);
        // A twin cleaned without the memo gives the reference result.
        TParagraph* plain = collection.Add();
        plain->AppendText(u"ab", c.word);
        plain->RemoveStyleCharAttrs(c.style, true, nullptr);
        SCOPED_TRACE(testing::Message() << "key " << c.key << " word " << c.word);
        EXPECT_EQ(p->CharAttrAt(1), plain->CharAttrAt(1));
        EXPECT_EQ(Record(p->CharAttrAt(0)).Has(WPAT::CharFontSize), c.keepsSize);
        EXPECT_EQ(Record(p->CharAttrAt(0)).Has(WPAT::CharColor), c.keepsColor);
    }
}

TEST_F(ParagraphStyleCleanTest, ABackgroundRemovedFromCharactersWithoutOneBecomesWhite)
{
    style->TextStyle().SetAttr(WPAT::CharBGColor, 6);
    TParagraph* p = collection.Add();
    p->AppendText(u"x", Word({{WPAT::CharBGColor, 6}}));
    // This character has no background of its own, so removing the style's would change how it
    // looks.
    p->AppendText(u"y", 0);
    p->RemoveStyleCharAttrs(&style->TextStyle(), false, nullptr);
    EXPECT_FALSE(Record(p->CharAttrAt(0)).Has(WPAT::CharBGColor));
    TWPCharAttrRecord y = Record(p->CharAttrAt(1));
    ASSERT_TRUE(y.Has(WPAT::CharBGColor));
    EXPECT_EQ(props.GetColor(y.Value(WPAT::CharBGColor)), 0xFFFFFFu);  // a palette entry, not RGB
}

TEST_F(ParagraphStyleCleanTest, EditingAStyleCleansTheCharactersOfItsParagraphs)
{
    style->TextStyle().SetAttr(WPAT::CharFontSize, 1400);
    TParagraph* user = collection.Add();
    TParagraph* other = collection.Add();
    uint32_t big = Word({{WPAT::CharFontSize, 1000}});
    user->AppendText(u"ab", big);
    other->AppendText(u"cd", big);
    user->SetStyleID(style->ID());
    // The result is 1 because one of the two paragraphs uses the style.
    EXPECT_EQ(style->UpdateUsingParagraphs(false, true), 1);
    // Size 1000 differs from the style's 1400 and still goes, which leaves the word 0, that is, no
    // attributes.
    EXPECT_EQ(user->CharAttrAt(0), 0u);
    EXPECT_EQ(other->CharAttrAt(0), big);
}

TEST_F(ParagraphStyleCleanTest, ApplyingAStyleDropsTheOldStylesEqualAttributes)
{
    TWPRTFStyleElement* next = props.ParStyles().AddStyle("Zwykły", kUsedByAll);
    style->TextStyle().SetAttr(WPAT::CharColor, 3);
    next->TextStyle().SetAttr(WPAT::CharFontSize, 900);
    TParagraph* p = collection.Add();
    p->SetStyleID(style->ID());
    // Each attribute meets a different rule: colour 3 equals the old style's and goes, size 1100
    // goes because the new style defines a size (900), and the font stays because neither style
    // has one.
    p->AppendText(u"a", Word({{WPAT::CharColor, 3}, {WPAT::CharFontSize, 1100}, {WPAT::CharFont, 1}}));
    p->ApplyStyle(next, false, true);
    EXPECT_EQ(p->StyleNumber(), next->ID());
    TWPCharAttrRecord r = Record(p->CharAttrAt(0));
    EXPECT_FALSE(r.Has(WPAT::CharColor));
    EXPECT_FALSE(r.Has(WPAT::CharFontSize));
    EXPECT_EQ(r.Value(WPAT::CharFont), 1);
}

}  // namespace
}  // namespace ov
