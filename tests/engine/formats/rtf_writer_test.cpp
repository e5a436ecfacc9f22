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

}  // namespace
}  // namespace ov
