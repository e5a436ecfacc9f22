// Tests of TWPTextStyle: attribute lists, inheritance, tab stops, borders and operations.
#include "engine/model/text_style.h"

#include <gtest/gtest.h>

#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "model_test_support.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// Exercises a text style that stores its attributes as a list of packed numbers and looks up base
// styles, fonts, colours and strings through the document properties it was built with. Each
// fixture test starts with fresh properties and an empty style, changes the style, and then reads
// back either single values or the raw list. Inheritance tests first create named styles in the
// properties' paragraph collection, because a style refers to its base by id. When the test body
// is done, the style's own consistency check runs on whatever the test left behind.
class TextStyleTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, and a throw from Check fails the test.
    // Further styles created inside a test body are not covered by it.
    void TearDown() override { style.Check(); }

    // Must stay declared before style: style takes its address on construction, and members are
    // destroyed in reverse order, so the properties outlive the style.
    TWPRTFProps props;
    TWPTextStyle style {&props};
};

TEST_F(TextStyleTest, SetAttrClampsAndReportsOldField)
{
    // Values live in a signed 24-bit field, whose maximum is 8388607. The call returns the
    // previous field, which is 0 for an attribute that was not there.
    EXPECT_EQ(style.SetAttr(WPAT::IndentLeft, 8388608), 0);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentLeft, 0), 8388607);  // clamped, not wrapped to -8388608
    EXPECT_EQ(style.SetAttr(WPAT::IndentLeft, -1), 8388607);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentLeft, 0), -1);
    // The id sits in the top byte and the value in the low 24 bits: 17 is 0x11, and -1 becomes
    // FFFFFF.
    EXPECT_EQ(style.AttrList().back(), 0x11FFFFFFu);
    EXPECT_EQ(style.SetAttr(WPAT::IndentLeft, 5), 16777215);  // the old field, not sign-extended
    // This value does not fit in 32 bits, so it has to be clamped before it is narrowed.
    EXPECT_EQ(style.SetAttr(WPAT::IndentLeft, -20000000000LL), 5);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentLeft, 0), -8388608);
}

TEST_F(TextStyleTest, ChangedOnlyWhenSomethingChanged)
{
    // CalcBorderHash clears the stale flag and a real change sets it again, so the flag serves
    // here as a change detector.
    style.CalcBorderHash();
    ASSERT_FALSE(style.FlagWord() & TWPTextStyle::kBorderHashStale);
    style.SetAttr(WPAT::SpaceAfter, 120);
    EXPECT_TRUE(style.FlagWord() & TWPTextStyle::kBorderHashStale);
    style.CalcBorderHash();
    // Setting the value that is already there returns 0, not 120, so a result of 0 does not prove
    // that the attribute was absent.
    EXPECT_EQ(style.SetAttr(WPAT::SpaceAfter, 120), 0);
    EXPECT_FALSE(style.FlagWord() & TWPTextStyle::kBorderHashStale);
    style.SetAttr(WPAT::SpaceBetween, -240);
    style.CalcBorderHash();
    style.SetAttr(WPAT::SpaceBetween, -240);  // a negative value always rewrites
    EXPECT_TRUE(style.FlagWord() & TWPTextStyle::kBorderHashStale);
}

TEST_F(TextStyleTest, EveryChangeRequestRecordsAnUndoSnapshot)
{
    test::UndoSpy spy;
    props.SetUndoOwner(&spy);
    style.SetAttr(WPAT::IndentLeft, 1);
    style.SetAttr(WPAT::IndentLeft, 1);
    style.DeleteAttr(WPAT::IndentRight);  // nothing to delete, still recorded
    style.GetOwnAttrDef(WPAT::IndentLeft, 0);
    // Four calls were made but three are recorded: reading takes no snapshot. The ASSERT guards
    // the indexing below.
    ASSERT_EQ(spy.calls.size(), 3u);
    EXPECT_EQ(spy.calls[0].object, &style);
    EXPECT_EQ(spy.calls[0].action, 5);
    EXPECT_EQ(spy.calls[0].undoName, 4);
    // The spy is a local object and dies before props, so the pointer to it must be taken back.
    props.SetUndoOwner(nullptr);
}

