// Tests of the RTF writer: the exact output form where it matters, and documents written and
// read back by our RTF reader to the same canonical dump.
#include "engine/formats/rtf_writer/rtf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/writer_output.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/numbering_counters.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/shape_object.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

TWPRTFDataBlock* ReadRtfInto(TWPRTFDataCollection& doc, const std::string& rtf)
{
    TWPRTFReader reader(&doc, doc.Props());
    reader.SetOptions("RTF");
    reader.SetFontInstalledTest([](const std::string&) { return true; });
    TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    return RunReader(doc, stream, reader, false);
}

std::string WriteRtf(TWPRTFDataCollection& doc, TWPRTFDataBlock& block, uint32_t saveOptions = 0,
                     const std::string& options = "RTF")
{
    TWPRTFWriter writer(&doc, doc.Props());
    writer.SetOptions(options);
    writer.SaveOptions = saveOptions;
    TMemoryStream stream;
    EXPECT_TRUE(writer.WriteText(stream, block, nullptr, nullptr, 0, 0));
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Groups open and close in pairs, escaped braces aside, and nothing follows the last one.
bool Balanced(const std::string& rtf)
{
    int32_t depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

using test::ReadFile;

// The paragraphs' texts as a reader sees them, one line each.
std::string Texts(const TWPRTFDataBlock& block)
{
    std::string out;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree())
        out += Utf16ToUtf8(test::ParagraphText(*p)) + "\n";
    return out;
}

// With OV_RTF_CHECK_DIR naming a folder, each document a round trip writes is kept there as
// <case>.rtf, with the model's text as <case>.txt (a line for each paragraph that holds text,
// after its list label as the text save writes it, object marks left out), for the check script that has another program read it
// (tests/data/rtf/check-writer.sh). Without it, nothing is written.
void KeepForCheck(const std::string& rtf, TWPRTFDataBlock& block, const std::string& what = "")
{
    const char* dir = std::getenv("OV_RTF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!what.empty()) name += "-" + what;
    for (char& c : name)
        if (!std::isalnum(uint8_t(c)) && c != '-') c = '_';
    static std::map<std::string, int32_t> seen;
    if (const int32_t n = seen[name]++; n > 0) name += "-" + std::to_string(n + 1);
    const TWPRTFDataCollection* document = block.DataCollection();
    if (!BlockHasLayoutNumbers(block))
        NumberParagraphs(block, document != nullptr && document->HasFormatOptionEx(wpfAutoRestartSimpleNumbering));
    std::string text;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        // A paragraph with paragraphs under it shows a line of its own only when it holds text
        // (a cell made in the editor holds its first line).
        if (p->FirstChild() != nullptr && p->CharCount() == 0) continue;
        std::u16string line = ShownListLabel(*p);
        if (!line.empty()) line += u' ';
        for (char16_t c : test::ParagraphText(*p))
            if (c != u'\uFFFC') line += c >= 0x80 && c <= 0x9F ? Windows1252ToUnicode(uint8_t(c)) : c;
        text += Utf16ToUtf8(line) + "\n";
    }
    const std::string base = std::string(dir) + "/" + name;
    std::ofstream(base + ".rtf", std::ios::binary) << rtf;
    std::ofstream(base + ".txt", std::ios::binary) << text;
}

// How much of a document a round trip compares.
enum class Same { Texts, Block, Complete };

// Read, write, read again: the dumps of both readings are equal.
void ExpectRoundTrip(const std::string& source, const std::string& what, Same same)
{
    TWPRTFDataCollection first;
    TWPRTFDataBlock* block = ReadRtfInto(first, source);
    ASSERT_NE(block, nullptr) << what;
    const std::string firstDump = test::DumpBlock(*block, *first.Props());
    const std::string firstComplete = test::DumpDocumentComplete(first);
    // The editor's save options: every named style goes into the style sheet.
    const std::string rtf = WriteRtf(first, *block, 48);
    KeepForCheck(rtf, *block, what);
    EXPECT_TRUE(Balanced(rtf)) << what << "\n" << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << what;
    TWPRTFDataCollection second;
    TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
    ASSERT_NE(again, nullptr) << what;
    // Writing changes nothing of the document.
    EXPECT_EQ(test::DumpBlock(*block, *first.Props()), firstDump) << what;
    EXPECT_EQ(Texts(*again), Texts(*block)) << what << "\n" << rtf;
    if (same != Same::Texts) {
        EXPECT_EQ(test::DumpBlock(*again, *second.Props()), firstDump) << what << "\n" << rtf;
        EXPECT_EQ(test::DumpStyles(*second.Props()), test::DumpStyles(*first.Props())) << what;
    }
    if (same == Same::Complete) {
        EXPECT_EQ(test::DumpDocumentComplete(second), firstComplete) << what << "\n" << rtf;
    }
}

TEST(RTFWriterTest, FixturesReadBackTheSame)
{
    // What reads back the same: everything (the complete dump), the paragraphs and styles, or
    // the paragraph texts.
    struct Case {
        const char* name;
        Same same;
    };
    const Case cases[] = {
        {"lo_text", Same::Complete},
        {"pandoc_text", Same::Complete},
        {"corpus/accent", Same::Complete},
        {"corpus/formatting", Same::Complete},
        {"corpus/heading", Same::Complete},
        {"corpus/list_complex", Same::Complete},
        {"corpus/list_legacy", Same::Complete},
        {"corpus/list_multiparagraph", Same::Complete},
        {"corpus/list_simple", Same::Complete},
        {"corpus/unicode", Same::Complete},
        {"corpus/table_simple", Same::Complete},
        {"corpus/table_nested", Same::Complete},
        {"corpus/table_nested_malformed_itap", Same::Complete},
        {"corpus/table_error_codes", Same::Complete},
        {"lo_tables", Same::Complete},
        {"corpus/bookmark", Same::Complete},
        {"corpus/footnote", Same::Complete},
        {"corpus/image", Same::Complete},
        {"corpus/link", Same::Complete},
        // Empty paragraphs after the text of a cell, with no attribute on their mark.
        {"pandoc_structure", Same::Complete},
        {"lo_pictures", Same::Complete},
        {"lo_sections", Same::Complete},
        {"lo_fields", Same::Complete},
        // A linked picture whose file is not there: its name and the text shown instead.
        {"probes/include_picture", Same::Complete},
    };
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    for (const Case& c : cases) {
        const std::string source = ReadFile(dir + c.name + ".rtf");
        ASSERT_FALSE(source.empty()) << c.name;
        ExpectRoundTrip(source, c.name, c.same);
    }
}

// All characters of a block but object marks, without paragraph ends.
std::u16string Characters(const TWPRTFDataBlock& block)
{
    std::u16string out;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree())
        for (char16_t c : test::ParagraphText(*p))
            if (c != u'\uFFFC') out += c;
    return out;
}

// Written RTF is a fixed point: the file a re-read of our file writes is our file, byte for
// byte (no second font-table row for the default font, nothing else added or lost).
TEST(RTFWriterTest, WrittenFilesAreAFixedPoint)
{
    // RTF files written again are the same file. HTML files (whose fonts name no character
    // set) written as RTF: the second write has the same font table (one row per font and
    // character set, the default font's in the character set of its text).
    const std::string data = std::string(OV_TEST_DATA) + "/";
    const char* names[] = {"rtf/lo_text.rtf", "rtf/pandoc_text.rtf", "rtf/corpus/accent.rtf",
                           "rtf/corpus/formatting.rtf", "rtf/corpus/heading.rtf", "rtf/corpus/list_complex.rtf",
                           "rtf/corpus/unicode.rtf", "rtf/corpus/table_nested.rtf", "rtf/lo_tables.rtf",
                           "rtf/corpus/footnote.rtf", "rtf/corpus/link.rtf", "rtf/pandoc_structure.rtf",
                           "rtf/lo_sections.rtf", "rtf/lo_fields.rtf", "rtf/probes/cjk_western_font.rtf",
                           "rtf/probes/mac_roman.rtf", "rtf/probes/field_instructions.rtf", "html/pandoc.html",
                           "html/libreoffice.html", "html/libreoffice-tables.html", "html/pandoc-caption.html",
                           "html/probe-structure.html", "html/charset-windows-1250.html"};
    for (const std::string name : names) {
        TWPRTFDataCollection first;
        TWPRTFDataBlock* block = nullptr;
        if (name.ends_with(".html")) {
            TWPHTMLReader reader(&first, first.Props());
            reader.SetOptions("HTML");
            TMemoryStream stream;
            const std::string html = ReadFile(data + name);
            stream.WriteBuffer(html.data(), int64_t(html.size()));
            stream.SetPosition(0);
            block = RunReader(first, stream, reader, false);
        } else {
            block = ReadRtfInto(first, ReadFile(data + name));
        }
        ASSERT_NE(block, nullptr) << name;
        std::string once = WriteRtf(first, *block, 48);
        TWPRTFDataCollection second;
        TWPRTFDataBlock* again = ReadRtfInto(second, once);
        ASSERT_NE(again, nullptr) << name;
        std::string twice = WriteRtf(second, *again, 48);
        if (name.ends_with(".html")) {
            auto fontTable = [](const std::string& rtf) {
                const size_t from = rtf.find("{\\fonttbl");
                return from == std::string::npos ? std::string() : rtf.substr(from, rtf.find("{\\colortbl") - from);
            };
            once = fontTable(once);
            twice = fontTable(twice);
            EXPECT_FALSE(once.empty()) << name;
        }
        if (twice == once) continue;
        size_t at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
        ADD_FAILURE() << name << ": the second write differs at byte " << at << "\n  first:  "
                      << once.substr(at > 80 ? at - 80 : 0, 240) << "\n  second: " << twice.substr(at > 80 ? at - 80 : 0, 240);
    }
}

TEST(RTFWriterTest, FixturesWithTablesAndObjectsKeepTheirCharacters)
{
    // The writer does not write tables, fields, bookmarks, footnotes or pictures yet: cells come
    // out as paragraphs and objects are left out, but no character of the text is lost.
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    for (const char* name :
         {"corpus/bookmark", "corpus/footnote", "corpus/image", "corpus/link", "corpus/table_error_codes",
          "corpus/table_nested", "corpus/table_nested_malformed_itap", "corpus/table_simple"}) {
        const std::string source = ReadFile(dir + name + ".rtf");
        ASSERT_FALSE(source.empty()) << name;
        TWPRTFDataCollection first;
        TWPRTFDataBlock* block = ReadRtfInto(first, source);
        ASSERT_NE(block, nullptr) << name;
        const std::string rtf = WriteRtf(first, *block, 48);
        EXPECT_TRUE(Balanced(rtf)) << name;
        TWPRTFDataCollection second;
        TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
        ASSERT_NE(again, nullptr) << name;
        EXPECT_EQ(Utf16ToUtf8(Characters(*again)), Utf16ToUtf8(Characters(*block))) << name << "\n" << rtf;
    }
}

// Every name and text holds the marks RTF gives a meaning, Polish letters and a character
// beyond U+FFFF.
const std::string kHostile = "Zażółć \\ { } ; \" 😀";

// A character look; text in the default font has no font of its own, as the reader leaves it.
uint32_t Look(TWPRTFProps& props, std::initializer_list<std::pair<int32_t, int32_t>> values)
{
    TWPCharAttrRecord r;
    for (const auto& [id, value] : values) r.Set(id, uint16_t(value));
    return uint32_t(props.AttrCache().AddRecord(r));
}

TEST(RTFWriterTest, DocumentBuiltInCodeReadsBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    // Styles: a base, one on it with a next style, names full of marks.
    TWPRTFStyleElement* base = props.ParStyles().AddStyle("Bazowy " + kHostile, kUsedByAll);
    base->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
    base->TextStyle().SetAttr(WPAT::CharFontSize, 1200);
    TWPRTFStyleElement* heading = props.ParStyles().AddStyle("Nagłówek " + kHostile, kUsedByAll);
    heading->TextStyle().SetBaseStyle(&base->TextStyle());
    heading->TextStyle().SetAttr(WPAT::IndentLeft, 360);
    // A size of its own: the reader compares a run's size only with the style's own one.
    heading->TextStyle().SetAttr(WPAT::CharFontSize, 1400);
    heading->TextStyle().SetAttr(WPAT::CharStyleON, 1);
    heading->TextStyle().SetAttr(WPAT::CharStyleMask, 1);
    heading->SetNextStyleName(base->Name());
    const int32_t font = props.AddFontName("Czcionka " + kHostile);
    const int32_t red = props.AddRGB(200, 10, 20);
    const int32_t list = props.NumberStyles().FindOrAddNumberStyle(wp_1, u"(", 0, 0, false, 0, 360, "", u")");

    TParagraph* p1 = block->PeekFirstPar();
    p1->SetText(u"");
    p1->SetStyleID(heading->ID());
    p1->AppendText(Utf8ToUtf16("Tytuł " + kHostile), Look(props, {}));
    TParagraph* p2 = block->AppendPar(false);
    p2->SetStyleID(base->ID());
    p2->AppendText(u"zwykły ", Look(props, {}));
    p2->AppendText(u"gruby", Look(props, {{WPAT::CharStyleMask, 1}, {WPAT::CharStyleON, 1}}));
    p2->AppendText(u" kolor", Look(props, {{WPAT::CharColor, red}, {WPAT::CharFontSize, 1800}}));
    // The reader gives a font of the default character set the document's one, 0 here.
    p2->AppendText(u" font\t\ttab", Look(props, {{WPAT::CharFont, font}, {WPAT::CharCharset, 0}}));
    p2->AppendText(u" podwójne",
                   Look(props, {{WPAT::CharStyleMask, 4}, {WPAT::CharStyleON, 4}, {WPAT::UnderlineMode, 6}}));
    // Raised text is not lowered: the reader's "super" also switches subscript off.
    p2->AppendText(Utf8ToUtf16(" indeks ąę😀"), Look(props, {{WPAT::CharStyleMask, 48}, {WPAT::CharStyleON, 16}}));
    TParagraph* p3 = block->AppendPar(false);
    p3->SetAttr(WPAT::IndentLeft, 720);
    p3->SetAttr(WPAT::IndentFirst, -360);
    p3->SetAttr(WPAT::Alignment, 3);
    p3->SetAttr(WPAT::LineHeight, 150);
    p3->SetAttr(WPAT::NumberStyle, list);
    p3->SetAttr(WPAT::NumberLevel, 1);
    p3->AppendText(u"pierwszy punkt {}", Look(props, {}));
    TParagraph* p4 = block->AppendPar(false);
    p4->SetAttr(WPAT::IndentLeft, 720);
    p4->SetAttr(WPAT::IndentFirst, -360);
    p4->SetAttr(WPAT::NumberStyle, list);
    p4->SetAttr(WPAT::NumberLevel, 1);
    p4->AddTab(2880, tkRight, 0, 1);
    p4->AppendText(u"drugi\tz kropkami", Look(props, {}));
    TParagraph* p5 = block->AppendPar(false);
    p5->SetAttr(WPAT::BorderFlags, 15);
    for (const int32_t id : {WPAT::BorderWidthL, WPAT::BorderWidthT, WPAT::BorderWidthR, WPAT::BorderWidthB})
        p5->SetAttr(id, 20);
    p5->SetAttr(WPAT::SpaceBefore, 240);
    p5->SetName(kHostile);
    p5->AppendText(u"w ramce", Look(props, {}));
    doc.RTFVariables().SetText("Title", "Tytuł " + kHostile);
    doc.RTFVariables().SetText("Company", "Firma " + kHostile);
    doc.RTFVariables().SetText("Recenzent", kHostile);
    doc.RTFVariables().SetText("Właściwość " + kHostile, "Wartość " + kHostile);
    // A named header: its name and text.
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, "Nagłówek strony " + kHostile);
    ASSERT_NE(header, nullptr);
    header->GetFirstPar()->AppendText(Utf8ToUtf16("Stopka " + kHostile), Look(props, {}));

    const std::string firstDump = test::DumpBlock(*block, props);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(test::DumpBlock(*read, *again.Props()), firstDump) << rtf;
    EXPECT_EQ(test::DumpStyles(*again.Props()), test::DumpStyles(props)) << rtf;
    // The company of the information group is written and comes back.
    std::string company = "{\\company ";
    AppendRTFTextUtf8(company, "Firma " + kHostile);
    EXPECT_NE(rtf.find(company + "}"), std::string::npos) << rtf;
    ASSERT_NE(again.RTFVariables().Find("Company", false), nullptr);
    EXPECT_EQ(again.RTFVariables().Find("Company", false)->Text, "Firma " + kHostile);
    EXPECT_EQ(test::DumpDocumentComplete(again), test::DumpDocumentComplete(doc)) << rtf;
}

