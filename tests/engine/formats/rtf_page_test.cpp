// RTF files of other programs read, laid out and painted on the recording canvas: where their
// text stands on the page and in which face, size and colour it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/rtf_props.h"
#include "platform/core/c_numbers.h"
#include "platform/gfx/color.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"
#include "tests/engine/layout/picture_wrap_checks.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/layout/pages/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ReadFixtureFrom(const std::string& folder, const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + folder + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ReadReaderFixture(const std::string& name)
{
    return ReadFixtureFrom("/layout/reader/", name);
}

// The words of LibreOffice's PDF of a fixture (pdftotext -bbox), in points from the page's
// top left corner; a symbol font's glyph is a word without text.
struct PdfWord {
    double x = 0, y = 0;
    std::string text;
};
std::vector<PdfWord> PdfWords(const std::string& bboxHtml)
{
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(bboxHtml.begin(), bboxHtml.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({CTextToDouble((*it)[1].str().c_str()), CTextToDouble((*it)[2].str().c_str()), (*it)[3].str()});
    return words;
}

// A painted run: where it starts and the font it is drawn in (the canvas's last font line).
struct PaintedRun {
    int x = -1;
    std::string font;
};

class RtfPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        RegisterRTFReader(env_);
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    void LoadAndLayOut(const std::string& rtf)
    {
        ASSERT_TRUE(test::LoadBytes(*d.doc, rtf, "RTF"));
        d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(d.body, nullptr);
        d.Layout();
    }
    // Page 0 painted at its own size onto a new recording canvas.
    std::unique_ptr<TRecordingCanvas> PaintFirstPage()
    {
        TWPVirtPage& p = d.Page(0);
        auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {p.WidthPx, p.HeightPx});
        d.engine->PaintPage(-1, 0, 0, p.WidthPx, p.HeightPx, *c, 0, 600, 600, -1, -1, 16, &p);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
        return c;
    }
    // The painted runs whose text is the paragraph's (or the given) text, in paint order.
    static std::vector<PaintedRun> RunsOf(const TRecordingCanvas& c, const std::string& text)
    {
        std::vector<PaintedRun> out;
        std::string font;
        for (const auto& line : c.Log()) {
            // The character set follows the document's code page: not compared.
            if (line.rfind("Font ", 0) == 0) font = line.substr(0, line.find(" charset ")) + line.substr(line.rfind(' '));
            if (line.rfind("ExtTextOut ", 0) == 0 && line.find(" \"" + text + "\" ") != std::string::npos)
                out.push_back({std::stoi(line.substr(11)), font});
        }
        return out;
    }
    static std::string TextOf(const TParagraph* par) { return Utf16ToUtf8(par->Text()); }
    // The sum of the measured advances of a one-line paragraph's characters.
    static int32_t Used(const TParagraph* par)
    {
        int32_t used = 0;
        for (int32_t i = 0; i < par->CharCount(); ++i) used += par->CharLayout()[size_t(i)].Width;
        return used;
    }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    LayoutDoc d;
};

TEST_F(RtfPageTest, AlignedTextOfBodyCellsAndHeaderIsPaintedInItsLinesFreeSpace)
{
    LoadAndLayOut(ReadFixture("lo_aligned.rtf"));
    auto c = PaintFirstPage();
    // Every body paragraph and cell on its line: flush left, centred or flush right in the
    // line's width less its characters' advances.
    int aligned[3] = {};
    int32_t textLeft = 0, textWidth = 0;
    for (TParagraph* par = d.body->PeekFirstPar(); par; par = par->NextInTree()) {
        if (par->CharCount() == 0 || (par->ParagraphType() == wpptTable || par->ParagraphType() == wpptRow)) continue;
        const std::string text = TextOf(par);
        SCOPED_TRACE(text);
        ASSERT_EQ(par->LineCount(), 1);
        const TWPVirtPageLine l = d.LineOf(par, 0);
        const int32_t free = par->Lines()[0].AvailWidth - Used(par);
        ASSERT_GT(free, 0);
        const int32_t align = par->GetAttrDef(WPAT::Alignment, 0);
        ASSERT_LT(align, 3);
        ++aligned[align];
        const std::vector<PaintedRun> runs = RunsOf(*c, text);
        ASSERT_EQ(runs.size(), 1u) << c->LogText();
        EXPECT_EQ(runs[0].x, l.X + l.TextX + (align == 0 ? 0 : align == 1 ? free / 2 : free));
        if (!par->IsCell() && !par->Parent()) textLeft = l.X + l.TextX, textWidth = par->Lines()[0].AvailWidth;
    }
    EXPECT_EQ(aligned[0], 1);  // "Do lewej."
    EXPECT_EQ(aligned[1], 2);  // a paragraph and a cell
    EXPECT_EQ(aligned[2], 3);  // two paragraphs and a cell
    // The header spans the body's width: its centred line stands in the middle of it.
    TWPRTFDataBlock* header = d.doc->FindBlock(wpIsHeader, wpraOnAllPages, "", 0);
    ASSERT_NE(header, nullptr);
    TParagraph* h = header->PeekFirstPar();
    ASSERT_NE(h, nullptr);
    const std::vector<PaintedRun> runs = RunsOf(*c, TextOf(h));
    ASSERT_EQ(runs.size(), 1u) << c->LogText();
    EXPECT_EQ(runs[0].x, textLeft + (textWidth - Used(h)) / 2);
}

