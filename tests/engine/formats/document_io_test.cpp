// Tests of loading into and saving from a document: replacing and inserting, failed loads
// that leave the document alone, selections, writer choice, and saves that fail.
#include "engine/formats/document_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/format_choice.h"
#include "engine/formats/plain_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/table_row_style.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/failing_read_stream.h"
#include "tests/engine/formats/full_stream.h"
#include "tests/engine/model/model_test_support.h"

namespace ov {
namespace {

// A reader that builds two paragraphs and a header, then fails.
class ThrowingReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    // Text has gone into the body and a header has been begun by the time of the throw, so a
    // failed load has more than one block to remove.
    TWPRTFDataBlock* Parse(TStream& stream) override
    {
        TWPCustomTextReader::Parse(stream);
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        AddAnsiString("half");
        CurrentParagraph();
        AddAnsiString("read");
        SelectBlock(wpIsHeader, wpraOnAllPages, "");
        NewParagraph(10);
        throw Exception("Broken input at byte 4");
    }
};

struct ThrowingReaderClass : TWPClassOf<TWPReaderClass, ThrowingReader> {
    ThrowingReaderClass() : TWPClassOf("TBrokenReader", {"BROKEN"}) { }
};

// A reader of a tiny nesting language: ">" opens a child paragraph, "<" goes back to the
// parent, every other byte is text.
class NestingReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    // The paragraph made before the loop receives any text ahead of the first ">". ReadChar
    // returns a negative number at the end of the input, which ends the loop.
    TWPRTFDataBlock* Parse(TStream& stream) override
    {
        TWPCustomTextReader::Parse(stream);
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        NewParagraph(10);
        for (int32_t c; (c = ReadChar()) >= 0;) {
            if (c == '>')
                NewChildParagraph(10);
            else if (c == '<')
                GoToParent();
            else
                AddChar(char16_t(c));
        }
        SyncStreamPosition();
        return DefaultBlock();
    }
};

struct NestingReaderClass : TWPClassOf<TWPReaderClass, NestingReader> {
    NestingReaderClass() : TWPClassOf("TNestingReader", {"NESTED"}) { }
};

using test::FullStream;

class DocumentIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        env_.RegisterReader({&broken_, &nesting_});
        SetFormatFilters(&filters_);
    }
    // The global filters point into the fixture, so they are reset before it is destroyed.
    void TearDown() override { SetFormatFilters(nullptr); }

    // The request keeps a pointer to the caller's stream, which therefore has to live until the
    // load is done. Writing leaves the position at the end, so it is set back to 0 for the reader.
    TWPLoadRequest Request(TMemoryStream& stream, const std::string& bytes, const std::string& format)
    {
        stream.Clear();
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        return request;
    }
    bool Load(const std::string& bytes, const std::string& format = "ANSI")
    {
        TMemoryStream stream;
        return doc_.LoadFromStream(Request(stream, bytes, format));
    }
    bool Insert(const std::string& bytes, TParagraph* par, int32_t pos, bool asParagraph = false)
    {
        TMemoryStream stream;
        TWPLoadRequest request = Request(stream, bytes, "ANSI");
        request.Insert = true;
        request.InsertPoint = {par, pos};
        request.InsertAsParagraph = asParagraph;
        return doc_.LoadFromStream(request);
    }
    // Looks the body up again on each call, because a replacing load swaps the block for another
    // one. Nested paragraphs are listed as well.
    std::vector<std::string> BodyLines()
    {
        std::vector<std::string> lines;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            lines.push_back(Utf16ToUtf8(p->Text()));
        return lines;
    }
    TWPRTFDataBlock* Body() { return doc_.FindBlock(wpIsBody, wpraOnAllPages, "", 0); }
    // Counts top-level paragraphs from 0 and does not go into children. The index must be below
    // their number, as the loop does not test for the end of the list.
    TParagraph* Par(int32_t index)
    {
        TParagraph* p = Body()->PeekFirstPar();
        while (index-- > 0) p = p->Next();
        return p;
    }

    // The reader classes are registered in env_ by address, so they are declared before it and
    // outlive it. filters_ in turn needs env_ first.
    ThrowingReaderClass broken_;
    NestingReaderClass nesting_;
    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    TWPRTFDataCollection doc_;
};

