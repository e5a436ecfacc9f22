#include "engine/layout/line_painter.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/layout/drawing_helpers.h"
#include "engine/layout/font_cache.h"
#include "engine/layout/object_painter.h"
#include "engine/model/char_attr_stack.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/gdi_comments.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/symbol_font_text.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/installed_fonts.h"

namespace ov {

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F (a byte the page leaves undefined keeps
// its value).
char16_t MapAnsi(char16_t c)
{
    static const auto table = [] {
        std::array<char16_t, 32> t {};
        for (int i = 0; i < 32; ++i) {
            const std::u16string u = CodePageToUtf16(std::string(1, char(0x80 + i)), 1252);
            t[size_t(i)] = u.size() == 1 ? u[0] : char16_t(0x80 + i);
        }
        return t;
    }();
    return c >= 0x80 && c <= 0x9F ? table[size_t(c - 0x80)] : c;
}

char16_t LowerCaseChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
    // Latin Extended-A pairs (Polish letters among them): upper case at the even code.
    if (c >= 0x100 && c <= 0x17F) {
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs ? (c % 2 == 1) : (c % 2 == 0)) return char16_t(c + 1);
    }
    return c;
}

// Paragraph state bit of a collapsed group (its children hidden).
constexpr int kStateCollapsed = 25;
// Line record flag of a line that shows no paragraph names (besides box records).
constexpr uint32_t kLineNoNames = 0x4;

// The codes that the en and em dash symbol fields carry (decimal numbers, not the dashes'
// own code points).
constexpr char16_t kEnDashSymbol = 2013, kEmDashSymbol = 2014;

constexpr int32_t kW2[12] = {0, -1, -2, -2, -2, -1, 0, 1, 2, 2, 2, 1};
constexpr int32_t kW1[12] = {0, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 0};

void Wave(TCanvas& c, int32_t x1, int32_t x2, int32_t h, const int32_t* table, int32_t factor, int32_t w)
{
    c.MoveTo(x1, h + table[0] * factor * w);
    int32_t i = 0;
    for (int32_t x = x1 + 2 * w; x < x2; x += w) {
        i = (i + 1) % 12;
        c.LineTo(x, h + table[i] * factor * w);
    }
}

// Restores the brush and the engine's default text colour at the end of a line, whatever
// happens on it.
class LineRestore {
public:
    LineRestore(TCanvas& canvas, TWPRTFEnginePaint& engine)
        : canvas_(canvas), engine_(engine), brush_(canvas.Brush()), textColor_(engine.DefaultTextColor)
    {
    }
    ~LineRestore()
    {
        canvas_.Brush() = brush_;
        engine_.DefaultTextColor = textColor_;
    }
    LineRestore(const LineRestore&) = delete;
    LineRestore& operator=(const LineRestore&) = delete;

private:
    TCanvas& canvas_;
    TWPRTFEnginePaint& engine_;
    TBrush brush_;
    uint32_t textColor_;
};

}  // namespace

// ---- layout fields ----

int32_t TWPLinePainter::Advance(int32_t pos) const
{
    const auto& l = s_.Par->CharLayout();
    return pos >= 0 && size_t(pos) < l.size() ? l[size_t(pos)].Width : 0;
}
int32_t TWPLinePainter::Distance(int32_t pos) const
{
    const auto& l = s_.Par->CharLayout();
    return pos >= 0 && size_t(pos) < l.size() ? l[size_t(pos)].Distance : 0;
}
int32_t TWPLinePainter::Ascent(int32_t pos) const
{
    const auto& l = s_.Par->CharLayout();
    return pos >= 0 && size_t(pos) < l.size() ? l[size_t(pos)].Ascent : s_.Par->DefaultAscent();
}
int32_t TWPLinePainter::Extent(int32_t pos) const
{
    const auto& l = s_.Par->CharLayout();
    return pos >= 0 && size_t(pos) < l.size() ? l[size_t(pos)].Height : s_.Par->DefaultExtent();
}
bool TWPLinePainter::Hot(int32_t pos) const
{
    return !s_.HotNone && s_.HotFrom <= pos && pos < s_.HotTo;
}
int32_t TWPLinePainter::FontHeight() const
{
    return std::abs(s_.Canvas->Font().Height);
}
int32_t TWPLinePainter::DecorationStep() const
{
    const int32_t w = engine_.ScreenResolution > 0 ? engine_.ResolutionX / engine_.ScreenResolution : 0;
    return w == 0 ? 1 : w;
}

// ---- text runs ----

void TWPLinePainter::PaintTextRun(TParagraph* par, int32_t first, int32_t lineEnd)
{
    TCanvas& c = *s_.Canvas;
    const int32_t n = s_.RunCount;
    s_.RunCount = 0;
    if (n <= 0) return;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        // What measuring measured: a missing symbol face's codes as their characters. A field's
        // text is its own (a symbol field names its font itself) and goes as it is.
        char16_t g = MapAnsi(objectText_ ? s_.RunText[i] : DrawnChar(s_.CharInfo.SymbolFace, s_.RunText[i]));
        if (s_.RunAdvances[i] == 0 && !(g >= 0x05B0 && g <= 0x05F4) && !(g >= 0x060C && g <= 0x0650)) g = u' ';
        s_.RunGlyphs[i] = g;
        sum += s_.RunAdvances[i];
    }
    if (sum == 0 || HasPaintMode(s_.PaintModes, wppNoTextAtAll)) return;
    const int32_t fh = FontHeight();
    int32_t y = s_.BaselineY;
    if (s_.CharInfo.Superscript)
        y = s_.BaselineY - fh / 2;
    else if (s_.CharInfo.Subscript)
        y = s_.BaselineY + fh / 3;
    TRect box {s_.RunStartX, s_.Line.Y, s_.CurrentX, s_.Line.Y + s_.Line.Height};
    if (par && first >= 0 && first < par->CharCount()) {
        box.Top = y - Ascent(first);
        box.Bottom = box.Top + Extent(first);
    }
    // Small capitals: the lower-case letters as capitals of the smaller size, as measured.
    bool smallCaps[TWPPagePaintState::kRunSize] = {};
    if (s_.CharInfo.CapsMode == 1 || s_.CharInfo.CapsMode == 2) {
        for (int32_t i = 0; i < n; ++i) {
            const char16_t upper = UpperCaseChar(s_.RunGlyphs[i], true);
            smallCaps[i] = s_.CharInfo.CapsMode == 2 && upper != s_.RunGlyphs[i];
            s_.RunGlyphs[i] = upper;
        }
    } else if (s_.CharInfo.CapsMode == 3) {
        for (int32_t i = 0; i < n; ++i) s_.RunGlyphs[i] = LowerCaseChar(s_.RunGlyphs[i]);
    }
    const bool overlapsSelection = first >= 0 && s_.SelStart < first + n && first < s_.SelEnd;
    uint32_t options = s_.CharInfo.BackColor != 0x1FFFFFFF && !overlapsSelection ? ETO_OPAQUE : 0;
    bool bkChanged = false;
    int32_t oldBkMode = 0;
    if (!s_.NoSelection && first >= 0 && overlapsSelection) {
        const TBrush saved = c.Brush();
        c.Brush() = TBrush {TColor(engine_.AccentColor), bsSolid};
        int32_t x = s_.RunStartX;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t p = fieldRun_ ? first : first + i;
            if (s_.SelStart <= p && p < s_.SelEnd) {
                int32_t right = x + s_.RunAdvances[i];
                const bool continues = par && p == par->CharCount() - 1 && s_.SelEnd == INT_MAX;
                if (p == lineEnd || continues) right = std::max(right, s_.Line.X + s_.Line.Width);
                c.FillRect({x, s_.Line.Y, right, s_.Line.Y + s_.Line.Height});
            }
            x += s_.RunAdvances[i];
        }
        c.Brush() = saved;
        oldBkMode = c.GetBkMode();
        c.SetBkMode(TRANSPARENT);
        c.SetBkColor(saved.Color);
        bkChanged = true;
        options = 0;
    }
    const TColor own = c.Font().Color;
    if (s_.CharInfo.CapsMode == 2) {
        // One call per stretch of one size; the run's background goes with the first.
        const int32_t fullHeight = c.Font().Height;
        int32_t x = s_.RunStartX;
        for (int32_t from = 0; from < n;) {
            int32_t to = from + 1;
            while (to < n && smallCaps[to] == smallCaps[from]) ++to;
            c.Font().Height = smallCaps[from] ? SmallCapsHeight(fullHeight) : fullHeight;
            DrawRun(x, y, from == 0 ? options : options & ~uint32_t(ETO_OPAQUE), box,
                    std::u16string_view(s_.RunGlyphs + from, size_t(to - from)),
                    std::span<const int32_t>(s_.RunAdvances + from, size_t(to - from)), own);
            for (int32_t i = from; i < to; ++i) x += s_.RunAdvances[i];
            from = to;
        }
        c.Font().Height = fullHeight;
    } else {
        DrawRun(s_.RunStartX, y, options, box, std::u16string_view(s_.RunGlyphs, size_t(n)),
                std::span<const int32_t>(s_.RunAdvances, size_t(n)), own);
    }
    if (!s_.InPlacement && HasPaintMode(s_.PaintModes, wppShowSymbolsOptional)) {
        const uint32_t view = engine_.ViewOptions();
        const bool spc = view & wpview::ShowSPC, hard = view & wpview::ShowHardSPC;
        if (spc || hard) {
            const int32_t my = s_.BaselineY - fh / 3;
            const TColor colour = c.ResolveColor(c.Font().Color);
            int32_t x = s_.RunStartX;
            for (int32_t i = 0; i < n; ++i) {
                if ((spc && s_.RunText[i] == u' ') || (hard && s_.RunText[i] == 0xA0))
                    c.SetPixel(x + s_.RunAdvances[i] / 2, my, colour);
                x += s_.RunAdvances[i];
            }
        }
    }
    if (bkChanged) c.SetBkMode(oldBkMode);
}

