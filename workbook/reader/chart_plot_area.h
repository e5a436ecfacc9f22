// The plot area of a chart: its axes with their scaling, the chart style (the chart group's
// type record with its legend, 3-D view and default data point) and its frame.
#pragma once

#include <cstdint>
#include <memory>

#include "workbook/reader/chart_formats.h"

namespace ov::xls {

// A TICK record: how an axis marks and labels its steps.
class TTickFormat : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    uint8_t MajorType() const { return Byte(0); }
    void SetMajorType(uint8_t value) { SetByte(0, value); }
    uint8_t MinorType() const { return Byte(1); }
    void SetMinorType(uint8_t value) { SetByte(1, value); }
    uint8_t LabelPosition() const { return Byte(2); }
    void SetLabelPosition(uint8_t value) { SetByte(2, value); }
};

enum TCatSerOption : uint16_t { csBetweenCategories = 0x1, csCrossAtMaximum = 0x2, csReverse = 0x4 };
using TCatSerOptions = uint16_t;

// CATSERRANGE: the scaling of a category or series axis.
class TCatSerAxisScaling : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    uint16_t CrossingCategory() const { return Word(0); }
    // Below 1: "Value out of range".
    void SetCrossingCategory(int32_t value);
    uint16_t LabelFrequency() const { return Word(2); }
    void SetLabelFrequency(uint16_t value) { SetWord(2, value); }
    uint16_t MarkFrequency() const { return Word(4); }
    TCatSerOptions Options() const { return Word(6) & 0x7; }
    void SetOptions(TCatSerOptions value) { SetWord(6, uint16_t((Word(6) & ~0x7) | (value & 0x7))); }
};

enum TValueAxisOption : uint16_t { vaLogarithmic = 0x20, vaReverse = 0x40, vaCrossAtMaximum = 0x80 };
using TValueAxisOptions = uint16_t;

// VALUERANGE: the scaling of a value axis. A value of 0 stands for the automatic one.
class TValueAxisScaling : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    double Minimum() const { return Double(0); }
    void SetMinimum(double value) { SetValue(0, 0x1, value); }
    double Maximum() const { return Double(8); }
    void SetMaximum(double value) { SetValue(8, 0x2, value); }
    double MajorUnit() const { return Double(16); }
    void SetMajorUnit(double value) { SetValue(16, 0x4, value); }
    double MinorUnit() const { return Double(24); }
    void SetMinorUnit(double value) { SetValue(24, 0x8, value); }
    double CrossingValue() const { return Double(32); }
    void SetCrossingValue(double value) { SetValue(32, 0x10, value); }
    bool AutoMinimum() const { return Word(40) & 0x1; }
    bool AutoMaximum() const { return Word(40) & 0x2; }
    TValueAxisOptions Options() const { return Word(40) & 0xE0; }
    void SetOptions(TValueAxisOptions value) { SetWord(40, uint16_t((Word(40) & ~0xE0) | (value & 0xE0))); }

private:
    void SetValue(size_t at, uint16_t autoBit, double value);
};

enum TAxisType : uint16_t { atCategory = 0, atValue = 1, atSeries = 2 };

// AXIS with its tick format; the descendants add their scaling.
class TChartAxis : public TRecordObject {
public:
    explicit TChartAxis(const TChartContext* context) : TRecordObject(context), TickFormat(context) { }
    void Assign(TChartRecord* record) override;
    TTickFormat TickFormat;
    uint16_t AxisType() const { return Word(0); }

protected:
    // The child with the scaling's id, or none.
    TChartRecord* FindChild(uint16_t id) const;
};

class TCategoryAxis : public TChartAxis {
public:
    explicit TCategoryAxis(const TChartContext* context) : TChartAxis(context), Scaling(context) { }
    void Assign(TChartRecord* record) override;
    TCatSerAxisScaling Scaling;
};

class TSerieAxis : public TCategoryAxis {
public:
    using TCategoryAxis::TCategoryAxis;
};

class TValueAxis : public TChartAxis {
public:
    explicit TValueAxis(const TChartContext* context) : TChartAxis(context), Scaling(context) { }
    void Assign(TChartRecord* record) override;
    TValueAxisScaling Scaling;
};

enum TChart3DOption : uint16_t {
    c3Perspective = 0x1,
    c3Clustered = 0x2,
    c3Scaling = 0x4,
    c3AutoHeight = 0x20,
};
using TChart3DOptions = uint16_t;

