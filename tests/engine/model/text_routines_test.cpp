// Tests of colour texts, number texts, the RTF plain-text extractor and the style-sheet scanners.
#include <gtest/gtest.h>

#include "engine/model/colour_text.h"
#include "engine/model/dudaz_scanner.h"
#include "engine/model/number_text.h"
#include "engine/model/rtf_plain_text.h"
#include "engine/model/vcl_strings.h"

namespace ov {
namespace {

// Feeds small tables of literal inputs to the text helpers and compares what comes back with
// literal results, mostly one loop per table with the input streamed into the failure message so
// that a failing row names itself. The style-sheet scanner hands its finds to a callback, so those
// tests gather selectors and declarations in vectors and compare whole sequences, order included.
// The tests share no objects, but the VCL strings live behind free functions, so the test that
// changes one puts the defaults back at its end.
TEST(ColourText, ParsesEveryForm)
{
    struct Case {
        const char* text;
        uint32_t colour;
    };
    // Six digits are read as red, green, blue and come back with red in the low byte, so #FF0000
    // gives 0x0000FF. Eight digits keep the order they are written in: #00FF8040 gives 0xFF8040.
    // The two lengths also treat a bad digit differently: GG makes the six-digit form undefined
    // but counts as FF in the eight-digit form.
    for (Case c : {Case {"#FF0000", 0x0000FF},
                   {"$000000FF", 0x0000FF},
                   {"#000000FF", 0x0000FF},
                   {"#00FF8040", 0xFF8040},
                   {"transparent", kUndefinedColor},
                   {"TRANSPARENT", kUndefinedColor},
                   {"", kUndefinedColor},
                   {"Red", 0x0000FF},
                   {"navy", 0x800000},
                   {"clRed", 0x0000FF},
                   {"CLBLUE", 0xFF0000},
                   {"clBtnFace", 0xFF00000F},
                   {"clNone", kUndefinedColor},
                   {"clNoSuchColour", kUndefinedColor},
                   {"cl12", kUndefinedColor},
                   {"#GG0000", kUndefinedColor},
                   {"#0000GG00", 0x00FF00},
                   {"#12345", kUndefinedColor},
                   {"purplish", kUndefinedColor}})
        EXPECT_EQ(ColorFromText(c.text), c.colour) << c.text;
}

TEST(ColourText, ShadeColor)
{
    // Half of white is 255 * 50 / 100 = 127.5, cut to 127 (0x7F) and not rounded up to 0x80. A
    // shade of 100 keeps the colour and 0 gives white.
    EXPECT_EQ(ShadeColor(0x000000, 50), 0x7F7F7Fu);
    EXPECT_EQ(ShadeColor(0xFFFFFF, 10), 0xFFFFFFu);
    EXPECT_EQ(ShadeColor(0x0000FF, 100), 0x0000FFu);
    EXPECT_EQ(ShadeColor(0x0000FF, 0), 0xFFFFFFu);
    EXPECT_EQ(ShadeColor(0x0000FF, 250), 0x0000FFu);  // clamped to 100
    EXPECT_EQ(ShadeColor(0x0000FF, -3), 0xFFFFFFu);  // clamped to 0
    EXPECT_EQ(ShadeColor(0x80000005, 50), 0xFFFFFFu);  // window colour (white) resolved first
    // The undefined marker must pass through unshaded, or callers could no longer tell it from a
    // real colour.
    EXPECT_EQ(ShadeColor(kUndefinedColor, 50), kUndefinedColor);
}

TEST(NumberText, FormatNumberByStyleTable)
{
    struct Case {
        int32_t value;
        int32_t style;
        std::u16string text;
    };
    // Letters count from 1 with no zero digit: 52 is 1 * 26 + 26, hence az, and 53 is 2 * 26 + 1,
    // hence BA. Two letters end at 26 * 26 + 26 = 702. Style 23 puts one zero in front whatever
    // the width, so 12 becomes 012.
    for (const Case& c : {Case {52, 5, u"az"},
                          {53, 4, u"BA"},
                          {1994, 2, u"MCMXCIV"},
                          {1994, 3, u"mcmxciv"},
                          {7, 23, u"07"},
                          {12, 23, u"012"},
                          {7, 6, u""},
                          {7, 0, u""},
                          {7, 25, u""},
                          {1, 5, u"a"},
                          {26, 4, u"Z"},
                          {27, 5, u"aa"},
                          {702, 5, u"zz"},
                          {703, 5, u"a"},
                          {0, 5, u""},
                          {4000, 2, u"MMMM"},
                          {0, 2, u""},
                          {-3, 1, u"-3"},
                          {42, 1, u"42"}}) {
        // The old content proves that the text is replaced, even by styles that produce nothing.
        std::u16string text = u"old";
        FormatNumberByStyle(c.value, c.style, text);
        EXPECT_EQ(text, c.text) << c.value << " in style " << c.style;
    }
}

TEST(NumberText, IntToRomanAppends)
{
    // Unlike FormatNumberByStyle, IntToRoman adds to what is there, so the bracket has to survive.
    std::u16string text = u"(";
    IntToRoman(14, true, text);
    EXPECT_EQ(text, u"(xiv");
}

TEST(RtfPlainText, ExtractsVisibleText)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    // In the bin3 row the three bytes after the blank, }{}, are data and must not count as braces;
    // x then still belongs to the picture and the next brace closes it. The very long bin count
    // must neither overflow nor read past the end.
    for (Case c : {Case {"{\\rtf1{\\fonttbl{\\f0 Arial;}}Hello\\par World}", "Hello\r\nWorld"},
                   {"{\\rtf1 a\\line b}", "a\nb"},
                   {"{\\rtf1 x{\\*\\generator Foo;}y}", "xy"},
                   {"{\\rtf1 \\'e9t\\'00\\'zz}", "\xE9t"},
                   {"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
                   {"{\\rtf1 a\\v hidden\\v0 still\\plain b}", "ab"},
                   {"{\\rtf1 one\r\ntwo}", "one two"},
                   {"{\\rtf1 {\\pict\\bin3 }{}x}y}", "y"},
                   {"{\\rtf1 {\\pict\\bin999999999999999999999 }", ""},
                   {"{\\rtf1 {\\header H}body}", "body"},
                   // Control words end at their number: the text right after it is text.
                   {"{\\rtf1 \\b1x\\b0 y\\fs-4z}", "xyz"},
                   // Unicode characters, with their stand-ins skipped.
                   {"{\\rtf1 sta\\u322?y \\u233?t}", "sta?y \xE9t"},
                   {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1 H;}}{\\info{\\title T}}t}", "t"},
                   {"{\\rtf1\\uc2 a\\u261\\'b9\\'b9b\\uc0\\u-3998 c}", "a?b?c"},
                   {"unbalanced}}}rest", "unbalanced"}}) {
        std::string text;
        RTFToPlainText(c.rtf, text);
        EXPECT_EQ(text, c.text) << c.rtf;
        EXPECT_LE(text.size(), std::string(c.rtf).size());
    }
}

