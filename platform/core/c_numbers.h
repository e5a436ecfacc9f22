// Numbers as text in the C conventions, whatever locale the process runs in.
#pragma once

#include <string>

namespace ov {

// The toolkit puts the process in the user's locale on start, and the C library's conversions
// follow it (a decimal comma under the Polish one). Files, formula texts, CSS and every other text
// a program reads back use these instead: a point before the decimals and no grouping, always.

// As printf's "%.*f": value with decimals places after the point (0..127).
std::string CFixedText(double value, int decimals);

// As printf's "%.*g": value with precision significant digits (1..127).
std::string CGeneralText(double value, int precision);

// As printf's "%.*e": one digit, the point, precision digits (0..127), then the exponent.
std::string CScientificText(double value, int precision);

// As strtod in the C locale: leading blanks, a sign, decimal or hexadecimal digits with a point,
// an exponent, "inf" and "nan"; end (when given) points after what was read, or at text when
// nothing was.
double CTextToDouble(const char* text, char** end = nullptr);

}  // namespace ov