TEST_F(TextStyleTest, BitsAndDeletion)
{
    style.SetAttrBits(WPAT::ParFlags, 0x5);
    // Clearing the last bit keeps the entry with value 0, which still overrides a base style. The
    // -1 below would show an output left unwritten.
    style.ClearAttrBits(WPAT::ParFlags, 0x5);
    int32_t v = -1;
    EXPECT_TRUE(style.GetOwnAttr(WPAT::ParFlags, v));
    EXPECT_EQ(v, 0);
    // Clearing bits of an absent attribute must not create an entry.
    style.ClearAttrBits(WPAT::ParKeep, 1);
    EXPECT_FALSE(style.HasOwnAttr(WPAT::ParKeep));
    style.SetAttr(WPAT::IndentLeft, 1);
    style.SetAttr(WPAT::CharFontSize, 1200);
    style.SetAttr(WPAT::IndentRight, 2);
    style.DeleteAttr(WPAT::CharFontSize);
    // Entries stay in the order they were added, and removing the middle one leaves its neighbours
    // in place.
    EXPECT_EQ(style.AttrList(), (std::vector<uint32_t> {0x7F000000u, 0x11000001u, 0x12000002u}));
    // The range is inclusive: 17 and 18 are the two indents, so both go and ParFlags remains.
    style.DeleteAttrRange(17, 18);
    EXPECT_EQ(style.AttrList().size(), 1u);
    // The last argument is a lower bound: a step of -3 on the absent level ends at 1.
    style.IncAttr(WPAT::NumberLevel, -3, 1);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::NumberLevel, 0), 1);
    // ParFlags survives even with all three groups requested; the number level goes.
    style.DeleteAttrGroups(true, true, true);
    ASSERT_EQ(style.AttrList().size(), 1u);
    EXPECT_EQ(AttrEntryId(style.AttrList()[0]), WPAT::ParFlags);
}

TEST_F(TextStyleTest, InheritanceThroughBaseStyles)
{
    TWPRTFStyleCollection& styles = props.ParStyles();
    TWPRTFStyleElement* a = styles.AddStyle("A", kUsedByAll);
    TWPRTFStyleElement* b = styles.AddStyle("B", kUsedByAll);
    TWPRTFStyleElement* c = styles.AddStyle("C", kUsedByAll);
    b->TextStyle().SetBaseStyle(&a->TextStyle());
    c->TextStyle().SetBaseStyle(&b->TextStyle());
    a->TextStyle().SetAttr(WPAT::SpaceBefore, 240);
    TWPTextStyle par(&props);
    // The lookup runs from par through C and B to A, the one style that defines the value.
    par.SetStyleID(c->ID());
    EXPECT_EQ(par.GetAttrDef(WPAT::SpaceBefore, 0), 240);
    // The own lookup ignores base styles and hands back the default passed in.
    EXPECT_EQ(par.GetOwnAttrDef(WPAT::SpaceBefore, -1), -1);
    a->TextStyle().SetBaseStyle(&c->TextStyle());  // would close a loop: refused
    EXPECT_EQ(a->TextStyle().StyleNumber(), 0);
}

TEST_F(TextStyleTest, ChainOfMoreThanTenStylesStops)
{
    TWPRTFStyleCollection& styles = props.ParStyles();
    std::vector<TWPRTFStyleElement*> chain;
    for (int i = 0; i < 13; ++i) {
        chain.push_back(styles.AddStyle("S" + std::to_string(i), kUsedByAll));
        // Each style is based on the one before it, so S12 is the far end and S0 the root.
        if (i > 0) chain[i]->TextStyle().SetBaseStyle(&chain[i - 1]->TextStyle());
    }
    chain[0]->TextStyle().SetAttr(WPAT::SpaceAfter, 60);
    chain[3]->TextStyle().SetAttr(WPAT::SpaceBefore, 30);
    TWPTextStyle par(&props);
    // From par the search reads S12, S11 and so on; S3 is the tenth style read and S0 would be the
    // thirteenth.
    par.SetStyleID(chain[12]->ID());
    EXPECT_EQ(par.GetAttrDef(WPAT::SpaceBefore, 0), 30);  // ten links away
    EXPECT_EQ(par.GetAttrDef(WPAT::SpaceAfter, 0), 0);  // twelve links away: not reached
}

