// RTF fields, hyperlinks, bookmarks and footnotes: the text objects they become.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/string_list.h"
#include "rtf_test_support.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

class RtfFieldsTest : public test::RtfTest {
protected:
    // The body's text with each object as <Kind name|source|params> (closing: </Kind ...>),
    // one line per paragraph that holds text.
    Lines Objects(const std::string& rtf)
    {
        EXPECT_TRUE(Load(rtf));
        Lines lines;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            if (p->HasChildren()) continue;
            std::string line;
            for (int32_t i = 0; i < p->CharCount(); ++i) {
                const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i));
                if (o == nullptr) {
                    line += Utf16ToUtf8(p->Text().substr(size_t(i), 1));
                    continue;
                }
                const bool closing = (o->Mode & wpobjmode::ClosingTag) != 0;
                line += std::string(closing ? "</" : "<") + TextObjTypeName(o->ObjType) + " " + o->Name() + "|" +
                    o->Source() + "|" + o->Params() + ">";
            }
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<const TWPTextObj*> AllObjects()
    {
        std::vector<const TWPTextObj*> objects;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            for (int32_t i = 0; i < p->CharCount(); ++i)
                if (const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i))) objects.push_back(o);
        return objects;
    }
};

TEST_F(RtfFieldsTest, FieldsBecomeObjects)
{
    struct Case {
        const char* rtf;
        Lines expected;
    };
    const Case cases[] = {
        // The shown page number is kept in the object, not inserted.
        {R"({\rtf1 Page {\field{\*\fldinst PAGE}{\fldrslt 3}}.})", {"Page <TextField PAGE||3>."}},
        {R"({\rtf1 {\field{\*\fldinst  NUMPAGES \\* ARABIC }{\fldrslt 12}}})", {"<TextField NUMPAGES|\\* ARABIC |12>"}},
        {R"({\rtf1 {\field{\*\fldinst PAGEREF "Mark" \\h}{\fldrslt 7}}})", {"<Reference Mark|7|>"}},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.pl/\u322?" }{\fldrslt link}}!})",
         {"<Hyperlink HYPERLINK|http://x.pl/ł|>link</Hyperlink |http://x.pl/ł|>!"}},
        {R"({\rtf1 {\field{\*\fldinst TOC \\o "1-3" \\h}{\fldrslt A\par B}}})",
         {"<MergeField __TOC__|\\o \"1-3\" \\h|>A", "B</MergeField __TOC__|\\o \"1-3\"|>"}},
        {R"({\rtf1 {\field{\*\fldinst MERGEFIELD Name \\* MERGEFORMAT}{\fldrslt Jan}}})",
         {"<MergeField Name|\\* MERGEFORMAT|>Jan</MergeField |\\* MERGEFORMAT|>"}},
        {R"({\rtf1 {\field{\*\fldinst AUTHOR}{\fldrslt Ewa}}})", {"<TextField AUTHOR||Ewa>"}},
        {R"({\rtf1 {\field{\*\fldinst FORMCHECKBOX}}})", {"<TextField FORMCHECKBOX|à|>"}},
        // Nothing from an empty instruction, an instruction outside a field or a field name
        // that needs a result without one; a result outside a field is text.
        {R"({\rtf1 a{\field{\*\fldinst }{\fldrslt }}b{\*\fldinst PAGE}c{\fldrslt d}{\field{\*\fldinst AUTHOR}}})",
         {"abcd"}},
        {R"({\rtf1 \chdate \chtime \chpgn})", {"<TextField DATE||><TextField TIME||><TextField PAGE||>"}},
        // A double quote cannot stand inside a quoted argument: "%22" there is one; outside
        // quotes it stays as written.
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.pl/a b%22c%22"}{\fldrslt l}}})",
         {"<Hyperlink HYPERLINK|http://x.pl/a b\"c\"|>l</Hyperlink |http://x.pl/a b\"c\"|>"}},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK http://x.pl/a%22b}{\fldrslt l}}})",
         {"<Hyperlink HYPERLINK|http://x.pl/a%22b|>l</Hyperlink |http://x.pl/a%22b|>"}},
        {R"({\rtf1 {\field{\*\fldinst MERGEFIELD "Imi\u281? %22x%22" \\* MERGEFORMAT}{\fldrslt J}}})",
         {"<MergeField Imię \"x\"|\\* MERGEFORMAT|>J</MergeField |\\* MERGEFORMAT|>"}},
        // The name ends where the address or a switch follows without a blank; a line break
        // in an instruction is a blank. Arguments keep their case; a symbol keeps its result.
        {R"({\rtf1 {\field{\*\fldinst{HYPERLINK"http://x.org/Ab"}}{\fldrslt x}}})",
         {"<Hyperlink HYPERLINK|http://x.org/Ab|>x</Hyperlink |http://x.org/Ab|>"}},
        {R"({\rtf1 {\field{\*\fldinst{HYPERLINK\line "http://x.org/Ab"}}{\fldrslt x}}})",
         {"<Hyperlink HYPERLINK|http://x.org/Ab|>x</Hyperlink |http://x.org/Ab|>"}},
        {R"({\rtf1 {\field{\*\fldinst{date\\@"dd.MM.yyyy"}}{\fldrslt 01.02.2026}}})",
         {"<TextField DATE|\\@\"dd.MM.yyyy\"|01.02.2026>"}},
        {R"({\rtf1 {\field{\*\fldinst SYMBOL 183 \\f "Symbol"}{\fldrslt{\f1 \'b7}}}})",
         {"<TextField SYMBOL|183 \\f \"Symbol\"|\u00B7>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Objects(c.rtf), c.expected) << c.rtf;
}

TEST_F(RtfFieldsTest, HyperlinkToAPlaceInTheDocument)
{
    Objects(R"({\rtf1 {\field{\*\fldinst HYPERLINK \\l "Rozdzia\u322?"}{\fldrslt tam}}})");
    const auto objects = AllObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->CParam, 1108);  // 1000 and the code of "l"
    EXPECT_EQ(objects[0]->Source(), "Rozdział");
    EXPECT_EQ(objects[1]->CParam, 1108);
    EXPECT_EQ(objects[0]->Number, objects[1]->Number);
    EXPECT_EQ(objects[1]->GetOpeningPartner(), objects[0]);
}

