// The shapes of a sheet's drawing and the objects attached to them outside the drawing
// records: texts, notes, charts and form controls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbook/reader/chart_records.h"
#include "workbook/reader/mso_records.h"

namespace ov::xls {

class TEscherDrawing;
class TDrawingStream;

// Shape flags.
inline constexpr uint32_t spGroup = 0x1;
inline constexpr uint32_t spChild = 0x2;
inline constexpr uint32_t spPatriarch = 0x4;
inline constexpr uint32_t spFlipH = 0x40;
inline constexpr uint32_t spFlipV = 0x80;
inline constexpr uint32_t spHaveAnchor = 0x200;
inline constexpr uint32_t spHaveSpt = 0x800;

// OBJ object types that decide the attached object.
inline constexpr uint16_t otChart = 5;
inline constexpr uint16_t otText = 6;
inline constexpr uint16_t otButton = 7;
inline constexpr uint16_t otListBox = 18;
inline constexpr uint16_t otComboBox = 20;
inline constexpr uint16_t otNote = 25;

// One OBJ sub-record: ft and its cb bytes.
// The list box data sub-record (0x13) declares no usable length: its Data runs to the end of
// the OBJ record, and Cb keeps what it declared so that it is written back as read.
struct TObjSubRecord {
    uint16_t Ft = 0;
    std::vector<uint8_t> Data;
    int32_t Cb = -1;  // declared length when it differs from Data's
};

// A BIFF record written after a shape's drawing bytes.
struct TBiffRecord {
    uint16_t Id = 0;
    std::vector<uint8_t> Data;
};

// ---- Objects attached to shapes

class TShapeOutsideMso {
public:
    virtual ~TShapeOutsideMso() = default;
    uint16_t ObjectId = 0;
    // Takes over the OBJ sub-records; true when it has (the shape then drops its copy).
    virtual bool ParseObj(const std::vector<TObjSubRecord>& records);
    // A copy for TShape::Assign; "Can not assign this interface" for kinds that cannot be.
    virtual std::unique_ptr<TShapeOutsideMso> Clone() const;
    // The OBJ record this object writes itself, or false (the shape writes its sub-records).
    virtual bool WriteObj(std::vector<uint8_t>& obj) const;
    // Whether the shape's SpContainer carries a ClientTextbox for this object.
    virtual bool HasText() const { return false; }
};

// A text box (and the base of notes and buttons): the TXO record, the text and its runs.
class TShapeOutsideMsoBaseText : public TShapeOutsideMso {
public:
    struct TRun {
        uint16_t Position = 0;
        uint16_t FontIndex = 0;
        uint32_t Reserved = 0;
    };
    std::vector<uint8_t> Txo = std::vector<uint8_t>(18, 0);
    std::u16string Text;
    std::vector<TRun> Runs;

    // Empty text, options 0x0212, two zeroed runs.
    void SetDefaults();
    // The TXO record and its CONTINUE records after the ClientTextbox.
    void Read(TDrawingStream& stream);
    // TXO and CONTINUE records: text length, run bytes and the last run's position follow the
    // text; the text in CONTINUE records of at most 8222 UTF-16 bytes.
    std::vector<TBiffRecord> TxoRecords() const;
    std::unique_ptr<TShapeOutsideMso> Clone() const override;
    bool HasText() const override { return true; }
};

// A cell note: its text, cell and author from the NOTE record.
class TShapeOutsideMsoNote : public TShapeOutsideMsoBaseText {
public:
    int32_t Col = 0;
    int32_t Row = 0;
    uint16_t NoteFlags = 0;
    std::u16string Author;
    bool HasNoteData = false;  // a NOTE record has been matched
    std::unique_ptr<TShapeOutsideMso> Clone() const override;
    // The NOTE record's data: row, column, flags, object id, author.
    std::vector<uint8_t> NoteRecord() const;
};

// An embedded chart: its record tree and the drawing its substream holds.
class TShapeOutsideMsoChart : public TShapeOutsideMso, public IChartOwner {
public:
    TShapeOutsideMsoChart(TEscherGroup* group, TXFonts* fonts, int32_t depth);
    ~TShapeOutsideMsoChart() override;
    TChartRecord& Root() { return root_; }
    const TChartRecord& Root() const { return root_; }
    TEscherDrawing* Drawing() const { return drawing_.get(); }
    TXFonts* Fonts() const { return fonts_; }

