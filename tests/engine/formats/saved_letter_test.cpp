// A letter as people write one in the word processor - a heading style, bold and italic, a
// numbered outline and bullets, a picture, a page number in the header - saved as RTF, HTML and
// text: what each writer writes for other programs to read as we show it, read back with our
// own readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/picture_files.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

std::string LetterPicture()
{
    return test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png");
}

// The letter's source: its styles, text, picture and header as our reader reads them. The
// lists are made as the program makes them (LetterLists), not read.
std::string LetterSource()
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Liberation Sans;}}"
           "{\\stylesheet{\\s0\\fs22 Normalny;}{\\s1\\sb240\\sa120\\keepn\\outlinelevel0\\fs32\\b\\sbasedon0\\snext0 "
           "Nag\\u322?\\u243?wek 1;}}"
           "{\\header\\pard\\qr Strona {\\field{\\*\\fldinst{PAGE}}{\\fldrslt{1}}}\\par}"
           "\\pard\\s1 Oferta wsp\\u243?\\u322?pracy\\par"
           "\\pard\\s0 Szanowni Pa\\u324?stwo, \\b pogrubione\\b0  i \\i pochylone\\i0  \\u8211? "
           "\\u8222?za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?\\u8221? \\u8226?\\par"
           "\\pard Pierwszy punkt\\par\\pard Drugi punkt\\par\\pard Podpunkt\\par"
           "\\pard Kropka jeden\\par\\pard Kropka dwa\\par"
           "\\pard {\\pict\\pngblip\\picwgoal1134\\pichgoal850 " +
        test::Hex(LetterPicture()) +
        "}\\par"
        "\\pard\\page Druga strona\\par}";
}

// The numbered outline of the program's presets (numbers, levels without a start of their own)
// on the list paragraphs, and a bullet list after them.
void LetterLists(TWPRTFDataCollection& doc, TWPRTFDataBlock& body)
{
    TWPRTFNumberStyleCollection& numbers = doc.Props()->NumberStyles();
    for (int32_t level = 1; level <= 3; ++level) {
        TWPRTFNumberingStyle* style = numbers.GetOrAddOutline(1, level);
        ASSERT_NE(style, nullptr);
        style->SetStyle(level == 2 ? wp_a : wp_1);
        style->SetTextA(u".");
        style->SetIndent(level * 360);
    }
    const int32_t outline = numbers.GetOrAddOutline(1, 1)->ID();
    const int32_t bullet = numbers.FindOrAddNumberStyle(wp_bullet, u"\u2022", 0, 0, false, 0, 360, "", u"");
    const std::vector<std::pair<int32_t, int32_t>> lists = {{outline, 1}, {outline, 1}, {outline, 2},
                                                             {bullet, 0},  {bullet, 0}};
    TParagraph* p = body.PeekFirstPar()->NextInTree()->NextInTree();
    for (const auto& [number, level] : lists) {
        ASSERT_NE(p, nullptr);
        p->SetAttr(WPAT::NumberStyle, number);
        if (level != 0) p->SetAttr(WPAT::NumberLevel, level);
        p = p->NextInTree();
    }
}

// With OV_LETTER_CHECK_DIR naming a folder, each save of the letter is kept there (an HTML
// page with its pictures) for the check script that has another program read it
// (tests/data/lirna/check-saved-letter.sh). Without it, nothing is kept.
void KeepLetter(const std::string& file)
{
    const char* dir = std::getenv("OV_LETTER_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') return;
    namespace fs = std::filesystem;
    const fs::path source(file), target(dir);
    fs::copy(source, target / source.filename(), fs::copy_options::overwrite_existing);
    const fs::path pictures = source.parent_path() / (source.stem().string() + "_files");
    if (fs::is_directory(pictures))
        fs::copy(pictures, target / pictures.filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The letter laid out on its two pages, as it is when the program saves it.
class SavedLetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's start-up: every format, and the picture objects.
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
        WPRTFWriterStartup();
        ASSERT_TRUE(test::LoadBytes(*d_.doc, LetterSource(), "RTF"));
        body_ = d_.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(body_, nullptr);
        d_.body = body_;
        LetterLists(*d_.doc, *body_);
        d_.Layout();
    }
    void TearDown() override
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }

    std::string SaveRtf()
    {
        TWPRTFWriter writer(d_.doc, d_.doc->Props());
        writer.SetOptions("RTF");
        // The editor's save options.
        writer.SaveOptions = 48;
        TMemoryStream stream;
        EXPECT_TRUE(writer.WriteText(stream, *body_, nullptr, nullptr, 0, 0));
        const auto bytes = stream.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }

    test::LayoutDoc d_;
    TWPRTFDataBlock* body_ = nullptr;
};

// The RTF from the start of the paragraph whose text begins with text ("\pard") to that text.
std::string ParagraphHead(const std::string& rtf, const std::string& text)
{
    const size_t at = rtf.find(text);
    if (at == std::string::npos) return "<no " + text + ">";
    const size_t pard = rtf.rfind("\\pard", at);
    return pard == std::string::npos ? "<no pard>" : rtf.substr(pard, at - pard);
}

