// The drawing objects of a sheet: texts, notes, basic shapes, auto shapes and pictures, each
// placed by a two-cell anchor on a shape of the sheet's drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "workbook/reader/escher_drawing.h"

namespace ov::xls {

// The base of every drawing object: a name and the shape it places (borrowed from the drawing).
class TDrwAnchor {
public:
    explicit TDrwAnchor(int32_t id) : id_(id) { }
    virtual ~TDrwAnchor() = default;
    TDrwAnchor(const TDrwAnchor&) = delete;
    TDrwAnchor& operator=(const TDrwAnchor&) = delete;

    int32_t ID() const { return id_; }
    virtual std::string DisplayName() const = 0;
    virtual void SetShape(TShapeClientAnchor* shape) { shape_ = shape; }
    TShapeClientAnchor* Shape() const { return shape_; }

    int32_t Col1() const { return Field(2); }
    void SetCol1(int32_t value) { SetField(2, value); }
    double Col1Offset() const { return Field(4) / 1024.0; }
    void SetCol1Offset(double value) { SetOffset(4, value, 1024); }
    int32_t Row1() const { return Field(6); }
    void SetRow1(int32_t value) { SetField(6, value); }
    double Row1Offset() const { return Field(8) / 256.0; }
    void SetRow1Offset(double value) { SetOffset(8, value, 256); }
    int32_t Col2() const { return Field(10); }
    void SetCol2(int32_t value) { SetField(10, value); }
    double Col2Offset() const { return Field(12) / 1024.0; }
    void SetCol2Offset(double value) { SetOffset(12, value, 1024); }
    int32_t Row2() const { return Field(14); }
    void SetRow2(int32_t value) { SetField(14, value); }
    double Row2Offset() const { return Field(16) / 256.0; }
    void SetRow2Offset(double value) { SetOffset(16, value, 256); }
    bool FlipHorizontal() const { return shape_->Flags & spFlipH; }
    void SetFlipHorizontal(bool value);
    bool FlipVertical() const { return shape_->Flags & spFlipV; }
    void SetFlipVertical(bool value);

private:
    uint16_t Field(size_t at) const;
    void SetField(size_t at, int32_t value);
    void SetOffset(size_t at, double value, int32_t scale);

