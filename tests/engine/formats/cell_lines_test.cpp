// Table cells keep their lines apart in every writer, whatever shape the cell has in the model:
// a cell holding its first line itself and further lines as child paragraphs (what Enter and
// merging cells make), a cell holding its text alone, a cell holding only child paragraphs (what
// the readers make).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/table_row_style.h"
#include "engine/model/text_block.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"

namespace ov {
namespace {

class CellLinesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
        RegisterRTFWriter(*GlobalEnvironment());
    }
    static void TearDownTestSuite()
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
};

std::string Save(TWPRTFDataCollection& doc, const std::string& format)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    EXPECT_TRUE(doc.SaveToStream(request)) << format;
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The lines a cell shows: its own text when it has some or no children, then its paragraphs'.
void AppendLines(const TParagraph& par, std::string& out)
{
    if (par.CharCount() > 0 || !par.HasChildren()) out += (out.empty() ? "" : "|") + Utf16ToUtf8(par.Text());
    for (const TParagraph* c = par.FirstChild(); c != nullptr; c = c->Next()) AppendLines(*c, out);
}

// Per row, the cells' lines ("a|b") joined by " / ".
std::vector<std::string> TableRows(TWPRTFDataCollection& doc)
{
    std::vector<std::string> rows;
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    TParagraph* table = body != nullptr ? body->PeekFirstPar() : nullptr;
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next()) {
        std::string line;
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            // A cell that continues a merge is the merged cell's.
            if (cell->HasOwnState(wpps::MergedLeft) || cell->HasOwnState(wpps::MergedAbove)) continue;
            std::string lines;
            AppendLines(*cell, lines);
            line += (cell == row->FirstChild() ? "" : " / ") + lines;
        }
        rows.push_back(line);
    }
    return rows;
}

TParagraph* AddCell(TParagraph* row, int32_t width, const std::u16string& text)
{
    TParagraph* cell = row->AppendChild(nullptr);
    cell->SetOwnState(wpps::IsCell, true);
    cell->SetAttr(WPAT::COLWIDTH, width);
    cell->AppendText(text, 0);
    return cell;
}

// A table as Lirna makes it: cells that hold their text. A1 got its second line by Enter, A2
// by merging with B2; the second row's second cell holds paragraphs only, as a reader makes it.
void BuildTable(TWPRTFDataCollection& doc)
{
    ASSERT_TRUE(test::LoadBytes(doc, "{\\rtf1\\ansi\\pard Przed\\par}", "RTF"));
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(body, nullptr);
    TParagraph* table = body->AppendPar(false);
    table->SetParagraphType(wpptTable);
    TParagraph* first = table->AppendChild(nullptr);
    first->SetParagraphType(wpptRow);
    AddCell(first, 3000, u"Jan Kowalskiul. Długa 5")->SplitAt(12, false);
    AddCell(first, 3000, u"B1");
    AddCell(first, 3000, u"C1");
    TParagraph* second = table->AppendChild(nullptr);
    second->SetParagraphType(wpptRow);
    TParagraph* merged = AddCell(second, 3000, u"A2 ż");
    AddCell(second, 3000, u"B2 ż");
    merged->MergeCellWithNext(false);
    TParagraph* read = AddCell(second, 3000, u"");
    read->AppendChild(nullptr)->AppendText(u"pierwszy", 0);
    read->AppendChild(nullptr)->AppendText(u"drugi", 0);
    body->AppendPar(false)->AppendText(u"Po", 0);
}

TEST_F(CellLinesTest, EveryWriterKeepsACellsLinesApart)
{
    TWPRTFDataCollection doc;
    BuildTable(doc);
    const std::vector<std::string> expected = {"Jan Kowalski|ul. Długa 5 / B1 / C1", "A2 ż|B2 ż / pierwszy|drugi"};
    ASSERT_EQ(TableRows(doc), expected);
    for (const char* format : {"RTF", "HTML", "WPT"}) {
        const std::string bytes = Save(doc, format);
        TWPRTFDataCollection again;
        ASSERT_TRUE(test::LoadBytes(again, bytes, format)) << format;
        EXPECT_EQ(TableRows(again), expected) << format << "\n" << bytes;
    }
    // Plain text: the lines of a cell stand apart by a blank, the cells by a tab.
    const std::string text = Save(doc, "ANSI");
    EXPECT_NE(text.find("Jan Kowalski ul. D"), std::string::npos) << text;
    EXPECT_NE(text.find(" B2 "), std::string::npos) << text;
    EXPECT_NE(text.find("\tpierwszy drugi"), std::string::npos) << text;
}

// A part of a cell written on its own (a copy, a drag) is written as text, and the cell, its
// lines and a table nested in it stay as they were: a copy from a cell's first line into its
// second once left that line marked as a cell of its own.
TEST_F(CellLinesTest, WritingAPartOfACellLeavesTheDocumentAsItWas)
{
    TWPRTFDataCollection doc;
    BuildTable(doc);
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    TParagraph* table = body->PeekFirstPar()->Next();
    TParagraph* a1 = table->FirstChild()->FirstChild();
    TParagraph* c1 = a1->Next()->Next();
    TParagraph* nested = TParagraph::CreateTable(c1);
    auto builder = nested->BeginRow(nullptr, true);
    builder->AddCell()->AppendText(u"N1", 0);
    builder->AddCell()->AppendText(u"N2", 0);
    TParagraph::EndRow(std::move(builder));
    const std::string before = test::DumpDocumentComplete(doc);
    const struct {
        const char* name;
        TParagraph* from;
        int32_t fromPos;
        TParagraph* to;
        int32_t toPos;
    } ranges[] = {
        {"within A1's first line", a1, 4, a1, 12},
        {"from A1's first line into its second", a1, 4, a1->FirstChild(), 9},
        {"within C1, which holds a table", c1, 0, c1, 2},
    };
    for (const auto& r : ranges) {
        for (const char* format : {"RTF", "HTML", "WPT", "ANSI"}) {
            SCOPED_TRACE(std::string(r.name) + ", " + format);
            TMemoryStream stream;
            TWPSaveRequest request;
            request.Stream = &stream;
            request.FormatString = format;
            TWPSaveRange range;
            range.StartPar = r.from;
            range.StartPos = r.fromPos;
            range.EndPar = r.to;
            range.EndPos = r.toPos;
            ASSERT_TRUE(doc.SaveSelectionToStream(request, range));
            const auto bytes = stream.Bytes();
            const std::string written(bytes.begin(), bytes.end());
            if (std::string(format) == "RTF") {
                EXPECT_EQ(written.find("\\cell"), std::string::npos) << written;
            }
            EXPECT_EQ(test::DumpDocumentComplete(doc), before);
        }
    }
}

}  // namespace
}  // namespace ov
