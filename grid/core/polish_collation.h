// Polish alphabetical order of texts.
#pragma once

#include <string_view>

namespace ov::grid {

// Compares as a Polish dictionary orders words, through ICU's collator for Polish: letters by
// the Polish alphabet (a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż),
// letters of other languages beside their base letter (é by e), accents and case only when
// nothing else differs, lower case first; punctuation, then digits, before letters. Answers
// <0, 0 or >0.
int ComparePolish(std::u16string_view a, std::u16string_view b);
// True when the texts differ at most in case (Unicode case folding).
bool SamePolishIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace ov::grid
