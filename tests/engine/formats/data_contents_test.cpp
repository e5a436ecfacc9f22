// Tests of a block's contents written and read back through the plain and Unicode text
// formats: round trips, assigning between contents, and loads that leave the block alone.
#include "engine/model/data_contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/text_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/model/model_test_support.h"

namespace ov {
namespace {

using test::RecordingEngine;

// A reader that reads one paragraph, then fails.
class BrokenReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    // The base Parse takes the stream first, then a body block and some text are begun before the
    // throw. The failure therefore arrives when there is partial output to discard, which is
    // harder to undo than a failure at the first byte.
    TWPRTFDataBlock* Parse(TStream& stream) override
    {
        TWPCustomTextReader::Parse(stream);
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        AddAnsiString("half");
        throw Exception("Broken input at byte 4");
    }
};

struct BrokenReaderClass : TWPClassOf<TWPReaderClass, BrokenReader> {
    BrokenReaderClass() : TWPClassOf("TBrokenReader", {"BROKEN"}) { }
};

class DataContentsFormatsTest : public ::testing::Test {
protected:
    // The filters are installed through a global setter as a pointer into this fixture, so
    // TearDown has to put back null before the fixture is destroyed.
    void SetUp() override
    {
        RegisterTextFormats(env_);
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    // Walks with NextInTree, so nested paragraphs are listed too. The owner check on each one
    // catches paragraphs that were moved in from a loaded block but still name that block as their
    // owner.
    static std::vector<std::string> Lines(TWPRTFDataBlock& block)
    {
        std::vector<std::string> lines;
        for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            EXPECT_EQ(p->Owner(), &block);
            lines.push_back(Utf16ToUtf8(p->Text()));
        }
        return lines;
    }
    static void Fill(TWPRTFDataBlock& block, const std::vector<std::u16string>& lines)
    {
        block.Clear(true);
        for (const auto& line : lines) block.AppendPar(false)->InsertText(0, line, 0);
    }

