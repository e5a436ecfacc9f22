// One depth limit for every way a paragraph tree grows: linking in the model, the readers,
// pasting and undo. At the limit the tree is built; one level beyond, the builder fails with
// the one message and the open document keeps what it had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_snapshot.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"

namespace ov {
namespace {

// Compared with what() character by character. The number is part of the text, so a change of
// kMaxParagraphDepth has to be matched here.
constexpr const char* kMessage = "The text nests paragraphs more than 10000 levels deep";
constexpr const char* kMagic = "<!VOZadez_Format V=518/>\r\n";

class DepthLimitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WPEngineStartup();
        WPTextFormatsStartup();
    }
    static void TearDownTestSuite()
    {
        // The filters are taken away before the engine shuts down, so the global pointer does not
        // outlast what the startup calls set up.
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }

    // A chain of single children below a top-level paragraph "top"; the returned leaf lies at
    // depth levels.
    static TParagraph* Chain(TWPRTFDataCollection& doc, int32_t levels)
    {
        // With levels 0 the loop does not run and both texts land in the one top-level paragraph,
        // giving "topleaf".
        TParagraph* p = doc.BodyBlock()->GetFirstPar();
        p->AppendText(u"top", 0);
        for (int32_t i = 0; i < levels; ++i) p = p->AppendChild(nullptr);
        p->AppendText(u"leaf", 0);
        return p;
    }
    // Native text of `levels` nested elements around "deep".
    static std::string NestedNative(int32_t levels)
    {
        // The outermost element becomes a top-level paragraph at depth 0, so n elements reach
        // depth n - 1. To get a paragraph at depth 10000 a caller asks for 10001 levels.
        std::string text = kMagic;
        for (int32_t i = 0; i < levels; ++i) text += "<div>";
        text += "deep";
        for (int32_t i = 0; i < levels; ++i) text += "</div>";
        return text;
    }
    static int32_t DeepestLevel(TWPRTFDataBlock& block)
    {
        // Stays -1 for a block without paragraphs, which keeps that case apart from a block with
        // top-level paragraphs alone, where the result is 0.
        int32_t deepest = -1;
        for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            int32_t depth = 0;
            // Depth is counted afresh through the parents and compared with Depth(), so a move
            // that leaves a wrong depth on some descendant fails here even if the deepest level
            // comes out right.
            for (TParagraph* a = p->Parent(); a != nullptr; a = a->Parent()) ++depth;
            EXPECT_EQ(p->Depth(), depth);
            deepest = std::max(deepest, depth);
        }
        return deepest;
    }
    static std::string Dump(TWPRTFDataCollection& doc) { return test::DumpBlock(*doc.BodyBlock(), *doc.Props()); }
};

// Each builder is asked to place a paragraph at a given depth.
struct Builder {
    const char* name;
    // The same function is run with the limit and with the limit plus one. Each builder must
    // therefore place its deepest paragraph at exactly the depth it is given.
    std::function<void(TWPRTFDataCollection& doc, int32_t depth)> build;
};

TEST_F(DepthLimitTest, EveryBuilderStopsOneLevelBeyondTheLimit)
{
    const Builder builders[] = {
        {"append a new child",
         [](TWPRTFDataCollection& doc, int32_t depth) { Chain(doc, depth - 1)->AppendChild(nullptr); }},
        {"append a detached subtree",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             // The leaf is at depth - 3, the subtree's root comes to depth - 2 and its grandchild
             // to depth. Only the lowest paragraph breaks the limit, so a check of the root alone
             // would miss it.
             TParagraph* leaf = Chain(doc, depth - 3);
             TParagraphChainPtr subtree(new TParagraph(leaf->Owner(), leaf->RTFProps()));
             subtree->AppendChild(nullptr)->AppendChild(nullptr);
             // The smart pointer gives up the subtree after the call has returned. If AppendChild
             // refuses and throws, the subtree is still owned here and is freed.
             leaf->AppendChild(subtree.get());
             (void)subtree.release();
         }},
        {"insert a subtree as first child",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             // Leaf at depth - 2, the new first child at depth - 1 and its own child at depth.
             TParagraph* leaf = Chain(doc, depth - 2);
             TParagraphChainPtr subtree(new TParagraph(leaf->Owner(), leaf->RTFProps()));
             subtree->AppendChild(nullptr);
             leaf->InsertFirstChild(subtree.get());
             (void)subtree.release();
         }},
        {"move a linked subtree down beside a deep paragraph",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             TParagraph* leaf = Chain(doc, depth - 2);
             TParagraph* second = doc.BodyBlock()->AppendPar(true);
             second->AppendChild(nullptr)->AppendChild(nullptr);
             // The moved paragraph becomes a sibling of the leaf at depth - 2, so its grandchild
             // lands at depth. Before the move the same subtree was harmless, reaching depth 2
             // below the top level.
             leaf->InsertNextPar(second);
         }},
        {"insert a paragraph chain after a deep paragraph",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             TParagraph* leaf = Chain(doc, depth - 1);
             TParagraph* second = doc.BodyBlock()->AppendPar(true);
             second->AppendChild(nullptr);
             TParagraph* moved = second;
             leaf->InsertParChain(moved);
         }},
        {"read native text",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             doc.BodyBlock()->GetFirstPar()->AppendText(u"open", 0);
             test::LoadBytes(doc, NestedNative(depth + 1), "WPT");
         }},
        {"paste native text into a deep paragraph",
         [](TWPRTFDataCollection& doc, int32_t depth) {
             // The paste goes in beside the split leaf, not below it: the first of the four
             // elements lands at depth - 3 and the fourth at depth.
             TParagraph* leaf = Chain(doc, depth - 3);
             const std::string text = NestedNative(4);
             TMemoryStream stream;
             stream.WriteBuffer(text.data(), int64_t(text.size()));
             stream.SetPosition(0);
             TWPLoadRequest request;
             request.Stream = &stream;
             request.FormatString = "WPT";
             request.Insert = true;
             request.InsertPoint = {leaf, 2};
             doc.LoadFromStream(request);
         }},
    };
    for (const Builder& b : builders) {
        {
            TWPRTFDataCollection doc;
            ASSERT_NO_THROW(b.build(doc, kMaxParagraphDepth)) << b.name;
            EXPECT_EQ(DeepestLevel(*doc.BodyBlock()), kMaxParagraphDepth) << b.name;
            doc.BodyBlock()->PeekFirstPar()->Check();
        }
        // A new document for the second run, since the builders start from an empty first
        // paragraph.
        TWPRTFDataCollection doc;
        try {
            b.build(doc, kMaxParagraphDepth + 1);
            ADD_FAILURE() << b.name << ": no exception";
        } catch (const EParagraphTooDeep& e) {
            EXPECT_STREQ(e.what(), kMessage) << b.name;
        }
        // Steps taken before the refusal may stay in the tree, so the result is held to the limit
        // and not to an exact depth.
        EXPECT_LE(DeepestLevel(*doc.BodyBlock()), kMaxParagraphDepth) << b.name;
        // A refused move can leave more than one top-level paragraph, so each of them is checked
        // and not just the first.
        for (TParagraph* p = doc.BodyBlock()->PeekFirstPar(); p != nullptr; p = p->Next()) p->Check();
    }
}