// The font line of a run: name, height, styles and colour as the recording canvas writes them.
std::string FontLine(const std::string& name, int height, const std::string& styles, TColor colour)
{
    return "Font \"" + name + "\" " + std::to_string(height) + " " + styles + " " + ColorToString(colour);
}

TEST_F(RtfPageTest, TheDefaultFontIsPaintedWhetherTheTextSelectsItOrNot)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string text, face;
    };
    const std::string table = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\froman Georgia;}}";
    const Case cases[] = {
        // pandoc: \deff0 and every paragraph with \f0.
        {"pandoc", ReadFixture("pandoc_default_font.rtf"), "Akapit w kroju domy\u015Blnym.", "Helvetica"},
        {"f0 selected", table + "\\pard\\f0 Tekst\\par}", "Tekst", "Verdana"},
        {"f0 and bold", table + "\\pard\\f0\\b Tekst\\par}", "Tekst", "Verdana"},
        {"f0 implied", table + "\\pard Tekst\\par}", "Tekst", "Verdana"},
        {"plain", table + "\\pard\\plain Tekst\\par}", "Tekst", "Verdana"},
        {"f1 selected", table + "\\pard\\f1 Tekst\\par}", "Tekst", "Georgia"},
        {"deff1 and f1",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\froman Georgia;}}\\pard\\f1 Tekst\\par}", "Tekst",
         "Georgia"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LoadAndLayOut(k.rtf);
        auto c = PaintFirstPage();
        const std::vector<PaintedRun> runs = RunsOf(*c, k.text);
        ASSERT_EQ(runs.size(), 1u) << c->LogText();
        EXPECT_EQ(runs[0].font.rfind("Font \"" + k.face + "\" ", 0), 0u) << runs[0].font;
    }
}

TEST_F(RtfPageTest, ParagraphStylesGiveTheirFontSizeAndColour)
{
    // Word's way: each paragraph names its style and repeats the style's formatting, which the
    // reader then leaves to the style.
    LoadAndLayOut("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Georgia;}{\\f1\\fswiss Verdana;}}"
                  "{\\colortbl;\\red47\\green84\\blue150;\\red192\\green0\\blue0;}"
                  "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\f1\\fs40\\b\\cf1 heading 1;}"
                  "{\\s2\\sbasedon1\\fs32\\i\\cf2 heading 2;}{\\s3\\sbasedon1\\b0 heading 3;}}"
                  "\\pard\\plain\\s1\\f1\\fs40\\b\\cf1 Pierwszy\\par"
                  "\\pard\\plain\\s2\\f1\\fs32\\b\\i\\cf2 Drugi\\par"
                  "\\pard\\plain\\s3\\f1\\fs40\\cf1 Trzeci\\par"
                  "\\pard\\plain\\s0\\f0\\fs24 Tekst\\par}");
    auto c = PaintFirstPage();
    struct Case {
        const char* text;
        std::string font;
    };
    // 20, 16 and 12 points at 600 dpi: 167, 133 and 100 pixels.
    const Case cases[] = {
        {"Pierwszy", FontLine("Verdana", -167, "bold", TColor(0x96542F))},
        {"Drugi", FontLine("Verdana", -133, "bold|italic", TColor(0x0000C0))},
        {"Trzeci", FontLine("Verdana", -167, "-", TColor(0x96542F))},  // an explicit "not bold"
        {"Tekst", FontLine("Georgia", -100, "-", clBlack)},
    };
    for (const Case& k : cases) {
        const std::vector<PaintedRun> runs = RunsOf(*c, k.text);
        ASSERT_EQ(runs.size(), 1u) << k.text << "\n" << c->LogText();
        EXPECT_EQ(runs[0].font, k.font) << k.text;
    }
}

