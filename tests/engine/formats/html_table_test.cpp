// Tests of tables in HTML: the reader's cells, spans and repairs of bad markup, the writer's
// spans, widths and borders, round trips through the shared dump, the fixtures' tables and
// hostile tables; and pictures that a page names, loaded through the rules for named files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/image_object.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

struct TableReading {
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* block = nullptr;
    std::vector<std::string> messages;
    std::string dump;
};

void ReadTableHtml(TableReading& r, const std::string& html)
{
    r.doc.OnProgress = [&r](int32_t value, const std::string& text) {
        if (value == 20) r.messages.push_back(text);
    };
    TWPHTMLReader reader(&r.doc, r.doc.Props());
    reader.SetOptions("HTML");
    TMemoryStream stream;
    stream.WriteBuffer(html.data(), int64_t(html.size()));
    stream.SetPosition(0);
    r.block = RunReader(r.doc, stream, reader, false);
    r.dump = r.block ? test::DumpBlock(*r.block, *r.doc.Props()) : "-";
}

std::string DumpTableHtml(const std::string& html)
{
    TableReading r;
    ReadTableHtml(r, html);
    return r.dump;
}

std::string WriteHtml(TWPRTFDataCollection& doc, TWPRTFDataBlock& block, uint16_t saveFlags = 0)
{
    TWPHTMLWriter writer(&doc, doc.Props());
    writer.SaveFlags = saveFlags;
    TMemoryStream stream;
    EXPECT_TRUE(writer.WriteText(stream, block, nullptr, nullptr, 0, 0));
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The body of the writer's output: what lies between "<body>" and "</body>".
std::string Body(const std::string& html)
{
    const size_t start = html.find("<body>\r\n");
    const size_t end = html.find("</body>");
    if (start == std::string::npos || end == std::string::npos) return html;
    return html.substr(start + 8, end - start - 8);
}

std::string WithoutLineEnds(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

int32_t CountOf(const std::string& text, const std::string& part)
{
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(HTMLTableReaderTest, CellsRowsAndSpans)
{
    struct Case {
        const char* html;
        const char* dump;
    };
    const Case cases[] = {
        // A row span: the next row gets a continuation cell in the first column.
        {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
         "table:\n  tr:\n    td:a\n    td:b\n  tr:\n    td merged-above:\n    td:c\n"},
        // A column span: continuation cells before the next cell, or at the row's end.
        {"<table><tr><td colspan=3>a</td><td>b</td></tr><tr><td colspan=2>c</td></tr></table>",
         "table:\n  tr:\n    td:a\n    td merged-left:\n    td merged-left:\n    td:b\n  tr:\n    td:c\n"
         "    td merged-left:\n"},
        // Both: the continuation cells of the span carry its row span.
        {"<table><tr><td colspan=2 rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
         "table:\n  tr:\n    td:a\n    td merged-left:\n    td:b\n  tr:\n    td merged-above:\n"
         "    td merged-above:\n    td:c\n"},
        // A cell right after the table tag makes a row; th is a header cell.
        {"<table><th>h</th><td>d</td></table>", "table:\n  tr:\n    th:h\n    td:d\n"},
        // A row without table makes one.
        {"<tr><td>x</td></tr>", "table:\n  tr:\n    td:x\n"},
        // A nested table is followed by a paragraph in the cell that takes the cell's text.
        {"<table><tr><td>a<table><tr><td>in</td></tr></table>rest</td></tr></table>",
         "table:\n  tr:\n    td:a\n      table:\n        tr:\n          td:in\n      div:rest\n"},
        // Text after a top-level table starts a paragraph after it; text between table
        // tags goes before the table, as a browser shows it.
        {"<table>lost<tr>lost<td>x</td>lost</tr></table>after<p>p</p>",
         "div:lostlostlost\ntable:\n  tr:\n    td:x\ndiv:after\np 17=0 18=0 20=0 21=150:p\n"},
        // Blocks in a cell are its children; the empty paragraph after the last goes.
        {"<table><tr><td><p>one</p><p>two</p></td></tr></table>",
         "table:\n  tr:\n    td:\n      p 17=0 18=0 20=0 21=150:one\n      p 17=0 18=0 20=0 21=150:two\n"},
        // A cell outside any table: its text follows the mark.
        {"<td>x</td>", "div:\ndiv 50=#FF0000:[ERROR]x\n"},
        // The empty paragraph after a block becomes the table.
        {"<p>a</p><table><tr><td>b</td></tr></table>", "p 17=0 18=0 20=0 21=150:a\ntable:\n  tr:\n    td:b\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DumpTableHtml(c.html), c.dump) << c.html;
}

TEST(HTMLTableReaderTest, TableAndCellAttributes)
{
    TableReading r;
    ReadTableHtml(r,
                  "<table border=1 cellpadding=4 width=\"80%\" align=center><tr><td width=\"25%\" bgcolor=yellow>a</td>"
                  "<td width=96>b</td></tr></table>"
                  "<table width=50% style=\"width:5in\"><tr><td>c</td></tr></table>");
    const TParagraph* table = r.block->PeekFirstPar();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ParagraphType(), wpptTable);
    EXPECT_TRUE(table->HasOwnState(wpps::ReadFromHTML));
    EXPECT_EQ(table->GetOwnAttrDef(WPAT::BoxWidth_PC, 0), 8000);
    EXPECT_EQ(table->GetOwnAttrDef(WPAT::PaddingAll, 0), 60);
    EXPECT_EQ(table->GetOwnAttrDef(WPAT::HTMLSyntax, 0) & 8, 8);
    // A table's alignment attribute is not the alignment of its text.
    int32_t value = 0;
    EXPECT_FALSE(table->GetOwnAttr(WPAT::Alignment, value));
    const TParagraph* row = table->FirstChild();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->HasOwnState(wpps::ReadFromHTML));
    const TParagraph* first = row->FirstChild();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Next(), nullptr);
    EXPECT_EQ(first->GetOwnAttrDef(WPAT::BorderFlags, 0), 15);
    EXPECT_EQ(first->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0), 2500);
    EXPECT_TRUE(first->GetOwnAttr(WPAT::BGColor, value));
    EXPECT_EQ(first->Next()->GetOwnAttrDef(WPAT::COLWIDTH, 0), 1440);
    EXPECT_EQ(first->Next()->GetOwnAttrDef(WPAT::BorderFlags, 0), 15);
    // The style's width overrides the attribute's.
    const TParagraph* second = table->Next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetOwnAttrDef(WPAT::BoxWidth, 0), 7200);
    EXPECT_FALSE(second->GetOwnAttr(WPAT::BoxWidth_PC, value));
    EXPECT_EQ(second->GetOwnAttrDef(WPAT::HTMLSyntax, 0) & 8, 0);
    EXPECT_TRUE(r.messages.empty());
}

