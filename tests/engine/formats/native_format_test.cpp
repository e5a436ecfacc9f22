// The native format: a rich document written, read and written again; the writer's and the
// reader's cases; damaged tables; tables pasted into tables; hostile files.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/native_format/native_reader.h"
#include "engine/formats/native_format/native_writer.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/image_object.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/report_band.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/model/cursor_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

// Builds documents in memory or from hand-written markup, passes them through the native writer
// and reader, and compares the results as dumps of the model and as file text. The free helpers
// below do the work: some build paragraphs, cells, object pairs and whole documents, others save,
// load and gather the reader's messages. Object numbers change with each load, so file texts are
// compared only after their tags are renumbered. The engine is started once for the suite, before
// any document exists, and shut down after the last test.
class NativeFormatTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WPEngineStartup();
        WPTextFormatsStartup();
    }
    static void TearDownTestSuite()
    {
        // The registered filters outlive a single document, so they are cleared while the engine
        // is still up.
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
};

// A failed save is recorded as a test failure, but the bytes written so far are still returned.
// The string is built from the stream's range and not from a C string, so zero bytes are kept.
// WriterCases adds its own flags to the default options with OR.
std::string Save(TWPRTFDataCollection& doc, const std::string& format = "WPT", uint32_t saveOptions = 48)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    request.SaveOptions = saveOptions;
    EXPECT_TRUE(doc.SaveToStream(request));
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The result is left to the caller: round-trip tests assert it, while LoadHostile ignores it
// because a damaged file may be refused.
bool Load(TWPRTFDataCollection& doc, const std::string& bytes, const std::string& format = "WPT")
{
    return test::LoadBytes(doc, bytes, format);
}

// Pair tags are the objects' numbers, which every load gives out anew: they are numbered by
// first appearance for comparing.
std::string SameTags(const std::string& text)
{
    static const std::regex kTag("(Tag=)([0-9]+)");
    std::vector<std::string> seen;
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), kTag);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::string number = (*it)[2];
        // An index equal to the size of the list means a number not met before. Tags 17, 17, 42
        // thus become #0, #0, #1, and a second save with 5, 5, 9 gives the same text. Which marker
        // belongs to which is kept, so a wrongly paired end still shows up as a difference.
        size_t index = std::find(seen.begin(), seen.end(), number) - seen.begin();
        if (index == seen.size()) seen.push_back(number);
        out += text.substr(last, size_t(it->position()) - last) + "Tag=#" + std::to_string(index);
        last = size_t(it->position() + it->length());
    }
    return out + text.substr(last);
}

// Makes a character look and returns its number in the attribute cache, the word that the text
// functions take for each character. An empty font, a size of 0 or a colour of 0 leaves that
// attribute unset, so black cannot be asked for explicitly here. Sizes are in hundredths of a
// point: 1400 is 14 pt.
uint32_t Look(TWPRTFProps& props, bool bold, bool italic, const std::string& font, int32_t size, uint32_t rgb)
{
    TWPCharAttrRecord record;
    if (!font.empty()) record.Set(WPAT::CharFont, uint16_t(props.AddFontName(font)));
    if (size != 0) record.Set(WPAT::CharFontSize, uint16_t(size));
    if (rgb != 0) record.Set(WPAT::CharColor, uint16_t(props.ColorToIndex(rgb)));
    // The mask names bold and italic even when both are off, so a look states "not italic" instead
    // of leaving it open. Bold alone is therefore written as CharStyleMask:3;CharStyleON:1, with
    // bold as 1 and italic as 2, which is what WriterCases expects.
    uint32_t mask = StyleBit(afsBold) | StyleBit(afsItalic);
    TWPCharAttrInterface::SetStyleBits(record, mask,
                                       (bold ? StyleBit(afsBold) : 0) | (italic ? StyleBit(afsItalic) : 0));
    return uint32_t(props.AttrCache().AddRecord(record));
}

// Appends a paragraph of the given type as the last child of the parent. With empty text nothing
// is appended, so the word has no effect then.
TParagraph* Child(TParagraph& parent, uint8_t type, const std::u16string& text = u"", uint32_t word = 0)
{
    TParagraph* par = parent.AppendChild(nullptr);
    par->SetParagraphType(type);
    if (!text.empty()) par->AppendText(text, word);
    return par;
}

// A cell is a div paragraph with the IsCell state, not a type of its own. The writer makes td of
// it by default and div with kCellsAsDiv, as two of the WriterCases show.
TParagraph* Cell(TParagraph& row, const std::u16string& text, uint32_t word = 0)
{
    TParagraph* cell = Child(row, wpptDiv, text, word);
    cell->SetOwnState(wpps::IsCell, true);
    return cell;
}

