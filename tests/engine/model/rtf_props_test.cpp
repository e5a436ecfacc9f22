// Tests of the document properties: fonts, palette, string table, users, font cache.
#include "engine/model/rtf_props.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/colour_text.h"
#include "engine/model/number_styles.h"
#include "engine/model/style_collection.h"
#include "platform/core/unicode.h"
#include "model_test_support.h"
#include "object_test_support.h"

namespace ov {
namespace {

TEST(RtfProps, FontTable)
{
    TWPRTFProps props;
    EXPECT_EQ(props.GetFontName(0), "Arial");
    bool added = false;
    int32_t t = props.AddFontNameEx(" Times New Roman , serif", added);
    EXPECT_TRUE(added);
    EXPECT_EQ(props.GetFontName(t), "Times New Roman");
    EXPECT_EQ(props.AddFontNameEx("TIMES NEW ROMAN", added), t);
    EXPECT_FALSE(added);
    EXPECT_EQ(props.AddFontName("Łódź Sans"), props.AddFontName("łÓDŹ sans"));
    EXPECT_EQ(props.GetFontName(-1), "");
    EXPECT_EQ(props.GetFontName(props.FontCount()), "");
    props.Reset("Verdana");
    EXPECT_EQ(props.FontCount(), 2);  // and the bullet font of the default numbering styles
    EXPECT_EQ(props.GetFontName(0), "Verdana");
    EXPECT_EQ(props.GetFontName(1), "Wingdings");
}

TEST(RtfProps, SymbolFonts)
{
    TWPRTFProps props;
    struct Case {
        const char* name;
        bool symbol;
    };
    for (Case c : {Case {"Symbol", true},
                   {"symbol", true},
                   {"Wingdings", true},
                   {"Wingdings 3", true},
                   {"WINGDINGS2", true},
                   {"Webdings", true},
                   {"Symbolic", false},
                   {"Arial", false},
                   {"Wingding", false}})
        EXPECT_EQ(props.IsSymbolFont(props.AddFontName(c.name)), c.symbol) << c.name;
    EXPECT_FALSE(props.IsSymbolFont(999));
    int32_t arial = props.AddFontName("Arial");
    props.SetFontIsSymbol(arial, true);
    EXPECT_TRUE(props.IsSymbolFont(arial));
}

TEST(RtfProps, Palette)
{
    TWPRTFProps props;
    EXPECT_EQ(props.ColorToIndex(0), 0);
    EXPECT_EQ(props.ColorToIndex(0xFFFFFF), 12);
    EXPECT_EQ(props.ColorCount(), 16);
    EXPECT_EQ(props.ColorToIndex(0x123456), 16);
    EXPECT_EQ(props.ColorToIndex(0x123456), 16);
    EXPECT_EQ(props.AddRGB(0x56, 0x34, 0x12), 16);
    EXPECT_EQ(props.GetColor(1), 0x0000FFu);
    EXPECT_EQ(props.GetColor(-1), kUndefinedColor);
    EXPECT_EQ(props.GetColor(256), kUndefinedColor);
    for (uint32_t c = 1; props.ColorCount() < 256; ++c) props.ColorToIndex(0x010000 + c);
    EXPECT_EQ(props.ColorCount(), 256);
    EXPECT_EQ(props.ColorToIndex(0xABCDEF), 256);
    EXPECT_EQ(props.PaletteMax(), 355);
    EXPECT_EQ(props.ColorToIndex(0xABCDEF), 256);
    props.Reset();
    EXPECT_EQ(props.PaletteMax(), 255);
    EXPECT_EQ(props.ColorCount(), 16);
}

TEST(RtfProps, StringTable)
{
    TWPRTFProps props;
    int32_t count = props.StringCount();  // the default numbering styles hold a few texts
    EXPECT_EQ(props.AddString(u""), 0);
    EXPECT_EQ(props.StringCount(), count);
    int32_t upper = props.AddString(u"Zażółć");
    EXPECT_EQ(upper, count);
    EXPECT_EQ(props.AddString(u"zażółć"), count + 1);  // texts differing in case stay apart
    EXPECT_EQ(props.AddString(u"Zażółć"), upper);
    EXPECT_EQ(props.GetString(count + 1), u"zażółć");
    EXPECT_EQ(props.GetString(0), u"");
    EXPECT_EQ(props.GetString(999), u"");
    EXPECT_EQ(props.AddAnsiString("Za\xBF\xF3\xB3\xE6"), upper);  // the same text in 1250
    EXPECT_EQ(props.GetAnsiString(upper), "Za\xBF\xF3\xB3\xE6");
}

// The look-ups by name, colour and text follow the tables through every change: additions
// beyond the first few, a clear, a reset for the next document and a copy of another's tables.
TEST(RtfProps, LookupsFollowTheTablesThroughEveryChange)
{
    TWPRTFProps props;
    bool added = false;
    const int32_t face = props.AddFontName("Krój");
    EXPECT_EQ(props.AddFontName("KRÓJ"), face);
    props.ClearFonts();
    EXPECT_EQ(props.AddFontNameEx("krój", added), 0);  // a new font: the cleared table knows no name
    EXPECT_TRUE(added);
    EXPECT_EQ(props.GetFontName(0), "krój");
    EXPECT_EQ(props.AddFontName("Krój"), 0);
    EXPECT_EQ(props.AddFontNameEx("Arial", added), 1);
    EXPECT_TRUE(added);
    // A name that trims to nothing makes a font without a name, which the next new name takes.
    const int32_t unnamed = props.AddFontName(" , serif");
    EXPECT_EQ(unnamed, 2);
    EXPECT_EQ(props.AddFontName(""), unnamed);
    EXPECT_EQ(props.AddFontNameEx("Nowy", added), unnamed);
    EXPECT_TRUE(added);
    EXPECT_EQ(props.GetFontName(unnamed), "Nowy");
    EXPECT_EQ(props.AddFontName(""), 3);
    EXPECT_EQ(props.AddFontName("nOWY"), unnamed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(props.AddFontName("Krój " + std::to_string(i)), 3 + i);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(props.AddFontName("KRÓJ " + std::to_string(i) + ", serif"), 3 + i);
    EXPECT_EQ(props.AddFontName(""), 1003);
    TWPRTFProps copy;
    copy.Assign(props);
    EXPECT_EQ(copy.AddFontNameEx("krój 999", added), 1002);
    EXPECT_FALSE(added);
    EXPECT_EQ(copy.AddFontName("Nowy"), unnamed);
    EXPECT_EQ(copy.AddFontName(""), 1003);
    EXPECT_EQ(copy.AddFontName("Inny"), 1003);  // the copy's font without a name
    EXPECT_EQ(copy.AddFontName(""), 1004);
    props.Reset("Verdana");
    EXPECT_EQ(props.AddFontName("VERDANA"), 0);
    EXPECT_EQ(props.AddFontNameEx("Krój 5", added), 2);  // after the bullet font
    EXPECT_TRUE(added);

    // Colours stay where they were first put; a new one takes the first free entry.
    TWPRTFProps colours;
    EXPECT_EQ(colours.ColorToIndex(0x000080), 7);
    for (uint32_t c = 1; c <= 1000; ++c) ASSERT_EQ(colours.ColorToIndex(0x100000 + c), int32_t(15 + c));
    for (uint32_t c = 1; c <= 1000; ++c) ASSERT_EQ(colours.AddRGB(uint8_t(c), uint8_t(c >> 8), 0x10), int32_t(15 + c));
    EXPECT_EQ(colours.ColorCount(), 1016);
    EXPECT_EQ(colours.PaletteMax(), 1055);
    TWPRTFProps copiedColours;
    copiedColours.Assign(colours);
    EXPECT_EQ(copiedColours.ColorToIndex(0x100000 + 500), 515);
    EXPECT_EQ(copiedColours.ColorToIndex(0x777777), 1016);
    EXPECT_EQ(copiedColours.ColorToIndex(0x000080), 7);
    colours.Reset();
    EXPECT_EQ(colours.ColorToIndex(0x100000 + 500), 16);
    EXPECT_EQ(colours.ColorToIndex(0xFFFFFF), 12);

    // Texts, short enough to live inside their strings, are found after the table grew.
    TWPRTFProps strings;
    const int32_t first = strings.StringCount();
    const auto text = [](int i) { return Utf8ToUtf16("tekst " + std::to_string(i)); };
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(strings.AddString(text(i)), first + i);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(strings.AddString(text(i)), first + i);
    TWPRTFProps copiedStrings;
    copiedStrings.Assign(strings);
    EXPECT_EQ(copiedStrings.AddString(text(0)), first);
    EXPECT_EQ(copiedStrings.AddString(u"nowy"), first + 1000);
    EXPECT_EQ(copiedStrings.AddString(text(999)), first + 999);
}

TEST(RtfProps, UsersAndTheirSlots)
{
    TWPRTFProps props;
    std::vector<std::unique_ptr<test::TestCollection>> users;
    for (int i = 0; i < 31; ++i) users.push_back(std::make_unique<test::TestCollection>(props));
    EXPECT_EQ(props.RegisterDataCollection(&users[3]->doc), 1 << 3);  // already registered: same bit
    test::TestCollection extra(props);  // the 32nd: no slot, but listed
    EXPECT_EQ(props.DataCollectionCount(), 32);
    EXPECT_EQ(props.RegisterDataCollection(&extra.doc), 0);
    props.RequestReformat();
    EXPECT_EQ(extra.reformatRequests, 1);
    EXPECT_EQ(users[0]->reformatRequests, 1);
    users.erase(users.begin());
    EXPECT_EQ(props.DataCollectionCount(), 31);
}

TEST(RtfProps, AssignCopiesTablesAndEmptiesTheCache)
{
    TWPRTFProps source;
    int32_t font = source.AddFontName("Courier New");
    source.ColorToIndex(0x112233);
    int32_t text = source.AddString(u"tekst");
    source.ParStyles().AddStyle("Cytat", kUsedByAll)->TextStyle().SetAttr(WPAT::IndentLeft, 567);
    TWPRTFProps target;
    TWPCharAttrRecord r;
    r.Set(WPAT::CharFontSize, 1000);
    target.AttrCache().AddRecord(r);
    int32_t before = target.PropsNumber();
    target.Assign(source);
    EXPECT_NE(target.PropsNumber(), before);
    EXPECT_EQ(target.GetFontName(font), "Courier New");
    EXPECT_EQ(target.GetColor(16), 0x112233u);
    EXPECT_EQ(target.GetString(text), u"tekst");
    EXPECT_EQ(target.AttrCache().RecordCount(), 1);
    ASSERT_NE(target.ParStyles().FindStyleByName("cytat"), nullptr);
    EXPECT_EQ(target.ParStyles().FindStyleByName("cytat")->TextStyle().GetOwnAttrDef(WPAT::IndentLeft, 0), 567);
    EXPECT_EQ(target.NumberStyles().Count(), source.NumberStyles().Count());
}

TEST(RtfProps, Resolution)
{
    TWPRTFProps props;
    EXPECT_EQ(props.ResolutionX(), 96);
    test::FakeResolutions env {120, 600, 300};
    props.SetEnvironment(&env);
    props.UpdateResolution(false);
    EXPECT_EQ(props.ResolutionX(), 600);
    EXPECT_EQ(props.ResolutionY(), 300);
    props.UpdateResolution(true);
    EXPECT_EQ(props.ResolutionX(), 120);
    EXPECT_TRUE(props.AlwaysScreenResolution());
    EXPECT_EQ(props.NewNumber(), 1);
    EXPECT_EQ(props.NewNumber(), 2);
}

class Key : public TWPCacheObject {
public:
    explicit Key(int k, size_t hash = 0, int tag = 0) : k_(k), hash_(hash), tag_(tag) { }
    bool SameKey(const TWPCacheObject& other) const override
    {
        auto* o = dynamic_cast<const Key*>(&other);
        return o && o->k_ == k_;
    }
    size_t KeyHash() const override { return hash_; }
    int Tag() const { return tag_; }

private:
    int k_;
    size_t hash_;
    int tag_;  // tells entries with the same key apart
};

TEST(RtfProps, FontCacheFindsByKeyAndStampsUse)
{
    TWPCacheList list;
    list.Add(std::make_unique<Key>(1));
    list.Add(std::make_unique<Key>(2));
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 2);
    TWPCacheObject* one = list.Find(Key(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->UseStamp, 3u);  // older than the counter: stamped anew
    EXPECT_EQ(list.Find(Key(3)), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find(Key(1)), nullptr);
}

// Keys under one hash, keys under hashes of their own, and equal keys added twice: a look-up
// finds the first entry added with the key, whichever hashes the other entries have.
TEST(RtfProps, CacheListFindsTheFirstEntryWithTheKeyAmongManyHashes)
{
    TWPCacheList list;
    for (int k = 0; k < 2000; ++k) list.Add(std::make_unique<Key>(k, size_t(k % 7), 1));
    for (int k = 0; k < 2000; k += 3) list.Add(std::make_unique<Key>(k, size_t(k % 7), 2));
    list.Add(std::make_unique<Key>(5000, 5000 % 7, 1));
    list.Add(std::make_unique<Key>(5000, 5000 % 7, 2));
    EXPECT_EQ(list.Count(), 2000 + 667 + 2);
    for (int k : {0, 1, 3, 6, 7, 999, 1998, 1999, 5000}) {
        auto* hit = dynamic_cast<Key*>(list.Find(Key(k, size_t(k % 7))));
        ASSERT_NE(hit, nullptr) << k;
        EXPECT_EQ(hit->Tag(), 1) << k;
    }
    EXPECT_EQ(list.Find(Key(2000, 2000 % 7)), nullptr);
    // A look-up under a hash that is not the key's finds nothing: the hash must follow the key.
    EXPECT_EQ(list.Find(Key(1, 5)), nullptr);
    list.Clear();
    list.Add(std::make_unique<Key>(1, 1, 3));
    auto* again = dynamic_cast<Key*>(list.Find(Key(1, 1)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Tag(), 3);
}

}  // namespace
}  // namespace ov
