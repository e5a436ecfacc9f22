// Tests of Gnumeric's list box, drop-down box, button and chart (controls_gnumeric.xls) read
// through the workbook component, against what the script placed and against Gnumeric's own
// reading of the same file (controls_gnumeric.xls.objects.txt).
#include "workbook/reader/xls_workbook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/support/test_files.h"

namespace ov::xls {
namespace {

using test::DataPath;

// One object line of Gnumeric's XML: its element and attributes; a dimension line's text.
struct TGnumericLine {
    std::string Element;
    std::map<std::string, std::string> Attributes;
    std::string Text;
};

std::string Unescape(std::string s)
{
    for (auto [from, to] :
         {std::pair<std::string, std::string> {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    return s;
}

std::vector<TGnumericLine> GnumericObjects(const std::string& file = "controls_gnumeric.xls.objects.txt")
{
    std::ifstream in(DataPath(file));
    std::vector<TGnumericLine> lines;
    for (std::string line; std::getline(in, line);) {
        TGnumericLine out;
        const size_t nameEnd = line.find_first_of(" >", 1);
        out.Element = line.substr(1, nameEnd - 1);
        for (size_t at = line.find('"'); at != std::string::npos && at < line.find('>');) {
            const size_t keyStart = line.rfind(' ', at) + 1;
            const size_t end = line.find('"', at + 1);
            out.Attributes[line.substr(keyStart, at - 1 - keyStart)] = Unescape(line.substr(at + 1, end - at - 1));
            at = line.find('"', end + 1);
        }
        const size_t textStart = line.find('>') + 1, textEnd = line.rfind("</");
        if (textEnd != std::string::npos && textEnd > textStart)
            out.Text = Unescape(line.substr(textStart, textEnd - textStart));
        lines.push_back(out);
    }
    return lines;
}

// "E2:F6" as Gnumeric gives an object's cells, from our anchor.
std::string Bound(const TDrwAnchor& a)
{
    auto cell = [](int32_t col, int32_t row) { return std::string(1, char('A' + col)) + std::to_string(row + 1); };
    return cell(a.Col1(), a.Row1()) + ":" + cell(a.Col2(), a.Row2());
}

class GnumericControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.Filename = Utf8ToUtf16(DataPath("controls_gnumeric.xls"));
        book.Read();
        objects = GnumericObjects();
        ASSERT_EQ(objects.size(), 12u);
    }
    TSheet& Sheet() { return book.GetSheet(0); }
    TXLSWorkbook book;
    std::vector<TGnumericLine> objects;
};

TEST_F(GnumericControls, ControlsAsPlacedAndAsGnumericReadsThem)
{
    TControlObjects& controls = Sheet().ControlObjects();
    ASSERT_EQ(controls.ListBoxes.Count(), 1);
    ASSERT_EQ(controls.ComboBoxes.Count(), 1);
    ASSERT_EQ(controls.Buttons.Count(), 1);
    TControlListBox& list = controls.ListBoxes.Items(0);
    TControlComboBox& combo = controls.ComboBoxes.Items(0);
    TControlButton& button = controls.Buttons.Items(0);
    // What the script placed.
    EXPECT_EQ(list.SourceArea(), u"$A$1:$A$4");
    EXPECT_EQ(list.DestCell(), u"$C$1");
    EXPECT_EQ(Bound(list), "E2:F6");
    EXPECT_EQ(combo.SourceArea(), u"$B$1:$B$4");
    EXPECT_EQ(combo.DestCell(), u"$C$2");
    EXPECT_EQ(Bound(combo), "E8:F9");
    EXPECT_EQ(button.Text(), u"Przycisk źdźbła");
    EXPECT_EQ(button.MacroName(), u"");
    EXPECT_EQ(Bound(button), "E11:F12");
    // Gnumeric's reading of the same file.
    EXPECT_EQ(objects[0].Element, "gnm:SheetWidgetList");
    EXPECT_EQ(objects[0].Attributes["ObjectBound"], Bound(list));
    EXPECT_EQ(objects[0].Attributes["Content"], "Kontrolki!" + Utf16ToUtf8(list.SourceArea()));
    EXPECT_EQ(objects[0].Attributes["Output"], "Kontrolki!" + Utf16ToUtf8(list.DestCell()));
    EXPECT_EQ(objects[1].Element, "gnm:SheetWidgetCombo");
    EXPECT_EQ(objects[1].Attributes["ObjectBound"], Bound(combo));
    EXPECT_EQ(objects[1].Attributes["Content"], "Kontrolki!" + Utf16ToUtf8(combo.SourceArea()));
    EXPECT_EQ(objects[1].Attributes["Output"], "Kontrolki!" + Utf16ToUtf8(combo.DestCell()));
    EXPECT_EQ(objects[2].Element, "gnm:SheetWidgetButton");
    EXPECT_EQ(objects[2].Attributes["ObjectBound"], Bound(button));
    EXPECT_EQ(objects[2].Attributes["Label"], Utf16ToUtf8(button.Text()));
}

// Gnumeric links its controls through 3-D references: the setters keep that form.
TEST_F(GnumericControls, LinksWrittenAsThreeDReferencesChange)
{
    TControlListBox& list = Sheet().ControlObjects().ListBoxes.Items(0);
    list.SetDestCell(u"$D$7");
    list.SetSourceArea(u"$B$2:$C$9");
    EXPECT_EQ(list.DestCell(), u"$D$7");
    EXPECT_EQ(list.SourceArea(), u"$B$2:$C$9");
    auto& box = dynamic_cast<TShapeControlListBox&>(*list.Shape()->Attached);
    EXPECT_EQ(box.LinkedCell.size(), 7u);
    EXPECT_EQ(box.LinkedCell[0] & 0x1F, 0x1A);
    EXPECT_EQ(box.SourceRange.size(), 11u);

    // The changed control written with the sheet's drawing and read back.
    TMemoryStream memory;
    TXLSStream out;
    out.OpenWrite(memory);
    Sheet().Drawing().Write(out);
    std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
    file.insert(file.end(), memory.Bytes().begin(), memory.Bytes().end());
    TXLSStream in;
    in.OpenReadBytes(file);
    TXLSRecordHeader h;
    in.ReadHeader(h);
    in.Seek(h.Length, soCurrent);
    in.ReadHeader(h);
    ASSERT_EQ(h.RecId, BIFF_MSODRAWING);
    TMSOPictures group;
    TEscherDrawing back(&group, &book.Fonts());
    back.Read(in, h.Length);
    ASSERT_EQ(back.ShapeCount(), Sheet().Drawing().ShapeCount());
    auto* read = dynamic_cast<TShapeControlListBox*>(back.Patriarch().Shapes(0).Attached.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->DestCell(), u"$D$7");
    EXPECT_EQ(read->SourceArea(), u"$B$2:$C$9");
    EXPECT_EQ(read->LineCount(), box.LineCount());
}

// The chart: a literal name kept in SERIESTEXT and a name from a cell, as placed and as
// Gnumeric reads them.
TEST_F(GnumericControls, ChartSeriesAsPlacedAndAsGnumericReadsThem)
{
    ASSERT_EQ(Sheet().Charts().Count(), 1);
    TDrwChart& chart = Sheet().Charts().Items(0);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(chart.Series(0).SerieName(), u"\"Udział\"");
    EXPECT_EQ(chart.Series(0).Category(), u"Kontrolki!$A$1:$A$4");
    EXPECT_EQ(chart.Series(0).Values(), u"Kontrolki!$B$1:$B$4");
    EXPECT_EQ(chart.Series(1).SerieName(), u"Ala");
    EXPECT_EQ(chart.Series(1).Category(), u"Kontrolki!$A$1:$A$4");
    EXPECT_EQ(chart.Series(1).Values(), u"Kontrolki!$B$2:$B$4");
    EXPECT_TRUE(dynamic_cast<TChartStyleLine*>(&chart.PlotArea.Style()));
    EXPECT_EQ(Bound(chart), "A1:H20");
    // Gnumeric: the graph, two axis bounds, then each series' name, categories and values.
    EXPECT_EQ(objects[3].Element, "gnm:SheetObjectGraph");
    EXPECT_EQ(objects[3].Attributes["ObjectBound"], Bound(chart));
    for (int32_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const size_t at = 6 + 3 * size_t(s);
        const TXLSChartSerie& serie = chart.Series(s);
        const std::string name = Utf16ToUtf8(serie.SerieName());
        // Gnumeric gives a cell name as its reference; ours is the cell's text.
        if (objects[at].Text.front() == '"')
            EXPECT_EQ(objects[at].Text, name);
        else
            EXPECT_EQ(Utf16ToUtf8(Sheet().GetCellText(0, 0)), name);
        EXPECT_EQ(objects[at + 1].Text, Utf16ToUtf8(serie.Category()));
        EXPECT_EQ(objects[at + 2].Text, Utf16ToUtf8(serie.Values()));
    }
}

}  // namespace
}  // namespace ov::xls

namespace ov::xls {
namespace {

// Gnumeric's object sheet is written as a real chart sheet: its records form a tree and the
// chart model attaches to it as to an embedded chart.
TEST(GnumericChartSheet, ChartSheetReadsAsATreeTheModelAttachesTo)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("chartsheet_gnumeric.xls"));
    book.Read();
    ASSERT_EQ(book.SheetCharts().Count(), 1);
    TSheetChart& sheet = book.SheetCharts().Items(0);
    EXPECT_EQ(sheet.Name, u"Wykres");
    EXPECT_EQ(sheet.SheetIndex, 1);
    TChartRecord& root = sheet.Root();
    ASSERT_GT(root.Count(), 2);
    EXPECT_EQ(root.Items(0).Id(), BIFF_BOF);
    EXPECT_EQ(root.Items(root.Count() - 1).Id(), BIFF_EOF);
    TChartContext context {&book.FormulaHandler(), &book.Fonts(), &book.Palette()};
    TDrwChart chart(0, &context);
    chart.Attach(&root);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(chart.Series(0).SerieName(), u"\"Udział\"");
    EXPECT_EQ(chart.Series(0).Values(), u"Kontrolki!$B$1:$B$4");
    EXPECT_EQ(chart.Series(1).SerieName(), u"Ala");
    EXPECT_TRUE(dynamic_cast<TChartStyleLine*>(&chart.PlotArea.Style()));
    // The embedded chart of the first sheet is the same chart.
    ASSERT_EQ(book.GetSheet(0).Charts().Count(), 1);
    EXPECT_EQ(book.GetSheet(0).Charts().Items(0).Series(1).Values(), chart.Series(1).Values());