// CHART3D: the 3-D view of a chart group.
class TChart3D : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    uint16_t Rotation() const { return Word(0); }
    void SetRotation(uint16_t value) { SetWord(0, value); }
    int16_t Elevation() const { return int16_t(Word(2)); }
    void SetElevation(int16_t value) { SetWord(2, uint16_t(value)); }
    uint16_t Distance() const { return Word(4); }
    // 0 to 100; another: "Invalid value".
    void SetDistance(int32_t value);
    uint16_t Height() const { return Word(6); }
    void SetHeight(uint16_t value) { SetWord(6, value); }
    uint16_t Depth() const { return Word(8); }
    uint16_t Gap() const { return Word(10); }
    void SetGap(uint16_t value) { SetWord(10, value); }
    TChart3DOptions Options() const { return Word(12) & 0x27; }
};

// Where the legend stands: LEGEND's position type.
enum TLegendPosition : uint8_t { lpBottom = 0, lpCorner = 1, lpTop = 2, lpRight = 3, lpLeft = 4, lpNotDocked = 7 };

// LEGEND with its frame.
class TChartLegend : public TRecordObject {
public:
    explicit TChartLegend(const TChartContext* context) : TRecordObject(context), Frame(context) { }
    void Assign(TChartRecord* record) override;
    TPaintFrame Frame;
    uint8_t PositionType() const { return Byte(16); }
    void SetPositionType(uint8_t value) { SetByte(16, value); }
    uint8_t Spacing() const { return Byte(17); }
    bool DataTable() const { return Word(18) & 0x10; }
    void SetDataTable(bool value) { SetBits(18, 0x10, value); }
    bool HasFrame() const { return Frame.Record() != nullptr; }
    // On: a frame with default formats after the legend's other children; off: it goes.
    void SetHasFrame(bool value);
};

// CHARTFORMAT: a chart group, its type record first, with legend, 3-D view and default data
// point among its children.
class TChartStyle : public TRecordObject {
public:
    explicit TChartStyle(const TChartContext* context)
        : TRecordObject(context), Chart3D(context), Legend(context), DefDataPoint(context)
    {
    }
    void Assign(TChartRecord* record) override;
    // 1 area, 3 bar or column, 0 the others.
    virtual int32_t Kind() const { return 0; }
    TChart3D Chart3D;
    TChartLegend Legend;
    TDataPoint DefDataPoint;
    // The chart group's type record (BAR, LINE, ...).
    TChartRecord* TypeRecord() const { return typeRecord_; }
    bool HasDefDataPoint() const { return DefDataPoint.Record() != nullptr; }
    // On: a DATAFORMAT for all series with default formats; off: it goes.
    void SetHasDefDataPoint(bool value);
    bool VaryColors() const { return Word(16) & 0x1; }
    void SetVaryColors(bool value) { SetBits(16, 0x1, value); }

protected:
    uint16_t TypeWord(size_t at) const;
    void SetTypeBits(size_t at, uint16_t bits, bool on);

private:
    TChartRecord* typeRecord_ = nullptr;
};

class TChartStyleBarColumn : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
    int32_t Kind() const override { return 3; }
    // Bars across (BAR options 0x1) rather than columns.
    bool Horizontal() const { return TypeWord(4) & 0x1; }
    void SetHorizontal(bool value) { SetTypeBits(4, 0x1, value); }
};

class TChartStyleLine : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStylePie : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStyleArea : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
    int32_t Kind() const override { return 1; }
};

class TChartStyleScatter : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStyleRadar : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStyleSurface : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStyleRadarArea : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

class TChartStyleBopPop : public TChartStyle {
public:
    using TChartStyle::TChartStyle;
};

// AXISPARENT: the axes, the frame and the chart style of the plot area.
class TChartPlotArea : public TRecordObject {
public:
    explicit TChartPlotArea(const TChartContext* context)
        : TRecordObject(context), CategoryAxis(context), SerieAxis(context), ValueAxis(context), Frame(context)
    {
    }
    void Assign(TChartRecord* record) override;
    TCategoryAxis CategoryAxis;
    TSerieAxis SerieAxis;
    TValueAxis ValueAxis;
    TPaintFrame Frame;
    // The current style; "Property has no data." before attaching.
    TChartStyle& Style() const;
    // Type 1 area, 2 scatter, 3 bar, 4 line, 5 pie, 6 radar, 7 scatter, 8 surface: the chart
    // group becomes a new one of that type (another: "Invalid chart type"); the style's own
    // kind changes nothing.
    void SetChartType(int32_t type);

private:
    void AttachStyle(TChartRecord& chartFormat);

    std::unique_ptr<TChartStyle> style_;
};

}  // namespace ov::xls
