// Tests of the HTML reader: recognition, character sets, references, white space, implicit
// closing, BB codes, body elements and hostile input.
#include "engine/formats/html_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/model/data_collection.h"
#include "engine/model/image_object.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/attr_table.h"
#include "engine/model/text_style.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

struct Reading {
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = nullptr;
    std::string dump;
};

void Read(Reading& r, const std::string& html, const std::string& options = "HTML", uint16_t loadOptions = 0)
{
    TWPHTMLReader reader(&r.doc, r.doc.Props());
    reader.SetOptions(options);
    reader.LoadOptions = loadOptions;
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    stream.SetPosition(0);
    r.block = RunReader(r.doc, stream, reader, false);
    r.dump = r.block ? test::DumpBlock(*r.block, *r.doc.Props()) : "-";
}

std::string Dump(const std::string& html, const std::string& options = "HTML", uint16_t loadOptions = 0)
{
    Reading r;
    Read(r, html, options, loadOptions);
    return r.dump;
}

// The text of each paragraph after ":" in the dump, "|" between paragraphs.
std::string Texts(const std::string& html, const std::string& options = "HTML", uint16_t loadOptions = 0)
{
    const std::string dump = Dump(html, options, loadOptions);
    std::string out;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = dump.find('\n', start);
        const std::string line = dump.substr(start, end - start);
        out += (out.empty() ? "" : "|") + line.substr(line.find(':') + 1);
        start = end + 1;
    }
    return out;
}

TEST(HTMLReaderTest, Recognition)
{
    struct Case {
        std::string sample;
        bool html;
    };
    const Case cases[] = {
        {"<html><body>x</body></html>", true},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html>",
         true},
        {"<P>text", true},
        {"</b>", true},
        {"a > b <p>", false},  // the first ">" comes before any "<"
        {"<<p>", false},
        {"<a-very-long-tag-name-indeed>", false},
        {"{\\rtf1 <p>", false},
        {"%PDF-1.4 <p>", false},
        {"<p><!VOZadez_Format>", false},
        {"plain text", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CanReadHTML(c.sample), c.html) << c.sample;
    EXPECT_TRUE(HTMLReaderClass().SupportsFormat("htm"));
    EXPECT_TRUE(HTMLReaderClass().SupportsFormat("HTML"));
    EXPECT_TRUE(HTMLReaderClass().CanRead("<html>"));
}

const std::string kPolishUtf8 = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";

TEST(HTMLReaderTest, CharacterSets)
{
    const std::string cp1250 =
        "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1";
    const std::string latin2 =
        "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1 ZA\xAF\xD3\xA3\xC6 G\xCA\xA6L\xA1 JA\xAC\xD1";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"<p>") + Utf8ToUtf16(kPolishUtf8)) {
        utf16.push_back(char(c & 0xFF));
        utf16.push_back(char(c >> 8));
    }
    struct Case {
        std::string name;
        std::string bytes;
        uint32_t codePage;
    };
    const Case cases[] = {
        {"utf-8", "<p>" + kPolishUtf8, 65001},
        {"utf-8 with mark", "\xEF\xBB\xBF<p>" + kPolishUtf8, 65001},
        {"utf-8 despite a meta", "<meta charset=windows-1250><p>" + kPolishUtf8, 65001},
        {"utf-16", utf16, 1200},
        {"1250 without charset", "<p>" + cp1250, 1250},
        {"1250 by meta content",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\"><p>" + cp1250, 1250},
        {"iso-8859-2 by meta", "<META CHARSET=\"ISO-8859-2\"><p>" + latin2, 28592},
        {"unknown charset", "<meta charset=koi8-r><p>" + cp1250, 1250},
        {"a windows page the system lacks", "<meta charset=windows-1259><p>" + cp1250, 1250},
        {"meta after other tags", "<html><title>t</title><Meta Charset=iso-8859-2><p>" + latin2, 28592},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectHTMLCodePage(c.bytes), c.codePage) << c.name;
        EXPECT_EQ(Texts(c.bytes), kPolishUtf8) << c.name;
    }
    // ASCII reads as itself whatever page is found for it.
    const Case ascii[] = {
        {"ascii without charset", "<p>Za &amp; <b>gesla</b> &#261;</p>", 1250},
        {"ascii by meta", "<meta charset=iso-8859-5><p>Za &amp; <b>gesla</b> &#261;</p>", 28595},
        {"ascii naming a page the system lacks", "<meta charset=windows-1259><p>Za &amp; <b>gesla</b> &#261;</p>", 1250},
    };
    for (const Case& c : ascii) {
        EXPECT_EQ(DetectHTMLCodePage(c.bytes), c.codePage) << c.name;
        EXPECT_EQ(Texts(c.bytes), "Za & {B}gesla{} \xC4\x85") << c.name;
    }
    // A meta naming windows-1257 switches to it.
    EXPECT_EQ(DetectHTMLCodePage("<meta content=\"text/html; charset=windows-1257\"><p>\xE0"), 1257u);
    EXPECT_EQ(Texts("<meta content=\"text/html; charset=windows-1257\"><p>\xE0"), "ą");
}

