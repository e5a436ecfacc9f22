// Tests of the chart model over real chart record trees: LibreOffice's five charts (bars,
// lines, pie, scatter, 3-D cylinders) and the corpus's line chart, read through the workbook
// component; setters that change only their own record; new charts; damaged trees.
#include "workbook/reader/xls_workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/support/test_files.h"

namespace ov::xls {
namespace {

using test::DataPath;

// A record of a tree in the order it is written: nesting depth, id and payload.
using TFlat = std::vector<std::tuple<int32_t, uint16_t, std::vector<uint8_t>>>;

// Walks the tree depth first and puts a record directly before its children, one level less deep.
// The root itself is left out. Two trees with the same records, nesting and payloads give equal
// vectors, so a plain comparison shows whether a setter touched something.
TFlat Flatten(const TChartRecord& root)
{
    TFlat out;
    std::function<void(const TChartRecord&, int32_t)> walk = [&](const TChartRecord& r, int32_t depth) {
        for (int32_t i = 0; i < r.Count(); ++i) {
            const TChartRecord& c = r.Items(i);
            std::vector<uint8_t> data = c.Data();
            // A record tied to a font is compared by the low byte of that font's index in place of
            // its stored bytes, so a change of font shows up as a changed payload.
            if (c.Font()) data = {uint8_t(c.Font()->Index)};
            out.emplace_back(depth, c.Id(), data);
            walk(c, depth + 1);
        }
    };
    walk(root, 0);
    return out;
}

// The positions at which two flattened trees of the same shape differ.
std::vector<size_t> Changed(const TFlat& before, const TFlat& after)
{
    std::vector<size_t> out;
    // A difference in size is reported without ending the function, and the loop below stops at
    // the shorter tree, so the caller still gets a list.
    EXPECT_EQ(before.size(), after.size());
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) out.push_back(i);
    return out;
}

// Counts records in the order Flatten lists them, so the result can be used as an index into its
// vector. Records are matched by address, not by content. A record that is not below the root, or
// the root itself, gives SIZE_MAX.
size_t PositionOf(const TChartRecord& root, const TChartRecord* record)
{
    size_t at = 0, found = SIZE_MAX;
    std::function<void(const TChartRecord&)> walk = [&](const TChartRecord& r) {
        for (int32_t i = 0; i < r.Count(); ++i) {
            if (&r.Items(i) == record) found = at;
            // Counting comes before the descent because a parent precedes its children in the
            // flattened order.
            ++at;
            walk(r.Items(i));
        }
    };
    walk(root);
    return found;
}

// Opens bytes of chart records for reading: a BIFF4 BOF in front, passed over.
void OpenRecords(TXLSStream& stream, const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
    file.insert(file.end(), records.begin(), records.end());
    stream.OpenReadBytes(file);
    // The header is read and its 6 payload bytes are skipped, which leaves the stream at the first
    // chart record, where TChartRecord::Read has to begin.
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
}

std::vector<uint8_t> Written(const TChartRecord& root)
{
    TMemoryStream memory;
    TXLSStream stream;
    stream.OpenWrite(memory);
    root.Write(stream);
    return {memory.Bytes().begin(), memory.Bytes().end()};
}

// The workbook is read anew for each test, so changes made by setters in one test do not reach
// another. The count is asserted in SetUp because the indexes 0 to 4 passed to Chart depend on it;
// when it fails, the test body does not run.
class LibreOfficeCharts : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.Filename = Utf8ToUtf16(DataPath("charts_lo.xls"));
        book.Read();
        ASSERT_EQ(book.GetSheet(0).Charts().Count(), 5);
    }
    TDrwChart& Chart(int32_t index) { return book.GetSheet(0).Charts().Items(index); }
    TXLSWorkbook book;
};

