// TWPAbstractCharAttrInterface: the base behaviour of the attribute interface, its typed
// access and its DUDAZ text.
#include "engine/model/attr_interface.h"

#include <cmath>
#include <limits>

#include "engine/model/attr_table.h"
#include "engine/model/colour_output.h"
#include "engine/model/rtf_props.h"
#include "engine/model/string_builder.h"
#include "engine/model/style_collection.h"

namespace ov {

namespace {

// The size in points that a quoted size which is no number stands for (the engine's default).
constexpr int32_t kDefaultFontSizePoints = 11;

// The cast to uint8_t matters where char is signed: a byte such as 0xE9 would otherwise compare as
// -23 and count as blank, so letters beyond ASCII would be trimmed away. Control characters, tab
// and space (0 to 32) are blank.
constexpr bool IsBlank(char c)
{
    return uint8_t(c) < 33;
}

// Narrows the view without copying, so the result points into the caller's text and must not
// outlive it. Text made only of blanks gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// --- base behaviour of the virtual operations ---

void TWPAbstractCharAttrInterface::SetColorAttrByName(int32_t id, std::string_view text)
{
    if (text.empty())
        SetAttr(id, -1);
    else
        SetColorAttr(id, ColorFromText(text));
}

void TWPAbstractCharAttrInterface::SetFontNameColorSize(const std::string& name, uint32_t rgb, float points)
{
    // After this Clear, an empty name, a zero size or a zero colour simply leaves that attribute
    // absent instead of keeping its former value.
    Clear();
    BeginUpdate();
    if (!name.empty()) SetFontName(name);
    if (points != 0) SetFontSize(points);
    if (rgb != 0) SetTextColor(rgb);
    EndUpdate();
}

// Replaces rather than merges: attributes this object had and the style does not set itself are
// gone afterwards. Font and colour indices are copied as they stand, without the name and RGB
// translation that Assign performs.
void TWPAbstractCharAttrInterface::AssignTextStyle(const TWPTextStyle& style)
{
    BeginUpdate();
    Clear();
    for (int32_t id = 1; id <= 16; ++id) {
        int32_t value;
        if (style.GetOwnAttr(id, value)) SetAttr(id, value);
    }
    EndUpdate();
}

void TWPAbstractCharAttrInterface::Assign(TWPAbstractCharAttrInterface* other)
{
    if (other == nullptr) {
        Clear();
        return;
    }
    TWPCharAttrPortable portable;
    // The copy is taken before Clear, so the values survive even when other is this same object.
    other->SaveToPortable(portable);
    BeginUpdate();
    Clear();
    LoadFromPortable(portable);
    EndUpdate();
}

void TWPAbstractCharAttrInterface::IncludeStyle(TOneWrtStyle style)
{
    // The results of GetAttr are ignored here, which relies on an implementation leaving value
    // alone when the attribute is absent: the 0 set beforehand then means that no bits were
    // decided yet.
    BeginUpdate();
    int32_t mask = 0, on = 0;
    GetAttr(WPAT::CharStyleMask, mask);
    GetAttr(WPAT::CharStyleON, on);
    SetAttr(WPAT::CharStyleMask, int32_t(uint32_t(mask) | StyleBit(style)));
    SetAttr(WPAT::CharStyleON, int32_t(uint32_t(on) | StyleBit(style)));
    EndUpdate();
}

// Puts the bit into the mask and takes it out of the on-state. With mask 3 and on-state 3,
// excluding bit 2 leaves mask 3 and on-state 1, which overrides an inherited style, whereas
// ClearStyle would take the bit out of both.
void TWPAbstractCharAttrInterface::ExcludeStyle(TOneWrtStyle style)
{
    BeginUpdate();
    int32_t mask = 0, on = 0;
    GetAttr(WPAT::CharStyleMask, mask);
    GetAttr(WPAT::CharStyleON, on);
    SetAttr(WPAT::CharStyleMask, int32_t(uint32_t(mask) | StyleBit(style)));
    // Stored even when it becomes 0: the style is explicitly off.
    SetAttr(WPAT::CharStyleON, int32_t(uint32_t(on) & ~StyleBit(style)));
    EndUpdate();
}

void TWPAbstractCharAttrInterface::ClearStyle(TOneWrtStyle style)
{
    BeginUpdate();
    for (int32_t id : {int32_t(WPAT::CharStyleMask), int32_t(WPAT::CharStyleON)}) {
        int32_t value = 0;
        if (!GetAttr(id, value)) continue;
        const uint32_t rest = uint32_t(value) & ~StyleBit(style);
        // Once the last bit is gone the attribute itself is removed with -1, because a stored 0
        // would still count as present.
        SetAttr(id, rest == 0 ? -1 : int32_t(rest));
    }
    EndUpdate();
}

void TWPAbstractCharAttrInterface::IncludeStyles(uint32_t styles)
{
    int32_t underline = 0;
    // This test comes before the masking and the early return. An underline mode of 200 is dropped
    // when underline is among the styles being switched on; other modes stay as they are.
    if ((styles & StyleBit(afsUnderline)) && GetAttr(WPAT::UnderlineMode, underline) && underline == 200)
        SetAttr(WPAT::UnderlineMode, -1);
    // Bits outside the existing styles are discarded so that they cannot reach the stored mask,
    // and a set that becomes empty writes nothing.
    styles &= kAllWrtStyles;
    if (styles == 0) return;
    int32_t mask = 0, on = 0;
    GetAttr(WPAT::CharStyleMask, mask);
    GetAttr(WPAT::CharStyleON, on);
    SetAttr(WPAT::CharStyleMask, int32_t(uint32_t(mask) | styles));
    SetAttr(WPAT::CharStyleON, int32_t(uint32_t(on) | styles));
}

void TWPAbstractCharAttrInterface::ExcludeStyles(uint32_t styles)
{
    styles &= kAllWrtStyles;
    for (int32_t id : {int32_t(WPAT::CharStyleMask), int32_t(WPAT::CharStyleON)}) {
        int32_t value = 0;
        // An attribute that holds none of the given bits is skipped, so SetAttr is called only for
        // a real change.
        if (!GetAttr(id, value) || (uint32_t(value) & styles) == 0) continue;
        const uint32_t rest = uint32_t(value) & ~styles;
        SetAttr(id, rest == 0 ? -1 : int32_t(rest));
    }
}

// --- typed access ---

void TWPAbstractCharAttrInterface::SetFontName(const std::string& name)
{
    if (name.empty()) {
        SetAttr(WPAT::CharFont, -1);
        return;
    }
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr) return;
    // The attribute holds an index into the document's font table, not the name. AddFontName
    // supplies that index, which is why nothing can be set without the properties.
    SetAttr(WPAT::CharFont, props->AddFontName(name));
    int32_t charset = 0;
    if (GetAttr(WPAT::CharCharset, charset) && charset == 2) SetAttr(WPAT::CharCharset, 1);
    // Forgetting the last charset makes the next SetCharCharset write its value even if it equals
    // the one written before the font changed.
    LastCharset = -1;
}

bool TWPAbstractCharAttrInterface::GetFontName(std::string& name)
{
    int32_t index = 0;
    TWPRTFProps* props = GetRTFProps();
    // On failure name is left untouched, so the caller must not read a False result as an empty
    // name.
    if (props == nullptr || !GetAttr(WPAT::CharFont, index)) return false;
    name = props->GetFontName(index);
    return true;
}

void TWPAbstractCharAttrInterface::SetCharCharset(int32_t charset)
{
    if (charset == LastCharset) return;
    SetAttr(WPAT::CharCharset, charset);
    LastCharset = charset;
}

// The sign is folded into an unsigned 16-bit range: 1 to 32767 widens, and a negative value is
// stored as 32768 plus its size. So 20 stays 20, while -20 becomes 32788. Both directions are
// clamped, to 32767 and 65535, so a large widening cannot turn into a narrowing. The 64-bit
// subtraction keeps the most negative int32_t from overflowing.
void TWPAbstractCharAttrInterface::SetCharSpacing(int32_t twips)
{
    if (twips == 0)
        SetAttr(WPAT::CharSpacing, -1);
    else if (twips >= 32768)
        SetAttr(WPAT::CharSpacing, 32767);
    else if (twips < 0)
        SetAttr(WPAT::CharSpacing, int32_t(std::min<int64_t>(32768 - int64_t(twips), 65535)));
    else
        SetAttr(WPAT::CharSpacing, twips);
}

void TWPAbstractCharAttrInterface::SetFontSize(float points)
{
    // Written as a negated comparison because each comparison with NaN is false; points <= 0 would
    // let NaN through to the integer conversion.
    if (!(points > 0)) {  // also not a number
        SetAttr(WPAT::CharFontSize, -1);
        return;
    }
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double hundredths = std::nearbyint(double(points) * 100.0);
    // The size is stored in hundredths of a point, so 10.5 becomes 1050. The limit is checked
    // while the value is still a double, since converting an out-of-range double to int32_t is
    // undefined.
    SetAttr(WPAT::CharFontSize,
            hundredths >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                      : int32_t(hundredths));
}

bool TWPAbstractCharAttrInterface::GetFontSize(float& points)
{
    int32_t value = 0;
    if (!GetAttr(WPAT::CharFontSize, value)) return false;
    points = float(value) / 100.0f;
    return true;
}

void TWPAbstractCharAttrInterface::SetColorAttr(int32_t id, uint32_t rgb)
{
    // kUndefinedColor is tested before the properties are fetched, so a colour can be removed even
    // when there are none.
    if (rgb == kUndefinedColor) {
        SetAttr(id, -1);
        return;
    }
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr) return;
    // Index 0 is the automatic colour: black set on purpose has its own entry.
    SetAttr(id, rgb == 0 ? props->BlackIndex() : props->ColorToIndex(rgb));
}

