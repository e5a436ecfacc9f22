// TWPTextStyle: borders, the border hash and character attribute records.
#include "engine/model/text_style.h"

#include <algorithm>

#include "engine/model/colour_text.h"
#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"

namespace ov {

// Translates borders between the packed attribute list and the side-indexed TWPBorderRecord, and
// folds character attributes into a record. Side s is bit s in Sides but has its own flag bit in
// this table, so inner vertical lines are bit 4 there and flag 128 here. SetBorder writes the
// flags and then has StoreBorderGroup store types, colours and widths; GetBorder reads back the
// style's own entries only, while the width and colour getters also see inherited ones. Character
// attributes are applied from the farthest base style to this one.
const TWPBorderSide kBorderSideTable[kBorderSides] = {
    {1, 60, 66, 72},  // left
    {2, 61, 67, 73},  // top
    {4, 62, 68, 74},  // right
    {8, 63, 69, 75},  // bottom
    {128, 81, 82, 83},  // inner vertical lines
    {256, 78, 79, 80},  // inner horizontal lines
    {16, 64, 70, 76},  // diagonal top-left to bottom-right
    {32, 65, 71, 77},  // diagonal top-right to bottom-left
    {64, 84, 85, 86},  // bar
};

namespace {

bool ValidSide(int32_t side)
{
    return side >= 0 && side < kBorderSides;
}

// The three attribute groups of a border: types, colours and widths.
struct BorderGroup {
    uint8_t uniformId;
    uint8_t TWPBorderSide::*sideId;
    int32_t TWPBorderRecord::*uniform;
    int32_t (TWPBorderRecord::*sides)[kBorderSides];
};
constexpr BorderGroup kGroups[3] = {
    {WPAT::BorderType, &TWPBorderSide::typeId, &TWPBorderRecord::UniformType, &TWPBorderRecord::Types},
    {WPAT::BorderColor, &TWPBorderSide::colorId, &TWPBorderRecord::UniformColor, &TWPBorderRecord::Colors},
    {WPAT::BorderWidth, &TWPBorderSide::widthId, &TWPBorderRecord::UniformWidth, &TWPBorderRecord::Widths},
};

}  // namespace

int32_t TWPTextStyle::GetBorderWidth(int32_t side)
{
    int32_t flags;
    if (!ValidSide(side) || !GetAttr(WPAT::BorderFlags, flags) || !(flags & kBorderSideTable[side].flag)) return -1;
    int32_t w;
    // A side's width ID wins over the common one, even when the side value is inherited and the
    // common one is not.
    if (!GetAttr(kBorderSideTable[side].widthId, w)) w = GetAttrDef(WPAT::BorderWidth, 0);
    // Widths up to 10 are reported as 0, so 10 gives 0 and 11 stays 11; -1 is kept for a side that
    // is not flagged.
    return w <= 10 ? 0 : w;
}

uint32_t TWPTextStyle::GetBorderColor(int32_t side)
{
    int32_t flags;
    if (!ValidSide(side) || !GetAttr(WPAT::BorderFlags, flags) || !(flags & kBorderSideTable[side].flag))
        return kUndefinedColor;
    int32_t c;
    if (!GetAttr(kBorderSideTable[side].colorId, c)) c = GetAttrDef(WPAT::BorderColor, 0);
    if (c == 0 || !RTFProps()) return 0;
    return RTFProps()->GetColor(c);
}

bool TWPTextStyle::GetBorder(TWPBorderRecord& b, bool overwrite, bool clearFirst) const
{
    if (clearFirst) b = TWPBorderRecord();
    int32_t flags = GetOwnAttrDef(WPAT::BorderFlags, 0);
    if (flags != 0) {
        // A box that names no side of its own ("\\box" in RTF) is drawn on all four.
        constexpr int32_t box = 512, fourSides = 15;
        if ((flags & box) && !(flags & fourSides)) flags |= fourSides;
        for (int32_t s = 0; s < kBorderSides; ++s)
            if (flags & kBorderSideTable[s].flag) b.Sides = uint16_t(b.Sides | (1u << s));
        b.Sides |= kBorderPresent;
    }
    for (const BorderGroup& g : kGroups) {
        int32_t uniform;
        if (GetOwnAttr(g.uniformId, uniform)) {
            b.*g.uniform = uniform;
            // The common value goes to all nine sides, drawn or not. Without overwrite only sides
            // still at 0 take it, so a nonzero value from an earlier call stays, though the
            // uniform field itself is replaced.
            for (int32_t s = 0; s < kBorderSides; ++s)
                if (overwrite || (b.*g.sides)[s] == 0) (b.*g.sides)[s] = uniform;
        } else {
            for (int32_t s = 0; s < kBorderSides; ++s) {
                int32_t v;
                // Side values count only when the style has no common value, and only for sides in
                // Sides, which may include sides kept from an earlier call when clearFirst is
                // false.
                if ((b.Sides & (1u << s)) && GetOwnAttr(kBorderSideTable[s].*g.sideId, v) &&
                    (overwrite || (b.*g.sides)[s] == 0))
                    (b.*g.sides)[s] = v;
            }
        }
    }
    if (HasOwnAttr(WPAT::BorderType) && HasOwnAttr(WPAT::BorderWidth) && HasOwnAttr(WPAT::BorderColor))
        b.Uniform = true;
    return (b.Sides & kBorderPresent) != 0;
}

// Stores one group either as a single common attribute or as side attributes and removes the other
// form, because the readers prefer one form over the other.
void TWPTextStyle::StoreBorderGroup(const TWPBorderRecord& b, int group)
{
    const BorderGroup& g = kGroups[group];
    bool uniform = b.Uniform;
    int32_t value = b.*g.uniform;
    if (!uniform) {
        uniform = true;
        value = 0;
        for (int32_t s = 0; s < kBorderSides; ++s) {
            int32_t v = (b.*g.sides)[s];
            // Absent sides and zeros do not vote: 15, 15, 0, 15 collapses to a common 15, while
            // 15, 20, 20 is stored per side.
            if (!(b.Sides & (1u << s)) || v == 0) continue;
            if (value != 0 && v != value) uniform = false;
            value = v;
        }
    }
    if (uniform) {
        // A side entry left behind would win over the new common value in GetBorderWidth and
        // GetBorderColor.
        for (const TWPBorderSide& side : kBorderSideTable) DeleteAttr(side.*g.sideId);
        SetOrDeleteAttr(g.uniformId, value);
        return;
    }
    for (int32_t s = 0; s < kBorderSides; ++s) {
        uint8_t id = kBorderSideTable[s].*g.sideId;
        if (b.Sides & (1u << s))
            SetOrDeleteAttr(id, (b.*g.sides)[s]);
        else
            DeleteAttr(id);
    }
    // GetBorder skips the side entries as soon as it finds a common one, so this must go.
    DeleteAttr(g.uniformId);
}

void TWPTextStyle::SetBorder(const TWPBorderRecord& b)
{
    int32_t flags = 0;
    if (b.Sides & kBorderPresent)
        for (int32_t s = 0; s < kBorderSides; ++s)
            if (b.Sides & (1u << s)) flags |= kBorderSideTable[s].flag;
    SetOrDeleteAttr(WPAT::BorderFlags, flags);
    if (flags == 0) {
        std::vector<uint8_t> ids;
        // Without flags no type, width or colour may remain, as GetBorder reads the common values
        // even when no side is set.
        for (const TWPBorderSide& s : kBorderSideTable) ids.insert(ids.end(), {s.typeId, s.colorId, s.widthId});
        ids.insert(ids.end(), {WPAT::BorderType, WPAT::BorderWidth, WPAT::BorderColor});
        DeleteAttrs(ids);
        return;
    }
    for (int group = 0; group < 3; ++group) StoreBorderGroup(b, group);
}

bool TWPTextStyle::SameBorderAs(const TWPTextStyle& other, int32_t flagMask) const
{
    auto own = [](const TWPTextStyle& t, int32_t id) { return t.GetOwnAttrDef(id, 0); };
    int32_t flags = own(*this, WPAT::BorderFlags);
    if ((flags & flagMask) != flagMask || flags != own(other, WPAT::BorderFlags)) return false;
    int32_t top = own(*this, WPAT::BorderWidthT), bottom = own(*this, WPAT::BorderWidthB);
    int32_t otherTop = own(other, WPAT::BorderWidthT), otherBottom = own(other, WPAT::BorderWidthB);
    // Requires all four widths to be equal, not just the pairs: 20 over 10 does not match another
    // 20 over 10, because top must also equal the other's bottom.
    return top == otherTop && bottom == otherBottom && top == otherBottom && bottom == otherTop &&
        own(*this, WPAT::BorderWidth) == own(other, WPAT::BorderWidth) &&
        own(*this, WPAT::BorderColor) == own(other, WPAT::BorderColor);
}

void TWPTextStyle::CalcBorderHash()
{
    uint32_t words[4] = {};
    const uint8_t ids[4] = {WPAT::BorderFlags, WPAT::IndentLeft, WPAT::IndentRight, WPAT::IndentFirst};
    for (int i = 0; i < 4; ++i) {
        int32_t at = FindEntry(ids[i]);
        words[i] = at < 0 ? 0 : attrs_[size_t(at)];
    }
    // With the low seven bits of the flag entry clear the hash is 0, whatever the indents are.
    if (words[0] & 0x7Fu) {
        uint8_t bytes[16];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = uint8_t(words[i] >> (8 * k));
        borderHash_ = HashBytes16(bytes, sizeof bytes);
    } else {
        borderHash_ = 0;
    }
    flags_ &= uint16_t(~kBorderHashStale);
}

uint16_t TWPTextStyle::GetBorderHash()
{
    CalcBorderHash();
    return borderHash_;
}

// --- character attribute records ---

void TWPTextStyle::ApplyOwnCharAttrs(TWPCharAttrRecord& r, bool overwrite, bool reduceMask, bool& stored) const
{
    int32_t mask = 0, on = 0;
    for (uint32_t e : attrs_) {
        uint8_t id = AttrEntryId(e);
        if (id < 1 || id > 16) continue;
        if (id == WPAT::CharStyleMask) {
            mask = AttrEntryValue(e);
        } else if (id == WPAT::CharStyleON) {
            on = AttrEntryValue(e);
        } else if (overwrite || !r.Has(id)) {
            r.Set(id, uint16_t(AttrEntryValue(e)));
            stored = true;
        }
    }
    // Style bits the record has already settled are dropped: with 1 in the record's mask, an own
    // mask of 3 leaves 2.
    if (reduceMask) mask &= ~int32_t(r.Value(WPAT::CharStyleMask));
    // A style bit in the mask with its "on" bit clear is an explicit "not": it is applied too.
    if (mask == 0) return;
    r.Mask = uint16_t(r.Mask | (1u << (WPAT::CharStyleMask - 1)) | (1u << (WPAT::CharStyleON - 1)));
    r.Values[WPAT::CharStyleMask - 1] = uint16_t(r.Values[WPAT::CharStyleMask - 1] | mask);
    // Bits outside the mask keep the record's state: on bits 3 with mask 6 and own on bits 4 give
    // 5.
    r.Values[WPAT::CharStyleON - 1] = uint16_t((r.Values[WPAT::CharStyleON - 1] & ~mask) | (on & mask));
    stored = true;
}

std::vector<TWPTextStyle*> TWPTextStyle::CollectBaseChain(bool withBlockDefault)
{
    std::vector<TWPTextStyle*> chain;
    TWPTextStyle* current = this;
    for (;;) {
        TWPTextStyle* base = StyleByNumber(current->styleNumber_);
        if (!base) {
            // Only a chain that ends without a loop gets the owner's default paragraph style, put
            // last so that it is applied first and the other styles override it.
            int32_t def = (withBlockDefault && Owner()) ? Owner()->DefaultParStyle() : 0;
            TWPTextStyle* style = StyleByNumber(def);
            if (style && style != this && std::find(chain.begin(), chain.end(), style) == chain.end())
                chain.push_back(style);
            break;
        }
        // The check against the whole chain also catches loops that do not pass through this
        // style, which would otherwise never end.
        if (base == this || std::find(chain.begin(), chain.end(), base) != chain.end()) {
            current->styleNumber_ = 0;  // the chain closes a loop: cut it where it turns back
            break;
        }
        chain.push_back(base);
        current = base;
    }
    return chain;
}

bool TWPTextStyle::MergeCharAttrsInto(TWPCharAttrRecord& record, bool withBaseStyles, bool overwrite)
{
    bool stored = false;
    if (withBaseStyles) {
        std::vector<TWPTextStyle*> chain = CollectBaseChain(false);
        // Farthest base first, so with overwrite the nearer style wins. Passing !overwrite as
        // reduceMask protects style bits already in the record, as Has protects the other
        // attributes.
        for (size_t i = chain.size(); i-- > 0;) chain[i]->ApplyOwnCharAttrs(record, overwrite, !overwrite, stored);
    }
    ApplyOwnCharAttrs(record, overwrite, !overwrite, stored);
    return stored;
}

bool TWPTextStyle::GetCharAttrRecord(TWPCharAttrRecord& record, bool withBaseStyles, bool clearFirst)
{
    if (clearFirst) record = TWPCharAttrRecord();
    bool stored = false;
    if (withBaseStyles) {
        std::vector<TWPTextStyle*> chain = CollectBaseChain(true);
        for (size_t i = chain.size(); i-- > 0;) chain[i]->ApplyOwnCharAttrs(record, true, false, stored);
    }
    ApplyOwnCharAttrs(record, true, false, stored);
    return stored;
}

}  // namespace ov
