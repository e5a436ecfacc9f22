// The form controls attached to host-control shapes: list boxes, drop-down boxes and buttons,
// read from and written to their OBJ records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "workbook/reader/escher_shapes.h"

namespace ov::xls {

class TShapeControl : public TShapeOutsideMso { };

// A list box; a drop-down box is one with the drop-down mark.
class TShapeControlListBox : public TShapeControl {
public:
    uint8_t Valid = 0;
    uint16_t Options = 0;
    uint8_t DropDown = 0;
    std::array<uint8_t, 20> ScrollBar {};
    std::vector<uint8_t> LinkedCell;  // formula tokens: 0x24, row, column
    std::vector<uint8_t> LinkedCellRecord;  // the sub-record's payload as read
    uint16_t ListFormulaSize = 0;
    std::array<uint8_t, 4> ListReserved {};
    std::array<uint8_t, 7> ListSettings {};  // pad, line count, selected line, options
    std::vector<uint8_t> ListBoxData;  // the list box data payload as read, to the OBJ's end
    int32_t ListBoxCb = -1;  // the length it declared
    std::vector<uint8_t> SourceRange;  // formula tokens: 0x25, rows, columns
    std::vector<uint8_t> Selection;
    std::vector<uint8_t> Macro;
    uint8_t Changed = 0;

    // Values of a new list box.
    void SetDefaults();
    bool ParseObj(const std::vector<TObjSubRecord>& records) override;
    bool WriteObj(std::vector<uint8_t>& obj) const override;
    // The list box refuses to be copied.
    std::unique_ptr<TShapeOutsideMso> Clone() const override;

    // The linked cell and the source range as absolute A1 text, and their setters.
    std::u16string DestCell() const;
    void SetDestCell(std::u16string_view text);
    std::u16string SourceArea() const;
    void SetSourceArea(std::u16string_view text);
    uint16_t LineCount() const { return uint16_t(ListSettings[1] | (ListSettings[2] << 8)); }
    uint16_t ListOptions() const { return uint16_t(ListSettings[5] | (ListSettings[6] << 8)); }
};

class TShapeControlComboBox : public TShapeControlListBox {
public:
    TShapeControlComboBox() { DropDown = 1; }
};

// A push button: its text (a text object) and the macro it runs.
class TShapeControlButton : public TShapeOutsideMsoBaseText {
public:
    uint8_t Valid = 0;
    uint16_t Options = 0;
    std::vector<uint8_t> Macro;

    void SetButtonDefaults();
    bool ParseObj(const std::vector<TObjSubRecord>& records) override;
    bool WriteObj(std::vector<uint8_t>& obj) const override;
    std::unique_ptr<TShapeOutsideMso> Clone() const override;
};

// The 1-based name index of a macro formula (token 0x39 at offset 6), 0 when it has none.
uint16_t MacroNameIndex(const std::vector<uint8_t>& macro);
// The 13-byte macro formula naming the defined name with this 1-based index.
std::vector<uint8_t> MakeMacroFormula(uint16_t nameIndex);
// Adds count to the name index of a macro formula that has one.
void ShiftMacroNameIndex(std::vector<uint8_t>& macro, int32_t count);

}  // namespace ov::xls
