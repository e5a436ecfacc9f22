// The binary property form in which embedded objects keep their published properties inside
// the object stream, with its writer and its bounded reader.
//
// The form is a list of properties ended by a zero byte. Each property is its name as a
// length byte (1..255) and that many ASCII bytes, followed by a value: a type byte and its
// data, integers little-endian:
//   0 null, 8 False, 9 True, 13 nil: no data
//   2 int8, 3 int16, 4 int32, 19 int64: the signed integer
//   5 extended (10 bytes), 15 single (4), 16 currency (8), 17 date (8): a number, kept as bytes
//   6 string: a length byte and that many bytes; 12 long string: a 4-byte length and bytes.
//     These carry 8-bit text in the Windows code page of central Europe (1250)
//   18 wide string: a 4-byte count of UTF-16 units and the units
//   20 UTF-8 string: a 4-byte length and the UTF-8 bytes
//   7 identifier (an enumeration value): as string 6
//   10 binary: a 4-byte length and the bytes
//   11 set: identifiers as length byte and bytes, up to an empty one
//   1 list: values up to a null value (type 0)
//   14 collection: items up to a zero byte; an item may start with an integer value (its
//     index) and is a property list ended by a zero byte
// The writer leaves out properties at their defaults, writes integers in the smallest form
// and text as string 6 when it is ASCII of at most 255 bytes, else as UTF-8 string 20. The
// reader skips properties it does not know and values of an unexpected type; lists and
// collections are skipped with a depth count, not by recursion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

enum TWPValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// Appends properties to a byte string.
class TWPPropertyWriter {
public:
    explicit TWPPropertyWriter(std::string& out) : out_(out) { }
    void WriteString(std::string_view name, std::string_view utf8);
    void WriteInteger(std::string_view name, int32_t value);
    void WriteBoolean(std::string_view name, bool value);
    void WriteIdent(std::string_view name, std::string_view ident);
    // The zero byte that ends the list.
    void WriteListEnd();

private:
    void WriteName(std::string_view name);
    std::string& out_;
};

// One value as read; text is UTF-8.
struct TWPPropertyValue {
    TWPValueType Type = vaNull;
    int64_t Integer = 0;
    std::string Text;
    bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
    bool IsText() const { return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String; }
};

// Reads properties from bytes. Every length is checked against the bytes present; running
// out of bytes or a type byte outside the form raises EReadError.
class TWPPropertyReader {
public:
    explicit TWPPropertyReader(std::string_view data, size_t position = 0) : data_(data), pos_(position) { }
    // The next property's name; False at the zero byte that ends the list (consumed).
    bool NextProperty(std::string& name);
    // The value of the property just named. Lists, sets, collections and binary data are
    // skipped and answer their type only.
    TWPPropertyValue ReadValue();
    size_t Position() const { return pos_; }

private:
    uint8_t Byte();
    uint32_t DWord();
    std::string_view Take(size_t count);
    void SkipValue(uint8_t type);
    std::string_view data_;
    size_t pos_;
};

}  // namespace ov
