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
#include "engine/model/data_collection.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    // Loads the RTF, lays it out as the editor does before a save, and saves it as UTF-8 text
    // (or in the format given).
    std::string LoadAndSaveText(const std::string& rtf, const std::string& format = "ANSI-codepage65001")
    {
        test::LayoutDoc d;
        EXPECT_TRUE(test::LoadBytes(*d.doc, rtf, "RTF"));
        d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        if (d.body == nullptr) return "<nothing read>";
        d.Layout();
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
    // List labels of every kind: numbers, letters, Roman numerals; the counting of an override
    // that starts at 7 and the symbol font's bullet are the layout's and left out here.
    const Lines labels = TrimmedLines(LoadAndSaveText(ReadFile(dir + "corpus/list_complex.rtf")));
    const Lines expected = TrimmedLines(ReadFile(dir + "expected/list_complex.txt"));
    ASSERT_GE(labels.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(labels[i], expected[i]) << "line " << i;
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