TEST(RtfPlainText, DeepNestingDoesNotExhaustTheStack)
{
    // One level of recursion per brace would use up the stack here. The groups are never closed,
    // yet the text inside must still come out.
    std::string rtf(200000, '{');
    rtf += "x";
    std::string text;
    RTFToPlainText(rtf, text);
    EXPECT_EQ(text, "x");
}

TEST(DudazScanner, SplitSelectorTable)
{
    struct Case {
        const char* selector;
        bool ok;
        const char* prefix;
        const char* id;
        const char* cls;
        const char* name;
    };
    // The parts are filled in even when the answer is false, as the last two rows show. With two
    // classes the later one wins: .x.y leaves y.
    for (Case c : {Case {" p.intro#first ", true, "", "first", "intro", "p"},
                   {"a:hover", true, "a", "", "", "hover"},
                   {".x.y", true, "", "", "y", ""},
                   {"a.b:c", false, "a.b", "", "", "c"},
                   {"p.in-tro", false, "", "", "in-tro", "p"}}) {
        std::string prefix, id, cls, name;
        EXPECT_EQ(DUDAZ::SplitSelector(c.selector, prefix, id, cls, name), c.ok) << c.selector;
        EXPECT_EQ(prefix, c.prefix) << c.selector;
        EXPECT_EQ(id, c.id) << c.selector;
        EXPECT_EQ(cls, c.cls) << c.selector;
        EXPECT_EQ(name, c.name) << c.selector;
    }
}