// Hundreds of fonts and colours, some font names equal but for their case and one face in two
// character sets: every run reads back with its face, character set and colour, and the font
// table has one row for each face and character set.
TEST(RTFWriterTest, ManyFontsAndColoursReadBackTheSame)
{
    std::string fonts =
        "{\\fonttbl{\\f0 Arial;}{\\f1 Twarz;}{\\f2 TWARZ;}{\\f3\\fcharset238 Duo;}{\\f4\\fcharset204 duo;}";
    std::string colours = "{\\colortbl;\\red1\\green2\\blue3;\\red1\\green2\\blue3;";
    std::string body;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        fonts += "{\\f" + std::to_string(i + 10) + " Kr\\'f3j " + n + ";}";
        colours += "\\red" + std::to_string(i % 256) + "\\green" + std::to_string(i / 256) + "\\blue7;";
        body += "\\pard\\plain\\f" + std::to_string(i + 10) + "\\cf" + std::to_string(i + 3) + " akapit " + n +
            "{\\f3 a}{\\f4\\cf1 b}{\\f1 c}{\\f2\\cf2 d}\\par\n";
    }
    const std::string source = "{\\rtf1\\ansi\\deff0" + fonts + "}" + colours + "}" + body + "}";
    ExpectRoundTrip(source, "many", Same::Complete);

    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, source);
    ASSERT_NE(block, nullptr);
    const std::string rtf = WriteRtf(doc, *block);
    const auto rows = [&rtf](const std::string& tail) {
        const std::regex row("\\{\\\\f[0-9]+\\\\fnil\\\\fcharset" + tail);
        return std::distance(std::sregex_iterator(rtf.begin(), rtf.end(), row), std::sregex_iterator());
    };
    EXPECT_EQ(rows("238 Duo;"), 1) << rtf;
    EXPECT_EQ(rows("204 Duo;"), 1) << rtf;
    EXPECT_EQ(rows("[0-9]+ (Twarz|TWARZ);"), 1) << rtf;
    EXPECT_EQ(rows("[0-9]+ Kr\\\\u243\\?j 299;"), 1) << rtf;
}

// A second document read into the same one finds its fonts and colours as a first one would.
TEST(RTFWriterTest, SecondDocumentReadIntoTheSameOneKeepsItsFontsAndColours)
{
    const auto document = [](int from) {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}";
        for (int i = 0; i < 50; ++i)
            rtf += "{\\f" + std::to_string(i + 1) + " Kr\\'f3j " + std::to_string(from + i) + ";}";
        rtf += "}{\\colortbl;";
        for (int i = 0; i < 50; ++i) rtf += "\\red" + std::to_string(from + i) + "\\green9\\blue9;";
        rtf += "}";
        for (int i = 0; i < 50; ++i)
            rtf += "\\pard\\plain\\f" + std::to_string(i + 1) + "\\cf" + std::to_string(i + 1) + " " +
                std::to_string(i) + "\\par\n";
        return rtf + "}";
    };
    TWPRTFDataCollection fresh;
    TWPRTFDataBlock* expected = ReadRtfInto(fresh, document(30));
    ASSERT_NE(expected, nullptr);
    TWPRTFDataCollection reused;
    ASSERT_NE(ReadRtfInto(reused, document(0)), nullptr);
    TWPRTFDataBlock* second = ReadRtfInto(reused, document(30));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(test::DumpBlock(*second, *reused.Props()), test::DumpBlock(*expected, *fresh.Props()));
    const std::string rtf = WriteRtf(reused, *second);
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(test::DumpBlock(*read, *again.Props()), test::DumpBlock(*expected, *fresh.Props())) << rtf;
}

// The output of a document read from RTF, written with save options and format options.
std::string Rewrite(const std::string& source, uint32_t saveOptions = 0, const std::string& options = "RTF")
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, source);
    EXPECT_NE(block, nullptr);
    return block != nullptr ? WriteRtf(doc, *block, saveOptions, options) : std::string();
}

TEST(RTFWriterTest, EscapesAndUnicode)
{
    struct Case {
        std::u16string text;
        bool name;
        std::string rtf;
    };
    const Case cases[] = {
        {u"a\\b{c}d", false, "a\\\\b\\{c\\}d"},
        {u"tab\tline\x01", false, "tab\\'09line\\'01"},
        {u"ż€", false, "\\u380?\\u8364?"},
        {u"é\u00A0", false, "\\u233?\\u160?"},
        // Above 32767 the number is negative; each half of a pair on its own.
        {u"\uFFFD😀", false, "\\u-3?\\u-10179?\\u-8704?"},
        {u"a;b", false, "a;b"},
        {u"a;b", true, "a\\u59?b"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendRTFText(out, c.text, c.name);
        EXPECT_EQ(out, c.rtf) << Utf16ToUtf8(c.text);
    }
}

// Bytes 0x80-0x9F of a Windows-1252 file (dashes, quotes, the ellipsis, the euro, as older
// writers leave them) are kept in the paragraph as those codes. The written file holds the
// characters they mean: read again, its text is the text LibreOffice reads from the source
// (expected/cp1252_bytes.txt); LibreOffice's reading of the written file itself is recorded by
// check-writer.sh in expected/writer-check.txt.
TEST(RTFWriterTest, WindowsCharactersAreWrittenAsWhatTheyMean)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    TWPRTFDataCollection first;
    TWPRTFDataBlock* block = ReadRtfInto(first, ReadFile(dir + "probes/cp1252_bytes.rtf"));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->PeekFirstPar(), nullptr);
    ASSERT_NE(block->PeekFirstPar()->Text().find(u'\x85'), std::u16string::npos) << "the byte is kept as its code";
    const std::string rtf = WriteRtf(first, *block, 48);
    KeepForCheck(rtf, *block);
    for (int32_t code = 0x80; code <= 0x9F; ++code)
        EXPECT_EQ(rtf.find("\\u" + std::to_string(code) + "?"), std::string::npos) << code << "\n" << rtf;
    EXPECT_NE(rtf.find("\\u8230?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\ldblquote"), std::string::npos) << rtf;

    TWPRTFDataCollection second;
    TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
    ASSERT_NE(again, nullptr);
    std::string text;
    for (TParagraph* p = again->PeekFirstPar(); p != nullptr; p = p->NextInTree())
        text += Utf16ToUtf8(p->Text()) + "\n";
    EXPECT_EQ(text, ReadFile(dir + "expected/cp1252_bytes.txt"));
}

// A byte that a code page other than Windows-1252 leaves without a character (0x88 and 0x98
// of Windows-1250, the default here) is no character 0x80-0x9F of the paragraph: those codes
// stand for the Windows-1252 characters, so the document would show, and the writer write, a
// character that the file does not hold ('\u02C6' for 0x88). It is read as U+FFFD, which is
// written and read back as itself; the defined bytes around it keep their characters.
TEST(RTFWriterTest, BytesWithoutACharacterReadBackAsTheSameText)
{
    struct Case {
        std::string rtf;
        std::u16string text;
    };
    const Case cases[] = {
        {std::string("\x00\x7e\x40\x88\xbb\x8c", 6), u"~@\uFFFD\u00BB\u015A"},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 a\\'88b\\'98c\\'8c\\par}", u"a\uFFFDb\uFFFDc\u015A"},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 a\\'81b\\'8d\\par}", u"a\u0081b\u008D"},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection first;
        TWPRTFDataBlock* block = ReadRtfInto(first, c.rtf);
        ASSERT_NE(block, nullptr) << c.rtf;
        ASSERT_NE(block->PeekFirstPar(), nullptr) << c.rtf;
        EXPECT_EQ(block->PeekFirstPar()->Text(), c.text) << c.rtf;
        const std::string rtf = WriteRtf(first, *block, 48);
        TWPRTFDataCollection second;
        TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
        ASSERT_NE(again, nullptr) << rtf;
        EXPECT_EQ(test::DumpBlock(*again, *second.Props()), test::DumpBlock(*block, *first.Props())) << c.rtf << "\n" << rtf;
    }
}

// Text read before the font table takes the document's code page (932, where "\\" and "~" are
// themselves); written without a font of its own it reads back in the default font, here Mac
// Japanese. The lower half of a double-byte page is ASCII there too: the same characters.
TEST(RTFWriterTest, AsciiTextReadsBackTheSameInADoubleByteDefaultFont)
{
    const std::string source = "{\\rtf1\\ansi\\ansicpg932\\deff0 a\\\\b~c{\\fonttbl{\\f0\\fcharset78 M;}}\\f0 d\\par}";
    TWPRTFDataCollection first;
    TWPRTFDataBlock* block = ReadRtfInto(first, source);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->PeekFirstPar(), nullptr);
    EXPECT_EQ(block->PeekFirstPar()->Text(), u"a\\b~cd");
    const std::string rtf = WriteRtf(first, *block, 48);
    TWPRTFDataCollection second;
    TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
    ASSERT_NE(again, nullptr) << rtf;
    EXPECT_EQ(test::DumpBlock(*again, *second.Props()), test::DumpBlock(*block, *first.Props())) << rtf;
}

// The list text group of a paragraph ends in a brace: the paragraph's own text follows it
// without a blank, which would be read back as a first character of the text.
TEST(RTFWriterTest, TextAfterAListTextStartsWithoutABlank)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/../fuzz/seeds/fuzz_rtf_writer/";
    const std::string sources[] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\pard\\plain{\\pntext\\f1 \\'b7\\tab}"
        "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb \\'b7}}\\fi-360\\li360 tekst\\par}}",
        ReadFile(dir + "list-text-then-text"),
    };
    for (const std::string& source : sources) {
        TWPRTFDataCollection first;
        TWPRTFDataBlock* block = ReadRtfInto(first, source);
        ASSERT_NE(block, nullptr);
        const std::string rtf = WriteRtf(first, *block, 48);
        EXPECT_EQ(rtf.find("\\tab} "), std::string::npos) << rtf;
        TWPRTFDataCollection second;
        TWPRTFDataBlock* again = ReadRtfInto(second, rtf);
        ASSERT_NE(again, nullptr) << rtf;
        // Codes 0x80-0x9F come back as the Windows-1252 characters they stand for.
        auto shown = [](const TWPRTFDataBlock& b) {
            std::u16string text;
            for (TParagraph* p = b.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
                for (char16_t c : p->Text()) text += c >= 0x80 && c <= 0x9F ? Windows1252ToUnicode(uint8_t(c)) : c;
                text += u'\n';
            }
            return Utf16ToUtf8(text);
        };
        EXPECT_EQ(shown(*again), shown(*block)) << rtf;
    }
}

// The font-table rows of written RTF by number, and every "\\fN" of the rest.
struct WrittenFonts {
    std::map<int32_t, std::string> Rows;
    std::vector<int32_t> Used;
    int32_t Deff = -1;
};

WrittenFonts FontsOf(const std::string& rtf)
{
    WrittenFonts out;
    const std::regex deff(R"(\\deff(\d+))"), row(R"(\{\\f(\d+)\\fnil\\fcharset\d+ ([^;]*);\})"),
        use(R"(\\f(\d+)(?![0-9a-z]))");
    std::smatch m;
    if (std::regex_search(rtf, m, deff)) out.Deff = std::stoi(m[1]);
    const size_t tableEnd = rtf.find("}}", rtf.find("{\\fonttbl"));
    const std::string table = rtf.substr(0, tableEnd + 2), rest = rtf.substr(tableEnd + 2);
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
        out.Rows[std::stoi((*it)[1])] = (*it)[2];
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), use); it != std::sregex_iterator(); ++it)
        out.Used.push_back(std::stoi((*it)[1]));
    return out;
}

// The font and size a run shows: its own, else the document's default, else the engine's.
std::pair<std::string, int32_t> ShownLook(TWPRTFDataCollection& doc, const TParagraph& par, int32_t position)
{
    TWPCharAttrRecord run;
    par.GetCharAttrRecordAt(position, run);
    const TWPCharAttrRecord& def = doc.DefaultAttr().Record;
    const int32_t font = run.Has(WPAT::CharFont) ? run.Value(WPAT::CharFont)
                         : def.Has(WPAT::CharFont) ? def.Value(WPAT::CharFont)
                                                   : -1;
    const int32_t size = run.Has(WPAT::CharFontSize) ? run.Value(WPAT::CharFontSize)
                         : def.Has(WPAT::CharFontSize) ? def.Value(WPAT::CharFontSize)
                                                       : 1100;
    return {font >= 0 ? doc.Props()->GetFontName(font) : std::string("Arial"), size};
}

TEST(RTFWriterTest, TextWithoutAFontOrSizeOfItsOwnNamesTheOnesShown)
{
    struct Case {
        const char* what;
        const char* font;  // the document's default font, none when empty
        int32_t size;      // its default size, none when 0
        std::string shownFont;
        int32_t shownSize;
    };
    const Case cases[] = {
        {"new document", "", 0, "Arial", 1100},
        {"defaults Courier New 10", "Courier New", 1000, "Courier New", 1000},
        {"default size 12 only", "", 1200, "Arial", 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWPRTFDataCollection doc;
        TWPRTFProps& props = *doc.Props();
        if (*c.font) doc.DefaultAttr().SetAttr(WPAT::CharFont, props.AddFontName(c.font));
        if (c.size > 0) doc.DefaultAttr().SetAttr(WPAT::CharFontSize, c.size);
        TWPRTFDataBlock* block = doc.BodyBlock();
        ASSERT_NE(block, nullptr);
        TParagraph* par = block->PeekFirstPar() != nullptr ? block->PeekFirstPar() : block->AppendPar(false);
        par->SetText(u"");
        par->AppendText(u"Zwykły tekst ", Look(props, {}));
        par->AppendText(u"Courier", Look(props, {{WPAT::CharFont, props.AddFontName("Courier New")}}));
        par->AppendText(u" 14", Look(props, {{WPAT::CharFontSize, 1400}}));
        par->AppendText(u" i znowu zwykły", Look(props, {}));
        const std::string rtf = WriteRtf(doc, *block, 48);
        KeepForCheck(rtf, *block, c.what);

        // Every font the file names is in its font table; "deff" names the font shown.
        const WrittenFonts fonts = FontsOf(rtf);
        ASSERT_TRUE(fonts.Rows.count(fonts.Deff)) << rtf;
        EXPECT_EQ(fonts.Rows.at(fonts.Deff), c.shownFont) << rtf;
        for (int32_t f : fonts.Used) EXPECT_TRUE(fonts.Rows.count(f)) << "\\f" << f << "\n" << rtf;
        // "plain" means 12 points elsewhere: any other size shown is said after it.
        const std::string plainSize = "\\plain\\fs" + std::to_string(c.shownSize / 50);
        EXPECT_EQ(rtf.find("\\plain") == rtf.find(plainSize), c.shownSize != 1200) << rtf;
        for (size_t at = rtf.find("\\plain"); at != std::string::npos; at = rtf.find("\\plain", at + 1))
            if (c.shownSize != 1200) { EXPECT_EQ(rtf.compare(at, 9, "\\plain\\fs"), 0) << at << "\n" << rtf; }

        // Read back, each run shows the font and size it showed, and a second round trip
        // changes nothing.
        TWPRTFDataCollection first;
        TWPRTFDataBlock* read = ReadRtfInto(first, rtf);
        ASSERT_NE(read, nullptr);
        TParagraph* again = read->PeekFirstPar();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Utf16ToUtf8(again->Text()), "Zwykły tekst Courier 14 i znowu zwykły");
        const std::pair<std::string, int32_t> plain{c.shownFont, c.shownSize};
        EXPECT_EQ(ShownLook(first, *again, 0), plain);
        EXPECT_EQ(ShownLook(first, *again, 13), (std::pair<std::string, int32_t>{"Courier New", c.shownSize}));
        EXPECT_EQ(ShownLook(first, *again, 21), (std::pair<std::string, int32_t>{c.shownFont, 1400}));
        EXPECT_EQ(ShownLook(first, *again, 25), plain);
        EXPECT_EQ(ShownLook(first, *again, 24), ShownLook(doc, *par, 24));
        // The document's default font comes back as it was, none where there was none.
        EXPECT_EQ(first.DefaultAttr().Record.Has(WPAT::CharFont), *c.font != 0);
        TWPRTFDataCollection second;
        ASSERT_NE(ReadRtfInto(second, WriteRtf(first, *read, 48)), nullptr);
        EXPECT_EQ(test::DumpDocumentComplete(second), test::DumpDocumentComplete(first));
    }
}

