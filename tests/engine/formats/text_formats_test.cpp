// Tests of the plain-text and Unicode-text formats loaded into and saved from a document:
// line ends, code pages, byte-order marks, form feeds, tables, and a real code page 1250 file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/unicode_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

std::string Bytes(TMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

using test::ReadFile;

class TextFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        // As in the program, "AUTO" also asks the HTML reader, after the text readers.
        env_.RegisterReader({&HTMLReaderClass()});
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    bool Load(const std::string& bytes, const std::string& format) { return test::LoadBytes(doc_, bytes, format); }
    std::string Save(const std::string& format)
    {
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        EXPECT_TRUE(doc_.SaveToStream(request));
        return Bytes(stream);
    }
    // The body's paragraphs as UTF-8 lines.
    std::vector<std::string> BodyLines()
    {
        std::vector<std::string> lines;
        TWPRTFDataBlock* body = doc_.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        if (body == nullptr) return lines;
        for (TParagraph* p = body->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            lines.push_back(Utf16ToUtf8(p->Text()));
        return lines;
    }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    TWPRTFDataCollection doc_;
};

using TextLines = std::vector<std::string>;

TEST_F(TextFormatsTest, EightBitLineEndsBecomeParagraphs)
{
    struct Case {
        std::string bytes;
        TextLines lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},     {"a\nb", {"a", "b"}},           {"a\rb", {"a", "b"}}, {"a\r\n\nb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}}, {"a\r\nb\r\n", {"a", "b", ""}}, {"", {""}},           {"x\\y", {"x\\y"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.bytes, "ANSI"));
        EXPECT_EQ(BodyLines(), c.lines) << c.bytes;
    }
}

TEST_F(TextFormatsTest, UnicodeLineEndsByteOrderMarkAndOddByte)
{
    struct Case {
        std::u16string units;
        bool oddByte;
        TextLines lines;
    };
    const Case cases[] = {
        {u"A\r\nB", false, {"A", "B"}},  {u"\uFEFFA\r\nB", false, {"A", "B"}}, {u"A\nB\rC", false, {"A", "B", "C"}},
        {u"\u0105\u017C", true, {"ąż"}}, {u"A\uFEFF", false, {"A\uFEFF"}},
    };
    for (const Case& c : cases) {
        std::string bytes;
        for (char16_t u : c.units) {
            bytes.push_back(char(u & 0xFF));
            bytes.push_back(char(u >> 8));
        }
        if (c.oddByte) bytes.push_back('x');
        ASSERT_TRUE(Load(bytes, "UNICODE"));
        EXPECT_EQ(BodyLines(), c.lines);
    }
}

TEST_F(TextFormatsTest, UnicodeRoundTripGivesTheSameBytesWithoutFinalLineEnd)
{
    const std::string bytes("A\0\r\0\n\0B\0", 8);
    ASSERT_TRUE(Load(bytes, "UNICODE"));
    EXPECT_EQ(BodyLines(), (TextLines {"A", "B"}));
    EXPECT_EQ(Save("UNICODE"), bytes);
    EXPECT_EQ(Save("UNI"), bytes);
}

// Text whose first written character reads as a byte-order mark (U+FEFF; in UTF-16 also U+FFFE,
// the other order's mark), in a file read without one: the save puts the mark it would be taken
// for before it, and the text reads back as it was, in its byte order. A zero unit is no
// character, so what follows it is the text's first.
TEST_F(TextFormatsTest, TextThatBeginsWithWhatReadsAsAMarkIsWrittenAfterTheMark)
{
    struct TCase {
        const char* Name;
        std::string Bytes;  // read without a mark
        const char* ReadAs;
        std::u16string Text;  // the first paragraph then
        const char* SaveAs;
        std::string Saved;
    };
    const TCase cases[] = {
        {"U+FFFE after a zero, UTF-16", std::string("\0\0\xFE\xFFx\0", 6), "UNICODE", u"\uFFFEx", "UNICODE",
         std::string("\xFF\xFE\xFE\xFFx\0", 6)},
        {"U+FEFF after a zero, UTF-16", std::string("\0\0\xFF\xFEx\0", 6), "UNICODE", u"\uFEFFx", "UNICODE",
         std::string("\xFF\xFE\xFF\xFEx\0", 6)},
        {"U+FFFE, UTF-16 big-endian", std::string("\0\0\xFE\xFFx\0", 6), "UNICODE", u"\uFFFEx",
         "ANSI-codepage1201", std::string("\xFE\xFF\xFF\xFE\0x", 6)},
        {"U+FEFF, UTF-8", "\xEF\xBB\xBF\xEF\xBB\xBFx", "ANSI", u"\uFEFFx", "ANSI-codepage65001",
         "\xEF\xBB\xBF\xEF\xBB\xBFx"},
        // Not a mark in UTF-8: written as it is.
        {"U+FFFE, UTF-8", std::string("\0\0\xFE\xFFx\0", 6), "UNICODE", u"\uFFFEx", "ANSI-codepage65001",
         "\xEF\xBF\xBEx"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Load(c.Bytes, c.ReadAs));
        ASSERT_EQ(std::u16string(doc_.FirstParagraph()->Text()), c.Text);
        const std::string saved = Save(c.SaveAs);
        EXPECT_EQ(saved, c.Saved);
        ASSERT_TRUE(Load(saved, "AUTO"));
        EXPECT_EQ(std::u16string(doc_.FirstParagraph()->Text()), c.Text);
    }
}

TEST_F(TextFormatsTest, RealCodePage1250FileLoadsAsPolishTextAndSavesBackByteForByte)
{
    const std::string file = ReadFile(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Load(file, "ANSI-codepage1250"));
    const TextLines lines = BodyLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Zażółć gęślą jaźń.");
    EXPECT_EQ(lines[2], "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.");
    EXPECT_EQ(Save("ANSI-codepage1250"), file);

    // The same text through UTF-16 with and without a byte-order mark, and through UTF-8.
    const std::string utf16 = Save("UNICODE");
    ASSERT_TRUE(Load(utf16, "UNICODE"));
    EXPECT_EQ(BodyLines(), lines);
    ASSERT_TRUE(Load(std::string("\xFF\xFE", 2) + utf16, "UNICODE"));
    EXPECT_EQ(BodyLines(), lines);
    const std::string utf8 = Save("ANSI-codepage65001");
    EXPECT_EQ(utf8,
              "Zażółć gęślą jaźń.\r\nPchnąć w tę łódź jeża lub ośm skrzyń fig.\r\n"
              "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.");
    ASSERT_TRUE(Load("\xEF\xBB\xBF" + utf8, "ANSI-codepage65001"));
    EXPECT_EQ(BodyLines(), lines);
    EXPECT_EQ(Save("ANSI-codepage1250"), file);
}

TEST_F(TextFormatsTest, CodePageBytesAndCharactersACodePageLacks)
{
    ASSERT_TRUE(Load("\xB9", "ANSI-codepage1250"));
    EXPECT_EQ(BodyLines(), (TextLines {"ą"}));
    EXPECT_EQ(Save("ANSI-codepage1250"), "\xB9");
    // 1252 has no ą: its best-fit letter; an unknown code page gives "?", never nothing.
    EXPECT_EQ(Save("ANSI-codepage1252"), "a");
    EXPECT_EQ(Save("ANSI-codepage12345"), "?");
    ASSERT_TRUE(Load("\xE2\x82\xAC\xF0\x9F\x98\x80 \xC3", "ANSI-codepage65001"));
    EXPECT_EQ(BodyLines(), (TextLines {"€😀 \xEF\xBF\xBD"}));
    EXPECT_EQ(Save("ANSI-codepage1250"), "\x80? ?");
}

TEST_F(TextFormatsTest, TextWithoutANamedCodePageIsReadAsUtf8WhenItIsUtf8)
{
    const std::string file = ReadFile(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt");
    ASSERT_TRUE(Load(file, "ANSI-codepage1250"));
    const TextLines polish = BodyLines();
    const std::string utf8 = Save("ANSI-codepage65001");
    // A text UTF-8 for its first 16 KB and more, then in 1250: read in 1250 as a whole, so that
    // no letter of its later part is lost, and written back as it was. (Its UTF-8 letters are
    // those whose bytes 1250 has: "Ł" would hold one it leaves undefined.)
    const std::string utf8Line = Utf16ToUtf8(u"zażółć gęślą jaźń\r\n");
    std::string mixed;
    while (mixed.size() < 20000) mixed += utf8Line;
    mixed += file;
    TextLines mixedLines;
    for (size_t n = 0; n < mixed.size() - file.size(); n += utf8Line.size())
        mixedLines.push_back(Utf16ToUtf8(CodePageToUtf16(utf8Line.substr(0, utf8Line.size() - 2), 1250)));
    mixedLines.insert(mixedLines.end(), polish.begin(), polish.end());
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Format;
        TextLines Lines;
    };
    const TCase cases[] = {
        {"UTF-8, automatic", utf8, "AUTO", polish},
        {"UTF-8, plain text", utf8, "ANSI", polish},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, "ANSI", polish},
        // A named code page is obeyed even where the bytes would be UTF-8.
        {"UTF-8 bytes, code page named", "\xC5\x82", "ANSI-codepage1250", {"Ĺ‚"}},
        // Code page bytes that are no UTF-8 keep the old reading.
        {"1250 bytes, automatic", file, "AUTO-codepage1250", polish},
        {"1252 bytes", "\xE9t\xE9", "ANSI", {"été"}},
        {"UTF-8 for 16 KB, then 1250, automatic", mixed, "AUTO-codepage1250", mixedLines},
        {"ASCII", "abc", "ANSI", {"abc"}},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(Load(c.Bytes, c.Format)) << c.Name;
        EXPECT_EQ(BodyLines(), c.Lines) << c.Name;
    }

    // A save that names no code page writes a UTF-8 file back as it came; a named one is obeyed,
    // and the next load of other text forgets the UTF-8.
    ASSERT_TRUE(Load(utf8, "AUTO"));
    EXPECT_EQ(Save("ANSI"), utf8);
    EXPECT_EQ(Save("ANSI-codepage1250"), file);
    ASSERT_TRUE(Load("\xE9t\xE9", "ANSI"));
    EXPECT_EQ(Save("ANSI"), "\xE9t\xE9");
    ASSERT_TRUE(Load(mixed, "AUTO-codepage1250"));
    EXPECT_EQ(Save("ANSI"), mixed);
}

