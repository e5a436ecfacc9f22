// The paragraph-style collection: its keys and ancestors, both style-file forms read and written,
// merging, and the exchange with an editor's style sheet.
#include "engine/editor/par_style_collection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using test::ReadFile;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void LoadText(TWPStyleCollection& c, const std::string& bytes, bool sectionsOnly = false)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    c.LoadFromStream(s, sectionsOnly);
}

std::vector<std::string> Lines(const TWPParStyle& s)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.Values().Count(); ++i) out.push_back(s.Values()[i]);
    return out;
}

std::vector<std::string> Names(const TWPStyleCollection& c)
{
    TStringList list;
    c.GetStyleNames(list);
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

TEST(ParStyleCollectionTest, TheSectionedExampleIsWrittenByteForByteAndReadBack)
{
    const std::string expected = ReadFile(test::kEditorData + "styles_sectioned.sty");
    ASSERT_FALSE(expected.empty());
    TWPStyleCollection c;
    TWPParStyle& normal = c.FindOrAddStyle("Normalny");
    normal.SetValue("CharFont", "Liberation Serif");
    normal.SetIsDefaultStyle(true);
    c.FindOrAddStyle("Nagłówek").SetBasedOnStyle("Normalny");
    EXPECT_EQ(c.SectionedText(), expected);

    test::TempFolder dir("styles");
    for (const char* name : {"a.sty", "b.INI"}) {
        c.SaveToFile(dir / name);
        EXPECT_EQ(ReadFile(dir / name), expected) << name;
    }
    c.SaveToStreamFormat = wpSaveINIFormat;
    c.SaveToFile(dir / "c.txt");  // another extension: the stream's format
    EXPECT_EQ(ReadFile(dir / "c.txt"), expected);

    TWPStyleCollection back;
    back.LoadFromFile(test::kEditorData + "styles_sectioned.sty");
    ASSERT_EQ(back.StyleCount(), 2);
    EXPECT_EQ(Lines(back.Styles().Items(0)), (std::vector<std::string>{"CharFont=Liberation Serif", "IsDefault=1"}));
    EXPECT_TRUE(back.Styles().Items(0).IsDefaultStyle());
    EXPECT_EQ(back.Styles().Items(1).Name(), "Nagłówek");
    EXPECT_EQ(back.Styles().Items(1).BasedOnStyle(), "Normalny");
    EXPECT_EQ(back.SectionedText(), expected);
}

TEST(ParStyleCollectionTest, SectionedReadingRules)
{
    struct Case {
        const char* text;
        const char* expected;  // the sectioned text read back
    };
    const Case cases[] = {
        // The header in lower case after blanks; a value line before any section is dropped.
        {"\r\n  [vozadez-styles]\nlost=1\n[A]\nx=1\n", "[A]|x=1|"},
        // A section without "]" and one with text after it.
        {"[VOZADEZ-STYLES]\r[Otwarty\rx=1\r[B] reszta\ry=2\r", "[Otwarty]|x=1|[B]|y=2|"},
        // IsDefaultStyle is kept as IsDefault; Values holds comma text; a line without "=" stays.
        {"[VOZADEZ-STYLES]\n[A]\nIsDefaultStyle=1\nValues=\"CharFont=Times New Roman\",IndentLeft=360\nbez\n",
         "[A]|IsDefault=1|CharFont=Times New Roman|IndentLeft=360|bez|"},
        // A repeated section appends to its style; names compare without regard to ASCII case.
        {"[VOZADEZ-STYLES]\n[A]\nx=1\n[a]\ny=2\n", "[A]|x=1|y=2|"},
        // A UTF-8 mark before the header.
        {"\xEF\xBB\xBF[VOZADEZ-STYLES]\n[Zażółć]\nx=ą\n", "[Zażółć]|x=ą|"},
        // Bytes that are not UTF-8 are code page 1250 ("ąś" are B9 9C there).
        {"[VOZADEZ-STYLES]\n[\xB9\x9C]\nCharFont=\xA3\xF3\x64\x9F\n", "[ąś]|CharFont=Łódź|"},
    };
    for (const Case& k : cases) {
        TWPStyleCollection c;
        LoadText(c, k.text);
        std::string got = c.SectionedText();
        got = got.substr(std::string("[VOZADEZ-STYLES]\r\n").size());
        for (size_t p; (p = got.find("\r\n")) != std::string::npos;) got.replace(p, 2, "|");
        EXPECT_EQ(got, k.expected) << k.text;
    }
}

TEST(ParStyleCollectionTest, StreamsAreReadFromTheirPositionAndFormsChosenByContent)
{
    TWPStyleCollection c;
    const std::string text = "garbage[VOZADEZ-STYLES]\n[A]\nx=1\n";
    TMemoryStream s;
    s.WriteBuffer(text.data(), int64_t(text.size()));
    s.SetPosition(7);
    c.LoadFromStream(s);
    ASSERT_EQ(c.StyleCount(), 1);
    EXPECT_EQ(c.Styles().Items(0).Name(), "A");

    // A ".css" file with the header is sectioned; a ".sty" file without it is CSS.
    test::TempFolder dir("styles");
    WriteFile(dir / "x.css", "[VOZADEZ-STYLES]\n[B]\ny=2\n");
    c.LoadFromFile(dir / "x.css");
    EXPECT_EQ(Names(c), (std::vector<std::string>{"B"}));
    WriteFile(dir / "x.sty", "C { margin-left: 1in }");
    c.LoadFromFile(dir / "x.sty");
    EXPECT_EQ(Names(c), (std::vector<std::string>{"C"}));
    // Sections only: text without the header yields nothing.
    LoadText(c, "D { margin-left: 1in }", true);
    EXPECT_EQ(c.StyleCount(), 0);
    // A file that cannot be opened leaves the styles.
    LoadText(c, "[VOZADEZ-STYLES]\n[E]\n");
    EXPECT_THROW(c.LoadFromFile(dir / "missing.sty"), Exception);
    EXPECT_EQ(Names(c), (std::vector<std::string>{"E"}));
}

TEST(ParStyleCollectionTest, MergingAppendsWhereLoadingReplaces)
{
    test::TempFolder dir("styles");
    WriteFile(dir / "more.sty", "[VOZADEZ-STYLES]\r\n[Normalny]\r\nCharFontSize=1200\r\n[Nowy]\r\nx=1\r\n");
    TWPStyleCollection c;
    c.LoadFromFile(test::kEditorData + "styles_sectioned.sty");
    c.MergeFromFile(dir / "more.sty");
    EXPECT_EQ(Names(c), (std::vector<std::string>{"Normalny", "Nagłówek", "Nowy"}));
    EXPECT_EQ(Lines(*c.FindStyle("normalny")),
              (std::vector<std::string>{"CharFont=Liberation Serif", "IsDefault=1", "CharFontSize=1200"}));
    c.LoadFromFile(dir / "more.sty");
    EXPECT_EQ(Names(c), (std::vector<std::string>{"Normalny", "Nowy"}));
    EXPECT_EQ(Lines(*c.FindStyle("Normalny")), (std::vector<std::string>{"CharFontSize=1200"}));
}

TEST(ParStyleCollectionTest, CSSNamesFollowChainsAndEndLoops)
{
    TWPStyleCollection c;
    c.FindOrAddStyle("A");
    c.FindOrAddStyle("B").SetBasedOnStyle("A");
    c.FindOrAddStyle("C").SetBasedOnStyle("b");
    c.FindOrAddStyle("x.y").SetBasedOnStyle("A");
    c.FindOrAddStyle("Sam").SetBasedOnStyle("Sam");
    c.FindOrAddStyle("P").SetBasedOnStyle("Q");
    c.FindOrAddStyle("Q").SetBasedOnStyle("P");
    c.FindOrAddStyle("R").SetBasedOnStyle("P");
    EXPECT_EQ(c.FindStyle("C")->GetCSSName(), "A.B.C");
    EXPECT_EQ(c.FindStyle("C")->AncestorCount(), 3);
    EXPECT_EQ(c.FindStyle("C")->Ancestor(2), c.FindStyle("A"));
    EXPECT_EQ(c.FindStyle("C")->Ancestor(3), nullptr);
    EXPECT_EQ(c.FindStyle("C")->Ancestor(-1), nullptr);
    EXPECT_EQ(c.FindStyle("x.y")->GetCSSName(), "x.y");
    EXPECT_EQ(c.FindStyle("Sam")->GetCSSName(), "Sam");
    EXPECT_EQ(c.FindStyle("Sam")->BasedOnStyle(), "");
    // A loop reached from outside: its styles lose their bases, the outside one keeps its own.
    EXPECT_EQ(c.FindStyle("R")->GetCSSName(), "P.R");
    EXPECT_EQ(c.FindStyle("P")->GetCSSName(), "P");
    EXPECT_EQ(c.FindStyle("Q")->GetCSSName(), "Q");
    EXPECT_EQ(c.FindStyle("P")->BasedOnStyle(), "");
    EXPECT_EQ(c.FindStyle("Q")->BasedOnStyle(), "");

    // A chain as long as a file may make is walked without a deep call stack.
    TWPStyleCollection deep;
    std::string text = "[VOZADEZ-STYLES]\n";
    for (int i = 0; i < 20000; ++i) text += "[s" + std::to_string(i) + "]\nStyleBaseOn=s" + std::to_string(i + 1) + "\n";
    text += "[s20000]\nStyleBaseOn=s0\n";
    LoadText(deep, text);
    EXPECT_EQ(deep.FindStyle("s0")->GetCSSName(), "s0");
    EXPECT_EQ(deep.FindStyle("s5")->AncestorCount(), 1);
}

TEST(ParStyleCollectionTest, PropertiesLiveInTheValueLines)
{
    TWPStyleCollection c;
    int listChanges = 0, styleChanges = 0;
    c.OnChangeStyleList = [&](TWPStyleCollection&) { ++listChanges; };
    c.OnChangeStyle = [&](TWPStyleCollection&, TWPParStyle*) { ++styleChanges; };
    TWPParStyle& first = c.Styles().Add();
    EXPECT_EQ(first.Name(), "Style 2");
    EXPECT_EQ(listChanges, 1);
    first.SetNumberLevel(12);
    EXPECT_EQ(first.GetValue("numberlevel"), "9");
    first.SetNumberLevel(-3);
    EXPECT_EQ(first.NumberLevel(), -3);
    first.SetNumberLevel(0);
    first.SetTag(7);
    EXPECT_EQ(first.Tag(), 7);
    first.SetTag(0);
    first.SetIsOutline(true);
    first.SetKeepTogether(true);
    first.SetKeepWithNext(true);
    EXPECT_EQ(Lines(first), (std::vector<std::string>{"ParIsOutline=1", "ParKeep=1", "ParKeepN=1"}));
    first.SetIsOutline(false);
    first.SetIsDefaultStyle(true);
    TWPParStyle& second = c.FindOrAddStyle("Drugi");
    second.SetIsDefaultStyle(true);
    EXPECT_FALSE(first.IsDefaultStyle());
    EXPECT_EQ(c.DefaultStyle(), &second);
    EXPECT_GT(styleChanges, 8);

    EXPECT_NO_THROW(second.SetValueString(" \t"));
    for (const char* bad : {"Klucz=", "bez", "=1"}) {
        try {
            second.SetValueString(bad);
            ADD_FAILURE() << bad;
        } catch (const EWPEngineModeError& e) {
            EXPECT_STREQ(e.what(), "Stylesyntax: Name=Value");
        }
    }
    second.SetValueString("StyleNextName=Zwykły");
    EXPECT_EQ(second.NextStyle(), "Zwykły");
    try {
        second.SetValueString("Inny=1");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Property not found:Inny");
    }
    EXPECT_EQ(second.GetValue("Inny"), "1");

    TWPParStyle& copy = c.Styles().Add();
    copy.Assign(&second);
    EXPECT_EQ(copy.Name(), "Drugi");
    // The copy takes the default mark, which leaves the source: one default at a time.
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"IsDefault=1", "StyleNextName=Zwykły", "Inny=1"}));
    EXPECT_FALSE(second.IsDefaultStyle());
    EXPECT_EQ(c.DefaultStyle(), &copy);
    EXPECT_EQ(copy.DisplayName(), "Drugi=[IsDefault=1,StyleNextName=Zwykły,Inny=1]");
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Values().Count() == 0 && copy.Name().empty());

    c.FindOrAddStyle("/* uwaga */");
    EXPECT_EQ(Names(c), (std::vector<std::string>{"Style 2", "Drugi", ""}));
}