TEST_F(SavedLetterTest, RtfRunsAndParagraphsStateTheirStylesLook)
{
    const std::string rtf = SaveRtf();
    test::TempFolder tmp("letter");
    test::WriteWholeFile(tmp / "list.rtf", rtf);
    KeepLetter(tmp / "list.rtf");
    // The heading: its style's spacing after "\pard", its size and weight after "\plain", once.
    const std::string heading = ParagraphHead(rtf, "Oferta");
    for (const char* word : {"\\s2", "\\sb240", "\\sa120", "\\fs32", "\\b"})
        EXPECT_TRUE(std::regex_search(heading, std::regex(std::regex_replace(word, std::regex("\\\\"), "\\\\") +
                                                          "(?![a-z0-9])")))
            << word << " in " << heading;
    EXPECT_EQ(heading.find("\\plain\\plain"), std::string::npos) << heading;
    EXPECT_LT(heading.find("\\plain"), heading.find("\\fs32")) << heading;
    // Our reader takes what the style says from the style again: the heading and its text
    // have no look of their own, the styles are as they were.
    TWPRTFDataCollection again;
    ASSERT_TRUE(test::LoadBytes(again, rtf, "RTF"));
    TWPRTFDataBlock* read = again.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(read, nullptr);
    TParagraph* title = read->PeekFirstPar();
    ASSERT_NE(title, nullptr);
    const std::string dump = test::DumpParagraphByName(*title);
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "P div style=\"Nagłówek 1\"") << dump;
    for (const char* own : {"Size", "Styles", "Space", "Indent"}) EXPECT_EQ(dump.find(own), std::string::npos) << dump;
    EXPECT_EQ(test::DumpStyles(*again.Props()), test::DumpStyles(*d_.doc->Props())) << rtf;
}

TEST_F(SavedLetterTest, RtfListLevelsStartAtOneAndParagraphsNameTheirLevel)
{
    const std::string rtf = SaveRtf();
    // Every level of every list states its start.
    size_t levels = 0;
    for (size_t at = rtf.find("{\\listlevel"); at != std::string::npos; at = rtf.find("{\\listlevel", at + 1)) {
        const std::string level = rtf.substr(at, rtf.find("{\\leveltext", at) - at);
        EXPECT_NE(level.find("\\levelstartat1"), std::string::npos) << level;
        ++levels;
    }
    EXPECT_GE(levels, 4u) << rtf;
    EXPECT_NE(ParagraphHead(rtf, "Pierwszy").find("\\ilvl0"), std::string::npos) << ParagraphHead(rtf, "Pierwszy");
    EXPECT_NE(ParagraphHead(rtf, "Podpunkt").find("\\ilvl1"), std::string::npos) << ParagraphHead(rtf, "Podpunkt");
    // The list texts other readers show count from 1.
    EXPECT_NE(ParagraphHead(rtf, "Pierwszy").find("{\\listtext"), std::string::npos);
    EXPECT_NE(ParagraphHead(rtf, "Pierwszy").find(" 1.\\tab}"), std::string::npos) << ParagraphHead(rtf, "Pierwszy");
    EXPECT_NE(ParagraphHead(rtf, "Drugi").find(" 2.\\tab}"), std::string::npos) << ParagraphHead(rtf, "Drugi");
    EXPECT_NE(ParagraphHead(rtf, "Podpunkt").find(" a.\\tab}"), std::string::npos) << ParagraphHead(rtf, "Podpunkt");
}

TEST_F(SavedLetterTest, RtfHeaderPageNumberShowsTheFirstPagesNumber)
{
    ASSERT_GE(d_.Pages().RunPageCount(), 2) << "the letter has two pages";
    const std::string rtf = SaveRtf();
    const size_t field = rtf.find("{\\*\\fldinst{PAGE}}");
    ASSERT_NE(field, std::string::npos) << rtf;
    EXPECT_EQ(rtf.substr(field, rtf.find("}}}", field) + 3 - field), "{\\*\\fldinst{PAGE}}{\\fldrslt{1}}}") << rtf;
}

// The text between the last "<" + tag before text and text (empty when there is none).
std::string OpenTagBefore(const std::string& html, const std::string& tag, const std::string& text)
{
    const size_t at = html.find(text);
    if (at == std::string::npos) return "<no " + text + ">";
    const size_t open = html.rfind("<" + tag, at);
    return open == std::string::npos ? std::string() : html.substr(open, html.find('>', open) + 1 - open);
}