// A text file in each encoding and line end read as the program reads it, a word typed, and
// written back: byte for byte the file with the word.
TEST_F(TextFormatsTest, TextIsWrittenBackInTheEncodingAndLineEndsItWasReadIn)
{
    struct TEncoding {
        const char* Name;
        int32_t CodePage;
        bool ByteOrderMark;
    };
    const TEncoding encodings[] = {
        {"UTF-8", 65001, false},       {"UTF-8 with a byte-order mark", 65001, true},
        {"UTF-16 LE", 1200, true},     {"UTF-16 BE", 1201, true},
        {"Windows-1250", 1250, false},
    };
    const auto encode = [](std::u16string text, const TEncoding& e) {
        if (e.ByteOrderMark) text.insert(0, 1, u'\uFEFF');
        if (e.CodePage != 1200 && e.CodePage != 1201) return Utf16ToCodePage(text, uint32_t(e.CodePage));
        std::string bytes;
        for (char16_t c : text) {
            const char low = char(c & 0xFF), high = char(c >> 8);
            bytes += e.CodePage == 1200 ? std::string {low, high} : std::string {high, low};
        }
        return bytes;
    };
    for (const TEncoding& e : encodings)
        for (const std::u16string lineEnd : {u"\n", u"\r\n"}) {
            const std::string name = std::string(e.Name) + (lineEnd.size() == 1 ? ", LF" : ", CRLF");
            const std::string file = encode(u"Łódź i Źródło" + lineEnd + u"Ń" + lineEnd, e);
            ASSERT_TRUE(Load(file, "AUTO-codepage1250")) << name;
            EXPECT_EQ(BodyLines(), (TextLines {"Łódź i Źródło", "Ń", ""})) << name;
            EXPECT_EQ(Save("ANSI"), file) << name;
            doc_.FirstParagraph()->InsertText(0, u"Słowo ", 0);
            const std::string edited = encode(u"Słowo Łódź i Źródło" + lineEnd + u"Ń" + lineEnd, e);
            EXPECT_EQ(Save("ANSI"), edited) << name;
            EXPECT_EQ(Save("TXT"), edited) << name;
            // The Unicode writer keeps the byte order and mark it was read with.
            if (e.CodePage != 65001 && e.CodePage != 1250) { EXPECT_EQ(Save("UNICODE"), edited) << name; }
        }
}

