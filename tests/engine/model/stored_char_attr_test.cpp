// Tests of the stored character attributes: writes and their limits, the cached record index,
// clearing with a default record or locked attributes.
#include <gtest/gtest.h>

#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/stored_char_attr.h"

namespace ov {
namespace {

// Checks how character attributes are edited in a record and exchanged for an index into the cache
// of the document properties. SetAttr, IncludeStyle and their counterparts change the current
// record, GetCharAttrIndex gives the index for its present content, and SetCharAttrIndex loads a
// record back. Index 0 stands for a record without attributes, and equal content gives the same
// index again. The second test covers Clear, whose result depends on LockMask and on the default
// record.
TEST(StoredCharAttr, WritesKeepTheirLimitsAndTheIndexFollowsTheRecord)
{
    TWPRTFDataCollection doc;
    TWPStoredCharAttrInterface chars(&doc);
    EXPECT_EQ(chars.GetRTFProps(), doc.Props());
    EXPECT_EQ(chars.GetCharAttrIndex(), 0u);

    chars.SetAttr(WPAT::CharFontSize, 1200);
    chars.SetAttr(WPAT::IndentLeft, 720);  // a paragraph attribute: ignored
    chars.SetAttr(WPAT::CharColor, 70000);  // above 65535: ignored
    int32_t value = 0;
    EXPECT_TRUE(chars.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(value, 1200);
    EXPECT_FALSE(chars.GetAttr(WPAT::IndentLeft, value));
    EXPECT_FALSE(chars.GetAttr(WPAT::CharColor, value));

    const uint32_t index = chars.GetCharAttrIndex();
    EXPECT_NE(index, 0u);
    EXPECT_EQ(chars.GetCharAttrIndex(), index);  // cached
    chars.IncludeStyle(afsBold);
    const uint32_t bold = chars.GetCharAttrIndex();
    EXPECT_NE(bold, index);
    chars.ExcludeStyle(afsBold);  // explicitly off: another look than none
    EXPECT_NE(chars.GetCharAttrIndex(), index);
    // Loading the earlier index replaces the current record, which undoes the ExcludeStyle: bold
    // is on again and CharStyleON reads 1.
    chars.SetCharAttrIndex(bold);
    EXPECT_TRUE(chars.GetAttr(WPAT::CharStyleON, value));
    EXPECT_EQ(value, 1);
    // A style is kept in two attributes, so both must go before the record again holds just the
    // font size. Its index is then the first one, not a new one.
    chars.DeleteAttr(WPAT::CharStyleMask);
    chars.DeleteAttr(WPAT::CharStyleON);
    EXPECT_EQ(chars.GetCharAttrIndex(), index);

    chars.Clear();
    EXPECT_EQ(chars.GetCharAttrIndex(), 0u);
}

TEST(StoredCharAttr, ClearKeepsLockedAttributesOrTakesTheDefaultRecord)
{
    TWPRTFProps props;
    auto owned = TWPStoredCharAttrInterface::CreateForProps(&props);
    TWPStoredCharAttrInterface& chars = *owned;
    EXPECT_EQ(chars.GetRTFProps(), &props);
    chars.SetAttr(WPAT::CharFont, 2);
    chars.SetAttr(WPAT::CharFontSize, 900);
    // An attribute's lock bit is its number minus one. The lock is set after font 2 is written,
    // because it blocks SetAttr as well as Clear.
    chars.LockMask = 1u << (WPAT::CharFont - 1);
    chars.SetAttr(WPAT::CharFont, 3);  // locked
    chars.Clear();
    int32_t value = 0;
    EXPECT_TRUE(chars.GetAttr(WPAT::CharFont, value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(chars.GetAttr(WPAT::CharFontSize, value));
    // A cleared record that is not empty is no "no attributes" index.
    EXPECT_NE(chars.GetCharAttrIndex(), 0u);

    // The lock is lifted first, so the font kept so far can go when Clear puts the default record
    // in place.
    chars.LockMask = 0;
    chars.UseDefaultRecord = true;
    chars.DefaultRecord.Set(WPAT::CharFontSize, 1400);
    chars.Clear();
    EXPECT_TRUE(chars.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(value, 1400);
    EXPECT_FALSE(chars.GetAttr(WPAT::CharFont, value));
    TWPCharAttrRecord record;
    // Reads the record back from the cache by its index, to show that the index stands for the
    // default content now in use.
    props.AttrCache().GetRecord(chars.GetCharAttrIndex(), record);
    EXPECT_TRUE(record.SameAs(chars.Record));
}

}  // namespace
}  // namespace ov
