// Documents read from RTF and laid out: what the file's words mean on the laid-out page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "engine/model/table_row_style.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;

class RtfLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextFormats(env_);
        RegisterRTFReader(env_);
        env_.RegisterReader({&HTMLReaderClass()});
        env_.RegisterWriter({&HTMLWriterClass()});
        SetFormatFilters(&filters_);
    }
    void TearDown() override { SetFormatFilters(nullptr); }

    // Loads the RTF text into the document and lays it out.
    void LoadAndLayOut(const std::string& rtf)
    {
        ASSERT_TRUE(test::LoadBytes(*d.doc, rtf, "RTF"));
        d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(d.body, nullptr);
        d.Layout();
    }
    TParagraph* Table() const { return d.body->PeekFirstPar(); }
    // The records of a row and its cells on a page, with their flags.
    std::vector<uint32_t> FlagsOfRow(int page, const TParagraph* row)
    {
        std::vector<uint32_t> flags;
        const TWPVirtPage& p = d.Page(page);
        for (int32_t i = 0; i < p.LineCount; ++i) {
            const TParagraph* par = p.Lines[size_t(i)].Paragraph;
            while (par && par != row) par = par->Parent();
            if (par) flags.push_back(p.Lines[size_t(i)].Flags);
        }
        return flags;
    }

    TVOZadezBasicEnviroment env_;
    TWPFormatFilters filters_ {&env_};
    LayoutDoc d;
};

std::string Row(const std::string& words, const std::string& text)
{
    return "\\trowd" + words + "\\cellx3000\\pard\\intbl " + text + "\\cell\\row\n";
}

TEST_F(RtfLayoutTest, AHiddenRowIsLaidOutButPassedByAndAHeaderRowStillRepeats)
{
    std::string rtf = "{\\rtf1\\ansi\n" + Row("\\trhdr", "Naglowek") + Row("\\trhidden", "ukryty");
    for (int i = 0; i < 60; ++i) rtf += Row("", "wiersz " + std::to_string(i));
    rtf += "\\pard koniec\\par}";
    LoadAndLayOut(rtf);
    TParagraph* header = Table()->FirstChild();
    TParagraph* hidden = header->Next();
    TParagraph* body = hidden->Next();
    ASSERT_TRUE(hidden->HasOwnState(wpps::Hidden));
    ASSERT_TRUE(header->HasOwnState(wpps::Header));
    ASSERT_GE(d.PageCount(), 2);
    // The hidden row stands under the header row: its record, its cell's line and the cell's
    // frame all carry the mark that page queries and hit tests pass by.
    const std::vector<uint32_t> hiddenFlags = FlagsOfRow(0, hidden);
    ASSERT_EQ(hiddenFlags.size(), 3u);
    for (uint32_t f : hiddenFlags) EXPECT_TRUE(f & wpvl::Repeated) << f;
    for (uint32_t f : FlagsOfRow(0, header)) EXPECT_FALSE(f & wpvl::Repeated) << f;
    for (uint32_t f : FlagsOfRow(0, body)) EXPECT_FALSE(f & wpvl::Repeated) << f;
    const TWPVirtPageLine line = d.LineOf(hidden->FirstChild(), 0);
    EXPECT_GT(line.Y, d.LineOf(header->FirstChild(), 0).Y);
    EXPECT_LT(line.Y, d.LineOf(body->FirstChild(), 0).Y);
    // A click on the hidden row finds no line of it.
    const int32_t at = d.Page(0).FindLineAt(line.X + 10, line.Y + line.Height / 2, false);
    EXPECT_TRUE(at < 0 || d.Page(0).Lines[size_t(at)].Paragraph != hidden->FirstChild());
    // The header row repeats on the next page (and the hidden row does not).
    const std::vector<uint32_t> repeated = FlagsOfRow(1, header);
    ASSERT_EQ(repeated.size(), 3u);
    for (uint32_t f : repeated) EXPECT_TRUE(f & wpvl::Repeated) << f;
    EXPECT_TRUE(FlagsOfRow(1, hidden).empty());
    EXPECT_TRUE(d.Page(1).HeaderPlaced);
}

TEST_F(RtfLayoutTest, PagesAreNumberedFromTheFilesFirstPageNumber)
{
    LoadAndLayOut("{\\rtf1\\ansi\\pgnstart7\n{\\header\\pard Strona {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n"
                  "\\pard pierwsza\\par\\page druga\\par}");
    ASSERT_EQ(d.doc->Layout.FirstPageNumber, 7);
    ASSERT_EQ(d.PageCount(), 2);
    // The header's page field, painted on each page.
    for (int page = 0; page < 2; ++page) {
        TRecordingCanvas c(600, 600, {5100, 6600});
        TWPVirtPage& p = d.Page(page);
        d.engine->PaintPage(-1, 0, 0, p.WidthPx, p.HeightPx, c, 0, 600, 600, -1, -1, 16, &p);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
        const std::string number = std::to_string(7 + page);
        EXPECT_NE(c.LogText().find("\"" + number + "\""), std::string::npos) << c.LogText();
    }
}