TEST_F(TextFormatsTest, AUnicodeTextIsChosenByItsByteOrderMarkButAPageStaysHTML)
{
    struct TCase {
        std::string Bytes;
        const char* Extension;
        const char* Reader;
    };
    const TCase cases[] = {
        {std::string("\xFF\xFEH\0i\0", 6), ".txt", "TWPUNITextReader"},
        {std::string("\xFE\xFF\0H\0i", 6), ".txt", "TWPUNITextReader"},
        {std::string("H\0i\0", 4), ".txt", "TWPTextReader"},
        {std::string("\xFF\xFE<\0p\0>\0H\0i\0", 12), ".htm", "TWPHTMLReader"},
        {std::string("\xFE\xFF\0<\0p\0>\0H\0i", 12), ".htm", "TWPHTMLReader"},
    };
    for (const TCase& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.Bytes.data(), int64_t(c.Bytes.size()));
        stream.SetPosition(0);
        const TWPReaderClass* reader = doc_.GetReaderClass(&stream, "AUTO", c.Extension);
        EXPECT_EQ(reader ? reader->ClassName() : "", c.Reader) << c.Bytes;
    }
    ASSERT_TRUE(Load(cases[1].Bytes, "AUTO"));
    EXPECT_EQ(BodyLines(), (TextLines {"Hi"}));
}

