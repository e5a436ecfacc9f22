// TColor: 32-bit colours with red in the low byte, the standard colour names, system colours.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// A colour: 0x00BBGGRR for a plain colour (red in the low byte, then green, then blue).
// The high byte marks special values that a backend resolves when it draws:
//   0xFF0000nn  system colour number nn (clBtnFace is 0xFF00000F); 0x800000nn is accepted too;
//   clNone      (0x1FFFFFFF) no colour: nothing is drawn in it;
//   clDefault   (0x20000000) the backend's default for the use at hand.
using TColor = uint32_t;

constexpr TColor RGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}
constexpr uint8_t GetRValue(TColor c)
{
    return uint8_t(c & 0xFF);
}
constexpr uint8_t GetGValue(TColor c)
{
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColor c)
{
    return uint8_t((c >> 16) & 0xFF);
}

// The sixteen standard colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: 0xFF000000 plus the system's colour number.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// True for a system colour (either marking of the high byte).
constexpr bool IsSystemColor(TColor c)
{
    return (c & 0xFF000000u) == 0xFF000000u || (c & 0xFF000000u) == 0x80000000u;
}

// The system colour number of a system colour (the low byte).
constexpr uint32_t SystemColorIndex(TColor c)
{
    return c & 0xFFu;
}

// A plain 0x00BBGGRR colour: system colours resolve to the classic default desktop scheme
// (an unknown number gives black), clNone and clDefault give white; plain colours lose any
// stray high bits. Backends that know the desktop's real scheme resolve system colours
// themselves before they fall back on this.
TColor ColorToRGB(TColor c);

// "clRed", "clBtnFace", ... for named colours, else "$BBGGRR" (8 hex digits for special values).
std::string ColorToString(TColor c);

}  // namespace ov
