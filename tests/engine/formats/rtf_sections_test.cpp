// RTF page setup, sections, headers and footers, and the document information.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/section_props.h"
#include "engine/model/text_header.h"
#include "rtf_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

using test::ReadFile;

using test::SplitLines;

class RtfSectionsTest : public test::RtfTest {
protected:
    int32_t firstSection_ = 1;
    TWPRTFSectionProps& Section(int32_t index)
    {
        return index == 0 ? doc_.Header() : *doc_.GetSectionProperty(index - 1);
    }
    // Sections, headers, footers and information in the form of reduce_structure.py.
    Lines Structure()
    {
        Lines lines;
        for (int32_t i = 0; i <= doc_.SectionPropertyCount(); ++i) {
            TWPRTFSectionProps& s = Section(i);
            lines.push_back("SECTION width=" + std::to_string(s.PageWidth()) +
                            " height=" + std::to_string(s.PageHeight()) +
                            " orientation=" + (s.Landscape() ? "landscape" : "portrait") +
                            " left=" + std::to_string(s.LeftMargin()) + " right=" + std::to_string(s.RightMargin()) +
                            " top=" + std::to_string(s.TopMargin()) + " bottom=" + std::to_string(s.BottomMargin()));
            const int32_t id = i == 0 ? 0 : s.SectionID;
            for (const TWPPagePropertyKind kind : {wpIsHeader, wpIsFooter})
                for (int32_t b = 0; b < doc_.Count(); ++b) {
                    TWPRTFDataBlock* block = doc_.GetItem(b);
                    if (block->Kind() != kind || block->UsedForSectionID != id) continue;
                    static const char* const kRanges[] = {"all", "odd", "even", "first"};
                    std::string text;
                    for (TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->Next())
                        text += (p == block->PeekFirstPar() ? "" : "|") + Utf16ToUtf8(test::ParagraphText(*p));
                    lines.push_back(std::string(kind == wpIsHeader ? "HEADER " : "FOOTER ") +
                                    (block->Range <= 3 ? kRanges[block->Range] : "other") + " \"" + text + "\"");
                }
        }
        TWPRTFExtraDataCollection& variables = doc_.RTFVariables();
        for (const char* name : {"Title", "Subject", "Author", "Keywords"})
            if (const TWPRTFExtraDataItem* item = variables.Find(name, false))
                lines.push_back(std::string("INFO ") + name + "=\"" + item->Text + "\"");
        for (int32_t i = 0; i < variables.Count(); ++i) {
            const TWPRTFExtraDataItem* item = variables.GetItem(i);
            static const char* const kTypes[] = {"default", "string", "float", "boolean", "date"};
            if (item->SubType != wpxDefault)
                lines.push_back("INFO user \"" + item->Name + "\" " + kTypes[item->SubType] + "=\"" + item->Text +
                                "\"");
        }
        return lines;
    }
    std::string Text(const std::string& rtf)
    {
        firstSection_ = doc_.SectionCounter() + 1;
        EXPECT_TRUE(Load(rtf));
        std::string text;
        for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            text += Utf16ToUtf8(test::ParagraphText(*p));
            // Section IDs count on in a document that was loaded before.
            if (p->HasOwnState(wpps::NewSection))
                text += "[section +" + std::to_string(p->SectionID - firstSection_ + 1) + "]";
            if (p->HasOwnState(wpps::PageBreak)) text += "[page]";
            text += "|";
        }
        return text;
    }
};