TEST_F(RtfFieldsTest, BookmarksPairByName)
{
    // Names keep every character, double quotes too; they pair by the whole name.
    EXPECT_EQ(Objects(R"({\rtf1 a{\*\bkmkstart "x"}b{\*\bkmkstart y}c{\*\bkmkend "x"}d{\*\bkmkend y}})"),
              Lines {"a<Bookmark \"x\"||>b<Bookmark y||>c</Bookmark \"x\"||>d</Bookmark y||>"});
    const auto objects = AllObjects();
    EXPECT_EQ(objects[0]->Number, objects[2]->Number);
    EXPECT_EQ(objects[1]->Number, objects[3]->Number);
    EXPECT_NE(objects[0]->Number, objects[1]->Number);
    // Before any text and right after "intbl" in a new row the bookmark waits for the paragraph
    // that gets the next text: the cell's, not the one before the table.
    EXPECT_EQ(Objects(R"({\rtf1 {\*\bkmkstart s}first\par\trowd\cellx500\pard\intbl{\*\bkmkstart c}cell\cell\row})"),
              (Lines {"<Bookmark s||>first", "<Bookmark c||>cell"}));
    // Bookmarks at the end of the text still get a paragraph.
    EXPECT_EQ(Objects(R"({\rtf1 {\*\bkmkstart a}{\*\bkmkend a}})"), (Lines {"<Bookmark a||></Bookmark a||>"}));
}

