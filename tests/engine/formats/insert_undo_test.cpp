// Loaded text inserted into a document with undo on: RTF, HTML and native contents, a single
// paragraph, several paragraphs, a table and a paragraph of its own, at the start, the middle
// and the end of a paragraph. One undo gives back the dump before the insertion, one redo the
// dump after it.
#include <gtest/gtest.h>

#include "engine/formats/html_reader.h"
#include "engine/formats/native_format/native_reader.h"
#include "engine/formats/native_format/native_writer.h"
#include "engine/model/data_cursor.h"
#include "engine/model/undo_stack.h"
#include "tests/engine/formats/rtf_test_support.h"

namespace ov {
namespace {

class InsertUndoTest : public test::RtfTest {
protected:
    void SetUp() override
    {
        RtfTest::SetUp();
        env_.RegisterReader({&HTMLReaderClass(), &NativeReaderClass()});
        env_.RegisterWriter({&NativeWriterClass()});
    }
    // The body "Zażółć gęślą jaźń." / "Pchnąć w tę łódź." / "koniec", recording undo.
    void Start()
    {
        ASSERT_TRUE(Load("x", "ANSI"));
        TWPRTFDataBlock* body = Body();
        body->Clear(false);
        body->GetFirstPar()->AppendText(u"Zażółć gęślą jaźń.", 0);
        body->AppendPar(true)->AppendText(u"Pchnąć w tę łódź.", 0);
        body->AppendPar(true)->AppendText(u"koniec", 0);
        doc_.RedoOption = true;
        Body()->RecordUndo = true;
        doc_.ClearUndo();
    }
    bool Insert(const std::string& bytes, const std::string& format, TParagraph* par, int32_t pos, bool asParagraph)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        request.Insert = true;
        request.InsertPoint = {par, pos};
        request.InsertAsParagraph = asParagraph;
        return doc_.LoadFromStream(request);
    }
    std::string Dump() { return test::DumpBlock(*Body(), Props()); }
    TParagraph* Par(int32_t index)
    {
        TParagraph* p = Body()->PeekFirstPar();
        while (index-- > 0 && p->Next()) p = p->Next();
        return p;
    }
    // A native file of two paragraphs, the first bold, written by the native writer.
    std::string NativeBytes()
    {
        TWPRTFDataCollection source;
        TWPRTFDataBlock* body = source.BodyBlock();
        TParagraph* a = body->GetFirstPar();
        a->AppendText(u"Źdźbło", 0);
        TParagraph* b = body->AppendPar(true);
        b->AppendText(u"żyto", 0);
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = "WPT";
        EXPECT_TRUE(source.SaveToStream(request));
        const auto bytes = stream.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(InsertUndoTest, EachInsertionIsOneStepUndoneAndRedoneByDump)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string format;
        bool asParagraph;
    };
    const std::vector<Case> cases = {
        {"RTF run", "{\\rtf1\\ansi\\ansicpg1250 {\\b \\'a3\\'f3d\\'9f}}", "RTF", false},
        {"RTF paragraphs", "{\\rtf1\\ansi\\ansicpg1250 raz\\par {\\i dwa}\\par trzy}", "RTF", false},
        {"RTF paragraph of its own", "{\\rtf1\\ansi\\ansicpg1250 osobny}", "RTF", true},
        {"RTF table",
         "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 a1\\cell b1\\cell\\row\\trowd\\cellx1000\\cellx2000 a2\\cell "
         "b2\\cell\\row}",
         "RTF", false},
        {"HTML", "<p>Krak\xC3\xB3w</p><p><b>Gda\xC5\x84sk</b></p>", "HTML", false},
        {"native", NativeBytes(), "WPT", false},
    };
    for (const Case& c : cases)
        for (int32_t par : {0, 1, 2})
            for (int32_t where : {0, 1, 2}) {
                SCOPED_TRACE(std::string(c.name) + " in paragraph " + std::to_string(par) + " at " +
                             std::to_string(where));
                Start();
                TParagraph* p = Par(par);
                const int32_t pos = where == 0 ? 0 : where == 1 ? p->CharCount() / 2 : p->CharCount();
                doc_.Cursor().MoveToParagraph(p, pos);
                const std::string before = Dump();
                ASSERT_TRUE(Insert(c.bytes, c.format, p, pos, c.asParagraph));
                const std::string after = Dump();
                ASSERT_NE(after, before);
                Body()->PeekFirstPar()->Check();
                ASSERT_TRUE(doc_.CanUndo());
                ASSERT_TRUE(doc_.Undo());
                ASSERT_EQ(Dump(), before);
                EXPECT_FALSE(doc_.CanUndo()) << "one step";
                doc_.Redo();
                ASSERT_EQ(Dump(), after);
                ASSERT_TRUE(doc_.Undo());
                ASSERT_EQ(Dump(), before);
            }
}

// Into a table cell: the cell is taken whole before it changes, so that text and nested
// paragraphs inserted there go again with one undo.
TEST_F(InsertUndoTest, InsertingIntoACellIsUndoneAndRedone)
{
    const std::string table =
        "{\\rtf1\\ansi\\ansicpg1250 przed\\par\\trowd\\cellx1000\\cellx2000 a1\\cell b1\\cell\\row po}";
    for (const char* inserted : {"{\\rtf1 jeden\\par dwa}", "{\\rtf1 {\\b tylko}}"}) {
        SCOPED_TRACE(inserted);
        ASSERT_TRUE(Load(table, "RTF"));
        doc_.RedoOption = true;
        Body()->RecordUndo = true;
        doc_.ClearUndo();
        TParagraph* cell = nullptr;
        for (TParagraph* p = Body()->PeekFirstPar(); p && !cell; p = p->NextInTree())
            if (p->IsCell()) cell = p->Next();  // the second cell, "b1"
        ASSERT_NE(cell, nullptr);
        doc_.Cursor().MoveToParagraph(cell, 1);
        const std::string before = Dump();
        ASSERT_TRUE(Insert(inserted, "RTF", cell, 1, false));
        const std::string after = Dump();
        ASSERT_NE(after, before);
        ASSERT_TRUE(doc_.Undo());
        EXPECT_EQ(Dump(), before);
        doc_.Redo();
        EXPECT_EQ(Dump(), after);
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A reader fills a new block of its own (here for an insertion): its attribute setters record
// nothing and leave the document's undo and redo lists as they were, whatever the format.
TEST_F(InsertUndoTest, AReaderFillingANewBlockRecordsNoUndo)
{
    Start();
    Par(0)->InsertText(0, u"x", 0);
    const std::string edited = Dump();
    ASSERT_TRUE(doc_.CanUndo());
    ASSERT_TRUE(doc_.Undo());
    ASSERT_TRUE(doc_.CanRedo());
    const std::string before = Dump();
    struct Case {
        std::string bytes, format;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li720\\f0\\fs28\\b Tytu\\u322?\\par\\pard\\ri360 tekst\\par}",
         "RTF"},
        {"<html><body><div style=\"margin-left:1cm\"><div><p align=center><b>Tytuł</b></p></div></div></body></html>",
         "HTML"},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), int64_t(c.bytes.size()));
        stream.SetPosition(0);
        std::unique_ptr<TWPCustomTextReader> reader;
        if (c.format == "RTF")
            reader = std::make_unique<TWPRTFReader>(&doc_, &Props());
        else
            reader = std::make_unique<TWPHTMLReader>(&doc_, &Props());
        reader->SetOptions(c.format);
        // As for an insertion: the reader leaves the document's own blocks and settings.
        reader->InsertParagraph = Par(0);
        TWPRTFDataBlock* loaded = RunReader(doc_, stream, *reader, true);
        ASSERT_NE(loaded, nullptr) << c.format;
        ASSERT_NE(loaded->PeekFirstPar(), nullptr) << c.format;
        EXPECT_TRUE(doc_.CanRedo()) << c.format << " read";
        doc_.DeleteBlock(*loaded);
        EXPECT_EQ(Dump(), before) << c.format;
        EXPECT_TRUE(doc_.CanRedo()) << c.format;
        EXPECT_EQ(doc_.GetUndoStack().UndoCount(), 0) << c.format;
    }
    doc_.Redo();
    EXPECT_EQ(Dump(), edited);
}

}  // namespace
}  // namespace ov