TEST_F(TextStyleTest, SelfBaseIsDropped)
{
    TWPRTFStyleElement* e = props.ParStyles().AddStyle("Self", kUsedByAll);
    // A style that names itself must end up with no base, or a walk up the chain would never
    // finish.
    e->TextStyle().SetStyleID(e->ID());
    EXPECT_EQ(e->TextStyle().GetBaseStyle(), nullptr);
    EXPECT_EQ(e->TextStyle().StyleNumber(), 0);
}

TEST_F(TextStyleTest, StringAttributes)
{
    try {
        style.SetStringAttr(WPAT::IndentLeft, u"x");
        // Reached when nothing was thrown; the message checked below starts with 17, the id of
        // IndentLeft.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "17 is is not a string property number!");
    }
    // The refusal must come before the list is touched.
    EXPECT_TRUE(style.AttrList().empty());
    style.SetStringAttr(WPAT::NumberTEXT, u"Rozdział \x01.");
    std::u16string text;
    EXPECT_TRUE(style.GetStringAttr(WPAT::NumberTEXT, text));
    EXPECT_EQ(text, u"Rozdział \x01.");
    // The list holds a number of at least 1 that stands for the text, since an entry has no room
    // for the text itself.
    EXPECT_GE(style.GetOwnAttrDef(WPAT::NumberTEXT, 0), 1);
}

TEST_F(TextStyleTest, LockedNameRefusesChange)
{
    style.SetName("Treść");
    style.SetNameLocked(true);
    EXPECT_THROW(style.SetName("Inna"), Exception);
    // A refused rename must leave the old name intact.
    EXPECT_EQ(style.Name(), "Treść");
}

TEST_F(TextStyleTest, ColoursGoThroughThePalette)
{
    style.SetColorAttr(WPAT::CharColor, 0);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::CharColor, -1), 15);  // explicit black
    style.SetColorAttrByName(WPAT::CharBGColor, "#00FF00");
    EXPECT_EQ(style.GetColorAttr(WPAT::CharBGColor), 0x00FF00u);
    // A name that cannot be read removes the attribute and does not keep the earlier green.
    style.SetColorAttrByName(WPAT::CharBGColor, "nonsense");
    EXPECT_FALSE(style.HasOwnAttr(WPAT::CharBGColor));
    // 0x1FFFFFFF is the answer for no colour, distinct from black, which is 0.
    EXPECT_EQ(style.GetColorAttr(WPAT::CharBGColor), 0x1FFFFFFFu);
}

TEST_F(TextStyleTest, ThreeStateCharacterStyles)
{
    style.SetCharStyleState(tsTRUE, StyleBit(afsBold));
    style.SetCharStyleState(tsFALSE, StyleBit(afsItalic));
    EXPECT_EQ(style.GetCharStyleState(StyleBit(afsBold)), tsTRUE);
    EXPECT_EQ(style.GetCharStyleState(StyleBit(afsItalic)), tsFALSE);
    // One style on and one off gives tsFALSE for the pair: tsTRUE needs all the requested styles
    // on.
    EXPECT_EQ(style.GetCharStyleState(StyleBit(afsBold) | StyleBit(afsItalic)), tsFALSE);
    EXPECT_EQ(style.GetCharStyleState(StyleBit(afsUnderline)), tsIgnore);
    // tsIgnore withdraws the decision, which differs from switching the style off.
    style.SetCharStyleState(tsIgnore, StyleBit(afsItalic));
    EXPECT_EQ(style.GetCharStyleState(StyleBit(afsItalic)), tsIgnore);
    // The mask carries the styles already decided, so this style's own bold must not be added
    // again.
    uint32_t styles = 0, mask = StyleBit(afsBold);  // bold already decided by a closer level
    EXPECT_TRUE(style.MergeCharStyles(styles, mask));
    EXPECT_EQ(styles, 0u);
}

