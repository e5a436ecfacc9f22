// The plot area of a chart: axes, scaling, chart style, legend and 3-D view.
#include "workbook/reader/chart_plot_area.h"

#include <cstdio>

#include "platform/core/exception.h"

namespace ov::xls {

namespace {

// Maps the records under a plot area to axes, a legend, a 3-D view and one chart style object, and
// edits them through those wrappers. Attaching runs top down: the plot area sorts its children by
// id, and each axis or style then finds its own child records. The id of a chart group's first
// child selects the style class, so that record must exist and come first. Switches that add or
// remove a part change the record tree and the wrapper together, as the wrappers hold plain
// pointers into the tree. Changing the chart type rebuilds the group's children and replaces the
// style object.
uint16_t RecordWord(const TChartRecord& r, size_t at)
{
    const auto& d = r.Data();
    if (at + 2 > d.size()) throw Exception("Property has no data.");
    return uint16_t(d[at] | (d[at + 1] << 8));
}

}  // namespace

// ---- scaling

void TCatSerAxisScaling::SetCrossingCategory(int32_t value)
{
    // Tested while still 32 bits wide, because narrowing would turn 65536 into 0; the accepted
    // range is 1 to 65535.
    if (value < 1 || value > 0xFFFF) throw Exception("Value out of range");
    SetWord(0, uint16_t(value));
}

void TValueAxisScaling::SetValue(size_t at, uint16_t autoBit, double value)
{
    // Read only for its bounds check: a record without the option word at 40 fails here, before
    // the double is written.
    Word(40);
    SetDouble(at, value);
    // The automatic bit follows the value: SetMaximum(100) clears 0x2, while SetMaximum(0) stores
    // 0 and sets it.
    SetBits(40, autoBit, value == 0);
}

// ---- axes

TChartRecord* TChartAxis::FindChild(uint16_t id) const
{
    // A detached axis yields null instead of throwing, which lets Assign(nullptr) detach the tick
    // format and scaling by the same path.
    if (!Record()) return nullptr;
    const int32_t i = Record()->IndexOfId(id);
    return i < 0 ? nullptr : &Record()->Items(i);
}

void TChartAxis::Assign(TChartRecord* record)
{
    // Has to come first, because FindChild searches the record stored here.
    TRecordObject::Assign(record);
    TickFormat.Assign(FindChild(chart_id::Tick));
}

void TCategoryAxis::Assign(TChartRecord* record)
{
    // The base call attaches the record and tick format before the scaling is looked up;
    // TSerieAxis inherits this and so uses the same scaling record.
    TChartAxis::Assign(record);
    Scaling.Assign(FindChild(chart_id::CatSerRange));
}

void TValueAxis::Assign(TChartRecord* record)
{
    TChartAxis::Assign(record);
    Scaling.Assign(FindChild(chart_id::ValueRange));
}

// ---- 3-D view and legend

void TChart3D::SetDistance(int32_t value)
{
    // Checked before narrowing, since -1 would otherwise be stored as 65535.
    if (value < 0 || value > 100) throw Exception("Invalid value");
    SetWord(4, uint16_t(value));
}

void TChartLegend::Assign(TChartRecord* record)
{
    TRecordObject::Assign(record);
    // A null record and a legend without a FRAME child both end as -1, so either one detaches the
    // frame.
    const int32_t i = record ? record->IndexOfId(chart_id::Frame) : -1;
    Frame.Assign(i < 0 ? nullptr : &record->Items(i));
}

void TChartLegend::SetHasFrame(bool value)
{
    TChartRecord& legend = Rec();
    if (value == HasFrame()) return;
    if (value) {
        Frame.Assign(&TPaintFrame::InsertFrame(legend, -1));
    } else {
        // The child's position is found through the wrapper's pointer, so the frame is detached
        // only after the deletion.
        legend.DeleteAt(legend.IndexOf(Frame.Record()));
        Frame.Assign(nullptr);
    }
}

// ---- chart style

void TChartStyle::Assign(TChartRecord* record)
{
    TRecordObject::Assign(record);
    typeRecord_ = nullptr;
    Chart3D.Assign(nullptr);
    Legend.Assign(nullptr);
    DefDataPoint.Assign(nullptr);
    if (!record) return;
    // An empty group leaves this null, and TypeWord then reports no data.
    if (record->Count() > 0) typeRecord_ = &record->Items(0);
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        // Only a DATAFORMAT whose word at 4 is above 0xF000 is the group's default; others are
        // left alone. The size test comes first so that a short record is skipped instead of
        // making RecordWord throw.
        if (child.Id() == chart_id::DataFormat && !DefDataPoint.Record() && child.Data().size() >= 6 &&
            RecordWord(child, 4) > 0xF000)
            DefDataPoint.Assign(&child);
        else if (child.Id() == chart_id::Legend && !Legend.Record())
            Legend.Assign(&child);
        else if (child.Id() == chart_id::Chart3D && !Chart3D.Record())
            Chart3D.Assign(&child);
    }
}

void TChartStyle::SetHasDefDataPoint(bool value)
{
    TChartRecord& format = Rec();
    if (value == HasDefDataPoint()) return;
    if (!value) {
        format.DeleteAt(format.IndexOf(DefDataPoint.Record()));
        DefDataPoint.Assign(nullptr);
        return;
    }
    // Tested before the insert, so a missing font list leaves the tree as it was.
    if (!Context() || !Context()->Fonts) throw Exception("The chart has no font list");
    TChartRecord& point = format.Insert(-1, chart_id::DataFormat, false, 8);
    // Bytes 4 and 5 form 0xFFFD, which is above the 0xF000 limit in Assign, so the record is
    // recognised as the default point when the group is attached again.
    point.Data() = {0, 0, 0, 0, 0xFD, 0xFF, 0, 0};
    point.ApplyTemplate(3, *Context()->Fonts);
    // Attached last because TDataPoint::Assign scans the children only once and would miss formats
    // the template adds afterwards.
    DefDataPoint.Assign(&point);
}