TEST_F(RtfPageTest, LibreOfficeHeadingsKeepTheirLookAndSmallCapitalsAreSmaller)
{
    LoadAndLayOut(ReadFixture("lo_styles.rtf"));
    auto c = PaintFirstPage();
    struct Case {
        const char* text;
        std::string font;
    };
    const Case cases[] = {
        {"Rozdzia\u0142 pierwszy", FontLine("Liberation Sans", -167, "bold", TColor(0x96542F))},
        {"Podrozdzia\u0142", FontLine("Liberation Mono", -133, "-", TColor(0x0000C0))},
        {"Punkt trzeci", FontLine("Liberation Sans", -117, "italic", TColor(0x50B000))},
    };
    for (const Case& k : cases) {
        const std::vector<PaintedRun> runs = RunsOf(*c, k.text);
        ASSERT_EQ(runs.size(), 1u) << k.text << "\n" << c->LogText();
        EXPECT_EQ(runs[0].font, k.font) << k.text;
    }
    // "Kapitaliki Tutaj" in small capitals: the capitals at the full size (12 pt, 100 pixels),
    // the lower-case letters as capitals of four fifths of it, each measured so.
    const std::vector<PaintedRun> k = RunsOf(*c, "K"), apitaliki = RunsOf(*c, "APITALIKI");
    ASSERT_EQ(k.size(), 1u) << c->LogText();
    ASSERT_EQ(apitaliki.size(), 1u) << c->LogText();
    EXPECT_NE(k[0].font.find("\" -100 "), std::string::npos) << k[0].font;
    EXPECT_NE(apitaliki[0].font.find("\" -80 "), std::string::npos) << apitaliki[0].font;
    TParagraph* par = d.body->PeekFirstPar()->Next();
    const int32_t at = int32_t(par->Text().find(u"Kapitaliki"));
    ASSERT_GT(at, 0);
    const auto& layout = par->CharLayout();
    // "A" (55 at 11 pt: 60 at 12 pt) as a small capital: 48.
    EXPECT_EQ(layout[size_t(at)].Width, 60);
    EXPECT_EQ(layout[size_t(at + 1)].Width, 48);
}

// The list numbers painted on the page, in order.
std::vector<std::string> NumbersOf(const TRecordingCanvas& c)
{
    std::vector<std::string> out;
    for (const auto& line : c.Log())
        if (line.rfind("TextOut ", 0) == 0) out.push_back(line.substr(line.find('"')));
    return out;
}

TEST_F(RtfPageTest, AListStartsWhereItsLevelSays)
{
    // LibreOffice's list whose first level starts at 7.
    LoadAndLayOut(ReadFixture("lo_styles.rtf"));
    auto c = PaintFirstPage();
    EXPECT_EQ(NumbersOf(*c), (std::vector<std::string> {"\"7.\"", "\"8.\""})) << c->LogText();
}

TEST_F(RtfPageTest, TableBordersHaveTheirWidthAndARowItsLeftIndent)
{
    // LibreOffice's table: \trleft567 (1 cm, 236 pixels at 600 dpi) and 2.25 pt borders
    // (\brdrw45: 19 pixels).
    LoadAndLayOut(ReadFixture("lo_styles.rtf"));
    TParagraph* table = d.body->PeekFirstPar();
    while (table && table->ParagraphType() != wpptTable) table = table->Next();
    ASSERT_NE(table, nullptr);
    TParagraph* first = table->FirstChild()->FirstChild();
    TParagraph* text = d.body->PeekFirstPar();
    const TWPVirtPageLine cell = d.LineOf(first, 0), body = d.LineOf(text, 0);
    auto c = PaintFirstPage();
    EXPECT_NEAR(cell.X - body.X, 236, 30) << c->LogText();
    // The cell's left edge: a band 19 pixels wide.
    bool band = false;
    for (const auto& line : c->Log()) {
        int l = 0, t = 0, r = 0, b = 0;
        if (std::sscanf(line.c_str(), "FillRect %d,%d,%d,%d", &l, &t, &r, &b) == 4 && r - l == 19 && b - t > 19)
            band = true;
    }
    EXPECT_TRUE(band) << c->LogText();
}

// The baseline of the header's first line on the first page, or -1.
int HeaderBaseline(TWPRTFDataCollection& doc, const TRecordingCanvas& c)
{
    TWPRTFDataBlock* header = doc.FindBlock(wpIsHeader, wpraOnAllPages, "", 0);
    if (!header || !header->PeekFirstPar()) return -1;
    const std::string text = Utf16ToUtf8(header->PeekFirstPar()->Text());
    for (const auto& line : c.Log())
        if (line.rfind("ExtTextOut ", 0) == 0 && line.find(" \"" + text + "\" ") != std::string::npos)
            return std::stoi(line.substr(line.find(',') + 1));
    return -1;
}

// The baseline lies an ascent (under 130 pixels at 12 points) below the header's top: 720
// twips (300 pixels) without \headery, 1134 (473 pixels) in LibreOffice's file.
TEST_F(RtfPageTest, AHeaderStandsHalfAnInchDownWhenTheFileDoesNotSay)
{
    LoadAndLayOut("{\\rtf1\\ansi{\\header\\pard Naglowek\\par}\\pard Tekst\\par}");
    auto c = PaintFirstPage();
    const int baseline = HeaderBaseline(*d.doc, *c);
    EXPECT_GT(baseline, 300) << c->LogText();
    EXPECT_LT(baseline, 300 + 130);
}