TEST(HTMLTableReaderTest, BadlyNestedMarkupIsRepairedAndReported)
{
    struct Case {
        const char* html;
        const char* dump;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // A block between rows is no block: its text goes before the table; the cell after
        // it makes a row.
        {"<table><tr><td>a</td></tr><p>x<td>b</td></table>",
         "div:x\ntable:\n  tr:\n    td:a\n  tr:\n    td:b\n",
         {"</tr> is missing"}},
        {"<table><tr><td>a</tr></table>", "table:\n  tr:\n    td:a\n", {}},
        {"<table><tr><td>a</td></table>", "table:\n  tr:\n    td:a\n", {}},
        // The inner table's implicit row is still open when the table ends.
        {"<table><tr><td><table><tr><td>in</td></tr><td>b</table></td></tr></table>",
         "table:\n  tr:\n    td:\n      table:\n        tr:\n          td:in\n        tr:\n          td:b\n",
         {"</tr> is missing"}},
        // Content between a row and a cell goes after the table; the cell returns into it.
        {"<table><tr><img src=x.png><td>a</td></tr></table>",
         "table:\n  tr:\n    td:a\ndiv:<Image |x.png>\n",
         {"Wrong Table closings"}},
        // So does preformatted text, which was a paragraph inside the row, no cell.
        {"<table><tr><td>a</td><pre>kod</pre><td>b</td></tr></table>",
         "table:\n  tr:\n    td:a\n    td:b\ndiv:{font=Courier New size=10pt}kod\ndiv:\n",
         {"Wrong Table closings"}},
        // Text between table tags goes before the table, in a list item too.
        {"<table><tr><td>a</td><li>x</li><td>b</td></tr></table>", "div:x\ntable:\n  tr:\n    td:a\n    td:b\n", {}},
        // Whatever path puts a block into a row, it ends after the table (found by fuzzing).
        {"<th/><tr>di<td>\n<pre>kod", "table:\n  tr:\n    td:\ndiv:{font=Courier New size=10pt}kod\n", {}},
        // An empty paragraph tag there makes its paragraph after the table too.
        {"<table><tr><td>a</td></tr><tr><p/>Akne</table>", "table:\n  tr:\n    td:a\n  tr:\ndiv:Akne\n", {}},
    };
    for (const Case& c : cases) {
        TableReading r;
        ReadTableHtml(r, c.html);
        EXPECT_EQ(r.dump, c.dump) << c.html;
        EXPECT_EQ(r.messages, c.messages) << c.html;
    }
}