void TWPLinePainter::DrawRun(int32_t left, int32_t y, uint32_t options, const TRect& box, std::u16string_view glyphs,
                             std::span<const int32_t> adv, TColor own)
{
    TCanvas& c = *s_.Canvas;
    if (s_.CharInfo.Effect == 1) {
        c.Font().Color = TColor(s_.CharInfo.EffectColor);
        c.ExtTextOut(left, y, options, &box, glyphs, adv);
        c.Font().Color = own;
        const TBrushStyle bs = c.Brush().Style;
        c.Brush().Style = bsClear;
        c.ExtTextOut(left - s_.OnePixel, y - s_.OnePixel, 0, nullptr, glyphs, adv);
        c.Brush().Style = bs;
    } else if (s_.CharInfo.Effect == 2) {
        c.Font().Color = TColor(s_.CharInfo.EffectColor);
        c.ExtTextOut(left, y, options, &box, glyphs, adv);
        const TBrushStyle bs = c.Brush().Style;
        c.Brush().Style = bsClear;
        c.ExtTextOut(left - s_.OnePixel, y, 0, nullptr, glyphs, adv);
        c.ExtTextOut(left, y - s_.OnePixel, 0, nullptr, glyphs, adv);
        c.ExtTextOut(left, y + s_.OnePixel, 0, nullptr, glyphs, adv);
        c.Font().Color = own;
        c.ExtTextOut(left, y, 0, nullptr, glyphs, adv);
        c.Brush().Style = bs;
    } else {
        c.ExtTextOut(left, y, options, &box, glyphs, adv);
    }
}

void TWPLinePainter::DrawUnderline()
{
    if (HasPaintMode(s_.PaintModes, wppNoTextAtAll) || s_.UnderlineMode == 0) return;
    TCanvas& c = *s_.Canvas;
    const int32_t w = DecorationStep();
    const int32_t y = s_.DecorationY, x1 = s_.UnderlineX1, x2 = s_.UnderlineX2;
    const bool printer =
        HasPaintMode(s_.PaintModes, wppOutputToPrinter) || HasPaintMode(s_.PaintModes, wppInPaintForPDF);
    c.Pen().Color = s_.GrayText ? clGray : TColor(s_.UnderlineColor);
    c.Pen().Style = psSolid;
    auto solid = [&](int32_t width, int32_t at) {
        c.Pen().Width = width;
        c.MoveTo(x1, at);
        c.LineTo(x2, at);
    };
    // A patterned line: computed segments on printers (styled pens do not scale there), a
    // styled pen on the screen unless the table asks for segments everywhere.
    auto pattern = [&](int32_t width, int32_t at, int32_t style, int32_t divisor, TPenStyle screenStyle) {
        c.Pen().Width = width;
        if (printer || screenStyle == psClear) {
            DrawPatternLine(c, engine_.ResolutionX, {x1, at}, style, divisor, {x2, at});
        } else {
            c.Pen().Style = screenStyle;
            c.MoveTo(x1, at);
            c.LineTo(x2, at);
        }
    };
    switch (s_.UnderlineMode) {
    case 2:
        pattern(w, y + w, 1, 40, psDot);
        break;
    case 3:
        pattern(w, y + w, 0, 8, psDash);
        break;
    case 4:
        pattern(w, y + w, 2, 16, psDashDot);
        break;
    case 5:
        pattern(w, y + w, 2, 20, psDashDotDot);
        break;
    case 6:
        solid(w, y + w);
        solid(w, y + 3 * w);
        break;
    case 7:
        c.Pen().Width = 0;
        Wave(c, x1, x2, y + 5 * w, kW2, 2, w);
        break;
    case 8:
        pattern(w, y + w, 0, 5, psClear);
        break;
    case 9:
        solid(2 * w, y + 2 * w);
        break;
    case 10:
        pattern(2 * w, y + 2 * w, 1, 40, psClear);
        break;
    case 11:
        pattern(2 * w, y + 2 * w, 0, 8, psClear);
        break;
    case 12:
        pattern(2 * w, y + 2 * w, 2, 16, psClear);
        break;
    case 13:
        pattern(2 * w, y + 2 * w, 2, 20, psClear);
        break;
    case 14:
        pattern(2 * w, y + 2 * w, 0, 5, psClear);
        break;
    case 15:
        c.Pen().Width = 0;
        Wave(c, x1, x2, y + 3 * w, kW2, 1, w);
        Wave(c, x1, x2, y + 5 * w, kW2, 1, w);
        break;
    case 17:
        c.Pen().Width = 0;
        Wave(c, x1, x2, y + 3 * w, kW2, 1, w);
        break;
    case 18:
        c.Pen().Width = 0;
        Wave(c, x1, x2, y + 3 * w, kW1, 1, w);
        break;
    default: {
        int32_t pw = w;
        if (engine_.ViewOptions() & wpview::DrawFineUnderlines)
            pw = 0;
        else if (s_.CharInfo.FontSize >= 1500)
            pw = MulDiv(s_.CharInfo.FontSize, engine_.ResolutionY, 86400);
        solid(pw, y + pw + w);
        break;
    }
    }
    s_.MaxFontHeight = 0;
    s_.UnderlineMode = 0;
    c.Pen().Style = psSolid;
}

void TWPLinePainter::DrawStrikeOut()
{
    if (s_.StrikeMode == 0) return;
    TCanvas& c = *s_.Canvas;
    c.Pen().Color = TColor(s_.CharInfo.TextColor);
    c.Pen().Width = engine_.ScreenResolution > 0 ? engine_.ResolutionX / engine_.ScreenResolution : 0;
    c.Pen().Style = psSolid;
    c.MoveTo(s_.StrikeX1, s_.StrikeY);
    c.LineTo(s_.StrikeX2, s_.StrikeY);
    if (s_.StrikeMode == 2) {
        const int32_t y2 = s_.StrikeY - engine_.ResolutionY / 30;
        c.MoveTo(s_.StrikeX1, y2);
        c.LineTo(s_.StrikeX2, y2);
    }
    s_.StrikeMode = 0;
}

void TWPLinePainter::DrawSpellMark(TColor colour)
{
    if (s_.SpellKind == 0) return;
    TCanvas& c = *s_.Canvas;
    const int32_t w = DecorationStep();
    c.Pen() = TPen {colour, 0, psSolid, pmCopy};
    const int32_t h = s_.DecorationY + 2 * w;
    if (s_.SpellX1 + 2 * w >= s_.SpellX2)
        c.MoveTo(s_.SpellX1, h);
    else
        Wave(c, s_.SpellX1, s_.SpellX2, h, (engine_.ViewOptions() & wpview::TraditionalMisspellMarkers) ? kW1 : kW2, 1,
             w);
    s_.SpellKind = 0;
}

// ---- collecting ----

