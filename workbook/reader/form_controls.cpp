// The form controls of a sheet as published objects: list boxes, drop-down boxes and buttons.
#include "workbook/reader/form_controls.h"

#include "platform/core/unicode.h"

namespace ov::xls {

// Drop-down boxes come through here too, as TControlComboBox inherits the accessors built on it. A
// shape with nothing attached fails the cast as well and raises the same error.
TShapeControlListBox& TControlListBox::Box() const
{
    auto* box = dynamic_cast<TShapeControlListBox*>(Shape()->Attached.get());
    if (!box) throw EXLSError("The shape holds no list box");
    return *box;
}

TShapeControlButton& TControlButton::Button() const
{
    auto* button = dynamic_cast<TShapeControlButton*>(Shape()->Attached.get());
    if (!button) throw EXLSError("The shape holds no button");
    return *button;
}

std::u16string TControlButton::MacroName() const
{
    // The macro stores a 1-based name index with 0 for no name, while NameAt counts from 0: a
    // stored 3 asks for name 2.
    const uint16_t index = MacroNameIndex(Button().Macro);
    if (index == 0 || !names_ || !names_->NameAt) return {};
    return names_->NameAt(index - 1);
}

void TControlButton::SetMacroName(std::u16string_view name)
{
    // A missing lookup is treated like an unknown name, so both raise the error below before the
    // button's macro is touched.
    const int32_t index = names_ && names_->IndexOf ? names_->IndexOf(name) : -1;
    if (index < 0) throw EXLSError("Can not find Name " + Utf16ToUtf8(name));
    Button().Macro = MakeMacroFormula(uint16_t(index + 1));
}

void TControlObjects::Clear()
{
    ListBoxes.Clear();
    ComboBoxes.Clear();
    Buttons.Clear();
}

// Sorts a shape by the type of its attached object. A false result means no collection was changed
// and the shape is still the caller's to deal with.
bool TControlObjects::ShapeRead(TShape& shape)
{
    auto* anchored = dynamic_cast<TShapeClientAnchor*>(&shape);
    if (!anchored || shape.ShapeType != 201) return false;
    // Drop-downs are tested before list boxes because other code here also reads a drop-down's
    // attached object as TShapeControlListBox; in the other order such an object could land in
    // ListBoxes.
    if (dynamic_cast<TShapeControlComboBox*>(shape.Attached.get())) {
        ComboBoxes.AddFromShape(*anchored);
        return true;
    }
    if (dynamic_cast<TShapeControlListBox*>(shape.Attached.get())) {
        ListBoxes.AddFromShape(*anchored);
        return true;
    }
    if (dynamic_cast<TShapeControlButton*>(shape.Attached.get())) {
        Buttons.AddFromShape(*anchored);
        return true;
    }
    return false;
}

// The casts are done here instead of through Box() or Button(), so a control whose attached object
// is absent or of another type is skipped rather than ending the loop with an exception.
void TControlObjects::ShiftNameIndexes(int32_t count)
{
    for (int32_t i = 0; i < Buttons.Count(); ++i)
        if (auto* b = dynamic_cast<TShapeControlButton*>(Buttons.Items(i).Shape()->Attached.get()))
            ShiftMacroNameIndex(b->Macro, count);
    for (int32_t i = 0; i < ListBoxes.Count(); ++i)
        if (auto* l = dynamic_cast<TShapeControlListBox*>(ListBoxes.Items(i).Shape()->Attached.get()))
            ShiftMacroNameIndex(l->Macro, count);
    // Drop-down boxes carry macros the same way.
    for (int32_t i = 0; i < ComboBoxes.Count(); ++i)
        if (auto* l = dynamic_cast<TShapeControlListBox*>(ComboBoxes.Items(i).Shape()->Attached.get()))
            ShiftMacroNameIndex(l->Macro, count);
}

}  // namespace ov::xls