TEST_F(RtfFieldsTest, MergeFieldsWithoutAResultGroup)
{
    struct Case {
        const char* rtf;
        Lines expected;
    };
    const Case cases[] = {
        // The placeholder's first character is the opening object's parameter; its closing
        // bracket leaves the text.
        {R"({\rtf1 Dear {\field{\*\fldinst MERGEFIELD Name}\'abName\'bb},})",
         {"Dear <MergeField Name||«>Name</MergeField ||>,"}},
        {R"({\rtf1 {\field{\*\fldinst MERGEFIELD  "City" }<City>}{\field{\*\fldinst MERGEFIELD Zip}[Zip)}})",
         {"<MergeField City||<>City</MergeField ||><MergeField Zip||[>Zip)</MergeField ||>"}},
        // The same field again marks the one before as an edit field and makes nothing; its
        // text stays.
        {R"({\rtf1 {\field{\*\fldinst MERGEFIELD Name}\'abName\'bb}{\field{\*\fldinst MERGEFIELD "name"}x}})",
         {"<MergeField Name||«>Name</MergeField ||>x"}},
        // With a result group the result is the field's text, as always.
        {R"({\rtf1 {\field{\*\fldinst MERGEFIELD Name}{\fldrslt Jan}}})", {"<MergeField Name||>Jan</MergeField ||>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Objects(c.rtf), c.expected) << c.rtf;
    Objects(R"({\rtf1 {\field{\*\fldinst MERGEFIELD Name}\'abName\'bb}{\field{\*\fldinst MERGEFIELD "name"}x}})");
    EXPECT_NE(AllObjects()[0]->Mode & wpobjmode::EditField, 0u);
    // Hidden text around the field: the closing marker is not hidden.
    Objects(R"({\rtf1 {\v {\field{\*\fldinst MERGEFIELD A}<A>}}})");
    const auto objects = AllObjects();
    ASSERT_EQ(objects.size(), 2u);
    const TParagraph* par = Body()->PeekFirstPar();
    EXPECT_EQ(test::DumpCharAttrs(Props(), par->CharAttrAt(0)), "Styles=+hidden");
    EXPECT_EQ(test::DumpCharAttrs(Props(), par->CharAttrAt(par->CharCount() - 1)), "Styles=-hidden");
}

TEST_F(RtfFieldsTest, FormFieldsTakeTheirOwnNameAndDefaultText)
{
    EXPECT_EQ(Objects(R"({\rtf1 {\field{\*\fldinst {FORMTEXT {\*\formfield{\fftype0{\*\ffname Imi\u281?}{\*\ffdeftext )"
                      R"(Jan}{\*\ffformat Upper}}}}}{\fldrslt Jan}}{\field{\*\fldinst FORMTEXT x}{\fldrslt y}}})"),
              (Lines {"<MergeField Imię||Jan>Jan</MergeField ||><MergeField x||>y</MergeField ||>"}));
    const auto objects = AllObjects();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_NE(objects[0]->Mode & wpobjmode::EditField, 0u);
    EXPECT_NE(objects[2]->Mode & wpobjmode::EditField, 0u);
    // The maximum length is one of the opening object's extra values; 0 (no limit) and a field
    // without one leave none, and it does not carry over to the next field.
    struct Case {
        const char* words;
        std::string maxLength;
    };
    const Case cases[] = {{"\\ffmaxlen12", "12"}, {"\\ffmaxlen0", ""}, {"", ""}};
    for (const Case& c : cases) {
        Objects(
            std::string(R"({\rtf1 {\field{\*\fldinst {FORMTEXT {\*\formfield{\fftype0)") + c.words +
            R"({\*\ffname a}}}}}{\fldrslt x}}{\field{\*\fldinst {FORMTEXT {\*\formfield{\fftype0{\*\ffname b}}}}}{\fldrslt y}}})");
        const auto fields = AllObjects();
        ASSERT_EQ(fields.size(), 4u) << c.words;
        EXPECT_EQ(fields[0]->Extra() ? fields[0]->Extra()->Values("MaxLength") : "", c.maxLength) << c.words;
        EXPECT_EQ(fields[2]->Extra(), nullptr) << c.words;
    }
}

TEST_F(RtfFieldsTest, FootnotesTakeTheirReferenceMark)
{
    EXPECT_EQ(Objects(R"({\rtf1 Text{\super\chftn}{\*\footnote\chftn\pard\plain Przypis {\b tekst}\par drugi\par}.})"),
              (Lines {"Text<Footnote |Przypis tekst\ndrugi|#>."}));
    // A footnote before any text has no paragraph to go to.
    EXPECT_EQ(Objects(R"({\rtf1 {\footnote lost}after})"), (Lines {"after"}));
    // Paragraph words inside a footnote leave the body paragraph alone.
    Objects(R"({\rtf1 \qc a{\footnote\pard\ql\li500 n}b})");
    EXPECT_EQ(Body()->PeekFirstPar()->GetOwnAttrDef(WPAT::Alignment, 0), 1);
    EXPECT_EQ(Body()->PeekFirstPar()->GetOwnAttrDef(WPAT::IndentLeft, 0), 0);
    // The same where the footnote's "pard" comes with a style, after a paragraph end, in a
    // cell, or as the paragraph's first content: the paragraph that holds it and the next
    // one keep the body's attributes.
    const char* const cases[] = {
        R"({\rtf1{\stylesheet{\s20\ql\li40 Fn;}}\pard\qc\li300 a{\super\chftn}{\*\footnote\pard\plain\s20\ql n\par}b\par c\par})",
        R"({\rtf1 \pard\qc\li300 x\par a{\*\footnote\pard\ql\li0 n}b\par c\par})",
        R"({\rtf1 \pard\qc\li300 x\par{\*\footnote\pard\ql\li0 n}b\par c\par})",
        R"({\rtf1 \trowd\cellx2000\pard\intbl\qc\li300 a{\*\footnote\pard\ql\li0 n}b\cell\row\pard\qc\li300 c\par})",
    };
    for (const char* rtf : cases) {
        Objects(rtf);
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            if (p->HasChildren()) continue;
            EXPECT_EQ(p->GetOwnAttrDef(WPAT::Alignment, 0), 1) << rtf;
            EXPECT_EQ(p->GetOwnAttrDef(WPAT::IndentLeft, 0), 300) << rtf;
        }
    }
}

TEST_F(RtfFieldsTest, LibreOfficeFieldsDocument)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/rtf/lo_fields.rtf", std::ios::binary);
    const Lines lines = Objects(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const Lines expected = {
        "<MergeField __TOC__|\\f \\o \"1-3\" \\h|><Hyperlink HYPERLINK|#__RefHeading___1|>Pierwszy rozdział\t1"
        "</Hyperlink |#__RefHeading___1|>",
        "<Hyperlink HYPERLINK|#__RefHeading___2|>Drugi rozdział\t1</Hyperlink |#__RefHeading___2|>",
        "<Hyperlink HYPERLINK|#__RefHeading___3|>Trzeci rozdział\t1</Hyperlink |#__RefHeading___3|>"
        "</MergeField __TOC__|\\f \\o \"1-3\"|>",
        "<Bookmark __RefHeading___1||></Bookmark __RefHeading___1||>Pierwszy rozdział",
        "Dziś jest <TextField DATE|\\@\"dd\\.MM\\.yyyy\" |13.12.2026>, godzina <TextField TIME|\\@\"HH:mm:ss\" "
        "|20:16:24>.",
        "Łącze do <Hyperlink HYPERLINK|https://example.com/zażółć|>strony źródłowej"
        "</Hyperlink |https://example.com/zażółć|> i do <Hyperlink HYPERLINK|#Zakładka|>zakładki"
        "</Hyperlink |#Zakładka|>.",
        "<Bookmark __RefHeading___2||></Bookmark __RefHeading___2||>Drugi rozdział",
        "Tu jest <Bookmark Zakładka||>zakładka</Bookmark Zakładka||> na stronie <Reference Zakładka|1|>.",
        "Przypis pierwszy<Footnote |Treść przypisu: zażółć gęślą jaźń.|#> i drugi<Footnote |Drugi przypis — łódź.|#>.",
        "<Bookmark __RefHeading___3||></Bookmark __RefHeading___3||>Trzeci rozdział",
        "Koniec.",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace ov