// Long text is checked for UTF-8 a block at a time: a broken or longer sequence is found at every
// offset within a block and across the border of two.
TEST(HTMLReaderTest, CharacterSetOfLongText)
{
    struct Case {
        std::string name;
        std::string sequence;
        uint32_t codePage;
    };
    const Case cases[] = {
        {"two-byte letter", "\xC5\xBC", 65001},
        {"three-byte character", "\xE2\x82\xAC", 65001},
        {"four-byte character", "\xF0\x9F\x98\x80", 65001},
        {"stray continuation byte", "\x80", 1250},
        {"lead byte before ASCII", "\xC5" "a", 1250},
        {"two lead bytes", "\xC5\xC5\xBC", 1250},
        {"overlong form", "\xC0\xAF", 1250},
        {"lead byte of a 1250 letter", "\xB9", 1250},
    };
    for (const Case& c : cases) {
        for (size_t offset = 0; offset < 40; ++offset) {
            const std::string middle = "<p>" + std::string(offset, 'a') + c.sequence + kPolishUtf8 + kPolishUtf8;
            EXPECT_EQ(DetectHTMLCodePage(middle), c.codePage) << c.name << " at " << offset;
            // At the end of the input, a sequence cut short is broken.
            const std::string end = "<p>" + kPolishUtf8 + std::string(offset, 'a') + c.sequence;
            EXPECT_EQ(DetectHTMLCodePage(end), c.codePage) << c.name << " at the end after " << offset;
            EXPECT_EQ(DetectHTMLCodePage(end.substr(0, end.size() - 1)), c.sequence.size() > 1 ? 1250u : 65001u)
                << c.name << " cut at the end after " << offset;
        }
    }
}

TEST(HTMLReaderTest, References)
{
    struct Case {
        std::string html;
        std::string text;
    };
    const Case cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;p&gt;", "<p>"},
        {"&#65;&#x41;&#X42;", "AAB"},
        {"&#261;&#x105;", "ąą"},
        {"&#128512;", "😀"},  // above U+FFFF: a surrogate pair
        {"&#xD800;&#1114112;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#128;&euro;", "€€"},
        {"&#0;x", "x"},
        {"&#;&#x;", "&#;&#x;"},
        {"&bogus;", "&bogus;"},
        {"&lt d", "< d"},  // a name is resolved as soon as it matches
        {"a&b<br>c", "a&b\\nc"},  // the byte that ends a name is read normally
        {"&amp", "&"},
        {"&nbsp;", "\xC2\xA0"},
        {"&AMP;", "&"},
        {"&frac14;", "¼"},
        {"&abcdefghijklmnop;", "&abcdefghijklmnop;"},
        {"x &", "x &"},
        // Runs met again resolve as the first time, in every context.
        {"&ampx &amp;y &ampx&amp", "&x &y &x&"},
        {"&1amp; &amp1 &1amp;", "&1amp; &1 &1amp;"},
        {"&bogus; &lt; &bogus;", "&bogus; < &bogus;"},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(c.html), c.text) << c.html;
}