TEST_F(RtfSectionsTest, LibreOfficeSectionsMatchItsReading)
{
    ASSERT_TRUE(Load(ReadFile(std::string(OV_TEST_DATA) + "/rtf/lo_sections.rtf")));
    Lines expected = SplitLines(ReadFile(std::string(OV_TEST_DATA) + "/rtf/expected/lo_sections.struct"));
    // LibreOffice gives the second section the first one's footer: the reader leaves it in the
    // document's footer, which a section without its own shows. The second section's bottom
    // margin is the file's 567 twips; LibreOffice adds room for that footer.
    expected.erase(std::remove(expected.begin() + 4, expected.end(), "FOOTER all \"Stopka pionowa\""), expected.end());
    // Its top margin is the file's 1013; LibreOffice takes the header's room (567) out of it.
    for (std::string& line : expected)
        if (line.find("width=16838") != std::string::npos) {
            line.replace(line.find("bottom=720"), 10, "bottom=567");
            line.replace(line.find("top=567"), 7, "top=1013");
        }
    EXPECT_EQ(Structure(), expected);
    // The second section starts with a page break; its paragraph carries the section.
    EXPECT_EQ(Text(ReadFile(std::string(OV_TEST_DATA) + "/rtf/lo_sections.rtf")),
              "Pierwsza sekcja, pionowa.|Drugi akapit pierwszej sekcji.|Druga sekcja, pozioma.[section +1][page]|");
}

TEST_F(RtfSectionsTest, LandscapeGivesTheWidePageWhereverTheFlagStands)
{
    for (const std::string words : {"\\paperw12240\\paperh15840\\landscape", "\\landscape\\paperw12240\\paperh15840",
                                    "\\landscape\\paperw15840\\paperh12240", "\\paperw15840\\paperh12240"}) {
        SCOPED_TRACE(words);
        ASSERT_TRUE(Load("{\\rtf1 " + words + " x}"));
        EXPECT_EQ(doc_.Header().PageWidth(), 15840);
        EXPECT_EQ(doc_.Header().PageHeight(), 12240);
        EXPECT_TRUE(doc_.Header().Landscape());
    }
    // A section marked landscape after its sizes (as our writer writes it).
    ASSERT_TRUE(Load("{\\rtf1 a\\sect\\sectd\\pgwsxn11906\\pghsxn16838\\lndscpsxn b}"));
    ASSERT_EQ(doc_.SectionPropertyCount(), 1);
    EXPECT_EQ(Section(1).PageWidth(), 16838);
    EXPECT_EQ(Section(1).PageHeight(), 11906);
    EXPECT_EQ(doc_.Header().PageWidth(), 12240);  // the first section keeps RTF's default
}

TEST_F(RtfSectionsTest, AZeroParameterTurnsLandscapeOff)
{
    // As for other toggles; a page wider than tall stays wide.
    ASSERT_TRUE(Load("{\\rtf1 \\landscape0\\paperw12240\\paperh15840 a\\sect\\lndscpsxn\\lndscpsxn0 b"
                     "\\sect\\lndscpsxn0\\pgwsxn15840\\pghsxn12240 c}"));
    ASSERT_EQ(doc_.SectionPropertyCount(), 2);
    EXPECT_FALSE(doc_.Header().Landscape());
    EXPECT_EQ(doc_.Header().PageWidth(), 12240);
    EXPECT_FALSE(Section(1).Landscape());
    EXPECT_EQ(Section(1).PageWidth(), 12240);
    EXPECT_EQ(Section(1).PageHeight(), 15840);
    EXPECT_TRUE(Section(2).Landscape());
    EXPECT_EQ(Section(2).PageWidth(), 15840);
}

TEST_F(RtfSectionsTest, SectionBreaks)
{
    EXPECT_EQ(Text("{\\rtf1 a\\par\\sect\\sbknone b\\par\\sect\\sbkpage c}"), "a|b[section +1]|c[section +2][page]|");
    // A section break in the middle of a paragraph ends it.
    EXPECT_EQ(Text("{\\rtf1 a\\sect b}"), "a|b[section +1][page]|");
    // Inside a table the row carries the section.
    ASSERT_TRUE(Load("{\\rtf1 a\\par\\sect\\trowd\\cellx500\\pard\\intbl b\\cell\\row}"));
    const TParagraph* row = Body()->PeekFirstPar()->Next()->FirstChild();
    EXPECT_TRUE(row->HasOwnState(wpps::NewSection));
    EXPECT_EQ(row->SectionID, doc_.SectionCounter());
}

