// The embedded charts of a sheet: TDrwChart wraps a chart shape's record tree in the chart
// model, TDrwCharts holds a sheet's charts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbook/reader/chart_plot_area.h"
#include "workbook/reader/chart_series.h"
#include "workbook/reader/drawing_objects.h"

namespace ov::xls {

enum TChartSheetOption : uint16_t { csoOnlyVisibleCells = 0x2, csoDoNotSize = 0x4 };
using TChartSheetOptions = uint16_t;

class TDrwChart : public TDrwAnchor {
public:
    TDrwChart(int32_t id, const TChartContext* context);
    std::string DisplayName() const override { return "Chart " + std::to_string(ID()); }
    // Binds the chart shape and attaches the model to its record tree; a shape that holds no
    // chart, or a tree the model cannot attach to, fails with the model's message.
    void SetShape(TShapeClientAnchor* shape) override;
    // Attaches the model to a record root: "Can not find CHART record." without a CHART.
    void Attach(TChartRecord* root);

    TChartRecord* Root() const { return root_; }
    TChartRecord* ChartRecord() const { return chart_; }
    TChartText DefaultTextA;
    TChartText DefaultTextB;
    int32_t LabelCount() const { return int32_t(labels_.size()); }
    TChartLabel& Labels(int32_t index) const { return *labels_.at(size_t(index)); }
    int32_t SeriesCount() const { return int32_t(series_.size()); }
    TXLSChartSerie& Series(int32_t index) const { return *series_.at(size_t(index)); }
    TChartPlotArea PlotArea;
    TPaintFrame Frame;
    // SHTPROPS options; "Property has no data" without the record.
    TChartSheetOptions SheetOptions() const;
    void SetSheetOptions(TChartSheetOptions options);

private:
    const TChartContext* context_;
    TChartRecord* root_ = nullptr;
    TChartRecord* chart_ = nullptr;
    TChartRecord* sheetProperties_ = nullptr;
    std::vector<std::unique_ptr<TChartLabel>> labels_;
    std::vector<std::unique_ptr<TXLSChartSerie>> series_;
};

// The embedded charts of one sheet, over its drawing.
class TDrwCharts {
public:
    TDrwCharts(TEscherDrawing* drawing, TChartContext context) : drawing_(drawing), context_(context) { }
    int32_t Count() const { return int32_t(items_.size()); }
    TDrwChart& Items(int32_t index) const { return *items_.at(size_t(index)); }
    // A chart shape that was read; its model's failure passes on and no chart is added.
    TDrwChart& AddFromShape(TShapeClientAnchor& shape);
    // A new chart shape with a default chart.
    TDrwChart& Add();
    // Deletes every chart's shape from the drawing, then the charts.
    void Clear();
    // Takes a shape that was read when it holds a chart the model attaches to; true when taken.
    // A chart the model cannot attach to stays in the drawing without a model.
    bool ShapeRead(TShape& shape);
    const TChartContext& Context() const { return context_; }

private:
    TEscherDrawing* drawing_;
    TChartContext context_;
    std::vector<std::unique_ptr<TDrwChart>> items_;
    int32_t nextId_ = 0;
};

}  // namespace ov::xls