// What the failing step finds is what it leaves: a refused paste or read changes nothing of
// the open document.
TEST_F(DepthLimitTest, ARefusedPasteOrReadLeavesTheDocumentAsItWas)
{
    struct Case {
        const char* name;
        bool insert;
        int32_t leafDepth;
        int32_t levels;
    };
    // Each case goes over by a different amount. A leaf at 9997 with 5 elements reaches 10001, a
    // leaf at 10 with 10000 elements reaches 10009, and a file of 10002 elements reaches 10001.
    const Case cases[] = {
        {"paste one level too deep", true, kMaxParagraphDepth - 3, 5},
        {"paste far too deep", true, 10, kMaxParagraphDepth},
        {"load a file too deep", false, 5, kMaxParagraphDepth + 2},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        TParagraph* leaf = Chain(doc, c.leafDepth);
        // A paragraph behind the insertion point makes the dump show a tail that was cut off or
        // moved by a paste that had already begun.
        doc.BodyBlock()->AppendPar(true)->AppendText(u"after", 0);
        const std::string before = Dump(doc);
        const std::string text = NestedNative(c.levels);
        TMemoryStream stream;
        stream.WriteBuffer(text.data(), int64_t(text.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = "WPT";
        request.Insert = c.insert;
        request.InsertPoint = {leaf, 2};
        try {
            doc.LoadFromStream(request);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EParagraphTooDeep& e) {
            EXPECT_STREQ(e.what(), kMessage) << c.name;
        }
        EXPECT_EQ(Dump(doc), before) << c.name;
        EXPECT_EQ(doc.Count(), 1) << c.name;
        doc.BodyBlock()->PeekFirstPar()->Check();
    }
}

// Undo puts back a subtree as deep as the limit. Its restore checks the snapshot's children
// against the paragraph's depth before the present children go: the check refuses them one
// level deeper.
TEST_F(DepthLimitTest, UndoRestoresASubtreeAtTheLimit)
{
    TWPRTFDataCollection doc;
    doc.BodyBlock()->RecordUndo = true;
    TParagraph* leaf = Chain(doc, kMaxParagraphDepth);
    TParagraph* top = doc.BodyBlock()->PeekFirstPar();
    const std::string before = Dump(doc);
    doc.BeginUndoGroup();
    // The snapshot of the whole subtree has to be taken before the two edits below, as it is what
    // Undo puts back.
    doc.RecordUndo(top, wpundoact::ParWithChildren, 3, 0, false);
    // The new paragraph becomes a sibling of the leaf at depth 10000, which is still allowed, so
    // the edit itself does not throw.
    leaf->Parent()->InsertFirstChild(nullptr);
    top->FirstChild()->AppendText(u"changed", 0);
    doc.EndUndoGroup();
    // Makes sure the edits are visible in the dump; otherwise the comparison after Undo would
    // prove nothing.
    ASSERT_NE(Dump(doc), before);
    doc.Undo();
    EXPECT_EQ(Dump(doc), before);
    EXPECT_EQ(DeepestLevel(*doc.BodyBlock()), kMaxParagraphDepth);
    doc.BodyBlock()->PeekFirstPar()->Check();

    // The copy holds 10000 levels. Placed with its top at depth 1 it ends at 10000 and passes;
    // with its top at depth 2 it would end at 10001 and is refused.
    TParagraphChainPtr children(top->FirstChild()->CopyChain(true, nullptr));
    EXPECT_NO_THROW(TParagraph::RefuseTooDeep(children.get(), true, 1));
    EXPECT_THROW(TParagraph::RefuseTooDeep(children.get(), true, 2), EParagraphTooDeep);
}

}  // namespace
}  // namespace ov
