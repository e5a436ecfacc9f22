// The plain-text save holds what the page shows: field results, dashes and bullets, footnote
// marks, list numbers and labels, and tables a row a line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

using test::ReadFile;

// The lines of a text without their leading blanks (LibreOffice indents list labels and
// headings in its text export) and without the line ends' carriage returns.
Lines TrimmedLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    return lines;
}

class TextSaveShownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        RegisterRTFReader(env_);
        RegisterRTFWriter(env_);
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    // Loads the RTF, lays it out as the editor does before a save (unless layOut is false, as a
    // conversion without a window), and saves it as UTF-8 text (or in the format given).
    std::string LoadAndSaveText(const std::string& rtf, const std::string& format = "ANSI-codepage65001",
                                bool layOut = true)
    {
        test::LayoutDoc d;
        EXPECT_TRUE(test::LoadBytes(*d.doc, rtf, "RTF"));
        d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        if (d.body == nullptr) return "<nothing read>";
        if (layOut) d.Layout();
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        EXPECT_TRUE(d.doc->SaveToStream(request));
        return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
    }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
};

TEST_F(TextSaveShownTest, RealFilesSaveTheTextLibreOfficeExports)
{
    // Fields (a table of contents, date and time, links, a page reference), footnote marks,
    // numbered lists of every kind and bullets.
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    for (const char* name : {"lo_fields", "corpus/list_simple"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(name).substr(std::string(name).find('/') + 1);
        Lines expected = TrimmedLines(ReadFile(dir + "expected/" + base + ".txt"));
        ASSERT_FALSE(expected.empty());
        // The text export ends the last paragraph with a line end; the save does not.
        Lines saved = TrimmedLines(LoadAndSaveText(ReadFile(dir + name + ".rtf")) + "\n");
        while (!expected.empty() && expected.back().empty()) expected.pop_back();
        while (!saved.empty() && saved.back().empty()) saved.pop_back();
        ASSERT_EQ(saved.size(), expected.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            // What the layout works out when the text is saved: the date and time of the save,
            // and the page of a bookmark, which LibreOffice's export gives as stored.
            if (expected[i].rfind("Dziś jest ", 0) == 0 || expected[i].rfind("Tu jest zakładka", 0) == 0) {
                EXPECT_EQ(saved[i].substr(0, 12), expected[i].substr(0, 12));
                continue;
            }
            // The file's hyphen bullet (U+2043), which LibreOffice shows as a white bullet.
            if (expected[i].rfind("\u25E6 ", 0) == 0) expected[i].replace(0, 3, "\u2043");
            EXPECT_EQ(saved[i], expected[i]) << "line " << i;
        }
    }
    // List labels of every kind: numbers, letters, Roman numerals, and a list after the deep
    // levels of another that counts from its own start (7), also once written as RTF and read
    // again. The symbol font's bullet (lines 10 and 11) is left out: LibreOffice shows another
    // character for it.
    const std::string complex = ReadFile(dir + "corpus/list_complex.rtf");
    const Lines expected = TrimmedLines(ReadFile(dir + "expected/list_complex.txt"));
    for (const std::string& rtf : {complex, LoadAndSaveText(complex, "RTF")}) {
        const Lines labels = TrimmedLines(LoadAndSaveText(rtf));
        ASSERT_GE(labels.size(), 16u);
        for (size_t i = 0; i < 16; ++i) {
            if (i != 10 && i != 11) {
                EXPECT_EQ(labels[i], expected[i]) << "line " << i;
            }
        }
    }
}

// LibreOffice's lists with bullets of symbol fonts and numbers of every style: each label is
// saved as the character the page shows and the number the level counts, and characters of
// Symbol and Wingdings as the characters their glyphs are. Where LibreOffice's text export
// differs, it is its own: it writes the "o" bullet as "◦", Wingdings' arrow (U+F0D8, "➢") as
// "•", and leaves the symbol fonts' characters as their private-use codes.
TEST_F(TextSaveShownTest, SymbolBulletsAndNumberedLabelsAreSavedAsShown)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/layout/reader/";
    Lines expected = TrimmedLines(ReadFile(dir + "lists.lo.txt"));
    ASSERT_EQ(expected.size(), 12u);
    expected[2] = "o Dwa";
    expected[4] = "\u27A2 Cztery";
    expected[11] = "Znaki: \u03B1\u03B2\u2022 \u25CF\u2714 kod";
    Lines saved = TrimmedLines(LoadAndSaveText(ReadFile(dir + "lists.rtf")));
    while (!saved.empty() && saved.back().empty()) saved.pop_back();
    EXPECT_EQ(saved, expected);
}