// LibreOffice's style sheet read through the CSS form: one style per rule that tinycss2 finds,
// named by its selector, with the declarations that map to attributes.
TEST(ParStyleCollectionTest, LibreOfficeCSSGivesTheOraclesRules)
{
    TWPStyleCollection c;
    c.LoadFromFile(test::kEditorData + "styles_office.css");
    std::istringstream oracle(ReadFile(test::kEditorData + "styles_office.css.txt"));
    // The parser makes one rule of each selector of a group ("td, th").
    std::vector<std::string> selectors;
    for (std::string line; std::getline(oracle, line);) {
        std::istringstream group(line.substr(0, line.find('\t')));
        for (std::string one; std::getline(group, one, ',');) selectors.push_back(one.substr(one.find_first_not_of(' ')));
    }
    ASSERT_EQ(selectors.size(), 19u);
    EXPECT_EQ(Names(c), selectors);
    auto has = [&](const std::string& style, const std::string& line) {
        const TWPParStyle* s = c.FindStyle(style);
        if (!s) return false;
        auto lines = Lines(*s);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const auto& [style, line] : std::vector<std::pair<std::string, std::string>>{
             {".Tytul", "Size=20"},  // font-size: 20pt
             {".Tytul", "Bold=1"},
             {".Tytul", "Align=1"},  // center
             {".Tytul", "SpaceBefore=170"},  // 0.1181in
             {".Tytul", "Font=Liberation Serif"},
             {".Cytat", "IndentLeft=850"},  // 0.5902in
             {".Cytat", "IndentFirst=283"},  // 0.1965in
             {".Wyroznienie", "Align=3"},  // justify
             {"td", "Size=12"},
             {"th", "Size=12"},
         })
        EXPECT_TRUE(has(style, line)) << style << " " << line << " " << ::testing::PrintToString(Lines(*c.FindStyle(style)));
}

class ParStyleEditorTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureEditorStartup(); }
    static TWPRTFStyleCollection& Sheet(TWPCustomRtfEdit& ed) { return ed.RTFData()->Props()->ParStyles(); }
    static std::vector<std::string> AttrLines(TWPCustomRtfEdit& ed, const std::string& name)
    {
        TStringList lines;
        TWPRTFStyleElement* e = Sheet(ed).FindStyle(name, "", kUsedByAll);
        if (!e) return {"missing"};
        e->TextStyle().GetAttrStrings(lines, 1 | 62);
        std::vector<std::string> out;
        for (int32_t i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
        return out;
    }
    // A document with two styles, the second based on the first.
    static void AddStyles(TWPCustomRtfEdit& ed)
    {
        TWPRTFStyleElement* base = Sheet(ed).AddStyle("Podstawa", kUsedByAll);
        base->TextStyle().SetFontName("Liberation Sans");
        base->TextStyle().SetAttr(WPAT::CharFontSize, 1100);
        base->TextStyle().SetAttr(WPAT::IndentLeft, 720);
        TWPRTFStyleElement* head = Sheet(ed).AddStyle("Tytuł", kUsedByAll);
        head->TextStyle().SetAttr(WPAT::Alignment, 1);
        head->TextStyle().SetStyleID(Sheet(ed).FindStyleNumber("Podstawa"));
    }
};