void TWPLinePainter::NewAppearance(int32_t pos, uint32_t masked, TWPCharAttrStack& stack)
{
    TCanvas& c = *s_.Canvas;
    if (s_.RunCount > 0) PaintTextRun(s_.Par, pos - s_.RunCount, s_.LineEndPos);
    s_.LastAttrWord = masked;
    c.Font().Color = TColor(s_.CharInfo.TextColor);
    const bool printing = HasPaintMode(s_.PaintModes, wppOutputToPrinter);
    engine_.GetCharPaintInfo(*s_.Par, pos, &c, Hot(pos), printing, s_.CharInfo, &stack, false, false);
    if (s_.CharInfo.AppliedAttr) s_.LastAttrWord = -1;
    if (!s_.ShowSpellMarks) s_.CharInfo.SpellMark = 0;
    const TWPCharPaintInfo& ci = s_.CharInfo;
    if (s_.UnderlineMode != 0 && (s_.UnderlineMode != ci.UnderlineMode || s_.UnderlineColor != ci.UnderlineColor))
        DrawUnderline();
    if (s_.StrikeMode != 0 && s_.StrikeMode != ci.StrikeMode) DrawStrikeOut();
    if (s_.SpellKind != 0 && s_.SpellKind != ci.SpellMark)
        DrawSpellMark(s_.SpellKind == 1 ? wpSpellMarkColor1 : wpSpellMarkColor2);
    const int32_t fh = FontHeight();
    if (ci.SpellMark > 0) {
        if (s_.SpellKind == 0 && !s_.Par->IsSpaceAt(pos)) {
            s_.SpellX1 = s_.SpellX2 = s_.CurrentX;
            s_.SpellKind = ci.SpellMark;
            s_.DecorationY = s_.BaselineY;
        }
        s_.MaxFontHeight = std::max(s_.MaxFontHeight, fh);
    }
    if (ci.UnderlineMode > 0 && ci.UnderlineMode != 200) {
        if (s_.UnderlineMode == 0) s_.UnderlineX1 = s_.CurrentX;
        s_.UnderlineMode = ci.UnderlineMode;
        s_.UnderlineColor = ci.UnderlineColor;
        s_.DecorationY = s_.BaselineY;
        s_.UnderlineX2 = s_.CurrentX;
        s_.MaxFontHeight = std::max(s_.MaxFontHeight, fh);
    }
    if (ci.StrikeMode > 0) {
        const int32_t y = s_.BaselineY - fh / 3;
        if (s_.StrikeMode == 0) {
            s_.StrikeX1 = s_.CurrentX;
            s_.StrikeY = y;
        } else {
            s_.StrikeY = std::max(s_.StrikeY, y);
        }
        s_.StrikeMode = ci.StrikeMode;
        s_.StrikeX2 = s_.CurrentX;
    }
}

void TWPLinePainter::AddToRun(int32_t pos)
{
    const char16_t ch = s_.Par->GetCharCode(pos);
    if (s_.RunCount == 0) s_.RunStartX = s_.CurrentX;
    s_.RunText[s_.RunCount] = ch <= 0x20 ? u' ' : ch;
    s_.RunAdvances[s_.RunCount] = pos < s_.LineEndPos ? Distance(pos + 1) : Advance(pos);
    ++s_.RunCount;
    if (pos == s_.LineEndPos || s_.RunCount == TWPPagePaintState::kRunSize) {
        const int32_t keep = s_.CurrentX;
        s_.CurrentX += Advance(pos);
        PaintTextRun(s_.Par, pos + 1 - s_.RunCount, s_.LineEndPos);
        s_.CurrentX = keep;
    }
}

void TWPLinePainter::ExtendDecorations(int32_t pos)
{
    const int32_t x2 = s_.CurrentX + Advance(pos);
    if (s_.UnderlineMode) s_.UnderlineX2 = x2;
    if (s_.StrikeMode) s_.StrikeX2 = x2;
    if (s_.SpellKind) s_.SpellX2 = x2;
}

void TWPLinePainter::CharacterLoop(TWPCharAttrStack& stack)
{
    TCanvas& c = *s_.Canvas;
    s_.RunStartX = s_.CurrentX;
    s_.RunCount = 0;
    s_.NextDistance = -1;
    const uint32_t mask = s_.ShowSpellMarks ? 0x7CFFFFFFu : 0x70FFFFFFu;
    const bool pdf = HasPaintMode(s_.PaintModes, wppInPaintForPDF);
    TWPCharAttrWalk words(*s_.Par);
    for (int32_t p = s_.LineStartPos; p <= s_.LineEndPos; ++p) {
        // The first character's distance is the line's own offset: a centred or right-aligned
        // line begins there.
        s_.CurrentX += s_.NextDistance >= 0 ? s_.NextDistance : Distance(p);
        s_.NextDistance = -1;
        const char16_t ch = s_.Par->GetCharCode(p);
        const uint32_t masked = words.At(p) & mask;
        // The hover colours begin and end where the hot range does, whatever the attributes.
        const bool hotEdge = !s_.HotNone && (p == s_.HotFrom || p == s_.HotTo);
        if (int64_t(masked) != s_.LastAttrWord || ch <= 9 || (pdf && ch == u' ') || hotEdge)
            NewAppearance(p, masked, stack);
        // The selection: characters with their own background are drawn opaque in black on
        // the highlight, cut at the selection's ends.
        if (s_.ParagraphSelected) {
            c.Brush() = TBrush {TColor(engine_.AccentColor), bsClear};
        } else if (!s_.NoSelection && s_.SelStart <= p && p < s_.SelEnd && s_.CharInfo.HasBackColor) {
            if (p == s_.SelStart && s_.RunCount > 0) PaintTextRun(s_.Par, p - s_.RunCount, s_.LineEndPos);
            c.Brush() = TBrush {TColor(engine_.AccentColor), bsSolid};
            c.Font().Color = clBlack;
            s_.SelectionPainted = true;
            engine_.OpaqueSelectionPainted = true;
        } else if (s_.SelectionPainted) {
            if (s_.RunCount > 0) PaintTextRun(s_.Par, p - s_.RunCount, s_.LineEndPos);
            if (HasPaintMode(s_.PaintModes, wppTextAsBlocks)) {
                c.Brush() = TBrush {clGray, bsSolid};
            } else if (s_.CharInfo.HasBackColor) {
                c.Brush() = TBrush {TColor(s_.CharInfo.BackColor), bsSolid};
                c.SetBkColor(TColor(s_.CharInfo.BackColor));
            } else if (HasPaintMode(s_.PaintModes, wppPaintAllParBackground)) {
                c.Brush() = TBrush {s_.ShadingColor, bsSolid};
            } else {
                c.Brush() = TBrush {s_.ShadingColor, bsClear};
                c.SetBkMode(TRANSPARENT);
            }
            c.Font().Color = TColor(s_.CharInfo.TextColor);
            s_.SelectionPainted = false;
        }
        if (s_.Par->GetObjIndex(p) != 0) {
            if (s_.RunCount > 0) PaintTextRun(s_.Par, p - s_.RunCount, s_.LineEndPos);
            PaintObject(p, stack);
            continue;
        }
        if (HasPaintMode(s_.PaintModes, wppTextAsBlocks)) {
            if (ch > 0x20) c.FillRect({s_.CurrentX, s_.BaselineY, s_.CurrentX + 10, s_.BaselineY + 10});
            continue;
        }
        if (s_.GrayText) c.Font().Color = clGray;
        if (ch == 9)
            PaintTab(p);
        else
            AddToRun(p);
        ExtendDecorations(p);
        if (engine_.OpaqueSelectionPainted && p == s_.SelEnd && s_.RunCount > 0)
            PaintTextRun(s_.Par, p + 1 - s_.RunCount, s_.LineEndPos);
    }
    if (s_.RunCount > 0) PaintTextRun(s_.Par, s_.LineEndPos + 1 - s_.RunCount, s_.LineEndPos);
}

