// The word check while typing: every word of a paragraph not yet checked is offered to the
// application's handler; its answer is kept in three bits of each character's attribute word
// (checked, misspelled, hyphenation point). Words inside ignored fields are never offered and
// the word being typed waits until the caret leaves it.
#include <algorithm>

#include "engine/layout/engine_paint.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

constexpr uint32_t kHyphenBit = 1u << 24, kCheckedBit = 1u << 25, kMisspelledBit = 1u << 26;

}  // namespace

void ClearWordCheckMarks(TParagraph& par, int32_t pos)
{
    constexpr uint32_t kMarks = kCheckedBit | kMisspelledBit | (1u << 27);
    const int32_t n = par.CharCount();
    int32_t s = std::clamp(pos, 0, n), e = s;
    while (s > 0 && !par.IsDelimiterAt(s - 1)) --s;
    while (e < n && !par.IsDelimiterAt(e)) ++e;
    for (int32_t i = s; i < e; ++i)
        if (par.CharAttrAt(i) & kMarks) par.SetCharAttrAt(i, par.CharAttrAt(i) & ~kMarks);
}

bool TWPRTFEnginePaint::CheckWords(TParagraph& par, bool /*flag*/, bool noReplace)
{
    if (!OnSpellCheckWord && !OnSpellCheckWordEx) return false;
    if (par.CharCount() == 0 || ViewLocked) return false;
    if (par.GetAttrDef(WPAT::ParFlags, 0) & 4) return false;
    par.SetOwnState(kStateCheckAtPaint, false);
    uint8_t hyphens[16] = {};
    int32_t open = 0;
    bool unmatched = false;
    const bool tracking = par.HasObjects(SpellIgnoredForObj);
    int32_t caret = -1;
    if (&par == LastTypedPar && HasData() && Cur().CaretPar() == &par) {
        caret = Cur().CaretPos();
        PendingWordCheck = false;
    }
    int32_t at = 0;
    bool replaced = false;
    while (at < par.CharCount()) {
        // Delimiters, counting the markers of ignored fields.
        while (at < par.CharCount() && par.IsDelimiterAt(at)) {
            if (tracking && !unmatched) {
                auto* obj = dynamic_cast<TWPTextObj*>(par.ObjectAt(at));
                if (obj && obj->ObjType < 16 && (SpellIgnoredForObj & (1u << obj->ObjType))) {
                    if (obj->Mode & wpobjmode::OpeningTag) {
                        ++open;
                    } else if (obj->Mode & wpobjmode::ClosingTag) {
                        if (open <= 0) unmatched = true;
                        --open;
                    }
                }
            }
            ++at;
        }
        const int32_t s = at;
        int32_t e = s;
        while (e < par.CharCount() && !par.IsDelimiterAt(e)) ++e;
        at = e;
        if (e == s) continue;
        int32_t checked = 0;
        for (int32_t i = s; i < e; ++i) checked += (par.CharAttrAt(i) & kCheckedBit) ? 1 : 0;
        if (!unmatched) {
            if (open > 0) {
                for (int32_t i = s; i < e; ++i)
                    if (par.CharAttrAt(i) & kMisspelledBit) par.SetCharAttrAt(i, par.CharAttrAt(i) & ~kMisspelledBit);
                continue;
            }
            if (checked == e - s) continue;
        }
        if (caret >= 0 && e == caret && e > 1 && !(par.CharAttrAt(s) & kMisspelledBit) &&
            !(par.CharAttrAt(e - 1) & kMisspelledBit)) {
            // The word being typed is checked once the caret has left it.
            PendingWordCheck = true;
            continue;
        }
        uint8_t flags = 0;
        std::u16string word;
        par.CopyText(s, e - s, word);
        const std::u16string original = word;
        if (OnSpellCheckWord) OnSpellCheckWord(*this, word, s, &par, hyphens, flags);
        if (OnSpellCheckWordEx) OnSpellCheckWordEx(*this, word, s, &par, hyphens, flags);
        if (!noReplace && (flags & 8) && word != original) {
            const uint32_t w = par.CharAttrAt(s);
            par.DeleteChars(s, e - s);
            par.InsertText(s, word, w & 0xFFFFFFu);
            // The caret stays after the text it stood after.
            const int32_t grown = int32_t(word.size()) - (e - s);
            if (HasData() && Cur().CaretPar() == &par && Cur().CaretPos() >= e)
                Cur().PlaceCaret(&par, std::clamp(Cur().CaretPos() + grown, 0, par.CharCount()));
            e = s + int32_t(word.size());
            at = e;
            replaced = true;
        }
        if (flags & 1) continue;
        int32_t next = 0;
        for (int32_t i = s; i < e; ++i) {
            uint32_t v = par.CharAttrAt(i);
            v |= kCheckedBit;
            if (flags & 2)
                v |= kMisspelledBit;
            else
                v &= ~kMisspelledBit;
            if ((flags & 4) && next < 16) {
                if (hyphens[next] == i - s + 1) {
                    v |= kHyphenBit;
                    ++next;
                } else {
                    v &= ~kHyphenBit;
                }
            }
            if (v != par.CharAttrAt(i)) par.SetCharAttrAt(i, v);
        }
        if (flags & 4) std::fill(std::begin(hyphens), std::end(hyphens), uint8_t(0));
    }
    // A word replaced anywhere in the paragraph is measured with the rest of it, and its lines
    // are laid out again from the paragraph's start.
    if (replaced) par.IncludeState(wpps::NeedsReformat);
    return replaced;
}

void TWPRTFEnginePaint::CheckPendingWord()
{
    LastTypedPar = nullptr;
    if (PendingWordCheck && HasData()) {
        // A replaced word changed the text after the layout.
        TParagraph* par = Cur().CaretPar();
        if (par && CheckWords(*par, true, false)) RTFData()->Notify(wpnReformat);
    }
    PendingWordCheck = false;
}

}  // namespace ov
