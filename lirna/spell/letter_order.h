// The order of the dictionary's records, shared by the builder and the lookup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov::lirna {

// The dictionary files hold their text in this code page.
constexpr uint32_t kDictionaryCodePage = 1250;

// A character's place in the dictionary order. Letter case is folded: "A" and "a" have one
// weight. Bytes below "A" (controls, blanks, punctuation, digits) come first in their code order,
// then the Polish alphabet a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż,
// then the other letters and signs of code page 1250 in the code order of their lower-case form.
// Two characters have one weight exactly when they are the same letter in either case.
using TLetterWeight = uint16_t;
// The weight of a character code page 1250 cannot hold: after every other, and never equal to a
// weight of the dictionary, so a word holding one is never found.
constexpr TLetterWeight kForeignWeight = 256;
// A text as a sequence of weights.
using TWeightText = std::basic_string<TLetterWeight>;

// The weight of a byte of code page 1250.
TLetterWeight ByteWeight(uint8_t byte);
// The weights of the 256 bytes, for loops that look up many.
const TLetterWeight* ByteWeights();
// The weight of a character; kForeignWeight when code page 1250 has no byte for it.
TLetterWeight CharWeight(char16_t c);
// The byte of code page 1250 for a character, or -1 when it has none (no best fit).
int32_t CharToDictionaryByte(char16_t c);
// The character of a byte of code page 1250.
char16_t DictionaryByteToChar(uint8_t byte);

TWeightText WeightsOfBytes(std::string_view bytes);
TWeightText WeightsOfText(std::u16string_view text);

// Bytes of code page 1250 in the dictionary order: negative, 0 or positive. Shorter first when
// one is the start of the other.
int CompareDictionaryBytes(std::string_view a, std::string_view b);
// Texts in the dictionary order, ties (the same letters in other cases) by their code units.
bool DictionaryTextLess(std::u16string_view a, std::u16string_view b);

}  // namespace ov::lirna