void TWPLinePainter::PaintTab(int32_t pos)
{
    TCanvas& c = *s_.Canvas;
    if (s_.RunCount > 0) PaintTextRun(s_.Par, pos - s_.RunCount, s_.LineEndPos);
    const int32_t resX = s_.Page ? s_.Page->ResX : engine_.ResolutionX;
    const int32_t w = Advance(pos), x = s_.CurrentX, b = s_.BaselineY;
    int32_t fill = 0, colour = 0;
    {
        TTabKind kind {};
        int32_t position = 0;
        const int32_t at = MulDiv(s_.CurrentX - s_.Line.X, 1440, resX) + 10;
        const int32_t index = s_.Par->FindNextTab(at, MulDiv(s_.Line.Width, 1440, resX), 0, kind, position);
        if (index >= 0) s_.Par->GetTab(index, position, colour, fill, kind);
    }
    char16_t fillChar = 0;
    switch (fill) {
    case 1:
    case 2:
        fillChar = u'.';
        break;
    case 3:
        fillChar = u'-';
        break;
    case 4:
        fillChar = u'_';
        break;
    case 5:
        fillChar = u'-';
        c.Font().Height = int32_t(std::lround(c.Font().Height * 1.3));
        s_.LastAttrWord = -1;
        break;
    case 6:
        fillChar = u'=';
        break;
    default:
        break;
    }
    if (!s_.NoSelection && s_.SelStart <= pos && pos < s_.SelEnd) {
        c.Brush() = TBrush {TColor(engine_.AccentColor), bsSolid};
        c.FillRect({x, s_.Line.Y, x + w, s_.Line.Y + s_.Line.Height});
        c.Font().Color = clBlack;
        s_.SelectionPainted = true;
        engine_.OpaqueSelectionPainted = true;
        s_.LastAttrWord = -1;
    } else if (c.Brush().Style != bsClear) {
        const int32_t top = b - Ascent(pos);
        c.FillRect({x, top, x + w, top + Extent(pos)});
    }
    const TColor fontColour = c.Font().Color;
    if (fill == 7) {
        const int32_t d = MulDiv(72, resX, 1440);
        c.Pen() =
            TPen {colour != 0 ? TColor(engine_.RTFData()->Props()->GetColor(colour)) : fontColour, 1, psSolid, pmCopy};
        c.MoveTo(x, b - d);
        c.LineTo(x + w, b - d);
        c.MoveTo(x + w - d, b - 2 * d);
        c.LineTo(x + w, b - d);
        c.LineTo(x + w - d, b);
    } else if (fillChar != 0) {
        if (colour != 0) {
            c.Font().Color = TColor(engine_.RTFData()->Props()->GetColor(colour));
            s_.LastAttrWord = -1;
        }
        const int32_t one = c.TextWidth(std::u16string(1, fillChar));
        const int32_t count = one > 0 ? w / one : 0;
        if (count > 0) {
            const std::u16string text(size_t(count), fillChar);
            const int32_t y = fill == 2 ? b - c.TextHeight(u"a") / 3 : b;
            c.TextOut(x + w - c.TextWidth(text) - 1, y, text);
        }
    } else if (HasPaintMode(s_.PaintModes, wppShowSymbolsOptional) && (engine_.ViewOptions() & wpview::ShowTAB)) {
        const int32_t d = resX / 20, e = resX / 30;
        c.Pen() = TPen {fontColour, 0, psSolid, pmCopy};
        c.MoveTo(x, b - d);
        c.LineTo(x + w - e, b - d);
        c.MoveTo(x + w - 2 * e, b - d - e);
        c.LineTo(x + w - e, b - d);
        c.LineTo(x + w - 2 * e, b - d + e);
    }
}

void TWPLinePainter::PaintObject(int32_t pos, TWPCharAttrStack& stack)
{
    auto* obj = dynamic_cast<TWPTextObj*>(s_.Par->ObjectAt(pos));
    s_.LastAttrWord = -1;
    if (!obj) return;
    // A closing marker ends its styled range before it is painted, an opening one starts its
    // range after it: both markers look like the text outside the range.
    const bool spans = !s_.Par->HasOwnState(wpps::NoSpanObjects);
    const bool opening = obj->Mode & wpobjmode::OpeningTag;
    if (spans && !opening) stack.PushTextObj(obj);
    // The object's own appearance (a field's special colours, hidden fields), inside the
    // range the stack now holds.
    TCanvas& c = *s_.Canvas;
    engine_.GetCharPaintInfo(*s_.Par, pos, &c, Hot(pos), HasPaintMode(s_.PaintModes, wppOutputToPrinter), s_.CharInfo,
                             &stack, false, false);
    if (!s_.ShowSpellMarks) s_.CharInfo.SpellMark = 0;
    if (s_.GrayText) c.Font().Color = clGray;
    PaintObjectContents(*obj, pos);
    if (spans && opening) stack.PushTextObj(obj);
    // The character after the object takes its appearance anew.
    s_.LastAttrWord = -1;
}

void TWPLinePainter::PaintObjectContents(TWPTextObj& object, int32_t pos)
{
    TCanvas& c = *s_.Canvas;
    TWPTextObj* obj = &object;
    int32_t w = Advance(pos);
    int32_t fw = 0, fh = 0;
    TWPTextObj* paintObject = nullptr;
    bool handled = false;
    std::u16string text;
    TWPVirtPage* numbered = s_.NumberPage ? s_.NumberPage : s_.Page;
    const int32_t pageIndex = numbered ? numbered->PageNumber : 0;
    // With the canvas: painting, so that a page number is the page's own, not the widest.
    engine_.GetTextObjectText(*s_.Par, pos, pageIndex, numbered, fw, fh, paintObject, &c,
                              numbered ? numbered->SectionID : 0, handled, text);
    if (s_.GrayText) c.Font().Color = clGray;
    if (s_.CharInfo.Hidden) text.clear();
    const int32_t resX = s_.Page ? s_.Page->ResX : engine_.ResolutionX;
    const int32_t resY = s_.Page ? s_.Page->ResY : engine_.ResolutionY;
    if (obj->ObjType == wpobjHorizontalLine) {
        PaintRule(*obj, resX, fh);
        return;
    }
    // A page number was measured for the widest number the document may show; painted, it
    // takes its own width and the rest of the line closes up. It never widens, since the line
    // was broken for the laid-out width.
    if (obj->ObjType == wpobjTextObject && (obj->Name() == "PAGE" || obj->Name() == "PAINT_CALC") && !text.empty()) {
        const int32_t measured = c.TextWidth(text);
        if (measured < w) {
            w = measured;
            s_.NextDistance = measured;
        }
    }
    const bool selected = !s_.NoSelection && s_.SelStart <= pos && pos < s_.SelEnd;
    if ((obj->Mode & wpobjmode::PaintAsCell) || (obj->OnPaintObject() && !paintObject)) {
        PaintCellObject(*obj, pos, w, selected, text, resX, resY);
        return;
    }
    if (paintObject) {
        // Objects placed on the paragraph or the page are drawn by the page painter.
        if (paintObject->GetPositionMode() != 0) return;
        const int32_t h = Extent(pos) > 0 ? Extent(pos) : fh;
        const int32_t top = InlineObjectTop(h);
        if (paintObject->OnPaintObject())
            paintObject->OnPaintObject()(*paintObject, c, resX, resY, s_.CurrentX, top, w, h, s_.BaselineY);
        else if (!HasPaintMode(s_.PaintModes, wppNoImages))
            PaintEmbeddedObject(*paintObject, c, TRect(s_.CurrentX, top, s_.CurrentX + w, top + h),
                                ObjectPaintModes(s_.PaintModes), resX);
        PaintObjectSelection(engine_, *paintObject, c, TRect(s_.CurrentX, top, s_.CurrentX + w, top + h), s_.PaintModes,
                             resX, s_.DisplayIndex);
        return;
    }
    if (text.empty() || w <= 0 || HasPaintMode(s_.PaintModes, wppNoTextAtAll)) return;
    // The dash symbols (the codes the symbol fields carry for them) are lines as long as "n"
    // and "m", whatever font the field names.
    if (text[0] == kEnDashSymbol || text[0] == kEmDashSymbol) {
        const int32_t length = c.TextWidth(text[0] == kEnDashSymbol ? u"n" : u"m");
        const int32_t d = c.TextHeight(u"a") / 3;
        c.Pen() = TPen {c.Font().Color, 1, psSolid, pmCopy};
        c.MoveTo(s_.CurrentX, s_.BaselineY - d);
        c.LineTo(s_.CurrentX + length, s_.BaselineY - d);
        return;
    }
    if (int32_t(text.size()) >= TWPPagePaintState::kRunSize) {
        // Longer than the run buffer: one piece without positions of its own.
        int32_t y = s_.BaselineY;
        if (s_.CharInfo.Superscript)
            y -= FontHeight() / 2;
        else if (s_.CharInfo.Subscript)
            y += FontHeight() / 3;
        c.TextOut(s_.CurrentX, y, text);
        return;
    }
    // Each character at its own width, the difference to the laid-out advance spread evenly
    // over the characters, the remainder a pixel each from the first on.
    const int32_t n = int32_t(text.size());
    int32_t rest = w;
    for (int32_t i = 0; i < n; ++i) {
        s_.RunText[i] = text[size_t(i)];
        s_.RunAdvances[i] = c.TextWidth(std::u16string_view(text).substr(size_t(i), 1));
        rest -= s_.RunAdvances[i];
    }
    if (n > 1) {
        const int32_t q = rest / n;
        rest -= q * n;
        for (int32_t i = 0; i < n; ++i) {
            s_.RunAdvances[i] += q;
            if (rest > 0) {
                ++s_.RunAdvances[i];
                --rest;
            } else if (rest < 0) {
                --s_.RunAdvances[i];
                ++rest;
            }
        }
    }
    s_.RunCount = n;
    s_.RunStartX = s_.CurrentX;
    // A selected field is highlighted over its whole text, whatever part of it the selection
    // covers: every character of the run stands for the object's position.
    struct FieldRun {
        TWPLinePainter& painter;
        int32_t x;
        ~FieldRun()
        {
            painter.fieldRun_ = false;
            painter.objectText_ = false;
            painter.s_.CurrentX = x;
        }
    } restore {*this, s_.CurrentX};
    fieldRun_ = selected;
    objectText_ = true;
    s_.CurrentX += w;  // the run's box spans the field, for a background of its own
    PaintTextRun(s_.Par, selected ? pos : -1, -1);
}

