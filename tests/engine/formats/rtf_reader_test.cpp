// Tests of the RTF reader: the control-word table, the scanner, groups and destinations, code
// pages and Unicode, character and paragraph formatting, fonts, colours, styles and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/formats/document_dump.h"
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_control_words.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/text_block.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "rtf_test_support.h"
#include "tests/engine/formats/failing_read_stream.h"

namespace ov {
namespace {

using test::RtfTest;
using Lines = std::vector<std::string>;

// --- control-word table ---

TEST(RtfControlWords, TableHoldsEveryWordOnceAndTheIndexFindsEach)
{
    const auto tags = RTFTags();
    EXPECT_EQ(tags.size(), 588u);  // the published vocabulary and the words the reader adds
    TWPRTFTagIndex index;
    std::set<std::string_view> names;
    for (const TWPRTFTagParams& row : tags) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        EXPECT_EQ(index.Lookup(row.Name), &row) << row.Name;
        EXPECT_GE(row.Kind, 1);
        EXPECT_LE(row.Kind, 3);
    }
    EXPECT_EQ(index.Lookup(""), nullptr);
    EXPECT_EQ(index.Lookup("pa"), nullptr);  // a prefix of "par" is not "par"
    EXPECT_EQ(index.Lookup("parx"), nullptr);
    EXPECT_EQ(index.Lookup("zzz"), nullptr);
}

TEST(RtfControlWords, ValuesFollowFixedAndDefault)
{
    struct Case {
        const char* word;
        bool hasParam;
        int32_t param;
        int32_t value;
    };
    const Case cases[] = {
        {"b", false, 0, 1},    {"b", true, 0, 0},           {"ulnone", true, 5, 0},      {"ul", false, 0, 1},
        {"ul", true, 0, 0},    {"paperh", false, 0, 15840}, {"paperw", false, 0, 12240}, {"bin", false, 0, 0},
        {"fs", false, 0, 100}, {"qj", true, 5, 3},          {"qr", false, 0, 2},         {"uc", false, 0, 2},
        {"fs", true, 23, 23},  {"bgbnil", true, 9, -1},     {"ansicpg", false, 0, 1252},
    };
    TWPRTFTagIndex index;
    for (const Case& c : cases) {
        const TWPRTFTagParams* row = index.Lookup(c.word);
        ASSERT_NE(row, nullptr) << c.word;
        EXPECT_EQ(RTFTagValue(*row, c.hasParam, c.param), c.value) << c.word;
    }
}

// --- scanner, groups, code pages and Unicode ---

TEST_F(RtfTest, ScannerCases)
{
    struct Case {
        std::string rtf;
        Lines lines;
    };
    const Case cases[] = {
        // No font table: the reader starts in code page 1250 (E9 is e acute, B9 a ogonek).
        {R"({\rtf1 a\'e9b\'b9})", {"aébą"}},
        {R"({\rtf1\uc0\u8364 x})", {"€x"}},
        {R"({\rtf1\uc1\u8364?x})", {"€x"}},
        {R"({\rtf1\u-3913?})", {"\uF0B7"}},
        {R"({\rtf1\u8364\'80x})", {"€x"}},  // a \'hh fallback counts as one
        {R"({\rtf1\u8364{x}})", {"€x"}},  // a group ends the fallback
        {R"({\rtf1\uc2\u8364 ab})", {"€"}},
        // The skip count belongs to its group.
        {R"({\rtf1{\uc2\u8364 ab}\u8364 ab})", {"€€b"}},
        {R"({\rtf1 a\'4zb})", {"a'4zb"}},
        {R"({\rtf1 a{\*\foo{x}y}b})", {"ab"}},
        {R"({\rtf1 a\foo b})", {"ab"}},
        {R"({\rtf1 a\foo12 b})", {"ab"}},
        {R"({\rtf1 a{\*\foo\bin3 {\}b}c})", {"ac"}},
        {R"({\rtf1 a\bin0 b})", {"ab"}},
        {R"({\rtf1 a\bin-5 b})", {"ab"}},
        {R"({\rtf1 \\\{\}\~x\_y})", {"\\{}\u00A0x-y"}},
        {R"({\rtf1 \lquote a\rquote  \ldblquote b\rdblquote})", {"‘a’ “b”"}},
        {R"({\rtf1 a\tab b\line c})", {"a\tb\nc"}},
        {R"({\rtf1 \B x\PAR y})", {"x", "y"}},
        {"{\\rtf1 a\r\nb\\\r\nc}", {"ab", "c"}},
        {R"({\rtf1 a\par b\par})", {"a", "b"}},
        {R"({\rtf1 a\par\par b})", {"a", "", "b"}},
        // Unbalanced braces: extra "}" ignored, open groups closed at the end.
        {R"({\rtf1 a}}}b)", {"ab"}},
        {R"({\rtf1 {{a)", {"a"}},
        // The Unicode half of an "upr" group is read, its 8-bit half skipped.
        {R"({\rtf1 {\upr{\f0 Zolw}{\*\ud{\f0 \u379?\u243?\u322?w}}}!})", {"Żółw!"}},
        // A word longer than 61 letters is cut; the rest is text.
        {"{\\rtf1 a\\" + std::string(61, 'x') + "yz b}", {"ayz b"}},
        // Only the first nine digits of a number count.
        {R"({\rtf1\uc0\u000000065123456 x})", {"Ax"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.rtf)) << c.rtf;
        EXPECT_EQ(BodyLines(), c.lines) << c.rtf;
    }
}

// A stream that is not in memory is read through an 8192-byte buffer, and words, numbers, runs
// of text and picture data then break off at the buffer's end; read either way, the document is
// the same wherever the break falls.
TEST_F(RtfTest, ReadsTheSameThroughTheBufferAsFromMemory)
{
    const std::string tricky = "\\pard\\fs-22\\li--360\\sa1234567890123 Zdzis\\'b3aw\r\nja\\u378?\\u324? {\\b x}\\" +
        std::string(63, 'q') + " y{\\f1 sym}{\\pict\\pngblip\\picw2\\pich2 89504e\r\n470d0a}\\par\n";
    auto load = [this](const std::string& bytes, bool inMemory) {
        TWPRTFDataCollection doc;
        doc.BeforeLoadEvent = doc_.BeforeLoadEvent;
        TMemoryStream memory;
        test::FailingReadStream buffered(bytes, int64_t(bytes.size()));
        if (inMemory) {
            memory.WriteBuffer(bytes.data(), int64_t(bytes.size()));
            memory.SetPosition(0);
        }
        TWPLoadRequest request;
        request.Stream = inMemory ? static_cast<TStream*>(&memory) : &buffered;
        request.FormatString = "RTF";
        EXPECT_TRUE(doc.LoadFromStream(request));
        return test::DumpDocument(doc);
    };
    const std::string head = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\n";
    for (size_t shift = 0; shift <= tricky.size(); ++shift) {
        // Plain text fills the first buffer up to shift bytes before its end.
        const size_t fill = 8192 - head.size() - 11 - shift;
        const std::string rtf = head + "\\pard " + std::string(fill, 'a') + "\\par\n" + tricky + tricky + "}";
        const std::string fromMemory = load(rtf, true);
        EXPECT_NE(fromMemory.find("Zdzis\u0142aw"), std::string::npos);
        EXPECT_EQ(load(rtf, false), fromMemory) << "shift " << shift;
    }
}

TEST_F(RtfTest, ZeroByteEndsTheTextOnlyForTheClipboard)
{
    const std::string rtf("{\\rtf1 ab\0cd}", 13);
    ASSERT_TRUE(Load(rtf));
    EXPECT_EQ(BodyLines(), (Lines {"abcd"}));
    ASSERT_TRUE(Load(rtf, "RTF-clipboardoperation"));
    EXPECT_EQ(BodyLines(), (Lines {"ab"}));
}

TEST_F(RtfTest, DashesAreCharacterFieldsWithTheWritersCodes)
{
    ASSERT_TRUE(Load(R"({\rtf1 a\endash b\emdash c\bullet})"));
    EXPECT_EQ(BodyLines(), (Lines {"a–b—c•"}));
    TParagraph* par = Body()->PeekFirstPar();
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < par->CharCount(); ++i)
        if (auto* object = dynamic_cast<TWPTextObj*>(par->ObjectAt(i))) {
            EXPECT_EQ(object->Name(), "UNICODEC");
            codes.push_back(object->CParam);
        }
    EXPECT_EQ(codes, (std::vector<int32_t> {2013, 2014, 8226}));
}