TEST(HTMLTableReaderTest, HostileTablesEndInBoundedTime)
{
    // A huge column span is clamped to 1000 columns.
    TableReading wide;
    ReadTableHtml(wide, "<table><tr><td colspan=1000000000>a</td></tr></table>");
    EXPECT_EQ(CountOf(wide.dump, "td"), 1000);
    // A huge row span reaches only the rows that follow, and is clamped.
    TableReading tall;
    ReadTableHtml(tall, "<table><tr><td rowspan=1000000000 colspan=3>a</td></tr><tr></tr><tr><td>b</td></tr></table>");
    EXPECT_EQ(CountOf(tall.dump, "merged-above"), 6);
    // Spans far beyond the first hundred columns.
    std::string many = "<table><tr>";
    for (int i = 0; i < 300; ++i) many += "<td rowspan=2>x</td>";
    many += "</tr><tr><td>y</td></tr></table>";
    TableReading spans;
    ReadTableHtml(spans, many);
    EXPECT_EQ(CountOf(spans.dump, "merged-above"), 300);
    // A wide row span over many empty rows: a load makes at most 250,000 cells for spans, says
    // so once, and keeps the text that follows.
    std::string empty = "<table><tr><td colspan=1000 rowspan=65534>a</td></tr>";
    for (int i = 0; i < 1000; ++i) empty += "<tr></tr>";
    empty += "<tr><td>b</td></tr></table><p>koniec</p>";
    TableReading hostile;
    ReadTableHtml(hostile, empty);
    EXPECT_EQ(CountOf(hostile.dump, "merged-"), TWPHTMLReader::kMaxSpanCellsPerLoad);
    EXPECT_EQ(hostile.messages, std::vector<std::string>({"Too many merged cells"}));
    EXPECT_NE(hostile.dump.find("td:b\n"), std::string::npos);
    EXPECT_NE(hostile.dump.find("koniec"), std::string::npos);
}

TEST(HTMLTableReaderTest, DeeplyNestedTablesEndInBoundedTime)
{
    // Opening tags beyond the open-element limit are ignored: 1000 elements hold 333 tables.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<table><tr><td>";
    deep += "z";
    TableReading nested;
    EXPECT_NO_THROW(ReadTableHtml(nested, deep));
    EXPECT_EQ(CountOf(nested.dump, "table"), 334);
}

TEST(HTMLTableReaderTest, UnpairedTableTagsEndInBoundedTime)
{
    // Tables, rows and cells without partners, in any order.
    std::string mixed;
    for (int i = 0; i < 20000; ++i) mixed += "</td><tr></table><td colspan=3><th rowspan=9></tr>x";
    EXPECT_NO_THROW(DumpTableHtml(mixed));
}

