// Tests of what the editor control asks of a document: the walk over all text objects with its
// stop flag, the page setup at the cursor without a layout, and the selection as UTF-16 text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"

namespace ov {
namespace {

class EditorServicesTest : public ::testing::Test {
protected:
    TParagraph* Par(std::u16string_view text, TWPRTFDataBlock* block = nullptr)
    {
        TWPRTFDataBlock* b = block ? block : doc.BodyBlock();
        TParagraph* par = b->PeekFirstPar() ? b->AppendPar(true) : b->GetFirstPar();
        par->AppendText(text, 0);
        return par;
    }
    TWPRTFDataCollection doc;
};

TEST_F(EditorServicesTest, EnumTextObjectsVisitsLastBlockFirstAndStopsWhenAsked)
{
    TParagraph* a = Par(u"ab");
    TParagraph* b = Par(u"cd");
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
    TParagraph* h = Par(u"xy", header);
    InsertNewTextObj(*a, 1, wpobjHyperlink, true, false, 0);
    InsertNewTextObj(*b, 0, wpobjBookmark, true, false, 0);
    InsertNewTextObj(*h, 2, wpobjMergeField, true, false, 0);

    std::vector<int> seen;
    int stopAfter = 0;
    auto visit = [&](TWPRTFDataCollection& d, TWPRTFDataBlock&, TParagraph&, TWPTextObj& obj, void* param) {
        EXPECT_EQ(param, &seen);
        seen.push_back(obj.ObjType);
        if (int(seen.size()) == stopAfter) d.StopEnum = true;
    };
    const struct {
        int stopAfter;
        TWPRTFDataBlock* only;
        std::vector<int> expected;
    } cases[] = {
        {0, nullptr, {wpobjMergeField, wpobjHyperlink, wpobjBookmark}},  // the header was added last
        {2, nullptr, {wpobjMergeField, wpobjHyperlink}},
        {1, nullptr, {wpobjMergeField}},
        {0, doc.BodyBlock(), {wpobjHyperlink, wpobjBookmark}},
    };
    for (const auto& c : cases) {
        seen.clear();
        stopAfter = c.stopAfter;
        const int32_t calls = doc.EnumTextObjects(&seen, visit, c.only);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(calls, int32_t(c.expected.size()));
    }
    // A new walk starts with the flag cleared.
    EXPECT_EQ(doc.EnumTextObjects(nullptr, nullptr), 3);
}

TEST_F(EditorServicesTest, CursorPagePropsAreTheHeaderWithoutLaidOutPages)
{
    Par(u"text");
    doc.Cursor().MoveToParagraph(doc.BodyBlock()->GetFirstPar(), 0);
    EXPECT_EQ(&doc.GetCursorPageProps(), &doc.Header());
    // The owned object takes its values from the header until it is filled.
    EXPECT_EQ(doc.CursorPageProps().PageWidth(), doc.Header().PageWidth());
}

TEST_F(EditorServicesTest, SelectedTextInUtf16KeepsWhatNoCodePageHolds)
{
    TParagraph* p1 = Par(u"Zażółć Ελληνικά");
    TParagraph* p2 = Par(u"日本 😀");
    doc.Cursor().SetSelection(p1, 0, p2->CharCount(), p2);
    EXPECT_EQ(doc.Cursor().GetSelTextW(), u"Zażółć Ελληνικά\r日本 😀");
    // The 8-bit form is the same text through the code page.
    EXPECT_EQ(doc.Cursor().GetSelText(1250), Utf16ToCodePage(u"Zażółć Ελληνικά\r日本 😀", 1250));
    doc.Cursor().HideSelection();
    EXPECT_EQ(doc.Cursor().GetSelTextW(), u"");
}

}  // namespace
}  // namespace ov
