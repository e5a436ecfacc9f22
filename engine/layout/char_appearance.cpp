// Character appearance: the font, colours, decorations and hidden state of one character as
// its attributes, its character style and the special-text kinds that apply give them.
#include "engine/layout/engine_paint.h"
#include "engine/model/attr_cache.h"
#include "engine/model/char_attr_stack.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "platform/gfx/canvas.h"

namespace ov {

// Starts from the state the paragraph carries in and replays each text object in front of pos. The
// object at pos itself is left out, so GetCharPaintInfo has to add its effect separately.
uint16_t TWPRTFEnginePaint::PairStateAt(const TParagraph& par, int32_t pos) const
{
    // Exact at every position: the paired objects before pos, from the paragraph start.
    uint16_t state = par.PairState;
    if (!par.HasObjects()) return state;
    // A pos past the end counts all the paragraph's objects, while a pos of 0 or less leaves the
    // loop nothing to do and returns par.PairState.
    const int32_t last = std::min(pos, par.CharCount());
    for (int32_t i = par.NextObjectPosition(0); i >= 0 && i < last; i = par.NextObjectPosition(i + 1))
        if (auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(i))) obj->UpdatePairStateBits(state, true, true);
    return state;
}

// Returns null when the kind must not apply. Otherwise the result is either the attribute passed
// in or the engine's single SpecialAttr copy, which lets the handler change colours without
// touching the original. The next call that takes the event path overwrites that copy, so don't
// keep the pointer for long.
TCharacterAttr* TWPRTFEnginePaint::ResolveSpecialAttr(TCharacterAttr* attr, bool printing, TParagraph* par, int32_t pos)
{
    if (!attr) return nullptr;
    if (printing && !attr->AlsoUseForPrintout) return nullptr;
    if (attr->UseOnGetAttrColorEvent && OnGetAttributeColor) {
        SpecialAttr->Assign(*attr);
        TCharacterAttr* result = SpecialAttr.get();
        OnGetAttributeColor(*this, result, par, pos);
        return result;
    }
    return attr;
}

