// Best-fit replacements: the plain character Windows writes for one a code page lacks.
#pragma once

namespace ov {

// The ASCII character that stands in for c in a code page that lacks c ("ą" gives "a",
// a typographic quote gives '"'), or '\0' when there is none.
char BestFitAscii(char16_t c);

}  // namespace ov
