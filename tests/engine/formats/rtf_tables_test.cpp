// RTF tables: the table, row and cell tree that row definitions and cell and row ends build,
// nested tables, and the attributes a row definition gives rows and cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "rtf_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

using test::ReadFile;

using test::SplitLines;

// The tables of a block in the form of reduce_structure.py: tables, rows and cells with
// widths and texts, nested tables after the cell that holds them.
void TableLines(const TParagraph* table, int32_t depth, Lines& out)
{
    out.push_back("TABLE depth=" + std::to_string(depth));
    for (const TParagraph* row = table->FirstChild(); row != nullptr; row = row->Next()) {
        const int32_t min = row->GetOwnAttrDef(WPAT::BoxMinHeight, 0), max = row->GetOwnAttrDef(WPAT::BoxMaxHeight, 0);
        const std::string height = max != 0 ? "exact:" + std::to_string(max)
            : min != 0                      ? "min:" + std::to_string(min)
                                            : "auto";
        out.push_back("ROW height=" + height + " header=" + (row->HasOwnState(wpps::Header) ? "1" : "0"));
        for (const TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            const std::string width = std::to_string(cell->GetOwnAttrDef(WPAT::COLWIDTH, 0));
            if (cell->HasOwnState(wpps::MergedAbove)) {
                out.push_back("CELL merged-above width=" + width);
                continue;
            }
            std::string texts;
            bool first = true;
            std::vector<const TParagraph*> nested;
            for (const TParagraph* p = cell->FirstChild(); p != nullptr; p = p->Next()) {
                if (p->ParagraphType() == wpptTable) {
                    nested.push_back(p);
                    continue;
                }
                texts += (first ? "" : "|") + Utf16ToUtf8(test::ParagraphText(*p));
                first = false;
            }
            out.push_back("CELL width=" + width + " \"" + texts + "\"");
            for (const TParagraph* t : nested) TableLines(t, depth + 1, out);
        }
    }
}

// RTF has no spans: a cell over two columns is one wide cell, and the cells below a cell over
// two rows are cells merged with the one above. The span counts are not compared.
std::string WithoutSpans(std::string line)
{
    const size_t at = line.find(" span=");
    if (at == std::string::npos) return line;
    const size_t end = line.find(" \"", at);
    return line.substr(0, at) + (end == std::string::npos ? "" : line.substr(end));
}

// Widths compare within one twip (LibreOffice's reading goes through centimetres).
bool SameStructureLine(const std::string& a, const std::string& b)
{
    const size_t wa = a.find("width="), wb = b.find("width=");
    if (wa == std::string::npos || wb == std::string::npos) return a == b;
    if (a.substr(0, wa) != b.substr(0, wb)) return false;
    char* endA = nullptr;
    char* endB = nullptr;
    const long x = std::strtol(a.c_str() + wa + 6, &endA, 10), y = std::strtol(b.c_str() + wb + 6, &endB, 10);
    return std::labs(x - y) <= 1 && std::string(endA) == std::string(endB);
}

class RtfTablesTest : public test::RtfTest {
protected:
    // The body's tree through the canonical dump.
    std::string Tree(const std::string& body)
    {
        EXPECT_TRUE(Load("{\\rtf1\\ansi " + body + "}"));
        return Body() != nullptr ? test::DumpBlock(*Body(), Props()) : "<no body>";
    }
    Lines Structure()
    {
        Lines lines;
        for (const TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->Next())
            if (p->ParagraphType() == wpptTable) TableLines(p, 0, lines);
        return lines;
    }
    // adjust: changes LibreOffice's reading where it loses what the file holds (callers say why).
    void CompareStructure(const std::string& file, const std::function<void(Lines&)>& adjust = nullptr)
    {
        SCOPED_TRACE(file);
        const std::string dir = std::string(OV_TEST_DATA) + "/rtf/";
        ASSERT_TRUE(Load(ReadFile(dir + file + ".rtf")));
        const std::string base = file.substr(file.find('/') + 1);
        Lines expected;
        for (const std::string& line : SplitLines(ReadFile(dir + "expected/" + base + ".struct")))
            if (line.rfind("TABLE", 0) == 0 || line.rfind("ROW", 0) == 0 || line.rfind("CELL", 0) == 0)
                expected.push_back(line);
        if (adjust) adjust(expected);
        const Lines actual = Structure();
        for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
            const std::string a = i < actual.size() ? actual[i] : "<none>";
            const std::string e = i < expected.size() ? WithoutSpans(expected[i]) : "<none>";
            EXPECT_TRUE(SameStructureLine(a, e))
                << "line " << i << "\n  read:        " << a << "\n  LibreOffice: " << e;
        }
    }
};