int32_t TWPLinePainter::InlineObjectTop(int32_t h) const
{
    const TParagraph& par = *s_.Par;
    const int32_t lineTop = s_.Line.Y, lineBottom = s_.Line.Y + s_.Line.Height;
    // The object's band starts below the paragraph's space before on its first line.
    int32_t top = lineTop;
    if (s_.Line.LineNr == 0) {
        const int32_t resY = s_.Page ? s_.Page->ResY : engine_.ResolutionY;
        top += std::max(0, MulDiv(par.GetAttrDef(WPAT::SpaceBefore, 0), resY, 1440));
    }
    const int32_t bandTop = std::min(top, lineBottom);
    const int32_t align = par.GetAttrDef(WPAT::VertAlignment, 0);
    if (align == 1) {
        top += (lineBottom - top - h) / 2;
    } else if (align == 2) {
        top = lineBottom - h;
    } else {
        // With text in the line the object stands on the baseline; a line of nothing but
        // pictures hangs them from the band's top, as the line's measuring (pictures have no
        // ascent) laid it out.
        const std::u16string_view text = par.Text();
        for (int32_t p = s_.LineStartPos; p <= s_.LineEndPos && p < par.CharCount(); ++p) {
            if (text[size_t(p)] == 10) continue;
            const auto* o = par.GetObjIndex(p) ? dynamic_cast<const TWPTextObj*>(par.ObjectAt(p)) : nullptr;
            if (o && o->ObjType == wpobjImage) continue;
            top = s_.BaselineY - h;
            break;
        }
    }
    // Never outside the band the measuring made for it.
    return std::max(bandTop, std::min(top, lineBottom - h));
}

void TWPLinePainter::PaintCellObject(TWPTextObj& obj, int32_t pos, int32_t w, bool selected, const std::u16string& text,
                                     int32_t resX, int32_t resY)
{
    TCanvas& c = *s_.Canvas;
    const TColor keep = c.Brush().Color;
    // The cell takes the brush of the text (its background or the shading), or the selection.
    if (s_.CharInfo.HasBackColor) c.Brush().Color = TColor(s_.CharInfo.BackColor);
    c.Brush().Style = bsSolid;
    if (selected) c.Brush().Color = TColor(engine_.AccentColor);
    const int32_t h = Extent(pos);
    c.FillRect(TRect(s_.CurrentX, s_.Line.Y, s_.CurrentX + w, s_.Line.Y + h));
    c.Brush().Style = bsClear;
    if (obj.OnPaintObject()) {
        obj.OnPaintObject()(obj, c, resX, resY, s_.CurrentX, s_.Line.Y, w, h, s_.BaselineY - s_.Line.Y);
        s_.LastAttrWord = -1;
    }
    if (!text.empty() && !HasPaintMode(s_.PaintModes, wppNoTextAtAll))
        c.TextOut(s_.CurrentX + w - c.TextWidth(text), s_.BaselineY, text);
    c.Brush().Color = keep;
}

void TWPLinePainter::PaintBandFrame()
{
    TCanvas& c = *s_.Canvas;
    TParagraph* par = s_.Line.Paragraph;
    if (!par || !s_.Page) return;
    // The brush comes back whatever the host's text event does.
    struct BrushRestore {
        TCanvas& c;
        TBrush brush;
        TPen pen;
        ~BrushRestore()
        {
            c.Brush() = brush;
            c.Pen() = pen;
        }
    } restore {c, c.Brush(), c.Pen()};
    const int32_t px = std::max(1, engine_.ResolutionX / std::max(1, engine_.ScreenResolution));
    const bool desk = HasPaintMode(s_.PaintModes, wppInPaintDesktop);
    const int32_t m =
        desk && s_.HideSideMargins ? s_.Page->LeftPx + 2 * px - MulDiv(engine_.XOffset, s_.Page->ResX, 1440) : 1;
    const bool group = par->ParagraphType() == wpptGroup;
    TWPRTFDataCollection& doc = *engine_.RTFData();
    if (doc.HasTextEvent()) {
        // The host paints the band: it gets the band's rectangle and what kind of band it is.
        const TRect r(group ? m : std::max(s_.Line.X, m), s_.Line.Y + 1,
                      group ? s_.Page->WidthPx - 2 * px : s_.Line.X + s_.Line.Width,
                      s_.Line.Y + s_.Line.Height - 2 * px);
        const int32_t kind = (s_.Line.Flags & wpvl::GroupStrip) ? 1
            : group && par->HasOwnState(kStateCollapsed)        ? 2
                                                                : 0;
        c.SetTextAlign(TA_LEFT | TA_TOP);
        doc.FireTextEvent(&engine_, c, *par, r, kind, s_.PaintModes);
        c.SetTextAlign(TA_BASELINE);
        return;
    }
    int32_t left = 0, right = 0;
    TColor colour = clBtnFace;
    if (group) {
        // A group band is inset by 16 screen pixels for every paragraph it lies in.
        int32_t d = 0;
        for (const TParagraph* p = par->Parent(); p; p = p->Parent()) d += 16 * px;
        left = s_.DestX + d;
        right = s_.DestX + s_.DestWidth - d - 32;
        colour = TColor(0x0083DA76);
    } else {
        left = s_.Line.X;
        right = s_.Line.X + s_.Line.Width;
    }
    left = std::max(left, m);
    const int32_t top = s_.Line.Y + px, bottom = s_.Line.Y + s_.Line.Height - 2 * px;
    c.Brush() = TBrush {colour, bsSolid};
    c.FillRect(TRect(left, top, right, bottom));
    // Sunken on the left and top, raised on the right and bottom.
    c.Pen() = TPen {clBtnShadow, 0, psSolid, pmCopy};
    c.MoveTo(left, bottom);
    c.LineTo(left, top);
    c.LineTo(right, top);
    c.Pen().Color = clBlack;
    c.LineTo(right, bottom);
    c.LineTo(left, bottom);
}

void TWPLinePainter::PaintRule(const TWPTextObj& obj, int32_t resX, int32_t height)
{
    TCanvas& c = *s_.Canvas;
    const int32_t indent = MulDiv(obj.CParam, resX, 1440);
    const int32_t left = s_.CurrentX + indent;
    const int32_t right = obj.Width() > 0 ? left + MulDiv(obj.Width(), resX, 1440) : s_.Line.X + s_.Line.Width - indent;
    if (right <= left) return;
    const TColor colour = c.Font().Color;
    if (obj.Height() >= 1 && obj.Height() <= 9) {
        // A thin rule is a hairline at the top of the line box.
        c.Pen() = TPen {colour, 0, psSolid, pmCopy};
        c.MoveTo(left, s_.Line.Y);
        c.LineTo(right, s_.Line.Y);
        c.Pen().Color = clBlack;
    } else {
        c.Brush() = TBrush {colour, bsSolid};
        c.FillRect(TRect(left, s_.Line.Y, right, s_.Line.Y + std::max(height, 1)));
        c.Brush().Style = bsClear;
    }
}

void TWPLinePainter::PaintHyphen()
{
    TCanvas& c = *s_.Canvas;
    if (HasPaintMode(s_.PaintModes, wppInPaintForPDF)) {
        c.TextOut(s_.CurrentX, s_.BaselineY, u"-");
        s_.CurrentX += c.TextWidth(u"-");
        return;
    }
    const int32_t fh = FontHeight();
    const int32_t length = MulDiv(s_.Par->GetFontSizeAt(s_.LineEndPos), engine_.ResolutionX, 14400);
    c.Pen() = TPen {c.Font().Color, fh / 10, psSolid, pmCopy};
    c.MoveTo(s_.CurrentX + s_.OnePixel, s_.BaselineY - fh / 3);
    c.LineTo(s_.CurrentX + length, s_.BaselineY - fh / 3);
}

// ---- shading, borders, numbers, symbols ----

