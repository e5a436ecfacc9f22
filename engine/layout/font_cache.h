// The font key that identifies a measured font, and TWPFontCacheObject, the metrics of one
// key kept in the document's font cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/model/cache_list.h"
#include "engine/model/symbol_font_text.h"

namespace ov {

struct TWPFontKey {
    int32_t Resolution = 0;
    int32_t FontIndex = -1;  // -1: the character has no font of its own
    int32_t Charset = 1;
    int32_t Size = 1100;  // points x 100
    uint8_t Bold = 0;
    uint8_t Italic = 0;
    uint8_t Script = 0;  // super- or subscript: drawn at two thirds of the size
    uint8_t Hidden = 0;
    uint8_t CaseMode = 0;  // 1 upper case, 2 small capitals, 3 lower case
    // A symbol face (TSymbolFace) that this machine does not have: any other face would draw its
    // codes as letters or as nothing, so they are measured and drawn as the characters they are,
    // in the document's face. 0: the font's own codes in the font itself.
    uint8_t SymbolFace = 0;
};

// Small capitals draw lower-case letters as capitals at four fifths of the size (a font
// height, or an advance measured at the full size).
constexpr int32_t SmallCapsHeight(int32_t full)
{
    return full * 4 / 5;
}

// The character a code is measured and drawn as: under a missing symbol face (SymbolFace), the
// character the face's glyph is; the code itself otherwise. The document keeps the code.
inline char16_t DrawnChar(uint8_t symbolFace, char16_t code)
{
    return symbolFace == 0 ? code : SymbolCharToUnicode(TSymbolFace(symbolFace), code);
}

class TWPFontCacheObject : public TWPCacheObject {
public:
    // Hidden and the case mode do not change the metrics and are not compared.
    bool SameKey(const TWPCacheObject& other) const override;
    size_t KeyHash() const override;

    TWPFontKey Key;
    int32_t Height = 0;
    int32_t Ascent = 0;
    // Advances of the 8-bit characters (Windows-1252 codes); 0: measure the character alone.
    int32_t Widths[256] = {};
};

}  // namespace ov