TEST_F(RtfTablesTest, RowsAndCellsFormATableTree)
{
    struct Case {
        const char* rtf;
        const char* dump;
    };
    const Case cases[] = {
        {R"(\trowd\cellx1000\cellx3000\pard\intbl a\cell b\cell\row\pard after\par)",
         "table 104=3000:\n  tr:\n    td 176=1000:\n      div:a\n    td 176=2000:\n      div:b\ndiv:after\n"},
        // Two paragraphs in a cell; the text before the table stays before it.
        {R"(before\par\trowd\cellx500\pard\intbl one\par two\cell\row)",
         "div:before\ntable 104=500:\n  tr:\n    td 176=500:\n      div:one\n      div:two\n"},
        // The empty paragraph after a table whose last cell holds two paragraphs is kept.
        {R"(\trowd\cellx500\pard\intbl a\par b\cell\row \pard\par\pard after\par)",
         "table 104=500:\n  tr:\n    td 176=500:\n      div:a\n      div:b\ndiv:\ndiv:after\n"},
        {R"(\trowd\cellx500\pard\intbl b\cell\row \pard\par\pard after\par)",
         "table 104=500:\n  tr:\n    td 176=500:\n      div:b\ndiv:\ndiv:after\n"},
        // An empty cell right after "intbl" still makes a cell.
        {R"(\trowd\cellx500\cellx900\pard\intbl\cell x\cell\row)",
         "table 104=900:\n  tr:\n    td 176=500:\n      div:\n    td 176=400:\n      div:x\n"},
        // Boundaries that go down: the cell is 30 twips wide.
        {R"(\trowd\cellx1000\cellx900\pard\intbl a\cell b\cell\row)",
         "table 104=1030:\n  tr:\n    td 176=1000:\n      div:a\n    td 176=30:\n      div:b\n"},
        // A second "trowd" before the row ends keeps the first definition's cells.
        {R"(\trowd\cellx700\cellx1400\trowd\pard\intbl a\cell b\cell\row)",
         "table 104=1400:\n  tr:\n    td 176=700:\n      div:a\n    td 176=700:\n      div:b\n"},
        // A full definition repeated before "row" (as programs write it) replaces the first
        // and the rows stay one table.
        {R"(\trowd\cellx700\pard\intbl a\cell{\trowd\cellx700\row}\trowd\cellx700\pard\intbl b\cell{\trowd\cellx700\row})",
         "table 104=700:\n  tr:\n    td 176=700:\n      div:a\n  tr:\n    td 176=700:\n      div:b\n"},
        // More cells than boundaries: the last defined cell's width is shared with the cells
        // after it (what an even split leaves over stays with the defined cell).
        {R"(\trowd\cellx1000\cellx3000\pard\intbl a\cell b\cell c\cell\row)",
         "table 104=3000:\n  tr:\n    td 176=1000:\n      div:a\n    td 176=1000:\n      div:b\n    td 176=1000:\n"
         "      div:c\n"},
        {R"(\trowd\cellx1001\pard\intbl a\cell b\cell\row)",
         "table 104=1001:\n  tr:\n    td 176=501:\n      div:a\n    td 176=500:\n      div:b\n"},
        // Heights: negative exact, positive at least; rows keep padding only with its unit.
        {R"(\trowd\trrh-400\trpaddl50\trpaddfl3\trpaddr60\cellx500\pard\intbl a\cell\row)"
         R"(\trowd\trrh400\cellx500\pard\intbl b\cell\row)",
         "table 104=500:\n  tr 24=50 107=400 109=400:\n    td 176=500:\n      div:a\n  tr 107=400:\n    td 176=500:\n"
         "      div:b\n"},
        // Widths in percent (fiftieths) and in twips, merge marks, header row.
        {R"(\trowd\trhdr\clftswidth2\clwwidth2500\cellx3000\clmrg\cellx4000\clvmrg\clftswidth3\clwwidth800\cellx5000)"
         R"(\pard\intbl a\cell b\cell c\cell\row)",
         "table 104=5000:\n  tr:\n    td 175=5000:\n      div:a\n    td 176=1000 merged-left:\n      div:b\n"
         "    td 176=800 merged-above:\n      div:c\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tree(c.rtf), c.dump) << c.rtf;
    Tree(R"(\trowd\trhdr\cellx500\pard\intbl a\cell\row)");
    TParagraph* row = Body()->PeekFirstPar()->FirstChild();
    EXPECT_TRUE(row->HasOwnState(wpps::Header));
}

TEST_F(RtfTablesTest, RowFlagsBecomeRowStates)
{
    // Hidden and autofit rows, a header row, and a row with none of them.
    Tree(
        R"(\trowd\trhidden\trautofit1\trhdr\cellx500\pard\intbl a\cell\row\trowd\trautofit0\cellx500\pard\intbl b\cell\row)");
    const TParagraph* first = Body()->PeekFirstPar()->FirstChild();
    ASSERT_NE(first, nullptr);
    const TParagraph* second = first->Next();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->HasOwnState(9));  // hidden
    EXPECT_TRUE(first->HasOwnState(wpps::ReadFromHTML));  // fitted to its cells
    EXPECT_TRUE(first->HasOwnState(wpps::Header));
    EXPECT_FALSE(second->HasOwnState(9));
    EXPECT_FALSE(second->HasOwnState(wpps::ReadFromHTML));
    EXPECT_FALSE(second->HasOwnState(wpps::Header));
}

TEST_F(RtfTablesTest, ATableAfterAPageBreakFollowsTheBreaksParagraph)
{
    struct Case {
        const char* rtf;
        const char* dump;
    };
    const Case cases[] = {
        // The paragraph "page" began keeps the break; the table comes after it.
        {R"(a\page\trowd\cellx500\pard\intbl b\cell\row\pard c)",
         "div:a\ndiv pagebreak:\ntable 104=500:\n  tr:\n    td 176=500:\n      div:b\ndiv:c\n"},
        {R"(a\par\page\trowd\cellx500\pard\intbl b\cell\row)",
         "div:a\ndiv pagebreak:\ntable 104=500:\n  tr:\n    td 176=500:\n      div:b\n"},
        // Without a page break the empty paragraph becomes the table.
        {R"(a\par\trowd\cellx500\pard\intbl b\cell\row)",
         "div:a\ntable 104=500:\n  tr:\n    td 176=500:\n      div:b\n"},
        // Inside a table the break goes to the row.
        {R"(\trowd\cellx500\pard\intbl a\cell\row\trowd\cellx500\pard\intbl\page b\cell\row)",
         "table 104=500:\n  tr:\n    td 176=500:\n      div:a\n  tr pagebreak:\n    td 176=500:\n      div:b\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tree(c.rtf), c.dump) << c.rtf;
}

TEST_F(RtfTablesTest, RowsContinueATableWithinTwentyTwips)
{
    // 20 twips wider: the same table; 21 wider: a table of its own.
    EXPECT_EQ(Tree(R"(\trowd\cellx1000\pard\intbl a\cell\row\trowd\cellx1020\pard\intbl b\cell\row)"),
              "table 104=1020:\n  tr:\n    td 176=1000:\n      div:a\n  tr:\n    td 176=1020:\n      div:b\n");
    EXPECT_EQ(Tree(R"(\trowd\cellx1000\pard\intbl a\cell\row\trowd\cellx1021\pard\intbl b\cell\row)"),
              "table 104=1000:\n  tr:\n    td 176=1000:\n      div:a\ntable 104=1021:\n  tr:\n    td 176=1021:\n"
              "      div:b\n");
    // Another left edge starts a new table too.
    EXPECT_EQ(
        Tree(R"(\trowd\cellx1000\pard\intbl a\cell\row\trowd\trleft500\cellx1500\pard\intbl b\cell\row)"),
        "table 104=1000:\n  tr:\n    td 176=1000:\n      div:a\ntable 104=1000 120=500:\n  tr:\n    td 176=1000:\n"
        "      div:b\n");
    // Left alignment after the indent keeps the indent.
    EXPECT_EQ(Tree(R"(\trowd\trleft500\trql\cellx1500\pard\intbl b\cell\row)"),
              "table 104=1000 120=500:\n  tr:\n    td 176=1000:\n      div:b\n");
}

TEST_F(RtfTablesTest, GroupsOpenedBetweenRowsDoNotTakeTheTablesAttributes)
{
    // Between rows the table is current; a group opened there (as before each run of text)
    // keeps the paragraph words read before it, not the table's width or the row's height.
    struct Case {
        const char* body;
        const char* tree;
    };
    const Case cases[] = {
        {R"(\trowd\cellx1000\pard\intbl a\cell\row\trowd\cellx1000\pard\intbl\qc{b}\cell\row\pard{c}\par)",
         "table 104=1000:\n  tr:\n    td 176=1000:\n      div:a\n  tr:\n    td 176=1000:\n      div 29=1:b\n"
         "div:c\n"},
        {R"(\trowd\trrh-400\cellx1000\pard\intbl a\cell\row\pard\li100{c}\par)",
         "table 104=1000:\n  tr 107=400 109=400:\n    td 176=1000:\n      div:a\ndiv 17=100:c\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tree(c.body), c.tree) << c.body;
}

TEST_F(RtfTablesTest, CellBordersAndShadingGoToTheirCells)
{
    Tree(R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
         R"(\trowd\clbrdrt\brdrs\brdrw10\brdrcf1\clbrdrb\brdrdb\brdrw30\clcbpat2\clshdng2500\clvertalc\cellx1000)"
         R"(\cellx2000\pard\intbl\qc a\cell b\cell\row)");
    const TParagraph* cell = Body()->PeekFirstPar()->FirstChild()->FirstChild();
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderFlags, 0), 2 | 8);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderTypeT, 0), 0);  // "brdrs" is kind 0: the flag alone
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderWidthT, 0), 10);
    EXPECT_EQ(Props().GetColor(cell->GetOwnAttrDef(WPAT::BorderColorT, 0)), 0x0000FFu);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderTypeB, 0), 4);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderWidthB, 0), 30);
    EXPECT_EQ(Props().GetColor(cell->GetOwnAttrDef(WPAT::BGColor, 0)), 0xFF0000u);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::ShadingValue, 0), 25);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::VertAlignment, -1), 1);
    // The second cell has no definition words of its own; the paragraph keeps its alignment.
    EXPECT_EQ(cell->Next()->GetOwnAttrDef(WPAT::BorderFlags, 0), 0);
    EXPECT_EQ(cell->FirstChild()->GetOwnAttrDef(WPAT::Alignment, 0), 1);
}

