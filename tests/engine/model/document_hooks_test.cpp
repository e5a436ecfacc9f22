// Tests of the hooks that join paragraphs and text objects to their document: the special-text
// attribute sets, text objects leaving their paragraphs, and the page setup of sections.
#include "engine/model/data_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "tests/engine/model/model_test_support.h"

namespace ov {
namespace {

using test::RecordingEngine;

// Reads the sets of a document that nothing has configured, so every value checked here must be
// one the document gives them itself.
TEST(DocumentHooksTest, SpecialTextSetsHaveTheirDefaults)
{
    TWPRTFDataCollection doc;
    EXPECT_TRUE(doc.SpecialAttr(wpsca::HiddenText).Hidden());
    // The mask holds one bit per set, placed by the set's index. A value of 1 therefore says two
    // things: HiddenText has index 0, and no other set starts out hidden.
    EXPECT_EQ(doc.HiddenMask(), 1u);
    EXPECT_EQ(doc.SpecialAttr(wpsca::Superscript).SuperScript(), tsTRUE);
    TCharacterAttr& insertPoint = doc.SpecialAttr(wpsca::InsertPoint);
    EXPECT_TRUE(insertPoint.UseTextColor());
    EXPECT_EQ(insertPoint.TextColor(), 255u);
    EXPECT_EQ(insertPoint.CodeOpeningText, "«");
    TCharacterAttr& link = doc.SpecialAttr(wpsca::Hyperlink);
    // SpecialAttr returns the base type, so only the cast shows which class the set really has.
    // FieldObject below is the opposite case and must stay a plain set.
    EXPECT_NE(dynamic_cast<TCharacterAttrTags*>(&link), nullptr);
    EXPECT_EQ(link.Underline(), tsTRUE);
    EXPECT_EQ(link.UnderlineColor(), 16711680u);
    EXPECT_EQ(link.CodeClosingText, "[/a]");
    EXPECT_EQ(doc.SpecialAttr(wpsca::SPANObject).CodeOpeningText, "[s %Y]");
    EXPECT_EQ(doc.SpecialAttr(wpsca::Bookmark).CodeSingleText, "[b:%N/]");
    EXPECT_EQ(doc.SpecialAttr(wpsca::Bookmark).CodeTextColor(), 32768u);
    EXPECT_EQ(doc.SpecialAttr(wpsca::GreenText).TextColor(), 32768u);
    EXPECT_EQ(doc.SpecialAttr(wpsca::StrikeOutText).StrikeOut(), tsTRUE);
    EXPECT_EQ(doc.SpecialAttr(wpsca::HighlightedText).BackgroundColor(), 65535u);
    EXPECT_EQ(dynamic_cast<TCharacterAttrTags*>(&doc.SpecialAttr(wpsca::FieldObject)), nullptr);
    // Each set must point back to this document, because a change to a set is reported through its
    // owner, as the next test shows.
    for (uint8_t i = 0; i < wpsca::Count; ++i) EXPECT_EQ(doc.SpecialAttr(i).Owner(), &doc);
    // Count is the first index past the end, and it must throw instead of giving some other set.
    EXPECT_THROW(doc.SpecialAttr(wpsca::Count), Exception);
}

TEST(DocumentHooksTest, ChangingASpecialTextSetAsksForAReformat)
{
    TWPRTFDataCollection doc;
    RecordingEngine engine;
    doc.AttachEngine(&engine, true);
    // Cleared after attaching, so that the check below can only pass if the setters raise the flag
    // again.
    doc.NeedReformat = false;
    doc.SpecialAttr(wpsca::Hyperlink).SetUnderline(tsTRUE);  // unchanged: no news
    EXPECT_EQ(engine.Count(wpnReformat), 0);
    doc.SpecialAttr(wpsca::Hyperlink).SetUnderline(tsFALSE);
    doc.SpecialAttr(wpsca::ProtectedText).SetHidden(true);
    // One notice for each call that changed a value: none for the repeated tsTRUE, then one for
    // the underline and one for the hidden state.
    EXPECT_EQ(engine.Count(wpnReformat), 2);
    EXPECT_TRUE(doc.NeedReformat);
    // The mask follows the Hidden state at once: bit 0 stays and the bit of ProtectedText joins
    // it.
    EXPECT_EQ(doc.HiddenMask(), 1u | (1u << wpsca::ProtectedText));
    // The engine is declared after the document and so is destroyed first; detaching keeps the
    // document from outliving an engine it is still attached to.
    doc.AttachEngine(&engine, false);
}

// Runs the same insertion and removal twice on one paragraph, changing only Mode, so any
// difference in the notices comes from that value.
TEST(DocumentHooksTest, OnlyAnAnnouncedObjectLeavingItsParagraphIsNews)
{
    TWPRTFDataCollection doc;
    RecordingEngine engine;
    doc.AttachEngine(&engine, true);
    TParagraph* par = doc.BodyBlock()->GetFirstPar();
    par->InsertText(0, u"abc", 0);
    struct Case {
        uint32_t mode;
        int32_t expected;
    };
    for (const Case& c : {Case {wpobjmode::Announced, 1}, Case {0, 0}}) {
        engine.calls.clear();
        auto owned = std::make_unique<TWPTextObj>();
        // The paragraph takes ownership in InsertTextObj, so this plain pointer is what remains to
        // detach the object and compare it afterwards.
        TWPTextObj* object = owned.get();
        object->ObjType = wpobjBookmark;
        object->Mode = c.mode;
        par->InsertTextObj(1, std::move(owned), 0);
        std::unique_ptr<TWPTextObj> back = object->Detach();
        ASSERT_EQ(back.get(), object);
        EXPECT_EQ(engine.Count(wpnTextObjectChanged), c.expected) << "mode " << c.mode;
        if (c.expected) {
            // Looked at only when a notice is expected, since calls may be empty otherwise and
            // back() needs an element. The address is still valid here because "back" owns the
            // object.
            EXPECT_EQ(engine.calls.back().param.TextObject(), object);
        }
        // Finishes the removal before the next round, so that both rounds insert into the same
        // "abc".
        par->DeleteMarkedChars();
    }
    EXPECT_EQ(par->Text(), u"abc");
    doc.AttachEngine(&engine, false);
}

TEST(DocumentHooksTest, AParagraphFindsItsSectionThroughItsBlock)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.BodyBlock();
    TParagraph* first = body->GetFirstPar();
    TParagraph* second = body->AppendPar(false);
    TParagraph* third = body->AppendPar(false);
    EXPECT_EQ(second->GetSectionProps(), nullptr);  // no section started: the document's own
    ASSERT_TRUE(second->StartNewSection());
    EXPECT_EQ(second->SectionID, 1);
    // The third paragraph started no section itself; it gets the one begun by the second, which
    // comes before it in the block. The first, lying ahead of that start, keeps getting null.
    EXPECT_EQ(third->GetSectionProps(), doc.GetSectionProps(1));
    EXPECT_EQ(third->GetSectionProps()->SectionID, 1);
    EXPECT_EQ(first->GetSectionProps(), nullptr);
    ASSERT_TRUE(third->StartNewSection());
    EXPECT_EQ(third->GetSectionProps()->SectionID, 2);
    EXPECT_EQ(doc.SectionPropertyCount(), 2);
    // Asked by number, the block answers 0 with the document's own page setup, whereas a paragraph
    // outside any section gets null.
    EXPECT_EQ(body->GetSectionProps(0), &doc.Header());
    // A block without a document has no sections to give.
    TWPRTFDataBlock loose(nullptr);
    EXPECT_EQ(loose.GetSectionProps(1), nullptr);
    // Section numbers start at 1, so 0 can report that none was made.
    EXPECT_EQ(loose.NewSection(), 0);
}

TEST(DocumentHooksTest, ObjectOperationsWorkOnTheDocumentsBlocks)
{
    TWPRTFDataCollection doc;
    RecordingEngine engine;
    doc.AttachEngine(&engine, true);
    TParagraph* body = doc.BodyBlock()->GetFirstPar();
    body->InsertText(0, u"treść", 0);
    TParagraph* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, "")->GetFirstPar();
    header->InsertText(0, u"nagłówek", 0);
    TWPObjectEnv& env = doc.GetObjectEnv();
    // Drops what the preparation above may have recorded, so the count below belongs to the one
    // insertion.
    engine.calls.clear();

