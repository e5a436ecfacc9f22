// The chart model's base and its format objects: texts, line, area and marker formats, frames
// with their gel fill, and data points. Each object wraps one record of a chart's record tree
// and reads and writes the record's fields in place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/reader/chart_records.h"
#include "workbook/reader/mso_records.h"
#include "workbook/reader/xls_palette.h"

namespace ov::xls {

class TFormulaHandler;

// Chart record ids the model looks for.
namespace chart_id {
inline constexpr uint16_t Protect = 0x0012;
inline constexpr uint16_t MsoDrawing = 0x00EC;
inline constexpr uint16_t Chart = 0x1002;
inline constexpr uint16_t Series = 0x1003;
inline constexpr uint16_t DataFormat = 0x1006;
inline constexpr uint16_t LineFormat = 0x1007;
inline constexpr uint16_t MarkerFormat = 0x1009;
inline constexpr uint16_t AreaFormat = 0x100A;
inline constexpr uint16_t PieFormat = 0x100B;
inline constexpr uint16_t AttachedLabel = 0x100C;
inline constexpr uint16_t SeriesText = 0x100D;
inline constexpr uint16_t ChartFormat = 0x1014;
inline constexpr uint16_t Legend = 0x1015;
inline constexpr uint16_t Bar = 0x1017;
inline constexpr uint16_t Line = 0x1018;
inline constexpr uint16_t Pie = 0x1019;
inline constexpr uint16_t Area = 0x101A;
inline constexpr uint16_t Scatter = 0x101B;
inline constexpr uint16_t Axis = 0x101D;
inline constexpr uint16_t Tick = 0x101E;
inline constexpr uint16_t ValueRange = 0x101F;
inline constexpr uint16_t CatSerRange = 0x1020;
inline constexpr uint16_t DefaultText = 0x1024;
inline constexpr uint16_t Text = 0x1025;
inline constexpr uint16_t FontX = 0x1026;
inline constexpr uint16_t ObjectLink = 0x1027;
inline constexpr uint16_t Frame = 0x1032;
inline constexpr uint16_t Chart3D = 0x103A;
inline constexpr uint16_t Radar = 0x103E;
inline constexpr uint16_t Surface = 0x103F;
inline constexpr uint16_t RadarArea = 0x1040;
inline constexpr uint16_t AxisParent = 0x1041;
inline constexpr uint16_t ShtProps = 0x1044;
inline constexpr uint16_t Pos = 0x104F;
inline constexpr uint16_t AI = 0x1051;
inline constexpr uint16_t BarShape3D = 0x105F;
inline constexpr uint16_t BopPop = 0x1061;
inline constexpr uint16_t GelFrame = 0x1066;
}  // namespace chart_id

// What the model objects of one sheet's charts share: the formula engine for series data, the
// workbook's fonts for new records and its palette for colours (all borrowed).
struct TChartContext {
    TFormulaHandler* Formulas = nullptr;
    TXFonts* Fonts = nullptr;
    const TXLSPalette* Palette = nullptr;
};

// The base of the wrappers: the record (none until attached) and checked field access. A field
// of an unattached object, or one beyond a damaged record's data, fails with "Property has no
// data.".
class TRecordObject {
public:
    explicit TRecordObject(const TChartContext* context) : context_(context) { }
    virtual ~TRecordObject() = default;
    TRecordObject(const TRecordObject&) = delete;
    TRecordObject& operator=(const TRecordObject&) = delete;

    // Attaches the record (none detaches) and finds the child records the object's parts wrap.
    virtual void Assign(TChartRecord* record) { record_ = record; }
    TChartRecord* Record() const { return record_; }

protected:
    TChartRecord& Rec() const;
    // The record's child at index, checked.
    TChartRecord& Child(int32_t index) const;
    uint8_t Byte(size_t at) const;
    void SetByte(size_t at, uint8_t value);
    uint16_t Word(size_t at) const;
    void SetWord(size_t at, uint16_t value);
    uint32_t DWord(size_t at) const;
    void SetDWord(size_t at, uint32_t value);
    double Double(size_t at) const;
    void SetDouble(size_t at, double value);
    // Sets or clears bits of the u16 at at.
    void SetBits(size_t at, uint16_t bits, bool on);
    // The palette colour of the colour index stored at indexAt.
    TColorRef IndexedColor(size_t indexAt) const;
    // Stores the palette index at indexAt and its colour in the u32 at colorAt.
    void SetIndexedColor(size_t colorAt, size_t indexAt, int32_t index);
    const TChartContext* Context() const { return context_; }
    // The record's data, checked to hold size bytes from at.
    std::vector<uint8_t>& Field(size_t at, size_t size) const;

private:
    const TChartContext* context_;
    TChartRecord* record_ = nullptr;
};

// A TEXT record: options, text colour and the font its FONTX child links.
class TChartText : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    uint16_t Options() const { return Word(24); }
    // The colour index, at most 64.
    int32_t Color() const;
    // Stores the index; the text no longer takes the automatic colour.
    void SetColor(int32_t index);
    // The workbook font of the FONTX child; null without one.
    TXFont* Font() const;
};

