// The series and labels of a chart.
#include "workbook/reader/chart_series.h"

#include "platform/core/exception.h"
#include "workbook/reader/formula_handler.h"

namespace ov::xls {

namespace {

constexpr int32_t kMaxSeriesTokens = 8224;
constexpr size_t kMaxLiteralName = 255;  // SERIESTEXT counts its characters in one byte

// SERIESTEXT: a reserved word, the length in characters, a flag (1 UTF-16) and the characters.
std::u16string SeriesTextOf(const TChartRecord& r)
{
    const auto& d = r.Data();
    if (d.size() < 4) return {};
    const size_t length = d[2];
    const bool wide = d[3] & 0x1;
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
        // With a length of 3 in UTF-16 and a record of 8 bytes, the characters at 4 and 6 fit, the
        // one at 8 does not, and the result has two.
        const size_t at = 4 + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > d.size()) break;  // a damaged record gives what it holds
        text.push_back(wide ? char16_t(d[at] | (d[at + 1] << 8)) : char16_t(d[at]));
    }
    return text;
}

}  // namespace

// ---- TChartLabel

void TChartLabel::Assign(TChartRecord* record)
{
    TChartText::Assign(record);
    // These point into the record's children and are cleared before the null check, so that none
    // outlives a detached record. Of several children with the same id the last one counts.
    seriesText_ = objectLink_ = pos_ = ai_ = nullptr;
    if (!record) return;
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        switch (child.Id()) {
        case chart_id::SeriesText:
            seriesText_ = &child;
            break;
        case chart_id::ObjectLink:
            objectLink_ = &child;
            break;
        case chart_id::Pos:
            pos_ = &child;
            break;
        case chart_id::AI:
            ai_ = &child;
            break;
        default:
            break;
        }
    }
}

std::u16string TChartLabel::Text() const
{
    Rec();
    return seriesText_ ? SeriesTextOf(*seriesText_) : std::u16string();
}

uint16_t TChartLabel::LinkedTo() const
{
    Rec();
    if (!objectLink_ || objectLink_->Data().size() < 2) return 0;
    return uint16_t(objectLink_->Data()[0] | (objectLink_->Data()[1] << 8));
}

// ---- TXLSChartSerie

void TXLSChartSerie::Assign(TChartRecord* record)
{
    TRecordObject::Assign(record);
    // ai_ holds positions among the children, not pointers, so code that inserts or deletes a
    // child must shift them, as SetSerieName does.
    ai_.fill(-1);
    dataPoints_.clear();
    DefDataPoint.Assign(nullptr);
    geometry_ = nullptr;
    if (!record) return;
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        if (child.Id() == chart_id::AI && !child.Data().empty()) {
            const uint8_t kind = child.Data()[0];
            // The first byte of an AI is its kind, the index into ai_. The first record of a kind
            // counts, and kinds from 4 up are passed over.
            if (kind < 4 && ai_[kind] < 0) ai_[kind] = i;
        } else if (child.Id() == chart_id::DataFormat && child.Data().size() >= 2) {
            const uint16_t point = uint16_t(child.Data()[0] | (child.Data()[1] << 8));
            // Point number 0xFFFF marks the default format of the whole series; other numbers make
            // a data point each. Only the default may lack children, as SetHasDefDataPoint leaves
            // it when switched off.
            if (point != 0xFFFF) {
                if (child.Count() == 0) throw Exception("DATAFORMAT has no child records");
                auto dataPoint = std::make_unique<TDataPoint>(Context());
                dataPoint->Assign(&child);
                dataPoints_.push_back(std::move(dataPoint));
            } else if (!DefDataPoint.Record()) {
                DefDataPoint.Assign(&child);
                if (child.Count() > 0 && child.Items(0).Id() == chart_id::BarShape3D) geometry_ = &child.Items(0);
            }
        }
    }
}

TFormulaHandler& TXLSChartSerie::Formulas() const
{
    if (!Context() || !Context()->Formulas) throw Exception("The chart has no formula handler");
    return *Context()->Formulas;
}

TChartRecord& TXLSChartSerie::Reference(int32_t kind) const
{
    TChartRecord& serie = Rec();
    // kind indexes the array unchecked and must be 0 to 3; a kind without an AI record holds -1
    // and throws below.
    const int32_t at = ai_[size_t(kind)];
    if (at < 0 || at >= serie.Count()) throw Exception("Property has no data");
    return serie.Items(at);
}

std::u16string TXLSChartSerie::ReferenceText(int32_t kind) const
{
    const auto& d = Reference(kind).Data();
    if (d.size() < 8) throw Exception("Property has no data");
    // Bytes 6 and 7 hold the token length, low byte first, and the tokens start at byte 8. A
    // 15-byte record can thus hold at most 7 token bytes.
    const size_t length = size_t(d[6] | (d[7] << 8));
    if (length == 0) return {};
    if (length > d.size() - 8) throw Exception("Property has no data");
    return Formulas().DecodeFormula(std::span<const uint8_t>(d).subspan(8), length);
}

void TXLSChartSerie::SetReferenceText(int32_t kind, std::u16string_view text)
{
    TChartRecord& ai = Reference(kind);
    std::vector<uint8_t> tokens;
    // Encoded before the record is touched, so a text that fails to encode leaves the old
    // reference in place.
    if (!text.empty()) tokens = Formulas().EncodeFormula(text, 0, kMaxSeriesTokens);
    auto& d = ai.Data();
    if (d.size() < 8) d.resize(8, 0);
    d.resize(8 + tokens.size());
    std::copy(tokens.begin(), tokens.end(), d.begin() + 8);
    d[6] = uint8_t(tokens.size());
    d[7] = uint8_t(tokens.size() >> 8);
    // Byte 1 tells where the data comes from: 2 for a formula, 1 for none. For kind 0, SerieName
    // takes 1 as a literal name.
    d[1] = tokens.empty() ? 1 : 2;
}