void TWPLinePainter::PaintShading()
{
    TCanvas& c = *s_.Canvas;
    TParagraph& par = *s_.Par;
    s_.ShadingColor = clWhite;
    s_.ParagraphSelected = false;
    int32_t fg = 0, bg = 0;
    const bool found = !HasPaintMode(s_.PaintModes, wppNoParShading) && par.GetShadingColors(fg, bg);
    if (HasPaintMode(s_.PaintModes, wppNoParShading)) fg = bg = 0;
    s_.ShadeBox = s_.Line;
    int32_t right = 0, left = 0;
    if (par.GetBorderGroupIndents(right, left)) {
        const int32_t l = MulDiv(left, engine_.ResolutionX, 1440), r = MulDiv(right, engine_.ResolutionX, 1440);
        s_.ShadeBox.X += l;
        s_.ShadeBox.Width = std::max(0, s_.ShadeBox.Width - l - r);
    }
    const TWPVirtPageLine& b = s_.ShadeBox;
    if (HasPaintMode(s_.PaintModes, wppShowSelection) && par.HasState(wpps::Selected)) {
        s_.ShadingColor = par.HasState(wpps::SelectedMark) ? TColor(ShadeColor(engine_.AccentColor, 60))
                                                           : TColor(engine_.AccentColor);
        s_.ParagraphSelected = true;
        c.Brush() = TBrush {s_.ShadingColor, bsSolid};
        c.FillRect({b.X, b.Y, b.X + b.Width, b.Y + b.Height + b.Extra});
        return;
    }
    // A cell's background was filled from its frame record, under all of its lines: its
    // text lines take the colour without filling again.
    const bool fill = !(par.IsCell() && !(s_.Line.Flags & wpvl::Frame));
    int32_t type = 0, value = 0;
    par.GetAttr(WPAT::ShadingType, type);
    if (type == 2) c.Brush().Style = bsClear;
    if (!found && fg == bg) bg = 0;
    const bool hasValue = par.GetAttr(WPAT::ShadingValue, value);
    TWPRTFProps* props = engine_.RTFData()->Props();
    if (type == 2 || (fg == 0 && bg == 0)) {
        if (type != 2 && hasValue) {
            s_.ShadingColor = TColor(ShadeColor(0, value));
            c.Brush() = TBrush {s_.ShadingColor, bsSolid};
            if (fill) c.FillRect({b.X, b.Y, b.X + b.Width, b.Y + b.Height});
        } else {
            c.Brush() = TBrush {s_.ShadingColor, bsClear};
        }
        return;
    }
    const TColor c1 = fg > 0 ? TColor(props->GetColor(fg)) : clWhite;
    const TColor c2 = bg != 0 ? TColor(props->GetColor(bg)) : clWhite;
    if (hasValue) {
        if (type == 0 && value == 0)
            s_.ShadingColor = c2;
        else
            s_.ShadingColor = TColor(ShadeColor(c1 != clWhite ? c1 : c2, value));
    } else {
        s_.ShadingColor = c1 != clWhite ? c1 : c2;
    }
    if (s_.GrayText && s_.ShadingColor != clWhite) s_.ShadingColor = 0xE0E0E0;
    c.Brush() = TBrush {s_.ShadingColor, bsSolid};
    if (fill) c.FillRect({b.X, b.Y, b.X + b.Width, b.Y + b.Height + b.Extra});
    c.Brush().Style = bsClear;
}

void TWPLinePainter::PaintBorder()
{
    TParagraph& par = *s_.Par;
    if (par.Cell()) return;
    TWPBorderRecord border;
    if (!par.GetBorder(border, true, true)) return;
    if (!(border.Sides & 0xF)) return;
    // The box of the paragraph: the top side on its first line, the bottom on its last.
    // Neighbours with the same border flags form one box: the first draws its top, the last its
    // bottom. Flag 512 makes a paragraph a box of its own; one with 1024 joins the paragraph
    // above but keeps its own bottom edge.
    const TWPVirtPageLine& b = s_.ShadeBox;
    const bool firstLine = s_.Line.LineNr == 0, lastLine = s_.Line.LineNr >= par.LineCount() - 1;
    constexpr int32_t ownBox = 512, keepsBottom = 1024;
    // The flags through the style chain: a paragraph bordered by its style never joins a plain one.
    const int32_t flags = par.GetAttrDef(WPAT::BorderFlags, 0);
    bool joinsBelow = false, joinsAbove = false;
    if (!par.IsCell() && !(flags & (ownBox | keepsBottom)))
        if (const TParagraph* next = par.Next())
            joinsBelow = (next->GetAttrDef(WPAT::BorderFlags, 0) & ~keepsBottom) == flags;
    if (!par.IsCell())
        if (const TParagraph* prev = par.Prev()) {
            const int32_t above = prev->GetAttrDef(WPAT::BorderFlags, 0);
            joinsAbove = !(above & ownBox) && above == (flags & ~keepsBottom);
        }
    const bool keepTop = s_.Line.Flags & wpvl::FirstOnPage, keepBottom = s_.Line.Flags & wpvl::ContinuedBox;
    const bool left = border.Sides & 1, right = border.Sides & 4;
    const bool top = (border.Sides & 2) && (keepTop || (firstLine && !joinsAbove));
    const bool bottom = (border.Sides & 8) && (keepBottom || (lastLine && !joinsBelow));
    TWPRTFProps* props = engine_.RTFData()->Props();
    const int32_t h = b.Height + (lastLine ? b.Extra : 0);
    const int32_t resX = engine_.ResolutionX, resY = engine_.ResolutionY;
    auto side = [&](int32_t i, bool on) {
        if (!on) return;
        const TColor colour = border.Colors[i] ? TColor(props->GetColor(border.Colors[i])) : clBlack;
        const int32_t width = border.Widths[i] ? border.Widths[i] : kUnsizedBorderTwips;
        DrawBorderSide(*s_.Canvas, border.Types[i], width, bottom, right, top, left, i, h, b.Width, b.Y, b.X, colour,
                       resY, resX);
    };
    side(wpBorderSideLeft, left);
    side(wpBorderSideTop, top);
    side(wpBorderSideRight, right);
    side(wpBorderSideBottom, bottom);
}

void TWPLinePainter::PaintBoxBorders()
{
    TParagraph* cell = s_.Line.Paragraph;
    if (!cell || !(s_.Line.Flags & wpvl::Box) || HasPaintMode(s_.PaintModes, wppNoParLines)) return;
    TWPBorderRecord border;
    cell->GetBorder(border, true, true);
    uint16_t sides = border.Sides;
    const bool continues = (s_.Line.Flags & wpvl::ContinuedBox) != 0;
    // The cell to the right that has a frame of its own: the layout widens a merged master
    // over the cells that continue it, which then have none, and the master draws its own
    // right edge.
    TParagraph* next = cell->IsCell() ? cell->Next() : nullptr;
    while (next && next->HasOwnState(wpps::MergedLeft) && next->Width() == 0) next = next->Next();
    TParagraph* below = cell->IsCell() ? cell->CellBelowNotMerged() : nullptr;
    if (cell->HasOwnState(wpps::MergedLeft)) sides &= uint16_t(~1u);
    if (next && next->HasOwnState(wpps::MergedLeft)) sides &= uint16_t(~4u);
    // The neighbour to the right draws a shared edge of the same width and colour, and so
    // does the cell below.
    if ((sides & 4) && next && (next->GetOwnAttrDef(WPAT::BorderFlags, 0) & 1) &&
        next->GetBorderWidth(0) == cell->GetBorderWidth(2) && next->GetBorderColor(0) == cell->GetBorderColor(2))
        sides &= uint16_t(~4u);
    bool joinBottom = true;
    if (!continues && (sides & 8) && below && below->Width() == cell->Width() &&
        (below->GetOwnAttrDef(WPAT::BorderFlags, 0) & 2) && below->GetBorderWidth(1) == cell->GetBorderWidth(3) &&
        below->GetBorderColor(1) == cell->GetBorderColor(3)) {
        sides &= uint16_t(~8u);
        joinBottom = false;
    }
    const bool grid = cell->IsCell() && HasPaintMode(s_.PaintModes, wppShowGridlines);
    if (!grid && !(border.Sides & kBorderPresent)) return;
    TCanvas& c = *s_.Canvas;
    const TColor def = s_.GrayText ? clGray : clBlack;
    TWPRTFProps* props = engine_.RTFData()->Props();
    const int32_t x = s_.Line.X, y = s_.Line.Y, w = s_.Line.Width, h = s_.Line.Height + s_.Line.Extra;
    const int32_t resX = s_.Page ? s_.Page->ResX : engine_.ResolutionX;
    const int32_t resY = s_.Page ? s_.Page->ResY : engine_.ResolutionY;
    const TPen keep = c.Pen();
    auto gridLine = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        c.Pen() = TPen {clBtnFace, 0, psSolid, pmCopy};
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    const int32_t order[4] = {wpBorderSideTop, wpBorderSideLeft, wpBorderSideRight, wpBorderSideBottom};
    for (const int32_t side : order) {
        if (sides & (1u << side)) {
            const TColor colour = border.Colors[side] ? TColor(props->GetColor(border.Colors[side])) : def;
            const int32_t width = border.Widths[side] ? border.Widths[side] : kUnsizedBorderTwips;
            DrawBorderSide(c, border.Types[side], width, joinBottom, true, true, true, side, h, w, y, x, colour, resY,
                           resX);
        } else if (grid) {
            if (side == wpBorderSideTop && cell->RowIndex() == 0) gridLine(x, y, x + w, y);
            if (side == wpBorderSideLeft) gridLine(x, y, x, y + h);
            if (side == wpBorderSideRight && !(next && next->HasOwnState(wpps::MergedAbove)))
                gridLine(x + w, y, x + w, y + h);
            if (side == wpBorderSideBottom) gridLine(x, y + h, x + w, y + h);
        }
    }
    c.Pen() = keep;
}

