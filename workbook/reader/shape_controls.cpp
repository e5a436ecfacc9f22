// The form controls attached to host-control shapes: list boxes, drop-down boxes and buttons,
// read from and written to their OBJ records.
#include "workbook/reader/shape_controls.h"

#include <algorithm>

#include "workbook/reader/cell_reference.h"
#include "workbook/reader/byte_order.h"

namespace ov::xls {

namespace {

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
            // A 2-D reference (5 bytes) or a 3-D one (7) after the length and 4 reserved bytes.
            if ((Word(d, 0) == 5 || Word(d, 0) == 7) && d.size() >= 6u + Word(d, 0))
                LinkedCell.assign(d.begin() + 6, d.begin() + 6 + Word(d, 0));
            continue;
        case 0x15:
            ObjectId = Word(d, 2);
            Options = Word(d, 4);
            continue;
        case 0x13: {
            ListBoxData = d;
            ListBoxCb = r.Cb;
            // The source: none (its formula's length 0, the settings follow without their pad
            // byte), a 2-D area (9 bytes) or a 3-D one (11), the settings after it.
            if (d.size() >= 8 && Word(d, 0) == 0) {
                ListFormulaSize = 0;
                SourceRange.clear();
                ListSettings[0] = 0;
                std::copy_n(d.begin() + 2, 6, ListSettings.begin() + 1);
                if (ListOptions() & 0x30) {
                    if (d.size() < 8u + LineCount()) return Valid = 0, false;
                    Selection.assign(d.begin() + 8, d.begin() + 8 + LineCount());
                }
            } else if (d.size() >= 4 && (Word(d, 2) == 9 || Word(d, 2) == 11)) {
                const size_t settingsAt = 8 + Word(d, 2), selectionAt = settingsAt + 7;
                if (d.size() < selectionAt) return Valid = 0, false;
                ListFormulaSize = Word(d, 0);
                std::copy_n(d.begin() + 4, 4, ListReserved.begin());
                SourceRange.assign(d.begin() + 8, d.begin() + std::ptrdiff_t(settingsAt));
                std::copy_n(d.begin() + std::ptrdiff_t(settingsAt), 7, ListSettings.begin());
                if (ListOptions() & 0x30) {
                    if (d.size() < selectionAt + LineCount()) return Valid = 0, false;
                    Selection.assign(d.begin() + std::ptrdiff_t(selectionAt),
                                     d.begin() + std::ptrdiff_t(selectionAt + LineCount()));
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
        // A box that sets no cell has no link sub-record.
        if (!LinkedCell.empty()) {
            std::vector<uint8_t> cell;
            PutWord(cell, uint16_t(LinkedCell.size()));
            cell.resize(6, 0);
            cell.insert(cell.end(), LinkedCell.begin(), LinkedCell.end());
            PutSubRecord(obj, 0x0E, cell);
        }
        std::vector<uint8_t> list;
        if (SourceRange.empty()) {
            // A box of no list: a formula of no bytes, the settings without the pad byte.
            PutWord(list, 0);
            list.insert(list.end(), ListSettings.begin() + 1, ListSettings.end());
        } else {
            PutWord(list, ListFormulaSize);
            PutWord(list, uint16_t(SourceRange.size()));
            list.insert(list.end(), ListReserved.begin(), ListReserved.end());
            list.insert(list.end(), SourceRange.begin(), SourceRange.end());
            list.insert(list.end(), ListSettings.begin(), ListSettings.end());
        }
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

namespace {

// Where the row field of a link formula starts: after the token id of a reference (area: an
// area reference), and after the sheet entry too when the reference is 3-D, as some programs
// write even for the control's own sheet. 0 for any other formula.
size_t LinkFieldsAt(const std::vector<uint8_t>& f, bool area)
{
    if (f.empty()) return 0;
    const uint8_t base = f[0] & 0x9F;
    if (base == (area ? 0x05 : 0x04) && f.size() == (area ? 9u : 5u)) return 1;
    if (base == (area ? 0x1B : 0x1A) && f.size() == (area ? 11u : 7u)) return 3;
    return 0;
}

void PutWord(std::vector<uint8_t>& f, size_t at, int32_t value)
{
    f[at] = uint8_t(value);
    f[at + 1] = uint8_t(value >> 8);
}

}  // namespace

std::u16string TShapeControlListBox::DestCell() const
{
    const size_t at = LinkFieldsAt(LinkedCell, false);
    if (at == 0) throw EXLSError("Unknown SBS formula.");
    return CellRefText(Word(LinkedCell, at + 2) & 0xFF, Word(LinkedCell, at), true, true);
}

void TShapeControlListBox::SetDestCell(std::u16string_view text)
{
    int32_t col, row;
    bool colAbs, rowAbs;
    if (!ParseCellRef(text, col, row, colAbs, rowAbs)) throw EXLSError("Invalid cell reference");
    const size_t at = LinkFieldsAt(LinkedCell, false);
    if (at == 0) throw EXLSError("Unknown SBS formula.");
    if (Word(LinkedCell, at) == row && (Word(LinkedCell, at + 2) & 0xFF) == col) return;
    PutWord(LinkedCell, at, row);
    PutWord(LinkedCell, at + 2, col);
    Changed = 1;
}

std::u16string TShapeControlListBox::SourceArea() const
{
    const size_t at = LinkFieldsAt(SourceRange, true);
    if (at == 0) throw EXLSError("Unknown LBS formula.");
    return AreaRefText(Word(SourceRange, at + 4) & 0xFF, Word(SourceRange, at), Word(SourceRange, at + 6) & 0xFF,
                       Word(SourceRange, at + 2), true, true, true, true);
}

void TShapeControlListBox::SetSourceArea(std::u16string_view text)
{
    int32_t c1, r1, c2, r2;
    bool a, b, c, d;
    if (!ParseAreaRef(text, c1, r1, c2, r2, a, b, c, d)) throw EXLSError("Invalid area reference");
    const size_t at = LinkFieldsAt(SourceRange, true);
    if (at == 0) throw EXLSError("Unknown LBS formula.");
    if (Word(SourceRange, at) == r1 && Word(SourceRange, at + 2) == r2 && (Word(SourceRange, at + 4) & 0xFF) == c1 &&
        (Word(SourceRange, at + 6) & 0xFF) == c2)
        return;
    PutWord(SourceRange, at, r1);
    PutWord(SourceRange, at + 2, r2);
    PutWord(SourceRange, at + 4, c1);
    PutWord(SourceRange, at + 6, c2);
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