TEST_F(RtfTest, CodePagesOfFontsFollowAnsiCodePage)
{
    struct Case {
        std::string header;
        std::string expected;
    };
    // B9 is a-ogonek in 1250 and superscript one in 1252; E6 c-acute in 1250, ae in 1252.
    const Case cases[] = {
        {R"({\fonttbl{\f0\fcharset0 Arial;}})", "ąć"},
        {R"(\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}})", "¹æ"},
        {R"(\ansicpg1252{\fonttbl{\f0 Arial;}})", "¹æ"},
        {R"(\ansicpg1252{\fonttbl{\f0\fcharset238 Arial;}})", "ąć"},
        {R"(\ansicpg1252{\fonttbl{\f0\fcharset204 Arial;}})", "№ж"},
        {R"(\ansicpg1252{\fonttbl{\f0\fcharset2 Symbol;}})", "\u00B9\u00E6"},
        // A code page this platform cannot convert falls back to the document's code page.
        {R"(\ansicpg99999{\fonttbl{\f0\fcharset0 Arial;}})", "ąć"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load("{\\rtf1" + c.header + "\\f0 \\'b9\\'e6}")) << c.header;
        EXPECT_EQ(BodyLines(), (Lines {c.expected})) << c.header;
    }
}

TEST_F(RtfTest, DoubleByteCodePagesPairTheirBytes)
{
    // Shift-JIS: 82 A0 is one character; a lead byte without its trail byte is dropped.
    ASSERT_TRUE(Load(R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 a\'82\'a0b\'82})"));
    const Lines lines = BodyLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a\u3042b");
    // A second byte below 0x80 completes its pair, in a font's name as in the text: 82 6C is
    // "Ｍ", 83 53 "ゴ".
    ASSERT_TRUE(Load(R"({\rtf1\ansicpg1250{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}}\f0 \'83\'53x})"));
    EXPECT_EQ(Runs(), (Lines {"\"ゴx\" CharFont='ＭＳ 明朝' CharCharset=128"}));
}

// --- character formatting ---

TEST_F(RtfTest, CharacterWordsSetTheCharacterAttributes)
{
    struct Case {
        std::string words;
        std::string attrs;
    };
    const Case cases[] = {
        {R"(\b)", "Styles=+bold"},
        {R"(\b\b0)", "Styles=-bold"},
        {R"(\i\ul)", "Styles=+italic,+underline"},
        {R"(\fs23)", "CharFontSize=1150"},
        {R"(\fs0)", ""},
        {R"(\fs2000)", ""},
        {R"(\super\sub)", "Styles=-super,+sub"},
        {R"(\sub\nosupersub)", "Styles=-super,-sub"},
        {R"(\strike\striked)", "Styles=-strike,+dstrike"},
        {R"(\striked\strike0)", "Styles=-strike,-dstrike"},
        {R"(\shad)", "CharEffect=64"},
        {R"(\shad\shad0)", ""},
        {R"(\wpprot)", "Styles=+protected"},
        {R"(\v\caps\scaps)", "Styles=+hidden,+caps,+smallcaps"},
        {R"(\up6)", "CharLevel=6"},
        {R"(\dn4)", "CharLevel=32772"},
        {R"(\expndtw-20)", "CharSpacing=32788"},
        {R"(\b\plain)", ""},
        {R"(\ulnone)", "UnderlineMode=200 Styles=-underline"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load("{\\rtf1 " + c.words + " x}")) << c.words;
        EXPECT_EQ(FirstCharAttrs(), c.attrs) << c.words;
    }
}

TEST_F(RtfTest, GroupsRestoreCharacterAttributesAndColoursMapThroughTheTable)
{
    ASSERT_TRUE(Load(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue0;}a{\b\cf1 b}c\cf2 d\cf9 e\cb1 f})"));
    EXPECT_EQ(Runs(),
              (Lines {"\"a\"", "\"b\" CharColor=#FF0000 Styles=+bold", "\"c\"", "\"d\" CharColor=#000000",
                      "\"e\" CharColor=auto", "\"f\" CharColor=auto CharBGColor=#FF0000"}));
}

TEST_F(RtfTest, CharacterShadingColourIsTheTextsBackground)
{
    // Other word processors write a character's background as its shading pattern colour.
    ASSERT_TRUE(Load(R"({\rtf1{\colortbl;\red255\green0\blue0;\red255\green255\blue0;}a{\cf1\chcbpat2 b}c})"));
    EXPECT_EQ(Runs(), (Lines {"\"a\"", "\"b\" CharColor=#FF0000 CharBGColor=#FFFF00", "\"c\""}));
}

TEST_F(RtfTest, FontTableNamesFontsAndDeffIsTheDefault)
{
    SetFontInstalled([](const std::string& name) { return name == "Tahoma CE"; });
    ASSERT_TRUE(Load(
        R"({\rtf1\deff1{\fonttbl{\f0\fswiss\fcharset238 Arial CE;}{\f1\froman\fcharset238{\*\panose 0}Times New Roman (W1);}{\f2\fcharset238 Tahoma CE;}{\f3\fcharset238 Z\'b3oty\'9c\'e6;}})"
        R"(\f0 a\f1 b\f2 c\f3 d\f7 e\plain f})"));
    // Text in the "deff" font keeps no font of its own: the document's defaults say it.
    EXPECT_EQ(Runs(),
              (Lines {"\"a\" CharFont='Arial' CharCharset=238", "\"b\" CharCharset=238",
                      "\"c\" CharFont='Tahoma CE' CharCharset=238", "\"d\" CharFont='Złotyść' CharCharset=238",
                      "\"e\" CharFont='" + Props().GetFontName(0) + "' CharCharset=0", "\"f\" CharCharset=238"}));
    EXPECT_NE(test::DumpDocumentComplete(doc_).find("Default { CharFont='Times New Roman' CharFontSize=1200 }"),
              std::string::npos);
}

TEST_F(RtfTest, DefaultFontAndSizeGoToTheDocumentAndLeaveTheText)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string defaults;
        Lines runs;
    };
    const std::string fonts = R"({\fonttbl{\f0\fcharset238 Arial;}{\f1\fcharset238 Courier New;}})";
    const std::string styles = R"({\stylesheet{\s1\f1\fs20 Kod;}{\s2\fs24 Zwykły;}})";
    const Case cases[] = {
        {"default font and 12 points leave every run",
         R"({\rtf1\deff0)" + fonts + R"(\f0\fs24 a{\f1 b}\fs30 c})",
         "CharFont='Arial' CharFontSize=1200",
         {"\"a\" CharCharset=238", "\"b\" CharFont='Courier New' CharCharset=238",
          "\"c\" CharCharset=238 CharFontSize=1500"}},
        {"without deff no font is the default",
         R"({\rtf1)" + fonts + R"(\f0 a})",
         "CharFontSize=1200",
         {"\"a\" CharFont='Arial' CharCharset=238"}},
        // Against a style with its own font and size the defaults must be said; a style that
        // says the default size drops it like unstyled text.
        {"styles keep what they set otherwise",
         R"({\rtf1\deff0)" + fonts + styles + R"(\s1\f0\fs24 a\par\s2\f0\fs24 b})",
         "CharFont='Arial' CharFontSize=1200",
         {"\"a\" CharFont='Arial' CharFontSize=1200", "\"b\" CharCharset=238"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.rtf));
        EXPECT_EQ(Runs(), c.runs);
        EXPECT_NE(test::DumpDocumentComplete(doc_).find("Default { " + c.defaults + " }"), std::string::npos)
            << test::DumpDocumentComplete(doc_).substr(0, 400);
    }
    // Pasted text leaves the document's defaults (Arial, 12 points) as they are.
    ASSERT_TRUE(Load(R"({\rtf1\deff1)" + fonts + R"(\f1\fs20 x\f0\fs24 y})", "RTF-clipboardoperation"));
    EXPECT_EQ(Runs(),
              (Lines {"\"x\" CharFont='Courier New' CharCharset=238 CharFontSize=1000",
                      "\"y\" CharFont='Arial' CharCharset=238"}));
    EXPECT_NE(test::DumpDocumentComplete(doc_).find("Default { CharFont='Arial' CharFontSize=1200 }"),
              std::string::npos);
}