void TWPLinePainter::PaintNumber(TWPCharAttrStack& stack)
{
    TCanvas& c = *s_.Canvas;
    TParagraph& par = *s_.Par;
    int32_t p = 0;
    while (p < par.CharCount() && Advance(p) == 0) ++p;
    engine_.GetCharPaintInfo(par, p, &c, Hot(0), false, s_.CharInfo, &stack, false, false);
    TWPTextStyle* style = nullptr;
    std::u16string text;
    par.GetNumberText(style, false, text);
    if (text.empty()) return;
    TWPRTFProps* props = engine_.RTFData()->Props();
    int32_t value = 0;
    if (style) {
        // The list level's own font, colour and size win over the paragraph's first character.
        if (style->GetOwnAttr(WPAT::CharFont, value)) {
            engine_.GetFontNameSubstitute(props->GetFontName(value), c.Font().Name);
            const TSymbolFace symbolFace = SymbolFaceOf(c.Font().Name);
            if (symbolFace != TSymbolFace::None && !IsFontInstalled(c.Font().Name)) {
                // The face is missing: any other would draw its codes as letters or as nothing,
                // so the bullet is the character its glyph is, in the paragraph's own face.
                text = SymbolTextToUnicode(symbolFace, text);
                engine_.GetCharPaintInfo(par, p, &c, Hot(0), false, s_.CharInfo, &stack, false, false);
                c.Font().Charset = DEFAULT_CHARSET;
                c.Font().Style = 0;
            } else if (props->IsSymbolFont(value)) {
                c.Font().Charset = SYMBOL_CHARSET;
                c.Font().Style = 0;
            } else {
                c.Font().Charset = DEFAULT_CHARSET;
                if (text == u"\u2022") c.Font().Style = 0;
            }
        }
        if (style->GetOwnAttr(WPAT::CharColor, value)) c.Font().Color = TColor(props->GetColor(value));
        if (style->GetOwnAttr(WPAT::CharFontSize, value))
            c.Font().Height = -int32_t(std::nearbyint(value * engine_.FontZoom * engine_.ResolutionY / 7200.0));
        if (s_.GrayText) c.Font().Color = clGray;
    }
    // The width the number stands in: the hanging indent, from the paragraph or its list level.
    const int32_t resX = s_.Page ? s_.Page->ResX : engine_.ResolutionX;
    const int32_t textWidth = c.TextWidth(text);
    if (par.GetAttr(WPAT::IndentFirst, value) && value < 0)
        s_.NumberWidth = MulDiv(-value, resX, 1440);
    else if (style && style->GetOwnAttr(WPAT::IndentFirst, value) && value < 0)
        s_.NumberWidth = MulDiv(-value, resX, 1440);
    else if (style && style->GetOwnAttr(WPAT::IndentLeft, value) && value > 0)
        s_.NumberWidth = MulDiv(value, resX, 1440);
    else if (style && style->GetOwnAttr(WPAT::NumberINDENT, value) && value != 0)
        s_.NumberWidth = MulDiv(std::abs(value), resX, 1440);
    else
        s_.NumberWidth = c.TextWidth(text + u" ");
    // The number stands before the text where the line's alignment put it.
    int32_t x = s_.CurrentX + Distance(0);
    // The number stands at the first line's indent: from there to the right, centred on it, or
    // ending there, as its list level aligns it.
    x -= s_.NumberWidth;
    const int32_t numberAlign = style ? style->GetAttrDef(WPAT::Number_ALIGN, 0) : 0;
    if (numberAlign == 1)
        x -= textWidth / 2;
    else if (numberAlign == 2)
        x -= textWidth;
    c.TextOut(x, s_.BaselineY, text);
}

void TWPLinePainter::PaintEndSymbols(bool lineFeedLine)
{
    TCanvas& c = *s_.Canvas;
    TParagraph& par = *s_.Par;
    const uint32_t view = engine_.ViewOptions();
    const int32_t count = par.CharCount();
    const bool endsInLF = s_.Line.LineNr < par.LineCount() - 1 && s_.LineEndPos <= count - 1 &&
        (lineFeedLine || (s_.LineEndPos > 0 && par.GetCharCode(s_.LineEndPos) == 10));
    const bool showNL = view & wpview::ShowNL;
    if (!(count == 0 || s_.LineEndPos + 1 == count || (showNL && endsInLF))) return;
    if (s_.LastAttrWord == -1) {
        TWPCharAttrStack stack;
        engine_.GetCharPaintInfo(par, count - 1, &c, false, false, s_.CharInfo, &stack, false, false);
    }
    if (!s_.NoSelection && s_.SelStart <= s_.LineEndPos && s_.LineEndPos < s_.SelEnd && s_.SelEnd == INT_MAX) {
        c.Brush() = TBrush {TColor(engine_.AccentColor), bsSolid};
        c.Font().Color = clBlack;
    } else {
        c.Brush().Style = bsClear;
    }
    c.Font().Charset = 0;
    std::u16string symbol;
    const bool inCell = par.Cell() != nullptr;
    TParagraph* next = par.NextInTree();
    if (showNL && endsInLF) {
        c.Font().Name = "Wingdings";
        c.Font().Charset = 2;
        c.Font().Height = MulDiv(c.Font().Height, 2, 3);
        symbol = u"\u00C3";
    } else if ((view & wpview::ShowCR) && inCell) {
        symbol = u"\u00A4";
    } else if ((view & wpview::ShowFF) && next && next->HasState(wpps::PageBreak)) {
        symbol = u"\u00B6\u00AC";
    } else if ((view & wpview::ShowCR) || ((view & wpview::ShowCRButNotInCells) && !inCell)) {
        symbol = u"\u00B6";
    }
    if (s_.GrayText) c.Font().Color = clGray;
    if (!symbol.empty()) c.TextOut(s_.CurrentX, s_.BaselineY, symbol);
    // The end of the document on screen: an inch of thick line under the last paragraph of
    // the text being edited.
    if ((view & wpview::NoEndOfDocumentLine) && engine_.LayoutMode < wplayPageGap && !s_.GrayText &&
        HasPaintMode(s_.PaintModes, wppInPaintDesktop) && !next && engine_.ActiveText() &&
        par.Owner() == static_cast<IWPParagraphOwner*>(engine_.ActiveText()) && s_.LineEndPos + 1 >= count) {
        const int32_t y = s_.Line.Y + s_.Line.Height + 10;
        const int32_t left = s_.Page ? s_.Page->LeftPx : 0;
        c.Pen() = TPen {clBlack, std::max(1, engine_.ResolutionX / 40), psSolid, pmCopy};
        c.MoveTo(left, y);
        c.LineTo(left + engine_.ResolutionX, y);
        c.Pen().Width = 1;
    }
}

// ---- markers and names ----

void TWPLinePainter::PaintSectionMarker(int32_t s)
{
    TParagraph& par = *s_.Par;
    if ((engine_.ViewOptions() & wpview::DontDrawSectionMarker) || !HasPaintMode(s_.PaintModes, wppShowSelection) ||
        s_.Line.LineNr != 0 || !par.HasOwnState(wpps::NewSection) || (s_.Line.Flags & wpvl::Frame))
        return;
    // A hook at the page's left edge and a line running right, dotted in its second half.
    TCanvas& c = *s_.Canvas;
    const int32_t x = std::max(0, s_.OffsetX), y = s_.Line.Y;
    c.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
    c.MoveTo(x + s, y);
    c.LineTo(x + s, y + s);
    c.LineTo(x + s / 2, y + s / 2);
    c.MoveTo(x + s, y + s);
    c.LineTo(x + s / 2 + s, y + s / 2);
    c.MoveTo(x + s, y);
    c.LineTo(x + 2 * s, y);
    c.Pen().Style = psDot;
    c.LineTo(x + 4 * s, y);
    c.Pen().Style = psSolid;
}

void TWPLinePainter::PaintOutlineTag()
{
    TParagraph& par = *s_.Par;
    if (s_.Line.LineNr != 0 || !engine_.RTFData()->Layout.Has(wpfXMLOutlineMode) ||
        !(par.CharCount() == 0 || par.IsCell()))
        return;
    std::string tag;
    par.GetHTMLTagName(tag);
    std::string text = !par.HasChildren() ? "<" : par.HasOwnState(kStateCollapsed) ? "+ <" : "- <";
    text += tag + std::to_string(par.SiblingIndex()) + ">";
    const std::u16string u(text.begin(), text.end());
    TCanvas& c = *s_.Canvas;
    c.SetTextAlign(TA_LEFT | TA_TOP);
    c.Font().Name = "Courier New";
    c.Font().Style = 0;
    c.Font().Height = -(engine_.ResolutionX / 8);
    const TSize size = c.GetTextExtentPoint(u);
    c.TextOut(s_.Line.X - size.cx, s_.Line.Y + (s_.Line.Height - size.cy) / 2, u);
}