TEST_F(RtfPageTest, AHeaderStandsWhereTheFilesHeaderyPutsIt)
{
    LoadAndLayOut(ReadFixture("lo_aligned.rtf"));
    auto c = PaintFirstPage();
    const int baseline = HeaderBaseline(*d.doc, *c);
    EXPECT_GT(baseline, 473) << c->LogText();
    EXPECT_LT(baseline, 473 + 130);
}

TEST_F(RtfPageTest, ARowWithANegativeLeftIndentStandsInTheMargin)
{
    // Word's rows: \trleft of minus the cell gap (108 twips, 45 pixels). "trleft" is where the
    // first cell's text starts and the cell's edge lies the gap before it, as LibreOffice places
    // them (its PDF of this row: the edge 10.8 pt and the text 5.4 pt left of the body's text).
    LoadAndLayOut("{\\rtf1\\ansi\\pard Tekst\\par\\trowd\\trgaph108\\trleft-108\\cellx4000\\pard\\intbl a\\cell\\row"
                  "\\pard b\\par}");
    TParagraph* table = d.body->PeekFirstPar()->Next();
    ASSERT_EQ(table->ParagraphType(), wpptTable);
    TParagraph* row = table->FirstChild();
    const TWPVirtPage& page = d.Page(0);
    int32_t rowX = -1;
    for (int32_t i = 0; i < page.LineCount; ++i)
        if (page.Lines[size_t(i)].Paragraph == row) rowX = page.Lines[size_t(i)].X;
    EXPECT_EQ(rowX, d.LineOf(d.body->PeekFirstPar(), 0).X - 2 * 45);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// LibreOffice's lists (bullets in Symbol, Courier New and Wingdings; numbers 1., a., i., A., I.)
// painted: each label where the level's first-line indent puts it and its text at the level's
// indent, where the tab after the label goes, as in LibreOffice's PDF of the same file; the
// bullets of the symbol fonts, which are not installed, painted as the characters they draw.
TEST_F(RtfPageTest, ListLabelsStandAtTheirIndentsAndSymbolBulletsAreTheirCharacters)
{
    LoadAndLayOut(ReadReaderFixture("lists.rtf"));
    auto c = PaintFirstPage();
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("lists.bbox.html"));
    struct Item {
        const char* text;
        const char* label;
    };
    const Item items[] = {{"Jeden", "\u2022"}, {"Dwa", "o"},       {"Trzy", "\u25AA"},  {"Cztery", "\u27A2"},
                          {"Pierwszy", "1."},   {"Drugi", "a."},    {"Trzeci", "i."},     {"Czwarty", "A."},
                          {"Pi\u0105ty", "I."}};
    auto pt = [](int px) { return px * 72.0 / 600.0; };
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        size_t k = 0;
        while (k < words.size() && words[k].text != item.text) ++k;
        ASSERT_TRUE(k > 0 && k < words.size());
        const PdfWord& loLabel = words[k - 1];
        const std::vector<PaintedRun> text = RunsOf(*c, item.text);
        std::vector<int> label;
        for (const auto& line : c->Log())
            if (line.rfind("TextOut ", 0) == 0 && line.ends_with(std::string(" \"") + item.label + "\""))
                label.push_back(std::stoi(line.substr(8)));
        ASSERT_EQ(text.size(), 1u) << c->LogText();
        ASSERT_EQ(label.size(), 1u) << c->LogText();
        EXPECT_NEAR(pt(text[0].x), words[k].x, 0.6);
        EXPECT_NEAR(pt(label[0]), loLabel.x, 0.6);
    }
}

// LibreOffice's paragraph with characters in Symbol (a, b, bullet) and Wingdings (l, check mark),
// neither face installed: painted as alpha, beta, bullet, black circle and heavy check mark in
// the document's face, at the advances measured for them, while the paragraph keeps its codes.
TEST_F(RtfPageTest, CharactersOfMissingSymbolFacesArePaintedAsTheCharactersTheyDraw)
{
    LoadAndLayOut(ReadReaderFixture("lists.rtf"));
    TParagraph* par = d.body->PeekFirstPar();
    while (par && par->Text().rfind(u"Znaki:", 0) != 0) par = par->Next();
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(par->Text(), u"Znaki: \uF061\uF062\uF0B7 \uF06C\uF0FC kod");
    auto c = PaintFirstPage();
    struct Case {
        const char* glyphs;
        int32_t first;  // the first character's position in the paragraph
    };
    const Case cases[] = {{"\u03B1\u03B2\u2022", 7}, {"\u25CF\u2714", 11}};
    const std::vector<PaintedRun> around = RunsOf(*c, "Znaki: ");
    ASSERT_EQ(around.size(), 1u) << c->LogText();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.glyphs);
        const std::vector<PaintedRun> runs = RunsOf(*c, k.glyphs);
        ASSERT_EQ(runs.size(), 1u) << c->LogText();
        // The face of the paragraph's other text (the document's own), which draws these characters.
        EXPECT_EQ(runs[0].font, around[0].font) << c->LogText();
        // Where the layout put the first character: the line's start and the measured widths.
        int32_t x = d.LineOf(par, 0).X;
        for (int32_t i = 0; i < k.first; ++i) x += par->CharLayout()[size_t(i)].Width;
        EXPECT_EQ(runs[0].x, x);
    }
}

