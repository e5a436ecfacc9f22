// Documents read from RTF and laid out: what the file's words mean on the laid-out page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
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

}  // namespace
}  // namespace ov
