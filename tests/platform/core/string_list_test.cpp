// Tests of TStringList.
#include "platform/core/string_list.h"

#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Drives TStringList through its public calls and compares the whole content as a vector, so one
// expectation covers order and number at once. The steps inside a test build on each other: an
// index expected late in a test depends on the insertions, moves and deletions before it. Two
// tests turn sorting on, after which the position of an added item is chosen by comparison and not
// by the caller. The last test sends the same text through a file in a temporary folder and
// through a memory stream.
std::vector<std::string> Items(const TStringList& list)
{
    std::vector<std::string> items;
    for (int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
}

using Strings = std::vector<std::string>;

TEST(StringList, EditingKeepsObjects)
{
    TStringList list;
    // Only the addresses are handed to the list; the numbers serve to make two distinct objects.
    int a = 1, b = 2;
    EXPECT_EQ(list.Add("one"), 0);
    EXPECT_EQ(list.AddObject("two", &a), 1);
    list.Insert(0, "zero");
    list.PutObject(0, &b);
    EXPECT_EQ(Items(list), (Strings {"zero", "one", "two"}));
    EXPECT_EQ(list.GetObject(0), &b);
    EXPECT_EQ(list.GetObject(2), &a);
    // The target index counts after the removal: "zero" leaves index 0, the others slide down, and
    // it lands at 2 with its object.
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (Strings {"one", "two", "zero"}));
    EXPECT_EQ(list.GetObject(2), &b);
    list.Exchange(0, 1);
    EXPECT_EQ(Items(list), (Strings {"two", "one", "zero"}));
    EXPECT_EQ(list.GetObject(0), &a);
    list.Put(1, "jeden");
    list.Delete(2);
    EXPECT_EQ(Items(list), (Strings {"two", "jeden"}));
    list.Insert(2, "end");  // inserting at Count() appends
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, BadIndexThrows)
{
    TStringList list;
    list.Add("a");
    EXPECT_THROW(list.Get(1), EListError);
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Put(1, "x"), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    // Insert accepts one index more than the other calls: with one item, 1 would append, so 2 is
    // the first one refused.
    EXPECT_THROW(list.Insert(2, "x"), EListError);
    EXPECT_THROW(list.GetObject(5), EListError);
    EXPECT_THROW(list.PutObject(-1, nullptr), EListError);
    EXPECT_THROW(list.Exchange(0, 1), EListError);
    EXPECT_THROW(list.Move(0, 1), EListError);
    EXPECT_THROW(list.Names(3), EListError);
}

TEST(StringList, NameValuePairs)
{
    TStringList list;
    // The closing line end starts no fifth item, which is why "nowy" lands at index 4 below.
    list.SetText("Kolor=czerwony\nrozmiar=12=b\nbez równości\nŻółw=tak\n");
    EXPECT_EQ(list.Names(0), "Kolor");
    // The first equals sign splits the line; later ones belong to the value.
    EXPECT_EQ(list.ValueFromIndex(1), "12=b");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.IndexOfName("KOLOR"), 0);
    EXPECT_EQ(list.IndexOfName("żółw"), 3);
    EXPECT_EQ(list.Values("ŻÓŁW"), "tak");
    EXPECT_EQ(list.Values("brak"), "");
    // The name is matched without regard to case, but the whole line is rewritten, so it takes the
    // caller's spelling.
    list.SetValue("kolor", "zielony");
    EXPECT_EQ(list[0], "kolor=zielony");
    list.SetValue("nowy", "1");
    EXPECT_EQ(list[4], "nowy=1");
    list.SetValue("Rozmiar", "");  // an empty value deletes
    EXPECT_EQ(list.IndexOfName("rozmiar"), -1);
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, TextSplitsAtEveryLineEnd)
{
    TStringList list;
    // CR LF counts as one end, while LF LF closes "d" and then an empty item.
    list.SetText("a\r\nb\rc\nd\n\ne");
    EXPECT_EQ(Items(list), (Strings {"a", "b", "c", "d", "", "e"}));
    // The last item gets a line end too, so the text differs from the input yet splits into the
    // same items.
    EXPECT_EQ(list.GetText(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
    list.SetText("\r\n");
    EXPECT_EQ(Items(list), (Strings {""}));
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, CommaTextRoundTrip)
{
    TStringList list;
    for (const char* s : {"plain", "with space", "a,b", "say \"hi\"", "", "łódź"}) list.Add(s);
    const std::string text = list.GetCommaText();
    // A space, a comma, a quote or emptiness calls for quotes, and inner quotes are doubled;
    // non-ASCII letters do not.
    EXPECT_EQ(text, "plain,\"with space\",\"a,b\",\"say \"\"hi\"\"\",\"\",łódź");
    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(Items(back), Items(list));
    // Bare spaces separate as well, but those around a comma add no empty items; the trailing
    // comma does add one.
    back.SetCommaText("a b, c ,\"d e\",");
    EXPECT_EQ(Items(back), (Strings {"a", "b", "c", "d e", ""}));
}

TEST(StringList, SortedFindAndDuplicates)
{
    TStringList list;
    for (const char* s : {"żuraw", "Zebra", "auto", "Łąka", "lis"}) list.Add(s);
    list.SetSorted(true);
    // Upper-cased code points order: AUTO, LIS, ZEBRA, ŁĄKA (U+0141), ŻURAW (U+017B).
    EXPECT_EQ(Items(list), (Strings {"auto", "lis", "Zebra", "Łąka", "żuraw"}));
    int32_t index = -1;
    EXPECT_TRUE(list.Find("ŁĄKA", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.Find("mysz", index));
    // A failed search still reports where the text belongs: MYSZ falls between LIS and ZEBRA, the
    // position Add then returns.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.Add("mysz"), 2);
    EXPECT_EQ(list.Add("AUTO"), 0);  // dupIgnore: the existing index, nothing added
    EXPECT_EQ(list.Count(), 6);
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("Lis"), EListError);
    list.SetDuplicates(dupAccept);
    list.Add("Lis");
    EXPECT_EQ(list.Count(), 7);
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    // The order is now auto, the two spellings of lis, mysz, Zebra, Łąka, żuraw, so the last index
    // is 6.
    EXPECT_EQ(list.IndexOf("ŻURAW"), 6);
}

TEST(StringList, CaseSensitiveComparison)
{
    TStringList list;
    list.Add("Abc");
    EXPECT_EQ(list.IndexOf("aBC"), 0);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("aBC"), -1);
    list.Add("abc");
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (Strings {"Abc", "abc"}));
}

TEST(StringList, FilesAndStreams)
{
    test::TempFolder folder;
    const std::string path = folder.File("lista.txt");
    test::WriteWholeFile(path, "\xEF\xBB\xBFpierwszy\r\nZażółć gęślą jaźń\n");
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(Items(list), (Strings {"pierwszy", "Zażółć gęślą jaźń"}));
    list.SaveToFile(path);
    // The byte order mark read at the start is not written back, and the lone LF has become CR LF.
    EXPECT_EQ(test::ReadWholeFile(path), "pierwszy\r\nZażółć gęślą jaźń\r\n");

    TMemoryStream stream;
    stream.WriteBuffer("skip|", 5);
    list.SaveToStream(stream);
    stream.SetPosition(5);  // loading reads from the position
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(Items(back), Items(list));
    EXPECT_THROW(back.LoadFromFile(folder.File("brak.txt")), EFOpenError);
}

}  // namespace
}  // namespace ov