using TextLines = std::vector<std::string>;

TEST_F(DocumentIoTest, LoadingReplacesTheBodyAndAnnouncesIt)
{
    test::RecordingEngine engine;
    ASSERT_TRUE(Load("old\nbody"));
    // Kept for comparing addresses after the second load; it must not be dereferenced then, as
    // that load replaces the block.
    TWPRTFDataBlock* old = Body();
    doc_.AttachEngine(&engine, true);
    ASSERT_TRUE(Load("new"));
    EXPECT_EQ(BodyLines(), (TextLines {"new"}));
    EXPECT_NE(Body(), old);
    EXPECT_EQ(doc_.Count(), 1);
    // Checks that each code was announced at some point. Their order and number are left open.
    for (int32_t code : {1031, 1012, 1015, 1030, 1006, 1000}) EXPECT_TRUE(engine.Told(code)) << code;
    // The engine is a local and doc_ lives on after it, so it is detached here.
    doc_.AttachEngine(&engine, false);
}

TEST_F(DocumentIoTest, InsertingPutsTextAtThePosition)
{
    struct Case {
        const char* inserted;
        int32_t par, pos;
        bool asParagraph;
        TextLines lines;
    };
    // Position 6 lies between "Hello " and "world". Two inserted lines split the paragraph there:
    // "X" joins the first half and "Y" the second. As a paragraph, "P" stands alone between the
    // halves; at position 11, the end of the text, no empty paragraph is left over. Empty input
    // succeeds and changes nothing.
    const Case cases[] = {
        {"big ", 0, 6, false, {"Hello world", "end"}},
        {"X\nY", 0, 6, false, {"Hello X", "Yworld", "end"}},
        {"X\nY\nZ", 1, 3, false, {"Hello world", "endX", "Y", "Z"}},
        {"P", 0, 6, true, {"Hello ", "P", "world", "end"}},
        {"P", 0, 11, true, {"Hello world", "P", "end"}},
        {"", 0, 3, false, {"Hello world", "end"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load("Hello world\nend"));
        ASSERT_TRUE(Insert(c.inserted, Par(c.par), c.pos, c.asParagraph)) << c.inserted;
        TextLines expected = c.lines;
        // The table lists this case with its lines as they were before the insertion; the first
        // one is replaced by the expected result here.
        if (std::string(c.inserted) == "big ") expected[0] = "Hello big world";
        EXPECT_EQ(BodyLines(), expected) << c.inserted;
        EXPECT_EQ(doc_.Count(), 1) << "the loaded block is gone";
        Body()->PeekFirstPar()->Check();
    }
}

TEST_F(DocumentIoTest, AFailedLoadLeavesTheDocumentAsItWasAndSaysWhy)
{
    ASSERT_TRUE(Load("keep\nthis"));
    TWPRTFDataBlock* body = Body();
    TMemoryStream stream;
    try {
        doc_.LoadFromStream(Request(stream, "anything", "BROKEN"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The reader's own message has to reach the caller unchanged.
        EXPECT_STREQ(e.what(), "Broken input at byte 4");
    }
    // The same block object, not an equal copy: pointers that callers hold into the body stay
    // valid after a failed load.
    EXPECT_EQ(Body(), body);
    EXPECT_EQ(BodyLines(), (TextLines {"keep", "this"}));
    EXPECT_EQ(doc_.Count(), 1);
    // The loading flag has to be cleared on the way out of the exception too, or the document
    // would go on as if a load were running.
    EXPECT_FALSE(doc_.BlockLoading());
}

TEST_F(DocumentIoTest, AStreamThatFailsWhileReadFailsTheLoadOfEveryReader)
{
    // Lines of text beyond the first buffer of the input, so the failure comes mid-file.
    std::string text;
    while (text.size() < 20000) text += "line of text\r\n";
    // A separate environment holding just the text formats, so the fixture's own two test readers
    // are not among the classes looped over.
    TVOZadezBasicEnviroment textFormats;
    RegisterTextFormats(textFormats);
    // Without readers the loop below would not run and the test would pass without testing
    // anything.
    ASSERT_FALSE(textFormats.ReaderClasses().empty());
    for (const TWPReaderClass* cls : textFormats.ReaderClasses()) {
        for (const bool insert : {false, true}) {
            SCOPED_TRACE(cls->ClassName() + (insert ? " inserting" : " replacing"));
            ASSERT_TRUE(Load("keep\nthis"));
            TWPRTFDataBlock* body = Body();
            test::FailingReadStream stream(text, 8192 + 100);
            TWPLoadRequest request;
            request.Stream = &stream;
            // Naming the class as the format makes the load use this very reader instead of
            // choosing one by the content.
            request.FormatString = cls->ClassName();
            request.Insert = insert;
            request.InsertPoint = {Par(0), 2};
            try {
                doc_.LoadFromStream(request);
                // Records the failure without leaving the test, so the remaining readers and modes
                // are still tried.
                ADD_FAILURE() << "a failed read loaded as success";
            } catch (const EReadError& e) {
                // Both the exception type and the text must be those of the stream: a reader may
                // not turn a read error into an early end of input or into an error of its own.
                EXPECT_STREQ(e.what(), test::FailingReadStream::kMessage);
            }
            EXPECT_EQ(Body(), body);
            EXPECT_EQ(BodyLines(), (TextLines {"keep", "this"}));
            EXPECT_EQ(doc_.Count(), 1);
            EXPECT_FALSE(doc_.BlockLoading());
        }
    }
}

TEST_F(DocumentIoTest, NestingUpToTheLimitLoadsAndDeeperFailsTheLoad)
{
    ASSERT_TRUE(Load(">a>b<c<d", "NESTED"));
    // From ">a>b<c<d": the first child gets "a", its child "b", then "<" leads back and "c" joins
    // the "a". The last "<" returns to the top, which gets "d".
    TParagraph* top = Par(0);
    ASSERT_NE(top->FirstChild(), nullptr);
    EXPECT_EQ(top->FirstChild()->Text(), u"ac");
    EXPECT_EQ(top->FirstChild()->FirstChild()->Text(), u"b");
    EXPECT_EQ(Par(0)->Text(), u"d");

    const int32_t limit = kMaxParagraphDepth;
    // Going back up frees a level again: only the depth counts, not the number of children.
    ASSERT_TRUE(Load(std::string(size_t(limit - 1), '>') + "<>><>" + "deepest", "NESTED"));
    // The input opens 9999 levels, then goes to 9998, 9999, 10000, 9999 and 10000 again before the
    // text. The deepest paragraph is the second child of its parent, so the last descendant is the
    // one wanted.
    TParagraph* deepest = Par(0)->LastDescendant();
    EXPECT_EQ(deepest->Text(), u"deepest");
    int32_t depth = 0;
    for (TParagraph* p = deepest; p->Parent() != nullptr; p = p->Parent()) ++depth;
    EXPECT_EQ(depth, limit);

    ASSERT_TRUE(Load("keep"));
    try {
        // One ">" more than the limit: the first paragraph is at depth 0, so 10000 of them are
        // accepted and the last one is refused.
        Load(std::string(size_t(limit + 1), '>'), "NESTED");
        FAIL() << "no exception";
    } catch (const EParagraphTooDeep& e) {
        EXPECT_STREQ(e.what(), "The text nests paragraphs more than 10000 levels deep");
    }
    EXPECT_EQ(BodyLines(), (TextLines {"keep"}));
    EXPECT_EQ(doc_.Count(), 1);
}

TEST_F(DocumentIoTest, LoadingWithoutAReaderFails)
{
    TVOZadezBasicEnviroment empty;
    TWPFormatFilters none(&empty);
    // Takes the place of the fixture's filters for this test; TearDown sets the global pointer to
    // null afterwards.
    SetFormatFilters(&none);
    try {
        Load("x", "AUTO");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No reader class was found - please include unit ZUDE");
    }
    // Nothing had been loaded before, and the refused load does not leave an empty block behind
    // either.
    EXPECT_EQ(doc_.Count(), 0);
}

TEST_F(DocumentIoTest, SavingASelectionWritesOnlyTheSelection)
{
    ASSERT_TRUE(Load("first line\r\nsecond line\r\nthird line"));
    // Paragraphs and positions count from 0 and the end position is not included: {0, 6, 0, 9}
    // takes characters 6 to 8 of "first line", which is "lin".
    struct Case {
        int32_t startPar, startPos, endPar, endPos;
        std::string bytes;
    };
    const Case cases[] = {
        {0, 6, 0, 9, "lin"},
        {0, 6, 1, 6, "line\r\nsecond"},
        {0, 6, 2, 5, "line\r\nsecond line\r\nthird"},
        {1, 2, 1, 6, "cond"},
        // A selection up to the end of a paragraph's text is that text: a word copied from a
        // paragraph's end starts no paragraph where it is pasted.
        {1, 0, 1, 11, "second line"},
        // One that goes on into the next paragraph takes the paragraph end with it.
        {1, 0, 2, 0, "second line\r\n"},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = "ANSI";
        TWPSaveRange range {Par(c.startPar), c.startPos, Par(c.endPar), c.endPos};
        // The ends are given as paragraphs and positions in the request's range, so the document's
        // cursor needs no selection for this call.
        ASSERT_TRUE(doc_.SaveSelectionToStream(request, range));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize())), c.bytes);
    }
}