// pandoc's table (a cell gap of 6 pt, "trgaph120", and no "trleft"; a bottom border "brdrs"
// without a width under the first row) as LibreOffice draws it: the cells' edges the gap left of
// where the text of the columns starts, and the border a black line of 0.75 pt from the first
// cell's edge to the last one's, as in its PDF.
TEST_F(RtfPageTest, ATablesCellGapMovesItLeftAndAnUnsizedBorderIsABlackLine)
{
    LoadAndLayOut(ReadFixtureFrom("/rtf/corpus/", "table_error_codes.rtf"));
    auto c = PaintFirstPage();
    // LibreOffice's figures: where the second column's text starts and the line it strokes.
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("table_error_codes.bbox.html"));
    const auto error = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Error"; });
    ASSERT_NE(error, words.end());
    std::istringstream lines(ReadReaderFixture("table_error_codes.lo-lines.txt"));
    double loX1 = 0, loX2 = 0, loWidth = 0;
    ASSERT_TRUE(lines >> loX1 >> loX2 >> loWidth);
    auto pt = [](int px) { return px * 72.0 / 600.0; };
    const std::vector<PaintedRun> ours = RunsOf(*c, "Error");
    ASSERT_EQ(ours.size(), 1u) << c->LogText();
    // The line is drawn as a black band: the last one filled before the first row's text.
    std::string brush;
    std::vector<std::pair<std::string, std::string>> bands;
    for (const auto& line : c->Log()) {
        if (line.rfind("Brush ", 0) == 0) brush = line;
        if (line.rfind("FillRect ", 0) == 0) bands.push_back({line.substr(9), brush});
    }
    // The first row's cells draw their bottom borders one after the other on one line.
    bool found = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (const auto& [rect, fill] : bands) {
        int a = 0, b = 0, r = 0, e = 0;
        if (std::sscanf(rect.c_str(), "%d,%d,%d,%d", &a, &b, &r, &e) != 4 || e - b > 20) continue;
        if (fill.rfind("Brush clBlack", 0) != 0) continue;
        if (!found) {
            x1 = a, y1 = b, x2 = r, y2 = e;
            found = true;
        } else if (b == y1 && e == y2) {
            x1 = std::min(x1, a), x2 = std::max(x2, r);
        }
    }
    if (found) {
        EXPECT_NEAR(pt(ours[0].x) - pt(x1), error->x - loX1, 0.6);
        // The layout keeps the last cell one screen pixel (7 layout pixels) short of its edge.
        EXPECT_NEAR(pt(x2) - pt(ours[0].x), loX2 - error->x, 1.0);
        EXPECT_NEAR(pt(y2 - y1), loWidth, 0.13);
    }
    EXPECT_TRUE(found) << c->LogText();
    // The first cell's text starts where the page's text does: the gap lies in the margin.
    const std::vector<PaintedRun> code = RunsOf(*c, "Code");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_NEAR(pt(ours[0].x) - pt(d.Page(0).LeftPx), 216.0, 0.6);
}

// LibreOffice's centred and right-aligned tables ("trqc", "trqr"; one 6-cm cell each) stand
// where its PDF of the same file has them.
TEST_F(RtfPageTest, CentredAndRightAlignedTablesStandWhereTheirRowsSay)
{
    LoadAndLayOut(ReadReaderFixture("tables_aligned.rtf"));
    auto c = PaintFirstPage();
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("tables_aligned.bbox.html"));
    for (const char* text : {"Centralna", "Prawostronna", "Potem:"}) {
        SCOPED_TRACE(text);
        const auto lo = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
        ASSERT_NE(lo, words.end());
        const std::vector<PaintedRun> ours = RunsOf(*c, text);
        ASSERT_EQ(ours.size(), 1u) << c->LogText();
        // Within the small padding the layout gives a cell whose file gives none.
        EXPECT_NEAR(ours[0].x * 72.0 / 600.0, lo->x, 1.0);
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// The baseline of the first painted run whose text starts with the word, or -1.
int BaselineOf(const TRecordingCanvas& c, const std::string& word)
{
    for (const auto& line : c.Log())
        if (line.rfind("ExtTextOut ", 0) == 0 && line.find(" \"" + word) != std::string::npos)
            return std::stoi(line.substr(line.find(',') + 1));
    return -1;
}

double PdfTop(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text) return w.y;
    ADD_FAILURE() << text << " is not in LibreOffice's PDF";
    return 0;
}