    // filters_ is built from the address of env_, so env_ must stay declared before it.
    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    TWPRTFDataCollection doc_;
};

TEST_F(DataContentsFormatsTest, TextIsWrittenAndReadBackInEachFormat)
{
    struct Case {
        const char* format;
        std::string bytes;  // what the block becomes in that format
    };
    // The explicit length 10 is needed because the literal holds zero bytes, at which a plain C
    // string would end. Read as little-endian pairs it is A, U+0105, CR, LF, B.
    const std::string unicode("A\0\x05\x01\r\0\n\0B\0", 10);  // Unicode text has no signature
    const Case cases[] = {
        {"ANSI", "Ala\r\nma kota"},
        {"UNICODE", unicode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TWPRTFDataBlock* header = doc_.AddBlock(wpIsHeader, wpraOnAllPages, "");
        TWPRTFDataContents contents(header);
        contents.FormatName = c.format;
        contents.SetText(c.bytes);
        std::string back;
        contents.GetText(back);
        EXPECT_EQ(back, c.bytes);
        EXPECT_TRUE(doc_.HasBlock(header));
        EXPECT_GE(Lines(*header).size(), 2u);
    }
}

TEST_F(DataContentsFormatsTest, LoadingReplacesTheBlocksParagraphsAndTellsTheEngines)
{
    TWPRTFDataBlock* body = doc_.BodyBlock();
    Fill(*body, {u"stary", u"tekst", u"tu"});
    RecordingEngine engine;
    // Attached after Fill, so the recorded calls come from SetText and not from preparing the
    // block.
    doc_.AttachEngine(&engine, true);
    TWPRTFDataContents contents(body);
    contents.SetText("Zdanie pierwsze\r\nZdanie drugie");
    EXPECT_EQ(Lines(*body), (std::vector<std::string> {"Zdanie pierwsze", "Zdanie drugie"}));
    // SetText fills the existing block: the pointer taken before the load still is the document's
    // body.
    EXPECT_EQ(doc_.BodyBlock(), body);
    bool told = false;
    for (const auto& call : engine.calls) told = told || (call.code == 1030 && call.param.Block() == body);
    EXPECT_TRUE(told);
    // The engine is a local and the document belongs to the fixture, so it is detached before it
    // goes out of scope.
    doc_.AttachEngine(&engine, false);

    std::string ansi, unicode;
    contents.GetAsString("ANSI", ansi);
    contents.GetAsString("UNICODE", unicode);
    EXPECT_EQ(ansi, "Zdanie pierwsze\r\nZdanie drugie");
    // The text has 15 + 2 + 13 = 30 characters, so 60 bytes are expected: two for each character
    // and none for a signature.
    EXPECT_EQ(unicode.size(), 2 * ansi.size());
    // ansi still holds the text of the earlier call, so the empty result shows that an unknown
    // format clears the output string instead of leaving it alone.
    contents.GetAsString("NO-SUCH-FORMAT", ansi);
    EXPECT_EQ(ansi, "");
}

TEST_F(DataContentsFormatsTest, AssignCopiesTextBetweenBlocksAndBlobs)
{
    TWPRTFDataBlock* body = doc_.BodyBlock();
    Fill(*body, {u"Gęś", u"żółta"});
    TWPRTFDataBlock* footer = doc_.AddBlock(wpIsFooter, wpraOnAllPages, "");
    TWPRTFDataContents source(body);
    source.FormatName = "UNICODE";
    TWPRTFDataContents target(footer);
    target.Assign(source);
    // The target was given no format of its own, so the name must have come over with the text.
    EXPECT_EQ(target.FormatName, "UNICODE");
    EXPECT_EQ(Lines(*footer), (std::vector<std::string> {"Gęś", "żółta"}));

    TWPRTFBlobContents blob(nullptr);
    blob.Assign(source);
    EXPECT_EQ(blob.FormatName, "UNICODE");
    std::string expected;
    source.GetText(expected);
    EXPECT_EQ(blob.GetText(), expected);

    TWPRTFDataBlock* other = doc_.AddBlock(wpIsHeader, wpraOnOddPages, "");
    TWPRTFDataContents fromBlob(other);
    // No format is set on this side either. The letters come out right because the blob carries
    // the format name along with its bytes.
    fromBlob.Assign(blob);
    EXPECT_EQ(Lines(*other), (std::vector<std::string> {"Gęś", "żółta"}));

    TWPRTFDataBlock* last = doc_.AddBlock(wpIsHeader, wpraOnEvenPages, "");
    TWPRTFDataContents fromBlock(last);
    // The format name carries its options: Polish letters need the Central European page.
    fromBlock.FormatName = "ANSI-codepage1250";
    // Assigning from a block instead of from contents brings no format name with it: the bytes
    // checked below are still in the code page chosen here.
    fromBlock.Assign(footer);
    EXPECT_EQ(Lines(*last), (std::vector<std::string> {"Gęś", "żółta"}));
    std::string bytes;
    fromBlock.GetText(bytes);
    // One byte for each letter in code page 1250: EA and 9C are the last two letters of the first
    // word, BF, F3 and B3 the first three of the second.
    EXPECT_EQ(bytes, "G\xEA\x9C\r\n\xBF\xF3\xB3ta");
}

TEST_F(DataContentsFormatsTest, AnEmptyBlockHasNoDataAndTheDefaultFormatWritesNothing)
{
    TWPRTFDataBlock* header = doc_.AddBlock(wpIsHeader, wpraOnAllPages, "");
    TWPRTFDataContents contents(header);
    EXPECT_FALSE(contents.HasData());
    header->GetFirstPar()->InsertText(0, u"x", 0);
    EXPECT_TRUE(contents.HasData());
    // No writer is registered for the native format here: no text, no failure.
    std::string text = "stale";
    // The string starts out as "stale" so that a GetText which returned without touching it would
    // be noticed.
    contents.GetText(text);
    EXPECT_EQ(text, "");
}

TEST_F(DataContentsFormatsTest, AFailedReadLeavesTheBlockAsItWas)
{
    BrokenReaderClass broken;
    env_.RegisterReader({&broken});
    TWPRTFDataBlock* body = doc_.BodyBlock();
    Fill(*body, {u"zostaje", u"bez zmian"});
    TWPRTFDataContents contents(body);
    contents.FormatName = "BROKEN";
    EXPECT_THROW(contents.SetText("whatever"), Exception);
    EXPECT_EQ(Lines(*body), (std::vector<std::string> {"zostaje", "bez zmian"}));
    // The body is the one block left, so the block the reader had begun was removed when the
    // exception passed through.
    EXPECT_EQ(doc_.Count(), 1);
}

}  // namespace
}  // namespace ov
