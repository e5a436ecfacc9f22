// The name list the layout fills with a block's bookmarks: copies, shortening and adding again
// leave every other list as it was, and a name is found by its first entry whatever its case.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/name_list.h"

namespace ov {
namespace {

TWPNameList Numbered(std::initializer_list<const char*> names)
{
    TWPNameList list;
    for (const char* name : names) list.Add(name, int32_t(list.Count()));
    return list;
}

TEST(NameListTest, FindsTheFirstEntryOfANameWhateverItsCase)
{
    const TWPNameList list = Numbered({"Wstęp", "ŻÓŁW", "wstęp", "Żółw", "koniec"});
    struct Case {
        const char* name;
        int32_t number;
    };
    for (const Case& c : {Case {"Wstęp", 0}, Case {"WSTĘP", 0}, Case {"żółw", 1}, Case {"Koniec", 4},
                          Case {"Wstep", -1}, Case {"zolw", -1}, Case {"", -1}, Case {"koniec ", -1}})
        EXPECT_EQ(list.Find(c.name), c.number) << c.name;
    // The number is the entry's own, not its place.
    const TWPNameList own {{"Rozdział", 4}, {"ROZDZIAŁ", 9}};
    EXPECT_EQ(own.Find("rozdział"), 4);
    EXPECT_EQ(TWPNameList().Find("a"), -1);
}

TEST(NameListTest, CopiesAndShorterListsKeepTheirEntries)
{
    TWPNameList list = Numbered({"a", "b", "c"});
    const TWPNameList copy = list;
    list.Truncate(1);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Find("b"), -1);
    EXPECT_EQ(list.Find("a"), 0);
    // Adding the entry the copy has after it goes on as the copy did.
    list.Add("b", 1);
    EXPECT_EQ(list.Find("b"), 1);
    EXPECT_EQ(list.Find("c"), -1);
    // Another entry there leaves the copy as it was.
    list.Add("B", 2);
    list.Add("x", 3);
    EXPECT_EQ(list.Find("b"), 1);
    EXPECT_EQ(list.Find("x"), 3);
    EXPECT_EQ(list.Find("c"), -1);
    EXPECT_EQ(copy.Find("c"), 2);
    EXPECT_EQ(copy.Find("x"), -1);
    EXPECT_EQ(copy.Count(), 3u);
    // A copy that adds where the list has gone on takes its own way too.
    TWPNameList older = copy;
    older.Truncate(2);
    older.Add("y", 2);
    EXPECT_EQ(older.Find("y"), 2);
    EXPECT_EQ(older.Find("c"), -1);
    EXPECT_EQ(copy.Find("y"), -1);
    EXPECT_EQ(list.Find("y"), -1);
    // A longer count changes nothing; a cleared list finds nothing and starts over.
    older.Truncate(10);
    EXPECT_EQ(older.Count(), 3u);
    older.Clear();
    EXPECT_EQ(older.Find("a"), -1);
    older.Add("c", 0);
    EXPECT_EQ(older.Find("c"), 0);
    EXPECT_EQ(copy.Find("a"), 0);
}

TEST(NameListTest, ListsCompareByTheirEntries)
{
    const TWPNameList list = Numbered({"a", "b"});
    TWPNameList shared = list;
    TWPNameList apart = Numbered({"a", "b"});
    EXPECT_EQ(shared, list);
    EXPECT_EQ(apart, list);
    shared.Truncate(1);
    EXPECT_FALSE(shared == list);
    apart.Truncate(1);
    apart.Add("B", 1);
    EXPECT_FALSE(apart == list);  // the names differ in case
    EXPECT_EQ(TWPNameList(), Numbered({}));
    EXPECT_FALSE((TWPNameList {{"a", 0}}) == (TWPNameList {{"a", 1}}));
}

}  // namespace
}  // namespace ov