TEST(HTMLTableWriterTest, SpansWidthsAndBorders)
{
    struct Case {
        const char* html;
        std::vector<std::string> parts;  // in the body, in this order
    };
    const Case cases[] = {
        // A row with fewer cells than the widest spans the rest with its last cell.
        {"<table width=100><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
         {"<td>a</td>", "<td colspan=2>b</td>", "<td>c</td>", "<td>d</td>", "<td>e</td>"}},
        // A row span: the continuation cell writes nothing; the row below spans nothing.
        {"<table width=100><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
         {"<td rowspan=2>a</td>", "<td>b</td>", "</tr>", "<tr valign=top><td>c</td></tr>"}},
        {"<table width=100><tr><td colspan=2 rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
         "<tr><td>d</td><td>e</td><td>f</td></tr></table>",
         {"<td colspan=2 rowspan=2>a</td><td>b</td>", "<tr valign=top><td>c</td></tr>", "<td>f</td>"}},
        // Borders on every cell are the table's border attribute.
        {"<table border=1 width=100><tr><td>a</td><td>b</td></tr></table>", {"<table border=1", "<td>a</td>"}},
        {"<table width=100><tr><td>a</td></tr></table>", {"<table border=0"}},
        // Widths of tables and cells; a table without width spans the page. A table's cells are
        // written in one unit, whatever units the page mixed (a reader that gives the table another
        // width would place the two apart): in percentages of a table sized in percentages, in
        // points of a table sized in points. Each width is also the HTML attribute, which other
        // programs read where they pass the CSS by.
        {"<table width=50%><tr><td width=96>a</td><td width=\"25%\">b</td></tr></table>",
         {"style=\"width:50%;\"", "<td width=25% style=\"width:25%;\">a", "<td width=25% style=\"width:25%;\">b"}},
        {"<table width=400><tr><td width=96>a</td><td width=\"20%\">b</td><td width=\"30%\">c</td></tr></table>",
         {"<table border=0 width=400 style=\"width:300.00pt;\"", "<td width=96 style=\"width:72.00pt;\">a",
          "<td width=80 style=\"width:60.00pt;\">b", "<td width=120 style=\"width:90.00pt;\">c"}},
        {"<table><tr><td>a</td></tr></table>", {"<table border=0 width=100%"}},
        {"<table width=100 cellpadding=4><tr><td>a</td></tr></table>", {" cellpadding=4 "}},
        // Header cells, nested tables and the paragraph after them.
        {"<table width=100><tr><th>h</th><td>x<table width=50><tr><td>in</td></tr></table>y</td></tr></table>",
         {"<th>h</th>", "<td>x<table border=0", "<td>in</td>", "</table><div>y</div></td>"}},
    };
    for (const Case& c : cases) {
        TableReading r;
        ReadTableHtml(r, c.html);
        const std::string body = WithoutLineEnds(Body(WriteHtml(r.doc, *r.block, TWPHTMLWriter::kNoStyleSheet)));
        size_t at = 0;
        for (const std::string& part : c.parts) {
            const size_t found = body.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.html << "\nmissing " << part << " in\n" << body;
            if (found != std::string::npos) at = found + part.size();
        }
    }
}

// The columns each row's written cells start at, as a reader places them: "0 2" for a cell
// over two columns and one after it.
std::vector<std::string> CellColumns(const std::string& html)
{
    TableReading r;
    ReadTableHtml(r, html);
    std::vector<std::string> rows;
    TParagraph* table = r.block != nullptr ? r.block->PeekFirstPar() : nullptr;
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next()) {
        std::string line = row->HasOwnState(wpps::Header) ? "head:" : "";
        int32_t column = 0;
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next(), ++column)
            if (!cell->HasOwnState(wpps::MergedLeft) && !cell->HasOwnState(wpps::MergedAbove))
                line += " " + std::to_string(column);
        rows.push_back(line);
    }
    return rows;
}

