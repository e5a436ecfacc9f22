// Tests of the blob contents on a stand-in engine (assign, apply, files) and of the block
// contents where no format filters are installed.
#include "engine/model/data_contents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// Builds the string from pointer and length, so zero bytes in the stream do not cut it short.
std::string Bytes(TMemoryStream& stream)
{
    auto bytes = stream.Bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An engine that keeps its "document text" as bytes and records what it was asked to load.
class FakeEngine : public IWPContentsEngine {
public:
    // Assign takes its format name from here, not from the call that saves.
    std::string SaveFormat() const override { return "ANSI"; }
    bool SaveToStream(TStream& stream, const std::string& format) override
    {
        savedWith.push_back(format);
        stream.WriteBuffer(text.data(), int64_t(text.size()));
        return true;
    }
    // Reads from the current position to the end, so a stream that was not rewound would be
    // recorded as a shorter or empty text.
    bool LoadFromStream(TStream& stream, const std::string& format) override
    {
        loadedFormats.push_back(format);
        std::string bytes(size_t(stream.GetSize() - stream.GetPosition()), '\0');
        stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
        loaded.push_back(bytes);
        // Counted at the moment of loading, which shows whether the document was emptied before
        // the load began.
        blocksWhenLoading.push_back(doc.Count());
        return true;
    }
    TWPRTFDataCollection& Document() override { return doc; }

    TWPRTFDataCollection doc;
    std::string text = "Zażółć";
    std::vector<std::string> savedWith, loadedFormats, loaded;
    std::vector<int32_t> blocksWhenLoading;
};

TEST(BlobContentsTest, AssignTakesTheEnginesTextAndFormat)
{
    FakeEngine engine;
    TWPRTFBlobContents blob(&engine);
    EXPECT_TRUE(blob.IsEmpty());
    EXPECT_FALSE(blob.HasData());
    EXPECT_EQ(blob.FormatName, "VOZADEZ");
    // Longer than the engine's text, so an overwrite that did not cut the stream would leave a
    // visible tail.
    blob.SetText("old text that must go");
    blob.Assign(engine);
    EXPECT_EQ(blob.FormatName, "ANSI");
    EXPECT_EQ(blob.GetText(), "Zażółć");
    EXPECT_EQ(engine.savedWith, std::vector<std::string> {""});

    // Copying from another blob needs no owner; both the format name and the bytes come from the
    // source.
    TWPRTFBlobContents copy(nullptr);
    copy.Assign(blob);
    EXPECT_EQ(copy.FormatName, "ANSI");
    EXPECT_EQ(copy.GetText(), blob.GetText());
    // Assigning a blob to itself must not empty it before its bytes are read.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetText(), "Zażółć");
    // Clear with false leaves the text in place; only true empties the blob.
    copy.Clear(false);
    EXPECT_FALSE(copy.IsEmpty());
    copy.Clear(true);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(BlobContentsTest, StreamsAndFilesCarryTheBytes)
{
    TWPRTFBlobContents blob(nullptr);
    TMemoryStream source;
    // The length is given because the text has a zero byte in the middle. The stream then stands
    // at its end, yet the blob must receive all seven bytes.
    source.WriteBuffer("abc\0def", 7);
    blob.LoadFromStream(&source);
    EXPECT_EQ(blob.GetText(), std::string("abc\0def", 7));
    TMemoryStream target;
    // Saving must write on from the current position: one byte here and seven from the blob make
    // eight.
    target.WriteBuffer("<", 1);
    blob.SaveToStream(target);
    EXPECT_EQ(Bytes(target), std::string("<abc\0def", 8));

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "blob_contents_test.bin";
    blob.SaveToFile(path.string());
    TWPRTFBlobContents fromFile(nullptr);
    fromFile.LoadFromFile(path.string());
    EXPECT_EQ(fromFile.GetText(), blob.GetText());
    std::filesystem::remove(path);

    // A null stream counts as one without content and so replaces the old bytes with nothing.
    blob.LoadFromStream(nullptr);
    EXPECT_TRUE(blob.IsEmpty());
}

TEST(BlobContentsTest, ApplyNeedsAnOwnerOnlyWhenThereIsText)
{
    TWPRTFBlobContents blob(nullptr);
    // Without text there is nothing to load, so the missing owner does not matter and neither call
    // throws.
    EXPECT_NO_THROW(blob.Apply());
    EXPECT_NO_THROW(blob.ApplyAsNewText());
    blob.SetText("x");
    // Pointers to the two methods, so that both are held to the same message.
    for (auto apply : {&TWPRTFBlobContents::Apply, &TWPRTFBlobContents::ApplyAsNewText}) {
        try {
            (blob.*apply)();
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Apply cannot be used for this RTFText object!");
        }
    }
}

TEST(BlobContentsTest, ApplyLoadsIntoTheOwnerAndAsNewTextEmptiesItsDocumentFirst)
{
    FakeEngine engine;
    // One block, so that the counts noted while loading tell a kept document from an emptied one.
    // The fake engine adds none itself.
    engine.doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
    TWPRTFBlobContents blob(&engine);
    blob.SetText("Pierwszy");
    blob.Apply();
    blob.Apply();  // rewound each time
    blob.ApplyAsNewText();
    // ApplyAsNewText differs in two ways: it adds an option to the format, and its load finds 0
    // blocks where Apply finds 1.
    EXPECT_EQ(engine.loadedFormats, (std::vector<std::string> {"AUTO", "AUTO", "AUTO-novariables,"}));
    EXPECT_EQ(engine.loaded, (std::vector<std::string> {"Pierwszy", "Pierwszy", "Pierwszy"}));
    EXPECT_EQ(engine.blocksWhenLoading, (std::vector<int32_t> {1, 1, 0}));
}

TEST(DataContentsTest, WithoutFiltersOrBlockNothingIsReadOrWritten)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.BodyBlock();
    body->GetFirstPar()->InsertText(0, u"zostaje", 0);
    TWPRTFDataContents contents(body);
    EXPECT_TRUE(contents.HasData());
    TMemoryStream stream;
    // Without filters the contents answer with false, while saving the document itself in that
    // state throws.
    EXPECT_FALSE(contents.SaveToStream(stream, "ANSI"));
    // GetText must overwrite what the caller's string held, even when nothing can be written.
    std::string text = "stale";
    contents.GetText(text);
    EXPECT_EQ(text, "");
    // With no filter to read the new text, the old paragraph must survive.
    contents.SetText("inny");
    EXPECT_EQ(body->PeekFirstPar()->Text(), u"zostaje");

    // Contents without a block refuse to load and save in the same quiet way.
    TWPRTFDataContents loose(nullptr);
    EXPECT_FALSE(loose.HasData());
    EXPECT_FALSE(loose.LoadFromStream(stream));
    EXPECT_FALSE(loose.SaveToStream(stream, "ANSI"));

    TWPRTFBlobContents blob(nullptr);
    blob.SetText("z bloba");
    blob.FormatName = "UNICODE";
    contents.Assign(blob);
    // The format name is taken over although no filter can read the text.
    EXPECT_EQ(contents.FormatName, "UNICODE");
    // The cast picks the overload that takes a block. Assigning a null block removes the
    // paragraphs, but the block itself stays and can still be asked.
    contents.Assign(static_cast<TWPRTFDataBlock*>(nullptr));
    EXPECT_EQ(body->PeekFirstPar(), nullptr);
    EXPECT_FALSE(contents.HasData());
}

}  // namespace
}  // namespace ov