// --- paragraph formatting ---

TEST_F(RtfTest, ParagraphWordsSetParagraphAttributes)
{
    struct Case {
        std::string words;
        std::string attrs;
    };
    const Case cases[] = {
        {R"(\qc\li720\ri360\fi-360)", "IndentLeft=720 IndentRight=360 IndentFirst=-360 Alignment=1"},
        {R"(\sb120\sa-5)", "SpaceBefore=120"},
        {R"(\sl360\slmult1)", "LineHeight=150"},
        {R"(\slmult1\sl360)", "LineHeight=150"},
        {R"(\sl-360)", "SpaceBetween=-360"},
        {R"(\sl1000)", ""},
        {R"(\shading50)", "ShadingValue=1"},
        {R"(\shading2500\bgdkhor)", "ShadingValue=25 ShadingType=10"},
        {R"(\keep\keepn)", "ParKeep=1 ParKeepN=1"},
        {R"(\tqr\tldot\tx2880\tx720\tb100)", "Tabs=2880R.1,720L,100B"},
        {R"(\brdrb\brdrs\brdrw15\brsp40)", "PaddingBottom=40 BorderWidthB=15 BorderFlags=8"},
        {R"(\box\brdrdb\brdrw200)", "BorderType=4 BorderWidth=75 BorderFlags=512"},
        {R"(\brdrt\brdrnone)", ""},
        {R"(\qc\pard\ql)", ""},
        {R"(\toc2)", "ParIsOutline=2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load("{\\rtf1 " + c.words + " x}")) << c.words;
        EXPECT_EQ(test::DumpAttrs(*Body()->PeekFirstPar(), Props()), c.attrs) << c.words;
    }
}

TEST_F(RtfTest, ParagraphPropertiesCarryOverUntilPardAndPageBreaksStartParagraphs)
{
    ASSERT_TRUE(Load(R"({\rtf1\pard\qc a\par b\par\pard c\page d\par{\qr e}\par f})"));
    EXPECT_EQ(ParagraphLines(),
              (Lines {"P div Alignment=1", "P div Alignment=1", "P div", "P div pagebreak", "P div", "P div"}));
    EXPECT_EQ(BodyLines(), (Lines {"a", "b", "c", "d", "e", "f"}));
}

// --- style sheet ---

TEST_F(RtfTest, StyleSheetCreatesNamedStylesWithBaseNextAndDefault)
{
    ASSERT_TRUE(
        Load(R"({\rtf1{\stylesheet{\s0\sdefault\fs24 Normal;}{\s1\sbasedon0\snext2\b\fs32\sb240 Nag\'b3\'f3wek 1;})"
             R"({\s2\sbasedon0\snext2\li360 Tre\u347?\u263? tekstu;}{\*\cs10\i Wyr\'f3\'bfnienie;}{\*\ts11 Table;}})"
             R"(\pard\s1\b\fs32\sb240 Tytu\'b3\par\pard\s2\li360 Tekst {\cs10\i mocny}\par})"));
    EXPECT_EQ(
        test::DumpStyles(Props()),
        "Style \"Normal\" default CharFontSize=1200\n"
        "Style \"Nagłówek 1\" base=\"Normal\" next=\"Treść tekstu\" CharFontSize=1600 SpaceBefore=240 Styles=+bold\n"
        "Style \"Treść tekstu\" base=\"Normal\" next=\"Treść tekstu\" IndentLeft=360\n"
        "Style \"Wyróżnienie\" Styles=+italic\n");
    // Paragraphs keep only what their style does not say.
    EXPECT_EQ(ParagraphLines(), (Lines {"P div style=\"Nagłówek 1\"", "P div style=\"Treść tekstu\""}));
    EXPECT_EQ(BodyLines(), (Lines {"Tytuł", "Tekst mocny"}));
}

TEST_F(RtfTest, ReaderOptionsLeaveOutWhatTheyName)
{
    const std::string rtf =
        R"({\rtf1{\fonttbl{\f1\fcharset238 Arial;}}{\stylesheet{\s1\b Mocny;}{\s2 Nieu\'bfywany;}{\*\cs3\i Ch;}})"
        R"(\s1\f1\fs30\b0{\cs3 x}\ul y})";
    struct Case {
        const char* format;
        std::string styles;
        std::string runs;
    };
    const Case cases[] = {
        {"RTF", "Mocny,Nieużywany,Ch,",
         "CharFont CharCharset CharFontSize CharStyleSheet Styles|CharFont CharCharset CharFontSize Styles|"},
        {"RTF-nostyles", "", "CharFont CharCharset CharFontSize Styles|CharFont CharCharset CharFontSize Styles|"},
        {"RTF-onlyusedstyles", "Mocny,Ch,",
         "CharFont CharCharset CharFontSize CharStyleSheet Styles|CharFont CharCharset CharFontSize Styles|"},
        {"RTF-nocharstyles", "Mocny,Nieużywany,Ch,",
         "CharFont CharCharset CharFontSize Styles|CharFont CharCharset CharFontSize Styles|"},
        {"RTF-ignorefonts-ignorefontsize", "Mocny,Nieużywany,Ch,", "CharStyleSheet Styles|Styles|"},
        {"RTF-ignorefontstyles", "Mocny,Nieużywany,Ch,",
         "CharFont CharCharset CharFontSize CharStyleSheet|CharFont CharCharset CharFontSize|"},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        TMemoryStream stream;
        stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = c.format;
        ASSERT_TRUE(doc.LoadFromStream(request)) << c.format;
        std::string styles;
        for (int32_t i = 0; i < doc.Props()->ParStyles().Count(); ++i)
            styles += doc.Props()->ParStyles().GetItem(i)->Name() + ",";
        EXPECT_EQ(styles, c.styles) << c.format;
        // Which character attributes each run carries.
        std::string runs;
        TParagraph* par = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0)->PeekFirstPar();
        for (int32_t i = 0; i < par->CharCount(); ++i) {
            std::string names;
            for (const std::string& item : {std::string(test::DumpCharAttrs(*doc.Props(), par->CharAttrAt(i)))}) {
                std::string word;
                for (size_t at = 0; at <= item.size(); ++at) {
                    if (at == item.size() || item[at] == ' ') {
                        if (!word.empty()) names += (names.empty() ? "" : " ") + word.substr(0, word.find('='));
                        word.clear();
                    } else {
                        word += item[at];
                    }
                }
            }
            runs += names + "|";
        }
        EXPECT_EQ(runs, c.runs) << c.format;
    }
}

