// Real RTF files (written by LibreOffice, pandoc and other programs) read as LibreOffice reads
// them: the same paragraph texts and the same attributes after one normalisation.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>
#include <cstdio>

#include "engine/model/attr_cache.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "engine/formats/writer_output.h"
#include "rtf_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

using test::ReadFile;

using test::SplitLines;

std::string Quoted(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += std::string("\\") + c;
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool IsHeadingStyle(const std::string& attrLine)
{
    return attrLine.find("style=\"Heading") != std::string::npos ||
        attrLine.find("style=\"heading") != std::string::npos;
}

int32_t ListLevel(const std::string& attrLine)
{
    const size_t at = attrLine.find(" level=");
    if (at == std::string::npos || at + 7 >= attrLine.size() || !std::isdigit(uint8_t(attrLine[at + 7]))) return 0;
    return std::stoi(attrLine.substr(at + 7));
}

// Normalisation of LibreOffice's reading, rule by rule:
// 1. Its text export writes the label of a list item, or the (empty) outline label of a
//    heading, indented before the text: the label and the blanks around it are dropped.
// 2. Its list levels of headings come from its outline numbering, which RTF does not carry:
//    a heading's level is not compared.
// 3. The names of the default paragraph style differ: "Normal" and no style are "Standard".
// 5. It reads a run of blanks as six-per-em spaces each followed by a blank: one blank each.
std::string WithoutSixPerEm(std::string text)
{
    for (size_t at; (at = text.find("\u2006")) != std::string::npos;) text.erase(at, 3);
    return text;
}

std::string NormaliseText(const std::string& rawText, const std::string& attrLine)
{
    const std::string text = WithoutSixPerEm(rawText);
    const bool list = ListLevel(attrLine) > 0 && !IsHeadingStyle(attrLine);
    if (!list && !IsHeadingStyle(attrLine)) return text;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    if (list) {
        start = text.find(' ', start);
        start = start == std::string::npos ? text.size() : text.find_first_not_of(' ', start);
        if (start == std::string::npos) start = text.size();
    }
    return text.substr(start);
}

std::string NormaliseAttrLine(std::string line)
{
    line = WithoutSixPerEm(line);
    // 6. It keeps the indents of a list item in its list level, not in the paragraph: the
    //    indents of list items are not compared.
    if (line.rfind("P ", 0) == 0 && ListLevel(line) > 0) {
        const size_t li = line.find(" li="), level = line.find(" level=");
        if (li != std::string::npos && level != std::string::npos) line = line.substr(0, li) + line.substr(level);
    }
    // 4. It gives the RTF names of its own built-in styles its own spelling ("Text Body" is
    //    its "Text body"): style names compare without regard to case.
    if (line.rfind("P style=\"", 0) == 0) {
        const size_t end = line.find('"', 9);
        if (end != std::string::npos) line = "P style=\"" + ToLowerUtf8(line.substr(9, end - 9)) + line.substr(end);
    }
    if (IsHeadingStyle(line)) {
        const size_t at = line.find(" level=");
        if (at != std::string::npos) line = line.substr(0, at) + " level=-";
    }
    return line;
}

// Reports the first differences line by line.
void ExpectSameLines(const Lines& actual, const Lines& expected, const char* what)
{
    int32_t reported = 0;
    for (size_t i = 0; i < std::max(actual.size(), expected.size()) && reported < 8; ++i) {
        const std::string a = i < actual.size() ? actual[i] : "<none>";
        const std::string e = i < expected.size() ? expected[i] : "<none>";
        if (a == e) continue;
        ADD_FAILURE() << what << " line " << i << "\n  read:        " << a << "\n  LibreOffice: " << e;
        ++reported;
    }
}

class RtfFixturesTest : public test::RtfTest {
protected:
    // The paragraphs that hold text as LibreOffice's text export shows them (rule 8): a text
    // field shows its stored result, a page reference its result, a footnote its number; the
    // marks of pairs (links, bookmarks, the table of contents) and pictures show nothing.
    Lines ShownLines()
    {
        Lines lines;
        int32_t footnotes = 0;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            if (p->HasChildren() || p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow) continue;
            const std::u16string text = test::ParagraphText(*p);
            std::string line;
            for (int32_t i = 0; i < int32_t(text.size()); ++i) {
                const auto* object =
                    text[size_t(i)] == u'\uFFFC' ? dynamic_cast<const TWPTextObj*>(p->ObjectAt(i)) : nullptr;
                if (object == nullptr) {
                    // Codes 0x80-0x9F stand for the Windows-1252 characters of bytes read.
                    const char16_t c = text[size_t(i)];
                    line += Utf16ToUtf8(std::u16string(1, c >= 0x80 && c <= 0x9F ? Windows1252ToUnicode(uint8_t(c)) : c));
                } else if (object->Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag)) {
                } else if (object->ObjType == wpobjTextObject) {
                    line += object->Params();
                } else if (object->ObjType == wpobjReference) {
                    line += object->Source();
                } else if (object->ObjType == wpobjFootnote) {
                    line += std::to_string(++footnotes);
                } else if (object->ObjType == wpobjImage) {
                } else {
                    line += "\uFFFC";
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Effective character attributes of a run: its own, else the paragraph's and its style's.
    std::string RunLine(TParagraph& par, int32_t position, const std::string& text)
    {
        TWPCharAttrRecord record;
        Props().AttrCache().GetRecord(par.CharAttrAt(position) & kCharIndexMask, record);
        auto value = [&](int32_t id, int32_t def) {
            if (record.Has(id)) return int32_t(record.Value(id));
            int32_t v = 0;
            return par.GetAttr(id, v) ? v : def;
        };
        auto style = [&](TOneWrtStyle s) {
            const uint32_t bit = StyleBit(s);
            if (record.Has(WPAT::CharStyleMask) && (record.Value(WPAT::CharStyleMask) & bit))
                return (record.Value(WPAT::CharStyleON) & bit) != 0;
            int32_t on = 0;
            return par.GetAttr(WPAT::CharStyleON, on) && (uint32_t(on) & bit) != 0;
        };
        // 7. Text without a font of its own is in the document's default font; without one, in
        //    the program's default font; LibreOffice's is Liberation Serif. The same for sizes.
        int32_t font = 0;
        const bool hasFont = record.Has(WPAT::CharFont) || par.GetOwnAttr(WPAT::CharFont, font) ||
            (par.StyleNumber() != 0 && par.GetAttr(WPAT::CharFont, font));
        const TWPCharAttrRecord& defaults = doc_.DefaultAttr().Record;
        const std::string fontName = hasFont ? Props().GetFontName(value(WPAT::CharFont, 0))
            : defaults.Has(WPAT::CharFont)   ? Props().GetFontName(defaults.Value(WPAT::CharFont))
                                             : "Liberation Serif";
        const int32_t defaultSize = defaults.Has(WPAT::CharFontSize) ? defaults.Value(WPAT::CharFontSize) : 1200;
        const int32_t colour = value(WPAT::CharColor, 0);
        char hex[8] = "auto";
        if (colour != 0) {
            const uint32_t rgb = Props().GetColor(colour);
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        }
        return "R b=" + std::to_string(style(afsBold)) + " i=" + std::to_string(style(afsItalic)) +
            " u=" + std::to_string(style(afsUnderline)) + " font=\"" + fontName +
            "\" size=" + std::to_string(value(WPAT::CharFontSize, defaultSize)) + " color=" + hex + " \"" +
            Quoted(text) + "\"";
    }

    // The document in the reduced form of LibreOffice's reading.
    Lines AttrLines()
    {
        Lines lines;
        // LibreOffice's reduced reading holds the paragraphs outside tables.
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->Next()) {
            if (p->ParagraphType() == wpptTable) continue;
            std::string name;
            Props().ParStyles().GetStyleName(p->StyleNumber(), name);
            if (name.empty() || name == "Normal") name = "Standard";
            static const char* const kAlign[] = {"left", "center", "right", "justify"};
            const int32_t align = p->GetAttrDef(WPAT::Alignment, 0);
            int32_t numberStyle = 0;
            const int32_t level = p->GetAttr(WPAT::NumberStyle, numberStyle) && numberStyle != 0
                ? p->GetAttrDef(WPAT::NumberLevel, 1)
                : 0;
            lines.push_back(NormaliseAttrLine(
                "P style=\"" + name + "\" align=" + kAlign[align >= 0 && align <= 3 ? align : 0] +
                " li=" + std::to_string(p->GetAttrDef(WPAT::IndentLeft, 0)) +
                " ri=" + std::to_string(p->GetAttrDef(WPAT::IndentRight, 0)) +
                " fi=" + std::to_string(p->GetAttrDef(WPAT::IndentFirst, 0)) + " level=" + std::to_string(level)));
            // Objects are no characters of LibreOffice's runs.
            std::u16string text = test::ParagraphText(*p);
            std::erase(text, u'\uFFFC');
            std::string run;
            std::string previous;
            for (int32_t i = 0; i <= int32_t(text.size()); ++i) {
                std::string line = i < int32_t(text.size()) ? RunLine(*p, i, "") : "";
                if (i > 0 && line != previous) {
                    lines.push_back(previous.substr(0, previous.size() - 2) + "\"" + Quoted(run) + "\"");
                    run.clear();
                }
                if (i < int32_t(text.size())) run += Utf16ToUtf8(text.substr(size_t(i), 1));
                previous = line;
            }
        }
        return lines;
    }

    // adjust: changes LibreOffice's reading where it is plainly wrong (each caller says why).
    // adjustText: the same for LibreOffice's text; without attributes only the text is compared.
    void CompareWithLibreOffice(const std::string& name, const std::function<void(Lines&)>& adjust = nullptr,
                                const std::function<void(Lines&)>& adjustText = nullptr, bool attributes = true)
    {
        SCOPED_TRACE(name);
        const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
        const std::string file = ReadFile(dir + (name.find('/') == std::string::npos ? name : name) + ".rtf");
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(Load(file));
        const std::string base = name.substr(name.find('/') + 1);
        Lines expectedText = SplitLines(ReadFile(dir + "expected/" + base + ".txt"));
        Lines expectedAttrs;
        for (const std::string& line : SplitLines(ReadFile(dir + "expected/" + base + ".attr")))
            expectedAttrs.push_back(line.rfind("P ", 0) == 0 ? NormaliseAttrLine(line) : WithoutSixPerEm(line));
        if (adjustText) adjustText(expectedText);
        ASSERT_FALSE(expectedText.empty());
        Lines paragraphStarts;
        for (const std::string& line : expectedAttrs)
            if (line.rfind("P ", 0) == 0) paragraphStarts.push_back(line);
        if (adjust) adjust(expectedAttrs);
        Lines normalised;
        for (size_t i = 0; i < expectedText.size(); ++i)
            normalised.push_back(NormaliseText(expectedText[i], i < paragraphStarts.size() ? paragraphStarts[i] : ""));
        ExpectSameLines(ShownLines(), normalised, "text");
        if (attributes) ExpectSameLines(AttrLines(), expectedAttrs, "attributes");
    }
};

TEST_F(RtfFixturesTest, LibreOfficeDocumentReadsAsLibreOfficeReadsIt)
{
    CompareWithLibreOffice("lo_text");
}

TEST_F(RtfFixturesTest, PandocDocumentReadsAsLibreOfficeReadsIt)
{
    CompareWithLibreOffice("pandoc_text");
}

TEST_F(RtfFixturesTest, CorpusFilesReadAsLibreOfficeReadsThem)
{
    for (const char* name : {"corpus/formatting", "corpus/list_simple", "corpus/list_complex",
                             "corpus/list_multiparagraph", "corpus/unicode"})
        CompareWithLibreOffice(name);
}

// Small files in shapes other writers leave and no program here writes (remake-probes.sh):
// bare Windows-1252 bytes; a double-byte document whose Western fonts are single-byte, also
// as \loch/\hich fonts; Mac documents (\mac, \ansicpg10001) and Mac character sets in a
// Windows one; field instructions without a blank after the name, or with a line break.
TEST_F(RtfFixturesTest, ProbesReadAsLibreOfficeReadsThem)
{
    for (const char* name :
         {"probes/cp1252_bytes", "probes/cjk_western_font", "probes/mac_roman", "probes/mac_charsets", "probes/mac_japanese"})
        CompareWithLibreOffice(name, nullptr, nullptr, false);
    // LibreOffice gives a symbol field's character twice: the result, then the symbol font's
    // private code of it, which no reader shows as text.
    CompareWithLibreOffice("probes/field_instructions", nullptr, [](Lines& text) {
        for (std::string& line : text)
            for (size_t at; (at = line.find("\uF0B7")) != std::string::npos;) line.erase(at, 3);
    }, false);
}

TEST_F(RtfFixturesTest, TableFilesReadAsLibreOfficeReadsThem)
{
    for (const char* name : {"corpus/table_nested", "corpus/table_error_codes"}) CompareWithLibreOffice(name);
    // LibreOffice loses the second row of the middle table (its own writer puts the innermost
    // row's definition after its parent's in one group) and writes two empty paragraphs after
    // the middle table; the reader keeps a2, x, y and b2.
    CompareWithLibreOffice("lo_tables", nullptr, [](Lines& text) {
        const auto at = std::find(text.begin(), text.end(), "b1");
        ASSERT_NE(at, text.end());
        text.erase(at + 1, at + 4);
        text.insert(std::find(text.begin(), text.end(), "b1") + 1, {"a2", "x", "y", "b2", ""});
    });
    // One cell boundary for four cells in a row: the further cells keep their text, where
    // LibreOffice drops them. The file ends with the table: LibreOffice adds an empty
    // paragraph after it, the reader does not.
    CompareWithLibreOffice(
        "corpus/table_simple", [](Lines& lines) { lines.resize(1); },
        [](Lines& text) { text = {"", "A ", "B ", "C ", "D ", "E ", "F ", "G ", "H "}; });
    // The nesting levels go up by two ("itap" 2 then 4): the level between is opened with an
    // empty table around the child. LibreOffice reads the file as empty; the reader keeps every
    // text.
    CompareWithLibreOffice(
        "corpus/table_nested_malformed_itap", [](Lines& lines) { lines.clear(); },
        [](Lines& text) {
            text = {"Parent before", "Child at skipped level", "Parent after", "Outer cell"};
        });
}

TEST_F(RtfFixturesTest, FieldFilesReadAsLibreOfficeReadsThem)
{
    for (const char* name : {"corpus/footnote", "corpus/link", "corpus/bookmark"}) CompareWithLibreOffice(name);
    // Its reduced reading leaves out the table of contents, so its paragraphs and their list
    // labels no longer line up: the text is compared without the labels, the attributes not.
    CompareWithLibreOffice(
        "lo_fields", nullptr,
        [](Lines& text) {
            for (std::string& line : text) line.erase(0, line.find_first_not_of(' '));
        },
        false);
}

TEST_F(RtfFixturesTest, CorpusFilesWhereLibreOfficeReadsOtherwise)
{
    // The old-style numbering ("pn" groups) numbers these paragraphs; LibreOffice drops it,
    // the reader keeps it, with the indents in the paragraph.
    CompareWithLibreOffice("corpus/list_legacy", [](Lines& lines) {
        for (std::string& line : lines)
            if (line.rfind("P ", 0) == 0) line = "P style=\"standard\" align=left level=1";
    });
    // The style "heading 2" is bold, and the text after "plain" does not say otherwise: a
    // paragraph's style gives its characters what they do not set themselves, so the heading is
    // bold here, where LibreOffice takes "plain" to undo the style's bold.
    CompareWithLibreOffice("corpus/heading", [](Lines& lines) {
        for (std::string& line : lines)
            if (line.ends_with("\"Heading 2\"")) line.replace(0, 5, "R b=1");
    });
}

TEST_F(RtfFixturesTest, StyleSheetOfTheLibreOfficeDocumentMatchesItsSource)
{
    // Names, base and next styles as the file's style sheet gives them (LibreOffice writes most
    // styles flattened, without a base, and the quotation style as its own next style).
    ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/lo_text.rtf")));
    Lines styles;
    for (const std::string& line : SplitLines(test::DumpStyles(Props()))) {
        std::string head = line.substr(0, line.find(" Char"));
        const size_t attrs = head.find(" Space");
        styles.push_back(attrs == std::string::npos ? head : head.substr(0, attrs));
    }
    EXPECT_EQ(
        styles,
        (Lines {"Style \"Normal\" next=\"Normal\"", "Style \"Heading 1\" next=\"Text Body\"",
                "Style \"Heading 2\" next=\"Text Body\"", "Style \"Heading 3\" next=\"Text Body\"",
                "Style \"Wyróżnienie mocne\" next=\"Wyróżnienie mocne\"", "Style \"Heading\" next=\"Text Body\"",
                "Style \"Text Body\" next=\"Text Body\"", "Style \"List\" base=\"Text Body\" next=\"List\"",
                "Style \"Caption\" base=\"Normal\" next=\"Caption\"", "Style \"Index\" base=\"Normal\" next=\"Index\"",
                "Style \"Cytat własny\" next=\"Cytat własny\""}));
}

TEST_F(RtfFixturesTest, AccentFileWithoutCodePageReadsInThePolishDefault)
{
    // No "ansicpg": bytes are read in code page 1250, where F9 is u-ring; LibreOffice reads
    // code page 1252 (u-grave).
    ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/corpus/accent.rtf")));
    EXPECT_EQ(BodyLines(), (Lines {" le café oů on ne fume pas "}));
    EXPECT_EQ(SplitLines(ReadFile(std::string(OV_TEST_DATA) + "/rtf/expected/accent.txt")),
              (Lines {" le café où on ne fume pas "}));
}

TEST_F(RtfFixturesTest, CorpusFilesWithTablesFieldsFootnotesAndPicturesLoad)
{
    // A picture with a zero "bin" and its data as hex digits: the only content, not read yet.
    ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/corpus/image.rtf")));
    EXPECT_EQ(BodyLines(), (Lines {""}));
    for (const char* name : {"bookmark", "footnote", "link", "table_error_codes", "table_nested",
                             "table_nested_malformed_itap", "table_simple"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/corpus/" + name + ".rtf")));
        std::string text;
        for (const std::string& line : BodyLines()) text += line;
        EXPECT_FALSE(text.empty());
    }
}

TEST_F(RtfFixturesTest, ParagraphFormatsOfTheLibreOfficeDocumentMatchItsSource)
{
    // The values of lo_text.fodt in twips (1.27 cm = 720, 0.5 cm = 283, 3 cm = 1701, ...).
    ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/lo_text.rtf")));
    const Lines pars = ParagraphLines();
    ASSERT_EQ(pars.size(), 27u);
    EXPECT_EQ(pars[6], "P div Alignment=1");
    EXPECT_EQ(pars[7], "P div Alignment=2");
    EXPECT_EQ(pars[8], "P div IndentLeft=720 IndentRight=360 IndentFirst=283 Alignment=3");
    EXPECT_EQ(pars[9], "P div SpaceBefore=200 SpaceAfter=400 LineHeight=150");
    EXPECT_EQ(pars[10], "P div SpaceBetween=400");  // at least 20 pt
    // Left, centred with dots, right with a line, decimal.
    EXPECT_EQ(pars[11], "P div Tabs=1701L,4535C.1,6803R.4,8504D");
    EXPECT_EQ(pars[12],
              "P div BGColor=#DDDDDD BorderType=7 BorderWidth=1 BorderColor=#000000 BorderFlags=512 "
              "PaddingAll=57");
    EXPECT_EQ(pars[13], "P div BorderTypeB=4 BorderWidthB=10 BorderColorB=#0000FF BorderFlags=8 ParKeepN=1");
    EXPECT_EQ(pars[26], "P div pagebreak");
    // The three-level list: one numbering group, levels 1 to 3.
    for (int level = 1; level <= 3; ++level) {
        EXPECT_NE(pars[size_t(17 + level)].find("NumberMode=1 NumberTEXT=\"\\x01.\""), std::string::npos);
        EXPECT_TRUE(pars[size_t(17 + level)].ends_with("NumberLevel=" + std::to_string(level)));
    }
    EXPECT_NE(pars[16].find("NumberMode=24 NumberTEXT=\"•\""), std::string::npos);  // bullets
    EXPECT_NE(pars[24].find("NumberMode=2 "), std::string::npos);  // upper roman
    EXPECT_NE(pars[25].find("NumberMode=5 NumberTEXT=\"\\x01)\""), std::string::npos);  // lower letters
}

}  // namespace
}  // namespace ov