TEST_F(ParStyleEditorTest, BothFormsRoundTripThroughAnEditor)
{
    auto source = TWPCustomRtfEdit::CreateWindowless();
    AddStyles(*source);
    test::TempFolder dir("styles");
    for (const char* name : {"round.sty", "round.css"}) {
        SCOPED_TRACE(name);
        TWPStyleCollection out;
        out.ControlledMemos().Add().SetEditBox(source.get());
        out.GetFromEditor(nullptr);
        out.SaveToFile(dir / name);
        TWPStyleCollection in;
        in.LoadFromFile(dir / name);
        auto target = TWPCustomRtfEdit::CreateWindowless();
        in.ApplyToEditor(*target);
        const bool css = std::string(name).ends_with(".css");
        EXPECT_EQ(AttrLines(*target, "Podstawa"), AttrLines(*source, "Podstawa"));
        if (!css) {
            EXPECT_EQ(AttrLines(*target, "Tytuł"), AttrLines(*source, "Tytuł"));
            continue;
        }
        // The CSS selector of a based style names its chain, and that is the name read back.
        auto got = AttrLines(*target, "Podstawa.Tytuł"), want = AttrLines(*source, "Tytuł");
        EXPECT_EQ(got.at(0), "Name=Podstawa.Tytuł");
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), std::vector<std::string>(want.begin() + 2, want.end()));
    }
}

