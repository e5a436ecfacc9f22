// TFormulaValue, the value the formula engine passes around, and the BIFF error codes.
#include "workbook/reader/formula_value.h"

#include "platform/core/exception.h"
#include "platform/core/unicode.h"

#include <array>
#include <utility>

namespace ov::xls {

namespace {

// Column legend: error number (the index), BIFF code, text.
struct TErrorEntry {
    uint8_t Code;
    const char16_t* Text;
};

// The position in this table is the error number, so the rows must keep the order of
// TFormulaErrorNumber. Row 0 stands for errNone, and its 0xFF is no code that the lookups below
// hand out.
constexpr std::array<TErrorEntry, 8> kErrors = {{
    {0xFF, u"[int] No error value"},
    {0x00, u"#NULL!"},
    {0x07, u"#DIV/0!"},
    {0x0F, u"#VALUE!"},
    {0x17, u"#REF!"},
    {0x1D, u"#NAME?"},
    {0x24, u"#NUM!"},
    {0x2A, u"#N/A"},
}};

constexpr const char16_t* kUnknownErrorText = u"#???";

}  // namespace

void TFormulaValue::SetFloat(double value)
{
    // Each setter writes the kind and the fields of that kind only. The other fields keep what an
    // earlier kind left in them, so Kind has to be looked at before a field is read.
    Kind = fvFloat;
    Float = value;
}

void TFormulaValue::SetBoolean(bool value)
{
    Kind = fvBoolean;
    Boolean = value;
}

void TFormulaValue::SetError(uint8_t errorNumber)
{
    Kind = fvError;
    Error = errorNumber;
}

void TFormulaValue::SetString(std::u16string value)
{
    Kind = fvString;
    String = std::move(value);
}

void TFormulaValue::SetArray(std::vector<TFormulaValue> items, uint16_t cols, uint16_t rows)
{
    // The zero test also keeps the subtractions below from wrapping to 65535. An array of 3
    // columns and 2 rows needs 6 items and ends with Col2 = 2 and Row2 = 1.
    if (cols == 0 || rows == 0 || items.size() != size_t(cols) * rows) throw Exception("Array constant of wrong size");
    Kind = fvArray;
    Col1 = Row1 = 0;
    Col2 = uint16_t(cols - 1);
    Row2 = uint16_t(rows - 1);
    // Copies of the value share this vector, which is const so that none of them can change the
    // items under another.
    Items = std::make_shared<const std::vector<TFormulaValue>>(std::move(items));
}

void TFormulaValue::SetUnion(std::vector<TFormulaValue> parts)
{
    Kind = fvUnion;
    Items = std::make_shared<const std::vector<TFormulaValue>>(std::move(parts));
}

void TFormulaValue::SetRef(uint16_t col, uint16_t row)
{
    Kind = fvRef;
    Col1 = col;
    Row1 = row;
}

void TFormulaValue::SetArea(uint16_t col1, uint16_t row1, uint16_t col2, uint16_t row2)
{
    Kind = fvArea;
    Col1 = col1;
    Row1 = row1;
    Col2 = col2;
    Row2 = row2;
}

void TFormulaValue::SetRef3D(uint16_t col, uint16_t row, uint16_t sheet)
{
    SetRef(col, row);
    // Must come after SetRef, which sets the kind to fvRef.
    Kind = fvRef3D;
    Sheet = sheet;
    LastSheet = sheet;
}

void TFormulaValue::SetArea3D(uint16_t col1, uint16_t row1, uint16_t col2, uint16_t row2, uint16_t sheet)
{
    SetArea(col1, row1, col2, row2);
    // As in SetRef3D, this overrides the kind SetArea has just set.
    Kind = fvArea3D;
    Sheet = sheet;
    // One sheet by default. FormulaValueCellCount multiplies by the sheets only when LastSheet
    // lies above Sheet.
    LastSheet = sheet;
}

void TFormulaValue::SetEmpty()
{
    Kind = fvEmpty;
}

double FormulaValueToFloat(const TFormulaValue& value)
{
    return value.Kind == fvFloat ? value.Float : 0.0;
}

std::u16string FormulaValueToString(const TFormulaValue& value)
{
    return value.Kind == fvString ? value.String : std::u16string();
}

bool CompareFormulaValues(const TFormulaValue& a, const TFormulaValue& b, double& difference)
{
    // Set before the first return, so the caller finds 0 after a false result and for two empty
    // values.
    difference = 0.0;
    // Different kinds leave here, so a reference against a float gives false, and only two values
    // of the same reference, array or union kind reach the throw.
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case fvFloat:
        difference = a.Float - b.Float;
        return true;
    case fvBoolean:
        difference = (a.Boolean ? 1.0 : 0.0) - (b.Boolean ? 1.0 : 0.0);
        return true;
    case fvString: {
        int cmp = ToUpper(a.String).compare(ToUpper(b.String));
        // compare promises only the sign of its result, which is reduced here to -1, 0 or 1.
        difference = cmp < 0 ? -1.0 : (cmp > 0 ? 1.0 : 0.0);
        return true;
    }
    case fvRef:
    case fvArea:
    case fvRef3D:
    case fvArea3D:
    case fvArray:
    case fvUnion:
        throw Exception("Illegal value in comparision");
    case fvEmpty:
        return true;
    case fvError:
        return false;
    }
    return false;
}

int64_t FormulaValueCellCount(const TFormulaValue& value)
{
    if (value.Kind != fvArea && value.Kind != fvArea3D) return 1;
    // Widened before the arithmetic, as the product can exceed 32 bits. Columns 1 to 3, rows 0 to
    // 9 and sheets 2 to 4 give 3 * 10 * 3 = 90.
    int64_t cols = int64_t(value.Col2) - value.Col1 + 1;
    int64_t rows = int64_t(value.Row2) - value.Row1 + 1;
    int64_t sheets = value.LastSheet > value.Sheet ? int64_t(value.LastSheet) - value.Sheet + 1 : 1;
    return cols * rows * sheets;
}

uint8_t ErrorCodeToNumber(uint8_t biffCode)
{
    for (size_t i = 1; i < kErrors.size(); ++i)
        if (kErrors[i].Code == biffCode) return uint8_t(i);
    return errNone;
}

uint8_t ErrorNumberToCode(uint8_t errorNumber)
{
    if (errorNumber == errNone || errorNumber >= kErrors.size()) return 0;
    return kErrors[errorNumber].Code;
}

std::u16string ErrorCodeToText(uint8_t biffCode)
{
    uint8_t number = ErrorCodeToNumber(biffCode);
    // Without this test an unknown code would get the text of row 0, the one for no error.
    return number == errNone ? kUnknownErrorText : kErrors[number].Text;
}

std::u16string ErrorNumberToText(uint8_t errorNumber)
{
    if (errorNumber >= kErrors.size()) return kUnknownErrorText;
    return kErrors[errorNumber].Text;
}

}  // namespace ov::xls
