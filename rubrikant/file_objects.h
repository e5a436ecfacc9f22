// The grid's object each shape of a sheet's drawing becomes where the grid holds its kind: drawn
// shapes, text boxes, buttons, check boxes, combo boxes and charts. The import adds them to the
// sheet, and what becomes none is what the opening names as left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grid/core/grid_book.h"

namespace ov::xls {
class TShape;
class TExternalNames;
}  // namespace ov::xls

namespace ov::rubrikant {

// OBJ object types (the ot field of the common-object sub-record).
enum : uint16_t {
    kObjGroup = 0x00,
    kObjLine = 0x01,
    kObjRectangle = 0x02,
    kObjOval = 0x03,
    kObjArc = 0x04,
    kObjChart = 0x05,
    kObjText = 0x06,
    kObjButton = 0x07,
    kObjPicture = 0x08,
    kObjPolygon = 0x09,
    kObjCheckBox = 0x0B,
    kObjScrollBar = 0x11,
    kObjGroupBox = 0x13,
    kObjDropDown = 0x14,
    kObjNote = 0x19,
    kObjOfficeArt = 0x1E,
};

// The option of the common-object sub-record that marks a part of the program's interface.
inline constexpr uint16_t kObjUserInterface = 0x0100;

struct TFileObject {
    int16_t Type = 0;  // grid::goLine .. grid::goComboBox, not a picture
    // Columns and rows from 1 plus fractions of a cell, from the start to the end: a line that
    // runs up to the right starts at its bottom-left corner.
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int32_t LineColor = 0;  // RGB, red in the low byte
    int32_t FillColor = -1;  // RGB; -1 for none
    std::u16string Text;  // a text box's text, a button's or check box's caption
    std::u16string LinkedCell;  // "B2", empty for none
    std::u16string Range;  // a combo box's list, a chart's data: "A1:B4", empty for none
    int32_t Value = 0;  // a check box 1 when checked, a combo box its chosen item, a chart its kind
    std::vector<grid::TObjectPoint> Points;  // a polygon's corners
};

// The object of a shape on the sheet with this 0-based index (a reference to another sheet, which
// a grid object cannot hold, makes none); names resolve the sheets of the file's references.
// Groups and their shapes, pictures (the import copies them from the picture store), comments,
// list boxes, controls that run a macro, charts of other kinds or data and shapes of other types
// make none.
std::optional<TFileObject> FileObject(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names);

// Adds the object to the grid's active sheet.
void CreateFileObject(grid::TGridBook& grid, const TFileObject& object);

}  // namespace ov::rubrikant