TEST_F(RtfTablesTest, NestedTablesFromNestTableProperties)
{
    CompareStructure("corpus/table_nested");
}

TEST_F(RtfTablesTest, LibreOfficeTablesMatchItsReading)
{
    CompareStructure("lo_tables", [](Lines& lines) {
        // LibreOffice writes the definition of the innermost table after the definition of its
        // parent's row, in one "nesttableprops" group: the reader takes the second as the
        // innermost row's, where LibreOffice loses the second row of the middle table (a2 and
        // the 1 x 2 table beside b2) and writes two empty paragraphs in its place.
        for (std::string& line : lines)
            if (line == "CELL width=2833 span=1 rows=1 \"Zagnieżdżona:||\"") line = "CELL width=2833 \"Zagnieżdżona:\"";
        const Lines second = {
            "ROW height=auto header=0", "CELL width=1275 \"a2\"", "CELL width=1275 \"b2\"", "TABLE depth=2",
            "ROW height=auto header=0", "CELL width=567 \"x\"",   "CELL width=567 \"y\""};
        lines.insert(lines.end() - 1, second.begin(), second.end());
    });
}

TEST_F(RtfTablesTest, CorpusTables)
{
    // Pandoc's table (its cells end their paragraph before "cell" as well).
    CompareStructure("pandoc_structure");
    // Pandoc's table: each cell ends its paragraph before "cell", so each has an empty second one.
    CompareStructure("corpus/table_error_codes");
    // One cell boundary for four cells: the further cells keep their text (LibreOffice drops
    // it), and the four share the boundary's width so that the layout shows every one.
    CompareStructure("corpus/table_simple", [](Lines& lines) {
        lines = {
            "TABLE depth=0",          "ROW height=auto header=0", "CELL width=2709 \"A \"",   "CELL width=2709 \"B \"",
            "CELL width=2709 \"C \"", "CELL width=2709 \"D \"",   "ROW height=auto header=0", "CELL width=2709 \"E \"",
            "CELL width=2709 \"F \"", "CELL width=2709 \"G \"",   "CELL width=2709 \"H \""};
    });
}

