// TChartRecord: the records of a chart substream as a tree, nested as BEGIN and END nest them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_stream.h"

namespace ov::xls {

class TEscherDrawing;
class TEscherGroup;

inline constexpr uint16_t chartRootId = 0xFFFA;
inline constexpr uint16_t BIFF_FONTX = 0x1026;
inline constexpr uint16_t BIFF_CHART_BEGIN = 0x1033;
inline constexpr uint16_t BIFF_CHART_END = 0x1034;
inline constexpr uint16_t BIFF_FBI = 0x1060;

// Deeper BEGIN nesting than this is damage: real charts nest a handful of levels.
inline constexpr int32_t kMaxChartNesting = 64;

// Who owns a chart's root: reads and writes the drawing that an MSODRAWING inside the chart
// stands for.
class IChartOwner {
public:
    virtual ~IChartOwner() = default;
    // The MSODRAWING header (of length bytes) has just been read.
    virtual void ReadChartDrawing(TXLSStream& stream, uint16_t length) = 0;
    virtual void WriteChartDrawing(TXLSStream& stream) const = 0;
    // Gives the chart a drawing of its own (registered with the drawing group) when it has none.
    virtual void EnsureChartDrawing() = 0;
    virtual bool HasChartDrawing() const = 0;
};

class TChartRecord {
public:
    TChartRecord(TChartRecord* parent, uint16_t id) : parent_(parent), id_(id) { }
    virtual ~TChartRecord() = default;
    TChartRecord(const TChartRecord&) = delete;
    TChartRecord& operator=(const TChartRecord&) = delete;

    uint16_t Id() const { return id_; }
    // The payload; a FONTX link has none, an FBI holds its 10 bytes (the index is written from
    // its font).
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    uint16_t Length() const { return uint16_t(data_.size()); }
    // The workbook font an FBI or FONTX refers to; null for other records.
    TXFont* Font() const { return font_; }
    TChartRecord* Parent() const { return parent_; }
    int32_t Count() const { return int32_t(children_.size()); }
    TChartRecord& Items(int32_t index) const { return *children_.at(size_t(index)); }

    // Owner of a root: set by whoever creates the root.
    void SetOwner(IChartOwner* owner) { owner_ = owner; }
    IChartOwner* Owner() const { return owner_; }

    // Reads records into this record until its level's END, EOF or the end of the stream.
    // fonts may be null (links then stay raw records).
    void Read(TXLSStream& stream, TXFonts* fonts);
    // Writes the children, with BEGIN and END around the children of each.
    void Write(TXLSStream& stream) const;

    // Construction helpers.
    TChartRecord& CreateWithData(std::span<const uint8_t> data, uint16_t id);
    TChartRecord& CreateSized(uint16_t length, uint16_t id);
    TChartRecord& CreateLink(TXFont* font, uint16_t id);
    // position -1 appends.
    TChartRecord& Insert(int32_t position, uint16_t id, bool update, uint16_t length);

    // Queries and edits.
    TChartRecord* Root();
    int32_t IndexOfId(uint16_t id) const;
    bool DeleteId(uint16_t id);
    // Deletes and frees the child at index (nothing outside the list).
    void DeleteAt(int32_t index);
    // Deletes and frees every child.
    void ClearChildren() { children_.clear(); }
    // The position of a child among the children, -1 when it is none of them.
    int32_t IndexOf(const TChartRecord* child) const;
    void Resize(int32_t delta);
    // Among the root's children, the FBI whose index field is fontIndex: its font.
    TXFont* FindFontLink(uint16_t fontIndex);
    // Appends the records of a built-in template; new FBIs get new fonts in fonts.
    void ApplyTemplate(int32_t kind, TXFonts& fonts);

    // A GELFRAME's or root's update handler, run before it is written.
    std::function<void(TChartRecord&)> OnUpdate;
    bool IsUpdate() const { return update_; }

private:
    TChartRecord& Append(std::unique_ptr<TChartRecord> record);

    TChartRecord* parent_;
    uint16_t id_;
    std::vector<uint8_t> data_;
    TXFont* font_ = nullptr;
    IChartOwner* owner_ = nullptr;
    bool update_ = false;
    std::vector<std::unique_ptr<TChartRecord>> children_;
};

// One chart sheet: its records and the drawing its substream holds.
class TSheetChart : public IChartOwner {
public:
    TSheetChart(TEscherGroup* group, TXFonts* fonts);
    ~TSheetChart() override;

    int32_t SheetIndex = 0;
    std::u16string Name = u"Chart";
    TEscherDrawing* Drawing() const { return drawing_.get(); }
    TChartRecord& Root() { return root_; }

    void ReadChartDrawing(TXLSStream& stream, uint16_t length) override;
    void WriteChartDrawing(TXLSStream& stream) const override;
    void EnsureChartDrawing() override;
    bool HasChartDrawing() const override { return drawing_ != nullptr; }

private:
    TEscherGroup* group_;
    TXFonts* fonts_;
    TChartRecord root_ {nullptr, chartRootId};
    std::unique_ptr<TEscherDrawing> drawing_;
};

// The workbook's chart sheets.
class TSheetCharts {
public:
    TSheetCharts(TEscherGroup* group, TXFonts* fonts) : group_(group), fonts_(fonts) { }
    int32_t Count() const { return int32_t(items_.size()); }
    TSheetChart& Items(int32_t index) { return *items_.at(size_t(index)); }
    // The BOF of a chart sheet (its data in bof) has just been read: reads the substream.
    TSheetChart& AddChartSheet(TXLSStream& stream, std::u16string name, int32_t sheetIndex,
                               std::span<const uint8_t> bof);
    void Clear() { items_.clear(); }

private:
    TEscherGroup* group_;
    TXFonts* fonts_;
    std::vector<std::unique_ptr<TSheetChart>> items_;
};

}  // namespace ov::xls
