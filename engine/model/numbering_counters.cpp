// TWPNumberingCounters: list numbers counted through a block's paragraphs.
#include "engine/model/numbering_counters.h"

#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/symbol_font_text.h"
#include "engine/model/text_block.h"
#include "engine/model/text_style.h"

namespace ov {

bool IsCountingNumberMode(int32_t mode)
{
    return !((mode >= 7 && mode <= 19) || mode == 24);
}

int32_t TWPNumberingCounters::Count(const TParagraph& par, const TWPTextStyle* style, int32_t level,
                                    bool autoRestartSimple)
{
    int32_t start = 0;
    const bool hasStart = par.GetOwnAttr(WPAT::NumberStart, start);
    if (hasStart) Simple = start;
    if (!style) {
        if (autoRestartSimple && (level == 0 || level == 10)) Simple = 0;
        return 0;
    }
    const int32_t mode = style->GetOwnAttrDef(WPAT::NumberMode, 0);
    if (mode == 0) return 0;
    int32_t number = 0;
    if (level <= 0 || level > 9) {
        LastSimpleStyle = style;
        LastMode = mode;
        if (!IsCountingNumberMode(mode)) return 1;
        // A list other than the last one counted starts at its own start, also when bullets of
        // another list stood between; the same list continues across them and across its own
        // deeper levels.
        if (style != LastCountingStyle && !hasStart) Simple = 0;
        const int32_t startAt = style->GetAttrDef(WPAT::Number_STARTAT, 0);
        number = hasStart ? start : (Simple == 0 && startAt > 0 ? startAt : Simple + 1);
        Simple = number;
        LastCountingStyle = style;
        return number;
    }
    // Another list at this level counts from its own start, also when the list before it ended
    // deeper (a list that continues after its deeper levels keeps counting); a list counted
    // before goes on from its own last number.
    if (OutlineStyle[level] != style) {
        if (OutlineStyle[level] != nullptr) Reach(OutlineStyle[level], Outline[level]);
        Outline[level] = ReachedBy(style);
    }
    if (LastLevel > level)
        for (int32_t l = level + 1; l < 10; ++l) Outline[l] = 0;
    const int32_t startAt = style->GetAttrDef(WPAT::Number_STARTAT, 0);
    number = hasStart ? start : (Outline[level] == 0 && startAt > 0 ? startAt : Outline[level] + 1);
    Outline[level] = number;
    OutlineStyle[level] = style;
    LastLevel = level;
    LastOutlineStyle = style;
    LastMode = mode;
    return number;
}

int32_t TWPNumberingCounters::ReachedBy(const void* style) const
{
    for (const Reached& r : LastReached)
        if (r.Style == style) return r.Number;
    return 0;
}

void TWPNumberingCounters::Reach(const void* style, int32_t number)
{
    for (Reached& r : LastReached)
        if (r.Style == style) {
            r.Number = number;
            return;
        }
    LastReached[NextReached] = {style, number};
    NextReached = (NextReached + 1) % kReachedCount;
}

bool IsNumberedByLayout(const TParagraph& par)
{
    if (!par.HasChildren()) return !par.IsTableOrRow() || par.CharCount() > 0;
    return !par.IsTableOrRow() && (par.CharCount() > 0 || par.HidesChildren());
}

namespace {

// The next paragraph the layout reaches: the children of a folded paragraph are not laid out.
TParagraph* NextLaidOut(const TParagraph& par)
{
    return par.HidesChildren() ? par.NextAfterChildren() : par.NextInTree();
}

}  // namespace

bool BlockHasLayoutNumbers(const TWPRTFDataBlock& block)
{
    for (const TParagraph* p = block.PeekFirstPar(); p != nullptr; p = NextLaidOut(*p))
        if (IsNumberedByLayout(*p) && p->LineCount() == 0) return false;
    return true;
}

std::u16string ShownListLabel(const TParagraph& par)
{
    TWPTextStyle* numbering = nullptr;
    std::u16string label;
    par.GetNumberText(numbering, false, label);
    if (label.empty() || numbering == nullptr) return {};
    const int32_t mode = numbering->GetOwnAttrDef(WPAT::NumberMode, par.GetAttrDef(WPAT::NumberMode, 0));
    if (IsCountingNumberMode(mode) && par.NumberValue() == 0) return {};
    int32_t font = -1;
    if (par.RTFProps() != nullptr && numbering->GetOwnAttr(WPAT::CharFont, font))
        label = SymbolTextToUnicode(SymbolFaceOf(par.RTFProps()->GetFontName(font)), label);
    return label;
}

void NumberParagraphs(TWPRTFDataBlock& block, bool autoRestartSimple)
{
    TWPNumberingCounters counters;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = NextLaidOut(*p)) {
        if (!IsNumberedByLayout(*p)) continue;
        int32_t level = 0;
        bool outline = false;
        const TWPTextStyle* style = p->GetNumberingStyle(level, outline);
        p->SetNumberValue(counters.Count(*p, style, level, autoRestartSimple));
    }
}

}  // namespace ov