TEST_F(TextFormatsTest, BytesOfCodePage1252AreKeptUnchanged)
{
    std::string all;
    for (int b = 0x20; b <= 0xFF; ++b) all.push_back(char(b));
    ASSERT_TRUE(Load(all, "ANSI"));
    EXPECT_EQ(Save("ANSI"), all);
    EXPECT_EQ(Save("TXT"), all);
    // In UTF-16 the code units 0x80..0x9F are the characters of code page 1252.
    const std::string utf16 = Save("UNICODE");
    EXPECT_EQ(utf16.substr(2 * (0x80 - 0x20), 2), "\xAC\x20");
}

TEST_F(TextFormatsTest, AFormFeedIsAPageBreakWrittenBackAsOne)
{
    struct TCase {
        std::string Bytes;
        const char* Format;
        TextLines Lines;
        std::string Saved;  // by the format that read it
    };
    const TCase cases[] = {
        {"a\r\n\fb", "ANSI", {"a", "b"}, "a\r\n\fb"},
        {"a\fb", "ANSI", {"a", "b"}, "a\r\n\fb"},  // a new page starts a new line
        {"\fa\nb", "ANSI", {"a", "b"}, "\fa\nb"},
        {std::string("a\0\n\0\f\0b\0", 8), "UNICODE", {"a", "b"}, std::string("a\0\n\0\f\0b\0", 8)},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(Load(c.Bytes, c.Format));
        EXPECT_EQ(BodyLines(), c.Lines) << c.Bytes;
        TParagraph* second = doc_.FirstParagraph()->Next();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second->HasOwnState(wpps::PageBreak), doc_.FirstParagraph()->HasOwnState(wpps::PageBreak)) << c.Bytes;
        EXPECT_EQ(Save(c.Format), c.Saved) << c.Bytes;
    }
}

TEST_F(TextFormatsTest, ThreeParagraphsGetTwoLineEnds)
{
    ASSERT_TRUE(Load("one\ntwo\nthree", "ANSI"));
    EXPECT_EQ(Save("ANSI"), "one\ntwo\nthree");
    // A document that came from no text file gets the usual line end.
    ASSERT_TRUE(Load("<p>one</p><p>two</p><p>three</p>", "HTML"));
    EXPECT_EQ(Save("ANSI"), "one\r\ntwo\r\nthree");
}

