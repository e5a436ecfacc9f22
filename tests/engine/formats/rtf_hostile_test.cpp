// Damaged and hostile RTF: every input ends in a document or a clear error, with bounded work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/exception.h"
#include "rtf_test_support.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

class RtfHostileTest : public test::RtfTest {
protected:
    // Loads; a failure must carry a message. True when a document resulted.
    bool LoadSafely(const std::string& bytes)
    {
        try {
            return Load(bytes);
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()), "");
            return false;
        }
    }
};

// A document that uses every part of the reader.
const std::string kRich =
    R"({\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\froman\fcharset238 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}})"
    R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
    R"({\stylesheet{\s0\sdefault\f0\fs24 Normal;}{\s1\sbasedon0\snext0\b\fs32 Nag\'b3\'f3wek 1;}{\*\cs10\i Wyr\'f3\'bfnienie;}})"
    R"({\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}\li720\fi-360}{\listlevel\levelnfc4{\leveltext\'02\'01);}\li1440}\listid1}})"
    R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
    R"({\info{\title Tytu\'b3}}\pard\s1 Za\'bf\'f3\'b3\'e6 g\'ea\'9cl\'b9 ja\'9f\'f1\par)"
    R"(\pard\ls1\ilvl0\qj\li720\tx1440\tqr\tldot\tx5000 {\b pogrubione} {\cf1\i kursywa}\tab \u8364?\par)"
    R"(\pard\ls1\ilvl1\box\brdrs\brdrw10 {\upr{x}{\*\ud{\u379?}}}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}\par)"
    R"({\*\bkmkstart a}{\pict\pngblip\bin4 {}\\}\page koniec\par})";

TEST_F(RtfHostileTest, RichDocumentCutAnywhereStillLoads)
{
    ASSERT_TRUE(LoadSafely(kRich));
    // The link's and the bookmark's marks are objects (U+FFFC); the bookmark before the page
    // break keeps a paragraph of its own.
    EXPECT_EQ(BodyLines(),
              (Lines {"Zażółć gęślą jaźń", "pogrubione kursywa\t€", "Ż\uFFFClink\uFFFC", "\uFFFC", "koniec"}));
    for (size_t cut = 0; cut < kRich.size(); cut += 3) LoadSafely(kRich.substr(0, cut));
}

TEST_F(RtfHostileTest, DeepNestingIsCountedNotStacked)
{
    std::string deep = "{\\rtf1 a";
    deep.append(1000000, '{');
    deep += "x\\b y\\bin3 }}}";
    deep.append(1000000, '}');
    deep += "b}";
    ASSERT_TRUE(LoadSafely(deep));
    // Groups nested past the limit are read as the deepest one; the braces still pair.
    EXPECT_EQ(Runs(), (Lines {"\"ax\"", "\"y\" Styles=+bold", "\"b\""}));

    ASSERT_TRUE(LoadSafely("{\\rtf1 a" + std::string(1000000, '{')));
    EXPECT_EQ(BodyLines(), (Lines {"a"}));
    ASSERT_TRUE(LoadSafely("{\\rtf1 a" + std::string(1000000, '}') + "b"));
    EXPECT_EQ(BodyLines(), (Lines {"ab"}));
}

TEST_F(RtfHostileTest, TextOfGroupsPastTheLimitIsKept)
{
    // levels groups "{\b " around inner, then text after them.
    const auto nested = [](int levels, const std::string& inner) {
        std::string rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < levels; ++i) rtf += "{\\b ";
        rtf += inner;
        rtf.append(size_t(levels), '}');
        return rtf + " koniec}";
    };
    struct Case {
        int levels;
        std::string inner;
        Lines runs;
    };
    const Case cases[] = {
        {200, "slowo", {"\"slowo\" Styles=+bold", "\" koniec\""}},
        {1000, "slowo", {"\"slowo\" Styles=+bold", "\" koniec\""}},
        // Past the limit the groups are one: what one sets lasts until the last of them closes.
        {5000, "{\\i s}{\\ul\\b0 l}owo",
         {"\"s\" Styles=+bold,+italic", "\"lowo\" Styles=-bold,+italic,+underline", "\" koniec\""}},
        // A destination past the limit is skipped, and only it; a field shows its result, "upr"
        // its plain text.
        {5000,
         "a{\\*\\ukryte {x}y}b{\\*\\bkmkstart z}c{\\field{\\*\\fldinst HYPERLINK \"q\"}{\\fldrslt d}}e"
         "{\\upr{f}{\\*\\ud{\\u379?}}}g",
         {"\"abcdefg\" Styles=+bold", "\" koniec\""}},
        {5000, "a\\par b", {"\"a\" Styles=+bold", "\"b\" Styles=+bold", "\" koniec\""}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadSafely(nested(c.levels, c.inner))) << c.levels << " " << c.inner;
        EXPECT_EQ(Runs(), c.runs) << c.levels << " " << c.inner;
    }
}

