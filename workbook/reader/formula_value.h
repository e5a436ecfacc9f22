// TFormulaValue, the value the formula engine passes around, and the BIFF error codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

// The kinds of a formula value, numbered as the formula engine stores them.
enum TFormulaValueKind : uint8_t {
    fvFloat = 0,
    fvBoolean = 1,
    fvError = 2,
    fvString = 3,
    fvRef = 4,
    fvArea = 5,
    fvRef3D = 6,
    fvArea3D = 7,
    fvEmpty = 8,
    fvArray = 9,
    fvUnion = 10,
};

// Error numbers 1..7 in the order of their BIFF codes; 0 means "no error".
enum TFormulaErrorNumber : uint8_t {
    errNone = 0,
    errNull = 1,
    errDiv0 = 2,
    errValue = 3,
    errRef = 4,
    errName = 5,
    errNum = 6,
    errNA = 7,
};

// One value of the formula engine. Only the fields of the current kind are meaningful:
// fvFloat uses Float; fvBoolean Boolean; fvError Error; fvString String; the references
// use the coordinates (Col1/Row1 for cells, Col2/Row2 as the last corner of areas, Sheet
// for the 3-D kinds, LastSheet the last of a range of sheets, equal to Sheet for one sheet);
// fvArray, an array constant, Items row by row with Col2 + 1 columns and Row2 + 1 rows;
// fvUnion, a list of references ((A1:A2,C3)), Items its references and areas.
// A default value is the float 0.
struct TFormulaValue {
    std::u16string String;
    TFormulaValueKind Kind = fvFloat;
    bool Boolean = false;
    uint8_t Error = errNone;
    uint16_t Col1 = 0;
    uint16_t Row1 = 0;
    uint16_t Col2 = 0;
    uint16_t Row2 = 0;
    uint16_t Sheet = 0;
    uint16_t LastSheet = 0;
    double Float = 0.0;
    // Shared: an array travels through the value stack and function arguments by copy.
    std::shared_ptr<const std::vector<TFormulaValue>> Items;

    void SetFloat(double value);
    void SetBoolean(bool value);
    void SetError(uint8_t errorNumber);
    void SetString(std::u16string value);
    void SetRef(uint16_t col, uint16_t row);
    void SetArea(uint16_t col1, uint16_t row1, uint16_t col2, uint16_t row2);
    void SetRef3D(uint16_t col, uint16_t row, uint16_t sheet);
    void SetArea3D(uint16_t col1, uint16_t row1, uint16_t col2, uint16_t row2, uint16_t sheet);
    void SetEmpty();
    // items.size() must be cols * rows, both at least 1.
    void SetArray(std::vector<TFormulaValue> items, uint16_t cols, uint16_t rows);
    void SetUnion(std::vector<TFormulaValue> parts);
    // The first element of an array, the value itself for other kinds: what a single value
    // taken from an array constant is.
    const TFormulaValue& Single() const { return Kind == fvArray && Items && !Items->empty() ? Items->front() : *this; }
};

using TFormulaValueArray = std::vector<TFormulaValue>;

// The float of a float value, else 0.
double FormulaValueToFloat(const TFormulaValue& value);
// The text of a string value, else empty.
std::u16string FormulaValueToString(const TFormulaValue& value);
// True only when both values have the same kind and neither is an error; difference is
// then a - b (floats, Booleans as 1/0) or the sign of the ordinal comparison of both
// texts in upper case. References cannot be compared: Exception "Illegal value in comparision".
bool CompareFormulaValues(const TFormulaValue& a, const TFormulaValue& b, double& difference);
// The number of cells an area covers; 1 for every other kind.
int64_t FormulaValueCellCount(const TFormulaValue& value);

// BIFF error code (0x00, 0x07, ... 0x2A) to error number; 0 for any other code.
uint8_t ErrorCodeToNumber(uint8_t biffCode);
// Error number to BIFF code; 0 (the #NULL! code) for an unknown number.
uint8_t ErrorNumberToCode(uint8_t errorNumber);
// BIFF error code to its text ("#N/A"); "#???" for any other code.
std::u16string ErrorCodeToText(uint8_t biffCode);
// Error number to its text; number 0 gives "[int] No error value", unknown numbers "#???".
std::u16string ErrorNumberToText(uint8_t errorNumber);

// The picture-file dialog filter and the picture extensions, in the order the picture store
// tries them.
inline constexpr std::string_view kPictureFileFilter =
    "Picture files|*.wmf;*.emf;*.pic;*.jpg;*.jpeg;*.png;*.bmp|All files (*.*)|*.*";
inline constexpr std::string_view kPictureExtensions[] = {"wmf", "emf", "pic", "jpg", "jpeg", "png", "bmp"};

}  // namespace ov::xls