// What the script gave each chart: its series' ranges and names, and its chart style.
TEST_F(LibreOfficeCharts, SeriesGiveTheRangesAndNamesTheScriptGave)
{
    struct TCase {
        int32_t Chart;
        int32_t Serie;
        const char16_t* Values;
        const char16_t* Category;
        const char16_t* Name;
    };
    const TCase cases[] = {
        {0, 0, u"Wykresy!$B$2:$B$5", u"Wykresy!$A$2:$A$5", u"Sprzedaż"},
        {0, 1, u"Wykresy!$C$2:$C$5", u"Wykresy!$A$2:$A$5", u"Koszty"},
        {1, 0, u"Wykresy!$B$2:$B$5", u"Wykresy!$A$2:$A$5", u"Sprzedaż"},
        {1, 1, u"Wykresy!$C$2:$C$5", u"Wykresy!$A$2:$A$5", u"Koszty"},
        {2, 0, u"Wykresy!$B$2:$B$5", u"Wykresy!$A$2:$A$5", u"Sprzedaż"},
        // LibreOffice writes the scatter chart's x values into no reference of the series.
        {3, 0, u"Wykresy!$C$2:$C$5", u"", u"Koszty"},
        {4, 0, u"Wykresy!$B$2:$B$5", u"Wykresy!$A$2:$A$5", u"Sprzedaż"},
        {4, 1, u"Wykresy!$C$2:$C$5", u"Wykresy!$A$2:$A$5", u"Koszty"},
    };
    // The pie and the scatter chart have one series and the other three have two. That makes 8
    // series, one for each row of the table above.
    const int32_t seriesCounts[] = {2, 2, 1, 1, 2};
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(Chart(c).SeriesCount(), seriesCounts[c]) << c;
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "chart " << t.Chart << " series " << t.Serie);
        TXLSChartSerie& serie = Chart(t.Chart).Series(t.Serie);
        EXPECT_EQ(serie.Values(), t.Values);
        EXPECT_EQ(serie.Category(), t.Category);
        EXPECT_EQ(serie.SerieName(), t.Name);
        EXPECT_EQ(serie.Values2(), u"");
        // The cylinders alone carry a geometry; for a series without such a record the getter
        // answers sigDefault instead of throwing.
        EXPECT_EQ(serie.Geomtery(), t.Chart == 4 ? sigCylinder : sigDefault);
    }
    EXPECT_EQ(Chart(0).DisplayName(), "Chart 0");
}

TEST_F(LibreOfficeCharts, StylesAxesLegendAnd3DViewAsWritten)
{
    // The class of the style object tells which chart type was attached. The pointer form of the
    // cast gives null for another class, so the assertion stops the test before the pointer is
    // used.
    auto* bars = dynamic_cast<TChartStyleBarColumn*>(&Chart(0).PlotArea.Style());
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->Horizontal());
    EXPECT_EQ(bars->Kind(), 3);
    EXPECT_FALSE(bars->Chart3D.Record());
    EXPECT_TRUE(dynamic_cast<TChartStyleLine*>(&Chart(1).PlotArea.Style()));
    EXPECT_EQ(Chart(1).PlotArea.Style().Kind(), 0);
    EXPECT_TRUE(dynamic_cast<TChartStylePie*>(&Chart(2).PlotArea.Style()));
    EXPECT_TRUE(dynamic_cast<TChartStyleScatter*>(&Chart(3).PlotArea.Style()));
    auto* cylinders = dynamic_cast<TChartStyleBarColumn*>(&Chart(4).PlotArea.Style());
    ASSERT_TRUE(cylinders);
    EXPECT_FALSE(cylinders->Horizontal());

    // The line chart: legend at the bottom, value axis fixed from 0 to 50.
    TChartLegend& legend = Chart(1).PlotArea.Style().Legend;
    ASSERT_TRUE(legend.Record());
    EXPECT_EQ(legend.PositionType(), lpBottom);
    EXPECT_FALSE(legend.DataTable());
    TValueAxisScaling& fixed = Chart(1).PlotArea.ValueAxis.Scaling;
    EXPECT_EQ(fixed.Minimum(), 0.0);
    EXPECT_EQ(fixed.Maximum(), 50.0);
    EXPECT_FALSE(fixed.AutoMinimum());
    EXPECT_FALSE(fixed.AutoMaximum());
    EXPECT_EQ(fixed.Options(), 0);
    EXPECT_EQ(Chart(1).PlotArea.CategoryAxis.Scaling.CrossingCategory(), 1);
    EXPECT_EQ(Chart(1).PlotArea.CategoryAxis.Scaling.Options(), 0);
    // The bar chart's value axis is automatic; the scatter chart's is logarithmic.
    EXPECT_TRUE(Chart(0).PlotArea.ValueAxis.Scaling.AutoMinimum());
    EXPECT_TRUE(Chart(0).PlotArea.ValueAxis.Scaling.AutoMaximum());
    EXPECT_EQ(Chart(0).PlotArea.ValueAxis.Scaling.Options(), 0);
    EXPECT_EQ(Chart(3).PlotArea.ValueAxis.Scaling.Options(), vaLogarithmic);
    // A pie has no axes.
    EXPECT_FALSE(Chart(2).PlotArea.ValueAxis.Record());
    // The axis is a member of the plot area and exists for a pie too, but it has no record behind
    // it. Its getters then throw instead of giving a default, so code that can meet a pie must
    // test Record() first.
    EXPECT_THROW(Chart(2).PlotArea.ValueAxis.Scaling.Minimum(), Exception);

    // 3-D view of the cylinders.
    TChart3D& view = cylinders->Chart3D;
    ASSERT_TRUE(view.Record());
    EXPECT_EQ(view.Rotation(), 25);
    EXPECT_EQ(view.Elevation(), 10);
    EXPECT_EQ(view.Distance(), 20);
    EXPECT_EQ(view.Height(), 100);
    EXPECT_EQ(view.Depth(), 100);
    EXPECT_EQ(view.Gap(), 150);
    EXPECT_EQ(view.Options(), c3Perspective | c3Clustered | c3Scaling);

    // Frames and default data points with their formats and the workbook's palette colours.
    TPaintFrame& frame = Chart(0).Frame;
    ASSERT_TRUE(frame.Record());
    EXPECT_FALSE(frame.HasGelFrame());
    // The area format answers with the palette's colour for the stored index, not with the index.
    // Chart texts differ: their Color() gives the index itself.
    EXPECT_EQ(frame.AreaFormat.ForegroundColor(), PaletteColor(book.Palette(), 0x4E));
    EXPECT_TRUE(frame.AreaFormat.Automatic());
    EXPECT_EQ(frame.LineFormat.Pattern(), 5);
    TXLSChartSerie& first = Chart(0).Series(0);
    EXPECT_EQ(first.DataPointCount(), 0);
    ASSERT_TRUE(first.DefDataPoint.Record());
    // Record() and HasDefDataPoint() answer different questions: a record with just some of the
    // formats can be read through DefDataPoint but does not count as a default data point.
    EXPECT_FALSE(first.HasDefDataPoint());  // a line and an area format only
    EXPECT_EQ(first.DefDataPoint.AreaFormat.ForegroundColor(), PaletteColor(book.Palette(), 0x38));
    EXPECT_EQ(Chart(1).Series(0).DefDataPoint.MarkerFormat.MarkerType(), 0);
    EXPECT_EQ(Chart(1).Series(0).DefDataPoint.MarkerFormat.Size(), 0x8Eu);
    EXPECT_TRUE(Chart(2).PlotArea.Style().VaryColors());
    EXPECT_EQ(Chart(0).SheetOptions(), 0);
    EXPECT_EQ(Chart(0).LabelCount(), 1);
    EXPECT_EQ(Chart(0).Labels(0).LinkedTo(), 1);
}