TEST_F(RtfHostileTest, HugeNumbersAndIndexesAreBounded)
{
    struct Case {
        std::string rtf;
        Lines lines;
    };
    const Case cases[] = {
        {R"({\rtf1 a\bin999999999 xyz)", {"a"}},
        {R"({\rtf1 a\bin-999999999 b})", {"ab"}},
        {"{\\rtf1 a\\" + std::string(100, 'q') + " b}", {"a" + std::string(39, 'q') + " b"}},
        {R"({\rtf1\fs123456789012 a\li999999999999 b\cf99999 c\f99999 d\cb-5 e\ls99 f\ilvl20 g\s999 h\cs77 i})",
         {"abcdefghi"}},
        {R"({\rtf1\u99999999999 a\uc-5\u65 b\uc999999999\u66 cde})", {"\uC9FFAbB"}},
        {R"({\rtf1{\*\listtable{\list{\listlevel{\leveltext}}{\listlevel{\leveltext;}}\listid1}}{\*\listoverridetable{\listoverride\listid1\ls1}}\ls1 a})",
         {"a"}},
        {R"({\rtf1{\fonttbl{\f99999 Big;}{\f-1 Neg;}{\f1)" + std::string(400, 'n') + R"(;}}\f1 a})", {"a"}},
        {R"({\rtf1{\colortbl;\red999\green-5\blue300;}\cf1 a})", {"a"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadSafely(c.rtf)) << c.rtf.substr(0, 80);
        EXPECT_EQ(BodyLines(), c.lines) << c.rtf.substr(0, 80);
    }
    // The clamped values that reach the model.
    ASSERT_TRUE(LoadSafely(R"({\rtf1\li999999999 a})"));
    int32_t indent = 0;
    ASSERT_TRUE(Body()->PeekFirstPar()->GetOwnAttr(WPAT::IndentLeft, indent));
    EXPECT_EQ(indent, kAttrValueMax);
}

TEST_F(RtfHostileTest, ManyStylesOverridesAndTabStopsStayLinear)
{
    std::string rtf = "{\\rtf1{\\stylesheet";
    for (int i = 0; i < 100000; ++i)
        rtf += "{\\s" + std::to_string(i) + "\\fs" + std::to_string(20 + i % 10) + " S" + std::to_string(i) + ";}";
    rtf += "}{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01\\'00;}}\\listid1}}{\\*\\listoverridetable";
    for (int i = 1; i <= 100000; ++i) rtf += "{\\listoverride\\listid1\\ls" + std::to_string(i) + "}";
    rtf += "}\\pard\\s99999\\ls100000";
    for (int i = 0; i < 100000; ++i) rtf += "\\tx" + std::to_string(i * 3);
    rtf += " a}";
    ASSERT_TRUE(LoadSafely(rtf));
    TParagraph* par = Body()->PeekFirstPar();
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(par->TabCount(), TWPRTFReader::kMaxTabStops);
    EXPECT_EQ(Props().ParStyles().Count(), 100000);
    std::string name;
    Props().ParStyles().GetStyleName(par->StyleNumber(), name);
    EXPECT_EQ(name, "S99999");
    int32_t numberStyle = 0;
    EXPECT_TRUE(par->GetOwnAttr(WPAT::NumberStyle, numberStyle));
}

// Tables, fields, bookmarks, footnotes, pictures, sections, headers and information.
const std::string kStructured =
    R"({\rtf1\ansi{\info{\title T}{\*\userprops{\propname P}\proptype3{\staticval 1}}}\paperw11906\paperh16838)"
    R"({\header\pard H {\field{\*\fldinst PAGE}{\fldrslt 1}}\par}{\footerf F\par})"
    R"(\trowd\trgaph70\clbrdrt\brdrs\clcbpat1\cellx2000\clvmrg\cellx4000\pard\intbl a\cell)"
    R"(\pard\intbl\itap2 b\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow}\pard\intbl\itap1\cell\row)"
    R"(\pard {\*\bkmkstart m}{\field{\*\fldinst HYPERLINK \\l "m"}{\fldrslt link}}{\*\bkmkend m})"
    R"(x{\super\chftn}{\*\footnote\chftn note}{\pict\pngblip\picw1\pich1 89504e47}\sect\sbknone\lndscpsxn)"
    R"({\header S}\pard y{\shp{\*\shpinst\shpleft1\shpright2{\sp{\sv{\pict\jpegblip\bin3 abc}}}}}\par})";

TEST_F(RtfHostileTest, StructuredDocumentCutAnywhereStillLoads)
{
    ASSERT_TRUE(LoadSafely(kStructured));
    for (size_t cut = 0; cut < kStructured.size(); cut += 2) LoadSafely(kStructured.substr(0, cut));
}

TEST_F(RtfHostileTest, ManySectionsAndUnclosedObjectsStayLinear)
{
    // 10,000 sections, each with a header of its own: found by ID, never by walking.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 10000; ++i) rtf += "\\sect{\\header h}x";
    ASSERT_TRUE(LoadSafely(rtf + "}"));
    EXPECT_EQ(doc_.SectionPropertyCount(), 10000);
    // Object tags that never close, closes without an open, fields and bookmarks left open.
    rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) rtf += "\\wpfopen" + std::to_string(i) + "\\wpfclose7{\\*\\bkmkstart b}";
    for (int i = 0; i < 300; ++i) rtf += "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y";
    // A document, or the model's clear error for more objects than a paragraph holds.
    LoadSafely(rtf);
    // Described objects opened by tags that never close, and closes of tags never opened.
    rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) {
        rtf += "{\\field{\\wpfopen" + std::to_string(i % 7) + "\\*\\fldinst{VOZADEZOBJ Type:5;}}}";
        rtf += "{\\field{\\wpfclose" + std::to_string(i + 7) + "\\*\\fldinst{VOZADEZOBJ}}}";
        if (i % 1000 == 999) rtf += "\\par ";
    }
    ASSERT_TRUE(LoadSafely(rtf + "}"));
    EXPECT_EQ(Body()->PeekFirstPar()->CharCount(), 1000);
}