// Text pasted into a document that has a style of the same name: the style is replaced, or kept
// with "-dontoverwritestyles"; either way the pasted paragraphs drop what their own style sheet
// entry said, and keep what it did not. Many entries (the later ones replacing earlier styles of
// the same name) take the last entry's attributes.
TEST_F(RtfTest, PastedStyleSheetReplacesOrKeepsStylesOfTheSameName)
{
    struct Case {
        const char* format;
        const char* styles;
        const char* paragraph;
    };
    const Case cases[] = {
        {"RTF", "Style \"A\" IndentLeft=500 SpaceAfter=60\n", "div style=\"A\" IndentRight=7"},
        {"RTF-dontoverwritestyles", "Style \"A\" IndentLeft=100\n", "div style=\"A\" IndentRight=7"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(R"({\rtf1{\stylesheet{\s1\li100 A;}}\pard\s1 a\par})"));
        std::string pasted = R"({\rtf1{\stylesheet)";
        for (int i = 0; i < 50; ++i) pasted += R"({\s)" + std::to_string(i + 1) + R"(\li500\sa60 A;})";
        pasted += R"(}\pard\s50\li500\sa60\ri7 x\par})";
        TMemoryStream stream;
        stream.WriteBuffer(pasted.data(), int64_t(pasted.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = c.format;
        request.Insert = true;
        request.InsertPoint = {Body()->PeekFirstPar(), 1};
        request.InsertAsParagraph = true;
        ASSERT_TRUE(doc_.LoadFromStream(request)) << c.format;
        EXPECT_EQ(test::DumpStyles(Props()), c.styles) << c.format;
        bool found = false;
        for (const std::string& line : ParagraphLines())
            if (line.find("IndentRight") != std::string::npos) {
                EXPECT_EQ(line, std::string("P ") + c.paragraph) << c.format;
                found = true;
            }
        EXPECT_TRUE(found) << c.format;
    }
}

TEST_F(RtfTest, StyleSheetEntryWithoutNameGivesAStyleWithAnEmptyName)
{
    ASSERT_TRUE(Load(R"({\rtf1{\stylesheet{\s5\qc;}}\s5 x})"));
    EXPECT_EQ(test::DumpStyles(Props()), "Style \"\" Alignment=1\n");
    EXPECT_EQ(ParagraphLines(), (Lines {"P div style=\"\""}));
}

TEST_F(RtfTest, StyleNumbersFarApartAndInARunFindTheirEntries)
{
    // A far number first, then a long run that grows past it, a negative number and a number
    // given twice: the first entry with a number keeps it.
    std::string rtf = R"({\rtf1{\stylesheet{\s3000\qc Daleki;}{\s-7\qr Ujemny;})";
    for (int i = 0; i < 3000; ++i) rtf += "{\\s" + std::to_string(i) + " S" + std::to_string(i) + ";}";
    rtf += R"({\s5\qj Drugi;}})";
    rtf += R"(\pard\s3000 a\par\pard\s-7 b\par\pard\s5 c\par\pard\s2999 d\par\pard\s1024 e\par})";
    ASSERT_TRUE(Load(rtf));
    EXPECT_EQ(Props().ParStyles().Count(), 3003);
    EXPECT_EQ(ParagraphLines(),
              (Lines {"P div style=\"Daleki\"", "P div style=\"Ujemny\"", "P div style=\"S5\"", "P div style=\"S2999\"",
                      "P div style=\"S1024\""}));
    Props().ParStyles().Check();
}

TEST_F(RtfTest, StyleNumbersThatGrowFastCostNoLargeTable)
{
    // Each number about three times the one before, each just near enough to the last to
    // look like the next of a run: a table that grew to each would need gigabytes long before
    // the numbers end.
    std::string rtf = R"({\rtf1{\stylesheet)";
    std::vector<int64_t> numbers {0};
    for (int64_t next = 1025; next < 2000000000; next = 2 * (next + 1 + next / 2) + 1023) numbers.push_back(next);
    for (int64_t n : numbers) rtf += "{\\s" + std::to_string(n) + " N" + std::to_string(n) + ";}";
    rtf += "}";
    for (size_t i = numbers.size() - 3; i < numbers.size(); ++i)
        rtf += "\\pard\\s" + std::to_string(numbers[i]) + " x\\par";
    rtf += "}";
    ASSERT_TRUE(Load(rtf));
    Lines expected;
    for (size_t i = numbers.size() - 3; i < numbers.size(); ++i)
        expected.push_back("P div style=\"N" + std::to_string(numbers[i]) + "\"");
    EXPECT_EQ(ParagraphLines(), expected);
}

// --- lists ---

TEST_F(RtfTest, ListTablesBecomeNumberingStyles)
{
    ASSERT_TRUE(Load(
        R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720})"
        R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01);}\fi-360\li1440}\listid7}{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}\f1}\listid8}})"
        R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\ls2}})"
        R"(\pard\ls1\ilvl0 one\par\pard\ls1\ilvl1 two\par\pard\ls2 dot\par\pard\ls3 none\par})"));
    EXPECT_EQ(BodyLines(), (Lines {"one", "two", "dot", "none"}));
    const Lines pars = ParagraphLines();
    ASSERT_EQ(pars.size(), 4u);
    EXPECT_EQ(pars[0],
              "P div NumberStyle={group level=1 IndentLeft=720 IndentFirst=-360 NumberLevel=1 NumberMode=1 "
              "NumberTEXT=\"\\x01.\"} NumberLevel=1");
    // The file's placeholder \'00 is the first level: the number stands before the dot.
    TParagraph* one = Body()->PeekFirstPar();
    one->SetNumberValue(3);
    TWPTextStyle* numbering = nullptr;
    std::u16string number;
    one->GetNumberText(numbering, true, number);
    EXPECT_EQ(number, u"3.");
    EXPECT_NE(pars[1].find("NumberLevel=2"), std::string::npos) << pars[1];
    EXPECT_NE(pars[2].find("NumberMode=24 NumberTEXT=\"•\""), std::string::npos) << pars[2];
    EXPECT_EQ(pars[3], "P div");  // an override the table does not hold
}

