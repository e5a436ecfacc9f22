// The Polish texts of the formula picker's list: for each function of the grid's function table
// its meaning, description, syntax and an example, from which the list "Formulas.dat" is made.
#pragma once

#include <string>
#include <vector>

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

struct TFormulaText {
    std::u16string Name;
    std::u16string Meaning;
    std::u16string Description;
    std::u16string Syntax;  // with the Polish list separator "; "
    std::u16string Example;  // a formula with "=", in the Polish locale's separators
};

// Every text, in the function table's order.
std::vector<TFormulaText> FormulaTexts();


// The small list the examples of the database and reference functions work on: A1:C5 a list
// with the headers "Imię", "Wiek" and "Kwota", E1:E2 the criterion Wiek = 30, G1:G2 the
// criterion Imię = "Ewa".
void FillExampleSheet(grid::TGridBook& book);

// The contents of "Formulas.dat", UTF-8 with CR LF line ends: one line per function of the table
// that a typed formula can hold, in the table's order: name, meaning, description, example (with
// its result as the grid computes it over the example sheet, except for the functions whose
// result changes by itself) and syntax. Raises ov::Exception when a function of the table has no
// text, a text names no function of the table, or an example does not compute.
std::string MakeFormulasDat();

}  // namespace ov::rubrikant