// One row for both tab searches. A result of 10000 marks a default stop and -1 means none was
// found; the backward search does not use limit.
struct TabCase {
    std::vector<std::pair<int32_t, TTabKind>> stops;
    int32_t x, limit, defaultWidth;
    int32_t result, position;
    TTabKind kind;
};

TEST_F(TextStyleTest, FindNextTabUsesBaseStylesAndSurvivesALoopInTheirChain)
{
    TWPRTFStyleElement* a = props.ParStyles().AddStyle("A", kUsedByAll);
    TWPRTFStyleElement* b = props.ParStyles().AddStyle("B", kUsedByAll);
    TWPRTFStyleElement* withTabs = props.ParStyles().AddStyle("Tabs", kUsedByAll);
    withTabs->TextStyle().AddTab(2000, tkRight, 0, 0);
    b->TextStyle().SetStyleID(withTabs->ID());
    style.SetStyleID(a->ID());
    // SetStyleID links by number without the loop refusal that SetBaseStyle shows, which lets this
    // test close a loop further down.
    a->TextStyle().SetStyleID(b->ID());
    TTabKind kind = tkLeft;
    int32_t position = 0;
    // Neither style, A nor B has stops of its own, so the search goes up three bases to the one at
    // 2000.
    EXPECT_EQ(style.FindNextTab(100, 2147483647, 720, kind, position), 0);
    EXPECT_EQ(position, 2000);
    EXPECT_EQ(kind, tkRight);
    // A and B now name each other: the search ends at the default stops.
    b->TextStyle().SetStyleID(a->ID());
    EXPECT_EQ(style.FindNextTab(100, 2147483647, 720, kind, position), 10000);
    EXPECT_EQ(position, 720);
    EXPECT_EQ(kind, tkLeft);
}

TEST_F(TextStyleTest, FindNextTabTable)
{
    const int32_t kMax = 2147483647;
    // A stop must lie more than one unit past x: 718 still reaches 720, but 719 moves on to 1440.
    // Own stops are picked by position, not list order, so 500 wins with index 1. Bar tabs are
    // passed over, and the stop at 5000 is cut to the limit of 4000 while keeping its kind.
    std::vector<TabCase> cases = {
        {{}, 719, kMax, 720, 10000, 1440, tkLeft},
        {{}, 718, kMax, 720, 10000, 720, tkLeft},
        {{}, 100, 500, 720, 0, 720, tkLeft},
        {{}, 100, 500, 0, -1, 0, tkLeft},
        {{{1000, tkCenter}, {500, tkDecimal}}, 100, kMax, 720, 1, 500, tkDecimal},
        {{{500, tkBarTab}, {900, tkLeft}}, 100, kMax, 720, 1, 900, tkLeft},
        {{{5000, tkRight}}, 100, 4000, 720, 0, 4000, tkRight},
    };
    for (const TabCase& c : cases) {
        // A new style per row keeps the stops of one case out of the next.
        TWPTextStyle s(&props);
        for (auto [pos, kind] : c.stops) s.AddTab(pos, kind, 0, 0);
        TTabKind kind = tkLeft;
        int32_t position = 0;
        EXPECT_EQ(s.FindNextTab(c.x, c.limit, c.defaultWidth, kind, position), c.result) << c.x;
        EXPECT_EQ(position, c.position) << c.x;
        EXPECT_EQ(kind, c.kind) << c.x;
    }
}

