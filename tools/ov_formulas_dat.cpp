// ov_formulas_dat: writes the formula picker's function list, "Formulas.dat", from the grid's
// function table and Rubrikant's Polish texts, so that the picker offers exactly the functions
// the grid calculates, each example with the result the grid gives. Run whenever the table or
// the texts change; a test of Rubrikant fails while data/Formulas.dat differs from its output.
//
//   ov_formulas_dat <output file>
#include <cstdio>
#include <exception>
#include <algorithm>
#include <fstream>
#include <string>

#include "rubrikant/formula_texts.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ov_formulas_dat <output file>\n");
        return 2;
    }
    std::string text;
    try {
        text = ov::rubrikant::MakeFormulasDat();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov_formulas_dat: %s\n", e.what());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "ov_formulas_dat: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu functions written to %s\n", size_t(std::count(text.begin(), text.end(), '\n')), argv[1]);
    return 0;
}