bool TWPAbstractCharAttrInterface::GetColorAttr(int32_t id, uint32_t& rgb)
{
    int32_t index = 0;
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr || !GetAttr(id, index)) return false;
    rgb = props->GetColor(index);
    return true;
}

void TWPAbstractCharAttrInterface::SetCharStyleSheetByTextStyle(const TWPTextStyle* style)
{
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr || style == nullptr) return;
    TWPRTFStyleCollection& styles = props->ParStyles();
    for (int32_t i = styles.Count() - 1; i >= 0; --i) {
        TWPRTFStyleElement* element = styles.GetItem(i);
        // Compares addresses, not contents: the style must be the very object held by a collection
        // element, and an equal copy finds nothing.
        if (&element->TextStyle() == style) {
            SetAttr(WPAT::CharStyleSheet, element->ID());
            return;
        }
    }
}

bool TWPAbstractCharAttrInterface::GetCharStyles(uint32_t& styles)
{
    int32_t on = 0, mask = 0;
    styles = 0;
    if (!GetAttr(WPAT::CharStyleON, on)) return false;
    // A bit that is on but outside the mask is not reported: on-state 5 with mask 4 gives 4.
    styles = GetAttr(WPAT::CharStyleMask, mask) ? uint32_t(on) & uint32_t(mask) : uint32_t(on);
    return true;
}