TEST_F(ParStyleEditorTest, RenamesReachTheEditorsAndOnlyChangedStylesAreApplied)
{
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    AddStyles(*ed);
    TWPStyleCollection c;
    c.ControlledMemos().Add();  // a link without an editor is passed over
    c.ControlledMemos().Add().SetEditBox(ed.get());
    c.GetFromEditor(nullptr);
    ASSERT_EQ(c.StyleCount(), 2);
    c.FindStyle("Podstawa")->SetName("Baza");
    EXPECT_NE(Sheet(*ed).FindStyle("Baza", "", kUsedByAll), nullptr);
    EXPECT_EQ(Sheet(*ed).FindStyle("Podstawa", "", kUsedByAll), nullptr);

    c.ApplyToProps(nullptr, true);  // everything read counts as changed
    EXPECT_FALSE(c.FindStyle("Baza")->Changed());
    c.FindStyle("Tytuł")->SetValue("IndentRight", "144");
    Sheet(*ed).FindStyle("Baza", "", kUsedByAll)->TextStyle().SetAttr(WPAT::IndentLeft, 99);
    c.ApplyToProps(nullptr, true);
    // The changed style is written; the unchanged one keeps what the document has.
    EXPECT_EQ(Sheet(*ed).FindStyle("Tytuł", "", kUsedByAll)->TextStyle().GetAttrDef(WPAT::IndentRight, 0), 144);
    EXPECT_EQ(Sheet(*ed).FindStyle("Baza", "", kUsedByAll)->TextStyle().GetAttrDef(WPAT::IndentLeft, 0), 99);
    c.ApplyToProps(nullptr, false);
    EXPECT_EQ(Sheet(*ed).FindStyle("Baza", "", kUsedByAll)->TextStyle().GetAttrDef(WPAT::IndentLeft, 0), 720);
}