TEST_F(TextFormatsTest, TableCellsAreSeparatedByTabsAndRowsEndWithALineBreak)
{
    ASSERT_TRUE(Load("before", "ANSI"));
    TWPRTFDataBlock* body = doc_.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    TParagraph* table = new TParagraph(body, doc_.Props());
    table->SetParagraphType(wpptTable);
    body->GetLastPar()->InsertNextPar(table);
    for (const char16_t* rowText : {u"a|b", u"c|d"}) {
        TParagraph* row = new TParagraph(body, doc_.Props());
        row->SetParagraphType(wpptRow);
        table->AppendChild(row);
        for (int i = 0; i < 2; ++i) {
            TParagraph* cell = new TParagraph(body, doc_.Props());
            cell->IncludeState(wpps::IsCell);
            cell->AppendText(std::u16string(1, rowText[i * 2]), 0);
            row->AppendChild(cell);
        }
    }
    EXPECT_EQ(Save("ANSI"), "before\r\na\tb\r\nc\td\r\n");
    EXPECT_EQ(Save("UNICODE"), std::string("b\0e\0f\0o\0r\0e\0\r\0\n\0a\0\t\0b\0\r\0\n\0c\0\t\0d\0\r\0\n\0", 36));
}

TEST_F(TextFormatsTest, ATreeAsDeepAsTheModelAllowsSavesAsOneLineEachAndLoadsBack)
{
    constexpr int32_t kDepth = kMaxParagraphDepth;
    ASSERT_TRUE(Load("top", "ANSI"));
    TParagraph* p = doc_.FindBlock(wpIsBody, wpraOnAllPages, "", 0)->GetFirstPar();
    // Only the ends of the chain hold text: the order of the levels between them is the
    // nested-table writer tests' subject, the depth is this one's.
    for (int32_t level = 1; level <= kDepth; ++level) p = p->AppendChild(nullptr);
    p->AppendText(u"leaf", 0);
    std::string ansi = "top", unicode("t\0o\0p\0", 6);
    for (int32_t level = 1; level <= kDepth; ++level) {
        ansi += "\r\n";
        unicode += std::string("\r\0\n\0", 4);
    }
    ansi += "leaf";
    unicode += std::string("l\0e\0a\0f\0", 8);
    EXPECT_EQ(Save("ANSI"), ansi);
    EXPECT_EQ(Save("UNICODE"), unicode);
    ASSERT_TRUE(Load(ansi, "ANSI"));
    const std::vector<std::string> lines = BodyLines();
    ASSERT_EQ(lines.size(), size_t(kDepth + 1));
    EXPECT_EQ(lines.front(), "top");
    EXPECT_EQ(lines.back(), "leaf");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST_F(TextFormatsTest, TheTextClassesAreChosenByNameOptionsAndExtension)
{
    struct Case {
        const char* format;
        const char* extension;
        const char* reader;
        const char* writer;
    };
    const Case cases[] = {
        {"ANSI-codepage1250", "", "TWPTextReader", "TWPTextWriter"},
        {"ansi", "", "TWPTextReader", "TWPTextWriter"},
        {"TXT", "", "TWPTextReader", "TWPTextWriter"},  // the reader by the extension fallback
        {"UNICODE", "", "TWPUNITextReader", "TWPUNITextWriter"},
        {"UNI", "", "TWPTextReader", "TWPUNITextWriter"},
        {"AUTO", ".txt", "TWPTextReader", "TWPTextWriter"},
        {"AUTO", ".xyz", "TWPTextReader", "TWPTextWriter"},
        {"", "unicode", "TWPTextReader", ""},
        {"RTF", "", "TWPTextReader", ""},  // reading falls back to plain text, writing never does
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer("plain text", 10);
        stream.SetPosition(0);
        const TWPReaderClass* reader = doc_.GetReaderClass(&stream, c.format, c.extension);
        const TWPWriterClass* writer = doc_.GetWriterClass(c.format, c.extension);
        EXPECT_EQ(reader ? reader->ClassName() : "", c.reader) << c.format << " " << c.extension;
        EXPECT_EQ(writer ? writer->ClassName() : "", c.writer) << c.format << " " << c.extension;
    }
}

TEST_F(TextFormatsTest, LoadingAFileChoosesTheReaderByItsExtension)
{
    const std::string path = std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt";
    ASSERT_TRUE(doc_.LoadFromFile(path, "AUTO-codepage1250"));
    EXPECT_EQ(BodyLines().size(), 3u);
    EXPECT_EQ(BodyLines()[1], "Pchnąć w tę łódź jeża lub ośm skrzyń fig.");
}

}  // namespace
}  // namespace ov
