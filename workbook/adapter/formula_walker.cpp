// Token sizes of version-8 formulas and the shared-formula fix-up.
#include "workbook/adapter/formula_walker.h"

#include "workbook/adapter/buffer_helpers.h"

#include <algorithm>

namespace ov::xlsrec {

ETokenException::ETokenException(uint8_t tokenId)
    : EXlsRecError(rmTokenNotSupported, FormatRec(rmTokenNotSupported, static_cast<unsigned>(tokenId))),
      tokenId_(tokenId)
{
}

namespace {

// Size of a token by its id; 0 for a token whose size depends on its contents or that the walk
// does not know.
size_t FixedSize(uint8_t id)
{
    if (id >= 0x03 && id <= 0x16) return 1;
    switch (id) {
    case 0x1C:
    case 0x1D:
        return 2;
    case 0x1E:
        return 3;
    case 0x1F:
        return 9;
    case 0x01:  // the pointer of an array formula's cells to the array's first cell
    case 0x02:
        return 5;
    default:
        break;
    }
    if (id < 0x20 || id > 0x7F) return 0;
    switch (id & 0x1F) {  // the same token in each of its three classes
    case 0x01:
        return 3;  // function
    case 0x02:
        return 4;  // function with argument count
    case 0x00:
        return 8;  // array
    case 0x03:
        return 5;  // name
    case 0x04:
    case 0x0A:
    case 0x0C:
        return 5;  // cell reference, error form, relative form
    case 0x05:
    case 0x0B:
    case 0x0D:
        return 9;  // area
    case 0x06:
    case 0x07:
    case 0x08:
        return 7;  // memory area, memory error, memory no-memory: header before their sub-expression
    case 0x09:
    case 0x0E:
    case 0x0F:
        return 3;  // memory function and its area forms
    case 0x19:
        return 7;  // external name
    case 0x1A:
    case 0x1C:
        return 7;  // 3-D cell reference and its error form
    case 0x1B:
    case 0x1D:
        return 11;  // 3-D area and its error form
    default:
        return 0;
    }
}

void MoveRow(uint8_t* data, size_t rowAt, size_t colAt, uint16_t row)
{
    if (GetWord(data, colAt) & 0x8000) SetWord(data, rowAt, static_cast<uint16_t>(GetWord(data, rowAt) + row));
}

void MoveColumn(uint8_t* data, size_t colAt, uint16_t column)
{
    uint16_t field = GetWord(data, colAt);
    if (field & 0x4000) {
        // The column sits in the low byte; the sum stays there, so it cannot reach the flags.
        field = static_cast<uint16_t>((field & 0xFF00) | ((field + column) & 0x00FF));
        SetWord(data, colAt, field);
    }
}

}  // namespace

size_t TokenSize(const uint8_t* data, size_t position, size_t end)
{
    uint8_t id = data[position];
    size_t size = FixedSize(id);
    if (id == 0x17) {
        if (position + 3 > end) throw ETokenException(id);
        size = 3 + static_cast<size_t>(data[position + 1]) * ((data[position + 2] & 1) ? 2 : 1);
    } else if (id == 0x19) {
        if (position + 4 > end) throw ETokenException(id);
        size = 4;
        if (data[position + 1] & 0x04) size += (static_cast<size_t>(GetWord(data, position + 2)) + 1) * 2;
    }
    if (size == 0 || position + size > end) throw ETokenException(id);
    return size;
}

void MakeSharedFormulaAbsolute(uint8_t* data, size_t start, size_t end, uint16_t row, uint16_t column)
{
    for (size_t at = start; at < end;) {
        size_t size = TokenSize(data, at, end);
        uint8_t id = data[at];
        if (id >= 0x20 && id <= 0x7F) {
            switch (id & 0x1F) {
            case 0x0C:  // relative cell reference: becomes the plain one
                data[at] = static_cast<uint8_t>(id - 8);
                [[fallthrough]];
            case 0x04:
                MoveRow(data, at + 1, at + 3, row);
                MoveColumn(data, at + 3, column);
                break;
            case 0x0D:  // relative area
                data[at] = static_cast<uint8_t>(id - 8);
                [[fallthrough]];
            case 0x05:
                MoveRow(data, at + 1, at + 5, row);
                MoveRow(data, at + 3, at + 7, row);
                MoveColumn(data, at + 5, column);
                MoveColumn(data, at + 7, column);
                break;
            case 0x1A:  // 3-D cell reference: the external sheet index comes first
                MoveRow(data, at + 3, at + 5, row);
                MoveColumn(data, at + 5, column);
                break;
            case 0x1B:
                MoveRow(data, at + 3, at + 7, row);
                MoveRow(data, at + 5, at + 9, row);
                MoveColumn(data, at + 7, column);
                MoveColumn(data, at + 9, column);
                break;
            default:
                break;
            }
        }
        at += size;
    }
}

namespace {

// Moves one row field; false when it lay in deleted rows or would move above row 0.
bool ShiftRow(uint8_t* data, size_t rowAt, int32_t position, int32_t count)
{
    int32_t row = GetWord(data, rowAt);
    if (row < position) return true;
    if (count < 0 && row < position - count) return false;
    int32_t moved = row + count;
    if (moved < 0) return false;
    SetWord(data, rowAt, static_cast<uint16_t>(std::min(moved, 65535)));
    return true;
}

void OffsetRelativeRow(uint8_t* data, size_t rowAt, size_t colAt, int32_t offset)
{
    if (offset == 0 || !(GetWord(data, colAt) & 0x8000)) return;
    SetWord(data, rowAt, static_cast<uint16_t>(std::clamp<int32_t>(GetWord(data, rowAt) + offset, 0, 65535)));
}

}  // namespace

void ArrangeTokensInsertRows(uint8_t* data, size_t start, size_t end, const TSheetContext& context, int32_t position,
                             int32_t count, int32_t copyOffset)
{
    for (size_t at = start; at < end;) {
        size_t size = TokenSize(data, at, end);
        uint8_t id = data[at];
        if (id == 0x01 || id == 0x02) {
            // Both point to a cell of the formula's own sheet; a copy points into the copied rows.
            if (id == 0x01 && copyOffset != 0) {
                SetWord(data, at + 1,
                        static_cast<uint16_t>(std::clamp<int32_t>(GetWord(data, at + 1) + copyOffset, 0, 65535)));
            }
            if (context.FormulaSheet == context.InsSheet) ShiftRow(data, at + 1, position, count);
        } else if (id >= 0x20 && id <= 0x7F) {
            uint8_t base = id & 0x1F;
            // Where the rows and their column fields are, and the error form of the token.
            size_t rows[2] = {0, 0}, cols[2] = {0, 0};
            int fields = 0;
            uint8_t error = 0;
            bool onSheet = context.FormulaSheet == context.InsSheet;
            switch (base) {
            case 0x04:
                rows[0] = at + 1, cols[0] = at + 3, fields = 1, error = 0x0A;
                break;
            case 0x05:
                rows[0] = at + 1, rows[1] = at + 3, cols[0] = at + 5, cols[1] = at + 7, fields = 2, error = 0x0B;
                break;
            case 0x1A:
                rows[0] = at + 3, cols[0] = at + 5, fields = 1, error = 0x1C;
                onSheet = context.GetSheet && context.GetSheet(GetWord(data, at + 1)) == context.InsSheet;
                break;
            case 0x1B:
                rows[0] = at + 3, rows[1] = at + 5, cols[0] = at + 7, cols[1] = at + 9, fields = 2, error = 0x1D;
                onSheet = context.GetSheet && context.GetSheet(GetWord(data, at + 1)) == context.InsSheet;
                break;
            default:
                break;
            }
            for (int f = 0; f < fields; ++f) OffsetRelativeRow(data, rows[f], cols[f], copyOffset);
            if (fields > 0 && onSheet && count != 0) {
                bool valid = true;
                for (int f = 0; f < fields; ++f) valid &= ShiftRow(data, rows[f], position, count);
                if (!valid) data[at] = static_cast<uint8_t>((id & 0x60) | error);
            }
        }
        at += size;
    }
}

void ArrangeTokensCopySheet(uint8_t* data, size_t start, size_t end, const TSheetContext& context)
{
    for (size_t at = start; at < end;) {
        size_t size = TokenSize(data, at, end);
        uint8_t id = data[at];
        if (id >= 0x20 && id <= 0x7F && ((id & 0x1F) == 0x1A || (id & 0x1F) == 0x1B) && context.GetSheet &&
            context.SetSheet && context.GetSheet(GetWord(data, at + 1)) == context.FormulaSheet) {
            SetWord(data, at + 1, static_cast<uint16_t>(context.SetSheet(context.InsSheet)));
        }
        at += size;
    }
}

}  // namespace ov::xlsrec