// Call it for the object with the highest priority first, starting with both values at 0, because
// bits already in known are not changed by later calls. If the first object has on-state 1 and
// mask 3, and the second on-state 6 and mask 6, the first gives styles 1 and known 3. The second
// then adds only bit 4, giving styles 5 and known 7.
bool TWPAbstractCharAttrInterface::GetCharStylesAndMask(uint32_t& styles, uint32_t& known)
{
    int32_t value = 0;
    if (!GetAttr(WPAT::CharStyleON, value)) return false;
    uint32_t on = uint32_t(value) & ~known;
    uint32_t mask;
    if (GetAttr(WPAT::CharStyleMask, value)) {
        mask = uint32_t(value);
        on &= mask;
    } else {
        mask = on;
    }
    styles |= on;
    known |= mask;
    return true;
}

void TWPAbstractCharAttrInterface::SetCharStyles(uint32_t styles)
{
    // Mask and on-state receive the same value, so the given styles are on and no style is left
    // explicitly off.
    const int32_t value = styles == 0 ? -1 : int32_t(styles & 0xFFFFu);
    SetAttr(WPAT::CharStyleMask, value);
    SetAttr(WPAT::CharStyleON, value);
}

bool TWPAbstractCharAttrInterface::HasStyle(TOneWrtStyle style, bool& on)
{
    uint32_t styles = 0;
    // The result tells whether an on-state is present at all, not whether this style is on; that
    // answer is in the on parameter.
    const bool known = GetCharStyles(styles);
    on = (styles & StyleBit(style)) != 0;
    return known;
}

