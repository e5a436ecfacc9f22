// Polish alphabetical order of texts.
#pragma once

#include <string_view>

namespace ov::grid {

// Compares as a Polish dictionary orders words: letters by the Polish alphabet (a ą b c ć d e
// ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż), case ignored at first and then
// lower case first; digits before letters. Answers <0, 0 or >0.
int ComparePolish(std::u16string_view a, std::u16string_view b);
// True when the texts differ at most in case.
bool SamePolishIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace ov::grid
