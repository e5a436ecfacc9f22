// TColor: resolving special colours to plain ones and naming colours for logs.
#include "platform/gfx/color.h"

#include "platform/core/colour_names.h"

#include <cstdio>
#include <string_view>

namespace ov {

TColor ColorToRGB(TColor c)
{
    if (IsSystemColor(c)) return ResolveSystemColour(c).value_or(clBlack);
    if (c == clNone || c == clDefault) return clWhite;
    return c & 0xFFFFFFu;
}

std::string ColorToString(TColor c)
{
    if (auto name = ColourIdentName(c)) return std::string(*name);
    char buffer[16];
    if ((c & 0xFF000000u) == 0) {
        std::snprintf(buffer, sizeof buffer, "$%06X", unsigned(c));
    } else {
        std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(c));
    }
    return buffer;
}

}  // namespace ov
