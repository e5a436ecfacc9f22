// TColor: resolving special colours to plain ones and naming colours for logs.
#include "platform/gfx/color.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace ov {

namespace {

struct ColorName {
    TColor value;
    std::string_view name;
};

constexpr std::array<ColorName, 18> kStandardNames = {{
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},
    {clOlive, "clOlive"}, {clNavy, "clNavy"},     {clPurple, "clPurple"},
    {clTeal, "clTeal"},   {clGray, "clGray"},     {clSilver, "clSilver"},
    {clRed, "clRed"},     {clLime, "clLime"},     {clYellow, "clYellow"},
    {clBlue, "clBlue"},   {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clWhite, "clWhite"}, {clNone, "clNone"},     {clDefault, "clDefault"},
}};

struct SystemColor {
    std::string_view name;
    TColor rgb;  // in the default desktop scheme
};

// Indexed by the system colour number.
constexpr std::array<SystemColor, 25> kSystemColors = {{
    {"clScrollBar", RGB(0xC8, 0xC8, 0xC8)},       {"clBackground", RGB(0x00, 0x00, 0x00)},
    {"clActiveCaption", RGB(0x99, 0xB4, 0xD1)},   {"clInactiveCaption", RGB(0xBF, 0xCD, 0xDB)},
    {"clMenu", RGB(0xF0, 0xF0, 0xF0)},            {"clWindow", RGB(0xFF, 0xFF, 0xFF)},
    {"clWindowFrame", RGB(0x64, 0x64, 0x64)},     {"clMenuText", RGB(0x00, 0x00, 0x00)},
    {"clWindowText", RGB(0x00, 0x00, 0x00)},      {"clCaptionText", RGB(0x00, 0x00, 0x00)},
    {"clActiveBorder", RGB(0xB4, 0xB4, 0xB4)},    {"clInactiveBorder", RGB(0xF4, 0xF7, 0xFC)},
    {"clAppWorkSpace", RGB(0xAB, 0xAB, 0xAB)},    {"clHighlight", RGB(0x33, 0x99, 0xFF)},
    {"clHighlightText", RGB(0xFF, 0xFF, 0xFF)},   {"clBtnFace", RGB(0xF0, 0xF0, 0xF0)},
    {"clBtnShadow", RGB(0xA0, 0xA0, 0xA0)},       {"clGrayText", RGB(0x6D, 0x6D, 0x6D)},
    {"clBtnText", RGB(0x00, 0x00, 0x00)},         {"clInactiveCaptionText", RGB(0x00, 0x00, 0x00)},
    {"clBtnHighlight", RGB(0xFF, 0xFF, 0xFF)},    {"cl3DDkShadow", RGB(0x69, 0x69, 0x69)},
    {"cl3DLight", RGB(0xE3, 0xE3, 0xE3)},         {"clInfoText", RGB(0x00, 0x00, 0x00)},
    {"clInfoBk", RGB(0xFF, 0xFF, 0xE1)},
}};

}  // namespace

TColor ColorToRGB(TColor c) {
    if (IsSystemColor(c)) {
        uint32_t index = SystemColorIndex(c);
        return index < kSystemColors.size() ? kSystemColors[index].rgb : clBlack;
    }
    if (c == clNone || c == clDefault) return clWhite;
    return c & 0xFFFFFFu;
}

std::string ColorToString(TColor c) {
    for (const auto& n : kStandardNames) {
        if (n.value == c) return std::string(n.name);
    }
    if ((c & 0xFF000000u) == clSystemColor && SystemColorIndex(c) < kSystemColors.size()) {
        return std::string(kSystemColors[SystemColorIndex(c)].name);
    }
    char buffer[16];
    if ((c & 0xFF000000u) == 0) {
        std::snprintf(buffer, sizeof buffer, "$%06X", unsigned(c));
    } else {
        std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(c));
    }
    return buffer;
}

}  // namespace ov
