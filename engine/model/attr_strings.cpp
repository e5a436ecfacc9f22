// The attribute strings of an attribute set: one "key=value" line per attribute and tab stop,
// as paragraph-style files keep them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/model/attr_table.h"
#include "engine/model/colour_output.h"
#include "engine/model/colour_text.h"
#include "engine/model/rtf_props.h"
#include "engine/model/string_builder.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Turns a style's attributes into readable "key=value" lines and applies such lines to a style
// again. Writing walks the packed entries, keeps those whose group the options select, and puts
// font names, text and colours in place of table indexes where the document's properties are at
// hand. Reading first empties the selected groups unless told not to, then hands the lines one by
// one to a short-lived reader. The reader tries the special keys first, then the aliases, then the
// long names of the attribute table. Both directions share the group test and the colour test.
constexpr char kTabFillChars[8] = {0, '.', '*', '-', '_', '~', '=', '>'};
constexpr const char* kTabKeys[5] = {"TabL=", "TabR=", "TabC=", "TabD=", "TabBar="};

// Whether the options select the group an ID belongs to (92..94 are in two groups).
bool InSelectedGroup(int32_t id, int32_t options)
{
    // IDs from 162 up are in no group, so cell attributes, user properties and the internal
    // next-style ID do not pass. ID 93 passes with either kasBorders or kasMoreParAttrs.
    return ((options & TWPTextStyle::kasCharAttrs) && id >= 1 && id <= 16) ||
        ((options & TWPTextStyle::kasParAttrs) && id >= 17 && id <= 59) ||
        ((options & TWPTextStyle::kasBorders) && id >= 60 && id <= 94) ||
        ((options & TWPTextStyle::kasMoreParAttrs) && id >= 92 && id <= 161);
}

bool IsColourId(int32_t id)
{
    const TWPCodeNameRec* info = AttrInfo(id);
    // The kind alone is not enough: NumberFONTColor has kind 4 in the table and is recognised only
    // by its name.
    return info && (info->kind == wpakColor || info->name.find("Color") != std::string_view::npos);
}

// Palette index 0 (the automatic colour) is written as the number 0 and read back as such.
std::string ColourValueText(const TWPRTFProps* props, int32_t index)
{
    // Without document properties there is no palette to look in, so the bare index is written.
    if (!props || index == 0) return std::to_string(index);
    return ColorToText(props->GetColor(index));
}

// The cast to uint8_t matters: where char is signed, UTF-8 bytes from 0x80 up would be negative,
// compare below the space and be cut off. Control characters are trimmed too.
std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

int32_t IntOrZero(std::string_view text)
{
    int32_t v;
    return TryParseInt32(TrimSpaces(text), v) ? v : 0;
}

// Keys of the style files that stand for an attribute ID.
struct KeyAlias {
    const char* key;
    uint8_t id;
};
constexpr KeyAlias kAliases[] = {
    {"BrdWidth", WPAT::BorderWidth}, {"BrdLines", WPAT::BorderFlags},    {"BrdColor", WPAT::BorderColor},
    {"Align", WPAT::Alignment},      {"VertAlign", WPAT::VertAlignment}, {"Color", WPAT::BGColor},
    {"Shading", WPAT::ShadingValue}, {"FontColor", WPAT::CharColor},     {"FontBGColor", WPAT::CharBGColor},
    {"Number", WPAT::NumberMode},    {"NumLevel", WPAT::NumberLevel},    {"IsOutline", WPAT::ParIsOutline},
    {"KeepTogther", WPAT::ParKeep},  {"KeepWithNext", WPAT::ParKeepN},
};

}  // namespace