// pandoc's picture of 1.5 cm in a line of text stands on the line's baseline, as in
// LibreOffice's PDF: the text beside it moves down by the picture's height less its ascent, and
// the next paragraph follows below the text's descent.
TEST_F(RtfPageTest, APictureInTheLineStandsOnTheBaseline)
{
    // Pictures are read as the engine's picture objects.
    struct EngineRun {
        EngineRun() { WPEngineStartup(); }
        ~EngineRun() { WPEngineShutdown(); }
    } engine;
    LoadAndLayOut(ReadReaderFixture("picture_inline.rtf"));
    auto c = PaintFirstPage();
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("picture_inline.bbox.html"));
    const int above = BaselineOf(*c, "Nad"), beside = BaselineOf(*c, "Przed"), below = BaselineOf(*c, "Pod");
    ASSERT_TRUE(above > 0 && beside > 0 && below > 0) << c->LogText();
    const auto pictures = test::LogLinesStartingWith(*c, "StretchDraw");
    ASSERT_EQ(pictures.size(), 1u) << c->LogText();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(std::sscanf(pictures[0].c_str(), "StretchDraw %d,%d,%d,%d", &l, &t, &r, &b), 4);
    EXPECT_EQ(b, beside);
    EXPECT_EQ(b - t, 850 * 600 / 1440);
    auto pt = [](int px) { return px * 72.0 / 600.0; };
    // The recording canvas's faces differ from LibreOffice's by a point in a line's descent.
    EXPECT_NEAR(pt(beside - above), PdfTop(words, "Przed") - PdfTop(words, "Nad"), 1.0);
    EXPECT_NEAR(pt(below - beside), PdfTop(words, "Pod") - PdfTop(words, "Przed"), 1.5);
}

// LibreOffice's RTF of a picture that text flows round ("\shpwr2\shpwrk0\shpbypara") after the
// first word of a long paragraph, and of the same in the first cell of a table: no text stands
// under either picture, the text beside each stands right of it (its left side is narrower than
// the automatic wrap's threshold), no line ends inside a word, and every word of LibreOffice's
// printing of the file is a word of a line.
TEST_F(RtfPageTest, TextBesideAWrappedPictureStandsWholeAndClearOfIt)
{
    struct EngineRun {
        EngineRun() { WPEngineStartup(); }
        ~EngineRun() { WPEngineShutdown(); }
    } engine;
    LoadAndLayOut(ReadReaderFixture("picture_wrap.rtf"));
    ASSERT_EQ(d.PageCount(), 1);
    const TWPVirtPage& page = d.Page(0);
    ASSERT_EQ(page.ImageCount(), 2);
    EXPECT_TRUE(test::NoTextUnderPictures(d));
    for (const auto& image : page.Images) {
        ASSERT_NE(image->TextObj, nullptr);
        const TParagraph* par = image->TextObj->ParentPar;
        ASSERT_NE(par, nullptr);
        EXPECT_TRUE(test::NoWordCut(*par)) << TextOf(par);
        int beside = 0;
        for (int32_t i = 0; i < page.LineCount; ++i) {
            const TWPVirtPageLine& l = page.Lines[size_t(i)];
            if (l.Paragraph != par || (l.Flags & wpvl::Frame) || l.Y >= image->Y + image->Height) continue;
            EXPECT_GT(l.X + l.TextX, image->X + image->Width) << TextOf(par) << " line " << l.LineNr;
            ++beside;
        }
        EXPECT_GE(beside, 3) << TextOf(par);
    }
    // The words of the lines, each taken once.
    std::vector<std::string> ours;
    for (int32_t i = 0; i < page.LineCount; ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        if (!l.Paragraph || (l.Flags & wpvl::Frame) || l.LineNr >= l.Paragraph->LineCount()) continue;
        const TWPLineRecord& r = l.Paragraph->Lines()[size_t(l.LineNr)];
        std::u16string text;  // the characters the line shows: no object's
        for (int32_t k = r.Start; k < r.Start + r.Length; ++k)
            if (l.Paragraph->GetObjIndex(k) == 0) text += l.Paragraph->Text()[size_t(k)];
        std::istringstream words(Utf16ToUtf8(text));
        for (std::string w; words >> w;) ours.push_back(w);
    }
    const std::vector<PdfWord> printed = PdfWords(ReadReaderFixture("picture_wrap.bbox.html"));
    ASSERT_GT(printed.size(), 60u);
    for (const PdfWord& w : printed) {
        const auto at = std::find(ours.begin(), ours.end(), w.text);
        EXPECT_NE(at, ours.end()) << "\"" << w.text << "\" is no word of a line";
        if (at != ours.end()) ours.erase(at);
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// LibreOffice's headings sit in its outline list with no number ("levelnfc255", an empty level
// text, nothing after it): no label takes room, and they start at the margin as in its PDF.
TEST_F(RtfPageTest, HeadingsWithAnEmptyOutlineNumberStartAtTheMargin)
{
    LoadAndLayOut(ReadFixture("lo_styles.rtf"));
    auto c = PaintFirstPage();
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("lo_styles.bbox.html"));
    struct Case {
        const char* run;
        const char* word;
    };
    const Case cases[] = {{"Rozdzia\u0142 pierwszy", "Rozdzia\u0142"},
                          {"Podrozdzia\u0142", "Podrozdzia\u0142"},
                          {"Punkt trzeci", "Punkt"},
                          {"Zwyk\u0142y tekst i ", "Zwyk\u0142y"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        const auto lo = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == k.word; });
        ASSERT_NE(lo, words.end());
        const std::vector<PaintedRun> ours = RunsOf(*c, k.run);
        ASSERT_EQ(ours.size(), 1u) << c->LogText();
        EXPECT_NEAR(ours[0].x * 72.0 / 600.0, lo->x, 0.6);
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

struct TextRun {
    int x = 0, y = 0;
    std::string text;
};
std::vector<TextRun> TextRuns(const TRecordingCanvas& c)
{
    std::vector<TextRun> runs;
    const std::regex run(R"re(^ExtTextOut (-?\d+),(-?\d+) .* "(.*)" \[)re");
    std::smatch m;
    for (const auto& line : c.Log())
        if (std::regex_search(line, m, run)) runs.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3]});
    return runs;
}