// Builds the appearance in layers: the attribute stack and character word, then the character
// style, then the special kinds, which can override both. The canvas is set up last, from the
// final result.
void TWPRTFEnginePaint::GetCharPaintInfo(TParagraph& par, int32_t pos, TCanvas* canvas, bool hot, bool printing,
                                         TWPCharPaintInfo& info, TWPCharAttrStack* stack, bool skipObjectScan,
                                         bool wantObject)
{
    info = TWPCharPaintInfo();
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFProps* props = doc->Props();
    std::unique_ptr<TWPCharAttrStack> own;
    // A caller's own stack must already stand at pos, because only its Current record is read
    // here.
    if (!stack) {
        own = std::make_unique<TWPCharAttrStack>();
        par.InitCharAttrStack(*own, pos);
        stack = own.get();
    }
    // A paragraph without an attribute array has word 0 at every character, as measuring
    // sees it; only positions outside the text take the mark's attributes. What the word
    // leaves open comes from the paragraph, its style and the document's defaults, which the
    // stack starts from.
    const bool inText = pos >= 0 && pos < par.CharCount();
    const uint32_t w = !inText ? par.MarkAttr : par.CharAttrAt(pos);
    TWPCharAttrRecord r;
    props->AttrCache().MergeCharAttr(stack->Current, w, r);

    uint16_t pair = 0;
    TWPTextObj* o = nullptr;
    if (!skipObjectScan) {
        pair = PairStateAt(par, pos);
        if (pos >= 0 && pos < par.CharCount()) o = dynamic_cast<TWPTextObj*>(par.ObjectAt(pos));
        if (o && o->ObjType != wpobjFootnote) o->UpdatePairStateBits(pair, true, false);
    } else {
        // Without the scan, only the state at the paragraph start is known; paired objects between
        // there and pos are not counted. The object at pos is fetched only if wantObject asks for
        // it.
        pair = par.PairState;
        if (wantObject && pos >= 0 && pos < par.CharCount()) o = dynamic_cast<TWPTextObj*>(par.ObjectAt(pos));
    }
    // The style has to be merged before BuildFontKey and the reads below, or its values would miss
    // both the font and the decorations.
    if (r.Has(WPAT::CharStyleSheet))
        if (TWPTextStyle* style = props->ParStyles().GetTextStyleByNumber(r.Value(WPAT::CharStyleSheet)))
            style->MergeCharAttrsInto(r, true, false);
    TWPFontKey key;
    BuildFontKey(r, pair, key);
    info.FontSize = key.Size;
    info.SymbolFace = key.SymbolFace;
    const uint32_t on = r.Value(WPAT::CharStyleON);
    if (on & StyleBit(afsUnderline)) info.UnderlineMode = 1;
    // A nonzero mode wins over the style bit: with the bit set and mode 3, the result is 3. It
    // also underlines when the bit is clear.
    if (r.Value(WPAT::UnderlineMode) != 0) info.UnderlineMode = r.Value(WPAT::UnderlineMode);
    if (r.Has(WPAT::UnderlineColor)) {
        info.UnderlineColor = props->GetColor(r.Value(WPAT::UnderlineColor));
        info.UnderlineColorSet = true;
    }
    if (on & StyleBit(afsStrikeOut))
        info.StrikeMode = 1;
    else if (on & StyleBit(afsDoubleStrikeOut))
        info.StrikeMode = 2;
    if (on & StyleBit(afsSuper))
        info.Superscript = true;
    else if (on & StyleBit(afsSub))
        info.Subscript = true;
    if (on & StyleBit(afsUppercaseStyle))
        info.CapsMode = 1;
    else if (on & StyleBit(afsSmallCaps))
        info.CapsMode = 2;
    else if (on & StyleBit(afsLowercaseStyle))
        info.CapsMode = 3;
    if (r.Value(WPAT::CharBGColor) != 0) {
        info.BackColor = props->GetColor(r.Value(WPAT::CharBGColor));
        info.HasBackColor = true;
    }
    info.TextColor = r.Value(WPAT::CharColor) != 0 ? props->GetColor(r.Value(WPAT::CharColor)) : DefaultTextColor;

    // A colour the document gives the text or its underline is the underline's: a special
    // kind's underline colour (the links' blue) is for text the document left uncoloured.
    const bool ownColour = info.UnderlineColorSet || r.Value(WPAT::CharColor) != 0;
    // Bit i of this mask selects doc->SpecialAttr(i), so the pair state bits must share that
    // numbering.
    uint32_t kinds = pair;
    if (o && o->ObjType == wpobjFootnote) kinds |= 1u << 1;
    // A merge field object swaps bit 5 for bit 2: a mask of 0x20 becomes 0x04.
    if (o && o->ObjType == wpobjMergeField) kinds = (kinds | (1u << 2)) & ~(1u << 5);
    if (o && o->ObjType == wpobjTextObject) kinds |= 1u << 11;
    if (w & (1u << 30)) kinds |= 1u << 10;
    if (on & StyleBit(afsHidden)) kinds |= 1u << 0;
    if (on & StyleBit(afsProtected)) kinds |= 1u << 6;
    // Kinds apply in ascending order, so the later one wins where both set a value. With mask
    // 0x44, kind 2 goes first and kind 6 may then replace its colours; AppliedAttr ends as the
    // last kind that resolved.
    for (uint8_t i = 0; i < 12; ++i) {
        if (!((kinds >> i) & 1u)) continue;
        TCharacterAttr* a = ResolveSpecialAttr(&doc->SpecialAttr(i), printing, &par, pos);
        if (!a) continue;
        info.AppliedAttr = a;
        if (hot && a->UseHotTextColor)
            info.TextColor = a->HotTextColor();
        else if (a->UseTextColor())
            info.TextColor = a->TextColor();
        if (hot) {
            // Unlike the colours, the effect is copied unconditionally, so a later kind replaces
            // an earlier one's effect.
            info.Effect = a->HotEffect();
            info.EffectColor = a->HotEffectColor();
        }
        if (hot && a->UseHotBackgroundColor) {
            info.BackColor = a->HotBackgroundColor();
            info.HasBackColor = true;
        } else if (a->UseBackgroundColor()) {
            info.BackColor = a->BackgroundColor();
            info.HasBackColor = true;
        }
        // Any value other than tsFALSE or tsTRUE keeps the underline found so far. A hot character
        // uses HotUnderline alone, with no fallback to Underline.
        const TThreeState u = hot ? a->HotUnderline : a->Underline();
        if (u == tsFALSE) {
            info.UnderlineMode = 0;
        } else if (u == tsTRUE) {
            info.UnderlineMode = a->DoubleUnderline() ? 6 : 1;
            if (hot && a->UseHotUnderlineColor) {
                info.UnderlineColor = a->HotUnderlineColor();
                info.UnderlineColorSet = true;
            } else if (!hot && a->UseUnderlineColor() && !ownColour) {
                // ownColour was fixed before the loop, so a colour set by an earlier kind does not
                // stop a later kind from replacing it.
                info.UnderlineColor = a->UnderlineColor();
                info.UnderlineColorSet = true;
            }
        }
        if (a->SuperScript() == tsTRUE)
            info.Superscript = true;
        else if (a->SuperScript() == tsFALSE)
            info.Superscript = false;
        if (a->SubScript() == tsTRUE)
            info.Subscript = true;
        else if (a->SubScript() == tsFALSE)
            info.Subscript = false;
        // Superscript wins if both are set, for example when a kind raises text that the document
        // had as subscript.
        if (info.Superscript && info.Subscript) info.Subscript = false;
        // Once one kind hides the character, no later kind can show it again.
        if (!info.Hidden) info.Hidden = a->Hidden();
    }
    if (info.Superscript || info.Subscript) key.Script = 1;
    // Bit 26 takes precedence when both bits are set.
    info.SpellMark = (w & (1u << 26)) ? 1 : ((w & (1u << 27)) ? 2 : 0);
    // This waits until after the loop because the kinds can still change the text colour.
    if (!info.UnderlineColorSet) info.UnderlineColor = info.TextColor;
    // With a null canvas the call only fills info; a hidden character leaves the canvas as it was.
    if (canvas && !info.Hidden) {
        SetupCanvasFont(key, *canvas);
        if (info.HasBackColor) {
            canvas->Brush().Color = TColor(info.BackColor);
            canvas->Brush().Style = bsSolid;
        } else {
            canvas->Brush().Style = bsClear;
        }
        canvas->Font().Color = TColor(info.TextColor);
    }
}

}  // namespace ov