// A writer that gives one boundary for the whole row and four cells in it: every cell's text is
// laid out with a height, in the row's width, and painted.
TEST_F(RtfLayoutTest, CellsBeyondTheRowsBoundariesAreLaidOutAndPainted)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/rtf/corpus/table_simple.rtf", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    LoadAndLayOut(ss.str());
    TParagraph* table = Table();
    while (table && table->ParagraphType() != wpptTable) table = table->Next();
    ASSERT_NE(table, nullptr);
    TRecordingCanvas c(600, 600, {5100, 6600});
    TWPVirtPage& p = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, p.WidthPx, p.HeightPx, c, 0, 600, 600, -1, -1, 16, &p);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    int rows = 0;
    char letter = 'A';
    for (TParagraph* row = table->FirstChild(); row; row = row->Next(), ++rows) {
        int cells = 0;
        int32_t width = 0;
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next(), ++cells, ++letter) {
            int32_t w = 0;
            EXPECT_TRUE(cell->GetAttr(WPAT::COLWIDTH, w));
            width += w;
            TParagraph* text = cell->FirstChild() ? cell->FirstChild() : cell;
            SCOPED_TRACE(std::string(1, letter));
            ASSERT_EQ(d.PageOfLine(text, 0), 0);
            const TWPVirtPageLine line = d.LineOf(text, 0);
            EXPECT_GT(line.Height, 0);
            EXPECT_GT(line.Width, 0);
            EXPECT_GT(text->CharLayout()[0].Width, 0);
            EXPECT_NE(c.LogText().find("\"" + std::string(1, letter)), std::string::npos) << c.LogText();
        }
        EXPECT_EQ(cells, 4);
        // The four cells share the one boundary the row defines.
        EXPECT_EQ(width, 10836);
    }
    EXPECT_EQ(rows, 2);
}

// A row merged sideways in another program's file: "\clmgf" starts the merge and "\clmrg"
// continues it, each cell with its own right edge. LibreOffice draws the first cell across both
// columns and the third cell above the third cell of the row below.
TEST_F(RtfLayoutTest, ACellMergedSidewaysSpansTheColumnsItMerges)
{
    LoadAndLayOut("{\\rtf1\\ansi\\trowd\\clmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000"
                  "\\pard\\intbl Scalone A1:B1\\cell\\pard\\intbl\\cell\\pard\\intbl C1\\cell\\row"
                  "\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl A2\\cell\\pard\\intbl B2\\cell"
                  "\\pard\\intbl C2\\cell\\row\\pard\\par}");
    TParagraph* table = Table();
    while (table && table->ParagraphType() != wpptTable) table = table->Next();
    ASSERT_NE(table, nullptr);
    TParagraph* first = table->FirstChild();
    ASSERT_NE(first, nullptr);
    TParagraph* second = first->Next();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->ChildCount(), 3);
    ASSERT_EQ(second->ChildCount(), 3);
    auto cell = [](TParagraph* row, int32_t i) { return row->ChildByIndex(i); };
    // The merged cell is as wide as A2 and B2 together, and C1 stands where C2 stands.
    EXPECT_EQ(cell(first, 0)->Width(), cell(second, 0)->Width() + cell(second, 1)->Width());
    EXPECT_EQ(cell(first, 1)->Width(), 0);
    EXPECT_EQ(cell(first, 2)->CellLeft(), cell(second, 2)->CellLeft());
    EXPECT_EQ(cell(first, 2)->Width(), cell(second, 2)->Width());
    auto text = [](TParagraph* c) { return c->FirstChild() != nullptr ? c->FirstChild() : c; };
    EXPECT_EQ(d.LineOf(text(cell(first, 2)), 0).X, d.LineOf(text(cell(second, 2)), 0).X);
    EXPECT_LT(d.LineOf(text(cell(first, 0)), 0).X, d.LineOf(text(cell(second, 1)), 0).X);
}

