// Tests of style-sheet declarations applied to the engine's formatting: text styles and
// paragraphs, character attribute records, and the lines of the older style files.
#include "engine/formats/css_style_wp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_style.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

// The style's own attributes in list order as "id=value": colours as "#RRGGBB" (red first),
// fonts by name, strings in quotes; then the tab stops as "tab kind@position".
std::string Describe(const TWPTextStyle& style, TWPRTFProps& props)
{
    std::string text;
    // The order in the list is part of what the tests compare: "font: bold 12pt" with a font name
    // must yield the size before the font.
    for (uint32_t entry : style.AttrList()) {
        const int32_t id = AttrEntryId(entry);
        // Reads only what the style itself holds. For colours and fonts the number is a key into
        // props, so it is resolved below; expected texts then do not depend on how the tables are
        // filled.
        const int32_t value = style.GetOwnAttrDef(id, 0);
        std::string shown = std::to_string(value);
        if (AttrKind(id) == wpakColor) {
            const uint32_t rgb = props.GetColor(value);
            // "#", six digits and the closing zero need 8 bytes; masking each part with 255 keeps
            // it to two digits.
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255);
            shown = buffer;
        } else if (id == WPAT::CharFont) {
            shown = props.GetFontName(value);
        } else if (AttrKind(id) == wpakString) {
            std::u16string s;
            style.GetStringAttr(id, s);
            shown = "'" + Utf16ToUtf8(s) + "'";
        }
        text += (text.empty() ? "" : " ") + std::to_string(id) + "=" + shown;
    }
    // Tab stops are not in the attribute list, so they need a loop of their own and always come
    // last in the text.
    for (int32_t i = 0; i < style.TabCount(); ++i) {
        int32_t position = 0, colour = 0, fill = 0;
        TTabKind kind = tkLeft;
        // Fills all four variables by reference; colour and fill are required by the call but left
        // out of the text.
        style.GetTab(i, position, colour, fill, kind);
        text += (text.empty() ? "tab" : " tab") + std::to_string(kind) + "@" + std::to_string(position);
    }
    return text;
}

std::string Applied(const std::string& declarations, bool characterRule = false, int32_t level = 0)
{
    // Declared before the style, which keeps a pointer to it, so that it is destroyed after the
    // style. A new one for each call keeps fonts and colours of one case out of the next.
    TWPRTFProps props;
    TWPTextStyle style(&props);
    TWPCSSParserStyleWP rule;
    // Has to be set before ApplyToStyle, as it decides where a background colour goes.
    rule.CharacterRule = characterRule;
    rule.ParseDeclarations(declarations);
    rule.ApplyToStyle(style, props, level);
    return Describe(style, props);
}