TEST_F(ParStyleEditorTest, AFailedCSSSaveKeepsTheOldFile)
{
    test::TempFolder dir("styles");
    WriteFile(dir / "old.css", "P { margin-left: 1in }\n");
    TWPStyleCollection c;
    c.FindOrAddStyle("P").SetValue("IndentLeft", "360");
    try {
        c.SaveToFile(dir / "old.css");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "We need EditBox to save CSS");
    }
    EXPECT_EQ(ReadFile(dir / "old.css"), "P { margin-left: 1in }\n");
    TMemoryStream s;
    EXPECT_THROW(c.SaveToStream(s), Exception);
    // A folder that cannot take the file fails the same way.
    EXPECT_THROW(c.SaveToFile(dir / "none/x.sty"), Exception);

    // With an editor: a comment entry as its text, a style the sheet lacks left out.
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    AddStyles(*ed);
    c.ControlledMemos().Add().SetEditBox(ed.get());
    TStringList comment;
    comment.Add("/* Orvella */");
    c.FindOrAddStyle("/*1").SetValues(comment);
    c.FindOrAddStyle("Podstawa");
    c.SaveToFile(dir / "old.css");
    const std::string css = ReadFile(dir / "old.css");
    EXPECT_TRUE(css.starts_with("/* Orvella */\r\n\r\nPodstawa{")) << css;
    EXPECT_EQ(css.find("P{"), std::string::npos);
}

TEST_F(ParStyleEditorTest, ADefaultStyleFileMergesIntoANewDocument)
{
    auto ed = TWPCustomRtfEdit::CreateWindowless();
    AddStyles(*ed);
    TWPStyleCollection c;
    c.GetFromEditor(ed.get());
    const auto before = Lines(*c.FindStyle("Podstawa"));
    c.MergeFromFile(test::kEditorData + "styles_sectioned.sty");
    c.ApplyToEditor(*ed);
    TWPRTFStyleCollection& sheet = Sheet(*ed);
    EXPECT_EQ(sheet.Count(), 4);
    TWPRTFStyleElement* head = sheet.FindStyle("Nagłówek", "", kUsedByAll);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->TextStyle().StyleNumber(), sheet.FindStyleNumber("Normalny"));
    EXPECT_EQ(ed->RTFData()->Props()->GetFontName(sheet.FindStyle("Normalny", "", kUsedByAll)->TextStyle().GetAttrDef(WPAT::CharFont, -1)),
              "Liberation Serif");
    EXPECT_TRUE(sheet.FindStyle("Normalny", "", kUsedByAll)->IsDefault());
    // The document's own styles are unchanged, bases included.
    EXPECT_EQ(Lines(*c.FindStyle("Podstawa")), before);
    EXPECT_EQ(sheet.FindStyle("Tytuł", "", kUsedByAll)->TextStyle().StyleNumber(), sheet.FindStyleNumber("Podstawa"));

    // A second GetFromEditor leaves styles the collection has.
    c.FindStyle("Podstawa")->SetValue("IndentLeft", "1");
    c.GetFromEditor(ed.get());
    EXPECT_EQ(c.FindStyle("Podstawa")->GetValue("IndentLeft"), "1");

    // A controlled editor that loads a document tells the collection.
    TWPStyleCollection follower;
    follower.ControlledMemos().Add().SetEditBox(ed.get());
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1{\\stylesheet{\\s5 Wczytany;}}\\pard\\s5 x\\par}", "RTF"));
    EXPECT_NE(follower.FindStyle("Wczytany"), nullptr);

    // A copy of the list follows the same editors; the links it had before go.
    auto other = TWPCustomRtfEdit::CreateWindowless();
    TWPStyleCollection copy;
    copy.ControlledMemos().Add().SetEditBox(other.get());
    copy.SetControlledMemos(follower.ControlledMemos());
    ASSERT_EQ(copy.ControlledMemos().Count(), 1);
    EXPECT_EQ(copy.ControlledMemos().FirstEditBox(), ed.get());
    ASSERT_TRUE(other->LoadFromString("{\\rtf1{\\stylesheet{\\s6 Obcy;}}\\pard\\s6 x\\par}", "RTF"));
    EXPECT_EQ(copy.FindStyle("Obcy"), nullptr);
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1{\\stylesheet{\\s7 Nowy;}}\\pard\\s7 x\\par}", "RTF"));
    EXPECT_NE(copy.FindStyle("Nowy"), nullptr);
    copy.SetControlledMemos(copy.ControlledMemos());
    EXPECT_EQ(copy.ControlledMemos().Count(), 1);
}

}  // namespace
}  // namespace ov