std::u16string TXLSChartSerie::SerieName() const
{
    TChartRecord& ai = Reference(0);
    const auto& d = ai.Data();
    if (d.size() < 8) throw Exception("Property has no data");
    if (d[1] == 1) {
        TChartRecord& serie = *Record();
        const int32_t next = ai_[0] + 1;
        // A literal name counts only in the SERIESTEXT directly after the name's AI, the place
        // where SetSerieName keeps it.
        if (next < serie.Count() && serie.Items(next).Id() == chart_id::SeriesText)
            return u"\"" + SeriesTextOf(serie.Items(next)) + u"\"";
        return {};
    }
    const size_t length = size_t(d[6] | (d[7] << 8));
    if (length == 0) return {};
    if (length > d.size() - 8) throw Exception("Property has no data");
    const TFormulaValue value = Formulas().Calculate(std::span<const uint8_t>(d).subspan(8), length, -1, -1, -1);
    // A formula whose result is not a string gives an empty name.
    return value.Kind == fvString ? value.String : std::u16string();
}

void TXLSChartSerie::SetSerieName(std::u16string_view value)
{
    if (value.empty() || value.front() != u'"') {
        // Runs first because it throws without a name AI, so ai_[0] is a valid position below.
        SetReferenceText(0, value);
        // The literal the name had goes with it, so that the name is the formula's.
        TChartRecord& serie = *Record();
        const int32_t at = ai_[0];
        if (at + 1 < serie.Count() && serie.Items(at + 1).Id() == chart_id::SeriesText) {
            serie.DeleteAt(at + 1);
            // Positions behind the deleted child move down: {0, 2, 3, 4} becomes {0, 1, 2, 3}.
            for (int32_t& position : ai_)
                if (position > at) --position;
        }
        return;
    }
    // Records live on the heap, so this reference survives the Insert below.
    TChartRecord& ai = Reference(0);
    std::u16string_view text = value.substr(1);
    // The closing quote is optional, and a lone quote gives an empty literal name.
    if (!text.empty() && text.back() == u'"') text.remove_suffix(1);
    text = text.substr(0, kMaxLiteralName);
    TChartRecord& serie = *Record();
    const int32_t at = ai_[0];
    TChartRecord* seriesText = nullptr;
    if (at + 1 < serie.Count() && serie.Items(at + 1).Id() == chart_id::SeriesText) {
        seriesText = &serie.Items(at + 1);
    } else {
        seriesText = &serie.Insert(at + 1, chart_id::SeriesText, false, 0);
        // The reverse of the shift after a deletion: {0, 1, 2, 3} becomes {0, 2, 3, 4}.
        for (int32_t& position : ai_)
            if (position > at) ++position;
    }
    // The name is stored as UTF-16, low byte first: Ab becomes 00 00 02 01 41 00 62 00.
    std::vector<uint8_t> data {0, 0, uint8_t(text.size()), 1};
    for (char16_t c : text) {
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    seriesText->Data() = std::move(data);
    auto& d = ai.Data();
    if (d.size() < 8) d.resize(8, 0);
    d[1] = 1;
}

bool TXLSChartSerie::HasDefDataPoint() const
{
    Rec();
    return DefDataPoint.Record() && DefDataPoint.Record()->Count() >= 3;
}

void TXLSChartSerie::SetHasDefDataPoint(bool value)
{
    Rec();
    if (value == HasDefDataPoint()) return;
    TChartRecord* point = DefDataPoint.Record();
    if (!point) throw Exception("Property has no data");
    if (value) {
        // Checked before the children are cleared, so a missing font list leaves the old formats
        // intact.
        if (!Context() || !Context()->Fonts) throw Exception("The chart has no font list");
        point->ClearChildren();
        // Template 3 adds four format records, enough for HasDefDataPoint, with the bar shape
        // first, where geometry_ is looked for.
        point->ApplyTemplate(3, *Context()->Fonts);
    } else {
        point->ClearChildren();
    }
    // ClearChildren freed the record this pointed to, so it and DefDataPoint are set again from
    // the new children.
    geometry_ = nullptr;
    DefDataPoint.Assign(point);
    if (point->Count() > 0 && point->Items(0).Id() == chart_id::BarShape3D) geometry_ = &point->Items(0);
}

namespace {

// Indexed by TSerieItemGeomtery, so the order must match the enum: sigCone is 4 and gives 0x101. A
// new enum value needs its word here.
constexpr uint16_t kGeometryWords[] = {0, 1, 0x100, 0x200, 0x101, 0x201};

}  // namespace

TSerieItemGeomtery TXLSChartSerie::Geomtery() const
{
    Rec();
    if (!geometry_ || geometry_->Data().size() < 2) return sigDefault;
    const uint16_t word = uint16_t(geometry_->Data()[0] | (geometry_->Data()[1] << 8));
    for (size_t i = 0; i < std::size(kGeometryWords); ++i)
        if (kGeometryWords[i] == word) return TSerieItemGeomtery(i);
    // A word outside the table reads as the default shape; the record itself is not changed.
    return sigDefault;
}

void TXLSChartSerie::SetGeomtery(TSerieItemGeomtery value)
{
    Rec();
    // The range check also keeps sigLast, which has no word, from indexing past the table.
    if (!geometry_ || value < sigDefault || value >= sigLast) return;
    auto& d = geometry_->Data();
    if (d.size() < 2) d.resize(2, 0);
    d[0] = uint8_t(kGeometryWords[value]);
    d[1] = uint8_t(kGeometryWords[value] >> 8);
}

}  // namespace ov::xls