// LibreOffice's page references (its table of contents and "PAGEREF" to the third bookmark of
// the text) show the page of their bookmark, 1 on this one-page document, as its own text
// export of the file gives.
TEST_F(RtfPageTest, APageReferenceShowsThePageOfItsBookmark)
{
    LoadAndLayOut(ReadFixtureFrom("/rtf/", "lo_fields.rtf"));
    auto c = PaintFirstPage();
    const std::string lo = ReadFixtureFrom("/rtf/expected/", "lo_fields.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lo, m, std::regex("na stronie ([0-9]+)")));
    const std::string page = m[1];
    ASSERT_TRUE(std::regex_search(lo, m, std::regex("Pierwszy rozdzia\u0142\t([0-9]+)\n")));
    const std::string tocPage = m[1];
    const std::vector<TextRun> runs = TextRuns(*c);
    const auto before = std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text == " na stronie "; });
    ASSERT_NE(before, runs.end()) << c->LogText();
    ASSERT_NE(before + 1, runs.end());
    EXPECT_EQ((before + 1)->text, page);
    // The contents' numbers stand at the right margin, one on each of its three lines.
    std::vector<std::string> contents;
    for (const TextRun& r : runs)
        if (r.x > d.Page(0).WidthPx / 2 && r.y < before->y) contents.push_back(r.text);
    EXPECT_EQ(contents, (std::vector<std::string> {tocPage, tocPage, tocPage})) << c->LogText();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A second RTF loaded into the same document reads its header into the header block of the
// first one: the document keeps that block, and the page shows the new header.
TEST_F(RtfPageTest, ASecondDocumentLoadedIntoTheSameOneShowsItsHeader)
{
    LoadAndLayOut("{\\rtf1\\ansi{\\header\\pard Pierwszy\\par}\\pard Tekst\\par}");
    PaintFirstPage();
    LoadAndLayOut("{\\rtf1\\ansi{\\header\\pard Drugi\\par}\\pard Inny\\par}");
    auto c = PaintFirstPage();
    TWPRTFDataBlock* header = d.doc->FindBlock(wpIsHeader, wpraOnAllPages, "", 0);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->PeekFirstPar(), nullptr);
    EXPECT_EQ(TextOf(header->PeekFirstPar()), "Drugi");
    EXPECT_GT(HeaderBaseline(*d.doc, *c), 300) << c->LogText();
    // A document without a header loaded after them takes the header away.
    LoadAndLayOut("{\\rtf1\\ansi\\pard Bez\\par}");
    EXPECT_EQ(d.doc->FindBlock(wpIsHeader, wpraOnAllPages, "", 0), nullptr);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// A link's underline: the links' blue where the document gives the text no colour (pandoc's
