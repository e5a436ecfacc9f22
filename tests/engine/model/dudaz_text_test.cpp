// Tests of the attribute texts of attribute sets and styles: DUDAZ declarations, the style
// sheet, attribute strings and HTML CSS.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "model_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"

namespace ov {
namespace {

// Checks the texts that attribute sets write against exact strings, and checks what reading such
// texts leaves in a set. Most tests build a set on the shared props, write it, and then compare
// the text or parse it into another set. Style numbers and colour indexes belong to one
// TWPRTFProps, so sets are compared number by number within the same props, while tests that carry
// a sheet to a second props compare names and values. The styles member is a reference obtained
// from props, so props has to be declared before it.
class DudazTextTest : public ::testing::Test {
protected:
    TWPRTFProps props;
    TWPRTFStyleCollection& styles = props.ParStyles();

    // Fixes the other flags to true, so two texts of one set can differ only through the key form.
    std::string Write(const TWPTextStyle& s, bool shortKeys = false)
    {
        std::string text;
        s.WriteDUDAZ(true, true, text, shortKeys, true);
        return text;
    }
    // Parses into a new set on each call, so nothing from an earlier text can show up in the
    // result. The words come back in list order.
    std::vector<uint32_t> Parsed(std::string_view text, bool shortKeys)
    {
        TWPTextStyle s(&props);
        s.SetDUDAZ(text, shortKeys);
        return s.AttrList().ToVector();
    }
    // The return value of GetStringAttr is not looked at; the comparison with the returned text is
    // the check.
    std::u16string StringOf(const TWPTextStyle& s, int32_t id)
    {
        std::u16string text;
        s.GetStringAttr(id, text);
        return text;
    }
};

// The text has a fixed order: name, base style, attributes, then tabs. With short keys CharFont,
// CharFontSize and IndentLeft become cF, cS and IL, while Name, Style and TabL stay as they are.
TEST_F(DudazTextTest, WritesTheDocumentedExample)
{
    styles.AddStyle("Normal", kUsedByAll);
    TWPTextStyle s(&props);
    s.SetName("Body");
    s.SetStyleName("Normal");
    s.SetFontName("Arial");
    s.SetAttr(WPAT::CharFontSize, 1200);
    s.SetAttr(WPAT::IndentLeft, 720);
    s.AddTab(1440, tkLeft, 0, 0);
    EXPECT_EQ(Write(s), "Name:'Body';Style:'Normal';CharFont:'Arial';CharFontSize:1200;IndentLeft:720;TabL:1440;");
    EXPECT_EQ(Write(s, true), "Name:'Body';Style:'Normal';cF:'Arial';cS:1200;IL:720;TabL:1440;");
}

// Every case builds an attribute set, writes it with long and with short keys, and reads
// both texts back into a fresh set of the same document.
struct RoundTripCase {
    const char* label;
    std::function<void(TWPTextStyle&)> build;
};

TEST_F(DudazTextTest, AttributeSetsReadBackToTheSameAttributes)
{
    // Both styles must exist before the cases run, because the cases use them as base styles and
    // the loop compares style numbers.
    styles.AddStyle("Treść główna", kUsedByAll);
    styles.AddStyle("Cytat 'w cudzysłowie' \"podwójnym\"", kUsedByAll);
    const std::vector<RoundTripCase> cases = {
        {"empty", [](TWPTextStyle&) {}},
        {"Polish name and font",
         [](TWPTextStyle& s) {
             s.SetName("Nagłówek źdźbła");
             s.SetFontName("Czcionka Żółta");
             s.SetAttr(WPAT::CharFontSize, 1450);
         }},
        {"base and next style with Polish names",
         [](TWPTextStyle& s) {
             s.SetName("Podpis");
             s.SetStyleName("Treść główna");
             s.SetStringAttr(WPAT::NextStyleName, u"Treść główna");
         }},
        {"names with quotes",
         [](TWPTextStyle& s) {
             // The name contains a piece that looks like the end of the string and a second Name
             // declaration. If the quotes were written unescaped, the reader would split the value
             // there.
             s.SetName("Styl 'pierwszy'; Name:'x'");
             s.SetStyleName("Cytat 'w cudzysłowie' \"podwójnym\"");
             s.SetStringAttr(WPAT::NextStyleName, u"Next 'a';\"b\"");
         }},
        {"string values with quotes, semicolons and references",
         [](TWPTextStyle& s) {
             // After the quote comes what looks like an IndentLeft declaration. A reader that
             // ended the string too early would add an indent of 5, and the attribute lists would
             // differ.
             s.SetStringAttr(WPAT::NumberTEXTB, u"„' ;IndentLeft:5;");
             s.SetStringAttr(WPAT::NumberTEXTA, u"\")' &#65; €");
             // Characters below the space, here 1 and 2, have to survive the text form as well.
             s.SetStringAttr(WPAT::NumberTEXT, u"\x01.\x02 rozdział '");
         }},
        {"colours, negative values, paragraph and border attributes",
         [](TWPTextStyle& s) {
             // Colours are given with red in the low byte, so 0x0000FF is red.
             s.SetColorAttr(WPAT::CharColor, 0x0000FF);
             s.SetColorAttr(WPAT::CharBGColor, 0x123456);
             s.SetAttr(WPAT::UnderlineColor, 0);  // the automatic colour
             s.SetAttr(WPAT::IndentFirst, -360);
             s.SetAttr(WPAT::SpaceBefore, 120);
             s.SetAttr(WPAT::Alignment, 3);
             s.SetAttr(WPAT::BorderFlags, 15);
             s.SetColorAttr(WPAT::BorderColorL, 0x00FF00);
             s.IncludeCharStyles(StyleBit(afsBold) | StyleBit(afsItalic));
         }},
        {"IDs outside the table",
         [](TWPTextStyle& s) {
             s.SetAttr(200, 5);
             // 255 is the largest ID that fits in a byte, and here it also carries a negative
             // value.
             s.SetAttr(255, -8);
         }},
        {"tab stops with fills and colours",
         [this](TWPTextStyle& s) {
             // AddTab takes a colour index and not a colour value, so red is first turned into an
             // index of this props.
             int32_t red = props.ColorToIndex(0x0000FF);
             s.AddTab(720, tkLeft, 0, 0);
             s.AddTab(1440, tkRight, 0, 1);
             s.AddTab(2160, tkCenter, red, 1);
             s.AddTab(2880, tkDecimal, red, 4);
             s.AddTab(3600, tkBarTab, 0, 0);
         }},
    };
    for (const RoundTripCase& c : cases) {
        TWPTextStyle source(&props);
        c.build(source);
        // A text has to be read with the same key form it was written in; ParserCases shows that
        // IL:720; sets nothing when long keys are expected.
        for (bool shortKeys : {false, true}) {
            std::string text = Write(source, shortKeys);
            TWPTextStyle back(&props);
            back.SetDUDAZ(text, shortKeys);
            // The trace adds the case label and the text to a failure message, since the same five
            // checks run for every case and key form.
            SCOPED_TRACE(std::string(c.label) + (shortKeys ? " (short keys): " : ": ") + text);
            EXPECT_EQ(back.Name(), source.Name());
            EXPECT_EQ(back.StyleNumber(), source.StyleNumber());
            EXPECT_EQ(back.AttrList(), source.AttrList());
            EXPECT_EQ(back.TabList(), source.TabList());
            // Writing the copy again must give the same bytes, so the order and the quoting of the
            // declarations are checked besides the values.
            EXPECT_EQ(Write(back, shortKeys), text);
        }
    }
}

// Every row is parsed into a fresh set, and the complete attribute list is compared. An attribute
// set by mistake therefore fails a row just as a missing one does.
TEST_F(DudazTextTest, ParserCases)
{
    // The index is fetched first so that the row with clRed can name the expected value: the
    // parser has to turn the colour name into the same index of props.
    int32_t red = props.ColorToIndex(0x0000FF);
    struct Case {
        const char* text;
        bool shortKeys;
        // ID and value packed into one word per attribute; an empty list means that the text sets
        // nothing.
        std::vector<uint32_t> expected;
    };
    // Long keys match in any letter case, short keys only as written: indentleft is read, il is
    // not. The last declaration of a key counts, so 1 and then -720 gives -720, and a later
    // unreadable value removes an earlier good one, so 720 and then abc leaves nothing. A space
    // between number and semicolon makes the value unreadable. P with a number names an ID
    // directly, but P0 and P300 are refused. A rest without a colon is dropped while earlier
    // declarations stay, and an unclosed quote swallows what follows, so the final IndentLeft:1 is
    // not read.
    const std::vector<Case> cases = {
        {"", true, {}},
        {";", true, {}},
        {"IL:720;", true, {PackAttr(WPAT::IndentLeft, 720)}},
        {"IL:720;", false, {}},
        {"IndentLeft:720;", false, {PackAttr(WPAT::IndentLeft, 720)}},
        {"indentleft:720;", false, {PackAttr(WPAT::IndentLeft, 720)}},
        {"il:720;", true, {}},
        {"IndentLeft:720 ;", false, {}},
        {"  IndentLeft : 1;IndentLeft:-720;", false, {PackAttr(WPAT::IndentLeft, -720)}},
        {"IndentLeft:-123456789;", false, {}},
        {"IndentLeft:99999999999;", false, {}},
        {"P200:5;", false, {PackAttr(200, 5)}},
        {"P0:5;P300:1;", false, {}},
        {"CharColor:clRed;", false, {PackAttr(WPAT::CharColor, red)}},
        {"CharColor:3;", false, {PackAttr(WPAT::CharColor, 3)}},
        {"IndentLeft:720;IndentLeft:abc;", false, {}},
        {"resO:1;", true, {PackAttr(WPAT::paresP, 1)}},
        {"SpaceAfter:60;no colon here", false, {PackAttr(WPAT::SpaceAfter, 60)}},
        {"Unknown:5;Unknown:'x;IndentLeft:1;", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed(c.text, c.shortKeys), c.expected) << c.text << (c.shortKeys ? " (short keys)" : "");
    }
}

TEST_F(DudazTextTest, ParsingReplacesTheWholeSetAndTabs)
{
    TWPTextStyle s(&props);
    // This attribute and the tab at 100 are there to be lost: reading a text must not add to what
    // the set held before.
    s.SetAttr(WPAT::IndentRight, 5);
    s.AddTab(100, tkLeft, 0, 0);
    s.SetDUDAZ("TabL:720;TabFill:1;TabR:1440;", false);
    EXPECT_TRUE(s.AttrList().empty());
    ASSERT_EQ(s.TabCount(), 2);
    int32_t pos, colour, fill;
    TTabKind kind;
    // Tabs are counted from 0, so index 1 is the tab at 1440.
    s.GetTab(1, pos, colour, fill, kind);
    EXPECT_EQ(pos, 1440);
    EXPECT_EQ(kind, tkRight);
    // TabFill stands before TabR and gives that tab its fill; it is a declaration of its own and
    // not part of one tab.
    EXPECT_EQ(fill, 1);
    EXPECT_EQ(Write(s), "TabL:720;TabFill:1;TabR:1440;");
    // Even a text without a single declaration empties the set, including its tabs.
    s.SetDUDAZ("x", false);
    EXPECT_EQ(s.TabCount(), 0);
}

TEST_F(DudazTextTest, StyleAndNextDeclarations)
{
    TWPRTFStyleElement* normal = styles.AddStyle("Normalny", kUsedByAll);
    TWPTextStyle s(&props);
    // No style has this name, so the number stays 0 and the decoded name is kept as a string
    // attribute. The reference &#261; stands for ą.
    s.SetDUDAZ("Style:'Brakuj&#261;cy';", false);
    EXPECT_EQ(s.StyleNumber(), 0);
    EXPECT_EQ(StringOf(s, WPAT::UnresolvedBaseStyle), u"Brakujący");
    EXPECT_EQ(Write(s), "Style:'Brakuj&#261;cy';");  // kept for a later reading

    s.SetDUDAZ("Next:'Normalny';", false);
    EXPECT_EQ(s.StyleNumber(), 0) << "a next style is never the base style";
    EXPECT_EQ(StringOf(s, WPAT::NextStyleName), u"Normalny");
    EXPECT_EQ(Write(s), "Next:'Normalny';");  // once, not again among the attributes

    // Double quotes work like single ones, and the base style is found although the letter case
    // differs. Dalej names no style at all, yet it is stored, because the next style is kept as a
    // name and not as a number.
    s.SetDUDAZ("Style:\"normalny\";Next:\"Dalej\";", false);
    EXPECT_EQ(s.StyleNumber(), normal->ID());
    EXPECT_EQ(StringOf(s, WPAT::NextStyleName), u"Dalej");

    // A style may not become its own base.
    normal->TextStyle().SetDUDAZ("Style:'Normalny';", false);
    EXPECT_EQ(normal->TextStyle().StyleNumber(), 0);
}

TEST_F(DudazTextTest, LockedNameRefusesTheNameDeclaration)
{
    TWPTextStyle s(&props);
    // The lock makes the whole SetDUDAZ call throw; the declaration is not silently skipped.
    s.SetNameLocked(true);
    EXPECT_THROW(s.SetDUDAZ("Name:'Inna';", false), Exception);
}

TEST_F(DudazTextTest, GetBaseStyleDUDAZ)
{
    TWPRTFStyleElement* base = styles.AddStyle("Baza", kUsedByAll);
    base->TextStyle().SetAttr(WPAT::SpaceAfter, 240);
    TWPTextStyle s(&props);
    // Starts with old content to show that the text is emptied when the set has no base style,
    // rather than left alone.
    std::string text = "old";
    s.GetBaseStyleDUDAZ(text);
    EXPECT_EQ(text, "");
    s.SetStyleID(base->ID());
    s.GetBaseStyleDUDAZ(text);
    // The text describes the base style itself, beginning with its name; the set that was asked
    // contributes nothing.
    EXPECT_EQ(text, "Name:'Baza';SpaceAfter:240;");
}

// --- the style sheet ---

TEST_F(DudazTextTest, StyleSheetReadsBackWithForwardBaseReferences)
{
    // The child is added before its parent, so its line comes first in the sheet and names a base
    // style that the reader has not met yet.
    TWPRTFStyleElement* child = styles.AddStyle("Podtytuł", kUsedByAll);
    TWPRTFStyleElement* parent = styles.AddStyle("Tytuł = główny", kUsedByAll);
    parent->TextStyle().SetAttr(WPAT::CharFontSize, 2000);
    parent->SetIsDefault(true);
    // The two flags appear in the sheet as NoClear:1 and NoOverride:1 and must come back as the
    // same bits.
    parent->Locked = wpClearDoesNotDelete | wpLoadDoesNotOverride;
    child->TextStyle().SetStyleID(parent->ID());
    child->TextStyle().SetAttr(WPAT::IndentLeft, 360);
    child->SetNextStyleName("Tytuł = główny");
    styles.AddElement();  // no name: not written

    std::string sheet;
    styles.GetDUDAZ(sheet);
    // The letter ł has no place in code page 1252 and becomes &#322;, while ó is the single byte
    // F3. An equals sign in the name before the separator is written as &#61;, since the first one
    // ends the name; inside a quoted value it can stay. Lines are joined by CR LF, with none after
    // the last.
    EXPECT_EQ(sheet,
              "Podtytu&#322;=Style:'Tytu&#322; = g&#322;\xF3"
              "wny';Next:'Tytu&#322; = g&#322;\xF3"
              "wny';IndentLeft:360;\r\n"
              "Tytu&#322; &#61; g&#322;\xF3"
              "wny=Default:1;NoClear:1;NoOverride:1;CharFontSize:2000;")
        << "code page 1252 with references for the rest";

    // A second, empty props makes sure that every style found below comes from the sheet.
    TWPRTFProps other;
    other.ParStyles().SetDUDAZText(sheet, false, kUsedByAll);
    TWPRTFStyleCollection& read = other.ParStyles();
    ASSERT_EQ(read.Count(), 2);
    TWPRTFStyleElement* p = read.FindStyleByName("Tytuł = główny");
    TWPRTFStyleElement* c = read.FindStyleByName("Podtytuł");
    ASSERT_TRUE(p && c);
    EXPECT_EQ(c->TextStyle().StyleNumber(), p->ID()) << "the base named later in the sheet is found";
    EXPECT_FALSE(c->TextStyle().HasOwnAttr(WPAT::UnresolvedBaseStyle));
    EXPECT_EQ(c->GetNextStyleName(), "Tytuł = główny");
    EXPECT_TRUE(p->IsDefault());
    EXPECT_EQ(p->Locked, wpClearDoesNotDelete | wpLoadDoesNotOverride);
    EXPECT_EQ(p->TextStyle().GetAttrDef(WPAT::CharFontSize, 0), 2000);
    // The child sets no font size of its own, so 2000 arrives through the base style. This fails
    // if the link is stored but not followed.
    EXPECT_EQ(c->TextStyle().GetAttrDef(WPAT::CharFontSize, 0), 2000);
    std::string again;
    read.GetDUDAZ(again);
    EXPECT_EQ(again, sheet);
    read.Check();
}

TEST_F(DudazTextTest, StyleSheetRenumbersParagraphsAndMerges)
{
    test::TestCollection doc(props);
    TWPRTFStyleElement* a = styles.AddStyle("A", kUsedByAll);
    TWPRTFStyleElement* b = styles.AddStyle("B", kUsedByAll);
    TParagraph* pa = doc.Add();
    TParagraph* pb = doc.Add();
    pa->SetStyleID(a->ID());
    pb->SetStyleID(b->ID());
    // Without merging the sheet replaces the collection: A disappears, B stays known by its name,
    // and C is new.
    styles.SetDUDAZText("B=SpaceAfter:1;\r\nC=SpaceAfter:2;", false, kUsedByAll);
    EXPECT_EQ(pa->StyleNumber(), 0) << "style A is gone";
    // Compared with a fresh lookup by name, because B may have another number now and the
    // paragraph has to follow it.
    EXPECT_EQ(pb->StyleNumber(), styles.FindStyleNumber("B"));
    // One request covers the whole sheet, however many paragraphs changed.
    EXPECT_EQ(doc.reformatRequests, 1);

    TWPRTFStyleElement* c = styles.FindStyleByName("C");
    int32_t cNumber = c->ID();
    // With merging, c finds C in spite of the letter case and keeps the same element and number,
    // so pointers and paragraphs that refer to it stay valid. A bare line feed also ends a line.
    // The 4 is the UsedBy value that the new style D receives.
    styles.SetDUDAZText("c=IndentLeft:5;\nD=IndentLeft:6;", true, 4);
    EXPECT_EQ(styles.FindStyleByName("C"), c);
    EXPECT_EQ(c->ID(), cNumber);
    EXPECT_FALSE(c->TextStyle().HasOwnAttr(WPAT::SpaceAfter)) << "a merged style is cleared first";
    EXPECT_EQ(c->TextStyle().GetOwnAttrDef(WPAT::IndentLeft, 0), 5);
    // B is not mentioned in the second sheet and stays, which gives B, C and D.
    EXPECT_EQ(styles.Count(), 3);
    EXPECT_EQ(styles.FindStyleByName("D")->UsedBy(), 4u);
}

TEST_F(DudazTextTest, ANameDeclarationInASheetLineRenamesTheElement)
{
    styles.SetDUDAZText("A=Name:'Tre&#347;&#263;';IndentLeft:1;", false, kUsedByAll);
    ASSERT_EQ(styles.Count(), 1);
    TWPRTFStyleElement* e = styles.GetItem(0);
    EXPECT_EQ(e->Name(), "Treść");
    EXPECT_EQ(e->TextStyle().Name(), "Treść");
    // The lookup must work with the new name and not with A, so the renaming has to reach the
    // collection as well as the element.
    EXPECT_EQ(styles.FindStyle("treść", "", kUsedByAll), e);
    styles.Check();
}

TEST_F(DudazTextTest, OnlyParStylesTakeASheet)
{
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    int32_t before = numbers.Count();
    // Caught by hand instead of with EXPECT_THROW because the message is compared too.
    try {
        numbers.SetDUDAZText("X=IndentLeft:1;", false, kUsedByAll);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "SetDUDAZ may only be used with \"ParStyles\"");
    }
    // The refusal has to come before any element is added.
    EXPECT_EQ(numbers.Count(), before);
}

TEST_F(DudazTextTest, StyleSheetFilesAndDisplayName)
{
    TWPRTFStyleElement* e = styles.AddStyle("Wcięcie", kUsedByAll);
    e->TextStyle().SetAttr(WPAT::IndentLeft, 720);
    EXPECT_EQ(e->GetDisplayName(), "Wcięcie=Name:'Wcięcie';IndentLeft:720;");
    // The process ID keeps test programs that run at the same time from sharing one file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("ov_sheet_" + std::to_string(::getpid()) + ".sty")).string();
    styles.SaveToFile(path);
    TWPRTFProps other;
    other.ParStyles().LoadFromFile(path, false, kUsedByAll);
    // Removed before the checks, so a failed assertion leaves no file behind. The last check
    // relies on this too: loading a path that no longer exists must throw.
    std::filesystem::remove(path);
    ASSERT_EQ(other.ParStyles().Count(), 1);
    EXPECT_EQ(other.ParStyles().GetItem(0)->Name(), "Wcięcie");
    EXPECT_EQ(other.ParStyles().GetItem(0)->TextStyle().GetOwnAttrDef(WPAT::IndentLeft, 0), 720);
    EXPECT_THROW(other.ParStyles().LoadFromFile(path, false, kUsedByAll), Exception);
}

// --- attribute strings ---

TEST_F(DudazTextTest, AttributeStringsWriteAndReadBack)
{
    styles.AddStyle("Bazowy", kUsedByAll);
    TWPTextStyle s(&props);
    s.SetName("Lista punktów");
    s.SetStyleName("Bazowy");
    s.SetFontName("Czcionka");
    s.SetAttr(WPAT::CharFontSize, 1100);
    s.SetColorAttr(WPAT::CharColor, 0x0000FF);
    s.SetStringAttr(WPAT::NumberTEXTB, u"• ");
    s.SetAttr(WPAT::IndentLeft, 720);
    s.SetAttr(WPAT::BorderFlags, 3);
    s.SetAttr(WPAT::ParKeepN, 1);
    s.SetAttr(WPAT::ParIsOutline, 1);
    s.AddTab(1440, tkDecimal, props.ColorToIndex(0xFF0000), 2);
    TStringList lines;
    // The options are bits that select groups of lines. Twelve lines are written but 9 is
    // returned: Name, StyleBaseOn and IsDefault are not counted, the eight attributes and the tab
    // are.
    EXPECT_EQ(s.GetAttrStrings(lines, 1 | 2 | 4 | 8 | 16 | 32 | 128), 9);
    std::vector<std::string> got;
    for (int32_t i = 0; i < lines.Count(); ++i) got.push_back(lines[i]);
    EXPECT_EQ(got,
              (std::vector<std::string> {"Name=Lista punktów", "StyleBaseOn=Bazowy", "IsDefault=1", "CharFont=Czcionka",
                                         "CharFontSize=1100", "CharColor=clRed", "NumberTEXTB=• ", "IndentLeft=720",
                                         "BorderFlags=3", "ParKeepN=1", "ParIsOutline=1", "TabD=1440*@clBlue"}))
        << "ID 94 is in two selected groups and still gives one line";

    // The style element is handed to the reader along with its text style, because the default
    // flag is kept on the element.
    TWPRTFStyleElement* target = styles.AddStyle("Cel", kUsedByAll);
    TWPTextStyle& back = target->TextStyle();
    // Two values set beforehand tell the groups apart: SpaceAfter must keep its 99, and
    // CharFontSize must change from 500 to 1100.
    back.SetAttr(WPAT::SpaceAfter, 99);
    back.SetAttr(WPAT::CharFontSize, 500);
    EXPECT_EQ(back.SetAttrStrings(lines, 2 | 8, target), 5);
    EXPECT_TRUE(target->IsDefault());
    EXPECT_EQ(back.GetOwnAttrDef(WPAT::SpaceAfter, 0), 99) << "group 4 not selected";
    EXPECT_EQ(back.GetOwnAttrDef(WPAT::CharFontSize, 0), 1100);
    EXPECT_EQ(back.GetOwnAttrDef(WPAT::BorderFlags, 0), 3);
    EXPECT_FALSE(back.HasOwnAttr(WPAT::IndentLeft));
    EXPECT_EQ(back.TabCount(), 0) << "tab lines are not read back";
    EXPECT_EQ(back.Name(), "Cel") << "names only with option 1";
}

TEST_F(DudazTextTest, AttributeStringsReaderKeys)
{
    // The style really exists, so a base style number of 0 below cannot be explained by a name
    // that was not found.
    TWPRTFStyleElement* next = styles.AddStyle("Następny", kUsedByAll);
    TWPTextStyle s(&props);
    TStringList lines;
    for (const char* l :
         {"/* komentarz=1", "name=Nowa", "StyleNextName=Następny", "Size=10.5", "Bold=1", "Italic=0", "Underline=1",
          "Align=2", "BrdColor=#00ff00", "Color=clYellow", "KeepTogther=1", "Tabs=1", "NumLevel=zły", "Unknown=5"})
        lines.Add(l);
    int32_t set = s.SetAttrStrings(lines, 1 | 2 | 4 | 8 | 16, nullptr);
    // The nine are Size, Bold, Italic, Underline, Align, BrdColor, Color, KeepTogther and
    // NumLevel. The comment line, the two names, Tabs and Unknown do not count.
    EXPECT_EQ(set, 9);
    EXPECT_EQ(s.Name(), "Nowa");
    EXPECT_EQ(s.StyleNumber(), 0) << "the next style is never the base style";
    EXPECT_EQ(StringOf(s, WPAT::NextStyleName), u"Następny");
    EXPECT_NE(next, nullptr);
    // Sizes are stored in hundredths of a point, so 10.5 becomes 1050.
    EXPECT_EQ(s.GetOwnAttrDef(WPAT::CharFontSize, 0), 1050);
    EXPECT_EQ(s.GetCharStyleState(1), tsTRUE);
    // Italic=0 switches the style off explicitly, which is a different state from one that was
    // never set.
    EXPECT_EQ(s.GetCharStyleState(2), tsFALSE);
    EXPECT_EQ(s.GetCharStyleState(4), tsTRUE);
    EXPECT_EQ(s.GetOwnAttrDef(WPAT::Alignment, 0), 2);
    EXPECT_EQ(s.GetColorAttr(WPAT::BorderColor), 0x00FF00u);
    // Red is the low byte, so yellow, which is red and green, is 0x00FFFF.
    EXPECT_EQ(s.GetColorAttr(WPAT::BGColor), 0x00FFFFu);
    EXPECT_EQ(s.GetOwnAttrDef(WPAT::ParKeep, 0), 1);
    // The default of -1 separates a stored 0 from an attribute that is missing.
    EXPECT_EQ(s.GetOwnAttrDef(WPAT::NumberLevel, -1), 0) << "a value that is no number is 0";
}

// --- HTML CSS ---

TEST_F(DudazTextTest, HtmlCss)
{
    struct Case {
        const char* label;
        std::function<void(TWPTextStyle&)> build;
        bool withChar, withBorders;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"four equal margins",
         [](TWPTextStyle& s) {
             // 1440 twips are one inch, and four equal sides shrink to a single value.
             for (uint8_t id : {WPAT::IndentLeft, WPAT::IndentRight, WPAT::SpaceBefore, WPAT::SpaceAfter})
                 s.SetAttr(id, 1440);
         },
         true, false, "margin:1.00in;"},
        {"two pairs of margins",
         [](TWPTextStyle& s) {
             // The vertical pair comes first, as CSS wants it: 144 / 1440 = 0.10 for top and
             // bottom, then 720 / 1440 = 0.50 for right and left.
             s.SetAttr(WPAT::IndentLeft, 720);
             s.SetAttr(WPAT::IndentRight, 720);
             s.SetAttr(WPAT::SpaceBefore, 144);
             s.SetAttr(WPAT::SpaceAfter, 144);
         },
         true, false, "margin:0.10in 0.50in;"},
        {"four different paddings",
         [](TWPTextStyle& s) {
             // Four values follow the CSS order top, right, bottom, left: 360, 720, 0 and 1440
             // twips.
             s.SetAttr(WPAT::PaddingLeft, 1440);
             s.SetAttr(WPAT::PaddingRight, 720);
             s.SetAttr(WPAT::PaddingTop, 360);
             s.SetAttr(WPAT::PaddingBottom, 0);
         },
         true, false, "padding:0.25in 0.50in 0.00in 1.00in;"},
        {"some margins",
         [](TWPTextStyle& s) {
             // With two sides missing there is no short form, and each side that is set gets its
             // own property. Left is written before bottom although it was set later.
             s.SetAttr(WPAT::SpaceAfter, 72);
             s.SetAttr(WPAT::IndentLeft, 1440);
         },
         true, false, "margin-left:1.00in;margin-bottom:0.05in;"},
        {"character attributes",
         [](TWPTextStyle& s) {
             s.SetFontName("Times New Roman");
             s.SetAttr(WPAT::CharFontSize, 1050);
             s.IncludeCharStyles(1 | 2 | 4);
             s.SetColorAttr(WPAT::CharColor, 0x000080);
             // CSS puts red first, so 0x123456 with its low byte 56 as red turns into #563412.
             s.SetColorAttr(WPAT::CharBGColor, 0x123456);
         },
         true, false,
         "font-family:'Times New Roman';font-size:10.50pt;font-weight:bold;font-style:italic;"
         "text-decoration:underline;color:maroon;background-color:#563412;"},
        {"character attributes left out",
         [](TWPTextStyle& s) {
             s.SetAttr(WPAT::CharFontSize, 1050);
             s.SetAttr(WPAT::Alignment, 1);
         },
         false, false, "text-align:center;"},
        {"shaded background wins over the character background",
         [](TWPTextStyle& s) {
             s.SetColorAttr(WPAT::BGColor, 0x000000);
             // Half shading moves black halfway to white: 255 * 50 / 100 = 127.5, which comes out
             // as 7f. There is a single background-color, and the green of the characters is not
             // in it.
             s.SetAttr(WPAT::ShadingValue, 50);
             s.SetColorAttr(WPAT::CharBGColor, 0x00FF00);
         },
         true, false, "background-color:#7f7f7f;"},
        {"paragraph values",
         [](TWPTextStyle& s) {
             s.SetAttr(WPAT::IndentFirst, -720);
             s.SetAttr(WPAT::LineHeight, 150);
             // A negative distance is written without its sign, 360 / 1440 = 0.25in. It follows
             // the percentage, and in CSS the later line-height wins. Alignment 7 gives no
             // text-align.
             s.SetAttr(WPAT::SpaceBetween, -360);
             s.SetAttr(WPAT::VertAlignment, 2);
             s.SetAttr(WPAT::Alignment, 7);
         },
         true, false, "text-indent:-0.50in;line-height:150%;line-height:0.25in;vertical-align:bottom;"},
        {"thin border on all sides",
         [](TWPTextStyle& s) {
             s.SetAttr(WPAT::BorderFlags, 15);
             // 10 twips are half a point and are written as 1px; the 30 twips of the next case
             // appear as 1.50pt.
             s.SetAttr(WPAT::BorderWidth, 10);
             s.SetColorAttr(WPAT::BorderColor, 0x0000FF);
         },
         true, true, "border-style:solid;border-width:1px;border-color:red;"},
        {"two sides",
         [](TWPTextStyle& s) {
             // Bit 1 is the left side and bit 8 the bottom. With two sides each gets its own three
             // properties, and black is used when no colour is set.
             s.SetAttr(WPAT::BorderFlags, 1 | 8);
             s.SetAttr(WPAT::BorderWidth, 30);
         },
         true, true,
         "border-left-style:solid;border-left-width:1.50pt;border-left-color:black;"
         "border-bottom-style:solid;border-bottom-width:1.50pt;border-bottom-color:black;"},
        {"borders not asked for", [](TWPTextStyle& s) { s.SetAttr(WPAT::BorderFlags, 15); }, true, false, ""},
    };
    for (const Case& c : cases) {
        TWPTextStyle s(&props);
        c.build(s);
        std::string text;
        s.WriteHTMLCSS(c.withChar, false, c.withBorders, text);
        EXPECT_EQ(text, c.expected) << c.label;
    }
}

TEST_F(DudazTextTest, HtmlCssLineBreakAndStyleNames)
{
    TWPTextStyle s(&props);
    s.SetStringAttr(WPAT::UnresolvedBaseStyle, u"Rodzic");
    s.SetStringAttr(WPAT::NextStyleName, u"Następca");
    s.SetAttr(WPAT::IndentLeft, 1440);
    std::string text;
    s.WriteHTMLCSS(true, true, false, text);
    EXPECT_EQ(text, "mso-style-parent:'Rodzic';mso-style-next:'Nast&#281;pca';margin-left:1.00in;");
    TWPTextStyle t(&props);
    t.SetAttr(WPAT::Alignment, 0);
    // The string still holds the first result; the call must replace it and not append to it.
    t.WriteHTMLCSS(true, true, false, text);
    EXPECT_EQ(text, "text-align:left;\r\n");
}

}  // namespace
}  // namespace ov
