// ov_formulas_dat: writes the formula picker's function list, "Formulas.dat", from the grid's
// function table, so that the picker offers exactly the functions the grid calculates. Run when
// the program folder is made, or whenever the table changes.
//
//   ov_formulas_dat <output file> [list separator]      (";" by default, as Polish settings have)
#include <cstdio>
#include <fstream>
#include <string>

#include "grid/core/functions/function_table.h"
#include "platform/core/unicode.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]).size() != 1)) {
        std::fprintf(stderr, "usage: ov_formulas_dat <output file> [list separator character]\n");
        return 2;
    }
    const char16_t separator = argc == 3 ? char16_t(argv[2][0]) : u';';
    const std::string text = ov::Utf16ToUtf8(ov::grid::functions::FormulasDat(separator));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "ov_formulas_dat: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu functions written to %s\n", ov::grid::functions::FunctionTable().size(), argv[1]);
    return 0;
}
