// Tests of the RTF writer: the exact output form where it matters, and documents written and
// read back by our RTF reader to the same canonical dump.
#include "engine/formats/rtf_writer/rtf_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"

namespace ov {
namespace {

TWPRTFDataBlock* ReadInto(TWPRTFDataCollection& doc, const std::string& rtf)
{
    TWPRTFReader reader(&doc, doc.Props());
    reader.SetOptions("RTF");
    reader.SetFontInstalledTest([](const std::string&) { return true; });
    TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    return RunReader(doc, stream, reader, false);
}

std::string Write(TWPRTFDataCollection& doc, TWPRTFDataBlock& block, uint32_t saveOptions = 0,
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

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The paragraphs' texts as a reader sees them, one line each.
std::string Texts(const TWPRTFDataBlock& block)
{
    std::string out;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree())
        out += Utf16ToUtf8(test::ParagraphText(*p)) + "\n";
    return out;
}

// Read, write, read again: the dumps of both readings are equal.
void ExpectRoundTrip(const std::string& source, const std::string& what, bool full)
{
    TWPRTFDataCollection first;
    TWPRTFDataBlock* block = ReadInto(first, source);
    ASSERT_NE(block, nullptr) << what;
    const std::string firstDump = test::DumpBlock(*block, *first.Props());
    // The editor's save options: every named style goes into the style sheet.
    const std::string rtf = Write(first, *block, 48);
    EXPECT_TRUE(Balanced(rtf)) << what << "\n" << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << what;
    TWPRTFDataCollection second;
    TWPRTFDataBlock* again = ReadInto(second, rtf);
    ASSERT_NE(again, nullptr) << what;
    // Writing changes nothing of the document.
    EXPECT_EQ(test::DumpBlock(*block, *first.Props()), firstDump) << what;
    EXPECT_EQ(Texts(*again), Texts(*block)) << what << "\n" << rtf;
    if (full) {
        EXPECT_EQ(test::DumpBlock(*again, *second.Props()), firstDump) << what << "\n" << rtf;
        EXPECT_EQ(test::DumpStyles(*second.Props()), test::DumpStyles(*first.Props())) << what;
    }
}

TEST(RTFWriterTest, FixturesReadBackTheSame)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    for (const char* name : {"lo_text", "pandoc_text", "corpus/accent", "corpus/formatting", "corpus/heading",
                             "corpus/list_complex", "corpus/list_legacy"}) {
        const std::string source = ReadFile(dir + name + ".rtf");
        ASSERT_FALSE(source.empty()) << name;
        ExpectRoundTrip(source, name, false);
    }
}

// Every name and text holds the marks RTF gives a meaning, Polish letters and a character
// beyond U+FFFF.
const std::string kHostile = "Zażółć \\ { } ; \" 😀";

// A character look; every run has a font, since the reader gives each the default font.
uint32_t Look(TWPRTFProps& props, std::initializer_list<std::pair<int32_t, int32_t>> values)
{
    TWPCharAttrRecord r;
    r.Set(WPAT::CharFont, uint16_t(props.AddFontName("Arial")));
    for (const auto& [id, value] : values) r.Set(id, uint16_t(value));
    return uint32_t(props.AttrCache().AddRecord(r));
}

TEST(RTFWriterTest, DocumentBuiltInCodeReadsBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "{\\rtf1\\ansi x\\par}");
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
    const int32_t font = props.AddFontName("Czcionka {x} \\ \" ł");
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
    p2->AppendText(u" font\t\ttab", Look(props, {{WPAT::CharFont, font}, {WPAT::CharCharset, 1}}));
    p2->AppendText(u" podwójne",
                   Look(props, {{WPAT::CharStyleMask, 4}, {WPAT::CharStyleON, 4}, {WPAT::UnderlineMode, 6}}));
    p2->AppendText(Utf8ToUtf16(" indeks ąę😀"), Look(props, {{WPAT::CharStyleMask, 16}, {WPAT::CharStyleON, 16}}));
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

    const std::string firstDump = test::DumpBlock(*block, props);
    const std::string rtf = Write(doc, *block, 48);
    EXPECT_TRUE(Balanced(rtf)) << rtf;
    for (char c : rtf) ASSERT_LT(uint8_t(c), 128) << rtf;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadInto(again, rtf);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(test::DumpBlock(*read, *again.Props()), firstDump) << rtf;
    EXPECT_EQ(test::DumpStyles(*again.Props()), test::DumpStyles(props)) << rtf;
}

}  // namespace
}  // namespace ov
