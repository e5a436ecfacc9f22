// Tests of the paragraph queries that look at the kinds of its text objects.
#include "engine/model/paragraph.h"

#include <gtest/gtest.h>

#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"
#include "model_test_support.h"

namespace ov {
namespace {

// Packs object kinds into the 16-bit set that the paragraph queries take: kind k becomes bit k, so
// kinds 1 and 3 give 2 | 8 = 10. A kind of 16 or more would be cut off by the cast and silently
// drop out of the set.
constexpr uint16_t Set(std::initializer_list<int> kinds)
{
    uint16_t set = 0;
    for (int k : kinds) set = uint16_t(set | (1u << k));
    return set;
}

class ParagraphObjectsTest : public ::testing::Test {
protected:
    // Text in which "@" stands for an object of the next kind in kinds.
    TParagraph* Make(std::u16string_view text, std::initializer_list<uint8_t> kinds)
    {
        TParagraph* par = block.Add();
        // Each "@" takes the next kind without a check for the end, so a case must list at least
        // as many kinds as its text has "@" signs.
        auto kind = kinds.begin();
        for (char16_t c : text) {
            if (c != u'@') {
                // Inserting at CharCount() appends, one character at a time, so that every object
                // lands between the right neighbours.
                par->InsertText(par->CharCount(), std::u16string(1, c), 0);
                continue;
            }
            auto object = std::make_unique<TWPTextObj>();
            object->ObjType = *kind++;
            // The paragraph takes over ownership of the object here.
            par->AppendTextObj(std::move(object), 0);
        }
        return par;
    }

    TWPRTFProps props;
    // Declared after props, whose address it is given, so it is also destroyed before them.
    test::TestBlock block {&props};
};

TEST_F(ParagraphObjectsTest, EmptyTextAllowsObjectsOfTheGivenKinds)
{
    struct Case {
        const char16_t* text;
        std::initializer_list<uint8_t> kinds;
        uint16_t allowed;
        bool white;
        bool empty;
    };
    // The two "@ @" rows differ only in white, so the blank between the objects decides the
    // answer.
    const Case cases[] = {
        {u"", {}, 0, false, true},
        {u"@", {wpobjBookmark}, Set({wpobjBookmark}), false, true},
        {u"@", {wpobjBookmark}, Set({wpobjHyperlink}), false, false},
        {u"@ @", {wpobjBookmark, wpobjHyperlink}, Set({wpobjBookmark, wpobjHyperlink}), true, true},
        {u"@ @", {wpobjBookmark, wpobjHyperlink}, Set({wpobjBookmark, wpobjHyperlink}), false, false},
        {u"@x", {wpobjBookmark}, Set({wpobjBookmark}), true, false},
        // With objects present any code up to 32 is white space; without, only TAB, LF and blank.
        {u"@\r", {wpobjBookmark}, Set({wpobjBookmark}), true, true},
        {u"\r", {}, 0, true, false},
        {u" \t\n", {}, 0, true, true},
    };
    for (const Case& c : cases) {
        TParagraph* par = Make(c.text, c.kinds);
        EXPECT_EQ(par->IsEmptyText(c.allowed, c.white), c.empty) << testing::PrintToString(std::u16string(c.text));
    }
}

TEST_F(ParagraphObjectsTest, VisibleContentThroughObjectsOutsideTheSet)
{
    TParagraph* marks = Make(u" @ @", {wpobjBookmark, wpobjHyperlink});
    EXPECT_FALSE(marks->HasVisibleContent(Set({wpobjBookmark, wpobjHyperlink}), false));
    // With only bookmarks in the set, the hyperlink counts as content.
    EXPECT_TRUE(marks->HasVisibleContent(Set({wpobjBookmark}), false));
    EXPECT_FALSE(marks->HasVisibleContent(false));  // the plain query sees no objects
    TParagraph* text = Make(u"a", {});
    EXPECT_TRUE(text->HasVisibleContent(0, false));
    TParagraph* parent = Make(u"", {});
    // A child makes its parent visible even without text, unless the last argument is true.
    parent->AppendChild(nullptr);
    EXPECT_TRUE(parent->HasVisibleContent(0, false));
    EXPECT_FALSE(parent->HasVisibleContent(0, true));
}

TEST_F(ParagraphObjectsTest, HasObjectsOfKinds)
{
    TParagraph* par = Make(u"a@b@", {wpobjFootnote, wpobjImage});
    EXPECT_TRUE(par->HasObjects());
    EXPECT_TRUE(par->HasObjects(Set({wpobjImage})));
    EXPECT_TRUE(par->HasObjects(Set({wpobjFootnote, wpobjMergeField})));
    EXPECT_FALSE(par->HasObjects(Set({wpobjMergeField})));
    // An empty set matches nothing, although the paragraph has two objects.
    EXPECT_FALSE(par->HasObjects(uint16_t(0)));
    TParagraph* plain = Make(u"abc", {});
    EXPECT_FALSE(plain->HasObjects(0xFFFF));
}

}  // namespace
}  // namespace ov
