// The form controls attached to host-control shapes: list boxes, drop-down boxes and buttons,
// read from and written to their OBJ records.
#include "workbook/reader/shape_controls.h"

#include <algorithm>

#include "workbook/reader/cell_reference.h"

namespace ov::xls {

namespace {

uint16_t Word(std::span<const uint8_t> d, size_t at)
{
    return at + 2 <= d.size() ? uint16_t(d[at] | (d[at + 1] << 8)) : 0;
}

void PutWord(std::vector<uint8_t>& d, uint16_t v)
{
    d.push_back(uint8_t(v));
    d.push_back(uint8_t(v >> 8));
}

void PutSubRecord(std::vector<uint8_t>& obj, uint16_t ft, std::span<const uint8_t> data, int32_t cb = -1)
{
    PutWord(obj, ft);
    PutWord(obj, uint16_t(cb >= 0 ? cb : int32_t(data.size())));
    obj.insert(obj.end(), data.begin(), data.end());
}

void PutCommon(std::vector<uint8_t>& obj, uint16_t ot, uint16_t id, uint16_t options)
{
    std::vector<uint8_t> common;
    PutWord(common, ot);
    PutWord(common, id);
    PutWord(common, options);
    common.resize(18, 0);
    PutSubRecord(obj, 0x15, common);
}

// Bytes of the list box data after the source range: settings (7), then the selection.
constexpr size_t kSettingsAt = 17;
constexpr size_t kSelectionAt = kSettingsAt + 7;

}  // namespace

uint16_t MacroNameIndex(const std::vector<uint8_t>& macro)
{
    if (macro.size() < 11 || macro[6] != 0x39) return 0;
    return Word(macro, 9);
}

std::vector<uint8_t> MakeMacroFormula(uint16_t nameIndex)
{
    return {5, 0, 0, 0, 0, 0, 0x39, 2, 0, uint8_t(nameIndex), uint8_t(nameIndex >> 8), 0, 0};
}

void ShiftMacroNameIndex(std::vector<uint8_t>& macro, int32_t count)
{
    if (macro.size() < 11 || macro[6] != 0x39) return;
    const uint16_t index = uint16_t(Word(macro, 9) + count);
    macro[9] = uint8_t(index);
    macro[10] = uint8_t(index >> 8);
}

// ---- list box

void TShapeControlListBox::SetDefaults()
{
    Valid = 1;
    Options = 0x2011;
    ScrollBar.fill(0);
    const uint16_t values[] = {0, 0, 4, 1, 5, 0, 16, 1};  // value, min, max, step, page, horizontal, width, options
    for (size_t i = 0; i < 8; ++i)
        ScrollBar[4 + 2 * i] = uint8_t(values[i]), ScrollBar[5 + 2 * i] = uint8_t(values[i] >> 8);
    LinkedCell = {0x24, 1, 0, 1, 0};
    LinkedCellRecord.clear();
    ListFormulaSize = 16;
    ListReserved.fill(0);
    ListSettings = {0xF0, 5, 0, 0, 0, 8, 0};
    ListBoxData.clear();
    SourceRange = {0x25, 0, 0, 5, 0, 0, 0, 0, 0};
    Selection.clear();
    Macro.clear();
    Changed = 1;
}

bool TShapeControlListBox::ParseObj(const std::vector<TObjSubRecord>& records)
{
    Macro.clear();
    LinkedCellRecord.clear();
    Selection.clear();
    for (const TObjSubRecord& r : records) {
        const std::vector<uint8_t>& d = r.Data;
        switch (r.Ft) {
        case 0x00:
            continue;
        case 0x04:
            Macro = d;
            continue;
        case 0x0C:
            if (d.size() < ScrollBar.size()) return Valid = 0, false;
            std::copy_n(d.begin(), ScrollBar.size(), ScrollBar.begin());
            continue;
        case 0x0E:
            LinkedCellRecord = d;
            if (Word(d, 0) == 5 && d.size() >= 11) LinkedCell.assign(d.begin() + 6, d.begin() + 11);
            continue;
        case 0x15:
            ObjectId = Word(d, 2);
            Options = Word(d, 4);
            continue;
        case 0x13: {
            ListBoxData = d;
            ListBoxCb = r.Cb;
            if (Word(d, 2) == 9) {
                if (d.size() < kSelectionAt) return Valid = 0, false;
                ListFormulaSize = Word(d, 0);
                std::copy_n(d.begin() + 4, 4, ListReserved.begin());
                SourceRange.assign(d.begin() + 8, d.begin() + 17);
                std::copy_n(d.begin() + kSettingsAt, 7, ListSettings.begin());
                if (ListOptions() & 0x30) {
                    if (d.size() < kSelectionAt + LineCount()) return Valid = 0, false;
                    Selection.assign(d.begin() + kSelectionAt, d.begin() + std::ptrdiff_t(kSelectionAt + LineCount()));
                }
            }
            Valid = 1;
            Changed = 0;
            return true;
        }
        default:
            // A sub-record a list box does not know: the OBJ stays with the shape as read.
            Valid = 0;
            return false;
        }
    }
    Valid = 1;
    Changed = 0;
    return true;
}

bool TShapeControlListBox::WriteObj(std::vector<uint8_t>& obj) const
{
    PutCommon(obj, DropDown ? otComboBox : otListBox, ObjectId, Options);
    PutSubRecord(obj, 0x0C, ScrollBar);
    if (!Macro.empty()) PutSubRecord(obj, 0x04, Macro);
    if (Changed) {
        std::vector<uint8_t> cell;
        PutWord(cell, 5);
        cell.resize(6, 0);
        cell.insert(cell.end(), LinkedCell.begin(), LinkedCell.end());
        PutSubRecord(obj, 0x0E, cell);
        std::vector<uint8_t> list;
        PutWord(list, ListFormulaSize);
        PutWord(list, 9);
        list.insert(list.end(), ListReserved.begin(), ListReserved.end());
        list.insert(list.end(), SourceRange.begin(), SourceRange.end());
        list.insert(list.end(), ListSettings.begin(), ListSettings.end());
        list.insert(list.end(), Selection.begin(), Selection.end());
        list.push_back(0);
        if (DropDown) list.resize(list.size() + 10, 0);
        PutSubRecord(obj, 0x13, list, 8158);
    } else {
        if (!LinkedCellRecord.empty()) PutSubRecord(obj, 0x0E, LinkedCellRecord);
        // The list box data as read runs to the end of the OBJ, its closing bytes included.
        if (!ListBoxData.empty()) {
            PutSubRecord(obj, 0x13, ListBoxData, ListBoxCb);
            return true;
        }
    }
    PutSubRecord(obj, 0x00, {});
    return true;
}

std::unique_ptr<TShapeOutsideMso> TShapeControlListBox::Clone() const
{
    throw EXLSError("TShapeControlListBox: Assign not implemented");
}

std::u16string TShapeControlListBox::DestCell() const
{
    if (LinkedCell.size() != 5 || LinkedCell[0] != 0x24) throw EXLSError("Unknown SBS formula.");
    return CellRefText(Word(LinkedCell, 3) & 0xFF, Word(LinkedCell, 1), true, true);
}

void TShapeControlListBox::SetDestCell(std::u16string_view text)
{
    int32_t col, row;
    bool colAbs, rowAbs;
    if (!ParseCellRef(text, col, row, colAbs, rowAbs)) throw EXLSError("Invalid cell reference");
    if (LinkedCell.size() != 5 || LinkedCell[0] != 0x24) throw EXLSError("Unknown SBS formula.");
    if (Word(LinkedCell, 1) == row && (Word(LinkedCell, 3) & 0xFF) == col) return;
    LinkedCell = {0x24, uint8_t(row), uint8_t(row >> 8), uint8_t(col), 0};
    Changed = 1;
}

std::u16string TShapeControlListBox::SourceArea() const
{
    if (SourceRange.size() != 9 || SourceRange[0] != 0x25) throw EXLSError("Unknown LBS formula.");
    return AreaRefText(Word(SourceRange, 5) & 0xFF, Word(SourceRange, 1), Word(SourceRange, 7) & 0xFF,
                       Word(SourceRange, 3), true, true, true, true);
}

void TShapeControlListBox::SetSourceArea(std::u16string_view text)
{
    int32_t c1, r1, c2, r2;
    bool a, b, c, d;
    if (!ParseAreaRef(text, c1, r1, c2, r2, a, b, c, d)) throw EXLSError("Invalid area reference");
    if (SourceRange.size() != 9 || SourceRange[0] != 0x25) throw EXLSError("Unknown LBS formula.");
    if (Word(SourceRange, 1) == r1 && Word(SourceRange, 3) == r2 && (Word(SourceRange, 5) & 0xFF) == c1 &&
        (Word(SourceRange, 7) & 0xFF) == c2)
        return;
    SourceRange = {0x25, uint8_t(r1), uint8_t(r1 >> 8), uint8_t(r2), uint8_t(r2 >> 8), uint8_t(c1), 0, uint8_t(c2), 0};
    Changed = 1;
}

// ---- button

void TShapeControlButton::SetButtonDefaults()
{
    SetDefaults();
    Valid = 1;
    Options = 0x4001;
    Macro.clear();
    Text = u"Button";
}

bool TShapeControlButton::ParseObj(const std::vector<TObjSubRecord>& records)
{
    Macro.clear();
    for (const TObjSubRecord& r : records) {
        if (r.Ft == 0x00) continue;
        if (r.Ft == 0x04) {
            Macro = r.Data;
        } else if (r.Ft == 0x15) {
            ObjectId = Word(r.Data, 2);
            Options = Word(r.Data, 4);
        } else {
            Valid = 0;
            return false;
        }
    }
    Valid = 1;
    return true;
}

bool TShapeControlButton::WriteObj(std::vector<uint8_t>& obj) const
{
    PutCommon(obj, otButton, ObjectId, Options);
    if (!Macro.empty()) PutSubRecord(obj, 0x04, Macro);
    PutSubRecord(obj, 0x00, {});
    return true;
}

std::unique_ptr<TShapeOutsideMso> TShapeControlButton::Clone() const
{
    return std::make_unique<TShapeControlButton>(*this);
}

}  // namespace ov::xls