TEST(RTFWriterTest, AnotherProgramShowsANewDocumentsTextInTheFontAndSizeShownHere)
{
    // LibreOffice's reading of what the writer wrote for a new document (Arial 11 here), made by
    // tests/data/rtf/default_font/make_default_font.sh: each run's font and size as it shows them.
    const std::string folder = std::string(OV_TEST_DATA) + "/rtf/default_font/";
    const std::string rtf = ReadFile(folder + "new_document.rtf");
    const std::string attrs = ReadFile(folder + "new_document.lo.attr");
    ASSERT_FALSE(rtf.empty());
    ASSERT_FALSE(attrs.empty());
    const WrittenFonts fonts = FontsOf(rtf);
    ASSERT_TRUE(fonts.Rows.count(fonts.Deff)) << rtf;
    for (int32_t f : fonts.Used) EXPECT_TRUE(fonts.Rows.count(f)) << "\\f" << f;

    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, rtf);
    ASSERT_NE(block, nullptr);
    TParagraph* par = block->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    const std::string text = Utf16ToUtf8(par->Text());
    const std::regex run(R"re(^R .* font="([^"]*)" size=(\d+) .*"(.*)"$)re");
    int32_t runs = 0;
    std::istringstream lines(attrs);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, run)) continue;
        ++runs;
        const size_t at = text.find(m[3].str());
        ASSERT_NE(at, std::string::npos) << line;
        // The position in UTF-16 units of the run's last character. (A blank that starts a run
        // after a control word is read with the run before it here: the letters are compared.)
        const int32_t position = int32_t(Utf8ToUtf16(text.substr(0, at + m[3].length())).size()) - 1;
        const std::pair<std::string, int32_t> other{m[1].str(), std::stoi(m[2].str())};
        EXPECT_EQ(ShownLook(doc, *par, position), other) << line;
    }
    EXPECT_EQ(runs, 4) << attrs;
}

TEST(RTFWriterTest, EnvelopeAndSaveOptions)
{
    const std::string source = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                               "\\pard\\f0\\fs24 Za\\u380?\\cf1 x\\par}";
    const std::string full = Rewrite(source);
    EXPECT_EQ(full.rfind("{\\rtf1\\ansi\\deff0{\\*\\wpnodeff}\\uc1\\ansicpg1252\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}", 0), 0u)
        << full;
    EXPECT_TRUE(Balanced(full)) << full;
    EXPECT_EQ(full.substr(full.size() - 2), "}}") << full;
    EXPECT_NE(full.find("\\paperw12240\\paperh15840"), std::string::npos) << full;
    EXPECT_NE(full.find("Za\\u380?"), std::string::npos) << full;
    struct Case {
        uint32_t options;
        std::string absent;
    };
    const Case cases[] = {
        {TWPRTFWriter::kUnicodeOnly, "\\ansicpg"},    {TWPRTFWriter::kNoFontTable, "{\\fonttbl"},
        {TWPRTFWriter::kNoColorTable, "{\\colortbl"}, {TWPRTFWriter::kNoPageSetup, "\\paperw"},
        {TWPRTFWriter::kNoCharFormat, "\\fs"},        {TWPRTFWriter::kNoEnvelope, "{\\rtf1"},
    };
    for (const Case& c : cases) {
        const std::string rtf = Rewrite(source, c.options);
        EXPECT_EQ(rtf.find(c.absent), std::string::npos) << c.options << "\n" << rtf;
        EXPECT_NE(rtf.find("Za\\u380?"), std::string::npos) << c.options << "\n" << rtf;
    }
    // A fragment: no envelope, and a single brace closes the text group.
    const std::string fragment = Rewrite(source, TWPRTFWriter::kNoEnvelope);
    EXPECT_EQ(fragment.rfind("{\\fonttbl", 0), 0u) << fragment;
    EXPECT_TRUE(Balanced(fragment)) << fragment;
    EXPECT_NE(fragment.substr(fragment.size() - 2), "}}") << fragment;
}

TEST(RTFWriterTest, CharacterFormattingIsTheDifference)
{
    struct Case {
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"a{\\b bold}c", "\\b bold"},
        {"a{\\b bold}c", "\\plain\\f0 c"},
        {"\\fs28 fourteen", "\\fs28 fourteen"},
        {"{\\expndtw-10 x}", "\\expnd-2\\expndtw-10 x"},
        {"{\\dn6 x}", "\\dn6 x"},
        {"a{\\uldb u}", "\\ul\\uldb u"},
        {"a{\\strike s}", "\\strike1 s"},
        {"a{\\super s}", "\\super s"},
        // A raised or lowered run ends with its own word before "\\plain": other readers break
        // the paragraph there otherwise.
        {"x{\\super 2} i H{\\sub 2}O", "\\super 2\\nosupersub\\plain\\f0  i H\\sub 2\\nosupersub\\plain\\f0 O"},
        {"x{\\super 2}\\par b", "\\super 2\\nosupersub\\plain\\f0\\par"},
        {"a{\\scaps s}", "\\scaps1 s"},
        {"\\{x\\}", "\\{x\\}"},
    };
    for (const Case& c : cases) {
        const std::string rtf =
            Rewrite("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 " + c.body + "\\par}");
        EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.body << "\n" << rtf;
    }
    // A character background goes out as "cb" and as "chcbpat", which other programs read, with
    // the same colour.
    const std::string shaded = Rewrite("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;}"
                                       "\\pard\\plain\\f0\\fs24 a{\\cb1 b}c\\par}");
    EXPECT_TRUE(std::regex_search(shaded, std::regex(R"(\\cb([1-9][0-9]*)\\chcbpat\1 b)"))) << shaded;
    // A bit the look switches off explicitly is written as off; one it does not name is taken
    // back by "\\plain".
    const std::string off = Rewrite("{\\rtf1\\ansi\\pard a{\\b b\\b0 c}\\par}");
    EXPECT_NE(off.find("\\b b\\b0 c"), std::string::npos) << off;
    // Without character formatting the text alone.
    const std::string bare = Rewrite("{\\rtf1\\ansi\\pard a{\\b b}c\\par}", TWPRTFWriter::kNoCharFormat);
    EXPECT_EQ(bare.find("\\b "), std::string::npos) << bare;
    EXPECT_NE(bare.find("abc"), std::string::npos) << bare;
}

TEST(RTFWriterTest, ParagraphPropertiesAreCompared)
{
    // The same indents twice: the second paragraph writes none.
    std::string rtf = Rewrite("{\\rtf1\\ansi\\pard\\li720\\fi-360 a\\par\\li720\\fi-360 b\\par}");
    const size_t b = rtf.find("b\\par");
    ASSERT_NE(b, std::string::npos) << rtf;
    const size_t a = rtf.find("a\\par");
    EXPECT_EQ(rtf.substr(a, b - a).find("\\li"), std::string::npos) << rtf;
    // An indent that goes away starts the paragraph with "\\pard".
    rtf = Rewrite("{\\rtf1\\ansi\\pard\\li720 a\\par\\pard b\\par}");
    EXPECT_NE(rtf.find("\\par\r\n\\pard"), std::string::npos) << rtf;
    struct Case {
        std::string words;
        std::string expected;
    };
    const Case cases[] = {
        {"\\sl360\\slmult1", "\\sl360\\slmult1"},
        {"\\sl-400\\slmult0", "\\sl-400"},
        {"\\qc", "\\qc"},
        {"\\qj", "\\qj"},
        {"\\tqr\\tldot\\tx2880", "\\tqr\\tldot\\tx2880"},
        {"\\keepn", "\\keepn"},
        {"\\box\\brdrs\\brdrw15", "\\box\\brdrs\\brdrw15"},
        {"\\box\\brdrhair\\brdrw1\\brsp57", "\\box\\brdrhair\\brdrw1\\brsp57"},
        {"\\brdrb\\brdrdb\\brdrw10", "\\brdrb\\brdrdb\\brdrw10"},
        {"\\shading2000", "\\shading2000"},
    };
    for (const Case& c : cases) {
        const std::string source = "{\\rtf1\\ansi\\pard" + c.words + " x\\par}";
        rtf = Rewrite(source);
        EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.words << "\n" << rtf;
        ExpectRoundTrip(source, c.words, Same::Complete);
    }
}

// The colour words of a row of a written colour table ("" without such a row).
std::string ColourTableRow(const std::string& rtf, int32_t row)
{
    const size_t start = rtf.find("{\\colortbl");
    if (start == std::string::npos) return "";
    size_t at = start + 10;
    for (int32_t i = 0; i < row; ++i) {
        at = rtf.find(';', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    const size_t end = rtf.find(';', at);
    return end == std::string::npos ? "" : rtf.substr(at, end - at);
}

TEST(RTFWriterTest, ShadedParagraphNamesItsGreyForOtherReaders)
{
    // Other readers paint a paragraph's pattern background and no shading percentage: a
    // paragraph shaded without colours of its own also names the grey it shows here, which our
    // reader passes over. The paragraph after it starts afresh, without that grey.
    struct Case {
        std::string name, words, grey;
    };
    const Case cases[] = {
        {"shading 20", "\\shading2000", "\\red204\\green204\\blue204"},
        {"shading 40 with a pattern", "\\shading4000\\bgdkhor", "\\red153\\green153\\blue153"},
        {"shading with a background", "\\shading2000\\cbpat1", ""},
        {"no shading", "\\shading0", ""},
    };
    for (const Case& c : cases) {
        const std::string source =
            "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\\pard" + c.words + " x\\par\\pard y\\par}";
        const std::string rtf = Rewrite(source, 48);
        const std::string mark = "{\\*\\wpshdblend}\\cbpat";
        const size_t at = rtf.find(mark);
        if (c.grey.empty()) {
            EXPECT_EQ(at, std::string::npos) << c.name << "\n" << rtf;
        } else {
            ASSERT_NE(at, std::string::npos) << c.name << "\n" << rtf;
            int32_t row = -1;
            std::from_chars(rtf.data() + at + mark.size(), rtf.data() + rtf.size(), row);
            EXPECT_EQ(ColourTableRow(rtf, row), c.grey) << c.name << "\n" << rtf;
            const size_t x = rtf.find("x\\par"), y = rtf.find("y\\par");
            ASSERT_LT(x, y) << rtf;
            EXPECT_NE(rtf.substr(x, y - x).find("\\pard"), std::string::npos) << c.name << "\n" << rtf;
        }
        ExpectRoundTrip(source, c.name, Same::Complete);
    }
}

TEST(RTFWriterTest, StyleSheetNumbersAndLinks)
{
    const std::string source =
        "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s5\\b\\sbasedon0\\snext6 Head;}{\\s6\\sbasedon0 Body;}"
        "{\\s7\\sbasedon9 Orphan;}}\\pard\\s5 h\\par\\pard\\s7 o\\par}";
    // Only used styles and what they link to are written, numbered from 1.
    const std::string used = Rewrite(source);
    EXPECT_NE(used.find("\\b\\sbasedon"), std::string::npos) << used;
    EXPECT_NE(used.find("\\snext"), std::string::npos) << used;
    EXPECT_NE(used.find(" Head;}"), std::string::npos) << used;
    EXPECT_NE(used.find(" Body;}"), std::string::npos) << used;
    EXPECT_NE(used.find("\\plain\\s"), std::string::npos) << used;
    // No style references at all.
    const std::string none = Rewrite(source, TWPRTFWriter::kNoStyleRefs);
    EXPECT_EQ(none.find("{\\stylesheet"), std::string::npos) << none;
    EXPECT_EQ(none.find("\\s1"), std::string::npos) << none;
}

// A numbering style as our reader makes it from a list table level.
TWPRTFNumberingStyle* AddListLevel(TWPRTFNumberStyleCollection& numbers, int32_t group, int32_t level,
                                   std::initializer_list<std::pair<int32_t, int32_t>> values, std::u16string text)
{
    auto* n = group != 0 ? numbers.GetOrAddOutline(group, level)
                         : static_cast<TWPRTFNumberingStyle*>(numbers.AddStyle("", kUsedByAll));
    for (const auto& [id, value] : values) n->TextStyle().SetAttr(id, value);
    n->TextStyle().SetStringAttr(WPAT::NumberTEXT, text);
    if (group != 0) {
        n->TextStyle().SetAttr(WPAT::NumberLevel, level);
        n->Group = group;
        n->LevelInGroup = level;
    }
    n->SetName("Outline_" + std::to_string(level));
    return n;
}

int32_t NextGroup(TWPRTFNumberStyleCollection& numbers)
{
    int32_t group = 0;
    for (int32_t i = 0; i < numbers.Count(); ++i) group = std::max(group, numbers.Item(i)->Group);
    return group + 1;
}

TEST(RTFWriterTest, ListTableIdsAndReferences)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard a\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFNumberStyleCollection& numbers = doc.Props()->NumberStyles();
    const int32_t group = NextGroup(numbers);
    TWPRTFNumberingStyle* outline =
        AddListLevel(numbers, group, 1, {{WPAT::NumberMode, 1}}, std::u16string(u"\x01.", 2));
    AddListLevel(numbers, group, 2,
                 {{WPAT::NumberMode, 5},
                  {WPAT::Number_STARTAT, 3},
                  {WPAT::Number_SPACE, 360},
                  {WPAT::Number_ALIGN, 2},
                  {WPAT::NumberFLAGS, 16 + 2}},
                 std::u16string(u"\x01.\x02)", 4));
    TWPRTFNumberingStyle* simple = AddListLevel(numbers, 0, 1, {{WPAT::NumberMode, 24}}, u"\u2022");
    TWPRTFNumberingStyle* empty = AddListLevel(numbers, 0, 1, {}, u"");
    const int32_t old = numbers.FindOrAddNumberStyle(wp_a, u"(", 0, 0, true, 12, 500, "Symbol", u")");
    TParagraph* p = block->PeekFirstPar();
    p->SetAttr(WPAT::NumberStyle, outline->ID());
    p->SetAttr(WPAT::NumberLevel, 2);
    for (const int32_t number : {simple->ID(), empty->ID(), old}) {
        TParagraph* q = block->AppendPar(true);
        q->SetAttr(WPAT::NumberStyle, number);
        q->AppendText(u"b", 0);
    }
    const std::string rtf = WriteRtf(doc, *block);
    // The outline group first, then the simple lists in the order of the numbering styles; the
    // numbering with a text before and after the number as an old-style group in the text too,
    // its list level marked as made from one. Every level states its start.
    const char* const expected[] = {
        "{\\list\\listtemplateid1\r\n{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow2{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'"
        "01;}}",
        "{\\listlevel\\levelnfc4\\leveljc2\\levelstartat3\\levelspace360\\levelfollow1\\levelprev1"
        "{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}}",
        "\\listid1}",
        "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc23\\levelstartat1\\levelfollow2{\\leveltext\\'01\\u8226?;}{"
        "\\levelnumbers;}}"
        "\\listid2}",
        "{\\list\\listtemplateid3\\listsimple{\\listlevel\\levelnfc255\\levelstartat1\\levelfollow2{\\leveltext\\'00;}{\\levelnumbers;"
        "}}\\listid3}",
        "{\\listoverride\\listid3\\listoverridecount0\\ls3}",
        "\\ls1\\ilvl1",
        "\\ls2",
        "{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1\\pnf",
        "\\pnfs24\\pnprev\\pnhang\\pnindent500{\\pntxtb (}{\\pntxta )}}\\ls4",
        "{\\list\\listtemplateid4\\listsimple{"
        "\\listlevel\\levelnfc4\\levelstartat1\\levelindent500\\levelfollow2\\levelprev1"
        "\\levelold1{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}",
    };
    for (const char* piece : expected) EXPECT_NE(rtf.find(piece), std::string::npos) << piece << "\n" << rtf;
    EXPECT_EQ(rtf.find("\\listid5"), std::string::npos) << rtf;
    EXPECT_EQ(WriteRtf(doc, *block, TWPRTFWriter::kNoLists).find("listtable"), std::string::npos);
    EXPECT_EQ(WriteRtf(doc, *block, 0, "RTF-nonumberprops").find("\\ls"), std::string::npos);
    // Old-style numbering only: no list table, every list as a group in the text.
    const std::string oldStyle = WriteRtf(doc, *block, TWPRTFWriter::kOldNumbering);
    EXPECT_EQ(oldStyle.find("listtable"), std::string::npos) << oldStyle;
    EXPECT_NE(oldStyle.find("{\\*\\pn\\pnlvlbody\\pndec"), std::string::npos) << oldStyle;
}

// A list read from a list table, then numberings as the bullets dialog makes them: text before
// and after the number, a bullet in a font of its own. Each paragraph with the numbering text
// another program must show in front of it ("" for none).
struct ListedParagraph {
    const char* text;
    const char* number;
};
const ListedParagraph kListedParagraphs[] = {
    {"Jabłka", "1."}, {"Gruszki", "2."}, {"Pierwszy", "1.)"},   {"Drugi", "2.)"},
    {"Trzeci", "1:"}, {"Koniec", "ż"},   {"Zwykły akapit", ""},
};

std::string WriteListedParagraphs(TWPRTFDataCollection& doc)
{
    TWPRTFDataBlock* block = ReadRtfInto(
        doc,
        "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable"
        "{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard\\ls1\\ilvl0\\fi-360\\li720 Jab\\u322?ka\\par "
        "Gruszki\\par\\pard Pierwszy\\par Drugi\\par Trzeci\\par Koniec\\par Zwyk\\u322?y akapit\\par}");
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return "";
    TWPRTFNumberStyleCollection& numbers = doc.Props()->NumberStyles();
    const int32_t parenthesis = numbers.FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".)");
    const int32_t colon = numbers.FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u":");
    const int32_t bullet = numbers.FindOrAddNumberStyle(wp_bullet, u"ż", 0, 0, false, 0, 360, "Wingdings", u"");
    const int32_t own[] = {0, 0, parenthesis, parenthesis, colon, bullet, 0};
    size_t i = 0;
    for (TParagraph* p = block->PeekFirstPar(); p != nullptr && i < std::size(own); p = p->NextInTree(), ++i)
        if (own[i] != 0) p->SetAttr(WPAT::NumberStyle, own[i]);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    return rtf;
}