TEST_F(RtfTest, ALevelTextWithoutANumberSlotLabelsWithItsTextAlone)
{
    // Levels whose text holds no number slot, with a number format all the same: the label is
    // the level text as it stands, at any count. A slot after the text still numbers.
    ASSERT_TRUE(Load(
        R"({\rtf1{\*\listtable{\list\listsimple{\listlevel\levelnfc0\levelstartat1{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid1})"
        R"({\list\listsimple{\listlevel\levelnfc4\levelstartat1{\leveltext\'04Nr \'00;}{\levelnumbers\'04;}}\listid2})"
        R"({\list\listsimple{\listlevel\levelnfc0\levelstartat1{\leveltext\'00;}{\levelnumbers;}}\listid3}})"
        R"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}{\listoverride\listid3\ls3}})"
        R"(\pard\ls1 a\par\pard\ls1 b\par\pard\ls2 c\par\pard\ls3 d\par})"));
    const std::vector<std::u16string> expected = {u"\u2022", u"\u2022", u"Nr c", u""};
    size_t i = 0;
    for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree(), ++i) {
        ASSERT_LT(i, expected.size());
        p->SetNumberValue(int32_t(i + 1));
        TWPTextStyle* numbering = nullptr;
        std::u16string label;
        p->GetNumberText(numbering, false, label);
        EXPECT_NE(numbering, nullptr) << i;
        EXPECT_EQ(Utf16ToUtf8(label), Utf16ToUtf8(expected[i])) << i;
    }
    EXPECT_EQ(i, expected.size());
}