TEST_F(RtfSectionsTest, SectionsOfTheSamePageShareItsValues)
{
    ASSERT_TRUE(Load("{\\rtf1 a\\sect b\\sect\\margl2000 c\\sect d\\sect\\margl2000\\margr3000 e}"));
    ASSERT_EQ(doc_.SectionPropertyCount(), 4);
    EXPECT_FALSE(Section(2).SharesValuesWith(Section(1)));
    EXPECT_TRUE(Section(3).SharesValuesWith(Section(2)));
    EXPECT_FALSE(Section(4).SharesValuesWith(Section(3)));
    const int32_t lefts[] = {1800, 2000, 2000, 2000};
    const int32_t rights[] = {1800, 1800, 1800, 3000};
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Section(i).LeftMargin(), lefts[i - 1]);
        EXPECT_EQ(Section(i).RightMargin(), rights[i - 1]);
    }
    // A change made later to one section stays in it.
    Section(2).SetRightMargin(500);
    EXPECT_EQ(Section(3).RightMargin(), 1800);
    EXPECT_EQ(Section(2).RightMargin(), 500);
}

TEST_F(RtfSectionsTest, ANewSectionTakesTheReadPageButNotTheMirrorOfTheOneBefore)
{
    // Section 1 mirrors its margins and turns the page; 2 keeps the page but not the mirror;
    // 3 changes a margin and the header and footer distances after its "sect", which it holds
    // raised to the least distance, as 4 does, made at its "sect" from the same words; 5 changes
    // another margin, 6 takes that.
    ASSERT_TRUE(Load("{\\rtf1 a\\sect\\margmirror\\landscape\\paperw16838\\paperh11906 b\\sect c\\sect\\margl1000"
                     "\\headery100\\footery200 d\\sect e\\sect\\margr500 f\\sect g}"));
    ASSERT_EQ(doc_.SectionPropertyCount(), 6);
    EXPECT_TRUE(Section(1).MarginMirror());
    EXPECT_FALSE(Section(2).MarginMirror());
    EXPECT_FALSE(Section(2).SharesValuesWith(Section(1)));
    for (int32_t i : {3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Section(i).MarginHeader(), TWPRTFSectionProps::kMinHeaderDistance);
        EXPECT_EQ(Section(i).MarginFooter(), TWPRTFSectionProps::kMinHeaderDistance);
    }
    EXPECT_TRUE(Section(4).SharesValuesWith(Section(3)));
    EXPECT_TRUE(Section(6).SharesValuesWith(Section(5)));
    // A section made at a "sect", or changed after it, holds what a section given the same
    // page by hand holds, pixel copies too.
    for (int32_t i : {2, 3, 4, 6}) {
        SCOPED_TRACE(i);
        const TWPRTFSectionProps& read = Section(i);
        TWPRTFSectionProps made(&doc_);
        made.SetParent(&doc_.Header());
        made.SetLocalFlags(read.LocalFlags());
        made.BeginUpdate();
        made.SetLandscape(read.Landscape());
        made.SetPageWidth(read.PageWidth());
        made.SetPageHeight(read.PageHeight());
        made.SetLeftMargin(read.LeftMargin());
        made.SetRightMargin(read.RightMargin());
        made.SetTopMargin(read.TopMargin());
        made.SetBottomMargin(read.BottomMargin());
        made.SetMarginHeader(read.MarginHeader());
        made.SetMarginFooter(read.MarginFooter());
        made.SetDefaultTabstop(read.DefaultTabstop());
        made.SetMarginMirror(read.MarginMirror());
        made.EndUpdate();
        EXPECT_EQ(read.GetAsString(), made.GetAsString());
        const auto pixels = [](const TWPRTFSectionProps& s) {
            return std::vector<int32_t> {s.PaperWidthPx(),   s.PaperHeightPx(),   s.LeftMarginPx(),
                                         s.RightMarginPx(),  s.TopMarginPx(),     s.BottomMarginPx(),
                                         s.MarginHeaderPx(), s.MarginFooterPx(),  s.TextAreaWidthPx(),
                                         s.TextAreaHeightPx()};
        };
        EXPECT_EQ(pixels(read), pixels(made));
    }
    EXPECT_TRUE(Section(2).Landscape());
    EXPECT_EQ(Section(6).RightMargin(), 500);
    EXPECT_EQ(Section(4).LeftMargin(), 1000);
    EXPECT_NE(Section(4).LeftMarginPx(), Section(2).LeftMarginPx());
}

