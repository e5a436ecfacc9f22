// TEscherDrawing: one sheet's drawing, the tree of shapes its MSODRAWING records carry with
// the OBJ, TXO and NOTE records and chart substreams that belong to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbook/reader/escher_group.h"
#include "workbook/reader/escher_shapes.h"
#include "workbook/reader/xls_font.h"

namespace ov::xls {

class TDrawingStream;

class TEscherDrawing {
public:
    // group, names and fonts are borrowed; fonts may be null (a chart's drawing). depth counts
    // the charts this drawing lies in: a chart inside a chart's drawing is refused.
    TEscherDrawing(TEscherGroup* group, TXFonts* fonts, int32_t depth = 0);
    ~TEscherDrawing();
    TEscherDrawing(const TEscherDrawing&) = delete;
    TEscherDrawing& operator=(const TEscherDrawing&) = delete;

    // Called for every shape read, top-level or not.
    std::function<void(TShape&)> OnShape;

    // The first MSODRAWING header (length bytes) has been read; reads the whole DgContainer
    // and the records that travel with its shapes.
    void Read(TXLSStream& stream, uint16_t firstLength);
    // The drawing as MSODRAWING, OBJ, TXO, CONTINUE, chart and NOTE records.
    void Write(TXLSStream& stream) const;

    // A NOTE record's data: gives the note shape with its object id the cell, flags and
    // author. False (nothing changed) when no note shape has the id or the data is damaged:
    // the caller keeps such a record as it is.
    bool ReadNote(std::span<const uint8_t> data);
    bool SetNoteData(int32_t col, int32_t row, std::u16string author, uint16_t objectId, uint16_t flags);

    TShapeGroupClientAnchor& Patriarch() { return *patriarch_; }
    const TShapeGroupClientAnchor& Patriarch() const { return *patriarch_; }
    int32_t ShapeCount() const { return patriarch_->Count(); }
    uint16_t DrawingId() const { return drawingId_; }
    uint32_t NextShapeIdValue() const { return nextShapeId_; }
    uint32_t NextShapeId() { return nextShapeId_++; }
    int32_t NextObjectId() { return ++highestObjectId_; }
    const std::vector<uint32_t>& RegroupItems() const { return regroupItems_; }
    const TMSORecords* TrailingRecords() const { return trailing_.get(); }
    TEscherGroup* Group() const { return group_; }
    TXFonts* Fonts() const { return fonts_; }

    // Every picture id p of the drawing's shapes becomes the 1-based position of p - 1 in
    // list (BlipIndex values in store order); 0 stays 0 and an id naming no picture becomes 0.
    void RemapBlipIds(const std::vector<int32_t>& list);

    void Clear();
    void DeleteShape(uint32_t shapeId);

    // New shapes, appended to the patriarch.
    TShapeClientAnchor& NewTextBox();
    TShapeClientAnchor& NewBasicShape();
    TShapeClientAnchor& NewListBox();
    TShapeClientAnchor& NewComboBox();
    TShapeClientAnchor& NewButton();
    TShapeClientAnchor& NewNote();
    TShapeClientAnchor& NewAutoShape();
    TShapeClientAnchor& NewPicture();
    TShapeClientAnchor& NewChart();
    // Takes a drawing id and a patriarch from the drawing group when the drawing has no shape yet.
    void Register();

private:
    void ReadShapes(TDrawingStream& ds, TShapeGroup& patriarch, int64_t length);
    std::unique_ptr<TShape> ReadShape(TDrawingStream& ds, uint32_t length, bool inGroupContainer);
    void ReadObj(TDrawingStream& ds, TShape& shape);
    void AttachObject(TDrawingStream& ds, TShape& shape);
    TShapeClientAnchor& NewShape(uint16_t type, std::array<uint16_t, 4> anchor);

    TEscherGroup* group_;
    TXFonts* fonts_;
    int32_t depth_;
    std::unique_ptr<TShapeGroupClientAnchor> patriarch_;
    uint16_t drawingId_ = 0;
    uint32_t shapeCount_ = 0;
    uint32_t nextShapeId_ = 0;
    std::vector<uint32_t> regroupItems_;
    std::unique_ptr<TMSORecords> trailing_;
    int32_t highestObjectId_ = 0;
    int32_t shapesBegun_ = 0;
    // Note shapes by object id: a NOTE finds its shape without a search.
    std::unordered_map<uint16_t, TShape*> notes_;
};

}  // namespace ov::xls