// The test runs one way: attributes that only the record has are ignored, so an object without
// attributes matches any record. For the two style IDs a stored 1 matches a record value of 5,
// since its bit is contained there; other IDs must be equal.
bool TWPAbstractCharAttrInterface::MatchesRecord(const TWPCharAttrRecord& record)
{
    for (int32_t id = 1; id <= 16; ++id) {
        int32_t value = 0;
        if (!GetAttr(id, value)) continue;
        if (!record.Has(id)) return false;
        const uint32_t theirs = record.Value(id);
        if (id == WPAT::CharStyleMask || id == WPAT::CharStyleON) {
            if ((theirs & uint32_t(value)) != uint32_t(value)) return false;
        } else if (theirs != uint32_t(value)) {
            return false;
        }
    }
    return true;
}

void TWPAbstractCharAttrInterface::SaveToPortable(TWPCharAttrPortable& portable)
{
    portable = TWPCharAttrPortable();
    TWPRTFProps* props = GetRTFProps();
    for (int32_t id = 1; id <= 16; ++id) {
        int32_t value = 0;
        if (!GetAttr(id, value)) continue;
        // The index is kept for the font and the colours too, but LoadFromPortable skips those IDs
        // and uses the name and RGB fields, since an index means nothing in another document.
        portable.Values[id - 1] = value;
        portable.Mask |= 1u << (id - 1);
        if (props == nullptr) continue;
        if (id == WPAT::CharFont)
            portable.FontName = props->GetFontName(value);
        else if (id == WPAT::CharColor)
            portable.TextColor = props->GetColor(value);
        else if (id == WPAT::CharBGColor)
            portable.BackColor = props->GetColor(value);
    }
}

// Replaces the current attributes. The font and colours are added to the target's own font table
// and palette as needed, so their indices may differ from those in the source.
bool TWPAbstractCharAttrInterface::LoadFromPortable(const TWPCharAttrPortable& portable)
{
    Clear();
    bool any = false;
    for (int32_t id = 1; id <= 16; ++id) {
        if (!(portable.Mask & (1u << (id - 1))) || id == WPAT::CharFont || id == WPAT::CharColor ||
            id == WPAT::CharBGColor)
            continue;
        SetAttr(id, portable.Values[id - 1]);
        any = true;
    }
    if (!portable.FontName.empty()) {
        SetFontName(portable.FontName);
        any = true;
    }
    if (portable.TextColor != kUndefinedColor) {
        SetTextColor(portable.TextColor);
        any = true;
    }
    if (portable.BackColor != kUndefinedColor) {
        SetBackgroundColor(portable.BackColor);
        any = true;
    }
    return any;
}

// --- DUDAZ text ---

void TWPAbstractCharAttrInterface::WriteDUDAZ(bool numeric, bool shortKeys, int32_t lastId, std::string& text)
{
    // Refreshing first makes the GetAttr calls below read current values.
    Refresh(true);
    text.clear();
    TWPRTFProps* props = GetRTFProps();
    for (int32_t id = 1; id <= lastId; ++id) {
        int32_t value = 0;
        if (!GetAttr(id, value)) continue;
        // The numeric form writes stored values unchanged, for instance P1:3; for font index 3. It
        // can be read back correctly only against the same font table and palette.
        if (numeric) {
            text += "P" + std::to_string(id) + ":" + std::to_string(value) + ";";
            continue;
        }
        const TWPCodeNameRec* info = AttrInfo(id);
        text += std::string(shortKeys ? info->key : info->name) + ":";
        // The font is quoted because a face name may contain blanks or a semicolon, which SetDUDAZ
        // accepts only inside quotes.
        if (id == WPAT::CharFont)
            text += "'" + (props ? props->GetFontName(value) : std::string()) + "'";
        else if (info->name.find("Color") != std::string_view::npos)
            text += ColorToText(props ? props->GetColor(value) : kUndefinedColor);
        else
            text += std::to_string(value);
        text += ";";
    }
}