// Each row runs through Applied on an empty style, so the expected text is everything the
// declarations set. An empty text means that the declarations left no trace, not even a default.
TEST(CSSToStyleTest, EachPropertyMapping)
{
    struct Case {
        std::string declarations;
        std::string expected;
    };
    // Ids: 1 font, 3 size, 6/7 style mask/on, 8 colour, 9 char background, 17-23 indents,
    // spacing and line height, 24-27 padding, 29/30 alignment, 32/33 numbering, 50/52
    // shading, 60-75 and 87-90 borders, 127 flags, 175/176 widths, 181/182 style names.
    const Case cases[] = {
        {"font: bold 12pt \"Arial\"", "3=1200 1=Arial"},
        {"font-family: \"Times New Roman\", serif", "1=Times New Roman"},
        {"font-family: Verdana, sans-serif", "1=Verdana"},
        {"font-family: '@MS Mincho'", "1=MS Mincho"},
        {"font-family: Times New Roman, serif", "1=Times New Roman"},
        {"font-family: 'MS Sans Serif'", "1=Arial"},
        {"font-size: 12pt", "3=1200"},
        {"font-size: 10px", "3=750"},
        {"font-size: large", "3=1100"},  // no length: the default of 11 points
        {"font-size: -5pt", "3=0"},
        {"font-size: 99999999pt", "3=8388607"},  // clamped to what the attribute holds
        {"font-style: italic", "6=2 7=2"},
        {"font-style: oblique", "6=2 7=2"},
        {"font-style: normal", "6=2"},  // explicitly off: in the mask, not on
        {"font-variant: small-caps", "6=256 7=256"},
        {"font-weight: bold", "6=1 7=1"},
        {"font-weight: bolder", "6=1 7=1"},
        {"font-weight: normal", "6=1"},
        {"font-weight: 700", ""},  // numeric weights have no effect
        {"text-decoration: underline", "6=4 7=4"},
        {"text-decoration: none", "6=4"},
        {"line-height: 150%", "22=150"},
        {"line-height: 18pt", "23=360"},
        {"line-height: 150%; line-height: 18pt", "23=360"},
        {"line-height: 18pt; line-height: 150%", "22=150"},
        {"text-align: left", "29=0"},
        {"text-align: center", "29=1"},
        {"text-align: right", "29=2"},
        {"text-align: justify", "29=3"},
        {"text-align: start", ""},
        {"text-indent: -0.5in", "19=-720"},
        {"text-indent: auto", ""},
        {"vertical-align: middle", "30=1"},
        {"vertical-align: bottom", "30=2"},
        {"background-color: yellow", "50=#FFFF00 52=100"},
        {"background-color: bogus", ""},
        {"color: #102030", "8=#102030"},
        {"color: rgb(255, 0, 0)", "8=#FF0000"},
        {"color: clNoSuchColour", ""},
        {"border-left: 1px dotted red", "60=5 72=#FF0000 66=15 90=1"},  // the shorthand's colour atom
        {"border-top: solid 2pt", "61=0 67=40 90=2"},
        {"border-right: groove", "62=8 90=4"},
        {"border-bottom: 0.5in double", "63=4 90=8"},  // 720 twips is no border width
        {"border-left-style: dashed", "60=6 90=1"},
        {"border-top-style: inherit", "90=2"},
        {"border-right-color: blue", "74=#0000FF"},
        {"border-bottom-width: 3px", "69=45 90=8"},
        {"border-style: ridge", "87=12 90=15"},
        {"border-style: hidden", "87=1 90=15"},
        {"border-width: 1pt", "88=20 90=15"},
        {"border-color: green", "89=#008000"},
        {"border: 1px solid red", "87=0 89=#FF0000 88=15 90=15"},  // all four sides
        {"margin: 10pt", "20=200 21=200 17=200 18=200"},
        {"margin: 10pt 20pt", "20=200 21=200 17=400 18=400"},
        {"margin: 1cm 2cm 3cm", "20=567 17=1134 18=1134 21=1701"},
        {"margin: 1pt 2pt 3pt 4pt", "20=20 18=40 21=60 17=80"},
        {"margin: auto 2pt", "17=40 18=40"},
        {"margin: auto 2pt 3pt", "20=-36 17=40 18=40 21=60"},
        {"margin: -1in", "20=-36 21=-36 17=-36 18=-36"},
        // A number without unit is a length only when 0; any other drops its declaration.
        {"margin-top: 6pt; margin-bottom: 3pt; margin-left: 1in; margin-right: 2", "20=120 21=60 17=1440"},
        {"margin: 0", "20=0 21=0 17=0 18=0"},
        {"margin: 0 2", ""},
        {"text-indent: 0", "19=0"},
        {"text-indent: 1", ""},
        {"padding-left: 1.5", ""},
        {"font-size: 12", ""},
        {"width: 300", ""},
        {"border-left: 2 solid", ""},
        {"tabstop: 1 2", ""},
        {"line-height: 1.5", "22=150"},
        {"line-height: 2", "22=200"},
        {"font-weight: 700; font: bold 12pt \"Arial\"", "3=1200 1=Arial"},
        {"padding: 1pt", "26=20 27=20 24=20 25=20"},
        {"padding: 1pt 2pt", "26=20 27=20 24=40 25=40"},
        {"padding: 1pt 2pt 3pt", "26=20 24=40 25=40 27=60"},
        {"padding: 1pt 2pt 3pt 4pt", "26=20 25=40 27=60 24=80"},
        {"padding-left: 5pt; padding-top: 1pt; padding-right: 2pt; padding-bottom: 3pt", "24=100 26=20 25=40 27=60"},
        {"list-style: square inside", "33=15"},
        {"list-style: disc", "33=24"},
        {"list-style: circle", "33=19"},
        {"list-style: inside upper-roman", "33=2"},
        {"list-style: none", "33=0"},
        {"list-style: inside", ""},
        {"width: 50%", "175=5000"},
        {"width: 250%", "175=10000"},
        {"width: 2in", "176=2880"},
        {"width: auto", ""},
        {"tabstop: 1in 2in", "tab0@1440 tab0@2880"},
        {"tabstop-right: 3in; tabstop-center: 1cm; tabstop-decimal: 10pt", "tab1@4320 tab2@567 tab3@200"},
        {"page-break-before: always", "127=256"},
        {"page-break-before: auto", ""},
        {"mso-style-next: Normal", "181='Normal'"},
        {"mso-style-parent: \"Heading 1\"", "182='Heading 1'"},
        {"mso-style-parent: a b", ""},
        {"direction: rtl; unknown: 1; /* c */", ""},
    };
    // Passing the default level 0 leaves attribute 32 out of the list-style rows; a level above it
    // is tried in a later test.
    for (const Case& c : cases) EXPECT_EQ(Applied(c.declarations), c.expected) << c.declarations;
}