// Appends to the list without clearing it. The result counts attribute and tab lines, not the
// name, base-style and default lines.
int32_t TWPTextStyle::GetAttrStrings(TStringList& strings, int32_t options) const
{
    if (options & kasNames) {
        if (!Name().empty()) strings.Add("Name=" + Name());
        std::string baseName;
        TWPTextStyle* base = StyleByNumber(styleNumber_);
        // A style that is its own base leaves baseName empty and so gets no StyleBaseOn line.
        if (base && base != this) RTFProps()->ParStyles().GetStyleName(styleNumber_, baseName);
        if (!baseName.empty()) strings.Add("StyleBaseOn=" + baseName);
    }
    if (options & kasDefaultMarker) strings.Add("IsDefault=1");
    int32_t added = 0;
    for (uint32_t e : attrs_) {
        int32_t id = AttrEntryId(e);
        int32_t v = AttrEntryValue(e);
        // This filter also protects the name look-up below: IDs that pass are at most 161 and so
        // have a table row.
        if (!InSelectedGroup(id, options)) continue;
        std::string value;
        // Without document properties, fonts and number texts fall through to the last branch and
        // are written as plain indexes.
        if (id == WPAT::CharFont && RTFProps())
            value = RTFProps()->GetFontName(v);
        else if (id >= WPAT::NumberTEXTB && id <= WPAT::NumberTEXT && RTFProps())
            value = Utf16ToUtf8(RTFProps()->GetString(v));
        else if (IsColourId(id))
            value = ColourValueText(RTFProps(), v);
        else
            value = std::to_string(v);
        strings.Add(std::string(AttrInfo(id)->name) + "=" + value);
        ++added;
    }
    if (options & kasTabs) {
        for (int32_t i = 0; i < TabCount(); ++i) {
            int32_t position, colour, fill;
            TTabKind kind;
            GetTab(i, position, colour, fill, kind);
            // Kind 0 at position 1440 with fill 1 and colour 0 gives "TabL=1440.@0". Fill 0 adds
            // no character, and a kind beyond tkBarTab is written as TabL.
            std::string line = kTabKeys[kind <= tkBarTab ? kind : 0] + std::to_string(position);
            if (fill > 0 && fill < 8) line += kTabFillChars[fill];
            line += "@" + ColourValueText(RTFProps(), colour);
            strings.Add(line);
            ++added;
        }
    }
    return added;
}

namespace {

// Applies one line at a time to a single style. It keeps references and pointers without owning
// them, so it must not outlive the call that made it.
class AttrStringsReader {
public:
    AttrStringsReader(TWPTextStyle& style, int32_t options, TWPRTFStyleElement* element)
        : style_(style), props_(style.RTFProps()), options_(options), element_(element)
    {
    }

