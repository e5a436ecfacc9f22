// TWPFont: a font description whose properties can be bound to a document's current
// writing attributes.
#include "engine/model/wp_font.h"

#include <cmath>

#include "engine/model/colour_text.h"

namespace ov {

uint32_t TWPFont::Color() const
{
    uint32_t v;
    // v has no value until the getter answers True, so the order of the tests matters. Unbound, or
    // with nothing reported, the font's own colour is used.
    return bound_ && bound_->GetColor(v) ? v : colour_;
}

void TWPFont::SetColor(uint32_t colour)
{
    // Kept even while bound, so the last colour set here is still there after unbinding.
    colour_ = colour;
    if (bound_) bound_->SetColor(colour);
}

uint32_t TWPFont::BKColor() const
{
    uint32_t v;
    return bound_ && bound_->GetBKColor(v) ? v : bkColour_;
}

void TWPFont::SetBKColor(uint32_t colour)
{
    bkColour_ = colour;
    if (bound_) bound_->SetBKColor(colour);
}

std::string TWPFont::Name() const
{
    std::string v;
    return bound_ && bound_->GetFontName(v) ? v : name_;
}

void TWPFont::SetName(const std::string& name)
{
    name_ = name;
    if (bound_) bound_->SetFontName(name);
}

float TWPFont::Size() const
{
    float v;
    return bound_ && bound_->GetFontSize(v) ? v : size_;
}

void TWPFont::SetSize(float points)
{
    size_ = points;
    if (bound_) bound_->SetFontSize(points);
}

uint32_t TWPFont::Style() const
{
    uint32_t v;
    return bound_ && bound_->GetStyle(v) ? v : 0;
}

void TWPFont::SetStyle(uint32_t styleBits)
{
    // With no bound document the bits are dropped, as the font has no field for them.
    if (bound_) bound_->SetStyle(styleBits);
}

void TWPFont::Reset()
{
    // The setters below also write these defaults into a bound document. UseBKColor keeps its
    // value.
    OwnerIndex = -1;
    SetName("Arial");
    SetSize(11);
    SetColor(kUndefinedColor);
    SetBKColor(kUndefinedColor);
    SetStyle(0);
}

void TWPFont::Assign(const TWPPlainFont& source)
{
    SetBKColor(kUndefinedColor);
    SetColor(source.Color);
    SetName(source.Name);
    SetSize(float(source.Size));
    UseBKColor = false;
    // Keeps the four style bits a plain font knows, bold to strike-out: 21 becomes 5.
    SetStyle(source.Style & 15u);
}

void TWPFont::AssignTo(TWPFont& dest) const
{
    if (&dest == this) return;
    dest.SetStyle(Style());
    dest.SetSize(Size());
    dest.SetName(Name());
    dest.SetColor(Color());
    dest.SetBKColor(BKColor());
    dest.UseBKColor = UseBKColor;
}

void TWPFont::AssignTo(TWPPlainFont& dest) const
{
    dest.Style = Style() & 15u;
    dest.Name = Name();
    dest.Color = Color();
    // Rounds to whole points, in the default rounding mode with halves going to the even number:
    // 10.5 gives 10, 11.5 gives 12.
    dest.Size = int32_t(std::nearbyint(Size()));
}

}  // namespace ov
