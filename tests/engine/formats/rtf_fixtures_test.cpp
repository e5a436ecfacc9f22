// Real RTF files (written by LibreOffice, pandoc and other programs) read as LibreOffice reads
// them: the same paragraph texts and the same attributes after one normalisation.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>
#include <cstdio>

#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "rtf_test_support.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Escaped(const std::string& text)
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
std::string NormaliseText(const std::string& text, const std::string& attrLine)
{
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
        const int32_t colour = value(WPAT::CharColor, 0);
        char hex[8] = "auto";
        if (colour != 0) {
            const uint32_t rgb = Props().GetColor(colour);
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        }
        return "R b=" + std::to_string(style(afsBold)) + " i=" + std::to_string(style(afsItalic)) +
            " u=" + std::to_string(style(afsUnderline)) + " font=\"" + Props().GetFontName(value(WPAT::CharFont, 0)) +
            "\" size=" + std::to_string(value(WPAT::CharFontSize, 1200)) + " color=" + hex + " \"" + Escaped(text) +
            "\"";
    }

    // The document in the reduced form of LibreOffice's reading.
    Lines AttrLines()
    {
        Lines lines;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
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
            const std::u16string text = test::ParagraphText(*p);
            std::string run;
            std::string previous;
            for (int32_t i = 0; i <= int32_t(text.size()); ++i) {
                std::string line = i < int32_t(text.size()) ? RunLine(*p, i, "") : "";
                if (i > 0 && line != previous) {
                    lines.push_back(previous.substr(0, previous.size() - 2) + "\"" + Escaped(run) + "\"");
                    run.clear();
                }
                if (i < int32_t(text.size())) run += Utf16ToUtf8(text.substr(size_t(i), 1));
                previous = line;
            }
        }
        return lines;
    }

    void CompareWithLibreOffice(const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
        const std::string file = ReadFile(dir + (name.find('/') == std::string::npos ? name : name) + ".rtf");
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(Load(file));
        const std::string base = name.substr(name.find('/') + 1);
        const Lines expectedText = SplitLines(ReadFile(dir + "expected/" + base + ".txt"));
        Lines expectedAttrs;
        for (const std::string& line : SplitLines(ReadFile(dir + "expected/" + base + ".attr")))
            expectedAttrs.push_back(line.rfind("P ", 0) == 0 ? NormaliseAttrLine(line) : line);
        ASSERT_FALSE(expectedText.empty());
        Lines paragraphStarts;
        for (const std::string& line : expectedAttrs)
            if (line.rfind("P ", 0) == 0) paragraphStarts.push_back(line);
        Lines normalised;
        for (size_t i = 0; i < expectedText.size(); ++i)
            normalised.push_back(NormaliseText(expectedText[i], i < paragraphStarts.size() ? paragraphStarts[i] : ""));
        ExpectSameLines(BodyLines(), normalised, "text");
        ExpectSameLines(AttrLines(), expectedAttrs, "attributes");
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
    for (const char* name : {"corpus/formatting", "corpus/heading", "corpus/list_simple", "corpus/list_complex",
                             "corpus/list_legacy", "corpus/list_multiparagraph", "corpus/unicode"})
        CompareWithLibreOffice(name);
}

}  // namespace
}  // namespace ov
