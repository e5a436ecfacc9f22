// Tests of the HTML writer: documents written and read back to the same paragraphs, text,
// formatting, lists, links, bookmarks, fields and objects; escaping of every model string.
#include "engine/formats/html_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/formats/css_parser.h"
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/html_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/numbering_counters.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/sys/process.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

TWPRTFDataBlock* ReadInto(TWPRTFDataCollection& doc, const std::string& html)
{
    TWPHTMLReader reader(&doc, doc.Props());
    reader.SetOptions("HTML");
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    stream.SetPosition(0);
    return RunReader(doc, stream, reader, false);
}

std::string Write(TWPRTFDataCollection& doc, TWPRTFDataBlock& block, uint16_t saveFlags = 0)
{
    TWPHTMLWriter writer(&doc, doc.Props());
    writer.SaveFlags = saveFlags;
    TMemoryStream stream;
    EXPECT_TRUE(writer.WriteText(stream, block, nullptr, nullptr, 0, 0));
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The dump without the paragraph attributes whose lengths the style text rounds (spacing and
// font sizes of paragraphs): kinds, text, looks and objects stay.
std::string Shape(const std::string& dump)
{
    std::string out;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = dump.find('\n', start);
        const std::string line = dump.substr(start, end - start);
        const size_t indent = line.find_first_not_of(' ');
        const size_t tagEnd = line.find_first_of(" :", indent);
        out += line.substr(0, tagEnd) + line.substr(line.find(':', indent)) + "\n";
        start = end + 1;
    }
    return out;
}

const char* const kSource =
    "<h1 align=center>Tytuł</h1><p>Zażółć <b>gęślą <i>jaźń</i></b> Ωμέγα 😀 a&amp;b &lt;c&gt; \"q\" 'a'</p>"
    "<p><u>u</u> <s>s</s> H<sub>2</sub>O m<sup>2</sup></p>"
    "<ul><li>jeden<li>dwa</ul><ol><li>trzy</ol>"
    "<p><a href=\"http://x.pl/?a=1&amp;b=2\" title='T \"q\" &lt;'>link</a> <a name=k>kotwica</a> "
    "<mergefield name=Imię>pole</mergefield> <font face=Arial size=3 color=red>f</font> "
    "<span style=\"color:blue\">s</span></p><hr><p><img src=\"a b.png\" alt=Obraz width=96 height=48></p>"
    "<blockquote>cytat</blockquote><p>koniec</p>";

TEST(HTMLWriterTest, WhatIsWrittenReadsBackTheSame)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, kSource);
    const std::string first = test::DumpBlock(*block, *doc.Props());
    for (const uint16_t flags : {uint16_t(0), uint16_t(TWPHTMLWriter::kNoHeadAndBody), uint16_t(1)}) {
        const std::string html = Write(doc, *block, flags);
        TWPRTFDataCollection again;
        const std::string second = test::DumpBlock(*ReadInto(again, html), *again.Props());
        // Reopening every style tag moves a space at a look's end out of it: text only then.
        if (flags != 1) {
            EXPECT_EQ(Shape(second), Shape(first)) << flags << "\n" << html;
        }
        EXPECT_EQ(test::DumpText(*ReadInto(again, html)), test::DumpText(*block)) << flags;
    }
    // Lengths in quarter inches survive exactly: list indents, the centred heading.
    TWPRTFDataCollection again;
    const std::string second = test::DumpBlock(*ReadInto(again, Write(doc, *block)), *again.Props());
    EXPECT_NE(second.find("li 17=360 19=-360 31=1:jeden"), std::string::npos) << second;
    EXPECT_NE(second.find(" 29=1"), std::string::npos) << second;
}

TEST(HTMLWriterTest, WithoutAHeadEveryCharacterAbove127IsAReference)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "<p>żó€😀</p>");
    const std::string html = Write(doc, *block, TWPHTMLWriter::kNoHeadAndBody);
    EXPECT_NE(html.find("&#380;&#243;&#8364;&#x1F600;"), std::string::npos) << html;
    for (char c : html) EXPECT_LT(uint8_t(c), 128) << html;
    // With the head the bytes 128-255 stand as they are, declared by the charset.
    const std::string withHead = Write(doc, *block);
    EXPECT_NE(withHead.find("charset=windows-1252"), std::string::npos);
    EXPECT_NE(withHead.find("&#380;\xF3&#8364;&#x1F600;"), std::string::npos) << withHead;
}