// Relative sizes in the font sizes the caller gives (a page of 20 px, 300 twips; a heading of
// twice that), and the names of a font list after its first kept with the font.
TEST(CSSToStyleTest, RelativeSizesAndFontLists)
{
    struct Case {
        std::string declarations;
        std::string expected;
    };
    // Two bases are at work. A font size is relative to the parent's 300 twips: 85% is 255 twips,
    // or 12.75pt, stored as 1275. Any other length is relative to the rule's own 600: 1.4em is
    // 840, and a border of 0.1em is 60.
    const Case cases[] = {
        {"margin: 1em 0", "20=600 21=600 17=0 18=0"},
        {"margin-top: 1.4em; padding-left: 0.5em", "20=840 24=300"},
        {"font-size: 85%", "3=1275"},
        {"font-size: 1em", "3=1500"},
        {"font: italic 2em 'Georgia'", "3=3000 1=Georgia"},
        {"text-indent: -1.5em; line-height: 1.2em", "19=-900 23=720"},
        {"border-left: 0.1em solid", "60=0 66=60 90=1"},
    };
    for (const Case& c : cases) {
        TWPRTFProps props;
        TWPTextStyle style(&props);
        TWPCSSParserStyleWP rule;
        // The two sizes differ on purpose, so a length taken from the wrong one gives a different
        // number. Both must be set before the rule is applied.
        rule.ParentFontTwips = 300;
        rule.FontTwips = 600;
        rule.ParseDeclarations(c.declarations);
        rule.ApplyToStyle(style, props, 0);
        EXPECT_EQ(Describe(style, props), c.expected) << c.declarations;
    }
    // This rule gets neither of the two sizes. OwnFontSize takes its base as an argument, so 2em
    // of 300 is 600 twips, while ApplyToStyle below uses the initial 12 points and arrives at
    // 24pt.
    TWPCSSParserStyleWP rule;
    rule.ParseDeclarations("font-size: 2em; font-family: Menlo, Monaco, 'Lucida Console', monospace");
    int32_t twips = 0;
    // The result says whether the rule declares a font size at all; the size itself comes back in
    // twips through the second argument.
    EXPECT_TRUE(rule.OwnFontSize(300, twips));
    EXPECT_EQ(twips, 600);
    TWPRTFProps props;
    TWPTextStyle style(&props);
    rule.ApplyToStyle(style, props, 0);
    const TWPRTFFont* font = props.GetFont(style.GetOwnAttrDef(WPAT::CharFont, -1));
    // Stops the test here, because the next lines read through the pointer.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name, "Menlo");
    // The first name is the font itself, so only the names after it are in Fallbacks, in the order
    // written and without quotes.
    EXPECT_EQ(font->Fallbacks, (std::vector<std::string> {"Monaco", "Lucida Console", "monospace"}));
    std::string css;
    style.WriteHTMLCSS(true, false, true, css);
    // Names of fonts are quoted, but monospace is not: in CSS a generic family loses its meaning
    // inside quotes.
    EXPECT_EQ(css, "font-size:24.00pt;font-family:'Menlo','Monaco','Lucida Console',monospace;");
    // Without a font-size declaration the answer is false, whatever base is given.
    EXPECT_FALSE(TWPCSSParserStyleWP().OwnFontSize(300, twips));
}