    void ReadChartDrawing(TXLSStream& stream, uint16_t length) override;
    void WriteChartDrawing(TXLSStream& stream) const override;
    void EnsureChartDrawing() override;
    bool HasChartDrawing() const override { return drawing_ != nullptr; }

private:
    TEscherGroup* group_;
    TXFonts* fonts_;
    int32_t depth_;
    TChartRecord root_ {nullptr, chartRootId};
    std::unique_ptr<TEscherDrawing> drawing_;
};

// ---- Shapes

class TShape {
public:
    virtual ~TShape();
    TShape() = default;
    TShape(const TShape&) = delete;
    TShape& operator=(const TShape&) = delete;

    uint32_t ShapeId = 0;
    uint16_t ShapeType = 0;
    uint32_t Flags = 0;
    TOPT Opt;
    bool HasOpt = false;
    TMSORecords OtherRecords;
    // The OBJ record: its sub-records when they could be read, else its bytes as read.
    bool HasObj = false;
    bool ObjParsed = true;
    std::vector<TObjSubRecord> Obj;
    std::vector<uint8_t> ObjRaw;
    std::unique_ptr<TShapeOutsideMso> Attached;
    // Records the shape's container held: its anchor, a ClientData (then an OBJ follows) and a
    // ClientTextbox (then a TXO follows).
    bool HasAnchor = false;
    bool HasClientData = false;
    bool HasClientTextbox = false;

    // The OBJ object type: ot of a first common-object sub-record, else 0.
    uint16_t ObjType() const;
    // The object id of the first sub-record, 0 when there is none.
    uint16_t ObjId() const;
    // Type 1 makes the OBJ object type 2, 3 makes it 3, 13 and 20 make it 1.
    void SetShapeType(uint16_t type);

    // Anchors of the kinds that have them; null otherwise.
    virtual std::array<uint8_t, 18>* ClientAnchor() { return nullptr; }
    virtual std::array<uint8_t, 16>* ChildAnchor() { return nullptr; }
    const std::array<uint8_t, 18>* ClientAnchor() const { return const_cast<TShape*>(this)->ClientAnchor(); }
    const std::array<uint8_t, 16>* ChildAnchor() const { return const_cast<TShape*>(this)->ChildAnchor(); }
    virtual bool IsGroup() const { return false; }
    // A copy with shape id 0 (see the class comments for what cannot be copied).
    virtual std::unique_ptr<TShape> Clone() const;

protected:
    void CopyTo(TShape& copy) const;
};

class TShapeClientAnchor : public TShape {
public:
    uint8_t Shown = 1;
    std::array<uint8_t, 18> Anchor {};
    std::array<uint8_t, 18>* ClientAnchor() override { return &Anchor; }
    std::unique_ptr<TShape> Clone() const override;
};

class TShapeChildAnchor : public TShape {
public:
    std::array<uint8_t, 16> Anchor {};
    std::array<uint8_t, 16>* ChildAnchor() override { return &Anchor; }
    std::unique_ptr<TShape> Clone() const override;
};

class TShapeGroup : public TShape {
public:
    explicit TShapeGroup(TEscherDrawing* drawing) : drawing_(drawing) { }
    ~TShapeGroup() override;
    std::array<uint8_t, 16> Rect {};
    int32_t Count() const { return int32_t(children_.size()); }
    TShape& Shapes(int32_t index) const { return *children_.at(size_t(index)); }
    void Add(std::unique_ptr<TShape> shape) { children_.push_back(std::move(shape)); }
    std::unique_ptr<TShape> Remove(int32_t index);
    void ClearShapes();
    bool IsGroup() const override { return true; }
    TEscherDrawing* Drawing() const { return drawing_; }
    std::unique_ptr<TShape> Clone() const override;

protected:
    void CopyGroupTo(TShapeGroup& copy) const;

private:
    TEscherDrawing* drawing_;
    std::vector<std::unique_ptr<TShape>> children_;
};

class TShapeGroupClientAnchor : public TShapeGroup {
public:
    using TShapeGroup::TShapeGroup;
    std::array<uint8_t, 18> Anchor {};
    std::array<uint8_t, 18>* ClientAnchor() override { return &Anchor; }
    std::unique_ptr<TShape> Clone() const override;
};

class TShapeGroupChildAnchor : public TShapeGroup {
public:
    using TShapeGroup::TShapeGroup;
    std::array<uint8_t, 16> Anchor {};
    std::array<uint8_t, 16>* ChildAnchor() override { return &Anchor; }
    std::unique_ptr<TShape> Clone() const override;
};

}  // namespace ov::xls