TEST(HTMLWriterTest, ModelStringsAreEscapedEverywhere)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "<p>x</p>");
    const std::string hostile = "A & B <i> \"q\" 'x' --> </style><script>alert(1)</script>";
    doc.RTFVariables().SetText("Title", hostile);
    doc.Props()->ParStyles().AddStyleTextStyle("n</style><script>", kUsedByAll);
    TParagraph* par = block->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    par->SetName(hostile);
    TWPTextObj* link = nullptr;
    {
        auto object = std::make_unique<TWPTextObj>();
        object->SetObjType(wpobjHyperlink);
        object->SetSource("http://x/\"><script>");
        object->SetName(hostile);
        object->SetMode(9);
        link = object.get();
        par->InsertTextObj(par->CharCount(), std::move(object), 0, 2);
        auto end = std::make_unique<TWPTextObj>();
        end->SetObjType(wpobjHyperlink);
        end->SetMode(17);
        par->InsertTextObj(par->CharCount(), std::move(end), 0, 3);
    }
    ASSERT_NE(link, nullptr);
    const std::string html = Write(doc, *block);
    EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
    // The style element ends once, where the writer ends it.
    const size_t styleEnd = html.find("</style>");
    ASSERT_NE(styleEnd, std::string::npos) << html;
    EXPECT_EQ(html.find("</style", styleEnd + 1), std::string::npos) << html;
    EXPECT_EQ(html.rfind("--></style></head>", styleEnd), styleEnd - 3) << html;
    EXPECT_EQ(html.find("<i>"), std::string::npos) << html;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* read = ReadInto(again, html);
    std::string title;
    again.RTFVariables().GetText("Title", title);
    EXPECT_EQ(title, hostile);
    const std::string dump = test::DumpBlock(*read, *again.Props());
    EXPECT_NE(dump.find("<Hyperlink " + hostile + "|http://x/\"><script>>"), std::string::npos) << dump;
}

TEST(HTMLWriterTest, CharactersSpacesAndSizes)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "<p>x</p>");
    TParagraph* par = block->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    par->AppendText(u"a   b\nc", 0);
    std::string html = Write(doc, *block, TWPHTMLWriter::kNoHeadAndBody);
    EXPECT_NE(html.find(">xa &nbsp;&nbsp;b<br/>c</p>"), std::string::npos) << html;
    struct Case {
        std::string html;
        std::string written;
    };
    const Case cases[] = {
        {"<font size=3>a</font>", "<font size=3 style=\"font-size:12pt;\">a</font>"},
        {"<font style=\"font-size:9pt\">a</font>", "<font size=2 style=\"font-size:9pt;\">a</font>"},
        {"<font style=\"font-size:8.5pt\">a</font>", "<font style=\"font-size:8.5pt;\">a</font>"},
        {"<font style=\"font-size:10.25pt\">a</font>", "<font style=\"font-size:10.25pt;\">a</font>"},
        // A picture of 97 x 49 pixels: its size in points with decimals.
        {"<p><img src=\"a.png\" width=97 height=49></p>", "style=\"width:72.75pt;height:36.75pt;\"/>"},
        {"<b>a<i>b</i></b>", "<b>a<i>b</i></b>"},
        {"<b>a</b><i>b</i>", "<b>a</b><i>b</i>"},
        {"<i>a<b>b</b>c</i>", "<i>a<b>b</b>c</i>"},
        {"<b>a<i>b</i>c</b>", "<b>a<i>b</i>c</b>"},
        // 150 twips is no hundredth of an inch: written in points, it reads back as 150.
        {"<p></p>", "<p style=\"margin:0.00in 0.00in 7.50pt 0.00in;\">&nbsp;</p>"},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection d;
        html = Write(d, *ReadInto(d, c.html), TWPHTMLWriter::kNoHeadAndBody);
        EXPECT_NE(html.find(c.written), std::string::npos) << c.html << "\n" << html;
    }
}

