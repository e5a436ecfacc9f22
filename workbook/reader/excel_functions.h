// TExcelFunctions: the table of built-in worksheet functions by the numbers formula tokens carry.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ov::xls {

// Operand classes of function arguments as tokens encode them.
constexpr uint8_t fcNone = 0x00;  // the class of the argument before
constexpr uint8_t fcRef = 0x20;
constexpr uint8_t fcValue = 0x40;
constexpr uint8_t fcArray = 0x60;

// A MaxArgs of this value marks a variable count (up to this many arguments).
constexpr uint8_t kVariableArgs = 99;
// MinArgs = MaxArgs = this value: a macro-sheet command or unused number formulas may not use.
constexpr uint8_t kForbiddenArgs = 255;

struct TExcelFunction {
    uint8_t MinArgs;
    uint8_t MaxArgs;
    // Upper case as written in formulas; unused numbers carry their number in decimal
    // ("255"), the only names that start with a digit.
    std::u16string_view Name;
    // Classes of arguments 1..6; later arguments take the class of the last one given.
    std::array<uint8_t, 6> ArgClasses;
    // A worksheet function that files carry and that decodes and calculates, but that the
    // formula encoder refuses to write (single-byte text variants, undocumented helpers).
    bool EncoderRefuses;

    bool Forbidden() const { return MinArgs == kForbiddenArgs && MaxArgs == kForbiddenArgs; }
};

// Numbers 0..380.
constexpr int32_t kExcelFunctionCount = 381;
// The number of the add-in call, whose own name travels as its first argument.
constexpr int32_t kAddInFunction = 255;

// Entry n for 0 <= n < kExcelFunctionCount; callers check the bound.
const TExcelFunction& ExcelFunction(int32_t number);
// The number of the first entry whose name equals name exactly (case-sensitive), else -1.
int32_t FindExcelFunction(std::u16string_view name);

}  // namespace ov::xls