TEST(CSSToStyleTest, CharacterRulesLevelsAndParagraphs)
{
    // For a character rule the background goes into attribute 9 alone. The same declaration in a
    // paragraph rule sets 50 and the shading 52, as in the table above.
    EXPECT_EQ(Applied("background-color: yellow", true), "9=#FFFF00");
    EXPECT_EQ(Applied("background-color: none", true), "");
    // The level passed in is written to attribute 32 next to the numbering kind in 33.
    EXPECT_EQ(Applied("list-style: decimal", false, 2), "33=1 32=2");

    TWPRTFProps props;
    // A paragraph is passed to ApplyToStyle in place of a text style, and the page break then
    // takes another route: it becomes a state of the paragraph. On a plain style the same
    // declaration sets flag 256 in attribute 127.
    TParagraph par(nullptr, &props);
    TWPCSSParserStyleWP rule;
    rule.ParseDeclarations("page-break-before: always; margin-left: 1in");
    rule.ApplyToStyle(par, props, 0);
    EXPECT_TRUE(par.HasOwnState(wpps::PageBreak));
    // Checked as well, so that the break is not stored twice.
    EXPECT_FALSE(par.HasOwnAttr(WPAT::ParFlags));
}

// Character records differ from styles in how they treat a value that cannot be read: a bad colour
// is replaced by a default and marked present, where ApplyToStyle would leave it out.
TEST(CSSToCharAttrsTest, EachPropertyMapping)
{
    struct Case {
        std::string declarations;
        bool characterRule;
        // The record marks an attribute as present apart from its value, so "present with value 0"
        // and "absent" are two different results.
        uint16_t mask;  // presence bits: 1 font, 4 size, 64 style on, 128 colour, 256 background
        uint16_t font, size, styleOn;
        uint32_t colour, background;
    };
    // The style bits add up: italic 2 and bold 1 give 3. Turning bold on and off again leaves 0,
    // yet bit 64 stays, since the style was mentioned. The size is held in 16 bits, so 900pt, or
    // 90000 hundredths, is cut to 65535. A background is taken over only by a character rule.
    const Case cases[] = {
        {"font: 12pt \"Arial\"", false, 1 | 4, 1, 1200, 0, 0, 0},
        {"font-family: \"Courier New\", mono", false, 1, 1, 0, 0, 0, 0},
        {"font-size: 12pt", false, 4, 0, 1200, 0, 0, 0},
        {"font-size: x", false, 4, 0, 1100, 0, 0, 0},
        {"font-size: 900pt", false, 4, 0, 65535, 0, 0, 0},
        {"font-size: 12", false, 0, 0, 0, 0, 0, 0},  // no length: no declaration
        {"font-style: italic; font-weight: bold", false, 64, 0, 0, 3, 0, 0},
        {"font-weight: bold; font-weight: normal", false, 64, 0, 0, 0, 0, 0},
        {"font-variant: small-caps", false, 64, 0, 0, 256, 0, 0},
        {"text-decoration: underline", false, 64, 0, 0, 4, 0, 0},
        {"text-decoration: none", false, 64, 0, 0, 0, 0, 0},
        {"text-transform: uppercase", false, 64, 0, 0, 128, 0, 0},
        {"text-transform: lowercase", false, 64, 0, 0, 512, 0, 0},
        {"text-transform: uppercase; text-transform: none", false, 64, 0, 0, 0, 0, 0},
        {"color: red", false, 128, 0, 0, 0, 0x0000FF, 0},
        {"color: bogus", false, 128, 0, 0, 0, 0, 0},  // the default: black
        {"background-color: yellow", false, 0, 0, 0, 0, 0, 0},
        {"background-color: yellow", true, 256, 0, 0, 0, 0, 0x00FFFF},
        {"background-color: bogus", true, 256, 0, 0, 0, 0, 0xFFFFFF},  // the default: white
    };
    for (const Case& c : cases) {
        TWPRTFProps props;
        TWPCharAttrRecord record;
        TWPCSSParserStyleWP rule;
        rule.CharacterRule = c.characterRule;
        rule.ParseDeclarations(c.declarations);
        rule.ApplyToCharAttrs(record, props);
        EXPECT_EQ(record.Mask, c.mask) << c.declarations;
        // The record holds a number for the font, so the name is looked up in props; here it only
        // has to exist, and the exact name is compared after the loop.
        if (record.Has(WPAT::CharFont)) {
            EXPECT_EQ(props.GetFontName(record.Value(WPAT::CharFont)).empty(), false) << c.declarations;
        }
        // Size and style are compared without asking for presence first: an absent one is expected
        // to read as 0, as in the row for "color: red".
        EXPECT_EQ(record.Value(WPAT::CharFontSize), c.size) << c.declarations;
        EXPECT_EQ(record.Value(WPAT::CharStyleON), c.styleOn) << c.declarations;
        // Asked first, because the value is a key into the colour table and an absent one would
        // not name the expected colour.
        if (record.Has(WPAT::CharColor)) {
            EXPECT_EQ(props.GetColor(record.Value(WPAT::CharColor)), c.colour) << c.declarations;
        }
        if (record.Has(WPAT::CharBGColor)) {
            EXPECT_EQ(props.GetColor(record.Value(WPAT::CharBGColor)), c.background) << c.declarations;
        }
        // Only the "on" bits are written here, whereas ApplyToStyle also sets the mask. A "normal"
        // therefore shows as bit 64 with a value of 0.
        EXPECT_EQ(record.Has(WPAT::CharStyleMask), false) << c.declarations;
    }
    TWPRTFProps props;
    TWPCharAttrRecord record;
    TWPCSSParserStyleWP rule;
    rule.ParseDeclarations("font-family: \"Courier New\"");
    rule.ApplyToCharAttrs(record, props);
    EXPECT_EQ(props.GetFontName(record.Value(WPAT::CharFont)), "Courier New");
}