TEST_F(DocumentIoTest, SavingInAFormatWithoutWriterIsAnErrorNotAnotherFormat)
{
    ASSERT_TRUE(Load("text"));
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "RTF";
    EXPECT_THROW(doc_.SaveToStream(request), EWPNoFormatClass);
    // The missing writer is noticed before any output. The same stream can therefore be used again
    // below, where its size must be exactly the 4 bytes of "text".
    EXPECT_EQ(stream.GetSize(), 0);
    // "AUTO" with an unknown extension falls back to plain text.
    request.FormatString = "AUTO";
    request.ExtensionHint = ".xyz";
    EXPECT_TRUE(doc_.SaveToStream(request));
    EXPECT_EQ(stream.GetSize(), 4);
}

TEST_F(DocumentIoTest, AWriteThatFailsFailsTheSaveAndLeavesTheOldFile)
{
    ASSERT_TRUE(Load(std::string(20000, 'x')));
    FullStream stream(100);
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "ANSI";
    EXPECT_FALSE(doc_.SaveToStream(request));
    // One less than the 20000 bytes of text. The error comes with the very last byte, so a writer
    // that ignores the result of its final flush would report success.
    FullStream almost(19999);
    request.Stream = &almost;
    EXPECT_FALSE(doc_.SaveToStream(request)) << "the final flush counts";

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ov_document_io_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "saved.txt").string();
    ASSERT_TRUE(Load("first"));
    ASSERT_TRUE(doc_.SaveToFile(path, "ANSI"));
    ASSERT_TRUE(Load("second"));
    // A missing writer throws, whereas the failed writes above return false. Callers have to
    // handle both.
    EXPECT_THROW(doc_.SaveToFile(path, "RTF"), EWPNoFormatClass);
    std::ifstream in(path, std::ios::binary);
    // The file still holds the earlier save although the document has changed since: a save that
    // cannot start must not truncate its target.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "first");
    // The directory holds saved.txt and nothing else, so a failed save leaves no temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    TWPRTFDataCollection other;
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_EQ(Utf16ToUtf8(other.FirstParagraph()->Text()), "first");
    std::filesystem::remove_all(dir);
}