// A page without a style sheet comes back without one and without a size on its paragraphs; a
// picture whose file is not there keeps its source and the size the page gave it, no other.
TEST(HTMLWriterTest, APageComesBackWithoutLooksItDidNotHave)
{
    TWPRTFDataCollection doc;
    const std::string html = Write(doc, *ReadInto(doc, "<p>Pierwszy akapit.</p><p>Drugi akapit.</p>"));
    EXPECT_EQ(html.find("font-size"), std::string::npos) << html;
    EXPECT_EQ(html.find("<style>"), std::string::npos) << html;
    struct Case {
        std::string html;
        std::string written;
    };
    const Case cases[] = {
        {"<p><img src=\"brak.png\" alt=Brak></p>", "<img src=\"brak.png\" alt=\"Brak\"/>"},
        {"<p><img src=\"brak.png\" width=96 height=48></p>",
         "<img src=\"brak.png\" style=\"width:72pt;height:36pt;\"/>"},
        {"<p><img src=\"brak.png\" width=96></p>", "<img src=\"brak.png\" style=\"width:72pt;\"/>"},
        {"<p><img src=\"brak.png\" height=48></p>", "<img src=\"brak.png\" style=\"height:36pt;\"/>"},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection d;
        const std::string written = Write(d, *ReadInto(d, c.html), TWPHTMLWriter::kNoHeadAndBody);
        EXPECT_NE(written.find(c.written), std::string::npos) << c.html << "\n" << written;
    }
}

TEST(HTMLWriterTest, StyleSheetAndCustomTags)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc,
                                      "<style>h1.title { color: red } .note { font-weight: bold }</style>"
                                      "<h1 class=title>T</h1><p class=note>n</p>");
    const std::string html = Write(doc, *block);
    EXPECT_NE(html.find("<style><!--\r\nh1.title{"), std::string::npos) << html;
    EXPECT_NE(html.find(".note{"), std::string::npos) << html;
    EXPECT_NE(html.find("<h1 class=\"title\""), std::string::npos) << html;
    EXPECT_NE(html.find("<p class=\"note\""), std::string::npos) << html;
    EXPECT_EQ(Write(doc, *block, TWPHTMLWriter::kNoStyleSheet).find("<style>"), std::string::npos);
    TWPRTFDataCollection plain;
    EXPECT_EQ(Write(plain, *ReadInto(plain, "<p>x</p>")).find("<style>"), std::string::npos);
}

TEST(HTMLWriterTest, ListsOpenOnceAndCloseOneLevelPerParagraph)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "<ul><li>a</ul><ol><li>b</ol><p>c</p>");
    const std::string html = Write(doc, *block, TWPHTMLWriter::kNoHeadAndBody);
    EXPECT_NE(html.find("<ul style=\"list-style-type:disc;\"><li"), std::string::npos) << html;
    // A numbered paragraph after a bulleted one is in an ordered list of its own.
    EXPECT_NE(html.find("</ul>\r\n<ol type=\"1\"><li"), std::string::npos) << html;
    EXPECT_NE(html.find("</ol>\r\n<p"), std::string::npos) << html;
}

// The list numbers of the block's paragraphs, counted as the layout counts them (0: none).
std::vector<int32_t> ListNumbers(TWPRTFDataBlock& block)
{
    NumberParagraphs(block, false);
    std::vector<int32_t> numbers;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) numbers.push_back(p->NumberValue());
    return numbers;
}

TEST(HTMLWriterTest, EachListCountsFromItsOwnStartAndANestedListStaysNested)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc,
                                      "<ol><li>mąka<li>jajka</ol><p>Kroki:</p><ol><li>wymieszać<li>upiec</ol>"
                                      "<ol start=\"5\"><li>pięć<li>sześć</ol><ul><li>a<ul><li>b</ul><li>c</ul>");
    const std::vector<int32_t> numbers = ListNumbers(*block);
    ASSERT_GE(numbers.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(numbers.begin(), numbers.begin() + 7), (std::vector<int32_t> {1, 2, 0, 1, 2, 5, 6}));
    const std::string html = Write(doc, *block, TWPHTMLWriter::kNoHeadAndBody);
    EXPECT_EQ(html.find("start=\"3\""), std::string::npos) << html;
    // The start comes first: LibreOffice reads a type="1" before it as counting from 1.
    EXPECT_NE(html.find("<ol start=\"5\" type=\"1\">"), std::string::npos) << html;
    // The inner bullet list opens inside the outer one.
    const size_t outer = html.find("<ul");
    ASSERT_NE(outer, std::string::npos) << html;
    EXPECT_LT(html.find("<ul", outer + 1), html.find("</ul>")) << html;
    TWPRTFDataCollection again;
    TWPRTFDataBlock* back = ReadInto(again, html);
    EXPECT_EQ(ListNumbers(*back), numbers);
    EXPECT_EQ(test::DumpBlock(*back, *again.Props()), test::DumpBlock(*block, *doc.Props())) << html;
}