TEST_F(RtfTest, AnOldStyleGroupKeepsItsFormOnlyBeforeAListMadeFromOne)
{
    // A list whose level says it was made from an old-style group, referenced right after the
    // paragraph's own group: the group's numbering stays, and no list numbering is made. Any
    // other list reference after a group is the paragraph's list, as before.
    const std::string pn = R"({\*\pn\pnlvlbody\pndec\pnstart1\pnhang\pnindent360{\pntxtb }{\pntxta :}})";
    const std::string table =
        R"({\*\listtable{\list\listsimple{\listlevel\levelnfc0\levelstartat1\levelold1{\leveltext\'02\'00:;}}\listid1})"
        R"({\list\listsimple{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00:;}}\listid2}})"
        R"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}})";
    const std::string oldStyle = "NumberStyle={NumberMode=1 NumberTEXTA=\":\" NumberINDENT=360}";
    const struct {
        const char* what;
        std::string text;
        bool oldKept;
        int32_t numberings;  // numbering styles the document holds after reading
    } cases[] = {
        {"group, then its twin", R"(\pard)" + pn + R"(\ls1 a\par})", true, 1},
        {"group, then another list", R"(\pard)" + pn + R"(\ls2 a\par})", false, 2},
        {"a twin without a group", R"(\pard\ls1 a\par})", false, 1},
        {"the twin in the next paragraph", R"(\pard)" + pn + R"(a\par\ls1 b\par})", false, 2},
    };
    for (const auto& c : cases) {
        TWPRTFDataCollection doc;
        ASSERT_TRUE(test::LoadBytes(doc, R"({\rtf1)" + table + c.text, "RTF")) << c.what;
        TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(body, nullptr) << c.what;
        TParagraph* last = body->PeekFirstPar();
        while (last->NextInTree() != nullptr) last = last->NextInTree();
        const std::string dump = test::DumpParagraphByName(*last);
        EXPECT_EQ(dump.find(oldStyle) != std::string::npos, c.oldKept) << c.what << "\n" << dump;
        EXPECT_EQ(doc.Props()->NumberStyles().Count() - Props().NumberStyles().Count(), c.numberings) << c.what;
    }
}