TEST_F(SavedLetterTest, HtmlHasTheHeadingListsAndPictureAsFilesBeside)
{
    test::TempFolder tmp("letter");
    const std::string page = tmp / "list.html";
    {
        TWPPictureFilesScope pictures(*d_.doc, page);
        ASSERT_TRUE(d_.doc->SaveToFile(page, "HTML"));
    }
    KeepLetter(page);
    const std::string html = test::ReadWholeFile(page);
    // The text's font and size where it names none.
    EXPECT_NE(html.find("body{font-family:'Liberation Sans';font-size:"), std::string::npos) << html;
    // The heading as a heading, its style's class kept.
    EXPECT_NE(html.find("<h1 class=\"Nagwek1\""), std::string::npos) << html;
    // The numbered outline in ordered lists, its second level inside the first, the bullets in
    // an unordered list of their own.
    EXPECT_EQ(OpenTagBefore(html, "ol", "Pierwszy"), "<ol type=\"1\">") << html;
    EXPECT_EQ(OpenTagBefore(html, "ol", "Podpunkt"), "<ol type=\"a\">") << html;
    EXPECT_LT(html.find("<ol type=\"a\">"), html.find("</ol>")) << html;
    EXPECT_EQ(OpenTagBefore(html, "ul", "Kropka jeden"), "<ul style=\"list-style-type:disc;\">") << html;
    EXPECT_GT(html.find("<ul"), html.rfind("</ol>", html.find("Kropka jeden"))) << html;
    // The picture as it is, in a file beside the page, with its size.
    const size_t image = html.find("<img src=\"list_files/obraz1.png\"");
    ASSERT_NE(image, std::string::npos) << html;
    EXPECT_NE(html.find("width:56.7pt;height:42.5pt;", image), std::string::npos) << html;
    EXPECT_EQ(test::ReadWholeFile(tmp / "list_files/obraz1.png"), LetterPicture());
    // Saving changes nothing of the document: the picture has no source of its own again.
    for (TParagraph* p = body_->PeekFirstPar(); p != nullptr; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i)); o != nullptr && o->ObjType == wpobjImage) {
                EXPECT_EQ(o->Source(), "");
            }

    // Reopened, the page shows the heading, both lists and the picture.
    TWPRTFDataCollection again;
    // As a page opened with the pictures of its own folder.
    ASSERT_TRUE(again.LoadFromFile(page, "HTML-localfiles"));
    TWPRTFDataBlock* read = again.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(read, nullptr);
    const std::string dump = test::DumpBlock(*read, *again.Props());
    std::vector<std::string> kinds;
    bool picture = false;
    for (TParagraph* p = read->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        const std::string text = Utf16ToUtf8(test::ParagraphText(*p));
        int32_t level = 0;
        bool outline = false;
        const TWPTextStyle* numbering = p->GetNumberingStyle(level, outline);
        if (text.rfind("Oferta", 0) == 0) {
            int32_t size = 0;
            EXPECT_TRUE(p->GetAttr(WPAT::CharFontSize, size) && size >= 1600) << dump;
        }
        if (numbering != nullptr) kinds.push_back(text + ":" + std::to_string(numbering->GetAttrDef(WPAT::NumberMode, 0)));
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i)); o != nullptr && o->ObjType == wpobjImage)
                picture = picture || o->GetEmbeddedObject() != nullptr;
    }
    EXPECT_EQ(kinds, (std::vector<std::string> {"Pierwszy punkt:1", "Drugi punkt:1", "Podpunkt:5", "Kropka jeden:24",
                                                 "Kropka dwa:24"}))
        << dump;
    EXPECT_TRUE(picture) << dump;
}

TEST_F(SavedLetterTest, TextInThePolishCodePageHasItsBulletsDashesAndQuotes)
{
    test::TempFolder tmp("letter");
    const std::string file = tmp / "list.txt";
    // Bullets as the program's bullet button makes them: a symbol font's character.
    TWPRTFNumberStyleCollection& numbers = d_.doc->Props()->NumberStyles();
    const int32_t bullet =
        numbers.FindOrAddNumberStyle(wp_bullet, std::u16string(1, TWPRTFNumberStyleCollection::kDefaultBullet), 0, 0,
                                     false, 0, 360, TWPRTFNumberStyleCollection::kDefaultBulletFont, u"");
    for (TParagraph* p = body_->PeekFirstPar(); p != nullptr; p = p->NextInTree())
        if (Utf16ToUtf8(test::ParagraphText(*p)).rfind("Kropka", 0) == 0) p->SetAttr(WPAT::NumberStyle, bullet);
    d_.Layout();
    ASSERT_TRUE(d_.doc->SaveToFile(file, "ANSI-codepage1250"));
    KeepLetter(file);
    const std::string text = test::ReadWholeFile(file);
    // The bullet is 0x95, the dash 0x96, the quotes 0x84 and 0x94 in the Polish code page.
    EXPECT_NE(text.find("\x95 Kropka jeden"), std::string::npos) << text;
    EXPECT_NE(text.find("\x95 Kropka dwa"), std::string::npos) << text;
    EXPECT_NE(text.find("pochylone \x96 \x84za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\x94 \x95"), std::string::npos)
        << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    // Read back in that code page, it is the text shown.
    TWPRTFDataCollection again;
    ASSERT_TRUE(again.LoadFromFile(file, "ANSI-codepage1250"));
    TWPRTFDataBlock* read = again.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(test::DumpText(*read).find("\u2022 Kropka jeden"), std::string::npos) << test::DumpText(*read);
}

}  // namespace
}  // namespace ov
