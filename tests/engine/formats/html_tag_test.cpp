// The tag scanner over real markup fragments: names, kinds, attributes, comments, entities,
// and broken input at the end.
#include "engine/formats/html_tag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ov {
namespace {

// Scans one tag from the text after its "<"; rest receives what the input still holds.
TWPCustomHTMLTag Scan(std::string_view afterLt, std::string* rest = nullptr)
{
    // The tag is built straight from the input, so the constructor does the scanning. Afterwards
    // Position() is the number of bytes it kept, put-back bytes excluded.
    TWPStringTagInput input(afterLt);
    TWPCustomHTMLTag tag(input);
    // Copied into the caller's string because the view may point into a temporary that dies with
    // the calling expression.
    if (rest) *rest = std::string(afterLt.substr(input.Position()));
    return tag;
}

using Attrs = std::vector<std::pair<std::string, std::string>>;

// Pairs each attribute name with the value line at the same index, as the scanner stored it: outer
// quotes are still there, and a name without "=" has an empty value. Only GetAttr and the integer
// and decoding getters take the quotes off.
Attrs AttrsOf(const TWPCustomHTMLTag& tag)
{
    Attrs a;
    for (int32_t i = 0; i < tag.AttrCount(); ++i) a.emplace_back(tag.AttrNames()[size_t(i)], tag.Values()[size_t(i)]);
    return a;
}

// One scan and its full expected result. Checking rest as well as the tag catches a scanner that
// builds the right tag but takes a byte too many or too few.
struct TagCase {
    const char* input;  // the text after "<"
    uint8_t kind;
    const char* lowerName;
    Attrs attrs;  // names and value lines as scanned
    const char* rest;  // what follows the tag in the input
};

TEST(HtmlTagTest, RealFragments)
{
    // Boundaries that are easy to break: a ">" inside quotes or "[[ ]]" does not end the tag, and
    // a "/" counts as the empty mark only right before the closing ">". So "href=/p/q/>" gives the
    // value "/p/q" and an empty tag. For "[[v]]]" the last two brackets close the value, leaving
    // "v]". A hyphen ends a name, which splits "data-x=1" into "data" without a value and "x" with
    // "1".
    const TagCase cases[] = {
        {"td nowrap class=x>text", wptagStart, "td", {{"nowrap", ""}, {"class", "x"}}, "text"},
        {"A HREF=\"http://example.org/a b\">link", wptagStart, "a", {{"href", "\"http://example.org/a b\""}}, "link"},
        {"img src='p.png' alt=\"a > b\" width=10>",
         wptagStart,
         "img",
         {{"src", "'p.png'"}, {"alt", "\"a > b\""}, {"width", "10"}},
         ""},
        {"br/>x", wptagEmpty, "br", {}, "x"},
        {"br>x", wptagStart, "br", {}, "x"},
        {"br />", wptagEmpty, "br", {}, ""},
        {"hr size=2/>", wptagEmpty, "hr", {{"size", "2"}}, ""},
        {"a href=/p/q/>", wptagEmpty, "a", {{"href", "/p/q"}}, ""},
        {"/p>after", wptagEnd, "p", {}, "after"},
        {"?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
         wptagProcessing,
         "xml",
         {{"version", "\"1.0\""}, {"encoding", "\"utf-8\""}},
         "\n"},
        {"!DOCTYPE html>", wptagStart, "doctype", {{"html", ""}}, ""},
        {"o:p>", wptagStart, "o:p", {}, ""},
        {"p class = \"MsoNormal\"  align=center >",
         wptagStart,
         "p",
         {{"class", "\"MsoNormal\""}, {"align", "center"}},
         ""},
        {"input checked disabled>", wptagStart, "input", {{"checked", ""}, {"disabled", ""}}, ""},
        {"x a=[[v > \"q\" [[in]] ]]>", wptagStart, "x", {{"a", "v > \"q\" [[in]] "}}, ""},
        {"x a=[[v]]]>", wptagStart, "x", {{"a", "v]"}}, ""},
        {"x a=\"\">", wptagStart, "x", {{"a", "\"\""}}, ""},
        {"span data-x=1>", wptagStart, "span", {{"data", ""}, {"x", "1"}}, ""},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::string rest;
        TWPCustomHTMLTag tag = Scan(c.input, &rest);
        EXPECT_EQ(tag.TagKind(), c.kind);
        EXPECT_EQ(tag.LowerName(), c.lowerName);
        EXPECT_EQ(AttrsOf(tag), c.attrs);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(HtmlTagTest, ScansAWholeDocumentTagByTag)
{
    // The style rules sit inside a comment, so the scanner must take them as one tag. The "a < b"
    // near the end is a "<" that opens no tag and must not swallow the text after it.
    const std::string_view html =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n"
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1250\">\r\n"
        "<style><!-- p.MsoNormal {margin:0cm; font-size:12.0pt} --></style></head>\r\n"
        "<body lang=PL><p class=MsoNormal>Za&#380;&oacute;&#322;&#263; g&#281;&#347;l&#261;<o:p></o:p></p>\r\n"
        "<table border=1 cellpadding=0><tr><td nowrap valign=top>1 &lt; 2</td></tr></table>\r\n"
        "<img src=\"obraz.png\" width=\"64\" height=48 alt='Łódź'/><br>\r\n"
        "a < b and <?php echo 1 ?></body></html>";
    std::vector<std::string> seen;
    TWPStringTagInput input(html);
    char c;
    // The loop and the tag constructor share one input. The loop skips text up to a "<", the
    // constructor reads on from there, and the next ReadChar continues right after the tag, or at
    // the put-back bytes when there was none.
    while (input.ReadChar(c)) {
        if (c != '<') continue;
        TWPCustomHTMLTag tag(input);
        // The kind's number goes in front of the lower-case name, so one string checks both: "2td"
        // is a start tag, "3td" its end tag and "1img" an empty tag. Comments and rejected tags
        // have no name and leave the bare number.
        seen.push_back(std::to_string(tag.TagKind()) + tag.LowerName());
        if (tag.NameIs("meta")) {
            EXPECT_EQ(tag.GetAttr("http-equiv"), "");  // a name is letters only: "http" and "equiv"
            EXPECT_EQ(tag.GetAttr("equiv"), "Content-Type");
            EXPECT_EQ(tag.GetAttr("content"), "text/html; charset=windows-1250");
        }
        if (tag.NameIs("img")) {
            EXPECT_EQ(tag.GetIntAttr("width", 0), 64);
            EXPECT_EQ(tag.GetIntAttr("height", 0), 48);
            EXPECT_EQ(tag.GetAttr("alt"), "Łódź");
        }
        // "td" is seen twice, and the end tag carries no attributes, so the kind has to be tested
        // too.
        if (tag.NameIs("td") && tag.TagKind() == wptagStart) {
            EXPECT_TRUE(tag.HasAttr("nowrap"));
        }
        if (tag.TagKind() == wptagComment) {
            EXPECT_EQ(tag.Values().at(0), " p.MsoNormal {margin:0cm; font-size:12.0pt} ");
        }
    }
    // In document order. The lone "6" is the comment inside the style element, and the "0" is the
    // "<" of "a < b".
    const std::vector<std::string> expected = {"2doctype", "2html", "2head", "2meta", "2style", "6",    "3style",
                                               "3head",    "2body", "2p",    "2o:p",  "3o:p",   "3p",   "2table",
                                               "2tr",      "2td",   "3td",   "3tr",   "3table", "1img", "2br",
                                               "0",        "5php",  "3body", "3html"};
    EXPECT_EQ(seen, expected);
}

// Tag names and attribute names follow different rules. NameIs compares its argument as given with
// the lower-case name, so callers must pass lower case. HasAttr ignores case, and AttrName hands
// names back in lower case.
TEST(HtmlTagTest, NameKeepsItsCaseAndLowerNameIsCompared)
{
    TWPCustomHTMLTag tag = Scan("TaBle BORDER=1>");
    EXPECT_EQ(tag.Name(), "TaBle");
    EXPECT_TRUE(tag.NameIs("table"));
    EXPECT_FALSE(tag.NameIs("TaBle"));
    EXPECT_TRUE(tag.HasAttr("Border"));
    std::string name;
    EXPECT_TRUE(tag.AttrName(0, name));
    EXPECT_EQ(name, "border");
    // An index past either end is answered with false, so a caller may count up until the first
    // failure.
    EXPECT_FALSE(tag.AttrName(1, name));
    EXPECT_FALSE(tag.AttrName(-1, name));
}

TEST(HtmlTagTest, CommentsAndBracketSections)
{
    TWPCustomHTMLTag c = Scan("!--ab-->tail");
    EXPECT_EQ(c.TagKind(), wptagComment);
    EXPECT_EQ(c.Values(), std::vector<std::string> {"ab"});

    std::string rest;
    // The comment ends at the first "-->", and inner "--" or "->" are plain text. Of the three
    // dashes in "--->" the first belongs to the text, hence the trailing "-".
    TWPCustomHTMLTag dashes = Scan("!-- a -- b -> c --->x", &rest);
    EXPECT_EQ(dashes.Values(), std::vector<std::string> {" a -- b -> c -"});
    EXPECT_EQ(rest, "x");

    // Long comment text is cut into value lines of 999 characters: 2500 gives 999, 999 and 502.
    // Code that wants the whole comment has to join the lines.
    std::string longText(2500, 'c');
    TWPCustomHTMLTag big = Scan("!--" + longText + "-->");
    ASSERT_EQ(big.Values().size(), 3u);
    EXPECT_EQ(big.Values()[0].size(), 999u);
    EXPECT_EQ(big.Values()[2].size(), 2500u - 2 * 999u);

    // At the end of input the text gathered so far is kept, and the tag is still a comment.
    TWPCustomHTMLTag unterminated = Scan("!-- open to the end");
    EXPECT_EQ(unterminated.TagKind(), wptagComment);
    EXPECT_EQ(unterminated.Values(), std::vector<std::string> {" open to the end"});

    TWPCustomHTMLTag section = Scan("![if !supportLists]>rest", &rest);
    EXPECT_EQ(section.TagKind(), wptagComment);
    ASSERT_EQ(section.Values().size(), 18u);  // "[" and one line per character up to ">"
    EXPECT_EQ(section.Values()[0], "[");
    EXPECT_EQ(section.Values()[1], "i");
    EXPECT_EQ(rest, "rest");
}

TEST(HtmlTagTest, WhatIsNotATagGoesBackToTheInput)
{
    // One character over the longest accepted name of 50. The scanner has read many bytes by the
    // time it gives up, so this also checks that a long put-back restores them all, with the
    // leading "/" or "!" included.
    const std::string longName(51, 'n');
    const struct {
        std::string input;
        std::string rest;
    } cases[] = {
        {" a>", " a>"},  // "<" followed by a space
        {longName + ">", longName + ">"},
        {"/" + longName + ">", "/" + longName + ">"},
        {"!" + longName, "!" + longName},
        {"=x", "=x"},
        {"/ p>", "/ p>"},
        {"!", "!"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string rest;
        TWPCustomHTMLTag tag = Scan(c.input, &rest);
        // A rejected tag must leave the input as it stood after the "<", so that the caller can
        // treat the bytes as text.
        EXPECT_EQ(tag.TagKind(), wptagNone);
        EXPECT_EQ(rest, c.rest);
    }
    // The other side of the limit: exactly 50 characters still make a tag.
    TWPCustomHTMLTag fifty = Scan(std::string(50, 'n') + ">");
    EXPECT_EQ(fifty.TagKind(), wptagStart);
}

// A name alone is read without the scanner, to the scanner's result; anything more is left to it.
TEST(HtmlTagTest, NameOnlyTagsReadAsTheScannerReadsThem)
{
    // The quick path accepts an optional "/", a name of up to 50 characters and the ">" directly
    // after it. A blank, an attribute, a closing "/", a "!" or "?" in front, or a missing ">"
    // makes it decline, even where the scanner would find a tag.
    const struct {
        std::string input;  // the text after "<"
        bool nameOnly;
    } cases[] = {
        {"b>", true},
        {"/P>text", true},
        {"o:p></o:p>", true},
        {"H1>", true},
        {"x_1.#:>", true},
        {std::string(50, 'n') + ">", true},
        {std::string(51, 'n') + ">", false},
        {"/" + std::string(51, 'n') + ">", false},
        {"b class=x>", false},
        {"br/>", false},
        {"b", false},
        {"/b", false},
        {">", false},
        {"/>", false},
        {"!b>", false},
        {"?b>", false},
        {"b\n>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        size_t taken = 0;
        const std::optional<TWPCustomHTMLTag> plain = TWPCustomHTMLTag::ReadNameOnly(c.input, taken);
        ASSERT_EQ(plain.has_value(), c.nameOnly);
        // Declined inputs end here: the scanner may well accept them, so there is nothing to
        // compare.
        if (!plain) continue;
        std::string rest;
        const TWPCustomHTMLTag scanned = Scan(c.input, &rest);
        EXPECT_EQ(plain->TagKind(), scanned.TagKind());
        EXPECT_EQ(plain->Name(), scanned.Name());
        EXPECT_EQ(plain->LowerName(), scanned.LowerName());
        EXPECT_EQ(plain->AttrCount(), 0);
        // The count includes the closing ">": for "/P>text" it is 3, which leaves "text" just as
        // the scanner does.
        EXPECT_EQ(c.input.substr(taken), rest);
    }
}

TEST(HtmlTagTest, BrokenTagsAtTheEndOfInputStop)
{
    // Every prefix of real tags ends without reading past the end or hanging.
    const std::string full[] = {
        "a href=\"x.html\" title='t' nowrap/>",
        "x v=[[a [[b]] c]] w=\"q\">",
        "!-- c -->",
        "![CDATA[x]]>",
        "?xml version=\"1.0\"?>",
        "p a=b/c d = 'e' ? / [ x>",
    };
    for (const std::string& text : full) {
        // The bound is inclusive, so both the empty prefix and the complete tag are tried.
        for (size_t n = 0; n <= text.size(); ++n) {
            SCOPED_TRACE(text.substr(0, n));
            const std::string prefix = text.substr(0, n);
            TWPStringTagInput input(prefix);
            TWPCustomHTMLTag tag(input);
            EXPECT_LE(input.Position(), prefix.size());
            // Code that walks the names and indexes the value lines alongside, as AttrsOf does,
            // relies on this even for a tag cut off after a name or an "=".
            EXPECT_EQ(tag.Values().size() >= tag.AttrNames().size(), true);
        }
    }
    std::string rest;
    // A quote that never closes takes everything to the end of input. GetAttr then drops the
    // opening quote although no closing one matches it.
    TWPCustomHTMLTag cut = Scan("a href=\"x", &rest);
    EXPECT_EQ(cut.TagKind(), wptagStart);
    EXPECT_EQ(cut.GetAttr("href"), "x");
    EXPECT_EQ(rest, "");
    TWPCustomHTMLTag bracket = Scan("x v=[[never closed", &rest);
    EXPECT_EQ(bracket.GetAttr("v"), "never closed");
}

// An input that hands out a byte at a time, as any input may: the string input's reads of a
// quoted value at once must take the same bytes.
class ByteInput final : public IWPTagInput {
public:
    // Keeps only a view, so the text must outlive this object. The test passes string literals.
    explicit ByteInput(std::string_view text) : text_(text) { }
    bool ReadChar(char& c) override
    {
        if (at_ >= text_.size()) return false;
        c = text_[at_++];
        return true;
    }
    // Stops at the start instead of wrapping the unsigned index: putting back 5 bytes at position
    // 2 gives 0.
    void PutBack(int32_t count) override { at_ = size_t(count) >= at_ ? 0 : at_ - size_t(count); }
    size_t Position() const { return at_; }

private:
    std::string_view text_;
    size_t at_ = 0;
};

TEST(HtmlTagTest, QuotedValuesReadAtOnceAsByteByByte)
{
    const char* const inputs[] = {
        "span style=\"color:red; font-weight:bold\">x", "a title='it''s' href=\"q\">", "a b=\"never closed",
        "a b='",  "a b=\"\"/>", "img src=\"a>b\" alt='x\"y'>rest", "p class=\"x\"id='y'>",
    };
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        TWPStringTagInput whole(text);
        ByteInput bytes(text);
        const TWPCustomHTMLTag a(whole);
        const TWPCustomHTMLTag b(bytes);
        EXPECT_EQ(a.TagKind(), b.TagKind());
        EXPECT_EQ(a.LowerName(), b.LowerName());
        EXPECT_EQ(AttrsOf(a), AttrsOf(b));
        // Equal attributes are not enough, since a bulk read could stop one byte off and spoil
        // only what follows the tag.
        EXPECT_EQ(whole.Position(), bytes.Position());
    }
}

TEST(HtmlTagTest, StrayCharactersInAttributesNeverStall)
{
    std::string rest;
    // Quotes, "=", "%" and "/" with no name before them, and a "[" that opens no value, must each
    // be consumed, or the attribute loop would never advance. The real attribute among them is
    // still found.
    TWPCustomHTMLTag tag = Scan("p \"'`=%/?x a=1 [b >after", &rest);
    EXPECT_EQ(tag.TagKind(), wptagStart);
    EXPECT_EQ(tag.GetAttr("a"), "1");
    EXPECT_EQ(rest, "after");
    // The length is given because a plain literal would end at the zero byte. The 12 bytes run to
    // the ">", and "b=2" after the zero is not read.
    TWPCustomHTMLTag zero = Scan(std::string("p a=1 \0 b=2>", 12), &rest);
    EXPECT_EQ(zero.AttrCount(), 1);  // a zero byte ends the tag
}

TEST(HtmlTagTest, AttributeValuesWithoutQuotesAndAsIntegers)
{
    // The integer getters return the default for a missing attribute, an empty value, text that is
    // no number and a number too large for 32 bits, as with "big". For size both layers of quotes
    // come off to give 12, while GetAttr removes the outer pair only and returns the inner quotes.
    TWPCustomHTMLTag tag = Scan("input readonly=1 size='\"12\"' maxlength='x' value=-7 big=99999999999 nowrap>");
    EXPECT_EQ(tag.GetIntAttr("readonly", -1), 1);
    EXPECT_EQ(tag.GetIntAttr("size", -1), 12);
    EXPECT_EQ(tag.GetIntAttr("maxlength", -1), -1);
    EXPECT_EQ(tag.GetIntAttr("value", 0), -7);
    EXPECT_EQ(tag.GetIntAttr("big", 5), 5);
    EXPECT_EQ(tag.GetIntAttr("nowrap", 3), 3);
    EXPECT_EQ(tag.GetIntAttr("missing", 4), 4);
    EXPECT_EQ(tag.GetIntAttrByIndex(0, -1), 1);
    EXPECT_EQ(tag.GetIntAttrByIndex(99, -2), -2);
    EXPECT_EQ(tag.GetAttr("size"), "\"12\"");
    EXPECT_EQ(tag.GetAttr("missing", "dflt"), "dflt");
}

struct DecodeCase {
    const char* value;
    std::u16string expected;
};

TEST(HtmlTagTest, DecodedValuesAreTheRightCharacters)
{
    // Percent codes, entities and code page bytes are decoded together. Zero characters vanish, a
    // lone surrogate becomes U+FFFD, and unknown or malformed entities stay as written. A "%"
    // without two hex digits after it is dropped unless it is among the last two characters: in
    // "5%%x" the first goes and the second stays, giving "5%x".
    const DecodeCase cases[] = {
        {"a%20b", u"a b"},
        {"Tom &amp; Jerry", u"Tom & Jerry"},
        {"&euro;5",
         u"\u20AC"
         u"5"},
        {"it&#8217;s", u"it\u2019s"},
        {"&#x1F600;", u"\U0001F600"},
        {"a&#0;b", u"ab"},
        {"a%00b", u"ab"},
        {"&#150;", u"\u2013"},  // Windows-1252 code, as browsers read it
        {"&ndash;", u"\u2013"},
        {"&eacute;t&eacute;", u"\u00E9t\u00E9"},
        {"&nosuch; & x;", u"&nosuch; & x;"},
        {"&#xD800;", u"\uFFFD"},
        {"&#zz;", u"&#zz;"},
        {"100%%", u"100%%"},  // a "%" among the last two characters stays
        {"5%%x", u"5%x"},
        {"%zz1", u"zz1"},
        {"%4", u"%4"},
        {"\xA3\xF3\x64\x9F", u"\u0141\u00F3d\u017A"},  // bytes of the code page: "Łódź" in 1250
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.value);
        TWPCustomHTMLTag tag = TWPCustomHTMLTag::CreateTag("a", wptagStart);
        tag.AddAttr("Title", c.value);
        // The row starting with byte A3 is Polish text in code page 1250; the rest are read as
        // 1252. front() needs a non-empty value, so an empty row cannot be added without changing
        // this.
        const uint32_t codePage = std::string_view(c.value).front() == '\xA3' ? 1250 : 1252;
        EXPECT_EQ(tag.GetDecodedAttr("title", u"", codePage), c.expected);
    }
    // The markup characters come from entities, so the scanner sees no inner ">" and the decoded
    // text gains its angle brackets only afterwards.
    TWPCustomHTMLTag quoted = Scan("a title=\"&lt;b&gt;\">");
    EXPECT_EQ(quoted.GetDecodedAttr("title"), u"<b>");
    EXPECT_EQ(quoted.GetDecodedAttr("none", u"d"), u"d");
}

// A tag made in code follows the same case rules as a scanned one, and a value added without
// quotes comes back unchanged.
TEST(HtmlTagTest, CreatedTagsHoldAddedAttributes)
{
    TWPCustomHTMLTag tag = TWPCustomHTMLTag::CreateTag("B", wptagStart);
    EXPECT_EQ(tag.LowerName(), "b");
    EXPECT_EQ(tag.AttrCount(), 0);
    tag.AddAttr("COLOR", "red");
    EXPECT_TRUE(tag.HasAttr("color"));
    EXPECT_EQ(tag.GetAttr("color"), "red");
}

}  // namespace
}  // namespace ov
