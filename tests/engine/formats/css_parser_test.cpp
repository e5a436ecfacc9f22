// Tests of the style-sheet parser: atoms and their conversions, colours, declarations with
// comments and quotes, property names, and rules with their selectors.
#include "engine/formats/css_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exception.h"

namespace ov {
namespace {

// Each text goes straight to the atom's constructor, with no declaration around it, and the three
// accessors are read back. The value stays in the unit written, so 2.54cm is 2.54 here; turning it
// into twips is checked in the Conversions test.
TEST(CSSAtomTest, KindsValuesAndTexts)
{
    struct Case {
        std::string text;
        uint8_t kind;
        double value;
        // Empty for numeric atoms, whose content is in the value. Identifiers, strings and urls
        // carry theirs here, without quotes or the url() wrapper.
        std::string atomText;
    };
    // The rgb() form is rewritten as "#RRGGBB" at construction, so later code sees one spelling of
    // a colour. In "rgb(-5, 100%, 50%)" the -5 is clamped to 00, 100% is 255 or FF, and 50% is
    // 127.5, rounded to 128 or 80. An unknown unit such as "ex" gives wpcaNone but still keeps the
    // number 12.
    const Case cases[] = {
        {"12pt", wpcaPt, 12, ""},
        {"10px", wpcaPx, 10, ""},
        {"2.54cm", wpcaCm, 2.54, ""},
        {"25,4mm", wpcaMm, 25.4, ""},  // a comma starts the decimals too
        {"1in", wpcaIn, 1, ""},
        {"50%", wpcaPercent, 50, ""},
        {"700", wpcaInteger, 700, ""},
        {"1.5", wpcaNumber, 1.5, ""},
        {"-3pt", wpcaPt, -3, ""},
        {"3-pt", wpcaPt, -3, ""},  // a "-" anywhere in the number toggles its sign
        {"--4", wpcaInteger, 4, ""},
        {"12em", wpcaEm, 12, ""},
        {"12ex", wpcaNone, 12, ""},
        {"12PT", wpcaNone, 12, ""},  // units in lower case only
        {"12p", wpcaInteger, 12, ""},  // a single character after the number is no unit
        {"  7pt", wpcaPt, 7, ""},
        {"99999999999999999999999pt", wpcaPt, 1e12, ""},  // saturates instead of overflowing
        {"red", wpcaIdent, 0, "red"},
        {"#FF0000", wpcaIdent, 0, "#FF0000"},
        {"rgb(255,0,0)", wpcaIdent, 0, "#FF0000"},
        {"RGB( 1 2 300 )", wpcaIdent, 0, "#0102FF"},  // parts clamped to 0-255
        {"rgb(-5, 100%, 50%)", wpcaIdent, 0, "#00FF80"},
        {"rgb(", wpcaIdent, 0, "#000000"},
        {"\"Times New Roman\"", wpcaString, 0, "Times New Roman"},
        {"'it''s'", wpcaString, 0, "it's"},
        {"\"open", wpcaString, 0, "open"},
        {"\"\"", wpcaString, 0, "\"\""},  // an empty extraction keeps the text
        {"url(a.png)", wpcaUrl, 0, "a.png"},
        {"URL( \"b c.png\" )", wpcaUrl, 0, "b c.png"},
        {"url(http://host/x.png", wpcaUrl, 0, "http://host/x.png"},
        {"", wpcaNone, 0, ""},
    };
    for (const Case& c : cases) {
        const TWPCSSParserAtom atom(c.text);
        EXPECT_EQ(atom.Kind(), c.kind) << c.text;
        // The comparison allows a few units in the last place, so a decimal such as 25.4 need not
        // match the literal bit for bit.
        EXPECT_DOUBLE_EQ(atom.Value(), c.value) << c.text;
        EXPECT_EQ(atom.Text(), c.atomText) << c.text;
    }
}

// An at-rule has to be passed over as a whole, including its nested blocks, without swallowing the
// ordinary rule behind it. Each sheet therefore puts a plain rule after the at-rule, except the
// last, whose block is never closed and takes the rest of the text.
TEST(CSSParserTest, AtRulesAreLeftOut)
{
    struct TCase {
        const char* Sheet;
        std::vector<std::string> Selectors;
    };
    // The inner "}" of the print block must not end it, or "p" and "h2" would show up as rules. In
    // the font-face row the "}" stands inside quotes and must not count as a closing brace. An
    // "@media" inside a comment starts nothing, so "a" is kept.
    const TCase cases[] = {
        {"@media (max-width:600px){h1{font-size:1.8em}} p{color:red}", {"p"}},
        {"@media print { body { color: black } p, h2 { orphans: 3 } } h2{color:blue}", {"h2"}},
        {"@import url(\"a.css\"); @charset \"utf-8\"; em{color:red}", {"em"}},
        {"@font-face{font-family:\"a}\";src:url(x)}td{color:red}", {"td"}},
        {"/* @media */ a{color:red}", {"a"}},
        {"@media screen{", {}},
    };
    for (const TCase& c : cases) {
        TWPCSSParser parser;
        parser.Parse(c.Sheet);
        std::vector<std::string> selectors;
        // Comments have entries of their own in the parser's list, so they are filtered out before
        // the selectors are compared.
        for (int32_t i = 0; i < parser.Count(); ++i)
            if (!parser.GetStyle(i).IsComment) selectors.push_back(parser.GetStyle(i).Selector);
        EXPECT_EQ(selectors, c.Selectors) << c.Sheet;
    }
}

// Three readings of one atom: AsTwips as a length, AsString with lengths as a twip count, and
// AsCSSText with the unit put back. There are 1440 twips to the inch, 20 to the point and 15 to
// the pixel, so 10px gives 150.
TEST(CSSAtomTest, Conversions)
{
    struct Case {
        std::string text;
        int32_t twips;
        std::string asString;
        std::string cssText;
    };
    // The extreme rows pass two limits: the number is first cut to 1e12 points, which the CSS text
    // shows, and then 1e12 * 20 twips is cut to the 32-bit range. A percentage keeps its decimals
    // in AsString but is rounded in AsCSSText, so 50.4% becomes 50%.
    const Case cases[] = {
        {"12pt", 240, "240", "12pt"},
        {"10px", 150, "150", "10px"},
        {"2.54cm", 1440, "1440", "2.54cm"},
        {"25.4mm", 1440, "1440", "25.4mm"},
        {"0.5in", 720, "720", "0.5in"},
        {"1.5", 0, "1.5", "1.5"},  // a number without unit is no length
        {"2", 0, "2", "2"},
        {"2.", 0, "2", "2.0"},  // the point stays, so the text reads back as the same kind
        {"0.025pt", 0, "0", "0.025pt"},  // half a twip goes to the even neighbour
        {"0.075pt", 2, "2", "0.075pt"},
        {"50.4%", 0, "50.4%", "50%"},
        {"red", 0, "red", "red"},
        {"\"a\"\"b\"", 0, "a\"b", "\"a\"\"b\""},
        {"url(a.png)", 0, "url(\"a.png\")", "url(\"a.png\")"},
        {"12em", 2880, "2880", "12em"},  // in CSS's initial font size, 12 pt
        {"12ex", 0, "", ""},
        {"99999999999999pt", 2147483647, "2147483647", "1000000000000pt"},
        {"-99999999999999pt", -2147483647 - 1, "-2147483648", "-1000000000000pt"},
    };
    for (const Case& c : cases) {
        const TWPCSSParserAtom atom(c.text);
        EXPECT_EQ(atom.AsTwips(), c.twips) << c.text;
        EXPECT_EQ(atom.AsString(), c.asString) << c.text;
        EXPECT_EQ(atom.AsCSSText(), c.cssText) << c.text;
    }
    // AsInteger takes points as they are, not as twips, and rounds a half to the even neighbour:
    // 2.5 goes to 2 and 3.5 to 4.
    EXPECT_EQ(TWPCSSParserAtom("2.5pt").AsInteger(), 2);
    EXPECT_EQ(TWPCSSParserAtom("3.5").AsInteger(), 4);
    // These kinds have no plain integer reading, and AsInteger raises for them. That includes 1em,
    // 1mm and 1cm, although AsTwips converts such lengths.
    for (const char* text : {"50%", "1mm", "1cm", "red", "'x'", "url(x)", "1em"}) {
        // Caught by hand rather than with EXPECT_THROW, because the message is examined as well.
        try {
            TWPCSSParserAtom(text).AsInteger();
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // texts run.
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the message begins with this prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Wrong value type ", 0), 0u) << text;
        }
    }
}

// Zero counts both as a length and as a number, whatever its spelling. Any other bare number is no
// length, a number with a unit is no plain number, and a percentage is neither.
TEST(CSSAtomTest, ZeroIsTheOneLengthWithoutUnit)
{
    struct Case {
        const char* text;
        bool length, number;
    };
    const Case cases[] = {
        {"0", true, true},   {"0.0", true, true},   {"-0", true, true},    {"2", false, true},
        {"1.5", false, true}, {"2pt", true, false}, {"1em", true, false}, {"50%", false, false},
        {"red", false, false},
    };
    for (const Case& c : cases) {
        const TWPCSSParserAtom atom(c.text);
        EXPECT_EQ(atom.IsLength(), c.length) << c.text;
        EXPECT_EQ(atom.IsNumber(), c.number) << c.text;
    }
    // The fallback of -1 tells "no length" from a real 0. The bare 2 yields -1, the 0 yields 0,
    // and 1pt yields 20.
    TWPCSSParserStyleElement declaration("margin: 2 0 1pt");
    EXPECT_EQ(declaration.FirstTwips(0, -1), -1);
    EXPECT_EQ(declaration.FirstTwips(1, -1), 0);
    EXPECT_EQ(declaration.FirstTwips(2, -1), 20);
}

// Accepted selectors are a single element, class or id, or these run together. Whitespace (a tab
// too), a combinator, a pseudo part, an attribute test, "*" or empty text makes the answer false.
// The parser itself still keeps a rule such as "p.intro#first:hover", so this question is separate
// from parsing.
TEST(CSSParserTest, OnlyElementClassAndIdSelectorsAreStyles)
{
    struct Case {
        const char* selector;
        bool style;
    };
    const Case cases[] = {
        {"p", true},          {".note", true},       {"h1.title", true},    {"p#first", true},
        {".display.math", true}, {"my-tag_2", true}, {"nav ul li", false}, {".a b", false},
        {"li > ol", false},   {"h1+p", false},       {"a:hover", false},    {"a::before", false},
        {"input[type=text]", false}, {"*", false},   {"", false},           {"p\tq", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStyleSelector(c.selector), c.style) << c.selector;
}

TEST(CSSAtomTest, Colours)
{
    struct Case {
        std::string text;
        // Blue is in the high byte and red in the low one, the reverse of the CSS order: "#102030"
        // reads as 0x302010.
        uint32_t colour;
    };
    // Three digits are doubled, so "#abc" stands for AA BB CC. Eight digits are already in blue,
    // green, red order and are not swapped. A plain number is taken as the colour value itself if
    // it fits 24 bits: 16777216 is the first that does not. Five digits match no form and give
    // kCSSUndefinedColor.
    const Case cases[] = {
        {"red", 0x0000FF},
        {"Aqua", 0xFFFF00},
        {" navy ", 0x800000},
        {"\"yellow\"", 0x00FFFF},
        {"#102030", 0x302010},
        {"#abc", 0xCCBBAA},
        {"#1x2030", 0x302001},  // a pair whose second character is no digit: the first digit
        {"#x12030", 0x302000},  // whose first is none: 0
        {"\"$00102030\"", 0x102030},  // the old form: blue, green, red
        {"#00AABBCC", 0xAABBCC},
        {"rgb(255,0,0)", 0x0000FF},
        {"rgb(0, 128, 255)", 0xFF8000},
        {"clRed", 0x0000FF},
        {"clBtnFace", 0xF0F0F0},  // system colours in the classic scheme
        {"clNoSuchColour", kCSSUndefinedColor},  // document text never raises
        {"cl", kCSSUndefinedColor},
        {"255", 255},
        {"16777216", kCSSUndefinedColor},
        {"-1", kCSSUndefinedColor},
        {"12pt", kCSSUndefinedColor},
        {"url(x)", kCSSUndefinedColor},
        {"bogus", kCSSUndefinedColor},
        {"#12345", kCSSUndefinedColor},
    };
    for (const Case& c : cases) EXPECT_EQ(TWPCSSParserAtom(c.text).AsColor(), c.colour) << c.text;
}

// Number 0 stands for an unknown property. The lookup ignores case and also finds names written
// with a dot or in camel case, but it does not trim, so "margin " with its trailing space is
// unknown.
TEST(CSSPropertyTest, NamesAndNumbers)
{
    EXPECT_EQ(CSSPropertyNumber("direction"), 1);
    EXPECT_EQ(CSSPropertyNumber("FONT-SIZE"), 4);
    EXPECT_EQ(CSSPropertyNumber("font.size"), 4);
    EXPECT_EQ(CSSPropertyNumber("margin "), 0);
    EXPECT_EQ(CSSPropertyNumber("pageBreakBefore"), 105);
    EXPECT_EQ(CSSPropertyNumber("mso-style-parent"), 114);
    EXPECT_EQ(CSSPropertyNumber("nonsense"), 0);
    // The round trip holds only if each name leads back to its own number, so a duplicate name in
    // the table fails here. The counter is a uint8_t: kCSSPropertyCount must stay below 255, or
    // the loop would never end.
    for (uint8_t n = 1; n <= kCSSPropertyCount; ++n) EXPECT_EQ(CSSPropertyNumber(CSSPropertyName(n)), n);
    EXPECT_EQ(CSSPropertyName(0), "");
    EXPECT_EQ(CSSPropertyName(115), "");
}

// The element's property, validity of the rule, and atoms as "kind:text" with "|" between.
std::string Describe(const TWPCSSParserStyleElement& e)
{
    if (e.IsComment()) return "comment " + e.CommentText();
    // The blank after the number is written even when no atoms follow, which is why "nocolon" is
    // expected as "0 " and not "0".
    std::string text = std::to_string(e.Property()) + " ";
    for (int32_t i = 0; i < e.AtomCount(); ++i) {
        if (i > 0) text += "|";
        // AsCSSText puts the quotes back, so a quoted name and a bare word differ in the text as
        // well as in the kind.
        text += std::to_string(e.Atom(i).Kind()) + ":" + e.Atom(i).AsCSSText();
    }
    return text;
}

// Parses declarations without a selector or braces, as in a style attribute. The valid flag is
// handed out separately because a rule that is not valid still has elements to describe.
std::string DescribeDeclarations(std::string_view text, bool& valid)
{
    TWPCSSParserStyle rule;
    rule.ParseDeclarations(text);
    valid = rule.Valid;
    std::string out;
    for (int32_t i = 0; i < rule.Count(); ++i) out += (i ? " ; " : "") + Describe(rule.Element(i));
    return out;
}

TEST(CSSDeclarationsTest, AtomsCommentsAndQuotes)
{
    struct Case {
        std::string text;
        std::string expected;
        bool valid;
    };
    const Case cases[] = {
        {"margin: 0 0 0 0", "69 7:0|7:0|7:0|7:0", true},
        {"color:red", "44 9:red", true},
        {"color: red; font-size: 12pt;", "44 9:red ; 4 1:12pt", true},
        {"\"color:red\"", "44 9:red", true},
        {"font-family: \"Times New Roman\", serif", "3 10:\"Times New Roman\"|9:serif", true},
        {"font-family:'A B',C", "3 10:\"A B\"|9:C", true},
        {"margin:\t1pt\t2pt", "69 1:1pt|1:2pt", true},
        {"border: 1px solid rgb(1, 2, 3) inset", "45 2:1px|9:solid|9:#010203|9:inset", true},
        {"background: url(http://host/a b.png) repeat", "0 11:url(\"http://host/a b.png\")|9:repeat", true},
        {"background-image:url(http://host/a.png)", "39 11:url(\"http://host/a.png\")", true},
        {"/* note */ color: red", "comment /* note */ ; 44 9:red", true},
        {"// line\ncolor: red", "comment // line ; 44 9:red", true},
        {"color: /* inner */ red", "44 9:red", true},
        {"color: red // rest\n; x: 1", "44 9:red ; 0 7:1", true},
        {"color: red }", "44 9:red", true},
        {"font-family: \"broken\ncolor: red", "3 10:\"broken\ncolor: red\"", false},
        {"a: b: c", "0 9:b:|9:c", false},
        {"nocolon", "0 ", true},
        {";;", "0 ", true},  // an empty declaration is kept
        {"color:", "44 ", true},  // no value, no atoms
        {"color: ;", "44 ", true},
        {"x", "", true},  // only the last character is left
        {"", "", true},
    };
    for (const Case& c : cases) {
        bool valid = true;
        // This has to come before the check of valid, since the call is what fills it in.
        EXPECT_EQ(DescribeDeclarations(c.text, valid), c.expected) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(CSSDeclarationsTest, ElementQueries)
{
    // The first atom is deliberately a length: queries that look only at the first atom must then
    // fall back, while HasIdentifier still finds words further along.
    const TWPCSSParserStyleElement e("border: 12pt Dotted \"Red\" 1cm");
    EXPECT_EQ(e.Property(), wpcss::Border);
    EXPECT_EQ(e.FirstTwips(0, -1), 240);
    EXPECT_EQ(e.FirstTwips(1, -1), -1);
    // 1cm is 1440 / 2.54 = 566.9 twips, rounded to 567. An index past the last atom, as on the
    // next line, gives the fallback instead of raising.
    EXPECT_EQ(e.FirstTwips(3, -1), 567);
    EXPECT_EQ(e.FirstTwips(9, -1), -1);
    EXPECT_EQ(e.FirstText("def"), "def");
    EXPECT_EQ(e.FirstColor(7), 7u);
    EXPECT_FALSE(e.FirstIs("dotted"));
    EXPECT_TRUE(e.HasIdentifier("dotted"));
    // Quoted text matches too, and case is ignored: the atom is "Red" in quotes.
    EXPECT_TRUE(e.HasIdentifier("red"));
    EXPECT_FALSE(e.HasIdentifier("solid"));
    EXPECT_EQ(e.AsText(), "12pt,Dotted,\"Red\",1cm");
    const TWPCSSParserStyleElement c("color: Navy");
    EXPECT_TRUE(c.FirstIs("navy"));
    // Only the comparison ignores case; the text comes back as it was written.
    EXPECT_EQ(c.FirstText(), "Navy");
    EXPECT_EQ(c.FirstColor(7), 0x800000u);
    EXPECT_EQ(TWPCSSParserStyleElement::Comment("x").AsText(), "/* x */");
}

// Relative sizes are of the font size the caller gives: "em" of a length is the element's own
// size, "em" and "%" of a font size the size around it (a page of 20 px: 300 twips).
TEST(CSSDeclarationsTest, RelativeSizesAreOfTheFontSizeGiven)
{
    struct Case {
        std::string declaration;
        int32_t twips, fontSize;  // FirstTwips(0) and FirstFontSizeTwips of 300 twips
    };
    // At 300 twips, 1.4em is 420 and 85% is 255. A percentage counts only as a font size, not as a
    // length, and a word such as "small" is neither, so both queries return their fallback.
    const Case cases[] = {
        {"margin: 1em 0", 300, 300},      {"margin: 1.4em", 420, 420},  {"font-size: 85%", 0, 255},
        {"font-size: 0.9em", 270, 270},   {"font-size: 12pt", 240, 240}, {"padding: 50px", 750, 750},
        {"font-size: small", -1, -1},
    };
    for (const Case& c : cases) {
        const TWPCSSParserStyleElement e(c.declaration);
        // For the 85% row the fallback passed is 0, matching the expected 0; the other rows pass
        // -1, so that a missing length stands out.
        EXPECT_EQ(e.FirstTwips(0, c.twips == 0 ? 0 : -1, 300), c.twips) << c.declaration;
        EXPECT_EQ(e.FirstFontSizeTwips(-1, 300), c.fontSize) << c.declaration;
    }
    // Without a size given, CSS's initial one: 12 points.
    EXPECT_EQ(TWPCSSParserStyleElement("margin: 1em").FirstTwips(0, -1), 240);
    EXPECT_EQ(TWPCSSParserStyleElement("font-size: 50%").FirstFontSizeTwips(-1), 120);
}

// A font list keeps every name in order, without quotes, a name of several words as one.
TEST(CSSDeclarationsTest, FontFamilyListsKeepEveryName)
{
    struct Case {
        std::string declaration;
        std::vector<std::string> names;
    };
    // Only commas outside quotes separate names, so 'a, b' stays one name. Several blanks inside
    // an unquoted name shrink to one, empty places between commas add nothing, and a property
    // other than the font family gives an empty list.
    const Case cases[] = {
        {"font-family: Menlo, Monaco, 'Lucida Console', Consolas, monospace",
         {"Menlo", "Monaco", "Lucida Console", "Consolas", "monospace"}},
        {"font-family: \"Times New Roman\", serif", {"Times New Roman", "serif"}},
        {"font-family: Times   New Roman ,serif", {"Times New Roman", "serif"}},
        {"font-family: 'a, b' , c", {"a, b", "c"}},
        {"font-family: Georgia", {"Georgia"}},
        {"font-family: , ,", {}},
        {"font-size: 12pt", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TWPCSSParserStyleElement(c.declaration).FontFamilies(), c.names) << c.declaration;
}

// Runs a whole sheet through the parser: the HTML comment marks around it leave no entry, and a
// comment takes one place in the list. A selector list is split into one rule per selector, each
// with the declarations, which is why "h1, h2" fills two places.
TEST(CSSParserTest, RulesAndSelectors)
{
    TWPCSSParser parser;
    EXPECT_TRUE(parser.Parse("<!--\n/* head */\np { margin: 0 0 0 0 }\nh1, h2 { color: red }\n"
                             "p.intro#first:hover { font-size: 12pt }\n.note{x:1}\n-->"));
    struct Expected {
        bool comment;
        std::string selector, name, cls, id, pseudo;
        int32_t elements;
    };
    const Expected expected[] = {
        {true, "", "", "", "", "", 0},
        {false, "p", "p", "", "", "", 1},
        {false, "h1", "h1", "", "", "", 1},
        {false, "h2", "h2", "", "", "", 1},
        {false, "p.intro#first:hover", "p", "intro", "first", "hover", 1},
        {false, ".note", "", "note", "", "", 1},
    };
    // An ASSERT, because the loop below indexes expected[] by the parser's count and would run
    // past its six rows if there were more.
    ASSERT_EQ(parser.Count(), 6);
    for (int32_t i = 0; i < parser.Count(); ++i) {
        const TWPCSSParserStyle& rule = parser.GetStyle(i);
        const Expected& e = expected[i];
        EXPECT_EQ(rule.IsComment, e.comment) << i;
        EXPECT_EQ(rule.Selector, e.selector) << i;
        EXPECT_EQ(rule.Name, e.name) << i;
        EXPECT_EQ(rule.Class, e.cls) << i;
        EXPECT_EQ(rule.ID, e.id) << i;
        EXPECT_EQ(rule.Pseudo, e.pseudo) << i;
        EXPECT_EQ(rule.Count(), e.elements) << i;
    }
    // The comment text of a rule comes without its delimiters, unlike that of a comment among
    // declarations, which keeps them.
    EXPECT_EQ(parser.GetStyle(0).CommentText, " head ");
    EXPECT_EQ(Describe(parser.GetStyle(1).Element(0)), "69 7:0|7:0|7:0|7:0");
    EXPECT_EQ(Describe(parser.GetStyle(3).Element(0)), "44 9:red");
    // A new sheet replaces the rules; a quote left open at a line end makes it invalid.
    EXPECT_FALSE(parser.Parse("p { font-family: \"a\n }"));
    // The invalid rule is still in the list, and the six rules of the first sheet are gone.
    EXPECT_EQ(parser.Count(), 1);
}

// A rule class that records its hooks, as a caller's own rule class would.
class HookedRule : public TWPCSSParserStyle {
public:
    // Matches the function the parser's constructor takes; the unique_ptr passes ownership to the
    // caller through the base type.
    static std::unique_ptr<TWPCSSParserStyle> Create() { return std::make_unique<HookedRule>(); }
    void RuleStarted() override { calls += "started "; }
    // Adding the count shows when the hook runs: it is 2 only if both declarations are already
    // stored.
    void RuleParsed() override { calls += "parsed " + std::to_string(Count()); }
    std::string calls;
};

TEST(CSSParserTest, TheRuleClassIsMadeForEveryRule)
{
    TWPCSSParser parser(&HookedRule::Create);
    parser.Parse("a { b: 1; c: 2 }");
    ASSERT_EQ(parser.Count(), 1);
    // The static_cast relies on the factory above making nothing but HookedRule objects.
    EXPECT_EQ(static_cast<HookedRule&>(parser.GetStyle(0)).calls, "started parsed 2");
}

}  // namespace
}  // namespace ov