// The first table of a laid-out body: per row, the left and right edges of each cell that is
// not merged into another, as parts of the table's width (0 its left edge, 1 its right).
std::vector<std::vector<double>> ColumnsShown(TWPRTFDataBlock& body)
{
    TParagraph* table = body.PeekFirstPar();
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    std::vector<std::vector<int64_t>> pixels;
    int64_t left = INT64_MAX, right = INT64_MIN;
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next()) {
        std::vector<int64_t>& edges = pixels.emplace_back();
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            if (cell->HasOwnState(wpps::MergedLeft) || cell->HasOwnState(wpps::MergedAbove)) continue;
            edges.push_back(cell->CellLeft());
            edges.push_back(int64_t(cell->CellLeft()) + cell->Width());
            left = std::min(left, edges[edges.size() - 2]);
            right = std::max(right, edges.back());
        }
    }
    std::vector<std::vector<double>> rows;
    for (const std::vector<int64_t>& edges : pixels) {
        std::vector<double>& row = rows.emplace_back();
        for (const int64_t x : edges) row.push_back(double(x - left) / double(std::max<int64_t>(1, right - left)));
    }
    return rows;
}

// The columns as text: per row each cell's edges in whole percents of the table's width.
std::string ColumnsText(const std::vector<std::vector<double>>& rows)
{
    std::string text;
    for (const std::vector<double>& row : rows) {
        std::string line;
        for (size_t i = 0; i + 1 < row.size(); i += 2)
            line += (line.empty() ? "" : " ") + std::to_string(int(row[i] * 100 + 0.5)) + "-" +
                std::to_string(int(row[i + 1] * 100 + 0.5));
        text += line + "\n";
    }
    return text;
}

// Whether two tables show the same columns, each edge within half a percent of the table.
bool SameColumns(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return false;
        for (size_t i = 0; i < a[r].size(); ++i)
            if (std::abs(a[r][i] - b[r][i]) > 0.005) return false;
    }
    return true;
}

// The lines a cell shows: its own text when it has some or no paragraphs under it, then theirs.
void AppendShownLines(const TParagraph& par, std::string& out)
{
    if (par.CharCount() > 0 || !par.HasChildren()) out += "[" + Utf16ToUtf8(par.Text()) + "]";
    for (const TParagraph* c = par.FirstChild(); c != nullptr; c = c->Next()) AppendShownLines(*c, out);
}

// Per row of the first table of a laid-out body: its height on the first page ("144:", with
// heights) and the lines of each cell that is not merged into another ("[A1] [line 1][line 2]").
std::vector<std::string> RowsShown(LayoutDoc& doc, bool heights)
{
    TParagraph* table = doc.body->PeekFirstPar();
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    std::vector<std::string> rows;
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next()) {
        int32_t height = -1;
        const TWPVirtPage& page = doc.Page(0);
        for (int32_t i = 0; i < page.LineCount; ++i)
            if (page.Lines[size_t(i)].Paragraph == row) height = page.Lines[size_t(i)].Height;
        std::string line = heights ? std::to_string(height) + ":" : std::string();
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            if (cell->HasOwnState(wpps::MergedLeft) || cell->HasOwnState(wpps::MergedAbove)) continue;
            if (!line.empty()) line += " ";
            AppendShownLines(*cell, line);
        }
        rows.push_back(line);
    }
    return rows;
}