void TWPLinePainter::PaintRowIndicator(int32_t s)
{
    if (!HasPaintMode(s_.PaintModes, wppShowTableRowIndicator) || s_.InPlacement) return;
    TCanvas& c = *s_.Canvas;
    const int32_t left = s_.Line.X, bottom = s_.Line.Y + s_.Line.Height, top = bottom - s, right = left + s;
    c.Pen().Width = 0;
    c.Pen().Style = psSolid;
    c.MoveTo(left, top);
    c.LineTo(right, bottom);
    c.MoveTo(right, top);
    c.LineTo(left, bottom);
    const TBrushStyle keep = c.Brush().Style;
    c.Brush().Style = bsClear;
    c.Ellipse(left, top, right, bottom);
    c.Brush().Style = keep;
}

void TWPLinePainter::PaintParagraphNames()
{
    TParagraph& par = *s_.Par;
    if (s_.Line.LineNr != 0 || (s_.Line.Flags & (kLineNoNames | wpvl::Box))) return;
    const uint32_t view = engine_.ViewOptions();
    std::u16string name, command;
    const bool showName = (view & wpview::ShowParCalcNames) && par.GetStringAttr(WPAT::PAR_NAME, name);
    const bool showCommand = (view & wpview::ShowParCalcCommands) && par.GetStringAttr(WPAT::PAR_COMMAND, command);
    if (!showName && !showCommand) return;
    TCanvas& c = *s_.Canvas;
    const int32_t resY = engine_.ResolutionY;
    c.Font().Name = "Tahoma";
    c.Font().Style = 0;
    c.Font().Height = -MulDiv(resY, 5, 72);
    c.Brush() = TBrush {TColor(0x00FFFF), bsSolid};
    c.SetTextAlign(TA_LEFT | TA_TOP);
    const int32_t x = s_.Line.X + resY / 15;
    if (showName) {
        c.Font().Color = TColor(0x0000FF);
        c.TextOut(x, s_.Line.Y, name);
    }
    if (showCommand) {
        c.Font().Color = TColor(0xFF0000);
        c.TextOut(x, s_.Line.Y + s_.Line.Height - c.TextHeight(command), command);
    }
}

// ---- the line ----

void TWPLinePainter::PaintLine(int32_t dy)
{
    (void)dy;
    TCanvas& c = *s_.Canvas;
    TParagraph* par = s_.Line.Paragraph;
    s_.Par = par;
    if (!par) return;
    const bool spacing = par->HasState(31);
    if (spacing != s_.LetterSpacing) {
        s_.LetterSpacing = spacing;
        if (HasPaintMode(s_.PaintModes, wppInPaintForPDF)) AddGdiCommentText(c, spacing ? 604 : 605, TRect {}, "");
    }
    LineRestore restore(c, engine_);
    s_.LineStartPos = par->LineCount() > 0 ? par->LineStart(s_.Line.LineNr) : 0;
    s_.LineEndPos =
        par->LineCount() > 0 ? std::min(par->LineEnd(s_.Line.LineNr), par->CharCount() - 1) : par->CharCount() - 1;
    if (s_.OffsetX > 0) s_.Line.X += s_.OffsetX;
    if (s_.OffsetY > 0) s_.Line.Y += s_.OffsetY;
    if (s_.BandMode) {
        if (s_.Line.Y < s_.ClipTop || s_.Line.Y + s_.Line.Height > s_.ClipTop + s_.ClipHeight) return;
    } else if (s_.ClipTop != -1 && s_.ClipHeight != -1) {
        if (s_.Line.Y + s_.Line.Height < s_.ClipTop || s_.Line.Y > s_.ClipTop + s_.ClipHeight) return;
    }
    // A paragraph left for the word check at paint time is checked before its line is drawn;
    // painting never replaces a word.
    if (par->HasOwnState(kStateCheckAtPaint)) engine_.CheckWords(*par, false, true);
    if (s_.Page) {
        engine_.ResolutionX = s_.Page->ResX;
        engine_.ResolutionY = s_.Page->ResY;
    }
    TWPCharAttrStack stack;
    par->InitCharAttrStack(stack, s_.LineStartPos);
    s_.SpellKind = 0;
    s_.UnderlineMode = 0;
    s_.StrikeMode = 0;
    s_.MaxFontHeight = 0;
    // A row's own record outlines the whole row: its cells paint their backgrounds, and a
    // fill of the row's here would cover them.
    const bool row = par->ParagraphType() == wpptRow;
    if (!row) PaintShading();
    // The size of the small markers: a tenth of an inch.
    const int32_t s = engine_.ResolutionX / 10;
    c.Pen().Color = clBlack;
    PaintSectionMarker(s);
    PaintOutlineTag();
    if ((s_.Line.Flags & wpvl::Frame) || row) {
        if (row) PaintRowIndicator(s);
        s_.LastAttrWord = -1;
        PaintParagraphNames();
        return;
    }
    if (!HasPaintMode(s_.PaintModes, wppNoParLines)) PaintBorder();

    // The starting font: the document's writing attributes at the page resolution.
    c.Font().Name = "Arial";
    c.Font().Height = -int32_t(std::lround(engine_.ResolutionY * 10 / 72.0));
    int32_t baseline = s_.Line.SpaceAbove;
    if (baseline > s_.Line.Height) baseline = 0;
    if (baseline == 0)
        for (int32_t p = s_.LineStartPos; p <= s_.LineEndPos; ++p) baseline = std::max(baseline, Ascent(p));
    s_.BaselineY = s_.Line.Y + baseline;
    s_.CurrentX = s_.Line.X + s_.Line.TextX;

    // The selection of this paragraph.
    s_.SelStart = s_.SelEnd = 0;
    s_.NoSelection = true;
    TParagraph *from = nullptr, *to = nullptr;
    int32_t a = 0, b = 0;
    if (HasPaintMode(s_.PaintModes, wppShowSelection) && GetPaintSelection(*engine_.RTFData(), from, a, to, b)) {
        s_.NoSelection = false;
        if (par->HasState(wpps::Selected)) {
            s_.SelEnd = INT_MAX;
        } else {
            if (par == from) s_.SelStart = a, s_.SelEnd = INT_MAX;
            if (par == to) s_.SelEnd = b;
        }
    }
    // The hover range of this paragraph.
    s_.HotNone = !(HasPaintMode(s_.PaintModes, wppShowHotStyles) &&
                   GetHotRangeOf(*engine_.RTFData(), *par, s_.HotFrom, s_.HotTo));
    c.SetTextAlign(TA_BASELINE);
    if (s_.Line.LineNr == 0 && par->NumberValue() > 0) PaintNumber(stack);
    s_.LineRightX = s_.Line.X + s_.Line.Width;
    engine_.DefaultTextColor = s_.ShadingColor == 0 ? clWhite : engine_.DefaultTextColor;
    if (stack.IsActive()) s_.LastAttrWord = -1;

    bool lineFeedLine = false;
    if (par->HasState(wpps::LinesInvalid)) {
        engine_.RTFDataNotify(wpnLinesInvalid, TWPNotifyParam());
    } else if (par->CharCount() == 0) {
        engine_.GetCharPaintInfo(*par, 0, &c, false, false, s_.CharInfo, &stack, false, false);
    } else if (s_.LineEndPos < s_.LineStartPos || par->GetCharCode(s_.LineStartPos) == 10) {
        lineFeedLine = true;
    } else {
        CharacterLoop(stack);
    }
    if (!lineFeedLine && !par->HasState(wpps::LinesInvalid) && par->CharCount() > 0) {
        if (s_.LineEndPos > 0) {
            s_.CurrentX += Advance(s_.LineEndPos);
            if (s_.LineEndPos < par->CharCount() - 1 &&
                ((par->CharAttrAt(s_.LineEndPos + 1) & (1u << 24)) || (s_.Line.Flags & wpvl::Hyphen)))
                PaintHyphen();
        }
        DrawUnderline();
        DrawStrikeOut();
        if (par->CharCount() == 1) s_.CurrentX += Advance(0);
    }
    if (!s_.InPlacement && HasPaintMode(s_.PaintModes, wppShowSymbolsOptional)) PaintEndSymbols(lineFeedLine);
    DrawSpellMark(s_.CharInfo.SpellMark == 2 ? wpSpellMarkColor2 : wpSpellMarkColor1);
    s_.LastAttrWord = -1;
    PaintParagraphNames();
}

}  // namespace ov