// The steps build on one another: the shortened value range set here is expected again after the
// name changes and after the tree is read back. A new snapshot is taken where a later comparison
// must not see the earlier changes.
TEST_F(LibreOfficeCharts, SettersChangeOnlyTheirOwnRecord)
{
    TDrwChart& chart = Chart(1);
    const TChartRecord& root = *chart.Root();
    const TFlat original = Flatten(root);
    TValueAxisScaling& scaling = chart.PlotArea.ValueAxis.Scaling;

    scaling.SetMinimum(2.5);
    EXPECT_EQ(scaling.Minimum(), 2.5);
    EXPECT_FALSE(scaling.AutoMinimum());
    // Comparing with a vector of one position checks two things at once: a single record changed,
    // and it is the one that the scaling is attached to.
    EXPECT_EQ(Changed(original, Flatten(root)), std::vector<size_t> {PositionOf(root, scaling.Record())});
    // Given to the setter, 0 means automatic. A file can still hold a fixed 0, as this axis did
    // when it was read: its minimum was 0.0 with AutoMinimum() false. Writing the value of
    // Minimum() back is therefore not neutral for such an axis.
    scaling.SetMinimum(0);
    EXPECT_TRUE(scaling.AutoMinimum());
    scaling.SetOptions(vaLogarithmic | vaReverse);
    EXPECT_EQ(scaling.Options(), vaLogarithmic | vaReverse);

    TChartLegend& legend = chart.PlotArea.Style().Legend;
    const TFlat beforeLegend = Flatten(root);
    legend.SetPositionType(lpRight);
    legend.SetDataTable(true);
    EXPECT_EQ(legend.PositionType(), lpRight);
    EXPECT_TRUE(legend.DataTable());
    // Position and data table are kept in the same record, so two setters give one changed
    // position.
    EXPECT_EQ(Changed(beforeLegend, Flatten(root)), std::vector<size_t> {PositionOf(root, legend.Record())});

    // The same series text written back gives the same tokens.
    TXLSChartSerie& serie = chart.Series(1);
    const TFlat beforeSerie = Flatten(root);
    serie.SetValues(serie.Values());
    serie.SetCategory(serie.Category());
    EXPECT_EQ(Flatten(root), beforeSerie);
    serie.SetValues(u"Wykresy!$B$3:$B$5");
    EXPECT_EQ(serie.Values(), u"Wykresy!$B$3:$B$5");
    // The new range has as many tokens as before with one row number changed, and it replaces the
    // payload of the values' record without adding or removing a record.
    EXPECT_EQ(Changed(beforeSerie, Flatten(root)).size(), 1u);

    // The name: a cell's text through the calculator, then a literal that inserts SERIESTEXT.
    serie.SetSerieName(u"Wykresy!$A$1");
    // A name that refers to a cell is read back as the text of that cell, whereas Values() and
    // Category() give the reference.
    EXPECT_EQ(serie.SerieName(), u"Miesiąc");
    serie.SetSerieName(u"\"Udział w rynku\"");
    // A literal name keeps its quotation marks when it is read back, so the result can be passed
    // to the setter again.
    EXPECT_EQ(serie.SerieName(), u"\"Udział w rynku\"");
    EXPECT_EQ(serie.Values(), u"Wykresy!$B$3:$B$5");  // AI positions behind the name moved up
    EXPECT_EQ(serie.Category(), u"Wykresy!$A$2:$A$5");
    // The setters before this one replaced payloads without adding records, so the one extra
    // record is the text of the literal name.
    EXPECT_EQ(Flatten(root).size(), original.size() + 1);
    serie.SetSerieName(u"\"Inna\"");  // the SERIESTEXT is reused
    EXPECT_EQ(serie.SerieName(), u"\"Inna\"");
    EXPECT_EQ(Flatten(root).size(), original.size() + 1);
    serie.SetSerieName(u"");
    EXPECT_EQ(serie.SerieName(), u"");

    // The tree written and read back attaches with the changes.
    const std::vector<uint8_t> bytes = Written(root);
    TXLSStream stream;
    OpenRecords(stream, bytes);
    // The new model is given the addresses of this tree and of the context. Both are declared
    // before it and so are destroyed after it.
    TChartRecord back(nullptr, chartRootId);
    back.Read(stream, &book.Fonts());
    EXPECT_EQ(Flatten(back), Flatten(root));
    TChartContext context {&book.FormulaHandler(), &book.Fonts(), &book.Palette()};
    TDrwChart again(7, &context);
    again.Attach(&back);
    EXPECT_EQ(again.Series(1).Values(), u"Wykresy!$B$3:$B$5");
    EXPECT_EQ(again.PlotArea.Style().Legend.PositionType(), lpRight);
}

