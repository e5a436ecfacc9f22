// The series and labels of a chart: SERIES with its AI data references, name, data points and
// bar geometry; TEXT labels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/reader/chart_formats.h"

namespace ov::xls {

// A TEXT label of the chart (title, axis title, data label) with its text and link.
class TChartLabel : public TChartText {
public:
    using TChartText::TChartText;
    void Assign(TChartRecord* record) override;
    // The SERIESTEXT child's text; empty without one.
    std::u16string Text() const;
    // The OBJECTLINK's target (1 chart title, 2 value axis, 3 category axis, 4 data point, 7
    // series axis); 0 without one.
    uint16_t LinkedTo() const;
    bool HasPosition() const { return pos_ != nullptr; }
    bool HasDataReference() const { return ai_ != nullptr; }

private:
    TChartRecord* seriesText_ = nullptr;
    TChartRecord* objectLink_ = nullptr;
    TChartRecord* pos_ = nullptr;
    TChartRecord* ai_ = nullptr;
};

enum TSerieItemGeomtery {
    sigDefault,
    sigCylinder,
    sigPyramid,
    sigChoppedPyramid,
    sigCone,
    sigChoppedCone,
    sigLast,
};

// A SERIES: its four data references (name, values, categories, bubble sizes), its data points
// and its default data point with the bar geometry.
class TXLSChartSerie : public TRecordObject {
public:
    explicit TXLSChartSerie(const TChartContext* context) : TRecordObject(context), DefDataPoint(context) { }
    void Assign(TChartRecord* record) override;

    // Formula texts of the data references; "Property has no data" without the AI record.
    std::u16string Values() const { return ReferenceText(1); }
    void SetValues(std::u16string_view text) { SetReferenceText(1, text); }
    std::u16string Values2() const { return ReferenceText(3); }
    void SetValues2(std::u16string_view text) { SetReferenceText(3, text); }
    std::u16string Category() const { return ReferenceText(2); }
    void SetCategory(std::u16string_view text) { SetReferenceText(2, text); }
    // A literal name in double quotes, or the text of the cell the name's formula gives.
    std::u16string SerieName() const;
    // A text in double quotes becomes a literal name; another is the name's formula.
    void SetSerieName(std::u16string_view value);

    int32_t DataPointCount() const { return int32_t(dataPoints_.size()); }
    TDataPoint& DataPoints(int32_t index) const { return *dataPoints_.at(size_t(index)); }
    TDataPoint DefDataPoint;
    // The default data point has its formats (at least three children).
    bool HasDefDataPoint() const;
    // On: the default data point gets the default formats; off: it loses its formats.
    void SetHasDefDataPoint(bool value);
    TSerieItemGeomtery Geomtery() const;
    // Without a geometry record nothing changes.
    void SetGeomtery(TSerieItemGeomtery value);

private:
    TChartRecord& Reference(int32_t kind) const;
    std::u16string ReferenceText(int32_t kind) const;
    void SetReferenceText(int32_t kind, std::u16string_view text);
    TFormulaHandler& Formulas() const;

    std::array<int32_t, 4> ai_ {-1, -1, -1, -1};
    std::vector<std::unique_ptr<TDataPoint>> dataPoints_;
    TChartRecord* geometry_ = nullptr;
};

}  // namespace ov::xls
