// Colour texts that the engine writes: attribute texts and HTML/CSS output.
#include "engine/model/colour_output.h"

#include <cstdio>
#include <string_view>

#include "engine/model/colour_text.h"
#include "engine/model/engine_tables.h"
#include "platform/core/colour_names.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// In the order in which a colour is matched; the values come from the colour-name table.
constexpr std::string_view kHtmlColourNames[16] = {
    "aqua", "navy",   "black", "blue", "olive", "purple", "fuchsia", "red",
    "gray", "silver", "green", "teal", "lime",  "white",  "maroon",  "yellow",
};

}  // namespace

std::string ColorToText(uint32_t colour)
{
    if (auto name = ColourIdentName(colour)) return std::string(*name);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(colour));
    return buffer;
}

std::string ColorToHTML(uint32_t colour)
{
    if (colour == kUndefinedColor) return "transparent";
    for (std::string_view name : kHtmlColourNames)
        if (WebColourByName(name) == colour) return std::string(name);
    uint32_t rgb = ResolveSystemColour(colour).value_or(colour);
    std::string text = "#";
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t channel = (rgb >> shift) & 0xFF;
        text += kHexDigitsLower[channel >> 4];
        text += kHexDigitsLower[channel & 15];
    }
    return text;
}

}  // namespace ov