TEST(HTMLTableWriterTest, TheSpanGoesToTheCellThatSpans)
{
    // A 3 x 4 table as Lirna makes it, with a header row, and A1:B1 merged.
    TableReading r;
    ReadTableHtml(r, "<div>x</div>");
    TParagraph* table = r.block->AppendPar(false);
    table->SetParagraphType(wpptTable);
    const char16_t* const names[4][3] = {
        {u"A1", u"B1", u"C1"}, {u"A2", u"B2", u"C2"}, {u"A3", u"B3", u"C3"}, {u"A4", u"B4", u"C4"}};
    for (int32_t r4 = 0; r4 < 4; ++r4) {
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        if (r4 == 0) row->SetOwnState(wpps::Header, true);
        for (int32_t c = 0; c < 3; ++c) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->SetOwnState(wpps::IsCell, true);
            cell->SetAttr(WPAT::COLWIDTH_PC, c < 2 ? 3333 : 3334);
            cell->AppendText(names[r4][c], 0);
        }
    }
    table->FirstChild()->FirstChild()->MergeCellWithNext(false);
    const std::string html = WithoutLineEnds(Body(WriteHtml(r.doc, *r.block, TWPHTMLWriter::kNoStyleSheet)));
    EXPECT_NE(html.find("<thead><tr valign=top><th colspan=2 "), std::string::npos) << html;
    EXPECT_NE(html.find("<th width=33% style=\"width:33%;\">C1</th></tr></thead>"), std::string::npos) << html;
    EXPECT_EQ(CountOf(html, "colspan"), 1) << html;
    // Read back: the merged cell over A and B, C1 above C2; the head repeats as before.
    EXPECT_EQ(CellColumns(html), (std::vector<std::string> {"head: 0 2", " 0 1 2", " 0 1 2", " 0 1 2"})) << html;

    // Widths in twips tell the columns, also of a wide cell that merges nothing (as a table
    // read back from RTF holds A1:B1).
    TableReading wide;
    ReadTableHtml(wide, "<div>x</div>");
    TParagraph* t = wide.block->AppendPar(false);
    t->SetParagraphType(wpptTable);
    for (const std::vector<int32_t>& widths : {std::vector<int32_t> {6000, 3000}, std::vector<int32_t> {3000, 3000, 3000},
                                                std::vector<int32_t> {3000, 6000}}) {
        TParagraph* row = t->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        for (const int32_t w : widths) {
            TParagraph* cell = row->AppendChild(nullptr);
            cell->SetOwnState(wpps::IsCell, true);
            cell->SetAttr(WPAT::COLWIDTH, w);
            cell->AppendText(u"x", 0);
        }
    }
    const std::string written = WithoutLineEnds(Body(WriteHtml(wide.doc, *wide.block, TWPHTMLWriter::kNoStyleSheet)));
    EXPECT_EQ(CellColumns(written), (std::vector<std::string> {" 0 2", " 0 1 2", " 0 1"})) << written;
}

// The dump without attribute 128, which only records in which form of HTML a value stood
// (an attribute or CSS): the writer writes CSS.
std::string WithoutSyntax(std::string dump)
{
    for (size_t at = dump.find(" 128="); at != std::string::npos; at = dump.find(" 128=", at)) {
        size_t end = at + 5;
        while (end < dump.size() && dump[end] >= '0' && dump[end] <= '9') ++end;
        dump.erase(at, end - at);
    }
    return dump;
}

TEST(HTMLTableWriterTest, TablesReadBackTheSame)
{
    const char* const sources[] = {
        "<div>przed</div><table width=\"80%\" border=1><tr><th>Nagłówek</th><th colspan=2>Szeroki</th></tr>"
        "<tr><td rowspan=2 bgcolor=yellow width=\"30%\">Wysoki</td><td>1</td><td>2</td></tr>"
        "<tr><td colspan=2 width=\"40%\"><b>gruby</b> &amp; <i>pochyły</i></td></tr></table><div>po</div>",
        "<table width=200><tr><td>zewnątrz<table width=\"50%\"><tr><td>wewnątrz</td><td rowspan=2>r</td></tr>"
        "<tr><td>niżej</td></tr></table>dalej</td><td style=\"width:2in\">obok</td></tr></table>",
        "<table "
        "style=\"width:5in\"><tr><td><div>jeden</div><div>dwa</div></td><td><ul><li>a</li><li>b</li></ul></td></tr>"
        "</table>",
    };
    for (const char* source : sources) {
        TableReading first;
        ReadTableHtml(first, source);
        const std::string html = WriteHtml(first.doc, *first.block);
        TableReading second;
        ReadTableHtml(second, html);
        EXPECT_EQ(WithoutSyntax(second.dump), WithoutSyntax(first.dump)) << source << "\n" << html;
        EXPECT_TRUE(second.messages.empty()) << html;
        // Written again, the same bytes: nothing drifts from one round to the next.
        EXPECT_EQ(WriteHtml(second.doc, *second.block), html);
    }
}

std::string TableFixture(const std::string& name)
{
    return test::ReadWholeFile(std::string(OV_TEST_DATA) + "/html/" + name);
}