TEST_F(LibreOfficeCharts, GeometryDistanceAndCrossingLimits)
{
    TDrwChart& chart = Chart(4);
    TXLSChartSerie& serie = chart.Series(0);
    // The cylinder comes after sigDefault on purpose of order: a series without a geometry record
    // ignores the setter, so this last step also shows that choosing the default keeps the record.
    for (TSerieItemGeomtery g : {sigCone, sigPyramid, sigChoppedCone, sigChoppedPyramid, sigDefault, sigCylinder}) {
        serie.SetGeomtery(g);
        EXPECT_EQ(serie.Geomtery(), g);
    }
    // Without a geometry record the setter changes nothing.
    TXLSChartSerie& flat = Chart(0).Series(0);
    const TFlat before = Flatten(*Chart(0).Root());
    flat.SetGeomtery(sigCone);
    EXPECT_EQ(flat.Geomtery(), sigDefault);
    EXPECT_EQ(Flatten(*Chart(0).Root()), before);

    TChart3D& view = chart.PlotArea.Style().Chart3D;
    view.SetDistance(100);
    EXPECT_EQ(view.Distance(), 100);
    // The message matters here, so the exception is caught by hand. FAIL() leaves the test when
    // nothing is thrown, and the check after the block shows that the refused 101 did not replace
    // the 100.
    try {
        view.SetDistance(101);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid value");
    }
    EXPECT_EQ(view.Distance(), 100);
    TCatSerAxisScaling& categories = chart.PlotArea.CategoryAxis.Scaling;
    categories.SetCrossingCategory(3);
    EXPECT_EQ(categories.CrossingCategory(), 3);
    // Categories are counted from 1, so 0 is refused.
    EXPECT_THROW(categories.SetCrossingCategory(0), Exception);
    categories.SetOptions(csReverse | csBetweenCategories);
    EXPECT_EQ(categories.Options(), csReverse | csBetweenCategories);

    // Colours: the index and the palette's colour in the record.
    TAreaFormat& area = serie.DefDataPoint.AreaFormat;
    area.SetForegroundColor(10);
    EXPECT_EQ(area.ForegroundColor(), PaletteColor(book.Palette(), 10));
    const auto& d = area.Record()->Data();
    // The colour is stored in bytes 0 to 2 with the lowest byte first, so 0x11, 0x22, 0x33 would
    // read as 0x332211; the index is in byte 12. The setter must write both, or the two would name
    // different colours.
    EXPECT_EQ(uint32_t(d[0] | d[1] << 8 | d[2] << 16), PaletteColor(book.Palette(), 10));
    EXPECT_EQ(d[12], 10);
    TChartText& label = chart.Labels(0);
    label.SetColor(12);
    EXPECT_EQ(label.Color(), 12);
    EXPECT_EQ(label.Options() & 0x21, 0);

    chart.SetSheetOptions(csoOnlyVisibleCells | csoDoNotSize);
    EXPECT_EQ(chart.SheetOptions(), csoOnlyVisibleCells | csoDoNotSize);
    chart.SetSheetOptions(0);
    EXPECT_EQ(chart.SheetOptions(), 0);
    // The byte still holds 0x08 while SheetOptions() gives 0, so it carries a bit that the getter
    // does not report. Storing the options straight into the byte would lose that bit.
    EXPECT_EQ(chart.ChartRecord()->Items(chart.ChartRecord()->IndexOfId(chart_id::ShtProps)).Data()[0], 0x08);
}

