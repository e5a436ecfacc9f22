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

// The characters a text file in a code page cannot hold, as the writer writes the document:
// none in UTF-8 and UTF-16, none of the Polish letters in 1250; a letter outside it, written as
// another or as "?", is named once; a close stand-in the writer chooses (a list bullet) is none.
TEST_F(TextLosses, CharactersACodePageCannotHoldAreNamedOnce)
{
    const std::string polish = "{\\rtf1\\pard Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?\\par}";
    const std::string foreign =
        "{\\rtf1\\pard Se\\u241?or M\\u252?ller \\u8364? \\u1044?\\u1086?\\u1084?\\par\\pard Se\\u241?or\\par}";
    struct Case {
        const char* name;
        std::string rtf;
        int32_t codePage;
        std::u16string lost;
    } cases[] = {
        {"Polish in 1250", polish, 1250, u""},
        {"Polish in 1252", polish, 1252, u"żłćęśąźń"},
        {"Polish in UTF-8", polish, 65001, u""},
        {"a letter outside 1250", foreign, 1250, u"ñДом"},
        {"a letter outside 1250, in UTF-8", foreign, 65001, u""},
        {"a letter outside 1250, in UTF-16", foreign, 1201, u""},
        {"a letter outside 1250, in 1251", foreign, 1251, u"ñü"},
        {"a character beyond 16 bits", "{\\rtf1\\pard U\\u-10179?\\u-8704?\\par}", 1250, u"\U0001F600"},
        {"a stand-in", "{\\rtf1\\pard \\u9679? punkt \\u8722? minus\\par}", 1250, u""},
        // The bullets of its lists are a symbol font's private-use character: the list's look.
        {"a list's bullets", test::ReadFile(std::string(OV_TEST_DATA) + "/lirna/letter.rtf"), 1250, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPRTFDataCollection doc;
        ASSERT_TRUE(test::LoadBytes(doc, c.rtf, "RTF"));
        EXPECT_EQ(TextFileLostCharacters(doc, c.codePage), c.lost);
    }
}

}  // namespace
}  // namespace ov