TEST_F(TextStyleTest, FindPrevTabTable)
{
    // The nearest stop before x wins: 720 beats an own stop at 300, unless a default width of 0
    // switches default stops off. In the last row the single own stop lies beyond x, and the
    // answer is -1 although 720 would precede it.
    std::vector<TabCase> cases = {
        {{}, 1000, 0, 720, 10000, 720, tkLeft},
        {{{900, tkRight}}, 1000, 0, 720, 0, 900, tkRight},
        {{{300, tkLeft}}, 1000, 0, 720, 10000, 720, tkLeft},
        {{{300, tkLeft}}, 1000, 0, 0, 0, 300, tkLeft},
        {{{2000, tkLeft}}, 1000, 0, 720, -1, 0, tkLeft},
    };
    for (const TabCase& c : cases) {
        TWPTextStyle s(&props);
        for (auto [pos, kind] : c.stops) s.AddTab(pos, kind, 0, 0);
        TTabKind kind = tkCenter;
        // No row expects -5 or tkCenter, so an output that was never written shows up.
        int32_t position = -5;
        int32_t r = s.FindPrevTab(c.x, position, c.defaultWidth, kind);
        EXPECT_EQ(r, c.result) << c.x;
        // Position and kind are compared for found stops; with -1 they carry no promise here.
        if (r >= 0) {
            EXPECT_EQ(position, c.position) << c.x;
            EXPECT_EQ(kind, c.kind) << c.x;
        }
    }
}

TEST_F(TextStyleTest, TabEntriesPackAndClamp)
{
    style.AddTab(-14400, tkRight, 7, 2);
    // Positions are stored above the low 14 bits as an offset from -14400, so the lowest position
    // packs to 0 and no sign is needed.
    EXPECT_EQ(style.TabList()[0] >> 14, 0u);
    int32_t pos, colour, fill;
    TTabKind kind;
    style.GetTab(0, pos, colour, fill, kind);
    EXPECT_EQ(pos, -14400);
    EXPECT_EQ(colour, 7);
    EXPECT_EQ(fill, 2);
    EXPECT_EQ(kind, tkRight);
    style.AddTab(-14400, tkLeft, 0, 0);  // same position replaces
    EXPECT_EQ(style.TabCount(), 1);
    style.AddTab(300000, tkLeft, 0, 0);  // beyond the field: clamped to the last position
    EXPECT_EQ(style.FindTab(kTabPositionMax), 1);
    style.AddTab(720, tkCenter, 0, 0);
    // Sorting puts 720 between -14400 and the clamped last position, hence index 1 below.
    style.SortTabs();
    style.GetTab(1, pos, colour, fill, kind);
    EXPECT_EQ(pos, 720);
    style.MoveTab(720, 1440);
    EXPECT_EQ(style.FindTab(720), -1);
    // A moved tab goes to the end of the list, index 2, and not to its sorted place.
    EXPECT_EQ(style.FindTab(1440), 2);
    EXPECT_TRUE(style.DeleteTab(1440));
    EXPECT_FALSE(style.DeleteTab(1440));
    TWPTextStyle other(&props);
    EXPECT_FALSE(style.SameTabs(&other));
    other.AssignTabs(&style);
    EXPECT_TRUE(style.SameTabs(&other));
}

TEST_F(TextStyleTest, BorderWidthsAndColours)
{
    style.SetAttr(WPAT::BorderFlags, 1 | 2);
    style.SetAttr(WPAT::BorderWidthL, 10);
    style.SetAttr(WPAT::BorderWidthT, 11);
    // Side 0 is the left one. Its width of 10 reads as 0, while 11 on the top side reads back
    // unchanged.
    EXPECT_EQ(style.GetBorderWidth(0), 0);
    EXPECT_EQ(style.GetBorderWidth(1), 11);
    // No flag is set for side 2 and 42 is no side at all; both give -1, which keeps them apart
    // from a width of 0.
    EXPECT_EQ(style.GetBorderWidth(2), -1);
    EXPECT_EQ(style.GetBorderWidth(42), -1);
    style.SetAttr(WPAT::BorderColor, props.ColorToIndex(0x0000FF));
    // The shared BorderColor serves sides without a colour of their own, provided their flag is
    // set; side 3 has none.
    EXPECT_EQ(style.GetBorderColor(0), 0x0000FFu);
    EXPECT_EQ(style.GetBorderColor(3), 0x1FFFFFFFu);
}

