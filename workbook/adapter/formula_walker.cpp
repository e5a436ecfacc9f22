// Token sizes of version-8 formulas and the shared-formula fix-up.
#include "workbook/adapter/formula_walker.h"

#include "workbook/adapter/buffer_helpers.h"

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

}  // namespace ov::xlsrec