TEST(HTMLTableFixtureTest, LibreOfficesTableKeepsItsSpansAndWidths)
{
    TableReading r;
    ReadTableHtml(r, TableFixture("libreoffice.html"));
    const size_t table = r.dump.find("table");
    ASSERT_NE(table, std::string::npos) << r.dump;
    const std::string part = r.dump.substr(table, r.dump.find("Koniec") - table);
    EXPECT_EQ(part,
              "table 119=10000 128=8:\n"
              "  tr:\n"
              "    td 24=0 25=0 26=0 27=0 175=6700:\n"
              "      p style=p:Scalone w poziomie\n"
              "    td merged-left:\n"
              "    td 24=0 25=0 26=0 27=0 175=3300:\n"
              "      p style=p:Scalone w pionie\n"
              "  tr:\n"
              "    td 24=0 25=0 26=0 27=0 175=3300:\n"
              "      p style=p:Komórka A\n"
              "    td 24=0 25=0 26=0 27=0 175=3300:\n"
              "      p style=p:Komórka B\n"
              "    td merged-above:\n"
              "p style=p 21=0 22=100:")
        << r.dump;
    EXPECT_TRUE(r.messages.empty());
    // Written and read again, the table is the same.
    TableReading again;
    ReadTableHtml(again, WriteHtml(r.doc, *r.block));
    const size_t table2 = again.dump.find("table");
    ASSERT_NE(table2, std::string::npos);
    // The paragraph style "p" (read from the rule for the element) comes back as "p".
    const std::string back = WithoutSyntax(again.dump.substr(table2, again.dump.find("Koniec") - table2));
    EXPECT_EQ(back, WithoutSyntax(part));
}

TEST(HTMLTableFixtureTest, LibreOfficesNestedTableKeepsItsColoursAndWidths)
{
    TableReading r;
    ReadTableHtml(r, TableFixture("libreoffice-tables.html"));
    // Widths are LibreOffice's pixels at 15 twips each; "border: 1px solid #000000" gives the
    // cells all four borders, 15 twips wide and black.
    const size_t table = r.dump.find("table");
    ASSERT_NE(table, std::string::npos) << r.dump;
    const std::string part = r.dump.substr(table, r.dump.find("p style=p 21=0 22=100:Koniec") - table);
    EXPECT_EQ(part,
              "table 104=8505 128=8:\n"
              "  tr:\n"
              "    td 24=0 25=0 26=0 27=0 50=#FFFF00 52=100 87=0 88=15 89=#000000 90=15 128=2 176=2820:\n"
              "      p style=p:Żółta komórka\n"
              "    td 24=0 25=0 26=0 27=0 50=#729FCF 52=100 87=0 88=15 89=#000000 90=15 128=2 176=5655:\n"
              "      p style=p:Niebieska komórka\n"
              "  tr:\n"
              "    td 24=0 25=0 26=0 27=0 87=0 88=15 89=#000000 90=15 176=2820:\n"
              "      p style=p:Zwykła komórka\n"
              "    td 24=0 25=0 26=0 27=0 87=0 88=15 89=#000000 90=15 176=5655:\n"
              "      p style=p 21=0:Przed tabelą wewnętrzną\n"
              "      table 104=4530 128=8:\n"
              "        tr:\n"
              "          td 24=0 25=0 26=0 27=0 50=#77BC65 52=100 87=0 88=15 89=#000000 90=15 128=2 176=2250:\n"
              "            p style=p:Zielona wewnątrz\n"
              "          td 24=0 25=0 26=0 27=0 87=0 88=15 89=#000000 90=15 176=2250:\n"
              "            p style=p:Obok\n")
        << r.dump;
    EXPECT_TRUE(r.messages.empty());
    // Written and read again: the same tree, colours and widths.
    TableReading again;
    ReadTableHtml(again, WriteHtml(r.doc, *r.block));
    const size_t table2 = again.dump.find("table");
    ASSERT_NE(table2, std::string::npos);
    const size_t after = again.dump.rfind('\n', again.dump.find("Koniec")) + 1;
    const std::string back = WithoutSyntax(again.dump.substr(table2, after - table2));
    // All cells have the same borders: the writer gives the table "border=1", whose solid,
    // 1 pixel, black lines the reader keeps as the cells' defaults.
    std::string expected = WithoutSyntax(part);
    for (size_t at; (at = expected.find(" 87=0 88=15 89=#000000")) != std::string::npos;) expected.erase(at, 22);
    EXPECT_EQ(back, expected) << again.dump;
}

