// Tests of the attribute ID table and the packed attribute entry.
#include "engine/model/attr_table.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Ids have no gaps from 1 through kLastAttrId, and each row carries its own id, so a row put in
// the wrong place fails here as well as a missing one.
TEST(AttrTable, EveryIdHasItsRow)
{
    for (int32_t id = 1; id <= kLastAttrId; ++id) {
        const TWPCodeNameRec* rec = AttrInfo(id);
        // A fatal check, because the lines below dereference rec.
        ASSERT_NE(rec, nullptr) << id;
        EXPECT_EQ(rec->id, id);
        EXPECT_FALSE(rec->name.empty());
        EXPECT_FALSE(rec->key.empty());
    }
    EXPECT_EQ(AttrInfo(0), nullptr);
    // 180 is written out while the loop follows kLastAttrId, so extending the table to that id
    // means changing this line too.
    EXPECT_EQ(AttrInfo(180), nullptr);
}

TEST(AttrTable, LongAndShortNames)
{
    struct Case {
        int32_t id;
        const char* name;
        const char* key;
        TWPAttrKind kind;
    };
    // Only the first element names Case; that fixes the type of the list, and the remaining braces
    // convert to it.
    for (Case c : {Case {1, "CharFont", "cF", wpakFont},
                   {3, "CharFontSize", "cS", wpakFontSize},
                   {8, "CharColor", "cC", wpakColor},
                   {17, "IndentLeft", "IL", wpakTwips},
                   {36, "NumberTEXT", "NT", wpakString},
                   {42, "NumberFONTColor", "NFC", wpakFontSize},
                   {69, "BorderWidthB", "brEB", wpakInteger},
                   {90, "BorderFlags", "brFL", wpakInteger},
                   {142, "LINENUM_START ", "LINENUM_START", wpakInteger},
                   {175, "COLWIDTH_PC", "clWpc", wpakPercent},
                   {179, "CellRes2", "cResB", wpakInteger}}) {
        const TWPCodeNameRec* rec = AttrInfo(c.id);
        EXPECT_EQ(rec->name, c.name) << c.id;
        EXPECT_EQ(rec->key, c.key) << c.id;
        EXPECT_EQ(AttrKind(c.id), c.kind) << c.id;
    }
    EXPECT_EQ(AttrKind(WPAT::NextStyleName), wpakString);
    EXPECT_EQ(AttrKind(WPAT::UnresolvedBaseStyle), wpakString);
}

// A miss gives 0, which cannot be confused with a hit because ids start at 1. Folding applies to
// names alone: a key in the wrong case is a miss.
TEST(AttrTable, LookupByNameIgnoresCaseAndByKeyDoesNot)
{
    EXPECT_EQ(AttrIdByName("indentleft"), 17);
    EXPECT_EQ(AttrIdByName("CHARFONT"), 1);
    EXPECT_EQ(AttrIdByName("LINENUM_START"), 0);  // the stored name ends in a blank
    EXPECT_EQ(AttrIdByName("LINENUM_START "), 142);
    EXPECT_EQ(AttrIdByKey("IL"), 17);
    EXPECT_EQ(AttrIdByKey("il"), 0);
    EXPECT_EQ(AttrIdByKey("resO"), 167);  // shared by 166 and 167: the higher wins
    EXPECT_EQ(AttrIdByKey("nothing"), 0);
}

// The value occupies 24 signed bits of the 32-bit entry, from -8388608 to 8388607. Unclamped,
// 8388608 (0x800000) would read back as -8388608 and 16777215 (0xFFFFFF) as -1. The id is checked
// with each value because the sign bits of a negative one must not spill into it.
TEST(AttrTable, PackedEntryClampsInsteadOfWrapping)
{
    struct Case {
        int64_t value;
        int32_t stored;
    };
    // The values of 40 bits show that clamping comes before narrowing: the low 32 bits of 1 << 40
    // are zero, so an early cast would store 0.
    for (Case c : {Case {0, 0},
                   {-1, -1},
                   {8388607, 8388607},
                   {-8388608, -8388608},
                   {8388608, 8388607},
                   {-8388609, -8388608},
                   {16777215, 8388607},
                   {int64_t(1) << 40, 8388607},
                   {-(int64_t(1) << 40), -8388608}}) {
        uint32_t e = PackAttr(17, ClampAttrValue(c.value));
        EXPECT_EQ(AttrEntryId(e), 17);
        EXPECT_EQ(AttrEntryValue(e), c.stored) << c.value;
    }
    // AttrEntryField gives the raw 24 bits without sign extension, so -1 appears as 0xFFFFFF here,
    // where AttrEntryValue would return -1.
    EXPECT_EQ(AttrEntryField(PackAttr(17, -1)), 0xFFFFFFu);
}

}  // namespace
}  // namespace ov