TEST(DudazScanner, ScanRulesAfterHtmlCommentOpener)
{
    std::vector<std::string> selectors, declarations;
    std::vector<std::string> lines;
    // A selector list is reported once per selector with the same declarations, while the line
    // list gets a single joined entry.
    bool ok = DUDAZ::ScanRules("<!-- p, h1 { color:red } -->", &lines,
                               [&](const std::string* sel, const std::string& text, bool comment) {
                                   if (comment) return;
                                   selectors.push_back(*sel);
                                   declarations.push_back(text);
                               });
    EXPECT_TRUE(ok);
    EXPECT_EQ(selectors, (std::vector<std::string> {"p", "h1"}));
    EXPECT_EQ(declarations, (std::vector<std::string> {"color:red", "color:red"}));
    // Stops the test before lines[0] would read an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "#p,h1=color:red");
}

TEST(DudazScanner, CommentsQuotesAndFaults)
{
    std::vector<std::string> lines;
    EXPECT_TRUE(DUDAZ::ScanRules("/* note */ p { font-family:'A B' /* x */ } // end\n", &lines, nullptr));
    // Comments outside rules are listed with the second character of their opener in front; the
    // one inside the braces leaves no entry. The blank within quotes stays.
    EXPECT_EQ(lines, (std::vector<std::string> {"* note ", "#p=font-family:'A B'", "/ end"}));
    EXPECT_FALSE(DUDAZ::ScanRules("p { content:'open\n }", &lines, nullptr));
    EXPECT_FALSE(DUDAZ::ScanRules("p { a:1 { b:2 }", &lines, nullptr));
}

TEST(DudazScanner, BlanksAreKeptOnlyWhenAsked)
{
    std::vector<std::string> selectors, declarations;
    const auto collect = [&](const std::string* sel, const std::string& text, bool comment) {
        if (comment) return;
        selectors.push_back(*sel);
        declarations.push_back(text);
    };
    // The empty rule for p must not reach the callback in either mode.
    const std::string css = "div p , h1\t{ margin: 0 1pt }\np { }";
    EXPECT_TRUE(DUDAZ::ScanRules(css, nullptr, collect));
    // Without the last argument even meaningful blanks go: div p becomes divp, and 0 1pt becomes
    // 01pt.
    EXPECT_EQ(selectors, (std::vector<std::string> {"divp", "h1"}));
    EXPECT_EQ(declarations, (std::vector<std::string> {"margin:01pt", "margin:01pt"}));
    // The callback appends, so the first run's results have to go before the second.
    selectors.clear();
    declarations.clear();
    EXPECT_TRUE(DUDAZ::ScanRules(css, nullptr, collect, true));
    EXPECT_EQ(selectors, (std::vector<std::string> {"div p", "h1"}));
    EXPECT_EQ(declarations, (std::vector<std::string> {" margin: 0 1pt ", " margin: 0 1pt "}));
}

TEST(VclStrings, DefaultsAndReplacement)
{
    EXPECT_EQ(VCLString(meTkCenter), "Center");
    EXPECT_EQ(VCLString(meTkRight), "Right");
    EXPECT_EQ(VCLString(meUnitCm), "Cm");
    EXPECT_EQ(VCLString(wpThumbnails), "Thumbnails");
    EXPECT_EQ(VCLString(TWPVCLString(meutNone + 4)), "Attribute Modification");
    SetVCLString(meReady, "Gotowe");
    EXPECT_EQ(VCLString(meReady), "Gotowe");
    // An id outside the table is ignored on writing and reads as empty text.
    SetVCLString(TWPVCLString(500), "ignored");
    EXPECT_EQ(VCLString(TWPVCLString(500)), "");
    // Without the reset, later tests in the same process would read the replaced text.
    ResetVCLStrings();
    EXPECT_EQ(VCLString(meReady), "Ready");
}

}  // namespace
}  // namespace ov