// An RTF's dashes and bullet (objects of the document) saved as HTML and read back: the page and
// a text save from it hold them as the RTF showed them. Its link is written without a title.
TEST(HTMLWriterTest, DashesAndBulletsOfAnRtfComeBackThroughHTML)
{
    WPEngineStartup();
    WPTextFormatsStartup();
    WPRTFReaderStartup(nullptr);
    {
        TWPRTFDataCollection doc;
        ASSERT_TRUE(test::LoadBytes(doc, "{\\rtf1\\ansi Tak\\emdash nie\\endash mo\\u380?e \\bullet  punkt.\\par}", "RTF"));
        const std::string html = Write(doc, *doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0));
        TWPRTFDataCollection again;
        ASSERT_TRUE(test::LoadBytes(again, html, "HTML"));
        TMemoryStream stream;
        TWPSaveRequest request;
        request.Stream = &stream;
        request.FormatString = "ANSI-codepage65001";
        ASSERT_TRUE(again.SaveToStream(request));
        const auto bytes = stream.Bytes();
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.substr(0, text.find('\r')), "Tak\u2014nie\u2013może \u2022 punkt.") << html;
    }
    {
        // A link field's kind is no title of the link.
        TWPRTFDataCollection doc;
        ASSERT_TRUE(test::LoadBytes(
            doc, "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"http://x.pl/\"}{\\fldrslt link}}\\par}", "RTF"));
        const std::string html = Write(doc, *doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0));
        EXPECT_NE(html.find("<a href=\"http://x.pl/\">link</a>"), std::string::npos) << html;
    }
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

// A pandoc page's style sheet through Lirna's reading and saving: rules under a condition
// (@media) are left out instead of becoming global rules or classes, "em", "%" and unitless
// values are read as CSS defines them, and element selectors stay elements.
TEST(HTMLWriterTest, APandocPagesStyleSheetComesBackWithoutOtherRules)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/pandoc.html"));
    const std::string html = Write(doc, *block);
    const std::string sheet = html.substr(0, html.find("</style>"));
    for (const char* absent : {"media", "1.50in", "-1.80pt", ".html", ".img", ".code", ".hr", ".tbody", ".header"})
        EXPECT_EQ(sheet.find(absent), std::string::npos) << absent << "\n" << sheet;
    // The page's h1 rule (2em of the 12 pt CSS starts from) is the heading's, not 11 pt.
    const size_t h1 = sheet.find("\nh1");
    ASSERT_NE(h1, std::string::npos) << sheet;
    EXPECT_EQ(sheet.substr(h1, sheet.find('}', h1) - h1).find("font-size:11.00pt"), std::string::npos) << sheet;
}

// The selectors of a style sheet's rules, each of a list on its own.
std::set<std::string> Selectors(std::string_view sheet)
{
    TWPCSSParser parser;
    parser.Parse(sheet);
    std::set<std::string> selectors;
    for (int32_t i = 0; i < parser.Count(); ++i)
        if (!parser.GetStyle(i).IsComment) selectors.insert(parser.GetStyle(i).Selector);
    return selectors;
}

// The text of a page's style elements.
std::string StyleSheetOf(const std::string& html)
{
    std::string sheet;
    for (size_t at = html.find("<style>"); at != std::string::npos; at = html.find("<style>", at + 1))
        sheet += html.substr(at + 7, html.find("</style>", at) - at - 7) + "\n";
    return sheet;
}

