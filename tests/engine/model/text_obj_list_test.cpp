// Tests of the list of open text objects that the format readers keep.
#include "engine/model/text_obj_list.h"

#include <gtest/gtest.h>

#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// The list starts with room for 20 entries, so the 21st Add is the first to need more: 20 + 50
// gives 70.
TEST(TextObjListTest, GrowsByFiftyAndAnswersTheLastObject)
{
    TWPTextObjList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(list.Last(), nullptr);
    TWPTextObj objects[21];
    // The list receives addresses of objects on the stack, so it must not free them.
    for (TWPTextObj& o : objects) list.Add(&o);
    EXPECT_EQ(list.Capacity(), 70);
    EXPECT_EQ(list.Count(), 21);
    EXPECT_EQ(list.Last(), &objects[20]);
    EXPECT_EQ(list.GetObject(3), &objects[3]);
    // An entry whose tag was not set answers 0.
    EXPECT_EQ(list.GetTag(3), 0);
}

TEST(TextObjListTest, DeleteMovesTagsWithTheirEntries)
{
    TWPTextObjList list;
    TWPTextObj a, b, c, d;
    for (TWPTextObj* o : {&a, &b, &c, &d}) list.Add(o);
    // Tags become 10 to 13, so after Delete(1) the entry of c must bring 12 down to index 1 and
    // that of d must bring 13 to index 2.
    for (int32_t i = 0; i < 4; ++i) list.SetTag(i, 10 + i);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetObject(1), &c);
    EXPECT_EQ(list.GetTag(1), 12);
    EXPECT_EQ(list.GetObject(2), &d);
    EXPECT_EQ(list.GetTag(2), 13);
    EXPECT_EQ(list.GetTag(0), 10);
    // Index 2 is now the last entry, so removing it makes Last fall back to c.
    list.Delete(2);
    EXPECT_EQ(list.Last(), &c);
}

TEST(TextObjListTest, IndexOutsideTheListIsRefused)
{
    TWPTextObjList list;
    TWPTextObj a;
    list.Add(&a);
    // With one entry only index 0 is valid; -1 and 1 are the nearest values on either side.
    const std::pair<int32_t, const char*> cases[] = {
        {-1, "Index value -1 for this TWPTextObjList is incorrect"},
        {1, "Index value 1 for this TWPTextObjList is incorrect"},
    };
    for (auto [index, message] : cases) {
        // One operation per pass, because the exception leaves the try block and would hide the
        // operations after it.
        for (int op = 0; op < 4; ++op) {
            try {
                if (op == 0) list.GetObject(index);
                if (op == 1) list.GetTag(index);
                if (op == 2) list.SetTag(index, 1);
                if (op == 3) list.Delete(index);
                ADD_FAILURE() << "no exception for " << index << " in operation " << op;
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), message);
            }
        }
    }
    // The refused Delete calls must not have removed the valid entry.
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace ov