TEST_F(DocumentIoTest, LoadingIntoAHeaderFillsItAndKeepsTheBody)
{
    ASSERT_TRUE(Load("body"));
    TWPRTFDataBlock* header = doc_.AddBlock(wpIsHeader, wpraOnAllPages, "");
    header->GetFirstPar()->AppendText(u"old header", 0);
    TMemoryStream stream;
    TWPLoadRequest request = Request(stream, "new\nheader", "ANSI");
    // With a target block the load replaces that block's paragraphs instead of the body's. The
    // header pointer stays usable afterwards, as the loop below shows.
    request.TargetBlock = header;
    ASSERT_TRUE(doc_.LoadFromStream(request));
    std::vector<std::string> lines;
    for (TParagraph* p = header->PeekFirstPar(); p; p = p->Next()) lines.push_back(Utf16ToUtf8(p->Text()));
    EXPECT_EQ(lines, (TextLines {"new", "header"}));
    EXPECT_EQ(BodyLines(), (TextLines {"body"}));
    EXPECT_EQ(doc_.Count(), 2);
    request = Request(stream, "last line ends\n", "ANSI");
    request.TargetBlock = header;
    ASSERT_TRUE(doc_.LoadFromStream(request));
    lines.clear();
    for (TParagraph* p = header->PeekFirstPar(); p; p = p->Next()) lines.push_back(Utf16ToUtf8(p->Text()));
    // A line feed at the end of the input starts one more paragraph, which stays empty.
    EXPECT_EQ(lines, (TextLines {"last line ends", ""}));
    // An insertion point in another block is refused before anything changes.
    request = Request(stream, "x", "ANSI");
    request.Insert = true;
    // The position is in the body while the target is the header, so the two contradict each
    // other.
    request.InsertPoint = {Par(0), 0};
    request.TargetBlock = header;
    EXPECT_THROW(doc_.LoadFromStream(request), Exception);
    EXPECT_EQ(BodyLines(), (TextLines {"body"}));
    EXPECT_EQ(doc_.Count(), 2);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST_F(DocumentIoTest, LoadAndSaveHandlersSeeAndMayReplaceTheWork)
{
    int32_t saves = 0;
    doc_.BeforeSaveEvent = [&](TWPCustomTextWriter& writer, TStream&, TWPRTFDataBlock& block, TParagraph* start,
                               TParagraph*, int32_t, int32_t) {
        ++saves;
        EXPECT_EQ(&block, Body());
        // A whole save passes no start paragraph and a selection passes one, and the writer's
        // SelectionOnly has to agree with that.
        EXPECT_EQ(start == nullptr, !writer.SelectionOnly);
    };
    doc_.AfterLoadEvent = [&](TStream&, TWPCustomTextReader&, bool, TWPRTFDataBlock*& block) {
        // The handler receives the loaded block and may change it; what it adds becomes part of
        // the document.
        block->GetFirstPar()->AppendText(u"!", 0);
    };
    ASSERT_TRUE(Load("seen"));
    EXPECT_EQ(BodyLines(), (TextLines {"seen!"}));
    // Setting handled takes the load away from the reader. Load then returns false, the body is
    // not replaced, and no second "!" shows up in it.
    doc_.BeforeLoadEvent = [](TStream&, TWPCustomTextReader&, bool, bool& handled) { handled = true; };
    EXPECT_FALSE(Load("taken over"));
    EXPECT_EQ(BodyLines(), (TextLines {"seen!"}));
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "ANSI";
    ASSERT_TRUE(doc_.SaveToStream(request));
    ASSERT_TRUE(doc_.SaveSelectionToStream(request, TWPSaveRange {Par(0), 0, Par(0), 2}));
    EXPECT_EQ(saves, 2);
}

TEST_F(DocumentIoTest, AnInsertingLoadGoesToTheCaretWithTheLoadingFlagSetMeanwhile)
{
    ASSERT_TRUE(Load("first\nsecond"));
    TWPRTFDataCursor& cursor = doc_.Cursor();
    // The request below names no insertion point, so the text goes to the caret: after "sec" in
    // the second paragraph, giving "secXYond".
    ASSERT_TRUE(cursor.MoveToParagraph(Par(1), 3));
    bool seenLoading = false;
    // The flag is clear again once the load returns, so it has to be sampled from within, and the
    // progress callback runs during the load.
    doc_.OnProgress = [&](int32_t, const std::string&) { seenLoading = seenLoading || cursor.Loading; };
    TMemoryStream stream;
    TWPLoadRequest request = Request(stream, "XY", "ANSI");
    request.Insert = true;
    ASSERT_TRUE(doc_.LoadFromStream(request));
    EXPECT_EQ(BodyLines(), (TextLines {"first", "secXYond"}));
    EXPECT_TRUE(seenLoading);
    EXPECT_FALSE(cursor.Loading);
    // A failing load clears the flag as well.
    TWPLoadRequest broken = Request(stream, "xx", "BROKEN");
    broken.Insert = true;
    EXPECT_ANY_THROW(doc_.LoadFromStream(broken));
    EXPECT_FALSE(cursor.Loading);
}

TEST_F(DocumentIoTest, SavingTheSelectionSavesTheCursorsSelection)
{
    ASSERT_TRUE(Load("line\nsecond line\nthird"));
    TWPRTFDataCursor& cursor = doc_.Cursor();
    cursor.MoveToParagraph(Par(0), 0);
    // Positions run through the whole text and a paragraph end counts as one. "line" and its end
    // take 5, so 7 is position 2 in "second line", and 4 characters from there are "cond".
    ASSERT_TRUE(cursor.SelectRange(7, 4));  // "cond"
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "ANSI";
    ASSERT_TRUE(doc_.SaveSelectionToStream(request));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize())), "cond");
    cursor.HideSelection();
    // Without a selection the call reports false instead of falling back to the whole document.
    EXPECT_FALSE(doc_.SaveSelectionToStream(request));
}