// With OV_RTF_CHECK_DIR naming a folder, the page is kept there as <name>.html with the columns
// Lirna shows as <name>.txt (ColumnsText). The check script tests/data/rtf/check-writer.sh has
// LibreOffice read the page and compares the columns it draws.
void KeepHtmlForCheck(const std::string& name, const std::string& html, const std::vector<std::vector<double>>& shown)
{
    const char* dir = std::getenv("OV_RTF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::ofstream(std::string(dir) + "/" + name + ".html", std::ios::binary) << html;
    std::ofstream(std::string(dir) + "/" + name + ".txt", std::ios::binary) << ColumnsText(shown);
}

std::string SaveAs(TWPRTFDataCollection& doc, const std::string& format)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    EXPECT_TRUE(doc.SaveToStream(request)) << format;
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A table saved as HTML and opened again shows its columns where they stood, and its rows as
// high with the same lines in each cell: cells merged in another program's RTF ("\clmgf",
// "\clmrg") keep their merge, a table made in Lirna with a merged cell keeps its cells in one
// unit of width, and cells of one line, of several, empty or ending with an empty line read
// back with neither a line more nor a line less.
TEST_F(RtfLayoutTest, ATableSavedAsHtmlReopensAsItShowed)
{
    // Another program's RTF: B1 over B to D.
    LoadAndLayOut("{\\rtf1\\ansi\\trowd\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000\\clmrg\\cellx8000"
                  "\\pard\\intbl A1\\cell\\pard\\intbl B1 scalona\\cell\\pard\\intbl\\cell\\pard\\intbl\\cell\\row"
                  "\\trowd\\cellx2000\\cellx4000\\cellx6000\\cellx8000\\pard\\intbl A2\\cell\\pard\\intbl B2\\cell"
                  "\\pard\\intbl C2\\cell\\pard\\intbl D2\\cell\\row\\pard\\par}");
    const std::vector<std::vector<double>> read = ColumnsShown(*d.body);
    ASSERT_EQ(read.size(), 2u);
    const std::string fromRtf = SaveAs(*d.doc, "HTML");
    EXPECT_NE(fromRtf.find("colspan=3"), std::string::npos) << fromRtf;

    // Lirna's table: three columns in percentages, laid out, then B1 and C1 merged.
    LayoutDoc lirna;
    TParagraph* table = TParagraph::CreateTable(lirna.Par(u"Przed"));
    const char16_t* const names[2][3] = {{u"A1", u"B1", u"C1"}, {u"A2", u"B2", u"C2"}};
    for (const auto& row : names) {
        auto builder = table->BeginRow(nullptr, true);
        for (int32_t c = 0; c < 3; ++c) {
            TParagraph* cell = builder->AddCell();
            cell->SetAttr(WPAT::COLWIDTH_PC, c < 2 ? 3333 : 3334);
            cell->AppendText(row[c], 0);
        }
        TParagraph::EndRow(std::move(builder));
    }
    lirna.Layout();
    table->FirstChild()->FirstChild()->Next()->MergeCellWithNext(false);
    table->IncludeState(wpps::NeedsReformat);
    lirna.Layout();
    const std::vector<std::vector<double>> made = ColumnsShown(*lirna.body);
    const std::string fromLirna = SaveAs(*lirna.doc, "HTML");

    // Another program's RTF with cells of one line, of two, an empty one, one that ends with an
    // empty line and one that starts with one, in a size of its own.
    LayoutDoc lines;
    ASSERT_TRUE(test::LoadBytes(*lines.doc,
                                "{\\rtf1\\ansi\\fs22\\trowd\\cellx3000\\cellx6000\\pard\\intbl Imie\\cell"
                                "\\pard\\intbl Adres\\cell\\row"
                                "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Jan Kowalski\\par ul. Dluga 5\\cell"
                                "\\pard\\intbl B1\\cell\\row\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\cell"
                                "\\pard\\intbl ostatnia pusta\\par\\cell\\row\\trowd\\cellx3000\\cellx6000"
                                "\\pard\\intbl\\par pierwsza pusta\\cell\\pard\\intbl C\\cell\\row\\pard\\par}",
                                "RTF"));
    lines.body = lines.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(lines.body, nullptr);
    lines.Layout();
    const std::vector<std::vector<double>> lined = ColumnsShown(*lines.body);
    const std::string fromLines = SaveAs(*lines.doc, "HTML");

    const struct {
        const char* name;
        const char* file;
        const std::string& html;
        const std::vector<std::vector<double>>& shown;
        LayoutDoc& source;
    } cases[] = {{"another program's merge", "table-merged-elsewhere", fromRtf, read, d},
                 {"Lirna's merge", "table-merged-in-lirna", fromLirna, made, lirna},
                 {"another program's cell lines", "table-cell-lines", fromLines, lined, lines}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepHtmlForCheck(c.file, c.html, c.shown);
        // Every cell in one unit.
        const bool points = c.html.find("pt;\">") != std::string::npos, percent = c.html.find("%;\">") != std::string::npos;
        EXPECT_FALSE(points && percent) << c.html;
        LayoutDoc again;
        ASSERT_TRUE(test::LoadBytes(*again.doc, c.html, "HTML")) << c.html;
        again.body = again.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
        ASSERT_NE(again.body, nullptr);
        again.Layout();
        const std::vector<std::vector<double>> reopened = ColumnsShown(*again.body);
        EXPECT_TRUE(SameColumns(reopened, c.shown)) << "shown:\n"
                                                    << ColumnsText(c.shown) << "reopened:\n"
                                                    << ColumnsText(reopened) << c.html;
        EXPECT_EQ(RowsShown(again, true), RowsShown(c.source, true)) << c.html;
    }
    EXPECT_EQ(RowsShown(lines, false),
              (std::vector<std::string> {"[Imie] [Adres]", "[Jan Kowalski][ul. Dluga 5] [B1]",
                                         "[] [ostatnia pusta][]", "[][pierwsza pusta] [C]"}));
    // The merged cells stand over the columns below them.
    EXPECT_EQ(ColumnsText(read), "0-25 25-100\n0-25 25-50 50-75 75-100\n");
    EXPECT_EQ(ColumnsText(made), "0-33 33-100\n0-33 33-67 67-100\n");
}

}  // namespace
}  // namespace ov