// GetValues turns the declarations into "Name=value" lines with units of its own: font sizes in
// whole points, margins and indents in twips. 13px is 9.75pt and is cut to 9, not rounded to 10.
TEST(CSSToStyleLinesTest, EachPropertyMapping)
{
    struct Case {
        std::string declarations;
        std::string lines;
    };
    // BrdLines adds up the sides, so bottom 8 and left 1 written separately still give one line
    // with 9. Fallbacks differ from ApplyToStyle: "large" becomes 10 points here but 11 there, and
    // "margin-top: auto" writes 0 instead of nothing. Switching a font style or weight to normal
    // writes no line. A shorthand margin writes one line per side, in an order that depends on how
    // many values it has.
    const Case cases[] = {
        {"font: 12pt \"Arial\"", "Size=12|Font=Arial"},
        {"font-family: Verdana, serif", "Font=Verdana"},
        {"font-family: 12pt", "Font="},
        {"font-size: 12pt", "Size=12"},
        {"font-size: 13px", "Size=9"},
        {"font-size: large", "Size=10"},
        {"font-style: oblique; font-weight: bolder; text-decoration: underline", "Italic=1|Bold=1|Underline=1"},
        {"font-style: normal; font-weight: normal", ""},
        {"line-height: 12pt; text-indent: 0.5in", "SpaceBetween=240|IndentFirst=720"},
        {"text-align: justify", "Align=3"},
        {"text-align: justified", "Align=3"},
        {"text-align: center", "Align=1"},
        {"text-align: 2", "Align=0"},  // no word: the default "left"
        {"text-align: start", ""},
        {"vertical-align: bottom", "VertAlign=2"},
        {"vertical-align: baseline", ""},
        {"background-color: yellow; color: #102030", "Color=yellow|FontColor=#102030"},
        {"color: 5", "FontColor=black"},
        {"border: 1px solid red", "BrdLines=15"},
        {"border-bottom: double; border-left-style: dotted", "BrdLines=9"},
        {"border-top: dashed; border-right: solid", "BrdLines=6"},
        {"border-style: groove", ""},
        {"border-width: 2pt; border-left-width: 15px", "BrdWidth=2|BrdWidth=15"},
        {"border-width: thin", "BrdWidth=0"},
        {"border-color: red", ""},
        {"margin: 10pt", "SpaceBefore=200|SpaceAfter=200|IndentLeft=200|IndentRight=200"},
        {"margin: 10pt 1in", "SpaceBefore=200|SpaceAfter=200|IndentLeft=1440|IndentRight=1440"},
        {"margin: 1pt 2pt 3pt", "SpaceBefore=20|IndentLeft=40|IndentRight=40|SpaceAfter=60"},
        {"margin: 1pt 2pt 3pt 4pt", "SpaceBefore=20|IndentRight=40|SpaceAfter=60|IndentLeft=80"},
        {"margin-bottom: 1pt; margin-left: 2pt; margin-right: 3pt; margin-top: 4pt",
         "SpaceAfter=20|IndentLeft=40|IndentRight=60|SpaceBefore=80"},
        {"margin-top: auto", "SpaceBefore=0"},
    };
    for (const Case& c : cases) {
        TWPCSSParserStyleWP rule;
        rule.ParseDeclarations(c.declarations);
        TStringList lines;
        // The lines follow the order of the declarations, and a repeated name is not merged: the
        // two border widths in the table give two BrdWidth lines.
        rule.GetValues(lines);
        std::string joined;
        for (int32_t i = 0; i < lines.Count(); ++i) joined += (i ? "|" : "") + lines[i];
        EXPECT_EQ(joined, c.lines) << c.declarations;
    }
}

// Joins the two halves: the parser reads a whole sheet but makes its rules through the factory, so
// they come out ready to be applied to a style.
TEST(CSSToStyleTest, TheParserMakesMappingRules)
{
    TWPCSSParser parser(&TWPCSSParserStyleWP::Create);
    ASSERT_TRUE(parser.Parse("h1 { font-size: 24pt; font-weight: bold } p.note { margin-left: 1in }"));
    // Both rules must be there before the first is taken by its index.
    ASSERT_EQ(parser.Count(), 2);
    TWPRTFProps props;
    TWPTextStyle style(&props);
    // GetStyle returns the base type. The dynamic_cast gives null if the parser made plain rules
    // instead of calling the factory, and the check after it turns that into a clear failure.
    auto* rule = dynamic_cast<TWPCSSParserStyleWP*>(&parser.GetStyle(0));
    ASSERT_NE(rule, nullptr);
    rule->ApplyToStyle(style, props, 0);
    // Only the h1 rule was applied, so the indent of p.note must not appear. Bold shows twice, as
    // bit 1 in the mask and as bit 1 switched on.
    EXPECT_EQ(Describe(style, props), "3=2400 6=1 7=1");
}

}  // namespace
}  // namespace ov
