// TXLSPalette, the 65-entry colour table of a workbook, and the colour-index helpers.
#include "workbook/reader/xls_palette.h"

#include "platform/core/exception.h"

#include <cstdlib>

namespace ov::xls {

namespace {

// The default colours of entries 8..63, written as 0xRRGGBB for reading.
constexpr std::array<uint32_t, 56> kDefaultRgb = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Swaps the red and blue bytes and leaves green in place: 0xFF9900 becomes 0x0099FF.
constexpr TColorRef RgbToColorRef(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace

TXLSPalette::TXLSPalette()
{
    Reset();
}

void TXLSPalette::Reset()
{
    // Entries 0 to 7 stay black; 64 becomes white below.
    colors_.fill(0);
    for (size_t i = 0; i < kDefaultRgb.size(); ++i) colors_[8 + i] = RgbToColorRef(kDefaultRgb[i]);
    colors_[64] = 0xFFFFFF;
}

TColorRef TXLSPalette::GetPalette(int32_t index) const
{
    if (index < 0 || index >= kPaletteSize) throw Exception("Palette index out of range");
    return colors_[size_t(index)];
}

void TXLSPalette::SetPalette(int32_t index, TColorRef color)
{
    // Other indices are ignored without an error, unlike in GetPalette, so the entries outside 8
    // to 63 keep what Reset gave them.
    if (index >= 8 && index <= 63) colors_[size_t(index)] = color;
}

int32_t ClampColorIndex(int32_t index)
{
    // Limits only the upper end: 100 becomes 64, while a negative index passes through.
    // PaletteColor therefore raises negatives to 0 first, or GetPalette would throw.
    return index < kPaletteSize ? index : kPaletteSize - 1;
}

TColorRef PaletteColor(const TXLSPalette& palette, int32_t index)
{
    if (index < 0) index = 0;
    return palette.GetPalette(ClampColorIndex(index));
}

int32_t NearestPaletteIndex(const TXLSPalette& palette, TColorRef color)
{
    int32_t best = 8;
    // Above the largest possible distance, 3 * 255 = 765, so entry 8 always replaces it.
    int32_t bestDistance = 16777215;
    for (int32_t i = 8; i <= 63; ++i) {
        TColorRef c = palette.GetPalette(i);
        int32_t distance = 0;
        // The distance is the sum of the three channel differences: 0x102030 against black gives
        // 16 + 32 + 48 = 96.
        for (int shift = 0; shift <= 16; shift += 8)
            distance += std::abs(int32_t((c >> shift) & 0xFF) - int32_t((color >> shift) & 0xFF));
        // Strictly less, so the lowest index wins a tie: pure blue gives 12 in the default
        // palette, not its duplicate at 39.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace ov::xls