// LibreOffice's numbered lists of five levels, with levels that start again, a list continued
// after a paragraph between, a list of its own and one that starts at 7: the text save gives
// each paragraph the label LibreOffice's text export gives it, whether the document was laid
// out before the save or never was (a conversion), and the same again for the document written
// as RTF and read back.
TEST_F(TextSaveShownTest, NumberedLabelsAreSavedWithOrWithoutALayout)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/layout/reader/";
    Lines expected = TrimmedLines(ReadFile(dir + "numbered.lo.txt"));
    ASSERT_EQ(expected.size(), 25u);
    const std::string rtf = ReadFile(dir + "numbered.rtf");
    for (const bool layOut : {true, false}) {
        SCOPED_TRACE(layOut ? "laid out" : "never laid out");
        for (const std::string& source : {rtf, LoadAndSaveText(rtf, "RTF", layOut)}) {
            Lines saved = TrimmedLines(LoadAndSaveText(source, "ANSI-codepage65001", layOut));
            while (!saved.empty() && saved.back().empty()) saved.pop_back();
            EXPECT_EQ(saved, expected);
        }
    }
}

TEST_F(TextSaveShownTest, ListOverridesRestartTheirLevels)
{
    // One list of two levels ("1." and "a)"), named by three overrides; the second override's
    // level groups say which levels restart and where.
    const std::string head = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}})"
                             R"({\*\listtable{\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
                             R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}}\listid5}})"
                             R"({\*\listoverridetable{\listoverride\listid5\listoverridecount0\ls1})";
    struct Case {
        const char* what;
        const char* override2;  // the second override's level groups
        const char* body;
        const char* labels;
    };
    const Case cases[] = {
        {"level 1 restarts at 7", R"({\lfolevel\listoverridestartat\levelstartat7})",
         R"(\pard\ls1 a\par b\par\pard\ls2 c\par d\par)", "1. a|2. b|7. c|8. d"},
        {"the start word before the restart word", R"({\lfolevel\levelstartat4\listoverridestartat})",
         R"(\pard\ls1 a\par\pard\ls2 c\par)", "1. a|4. c"},
        {"a restart without a start starts at the level's own", R"({\lfolevel\listoverridestartat})",
         R"(\pard\ls1 a\par b\par\pard\ls2 c\par)", "1. a|2. b|1. c"},
        {"the start of a whole level inside the level group",
         R"({\lfolevel\listoverridestartat{\listlevel\levelnfc0\levelstartat5{\leveltext\'02\'00.;}}})",
         R"(\pard\ls1 a\par\pard\ls2 c\par)", "1. a|5. c"},
        {"the second group restarts level 2", R"({\lfolevel}{\lfolevel\listoverridestartat\levelstartat3})",
         R"(\pard\ls1 a\par\pard\ls2\ilvl1 c\par d\par)", "1. a|c) c|d) d"},
        {"a start without the restart word changes nothing", R"({\lfolevel\levelstartat9})",
         R"(\pard\ls1 a\par b\par\pard\ls2 c\par)", "1. a|2. b|3. c"},
        {"an override that restarts nothing continues the list", "",
         R"(\pard\ls1 a\par\pard\ls1\ilvl1 b\par\pard\ls3 c\par)", "1. a|a) b|2. c"},
    };
    for (const Case& c : cases) {
        const std::string rtf = head + R"({\listoverride\listid5\listoverridecount1)" + c.override2 +
            R"(\ls2}{\listoverride\listid5\listoverridecount0\ls3}})" + c.body + "}";
        // The same labels once the document is written as RTF and read again.
        for (const std::string& source : {rtf, LoadAndSaveText(rtf, "RTF")}) {
            std::string labels;
            // The label and its text as one blank apart, whatever follows the number.
            for (std::string line : TrimmedLines(LoadAndSaveText(source))) {
                std::string words;
                for (char ch : line)
                    if (ch != ' ' && ch != '\t')
                        words += ch;
                    else if (!words.empty() && words.back() != ' ')
                        words += ' ';
                labels += (labels.empty() ? "" : "|") + words;
            }
            EXPECT_EQ(labels, c.labels) << c.what << (source == rtf ? "" : ", written and read again");
        }
    }
}

