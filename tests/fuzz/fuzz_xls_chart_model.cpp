// Fuzz target: any bytes as the records of a chart substream, read into a record tree, wrapped
// in the chart model and every getter asked; a few setters and a chart type change follow.
#include "platform/core/memory_stream.h"
#include "workbook/reader/drw_chart.h"
#include "workbook/reader/escher_group.h"
#include "workbook/reader/formula_handler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace ov::xls;

// Each getter on its own: one that fails must not keep the others from running.
void Try(const std::function<void()>& get)
{
    // Only ov::Exception counts as a clean failure. Anything else a getter throws passes through
    // here and through the outer catch as well, and ends the run as a finding.
    try {
        get();
    } catch (const ov::Exception&) {
    }
}

void Frame(TPaintFrame& f)
{
    // Getters joined by commas run left to right under one guard, so a throw from Color skips
    // Weight and Automatic but not the area or picture getters below.
    Try([&] { (void)f.LineFormat.Color(), (void)f.LineFormat.Weight(), (void)f.LineFormat.Automatic(); });
    Try([&] { (void)f.AreaFormat.ForegroundColor(), (void)f.AreaFormat.BackgroundColor(); });
    Try([&] { (void)f.AreaFormat.Pattern(), (void)f.AreaFormat.InvertNegative(); });
    Try([&] { (void)f.GelFrame.PictureKind(); });
}

void Point(TDataPoint& p)
{
    Try([&] { (void)p.LineFormat.Color(), (void)p.AreaFormat.ForegroundColor(); });
    Try([&] {
        (void)p.MarkerFormat.MarkerType(), (void)p.MarkerFormat.Size(), (void)p.MarkerFormat.BackgroundColor();
    });
    Try([&] { (void)p.Explosion(); });
    Try([&] { (void)p.PointIndex(), (void)p.SeriesIndex(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        // A BIFF4 BOF record of ten bytes, a four-byte header and a body of length 6, goes in
        // front so that the stream has a valid start whatever the fuzzed bytes are.
        std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
        file.insert(file.end(), data, data + size);
        TXLSStream stream;
        stream.OpenReadBytes(std::move(file));
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        // Skips the BOF body, so that AddChartSheet starts reading at the first fuzzed byte.
        stream.Seek(h.Length, ov::soCurrent);
        TMSOPictures group;
        TXFonts fonts;
        TXLSPalette palette;
        TFormulaHandler formulas;
        // The context holds bare pointers to the locals above it. They are declared before the
        // chart and so are destroyed after it.
        TChartContext context {&formulas, &fonts, &palette};
        TSheetCharts charts(&group, &fonts);
        TSheetChart& sheetChart = charts.AddChartSheet(stream, u"Wykres", 0, {});
        TDrwChart chart(0, &context);
        // The model works on the tree that charts owns, so charts must outlive it.
        chart.Attach(&sheetChart.Root());
        Try([&] { (void)chart.SheetOptions(); });
        Try([&] { (void)chart.DefaultTextA.Color(), (void)chart.DefaultTextA.Font(); });
        Try([&] { (void)chart.DefaultTextB.Options(); });
        Frame(chart.Frame);
        // LabelCount is called outside Try. If it throws, the outer catch ends the whole input,
        // not just this loop.
        for (int32_t i = 0; i < chart.LabelCount(); ++i) {
            TChartLabel& label = chart.Labels(i);
            Try([&] { (void)label.Text(), (void)label.LinkedTo(), (void)label.Color(), (void)label.Font(); });
        }
        for (int32_t i = 0; i < chart.SeriesCount(); ++i) {
            TXLSChartSerie& serie = chart.Series(i);
            Try([&] { (void)serie.Values(); });
            Try([&] { (void)serie.Values2(); });
            Try([&] { (void)serie.Category(); });
            Try([&] { (void)serie.SerieName(); });
            Try([&] { (void)serie.Geomtery(), (void)serie.HasDefDataPoint(); });
            Point(serie.DefDataPoint);
            for (int32_t p = 0; p < serie.DataPointCount(); ++p) Point(serie.DataPoints(p));
            // The setters run once this serie has been read, so later series are read from a tree
            // that earlier ones have already changed.
            Try([&] { serie.SetSerieName(u"\"Nazwa\""); });
            Try([&] { serie.SetGeomtery(sigCone); });
        }
        TChartPlotArea& plot = chart.PlotArea;
        Frame(plot.Frame);
        Try([&] { (void)plot.ValueAxis.Scaling.Minimum(), (void)plot.ValueAxis.Scaling.Options(); });
        Try([&] { (void)plot.ValueAxis.TickFormat.MajorType(); });
        Try([&] { (void)plot.CategoryAxis.Scaling.CrossingCategory(), (void)plot.CategoryAxis.Scaling.Options(); });
        Try([&] { (void)plot.SerieAxis.Scaling.LabelFrequency(); });
        // The outer Try is for Style itself and for the Frame and Point arguments, which are
        // evaluated outside the inner guards.
        Try([&] {
            TChartStyle& style = plot.Style();
            Try([&] { (void)style.Kind(), (void)style.VaryColors(); });
            Try([&] { (void)style.Legend.PositionType(), (void)style.Legend.DataTable(); });
            Frame(style.Legend.Frame);
            Try([&] { (void)style.Chart3D.Distance(), (void)style.Chart3D.Options(); });
            Point(style.DefDataPoint);
        });
        Try([&] { plot.ValueAxis.Scaling.SetMaximum(10); });
        // Flips the current state, so a chart with a gel frame is asked to drop it and one without
        // is asked to gain it.
        Try([&] { plot.Frame.SetHasGelFrame(!plot.Frame.HasGelFrame()); });
        // The first input byte picks a type from 1 to 8: 13 gives 1 + 13 % 8 = 6. Empty input has
        // no byte to read and takes 4.
        Try([&] { plot.SetChartType(size > 0 ? 1 + data[0] % 8 : 4); });
        ov::TMemoryStream memory;
        TXLSStream out;
        out.OpenWrite(memory);
        // Writes the tree after the edits. The output is not compared with anything; the write
        // only has to finish or throw ov::Exception.
        sheetChart.Root().Write(out);
    } catch (const ov::Exception&) {
        // A damaged chart is a clean failure.
    }
    return 0;
}