// The document's own header and footer distances are kept as the file gives them, below the
// least distance too, whatever page word comes after them; sections raise theirs (above).
TEST_F(RtfSectionsTest, TheDocumentKeepsItsHeaderAndFooterDistancesAsRead)
{
    for (const char* words : {"", "\\margl1000", "\\margr1000", "\\margt1000", "\\margb1000", "\\paperw10000",
                              "\\paperh10000", "\\landscape", "\\deftab360", "\\margmirror"}) {
        SCOPED_TRACE(words);
        for (const std::string& rtf : {"{\\rtf1\\headery100\\footery200" + std::string(words) + " x\\sect y}",
                                       "{\\rtf1" + std::string(words) + "\\headery100\\footery200 x\\sect y}"}) {
            ASSERT_TRUE(Load(rtf));
            EXPECT_EQ(doc_.Header().MarginHeader(), 100);
            EXPECT_EQ(doc_.Header().MarginFooter(), 200);
        }
    }
}

TEST_F(RtfSectionsTest, EngineWordsForPagesAndBlocks)
{
    // "pgnrestart" marks the next paragraph (or the section it starts) to restart numbering.
    ASSERT_TRUE(Load("{\\rtf1 a\\par\\pgnrestart b\\par\\sect\\pgnrestart c\\par d}"));
    std::vector<bool> restarts;
    for (TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->Next()) restarts.push_back(p->HasOwnState(2));
    EXPECT_EQ(restarts, (std::vector<bool> {false, true, true, false}));
    // Mirrored margins; the header and footer print mode with the page setup, or with its
    // option bit where the page setup is not read.
    ASSERT_TRUE(Load("{\\rtf1\\margmirror\\wpprheadfoot3 x}"));
    EXPECT_TRUE(doc_.Header().MarginMirror());
    EXPECT_EQ(doc_.Layout.PrintHeaderFooter, wprOnlyOnFirstPage);
    doc_.Layout.PrintHeaderFooter = wprOnAllPages;
    ASSERT_TRUE(Load("{\\rtf1\\wpprheadfoot3 x}", "RTF-nopageinfo"));
    EXPECT_EQ(doc_.Layout.PrintHeaderFooter, wprOnAllPages);
    TMemoryStream stream;
    const std::string rtf = "{\\rtf1\\wpprheadfoot3\\wpprheadfoot99 x}";
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = "RTF-nopageinfo";
    request.FormatOptions = 1u << 10;
    ASSERT_TRUE(doc_.LoadFromStream(request));
    EXPECT_EQ(doc_.Layout.PrintHeaderFooter, wprOnlyOnFirstPage);
    // A read-only header block.
    ASSERT_TRUE(Load("{\\rtf1{\\header\\wpreadonly h}x}"));
    EXPECT_TRUE(doc_.FindBlock(wpIsHeader, wpraOnAllPages, "", 0)->Readonly);
    EXPECT_FALSE(Body()->Readonly);
}

TEST_F(RtfSectionsTest, HeadersAndFootersByKindRangeAndSection)
{
    ASSERT_TRUE(
        Load("{\\rtf1 {\\header H\\par}{\\footerf F1\\par}{\\headerl E}{\\*\\wpelementname Nazwa}{\\wpfooter7 N}"
             "{\\wpheader999 W}body\\sect{\\header S2}{\\header{\\header inner}outer}two}"));
    EXPECT_EQ(Structure(),
              (Lines {"SECTION width=12240 height=15840 orientation=portrait left=1800 right=1800 "
                      "top=1440 bottom=1440",
                      "HEADER all \"W\"", "HEADER even \"E\"", "FOOTER first \"F1\"", "FOOTER other \"N\"",
                      "SECTION width=12240 height=15840 orientation=portrait left=1800 right=1800 "
                      "top=1440 bottom=1440",
                      "HEADER all \"outer\""}));
    // The named footer carries its element name; the body goes on where it was.
    EXPECT_NE(doc_.FindBlock(wpIsFooter, wpraNamed, "Nazwa", 0), nullptr);
    EXPECT_EQ(Text("{\\rtf1 a{\\header h\\sect\\par x}b\\par c}"), "ab|c|");
}