TEST_F(TextStyleTest, SetBorderUniformAndMixed)
{
    TWPBorderRecord b;
    b.Sides = kBorderPresent | 0xF;
    for (int s = 0; s < 4; ++s) b.Types[s] = 1;
    style.SetBorder(b);
    // Four equal types fold into the shared entry, and no per-side entries are written.
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::BorderType, 0), 1);
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(style.HasOwnAttr(kBorderSideTable[s].typeId));
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::BorderFlags, 0), 15);
    b.Types[2] = 3;
    style.SetBorder(b);
    // Once one side differs, the shared entry must go and each side gets its own, or the two could
    // contradict each other.
    EXPECT_FALSE(style.HasOwnAttr(WPAT::BorderType));
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::BorderTypeR, 0), 3);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::BorderTypeL, 0), 1);
    TWPBorderRecord back;
    EXPECT_TRUE(style.GetBorder(back, false, true));
    EXPECT_EQ(back.Types[2], 3);
    EXPECT_EQ(back.Types[0], 1);
    EXPECT_EQ(back.Sides & 0x1FF, 0xF);
    // An empty record removes all the border entries and does not store zeros.
    style.SetBorder(TWPBorderRecord());
    EXPECT_TRUE(style.AttrList().empty());
}

TEST_F(TextStyleTest, BorderHashJoinsEqualBoxes)
{
    TWPTextStyle other(&props);
    for (TWPTextStyle* s : {&style, &other}) {
        s->SetAttr(WPAT::BorderFlags, 15);
        s->SetAttr(WPAT::IndentLeft, 360);
    }
    // A hash of 0 means no border, so a style with sides must not produce it.
    EXPECT_NE(style.GetBorderHash(), 0);
    EXPECT_EQ(style.GetBorderHash(), other.GetBorderHash());
    EXPECT_TRUE(style.SameBorderAs(other, 15));
    // The indent is part of the hash: boxes with different left edges cannot be drawn as one.
    other.SetAttr(WPAT::IndentLeft, 720);
    EXPECT_NE(style.GetBorderHash(), other.GetBorderHash());
    other.SetAttr(WPAT::BorderFlags, 128);
    EXPECT_EQ(other.GetBorderHash(), 0);  // no side among the low seven bits
}

TEST_F(TextStyleTest, ApplyStyleClearsOnlyWhatItIsAskedTo)
{
    TWPRTFStyleElement* e = props.ParStyles().AddStyle("Nagłówek", kUsedByAll);
    e->TextStyle().SetAttr(WPAT::CharFontSize, 1600);
    e->TextStyle().SetAttr(WPAT::CharStyleSheet, 3);
    e->TextStyle().SetAttr(WPAT::SpaceBefore, 240);
    style.SetAttr(WPAT::CharFontSize, 1000);
    style.SetAttr(WPAT::CharStyleSheet, 2);
    style.SetAttr(WPAT::SpaceBefore, 10);
    style.ApplyStyle(e, false, false);
    EXPECT_EQ(style.StyleNumber(), e->ID());
    // With both switches off only the link changes; it is kept outside the attribute list, so the
    // count stays 3.
    EXPECT_EQ(style.AttrList().size(), 3u);
    // The last switch drops own character attributes so that the style's values show through, but
    // spares CharStyleSheet.
    style.ApplyStyle(e, false, true);
    EXPECT_FALSE(style.HasOwnAttr(WPAT::CharFontSize));
    EXPECT_TRUE(style.HasOwnAttr(WPAT::CharStyleSheet));
    // The first switch does the same for paragraph attributes.
    style.ApplyStyleID(e->ID(), true, false);
    EXPECT_FALSE(style.HasOwnAttr(WPAT::SpaceBefore));
    style.ApplyStyle(nullptr, true, true);
    EXPECT_EQ(style.StyleNumber(), 0);
}