    TWPTextObj* line = env.InsertObjectByClassName("TWPOHorzLine", 1440, 2, body, 0, 20);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ParentPar, body);
    EXPECT_EQ(body->ObjectAt(2), line);
    EXPECT_EQ(engine.Count(wpnReformat), 1);
    ASSERT_NE(env.InsertObjectByClassName("", 0, 99, header, 1, 0), nullptr);  // clamped to the end
    // The word has 8 characters, so position 99 became 8 and the object is the ninth.
    EXPECT_EQ(header->CharCount(), 9);
    // The collection spans blocks: one object from the body and one from the header, the body's
    // first.
    EXPECT_EQ(env.CollectTextObjects(), 2);
    EXPECT_EQ(env.GetCollectedObject(0), line);

    // No registry: no embedded object can be made. No cursor: nothing goes in at the cursor.
    EXPECT_EQ(env.InsertObjectByClassName("TWPOImage", 100, 0, body, 0, 100), nullptr);
    EXPECT_EQ(env.InsertTextObjAtCursor(wpobjBookmark, false, false), nullptr);
    // The count is still 2, so the refused insertions left nothing behind in the text.
    EXPECT_EQ(env.CollectTextObjects(), 2);
    doc.AttachEngine(&engine, false);
}

}  // namespace
}  // namespace ov
