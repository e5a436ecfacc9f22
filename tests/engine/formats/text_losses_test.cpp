// What a plain text file of a document loses: nothing for a text read from a file or plain
// paragraphs; the look of characters, a paragraph's format, a table, a picture, a header.
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/engine_globals.h"
#include "engine/formats/text_losses.h"
#include "engine/model/data_collection.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

// The engine as the program starts it, pictures and all.
class TextLosses : public ::testing::Test {
protected:
    void SetUp() override
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
    }
    void TearDown() override
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
};

TEST_F(TextLosses, OnlyWhatTextCannotCarryIsLost)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* format;
        bool loses;
    } cases[] = {
        {"text file", test::ReadFile(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt"), "ANSI-codepage1250",
         false},
        {"plain paragraphs", "{\\rtf1\\pard Jeden\\par\\pard Dwa\\par}", "RTF", false},
        {"the document's own font and size", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\deff0\\fs24\\pard\\f0\\fs24 Jeden\\par}",
         "RTF", false},
        {"bold switched off", "{\\rtf1\\pard Jeden {\\b0 dwa}\\par}", "RTF", false},
        {"a page break", "{\\rtf1\\pard Jeden\\par\\page\\pard Dwa\\par}", "RTF", false},
        {"a dash", "{\\rtf1\\pard Jeden \\endash  dwa\\par}", "RTF", false},
        {"an empty header", "{\\rtf1{\\header\\pard\\par}\\pard Jeden\\par}", "RTF", false},
        {"bold", "{\\rtf1\\pard Jeden {\\b dwa}\\par}", "RTF", true},
        {"italic", "{\\rtf1\\pard {\\i Jeden}\\par}", "RTF", true},
        {"another font", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\deff0\\pard Jeden {\\f1 dwa}\\par}",
         "RTF", true},
        {"another size", "{\\rtf1\\pard Jeden {\\fs40 dwa}\\par}", "RTF", true},
        {"a colour", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard Jeden {\\cf1 dwa}\\par}", "RTF", true},
        {"centred", "{\\rtf1\\pard\\qc Jeden\\par}", "RTF", true},
        {"indented", "{\\rtf1\\pard\\li720 Jeden\\par}", "RTF", true},
        {"a tab stop", "{\\rtf1\\pard\\tx2000 Jeden\\par}", "RTF", true},
        {"a style", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Tytul;}}\\pard\\s1 Jeden\\par}", "RTF", true},
        {"a table", "{\\rtf1\\trowd\\cellx2000\\intbl Jeden\\cell\\row\\pard\\par}", "RTF", true},
        {"a link", "{\\rtf1\\pard {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt strona}}\\par}",
         "RTF", true},
        {"a picture",
         "{\\rtf1\\pard Obraz {\\pict\\pngblip\\picwgoal100\\pichgoal100 " +
             test::Hex(test::ReadFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png")) + "}\\par}",
         "RTF", true},
        {"a header", "{\\rtf1{\\header\\pard Nag\\u322?\\'f3wek\\par}\\pard Jeden\\par}", "RTF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPRTFDataCollection doc;
        ASSERT_TRUE(test::LoadBytes(doc, c.bytes, c.format));
        EXPECT_EQ(TextFileLoses(doc), c.loses);
    }
}

}  // namespace
}  // namespace ov