TEST_F(RtfTablesTest, DeepAndWideInputStaysBounded)
{
    // A jump in the level opens at most three levels; levels beyond 64 are read as 64; nothing
    // is allocated from the number.
    auto depth = [&] {
        int32_t tables = 0;
        for (const TParagraph* p = Body()->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            if (p->ParagraphType() == wpptTable) ++tables;
        return tables;
    };
    EXPECT_TRUE(Load(R"({\rtf1 \pard\intbl\itap999999999 deep\nestcell\nestrow\pard after\par})"));
    EXPECT_EQ(depth(), 3);
    std::string nested = R"({\rtf1 \pard\intbl)";
    for (int level = 1; level <= 100; ++level) nested += "\\itap" + std::to_string(level) + " x";
    EXPECT_TRUE(Load(nested + R"(\itap999999999 y})"));
    EXPECT_EQ(depth(), 64);
    // Cell boundaries beyond the 301st are ignored; the cells still hold their text.
    std::string wide = R"({\rtf1 \trowd)";
    for (int i = 1; i <= 100000; ++i) wide += "\\cellx" + std::to_string(i * 10);
    wide += R"(\pard\intbl)";
    for (int i = 0; i < 310; ++i) wide += " c\\cell";
    wide += R"(\row})";
    ASSERT_TRUE(Load(wide));
    const TParagraph* row = Body()->PeekFirstPar()->FirstChild();
    int32_t cells = 0;
    for (const TParagraph* c = row->FirstChild(); c != nullptr; c = c->Next()) ++cells;
    EXPECT_EQ(cells, 310);
    EXPECT_EQ(row->FirstChild()->GetOwnAttrDef(WPAT::COLWIDTH, 0), 10);
    // Cell words past index 300 and rows without cells end in a document.
    std::string words = R"({\rtf1 \trowd)";
    for (int i = 0; i < 400; ++i) words += "\\clbrdrt\\brdrs\\clcbpat1\\clvmrg\\clpadl5\\cellx" + std::to_string(i + 1);
    words += R"(\row\row\cell\nestcell\nestrow\pard x\par})";
    EXPECT_TRUE(Load(words));
}

}  // namespace
}  // namespace ov