    // Written and read back: the same records.
    TMemoryStream memory;
    TXLSStream out;
    out.OpenWrite(memory);
    root.Write(out);
    std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
    file.insert(file.end(), memory.Bytes().begin(), memory.Bytes().end());
    TXLSStream in;
    in.OpenReadBytes(file);
    TXLSRecordHeader h;
    in.ReadHeader(h);
    in.Seek(h.Length, soCurrent);
    // The chart sheet's BOF, read as the workbook reader reads it, then the rest of the substream.
    in.ReadHeader(h);
    ASSERT_EQ(h.RecId, BIFF_BOF);
    std::vector<uint8_t> bof(h.Length);
    in.Read(bof.data(), h.Length);
    TSheetCharts again(&book.MSOPictures(), &book.Fonts());
    TSheetChart& back = again.AddChartSheet(in, u"Wykres", 1, bof);
    TMemoryStream second;
    TXLSStream out2;
    out2.OpenWrite(second);
    back.Root().Write(out2);
    EXPECT_EQ(std::vector<uint8_t>(second.Bytes().begin(), second.Bytes().end()),
              std::vector<uint8_t>(memory.Bytes().begin(), memory.Bytes().end()));
}

}  // namespace
}  // namespace ov::xls

namespace ov::xls {
namespace {

// Gnumeric's reading of LibreOffice's drawing fixture: the notes with their cells, authors and
// texts, and the text box's text, as ours.
TEST(GnumericReading, NotesAndTextBoxOfTheDrawingFixture)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("drawing_lo.xls"));
    book.Read();
    const std::vector<TGnumericLine> objects = GnumericObjects("drawing_lo.xls.objects.txt");
    TDrawingObjects& drawing = book.GetSheet(0).DrawingObjects();
    std::vector<const TGnumericLine*> comments, boxes;
    for (const TGnumericLine& line : objects) {
        if (line.Element == "gnm:CellComment") comments.push_back(&line);
        if (line.Element == "gnm:SheetObjectFilled" && line.Attributes.count("Label")) boxes.push_back(&line);
    }
    ASSERT_EQ(int32_t(comments.size()), drawing.Notes.Count());
    ASSERT_EQ(comments.size(), 3u);
    for (int32_t i = 0; i < drawing.Notes.Count(); ++i) {
        SCOPED_TRACE(i);
        TDrwNote& note = drawing.Notes.Items(i);
        const TGnumericLine& g = *comments[size_t(i)];
        EXPECT_EQ(g.Attributes.at("ObjectBound"),
                  std::string(1, char('A' + note.CellCol())) + std::to_string(note.CellRow() + 1));
        EXPECT_EQ(g.Attributes.at("Author"), Utf16ToUtf8(note.Author()));
        EXPECT_EQ(g.Attributes.at("Text"), Utf16ToUtf8(note.Text()));
    }
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(drawing.Texts.Count(), 1);
    EXPECT_EQ(boxes[0]->Attributes.at("Label"), Utf16ToUtf8(drawing.Texts.Items(0).Text()));
    EXPECT_EQ(boxes[0]->Attributes.at("Label").size(), Utf16ToUtf8(drawing.Texts.Items(0).Text()).size());
}

}  // namespace
}  // namespace ov::xls
