// Mail merge through the format filters: RTF and HTML contents are read into the field with
// their formatting; a text that does not load leaves the field as it was.
#include <gtest/gtest.h>

#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/model/data_cursor.h"
#include "engine/model/mail_merge.h"
#include "engine/model/text_obj.h"
#include "tests/engine/formats/rtf_test_support.h"

namespace ov {
namespace {

// Runs MergeText on a body that holds one merge field and checks the text, the markers and the
// caret afterwards. SetUp adds the HTML reader to what the base fixture provides and calls Build,
// which writes the same one-paragraph body each time; Merge then hands the contents over through
// the caller's callback. The format filters and the environment outlast a single call, so a test
// that changes them puts them back before it ends.
class MergeLoadTest : public test::RtfTest {
protected:
    void SetUp() override
    {
        RtfTest::SetUp();
        env_.RegisterReader({&HTMLReaderClass()});
        Build();
    }
    // "Adres: <Miasto>stare</Miasto>." with the field's markers around "stare".
    void Build()
    {
        TWPRTFDataBlock* body = doc_.BodyBlock();
        body->Clear(false);
        TParagraph* p = body->GetFirstPar();
        p->AppendText(u"Adres: stare.", 0);
        // The closing marker goes in first, at 12, behind the 7 characters of "Adres: " and the 5
        // of "stare". Inserting the opening one at 7 then shifts it to 13; in the other order 12
        // would point one character too early, before the "e".
        TWPTextObj* close = InsertNewTextObj(*p, 12, wpobjMergeField, true, true, 0);
        TWPTextObj* open = InsertNewTextObj(*p, 7, wpobjMergeField, true, false, 0);
        open->Number = close->Number = 1;
        open->SetName("Miasto");
        close->SetName("Miasto");
        doc_.Cursor().MoveToParagraph(p, 0);
    }
    bool Merge(const std::string& contents, uint32_t options = 0)
    {
        return Body()->MergeText(
            nullptr, false,
            [&](void*, const std::string&, TWPMMInsertTextContents& c) {
                c.SetAsString(contents);
                // The options are joined with OR, so flags already set in the contents object stay
                // set.
                c.Options |= options;
            },
            "", "");
    }
};

TEST_F(MergeLoadTest, RtfIsReadThroughTheFiltersWithoutAnOption)
{
    {
        const std::string rtf = "{\\rtf1\\ansi\\ansicpg1250 {\\b \\'a3\\'f3d\\'9f}}";
        EXPECT_TRUE(Merge(rtf));
        EXPECT_EQ(BodyLines(), (std::vector<std::string> {"Adres: \uFFFCŁódź\uFFFC."}));
        TParagraph* p = Body()->PeekFirstPar();
        std::string looks;
        // Byte a3 is Ł in code page 1250. If no Ł was read, looks stays empty and the comparison
        // below fails.
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (p->GetCharCode(i) == u'Ł') looks = test::DumpCharAttrs(Props(), p->CharAttrAt(i));
        EXPECT_EQ(looks, "Styles=+bold");
    }
}

TEST_F(MergeLoadTest, HtmlWithItsOptionAndAFailedLoadKeepsTheField)
{
    EXPECT_TRUE(Merge("<p>Kraków</p>", wpmm::LoadHTML));
    EXPECT_EQ(Utf16ToUtf8(Body()->PeekFirstPar()->Text()).find("Kraków") != std::string::npos, true);
    // Without any reader the text cannot load: the field keeps its text and is not filled.
    TVOZadezBasicEnviroment empty;
    // These filters stand over an environment with no reader and replace the fixture's until
    // filters_ is set again at the end of the test.
    TWPFormatFilters none {&empty};
    SetFormatFilters(&none);
    const std::string before = test::DumpBlock(*Body(), Props());
    EXPECT_FALSE(Merge("{\\rtf1 Gdańsk}"));
    EXPECT_EQ(test::DumpBlock(*Body(), Props()), before);
    SetFormatFilters(&filters_);
}

TEST_F(MergeLoadTest, TheEnvironmentsEventRunsFirst)
{
    // Both handlers note their turn, and the caller's also notes the text it finds, so the
    // expected list proves the order and that the environment's string reaches the caller.
    std::vector<std::string> order;
    env_.OnMailMergeGetText = [&](void*, const std::string& name, TWPMMInsertTextContents& c) {
        order.push_back("environment " + name);
        c.SetAsString("z otoczenia");
    };
    Props().SetEnvironment(&env_);
    EXPECT_TRUE(Body()->MergeText(
        nullptr, false,
        [&](void*, const std::string& name, TWPMMInsertTextContents& c) {
            order.push_back("caller " + name + " " + c.StringContents);
        },
        "", ""));
    Props().SetEnvironment(nullptr);
    EXPECT_EQ(order, (std::vector<std::string> {"environment Miasto", "caller Miasto z otoczenia"}));
}

// Loaded contents of one or several paragraphs leave the user's caret at the text it stood
// at: here the end of the paragraph, behind the field, wherever the contents end.
TEST_F(MergeLoadTest, TheCaretStaysAtItsTextAroundLoadedContents)
{
    struct Case {
        const char* name;
        std::string contents;
        uint32_t options;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one paragraph", "{\\rtf1\\ansi\\ansicpg1250 Krak\\'f3w}", 0, {"Adres: \uFFFCKraków\uFFFC."}},
        {"two paragraphs",
         "{\\rtf1\\ansi\\ansicpg1250 Krak\\'f3w\\par Gda\\'f1sk}",
         0,
         {"Adres: \uFFFCKraków", "Gdańsk\uFFFC."}},
        {"two paragraphs without markers",
         "{\\rtf1\\ansi\\ansicpg1250 Krak\\'f3w\\par Gda\\'f1sk}",
         wpmm::RemoveMarkers,
         {"Adres: Kraków", "Gdańsk."}},
        {"plain text", "Krak\xF3w", 0, {"Adres: \uFFFCKraków\uFFFC."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh body for each case, because the merge before it changed the text and perhaps
        // removed the markers.
        Build();
        TParagraph* first = Body()->PeekFirstPar();
        doc_.Cursor().MoveToParagraph(first, first->CharCount());
        EXPECT_TRUE(Merge(c.contents, c.options));
        EXPECT_EQ(BodyLines(), c.lines);
        TParagraph* last = Body()->PeekFirstPar();
        while (last->Next()) last = last->Next();
        EXPECT_EQ(doc_.Cursor().CaretPar(), last);
        EXPECT_EQ(doc_.Cursor().CaretPos(), last->CharCount());
    }
}

}  // namespace
}  // namespace ov
