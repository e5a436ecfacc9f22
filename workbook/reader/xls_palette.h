// TXLSPalette, the 65-entry colour table of a workbook, and the colour-index helpers.
#pragma once

#include <array>
#include <cstdint>

namespace ov::xls {

// Colours are Windows COLORREF values: red in the low byte, then green, then blue.
using TColorRef = uint32_t;

inline constexpr int32_t kPaletteSize = 65;

// Entries 0-7 are 0, 8-63 the default BIFF8 palette, 64 white (0xFFFFFF). PALETTE records
// replace entries from 8 on.
class TXLSPalette {
public:
    TXLSPalette();

    // Back to the default colours.
    void Reset();
    // Index 0..64; any other: Exception "Palette index out of range".
    TColorRef GetPalette(int32_t index) const;
    // Index 8..63 only (the part a PALETTE record may change); others are ignored.
    void SetPalette(int32_t index, TColorRef color);

private:
    std::array<TColorRef, kPaletteSize> colors_ {};
};

// The index when below 65, else 64.
int32_t ClampColorIndex(int32_t index);
// The palette's colour at index; an index outside 0..64 (BIFF masks colour indexes with 127,
// so 65..127 occur) reads as entry 64 like ClampColorIndex, a negative one as entry 0.
TColorRef PaletteColor(const TXLSPalette& palette, int32_t index);
// Among entries 8..63 the first with the smallest sum of absolute red, green and blue
// differences to color; 8 when none is closer than 16777215.
int32_t NearestPaletteIndex(const TXLSPalette& palette, TColorRef color);

}  // namespace ov::xls