// A pair of objects around the characters from..to of a paragraph.
void AddPair(TParagraph& par, int32_t from, int32_t to, uint8_t type, const std::string& name,
             const std::string& source)
{
    // The closing object goes in first, so that "from" still points to the right character when
    // the opening one is inserted. Each object takes up one character: a pair around 0..5 ends up
    // with its objects at 0 and 6.
    TWPTextObj* close = InsertNewTextObj(par, to, type, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(par, from, type, true, false, 0);
    // Only the opening object draws a new number; the closing one copies it. The shared number is
    // what ties the two together and what the file carries as Tag.
    open->NewNumber();
    close->SetNumber(open->Number);
    for (TWPTextObj* o : {open, close}) {
        o->SetName(name);
        o->SetSource(source);
    }
    par.SetCharAttrAt(par.CharCount() - 1, par.CharAttrAt(par.CharCount() - 1));
}

void AddPicture(TWPRTFDataCollection& doc, TParagraph& par, const std::string& file, const std::string& name)
{
    auto image = std::make_shared<TWPOImage>(&doc);
    // The extension decides the format name, and whatever is not "png" counts as JPEG.
    image->FormatName = file.substr(file.rfind('.') + 1) == "png" ? "PNG" : "JPEG";
    // A failed ASSERT leaves only this helper: the paragraph then has no picture, and the calling
    // test runs on with the failure recorded.
    ASSERT_TRUE(image->LoadGraphicFromStream(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/pictures/" + file)))
        << file;
    // Loading names every object anew in the order of reading: the document built in code
    // names them the same way.
    image->SetObjName("_AUTO_" + std::to_string(++doc.ObjectNameCounter));
    TWPTextObj* object = InsertNewTextObj(par, par.CharCount(), wpobjImage, false, false, par.GetFirstCharAttr());
    object->SetEmbeddedObject(image);
    object->SetWidth(1440);
    object->SetHeight(720);
    object->SetName(name);
}

// The rich document: the Polish text in styled runs, styles with a base chain, numbering, a
// merged and a nested table, headers and footers in two sections, a hyperlink, a bookmark,
// fields, a PNG and a JPEG, text and binary variables.
void BuildRichDocument(TWPRTFDataCollection& doc)
{
    TWPRTFProps& props = *doc.Props();
    const std::string raw = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt");
    std::vector<std::u16string> lines;
    // The list holds the one converted text, so the outer loop runs once. The inner loop cuts the
    // text at line feeds, drops a carriage return at a line's end and skips empty lines.
    for (const std::u16string& all = CodePageToUtf16(raw, 1250); const auto& part : std::vector<std::u16string> {all}) {
        size_t start = 0;
        while (start < part.size()) {
            size_t end = part.find(u'\n', start);
            // A last line without a line feed runs to the end of the text; start then lands beyond
            // the size and ends the loop.
            if (end == std::u16string::npos) end = part.size();
            std::u16string line = part.substr(start, end - start);
            if (!line.empty() && line.back() == u'\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
            start = end + 1;
        }
    }
    // The title, the numbered item and the paragraph with the links take one line each, so three
    // are needed.
    ASSERT_GE(lines.size(), 3u);

    // The writer writes a standard font of its own when a document has none, and the document read
    // back would then differ from this one. Setting one here, at 12 pt, keeps the dumps equal.
    doc.DefaultAttr().Record.Set(WPAT::CharFont, uint16_t(props.AddFontName("Liberation Serif")));
    doc.DefaultAttr().Record.Set(WPAT::CharFontSize, 1200);
    doc.Header().SetLeftMargin(1000);
    doc.Header().SetTopMargin(800);

    // Styles: "Cytat" on "Nagłówek 1" on "Normalny", the base defined after the style built on it.
    TWPRTFStyleCollection& styles = props.ParStyles();
    // The name holds an ampersand, angle brackets, quotes and square brackets, characters that
    // mean something in the markup or in its [[ ]] lists. It must come back unchanged both where
    // the style is defined and where a paragraph refers to it.
    TWPRTFStyleElement* quote = styles.AddStyle("Cytat & <wzór> \"[x]\"", kUsedByAll);
    TWPRTFStyleElement* heading = styles.AddStyle("Nagłówek 1", kUsedByAll);
    TWPRTFStyleElement* normal = styles.AddStyle("Normalny", kUsedByAll);
    normal->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
    normal->SetIsDefault(true);
    heading->TextStyle().SetAttr(WPAT::SpaceBefore, 240);
    heading->TextStyle().IncludeCharStyles(StyleBit(afsBold));
    heading->TextStyle().SetBaseStyle(&normal->TextStyle());
    heading->SetNextStyleName("Normalny");
    quote->TextStyle().SetAttr(WPAT::IndentLeft, 720);
    quote->TextStyle().AddTab(1440, tkCenter, 0, 0);
    quote->TextStyle().SetBaseStyle(&heading->TextStyle());

    // The returned number is what the item paragraph stores below in its NumberStyle attribute, so
    // the file needs this definition to give that attribute a meaning.
    const int32_t numbering = props.NumberStyles().FindOrAddNumberStyle(wp_1, u"(", 0, 0, false, 0, 360, "", u")");

    const TTextHeader& header = doc.Header();
    (void)header;
    TWPRTFDataBlock* body = doc.BodyBlock();
    body->Clear(true);
    const uint32_t plain = Look(props, false, false, "", 0, 0);
    const uint32_t bold = Look(props, true, false, "Arial", 1400, 0x0000C0);
    const uint32_t italic = Look(props, false, true, "Courier New", 1000, 0x008000);

    TParagraph* title = body->AppendPar(true);
    title->ApplyStyleID(heading->ID(), false, false);
    // The title changes its look after seven characters, so one paragraph needs two look
    // references. The second substr would throw if the first line of the text were shorter than
    // seven characters.
    title->AppendText(lines[0].substr(0, 7), bold);
    title->AppendText(lines[0].substr(7), italic);
    title->SetName("tytuł & <1>");
    title->MarkAttr = bold;

    TParagraph* item = body->AppendParagraphAfter(nullptr, title);
    item->SetAttr(WPAT::NumberStyle, numbering);
    item->AppendText(lines[1], plain);
    // The word of a character holds both the number of its look and flags. The hyphenation point
    // is such a flag, added here to character 5 without changing its look.
    item->SetCharAttrAt(5, plain | kCharHyphenPoint);
    item->SetAttr(WPAT::Alignment, 1);
    item->AddTab(2880, tkRight, 0, 1);

    // Links, bookmarks and fields.
    TParagraph* links = body->AppendParagraphAfter(nullptr, item);
    links->ApplyStyleID(quote->ID(), false, false);
    // Mixes characters that need escaping with a tab, a no-break space and characters beyond one
    // byte. The last emoji takes two UTF-16 units, so a writer or reader that treats the units
    // singly would break it.
    links->AppendText(lines[2] + u" \"cudzysłów\" 'a' <b> & 100% \t€ ☺ 😀 \u00A0", italic);
    // The positions below count the objects inserted before them. The link around 0..6 puts its
    // objects at 0 and 7, so 8 is the first character behind it; the bookmark around 8..12 takes 8
    // and 13, and the field goes in at 14. Changing one pair shifts the places of those that
    // follow.
    AddPair(*links, 0, 6, wpobjHyperlink, "", "http://example.com/?a=1&b=\"2\"");
    AddPair(*links, 8, 12, wpobjBookmark, "zakładka", "");
    TWPTextObj* field = InsertNewTextObj(*links, 14, wpobjTextObject, false, false, bold);
    field->SetName("PAGE");
    field->SetObjClass("TWPFieldPage");
    field->SetParams("format=\"roman\" [1]");
    AddPair(*links, 16, 18, wpobjMergeField, "Imię", "NAZWISKO");

    // A table with a merged cell and a table nested in a cell.
    TParagraph* table = body->AppendParagraphAfter(nullptr, links);
    table->SetParagraphType(wpptTable);
    table->SetAttr(WPAT::BorderFlags, 15);
    TParagraph* row1 = Child(*table, wpptRow);
    row1->SetOwnState(wpps::Header, true);
    TParagraph* head = Cell(*row1, u"Nagłówek", bold);
    head->SetOwnState(wpps::Header, true);
    // Merged cells stay in the tree as paragraphs with a state of their own, so both rows keep
    // three cells. The states have to survive the file, since no text tells a merged cell from an
    // empty one.
    Cell(*row1, u"scalona", plain)->SetOwnState(wpps::MergeStart, true);
    Cell(*row1, u"", plain)->SetOwnState(wpps::MergedLeft, true);
    TParagraph* row2 = Child(*table, wpptRow);
    Cell(*row2, u"ą", plain)->SetAttr(WPAT::SpaceAfter, 2000);
    TParagraph* host = Cell(*row2, u"", plain);
    // The inner table is a child of the cell, and a plain paragraph follows it there. The reader
    // must therefore end the inner table and go on in the outer cell.
    TParagraph* inner = Child(*host, wpptTable);
    TParagraph* innerRow = Child(*inner, wpptRow);
    Cell(*innerRow, u"wewnątrz 1", italic);
    Cell(*innerRow, u"wewnątrz 2", italic);
    Child(*host, wpptDiv, u"po tabeli", plain);
    Cell(*row2, u"ź", plain)->SetOwnState(wpps::MergedAbove, true);

    // A container with children, a page break, pictures.
    TParagraph* group = body->AppendParagraphAfter(nullptr, table);
    group->SetParagraphType(wpptALevel);
    Child(*group, wpptLi, u"pierwszy", plain);
    Child(*group, wpptLi, u"drugi", bold);
    TParagraph* pictures = body->AppendParagraphAfter(nullptr, group);
    pictures->SetOwnState(wpps::PageBreak, true);
    pictures->AppendText(u"Obrazy: ", plain);
    AddPicture(doc, *pictures, "picture_alpha.png", "png");
    AddPicture(doc, *pictures, "picture.jpg", "jpeg");

    // Two sections, each with its header and footer.
    TParagraph* second = body->AppendParagraphAfter(nullptr, pictures);
    second->AppendText(u"Druga sekcja", plain);
    // The sections must be started before SectionID is read, since the page orientation and the
    // headers and footers below are tied to these numbers.
    ASSERT_TRUE(title->StartNewSection());
    ASSERT_TRUE(second->StartNewSection());
    doc.GetSectionProps(second->SectionID)->SetLandscape(true);
    // Two sections with two kinds each make four blocks. Their texts contain the section number,
    // so a block tied to the wrong section after loading shows in the dump.
    for (const int32_t section : {title->SectionID, second->SectionID})
        for (const TWPPagePropertyKind kind : {wpIsHeader, wpIsFooter}) {
            TWPRTFDataBlock* block = doc.AddBlock(kind, wpraOnAllPages, "");
            block->UsedForSectionID = section;
            TParagraph* par = block->AppendPar(true);
            par->AppendText(std::u16string(kind == wpIsHeader ? u"Nagłówek " : u"Stopka ") +
                                Utf8ToUtf16(std::to_string(section)),
                            italic);
        }
    // This block belongs to no section and is known by its name alone, which again holds
    // characters to escape. Its Readonly flag has to survive the file too.
    TWPRTFDataBlock* named = doc.AddBlock(wpIsHeader, wpraNamed, "Moja & \"nazwa\"");
    named->Readonly = true;
    named->AppendPar(true)->AppendText(u"nazwany", plain);

    doc.RTFVariables().SetText("Autor", "Zażółć \"gęślą\" <jaźń> & 100%");
    TWPRTFExtraDataItem* data = doc.RTFVariables().GetOrAddBinary("dane binarne");
    std::string bytes;
    // All byte values in order, zero and the markup characters among them, so that a byte lost or
    // changed on the way shows up.
    for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
    bytes += "xy";  // not a multiple of three
    data->GetData().WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// Follows two generations of files. The built document gives the first file, the document read
// from it gives the second, and a third document is read from that. Equal dumps show that nothing
// of the model is lost; equal texts show that saving settles at once and does not add or reorder
// anything.
TEST_F(NativeFormatTest, RichDocumentWrittenReadAndWrittenAgainIsTheSame)
{
    TWPRTFDataCollection doc;
    BuildRichDocument(doc);
    const std::string dump = test::DumpDocumentComplete(doc);
    for (const std::string format : {"WPT", "WPT-abbreviated"}) {
        const std::string first = Save(doc, format);
        // With a start position of 0, rfind can match only at the beginning, so this checks the
        // magic line without searching the whole file.
        ASSERT_EQ(first.rfind("<!VOZadez_Format V=518/>\r\n", 0), 0u);
        TWPRTFDataCollection again;
        ASSERT_TRUE(Load(again, first, format));
        const std::string second = Save(again, format);
        EXPECT_EQ(SameTags(first), SameTags(second)) << format;
        EXPECT_EQ(dump, test::DumpDocumentComplete(again)) << format << "\n" << first;
        // And a third time from the document read.
        TWPRTFDataCollection third;
        ASSERT_TRUE(Load(third, second, format));
        EXPECT_EQ(dump, test::DumpDocumentComplete(third)) << format;
    }
    // The abbreviated file uses the short keys, the numbering styles the long ones.
    const std::string shortFile = Save(doc, "WPT-abbreviated");
    EXPECT_NE(shortFile.find(" wsty=[["), std::string::npos);
    // Bases are written before the styles built on them, so "Normalny", although added last, is
    // the style with number 1.
    EXPECT_EQ(shortFile.find("<pstyle name=\"Normalny\" nr=1 default=1 wpsty"), std::string::npos);
    const size_t nstyle = shortFile.find("<nstyle id=");
    ASSERT_NE(nstyle, std::string::npos);
    // Cuts out the one nstyle element, so that the long key is looked for there and not in the
    // rest of the file.
    const std::string line = shortFile.substr(nstyle, shortFile.find("/>", nstyle) - nstyle);
    EXPECT_NE(line.find(" wpsty=[["), std::string::npos) << line;
}

// Saves only a stretch of the body, with the same default options as the request itself has.
// Positions count inserted objects as characters.
std::string SaveSelection(TWPRTFDataCollection& doc, TParagraph* startPar, int32_t startPos, TParagraph* endPar,
                          int32_t endPos)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = "WPT";
    request.Block = doc.BodyBlock();
    TWPSaveRange range;
    range.StartPar = startPar;
    range.StartPos = startPos;
    range.EndPar = endPar;
    range.EndPos = endPos;
    EXPECT_TRUE(doc.SaveSelectionToStream(request, range));
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A body of paragraphs with the given texts, all with one look.
TWPRTFDataBlock& PlainBody(TWPRTFDataCollection& doc, const std::vector<std::u16string>& texts, uint32_t word)
{
    TWPRTFDataBlock& body = *doc.BodyBlock();
    body.Clear(true);
    TParagraph* last = nullptr;
    for (const std::u16string& text : texts) {
        // An empty body has no paragraph to append behind, so the first one is made with AppendPar
        // and the later ones follow the last.
        last = last == nullptr ? body.AppendPar(true) : body.AppendParagraphAfter(nullptr, last);
        last->AppendText(text, word);
    }
    return body;
}

// Each case builds a fresh document, saves it with its own format words and options, and searches
// the file for parts that must occur and parts that must not. The parts are compared byte for
// byte, line ends included, so a change in the order of attributes or in the spacing of the output
// breaks them.
TEST_F(NativeFormatTest, WriterCases)
{
    struct Case {
        const char* name;
        std::function<void(TWPRTFDataCollection&)> build;
        std::string format;
        uint32_t saveOptions;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The section properties added here are what the first case finds as SectionPageFormat id=1
    // and what "no page formats" and "no section data" must leave out.
    const auto emptyDiv = [](TWPRTFDataCollection& doc) {
        PlainBody(doc, {u""}, 0);
        doc.AddSectionProps();
    };
    const auto table = [](TWPRTFDataCollection& doc) {
        TParagraph* t = PlainBody(doc, {u""}, 0).GetFirstPar();
        // The first paragraph of the body is turned into the table itself, so the body holds no
        // text paragraph before it.
        t->SetParagraphType(wpptTable);
        Cell(*Child(*t, wpptRow), u"a");
    };
    const auto header = [](TWPRTFDataCollection& doc) {
        PlainBody(doc, {u"treść"}, 0);
        doc.AddBlock(wpIsHeader, wpraOnAllPages, "")->AppendPar(true)->AppendText(u"góra", 0);
    };
    // Serves both the abbreviated and the base text case. SpaceAfter 100 appears as SA:100 with
    // the short keys, and the number style is 1, which is the nstyle id in one file and
    // NumberStyle:1 in the other.
    const auto styled = [](TWPRTFDataCollection& doc) {
        TWPRTFStyleElement* style = doc.Props()->ParStyles().AddStyle("Zwykły", kUsedByAll);
        style->TextStyle().SetAttr(WPAT::SpaceAfter, 100);
        TParagraph* par = PlainBody(doc, {u"x"}, Look(*doc.Props(), true, false, "", 0, 0)).GetFirstPar();
        par->ApplyStyleID(style->ID(), false, false);
        par->SetAttr(WPAT::NumberStyle, 1);
    };
    const auto picture = [](TWPRTFDataCollection& doc) {
        AddPicture(doc, *PlainBody(doc, {u"obraz "}, 0).GetFirstPar(), "picture_alpha.png", "png");
    };
    // Text goes out as one byte where the character fits, such as é as E9, and otherwise as a
    // decimal reference: ł becomes &#322;. Quotes and tabs are written as references too. With
    // -basetext the class name is different: its ł stands there as the two UTF-8 bytes C5 82.
    const Case cases[] = {
        {"one empty paragraph",
         emptyDiv,
         "WPT",
         48,
         {"<!VOZadez_Format V=518/>\r\n<GlobalPageFormat dudaz=\"", "\"/><StandardFont dudaz=\"",
          "\r\n<SectionPageFormat id=1 dudaz=",
          "\r\n<numberstyles></numberstyles>\r\n<stylesheet></stylesheet><div></div>\r\n"},
         {"<c nr="}},
        {"same look, one definition",
         [](TWPRTFDataCollection& doc) {
             // Both paragraphs use the same look word, so the writer defines it once as cs nr=1
             // and the second paragraph only refers to it with c nr=1.
             PlainBody(doc, {u"a", u"b"}, Look(*doc.Props(), true, false, "", 0, 0));
         },
         "WPT",
         48,
         {"<div><cs nr=1 wpsty=[[CharStyleMask:3;CharStyleON:1;]]/><c nr=1/>a</div>\r\n<div><c nr=1/>b</div>\r\n"},
         {"<cs nr=2"}},
        {"characters",
         [](TWPRTFDataCollection& doc) { PlainBody(doc, {u"\u2019\u00A0\u00E9%<&>\"'\t"}, 0); },
         "WPT",
         48,
         {"<div>&#8217;&nbsp;\xE9%&lt;&amp;&gt;&#34;&#39;&#9;</div>"},
         {}},
        {"base written first",
         [](TWPRTFDataCollection& doc) {
             // B is added before its base A, yet A must come out first as number 1. A reader that
             // goes through the file once can then resolve base=1 when it meets B.
             TWPRTFStyleCollection& styles = doc.Props()->ParStyles();
             TWPRTFStyleElement* derived = styles.AddStyle("B", kUsedByAll);
             TWPRTFStyleElement* base = styles.AddStyle("A", kUsedByAll);
             derived->TextStyle().SetBaseStyle(&base->TextStyle());
             PlainBody(doc, {u"x"}, 0);
         },
         "WPT",
         48,
         {"<stylesheet><pstyle name=\"A\" nr=1 wpsty=[[]]/>\r\n<pstyle name=\"B\" nr=2 base=1 "
          "wpsty=[[]]/>\r\n</stylesheet>"},
         {}},
        {"abbreviated",
         styled,
         "WPT-abbreviated",
         48,
         {"<pstyle name=\"Zwyk&#322;y\" nr=1 wsty=[[SA:100;]]/>", "<cs nr=1 wsty=[[cSM:3;cSO:1;]]/>",
          "<nstyle id=1 wpsty=[[NumberMode:24;"},
         {" wpsty=[[SpaceAfter"}},
        {"base text",
         styled,
         "WPT-basetext",
         48,
         {"<div class=\"Zwyk\xC5\x82y\" wpsty=[[NumberStyle:1;]]><cs nr=1 wpsty=[[CharStyleMask:3;CharStyleON:1;]]/>"},
         {"<numberstyles>", "<stylesheet>", " base="}},
        {"cells as div",
         table,
         "WPT",
         48 | TVOZADEZWriter::kCellsAsDiv,
         {"<table><tr><div>a</div>\r\n</tr>\r\n</table>\r\n"},
         {"<td"}},
        {"cells as td", table, "WPT", 48, {"<table><tr><td>a</td>\r\n</tr>\r\n</table>\r\n"}, {}},
        {"no page formats",
         emptyDiv,
         "WPT",
         48 | TVOZADEZWriter::kNoPageFormats,
         {"<StandardFont"},
         {"GlobalPageFormat", "SectionPageFormat"}},
        {"no section data", emptyDiv, "WPT-nosectiondata", 48, {"GlobalPageFormat"}, {"SectionPageFormat"}},
        {"header block",
         header,
         "WPT",
         48,
         {"<element kind=\"Header\" "
          "Range=\"OnAllPages\">\r\n<div>g\xF3ra</div>\r\n</element>\r\n<div>tre&#347;&#263;</div>"},
         {}},
        {"header left out", header, "WPT-onlybody", 48, {"<div>tre&#347;&#263;</div>"}, {"<element"}},
        {"picture",
         picture,
         "WPT",
         48,
         {"<txtobj wpsty=[[Type:12;Name:&#34;png&#34;;Width:1440;Height:720;Wrap:0;Object:1;]] ch=1 "
          "data=\"wpvcl-binary\" type=\"TWPOImage\">\r\n<!--",
          "-->\r\n</txtobj>"},
         {}},
        {"picture left out", picture, "WPT-noimages", 48, {"<div>obraz </div>"}, {"txtobj"}},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        c.build(doc);
        const std::string file = Save(doc, c.format, c.saveOptions);
        // The message shows the case, the part and the whole file, since the place where a long
        // output differs is hard to guess.
        for (const std::string& part : c.present)
            EXPECT_NE(file.find(part), std::string::npos) << c.name << "\n" << part << "\n" << file;
        for (const std::string& part : c.absent)
            EXPECT_EQ(file.find(part), std::string::npos) << c.name << "\n" << part << "\n" << file;
    }
    // Option words neither this writer nor the base knows change nothing.
    TWPRTFDataCollection doc;
    BuildRichDocument(doc);
    EXPECT_EQ(SameTags(Save(doc, "VOZADEZ-wptembbin")), SameTags(Save(doc, "VOZADEZ")));
}

TEST_F(NativeFormatTest, APairOpenAtTheEndOfASelectionIsClosedByAnENDRecord)
{
    TWPRTFDataCollection doc;
    TParagraph* par = PlainBody(doc, {u"link dalej", u"koniec"}, 0).GetFirstPar();
    // The pair puts its opening object at 0 and its closing one at 6, behind "link ". In the whole
    // file the end tag is written normally; a selection from 0 to 3 takes in the start but not the
    // end.
    AddPair(*par, 0, 5, wpobjHyperlink, "", "http://example.com");
    const std::string whole = Save(doc);
    const size_t begin = whole.find("<begin Tag=");
    ASSERT_NE(begin, std::string::npos);
    // "<begin Tag=" has 11 characters, so the number starts there and runs to the next blank.
    const std::string tag = whole.substr(begin + 11, whole.find(' ', begin + 11) - begin - 11);
    EXPECT_NE(whole.find("<end Tag=" + tag + " ch=3/>"), std::string::npos) << whole;
    // A selection that ends inside the link: the file ends with END for it.
    const std::string part = SaveSelection(doc, par, 0, par, 3);
    EXPECT_NE(part.find("<begin Tag=" + tag), std::string::npos) << part;
    EXPECT_EQ(part.find("<end Tag="), std::string::npos) << part;
    // The record consists of 9 characters before the number and 2 behind it, hence the length of
    // the tag plus 11. Taking the tail of the file also proves that nothing follows the record.
    EXPECT_EQ(part.substr(part.size() - tag.size() - 11), "<END Tag=" + tag + "/>") << part;
}

// Objects that open a pair but carry no Tag each get a pair of their own, whether written as
// an empty element or as a start element with an end (<txtobj ...></txtobj>), and a pair the file
// leaves open is closed at the end of its text: save, reopen and save give the same file from
// the first save on (the kept fuzz inputs that found it, and one written by hand: two such
// openers closed twice over, a paragraph of closing markers added by every save).
TEST_F(NativeFormatTest, UntaggedPairOpenersAreSavedTheSameEveryTime)
{
    for (const char* name : {"untagged-pair-openers.bin", "native_reader-txtobj-openers-share-pair-0.bin",
                             "native_reader-txtobj-openers-share-pair-0-handmade.bin"}) {
        const std::string seed =
            test::ReadFile(std::string(OV_TEST_DATA) + "/../fuzz/seeds/fuzz_native_reader/" + name);
        ASSERT_FALSE(seed.empty()) << name;
        // As the fuzz target reads it: its first byte chooses the options.
        static const char* const kOptions[] = {"WPT",
                                               "WPT-onlybody",
                                               "WPT-noimages",
                                               "WPT-ignorefonts-ignorefontsize",
                                               "WPT-nostyles",
                                               "WPT-basetext",
                                               "WPT-novariables-nopageinfo",
                                               "WPT-abbreviated"};
        // The first byte of the input only chooses the options, so it is left out of the content
        // and the magic line takes its place.
        std::string saved = "<!VOZadez_Format V=518/>" + seed.substr(1);
        std::vector<std::string> saves;
        // Each round loads what the round before saved. Only the first load uses the options of
        // the input, because the later ones read files that Save itself wrote with plain WPT.
        for (int32_t i = 0; i < 4; ++i) {
            TWPRTFDataCollection doc;
            // The low three bits select one of the eight entries: a first byte of 0x0B gives 3,
            // the entry with -ignorefonts-ignorefontsize.
            ASSERT_TRUE(Load(doc, saved, i == 0 ? kOptions[uint8_t(seed[0]) & 7] : "WPT")) << name;
            saved = Save(doc);
            saves.push_back(SameTags(saved));
        }
        EXPECT_EQ(saves[1], saves[0]) << name;
        EXPECT_EQ(saves[2], saves[1]) << name;
        EXPECT_EQ(saves[3], saves[2]) << name;
        // An END record is written for a pair still open at the end of the saved range. None may
        // appear, since loading has already given each opening object its closing one.
        EXPECT_EQ(saves[0].find("<END"), std::string::npos) << name << "\n" << saves[0];
    }
}

// The standard font the writer writes when a document has none, so that dumps compare.
void GiveStandardFont(TWPRTFDataCollection& doc)
{
    doc.DefaultAttr().Record.Set(WPAT::CharFont, uint16_t(doc.Props()->AddFontName("Arial")));
    // 1100 is 11 pt. Font and size have to agree with what the writer puts in for a document
    // without a standard font, or the dumps differ after loading.
    doc.DefaultAttr().Record.Set(WPAT::CharFontSize, 1100);
}

TEST_F(NativeFormatTest, APairStartHoldingAnEmbeddedObjectKeepsItThroughTheFile)
{
    TWPRTFDataCollection doc;
    GiveStandardFont(doc);
    TParagraph* par = PlainBody(doc, {u"obraz z linkiem"}, 0).GetFirstPar();
    AddPair(*par, 0, 5, wpobjHyperlink, "", "http://example.com");
    // The pair starts at 0, so its opening object is the first character of the paragraph.
    TWPTextObj* open = dynamic_cast<TWPTextObj*>(par->ObjectAt(0));
    ASSERT_NE(open, nullptr);
    auto image = std::make_shared<TWPOImage>(&doc);
    image->FormatName = "PNG";
    ASSERT_TRUE(
        image->LoadGraphicFromStream(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/pictures/picture_alpha.png")));
    // Loading names objects with this counter, so the document built here has to do the same for
    // its dump to match.
    image->SetObjName("_AUTO_" + std::to_string(++doc.ObjectNameCounter));
    open->SetEmbeddedObject(image);
    const std::string dump = test::DumpDocumentComplete(doc);

    const std::string first = Save(doc);
    const size_t begin = first.find("<begin Tag=");
    ASSERT_NE(begin, std::string::npos);
    // The search starts at the begin tag, so picture data written ahead of the pair would not
    // count.
    EXPECT_NE(first.find("data=\"wpvcl-binary\"", begin), std::string::npos) << first;
    TWPRTFDataCollection again;
    ASSERT_TRUE(Load(again, first));
    TParagraph* read = again.BodyBlock()->PeekFirstPar();
    ASSERT_NE(read, nullptr);
    auto* readOpen = dynamic_cast<TWPTextObj*>(read->ObjectAt(0));
    ASSERT_NE(readOpen, nullptr);
    // The object read back must play both parts: it still opens the pair and finds its closing
    // partner, and it also holds the picture.
    EXPECT_TRUE(readOpen->Mode & wpobjmode::OpeningTag);
    EXPECT_NE(readOpen->GetEmbeddedObject(), nullptr);
    EXPECT_NE(readOpen->GetClosingPartner(), nullptr);
    EXPECT_EQ(dump, test::DumpDocumentComplete(again)) << first;
    EXPECT_EQ(SameTags(first), SameTags(Save(again)));
}

// The data of a report band as a report designer keeps it.
class BandObject : public TCustomParagraphObj {
public:
    explicit BandObject(std::string text) : TCustomParagraphObj(kReportBandObjectID), text_(std::move(text)) { }
    // Saving a document asks for this text and stores it in the paragraph's BANDPAR_STR attribute,
    // which is how the band's data gets into the file.
    void SaveToString(std::string& text) const override { text = text_; }
    void LoadFromString(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

// Covers three kinds of band: one whose object replaces an old attribute, one with only the
// attribute, and a footer with neither. The group has an object as well and holds the others as
// children.
TEST_F(NativeFormatTest, ReportBandsKeepTheTextOfTheirBandObject)
{
    TWPRTFDataCollection doc;
    GiveStandardFont(doc);
    TWPRTFDataBlock& body = PlainBody(doc, {u"przed"}, 0);
    TParagraph* group = body.AppendParagraphAfter(nullptr, body.GetFirstPar());
    group->SetParagraphType(wpptGroup);
    group->AddParagraphObj(std::make_unique<BandObject>("0;Grupa"));
    TParagraph* header = Child(*group, wpptHeader, u"Nagłówek raportu");
    header->SetStringAttr(WPAT::BANDPAR_STR, u"stary tekst");  // replaced by the object's
    header->AddParagraphObj(std::make_unique<BandObject>("3;Klienci & \"ś\""));
    TParagraph* data = Child(*group, wpptData, u"[Nazwisko]");
    data->SetStringAttr(WPAT::BANDPAR_STR, u"1;bez obiektu");  // no object: the attribute stays
    Child(*group, wpptFooter, u"Stopka");

    // Saving changes the document in memory: it writes the objects' texts into the attributes
    // checked next. The dump of doc at the end must therefore be taken after this call and not
    // before it.
    const std::string first = Save(doc);
    std::u16string text;
    ASSERT_TRUE(header->GetStringAttr(WPAT::BANDPAR_STR, text));
    EXPECT_EQ(Utf16ToUtf8(text), "3;Klienci & \"ś\"");
    ASSERT_TRUE(group->GetStringAttr(WPAT::BANDPAR_STR, text));
    EXPECT_EQ(Utf16ToUtf8(text), "0;Grupa");
    // The group's end tag follows its children.
    const size_t groupEnd = first.find("</group>");
    // Without this check a missing end tag would give npos, and the order test below would then
    // pass for the wrong reason.
    ASSERT_NE(groupEnd, std::string::npos);
    EXPECT_LT(first.find("</footer>"), groupEnd);

    TWPRTFDataCollection again;
    ASSERT_TRUE(Load(again, first));
    // The paragraph "przed" comes first in the body, so the group is the one after it.
    TParagraph* readGroup = again.BodyBlock()->GetFirstPar()->Next();
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->ParagraphType(), wpptGroup);
    // Lists the header and the data band in the order of the group's children. The footer has no
    // band text and is covered by the dump alone.
    const char* expected[] = {"3;Klienci & \"ś\"", "1;bez obiektu"};
    TParagraph* band = readGroup->FirstChild();
    for (const char* e : expected) {
        ASSERT_NE(band, nullptr);
        ASSERT_TRUE(band->GetStringAttr(WPAT::BANDPAR_STR, text)) << e;
        EXPECT_EQ(Utf16ToUtf8(text), e);
        band = band->Next();
    }
    EXPECT_EQ(test::DumpDocumentComplete(doc), test::DumpDocumentComplete(again)) << first;
    EXPECT_EQ(SameTags(first), SameTags(Save(again)));
}

struct ReadResult {
    // Owned through a pointer, so the result can be moved out of Read while the collection itself
    // stays at its address.
    std::unique_ptr<TWPRTFDataCollection> doc = std::make_unique<TWPRTFDataCollection>();
    std::vector<std::string> messages;
    std::string body;  // the body's dump
};

// Loads hand-written markup into a new document, with the magic line put in front of it. The
// "before" function runs ahead of the load, so a test can prepare styles that the file then meets.
ReadResult Read(const std::string& content, const std::string& format = "WPT", uint32_t formatOptions = 0,
                const std::function<void(TWPRTFDataCollection&)>& before = nullptr)
{
    ReadResult r;
    if (before) before(*r.doc);
    // Progress texts of other kinds are dropped; only complaints that begin with "VOZADEZ" or
    // "Wrong" are kept, in the order they come.
    r.doc->OnProgress = [&r](int32_t, const std::string& text) {
        if (text.rfind("VOZADEZ", 0) == 0 || text.rfind("Wrong", 0) == 0) r.messages.push_back(text);
    };
    TMemoryStream stream;
    const std::string bytes = "<!VOZadez_Format V=518/>\r\n" + content;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the stream at its end, so without going back to the start the load would find
    // nothing to read.
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    request.FormatOptions = formatOptions;
    EXPECT_TRUE(r.doc->LoadFromStream(request));
    // The callback refers to the local r, so it is removed before r is returned; a later load of
    // the document could otherwise write to a variable that is gone.
    r.doc->OnProgress = nullptr;
    r.body = test::DumpBlock(*r.doc->BodyBlock(), *r.doc->Props());
    return r;
}

TEST_F(NativeFormatTest, ReaderCases)
{
    // The messages are compared as a whole list. An empty list therefore states that the reader
    // accepts the input without complaint, even where it drops or repairs something.
    struct Case {
        const char* name;
        std::string content;
        std::string format;
        std::string body;
        std::vector<std::string> messages;
    };
    // Defines look number 1 as bold, the only defined look in the case that goes on to ask for 7,
    // -3 and a number too large for 32 bits.
    const std::string bold = "<cs nr=1 wpsty=[[CharStyleMask:1;CharStyleON:1;]]/>";
    // The reader repairs where it can. Text outside paragraphs and line ends within them are
    // dropped, and so is a raw tab at the start of a paragraph, while &#9; gives a real tab. An
    // unknown entity stays as typed and &#0; vanishes. A td without a row gets the missing table
    // and row made for it, and a td inside a td first ends the open one, so "a<td>b" gives two
    // cells side by side.
    const Case cases[] = {
        {"only the magic line", "", "WPT", "", {}},
        {"text outside paragraphs and line ends",
         "vor\r\n<div>a\r\nb&#9;c</div>\r\nnach\r\n<div>\td</div>",
         "WPT",
         "div:ab\\tc\ndiv:d\n",
         {}},
        {"entities",
         "<div>&amp; &unknown; &#8364; \xE9 &lt;&gt;&nbsp;&quot;&#0;&aaaaaaaaaaaaaaaaaaaa;</div>",
         "WPT",
         "div:& &unknown; € é <>\u00A0\"&aaaaaaaaaaaaaaaaaaaa;\n",
         {}},
        {"an undefined look leaves the previous one",
         bold + "<div><c nr=1/>a<c nr=7/>b<c nr=-3/>c<c nr=99999999999/>d</div>",
         "WPT",
         "div:{B}abcd\n",
         {}},
        {"two header cells",
         "<table><tr><th>a</th><th>b</th></tr></table>",
         "WPT",
         "table:\n  tr:\n    th:a\n    th:b\n",
         {}},
        {"a cell without its row",
         "<table><td>a</td></table>",
         "WPT",
         "table:\n  tr:\n    td:a\n",
         {"VOZADEZ READER: <TR> missing"}},
        {"a cell without its table",
         "<td>a</td>",
         "WPT",
         "table:\n  tr:\n    td:a\n",
         {"VOZADEZ READER: <TR> missing"}},
        {"a cell inside a cell",
         "<table><tr><td>a<td>b</td></tr></table>",
         "WPT",
         "table:\n  tr:\n    td:a\n    td:b\n",
         {"VOZADEZ READER: </TD> missing"}},
        {"a cell end without a cell", "<div>a</td></div>", "WPT", "div:a\n", {"VOZADEZ READER: <TD> missing"}},
        {"an empty row at the table end",
         "<table><tr><td>a</td></tr><tr></table><div>b</div>",
         "WPT",
         "table:\n  tr:\n    td:a\ndiv:b\n",
         {}},
        {"header skipped with -onlybody, footnote always",
         "<element kind=\"Header\" Range=\"OnAllPages\"><div>h</div></element><div>a<foot><div>f</div></foot>b</div>",
         "WPT-onlybody",
         "div:ab\n",
         {}},
        {"an element with an unknown range",
         "<element kind=\"Footer\" Range=\"Somewhere\"><div>s</div></element><div>a</div>",
         "WPT",
         "div:a\n",
         {"Wrong parameters for <Element>"}},
        {"END after the last paragraph",
         "<div><begin Tag=5 wpsty=[[Type:2;Mode:3;Source:[[u]];]] ch=1/>x</div><END Tag=5/>",
         "WPT",
         // The closing object has the placeholder 1 (the dump shows "</kind>" only for 3).
         "div:<Hyperlink |u>x\ndiv:<Hyperlink |u>\n",
         {}},
        {"an end without its begin", "<div>x<end Tag=9 ch=3/></div>", "WPT", "div:x\n", {}},
        {"a picture left out",
         "<div>a<txtobj wpsty=[[Type:12;]] ch=1 data=\"wpvcl-binary\" "
         "type=\"TWPOImage\">\r\n<!--QUJD-->\r\n</txtobj>b</div>",
         "WPT-noimages",
         "div:ab\n",
         {}},
        {"an object outside any paragraph",
         "<txtobj wpsty=[[Type:7;Name:\"PAGE\";]] ch=1/><div>a</div>",
         "WPT",
         "div:a\n",
         {}},
        {"blanks after an equals sign",
         "<div name= \t=  \"n\" wpsty = [[Alignment:2;]]>a</div>",
         "WPT",
         "div 29=2:a\n",
         {}},
        {"a lone <", "<div>a < b <</div>", "WPT", "div:a  b \n", {}},
        {"fonts kept with -ignorefonts",
         "<cs nr=1 wpsty=[[CharFont:'Courier New';CharFontSize:2000;]]/><div><c nr=1/>a</div>",
         "WPT-ignorefonts",
         "div:{size=20pt}a\n",
         {}},
    };
    for (const Case& c : cases) {
        ReadResult r = Read(c.content, c.format);
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.messages, c.messages) << c.name;
    }
}

TEST_F(NativeFormatTest, ExistingStylesStayWithTheOptionToKeepThem)
{
    // The document already has a style S with a spacing of 10 before the file brings its own S
    // with 99 and a new style T with 7.
    const auto withStyle = [](TWPRTFDataCollection& doc) {
        doc.Props()->ParStyles().AddStyle("S", kUsedByAll)->TextStyle().SetAttr(WPAT::SpaceAfter, 10);
    };
    const std::string content = "<stylesheet><pstyle name=\"S\" nr=4 wpsty=[[SpaceAfter:99;]]/>\r\n<pstyle "
                                "name=\"T\" nr=5 wpsty=[[SpaceAfter:7;]]/></stylesheet><div base=4>a</div>";
    // The existing S keeps its 10 and T is still added. The paragraph's base=4 is the number S has
    // in the file, and it must lead to the S already in the document.
    ReadResult kept = Read(content, "WPT", TVOZADEZReader::kKeepExistingStyles, withStyle);
    EXPECT_EQ(kept.body, "div style=S:a\n");
    EXPECT_EQ(test::DumpStyles(*kept.doc->Props()), "Style \"S\" SpaceAfter=10\nStyle \"T\" SpaceAfter=7\n");
    // Without an option the style in the file wins, so S changes from 10 to 99.
    ReadResult replaced = Read(content, "WPT", 0, withStyle);
    EXPECT_EQ(test::DumpStyles(*replaced.doc->Props()), "Style \"S\" SpaceAfter=99\nStyle \"T\" SpaceAfter=7\n");
    // This option bars only styles the document lacks: T is left out, yet the existing S still
    // takes the 99 from the file.
    ReadResult noNew = Read(content, "WPT", TVOZADEZReader::kNoNewStyles, withStyle);
    EXPECT_EQ(test::DumpStyles(*noNew.doc->Props()), "Style \"S\" SpaceAfter=99\n");
}

// A table whose cells hold the given texts, row by row.
TParagraph* AddTable(TWPRTFDataBlock& block, const std::vector<std::vector<std::u16string>>& rows)
{
    // An empty block gets its first paragraph, any other block gets the table behind its last one,
    // so the function can be called repeatedly on one block.
    TParagraph* table = block.PeekFirstPar() == nullptr ? block.AppendPar(true)
                                                        : block.AppendParagraphAfter(nullptr, block.GetLastPar());
    table->SetParagraphType(wpptTable);
    for (const auto& texts : rows) {
        TParagraph* row = Child(*table, wpptRow);
        for (const std::u16string& text : texts) Cell(*row, text);
    }
    return table;
}

TEST_F(NativeFormatTest, ATablePastedWithoutNestingGoesIntoTheRowsOfTheTable)
{
    TWPRTFDataCollection fragment;
    fragment.BodyBlock()->Clear(true);
    // The pasted fragment has two rows of three cells. It is saved once as a file and used for
    // each case below.
    AddTable(*fragment.BodyBlock(), {{u"x1", u"y1", u"z1"}, {u"x2", u"y2", u"z2"}});
    const std::string pasted = Save(fragment);
    // This local type hides the Cell function within the test, where cells are given only by row
    // and column, both counted from 0.
    struct Cell {
        int32_t row, column;
    };
    struct Case {
        const char* name;
        int32_t row, column;
        std::vector<Cell> selected;  // cells selected one by one before the paste
        std::string body;
        std::u16string caretText;
    };
    // In the second case the caret is in row 2, column 1. There x1 and y1 replace b3 and c3, z1
    // has no column left and is dropped, and x2 and y2 go into a new row whose first cell is
    // empty. In the third case the first selected cell is the origin: (2, 2) lies one row down and
    // one column right of it, so it receives y2 while the unselected cells between keep their
    // text.
    const Case cases[] = {
        {"column 0: rows before the caret's row",
         1,
         0,
         {},
         "table:\n  tr:\n    td:a1\n    td:b1\n    td:c1\n  tr:\n    td:x1\n    td:y1\n    td:z1\n  tr:\n    td:x2\n   "
         " "
         "td:y2\n    td:z2\n  tr:\n    td:a2\n    td:b2\n    td:c2\n  tr:\n    td:a3\n    td:b3\n    td:c3\n",
         u"x1"},
        {"column 1: cells overwritten to the right and down, a row added",
         2,
         1,
         {},
         "table:\n  tr:\n    td:a1\n    td:b1\n    td:c1\n  tr:\n    td:a2\n    td:b2\n    td:c2\n  tr:\n    td:a3\n   "
         " "
         "td:x1\n    td:y1\n  tr:\n    td:\n    td:x2\n    td:y2\n",
         u"x1"},
        {"selected cells: only they are overwritten",
         1,
         1,
         {{1, 1}, {2, 2}},
         "table:\n  tr:\n    td:a1\n    td:b1\n    td:c1\n  tr:\n    td:a2\n    td:x1\n    td:c2\n  tr:\n    td:a3\n   "
         " td:b3\n    td:y2\n",
         u"x1"},
        {"selected cells at column 0: overwritten, no rows inserted or added",
         2,
         0,
         {{2, 0}},
         "table:\n  tr:\n    td:a1\n    td:b1\n    td:c1\n  tr:\n    td:a2\n    td:b2\n    td:c2\n  tr:\n    td:x1\n   "
         " td:b3\n    td:c3\n",
         u"x1"},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        test::FakeCursorEngine engine;
        // Undo has to be switched on through the engine's options, since the end of each case
        // takes the paste back.
        engine.editOptions = 1u << wpActivateUndo;
        doc.Cursor().SetEngine(&engine);
        doc.BodyBlock()->Clear(true);
        TParagraph* table =
            AddTable(*doc.BodyBlock(), {{u"a1", u"b1", u"c1"}, {u"a2", u"b2", u"c2"}, {u"a3", u"b3", u"c3"}});
        const std::string before = test::DumpBlock(*doc.BodyBlock(), *doc.Props());
        for (const Cell& s : c.selected) {
            doc.Cursor().MoveToParagraph(table->RowByIndex(s.row)->CellByIndex(s.column), 0);
            // Each call adds a cell to those already selected, so cells that do not touch, such as
            // (1, 1) and (2, 2), can be selected together.
            ASSERT_TRUE(doc.Cursor().SelectCell(true)) << c.name;
        }
        TParagraph* cell = table->RowByIndex(c.row)->CellByIndex(c.column);
        TMemoryStream stream;
        stream.WriteBuffer(pasted.data(), int64_t(pasted.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = "WPT-dontnesttable";
        // Insert makes the load a paste into the existing body at the given cell; the caret cell
        // is passed as the point even when other cells are selected.
        request.Insert = true;
        request.TargetBlock = doc.BodyBlock();
        request.InsertPoint = {cell, 0};
        ASSERT_TRUE(doc.LoadFromStream(request)) << c.name;
        EXPECT_EQ(test::DumpBlock(*doc.BodyBlock(), *doc.Props()), c.body) << c.name;
        ASSERT_NE(doc.Cursor().CaretPar(), nullptr) << c.name;
        EXPECT_EQ(doc.Cursor().CaretPar()->Text(), c.caretText) << c.name;
        EXPECT_EQ(doc.Cursor().CaretPos(), 0) << c.name;
        EXPECT_EQ(doc.Count(), 1) << c.name;  // the loaded block is gone
        // One undo step puts the table back as it was.
        doc.Cursor().HideSelection();
        // Rows added and cells overwritten by one paste must form a single step: a second one left
        // over would make the dump differ from the one taken before.
        ASSERT_TRUE(doc.Undo()) << c.name;
        EXPECT_EQ(test::DumpBlock(*doc.BodyBlock(), *doc.Props()), before) << c.name;
        // The engine is a local declared after the document and so is destroyed first. Detaching
        // it keeps the document from holding a pointer to it during its own destruction.
        doc.Cursor().SetEngine(nullptr);
    }
}

// Loads bytes as they stand (no magic line added); the document's paragraph trees must be sound.
void LoadHostile(const std::string& bytes)
{
    TWPRTFDataCollection doc;
    try {
        // The result is ignored, because refusing the file is as good as loading it. Only the
        // engine's own exception type is caught; any other one fails the test.
        Load(doc, bytes);
    } catch (const Exception&) {
        // A file the model cannot hold may fail with a message; it may not crash or hang.
    }
    // This runs after a caught exception as well, so even a document left half loaded must have
    // sound paragraphs.
    for (TWPRTFDataBlock* block : doc.Blocks())
        for (TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->Next()) p->Check();
}

TEST_F(NativeFormatTest, HostileFilesEndInBoundedTime)
{
    const std::string magic = "<!VOZadez_Format V=518/>\r\n";
    std::string nested = magic;
    // None of the 100000 elements is closed, so the reader meets the full depth and must close
    // them all at the end of the file.
    for (int i = 0; i < 100000; ++i) nested += "<div>";
    nested += "tief";
    // Within the paragraph depth limit once the tables beyond their own limit become paragraphs.
    std::string tables = magic;
    for (int i = 0; i < 3000; ++i) tables += "<table><tr><td>";
    std::string entities = magic + "<div>";
    // These names have no semicolon, so each search for the end of an entity must give up early;
    // one that ran on to the end of the file each time would take quadratic time.
    for (int i = 0; i < 100000; ++i) entities += "&abcdefghijklmnopqrstuvwxyz";
    entities += "&#99999999999999999999999;&#-5;</div>";
    std::string numbers = magic;
    // Values around the limits of a signed 32-bit number, some beyond it, and 16777217, which is
    // one more than 2 to the power of 24.
    for (const char* n : {"-1", "2147483647", "2147483648", "99999999999999", "16777217", "-2147483648"}) {
        // The same value serves as a definition's number and as the reference to it, so each style
        // also names itself as its base. A reader that follows bases without a check would never
        // come to an end.
        numbers += std::string("<cs nr=") + n + " wpsty=[[CharFontSize:1200;]]/><pstyle name=\"s" + n + "\" nr=" + n +
            " base=" + n + "/><nstyle id=" + n + "/><SectionPageFormat id=" + n + " dudaz=\"\"/><div cs=" + n +
            " base=" + n + " section=" + n + " mode=" + n + "><c nr=" + n + "/>x<end Tag=" + n + "/></div>";
    }
    for (const char* font : {"$", "$$", "$:$", "x$y:$$", "CharFont:'A$b:$$", "$a:bc$$"})
        numbers += std::string("<StandardFont dudaz=\"") + font + "\"/>";
    // The element claims a size of 2147483647 bytes, but only three follow and nothing is closed.
    // The stated size must not decide how much is read or set aside.
    std::string raw = magic +
        "<div><txtobj wpsty=[[Type:12;]] data=\"wpvcl-binary-embedded\" type=\"TWPOImage\" "
        "size=2147483647>abc";
    std::string blocks = magic;
    // Every name is new and no element is closed, so each one starts a block while the previous
    // ones are still open.
    for (int i = 0; i < 5000; ++i)
        blocks += "<element kind=\"Header\" Range=\"Named\" name=\"n" + std::to_string(i) + "\">";
    std::string objects = magic + "<div>";
    // 70000 objects in one paragraph are more than a 16-bit count can hold.
    for (int i = 0; i < 70000; ++i) objects += "<txtobj wpsty=[[Type:7;]] ch=1/>";
    std::string definitions = magic;
    // Each style is based on the one before it, which makes a chain 30000 long: style 2 has base
    // 1, style 3 has base 2. Looking up styles or variables by walking a list, or following the
    // whole chain for each style, would show in the time.
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i + 1);
        definitions += "<pstyle name=\"s" + n + "\" nr=" + n + " base=" + std::to_string(i) + "/><nstyle id=" + n +
            "/><variable name=\"v" + n + "\" text=\"t\"/>";
    }
    for (const std::string& file : {nested, tables, entities, numbers, raw, blocks, objects, definitions}) {
        const auto start = std::chrono::steady_clock::now();
        LoadHostile(file);
        // Generous for a sanitized debug build: only a hang or a quadratic walk exceeds it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << file.substr(0, 80);
    }
    // Deep input: tables nest at most 64 deep; deeper tables are plain paragraphs, each element
    // a level of its own (the depth limit itself is DepthLimitTest's subject).
    TWPRTFDataCollection doc;
    // The nested tables are loaded again, because LoadHostile does not hand out its document.
    Load(doc, tables);
    int32_t depth = 0, tablesDeep = 0;
    // Follows only first children, so it counts the levels of the single nest and not the
    // paragraphs beside it.
    for (TParagraph* p = doc.BodyBlock()->PeekFirstPar(); p != nullptr; p = p->FirstChild()) {
        ++depth;
        if (p->ParagraphType() == wpptTable) ++tablesDeep;
    }
    EXPECT_EQ(tablesDeep, TVOZADEZReader::kMaxTableNesting);
    // Each of the 3000 rounds opens a table, a row and a cell, which makes 9000 levels in all.
    EXPECT_EQ(depth, 3 * 3000);
}

// A cut can fall inside a tag, an entity, a style list or picture data. Whatever is left open
// there must be closed or dropped without an unexpected exception and without damage to the
// paragraph trees.
TEST_F(NativeFormatTest, AFileCutAtEveryByteReadsWithoutFailing)
{
    TWPRTFDataCollection doc;
    BuildRichDocument(doc);
    // The rich document is used because it has nearly all the kinds of element tested here. The
    // cuts start at length 0, so the empty file and a magic line broken off in the middle are read
    // too; LoadHostile adds nothing in front.
    const std::string file = Save(doc);
    // Every cut of the first part (header, styles, tables, links) and every 97th byte after it.
    for (size_t length = 0; length <= file.size(); length += length < 3000 ? 1 : 97)
        LoadHostile(file.substr(0, length));
}

TEST_F(NativeFormatTest, VariablesReadBackWithOrWithoutPadding)
{
    // The three spellings stand for the same four bytes: with padding, without it, and with a
    // blank and a line break in between. The reader must skip white space and accept the missing
    // equals signs.
    for (const char* data : {"AAECAw==", "AAECAw", "AA EC\r\nAw"}) {
        ReadResult r = Read(std::string("<variables><variable name=\"b&#34;x\" data=\"binary\">\r\n<!--") + data +
                            "--></variable><variable name=\"t\" data=\"ansi\" text=\"&#380;&lt;&#34;\"/></variables>");
        // The name is looked up with a real quote, so this also checks that the &#34; in the
        // attribute was resolved.
        TWPRTFExtraDataItem* item = r.doc->RTFVariables().Find("b\"x", true);
        ASSERT_NE(item, nullptr) << data;
        const auto bytes = item->GetData().Bytes();
        // The length is given because the first expected byte is zero; without it the string would
        // end there and be empty.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\0\1\2\3", 4)) << data;
        std::string text;
        r.doc->RTFVariables().GetText("t", text);
        // A text variable carries its value in the text attribute, and its references are resolved
        // as well: &#380; becomes ż.
        EXPECT_EQ(text, "ż<\"");
    }
}

}  // namespace
}  // namespace ov
