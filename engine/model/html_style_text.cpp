// The CSS declarations of an attribute set, as the HTML output writes them.
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/model/attr_table.h"
#include "engine/model/colour_output.h"
#include "engine/model/colour_text.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_text_codec.h"
#include "engine/model/text_style.h"
#include "platform/core/unicode.h"

namespace ov {

// Turns one style's own attributes into a string of CSS declarations. WriteHTMLCSS walks the
// attribute entries once: an entry that stands alone becomes text at once through AppendEntryCss,
// while margin and padding sides are held back in an array indexed by ID, because the shorthand
// forms need all four sides. Lengths come in twips, 1440 to the inch and 20 to the point, and go
// through the length helpers. Colour, font and string values are indexes into the property tables,
// which may be absent.
std::string FloatToCSS(double value)
{
    char buffer[64];
    // to_chars writes a decimal point whatever the locale, which CSS needs. A number too long for
    // the buffer becomes "0.00".
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0.00");
}

std::string TwipsToCSSInches(int32_t twips)
{
    return FloatToCSS(twips / 1440.0) + "in";
}

std::string TwipsToCSSLength(int32_t twips)
{
    // Both units are exact at two decimals: 72 twips are 0.05 inch and one twip is 0.05 point. So
    // 720 gives "0.50in" and 100 gives "5.00pt".
    if (twips % 72 == 0) return TwipsToCSSInches(twips);
    return FloatToCSS(twips / 20.0) + "pt";
}

namespace {

// margin or padding from the four sides (left, right, top, bottom; nullptr when absent).
void AppendBox(std::string& out, const char* name, const int32_t* side[4])
{
    const int32_t *l = side[0], *r = side[1], *t = side[2], *b = side[3];
    std::string n = name;
    // The shorthand sets all four sides, so with one side absent it would override a value the
    // style leaves open. Only the sides present are written then.
    if (!l || !r || !t || !b) {
        const char* suffix[4] = {"-left:", "-right:", "-top:", "-bottom:"};
        for (int i = 0; i < 4; ++i)
            if (side[i]) out += n + suffix[i] + TwipsToCSSLength(*side[i]) + ";";
    } else if (*l == *r && *t == *b) {
        // One value serves all sides, two mean top and bottom, then left and right: 240 and 720
        // twips give "12.00pt 0.50in".
        if (*t == *l)
            out += n + ":" + TwipsToCSSLength(*t) + ";";
        else
            out += n + ":" + TwipsToCSSLength(*t) + " " + TwipsToCSSLength(*l) + ";";
    } else {
        // CSS wants top, right, bottom, left, which is not the order of side[].
        out += n + ":" + TwipsToCSSLength(*t) + " " + TwipsToCSSLength(*r) + " " + TwipsToCSSLength(*b) + " " +
            TwipsToCSSLength(*l) + ";";
    }
}

// The CSS generic families, written without quotes: quoted, they would name a font.
bool IsGenericFamily(std::string_view name)
{
    for (std::string_view generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"})
        if (SameAscii(name, generic)) return true;
    return false;
}

// "font-family:" with the font's name and the fallbacks a page's list gave it. A name keeps
// only what can stand in quotes of a style attribute and a style sheet.
std::string FontFamilyCss(const TWPRTFProps& props, int32_t index)
{
    std::string out = "font-family:'" + EncodeStyleText(Utf8ToUtf16(props.GetFontName(index)), 1252) + "'";
    if (const TWPRTFFont* font = props.GetFont(index)) {
        for (const std::string& fallback : font->Fallbacks) {
            std::string name;
            for (char c : fallback)
                if (c != '\'' && c != '"' && c != ';' && c != '<' && c != '>' && c != '{' && c != '}' && c != '\\')
                    name.push_back(c);
            // A fallback made up of dropped characters alone would leave an empty quoted name.
            if (name.empty()) continue;
            out += IsGenericFamily(name) ? "," + name : ",'" + EncodeStyleText(Utf8ToUtf16(name), 1252) + "'";
        }
    }
    return out + ";";
}

std::string StringValue(const TWPRTFProps* props, int32_t index)
{
    return props ? EncodeStyleText(props->GetString(index), 1252) : std::string();
}

// The declaration of one attribute entry (nothing for most IDs).
void AppendEntryCss(std::string& out, const TWPRTFProps* props, uint8_t id, int32_t value, bool withCharAttrs,
                    bool background)
{
    auto colour = [&](int32_t index) { return ColorToHTML(props ? props->GetColor(index) : kUndefinedColor); };
    static const char* const kAlign[4] = {"left", "center", "right", "justify"};
    static const char* const kVAlign[3] = {"top", "middle", "bottom"};
    switch (id) {
    case WPAT::CharFont:
        if (withCharAttrs && props) out += FontFamilyCss(*props, value);
        break;
    case WPAT::CharFontSize:
        // The size is in hundredths of a point: 1150 gives "11.50pt".
        if (withCharAttrs) out += "font-size:" + FloatToCSS(value / 100.0) + "pt;";
        break;
    case WPAT::CharStyleON:
        if (!withCharAttrs) break;
        // The bits are independent, so 3 gives both bold and italic. Bits switched off are handled
        // at the end of WriteHTMLCSS.
        if (value & 1) out += "font-weight:bold;";
        if (value & 2) out += "font-style:italic;";
        if (value & 4) out += "text-decoration:underline;";
        if (value & 256) out += "font-variant:small-caps;";
        break;
    case WPAT::CharColor:
        if (withCharAttrs) out += "color:" + colour(value) + ";";
        break;
    case WPAT::CharBGColor:
        // The later of two background-color declarations would win, so the character's is left out
        // when the style's own background was written.
        if (withCharAttrs && !background) out += "background-color:" + colour(value) + ";";
        break;
    case WPAT::IndentFirst:
        out += "text-indent:" + TwipsToCSSLength(value) + ";";
        break;
    case WPAT::LineHeight:
        if (value != 0) out += "line-height:" + std::to_string(value) + "%;";
        break;
    case WPAT::SpaceBetween:
        // CSS allows no negative line height, so the sign is dropped: -240 and 240 both give
        // "12.00pt".
        if (value != 0) out += "line-height:" + TwipsToCSSLength(std::abs(value)) + ";";
        break;
    case WPAT::Alignment:
        // The range check guards the table index; other values write nothing.
        if (value >= 0 && value <= 3) out += std::string("text-align:") + kAlign[value] + ";";
        break;
    case WPAT::VertAlignment:
        if (value >= 0 && value <= 2) out += std::string("vertical-align:") + kVAlign[value] + ";";
        break;
    case WPAT::NextStyleName:
        out += "mso-style-next:'" + StringValue(props, value) + "';";
        break;
    case WPAT::UnresolvedBaseStyle:
        out += "mso-style-parent:'" + StringValue(props, value) + "';";
        break;
    default:
        break;
    }
}

// The IDs that the margin, padding and border groups are made of.
bool IsBoxId(uint8_t id)
{
    switch (id) {
    case WPAT::IndentLeft:
    case WPAT::IndentRight:
    case WPAT::SpaceBefore:
    case WPAT::SpaceAfter:
    case WPAT::PaddingLeft:
    case WPAT::PaddingRight:
    case WPAT::PaddingTop:
    case WPAT::PaddingBottom:
    case WPAT::BorderFlags:
        return true;
    default:
        return false;
    }
}

}  // namespace

void TWPTextStyle::WriteHTMLCSS(bool withCharAttrs, bool lineBreak, bool withBorders, std::string& text)
{
    std::string out;
    int32_t v;
    bool background = false;
    // The foreground colour is asked for only when there is no background colour of the style's
    // own; v holds whichever was found.
    if (GetOwnAttr(WPAT::BGColor, v) || GetOwnAttr(WPAT::FGColor, v)) {
        uint32_t rgb = RTFProps() ? RTFProps()->GetColor(v) : kUndefinedColor;
        out += "background-color:" + ColorToHTML(ShadeColor(rgb, GetOwnAttrDef(WPAT::ShadingValue, 100))) + ";";
        background = true;
    }
    // values is not initialised: an element may be read only where present is true.
    int32_t values[256];
    bool present[256] = {};
    bool lastWrote = false;
    for (uint32_t e : attrs_) {
        uint8_t id = AttrEntryId(e);
        size_t before = out.size();
        if (IsBoxId(id)) {
            values[id] = AttrEntryValue(e);
            present[id] = true;
        } else {
            AppendEntryCss(out, RTFProps(), id, AttrEntryValue(e), withCharAttrs, background);
        }
        // Tells whether the last entry added text, not whether any did; a margin or padding entry
        // at the end sets it back to false.
        lastWrote = out.size() != before;
    }
    // What the style switches off ("h6{font-weight:normal}") is as much its look as what it
    // switches on: a heading's weight, an emphasis' slant.
    if (withCharAttrs) {
        const int32_t mask = GetOwnAttrDef(WPAT::CharStyleMask, 0), on = GetOwnAttrDef(WPAT::CharStyleON, 0);
        // The mask names the bits the style decides. With mask 3 and on 1, off is 2: the loop has
        // written bold, and "font-style:normal;" follows here.
        const int32_t off = mask & ~on;
        if (off & 1) out += "font-weight:normal;";
        if (off & 2) out += "font-style:normal;";
        // "none" would clear every decoration line, so it is held back while bit 8 is on.
        if ((off & 4) && !(on & 8)) out += "text-decoration:none;";
        if (off & 256) out += "font-variant:normal;";
        lastWrote = lastWrote || off & (1 | 2 | 4 | 256);
    }
    if (lineBreak && lastWrote) out += "\r\n";
    auto at = [&](uint8_t id) -> const int32_t* { return present[id] ? &values[id] : nullptr; };
    // The order must be left, right, top, bottom, as AppendBox reads it.
    const int32_t* margin[4] = {at(WPAT::IndentLeft), at(WPAT::IndentRight), at(WPAT::SpaceBefore),
                                at(WPAT::SpaceAfter)};
    AppendBox(out, "margin", margin);
    const int32_t* padding[4] = {at(WPAT::PaddingLeft), at(WPAT::PaddingRight), at(WPAT::PaddingTop),
                                 at(WPAT::PaddingBottom)};
    AppendBox(out, "padding", padding);
    int32_t flags = GetOwnAttrDef(WPAT::BorderFlags, 0);
    if (withBorders && flags != 0) {
        auto group = [&](const std::string& suffix, int32_t side) {
            out += "border" + suffix + "-style:solid;";
            int32_t w = GetBorderWidth(side);
            // 15 twips are one CSS pixel (1/96 inch); thinner borders, zero included, are written
            // as 1px so that they stay visible.
            if (w >= 15)
                out += "border" + suffix + "-width:" + TwipsToCSSLength(w) + ";";
            else
                out += "border" + suffix + "-width:1px;";
            out += "border" + suffix + "-color:" + ColorToHTML(GetBorderColor(side)) + ";";
        };
        if ((flags & 15) == 15) {
            group("", 1);  // one group for all four sides, with the top side's width and colour
        } else {
            // The suffixes follow the side numbers of kBorderSideTable, where 1 is the top; both
            // must change together.
            const char* suffix[4] = {"-left", "-top", "-right", "-bottom"};
            for (int side = 0; side < 4; ++side)
                if (flags & kBorderSideTable[side].flag) group(suffix[side], side);
        }
    }
    // The caller's string is replaced, not appended to.
    text = out;
}

}  // namespace ov