TEST_F(DocumentIoTest, ClearingTheDocumentResetsTheCursorAndItsCellSelection)
{
    ASSERT_TRUE(Load("cells"));
    TWPRTFDataCursor& cursor = doc_.Cursor();
    TParagraph* table = TParagraph::CreateTable(Par(0));
    auto row = table->BeginRow(nullptr, true);
    row->AddCell()->AppendText(u"a", 0);
    row->AddCell()->AppendText(u"b", 0);
    // The row is handed over by move, which completes the table. This has to happen before the
    // cursor can select its cells.
    TParagraph::EndRow(std::move(row));
    cursor.MoveToParagraph(table, 0);
    ASSERT_TRUE(cursor.SelectRow(false));
    // Makes sure there is a cell selection to lose; without it the zero after Clear would say
    // nothing.
    ASSERT_EQ(cursor.CellSelCount(), 2);
    doc_.Clear(false, false);
    EXPECT_EQ(cursor.CellSelCount(), 0);
    EXPECT_FALSE(cursor.HasSelection(false));
    // Clearing removes the paragraphs the cursor pointed to, so caret and active block must be
    // null and not left pointing at them.
    EXPECT_EQ(cursor.CaretPar(), nullptr);
    EXPECT_EQ(cursor.GetActiveBlock(), nullptr);
}