class TLineFormat : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    TColorRef Color() const { return IndexedColor(10); }
    int32_t ColorIndex() const { return Word(10); }
    void SetColor(int32_t index) { SetIndexedColor(0, 10, index); }
    uint8_t Pattern() const { return Byte(4); }
    void SetPattern(uint8_t value) { SetWord(4, value); }
    int16_t Weight() const { return int16_t(Word(6)); }
    void SetWeight(int16_t value) { SetWord(6, uint16_t(value)); }
    bool Automatic() const { return Word(8) & 0x1; }
    void SetAutomatic(bool value) { SetBits(8, 0x1, value); }
};

class TAreaFormat : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    TColorRef ForegroundColor() const { return IndexedColor(12); }
    void SetForegroundColor(int32_t index) { SetIndexedColor(0, 12, index); }
    TColorRef BackgroundColor() const { return IndexedColor(14); }
    void SetBackgroundColor(int32_t index) { SetIndexedColor(4, 14, index); }
    uint8_t Pattern() const { return Byte(8); }
    void SetPattern(uint8_t value) { SetWord(8, value); }
    bool Automatic() const { return Word(10) & 0x1; }
    void SetAutomatic(bool value) { SetBits(10, 0x1, value); }
    bool InvertNegative() const { return Word(10) & 0x2; }
    void SetInvertNegative(bool value) { SetBits(10, 0x2, value); }
};

class TMarkerFormat : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    TColorRef ForegroundColor() const { return IndexedColor(12); }
    void SetForegroundColor(int32_t index) { SetIndexedColor(0, 12, index); }
    TColorRef BackgroundColor() const { return IndexedColor(14); }
    void SetBackgroundColor(int32_t index) { SetIndexedColor(4, 14, index); }
    uint16_t MarkerType() const { return Word(8); }
    // A new marker type starts with cleared options.
    void SetMarkerType(uint16_t value);
    bool Automatic() const { return Word(10) & 0x1; }
    void SetAutomatic(bool value) { SetBits(10, 0x1, value); }
    uint32_t Size() const { return DWord(16); }
    void SetSize(uint32_t value) { SetDWord(16, value); }
};

// A GELFRAME's fill properties: the property table of its first OPT. The records after that
// OPT are kept as read; the table is written back in front of them before the record is
// written.
class TGelFrame : public TRecordObject {
public:
    using TRecordObject::TRecordObject;
    void Assign(TChartRecord* record) override;
    TOPT& Properties() { return opt_; }
    const TOPT& Properties() const { return opt_; }
    // The fill picture's kind from property 390: 0 none, 2 EMF, 3 WMF, 4 PICT, 5 JPEG, 6 PNG,
    // 7 DIB, 1 another.
    int32_t PictureKind() const;

private:
    TOPT opt_;
    std::vector<uint8_t> tail_;
};

// A FRAME with its line and area format and, when it has one, its gel frame.
class TPaintFrame : public TRecordObject {
public:
    explicit TPaintFrame(const TChartContext* context)
        : TRecordObject(context), LineFormat(context), AreaFormat(context), GelFrame(context)
    {
    }
    void Assign(TChartRecord* record) override;
    TLineFormat LineFormat;
    TAreaFormat AreaFormat;
    TGelFrame GelFrame;
    bool HasGelFrame() const { return GelFrame.Record() != nullptr; }
    // On: a GELFRAME with default fill properties (and a drawing for the chart when it has
    // none); off: the GELFRAME goes.
    void SetHasGelFrame(bool value);

    // Inserts a FRAME (type 0, options 3) with default line and area formats into parent at
    // position (-1 appends).
    static TChartRecord& InsertFrame(TChartRecord& parent, int32_t position);
};

// A DATAFORMAT: the formats of one data point, or of a series' or chart group's default.
class TDataPoint : public TRecordObject {
public:
    explicit TDataPoint(const TChartContext* context)
        : TRecordObject(context), LineFormat(context), AreaFormat(context), MarkerFormat(context)
    {
    }
    void Assign(TChartRecord* record) override;
    TLineFormat LineFormat;
    TAreaFormat AreaFormat;
    TMarkerFormat MarkerFormat;
    uint16_t PointIndex() const { return Word(0); }
    uint16_t SeriesIndex() const { return Word(2); }
    // The pie slice's distance from the centre (PIEFORMAT); "Property has no data." without it.
    uint16_t Explosion() const;
    void SetExplosion(uint16_t value);
    bool HasAttachedLabel() const { return attachedLabel_ != nullptr; }

private:
    TChartRecord& PieFormat() const;
    TChartRecord* pieFormat_ = nullptr;
    TChartRecord* attachedLabel_ = nullptr;
};

}  // namespace ov::xls