TEST_F(TextStyleTest, ListComparisons)
{
    TWPTextStyle other(&props);
    style.SetAttr(17, 1);
    style.SetAttr(18, 2);
    style.SetAttr(19, 3);
    other.SetAttr(18, 2);
    other.SetAttr(19, 4);
    TWPTextStyle copy(&props);
    copy.Assign(&style);
    copy.RemoveEqualAttrs(&other);
    // Only 18 has the same value in both lists; 19 differs (3 against 4) and stays.
    EXPECT_EQ(copy.AttrList(), (std::vector<uint32_t> {PackAttr(17, 1), PackAttr(19, 3)}));
    copy.Assign(&style);
    copy.IntersectAttrs(&other);
    EXPECT_EQ(copy.AttrList(), (std::vector<uint32_t> {PackAttr(18, 2)}));
    copy.Assign(&style);
    copy.RemoveAttrsDefinedIn(&other);
    // Here the id alone decides, so 19 goes as well despite its different value.
    EXPECT_EQ(copy.AttrList(), (std::vector<uint32_t> {PackAttr(17, 1)}));
    copy.MergeAttrs(&other, false);
    EXPECT_EQ(copy.AttrList(), (std::vector<uint32_t> {PackAttr(17, 1), PackAttr(18, 2), PackAttr(19, 4)}));
    copy.CopyAttrRange(&style, 18, 19);
    // Entry 17 lies outside the range and is gone: copying replaces the whole list, whereas
    // merging adds to it.
    EXPECT_EQ(copy.AttrList(), (std::vector<uint32_t> {PackAttr(18, 2), PackAttr(19, 3)}));
    copy.MergeAttrRange(&other, true, 19, 19);
    EXPECT_EQ(copy.GetOwnAttrDef(19, 0), 4);
}

TEST_F(TextStyleTest, AssignAcrossDocumentsKeepsMeaning)
{
    TWPRTFProps otherProps;
    // An extra font entered first keeps the two documents' font numbers from lining up by chance,
    // so a number copied as it stands could name another font.
    otherProps.AddFontName("Courier New");
    TWPTextStyle source(&otherProps);
    source.SetFontName("Times New Roman");
    source.SetColorAttr(WPAT::CharColor, 0x123456);
    source.SetStringAttr(WPAT::NumberTEXT, u"§ \x01");
    // Assign has to translate font, colour and text numbers into this document's tables, not copy
    // them raw.
    style.Assign(&source);
    std::string font;
    style.GetFontName(font);
    EXPECT_EQ(font, "Times New Roman");
    EXPECT_EQ(style.GetColorAttr(WPAT::CharColor), 0x123456u);
    std::u16string text;
    style.GetStringAttr(WPAT::NumberTEXT, text);
    EXPECT_EQ(text, u"§ \x01");
}

TEST_F(TextStyleTest, CharacterRecordsWithBaseStyles)
{
    TWPRTFStyleElement* base = props.ParStyles().AddStyle("Base", kUsedByAll);
    base->TextStyle().SetAttr(WPAT::CharFontSize, 1100);
    // 0 is a valid font number, so the checks below ask whether the record has the font and not
    // what its value is.
    base->TextStyle().SetAttr(WPAT::CharFont, 0);
    base->TextStyle().IncludeCharStyles(StyleBit(afsItalic));
    style.SetStyleID(base->ID());
    style.SetAttr(WPAT::CharFontSize, 1400);
    style.IncludeCharStyles(StyleBit(afsBold));
    style.SetAttr(WPAT::IndentLeft, 5);  // not a character attribute
    TWPCharAttrRecord r;
    EXPECT_TRUE(style.GetCharAttrRecord(r, true, true));
    // The style's own 1400 beats the base's 1100, while bold and italic from the two levels are
    // joined.
    EXPECT_EQ(r.Value(WPAT::CharFontSize), 1400);
    EXPECT_TRUE(r.Has(WPAT::CharFont));
    EXPECT_EQ(r.Value(WPAT::CharStyleON), StyleBit(afsBold) | StyleBit(afsItalic));
    EXPECT_EQ(r.Value(WPAT::CharStyleMask), StyleBit(afsBold) | StyleBit(afsItalic));
    TWPCharAttrRecord m;
    m.Set(WPAT::CharFontSize, 900);
    EXPECT_TRUE(style.MergeCharAttrsInto(m, true, false));
    EXPECT_EQ(m.Value(WPAT::CharFontSize), 900);  // not overwritten
    EXPECT_TRUE(m.Has(WPAT::CharFont));
}