// The level text of the list each listed paragraph references, "" for none: the reference
// last written before the paragraph's text, through the override to its list.
std::map<std::string, std::string> ReferencedLevelTexts(const std::string& rtf)
{
    auto numberAfter = [&](size_t at) { return std::atoi(rtf.c_str() + at); };
    std::map<int32_t, std::string> levelText;  // by list id
    for (size_t at = rtf.find("{\\list\\listtemplateid"); at != std::string::npos;
         at = rtf.find("{\\list\\listtemplateid", at + 1)) {
        const size_t text = rtf.find("{\\leveltext", at);
        const size_t end = rtf.find(";}", text);
        const size_t id = rtf.find("\\listid", text);
        levelText[numberAfter(id + 7)] = rtf.substr(text + 11, end - text - 11);
    }
    std::map<std::string, std::string> out;
    const size_t body = rtf.find("\\pard");
    for (const ListedParagraph& p : kListedParagraphs) {
        std::string escaped;
        AppendRTFTextUtf8(escaped, p.text);
        const size_t at = rtf.find(escaped, body);
        const size_t ls = at == std::string::npos ? std::string::npos : rtf.rfind("\\ls", at);
        const size_t previous = rtf.rfind("\\par", at);
        const bool own = ls != std::string::npos && ls > body && (previous == std::string::npos || ls > previous);
        // The override k names the list k (the writer numbers them alike).
        out[p.text] = own ? levelText[numberAfter(ls + 3)] : std::string(at == std::string::npos ? "missing" : "");
    }
    return out;
}

TEST(RTFWriterTest, EveryNumberingHasAListTableEntryOtherProgramsRead)
{
    TWPRTFDataCollection doc;
    const std::string rtf = WriteListedParagraphs(doc);
    // Level texts: the length, the number as its level's placeholder, the text around it.
    const std::map<std::string, std::string> expected = {
        {"Pierwszy", "\\'03\\'00.)"}, {"Drugi", "\\'03\\'00.)"}, {"Trzeci", "\\'02\\'00:"},
        {"Koniec", "\\'01\\u380?"},   {"Jabłka", "\\'02\\'00."},    {"Gruszki", "\\'02\\'00."},
        {"Zwykły akapit", ""},
    };
    EXPECT_EQ(ReferencedLevelTexts(rtf), expected) << rtf;
    // The bullet is a bullet in its own font; every list level made from a text-around-number
    // numbering is marked as made from an old-style group, which the text still holds.
    EXPECT_NE(
        rtf.find(
            "\\levelnfc23\\levelstartat1\\levelindent360\\levelold1{\\leveltext\\'01\\u380?;}{\\levelnumbers;}\\f"),
        std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\*\\pn\\pnlvlbody\\pnlvlblt\\pnstart1\\pnf"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\pntext 1:\\tab}"), std::string::npos) << rtf;
    // Our reader reads it back to the same document, numbering styles included.
    TWPRTFDataCollection again;
    TWPRTFDataBlock* block = ReadRtfInto(again, rtf);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(test::DumpDocumentComplete(again), test::DumpDocumentComplete(doc)) << rtf;
    // Only the old form asked for: no list table, the old-style groups alone.
    const std::string old = WriteRtf(doc, *doc.Blocks().front(), 48 | TWPRTFWriter::kOldNumbering);
    EXPECT_EQ(old.find("listtable"), std::string::npos) << old;
    EXPECT_EQ(old.find("\\ls"), std::string::npos) << old;
}

TEST(RTFWriterTest, AnotherProgramShowsTheNumberingTextsSet)
{
    // LibreOffice's reading of what the writer writes, made by tests/data/rtf/lists/make_lists.sh:
    // the committed file is today's output, so its reading is today's.
    const std::string folder = std::string(OV_TEST_DATA) + "/rtf/lists/";
    TWPRTFDataCollection doc;
    EXPECT_EQ(WriteListedParagraphs(doc), ReadFile(folder + "numbering.rtf"))
        << "the writer's output changed: run make_lists.sh and look at its result";
    const std::string text = ReadFile(folder + "numbering.lo.txt");
    for (const ListedParagraph& p : kListedParagraphs) {
        // Its plain text shows every bullet as the same dot; the bullet's own character is
        // in the list LibreOffice made, numbering.lo-bullets.txt.
        const std::string want = std::string(p.number) == "ż" ? "•" : p.number;
        const std::string line = (want.empty() ? "" : "    " + want + " ") + p.text + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << p.text << "\n" << text;
    }
    EXPECT_EQ(ReadFile(folder + "numbering.lo-bullets.txt"), "ż\n");
}

// A list on the third level of an outline (I., A., 1.) at the end of a document, as the
// numbering button makes it. Every item names its list and level itself, so that a reader that
// takes a paragraph's list from its own words (and not from the one before) numbers it as we do;
// and as another reader loses the level of a document's last paragraph, the list is written with
// its third level as the file's first (the levels above it after the others). Our reader puts
// the levels back: the document reads back as it was. A third level whose number shows the
// first level's cannot be read alone, and is written as it is.
// LibreOffice's reading of it is in tests/data/rtf/expected/writer-check-built.txt and
// writer-check-list-end.txt.
TEST(RTFWriterTest, EveryListParagraphNamesItsListAndLevel)
{
    const std::string items[] = {"pierwszy", "drugi", "trzeci"};
    struct Case {
        size_t count;
        std::u16string thirdText;  // the third level's number text (empty: none of its own)
        const char* fileLevel;
        const char* what;
    };
    const Case cases[] = {
        {3, u"", "\\ilvl0", ""},
        {1, u"", "\\ilvl0", "one_item"},
        {3, u"\x03)", "\\ilvl0", "own_text"},
        {3, u"\x01.\x03.", "\\ilvl2", "names_the_first_level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWPRTFDataCollection doc;
        std::string source = "{\\rtf1\\ansi\\pard Wst\\u281?p";
        for (size_t i = 0; i < c.count; ++i) source += "\\par " + items[i];
        TWPRTFDataBlock* block = ReadRtfInto(doc, source + "}");
        ASSERT_NE(block, nullptr);
        TWPRTFNumberStyleCollection& numbers = doc.Props()->NumberStyles();
        const TWPNumberStyle kinds[] = {wp_lg_i, wp_lg_a, wp_1};
        TWPRTFNumberingStyle* third = nullptr;
        for (int32_t level = 1; level <= 3; ++level) {
            TWPRTFNumberingStyle* style = numbers.GetOrAddOutline(1, level);
            ASSERT_NE(style, nullptr);
            style->SetStyle(kinds[level - 1]);
            style->SetTextA(u".");
            style->SetIndent(level * 360);
            third = style;
        }
        if (!c.thirdText.empty()) third->TextStyle().SetStringAttr(WPAT::NumberTEXT, c.thirdText);
        for (TParagraph* p = block->PeekFirstPar()->NextInTree(); p != nullptr; p = p->NextInTree()) {
            p->SetAttr(WPAT::NumberStyle, third->Number());
            p->SetAttr(WPAT::NumberLevel, 3);
        }
        const std::string rtf = WriteRtf(doc, *block, 48);
        KeepForCheck(rtf, *block, c.what);
        const size_t body = rtf.find("Wst");
        ASSERT_NE(body, std::string::npos) << rtf;
        for (size_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(items[i]);
            const size_t at = rtf.find(items[i], body);
            ASSERT_NE(at, std::string::npos) << rtf;
            const std::string own = rtf.substr(rtf.rfind("\\par", at), at - rtf.rfind("\\par", at));
            EXPECT_NE(own.find(std::string("\\ls1") + c.fileLevel), std::string::npos) << own;
        }
        // The file's level the items name is the arabic number's.
        const size_t list = rtf.find("{\\list\\");
        ASSERT_NE(list, std::string::npos) << rtf;
        const size_t firstLevel = rtf.find("\\levelnfc", list);
        ASSERT_NE(firstLevel, std::string::npos) << rtf;
        EXPECT_EQ(rtf.compare(firstLevel, 11, "\\levelnfc0\\") == 0, std::string(c.fileLevel) == "\\ilvl0") << rtf;
        // Read back, the items are one list on the third level, after a paragraph outside it;
        // the document read, written and read again is the same, its numberings included.
        TWPRTFDataCollection again;
        TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
        ASSERT_NE(read, nullptr);
        ExpectRoundTrip(rtf, *c.what == '\0' ? "read_back" : std::string(c.what) + "_read_back", Same::Complete);
        TParagraph* p = read->PeekFirstPar();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->HasOwnAttr(WPAT::NumberStyle));
        const int32_t listStyle = p->NextInTree() != nullptr ? p->NextInTree()->GetOwnAttrDef(WPAT::NumberStyle, 0) : 0;
        EXPECT_NE(listStyle, 0);
        size_t count = 0;
        for (p = p->NextInTree(); p != nullptr; p = p->NextInTree(), ++count) {
            EXPECT_EQ(p->GetOwnAttrDef(WPAT::NumberStyle, 0), listStyle);
            EXPECT_EQ(p->GetOwnAttrDef(WPAT::NumberLevel, 0), 3);
        }
        EXPECT_EQ(count, c.count);
    }
}

// A numbered list that ends the document on a lower level ("1. 2. a)"), as the numbering button
// and Tab make it: used from its first level, it is written as it is, and the last item names
// its own level, which our reader reads back. LibreOffice takes no level from a document's last
// paragraph and shows "3." (the check script keeps its reading; the README says so): only a
// paragraph style the document lacks would carry the level there.
TEST(RTFWriterTest, AListEndingTheDocumentOnALowerLevelNamesThatLevel)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard Wst\\u281?p\\par pierwszy\\par drugi\\par podpunkt}");
    ASSERT_NE(block, nullptr);
    TWPRTFNumberStyleCollection& numbers = doc.Props()->NumberStyles();
    TWPRTFNumberingStyle* first = numbers.GetOrAddOutline(1, 1);
    TWPRTFNumberingStyle* second = numbers.GetOrAddOutline(1, 2);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    first->SetStyle(wp_1);
    first->SetTextA(u".");
    first->SetIndent(360);
    second->SetStyle(wp_a);
    second->SetTextA(u")");
    second->SetIndent(720);
    int32_t level = 1;
    for (TParagraph* p = block->PeekFirstPar()->NextInTree(); p != nullptr; p = p->NextInTree()) {
        if (p->NextInTree() == nullptr) level = 2;
        p->SetAttr(WPAT::NumberStyle, (level == 1 ? first : second)->Number());
        p->SetAttr(WPAT::NumberLevel, level);
    }
    const std::string rtf = WriteRtf(doc, *block, 48);
    if (const char* dir = std::getenv("OV_RTF_CHECK_DIR"); dir != nullptr && *dir != '\0') {
        const std::filesystem::path folder = std::filesystem::path(dir) / "list-ends";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "lower-level-end.rtf", std::ios::binary) << rtf;
    }
    EXPECT_EQ(rtf.find("wplistshift"), std::string::npos) << rtf;
    const size_t last = rtf.find("podpunkt");
    ASSERT_NE(last, std::string::npos) << rtf;
    const size_t start = rtf.rfind("\\par", last);
    EXPECT_NE(rtf.substr(start, last - start).find("\\ls1\\ilvl1"), std::string::npos) << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    std::vector<int32_t> levels;
    for (TParagraph* p = read->PeekFirstPar()->NextInTree(); p != nullptr; p = p->NextInTree())
        levels.push_back(p->GetOwnAttrDef(WPAT::NumberLevel, 0));
    EXPECT_EQ(levels, (std::vector<int32_t> {1, 1, 2}));
}