// The lines a cell shows, each in brackets: its own text when it has some or no paragraphs
// under it, then theirs (a nested table's cells' among them).
void AppendCellLines(const TParagraph& par, std::string& out)
{
    if (par.CharCount() > 0 || !par.HasChildren()) out += "[" + Utf16ToUtf8(par.Text()) + "]";
    for (const TParagraph* c = par.FirstChild(); c != nullptr; c = c->Next()) AppendCellLines(*c, out);
}

// The lines of the first cell of the first table read from the page.
std::string FirstCellLines(TableReading& r)
{
    TParagraph* table = r.block != nullptr ? r.block->PeekFirstPar() : nullptr;
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    TParagraph* row = table != nullptr ? table->FirstChild() : nullptr;
    std::string lines;
    if (row != nullptr && row->FirstChild() != nullptr) AppendCellLines(*row->FirstChild(), lines);
    return lines;
}

// A cell reads with the lines its blocks give it: a block's text is a line, an empty block is
// none unless it holds the no-break space that keeps an empty line, an empty paragraph element
// is an empty line as it is outside tables. The empty paragraph a closing block leaves for
// what may follow goes at the cell's end, wherever the block's text went. Written again and
// read back, each cell has the same lines.
TEST(HTMLTableReaderTest, ACellHasTheLinesItsBlocksGiveIt)
{
    const struct {
        const char* cell;
        const char* lines;
    } cases[] = {
        {"a", "[a]"},
        {"<div>A1</div>", "[A1]"},  // how Lirna writes a cell's line
        {"<div>a</div><div>b</div>", "[a][b]"},
        {"<div>a</div><div>&nbsp;</div>", "[a][]"},
        {"<div>&nbsp;</div><div>b</div>", "[][b]"},
        {"<div>&nbsp;</div><div>&nbsp;</div>", "[][]"},
        {"<div>&nbsp;</div>", "[]"},
        {"&nbsp;", "[]"},  // how Lirna writes an empty cell
        {"<div></div>", "[]"},
        {"<div></div><div>b</div>", "[b]"},
        {"a<div></div>", "[a]"},
        {"<div>a</div>b", "[a][b]"},
        {"<center>a</center>", "[a]"},
        {"<p>a</p>", "[a]"},
        {"<p>a</p><p>b</p>", "[a][b]"},
        {"<p>a</p><p></p>", "[a][]"},
        {"<p>a</p><p>&nbsp;</p>", "[a][]"},
        {"<p></p><p>b</p>", "[][b]"},
        {"<h2>a</h2><div>b</div>", "[a][b]"},
        {"<ul><li>a</li><li>b</li></ul>", "[a][b]"},
        {"<div>a</div><table><tr><td><div>n</div></td></tr></table>", "[a][n]"},
        {"<div>a</div><table><tr><td><div>n</div></td></tr></table><div>b</div>", "[a][n][b]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::string html = std::string("<table><tr><td>") + c.cell + "</td><td>B1</td></tr></table><p>po</p>";
        TableReading r;
        ReadTableHtml(r, html);
        EXPECT_EQ(FirstCellLines(r), c.lines) << r.dump;
        TableReading again;
        ReadTableHtml(again, WriteHtml(r.doc, *r.block));
        EXPECT_EQ(FirstCellLines(again), c.lines) << again.dump;
    }
}

// The lines a page shows from the top, trimmed: a paragraph's text, a cell's as above.
void AppendShownLines(const TParagraph& par, std::vector<std::string>& out)
{
    const bool node = par.ParagraphType() == wpptTable || par.ParagraphType() == wpptRow;
    if (!node && (par.CharCount() > 0 || !par.HasChildren())) {
        std::string text = Utf16ToUtf8(par.Text());
        while (!text.empty() && uint8_t(text.back()) <= 32) text.pop_back();
        out.push_back(text.substr(std::min(text.size(), text.find_first_not_of(" \t\n"))));
    }
    for (const TParagraph* c = par.FirstChild(); c != nullptr; c = c->Next()) AppendShownLines(*c, out);
}

std::vector<std::string> ShownLines(const TWPRTFDataBlock& block)
{
    std::vector<std::string> lines;
    for (const TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->Next()) AppendShownLines(*p, lines);
    return lines;
}

// LibreOffice's page of a table whose cells hold one line, several, none, and empty lines first,
// between and last: each cell has the lines LibreOffice reads from it (its text export: one
// line per paragraph, the cells in order), and written again and read back, the same lines.
TEST(HTMLTableFixtureTest, LibreOfficesCellsHaveTheLinesItReads)
{
    std::string text = TableFixture("libreoffice-cell-lines.txt");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> expected;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        expected.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(expected.size(), 13u);
    TableReading r;
    ReadTableHtml(r, TableFixture("libreoffice-cell-lines.html"));
    ASSERT_NE(r.block, nullptr);
    EXPECT_EQ(ShownLines(*r.block), expected) << r.dump;
    TableReading again;
    ReadTableHtml(again, WriteHtml(r.doc, *r.block));
    ASSERT_NE(again.block, nullptr);
    EXPECT_EQ(ShownLines(*again.block), expected) << again.dump;
}

TEST(HTMLPictureTest, PicturesLoadThroughTheRulesForNamedFiles)
{
    test::TempFolder tmp("htmlpictures");
    const std::string png = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/pictures/picture_alpha.png");
    test::WriteWholeFile(tmp / "a.png", png);
    test::WriteWholeFile(tmp / "broken.png", "not a picture");
    test::WriteWholeFile(tmp / "page.html",
                         "<p><img src=a.png><img src=a.png width=96><img src=broken.png>"
                         "<img src=\"/etc/passwd\"><img src=missing.png></p>");
    WPEngineStartup();
    WPTextFormatsStartup();
    struct Case {
        std::string format;
        bool loaded;
    };
    for (const Case& c : {Case {"HTML-localfiles", true}, Case {"HTML", false}}) {
        TWPRTFDataCollection doc;
        ASSERT_TRUE(doc.LoadFromFile(tmp / "page.html", c.format)) << c.format;
        // The load gave the document the environment's classes.
        EXPECT_EQ(doc.ObjectRegistry(), GlobalEnvironment());
        const TParagraph* par = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0)->PeekFirstPar();
        ASSERT_NE(par, nullptr);
        std::vector<const TWPTextObj*> images;
        for (int32_t i = 0; i < par->CharCount(); ++i)
            if (const auto* o = dynamic_cast<const TWPTextObj*>(par->ObjectAt(i))) images.push_back(o);
        ASSERT_EQ(images.size(), 5u);
        const auto* picture = dynamic_cast<const TWPOImage*>(images[0]->GetEmbeddedObject().get());
        EXPECT_EQ(picture != nullptr, c.loaded) << c.format;
        if (picture != nullptr) {
            // 37 by 23 pixels at 96 per inch.
            EXPECT_EQ(images[0]->Width(), 555);
            EXPECT_EQ(images[0]->Height(), 345);
            EXPECT_EQ(picture->FormatName, "PNG");  // as the writers compare it
            EXPECT_EQ(images[1]->Width(), 1440);
            EXPECT_NE(images[1]->GetEmbeddedObject(), nullptr);
        }
        // Pictures not read keep their objects, sources and sizes.
        for (size_t i = 2; i < images.size(); ++i) {
            EXPECT_EQ(images[i]->GetEmbeddedObject(), nullptr) << i;
            EXPECT_EQ(images[i]->Width(), 180);
        }
        EXPECT_EQ(images[3]->Source(), "/etc/passwd");
    }
    // The request handlers come first and may load what the engine would not.
    TWPRTFDataCollection doc;
    std::vector<std::string> asked;
    doc.OnRequestImage[0] = [&](TWPCustomTextReader*, const std::string&, TWPTextObj&, const std::string& url,
                                bool& ok) {
        asked.push_back(url);
        ok = url == "missing.png";
    };
    ASSERT_TRUE(doc.LoadFromFile(tmp / "page.html", "HTML"));
    EXPECT_EQ(asked, (std::vector<std::string> {"a.png", "a.png", "broken.png", "/etc/passwd", "missing.png"}));
    SetFormatFilters(nullptr);
    WPEngineShutdown();
}

}  // namespace
}  // namespace ov