TEST(HTMLReaderTest, WhiteSpace)
{
    struct Case {
        std::string html;
        std::string text;
    };
    const Case cases[] = {
        {"one \t\r\n  two", "one two"},
        {"<p>  \n lead</p>", "lead"},
        {"<p>a</p>\n<p>\n b </p>", "a|b"},
        {"a<br>\n  b", "a\\nb"},
        {"a <b>bold</b> c", "a {B}bold{} c"},
        {"a<b> b</b>", "a{B} b"},  // the space belongs to the bold text
        {"<pre>x  y\n  z\r\nw</pre>after",
         "{font=Courier New size=10pt}x  y|{font=Courier New size=10pt}  z|"
         "{font=Courier New size=10pt}w|after"},
        {"<p>x<p>y", "x|y"},
        // Characters between markup are read as one run: its ends and the white space in it.
        {"ab cd\nef", "ab cd ef"},
        {"a  b\t\tc \n d", "a b c d"},
        {"żółw\ni kot", "żółw i kot"},
        {"a😀b ąę😀", "a😀b ąę😀"},
        {"x\n<i>y</i>z &amp;w\n&lt;", "x {I}y{}z &w <"},
        {"<pre>a b\tc</pre>", "{font=Courier New size=10pt}a b\\tc"},
        {std::string(300, 'x') + "ą " + std::string(300, 'y'), std::string(300, 'x') + "ą " + std::string(300, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(c.html), c.text) << c.html;
}

TEST(HTMLReaderTest, ImplicitClosing)
{
    struct Case {
        std::string html;
        std::string dump;
    };
    const Case cases[] = {
        // Two p in a row: the second closes the first.
        {"<p>a<p>b", "p 17=0 18=0 20=0 21=150:a\np 17=0 18=0 20=0 21=150:b\n"},
        // A p in a div inside a p does not close the outer p; the closing div closes what is open inside.
        {"<p>a<div><p>b</div>c", "p 17=0 18=0 20=0 21=150:a\np 17=0 18=0 20=0 21=150:b\ndiv:c\n"},
        {"a</b>b", "div:ab\n"},  // a closing tag without partner is ignored
        {"<i>a<b>b</i>c", "div:{I}a{B I}b{}c\n"},  // closing i closes the b inside it
        {"<h2>t<p>x", "h2 3=1800 6=1 7=1 17=0 18=0 20=75 21=75:t\np 17=0 18=0 20=0 21=150:x\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(c.html), c.dump) << c.html;
}

TEST(HTMLReaderTest, NestedBlocksGiveTheirParagraphsTheInnermostStyleOfEachAttribute)
{
    // A paragraph takes the styles of all the blocks open round it, an inner one's over an
    // outer one's, attribute by attribute; a closed block's style no longer counts.
    struct Case {
        std::string html;
        std::string attrs;  // text, left indent, alignment, right indent of each paragraph
    };
    const Case cases[] = {
        {"<div style=\"margin-left: 1in; text-align: right\"><div style=\"text-align: center\">"
         "<div style=\"margin-left: 2in\">c</div></div></div>f",
         "c 2880 1 0; f 0 0 0; "},
        {"<div style=\"margin-left: 1in; text-align: right\"><div style=\"margin-right: 1in\">x</div></div>",
         "x 1440 2 1440; "},
    };
    for (const Case& c : cases) {
        Reading r;
        Read(r, c.html);
        ASSERT_NE(r.block, nullptr);
        std::string got;
        for (TParagraph* p = r.block->PeekFirstPar(); p; p = p->NextInTree()) {
            std::u16string text;
            p->CopyText(0, p->CharCount(), text);
            if (text.empty()) continue;
            got += Utf16ToUtf8(text) + " " + std::to_string(p->GetAttrDef(WPAT::IndentLeft, 0)) + " " +
                std::to_string(p->GetAttrDef(WPAT::Alignment, 0)) + " " +
                std::to_string(p->GetAttrDef(WPAT::IndentRight, 0)) + "; ";
        }
        EXPECT_EQ(got, c.attrs) << c.html;
    }
}

TEST(HTMLReaderTest, BBCodes)
{
    struct Case {
        std::string text;
        std::string options;
        std::string dump;
    };
    const Case cases[] = {
        {"a[b]bold[/b]c", "HTML-usebbcodes", "div:a{B}bold{}c\n"},
        {"[i]x[/i] [u]y[/u] [s]z[/s]", "HTML-usebbcodes", "div:{I}x{} {U}y{} {S}z\n"},
        {"[url=http://x.pl]site[/url]", "HTML-usebbcodes", "div:<Hyperlink |http://x.pl>site</Hyperlink>\n"},
        {"[email=a@b.pl]me[/email]", "HTML-usebbcodes", "div:<Hyperlink |mailto:a@b.pl>me</Hyperlink>\n"},
        {"[word] and [open", "HTML-usebbcodes", "div:[word] and [open\n"},
        {"[color=red]r[/color][size=14]s[/size]", "HTML-usebbcodes", "div:{color=#FF0000}r{size=14pt}s\n"},
        {"[b]x[/b]", "HTML", "div:[b]x[/b]\n"},
        {"<b>x</b>", "HTML-ignorehtml", "div:<b>x</b>\n"},
        {"a\rb", "HTML-usecr", "div:a\ndiv:b\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(c.text, c.options), c.dump) << c.text;
}

TEST(HTMLReaderTest, BodyElements)
{
    struct Case {
        std::string html;
        std::string dump;
    };
    const Case cases[] = {
        {"<sup>a<sub>b</sub>c</sup>", "div:{sup}a{sub}b{}c\n"},
        {"<font size=3>a</font><font size=\"14pt\">b</font><font size=8>c</font><font size=0>d</font>",
         "div:{size=12pt}a{size=14pt}b{}cd\n"},
        {"<font color=red>a<font color=blue>b</font>c</font>",
         "div:{color=#FF0000}a{color=#0000FF}b{color=#FF0000}c\n"},
        {"<span style=\"font-weight:bold\">a</span>", "div:<SPAN |font-weight:bold>a</SPAN>\n"},
        {"<blockquote>a<blockquote>b</blockquote>c</blockquote>d<blockquote>e</blockquote>",
         "div:\n  blockquote:abc\ndiv:d\n  blockquote:e\n"},
        {"<hr width=\"50%\" size=2>", "div:<HorizontalLine |>\n"},
        {"<img src=\"a%20b.png\" alt=\"Pic\" width=96 height=48 align=right>", "div:<Image Pic|a b.png>\n"},
        {"<p style=\"text-align:center; margin-left:1in\">c</p>", "p 17=1440 18=0 20=0 21=150 29=1:c\n"},
        {"<p class=note>n</p>", "p 17=0 18=0 20=0 21=150:n\n"},  // no such style: the tag's defaults
        {"<center>c</center>d", "div 29=1:c\ndiv:d\n"},
        {"<mergefield name=Name>x</mergefield>", "div:<MergeField Name|>x</MergeField>\n"},
        // A code element in a paragraph, list item or heading is a word of its sentence: the
        // paragraph keeps it and the text after it; outside them it is a nested block.
        {"<p>Wpisz <code>x = 1</code> tutaj.</p>", "p 17=0 18=0 20=0 21=150:Wpisz x = 1 tutaj.\n"},
        {"<li>Wpisz <code>x</code>.</li>", "li 17=0 19=-360:Wpisz x.\n"},
        {"<p><code>x</code> na pocz\u0105tku</p>", "p 17=0 18=0 20=0 21=150:x na pocz\u0105tku\n"},
        {"<code>blok</code>po", "div:\n  CODE:blok\ndiv:po\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dump(c.html), c.dump) << c.html;
}

TEST(HTMLReaderTest, ListsIndentAndNumberByTheirDepth)
{
    Reading r;
    Read(r, "<ul><li>a<ol type=I><li>b</ol></ul><ol><li>c</ol>");
    TWPRTFNumberStyleCollection& numbers = r.doc.Props()->NumberStyles();
    const int32_t bullet = numbers.FindOrAddNumberStyle(wp_bullet, u"l", 0, 0, false, 0, 360, "Wingdings", u"");
    const int32_t roman = numbers.FindOrAddNumberStyle(wp_lg_i, u"", 0, 0, false, 0, 360, "", u")");
    const int32_t decimal = numbers.FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u")");
    EXPECT_NE(roman, decimal);
    EXPECT_EQ(r.dump,
              "li 17=360 19=-360 31=" + std::to_string(bullet) + ":a\nli 17=720 19=-360 31=" + std::to_string(roman) +
                  " 32=1 159=1:b\nli 17=360 19=-360 31=" + std::to_string(decimal) + " 32=1 159=1:c\n");
}

TEST(HTMLReaderTest, ObjectsKeepTheirSizesAndTheHorizontalLineItsWidth)
{
    Reading r;
    Read(r, "<img src=x.png width=96 height=48 align=center class=big><hr width=\"50%\" size=2>");
    const TParagraph* first = r.block->PeekFirstPar();
    ASSERT_NE(first, nullptr);
    const auto* image = dynamic_cast<const TWPTextObj*>(first->ObjectAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 1440);
    EXPECT_EQ(image->Height(), 720);
    EXPECT_EQ(image->Mode & (64u | 2048u), 64u | 2048u);
    EXPECT_EQ(image->ObjClass(), "big");
    const TParagraph* second = first->Next();
    ASSERT_NE(second, nullptr);
    const auto* line = dynamic_cast<const TWPTextObj*>(second->ObjectAt(0));
    ASSERT_NE(line, nullptr);
    // The page is 12240 twips wide with margins of 360 after an HTML load.
    EXPECT_EQ(line->Width(), (12240 - 720) / 2);
    EXPECT_EQ(line->Height(), 40);
}

// Characters, attribute changes and the marks of spans and links arrive in a paragraph in the
// order read, between pictures and rules that are placed at once, and every mark belongs to the
// paragraph that shows it.
TEST(HTMLReaderTest, MarksAmongAttributeRunsKeepTheirPlaces)
{
    struct Case {
        std::string html;
        std::string dump;
    };
    const Case cases[] = {
        {"<p>a<b>b<span class=k>c<a href=\"u.html\">d</a></span></b>e<img src=x.png>f<a name=m>g</a></p>"
         "<p><span>h</span><i>i</i></p>",
         "p 17=0 18=0 20=0 21=150:a{B}b<SPAN |>c<Hyperlink |u.html>d</Hyperlink></SPAN>{}e<Image |x.png>"
         "f<Bookmark m|>g</Bookmark>\np 17=0 18=0 20=0 21=150:<SPAN |>h</SPAN>{I}i\n"},
        {"x<span>y</span><hr>z<span>w", "div:x<SPAN |>y</SPAN>\ndiv:<HorizontalLine |>\ndiv:z<SPAN |>w\n"},
    };
    for (const Case& c : cases) {
        Reading r;
        Read(r, c.html);
        EXPECT_EQ(r.dump, c.dump) << c.html;
        for (const TParagraph* par = r.block->PeekFirstPar(); par != nullptr; par = par->Next()) {
            for (int32_t i = 0; i < par->CharCount(); ++i) {
                if (const TWPTextObjBase* object = par->ObjectAt(i)) {
                    EXPECT_EQ(object->ParentPar, par) << c.html;
                }
            }
        }
    }
}

// Elements that hold nothing read the same written as start tags or as empty tags.
TEST(HTMLReaderTest, EmptyElementsWrittenAsStartTags)
{
    for (const char* name : {"img", "br", "meta", "input", "pagenr", "tab", "page", "pagecount", "hr", "link"}) {
        const std::string start = std::string("<p>a<") + name + " name=x>b</p><p>c</p>";
        const std::string empty = std::string("<p>a<") + name + " name=x/>b</p><p>c</p>";
        EXPECT_EQ(Dump(start), Dump(empty)) << name;
    }
    // Others are not: a start tag of a span holds what follows.
    EXPECT_NE(Dump("<p>a<span style=\"color:red\">b</p>"), Dump("<p>a<span style=\"color:red\"/>b</p>"));
}

// A style attribute of font, and of span read as formatting, holds character values: its
// background colour marks the characters.
TEST(HTMLReaderTest, StyleOfFontAndSpanColoursTheCharacters)
{
    for (const std::string& html : {std::string("<p>a<font style=\"background-color:#ffff00\">b</font></p>"),
                                    std::string("<p>a<span style=\"background-color:#ffff00\">b</span></p>")})
        EXPECT_EQ(Dump(html, "HTML-nospanobjects"), "p 17=0 18=0 20=0 21=150:a{bg=#FFFF00}b\n") << html;
}

TEST(HTMLReaderTest, HeadTitleAndStyleSheet)
{
    Reading r;
    Read(r,
         "<html><head><title>A &amp; B ż</title><style>\n.note { font-weight: bold; margin-left: 2in }\n"
         "h1 { color: red }</style><script>if (a < b) x = '</p>';</script>head text</head>"
         "<body><p class=note>n</p><h1>h</h1></body></html>after");
    std::string title;
    r.doc.RTFVariables().GetText("Title", title);
    EXPECT_EQ(title, "A & B ż");
    std::string script;
    r.doc.RTFVariables().GetText("Script_JavaScript", script);
    EXPECT_EQ(script, "if (a < b) x = '</p>';");
    EXPECT_EQ(Texts("<head>hidden</head><body>shown"), "shown");
    // The class and tag rules became paragraph styles that the elements use.
    EXPECT_NE(r.doc.Props()->ParStyles().FindStyle(".note", "", kUsedByAll), nullptr);
    // The rule on the heading lies over its own size and weight.
    EXPECT_EQ(r.dump, "p style=.note:n\nh1 style=h1 3=2400 6=1 7=1 17=0 18=0 20=75 21=0:h\ndiv:after\n");
    EXPECT_EQ(r.dump.find("head text"), std::string::npos);
}

TEST(HTMLReaderTest, ARuleOnAHeadingLiesOverItsOwnLooks)
{
    struct TCase {
        const char* Page;
        const char* Dump;
    };
    const TCase cases[] = {
        // Only the colour set: the heading keeps its size and weight (24 pt, bold).
        {"<style>h1{color:blue}</style><h1>Nagłówek</h1>", "h1 style=h1 3=2400 6=1 7=1 17=0 18=0 20=75 21=0:Nagłówek\n"},
        // A size set: the rule's, not the heading's own.
        {"<style>h2{font-size:14pt}</style><h2>Drugi</h2>", "h2 style=h2 6=1 7=1 17=0 18=0 20=75 21=75:Drugi\n"},
    };
    for (const TCase& c : cases) EXPECT_EQ(Dump(c.Page), c.Dump) << c.Page;
}

// Relative sizes of a page are of its own font size: its root's (html, then body), for the
// rules of its sheet and for the style attributes of its elements alike; without one, CSS's
// initial 12 points.
TEST(HTMLReaderTest, RelativeSizesAreOfThePagesOwnFontSize)
{
    struct TCase {
        const char* Page;
        const char* Dump;
    };
    const TCase cases[] = {
        {"<p style=\"margin-left:2em\">a</p>", "p 17=480 18=0 20=0 21=150:a\n"},
        {"<style>html{font-size:20px}</style><p style=\"margin-left:2em\">a</p>", "p 17=600 18=0 20=0 21=150:a\n"},
        {"<style>html{font-size:20px}body{font-size:50%}</style><p style=\"margin-left:2em\">a</p>",
         "p 17=300 18=0 20=0 21=150:a\n"},
        {"<style>html{font-size:10pt}</style><p><font style=\"font-size:150%\">a</font></p>",
         "p 17=0 18=0 20=0 21=150:{size=15pt}a\n"},
    };
    for (const TCase& c : cases) EXPECT_EQ(Dump(c.Page), c.Dump) << c.Page;
    // A sheet of its own after the first keeps the page's size.
    Reading r;
    Read(r, "<style>html{font-size:20px}</style><style>p{margin-left:1em}</style><p>a</p>");
    const TWPTextStyle* p = r.doc.Props()->ParStyles().FindTextStyle("p", "", kUsedByAll);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetOwnAttrDef(WPAT::IndentLeft, 0), 300);
}

// The page's body rule gives the document its font, size and colour, which text naming none
// shows in; a paste (only the body read into a document) leaves the document's own.
TEST(HTMLReaderTest, ThePagesBodyRuleIsTheDocumentsFontSizeAndColour)
{
    struct TCase {
        const char* Page;
        bool Paste;
        const char* Defaults;
    };
    const TCase cases[] = {
        {"<html><head><style>body{font-family:'Times New Roman';font-size:12pt;color:#800000}</style></head>"
         "<body><p>a</p></body></html>",
         false, "CharFont='Times New Roman' CharFontSize=1200 CharColor=#800000"},
        // HTML lets the body tag out; its rule holds all the same.
        {"<style>body{font-family:Georgia,serif}</style><p>a</p>", false, "CharFont='Georgia'"},
        {"<style>BODY{font-size:9pt}</style><body><p>a</p>", false, "CharFontSize=900"},
        // The size of "em" is of the page's root.
        {"<style>html{font-size:20px}body{font-size:1.5em}</style><p>a</p>", false, "CharFontSize=2250"},
        // Without a body rule, the body tag's base font.
        {"<body basefont=\"Verdana\"><p>a</p></body>", false, "CharFont='Verdana'"},
        {"<p>a</p>", false, ""},
        {"<style>body{font-family:'Times New Roman';font-size:12pt}</style><body><p>a</p>", true, ""},
    };
    for (const TCase& c : cases) {
        Reading r;
        TWPHTMLReader reader(&r.doc, r.doc.Props());
        reader.SetOptions("HTML");
        TMemoryStream stream;
        stream.WriteBuffer(c.Page, int64_t(std::char_traits<char>::length(c.Page)));
        stream.SetPosition(0);
        ASSERT_NE(RunReader(r.doc, stream, reader, c.Paste), nullptr);
        EXPECT_EQ(test::DumpCharAttrs(*r.doc.Props(), r.doc.DefaultAttrWord()), c.Defaults) << c.Page;
    }
}

TEST(HTMLReaderTest, SkippingUntilTheBody)
{
    const std::string clip = "Version:0.9\r\nStartHTML:0000000105\r\n<html><body>x</body></html>tail";
    EXPECT_EQ(Texts(clip, "HTML", 768), "x");
    // Without the options the header is text; the body tag drops the pending space.
    EXPECT_EQ(Texts(clip), "Version:0.9 StartHTML:0000000105xtail");
}

TEST(HTMLReaderTest, HostileInputEndsInBoundedTime)
{
    // Deep nesting: opening tags beyond the limit are ignored.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<blockquote><code><b>";
    deep += "x";
    EXPECT_NE(Dump(deep).find("x"), std::string::npos);
    std::string divs;
    for (int i = 0; i < 100000; ++i) divs += "<div><p>";
    EXPECT_NO_THROW(Dump(divs + "y"));
    // A long entity name stays text.
    const std::string name(1 << 20, 'a');
    EXPECT_EQ(Texts("&" + name + ";").size(), name.size() + 2);
    // Unterminated tags and references.
    for (const char* html : {"<p", "<p class=\"x", "<!--", "&#", "&", "<", "</", "<![CDATA[", "<style>x", "<title>t"})
        EXPECT_NO_THROW(Dump(html)) << html;
    // Many closing tags without partner under many open elements stay linear.
    std::string closes(1000 * 3, ' ');
    for (int i = 0; i < 1000; ++i) closes += "<i>";
    for (int i = 0; i < 100000; ++i) closes += "</b><p>";
    EXPECT_NO_THROW(Dump(closes));
}

TEST(HTMLReaderTest, NamedFilesAreReadOnlyInsideTheDocumentsFolder)
{
    test::TempFolder tmp("htmlfiles");
    std::filesystem::create_directories(tmp.Path() / "doc");
    test::WriteWholeFile(tmp / "doc/a.css", ".in { font-weight: bold }");
    test::WriteWholeFile(tmp / "secret.css", ".out { font-weight: bold }");
    const std::string links = "<link rel=stylesheet href=a.css><link rel=stylesheet href=../secret.css>"
                              "<link rel=stylesheet href=\"" +
        (tmp.Path() / "secret.css").string() + "\"><link rel=StyleSheet href=\"file://" +
        (tmp.Path() / "secret.css").string() +
        "\"><link rel=stylesheet href=\"/etc/passwd\">"
        "<img src=\"/etc/passwd\"><img src=\"../secret.css\"><p>x";
    test::WriteWholeFile(tmp / "doc/page.html", links);
    struct Case {
        std::string format;
        bool inside;
    };
    const Case cases[] = {{"HTML-localfiles", true}, {"HTML", false}, {"HTML-localfiles-clipboardoperation", false}};
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        TWPFormatFilters filters;
        SetFormatFilters(&filters);
        TWPHTMLReader reader(&doc, doc.Props());
        reader.SetOptions(c.format);
        reader.LoadPath = (tmp.Path() / "doc").string();
        TMemoryStream stream;
        stream.WriteBuffer(links.data(), int64_t(links.size()));
        stream.SetPosition(0);
        TWPRTFDataBlock* block = RunReader(doc, stream, reader, false);
        SetFormatFilters(nullptr);
        ASSERT_NE(block, nullptr);
        TWPRTFStyleCollection& styles = doc.Props()->ParStyles();
        EXPECT_EQ(styles.FindStyle(".in", "", kUsedByAll) != nullptr, c.inside) << c.format;
        EXPECT_EQ(styles.FindStyle(".out", "", kUsedByAll), nullptr) << c.format;
        // The pictures not read keep their objects and sources.
        const std::string dump = test::DumpBlock(*block, *doc.Props());
        EXPECT_NE(dump.find("<Image |/etc/passwd><Image |../secret.css>"), std::string::npos) << dump;
    }
}

TEST(HTMLReaderTest, LoadingAFileFollowsItsStyleSheetOnlyWhenAsked)
{
    test::TempFolder tmp("htmlload");
    test::WriteWholeFile(tmp / "a.css", ".in { font-weight: bold }");
    test::WriteWholeFile(tmp / "page.html", "<link rel=stylesheet href=a.css><p class=in>x</p>");
    WPEngineStartup();
    WPTextFormatsStartup();
    struct Case {
        std::string format;
        bool styled;
    };
    for (const Case& c : {Case {"HTML-localfiles", true}, Case {"AUTO", false}, Case {"HTML", false}}) {
        TWPRTFDataCollection doc;
        ASSERT_TRUE(doc.LoadFromFile(tmp / "page.html", c.format)) << c.format;
        EXPECT_EQ(doc.Props()->ParStyles().FindStyle(".in", "", kUsedByAll) != nullptr, c.styled) << c.format;
    }
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

// A file is read from the file system into room of its own (large files into large pages):
// whatever its size, the document is the one its bytes give in memory.
TEST(HTMLReaderTest, AFileReadsAsItsBytesInMemory)
{
    test::TempFolder tmp("htmlsizes");
    WPEngineStartup();
    WPTextFormatsStartup();
    const std::string paragraph = "<p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 <b>g\xC4\x99\xC5\x9Bl\xC4\x85</b> &amp; "
                                  "<span style=\"color:red\">ja\xC5\xBA\xC5\x84</span></p>\n";
    for (const size_t size : {size_t(1000), size_t(384) << 10, (size_t(1) << 20) + 7}) {
        std::string html = "<html><body>\n";
        while (html.size() + paragraph.size() < size) html += paragraph;
        html += std::string(size - html.size(), 'x');
        ASSERT_EQ(html.size(), size);
        test::WriteWholeFile(tmp / "page.html", html);
        TWPRTFDataCollection doc;
        ASSERT_TRUE(doc.LoadFromFile(tmp / "page.html", "HTML")) << size;
        TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(test::DumpBlock(*body, *doc.Props()), Dump(html)) << size;
    }
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

TEST(HTMLReaderTest, ALinkedPictureKeepsItsFormat)
{
    // The file's extension is lower case; the picture is still a PNG, saved as its own bytes.
    test::TempFolder tmp("htmlpicture");
    const std::string png = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/pictures/picture_alpha.png");
    ASSERT_FALSE(png.empty());
    test::WriteWholeFile(tmp / "picture.png", png);
    test::WriteWholeFile(tmp / "page.html", "<p>a<img src=picture.png>b</p>");
    WPEngineStartup();
    WPTextFormatsStartup();
    TWPRTFDataCollection doc;
    ASSERT_TRUE(doc.LoadFromFile(tmp / "page.html", "HTML-localfiles"));
    TWPOImage* image = nullptr;
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    for (TParagraph* p = body->PeekFirstPar(); p != nullptr && image == nullptr; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount() && image == nullptr; ++i)
            if (auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i)))
                image = dynamic_cast<TWPOImage*>(o->GetEmbeddedObject().get());
    ASSERT_NE(image, nullptr);
    std::string saved;
    ASSERT_TRUE(image->SaveGraphicToStream(saved));
    EXPECT_EQ(saved, png);
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

std::string Fixture(const std::string& name)
{
    return test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/" + name);
}

std::string Trimmed(std::string line)
{
    while (!line.empty() && (uint8_t(line.back()) <= 32)) line.pop_back();
    size_t start = 0;
    while (start < line.size() && uint8_t(line[start]) <= 32) ++start;
    return line.substr(start);
}

// LibreOffice's text export: one line per paragraph, list items after their bullet or
// number; empty lines dropped.
std::vector<std::string> ExpectedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string rest = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        std::string line = Trimmed(rest.substr(start, end - start));
        for (const std::string bullet : {"• ", "◦ "})
            if (line.rfind(bullet, 0) == 0) line = line.substr(bullet.size());
        if (line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == '.' && line[2] == ' ')
            line = line.substr(3);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The reader's paragraphs with text, trimmed, without object placeholders.
std::vector<std::string> ReadLines(const std::string& html)
{
    Reading r;
    Read(r, html);
    std::vector<std::string> lines;
    const std::string text = test::DumpText(*r.block);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = Trimmed(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST(HTMLFixtureTest, TextsAreThoseOfLibreOfficesExport)
{
    for (const std::string name :
         {"libreoffice", "libreoffice-tables", "pandoc", "pandoc-caption", "pandoc-sheet", "pandoc-sizes"})
        EXPECT_EQ(ReadLines(Fixture(name + ".html")), ExpectedLines(Fixture(name + ".txt"))) << name;
}

TEST(HTMLFixtureTest, CaptionTitleBordersAndEmptyParagraphs)
{
    // A page in shapes found on the web: the title without a head is no text; the caption is
    // the paragraph before its table, as LibreOffice reads it; a block of one no-break space
    // is an empty paragraph; the border shorthand gives the table its borders. Text between
    // two rows goes before the table, as a browser shows it (LibreOffice puts it into the
    // cell before it).
    Reading r;
    Read(r, Fixture("probe-structure.html"));
    std::vector<std::string> expected = ExpectedLines(Fixture("probe-structure.txt"));
    for (std::string& line : expected)
        if (line.rfind("b1 ", 0) == 0) line = "b1";
    const auto caption = std::find(expected.begin(), expected.end(), "Tabela 1. Podpis tabeli");
    ASSERT_NE(caption, expected.end());
    expected.insert(caption, "tekst między wierszami");
    // LibreOffice keeps the no-break space as the paragraph's text.
    expected.erase(std::remove(expected.begin(), expected.end(), "\u00A0"), expected.end());
    EXPECT_EQ(ReadLines(Fixture("probe-structure.html")), expected);
    std::string title;
    r.doc.RTFVariables().GetText("Title", title);
    EXPECT_EQ(title, "Tytuł bez nagłówka");
    EXPECT_NE(r.dump.find("div:tekst między wierszami\ndiv 29=1:Tabela 1. Podpis tabeli\ntable"), std::string::npos)
        << r.dump;
    EXPECT_NE(r.dump.find("21=150:\np 17=0 18=0 20=0 21=150:Po tabeli."), std::string::npos) << r.dump;
    EXPECT_NE(r.dump.find("87=0 88=15 89=#FF0000 90=15"), std::string::npos) << r.dump;
}

TEST(HTMLFixtureTest, LibreOfficesDocumentKeepsItsFormatting)
{
    Reading r;
    Read(r, Fixture("libreoffice.html"));
    const std::string lines[] = {
        // A heading keeps its own spacing under the sheet's rule, which sets its font and size.
        "h1 style=h1.western 17=0 18=0 20=75 21=0:Nagłówek pierwszy",
        "h2 style=h2.western 17=0 18=0 20=75 21=75:Nagłówek drugi",
        "p style=p 21=0 22=100 29=1 128=1:Akapit wyśrodkowany",
        "p style=p 21=0 22=100 29=2 128=1:Akapit do prawej",
        "p style=p 21=0 22=100:Tekst {B}pogrubiony{}, {I}pochylony{}, {U}podkreślony{}, {S}przekreślony{}, "
        "H{sub}2{}O i m{sup}2{}.",
        "p style=p 21=0 22=100:Kroje: {font=Courier New size=14pt color=#C9211E}Courier czerwony 14{} i "
        "{font=Arial size=9pt color=#2A6099}Arial niebieski 9{}.",
        "li 17=360 19=-360 21=0 22=100 31=1:Punkt pierwszy",
        "li 17=720 19=-360 21=0 22=100 31=1 32=2:Punkt zagnieżdżony",
        "<Hyperlink |https://example.org/strona?a=1&b=2>strony przykładowej</Hyperlink>",
        "<Bookmark kotwica|></Bookmark>",
    };
    for (const std::string& line : lines) EXPECT_NE(r.dump.find(line), std::string::npos) << line << "\n" << r.dump;
    // The style sheet's rules became paragraph styles.
    TWPTextStyle* heading = r.doc.Props()->ParStyles().FindTextStyle("h1.western", "", kUsedByAll);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetOwnAttrDef(WPAT::CharFontSize, 0), 1800);
}

TEST(HTMLFixtureTest, EveryCharacterSetCopyGivesTheSamePolishText)
{
    Reading utf8;
    Read(utf8, Fixture("charset-utf-8.html"));
    const std::string expected = test::DumpText(*utf8.block);
    EXPECT_NE(expected.find("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ\nŹdźbło, pięść, Łódź."), std::string::npos)
        << expected;
    for (const char* name : {"charset-iso-8859-2.html", "charset-windows-1250.html", "charset-none.html"}) {
        Reading r;
        Read(r, Fixture(name));
        EXPECT_EQ(test::DumpText(*r.block), expected) << name;
    }
}

}  // namespace
}  // namespace ov
