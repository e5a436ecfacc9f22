// The paint modes and the state a page paint keeps while its lines are painted: the canvas,
// the line being painted, the run buffer and the decoration lines still to be drawn.
#pragma once

#include <cstdint>
#include <string>

#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/layout/virt_page.h"
#include "platform/gfx/color.h"

namespace ov {

class TCanvas;
class TParagraph;

// Members of the paint modes, by bit number.
enum TWPPaintMode : uint8_t {
    wppPaintHGrid = 0,
    wppPaintVGrid,
    wppNoImages,
    wppNoTextAtAll,
    wppNoParShading,
    wppNoParLines,
    wppUsePrintPageNumberFromEnviroment,
    wppWhiteIsTransparent,
    wppGrayHeaderFooter,
    wppNoHeaderFooter,
    wppNoWatermarks,
    wppShowSelection,
    wppShowGridlines,
    wppShowTableRowIndicator,
    wppShowHotStyles,
    wppTextAsBlocks,
    wppShowMargins,
    wppPrintPageFrame,
    wppShowSpecialTextAreas,
    wppNoPageBackground,
    wppNoPageScaling,
    wppShowFocusOptional,
    wppShowSymbolsOptional,
    wppOutputToPrinter,
    wppInPaintDesktop,
    wppInPaintForPDF,
    wppInUseSaveDC,
    wppPaintAllParBackground,
};
using TWPPaintModes = uint32_t;
constexpr TWPPaintModes PaintMode(TWPPaintMode m)
{
    return TWPPaintModes(1) << m;
}
constexpr bool HasPaintMode(TWPPaintModes modes, TWPPaintMode m)
{
    return (modes >> m) & 1u;
}

// Kinds of the pending spell mark and their colours.
inline constexpr TColor wpSpellMarkColor1 = 0x0000FF;
inline constexpr TColor wpSpellMarkColor2 = 0x008000;

struct TWPPagePaintState {
    static constexpr int32_t kRunSize = 200;

    TCanvas* Canvas = nullptr;
    TWPPaintModes PaintModes = 0;
    TWPVirtPage* Page = nullptr;
    // The body page being painted: fields in its placed headers and footers show its number.
    TWPVirtPage* NumberPage = nullptr;
    TWPVirtPageLine Line;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t ClipTop = -1, ClipHeight = -1;
    bool BandMode = false;
    // The destination the page painter was given (its X and width) and whether the desk hides
    // the side margins: report band frames measure from them.
    int32_t DestX = 0, DestWidth = 0;
    bool HideSideMargins = false;

    TParagraph* Par = nullptr;
    int32_t LineStartPos = 0, LineEndPos = -1;
    TWPVirtPageLine ShadeBox;
    TColor ShadingColor = clWhite;
    bool ParagraphSelected = false;
    int32_t NumberWidth = 0;

    int32_t BaselineY = 0;
    int32_t CurrentX = 0;
    // The distance to the next character when a field painted narrower than laid out closes
    // the line up; -1: the laid-out one.
    int32_t NextDistance = -1;
    int32_t RunStartX = 0;
    int32_t LineRightX = 0;
    int32_t RunCount = 0;
    char16_t RunText[kRunSize] = {};
    char16_t RunGlyphs[kRunSize] = {};
    int32_t RunAdvances[kRunSize] = {};
    TWPCharPaintInfo CharInfo;
    int64_t LastAttrWord = -1;  // the remembered masked attribute word; -1: none
    bool ShowSpellMarks = false;

    int32_t SelStart = 0, SelEnd = 0;
    // The part of the paragraph painted in hover colours (HotNone: none).
    int32_t HotFrom = 0, HotTo = 0;
    bool HotNone = true;
    bool NoSelection = true;
    bool GrayText = false;
    bool InPlacement = false;
    // The displayed page being painted on the desk (-1: none), where sizing handles are recorded.
    int32_t DisplayIndex = -1;
    int32_t OnePixel = 1;
    bool SelectionPainted = false;

    int32_t UnderlineMode = 0;  // pending underline (0: none)
    uint32_t UnderlineColor = 0;
    int32_t UnderlineX1 = 0, UnderlineX2 = 0;
    int32_t StrikeMode = 0;  // pending strike-out (0: none)
    int32_t StrikeY = 0, StrikeX1 = 0, StrikeX2 = 0;
    int32_t SpellKind = 0;  // pending spell mark (0: none)
    int32_t SpellX1 = 0, SpellX2 = 0;
    int32_t DecorationY = 0;
    int32_t MaxFontHeight = 0;

    // The letter-spacing state remembered for the page (PDF stretch marks).
    bool LetterSpacing = false;
    // Exceptions swallowed while lines of the page were painted; a sound paint leaves it 0.
    int32_t LineExceptions = 0;
};

}  // namespace ov