// link), the text's own colour where it gives one (a red link; LibreOffice's navy links of its
// table of contents), as LibreOffice underlines them.
TEST_F(RtfPageTest, ALinkIsUnderlinedInTheDocumentsColourWhereItGivesOne)
{
    struct Case {
        const char* what;
        std::string rtf;
        std::string text, underline;
    };
    const Case cases[] = {
        {"pandoc, no colour", ReadFixtureFrom("/rtf/corpus/", "link.rtf"), "clBlack", "clBlue"},
        {"red", "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\pard A {\\field{\\*\\fldinst{HYPERLINK "
                "\"http://x.org\"}}{\\fldrslt{\\cf1\\ul red}}} B\\par}",
         "clRed", "clRed"},
        {"LibreOffice's contents", ReadFixtureFrom("/rtf/", "lo_fields.rtf"), "clNavy", "clNavy"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoadAndLayOut(k.rtf);
        auto c = PaintFirstPage();
        // The first underline drawn (a line of some length) and the font it is drawn under.
        std::string font, pen;
        const auto& log = c->Log();
        for (size_t i = 0; i + 2 < log.size() && pen.empty(); ++i) {
            if (log[i].rfind("Font ", 0) == 0) font = log[i];
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(log[i].c_str(), "MoveTo %d,%d", &x1, &y1) == 2 && log[i + 1].rfind("Pen ", 0) == 0 &&
                std::sscanf(log[i + 2].c_str(), "LineTo %d,%d", &x2, &y2) == 2 && x2 > x1)
                pen = log[i + 1];
        }
        EXPECT_EQ(font.substr(font.rfind(' ') + 1), k.text) << c->LogText();
        EXPECT_EQ(pen.substr(0, pen.find(' ', 4)), "Pen " + k.underline) << c->LogText();
    }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// LibreOffice's numbered lists of five levels, with levels that start again, a list continued
// after a paragraph between, a list of its own, the first list taken up again after it (which
// goes on from its own number) and a list that starts at 7: the page shows the labels of
// LibreOffice's PDF of the same file, in the same order.
TEST_F(RtfPageTest, NumberedListsShowTheLabelsLibreOfficeShows)
{
    LoadAndLayOut(ReadReaderFixture("numbered.rtf"));
    auto c = PaintFirstPage();
    const std::regex label(R"(^([0-9]+|[a-z]|[ivx]+|[A-Z]|[IVX]+)\.$)");
    std::vector<std::string> expected;
    for (const PdfWord& w : PdfWords(ReadReaderFixture("numbered.bbox.html")))
        if (std::regex_match(w.text, label)) expected.push_back(w.text);
    ASSERT_EQ(expected.size(), 20u);
    std::vector<std::string> painted;
    const std::regex textOut(R"re(^TextOut -?[0-9]+,-?[0-9]+ "([^"]*)"$)re");
    for (const auto& line : c->Log()) {
        std::smatch m;
        if (std::regex_match(line, m, textOut) && std::regex_match(m[1].str(), label)) painted.push_back(m[1].str());
    }
    EXPECT_EQ(painted, expected) << c->LogText();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// LibreOffice's table with a table of three rows of empty cells nested in its cell, between
// the paragraphs "Nad" and "Pod" of the same cell: each empty row is at least a line of its
// cells' font high, and "Pod" stands as many lines below "Nad" as in LibreOffice's PDF of the
// same file (its lines of Liberation Serif 12 pt are 13.8 pt apart, the recording canvas's are
// as high as the body's first line).
TEST_F(RtfPageTest, EmptyCellsOfANestedTableAreALineHigh)
{
    LoadAndLayOut(ReadReaderFixture("nested_empty.rtf"));
    const std::vector<PdfWord> words = PdfWords(ReadReaderFixture("nested_empty.bbox.html"));
    auto loY = [&](const std::string& text) {
        for (const PdfWord& w : words)
            if (w.text == text) return w.y;
        ADD_FAILURE() << "no " << text;
        return 0.0;
    };
    TParagraph* above = nullptr;
    TParagraph* below = nullptr;
    std::vector<TParagraph*> nestedRows;
    for (TParagraph* p = d.body->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        if (TextOf(p) == "Nad") above = p;
        if (TextOf(p) == "Pod") below = p;
        if (p->ParagraphType() == wpptRow && p->TableNestingLevel() > 1) nestedRows.push_back(p);
    }
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(nestedRows.size(), 3u);
    // Each row reaches from its first cell's line to the next row's (the last one to "Pod").
    const int32_t line = d.LineOf(d.body->PeekFirstPar(), 0).Height;
    std::vector<int32_t> tops;
    for (TParagraph* row : nestedRows) tops.push_back(d.LineOf(row->FirstChild(), 0).Y);
    tops.push_back(d.LineOf(below, 0).Y);
    for (size_t i = 0; i + 1 < tops.size(); ++i) EXPECT_GE(tops[i + 1] - tops[i], line) << "row " << i;
    const double ours = double(d.LineOf(below, 0).Y - d.LineOf(above, 0).Y) / line;
    EXPECT_NEAR(ours, (loY("Pod") - loY("Nad")) / 13.8, 0.3);
}

}  // namespace
}  // namespace ov
