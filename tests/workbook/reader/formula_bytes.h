// Helpers of the formula tests: token arrays and their constant data written inline.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ov::test {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A little-endian word.
inline Bytes W(uint16_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

inline Bytes D(double value)
{
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// Integer and number constants.
inline Bytes Int(uint16_t value)
{
    return Bytes {0x1E} + W(value);
}
inline Bytes Num(double value)
{
    return Bytes {0x1F} + D(value);
}

// BIFF8 string token of 8-bit characters.
inline Bytes Str8(const std::string& text)
{
    return Bytes {0x17, static_cast<uint8_t>(text.size()), 0} + Bytes(text.begin(), text.end());
}

// BIFF8 cell reference token (id 0x24 and its classes, 0x2C...): row, then the column field.
inline Bytes Ref8(uint8_t id, uint16_t row, uint16_t colField)
{
    return Bytes {id} + W(row) + W(colField);
}
inline Bytes Area8(uint8_t id, uint16_t row1, uint16_t row2, uint16_t col1, uint16_t col2)
{
    return Bytes {id} + W(row1) + W(row2) + W(col1) + W(col2);
}
// BIFF5 and earlier: the row field with the flags, then the column byte.
inline Bytes Ref5(uint8_t id, uint16_t rowField, uint8_t col)
{
    return Bytes {id} + W(rowField) + Bytes {col};
}

// BIFF8 function tokens.
inline Bytes Func8(uint16_t number)
{
    return Bytes {0x21} + W(number);
}
inline Bytes FuncVar8(uint8_t count, uint16_t number)
{
    return Bytes {0x22, count} + W(number);
}

// An array token and the BIFF8 constant data of cols x rows numbers.
inline Bytes ArrayToken()
{
    return Bytes {0x20, 0, 0, 0, 0, 0, 0, 0};
}
inline Bytes ArrayHead8(uint8_t cols, uint16_t rows)
{
    return Bytes {static_cast<uint8_t>(cols - 1)} + W(rows - 1);
}
inline Bytes NumElement(double value)
{
    return Bytes {0x01} + D(value);
}

}  // namespace ov::test