TEST(RTFWriterTest, StylesNameOldStyleNumberingsThroughTheListTable)
{
    // Text inside an old-style numbering group of a style entry would become part of the
    // style's name: a style names such a numbering through the list table.
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    const int32_t old = props.NumberStyles().FindOrAddNumberStyle(wp_lg_i, u"", 0, 0, false, 0, 500, "", u")");
    TWPRTFStyleElement* style = props.ParStyles().AddStyle("Lista " + kHostile, kUsedByAll);
    style->TextStyle().SetAttr(WPAT::NumberStyle, old);
    block->PeekFirstPar()->SetStyleID(style->ID());
    TParagraph* own = block->AppendPar(false);
    own->SetStyleID(0);
    own->SetAttr(WPAT::NumberStyle, old);
    const std::string rtf = WriteRtf(doc, *block, 48);
    const size_t sheet = rtf.find("{\\stylesheet");
    const size_t text = rtf.find("\\pard");
    ASSERT_NE(sheet, std::string::npos) << rtf;
    EXPECT_EQ(rtf.substr(sheet, text - sheet).find("\\pn"), std::string::npos) << rtf;
    EXPECT_NE(rtf.substr(sheet, text - sheet).find("\\ls1"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\pn\\pnlvlbody\\pnucrm", text), std::string::npos) << rtf;
    TWPRTFDataCollection again;
    ASSERT_NE(ReadRtfInto(again, rtf), nullptr);
    EXPECT_NE(again.Props()->ParStyles().FindStyleByName("Lista " + kHostile), nullptr) << rtf;
}

TEST(RTFWriterTest, NumberingReadsBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    // In the order our reader makes them: the lists the style sheet names, the section's
    // outline numbering, then the lists as the text names them.
    const std::u16string hostile = Utf8ToUtf16(kHostile);
    const int32_t group = NextGroup(numbers);
    const int32_t red = props.AddRGB(200, 10, 20);
    TWPRTFNumberingStyle* outline =
        AddListLevel(numbers, group, 1, {{WPAT::NumberMode, 2}, {WPAT::Number_STARTAT, 4}, {WPAT::IndentLeft, 0}},
                     std::u16string(u"\x01.", 2));
    AddListLevel(numbers, group, 2,
                 {{WPAT::NumberMode, 24},
                  {WPAT::Number_SPACE, 360},
                  {WPAT::NumberFLAGS, 8},
                  {WPAT::IndentLeft, 720},
                  {WPAT::IndentFirst, -360},
                  {WPAT::CharFontSize, 1400},
                  {WPAT::CharColor, red}},
                 hostile);
    AddListLevel(numbers, group, 3, {{WPAT::NumberMode, 5}, {WPAT::NumberFLAGS, 64 + 32 + 4 + 1}},
                 std::u16string(u"\x01.\x02.\x03", 5) + hostile);
    // A circle, which has no list level format of its own.
    AddListLevel(numbers, group, 4, {{WPAT::NumberMode, NumberModeOfStyle(wp_circle)}}, u"o");
    for (int32_t level = 1; level <= 2; ++level) {
        auto* n = static_cast<TWPRTFNumberingStyle*>(numbers.AddStyle("pnlvl" + std::to_string(level), kUsedByAll));
        n->SetStyle(level == 1 ? wp_lg_i : wp_1);
        n->SetIndent(720);
        // Texts around the section's outline numbers.
        if (level == 2) {
            n->SetTextB(u"(" + hostile);
            n->SetTextA(u")");
        }
        n->TextStyle().SetAttr(WPAT::NumberLevel, level - 1);
        n->Group = group + 1;
        n->LevelInGroup = level;
    }
    TWPRTFNumberingStyle* simple = AddListLevel(numbers, 0, 1, {{WPAT::NumberMode, 1}}, std::u16string(u"\x01)", 2));
    const int32_t old = numbers.FindOrAddNumberStyle(wp_lg_a, hostile, 0, 0, true, 12, 500, "Symbol", u")" + hostile);
    const int32_t bullet = numbers.FindOrAddNumberStyle(wp_bullet, u"\u00B7", 0, 0, false, 0, 0, "Symbol", u"");

    TWPRTFStyleElement* heading = props.ParStyles().AddStyle("Nagłówek " + kHostile, kUsedByAll);
    heading->TextStyle().SetAttr(WPAT::NumberStyle, outline->ID());
    heading->TextStyle().SetAttr(WPAT::NumberLevel, 1);
    TWPRTFStyleElement* second = props.ParStyles().AddStyle("Poziom " + kHostile, kUsedByAll);
    second->TextStyle().SetAttr(WPAT::NumberLevel, 2);

    struct Par {
        TWPRTFStyleElement* style;
        int32_t number, level;
    };
    const Par pars[] = {
        {heading, 0, 0},  // numbered through its style
        {nullptr, outline->ID(), 2},
        {nullptr, outline->ID(), 2},
        {nullptr, outline->ID(), 3},
        {nullptr, outline->ID(), 4},
        {nullptr, 0, 0},  // after a list: none
        {heading, 0, 0},
        {second, 0, 0},
        {nullptr, simple->ID(), 1},
        {nullptr, old, 1},
        {nullptr, old, 1},
        {nullptr, bullet, 1},
        {nullptr, 0, 2},  // a level without a list
        {nullptr, 0, 0},
    };
    TParagraph* p = block->PeekFirstPar();
    p->SetText(u"");
    for (size_t i = 0; i < std::size(pars); ++i) {
        if (i > 0) p = block->AppendPar(false);
        p->DeleteAttr(WPAT::NumberStyle);
        p->DeleteAttr(WPAT::NumberLevel);
        p->SetStyleID(pars[i].style != nullptr ? pars[i].style->ID() : 0);
        if (pars[i].number != 0) p->SetAttr(WPAT::NumberStyle, pars[i].number);
        if (pars[i].level != 0) p->SetAttr(WPAT::NumberLevel, pars[i].level);
        p->AppendText(u"punkt " + Utf8ToUtf16(std::to_string(i)), Look(props, {}));
    }
    const std::string firstComplete = test::DumpDocumentComplete(doc);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    EXPECT_NE(rtf.find("{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnhang\\pnindent720{\\pntxtb }{\\pntxta }}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\*\\pnseclvl2\\pndec\\pnstart1\\pnhang\\pnindent720{\\pntxtb (Za\\u380?"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\levelnfc23\\pncnum"), std::string::npos) << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << rtf;
    TWPRTFDataCollection again;
    ASSERT_NE(ReadRtfInto(again, rtf), nullptr);
    EXPECT_EQ(test::DumpDocumentComplete(again), firstComplete) << rtf;
}

TEST(RTFWriterTest, ListTextsAreCountedAsTheTextIsWritten)
{
    // Saving has no layout to number the paragraphs: the list text, which readers without lists
    // show, is counted by the writer, each level placeholder in its own level's format.
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    const int32_t group = NextGroup(numbers);
    TWPRTFNumberingStyle* outline =
        AddListLevel(numbers, group, 1, {{WPAT::NumberMode, 1}}, std::u16string(u"\x01.", 2));
    AddListLevel(numbers, group, 2, {{WPAT::NumberMode, 5}}, std::u16string(u"\x01.\x02)", 4));
    const int32_t roman = numbers.FindOrAddNumberStyle(wp_lg_i, u"(", 0, 0, false, 0, 360, "", u")");
    numbers.FindNumberingStyle(roman, 0)->TextStyle().SetAttr(WPAT::Number_STARTAT, 3);
    struct Par {
        int32_t number, level, restart;
        const char* listText;
    };
    const Par pars[] = {
        {outline->ID(), 1, 0, "1."}, {outline->ID(), 2, 0, "1.a)"}, {outline->ID(), 2, 0, "1.b)"},
        {outline->ID(), 1, 0, "2."}, {outline->ID(), 2, 0, "2.a)"}, {roman, 1, 0, "(III)"},
        {roman, 1, 0, "(IV)"},       {roman, 1, 7, "(VII)"},
    };
    TParagraph* p = block->PeekFirstPar();
    for (size_t i = 0; i < std::size(pars); ++i) {
        if (i > 0) p = block->AppendPar(false);
        p->SetText(u"punkt");
        p->SetAttr(WPAT::NumberStyle, pars[i].number);
        p->SetAttr(WPAT::NumberLevel, pars[i].level);
        if (pars[i].restart != 0) p->SetAttr(WPAT::NumberStart, pars[i].restart);
    }
    const std::string rtf = WriteRtf(doc, *block, 48);
    size_t at = 0;
    for (const Par& par : pars) {
        const std::string text = std::string(" ") + par.listText + "\\tab}";
        const size_t found = rtf.find(text, at);
        ASSERT_NE(found, std::string::npos) << par.listText << "\n" << rtf;
        const size_t open = rtf.rfind("{\\", found);
        const std::string group = rtf.substr(open, found - open);
        EXPECT_TRUE(group == "{\\listtext" || group == "{\\pntext") << group << "\n" << rtf;
        at = found + text.size();
    }
}

TEST(RTFWriterTest, StyleNamesStayTheSameNextToOldStyleNumbering)
{
    // A style naming a numbering with texts around its number, saved with old-style numbering:
    // the numbering's group sits in the style entry, and its texts are no part of the name.
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    const std::u16string hostile = Utf8ToUtf16(kHostile);
    const int32_t number =
        props.NumberStyles().FindOrAddNumberStyle(wp_1, u"<" + hostile, 0, 0, false, 0, 360, "", u">" + hostile);
    TWPRTFStyleElement* style = props.ParStyles().AddStyle("Lista " + kHostile, kUsedByAll);
    style->TextStyle().SetAttr(WPAT::NumberStyle, number);
    block->PeekFirstPar()->SetStyleID(style->ID());
    const std::string styles = test::DumpStyles(props);
    std::string rtf = WriteRtf(doc, *block, 48 | TWPRTFWriter::kOldNumbering);
    ASSERT_NE(rtf.find("{\\pntxta >Za"), std::string::npos) << rtf;
    // Twice round: the names do not grow.
    for (int round = 0; round < 2; ++round) {
        TWPRTFDataCollection again;
        TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
        ASSERT_NE(read, nullptr);
        EXPECT_NE(again.Props()->ParStyles().FindStyleByName("Lista " + kHostile), nullptr) << rtf;
        EXPECT_EQ(test::DumpStyles(*again.Props()), styles) << rtf;
        rtf = WriteRtf(again, *read, 48 | TWPRTFWriter::kOldNumbering);
    }
}

TEST(RTFWriterTest, LevelPlaceholdersCountFromZeroInTheFile)
{
    // The model's placeholders are 1 to 10; the file's \'00 to \'08. Written and read back, the
    // level text stays as it was.
    struct Case {
        std::string levelText;  // in the file
        std::u16string model;
        std::string levelNumbers;
    };
    const Case cases[] = {
        {"\\'02\\'00.", u"\x01.", "\\'01"},
        {"\\'04\\'00.\\'01.", u"\x01.\x02.", "\\'01\\'03"},
        {"\\'03(\\'02)", u"(\x03)", "\\'02"},
    };
    for (const Case& k : cases) {
        const std::string source = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext" + k.levelText +
            ";}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}";
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* block = ReadRtfInto(doc, source);
        ASSERT_NE(block, nullptr);
        int32_t level = 0;
        bool outline = false;
        TWPTextStyle* numbering = block->PeekFirstPar()->GetNumberingStyle(level, outline);
        ASSERT_NE(numbering, nullptr) << k.levelText;
        std::u16string text;
        EXPECT_TRUE(numbering->GetStringAttr(WPAT::NumberTEXT, text));
        EXPECT_EQ(text, k.model) << k.levelText;
        const std::string rtf = WriteRtf(doc, *block);
        EXPECT_NE(rtf.find("{\\leveltext" + k.levelText + ";}{\\levelnumbers" + k.levelNumbers + ";}"),
                  std::string::npos)
            << rtf;
    }
}

TEST(RTFWriterTest, DocumentInformation)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard a\\par}");
    ASSERT_NE(block, nullptr);
    doc.RTFVariables().SetText("Title", "Tytuł {x}");
    doc.RTFVariables().SetText("Company", "Firma");
    doc.RTFVariables().SetText("Reviewer", "7");
    doc.RTFVariables().Find("Reviewer", false)->SubType = wpxNumber;
    doc.RTFVariables().SetText("generator", "Edytor 1.0");
    const std::string rtf = WriteRtf(doc, *block);
    EXPECT_NE(rtf.find("{\\*\\generator Edytor 1.0}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\info{\\*\\title Tytu\\u322? \\{x\\}}\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\company Firma}\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\userprops {\\propname Reviewer}\\proptype3{\\staticval 7}"), std::string::npos) << rtf;
    EXPECT_EQ(WriteRtf(doc, *block, TWPRTFWriter::kNoInfo).find("\\info"), std::string::npos);
    EXPECT_EQ(WriteRtf(doc, *block, 0, "RTF-novariables").find("\\info"), std::string::npos);
}

TEST(RTFWriterTest, HeaderAndFooterDestinations)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard body\\par}");
    ASSERT_NE(body, nullptr);
    struct Block {
        TWPPagePropertyKind kind;
        TWPPagePropertyRange range;
        const char* text;
    };
    for (const Block& b :
         {Block {wpIsHeader, wpraOnAllPages, "all"}, Block {wpIsHeader, wpraOnEvenPages, "even"},
          Block {wpIsFooter, wpraOnFirstPage, "first"}, Block {wpIsHeader, wpraNotOnLastPage, "notlast"}}) {
        TWPRTFDataBlock* block = doc.AddBlock(b.kind, b.range, "");
        ASSERT_NE(block, nullptr);
        block->GetFirstPar()->AppendText(Utf8ToUtf16(b.text), 0);
    }
    std::string rtf = WriteRtf(doc, *body);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    EXPECT_NE(rtf.find("{\\header{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\headerl{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\footerf{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\wpheader6{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\titlepg"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\facingp"), std::string::npos) << rtf;
    // Standard destinations only: the last-page header is left out.
    rtf = WriteRtf(doc, *body, 0, "RTF-onlystandardheadfoot");
    EXPECT_EQ(rtf.find("wpheader"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("notlast"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\headerl{"), std::string::npos) << rtf;
    for (const uint32_t off : {TWPRTFWriter::kNoHeaders, TWPRTFWriter::kNoFooters}) {
        rtf = WriteRtf(doc, *body, off);
        EXPECT_EQ(rtf.find(off == TWPRTFWriter::kNoHeaders ? "{\\header" : "{\\footer"), std::string::npos) << rtf;
    }
}

TEST(RTFWriterTest, SavedThroughTheFormatFilters)
{
    TVOZadezBasicEnviroment env;
    RegisterTextFormats(env);
    RegisterRTFReader(env);
    RegisterRTFWriter(env);
    RegisterRTFWriter(env);
    EXPECT_EQ(std::count(env.WriterClasses().begin(), env.WriterClasses().end(), &RTFWriterClass()), 1);
    TWPFormatFilters filters(&env);
    SetFormatFilters(&filters);
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard Zdanie {\\b gruby}.\\par}");
    ASSERT_NE(block, nullptr);
    for (const char* format : {"RTF", "doc"}) {
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        request.Block = block;
        EXPECT_TRUE(doc.SaveToStream(request)) << format;
        const auto bytes = stream.Bytes();
        const std::string rtf(bytes.begin(), bytes.end());
        EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << format << rtf;
        EXPECT_NE(rtf.find("\\b gruby"), std::string::npos) << rtf;
    }
    SetFormatFilters(nullptr);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A table in a block: rows of cells, each cell holding one paragraph with its text.
struct TableBuilder {
    TParagraph* table;
    explicit TableBuilder(TParagraph* par) : table(par) { table->SetParagraphType(wpptTable); }
    TParagraph* Row()
    {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        return row;
    }
    static TParagraph* Cell(TParagraph* row, const std::u16string& text, uint32_t look)
    {
        TParagraph* cell = row->AppendChild(nullptr);
        cell->SetOwnState(wpps::IsCell, true);
        TParagraph* par = cell->AppendChild(nullptr);
        par->AppendText(text, look);
        return cell;
    }
};

TEST(RTFWriterTest, RowDefinitions)
{
    struct Case {
        const char* what;
        std::string source;  // the rows as RTF; every cell holds "x"
        std::string options;
        std::vector<std::string> expected;  // in this order
    };
    const std::string cells2 = "\\pard\\intbl x\\cell\\pard\\intbl x\\cell\\row ";
    const Case cases[] = {
        {"twips widths sum up",
         "\\trowd\\clftsWidth3\\clwWidth2000\\cellx2000\\clftsWidth3\\clwWidth3000\\cellx5000" + cells2,
         "RTF",
         {"{\\trowd\\trleft0", "\\trftsWidth3\\trwWidth5000", "\\clwWidth2000\\cellx2000", "\\clwWidth3000\\cellx5000",
          "\\cell\\row}"}},
        {"percent widths",
         "\\trowd\\trftsWidth2\\trwWidth5000\\clftsWidth2\\clwWidth2500\\cellx2000\\clftsWidth2\\clwWidth2500"
         "\\cellx4000" +
             cells2,
         "RTF",
         {"\\trftsWidth2\\trwWidth5000", "\\clftsWidth2\\clwWidth2500\\cellx", "\\clftsWidth2\\clwWidth2500\\cellx"}},
        {"exact height and header row",
         "\\trowd\\trrh-400\\trhdr\\cellx2000\\cellx4000" + cells2,
         "RTF",
         {"\\trrh-400", "\\trhdr"}},
        {"minimum height and left edge",
         "\\trowd\\trleft100\\trrh300\\cellx2000\\cellx4000" + cells2,
         "RTF",
         {"\\trleft100\\trrh300", "\\cellx2000", "\\cellx4000"}},
        {"hidden row", "\\trowd\\trhidden\\cellx2000\\cellx4000" + cells2, "RTF", {"\\trhidden", "\\cellx2000"}},
        {"row fitted to its content",
         "\\trowd\\trautofit1\\trftsWidth3\\trwWidth6000\\cellx2000\\cellx4000" + cells2,
         "RTF",
         {"\\trautofit1", "\\cellx2000"}},
        {"merged across", "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000" + cells2, "RTF", {"\\clmgf", "\\clmrg"}},
        {"merged down",
         "\\trowd\\clvertalc\\cellx2000\\cellx4000" + cells2 + "\\trowd\\clvmrg\\cellx2000\\cellx4000" + cells2,
         "RTF",
         {"\\clvertalc\\cellx2000", "\\clvmrg\\cellx2000"}},
        {"borders, shading and padding",
         "\\trowd\\trpaddfl3\\trpaddl80\\trbrdrt\\brdrs\\brdrw15\\clbrdrb\\brdrdb\\brdrw10\\brdrcf1\\clcbpat1"
         "\\clshdng2000\\clpadfl3\\clpadl40\\cellx2000\\cellx4000" +
             cells2,
         "RTF",
         {"\\trpaddfl3\\trpaddl80", "\\trbrdrt\\brdrs\\brdrw15", "\\clbrdrb\\brdrdb\\brdrw10\\brdrcf1", "\\clcbpat1",
          "\\clshdng2000", "\\clpadfl3\\clpadl40", "\\cellx2000"}},
        {"no table marks", "\\trowd\\cellx2000\\cellx4000" + cells2, "RTF-IgnoreTableSETags", {"{\\trowd"}},
        {"last cell to the margin",
         "\\trowd\\cellx2000\\cellx4000" + cells2,
         "RTF-CellMaxWidth",
         {"\\trftsWidth2\\trwWidth5000", "\\cellx2000", "\\cellx8640"}},
        {"nested row after its cells",
         "\\trowd\\cellx5000\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx3000\\nestrow}"
         "\\pard\\intbl\\itap1 out\\cell\\row ",
         "RTF",
         {"{\\trowd", "\\cellx5000", "{\\pard\\intbl\\itap2", "in\\nestcell{\\*\\nesttableprops\\trowd",
          "\\cellx3000\\nestrow}}", "\\pard\\intbl\\itap1", "out\\cell\\row}"}},
    };
    for (const Case& c : cases) {
        const std::string source =
            "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}" + c.source + "\\pard after\\par}";
        const std::string rtf = Rewrite(source, 0, c.options);
        EXPECT_TRUE(Balanced(rtf)) << c.what << "\n" << rtf;
        size_t at = 0;
        for (const std::string& part : c.expected) {
            const size_t found = rtf.find(part, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": " << part << "\n" << rtf;
            at = found + part.size();
        }
        const bool marks = rtf.find("\\tblstart1") != std::string::npos && rtf.find("\\tblend1") != std::string::npos;
        EXPECT_EQ(marks, c.options.find("IgnoreTableSETags") == std::string::npos) << c.what << "\n" << rtf;
        ExpectRoundTrip(source, c.what, Same::Complete);
    }
}

TEST(RTFWriterTest, TablesBuiltInCodeReadBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    const int32_t blue = props.AddRGB(10, 20, 200);
    TParagraph* first = block->PeekFirstPar();
    first->SetText(u"");
    first->AppendText(Utf8ToUtf16("Przed tabelą " + kHostile), Look(props, {}));
    TableBuilder outer(block->AppendPar(false));
    outer.table->SetName("Tabela " + kHostile);
    outer.table->SetAttr(WPAT::BoxWidth, 6000);
    outer.table->SetAttr(WPAT::BoxMarginLeft, 120);
    for (int32_t r = 0; r < 2; ++r) {
        TParagraph* row = outer.Row();
        row->SetAttr(WPAT::BoxMinHeight, 300 + r);
        TParagraph* a = TableBuilder::Cell(row, Utf8ToUtf16("żółw " + kHostile), Look(props, {}));
        a->SetAttr(WPAT::COLWIDTH, 2000);
        a->SetAttr(WPAT::VertAlignment, 2);
        a->SetAttr(WPAT::BorderFlags, 15);
        a->SetAttr(WPAT::BorderWidthB, 30);
        a->SetAttr(WPAT::BorderColorB, blue);
        a->SetAttr(WPAT::PaddingLeft, 50);
        a->SetAttr(WPAT::BGColor, blue);
        a->SetAttr(WPAT::ShadingValue, 30);
        TParagraph* b = TableBuilder::Cell(row, r == 0 ? u"scalona w dół" : u"", Look(props, {}));
        b->SetAttr(WPAT::COLWIDTH, 4000);
        if (r == 1) b->SetOwnState(wpps::MergedAbove, true);
        b->FirstChild()->SetAttr(WPAT::Alignment, 1);
        // A second paragraph and a nested table in the first cell of the first row.
        if (r == 0) {
            TParagraph* second = a->AppendChild(nullptr);
            second->AppendText(u"drugi akapit", Look(props, {{WPAT::CharStyleMask, 1}, {WPAT::CharStyleON, 1}}));
            TableBuilder inner(a->AppendChild(nullptr));
            inner.table->SetAttr(WPAT::BoxWidth, 1800);
            TParagraph* innerRow = inner.Row();
            for (const char16_t* text : {u"wewnątrz 1", u"wewnątrz 2"})
                TableBuilder::Cell(innerRow, text, Look(props, {}))->SetAttr(WPAT::COLWIDTH, 900);
            a->AppendChild(nullptr)->AppendText(u"po tabeli", Look(props, {}));
        }
    }
    // A paragraph appended after the table starts with its values: they are taken away.
    TParagraph* after = block->AppendPar(false);
    after->DeleteAttr(WPAT::BoxWidth);
    after->DeleteAttr(WPAT::BoxMarginLeft);
    after->AppendText(u"Po tabeli", Look(props, {}));

    const std::string firstDump = test::DumpBlock(*block, props);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(test::DumpBlock(*read, *again.Props()), firstDump) << rtf;
    EXPECT_EQ(test::DumpDocumentComplete(again), test::DumpDocumentComplete(doc)) << rtf;
    // The table's name is written, escaped.
    std::string name = "{\\*\\wptable{";
    AppendRTFTextUtf8(name, "Tabela " + kHostile);
    EXPECT_NE(rtf.find(name + "}}\\tblstart1{\\trowd\\trleft120\\trrh300\\trftsWidth3\\trwWidth6000"),
              std::string::npos)
        << rtf;
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A table as the editor makes it: cells holding their text, a second line added by Enter (the
// cell keeps its first line, a paragraph after it holds the rest) and two cells merged into one.
TEST(RTFWriterTest, CellsMadeInTheEditorKeepTheirLines)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi Adresy\\par}");
    ASSERT_NE(block, nullptr);
    TParagraph* table = block->AppendPar(false);
    table->SetParagraphType(wpptTable);
    std::vector<TParagraph*> cells;
    for (int32_t r = 0; r < 2; ++r) {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        for (const char16_t* text : {u"A", u"B", u"C"}) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->SetOwnState(wpps::IsCell, true);
            cell->SetAttr(WPAT::COLWIDTH, 3000);
            cell->AppendText(std::u16string(text) + (r == 0 ? u"1 ż" : u"2 ż"), 0);
            cells.push_back(cell);
        }
    }
    cells[0]->SetText(u"");
    cells[0]->AppendText(u"Jan Kowalskiul. Długa 5", 0);
    cells[0]->SplitAt(12, false);
    cells[3]->MergeCellWithNext(false);
    block->AppendPar(false)->AppendText(u"Koniec", 0);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> lines;
    for (TParagraph* p = read->PeekFirstPar(); p != nullptr; p = p->NextInTree())
        if (!p->HasChildren()) lines.push_back(Utf16ToUtf8(p->Text()));
    EXPECT_EQ(lines, (std::vector<std::string> {"Adresy", "Jan Kowalski", "ul. Długa 5", "B1 ż", "C1 ż", "A2 ż", "B2 ż",
                                                "C2 ż", "Koniec"}))
        << rtf;
}

// A table with borders as the editor makes it (each cell its left and top side, the last column
// its right, the last row its bottom), A1 given a second line by Enter, B2 and C2 merged. Only the
// cells have borders: no line of a cell is written with paragraph borders, which other programs
// draw round the line, and the merged cell closes its row on the right. LibreOffice's reading is
// in tests/data/rtf/expected/writer-check-cell-borders.txt.
TEST(RTFWriterTest, CellLinesCarryNoBordersAndAMergedCellKeepsTheRowsRight)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi Adresy\\par}");
    ASSERT_NE(block, nullptr);
    TParagraph* table = block->AppendPar(false);
    table->SetParagraphType(wpptTable);
    std::vector<TParagraph*> cells;
    for (int32_t r = 0; r < 2; ++r) {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        for (int32_t c = 0; c < 3; ++c) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->SetOwnState(wpps::IsCell, true);
            cell->SetAttr(WPAT::COLWIDTH, 3000);
            cell->SetAttr(WPAT::BorderFlags, 3 | (c == 2 ? 4 : 0) | (r == 1 ? 8 : 0));
            cell->SetAttr(WPAT::BorderWidth, 10);
            cell->AppendText(std::u16string(1, char16_t(u'A' + c)) + (r == 0 ? u"1 ż" : u"2 ż"), 0);
            cells.push_back(cell);
        }
    }
    cells[0]->SetText(u"");
    cells[0]->AppendText(u"Jan Kowalskiul. Długa 5", 0);
    cells[0]->SplitAt(12, false);
    cells[4]->MergeCellWithNext(false);
    block->AppendPar(false)->AppendText(u"Koniec", 0);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    for (const std::string word : {"\\brdrl", "\\brdrt", "\\brdrr", "\\brdrb", "\\box"})
        EXPECT_EQ(rtf.find(word), std::string::npos) << word << "\n" << rtf;
    // The merged cell is the second row's last: it has the right side.
    const size_t second = rtf.find("\\trowd", rtf.find("\\trowd") + 1);
    ASSERT_NE(second, std::string::npos) << rtf;
    const std::string definition = rtf.substr(second, rtf.find("\\pard", second) - second);
    const size_t lastCell = definition.rfind("\\cellx", definition.rfind("\\cellx") - 1);
    ASSERT_NE(lastCell, std::string::npos) << definition;
    EXPECT_NE(definition.find("\\clbrdrr", lastCell), std::string::npos) << definition;
    // Read back, the cell's lines and borders are as written.
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> lines;
    for (TParagraph* p = read->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        if (p->HasChildren()) continue;
        lines.push_back(Utf16ToUtf8(p->Text()));
        if (!p->IsCell()) { EXPECT_EQ(p->GetOwnAttrDef(WPAT::BorderFlags, 0), 0) << lines.back(); }
    }
    EXPECT_EQ(lines, (std::vector<std::string> {"Adresy", "Jan Kowalski", "ul. Długa 5", "B1 ż", "C1 ż", "A2 ż", "B2 ż",
                                                "C2 ż", "Koniec"}))
        << rtf;
}

// The look of each line of a table's cells as the reader gives it back: "text: align li fi ri sb sa".
std::vector<std::string> CellLineLooks(const TWPRTFDataBlock& block)
{
    std::vector<std::string> looks;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        if (p->Cell() == nullptr || (p->HasChildren() && p->CharCount() == 0)) continue;
        std::string look = Utf16ToUtf8(p->Text()) + ":";
        for (const int32_t id : {WPAT::Alignment, WPAT::IndentLeft, WPAT::IndentFirst, WPAT::IndentRight,
                                 WPAT::SpaceBefore, WPAT::SpaceAfter})
            look += " " + std::to_string(p->GetOwnAttrDef(id, 0));
        looks.push_back(look);
    }
    return looks;
}

// A table as the editor makes it: each cell holds its first line itself, lines typed with Enter
// follow as its paragraphs. A1 centred, B1 at the right, C1 indented 1,5 cm with 0,5 cm before
// it (Format, Akapit), A2 centred with a second line typed with Enter, B2 at the right with all
// four sides; the cells' borders as the editor makes them. Each line keeps its alignment, indents and spacing through a save and a
// reading, the first line of a cell as the later ones, and no line takes the cell's borders. A
// table read from another program's RTF keeps what it has. LibreOffice's reading of the first is
// in tests/data/rtf/expected/writer-check-cell-looks.txt.
TEST(RTFWriterTest, CellLinesKeepTheirAlignmentIndentsAndSpacing)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi Tabela\\par}");
    ASSERT_NE(block, nullptr);
    TParagraph* table = block->AppendPar(false);
    table->SetParagraphType(wpptTable);
    const struct {
        const char16_t* text;
        int32_t align, indent, before;
    } cells[2][3] = {{{u"Srodek", 1, 0, 0}, {u"Prawo", 2, 0, 0}, {u"Wciety", 0, 850, 283}},
                     {{u"Jan Kowalskiul. Dluga 5", 1, 0, 0}, {u"Ramka", 2, 0, 0}, {u"Zwykly", 0, 0, 0}}};
    for (const auto& line : cells) {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        for (const auto& c : line) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->SetOwnState(wpps::IsCell, true);
            cell->SetAttr(WPAT::COLWIDTH_PC, 3333);
            // The borders the editor gives a new table: each cell its left and top side, the last
            // column its right, the last row its bottom.
            cell->SetAttr(WPAT::BorderFlags, 3 | (&c == &line[2] ? 4 : 0) | (&line == &cells[1] ? 8 : 0));
            cell->SetAttr(WPAT::BorderWidth, 10);
            cell->AppendText(c.text, 0);
            if (c.align != 0) cell->SetAttr(WPAT::Alignment, c.align);
            if (c.indent != 0) cell->SetAttr(WPAT::IndentLeft, c.indent);
            if (c.before != 0) cell->SetAttr(WPAT::SpaceBefore, c.before);
        }
    }
    TParagraph* second = table->LastChild();
    second->FirstChild()->SplitAt(12, false);
    second->FirstChild()->Next()->SetAttr(WPAT::BorderFlags, 15);
    block->AppendPar(false)->AppendText(u"Koniec", 0);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    EXPECT_NE(rtf.find("\\qc Srodek"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\qr Prawo"), std::string::npos) << rtf;
    for (const std::string word : {"\\brdrl", "\\brdrt", "\\brdrr", "\\brdrb", "\\box"})
        EXPECT_EQ(rtf.find(word), std::string::npos) << word << "\n" << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(CellLineLooks(*read), (std::vector<std::string> {"Srodek: 1 0 0 0 0 0", "Prawo: 2 0 0 0 0 0",
                                                               "Wciety: 0 850 0 0 283 0", "Jan Kowalski: 1 0 0 0 0 0",
                                                               "ul. Dluga 5: 1 0 0 0 0 0", "Ramka: 2 0 0 0 0 0",
                                                               "Zwykly: 0 0 0 0 0 0"}))
        << rtf;
    EXPECT_EQ(CellLineLooks(*read), CellLineLooks(*block));

    // Another program's table: its cells hold paragraphs, which keep their looks as they were.
    TWPRTFDataCollection other;
    TWPRTFDataBlock* theirs = ReadRtfInto(
        other, "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\qc A\\par\\pard\\intbl\\qr A2\\cell"
               "\\pard\\intbl\\li400\\sb120 B\\cell\\row\\pard Koniec\\par}");
    ASSERT_NE(theirs, nullptr);
    const std::string rewritten = WriteRtf(other, *theirs, 48);
    TWPRTFDataCollection reread;
    TWPRTFDataBlock* back = ReadRtfInto(reread, rewritten);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(test::DumpBlock(*back, *reread.Props()), test::DumpBlock(*theirs, *other.Props())) << rewritten;
    EXPECT_EQ(CellLineLooks(*back), (std::vector<std::string> {"A: 1 0 0 0 0 0", "A2: 2 0 0 0 0 0", "B: 0 400 0 0 120 0"}));
}

TEST(RTFWriterTest, ObjectForms)
{
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> expected;  // in this order
    };
    const Case cases[] = {
        {"merge field with a blank in its name",
         "{\\field{\\*\\fldinst{MERGEFIELD \"Customer Name\"}}{\\fldrslt{X}}}",
         {"{\\field{\\*\\fldinst{MERGEFIELD \"Customer Name\"}}{\\fldrslt{", "X}}}"}},
        {"merge field with parameters",
         "{\\field{\\*\\fldinst{MERGEFIELD Nr}}{\\*\\wpfldparam{p=1}}{\\fldrslt{7}}}",
         {"{\\field{\\*\\fldinst{MERGEFIELD Nr}}{\\*\\wpfldparam{p=1}}{\\fldrslt{", "7}}}"}},
        {"table of contents",
         "{\\field{\\*\\fldinst{TOC \\\\o \"1-3\"}}{\\fldrslt{spis}}}",
         {"{\\field{\\*\\fldinst{TOC \\\\o \"1-3\"}}{\\fldrslt{", "spis}}}"}},
        {"hyperlink",
         "{\\field{\\*\\fldinst{HYPERLINK \"http://a.pl/x\"}}{\\fldrslt{tu}}}",
         {"{\\field{\\*\\fldinst{HYPERLINK http://a.pl/x}}{\\*\\fldtitle{http://a.pl/x}}{\\fldrslt{", "tu}}}"}},
        {"hyperlink to a place",
         "{\\field{\\*\\fldinst{HYPERLINK \\\\l \"cel\"}}{\\fldrslt{tu}}}",
         {"{\\*\\fldinst{HYPERLINK \\\\l cel}}"}},
        {"hyperlink with a blank",
         "{\\field{\\*\\fldinst{HYPERLINK \"a b.html\"}}{\\fldrslt{tu}}}",
         {"{\\*\\fldinst{HYPERLINK \"a b.html\"}}"}},
        {"bookmark",
         "{\\*\\bkmkstart zak\\u322?adka}x{\\*\\bkmkend zak\\u322?adka}",
         {"{\\*\\bkmkstart zak\\u322?adka}", "x", "{\\*\\bkmkend zak\\u322?adka}"}},
        {"page number field",
         "{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{3}}}",
         {"{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{3}}}"}},
        {"page reference",
         "{\\field{\\*\\fldinst{PAGEREF cel \\\\h}}{\\fldrslt{2}}}",
         {"{\\field{\\*\\fldinst{PAGEREF cel \\\\h}}{\\fldrslt{2}}}"}},
        {"footnote",
         "tekst{\\super\\chftn}{\\*\\footnote przypis \\u380?}",
         {"tekst{\\super\\chftn}{\\*\\footnote przypis \\u380?}"}},
        {"footnote with a mark of its own",
         "tekst{\\super *}{\\*\\footnote przypis}",
         {"tekst{\\super *}{\\*\\footnote przypis}"}},
        {"dashes read as fields", "a\\endash b\\emdash c\\bullet", {"a\\endash", "b\\emdash", "c\\bullet"}},
        {"dashes read as characters", "a\\u8211?b\\u8212?c", {"a\\u8211?b\\u8212?c"}},
        // Arguments keep their case: the field's name ends before an argument without a blank.
        {"hyperlink without a blank",
         "{\\field{\\*\\fldinst{HYPERLINK\"http://a.pl/Xy\"}}{\\fldrslt{tu}}}",
         {"{\\field{\\*\\fldinst{HYPERLINK http://a.pl/Xy}}"}},
        {"date with a format without a blank",
         "{\\field{\\*\\fldinst{DATE\\\\@\"dd.MM.yyyy\"}}{\\fldrslt{01.02.2026}}}",
         {"{\\field{\\*\\fldinst{DATE \\\\@\"dd.MM.yyyy\"}}{\\fldrslt{01.02.2026}}}"}},
        {"symbol with its result",
         "{\\field{\\*\\fldinst{SYMBOL 183 \\\\f \"Symbol\"}}{\\fldrslt{\\u183?}}}",
         {"{\\field{\\*\\fldinst{SYMBOL 183 \\\\f \"Symbol\"}}{\\fldrslt{\\u183?}}}"}},
    };
    for (const Case& c : cases) {
        const std::string source = "{\\rtf1\\ansi\\pard " + c.body + " koniec\\par}";
        const std::string rtf = Rewrite(source);
        EXPECT_TRUE(Balanced(rtf)) << c.what << "\n" << rtf;
        size_t at = 0;
        for (const std::string& part : c.expected) {
            const size_t found = rtf.find(part, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": " << part << "\n" << rtf;
            at = found + part.size();
        }
        ExpectRoundTrip(source, c.what, Same::Complete);
    }
}

// An object of a kind at the end of a paragraph: single, opening (1) or closing (2).
TWPTextObj* AddObject(TParagraph* par, uint8_t kind, const std::string& name, const std::string& source, int pair,
                      uint32_t look)
{
    auto object = std::make_unique<TWPTextObj>();
    object->SetName(name);
    object->SetSource(source);
    object->SetObjType(kind);
    object->SetMode(pair == 0 ? 0 : pair == 2 ? 17 : 9);
    TWPTextObj* result = object.get();
    par->InsertTextObj(par->CharCount(), std::move(object), look, char16_t(pair == 0 ? 1 : pair == 2 ? 3 : 2));
    return result;
}

TEST(RTFWriterTest, ObjectsBuiltInCodeReadBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    const uint32_t look = Look(props, {});
    const uint32_t link = Look(props, {{WPAT::CharStyleMask, 4}, {WPAT::CharStyleON, 4}});
    // Our reader takes double quotes out of bookmark names and cannot keep one in a quoted
    // argument: those names hold every other mark.
    const std::string hostile = "Zażółć \\ { } ; 😀";
    TParagraph* p = block->PeekFirstPar();
    p->SetText(u"");
    p->AppendText(u"Link: ", look);
    AddObject(p, wpobjHyperlink, "HYPERLINK", "http://example.com/" + hostile, 1, look)->NewNumber();
    p->AppendText(Utf8ToUtf16("tekst łącza " + kHostile), link);
    // Closing markers as the reader makes them: a link's without name, a field's with its
    // instruction.
    AddObject(p, wpobjHyperlink, "", "http://example.com/" + hostile, 2, look);
    p->AppendText(u" zakładka ", look);
    AddObject(p, wpobjBookmark, "Zakładka" + hostile, "", 1, look);
    p->AppendText(u"w środku", look);
    AddObject(p, wpobjBookmark, "Zakładka" + hostile, "", 2, look);
    TParagraph* q = block->AppendPar(false);
    q->AppendText(u"Pole: ", look);
    AddObject(q, wpobjMergeField, "Imię " + hostile, "\\* MERGEFORMAT", 1, look)->SetParams(kHostile);
    q->AppendText(u"«Imię»", look);
    AddObject(q, wpobjMergeField, "", "\\* MERGEFORMAT", 2, look);
    q->AppendText(u" strona ", look);
    AddObject(q, wpobjTextObject, "PAGE", "", 0, look)->SetParams("7");
    q->AppendText(u" odsyłacz ", look);
    // A page reference names its bookmark as the layout looks it up, blanks as "_"; our reader
    // ends the name at a backslash, which starts a switch, and takes double quotes out of it.
    AddObject(q, wpobjReference, "Zakładka_Zażółć_{_}_;_😀", "3", 0, look);
    q->AppendText(u" przypis", look);
    AddObject(q, wpobjFootnote, "", "Przypis " + kHostile, 0, look)->SetParams("*");
    q->AppendText(u" linia", look);
    TWPTextObj* line = AddObject(q, wpobjHorizontalLine, "", "", 0, look);
    line->IParam = 2;
    line->CParam = 3;
    line->SetWidth(4000);
    line->SetHeight(20);
    q->AppendText(u" obiekt ", look);
    TWPTextObj* open = AddObject(q, wpobjCustom, "Własny " + kHostile, "Źródło " + kHostile, 1, look);
    open->NewNumber();
    q->AppendText(u"w środku", look);
    AddObject(q, wpobjCustom, "Własny " + kHostile, "", 2, look)->SetNumber(open->Number);
    AddObject(q, wpobjCustom, "Pojedynczy " + kHostile, "", 0, look)->IParam = 5;
    q->AppendText(u" koniec", look);

    const std::string firstDump = test::DumpBlock(*block, props);
    const std::string rtf = WriteRtf(doc, *block, 48);
    KeepForCheck(rtf, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(test::DumpBlock(*read, *again.Props()), firstDump) << rtf;
    EXPECT_EQ(test::DumpDocumentComplete(again), test::DumpDocumentComplete(doc)) << rtf;
}

TEST(RTFWriterTest, FieldGroupsCloseWithTheirCell)
{
    // A hyperlink opened in a cell whose closing object is missing is closed with the cell.
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    TWPRTFProps& props = *doc.Props();
    TableBuilder table(block->AppendPar(false));
    TParagraph* row = table.Row();
    TParagraph* cell = TableBuilder::Cell(row, u"a", Look(props, {}));
    cell->SetAttr(WPAT::COLWIDTH, 2000);
    AddObject(cell->FirstChild(), wpobjHyperlink, "HYPERLINK", "http://a.pl", 1, Look(props, {}));
    cell->FirstChild()->AppendText(u"b", Look(props, {}));
    TableBuilder::Cell(row, u"c", Look(props, {}))->SetAttr(WPAT::COLWIDTH, 2000);
    const std::string rtf = WriteRtf(doc, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    EXPECT_NE(rtf.find("{\\fldrslt{b}}}\\cell"), std::string::npos) << rtf;
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// With the engine started the picture classes are registered, and pictures are read.
class RTFWriterPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { WPEngineStartup(); }
    void TearDown() override { WPEngineShutdown(); }
};

// What the reader reads is written, and what the writer writes is read: the first page's
// number, a form field's maximum length, a picture's tag, the manager, company, category and
// link base of the information group, a bookmark that marks a place.
TEST_F(RTFWriterPicturesTest, WordsReadAreWrittenAndWordsWrittenAreRead)
{
    const std::string png = ReadFile(std::string(OV_TEST_DATA) + "/pictures/picture_alpha.png");
    ASSERT_FALSE(png.empty());
    std::string hex;
    for (char c : png) {
        static const char* const kDigits = "0123456789abcdef";
        hex += kDigits[uint8_t(c) >> 4];
        hex += kDigits[uint8_t(c) & 15];
    }
    const std::string source = "{\\rtf1\\ansi\\pgnstart5{\\info{\\manager Kierownik}{\\company Firma}"
                               "{\\category Kategoria}{\\hlinkbase http://example.org/}}\\pard "
                               "a{\\field{\\*\\fldinst{FORMTEXT {\\*\\formfield{\\fftype0\\ffmaxlen12{\\*\\ffname Pole}}}}}"
                               "{\\fldrslt{x}}} b{\\*\\bkmksingle tutaj}c {\\pict\\wpobjtag7\\pngblip\\picw10\\pich10 " +
        hex + "} d\\par}";
    TWPRTFDataCollection first;
    TWPRTFDataBlock* block = ReadRtfInto(first, source);
    ASSERT_NE(block, nullptr);
    const std::string rtf = WriteRtf(first, *block, 48);
    for (const char* word : {"\\pgnstart5", "\\ffmaxlen12", "\\wpobjtag7", "{\\manager Kierownik}", "{\\company Firma}",
                             "{\\category Kategoria}", "{\\hlinkbase http://example.org/}", "{\\*\\bkmksingle tutaj}"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word << "\n" << rtf.substr(0, 2000);
    TWPRTFDataCollection second;
    ASSERT_NE(ReadRtfInto(second, rtf), nullptr);
    EXPECT_EQ(second.Layout.FirstPageNumber, 5);
    for (const char* name : {"Manager", "Company", "Category", "HLinkBase"}) {
        const TWPRTFExtraDataItem* item = second.RTFVariables().Find(name, false);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->Text, first.RTFVariables().Find(name, false)->Text) << name;
    }
    EXPECT_EQ(test::DumpDocumentComplete(second), test::DumpDocumentComplete(first)) << rtf.substr(0, 2000);
}

TEST_F(RTFWriterPicturesTest, PicturesReadBackTheSame)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    for (const char* name : {"lo_pictures", "corpus/image"}) {
        TWPRTFDataCollection first;
        TWPRTFDataBlock* block = ReadRtfInto(first, ReadFile(dir + name + ".rtf"));
        ASSERT_NE(block, nullptr) << name;
        const std::string complete = test::DumpDocumentComplete(first);
        ASSERT_NE(complete.find("<Image"), std::string::npos) << name << "\n" << complete;
        for (const uint32_t options : {16u, 48u}) {
            // As hexadecimal text, and with binary data allowed.
            const std::string rtf = WriteRtf(first, *block, options);
            KeepForCheck(rtf, *block, std::string(name) + "-" + std::to_string(options));
            EXPECT_TRUE(options == 48 || std::all_of(rtf.begin(), rtf.end(), [](char c) { return uint8_t(c) < 128; }))
                << name;
            EXPECT_NE(rtf.find("{\\pict"), std::string::npos) << name;
            TWPRTFDataCollection second;
            ASSERT_NE(ReadRtfInto(second, rtf), nullptr) << name;
            EXPECT_EQ(test::DumpDocumentComplete(second), complete) << name << " " << options;
        }
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(RTFWriterTest, ParagraphBordersInCells)
{
    const std::string source = "{\\rtf1\\ansi\\trowd\\clbrdrt\\brdrs\\cellx2000\\cellx4000\\pard\\intbl"
                               "\\brdrb\\brdrs\\brdrw20 x\\par\\pard\\intbl y\\cell\\pard\\intbl\\box\\brdrdb z\\cell"
                               "\\row\\pard after\\par}";
    const std::string rtf = Rewrite(source);
    for (const char* piece : {"\\clbrdrt\\brdrs", "\\intbl\\itap1\\plain\\brdrb\\brdrs\\brdrw20 x",
                              "\\intbl\\itap1\\plain y", "\\intbl\\itap1\\plain\\box\\brdrdb z"})
        EXPECT_NE(rtf.find(piece), std::string::npos) << piece << "\n" << rtf;
    ExpectRoundTrip(source, "borders in cells", Same::Complete);
}

TEST(RTFWriterTest, ParagraphMarksOfTheEngine)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi\\pard a\\wpparhide1\\par b\\par c\\par}");
    ASSERT_NE(block, nullptr);
    TParagraph* a = block->PeekFirstPar();
    ASSERT_TRUE(a->HasOwnState(9));
    TParagraph* b = a->Next();
    TParagraph* c = b->Next();
    c->SetOwnState(wpps::SelectedMark, true);
    doc.Cursor().SetSelection(a, 0, 1, b);
    struct Case {
        const char* what;
        uint32_t saveOptions;
        std::string expected;
        std::string absent;
    };
    const Case cases[] = {
        {"hidden paragraph", 0, "\\pard\\plain\\wpparhide1 a\\par", "\\wpparsel"},
        {"only the hidden one", 0, "\\par\r\nb\\par", "\\wpcellsel"},
        {"how headers and footers print", 0, "\\wpprheadfoot1\\paperw", "\\wpparsel"},
        {"selection start", TWPRTFWriter::kSelectionMarks, "\\wpparhide1\\wpparsel0 a", ""},
        {"selection end", TWPRTFWriter::kSelectionMarks, "\\wpparsel1 b", ""},
        {"selected cell", TWPRTFWriter::kSelectionMarks, "\\wpcellsel c", ""},
    };
    for (const Case& c : cases) {
        const std::string rtf = WriteRtf(doc, *block, c.saveOptions);
        EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.what << "\n" << rtf;
        if (!c.absent.empty()) {
            EXPECT_EQ(rtf.find(c.absent), std::string::npos) << c.what << "\n" << rtf;
        }
    }
    // No selection marks on the clipboard.
    TWPRTFWriter writer(&doc, doc.Props());
    writer.SetOptions("RTF");
    writer.SaveOptions = TWPRTFWriter::kSelectionMarks;
    writer.ClipboardOperation = true;
    TMemoryStream stream;
    ASSERT_TRUE(writer.WriteText(stream, *block, nullptr, nullptr, 0, 0));
    const auto bytes = stream.Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("\\wpparsel"), std::string::npos);
    ExpectRoundTrip("{\\rtf1\\ansi\\pard a\\wpparhide1\\par b\\par}", "hidden", Same::Complete);
}

TEST_F(RTFWriterPicturesTest, ObjectsOtherReadersCannotShowGoInTheEnginesBlock)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    const uint32_t look = Look(*doc.Props(), {});
    TParagraph* p = block->PeekFirstPar();
    p->SetText(u"");
    p->AppendText(u"przed ", look);
    TWPTextObj* o = AddObject(p, wpobjImage, "Kształt {x}", "", 0, look);
    auto shape = std::make_shared<TWPOShape>(&doc);
    shape->Caption = "Zażółć } {";
    o->SetEmbeddedObject(shape);
    o->SetWidth(1440);
    o->SetHeight(720);
    o->SetMode(wpobjmode::RelativeToPar);
    o->SetRelX(100);
    o->SetRelY(200);
    p->AppendText(u" po", look);
    // The block carries the object at the size of its place in the text.
    shape->SetSizeTW(1440, 720);
    std::string stream;
    shape->SaveToObjectStream(stream, true);
    struct Case {
        const char* what;
        uint32_t saveOptions;
        std::string expected;
    };
    const Case cases[] = {
        // The position from the left margin.
        {"hexadecimal", 0, "{\\*\\vozadez\\ppar\\relx-1700\\rely200\\picwrap"},
        {"name", 0, "\\wpoframe0{\\*\\wppicname{Kszta\\u322?t \\{x\\}}}{"},
        {"binary", TWPRTFWriter::kBinaryData, "{\\bin" + std::to_string(stream.size()) + " " + stream + "}}"},
    };
    for (const Case& c : cases) {
        const std::string rtf = WriteRtf(doc, *block, c.saveOptions);
        KeepForCheck(rtf, *block, c.what);
        EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.what << "\n" << rtf;
        // Our reader makes the same object of the block.
        TWPRTFDataCollection again;
        again.SetObjectRegistry(GlobalEnvironment());
        ASSERT_NE(ReadRtfInto(again, rtf), nullptr);
        EXPECT_EQ(test::DumpDocumentComplete(again), test::DumpDocumentComplete(doc)) << c.what << "\n" << rtf;
    }
    EXPECT_TRUE(Balanced(WriteRtf(doc, *block, 0)));
}

TEST(RTFWriterTest, SectionBreaks)
{
    struct Case {
        const char* what;
        std::string section;
        std::string expected;
        std::string absent;
    };
    const Case cases[] = {
        {"portrait with margins", "\\sect\\sectd\\marglsxn2000\\margrsxn1500",
         "\\sect\\sectd\\sbkpage\\pgwsxn12240\\pghsxn15840\\marglsxn2000\\margrsxn1500", "\\lndscpsxn"},
        {"landscape paper", "\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906",
         "\\sect\\sectd\\sbkpage\\lndscpsxn\\pgwsxn16838\\pghsxn11906", "\\lndscpsxn0"},
        {"no page break", "\\sect\\sectd\\sbknone\\marglsxn2000", "\\sect\\sectd\\sbknone", "\\sbkpage"},
        {"page numbers restart", "\\sect\\sectd\\pgnrestart", "\\sect\\sectd\\sbkpage\\pgnrestart", "\\page"},
        {"page numbers restart without a section", "\\pgnrestart", "\\pgnrestart druga", "\\sect\\sectd"},
        // The page break after the paragraph's reset: other readers keep the previous
        // paragraph's numbering for the words before it.
        {"page break", "\\page", "\\pard\\plain\\page druga", "\\sect\\sectd"},
    };
    for (const Case& c : cases) {
        const std::string source = "{\\rtf1\\ansi\\pard pierwsza\\par" + c.section + "\\pard druga\\par}";
        const std::string rtf = Rewrite(source);
        EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.what << "\n" << rtf;
        EXPECT_EQ(rtf.find(c.absent), std::string::npos) << c.what << "\n" << rtf;
        ExpectRoundTrip(source, c.what, Same::Complete);
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A section's headers follow its break, also after a header moved to another section or left
// the document since the last save; a document-wide header moved into a section leaves the top.
TEST(RTFWriterTest, EachSectionsHeadersFollowItsBreakAfterTheyChanged)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = ReadRtfInto(doc, "{\\rtf1 {\\header D}a\\sect{\\header H2}b\\sect{\\header H3}c}");
    ASSERT_NE(body, nullptr);
    std::map<std::string, TWPRTFDataBlock*> headers;
    for (int32_t i = 0; i < doc.Count(); ++i)
        if (TWPRTFDataBlock* b = doc.GetItem(i); b->Kind() == wpIsHeader && b->PeekFirstPar())
            headers[Utf16ToUtf8(test::ParagraphText(*b->PeekFirstPar()))] = b;
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_NE(headers["H2"]->UsedForSectionID, headers["H3"]->UsedForSectionID);
    // The parts of the output: before the first break, between the breaks, after the second.
    auto parts = [&] {
        const std::string rtf = WriteRtf(doc, *body);
        const size_t first = rtf.find("\\sect\\sectd"), second = rtf.find("\\sect\\sectd", first + 1);
        EXPECT_NE(second, std::string::npos) << rtf;
        std::vector<std::string> cut {rtf.substr(0, first), rtf.substr(first, second - first), rtf.substr(second)};
        std::vector<std::string> found;
        for (const std::string& part : cut) {
            std::string names;
            for (const char* name : {"D", "H2", "H3"})
                if (part.find(std::string(name) + "\\par") != std::string::npos) names += std::string(name) + " ";
            found.push_back(names);
        }
        return found;
    };
    EXPECT_EQ(parts(), (std::vector<std::string> {"D ", "H2 ", "H3 "}));
    headers["H2"]->UsedForSectionID = headers["H3"]->UsedForSectionID;
    headers["H2"]->Range = wpraOnEvenPages;
    EXPECT_EQ(parts(), (std::vector<std::string> {"D ", "", "H2 H3 "}));
    EXPECT_NE(WriteRtf(doc, *body).find("{\\headerl"), std::string::npos);
    doc.DeleteBlock(*headers["H3"]);
    headers["D"]->UsedForSectionID = headers["H2"]->UsedForSectionID;
    EXPECT_EQ(parts(), (std::vector<std::string> {"", "", "D H2 "}));
}

TEST(RTFWriterTest, ReportBands)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi przed\\par}");
    ASSERT_NE(block, nullptr);
    TParagraph* group = block->AppendPar(false);
    group->SetParagraphType(wpptGroup);
    group->SetStringAttr(WPAT::BANDPAR_STR, u"Klienci {ż}");
    TParagraph* data = group->AppendChild(nullptr);
    data->SetParagraphType(wpptData);
    data->AppendText(u"wiersz", 0);
    block->AppendPar(false)->AppendText(u"po", 0);
    const std::string rtf = WriteRtf(doc, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    const size_t start = rtf.find("{\\*\\wpmergepar{Klienci \\{\\u380?\\}}}\\wpmergestart");
    const size_t row = rtf.find("\\wpmergestart", start + 1);
    const size_t end = rtf.find("\\wpmergeend\\pard");
    ASSERT_NE(start, std::string::npos) << rtf;
    ASSERT_NE(end, std::string::npos) << rtf;
    EXPECT_LT(start, row) << rtf;
    EXPECT_LT(rtf.find("wiersz"), end) << rtf;
    EXPECT_LT(end, rtf.find("po\\par")) << rtf;
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(RTFWriterTest, MarksWithoutAttributesAfterFormattedText)
{
    // With a default font, "\plain" sets its charset in our reader: a paragraph mark without any
    // attribute after formatted text comes back only where a group's end leaves nothing set.
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> expected;  // in this order
    };
    const std::string cells =
        "\\trowd\\cellx2000\\cellx4000{\\pard\\intbl\\f0 a\\par}\\cell{\\pard\\intbl\\f0\\b b\\par}"
        "\\cell\\row ";
    const Case cases[] = {
        {"after a paragraph",
         "{\\pard\\f0\\b gruby\\par}\\pard\\par\\pard\\f0 dalej\\par",
         {"{\\pard\\plain", "\\b gruby\\par\r\n}\\pard\\par\r\n{\\plain", " dalej\\par\r\n}"}},
        {"at the end of cells",
         cells + "\\pard\\f0 po\\par",
         {"{\\pard\\intbl\\itap1\\plain", " a\\par\r\n}\\pard\\intbl\\itap1\\cell{\\pard\\intbl\\itap1\\plain",
          "\\b b\\par\r\n}\\pard\\intbl\\itap1\\cell\\row}"}},
        {"a field across paragraphs before it",
         "{\\pard\\f0 x{\\field{\\*\\fldinst{HYPERLINK \"http://a.pl\"}}{\\fldrslt{\\f0 a\\par b}}}\\par}\\pard\\par",
         {"\\par\r\n}\\pard\\par"}},
        {"a footnote in the paragraph before it",
         "{\\pard\\f0 tekst{\\super\\chftn}{\\*\\footnote\\pard\\f0 przypis}\\par}\\pard\\par",
         {"\\par\r\n}\\pard\\par"}},
    };
    for (const Case& c : cases) {
        const std::string source =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}" + c.body + "}";
        const std::string rtf = Rewrite(source);
        size_t at = 0;
        for (const std::string& part : c.expected) {
            const size_t found = rtf.find(part, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": " << part << "\n" << rtf;
            at = found + part.size();
        }
        ExpectRoundTrip(source, c.what, Same::Complete);
    }
    // Without such a mark, no paragraph gets a group of its own.
    const std::string rtf = Rewrite("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\pard\\f0\\b a\\par "
                                    "\\pard\\f0 b\\par}");
    const size_t body = rtf.find("\\sectdefaultcl{");
    ASSERT_NE(body, std::string::npos) << rtf;
    EXPECT_EQ(rtf.find('{', body + 15), std::string::npos) << rtf;
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A heading's outline level, of its style or of the paragraph itself, is read as the outline
// level (1 for "outlinelevel0"), not as a list level, and written back as it was read.
TEST(RTFWriterTest, OutlineLevelsOfStylesAndParagraphsAreReadAndWrittenBack)
{
    const std::string source = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
                               "\\pard\\plain\\s1 A\\par\\pard\\plain\\outlinelevel2 B\\par\\pard\\plain C\\par}";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "read" : "written and read again");
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* block = ReadRtfInto(doc, pass == 0 ? source : Rewrite(source));
        ASSERT_NE(block, nullptr);
        TParagraph* a = block->PeekFirstPar();
        ASSERT_TRUE(a && a->Next() && a->Next()->Next());
        TParagraph *b = a->Next(), *c = b->Next();
        EXPECT_EQ(a->GetAttrDef(WPAT::ParIsOutline, 0), 1);
        EXPECT_EQ(b->GetOwnAttrDef(WPAT::ParIsOutline, 0), 3);
        EXPECT_EQ(c->GetAttrDef(WPAT::ParIsOutline, 0), 0);
        for (TParagraph* p : {a, b, c}) EXPECT_EQ(p->GetAttrDef(WPAT::NumberLevel, 0), 0);
    }
}


