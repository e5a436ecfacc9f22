// Tests of the strings view of a text block and of the paragraph list.
#include "engine/model/strings_view.h"

#include <gtest/gtest.h>

#include "engine/model/paragraph.h"
#include "engine/model/paragraph_list.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "text_block_support.h"

namespace ov {
namespace {

using test::BlockDocument;

// Treats the paragraphs of a text block as the lines of a string list and compares the outcome
// with a plain list or literal lines, along with how often the document is asked to reformat.
// Edits go through view, which is obtained from body, which doc creates; doc counts the reformats.
// The members are initialised in the order written, so doc must stay above body and body above
// view. The paragraph list test needs no fixture and walks two loose paragraphs.
class StringsViewTest : public ::testing::Test {
protected:
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < view.Count(); ++i) out.push_back(view.Get(i));
        return out;
    }

    BlockDocument doc;
    TWPRTFDataBlock* body = doc.AddBlock(wpIsBody, wpraOnAllPages);
    TWPRtfStrings& view = body->Strings();
};

TEST_F(StringsViewTest, ARealTextFileReadsBackLineByLineThroughEdits)
{
    TStringList file;
    file.LoadFromFile(std::string(OV_TEST_DATA) + "/model/apache-2.0.txt");
    ASSERT_GT(file.Count(), 150);
    doc.writingAttr = 3;
    view.AddStrings(file);
    // The whole file costs one reformat, not one per line.
    EXPECT_EQ(doc.reformats, 1);
    ASSERT_EQ(view.Count(), file.Count());
    for (int32_t i = 0; i < file.Count(); ++i) ASSERT_EQ(view.Get(i), file.Get(i)) << "line " << i;
    // New characters take the document's writing attribute; an empty line has no character to
    // carry it, so 0 is expected there.
    EXPECT_EQ(view.GetParagraph(7)->CharAttrAt(0), view.GetParagraph(7)->CharCount() ? 3u : 0u);

    // The same edits on the file's list and on the block keep them equal.
    view.BeginUpdate();
    for (int32_t i = 0; i < 40; ++i) {
        // Taken before the edit from the current count, so the index is valid in both lists; the
        // factor 37 scatters the edits, for example 0, 37, 74, 111.
        int32_t at = (i * 37) % file.Count();
        switch (i % 4) {
        case 0:
            view.Delete(at);
            file.Delete(at);
            break;
        case 1:
            view.Insert(at, "Wstawiony wiersz " + std::to_string(i) + ": zażółć gęślą jaźń");
            file.Insert(at, "Wstawiony wiersz " + std::to_string(i) + ": zażółć gęślą jaźń");
            break;
        case 2:
            // The view must be changed first: both calls read the file's line, and once the file
            // is changed the suffix would be added twice.
            view.Put(at, file.Get(at) + " – poprawione");
            file.Put(at, file.Get(at) + " – poprawione");
            break;
        case 3:
            EXPECT_EQ(view.Add("Dopisany"), file.Add("Dopisany"));
            break;
        }
    }
    // Between BeginUpdate and EndUpdate the forty edits ask for no reformat; EndUpdate then asks
    // for a single one.
    EXPECT_EQ(doc.reformats, 1);
    view.EndUpdate();
    EXPECT_EQ(doc.reformats, 2);
    std::vector<std::string> expected;
    for (int32_t i = 0; i < file.Count(); ++i) expected.push_back(file.Get(i));
    EXPECT_EQ(Lines(), expected);
    body->PeekFirstPar()->Check();
}

TEST_F(StringsViewTest, IndexesOfInsertAddAndGet)
{
    EXPECT_EQ(view.Add("a"), 0);
    view.Add("b");
    EXPECT_EQ(view.Add("c"), 2);
    EXPECT_EQ(doc.reformats, 3);
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        try { view.Get(3); } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Wrong Index");
            throw;
        },
        Exception);
    EXPECT_THROW(view.Get(-1), Exception);
    view.Insert(1, "x");
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a", "x", "b", "c"}));
    // An index past the end appends: 9 in a list of four lines puts "z" last.
    view.Insert(9, "z");
    view.Insert(0, "0");
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0", "a", "x", "b", "c", "z"}));
    view.Delete(2);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0", "a", "b", "c", "z"}));
    view.Put(0, "jeden\rdwa");
    EXPECT_EQ(view.Get(0), "jedendwa");  // carriage returns are dropped
    view.Clear();
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(body->PeekFirstPar(), nullptr);
    view.Delete(0);  // nothing to delete
    // Clear left no paragraph at all, so this insert has to create the first one, and index 4 ends
    // up as 0.
    view.Insert(4, "only");
    EXPECT_EQ(Lines(), (std::vector<std::string> {"only"}));
}

TEST_F(StringsViewTest, PutOnATableChangesNothingButAsksForAReformat)
{
    view.Add("a");
    view.GetParagraph(0)->SetParagraphType(wpptTable);
    // Read after Add, which asks for a reformat itself, so the difference below comes from Put
    // alone.
    int32_t before = doc.reformats;
    view.Put(0, "b");
    EXPECT_EQ(view.Get(0), "a");
    EXPECT_EQ(doc.reformats, before + 1);
}

TEST(ParagraphListTest, WalkForwardAndBack)
{
    TWPRTFProps props;
    TParagraph a(nullptr, &props), b(nullptr, &props);
    TWPParagraphList list;
    EXPECT_FALSE(list.Last());
    list.Add(&a);
    list.Add(&b);
    list.Index = 1;
    // Stepping off the end still counts as a move and returns true; the next call has nowhere to
    // go and returns false.
    EXPECT_TRUE(list.Next());
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_FALSE(list.Next());
    EXPECT_TRUE(list.Last());
    EXPECT_EQ(list.Current(), &b);
    // Prior returns false here although it does move to the first paragraph, so a loop should test
    // Current, as the one below does.
    EXPECT_FALSE(list.Prior());
    EXPECT_EQ(list.Current(), &a);
    std::vector<TParagraph*> walked;
    for (list.Index = 0; list.Current(); list.Next()) walked.push_back(list.Current());
    EXPECT_EQ(walked, (std::vector<TParagraph*> {&a, &b}));
}

}  // namespace
}  // namespace ov