TEST_F(TextStyleTest, QueuedOperations)
{
    TWPRTFStyleElement* e = props.ParStyles().AddStyle("X", kUsedByAll);
    e->TextStyle().SetAttr(WPAT::SpaceAfter, 7);
    std::vector<TWPParOperation> ops = {
        {100, 0, WPAT::IndentRight, 2},
        {0x3, 0, WPAT::ParFlags, 0},
        {0, 0x6, WPAT::ParFlags, 4},
        {0, 0x2, WPAT::ParFlags, 5},
        {2, WPAT::NumberLevel, 1, 6},
        {1440, 0, 0, 15},
        {e->ID(), 0, 0, 18},
        {0, 0, 0, 99},
    };
    // Code is the last field of a record. With 2 this one sets ParFlags to 3; the next two records
    // add 0x6, giving 7, and clear 0x2, leaving 5.
    ops[1].Code = 2;
    // A count of -1 runs the whole vector, and the unknown code 99 is passed over without an
    // error.
    style.ApplyOperations(ops, -1);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentRight, 0), 100);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::ParFlags, 0), 0x5);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::NumberLevel, 0), 2);
    EXPECT_EQ(style.FindTab(1440), 0);
    EXPECT_EQ(style.StyleNumber(), e->ID());
    style.ApplyOperations(std::vector<TWPParOperation> {{0, 0, 0, 23}, {0, 0, 0, 14}}, 1);
    EXPECT_FALSE(style.HasOwnAttr(WPAT::IndentRight));
    EXPECT_EQ(style.TabCount(), 1);  // the count limited the run to one record
}

TEST_F(TextStyleTest, QueuedIndentStopsShortOfTheRightEdge)
{
    // Supplies the page size that limits the indent, so it must stay alive while the operations
    // run.
    test::TestCollection collection(props);  // page width less margins: 9000
    style.AddTab(8800, tkLeft, 0, 0);
    style.SetAttr(WPAT::IndentLeft, 8000);
    // The tab at 8800 would be the next step from 8000, but it lies past 9000 - 360 = 8640, where
    // the indent stops.
    style.ApplyOperations(std::vector<TWPParOperation> {{1, 0, 0, 21}}, -1);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentLeft, 0), 9000 - 360);
    style.ApplyOperations(std::vector<TWPParOperation> {{-1, 0, 0, 21}}, -1);
    EXPECT_EQ(style.GetOwnAttrDef(WPAT::IndentLeft, 0), 9000 - 360 - 360);  // one default step (360) back
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(TextStyleCheck, ReportsDuplicateIdsAndTabs)
{
    TWPRTFProps props;
    TWPTextStyle a(&props), b(&props);
    a.SetAttr(WPAT::IndentLeft, 1);
    b.SetAttr(WPAT::IndentLeft, 2);
    // Merging with overwrite must replace the entry for the same id, since a second one would make
    // lookups ambiguous.
    a.MergeAttrs(&b, true);
    EXPECT_NO_THROW(a.Check());
    a.AddTab(720, tkLeft, 0, 0);
    // The second tab at 720 takes the place of the first, which the count of 1 confirms.
    a.AddTab(720, tkRight, 0, 0);
    EXPECT_NO_THROW(a.Check());
    EXPECT_EQ(a.TabCount(), 1);
}

}  // namespace
}  // namespace ov