    int32_t id_;
    TShapeClientAnchor* shape_ = nullptr;
};

class TCustomDrwText : public TDrwAnchor {
public:
    using TDrwAnchor::TDrwAnchor;
    std::string Name;
    std::u16string Text() const;
    // Cut to its first 32767 characters.
    void SetText(std::u16string_view text);
};

class TDrwText : public TCustomDrwText {
public:
    explicit TDrwText(int32_t id) : TCustomDrwText(id) { Name = "Text " + std::to_string(id); }
    std::string DisplayName() const override { return Name; }
};

class TDrwNote : public TCustomDrwText {
public:
    explicit TDrwNote(int32_t id) : TCustomDrwText(id) { Name = "Note " + std::to_string(id); }
    std::string DisplayName() const override { return Name; }
    int32_t CellCol() const { return Note().Col; }
    void SetCellCol(int32_t value) { Note().Col = value; }
    int32_t CellRow() const { return Note().Row; }
    void SetCellRow(int32_t value) { Note().Row = value; }
    std::u16string Author() const { return Note().Author; }
    void SetAuthor(std::u16string value) { Note().Author = std::move(value); }

private:
    TShapeOutsideMsoNote& Note() const;
};

enum TBasicShapeType { bstLine, bstArrow, bstEllipse, bstRectangle };
enum TAutoShapeType {
    astSun,
    astMoon,
    astLeftArrow,
    astDownArrow,
    astUpArrow,
    astLeftRightArrow,
    astUpDownArrow,
    astQuadArrow,
    astLeftArrowCallout,
    astRightArrowCallout,
    astUpArrowCallout,
    astDownArrowCallout,
    astLeftRightArrowCallout,
    astUpDownArrowCallout,
    astQuadArrowCallout,
};

// Line and fill colours of a shape: OPT properties 448 and 385, -1 when absent; the setters
// change only a property that exists.
class TDrwColoredShape : public TDrwAnchor {
public:
    using TDrwAnchor::TDrwAnchor;
    int64_t LineColor() const { return Shape()->Opt.GetValue(448); }
    void SetLineColor(uint32_t color) { Shape()->Opt.SetValue(448, color); }
    int64_t FillColor() const { return Shape()->Opt.GetValue(385); }
    void SetFillColor(uint32_t color) { Shape()->Opt.SetValue(385, color); }
};

class TDrwBasic : public TDrwColoredShape {
public:
    using TDrwColoredShape::TDrwColoredShape;
    std::string DisplayName() const override { return "Basic " + std::to_string(ID()); }
    TBasicShapeType ShapeType() const;
    void SetShapeType(TBasicShapeType type);
};

class TDrwAutoShape : public TDrwColoredShape {
public:
    using TDrwColoredShape::TDrwColoredShape;
    std::string DisplayName() const override { return "AutoShape " + std::to_string(ID()); }
    TAutoShapeType ShapeType() const;
    void SetShapeType(TAutoShapeType type);
};

class TDrwPicture : public TDrwAnchor {
public:
    TDrwPicture(int32_t id, TMSOPictures* store) : TDrwAnchor(id), store_(store) { }
    std::string DisplayName() const override { return "Picture " + std::to_string(ID()); }
    // OPT property 260: the 1-based position in the picture store, 0 none, -1 absent.
    int64_t PictureId() const { return Shape()->Opt.GetValue(260); }
    void SetPictureId(int32_t value);
    std::u16string PictureName() const { return Shape()->Opt.GetString(261); }
    void SetPictureName(std::u16string_view name);

private:
    TMSOPictures* store_;
};

// A collection of drawing objects of one kind over a sheet's drawing.
template <class T> class TDrwCollection {
public:
    explicit TDrwCollection(TEscherDrawing* drawing) : drawing_(drawing) { }
    virtual ~TDrwCollection() = default;
    int32_t Count() const { return int32_t(items_.size()); }
    T& Items(int32_t index) const { return *items_.at(size_t(index)); }
    // An item bound to a shape that was read: no new shape.
    T& AddFromShape(TShapeClientAnchor& shape)
    {
        reading_ = true;
        T& item = Add();
        item.SetShape(&shape);
        reading_ = false;
        return item;
    }
    // A new item; outside reading, with a new shape of the drawing.
    T& Add()
    {
        items_.push_back(MakeItem(nextId_++));
        T& item = *items_.back();
        if (!reading_) item.SetShape(&NewShape());
        return item;
    }
    // Deletes every item's shape from the drawing, then the items.
    void Clear()
    {
        for (auto& item : items_)
            if (item->Shape()) drawing_->DeleteShape(item->Shape()->ShapeId);
        items_.clear();
    }

protected:
    // Items that need more than their id are made by their collection's override.
    virtual std::unique_ptr<T> MakeItem(int32_t id)
    {
        if constexpr (std::is_constructible_v<T, int32_t>)
            return std::make_unique<T>(id);
        else
            return nullptr;
    }
    virtual TShapeClientAnchor& NewShape() = 0;
    TEscherDrawing* drawing_;

private:
    std::vector<std::unique_ptr<T>> items_;
    int32_t nextId_ = 0;
    bool reading_ = false;
};

class TDrwTexts : public TDrwCollection<TDrwText> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewTextBox(); }
};

class TDrwNotes : public TDrwCollection<TDrwNote> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewNote(); }
};

class TDrwBasics : public TDrwCollection<TDrwBasic> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewBasicShape(); }
};

class TDrwAutoShapes : public TDrwCollection<TDrwAutoShape> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewAutoShape(); }
};

class TDrwPictures : public TDrwCollection<TDrwPicture> {
public:
    TDrwPictures(TEscherDrawing* drawing, TMSOPictures* store) : TDrwCollection(drawing), store_(store) { }

protected:
    std::unique_ptr<TDrwPicture> MakeItem(int32_t id) override { return std::make_unique<TDrwPicture>(id, store_); }
    TShapeClientAnchor& NewShape() override { return drawing_->NewPicture(); }

private:
    TMSOPictures* store_;
};

// The drawing objects of one sheet.
class TDrawingObjects {
public:
    TDrawingObjects(TEscherDrawing* drawing, TMSOPictures* store)
        : Texts(drawing), Notes(drawing), Basics(drawing), AutoShapes(drawing), Pictures(drawing, store)
    {
    }
    TDrwTexts Texts;
    TDrwNotes Notes;
    TDrwBasics Basics;
    TDrwAutoShapes AutoShapes;
    TDrwPictures Pictures;
    void Clear();
    // Takes a shape that was read into its collection: pictures, notes and texts; true when
    // it took it.
    bool ShapeRead(TShape& shape);
};

}  // namespace ov::xls