TEST_F(TextSaveShownTest, ObjectsAndTablesAsShown)
{
    struct Case {
        const char* what;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"dashes and the bullet", R"(a\endash b\emdash c\bullet d)", "a\u2013b\u2014c\u2022d"},
        {"field results", R"({\field{\*\fldinst PAGE}{\fldrslt 3}} {\field{\*\fldinst AUTHOR}{\fldrslt Ewa}} )"
                          R"({\field{\*\fldinst SYMBOL 65}{\fldrslt A}} {\field{\*\fldinst PAGEREF x \\h}{\fldrslt 7}})",
         "1 Ewa A 7"},  // the page number as the page shows it
        {"footnote marks", R"(a{\super\chftn}{\*\footnote x} b{\super *}{\*\footnote y} c{\super\chftn}{\*\footnote z})",
         "a1 b* c2"},
        // A row is a line, its cells separated by a tab; the paragraphs of a cell by a blank,
        // and a table inside a cell keeps to the cell's line.
        {"cells of paragraphs", R"(\trowd\cellx1000\cellx2000\pard\intbl a\par b\cell c\cell\row)"
                                R"(\trowd\cellx1000\cellx2000\pard\intbl d\cell e\par\par f\cell\row\pard after)",
         "a b\tc\r\nd\te f\r\nafter"},
    };
    for (const Case& c : cases) {
        const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\pard " + c.body + "\\par}";
        EXPECT_EQ(LoadAndSaveText(rtf), c.text) << c.what;
        // The same in 16-bit characters.
        std::string utf16;
        for (char16_t u : Utf8ToUtf16(c.text)) {
            utf16.push_back(char(u & 0xFF));
            utf16.push_back(char(u >> 8));
        }
        EXPECT_EQ(LoadAndSaveText(rtf, "UNICODE"), utf16) << c.what;
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A table inside a cell keeps to the cell's line, and its cells stay apart from the cell's own
// paragraphs around them as the cell's paragraphs stay apart: by a blank, its own cells by tabs.
TEST_F(TextSaveShownTest, ANestedTableIsKeptApartFromTheTextAroundIt)
{
    const std::string saved = LoadAndSaveText(ReadFile(std::string(OV_TEST_DATA) + "/rtf/corpus/table_nested.rtf"));
    EXPECT_EQ(saved, "Level two before Deep A\tDeep B Deep C\tDeep D Level two after Outer after\r\nOutside table");
    // The same words as LibreOffice's text export of the file, which writes a cell a line.
    auto words = [](const std::string& text) {
        std::istringstream in(text);
        return std::vector<std::string>(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
    };
    EXPECT_EQ(words(saved), words(ReadFile(std::string(OV_TEST_DATA) + "/rtf/expected/table_nested.txt")));
}

// A linked picture whose file is not there shows the field's result: the save keeps it, as
// LibreOffice's text export of the same file does.
TEST_F(TextSaveShownTest, ALinkedPictureThatIsNotFoundSavesItsResult)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
    const Lines expected = TrimmedLines(ReadFile(dir + "expected/include_picture.txt"));
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(LoadAndSaveText(ReadFile(dir + "probes/include_picture.rtf")), expected[0]);
}

}  // namespace
}  // namespace ov
