// The embedded charts of a sheet.
#include "workbook/reader/drw_chart.h"

#include "platform/core/exception.h"
#include "workbook/reader/escher_shapes.h"

namespace ov::xls {

// Models the embedded charts of a sheet on top of the chart record trees that their shapes carry.
// ShapeRead and Add both lead to AddFromShape, which has SetShape find the tree and Attach bind
// labels, series, plot area, frame and default texts to its records. The tree stays with the
// shape, so it must outlive the use of these parts. A chart joins the collection only after its
// binding has succeeded.
TDrwChart::TDrwChart(int32_t id, const TChartContext* context)
    : TDrwAnchor(id), DefaultTextA(context), DefaultTextB(context), PlotArea(context), Frame(context), context_(context)
{
}

void TDrwChart::SetShape(TShapeClientAnchor* shape)
{
    auto* chart = shape ? dynamic_cast<TShapeOutsideMsoChart*>(shape->Attached.get()) : nullptr;
    if (!chart) throw Exception("The shape holds no chart");
    // Attach may throw, so the base class takes the new shape only after it has succeeded.
    Attach(&chart->Root());
    TDrwAnchor::SetShape(shape);
}

void TDrwChart::Attach(TChartRecord* root)
{
    // Everything bound to an earlier tree is let go first. If the new one has no CHART record, the
    // chart is left empty and not half bound to the old records.
    root_ = chart_ = sheetProperties_ = nullptr;
    labels_.clear();
    series_.clear();
    DefaultTextA.Assign(nullptr);
    DefaultTextB.Assign(nullptr);
    PlotArea.Assign(nullptr);
    Frame.Assign(nullptr);
    const int32_t at = root ? root->IndexOfId(chart_id::Chart) : -1;
    if (at < 0) throw Exception("Can not find CHART record.");
    root_ = root;
    chart_ = &root->Items(at);
    TChartRecord& chart = *chart_;
    // Only direct children of the CHART record are looked at, and their order counts, since some
    // records belong to the one before them.
    for (int32_t i = 0; i < chart.Count(); ++i) {
        TChartRecord& child = chart.Items(i);
        switch (child.Id()) {
        case chart_id::DefaultText: {
            if (i + 1 >= chart.Count() || chart.Items(i + 1).Id() != chart_id::Text)
                throw Exception("Excpected Chart record missing: TEXT");
            // Stepping over the TEXT record here keeps the Text case from also taking it as a
            // label.
            TChartRecord& text = chart.Items(++i);
            const auto& d = child.Data();
            // The kind is the first two bytes, little-endian: 03 00 selects DefaultTextB. Data too
            // short counts as kind 0, and the text is then bound to neither default.
            const uint16_t kind = d.size() >= 2 ? uint16_t(d[0] | (d[1] << 8)) : 0;
            if (kind == 2)
                DefaultTextA.Assign(&text);
            else if (kind == 3)
                DefaultTextB.Assign(&text);
            break;
        }
        case chart_id::Text: {
            auto label = std::make_unique<TChartLabel>(context_);
            label->Assign(&child);
            labels_.push_back(std::move(label));
            break;
        }
        case chart_id::Series: {
            auto serie = std::make_unique<TXLSChartSerie>(context_);
            serie->Assign(&child);
            series_.push_back(std::move(serie));
            break;
        }
        case chart_id::FontX:
            ++i;  // the font link and the record it serves
            break;
        case chart_id::Frame:
            // The first frame is kept; later ones stay in the tree unbound.
            if (!Frame.Record()) Frame.Assign(&child);
            break;
        case chart_id::AxisParent:
            // A second axis group (secondary axes) stays in the tree.
            if (!PlotArea.Record()) PlotArea.Assign(&child);
            break;
        case chart_id::ShtProps:
            // This points into the tree, so SetSheetOptions changes the record itself.
            sheetProperties_ = &child;
            break;
        default:
            break;
        }
    }
}

TChartSheetOptions TDrwChart::SheetOptions() const
{
    if (!sheetProperties_ || sheetProperties_->Data().size() < 2) throw Exception("Property has no data");
    return sheetProperties_->Data()[0] & (csoOnlyVisibleCells | csoDoNotSize);
}

void TDrwChart::SetSheetOptions(TChartSheetOptions options)
{
    if (!sheetProperties_ || sheetProperties_->Data().size() < 2) throw Exception("Property has no data");
    uint8_t& low = sheetProperties_->Data()[0];
    // Only the two option bits are replaced; the other bits of the byte keep their values, and
    // foreign bits in options are dropped.
    low = uint8_t((low & ~(csoOnlyVisibleCells | csoDoNotSize)) | (options & (csoOnlyVisibleCells | csoDoNotSize)));
}

// ---- TDrwCharts

TDrwChart& TDrwCharts::AddFromShape(TShapeClientAnchor& shape)
{
    auto chart = std::make_unique<TDrwChart>(nextId_, &context_);
    chart->SetShape(&shape);
    // The id is used up only once the shape is bound, so a failed chart leaves no gap in the
    // numbering.
    ++nextId_;
    items_.push_back(std::move(chart));
    return *items_.back();
}

TDrwChart& TDrwCharts::Add()
{
    if (!drawing_) throw Exception("The sheet has no drawing");
    return AddFromShape(drawing_->NewChart());
}

void TDrwCharts::Clear()
{
    // The shape's id is read through the item, so the shapes are deleted before the items.
    // Numbering is not restarted.
    for (auto& item : items_)
        if (item->Shape() && drawing_) drawing_->DeleteShape(item->Shape()->ShapeId);
    items_.clear();
}

// False means either that the shape holds no chart or that its records could not be bound; in both
// cases no item has been added.
bool TDrwCharts::ShapeRead(TShape& shape)
{
    auto* anchored = dynamic_cast<TShapeClientAnchor*>(&shape);
    if (!anchored || !dynamic_cast<TShapeOutsideMsoChart*>(shape.Attached.get())) return false;
    try {
        AddFromShape(*anchored);
    } catch (const Exception&) {
        // The records stay in the drawing and are written back as read; only the model is missing.
        return false;
    }
    return true;
}

}  // namespace ov::xls
