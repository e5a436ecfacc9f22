// The worksheet function library of the grid: one table of every function a worksheet formula
// can call, by its name in formulas, with its argument counts and its implementation, and the
// handler that lets the formula engine's calculator compute them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "grid/core/functions/function_args.h"

namespace ov::grid::functions {

enum class EFunctionFamily : uint8_t { Math, Text, Logical, Lookup, DateTime, Statistics, Financial, Database };

using TFunctionImpl = TFormulaValue (*)(TArgs&);

struct TFunctionEntry {
    std::u16string_view Name;  // as formulas write it
    uint8_t MinArgs;
    uint8_t MaxArgs;  // 30: any number, as a worksheet allows
    EFunctionFamily Family;
    // Null for the functions the formula engine's calculator computes itself.
    TFunctionImpl Impl;
};

// Every function, in alphabetical order.
std::span<const TFunctionEntry> FunctionTable();
// The entry of a name (letter case ignored): of the table, or of the few add-in functions files
// call by name (EDATE, EOMONTH), also after the prefix "_xlfn." files give the names of newer
// functions; null for any other name.
const TFunctionEntry* FindFunction(std::u16string_view name);
// The family's name as the notes and the picker's groups give it ("Math and trigonometry").
std::u16string_view FamilyName(EFunctionFamily family);

// The formula picker's function list ("Formulas.dat"): one line per function of the table, fields
// separated by tabs: the name, its family as the meaning, an empty description and example, and
// the syntax with the settings' list separator ("ROUND(x; y)"). Lines end in CR LF.
std::u16string FormulasDat(char16_t listSeparator);

// Makes the table the workbook's OnFunction handler: a name FindFunction knows is computed, any
// other name gives #NAME?. The caches the handler keeps are returned: clear them whenever cells
// of the workbook change.
std::shared_ptr<TFunctionCaches> InstallFunctions(xls::TXLSWorkbook& book);

}  // namespace ov::grid::functions