TEST_F(RtfHostileTest, ManyNestedGroupBandsStayLinearAndBounded)
{
    // 20,000 group bands opened, then as many ends and more: each paragraph moves once, the
    // nesting stops at a bounded depth.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i) rtf += "{\\*\\wpmergepar{0;g}}\\wpmergestart\\pard g\\par";
    for (int i = 0; i < 20010; ++i) rtf += "\\wpmergeend\\pard\\par";
    ASSERT_TRUE(LoadSafely(rtf + "\\pard end}"));
    int32_t depth = 0;
    TParagraph* p = Body()->PeekFirstPar();
    for (; p != nullptr && p->FirstChild() != nullptr; p = p->FirstChild()) ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_EQ(Utf16ToUtf8(Body()->GetLastPar()->Text()), "end");
}

TEST(RtfReadFailureTest, AFailureInsideTheTextLeavesTheDocumentAsItWasWithANote)
{
    // An attribute cache that holds only a few looks fails on the tenth one.
    TWPRTFProps props(8);
    TWPRTFDataCollection doc(&props);
    TVOZadezBasicEnviroment env;
    RegisterRTFReader(env);
    TWPFormatFilters filters(&env);
    SetFormatFilters(&filters);
    std::vector<std::string> notes;
    doc.OnProgress = [&notes](int32_t value, const std::string& text) {
        if (value == TWPRTFReader::kRepairNote) notes.push_back(text);
    };
    auto load = [&doc](const std::string& rtf) {
        TMemoryStream stream;
        stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        return doc.LoadFromStream(request);
    };
    ASSERT_TRUE(load(R"({\rtf1 first})"));
    std::string rtf = R"({\rtf1 )";
    for (int i = 1; i <= 20; ++i) rtf += "{\\fs" + std::to_string(i * 2) + " x}";
    EXPECT_THROW(load(rtf + "}"), EWPAttrCacheFull);
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Utf16ToUtf8(body->PeekFirstPar()->Text()), "first");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("RTF Read error at position ", 0), 0u) << notes[0];
    SetFormatFilters(nullptr);
}

}  // namespace
}  // namespace ov
