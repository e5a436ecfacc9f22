// The Unicode characters that the codes of the symbol fonts (Symbol, Wingdings) draw.
#pragma once

#include <string>
#include <string_view>

namespace ov {

// The symbol fonts whose codes are known here. Their codes come as the byte (0x20..0xFF) or as
// that byte in the private-use block (U+F020..U+F0FF), where RTF and other programs put them.
enum class TSymbolFace { None, Symbol, Wingdings };

// The face a font name names ("Symbol"; any "Wingdings", any case), or None.
TSymbolFace SymbolFaceOf(std::string_view fontName);

// The character a code of the face draws; the code itself when the face is None, when the code
// is none of the face's, or when the face's glyph has no Unicode character.
char16_t SymbolCharToUnicode(TSymbolFace face, char16_t code);

// The text with every code of the face replaced by its character.
std::u16string SymbolTextToUnicode(TSymbolFace face, std::u16string_view text);

}  // namespace ov