// Every link is written with the address a click follows, however it was made: addresses
// typed in a document window become links without a target of their own, whose text is the
// address, and links made in the link dialog (Ctrl+K) have a text and an address of their own.
// Every writer gives a web or mail address its scheme, keeps other targets as they are, and
// writes a link whose text was emptied as no link.
TEST(RTFWriterTest, LinksAreWrittenWithTheAddressAClickFollowsInEveryWriter)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadRtfInto(doc, "{\\rtf1\\ansi x\\par}");
    ASSERT_NE(block, nullptr);
    const uint32_t look = Look(*doc.Props(), {});
    TParagraph* p = block->PeekFirstPar();
    p->SetText(u"");
    struct Link {
        const char16_t* text;
        const char* address;  // nullptr: the text is the address, as typed
        const char* target;  // as written; nullptr: no link
    } links[] = {
        {u"jan@example.pl", nullptr, "mailto:jan@example.pl"},
        {u"www.example.pl", nullptr, "http://www.example.pl"},
        {u"", nullptr, nullptr},
        {u"Oferta", "www.example.pl/oferta", "http://www.example.pl/oferta"},
        {u"Napisz do nas", "biuro@example.pl", "mailto:biuro@example.pl"},
        {u"Serwer", "ftp.example.pl", "ftp://ftp.example.pl"},
        {u"Bezpieczna", "https://example.pl/a", "https://example.pl/a"},
        {u"Plik obok", "cennik.rtf", "cennik.rtf"},
    };
    for (const Link& link : links) {
        TWPTextObj* open = AddObject(p, wpobjHyperlink, "", link.address ? link.address : "", 1, look);
        open->NewNumber();
        if (link.address == nullptr) open->SetMode(open->Mode | wpobjmode::SourceIsEmbeddedText);
        p->AppendText(link.text, look);
        AddObject(p, wpobjHyperlink, "", "", 2, look)->SetNumber(open->Number);
        p->AppendText(u" a b c ", look);
    }
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const std::string rtf = WriteRtf(doc, *block);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    EXPECT_EQ(count(rtf, "HYPERLINK"), std::size(links) - 1) << rtf;
    TWPHTMLWriter html(&doc, doc.Props());
    TMemoryStream stream;
    ASSERT_TRUE(html.WriteText(stream, *block, nullptr, nullptr, 0, 0));
    const auto bytes = stream.Bytes();
    const std::string written(bytes.begin(), bytes.end());
    EXPECT_EQ(count(written, "href="), std::size(links) - 1) << written;
    for (const Link& link : links) {
        if (link.target == nullptr) continue;
        SCOPED_TRACE(link.target);
        const std::string text = Utf16ToUtf8(link.text);
        EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK " + std::string(link.target) + "}}"), std::string::npos) << rtf;
        EXPECT_NE(written.find("<a href=\"" + std::string(link.target) + "\">" + text + "</a>"), std::string::npos)
            << written;
    }
    // Read back, each link goes where it went.
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadRtfInto(again, rtf);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> targets;
    for (TParagraph* par = read->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        for (int32_t i = 0; i < par->CharCount(); ++i)
            if (const auto* o = dynamic_cast<const TWPTextObj*>(par->ObjectAt(i));
                o != nullptr && o->ObjType == wpobjHyperlink && (o->Mode & wpobjmode::OpeningTag))
                targets.push_back(o->GetSource());
    std::vector<std::string> expected;
    for (const Link& link : links)
        if (link.target != nullptr) expected.push_back(link.target);
    EXPECT_EQ(targets, expected);
    // For the check script, which asks LibreOffice for the links of both files.
    if (const char* dir = std::getenv("OV_RTF_CHECK_DIR"); dir != nullptr && *dir != '\0') {
        const std::filesystem::path folder = std::filesystem::path(dir) / "links";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "link-addresses.rtf", std::ios::binary) << rtf;
        std::ofstream(folder / "link-addresses.html", std::ios::binary) << written;
    }
}


}  // namespace
}  // namespace ov