// Text in the document's default font and size need not say so, in the body and in every
// header and footer, the document's own and those of each section.
TEST_F(RtfSectionsTest, HeadersAndFootersOfEverySectionDropTheDefaultAttributes)
{
    // Each text says the default size; "f" says another font too.
    ASSERT_TRUE(Load("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\fs24\\f1 f}"));
    const std::string courier = FirstCharAttrs();
    ASSERT_TRUE(Load("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\fs24 a{\\header\\fs24 H}\\sect"
                     "{\\header\\fs24 h}{\\footer\\f1\\fs24 f}b\\sect\\titlepg{\\footer\\fs24 g}c}"));
    const std::string plain = FirstCharAttrs();
    EXPECT_EQ(plain, "");
    EXPECT_NE(courier.find("CharFont="), std::string::npos);
    EXPECT_EQ(courier.find("CharFontSize"), std::string::npos);
    std::vector<std::string> texts;
    for (int32_t b = 0; b < doc_.Count(); ++b) {
        TWPRTFDataBlock* block = doc_.GetItem(b);
        TParagraph* p = block->PeekFirstPar();
        if (block->Kind() == wpIsBody || p == nullptr || p->CharCount() == 0) continue;
        const std::string text = Utf16ToUtf8(test::ParagraphText(*p));
        texts.push_back(text);
        EXPECT_EQ(test::DumpCharAttrs(Props(), p->CharAttrAt(0)), text == "f" ? courier : plain) << text;
    }
    EXPECT_EQ(texts, (Lines {"H", "h", "f", "g"}));
}

TEST_F(RtfSectionsTest, TitlePageAndFirstPageNumber)
{
    // A title page without a header of its own for the first page gets an empty one; a
    // footer of its own stays; a section without "titlepg" gets none.
    ASSERT_TRUE(Load("{\\rtf1\\pgnstart5\\titlepg{\\header H}{\\footer F}{\\footerf F1}a\\sect{\\header H2}b"
                     "\\sect\\titlepg c}"));
    EXPECT_EQ(Structure(),
              (Lines {"SECTION width=12240 height=15840 orientation=portrait left=1800 right=1800 "
                      "top=1440 bottom=1440",
                      "HEADER all \"H\"", "HEADER first \"\"", "FOOTER all \"F\"", "FOOTER first \"F1\"",
                      "SECTION width=12240 height=15840 orientation=portrait left=1800 right=1800 "
                      "top=1440 bottom=1440",
                      "HEADER all \"H2\"",
                      "SECTION width=12240 height=15840 orientation=portrait left=1800 right=1800 "
                      "top=1440 bottom=1440"}));
    EXPECT_EQ(doc_.Layout.FirstPageNumber, 5);
    // A negative first page number is not taken.
    ASSERT_TRUE(Load("{\\rtf1\\pgnstart-3 x}"));
    EXPECT_EQ(doc_.Layout.FirstPageNumber, 5);
}

TEST_F(RtfSectionsTest, InformationAndUserProperties)
{
    ASSERT_TRUE(Load("{\\rtf1\\ansi\\ansicpg1250{\\info{\\upr{\\title T8}{\\*\\ud{\\title Tytu\\u322?}}}"
                     "{\\author \\'a3\\'f3d\\'9f}{\\doccomm uwaga}}{\\*\\userprops{\\propname Liczba}\\proptype3"
                     "{\\staticval 42}{\\propname Tak}\\proptype11{\\staticval 1}}x}"));
    EXPECT_EQ(Structure().back(), "INFO user \"Tak\" boolean=\"1\"");
    auto text = [&](const char* name) {
        const TWPRTFExtraDataItem* item = doc_.RTFVariables().Find(name, false);
        return item != nullptr ? item->Text : std::string("<none>");
    };
    // The title in 8 bits is the fallback for readers without Unicode: the Unicode one is kept.
    EXPECT_EQ(text("Title"), "Tytuł");
    EXPECT_EQ(text("Author"), "Łódź");
    EXPECT_EQ(text("DocComm"), "uwaga");
    EXPECT_EQ(text("Liczba"), "42");
}

}  // namespace
}  // namespace ov