TEST(RtfReaderStartupTest, TheGlobalEnvironmentChoosesTheReaderByContentWithTheFontLookup)
{
    WPEngineStartup();
    WPTextFormatsStartup();
    std::vector<std::string> asked;
    WPRTFReaderStartup([&asked](const std::string& name) {
        asked.push_back(name);
        return true;
    });
    WPRTFReaderStartup([&asked](const std::string& name) {
        asked.push_back(name);
        return true;
    });
    const auto& readers = GlobalEnvironment()->ReaderClasses();
    EXPECT_EQ(std::count(readers.begin(), readers.end(), &RTFReaderClass()), 1);
    TWPRTFDataCollection doc;
    TMemoryStream stream;
    const std::string rtf = R"({\rtf1{\fonttbl{\f0\fcharset238 Arial CE;}}\f0 Zak\'b3ad})";
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.ExtensionHint = ".txt";  // the content decides
    ASSERT_TRUE(doc.LoadFromStream(request));
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Utf16ToUtf8(body->PeekFirstPar()->Text()), "Zakład");
    EXPECT_EQ(asked, (std::vector<std::string> {"Arial CE"}));
    // The lookup said the full name is installed, so the " CE" name stays.
    EXPECT_EQ(test::DumpCharAttrs(*doc.Props(), body->PeekFirstPar()->CharAttrAt(0)),
              "CharFont='Arial CE' CharCharset=238");
    TWPRTFReader::SetDefaultFontInstalledTest(nullptr);
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// --- the engine's own paragraph words ---

TEST_F(RtfTest, KeepWithNextCarriedIntoAGroupEndsWithIt)
{
    // "keepn" read on a paragraph stays; a paragraph that only carried it into a group
    // (here "b", before the group of "c") loses it when the group ends.
    ASSERT_TRUE(Load(R"({\rtf1\pard\keepn a\par\pard b\par\keepn{\i c}\par\pard d\par})"));
    EXPECT_EQ(ParagraphLines(), (Lines {"P div ParKeepN=1", "P div", "P div ParKeepN=1", "P div"}));
    ASSERT_TRUE(Load(R"({\rtf1\pard\keepn a\par\pard\keepn b{\i c}\par\pard d\par})"));
    EXPECT_EQ(ParagraphLines(), (Lines {"P div ParKeepN=1", "P div ParKeepN=1", "P div"}));
}