// Every chart type and back: the new chart group attaches, a fresh model attaches to the tree,
// and only the chart group's records changed.
TEST_F(LibreOfficeCharts, ChartTypeToEachTypeAndBack)
{
    TDrwChart& chart = Chart(0);
    TChartContext context {&book.FormulaHandler(), &book.Fonts(), &book.Palette()};
    const TFlat original = Flatten(*chart.Root());
    // This pointer is kept across the type changes. SetChartType replaces what is below the chart
    // group's record and leaves the record itself in place, so it can still be located after the
    // loop.
    const TChartRecord* format = chart.PlotArea.Style().Record();
    struct TCase {
        int32_t Type;
        uint16_t TypeId;
        int32_t Kind;
    };
    // Different type numbers can lead to the same record, as 2 and 7 do with Scatter. Type 3 comes
    // last so that the chart ends as a bar chart, which the comparisons after the loop need.
    const TCase cases[] = {{1, chart_id::Area, 1},    {2, chart_id::Scatter, 0}, {4, chart_id::Line, 0},
                           {5, chart_id::Pie, 0},     {6, chart_id::Radar, 0},   {7, chart_id::Scatter, 0},
                           {8, chart_id::Surface, 0}, {3, chart_id::Bar, 3}};
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Type);
        chart.PlotArea.SetChartType(t.Type);
        // The style is fetched again after the change because its class depends on the chart type,
        // so an object of another class has to take its place. A reference from before the change
        // must not be kept.
        TChartStyle& style = chart.PlotArea.Style();
        EXPECT_EQ(style.Record(), format);
        ASSERT_TRUE(style.TypeRecord());
        EXPECT_EQ(style.TypeRecord()->Id(), t.TypeId);
        EXPECT_EQ(style.Kind(), t.Kind);
        EXPECT_TRUE(style.Legend.Record());
        TDrwChart fresh(9, &context);
        // A second model attaches to the same tree while the first is still in use. It knows
        // nothing but the records, so it shows that the new type is in the tree and not just in
        // the first model.
        fresh.Attach(chart.Root());
        EXPECT_EQ(fresh.PlotArea.Style().TypeRecord()->Id(), t.TypeId);
        EXPECT_EQ(fresh.SeriesCount(), 2);
    }
    // A bar chart set again changes nothing; the records outside the chart group are as read.
    const TFlat bars = Flatten(*chart.Root());
    chart.PlotArea.SetChartType(3);
    EXPECT_EQ(Flatten(*chart.Root()), bars);
    // The chart was horizontal when read. Going through other types and back does not restore
    // that, because the new BAR record starts with its own settings.
    EXPECT_FALSE(dynamic_cast<TChartStyleBarColumn&>(chart.PlotArea.Style()).Horizontal());
    const size_t at = PositionOf(*chart.Root(), format);
    const TFlat now = Flatten(*chart.Root());
    const size_t oldChildren = 1 + 0;  // BAR was CHARTFORMAT's only child
    ASSERT_GE(now.size(), at + 1);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + std::ptrdiff_t(at + 1), now.begin()));
    // The growth of the whole tree is put down to the chart group: if 100 records became 103, the
    // group now has 103 - 100 + 1 = 4 records below it, and the unchanged tail starts 5 places
    // after the group's own position.
    const size_t newChildren = now.size() - original.size() + oldChildren;
    EXPECT_TRUE(std::equal(original.begin() + std::ptrdiff_t(at + 1 + oldChildren), original.end(),
                           now.begin() + std::ptrdiff_t(at + 1 + newChildren)));
    try {
        chart.PlotArea.SetChartType(0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid chart type");
    }
}