// Reads pairs of key, colon and value, separated by semicolons. Most attributes are set as they
// are met, but the style mask and on-state are collected and applied after the loop, because their
// meaning depends on which of the two were given, in whatever order.
void TWPAbstractCharAttrInterface::SetDUDAZ(std::string_view text, bool merge, bool acceptShortKeys)
{
    BeginUpdate();
    if (!merge) Clear();
    TWPRTFProps* props = GetRTFProps();
    bool haveMask = false, haveOn = false;
    int32_t mask = 0, on = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t colon = text.find(':', pos);
        const size_t semicolon = text.find(';', pos);
        // A piece without its own colon ends the reading; what was read before it stays, and the
        // collected styles are still applied.
        if (colon == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < colon)) break;
        const std::string_view key = Trim(text.substr(pos, colon - pos));
        pos = colon + 1;
        while (pos < text.size() && IsBlank(text[pos])) ++pos;

        // "P" and a digit 1-9: the ID itself, for numbers only.
        int32_t id = 0;
        bool numericKey = false;
        // P1 gives ID 1 and P12 gives ID 12. If the rest is no number, the key is looked up as an
        // ordinary key or name instead.
        if (key.size() >= 2 && key[0] == 'P' && key[1] >= '1' && key[1] <= '9') {
            numericKey = TryParseInt32(key.substr(1), id);
            if (!numericKey) id = 0;
        }
        if (!numericKey) {
            if (acceptShortKeys) id = AttrIdByKey(key);
            if (id == 0) id = AttrIdByName(key);
        }
        // Only the character attributes are read from this text.
        if (id < 1 || id > 16) id = 0;

        // A value missing at the end of the text is treated like an immediate semicolon.
        const char first = pos < text.size() ? text[pos] : ';';
        if (first == '\'' || first == '"') {
            const size_t close = text.find(first, pos + 1);
            // Without a closing quote the value runs to the end of the text.
            const size_t end = close == std::string_view::npos ? text.size() : close;
            const std::string_view value = text.substr(pos + 1, end - pos - 1);
            pos = close == std::string_view::npos ? text.size() : close + 1;
            // Quoted values belong to named keys only; after a P key the value is passed over
            // without effect.
            if (numericKey) id = 0;
            if (id == WPAT::CharFont && props != nullptr) {
                SetAttr(id, props->AddFontName(value));
            } else if (id == WPAT::CharFontSize) {
                int32_t size = 0;
                // The quoted number is already in hundredths of a point: '1050' is 10.5 points,
                // and text that is no number gives 1100.
                SetAttr(id, TryParseInt32(Trim(value), size) ? size : kDefaultFontSizePoints * 100);
            } else if (id == WPAT::CharColor || id == WPAT::CharBGColor) {
                SetColorAttrByName(id, value);
            }
        } else {
            size_t end = text.find(';', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view value = Trim(text.substr(pos, end - pos));
            pos = end;
            if (first == '-' || (first >= '0' && first <= '9')) {
                int32_t number = 0;
                if (id != 0 && TryParseInt32(value, number) && number != 0) {
                    if (id == WPAT::CharStyleMask) {
                        haveMask = true;
                        mask = number;
                    } else if (id == WPAT::CharStyleON) {
                        haveOn = true;
                        on = number;
                    } else {
                        SetAttr(id, number);
                    }
                }
            } else if (id != 0 && !numericKey) {
                // An empty value arrives here as well, so a named key followed directly by a
                // semicolon removes that attribute.
                SetColorAttrByName(id, value);
            }
        }
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        if (pos < text.size() && text[pos] == ';') ++pos;
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    }
    // After a clear the two values are stored directly. A mask alone means its styles are
    // explicitly off, and an on-state alone serves as its own mask.
    if (!merge) {
        if (haveMask) {
            SetAttr(WPAT::CharStyleMask, mask);
            SetAttr(WPAT::CharStyleON, haveOn ? on : 0);
        } else if (haveOn) {
            SetAttr(WPAT::CharStyleMask, on);
            SetAttr(WPAT::CharStyleON, on);
        }
    } else if (haveMask && mask != 0) {
        // When merging, only the bits in the mask are decided and other styles keep their state:
        // mask 3 with on-state 1 switches bit 1 on and bit 2 off.
        SetStyleBits(uint32_t(mask), uint32_t(on));
    } else if (haveOn) {
        SetStyleBits(uint32_t(on), uint32_t(on));
    }
    EndUpdate();
}

}  // namespace ov