// Pandoc pages whose sheets hold rules for descendants, children and states ("nav ul li",
// ".lead strong", "li > ol", "a:hover", "#TOC a:not(:hover)") and numbers without unit: each
// rule of the saved sheet is one of the page's, by the selector it had, and a number without
// unit ("margin-left: 3", "text-indent: 2") is no length, as in a browser.
TEST(HTMLWriterTest, APandocPagesRulesComeBackAsTheyWereOrNotAtAll)
{
    for (const std::string name : {"pandoc.html", "pandoc-sheet.html"}) {
        const std::string page = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/" + name);
        const std::set<std::string> selectors = Selectors(StyleSheetOf(page));
        ASSERT_FALSE(selectors.empty()) << name;
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* block = ReadInto(doc, page);
        const std::string html = Write(doc, *block);
        const std::string sheet = StyleSheetOf(html);
        ASSERT_FALSE(sheet.empty()) << name << "\n" << html;
        for (const std::string& selector : Selectors(sheet))
            EXPECT_EQ(selectors.count(selector), 1u) << name << ": " << selector << "\n" << sheet;
        for (const char* length : {"2.00in", "3.00in", "2880", "4320"}) {
            EXPECT_EQ(html.find(length), std::string::npos) << name << ": " << length << "\n" << html;
            EXPECT_EQ(test::DumpBlock(*block, *doc.Props()).find(length), std::string::npos) << name << ": " << length;
        }
        // Saved once more, the sheet stays as it is.
        TWPRTFDataCollection again;
        EXPECT_EQ(StyleSheetOf(Write(again, *ReadInto(again, html))), sheet) << name;
    }
}

// The declarations of the rule for one selector in a saved sheet ("" when there is none).
std::string RuleOf(const std::string& sheet, const std::string& selector)
{
    const size_t at = sheet.find("\n" + selector + "{");
    if (at == std::string::npos) return {};
    const size_t open = at + selector.size() + 2;
    return sheet.substr(open, sheet.find('}', open) - open);
}