TEST(CorpusChart, LineChartOfTheCorpus)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("xlrd_Formate.xls"));
    book.Read();
    TSheet& sheet = book.GetSheet(2);
    ASSERT_EQ(sheet.Charts().Count(), 1);
    TDrwChart& chart = sheet.Charts().Items(0);
    // The addresses are compared, so the chart must refer to the very shape in the sheet's drawing
    // and not to a copy.
    EXPECT_EQ(chart.Shape(), &dynamic_cast<TShapeClientAnchor&>(sheet.Drawing().Patriarch().Shapes(0)));
    ASSERT_EQ(chart.SeriesCount(), 1);
    TXLSChartSerie& serie = chart.Series(0);
    EXPECT_EQ(serie.SerieName(), u"");  // an automatic name: no reference
    EXPECT_EQ(serie.Category(), u"");
    EXPECT_NE(serie.Values(), u"");
    EXPECT_TRUE(dynamic_cast<TChartStyleLine*>(&chart.PlotArea.Style()));
    TChartLegend& legend = chart.PlotArea.Style().Legend;
    EXPECT_EQ(legend.PositionType(), lpNotDocked);
    ASSERT_TRUE(legend.HasFrame());
    EXPECT_FALSE(legend.Frame.AreaFormat.Automatic());
    EXPECT_EQ(chart.SheetOptions(), csoOnlyVisibleCells);
    EXPECT_EQ(chart.PlotArea.ValueAxis.Scaling.Options(), 0);
    EXPECT_TRUE(chart.PlotArea.ValueAxis.Scaling.AutoMinimum());
    EXPECT_EQ(chart.PlotArea.CategoryAxis.TickFormat.MajorType(), 2);
    EXPECT_EQ(chart.Series(0).DefDataPoint.LineFormat.Color(), PaletteColor(book.Palette(), 0x36));
    // The axis texts' font is the workbook font the FONTX names.
    ASSERT_TRUE(chart.PlotArea.Style().Legend.Record()->Count() > 0);
    // A label can be used without a chart: it starts with no record and is then assigned the
    // legend's first child, which the assertion above shows to exist.
    TChartLabel legendText(nullptr);
    legendText.Assign(&chart.PlotArea.Style().Legend.Record()->Items(0));
    ASSERT_TRUE(legendText.Font());
    EXPECT_EQ(legendText.Font()->Index, 5);

    // Legend frame off and on again: a frame with default formats.
    legend.SetHasFrame(false);
    EXPECT_FALSE(legend.HasFrame());
    legend.SetHasFrame(true);
    ASSERT_TRUE(legend.HasFrame());
    EXPECT_EQ(legend.Frame.LineFormat.Weight(), -1);
    // The area format was not automatic before the frame was switched off, so its old settings are
    // gone and switching it on does not bring them back.
    EXPECT_TRUE(legend.Frame.AreaFormat.Automatic());
}

// A new chart on a new sheet: the default chart attaches; a gel frame gives the chart its own
// drawing and is written and read back with its properties.
TEST(NewChart, DefaultChartAndGelFrame)
{
    TXLSWorkbook book;
    TSheet& sheet = book.GetSheet(0);
    // Adding a chart also adds its shape to the sheet's drawing, and Clear at the end takes both
    // away, so the two counts stay in step.
    TDrwChart& chart = sheet.Charts().Add();
    EXPECT_EQ(sheet.Drawing().ShapeCount(), 1);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0).Values(), u"");
    EXPECT_TRUE(dynamic_cast<TChartStyleBarColumn*>(&chart.PlotArea.Style()));
    chart.Series(0).SetValues(u"Sheet1!$A$1:$A$3");
    EXPECT_EQ(chart.Series(0).Values(), u"Sheet1!$A$1:$A$3");
    // The column comes before the row, both from 0, so (1, 0) is the cell B1 that the series name
    // refers to.
    sheet.AddString(1, 0, u"Nazwa", 15);
    chart.Series(0).SetSerieName(u"Sheet1!$B$1");
    EXPECT_EQ(chart.Series(0).SerieName(), u"Nazwa");

    TChartStyle& style = chart.PlotArea.Style();
    EXPECT_FALSE(style.HasDefDataPoint());
    style.SetHasDefDataPoint(true);
    ASSERT_TRUE(style.HasDefDataPoint());
    // Switching the default data point on creates its record with four children, so a property
    // such as the explosion can be read and set at once.
    EXPECT_EQ(style.DefDataPoint.Record()->Count(), 4);
    EXPECT_EQ(style.DefDataPoint.Explosion(), 0);
    style.DefDataPoint.SetExplosion(25);
    EXPECT_EQ(style.DefDataPoint.Explosion(), 25);

    TPaintFrame& frame = chart.PlotArea.Frame;
    ASSERT_TRUE(frame.Record());
    auto* owner = dynamic_cast<TShapeOutsideMsoChart*>(chart.Shape()->Attached.get());
    ASSERT_TRUE(owner);
    // The chart has no drawing of its own until a frame needs one; switching the gel frame on
    // creates it.
    EXPECT_FALSE(owner->Drawing());
    frame.SetHasGelFrame(true);
    ASSERT_TRUE(frame.HasGelFrame());
    ASSERT_TRUE(owner->Drawing());
    const int32_t protect = chart.Root()->IndexOfId(chart_id::Protect);
    // The drawing's record must directly follow Protect. IndexOfId gives the position among the
    // root's direct children, or -1 when there is none.
    EXPECT_EQ(chart.Root()->Items(protect + 1).Id(), chart_id::MsoDrawing);
    EXPECT_EQ(frame.GelFrame.Properties().GetValue(384), 7);
    EXPECT_EQ(frame.GelFrame.Properties().GetValue(412), 0x40000003);
    EXPECT_EQ(frame.GelFrame.PictureKind(), 0);
    // This changes a property after the gel frame was created, so finding the value after the
    // round trip shows that later edits reach the written bytes too.
    frame.GelFrame.Properties().SetValue(385, 0x123456);

    // Written (the update handler puts the table into the record) and read back.
    const std::vector<uint8_t> bytes = Written(*chart.Root());
    TXLSStream stream;
    OpenRecords(stream, bytes);
    // The tree is read through a chart owner and not through a bare record, because the check that
    // follows needs the owner's drawing, which reading the records has to create.
    TShapeOutsideMsoChart back(&book.MSOPictures(), &book.Fonts(), 0);
    back.Root().Read(stream, &book.Fonts());
    EXPECT_TRUE(back.Drawing());
    TChartContext context {&book.FormulaHandler(), &book.Fonts(), &book.Palette()};
    TDrwChart again(3, &context);
    again.Attach(&back.Root());
    ASSERT_TRUE(again.PlotArea.Frame.HasGelFrame());
    EXPECT_EQ(again.PlotArea.Frame.GelFrame.Properties().GetValue(385), 0x123456);
    EXPECT_EQ(again.PlotArea.Frame.GelFrame.Properties().Count(), frame.GelFrame.Properties().Count());
    EXPECT_EQ(again.Series(0).Values(), u"Sheet1!$A$1:$A$3");
    // Reading, attaching and writing again must give the same bytes, so attaching a model may not
    // alter the tree.
    EXPECT_EQ(Written(back.Root()), bytes);

    frame.SetHasGelFrame(false);
    EXPECT_FALSE(frame.HasGelFrame());
    EXPECT_EQ(frame.Record()->IndexOfId(chart_id::GelFrame), -1);

    // The references taken above belong to the chart that is removed here, so they must not be
    // used after this call.
    sheet.Charts().Clear();
    EXPECT_EQ(sheet.Charts().Count(), 0);
    EXPECT_EQ(sheet.Drawing().ShapeCount(), 0);
}

