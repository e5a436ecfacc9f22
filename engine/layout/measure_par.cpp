// Paragraph measuring: font keys, the font cache, and the advance, extent and ascent of every
// character of a paragraph at the layout resolution on the document's reference canvas.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_lock.h"
#include "engine/model/attr_cache.h"
#include "engine/model/char_attr_stack.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/installed_fonts.h"

namespace ov {

namespace {

// Saturates to the 16-bit range of the layout fields instead of wrapping. Strong negative letter
// spacing can push an advance below zero: a width of 40 with -60 of spacing gives -20, stored as 0
// rather than 65516.
uint16_t ClampWidth(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// Height of report band paragraphs, twips; 0 for other types.
int32_t BandHeightTwips(uint8_t type)
{
    switch (type) {
    case wpptALevel:
        return 250;
    case wpptBLevel:
    case wpptCLevel:
        return 200;
    case wpptGroup:
    case wpptHeader:
    case wpptData:
    case wpptFooter:
        return 300;
    default:
        return 0;
    }
}

// The Unicode character of a Windows-1252 code (codes below 128 and unassigned ones as they are).
char16_t FromWindows1252(uint8_t code)
{
    // Code 0x80, for example, becomes U+20AC, the euro sign. A conversion that doesn't give
    // exactly one character falls back to the code itself, so the result is usable for each of the
    // 256 codes.
    if (code < 128) return code;
    std::string byte(1, char(code));
    std::u16string u;
    StringToWideCP(1252, byte, u);
    return u.size() == 1 ? u[0] : char16_t(code);
}

// Holds the paint lock for a scope, but takes it only when the engine is not already inside a
// paint. The decision is stored in take_, so the destructor releases exactly what the constructor
// took, even when PaintDepth has changed since or SelectFont leaves by an exception.
class PaintLockGuard {
public:
    PaintLockGuard(TWPRTFEnginePaint& engine) : engine_(engine), take_(engine.PaintDepth == 0)
    {
        if (take_) engine_.EnterPaintLock();
    }
    ~PaintLockGuard()
    {
        if (take_) engine_.LeavePaintLock();
    }
    // A copy would release the same lock a second time.
    PaintLockGuard(const PaintLockGuard&) = delete;
    PaintLockGuard& operator=(const PaintLockGuard&) = delete;

private:
    TWPRTFEnginePaint& engine_;
    bool take_;
};

}  // namespace

// Translates resolved attributes into the key under which SelectFont finds a font. pairState
// carries the paired markers open at the position; it hides text only through the bits also set in
// MeasureFlags, so InitializePar must have set those first.
void TWPRTFEnginePaint::BuildFontKey(const TWPCharAttrRecord& r, uint16_t pairState, TWPFontKey& key)
{
    key = TWPFontKey();
    key.Resolution = ResolutionY;
    // An index of -1 means no face of its own, which SetupCanvasFont resolves to the document's
    // default face. Charset 1 is the default charset, the only one for which SelectFont uses the
    // shared cache.
    key.FontIndex = r.Has(WPAT::CharFont) ? int32_t(r.Value(WPAT::CharFont)) : -1;
    key.Charset = r.Has(WPAT::CharCharset) ? int32_t(r.Value(WPAT::CharCharset)) : 1;
    TWPRTFProps* props = HasData() ? RTFData()->Props() : nullptr;
    if (props && key.FontIndex >= 0 && key.FontIndex < props->FontCount() && props->IsSymbolFont(key.FontIndex)) {
        std::string name;
        GetFontNameSubstitute(props->GetFontName(key.FontIndex), name);
        const TSymbolFace face = SymbolFaceOf(name);
        if (face != TSymbolFace::None && !IsFontInstalled(name)) {
            // Measured and drawn as Unicode characters in the document's face (SetupCanvasFont).
            key.SymbolFace = uint8_t(face);
            key.Charset = DEFAULT_CHARSET;
        } else {
            // An installed symbol font gets the symbol charset, which also sends it down the
            // uncached path of SelectFont.
            key.Charset = SYMBOL_CHARSET;
        }
    }
    if (r.Has(WPAT::CharFontSize)) {
        key.Size = r.Value(WPAT::CharFontSize);
    } else {
        // Sizes are in hundredths of a point. Without a size in the record the document's default
        // attributes decide, and failing those 1100, which is 11 points.
        TWPCharAttrRecord def;
        if (HasData() && props->AttrCache().GetRecord(RTFData()->DefaultAttrWord(), def) && def.Has(WPAT::CharFontSize))
            key.Size = def.Value(WPAT::CharFontSize);
        else
            key.Size = 1100;
    }
    const uint32_t on = r.Value(WPAT::CharStyleON);
    key.Bold = (on & StyleBit(afsBold)) ? 1 : 0;
    key.Italic = (on & StyleBit(afsItalic)) ? 1 : 0;
    // Superscript and subscript share one flag because both use the same reduced size; the key
    // says nothing of their direction.
    key.Script = (on & (StyleBit(afsSuper) | StyleBit(afsSub))) ? 1 : 0;
    key.Hidden = ((MeasureFlags & pairState) != 0 || ((on & StyleBit(afsHidden)) && (MeasureFlags & 1))) ? 1 : 0;
    // When several case styles are on, uppercase wins over small capitals and those over
    // lowercase. MeasureParagraph tests the same numbers 1, 2 and 3.
    if (on & StyleBit(afsUppercaseStyle))
        key.CaseMode = 1;
    else if (on & StyleBit(afsSmallCaps))
        key.CaseMode = 2;
    else if (on & StyleBit(afsLowercaseStyle))
        key.CaseMode = 3;
}

void TWPRTFEnginePaint::SetupCanvasFont(const TWPFontKey& key, TCanvas& canvas)
{
    TFont& f = canvas.Font();
    f.Style = TFontStyles((key.Bold ? fsBold : 0) | (key.Italic ? fsItalic : 0));
    f.Charset = uint8_t(key.Charset);
    std::string name;
    TWPRTFProps* props = HasData() ? RTFData()->Props() : nullptr;
    // Uses props unchecked, so call it only where props is known to be set. An empty result leads
    // to the Arial fallback below.
    auto fontOf = [&](uint32_t attrWord) {
        TWPCharAttrRecord w;
        return props->AttrCache().GetRecord(attrWord, w) && w.Has(WPAT::CharFont)
            ? props->GetFontName(w.Value(WPAT::CharFont))
            : std::string();
    };
    // Text without a face of its own (and a missing symbol face's characters) shows in the
    // document's default face, never in the one the caret's writing attributes hold: the font
    // cache keeps one measure for all such text, and a face that followed the caret drew every
    // paragraph in the face of the place clicked, at the places the first face's letters took.
    if (props && key.FontIndex >= 0 && key.FontIndex < props->FontCount() && key.SymbolFace == 0) {
        name = props->GetFontName(key.FontIndex);
    } else if (props) {
        name = fontOf(RTFData()->DefaultAttrWord());
        // A missing symbol face's characters are drawn as text, never in another symbol face.
        if (key.SymbolFace != 0 && SymbolFaceOf(name) != TSymbolFace::None) name.clear();
    }
    if (name.empty()) name = "Arial";
    GetFontNameSubstitute(name, f.Name);
    // At 600 per inch and zoom 1, size 1100 gives 1100 * 600 / 7200 = 91.67, so a height of -92.
    // Super- and subscript take two thirds of that, 61.1 or -61. The negative sign asks for the
    // character height without internal leading, as in Windows fonts.
    const double h =
        key.Script ? key.Size * FontZoom * ResolutionX * 2.0 / 21600.0 : key.Size * FontZoom * ResolutionY / 7200.0;
    f.Height = -int32_t(std::nearbyint(h));
}

// Fills FontCache for the key already placed in FontCache.Key and returns that same member, so the
// next call overwrites what the reference shows. A cache hit doesn't touch the canvas font; a
// caller that goes on to measure with the canvas must call SetupCanvasFont itself.
const TWPFontCacheObject& TWPRTFEnginePaint::SelectFont(TCanvas& canvas)
{
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFProps* props = doc->Props();
    auto fill = [&](TWPFontCacheObject& entry, bool cached) {
        SetupCanvasFont(entry.Key, canvas);
        TTextMetric tm;
        canvas.GetTextMetrics(tm);
        // Throwing here keeps an entry without a height from reaching the cache, where later
        // paragraphs would pick it up.
        if (tm.tmHeight == 0) throw Exception("GetTextMetrics failed");
        // A missing symbol face stands in a text face, which says nothing of the font itself.
        if (entry.Key.FontIndex >= 0 && entry.Key.FontIndex < props->FontCount() && entry.Key.SymbolFace == 0)
            props->SetFontIsSymbol(entry.Key.FontIndex, tm.tmCharSet == SYMBOL_CHARSET);
        // Absolute height ignores the face's metrics and uses 1.2 times the point size, 24 twips
        // per point: 11 points are 264 twips, or 110 units at 600 per inch.
        if (doc->Layout.Has(wpUseAbsoluteFontHeight)) {
            entry.Height = int32_t(std::nearbyint(entry.Key.Size / 100.0 * 24.0 * ResolutionY / 1440.0));
        } else {
            entry.Height = tm.tmHeight;
            if (!(cached && doc->HasFormatOptionEx(wpDontAddExternalFontLeading))) entry.Height += tm.tmExternalLeading;
        }
        entry.Ascent = tm.tmAscent;
    };
    if (FontCache.Key.Charset == 1) {
        if (auto* hit = dynamic_cast<TWPFontCacheObject*>(props->FontCache().Find(FontCache))) {
            // The copy below also replaces the key, so the requested one is saved and put back.
            const TWPFontKey key = FontCache.Key;
            FontCache = *hit;
            FontCache.Key = key;
            return FontCache;
        }
        PaintLockGuard lock(*this);
        auto entry = std::make_unique<TWPFontCacheObject>();
        entry->Key = FontCache.Key;
        fill(*entry, true);
        // The table is indexed by Windows-1252 code, not by Unicode value: slot 0x80 holds the
        // width of the euro sign. MeasureParagraph applies the same conversion when it has to ask
        // the canvas for a code from 127 to 255.
        for (int c = 0; c < 256; ++c) {
            const char16_t u = FromWindows1252(uint8_t(c));
            int32_t w = 0;
            canvas.GetCharWidth(u, u, std::span<int32_t>(&w, 1));
            entry->Widths[c] = w;
        }
        // A tab counts as wide as a space here.
        entry->Widths[9] = entry->Widths[32];
        const TWPFontKey key = FontCache.Key;
        // The entry must be copied before it is moved into the cache, since entry is empty
        // afterwards.
        FontCache = *entry;
        FontCache.Key = key;
        props->FontCache().Add(std::move(entry));
        return FontCache;
    }
    // Fonts of other charsets are measured afresh on each call and get no width table. Starting
    // from a new object keeps the widths of the previous font from being taken for this one's.
    PaintLockGuard lock(*this);
    const TWPFontKey key = FontCache.Key;
    FontCache = TWPFontCacheObject();
    FontCache.Key = key;
    fill(FontCache, false);
    return FontCache;
}

// Prepares a paragraph and the engine's measuring state, then has MeasureParagraph measure the
// positions from fromPos to toPos inclusive. The order matters: a spell check may replace words,
// so it runs before measuring and widens the range to the whole paragraph when it did. Without a
// reference canvas or a vertical resolution the characters stay unmeasured.
void TWPRTFEnginePaint::InitializePar(TWPRTFDataBlock& block, TParagraph& par, int32_t fromPos, int32_t toPos)
{
    // A right-to-left paragraph keeps its mark and its alignment: measuring never changes the
    // document. The line breaker lays it out left to right without that alignment.
    par.ExcludeState(31);
    par.ExcludeState(wpps::NoSpanObjects);
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFProps* props = doc->Props();
    // A band of 300 twips is 125 units at 600 per inch. Other types get 0 here, and
    // MeasureParagraph reads the default extent back as its fixedHeight, where 0 means that the
    // fonts decide the height.
    const int32_t fixedHeight = MulDiv(BandHeightTwips(par.ParagraphType()), props->ResolutionY(), 1440);
    par.SetDefaultExtent(ClampWidth(fixedHeight));
    par.SetDefaultAscent(ClampWidth(fixedHeight));
    InitializeParBasis(block, par);
    if (SpellCheckStrategie == wpspCheckInInit ||
        (SpellCheckStrategie == wpspCheckInInitAndPaint && doc->Layout.Typing)) {
        // A replaced word is measured too, wherever it lies.
        if (CheckWords(par, true, false)) fromPos = 0, toPos = INT_MAX;
    }
    TCanvas* canvas = props->GetReferenceCanvas();
    if (!canvas) return;
    // With FixedResolution set, the resolutions already in the engine stay in force.
    if (!FixedResolution) {
        ResolutionX = props->ResolutionX();
        ResolutionY = props->ResolutionY();
    }
    // Showing invisible text clears all the flags, so BuildFontKey hides nothing, whether by style
    // or by paired markers.
    MeasureFlags = doc->Layout.Has(wpShowInvisibleText) ? 0 : uint16_t(doc->HiddenMask());
    // Resizing is a percentage: 150 makes the fonts one and a half times as large, and 0 or less
    // means no scaling.
    FontZoom = doc->Layout.Resizing > 0 ? doc->Layout.Resizing / 100.0 : 1.0;
    if (ResolutionY == 0) return;
    MeasureParagraph(block, par, fromPos, toPos);
}

// Walks the characters in order, reloading attributes and font only where they change, and stores
// advance, height and ascent for each. Along the way it adds up the widest unbreakable piece and
// the widest line for table columns. Needs the reference canvas and the resolutions InitializePar
// has set.
void TWPRTFEnginePaint::MeasureParagraph(TWPRTFDataBlock& /*block*/, TParagraph& par, int32_t fromPos, int32_t toPos)
{
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFProps* props = doc->Props();
    TCanvas& canvas = *props->GetReferenceCanvas();
    const int32_t fixedHeight = par.DefaultExtent();
    // No 24-bit attribute index equals -1, so the first character loads its attributes whatever
    // was measured before.
    LastAttrIndex = -1;
    canvasFontSet_ = false;
    if (!par.EnsureCharAttrArray() || !par.EnsureLayoutArray()) return;
    fromPos = std::max(0, fromPos);
    toPos = std::min(toPos, par.CharCount() - 1);
    const bool empty = par.CharCount() == 0;
    if (empty) {
        const TParagraph* first = par.FirstChild();
        // A cell that only holds a table, or is merged into the one above, must not add a text
        // line's height of its own.
        if (par.IsCell() && ((first && first->ParagraphType() == wpptTable) || par.HasOwnState(wpps::MergedAbove))) {
            par.SetDefaultExtent(0);
            par.SetDefaultAscent(0);
            return;
        }
    }
    TWPCharAttrStack stack;
    // Measuring may start mid-paragraph, so the styled ranges and paired markers already open at
    // fromPos have to be rebuilt first.
    par.InitCharAttrStack(stack, fromPos);
    uint16_t pair = PairStateAt(par, fromPos);

    int64_t spacingAcc = 0;  // letter spacing not yet given out, twips
    int32_t spacing = 0;
    int32_t word = 0, line = 0, widestWord = 0, widestLine = 0;
    bool attrsChanged = true;
    auto load = [&](uint32_t w) {
        // Only the low 24 bits are the attribute index; the top byte doesn't count as a change of
        // appearance.
        const uint32_t index = w & 0xFFFFFF;
        // Over the paragraph's own attributes, its style's and the document's defaults, which
        // the stack resolved once for the paragraph.
        props->AttrCache().MergeCharAttr(stack.Current, w, CurrentCharAttr);
        LastAttrIndex = int32_t(index);
        // The font is chosen later, in applyFont, so that a closing marker can still change the
        // stack without a font being selected twice.
        attrsChanged = true;
    };
    auto applyFont = [&](int32_t pos) {
        if (CurrentCharAttr.Has(WPAT::CharStyleSheet)) {
            if (TWPTextStyle* style =
                    props->ParStyles().GetTextStyleByNumber(CurrentCharAttr.Value(WPAT::CharStyleSheet)))
                style->MergeCharAttrsInto(CurrentCharAttr, true, false);
        }
        BuildFontKey(CurrentCharAttr, pair, FontCache.Key);
        spacing = 0;
        if (CurrentCharAttr.Has(WPAT::CharSpacing)) {
            const int32_t v = CurrentCharAttr.Value(WPAT::CharSpacing);
            // Spacing is stored as a sign bit and a magnitude, not in two's complement: 0x8014
            // means -20 twips.
            spacing = (v & 0x8000) ? -(v - 32768) : v;
            if (spacing != 0) par.IncludeState(31);
        }
        // A paragraph that opens with super- or subscript takes its default height from the
        // full-size font, so the small font selected next doesn't set it. The original key is put
        // back before that selection.
        if (pos == 0 && FontCache.Key.Script && fixedHeight == 0) {
            TWPFontKey full = FontCache.Key;
            FontCache.Key.Script = 0;
            const TWPFontCacheObject& f = SelectFont(canvas);
            par.SetDefaultExtent(ClampWidth(f.Height));
            par.SetDefaultAscent(ClampWidth(f.Ascent));
            FontCache.Key = full;
        }
        SelectFont(canvas);
        // Needed because a cache hit in SelectFont leaves the canvas with an earlier font.
        SetupCanvasFont(FontCache.Key, canvas);
        canvasFontSet_ = true;
        attrsChanged = false;
    };
    // Without a fixed height the first font measured decides, since later calls find the extent no
    // longer 0.
    auto setDefault = [&]() {
        if (fixedHeight > 0) {
            par.SetDefaultExtent(ClampWidth(fixedHeight));
            par.SetDefaultAscent(ClampWidth(fixedHeight));
        } else if (par.DefaultExtent() == 0) {
            par.SetDefaultExtent(ClampWidth(FontCache.Height));
            par.SetDefaultAscent(ClampWidth(FontCache.Ascent));
        }
    };
    // An empty paragraph is measured with the attributes of its mark, so it still has a line
    // height.
    if (empty) {
        load(par.MarkAttr);
        applyFont(0);
        setDefault();
        if (fixedHeight == 0) {
            par.SetDefaultExtent(ClampWidth(FontCache.Height));
            par.SetDefaultAscent(ClampWidth(FontCache.Ascent));
        }
        par.SetMinMaxWidth(0, 0);
        return;
    }
    TWPCharAttrWalk words(par);
    TWPCharLayouts& charLayout = par.MutableCharLayout();
    for (int32_t i = fromPos; i <= toPos; ++i) {
        const uint32_t w = words.At(i);
        if (int32_t(w & 0xFFFFFF) != LastAttrIndex) load(w);
        auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(i));
        // As the painter does: a closing marker ends its styled range before it is measured, an
        // opening one starts its range after, so that both markers (shown as span codes) are
        // measured in the appearance outside the range they enclose, the one they are painted in.
        const bool spans = obj && !par.HasOwnState(wpps::NoSpanObjects);
        const bool opening = spans && (obj->Mode & wpobjmode::OpeningTag);
        if (obj) {
            // Paired markers update the pair state in two steps, one before the object is measured
            // and one after, so a marker and the text behind it can differ in visibility.
            obj->UpdatePairStateBits(pair, true, false);
            if (spans && !opening && stack.PushTextObj(obj)) load(w);
        }
        if (attrsChanged) applyFont(i);
        setDefault();
        TWPCharLayout& cl = charLayout[size_t(i)];
        const char16_t c = par.Text()[size_t(i)];
        int32_t width = 0;
        if (!obj) {
            // Control codes below 9 take no room; tab, code 9, is measured below.
            if (c < 9) {
                width = 0;
            } else {
                const char16_t drawn = DrawnChar(FontCache.Key.SymbolFace, c);
                char16_t m = drawn;
                // m differs from drawn only where the case really changed. That difference later
                // tells a small capital, which is scaled down, from a letter typed as a capital,
                // which keeps its full width.
                if (FontCache.Key.CaseMode == 1 || FontCache.Key.CaseMode == 2)
                    m = UpperCaseChar(drawn, false);
                else if (FontCache.Key.CaseMode == 3 && drawn >= 'A' && drawn <= 'Z')
                    m = char16_t(drawn - 'A' + 'a');
                // A zero in the table means no known width, so the character is measured on the
                // canvas, as are those from 256 up.
                if (m < 256 && FontCache.Widths[m] != 0) {
                    width = FontCache.Widths[m];
                } else {
                    char16_t u = m;
                    if (m >= 127 && m <= 255) u = FromWindows1252(uint8_t(m));
                    if (!canvasFontSet_) SetupCanvasFont(FontCache.Key, canvas);
                    canvasFontSet_ = true;
                    const TSize sz = canvas.GetTextExtentPoint(std::u16string_view(&u, 1));
                    // A character the canvas can't measure gets the width of an A, so it still
                    // takes up room.
                    width = sz.cx > 0 ? sz.cx : canvas.TextWidth(u"A");
                }
                // A small capital is a capital of the smaller size.
                if (FontCache.Key.CaseMode == 2 && m != drawn) width = SmallCapsHeight(width);
                // Drawn text keeps an advance of at least 1 at this point; hiding or negative
                // spacing may still bring it to 0 below.
                if (width == 0) width = 1;
                const int32_t h = fixedHeight > 0 ? fixedHeight : FontCache.Height;
                const int32_t a = fixedHeight > 0 ? fixedHeight : FontCache.Ascent;
                cl.Height = ClampWidth(h);
                cl.Ascent = ClampWidth(a);
                if (par.CharCount() == 1) {
                    par.SetDefaultExtent(ClampWidth(h));
                    par.SetDefaultAscent(ClampWidth(a));
                }
            }
        } else {
            // Object sizes are in twips: 720 become 300 units at 600 per inch. GetTextObjectText
            // may then change the size, or clear paintObject for an object that shows as text.
            int32_t ow = MulDiv(obj->Width(), ResolutionY, 1440);
            int32_t oh = MulDiv(obj->Height(), ResolutionY, 1440);
            std::u16string text;
            TWPTextObj* paintObject = obj;
            bool handled = false;
            GetTextObjectText(par, i, 0, nullptr, ow, oh, paintObject, nullptr, 0, handled, text);
            // An object that shows as plain text is as wide as that text in the current font,
            // whatever width it carries.
            if (!paintObject && !handled && !text.empty()) {
                SetupCanvasFont(FontCache.Key, canvas);
                ow = canvas.TextWidth(text);
            }
            width = FontCache.Key.Hidden ? 0 : ow;
            cl.Height = ClampWidth(oh);
            cl.Ascent = ClampWidth(FontCache.Ascent);
            obj->UpdatePairStateBits(pair, false, true);
        }
        // Minimum and maximum width for automatic table columns.
        if (obj) {
            // A line may break on either side of an object, so it ends the word before it and
            // counts as a word by itself. With a word of 30 and an object of 50 the minimum width
            // is 50, not 80.
            widestWord = std::max({widestWord, word, width});
            word = 0;
            line += width;
        } else if (c == 10) {
            widestWord = std::max(widestWord, word);
            widestLine = std::max(widestLine, line);
            word = line = 0;
        } else if (c <= 32) {
            widestWord = std::max(widestWord, word);
            word = 0;
            line += width;
        } else {
            word += width;
            line += width;
        }
        // The range of an opening marker starts only after the marker's own width is taken. Links,
        // bookmarks and span styles reload the attributes even when the stack reports no change.
        if (opening &&
            (stack.PushTextObj(obj) || obj->ObjType == wpobjHyperlink || obj->ObjType == wpobjBookmark ||
             obj->ObjType == wpobjSPANStyle))
            load(w);
        if (FontCache.Key.Hidden) {
            cl.Width = 0;
        } else if (spacing != 0) {
            // Rounding is carried over in twips so that it doesn't add up along the line. With 10
            // twips at 96 per inch, three characters get 1, 0 and 1 extra units, together exactly
            // the 30 twips asked for.
            spacingAcc += spacing;
            const int32_t res = GetResolutionX();
            const int32_t extra = int32_t(std::nearbyint(double(spacingAcc) * res / 1440.0));
            spacingAcc -= MulDiv(extra, 1440, res);
            cl.Width = ClampWidth(int64_t(width) + extra);
        } else {
            cl.Width = ClampWidth(width);
        }
        // The pair state can change without a new attribute word, in which case no new key is
        // built, so the flag is refreshed here for the characters that follow.
        if (obj) FontCache.Key.Hidden = (MeasureFlags & pair) != 0 ? 1 : 0;
    }
    // The last word and line have no separator behind them to close them.
    widestWord = std::max(widestWord, word);
    widestLine = std::max(widestLine, line);
    par.SetMinMaxWidth(widestWord, widestLine);
}

}  // namespace ov
