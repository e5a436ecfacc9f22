// Tests of paragraph and numbering styles: lookups, inheritance, renumbering, numbering texts.
#include <gtest/gtest.h>

#include <random>

#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "model_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"

namespace ov {
namespace {

// Exercises the paragraph and numbering style collections that one set of document properties
// owns, starting afresh for each test. Styles are added by name, get a number, and are then found
// by name, by class and tag, or by number; paragraphs and derived styles refer to them by that
// number. Much of the checking is therefore that numbers, names and look-ups still agree after
// styles are renamed, deleted, copied, cleared or renumbered. Tests that need paragraphs attach a
// collection to the same props, so that the styles can reach the paragraphs using them.
class StylesTest : public ::testing::Test {
protected:
    TWPRTFProps props;
    TWPRTFStyleCollection& styles = props.ParStyles();
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
};

TEST_F(StylesTest, AddStyleFindsTheSameNameInAnyCase)
{
    TWPRTFStyleElement* a = styles.AddStyle("Nagłówek", kUsedByAll);
    EXPECT_EQ(a->ID(), 101);
    // The name is trimmed and compared without regard to case, Polish letters included, so the
    // existing style comes back and no number is used up.
    EXPECT_EQ(styles.AddStyle("  NAGŁÓWEK ", kUsedByAll), a);
    TWPRTFStyleElement* b = styles.AddStyle("Tytuł rozdziału", kUsedByAll);
    EXPECT_EQ(b->ID(), 102);
    EXPECT_EQ(styles.AddStyle("tytuł ROZDZIAŁU", kUsedByAll), b);
    EXPECT_EQ(styles.FindStyleNumber("nagłówek"), 101);
    EXPECT_EQ(styles.FindStyleNumber(""), 0);
    EXPECT_EQ(a->ClassKey(), "nagłówek");
    // A space splits the name into a class key, kept in lower case, and a tag, kept in upper case.
    // A name without one is the class key as a whole.
    EXPECT_EQ(b->ClassKey(), "tytuł");
    EXPECT_EQ(b->TagName(), "ROZDZIAŁU");
    styles.Check();
    styles.Clear();
    // Clear also restarts the numbering, so an old number can come to mean another style;
    // RenumberParagraphs exists for that case.
    EXPECT_EQ(styles.AddStyle("Nowy", kUsedByAll)->ID(), 101);
}

TEST_F(StylesTest, FindStyleByTagAndClass)
{
    // Three ways to write a name: tag before the dot, no tag, and tag after a space. The first two
    // share the class key "intro" and differ in the tag alone.
    TWPRTFStyleElement* tagged = styles.AddStyle("p.intro", kUsedByAll);
    TWPRTFStyleElement* untagged = styles.AddStyle(".intro", kUsedByAll);
    TWPRTFStyleElement* spaced = styles.AddStyle("note H1", kUsedByAll);
    struct Case {
        const char* name;
        const char* tag;
        TWPRTFStyleElement* expected;
    };
    for (Case c : {Case {"intro", "P", tagged},
                   {"Intro", "p", tagged},
                   {"intro", "", untagged},
                   {".intro", "", untagged},
                   {"note H1", "", spaced},
                   {"NOTE h1", "x", spaced},
                   {"note", "H1", spaced},
                   {"note", "", nullptr},
                   {"", "", nullptr},
                   {"missing", "p", nullptr}}) {
        EXPECT_EQ(styles.FindStyle(c.name, c.tag, kUsedByAll), c.expected) << c.name << "/" << c.tag;
    }
    EXPECT_EQ(styles.FindStyle("intro", "P", 0), nullptr);  // no shared use bit
    // A failed search resets the last found number, so no earlier hit is left behind.
    EXPECT_EQ(styles.LastFoundNumber(), 0);
}

TEST_F(StylesTest, MissCacheAnswersRepeatedFailuresWhileUpdating)
{
    styles.SetUpdating(true);
    EXPECT_EQ(styles.FindStyle("later", "", kUsedByAll), nullptr);
    auto* e = styles.AddElement();  // appended without AddStyle, so the cache is not emptied
    e->SetID(500);
    e->SetUsedBy(kUsedByAll);
    e->SetName("later");
    // The style exists by now, but the miss remembered for this name still answers. Ending the
    // update makes the next search look again.
    EXPECT_EQ(styles.FindStyle("later", "", kUsedByAll), nullptr);
    styles.SetUpdating(false);
    EXPECT_EQ(styles.FindStyle("later", "", kUsedByAll), e);
}

TEST_F(StylesTest, CheckBaseStyleFindsCycles)
{
    TWPRTFStyleElement* a = styles.AddStyle("A", kUsedByAll);
    TWPRTFStyleElement* b = styles.AddStyle("B", kUsedByAll);
    // B is now based on A. Giving A the base B would close the circle A, B, A, which is reported
    // as 2, as is a style based on itself; 1 means that no style has the number, and 0 that the
    // base can be used.
    b->TextStyle().SetStyleID(a->ID());
    EXPECT_EQ(styles.CheckBaseStyle(&a->TextStyle(), b->ID()), 2);
    EXPECT_EQ(styles.CheckBaseStyle(&a->TextStyle(), a->ID()), 2);
    EXPECT_EQ(styles.CheckBaseStyle(&a->TextStyle(), 0), 0);
    EXPECT_EQ(styles.CheckBaseStyle(&a->TextStyle(), 999), 1);
    // The text style of a paragraph is no element of the collection, so no style can lead back to
    // it and B is accepted.
    TWPTextStyle par(&props);
    EXPECT_EQ(styles.CheckBaseStyle(&par, b->ID()), 0);
}

TEST_F(StylesTest, StyleListSortedWithSpecialEntries)
{
    styles.AddStyle("Żółty", kUsedByAll);
    styles.AddStyle("akapit", kUsedByAll);
    styles.AddStyle("Zwykły", kUsedByAll);
    std::vector<std::string> list;
    // The result is the index of the current style in the list: an empty name selects "<default>"
    // at 0 when the special entries are there, and gives -1 without them.
    EXPECT_EQ(styles.GetStyleList(list, true, ""), 0);
    EXPECT_EQ(
        list,
        (std::vector<std::string> {"<default>", "<Edit Style...>", "<New Style...>", "akapit", "Zwykły", "Żółty"}));
    // The list is refilled on each call. Without the three special entries "Żółty" stands at 2
    // instead of 5.
    EXPECT_EQ(styles.GetStyleList(list, false, "ŻÓŁTY"), 2);
    EXPECT_EQ(styles.GetStyleList(list, false, ""), -1);
}

TEST_F(StylesTest, NamesKeepEveryCharacterAndLockedNamesStay)
{
    TWPRTFStyleElement* e = styles.AddStyle("Σχόλιο – 注释 😀", kUsedByAll);
    EXPECT_EQ(e->Name(), "Σχόλιο – 注释 😀");
    EXPECT_EQ(styles.FindStyleByName("σχόλιο – 注释 😀"), e);
    e->TextStyle().SetNameLocked(true);
    // A locked name makes the setter throw before anything changes, so the old name is still
    // there.
    EXPECT_THROW(e->SetName("Inna"), Exception);
    EXPECT_EQ(e->Name(), "Σχόλιο – 注释 😀");
    e->SetNextStyleName("Treść główna");
    EXPECT_EQ(e->GetNextStyleName(), "Treść główna");
    e->SetNextStyleName("");
    EXPECT_EQ(e->GetNextStyleName(), "");
}

TEST_F(StylesTest, LookupsStayRightThroughManyStylesRenamingAndDeletion)
{
    // Two untagged styles of one class key far apart, with enough styles between them that the
    // look-up tables grow several times: the later one stays the later one.
    TWPRTFStyleElement* first = styles.AddStyle("k", kUsedByAll);
    for (int i = 0; i < 3000; ++i) styles.AddStyle("S" + std::to_string(i), kUsedByAll);
    // AddNewStyle appends without looking for an existing style, which is how a second untagged
    // style with the key "k" comes about.
    TWPRTFStyleElement* second = styles.AddNewStyle(".K", kUsedByAll);
    for (int i = 3000; i < 6000; ++i) styles.AddStyle("S" + std::to_string(i), kUsedByAll);
    TWPRTFStyleElement* tagged = styles.AddStyle("k Ł", kUsedByAll);
    // The search by class takes the later of the two untagged styles, while the search by name
    // below compares the full name, and "K" is not ".K".
    EXPECT_EQ(styles.FindStyle("k", "", kUsedByAll), second);
    EXPECT_EQ(styles.FindStyle("K", "Ł", kUsedByAll), tagged);
    EXPECT_EQ(styles.FindStyleByName("K"), first);
    EXPECT_EQ(styles.AddStyle("s4321", kUsedByAll)->Name(), "S4321");
    // One, 3000, one, 3000 and one styles; the AddStyle of "s4321" above found an existing one and
    // added nothing.
    EXPECT_EQ(styles.Count(), 6003);

    for (int32_t i = 0; i < styles.Count(); i += 97) {
        TWPRTFStyleElement* e = styles.GetItem(i);
        EXPECT_EQ(styles.FindStyleByNumber(e->ID()), e);
        EXPECT_EQ(styles.ElementOfTextStyle(&e->TextStyle()), e);
    }
    TWPTextStyle loose(&props);
    // It shares its name with a style on purpose: the element is looked up by the text style
    // object itself and not by its name.
    loose.SetName("S10");
    EXPECT_EQ(styles.ElementOfTextStyle(&loose), nullptr) << "a text style of no element";

    // Renamed, the old name is gone and the new one found; the numbers stay.
    TWPRTFStyleElement* renamed = styles.GetItem(10);
    const int32_t number = renamed->ID();
    renamed->SetName("Przemianowany");
    EXPECT_EQ(styles.FindStyleByName("s9"), nullptr);
    EXPECT_EQ(styles.FindStyleByName("PRZEMIANOWANY"), renamed);
    EXPECT_EQ(styles.FindStyleByNumber(number), renamed);
    // A name line read into an element's own attributes renames the element.
    TStringList lines;
    lines.Add("name=Nowa nazwa");
    renamed->TextStyle().SetAttrStrings(lines, TWPTextStyle::kasNames, renamed);
    EXPECT_EQ(styles.FindStyleByName("nowa NAZWA"), renamed);
    EXPECT_EQ(styles.ElementOfTextStyle(&renamed->TextStyle()), renamed);

    // Deleted, the styles after it move up and are still found.
    TWPRTFStyleElement* last = styles.GetItem(styles.Count() - 1);
    // The number is saved before Delete, since first may not be used once its style is removed.
    const int32_t firstNumber = first->ID();
    styles.Delete(0);
    EXPECT_EQ(styles.FindStyleByName("k"), nullptr);
    // Deleting "k" must leave the other style of the same class key reachable, by its name and by
    // its class.
    EXPECT_EQ(styles.FindStyleByName(".k"), second);
    EXPECT_EQ(styles.FindStyle("k", "", kUsedByAll), second);
    EXPECT_EQ(styles.FindStyleByNumber(last->ID()), last);
    EXPECT_EQ(styles.FindStyleByNumber(firstNumber), nullptr);
    styles.Check();
}

TEST_F(StylesTest, ManyStylesOfOneNameStayInOrder)
{
    // Nameless styles and styles of one class key by the thousand, each found in its place
    // (styles of one key share a place in the look-up tables, so none costs a walk past the others).
    ASSERT_EQ(styles.FindStyleByName("a"), nullptr);
    std::vector<TWPRTFStyleElement*> nameless, tagged;
    for (int i = 0; i < 20000; ++i) {
        nameless.push_back(styles.AddNewStyle("", kUsedByAll));
        tagged.push_back(styles.AddNewStyle("a T" + std::to_string(i), kUsedByAll));
    }
    // Of many styles with the same name, here the empty one, the first added is found.
    EXPECT_EQ(styles.FindStyleByName(""), nameless.front());
    EXPECT_EQ(styles.ElementOfTextStyle(&nameless.back()->TextStyle()), nameless.back());
    EXPECT_EQ(styles.FindStyle("a", "T19999", kUsedByAll), tagged.back());
    EXPECT_EQ(styles.FindStyle("A", "T0", kUsedByAll), tagged.front());
    EXPECT_EQ(styles.FindStyle("a", "", kUsedByAll), nullptr) << "every one of the key has a tag";
    // The new style comes after 20000 tagged ones of the same key and must still be found as the
    // one without a tag.
    TWPRTFStyleElement* untagged = styles.AddNewStyle(".A", kUsedByAll);
    EXPECT_EQ(styles.FindStyle("a", "", kUsedByAll), untagged);
    EXPECT_EQ(styles.FindStyleByNumber(tagged[777]->ID()), tagged[777]);
    styles.Check();
}

TEST_F(StylesTest, DefaultStyleAndDeletion)
{
    // The second argument holds use bits: 1 and 2 are separate uses, and the 3 given to
    // DeleteUnlockedUsedBy covers both.
    TWPRTFStyleElement* a = styles.AddStyle("A", 1);
    TWPRTFStyleElement* b = styles.AddStyle("B", 2);
    a->SetIsDefault(true);
    EXPECT_TRUE(a->IsDefault());
    // Taking the default flag from a style that does not have it must not clear the default held
    // by A.
    b->SetIsDefault(false);
    EXPECT_EQ(styles.DefaultStyle, a->ID());
    b->Locked = wpClearDoesNotDelete;
    // Both styles match the bits, but the lock keeps B. A goes, and as it was the default,
    // DefaultStyle falls back to -1.
    styles.DeleteUnlockedUsedBy(3);
    EXPECT_EQ(styles.Count(), 1);
    EXPECT_EQ(styles.GetItem(0), b);
    EXPECT_EQ(styles.DefaultStyle, -1);
    EXPECT_THROW(styles.GetItem(1), EListError);
    EXPECT_EQ(styles.GetItemOrNil(1), nullptr);
}

TEST_F(StylesTest, RenumberingKeepsParagraphsOnTheirStyles)
{
    test::TestCollection collection(props);
    styles.AddStyle("Treść", kUsedByAll);
    styles.AddStyle("Cytat", kUsedByAll);
    styles.AddStyle("Usunięty", kUsedByAll);
    TParagraph* p1 = collection.Add();
    TParagraph* p2 = collection.Add();
    TParagraph* p3 = collection.Add();
    TParagraph* p4 = collection.Add();
    p1->SetStyleID(styles.FindStyleNumber("Treść"));
    p2->SetStyleID(styles.FindStyleNumber("Cytat"));
    p3->SetStyleID(styles.FindStyleNumber("Usunięty"));
    p4->SetStyleID(777);
    // Must be taken before Clear: the paragraphs hold bare numbers, and this is what ties the old
    // numbers to names.
    auto before = styles.StyleNumbersAndNames();
    styles.Clear();
    styles.AddStyle("Cytat", kUsedByAll);  // now 101
    styles.AddStyle("Treść", kUsedByAll);  // now 102
    // Each paragraph goes from old number to name to new number. The two styles swap 101 and 102,
    // so a paragraph must be changed once only: a second pass would turn 101 into 102 and back
    // again. A name that is gone, or a number never known such as 777, becomes 0.
    styles.RenumberParagraphs(before);
    EXPECT_EQ(p1->StyleNumber(), 102);
    EXPECT_EQ(p2->StyleNumber(), 101);
    EXPECT_EQ(p3->StyleNumber(), 0);
    EXPECT_EQ(p4->StyleNumber(), 0);
}

TEST_F(StylesTest, UpdateUsingParagraphsRemovesOverriddenAttributes)
{
    test::TestCollection collection(props);
    TWPRTFStyleElement* e = styles.AddStyle("Wcięty", kUsedByAll);
    e->TextStyle().SetAttr(WPAT::IndentLeft, 720);
    TParagraph* p = collection.Add();
    p->SetStyleID(e->ID());
    p->SetAttr(WPAT::IndentLeft, 100);
    p->SetAttr(WPAT::SpaceAfter, 100);
    // This paragraph does not use the style, so it is not in the count of 1 below.
    collection.Add();
    EXPECT_EQ(e->UpdateUsingParagraphs(true), 1);
    // The style sets the left indent, so the paragraph's own 100 is removed in favour of 720. It
    // does not set the space after, so that one stays.
    EXPECT_FALSE(p->HasOwnAttr(WPAT::IndentLeft));
    EXPECT_TRUE(p->HasOwnAttr(WPAT::SpaceAfter));
}

TEST_F(StylesTest, CopyStyleFromAnotherDocumentBringsItsBase)
{
    TWPRTFProps otherProps;
    TWPRTFStyleCollection& other = otherProps.ParStyles();
    TWPRTFStyleElement* base = other.AddStyle("Podstawa", kUsedByAll);
    base->TextStyle().SetFontName("Georgia");
    TWPRTFStyleElement* derived = other.AddStyle("Pochodny", kUsedByAll);
    derived->TextStyle().SetStyleID(base->ID());
    derived->TextStyle().SetAttr(WPAT::SpaceBefore, 60);
    derived->SetIsDefault(true);
    // The base has to come along, and the copy must point to the number it gets here; the font
    // read through par below exists in the base alone.
    int32_t number = styles.CopyStyleFrom(derived);
    TWPRTFStyleElement* copy = styles.FindStyleByNumber(number);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Pochodny");
    EXPECT_TRUE(copy->IsDefault());
    TWPTextStyle par(&props);
    par.SetStyleID(number);
    std::string font;
    par.GetFontName(font);
    EXPECT_EQ(font, "Georgia");
    EXPECT_EQ(par.GetAttrDef(WPAT::SpaceBefore, 0), 60);
    // A style whose name is already here is not copied again, and one that belongs to this
    // collection gives its own number.
    EXPECT_EQ(styles.CopyStyleFrom(derived), number);  // known by name now
    EXPECT_EQ(styles.CopyStyleFrom(copy), number);
    EXPECT_EQ(styles.CopyStyleFrom(nullptr), 0);
}

TEST_F(StylesTest, AssignCopiesStylesAndResolvesBasesByName)
{
    TWPRTFProps otherProps;
    TWPRTFStyleCollection& other = otherProps.ParStyles();
    TWPRTFStyleElement* base = other.AddStyle("Baza", kUsedByAll);
    TWPRTFStyleElement* child = other.AddStyle("Dziecko", kUsedByAll);
    child->TextStyle().SetBaseStyle(&base->TextStyle());
    child->SetNextStyleName("Baza");
    styles.Assign(other);
    TWPRTFStyleElement* copy = styles.FindStyleByName("Dziecko");
    ASSERT_NE(copy, nullptr);
    // A base is stored as a number, which means something only in its own collection, so it is
    // compared with the number this collection gives "Baza".
    EXPECT_EQ(copy->TextStyle().StyleNumber(), styles.FindStyleNumber("Baza"));
    EXPECT_EQ(copy->GetNextStyleName(), "Baza");
    styles.Check();
}

TEST_F(StylesTest, DefaultNumberingStyles)
{
    EXPECT_EQ(numbers.Count(), 13 + 3 + 9);
    struct Case {
        int32_t number;
        TWPNumberStyle style;
        std::u16string text;
    };
    for (const Case& c : {Case {1, wp_bullet, u"l"},
                          {3, wp_1, u"3."},
                          {4, wp_lg_i, u"III."},
                          {7, wp_a, u"c)"},
                          {6, wp_lg_a, u"C)"},
                          {13, wp_01, u"03"},
                          {2, wp_circle, u""}}) {
        auto* n = static_cast<TWPRTFNumberingStyle*>(numbers.FindStyleByNumber(c.number));
        ASSERT_NE(n, nullptr) << c.number;
        EXPECT_EQ(n->Style(), c.style) << c.number;
        std::u16string text;
        // Each style formats the value 3, so the expected text shows numeral form, letter case and
        // trailing sign together, as in "III." or "c)". A circle has no text.
        n->GetNumberString(3, text);
        EXPECT_EQ(text, c.text) << c.number;
    }
    // Nine of the 25 styles are the levels of outline group 1. Levels count from 1, so asking for
    // 10 gives null.
    EXPECT_EQ(numbers.SelectOutlineGroup(1), 9);
    EXPECT_EQ(numbers.GetOutlineLevel(5)->TextB(), u"(");
    EXPECT_EQ(numbers.GetOutlineLevel(10), nullptr);
    auto* first = static_cast<TWPRTFNumberingStyle*>(numbers.FindStyleByNumber(1));
    first->Locked = wpClearDoesNotDelete;
    // The locked style survives the clearing, and no defaults are added beside it, hence 1. Once
    // it is unlocked, the full set of 25 is built again.
    numbers.CreateDefaultStyles(true);
    EXPECT_EQ(numbers.Count(), 1);
    first->Locked = 0;
    numbers.CreateDefaultStyles(true);
    EXPECT_EQ(numbers.Count(), 25);
}

TEST_F(StylesTest, NumberingPropertiesAndLookups)
{
    int32_t n = numbers.FindOrAddNumberStyle(wp_lg_i, u"", 0, 0, false, 12, 400, "Arial", u".");
    // Asking with size 0 and indent 0 still finds the style that has 12 and 400, and the font
    // matches in any case. The flag set in the next call calls for a different style.
    EXPECT_EQ(numbers.FindOrAddNumberStyle(wp_lg_i, u"", 0, 0, false, 0, 0, "ARIAL", u"."), n);
    EXPECT_NE(numbers.FindOrAddNumberStyle(wp_lg_i, u"", 0, 0, true, 0, 0, "Arial", u"."), n);
    auto* style = static_cast<TWPRTFNumberingStyle*>(numbers.FindStyleByNumber(n));
    EXPECT_EQ(style->Size(), 12);
    EXPECT_EQ(style->Indent(), 400);
    EXPECT_EQ(style->Font(), "Arial");
    std::u16string text;
    style->GetNumberString(3, text);
    EXPECT_EQ(text, u"III.");
    style->SetStyle(wp_none);
    EXPECT_EQ(style->Style(), wp_none);
    // A mode that stands for no known style reads as wp_none.
    style->TextStyle().SetAttr(WPAT::NumberMode, 99);
    EXPECT_EQ(style->Style(), wp_none);
    EXPECT_EQ(StyleOfNumberMode(24), wp_bullet);
    EXPECT_EQ(NumberModeOfStyle(wp_01), 23);

    TWPRTFNumberingStyle* level3 = numbers.GetOrAddOutline(1, 3);
    // The number of any level leads to its group, and the level then picks the style within it:
    // the number of level 1 with level 3 gives level 3.
    EXPECT_EQ(level3, numbers.FindNumberingStyle(numbers.GetOrAddOutline(1, 1)->ID(), 3));
    EXPECT_EQ(numbers.GetOrAddOutline(0, 3), nullptr);
    // Levels above 9 are cut to 9, whereas group 0 above gives null.
    EXPECT_EQ(numbers.GetOrAddOutline(2, 12)->LevelInGroup, 9);
    EXPECT_EQ(numbers.FindNumberingStyle(n, 0)->ID(), n);
    // A negative number without a style falls back to outline group 1; an unknown positive one
    // such as 4242 finds nothing.
    EXPECT_EQ(numbers.FindNumberingStyle(-1, 2), numbers.GetOrAddOutline(1, 2));
    EXPECT_EQ(numbers.FindNumberingStyle(4242, 0), nullptr);
    EXPECT_EQ(numbers.GetOrAddByNumber(n)->ID(), n);
    EXPECT_EQ(numbers.GetOrAddByNumber(600)->ID(), 600);
}

// The numbering of a number and level, found by walking every numbering style in order: the
// style of the number tells the group, within which the first style of the level is meant.
TWPRTFNumberingStyle* NumberingByWalk(const TWPRTFNumberStyleCollection& numbers, int32_t number, int32_t level)
{
    // 0 stands for no group. It stays so when level is 0, and the style is then chosen by number
    // alone.
    int32_t group = 0;
    if (level > 0) {
        bool found = false;
        for (int32_t i = 0; i < numbers.Count(); ++i)
            if (numbers.Item(i)->ID() == number) {
                group = numbers.Item(i)->Group;
                found = true;
            }
        // An unknown negative number means group 1, provided that some style is in it.
        if (!found && number < 0)
            for (int32_t i = 0; i < numbers.Count(); ++i)
                if (numbers.Item(i)->Group == 1) group = 1;
    }
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        TWPRTFNumberingStyle* n = numbers.Item(i);
        // With a group, its members and the style of the number itself are candidates, and the
        // level must agree as well. Without one, the number decides and the level is ignored.
        const bool fits = (group != 0 && n->Group == group) || n->ID() == number;
        if (fits && (group == 0 || n->LevelInGroup == level)) return n;
    }
    return nullptr;
}

// Looked up per numbered paragraph, the numbering must still be the one a walk finds after
// each way the numbering styles change: new styles, styles refilled with another group or
// level, removed, renumbered or renamed styles, a cleared collection.
TEST_F(StylesTest, NumberingLookupsFollowEveryChangeOfTheNumberingStyles)
{
    // A fixed seed gives the same sequence on each run, so a failing step can be repeated.
    std::mt19937 rng(7);
    int checked = 0;
    for (int step = 0; step < 800; ++step) {
        switch (rng() % 8) {
        case 0:
            numbers.GetOrAddOutline(int32_t(rng() % 4), int32_t(rng() % 10));
            break;
        case 1: {  // a reader refills a style it fetched by number
            // Numbers 100 to 139 include the 101, 120 and 139 looked up below. Group and level are
            // plain fields written after the fetch, with no call that tells the collection, so the
            // look-up has to notice the change by itself.
            TWPRTFNumberingStyle* n = numbers.GetOrAddByNumber(int32_t(100 + rng() % 40));
            n->Group = int32_t(rng() % 4);
            n->LevelInGroup = int32_t(rng() % 10);
            break;
        }
        case 2: {  // and one it fetched as an outline level
            // Both arguments start at 1, since group 0 would give null and the next line uses the
            // result.
            TWPRTFNumberingStyle* n = numbers.GetOrAddOutline(1 + int32_t(rng() % 3), 1 + int32_t(rng() % 9));
            n->Group = int32_t(rng() % 4);
            break;
        }
        case 3:
            numbers.FindOrAddNumberStyle(wp_1, u"", int32_t(rng() % 10), int32_t(rng() % 4), false, 0, 0, "", u".");
            break;
        case 4:
            // The count is checked first because a remainder by zero is undefined.
            if (numbers.Count() > 0) numbers.Delete(int32_t(rng() % uint32_t(numbers.Count())));
            break;
        case 5:
            if (numbers.Count() > 0)
                numbers.Item(int32_t(rng() % uint32_t(numbers.Count())))->SetID(int32_t(100000 + step));
            break;
        case 6:
            // About one step in eighty clears the collection, which leaves it time to fill up in
            // between.
            if (rng() % 10 == 0) numbers.Clear();
            break;
        default:  // a reader names a level it filled: found by its new name, not by its old
            if (numbers.Count() > 0) {
                TWPRTFNumberingStyle* n = numbers.Item(int32_t(rng() % uint32_t(numbers.Count())));
                // The old name is copied before it is replaced. The new one carries the step
                // number, so it is not used twice.
                const std::string old = n->Name(), name = "Outline_" + std::to_string(step);
                n->SetName(name);
                EXPECT_EQ(numbers.FindStyleByName(name), n);
                if (!old.empty()) {
                    EXPECT_NE(numbers.FindStyleByName(old), n);
                }
            }
            break;
        }
        // The last number is the one case 5 gives out in this step; -1 takes the path to group 1,
        // and level 0 the path by number alone.
        for (int32_t number : {-1, 0, 101, 120, 139, 100000 + step}) {
            for (int32_t level = 0; level <= 9; level += 3) {
                ASSERT_EQ(numbers.FindNumberingStyle(number, level), NumberingByWalk(numbers, number, level))
                    << "step " << step << " number " << number << " level " << level;
                ++checked;
            }
        }
        // Styles renumbered in earlier steps are missing from the fixed numbers above, so each
        // style present is also asked for by its own number.
        for (int32_t i = 0; i < numbers.Count(); ++i) {
            const int32_t id = numbers.Item(i)->ID();
            ASSERT_EQ(numbers.FindNumberingStyle(id, 2), NumberingByWalk(numbers, id, 2)) << "step " << step;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(StylesTest, NumberingThroughParagraphStyleAndOutlineText)
{
    test::TestCollection collection(props);
    TWPRTFNumberingStyle* l1 = numbers.GetOrAddOutline(3, 1);
    l1->SetStyle(wp_1);
    l1->SetTextA(u".");
    TWPRTFNumberingStyle* l2 = numbers.GetOrAddOutline(3, 2);
    l2->SetStyle(wp_a);
    l2->SetTextA(u")");
    l2->SetUsePrev(true);
    TWPRTFStyleElement* heading = styles.AddStyle("Punkt", kUsedByAll);
    heading->TextStyle().SetAttr(WPAT::NumberStyle, l1->ID());
    heading->TextStyle().SetAttr(WPAT::NumberLevel, 1);
    TParagraph* p1 = collection.Add();
    p1->SetStyleID(heading->ID());
    p1->SetNumberValue(4);
    TParagraph* p2 = collection.Add();
    p2->SetStyleID(heading->ID());
    // The paragraph overrides the level alone. The style still supplies the number of l1, and
    // level 2 within that group leads to l2.
    p2->SetAttr(WPAT::NumberLevel, 2);
    p2->SetNumberValue(2);
    int32_t level = 0;
    // Starts as true so that the false expected below must have been written by the call.
    bool outline = true;
    EXPECT_EQ(numbers.GetNumberingFor(*p2, level, outline), l2);
    EXPECT_EQ(level, 2);
    EXPECT_FALSE(outline);
    TWPTextStyle* numbering = nullptr;
    std::u16string text;
    p1->GetNumberText(numbering, false, text);
    EXPECT_EQ(text, u"4.");
    EXPECT_EQ(numbering, &l1->TextStyle());
    // With true the paragraph gives just its own part, "b)" for the value 2. With false, and
    // because l2 uses the previous level, the "4." of p1 is put in front.
    p2->GetNumberText(numbering, true, text);
    EXPECT_EQ(text, u"b)");
    p2->GetNumberText(numbering, false, text);
    EXPECT_EQ(text, u"4.b)");
    std::string tag;
    TParagraph* list = collection.Add();
    list->SetHTMLTagName("ul");
    list->GetHTMLTagName(tag);
    EXPECT_EQ(tag, "DIR");
}

}  // namespace
}  // namespace ov
