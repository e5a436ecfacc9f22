// The formula picker's function list, "Formulas.dat" in the program folder: UTF-8, one function
// a line, fields split at tabs (no quoting, no trimming): name, meaning, description, example,
// syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov::rubrikant {

inline constexpr const char* kFormulasFile = "Formulas.dat";

struct TFormulaLine {
    std::u16string Name;
    std::u16string Meaning;
    std::u16string Description;
    std::u16string Example;
    std::u16string Syntax;
};

// The lines of the file's bytes: a line with fewer than two fields is skipped, missing fields
// stay empty, fields past the fifth are ignored. Line ends are LF or CR LF; invalid UTF-8 reads
// as replacement characters. Never fails.
std::vector<TFormulaLine> ReadFormulasDat(std::string_view bytes);
// The lines of the file; none when it cannot be read.
std::vector<TFormulaLine> LoadFormulasDat(const std::string& path);

}  // namespace ov::rubrikant
