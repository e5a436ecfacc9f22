// The form controls of a sheet as published objects: list boxes, drop-down boxes and buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "workbook/reader/drawing_objects.h"
#include "workbook/reader/shape_controls.h"

namespace ov::xls {

// How a button finds the workbook's defined names: the name at a 0-based index (empty when
// there is none) and the 0-based index of a name (-1 when there is none).
struct TNameLookup {
    std::function<std::u16string(int32_t)> NameAt;
    std::function<int32_t(std::u16string_view)> IndexOf;
};

class TControlListBox : public TDrwAnchor {
public:
    using TDrwAnchor::TDrwAnchor;
    std::string DisplayName() const override { return "ListBox " + std::to_string(ID()); }
    std::u16string SourceArea() const { return Box().SourceArea(); }
    void SetSourceArea(std::u16string_view text) { Box().SetSourceArea(text); }
    std::u16string DestCell() const { return Box().DestCell(); }
    void SetDestCell(std::u16string_view text) { Box().SetDestCell(text); }

protected:
    TShapeControlListBox& Box() const;
};

class TControlComboBox : public TControlListBox {
public:
    using TControlListBox::TControlListBox;
    std::string DisplayName() const override { return "ComboBox " + std::to_string(ID()); }
};

class TControlButton : public TDrwAnchor {
public:
    TControlButton(int32_t id, const TNameLookup* names) : TDrwAnchor(id), names_(names) { }
    std::string DisplayName() const override { return "Button " + std::to_string(ID()); }
    // The defined name the button's macro names; empty without one.
    std::u16string MacroName() const;
    // "Can not find Name " and the name when the workbook has no such name.
    void SetMacroName(std::u16string_view name);
    std::u16string Text() const { return Button().Text; }
    void SetText(std::u16string_view text) { Button().Text = std::u16string(text); }

private:
    TShapeControlButton& Button() const;
    const TNameLookup* names_;
};

class TControlListBoxes : public TDrwCollection<TControlListBox> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewListBox(); }
};

class TControlComboBoxes : public TDrwCollection<TControlComboBox> {
public:
    using TDrwCollection::TDrwCollection;

protected:
    TShapeClientAnchor& NewShape() override { return drawing_->NewComboBox(); }
};

class TControlButtons : public TDrwCollection<TControlButton> {
public:
    TControlButtons(TEscherDrawing* drawing, const TNameLookup* names) : TDrwCollection(drawing), names_(names) { }

protected:
    std::unique_ptr<TControlButton> MakeItem(int32_t id) override
    {
        return std::make_unique<TControlButton>(id, names_);
    }
    TShapeClientAnchor& NewShape() override { return drawing_->NewButton(); }

private:
    const TNameLookup* names_;
};

// The form controls of one sheet.
class TControlObjects {
public:
    // names is borrowed and may be null (no macro names then).
    TControlObjects(TEscherDrawing* drawing, const TNameLookup* names)
        : ListBoxes(drawing), ComboBoxes(drawing), Buttons(drawing, names)
    {
    }
    TControlListBoxes ListBoxes;
    TControlComboBoxes ComboBoxes;
    TControlButtons Buttons;
    void Clear();
    // Takes a host-control shape that was read into its collection; true when it took it.
    bool ShapeRead(TShape& shape);
    // Adds count to the name index of every button's and list box's macro.
    void ShiftNameIndexes(int32_t count);
};

}  // namespace ov::xls