TEST_F(RtfTest, KeepWithNextFollowsTheVersionOfTheEngineThatWroteTheFile)
{
    // Files of the engine before 5.11 are read without keep-with-next, as it laid them out; the
    // version's decimals count.
    struct {
        const char* Generator;
        const char* First;
    } cases[] = {{"VOZadez_5.20", "P div ParKeepN=1"}, {"VOZadez_5.11", "P div ParKeepN=1"},
                 {"VOZadez_5.10", "P div"}, {"Inny edytor 1.0", "P div ParKeepN=1"}};
    for (const auto& c : cases) {
        const std::string rtf = std::string(R"({\rtf1{\info{\*\generator )") + c.Generator +
                                R"(;}}\pard\keepn a\par\pard b\par})";
        ASSERT_TRUE(Load(rtf));
        EXPECT_EQ(ParagraphLines(), (Lines {c.First, "P div"})) << c.Generator;
    }
}

TEST_F(RtfTest, ReportBandsBecomeBandParagraphsAndGroupsHoldTheirBands)
{
    ASSERT_TRUE(
        Load(R"({\rtf1\pard before\par{\*\wpmergepar{0;Klienci}}\wpmergestart\pard Grupa\par)"
             R"({\*\wpmergepar{3;Nag\'b3\'f3wek}}\wpmergestart\pard Kopf\par)"
             R"({\*\wpmergepar{1;dane}}\wpmergestart\pard Dane\par{\*\wpmergepar{0;Klienci}}\wpmergeend\pard\par)"
             R"(\pard after\par})"));
    // The band text stays on its paragraph; the group end mark is gone.
    EXPECT_EQ(test::DumpBlock(*Body(), Props()),
              "div:before\n"
              "REP_GROUP 133=\"0;Klienci\":Grupa\n"
              "  REP_HEADER 133=\"3;Nagłówek\":Kopf\n"
              "  REP_DATA 133=\"1;dane\":Dane\n"
              "div:after\n");
}

TEST_F(RtfTest, NestedGroupBandsNestAndAnUnopenedEndIsDropped)
{
    ASSERT_TRUE(
        Load(R"({\rtf1{\*\wpmergepar{0;a}}\wpmergestart\pard A\par{\*\wpmergepar{0;b}}\wpmergestart\pard B\par)"
             R"(\pard x\par\wpmergeend\pard\par\pard y\par\wpmergeend\pard\par\wpmergeend\pard\par\pard z\par})"));
    EXPECT_EQ(test::DumpBlock(*Body(), Props()),
              "REP_GROUP 133=\"0;a\":A\n"
              "  REP_GROUP 133=\"0;b\":B\n"
              "    div:x\n"
              "  div:y\n"
              "div:z\n");
}

TEST_F(RtfTest, HiddenParagraphsAndStyleFlags)
{
    ASSERT_TRUE(Load(R"({\rtf1{\stylesheet{\s1\additive\shidden1\autoupd1 Ukryty;}{\s2\additive1\shidden0 Dodany;}})"
                     R"(\pard\wpparhide a\par\pard b\par\pard\wpparhide1 c\par})"));
    auto flags = [&](const std::string& name) {
        TWPRTFStyleElement* style = Props().ParStyles().FindStyleByName(name);
        int32_t value = -1;
        return style != nullptr && style->TextStyle().GetOwnAttr(WPAT::StyleFlags, value) ? value : -1;
    };
    // The words alone count 0 and do nothing.
    EXPECT_EQ(flags("Ukryty"), 64 + 32);
    EXPECT_EQ(flags("Dodany"), 512);
    std::vector<bool> hidden;
    for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) hidden.push_back(p->HasOwnState(9));
    EXPECT_EQ(hidden, (std::vector<bool> {true, false, true}));
}

TEST_F(RtfTest, ListOverrideWithoutLevelHasNoLevelAndAnEarlierLevelStays)
{
    const std::string lists =
        R"({\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}}{\listlevel\levelnfc4{\leveltext\'02\'01.;}}\listid5}})"
        R"({\*\listoverridetable{\listoverride\listid5\listoverridecount3\ls1}})";
    // The override's level count is no level either.
    ASSERT_TRUE(
        Load("{\\rtf1" + lists + R"(\pard\ls1 a\par\pard\ilvl1\ls1 b\par\pard\ls1\ilvl1 c\par\pard\ls1\ilvl0 d\par})"));
    std::vector<int32_t> levels;
    std::vector<bool> numbered;
    for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        levels.push_back(p->GetAttrDef(WPAT::NumberLevel, 0));
        numbered.push_back(p->HasOwnAttr(WPAT::NumberStyle));
    }
    EXPECT_EQ(levels, (std::vector<int32_t> {0, 2, 2, 1}));
    EXPECT_EQ(numbered, (std::vector<bool> {true, true, true, true}));
}

TEST_F(RtfTest, RtfInAnyLetterCaseIsRecognised)
{
    ASSERT_TRUE(Load(R"({\RTF1\ansi \B a\b0\PAR b})"));
    EXPECT_EQ(BodyLines(), (Lines {"a", "b"}));
    ASSERT_TRUE(Load(R"({\Rtf1 x})"));
    EXPECT_EQ(BodyLines(), (Lines {"x"}));
}

}  // namespace
}  // namespace ov
