// Tests of the character attribute cache: de-duplication, growth, limit, merge, intersect.
#include "engine/model/attr_cache.h"

#include <gtest/gtest.h>

#include "engine/model/attr_table.h"
#include "engine/model/rtf_props.h"
#include "model_test_support.h"

namespace ov {
namespace {

// Builds a record from id and value pairs. A pair with value 0 still counts as set, which the
// merge cases rely on to tell "no style on" from "nothing said about styles".
TWPCharAttrRecord Rec(std::initializer_list<std::pair<int, uint16_t>> values)
{
    TWPCharAttrRecord r;
    for (auto [id, v] : values) r.Set(id, v);
    return r;
}

constexpr uint16_t kBold = 1u << afsBold;
constexpr uint16_t kItalic = 1u << afsItalic;

TEST(AttrCache, DeduplicatesAndKeepsIndexesStable)
{
    TWPAttrCache cache;
    // The empty record owns index 0 from the start, so the first real look gets index 1, and the
    // count below is 3 for two distinct looks.
    EXPECT_EQ(cache.AddRecord(TWPCharAttrRecord()), 0);
    int32_t a = cache.AddRecord(Rec({{WPAT::CharFontSize, 1100}}));
    int32_t b = cache.AddRecord(Rec({{WPAT::CharFontSize, 1200}}));
    TWPCharAttrRecord sameAsA = Rec({{WPAT::CharFontSize, 1100}});
    sameAsA.Hash = 0xBEEF;  // the hash never takes part in a comparison
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(cache.AddRecord(sameAsA), a);
    EXPECT_EQ(cache.AddRecord(Rec({{WPAT::CharFontSize, 1200}})), b);
    EXPECT_EQ(cache.RecordCount(), 3);
    TWPCharAttrRecord out;
    // GetRecord takes a whole character word and looks only at its index bits, so the word-checked
    // flag does not disturb the lookup of record 2.
    EXPECT_TRUE(cache.GetRecord(kCharWordChecked | uint32_t(b), out));
    EXPECT_EQ(out.Value(WPAT::CharFontSize), 1200);
    EXPECT_NE(out.Hash, 0);
    EXPECT_TRUE(cache.GetRecord(0, out));
    EXPECT_EQ(out.Mask, 0);
    // An index that was never handed out answers false and gives the empty record, while index 0
    // above answers true with the same empty record.
    EXPECT_FALSE(cache.GetRecord(77, out));
    EXPECT_EQ(out.Mask, 0);
    cache.Check();
}

TEST(AttrCache, GrowsInStepsOfAThousandKeepingIndexes)
{
    TWPAttrCache cache;
    // Each value is new, so index and value stay equal. The empty record does not count against
    // the capacity: 1000 looks still fit, and the 1001st raises it to 2000.
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(cache.AddRecord(Rec({{WPAT::CharColor, uint16_t(i)}})), i);
    EXPECT_EQ(cache.Capacity(), 1000);
    EXPECT_EQ(cache.AddRecord(Rec({{WPAT::CharColor, 1001}})), 1001);
    EXPECT_EQ(cache.Capacity(), 2000);
    for (int i = 1; i <= 1001; ++i) {
        TWPCharAttrRecord r;
        ASSERT_TRUE(cache.GetRecord(uint32_t(i), r));
        ASSERT_EQ(r.Value(WPAT::CharColor), i);
    }
    // After the growth the search must still find old records: value 500 comes back as index 500
    // instead of being appended as 1002.
    EXPECT_EQ(cache.AddRecord(Rec({{WPAT::CharColor, 500}})), 500);
    cache.Check();
    // Clear returns to the empty record and the first capacity. Numbering starts over, so value
    // 1001, which had index 1001, now gets 1, and words made before a Clear no longer fit the
    // cache.
    cache.Clear();
    EXPECT_EQ(cache.RecordCount(), 1);
    EXPECT_EQ(cache.Capacity(), 1000);
    EXPECT_EQ(cache.AddRecord(Rec({{WPAT::CharColor, 1001}})), 1);
}

TEST(AttrCache, RefusesARecordBeyondItsLimit)
{
    // The real limit is 2^24 - 1 records (the index field of a character word); a smaller
    // limit shows the same refusal without millions of records.
    TWPAttrCache cache(5);
    // The limit counts real looks only: indexes 1 to 5 are used up here, and RecordCount reports 6
    // because it includes the empty record. The refused sixth look leaves that count unchanged.
    for (int i = 1; i <= 5; ++i) cache.AddRecord(Rec({{WPAT::CharWidth, uint16_t(i)}}));
    EXPECT_THROW(cache.AddRecord(Rec({{WPAT::CharWidth, 6}})), EWPAttrCacheFull);
    EXPECT_EQ(cache.RecordCount(), 6);
    EXPECT_EQ(cache.AddRecord(Rec({{WPAT::CharWidth, 3}})), 3);  // existing looks still resolve
    EXPECT_EQ(TWPAttrCache(0x7FFFFFFF).AddRecord(Rec({{1, 1}})), 1);  // asking for more is capped
    static_assert(TWPAttrCache::kMaxRecords == 0xFFFFFF);
    cache.Check();
}

TEST(AttrCache, SetRecordValueKeepsFlagBits)
{
    TWPAttrCache cache;
    uint32_t word = kCharDeleted | kCharHyphenPoint;
    // A record is never edited in place, since other characters may share it. The changed look is
    // looked up or added, and the returned word joins its index with the old flags.
    uint32_t w1 = cache.SetRecordValue(word, WPAT::CharFontSize, 1400);
    EXPECT_EQ(w1 & kCharFlagMask, word);
    EXPECT_EQ(w1 & kCharIndexMask, 1u);
    uint32_t w2 = cache.SetRecordValue(w1, WPAT::CharFont, 2);
    EXPECT_EQ(w2 & kCharIndexMask, 2u);
    // The value -1 removes an attribute. Without the font only size 1400 is left, which is already
    // record 1, so the word equals w1 exactly.
    uint32_t w3 = cache.SetRecordValue(w2, WPAT::CharFont, -1);
    EXPECT_EQ(w3, w1);  // back to the first look
    uint32_t w4 = cache.SetRecordValue(w3, WPAT::CharFontSize, -1);
    EXPECT_EQ(w4, word);  // no attribute left: index 0, flags kept
}

TEST(AttrCache, MergeRecordTable)
{
    TWPAttrCache cache;
    struct Case {
        const char* what;
        TWPCharAttrRecord base, own;
        bool result;
        uint16_t mask, on;
    };
    // The style mask says which styles a record decides, and the ON value says which of those are
    // on. This base decides italic and turns it on.
    TWPCharAttrRecord italicBase = Rec({{WPAT::CharStyleMask, kItalic}, {WPAT::CharStyleON, kItalic}});
    std::vector<Case> cases = {
        {"on without mask", italicBase, Rec({{WPAT::CharStyleON, kBold}}), true, kItalic | kBold, kItalic | kBold},
        {"mask with on 0", italicBase, Rec({{WPAT::CharStyleMask, kItalic}, {WPAT::CharStyleON, 0}}), true, kItalic, 0},
        {"mask without on", TWPCharAttrRecord(), Rec({{WPAT::CharStyleMask, kBold | kItalic}}), true, kBold | kItalic,
         kBold | kItalic},
        {"empty own", italicBase, TWPCharAttrRecord(), false, kItalic, kItalic},
    };
    for (const Case& c : cases) {
        TWPCharAttrRecord result;
        // The result is false only when the character's own record is empty, but the output is
        // filled with the base even then, so a caller can use it either way.
        EXPECT_EQ(cache.MergeRecord(c.base, c.own, result), c.result) << c.what;
        EXPECT_EQ(result.Value(WPAT::CharStyleMask), c.mask) << c.what;
        EXPECT_EQ(result.Value(WPAT::CharStyleON), c.on) << c.what;
    }
    TWPCharAttrRecord base = Rec({{WPAT::CharFont, 1}, {WPAT::CharFontSize, 1100}});
    uint32_t word = uint32_t(cache.AddRecord(Rec({{WPAT::CharFontSize, 1600}, {WPAT::CharColor, 3}})));
    TWPCharAttrRecord merged;
    // The own size 1600 replaces the base's 1100, font 1 comes through from the base, and the
    // colour is added. An unknown index such as 999 yields the plain base and false.
    EXPECT_TRUE(cache.MergeCharAttr(base, word, merged));
    EXPECT_EQ(merged.Value(WPAT::CharFont), 1);
    EXPECT_EQ(merged.Value(WPAT::CharFontSize), 1600);
    EXPECT_TRUE(merged.Has(WPAT::CharColor));
    EXPECT_FALSE(cache.MergeCharAttr(base, 999, merged));
    EXPECT_TRUE(merged.SameAs(base));
}

TEST(AttrCache, IntersectKeepsOnlyWhatAllShare)
{
    TWPAttrCache cache;
    uint32_t boldOn = uint32_t(cache.AddRecord(Rec(
        {{WPAT::CharStyleMask, kBold | kItalic}, {WPAT::CharStyleON, kBold | kItalic}, {WPAT::CharFontSize, 1100}})));
    uint32_t boldOff = uint32_t(cache.AddRecord(
        Rec({{WPAT::CharStyleMask, kBold | kItalic}, {WPAT::CharStyleON, kItalic}, {WPAT::CharFontSize, 1200}})));
    TWPCharAttrRecord acc;
    // The accumulator starts as a copy of the first look, and each further look can only take
    // something away from it.
    cache.GetRecord(boldOn, acc);
    // Both looks decide bold but disagree, so bold leaves the mask and the ON value. Italic is on
    // in both and stays. Sizes 1100 and 1200 differ, so the size is dropped altogether.
    cache.IntersectRecord(acc, boldOff);
    EXPECT_EQ(acc.Value(WPAT::CharStyleMask), kItalic);
    EXPECT_EQ(acc.Value(WPAT::CharStyleON), kItalic);
    EXPECT_FALSE(acc.Has(WPAT::CharFontSize));
    TWPCharAttrRecord before = acc;
    // An index without a record leaves the accumulator as it was, rather than emptying it.
    cache.IntersectRecord(acc, 4242);
    EXPECT_TRUE(acc.SameAs(before));
}

TEST(AttrCache, StyleBitsThroughTheInterface)
{
    TWPCharAttrRecord r;
    // The second argument is the mask and the third the styles that are on, so this makes bold on
    // and italic explicitly off.
    TWPCharAttrInterface::SetStyleBits(r, kBold | kItalic, kBold);
    EXPECT_TRUE(r.Has(WPAT::CharStyleMask));
    EXPECT_EQ(r.Value(WPAT::CharStyleON), kBold);
    TWPRTFProps props;
    EXPECT_EQ(props.CharAttrInterface().AddCharAttr(r), props.CharAttrInterface().AddCharAttr(r));
}

TEST(AttrCache, FontCharsetListForTheWriter)
{
    TWPRTFProps props;
    test::TestCollection collection(props);
    int32_t arial = props.AddFontName("Arial");
    int32_t times = props.AddFontName("Times New Roman");
    TWPAttrCache& cache = props.AttrCache();
    int32_t plain = cache.AddRecord(Rec({{WPAT::CharFontSize, 1100}}));
    int32_t arialRec = cache.AddRecord(Rec({{WPAT::CharFont, uint16_t(arial)}}));
    int32_t timesEe = cache.AddRecord(Rec({{WPAT::CharFont, uint16_t(times)}, {WPAT::CharCharset, 238}}));
    // The map needs an entry for each record index. The filler 99 is neither -1 nor a list
    // position used here, so an entry that was not written would show.
    std::vector<int32_t> map(size_t(cache.RecordCount()) + 1, 99);
    std::vector<TWPFontCharset> list;
    cache.GetFontCharsetList(collection.doc, &list, map);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, "Arial");
    EXPECT_EQ(list[2].Name, "Wingdings");  // the default bullet styles use it
    // The map leads from a record index to a position in the font list, with -1 for a record that
    // names no font.
    EXPECT_EQ(map[size_t(plain)], -1);
    EXPECT_EQ(map[size_t(arialRec)], 0);
    EXPECT_EQ(map[size_t(timesEe)], 1);
    EXPECT_EQ(list[1].Charset, 238);
    // Two entries cannot cover the records added above, and a short map is refused with an
    // exception, as is a missing list.
    std::vector<int32_t> shortMap(2);
    EXPECT_THROW(cache.GetFontCharsetList(collection.doc, &list, shortMap), Exception);
    EXPECT_THROW(cache.GetFontCharsetList(collection.doc, nullptr, map), Exception);
}

}  // namespace
}  // namespace ov