// The style-sheet round trip of a page pandoc made with its own sheet (a root of 20 px, sizes
// in "em" and "%", a heading rule that switches bold off, font lists ending in a generic
// family), a sentence typed, saved, and the save read and saved again: each row's declaration
// is in its rule both times, as a browser reads the page (1em of a paragraph is 20 px, 15 pt;
// a heading's "em" is of its own size, h1 twice the text's).
TEST(HTMLWriterTest, APandocPagesSheetKeepsItsSizesWeightsAndFontLists)
{
    struct Row {
        std::string selector;
        std::string declaration;
    };
    const Row rows[] = {
        {"html", "font-size:15.00pt;"},
        {"html", "font-family:'Georgia',serif;"},
        {"html", "line-height:150%;"},
        {"p", "margin:15.00pt 0.00in;"},
        {"h1", "margin-top:42.00pt;"},
        {"h5", "font-size:15.00pt;"},
        {"h6", "font-size:15.00pt;"},
        {"h6", "font-weight:normal;"},
        {"h6", "font-style:italic;"},
        {"h6", "margin-top:21.00pt;"},
        {"ol", "padding-left:25.50pt;"},
        {"blockquote", "margin:15.00pt 0.00in 15.00pt 25.50pt;"},
        {"blockquote", "padding-left:15.00pt;"},
        {"code", "font-family:'Menlo','Monaco','Lucida Console','Consolas',monospace;"},
        {"code", "font-size:12.75pt;"},
        {"span.smallcaps", "font-variant:small-caps;"},
        {"span.underline", "text-decoration:underline;"},
        {"div.hanging-indent", "margin-left:22.50pt;"},
    };
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block =
        ReadInto(doc, test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/pandoc-sizes.html"));
    TParagraph* last = block->PeekFirstPar();
    while (last->NextInTree() != nullptr) last = last->NextInTree();
    last->AppendText(u" Zdanie dopisane przed zapisem.", 0);
    const std::string first = StyleSheetOf(Write(doc, *block));
    TWPRTFDataCollection again;
    const std::string second = StyleSheetOf(Write(again, *ReadInto(again, Write(doc, *block))));
    for (const Row& row : rows) {
        EXPECT_NE(RuleOf(first, row.selector).find(row.declaration), std::string::npos)
            << row.selector << " " << row.declaration << "\n" << first;
        EXPECT_NE(RuleOf(second, row.selector).find(row.declaration), std::string::npos)
            << row.selector << " " << row.declaration << "\n" << second;
    }
    EXPECT_EQ(second, first);
}

// What html5lib, a parser that repairs pages the way browsers do, makes of a page: the report
// of tests/data/html/html5lib_reading.py.
std::string ReadLikeABrowser(const std::string& html)
{
    test::TempFolder tmp("html5lib");
    const std::string page = tmp / "page.html";
    const std::string report = tmp / "reading.txt";
    test::WriteWholeFile(page, html);
    const TProcessResult result =
        RunProcess({"/usr/bin/python3", std::string(OV_TEST_DATA) + "/html/html5lib_reading.py", page, report}, 60000);
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << "python3-html5lib is installed by scripts/deps";
    return test::ReadWholeFile(report);
}

// Runs of white space (no-break spaces included) as one space, without spaces at the ends.
std::string Collapsed(const std::string& text)
{
    std::string out;
    bool space = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
        if (nbsp || text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r') {
            space = true;
            i += nbsp ? 1 : 0;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += text[i];
    }
    return out;
}

TEST(HTMLWriterTest, ABrowserParserBuildsExactlyTheElementsWritten)
{
    const std::string sources[] = {
        kSource,
        "<table border=1><tr><td colspan=2>Scalone</td><td rowspan=2>W pionie</td></tr>"
        "<tr><td>Zewnętrzna<table><tr><td>zagnieżdżona</td><td>druga</td></tr></table></td>"
        "<td bgcolor=#ffff00 width=120><ol><li>numer w komórce<li>drugi</ol></td></tr></table><p>Po tabeli</p>",
        test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/libreoffice.html"),
        test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/libreoffice-tables.html"),
        test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/pandoc.html"),
    };
    for (const std::string& source : sources) {
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* block = ReadInto(doc, source);
        for (const uint16_t flags : {uint16_t(0), uint16_t(TWPHTMLWriter::kNoHeadAndBody)}) {
            const std::string html = Write(doc, *block, flags);
            const std::string report = ReadLikeABrowser(html);
            EXPECT_NE(report.find("SAME-ELEMENTS yes"), std::string::npos) << report << html;
            EXPECT_NE(report.find("OTHER-ERRORS 0"), std::string::npos) << report << html;
            // The page's text is the document's, character for character.
            const size_t body = report.find("\nBODY ");
            ASSERT_NE(body, std::string::npos) << report;
            EXPECT_EQ(report.substr(body + 6, report.size() - body - 7), Collapsed(test::DumpText(*block))) << html;
        }
    }
}

TEST(HTMLWriterTest, ABrowserParserReadsEveryValueAsTheModelHoldsIt)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = ReadInto(doc, "<p>x</p>");
    const std::string hostile = "A & B <i> \"q\" 'x' --> </style><script>alert(1)</script> żółć";
    doc.RTFVariables().SetText("Title", hostile);
    TParagraph* par = block->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    auto object = std::make_unique<TWPTextObj>();
    object->SetObjType(wpobjHyperlink);
    object->SetSource("http://x.pl/?a=1&b=\"2\"<>");
    object->SetName(hostile);
    object->SetMode(9);
    par->InsertTextObj(par->CharCount(), std::move(object), 0, 2);
    auto end = std::make_unique<TWPTextObj>();
    end->SetObjType(wpobjHyperlink);
    end->SetMode(17);
    par->InsertTextObj(par->CharCount(), std::move(end), 0, 3);
    for (const uint16_t flags : {uint16_t(0), uint16_t(TWPHTMLWriter::kNoHeadAndBody)}) {
        const std::string html = Write(doc, *block, flags);
        const std::string report = ReadLikeABrowser(html);
        EXPECT_NE(report.find("SAME-ELEMENTS yes"), std::string::npos) << report << html;
        EXPECT_NE(report.find("OTHER-ERRORS 0"), std::string::npos) << report << html;
        EXPECT_NE(report.find("\nA a href=http://x.pl/?a=1&b=\"2\"<>\n"), std::string::npos) << report << html;
        if (flags == 0) {
            EXPECT_NE(report.find("\nT title: " + Collapsed(hostile) + "\n"), std::string::npos) << report << html;
        }
    }
}

}  // namespace
}  // namespace ov