TEST(TextFormatsStartupTest, TheGlobalEnvironmentLoadsAndSavesText)
{
    WPEngineStartup();
    WPTextFormatsStartup();
    // The second call is deliberate: starting the formats twice must not register a reader twice,
    // which the count of 1 below checks.
    WPTextFormatsStartup();
    const auto& readers = GlobalEnvironment()->ReaderClasses();
    EXPECT_EQ(std::count(readers.begin(), readers.end(), &TextReaderClass()), 1);
    TWPRTFDataCollection doc;
    TMemoryStream stream;
    stream.WriteBuffer("a\nb", 3);
    stream.SetPosition(0);
    TWPLoadRequest request;
    // No format is named in this request, so the load has to settle on a reader by itself.
    request.Stream = &stream;
    ASSERT_TRUE(doc.LoadFromStream(request));
    TMemoryStream out;
    TWPSaveRequest save;
    save.Stream = &out;
    save.FormatString = "TXT";
    ASSERT_TRUE(doc.SaveToStream(save));
    EXPECT_EQ(out.GetSize(), 3);  // with the line feed it was read with
    // The filters are detached before the engine shuts down, so no later load in this process
    // finds a pointer to them.
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A loaded block holding one table of rows x columns cells with texts "rc".
TWPRTFDataBlock* LoadedTable(TWPRTFDataCollection& doc, int rows, int columns)
{
    TWPRTFDataBlock* block = doc.AddBlock(wpIsLoadedBody, wpraIgnored, "");
    TParagraph* table = block->GetFirstPar();
    // The block's first paragraph is itself turned into the table, so the block holds nothing
    // beside it.
    table->SetParagraphType(wpptTable);
    for (int r = 1; r <= rows; ++r) {
        TParagraph* row = new TParagraph(block, doc.Props());
        row->SetParagraphType(wpptRow);
        // The row joins the tree before its cells are made, and from then on the tree owns it.
        table->AppendChild(row);
        for (int c = 1; c <= columns; ++c) {
            TParagraph* cell = new TParagraph(block, doc.Props());
            cell->IncludeState(wpps::IsCell);
            // Row 2, column 1 gives the text "21". Adding to the character '0' yields a digit for
            // rows and columns 1 to 9 only.
            cell->AppendText(std::u16string {char16_t('0' + r), char16_t('0' + c)}, 0);
            row->AppendChild(cell);
        }
    }
    return block;
}

TEST_F(DocumentIoTest, APastedOneCellTableIntoAnEmptyCellGivesOnlyItsContent)
{
    ASSERT_TRUE(Load("x"));
    TWPRTFDataBlock* target = LoadedTable(doc_, 1, 2);
    // The last cell of the target's one row. Its text "12" is cleared, so the insertion goes into
    // a cell that is really empty.
    TParagraph* emptyCell = target->GetFirstPar()->FirstChild()->LastChild();
    emptyCell->ClearText(true);
    // Starts at a value that is no position, so the checks below show that the call has set it.
    int32_t resultPos = -1;
    TParagraph* caret =
        InsertLoadedBlock(doc_, *LoadedTable(doc_, 1, 1), *target, emptyCell, 0, resultPos, false, false);
    EXPECT_EQ(caret, emptyCell);
    // The caret ends behind the two characters of "11", in the same cell: its text was taken in,
    // not a table nested inside it.
    EXPECT_EQ(resultPos, 2);
    EXPECT_EQ(emptyCell->Text(), u"11");
    EXPECT_FALSE(emptyCell->HasChildren());
    // The body and the target remain; the one-cell source block was used up by the call, so the
    // caller must not touch it again.
    EXPECT_EQ(doc_.Count(), 2) << "the loaded block is gone";
}

TEST_F(DocumentIoTest, APastedTableGoesBeforeTheSecondHalfOfTheInsertionParagraph)
{
    // At 0 there is nothing in front of the table, so no empty paragraph may appear there. At 3
    // the paragraph is split into "abc" and "def" with the table in between.
    for (int32_t pos : {0, 3}) {
        ASSERT_TRUE(Load("abcdef\nnext"));
        int32_t resultPos = -1;
        TParagraph* caret =
            InsertLoadedBlock(doc_, *LoadedTable(doc_, 2, 2), *Body(), Par(0), pos, resultPos, false, false);
        std::vector<std::string> lines;
        for (TParagraph* p = Body()->PeekFirstPar(); p; p = p->Next())
            lines.push_back(p->ParagraphType() == wpptTable ? "<table>" : Utf16ToUtf8(p->Text()));
        if (pos == 0)
            EXPECT_EQ(lines, (TextLines {"<table>", "abcdef", "next"}));
        else
            EXPECT_EQ(lines, (TextLines {"abc", "<table>", "def", "next"}));
        // The caret goes to the start of the paragraph after the table: the whole "abcdef" if
        // nothing was split off, otherwise the second half "def".
        EXPECT_EQ(Utf16ToUtf8(caret->Text()), pos == 0 ? "abcdef" : "def");
        EXPECT_EQ(resultPos, 0);
        Body()->PeekFirstPar()->Check();
    }
}

}  // namespace
}  // namespace ov
