// The drawing objects of a sheet: texts, notes, basic shapes, auto shapes and pictures, each
// placed by a two-cell anchor on a shape of the sheet's drawing.
#include "workbook/reader/drawing_objects.h"

#include <cmath>

#include "platform/core/unicode.h"

namespace ov::xls {

namespace {

// Gives typed access to shapes that belong to the sheet's drawing. An object holds a pointer to
// its shape, and anchors, flips, texts and properties are read from and written to the shape
// itself, so there is no second copy to keep in step. A shape must therefore be bound before these
// accessors are used: the collections do it, with a new shape in Add or with one already read in
// AddFromShape. ShapeRead sorts shapes that were read into those collections.
constexpr size_t kMaxText = 32767;

}  // namespace

// Anchor fields are little-endian 16-bit values at a byte offset: the bytes 05 01 read as 261.
uint16_t TDrwAnchor::Field(size_t at) const
{
    return uint16_t(shape_->Anchor[at] | (shape_->Anchor[at + 1] << 8));
}

// Only the low 16 bits are kept, so values outside 0 to 65535 do not read back as given.
void TDrwAnchor::SetField(size_t at, int32_t value)
{
    shape_->Anchor[at] = uint8_t(value);
    shape_->Anchor[at + 1] = uint8_t(value >> 8);
}

void TDrwAnchor::SetOffset(size_t at, double value, int32_t scale)
{
    // Not a number and below 0 give 0, 1 and above give the whole cell; halves round to even.
    double clamped = std::isnan(value) || value < 0 ? 0.0 : std::min(value, 1.0);
    // A row offset of 0.3 gives 76.8, is stored as 77 and reads back as 77/256, about 0.301.
    SetField(at, int32_t(std::nearbyint(clamped * scale)));
}

void TDrwAnchor::SetFlipHorizontal(bool value)
{
    shape_->Flags = value ? shape_->Flags | spFlipH : shape_->Flags & ~spFlipH;
}

void TDrwAnchor::SetFlipVertical(bool value)
{
    shape_->Flags = value ? shape_->Flags | spFlipV : shape_->Flags & ~spFlipV;
}

std::u16string TCustomDrwText::Text() const
{
    auto* text = dynamic_cast<const TShapeOutsideMsoBaseText*>(Shape()->Attached.get());
    return text ? text->Text : std::u16string();
}

void TCustomDrwText::SetText(std::u16string_view value)
{
    auto* text = dynamic_cast<TShapeOutsideMsoBaseText*>(Shape()->Attached.get());
    if (!text) throw EXLSError("The shape holds no text");
    text->Text = std::u16string(value.substr(0, kMaxText));
}

// The getters and setters of TDrwNote all go through this reference, so a change lands directly in
// the attached note.
TShapeOutsideMsoNote& TDrwNote::Note() const
{
    auto* note = dynamic_cast<TShapeOutsideMsoNote*>(Shape()->Attached.get());
    if (!note) throw EXLSError("The shape holds no note");
    return *note;
}

TBasicShapeType TDrwBasic::ShapeType() const
{
    switch (Shape()->ShapeType) {
    case 1:
        return bstRectangle;
    case 3:
        return bstEllipse;
    case 20:
        // Lines and arrows share shape type 20; property 465 tells them apart, and an absent one
        // means a line.
        return Shape()->Opt.GetValue(465) == 1 ? bstArrow : bstLine;
    default:
        return bstLine;
    }
}

void TDrwBasic::SetShapeType(TBasicShapeType type)
{
    TShape& shape = *Shape();
    shape.SetShapeType(type == bstEllipse ? 3 : type == bstRectangle ? 1 : 20);
    // All earlier properties go, colours included, so colours must be set after the type. Lines
    // and arrows get no property 385, which leaves SetFillColor without effect on them.
    shape.Opt.Clear();
    if (shape.ShapeType == 20 || shape.ShapeType == 13) {
        for (auto [id, value] : {std::pair<uint16_t, uint32_t> {191, 0x80008},
                                 {324, 4},
                                 {383, 0x10000},
                                 {447, 0x100000},
                                 {448, 0x8000040},
                                 {465, type == bstArrow ? 1u : 0u},
                                 {511, 0x100010}})
            shape.Opt.AddValue(id, value);
    } else {
        for (auto [id, value] :
             {std::pair<uint16_t, uint32_t> {191, 0x80008}, {385, 0x800000D}, {447, 0x100010}, {448, 0x8000040}})
            shape.Opt.AddValue(id, value);
    }
    // The instance holds the number of properties, so it is set after the last AddValue: 7 for a
    // line or arrow, 4 for an ellipse or rectangle.
    shape.Opt.SetInstance(uint16_t(shape.Opt.Count()));
}

namespace {

// The order must match TAutoShapeType, whose values index this table: astMoon is 1 and gives 184.
// A shape type not listed here reads back as astSun.
constexpr uint16_t kAutoShapeTypes[] = {183, 184, 66, 67, 68, 69, 70, 76, 77, 78, 79, 80, 81, 82, 83};

}  // namespace

TAutoShapeType TDrwAutoShape::ShapeType() const
{
    for (size_t i = 0; i < std::size(kAutoShapeTypes); ++i)
        if (kAutoShapeTypes[i] == Shape()->ShapeType) return TAutoShapeType(i);
    return astSun;
}

void TDrwAutoShape::SetShapeType(TAutoShapeType type)
{
    Shape()->ShapeType = kAutoShapeTypes[size_t(type)];
}

void TDrwPicture::SetPictureId(int32_t value)
{
    TOPT& opt = Shape()->Opt;
    if (store_ && store_->Count() > 0) {
        // Ids are 1-based and 0 means no picture, so a store of three accepts 0 to 3. The check
        // comes before either property changes. With no store, or an empty one, the id is stored
        // unchecked and the name is left alone.
        if (value < 0 || value > store_->Count()) throw EXLSError("Picture Id out of range.");
        if (value == 0)
            opt.SetString(261, u"");
        else
            opt.SetString(261, store_->GetItem(value - 1).Filename());
    }
    opt.SetValue(260, uint32_t(value));
}

void TDrwPicture::SetPictureName(std::u16string_view name)
{
    int32_t index = store_ ? store_->IndexOfName(name) : -1;
    if (index < 0) throw EXLSError("Can not find picture: " + Utf16ToUtf8(name));
    SetPictureId(index + 1);
}

void TDrawingObjects::Clear()
{
    Texts.Clear();
    Notes.Clear();
    Basics.Clear();
    AutoShapes.Clear();
    Pictures.Clear();
}

bool TDrawingObjects::ShapeRead(TShape& shape)
{
    auto* anchored = dynamic_cast<TShapeClientAnchor*>(&shape);
    if (!anchored) return false;
    if (shape.ShapeType == 75) {
        Pictures.AddFromShape(*anchored);
        return true;
    }
    if (shape.ShapeType == 202) {
        // Notes and texts have the same shape type, so the attached object decides; it must be in
        // place before this call.
        if (dynamic_cast<TShapeOutsideMsoNote*>(shape.Attached.get()))
            Notes.AddFromShape(*anchored);
        else
            Texts.AddFromShape(*anchored);
        return true;
    }
    return false;
}

}  // namespace ov::xls
