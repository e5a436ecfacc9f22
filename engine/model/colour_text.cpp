// Colour texts: parsing colour words and hex forms, and shading a colour towards white.
#include "engine/model/colour_text.h"

#include "platform/core/unicode.h"

#include "engine/model/engine_tables.h"
#include "platform/core/colour_names.h"

namespace ov {

namespace {

uint32_t Channel(std::string_view pair)
{
    return HexPairToByte(pair[0], pair[1]);
}

}  // namespace

uint32_t ColorFromText(std::string_view text)
{
    if (text.empty() || SameAscii(text, "transparent")) return kUndefinedColor;
    if (text.size() > 2 && (text[0] == 'c' || text[0] == 'C') && (text[1] == 'l' || text[1] == 'L')) {
        // An identifier such as clRed; a word that is none is no colour rather than an error.
        return ColourIdentToValue(text).value_or(kUndefinedColor);
    }
    if (auto web = WebColourByName(text)) return *web;
    if (text.size() == 7 && text[0] == '#') {
        for (size_t i = 1; i < 7; ++i)
            if (HexDigitValue(text[i]) < 0) return kUndefinedColor;
        return Channel(text.substr(1, 2)) | (Channel(text.substr(3, 2)) << 8) | (Channel(text.substr(5, 2)) << 16);
    }
    if (text.size() == 9 && (text[0] == '#' || text[0] == '$')) {
        // The dollar form of a colour value: 00BBGGRR; the first pair is ignored.
        return Channel(text.substr(7, 2)) | (Channel(text.substr(5, 2)) << 8) | (Channel(text.substr(3, 2)) << 16);
    }
    return kUndefinedColor;
}

uint32_t ShadeColor(uint32_t rgb, int32_t percent)
{
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    if (rgb == 0xFFFFFF) return rgb;
    auto resolved = ResolveSystemColour(rgb);
    if (!resolved || (*resolved & 0xFF000000u) != 0) return rgb;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t c = int32_t((*resolved >> shift) & 0xFF);
        int32_t v = 255 - MulDiv(percent, 255 - c, 100);
        out |= uint32_t(v & 0xFF) << shift;
    }
    return out;
}

}  // namespace ov