// Offsets here count within the type record's data, while Word(), as used by VaryColors, reads the
// CHARTFORMAT's own data.
uint16_t TChartStyle::TypeWord(size_t at) const
{
    Rec();
    if (!typeRecord_) throw Exception("Property has no data.");
    return RecordWord(*typeRecord_, at);
}

void TChartStyle::SetTypeBits(size_t at, uint16_t bits, bool on)
{
    // This read also proves that the type record exists and holds both bytes, which the direct
    // writes below rely on.
    uint16_t word = TypeWord(at);
    word = on ? uint16_t(word | bits) : uint16_t(word & ~bits);
    auto& d = typeRecord_->Data();
    d[at] = uint8_t(word);
    d[at + 1] = uint8_t(word >> 8);
}

// ---- plot area

namespace {

// Returns a style with no record attached yet; the caller must Assign the chart group. An id
// outside the list throws with its four hex digits, so 0x1020 gives "Unknown chart style 1020".
std::unique_ptr<TChartStyle> MakeStyle(uint16_t id, const TChartContext* context)
{
    switch (id) {
    case chart_id::Bar:
        return std::make_unique<TChartStyleBarColumn>(context);
    case chart_id::Line:
        return std::make_unique<TChartStyleLine>(context);
    case chart_id::Pie:
        return std::make_unique<TChartStylePie>(context);
    case chart_id::Area:
        return std::make_unique<TChartStyleArea>(context);
    case chart_id::Scatter:
        return std::make_unique<TChartStyleScatter>(context);
    case chart_id::Radar:
        return std::make_unique<TChartStyleRadar>(context);
    case chart_id::Surface:
        return std::make_unique<TChartStyleSurface>(context);
    case chart_id::RadarArea:
        return std::make_unique<TChartStyleRadarArea>(context);
    case chart_id::BopPop:
        return std::make_unique<TChartStyleBopPop>(context);
    default: {
        char text[48];
        std::snprintf(text, sizeof text, "Unknown chart style %.4X", unsigned(id));
        throw Exception(text);
    }
    }
}

}  // namespace

void TChartPlotArea::AttachStyle(TChartRecord& chartFormat)
{
    if (chartFormat.Count() == 0) throw Exception("Chart style record is missing");
    std::unique_ptr<TChartStyle> style = MakeStyle(chartFormat.Items(0).Id(), Context());
    style->Assign(&chartFormat);
    // Stored only once the new style is fully attached, so an exception above leaves style_
    // unchanged.
    style_ = std::move(style);
}

void TChartPlotArea::Assign(TChartRecord* record)
{
    TRecordObject::Assign(record);
    CategoryAxis.Assign(nullptr);
    SerieAxis.Assign(nullptr);
    ValueAxis.Assign(nullptr);
    Frame.Assign(nullptr);
    style_.reset();
    if (!record) return;
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        switch (child.Id()) {
        case chart_id::ChartFormat:
            // A second chart group of the same axes (a combined chart) stays in the tree.
            if (!style_) AttachStyle(child);
            break;
        case chart_id::Axis: {
            // The first word of the AXIS data selects the member: 0 category, 1 value, 2 series.
            // If a type occurs twice, the later record replaces the earlier one.
            const uint16_t type = RecordWord(child, 0);
            if (type == atCategory)
                CategoryAxis.Assign(&child);
            else if (type == atValue)
                ValueAxis.Assign(&child);
            else if (type == atSeries)
                SerieAxis.Assign(&child);
            else
                throw Exception("Unknown axis type " + std::to_string(type));
            break;
        }
        case chart_id::Frame:
            if (!Frame.Record()) Frame.Assign(&child);
            break;
        default:
            break;
        }
    }
}

TChartStyle& TChartPlotArea::Style() const
{
    if (!style_) throw Exception("Property has no data.");
    return *style_;
}

// Keeps the CHARTFORMAT record itself and replaces its children, so changes made to the old
// legend, 3-D view or default data point are lost.
void TChartPlotArea::SetChartType(int32_t type)
{
    // Type: the template that builds the new chart group.
    static constexpr int32_t kTemplates[] = {0, 4, 9, 5, 6, 7, 8, 9, 10};
    if (type < 1 || type > 8) throw Exception("Invalid chart type");
    TChartStyle& current = Style();
    // Only area (1) and bar (3) can match here. The other styles report kind 0, so asking for a
    // line chart on a line chart rebuilds it.
    if (type == current.Kind()) return;
    if (!Context() || !Context()->Fonts) throw Exception("The chart has no font list");
    // Taken before style_ is reset: the record belongs to the tree and outlives the style object
    // that current refers to.
    TChartRecord& chartFormat = *current.Record();
    chartFormat.ClearChildren();
    // The old style still points at the children just cleared, so it goes before the new ones are
    // built.
    style_.reset();
    // Indexed by type, with slot 0 unused: type 3 applies template 5, and types 2 and 7 both apply
    // template 9.
    chartFormat.ApplyTemplate(kTemplates[type], *Context()->Fonts);
    AttachStyle(chartFormat);
    // Type 3 ends up as upright columns; callers wanting horizontal bars set that afterwards.
    if (auto* bar = dynamic_cast<TChartStyleBarColumn*>(style_.get())) bar->SetHorizontal(false);
}

}  // namespace ov::xls