// Hand-built trees: each damage gives its message; a short record gives "Property has no data.".
class DamagedChart : public ::testing::Test {
protected:
    // Builds the smallest tree with a chart, a BOF and a CHART record below the root, and returns
    // the CHART record for the test to fill. A second call in the same test would add another
    // pair.
    TChartRecord& Chart()
    {
        root.CreateWithData(std::vector<uint8_t>(16, 0), BIFF_BOF);
        return root.CreateSized(16, chart_id::Chart);
    }
    // Attaches a new model on each call, so a test can damage or repair the same tree step by step
    // and ask again. An empty string means that attaching succeeded.
    std::string AttachError()
    {
        TDrwChart chart(0, &context);
        try {
            chart.Attach(&root);
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    }
    TXFonts fonts;
    TXLSPalette palette;
    // There is no formula handler, so these tests must stop before a formula has to be turned into
    // text.
    TChartContext context {nullptr, &fonts, &palette};
    TChartRecord root {nullptr, chartRootId};
};

TEST_F(DamagedChart, NoChartRecord)
{
    root.CreateWithData(std::vector<uint8_t>(16, 0), BIFF_BOF);
    EXPECT_EQ(AttachError(), "Can not find CHART record.");
    TDrwChart chart(0, &context);
    EXPECT_THROW(chart.Attach(nullptr), Exception);
}

TEST_F(DamagedChart, DefaultTextWithoutText)
{
    Chart().CreateWithData(std::vector<uint8_t> {2, 0}, chart_id::DefaultText);
    EXPECT_EQ(AttachError(), "Excpected Chart record missing: TEXT");
}

TEST_F(DamagedChart, UnknownStyleAndAxis)
{
    TChartRecord& parent = Chart().CreateSized(18, chart_id::AxisParent);
    TChartRecord& format = parent.CreateSized(20, chart_id::ChartFormat);
    EXPECT_EQ(AttachError(), "Chart style record is missing");
    // The message gives the id as hexadecimal digits without a prefix. The unknown record is then
    // deleted before a Line record is added, so the group has a single child that names its style.
    format.CreateSized(2, 0x1234);
    EXPECT_EQ(AttachError(), "Unknown chart style 1234");
    format.DeleteAt(0);
    format.CreateSized(2, chart_id::Line);
    TChartRecord& axis = parent.CreateSized(18, chart_id::Axis);
    // The first payload byte holds the axis type. Changing it from 5 to 1 is the last repair,
    // after which the same tree attaches.
    axis.Data()[0] = 5;
    EXPECT_EQ(AttachError(), "Unknown axis type 5");
    axis.Data()[0] = 1;
    EXPECT_EQ(AttachError(), "");
}

TEST_F(DamagedChart, DataPointWithoutFormats)
{
    TChartRecord& serie = Chart().CreateSized(12, chart_id::Series);
    serie.CreateSized(8, chart_id::DataFormat);  // point 0, no children
    EXPECT_EQ(AttachError(), "DATAFORMAT has no child records");
}

TEST_F(DamagedChart, ShortRecordsHaveNoData)
{
    TChartRecord& chartRecord = Chart();
    TChartRecord& serie = chartRecord.CreateSized(12, chart_id::Series);
    // The last two bytes, lowest first, give a token length of 0x7FFF = 32767, but the payload
    // ends right there. The series gets no record for its categories at all, and reading them
    // fails with the same message.
    serie.CreateWithData(std::vector<uint8_t> {1, 2, 0, 0, 0, 0, 0xFF, 0x7F}, chart_id::AI);  // tokens missing
    serie.CreateWithData(std::vector<uint8_t> {0}, chart_id::AI);  // name: too short
    TChartRecord& parent = chartRecord.CreateSized(18, chart_id::AxisParent);
    parent.CreateSized(20, chart_id::ChartFormat).CreateSized(1, chart_id::Bar);
    TChartRecord& axis = parent.CreateSized(18, chart_id::Axis);
    axis.Data()[0] = 1;
    // The minimum is an 8-byte number and fits into the 10 bytes; the maximum would take bytes 8
    // to 15 and is cut off, which is why the table reads the maximum.
    axis.CreateSized(10, chart_id::ValueRange);
    chartRecord.CreateSized(1, chart_id::ShtProps);
    TDrwChart chart(0, &context);
    // Attaching accepts the short records, because their length matters only when a property is
    // read. An exception at this point would fail the test.
    chart.Attach(&root);
    struct TCase {
        const char* Name;
        std::function<void()> Access;
        const char* Message;
    };
    // The calls are stored and run later, one row at a time. Legend, frame and default text have
    // no record here and fail like a short one. The messages differ in the final full stop, and
    // the comparison is exact, so the rows must keep that difference.
    const TCase cases[] = {
        {"values", [&] { chart.Series(0).Values(); }, "Property has no data"},
        {"name", [&] { chart.Series(0).SerieName(); }, "Property has no data"},
        {"categories", [&] { chart.Series(0).Category(); }, "Property has no data"},
        {"maximum", [&] { chart.PlotArea.ValueAxis.Scaling.Maximum(); }, "Property has no data."},
        {"options", [&] { chart.PlotArea.ValueAxis.Scaling.Options(); }, "Property has no data."},
        {"horizontal", [&] { dynamic_cast<TChartStyleBarColumn&>(chart.PlotArea.Style()).Horizontal(); },
         "Property has no data."},
        {"legend", [&] { chart.PlotArea.Style().Legend.PositionType(); }, "Property has no data."},
        {"sheet options", [&] { chart.SheetOptions(); }, "Property has no data"},
        {"frame", [&] { chart.Frame.LineFormat.Color(); }, "Property has no data."},
        {"default text", [&] { chart.DefaultTextA.Color(); }, "Property has no data."},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        try {
            t.Access();
            // This notes the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), t.Message);
        }
    }
}

TEST_F(DamagedChart, GelFrameNotStartingWithOpt)
{
    TChartRecord& frame = Chart().CreateSized(4, chart_id::Frame);
    frame.Insert(-1, chart_id::GelFrame, true, 8);  // a header of type 0
    EXPECT_EQ(AttachError(), "First MSO record in Gelframe is not OPT");
    // Read lowest byte first, the type is 0xF00B, the OPT that is expected, and the length is 0xFF
    // = 255 with no bytes behind it. The type check now passes, and the test asks just for some
    // error, whatever its text.
    frame.Items(0).Data() = {0x03, 0x00, 0x0B, 0xF0, 0xFF, 0, 0, 0};  // OPT longer than its data
    EXPECT_NE(AttachError(), "");
}

// A chart shape whose tree the model cannot attach to stays in its drawing without a model.
TEST(ChartShapes, UnattachableChartStaysWithoutModel)
{
    TXLSWorkbook book;
    TSheet& sheet = book.GetSheet(0);
    // The drawing's NewChart makes the shape and its record tree but no model; ShapeRead is the
    // step that tries to attach one and adds it to the sheet's charts.
    TShapeClientAnchor& shape = sheet.Drawing().NewChart();
    auto* owner = dynamic_cast<TShapeOutsideMsoChart*>(shape.Attached.get());
    ASSERT_TRUE(owner);
    owner->Root().DeleteId(chart_id::Chart);
    // A failed attachment is reported as false and not thrown, so one damaged chart does not stop
    // the reading of a sheet. The shape stays in the drawing, and a good chart can still be added
    // afterwards.
    EXPECT_FALSE(sheet.Charts().ShapeRead(shape));
    EXPECT_EQ(sheet.Charts().Count(), 0);
    EXPECT_EQ(sheet.Drawing().ShapeCount(), 1);
    TShapeClientAnchor& good = sheet.Drawing().NewChart();
    EXPECT_TRUE(sheet.Charts().ShapeRead(good));
    EXPECT_EQ(sheet.Charts().Count(), 1);
    TShapeClientAnchor& box = sheet.Drawing().NewTextBox();
    // A shape that is no chart gives false as well, so the result alone does not tell a damaged
    // chart from another kind of shape.
    EXPECT_FALSE(sheet.Charts().ShapeRead(box));
}

}  // namespace
}  // namespace ov::xls