    // True when the line set an attribute.
    bool Line(std::string_view line)
    {
        // Only the first '=' separates, so a value may contain more of them. A line without one is
        // all key with an empty value: "Bold" alone switches bold off.
        size_t eq = line.find('=');
        std::string_view key = TrimSpaces(line.substr(0, eq));
        std::string value(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1));
        if (key.substr(0, 2) == "/*") return false;
        if ((options_ & TWPTextStyle::kasNames) && NameLine(key, value)) return false;
        // Only the exact value "1" has an effect; any other leaves the element's mark as it was.
        if (SameAscii(key, "IsDefault") || SameAscii(key, "IsDefaultStyle")) {
            if (element_ && value == "1") element_->SetIsDefault(true);
            return false;
        }
        // Must come before the table look-up, which also knows CharFont and would turn a font name
        // into the number 0.
        if (SameAscii(key, "CharFont") || SameAscii(key, "Font")) {
            if (!(options_ & TWPTextStyle::kasCharAttrs)) return false;
            style_.SetFontName(value);
            return true;
        }
        if (SameAscii(key, "Size")) return SetValue(WPAT::CharFontSize, PointsTimes100(value));
        for (auto [name, bit] :
             {std::pair {"Bold", 1u}, {"Italic", 2u}, {"Underlined", 4u}, {"Underline", 4u}, {"Strikeout", 8u}}) {
            if (SameAscii(key, name)) {
                style_.SetCharStyleState(IntOrZero(value) >= 1 ? tsTRUE : tsFALSE, bit);
                return true;
            }
        }
        if (SameAscii(key, "BrdSpace") || SameAscii(key, "Tabs")) return false;
        int32_t id = 0;
        for (const KeyAlias& a : kAliases)
            if (SameAscii(key, a.key)) id = a.id;
        if (id == 0) id = AttrIdByName(key);
        if (id == 0 || !InSelectedGroup(id, options_)) return false;
        if (IsColourId(id)) {
            std::string_view v = TrimSpaces(value);
            // A leading digit or minus means a palette index, so "CharColor=3" stores 3. Anything
            // else, even an empty value, goes to the look-up by name.
            if (!v.empty() && ((v[0] >= '0' && v[0] <= '9') || v[0] == '-'))
                style_.SetAttr(id, IntOrZero(v));
            else
                style_.SetColorAttrByName(id, v);
            return true;
        }
        // The attribute holds only a number, so the text goes in as a string value and its index
        // is stored.
        if (AttrKind(id) == wpakString) {
            style_.SetAttr(id, style_.AddStringValue(Utf8ToUtf16(value)));
            return true;
        }
        // Unreadable numbers are passed on as 0 and still count as set.
        style_.SetAttr(id, IntOrZero(value));
        return true;
    }

private:
    // The name, base-style and next-style lines; True when the key was one of them.
    bool NameLine(std::string_view key, const std::string& value)
    {
        if (SameAscii(key, "name")) {
            // A style's name is kept by its element, which keeps its look-up keys in step.
            if (element_ && &element_->TextStyle() == &style_)
                element_->SetName(value);
            else
                style_.SetName(value);
        } else if (SameAscii(key, "StyleBaseOn")) {
            int32_t number = props_ ? props_->ParStyles().FindStyleNumber(value) : 0;
            // A positive number implies that props_ is not null. A base that is not found, or that
            // the check turns down, leaves the present base unchanged.
            if (number > 0 && props_->ParStyles().CheckBaseStyle(&style_, number) == 0) style_.SetStyleID(number);
        } else if (SameAscii(key, "StyleNextName")) {  // the next style, never the base style
            if (value.empty())
                style_.DeleteAttr(WPAT::NextStyleName);
            else
                style_.SetStringAttr(WPAT::NextStyleName, Utf8ToUtf16(value));
        } else {
            return false;
        }
        return true;
    }

    bool SetValue(int32_t id, int32_t value)
    {
        if (!InSelectedGroup(id, options_)) return false;
        style_.SetAttr(id, value);
        return true;
    }

    // "12" or "10.5" points as hundredths; 0 when it is no number.
    static int32_t PointsTimes100(std::string_view text)
    {
        text = TrimSpaces(text);
        double v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
        // The whole text must be a number: "12pt" and "1e3" give 0. from_chars also accepts "inf"
        // and "nan", which the last test turns away.
        if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return 0;
        // The first clamp keeps llround within range, the second fits the result to 24 bits:
        // "10.5" gives 1050, "100000" gives 8388607.
        return ClampAttrValue(int64_t(std::llround(std::clamp(v * 100, -1e9, 1e9))));
    }

    TWPTextStyle& style_;
    TWPRTFProps* props_;
    int32_t options_;
    // May be null; then the name goes directly to the style and default lines do nothing.
    TWPRTFStyleElement* element_;
};

}  // namespace

// Returns the number of lines that set an attribute. With kasNoDelete the lines are merged into
// the present attributes; otherwise the selected groups are emptied first, so attributes the lines
// don't mention are gone afterwards.
int32_t TWPTextStyle::SetAttrStrings(const TStringList& strings, int32_t options, TWPRTFStyleElement* element)
{
    if (!(options & kasNoDelete)) {
        if (options & kasCharAttrs) DeleteAttrRange(1, 16);
        if (options & kasParAttrs) DeleteAttrRange(17, 59);
        if (options & kasBorders) DeleteAttrRange(60, 94);
        if (options & kasMoreParAttrs) DeleteAttrRange(92, 161);
        if (options & kasTabs) ClearTabs();
    }
    AttrStringsReader reader(*this, options, element);
    int32_t set = 0;
    for (int32_t i = 0; i < strings.Count(); ++i)
        if (reader.Line(strings[i])) ++set;
    return set;
}

}  // namespace ov
