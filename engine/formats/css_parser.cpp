// TWPCSSParser: rules, declarations and atoms of a style sheet, and the atoms' conversions.
#include "engine/formats/css_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/model/dudaz_scanner.h"
#include "platform/core/colour_names.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The position in this list plus one is the property's number, which is also compared with
// constants such as wpcss::FontFamily. A new name belongs where its constant has its number; one
// put in the middle moves every later property by one. The numbers are uint8_t, so 255 names are
// the limit.
constexpr std::array<std::string_view, kCSSPropertyCount> kProperties = {"direction",
                                                                         "font",
                                                                         "font-family",
                                                                         "font-size",
                                                                         "font-style",
                                                                         "font-variant",
                                                                         "font-weight",
                                                                         "ime-mode",
                                                                         "layout-grid",
                                                                         "layout-grid-char",
                                                                         "layout-grid-line",
                                                                         "layout-grid-mode",
                                                                         "layout-grid-type",
                                                                         "letter-spacing",
                                                                         "line-break",
                                                                         "line-height",
                                                                         "min-height",
                                                                         "ruby-align",
                                                                         "ruby-overhang",
                                                                         "ruby-position",
                                                                         "text-align",
                                                                         "text-autospace",
                                                                         "text-decoration",
                                                                         "text-indent",
                                                                         "text-justify",
                                                                         "text-kashida-space",
                                                                         "text-overflow",
                                                                         "text-transform",
                                                                         "text-underline-position",
                                                                         "unicode-bidi",
                                                                         "vertical-align",
                                                                         "white-space",
                                                                         "word-break",
                                                                         "word-spacing",
                                                                         "word-wrap",
                                                                         "writing-mode",
                                                                         "background-attachment",
                                                                         "background-color",
                                                                         "background-image",
                                                                         "background-position",
                                                                         "background-position-x",
                                                                         "background-position-y",
                                                                         "background-repeat",
                                                                         "color",
                                                                         "border",
                                                                         "border-bottom",
                                                                         "border-bottom-color",
                                                                         "border-bottom-style",
                                                                         "border-bottom-width",
                                                                         "border-collapse",
                                                                         "border-color",
                                                                         "border-left",
                                                                         "border-left-color",
                                                                         "border-left-style",
                                                                         "border-left-width",
                                                                         "border-right",
                                                                         "border-right-color",
                                                                         "border-right-style",
                                                                         "border-right-width",
                                                                         "border-style",
                                                                         "border-top",
                                                                         "border-top-color",
                                                                         "border-top-style",
                                                                         "border-top-width",
                                                                         "border-width",
                                                                         "clear",
                                                                         "float",
                                                                         "layout-flow",
                                                                         "margin",
                                                                         "margin-bottom",
                                                                         "margin-left",
                                                                         "margin-right",
                                                                         "margin-top",
                                                                         "padding",
                                                                         "padding-bottom",
                                                                         "padding-left",
                                                                         "padding-right",
                                                                         "padding-top",
                                                                         "scrollbar-3dlight-color",
                                                                         "scrollbar-arrow-color",
                                                                         "scrollbar-base-color",
                                                                         "scrollbar-darkshadow-color",
                                                                         "scrollbar-face-color",
                                                                         "scrollbar-highlight-color",
                                                                         "scrollbar-shadow-color",
                                                                         "table-layout",
                                                                         "zoom",
                                                                         "list-style",
                                                                         "list-style-image",
                                                                         "list-style-position",
                                                                         "list-style-type",
                                                                         "clip",
                                                                         "height",
                                                                         "left",
                                                                         "overflow",
                                                                         "overflow-x",
                                                                         "overflow-y",
                                                                         "position",
                                                                         "right",
                                                                         "top",
                                                                         "visibility",
                                                                         "width",
                                                                         "z-index",
                                                                         "pageBreakAfter",
                                                                         "pageBreakBefore",
                                                                         "tabstop",
                                                                         "tabstop-left",
                                                                         "tabstop-right",
                                                                         "tabstop-center",
                                                                         "tabstop-decimal",
                                                                         "page-break-before",
                                                                         "page-rotate",
                                                                         "mso-style-next",
                                                                         "mso-style-parent"};

// Numbers from style sheets are outside input: they stop growing here instead of overflowing.
constexpr double kMaxCSSNumber = 1e12;
// Later decimals are read over without being counted, so the unit behind them is still found; the
// divisor stays at 1e18 or less.
constexpr int kMaxDecimals = 18;

// The cast matters where char is signed: bytes of UTF-8 text above 127 would be negative there and
// count as blanks. Tabs, line ends and the zero byte do count.
bool IsBlank(char c)
{
    return uint8_t(c) <= 32;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && SameAscii(s.substr(0, prefix.size()), prefix);
}

// The quoted string at the start of s (its first character is the quote), doubled quotes
// reduced; the text runs to the end when the closing quote is missing.
std::string ExtractQuoted(std::string_view s)
{
    const char quote = s.front();
    std::string text;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                text.push_back(quote);
                // Steps over the second quote of a pair, which would otherwise end the string:
                // "a""b" gives a"b.
                ++i;
                continue;
            }
            break;
        }
        text.push_back(s[i]);
    }
    return text;
}

// The limits are tested before the cast, since converting a double outside the int32_t range is
// undefined. 2.5 gives 2, 3.5 gives 4 and 1e12 gives 2147483647.
int32_t RoundToInt(double value)
{
    // Halves go to the even neighbour, the default rounding mode.
    const double r = std::nearbyint(value);
    // Written as a negated test so that NaN, which is not greater than anything, ends here too.
    if (!(r > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}

// The shortest digits that read back as the same double, without exponent and with "." whatever
// the locale: 12.0 gives "12", 0.5 gives "0.5". A number too long for the buffer gives "0".
std::string NumberText(double value)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A digit pair: a first character that is no digit gives 0; a second that is none, the first
// digit's value.
uint32_t HexPair(char first, char second)
{
    const int a = HexDigit(first), b = HexDigit(second);
    if (a < 0) return 0;
    if (b < 0) return uint32_t(a);
    return uint32_t(a * 16 + b);
}

// Words that begin with "cl" are looked up as platform colours only and never reach the later
// forms; the others are tried as a web colour name and then as hex digits, told apart by their
// length. The hex forms are packed with red in the lowest byte, then green, then blue.
uint32_t ColorFromWord(std::string_view text)
{
    if (text.size() > 2 && (text[0] == 'c' || text[0] == 'C') && (text[1] == 'l' || text[1] == 'L')) {
        // A name of the platform's colours; an unknown one is no colour, never a failure.
        std::optional<uint32_t> value = ColourIdentToValue(text);
        if (!value) return kCSSUndefinedColor;
        std::optional<uint32_t> rgb = ResolveSystemColour(*value);
        return rgb ? *rgb : kCSSUndefinedColor;
    }
    text = TrimBlanks(text);
    if (std::optional<uint32_t> named = WebColourByName(text)) return *named;
    // "#FF8000" gives 255 | 128 << 8 | 0 << 16, which is 0x0080FF. A wrong digit doesn't refuse
    // the word, as HexPair still turns the pair into a number.
    if (text.size() == 7 && text[0] == '#')
        return HexPair(text[1], text[2]) | (HexPair(text[3], text[4]) << 8) | (HexPair(text[5], text[6]) << 16);
    // One digit stands for a doubled pair, and times 17 does that: "#F80" gives 255, 136 and 0.
    // The digits are tested first because HexDigit's -1 would spoil the product.
    if (text.size() == 4 && text[0] == '#' && HexDigit(text[1]) >= 0 && HexDigit(text[2]) >= 0 &&
        HexDigit(text[3]) >= 0)
        return uint32_t(HexDigit(text[1]) * 17) | (uint32_t(HexDigit(text[2]) * 17) << 8) |
            (uint32_t(HexDigit(text[3]) * 17) << 16);
    // The eight digits already stand in the order of the result, blue before green before red; the
    // first pair is not read. "$00FF8040" gives 0xFF8040.
    if (text.size() == 9 && (text[0] == '#' || text[0] == '$'))
        return (HexPair(text[3], text[4]) << 16) | (HexPair(text[5], text[6]) << 8) | HexPair(text[7], text[8]);
    return kCSSUndefinedColor;
}

// "rgb(" has been seen at s; the three parts, clamped to 0-255 (a part with "%" is a share of
// 255), as "#RRGGBB".
std::string RgbText(std::string_view s)
{
    size_t i = 4;
    int32_t parts[3] = {0, 0, 0};
    // Blanks and commas alike separate the parts, and a part that is missing stays 0: "rgb(255)"
    // becomes "#FF0000".
    for (int32_t& part : parts) {
        while (i < s.size() && (IsBlank(s[i]) || s[i] == ',')) ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        double value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Above the cap further digits are consumed but not counted; the part ends up as 255
            // anyway, or as 0 with a minus.
            if (value < kMaxCSSNumber) value = value * 10 + (s[i] - '0');
            ++i;
        }
        if (i < s.size() && s[i] == '.') {
            // Decimals are passed over, so "12.9" counts as 12 and "99.9%" as 99%.
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        }
        if (i < s.size() && s[i] == '%') {
            value = value * 255 / 100;
            ++i;
        }
        // The hex digits below need a part from 0 to 255, as larger ones would index past their
        // table: "-5" gives 0 and "300" gives 255.
        part = negative ? 0 : value > 255 ? 255 : RoundToInt(value);
    }
    static const char* const kHex = "0123456789ABCDEF";
    std::string text = "#";
    for (int32_t part : parts) {
        text.push_back(kHex[part >> 4]);
        text.push_back(kHex[part & 15]);
    }
    return text;
}

}  // namespace

// Numbers count from 1, so 0 is free to mean an unknown name. A name not found is tried again with
// its first "." as "-", so "margin.left" finds "margin-left"; each call removes one dot, which
// ends the recursion.
uint8_t CSSPropertyNumber(std::string_view name)
{
    for (size_t i = 0; i < kProperties.size(); ++i)
        if (SameAscii(kProperties[i], name)) return uint8_t(i + 1);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    std::string dashed(name);
    dashed[dot] = '-';
    return CSSPropertyNumber(dashed);
}

std::string_view CSSPropertyName(uint8_t number)
{
    if (number == 0 || number > kProperties.size()) return {};
    return kProperties[number - 1];
}

// --- TWPCSSParserAtom ---

void TWPCSSParserAtom::Clear()
{
    kind_ = wpcaNone;
    value_ = 0;
    text_.clear();
}

// The first character decides what the atom is: a quote makes a string, a letter or "#" a word,
// and anything else is read as a number with an optional unit. url( and rgb( are tested before the
// letters, since they would otherwise be taken as plain words.
void TWPCSSParserAtom::Parse(std::string_view s)
{
    Clear();
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    if (s.empty()) return;
    const char first = s.front();
    if (IsQuote(first)) {
        kind_ = wpcaString;
        text_ = ExtractQuoted(s);
        // A pair of quotes with nothing in it keeps the text as written, quotes included.
        if (text_.empty()) text_ = std::string(s);
        return;
    }
    if (StartsWithNoCase(s, "url(")) {
        kind_ = wpcaUrl;
        std::string_view inner = s.substr(4);
        inner = inner.substr(0, inner.find(')'));
        inner = TrimBlanks(inner);
        text_ = !inner.empty() && IsQuote(inner.front()) ? ExtractQuoted(inner) : std::string(inner);
        return;
    }
    if (StartsWithNoCase(s, "rgb(")) {
        kind_ = wpcaIdent;
        // Stored as a word in "#RRGGBB" form, so AsColor and AsCSSText need no case of their own
        // for rgb().
        text_ = RgbText(s);
        return;
    }
    if (IsLetter(first) || first == '#') {
        kind_ = wpcaIdent;
        text_ = std::string(s);
        return;
    }
    // The number is read by hand: each "-" flips the sign, "." and "," both start the decimals,
    // and later ones change nothing. "-1,5pt" gives -1.5 with wpcaPt.
    bool negative = false, decimals = false;
    int decimalCount = 0;
    double whole = 0, fraction = 0, scale = 1;
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '-') {
            negative = !negative;
        } else if (c == '.' || c == ',') {
            decimals = true;
        } else if (c >= '0' && c <= '9') {
            if (!decimals) {
                whole = std::min(whole * 10 + (c - '0'), kMaxCSSNumber);
            } else if (decimalCount < kMaxDecimals) {
                ++decimalCount;
                fraction = fraction * 10 + (c - '0');
                scale *= 10;
            }
        } else {
            break;
        }
    }
    // The decimals are summed as a whole number and divided once: 0.075 stays 0.075.
    const double value = whole + fraction / scale;
    // The value is stored before the unit is known, so "2rem" keeps 2 although its kind becomes
    // wpcaNone.
    value_ = negative ? -value : value;
    // The end of the text makes a plain number, and so does one last character other than "%",
    // which is dropped: "12x" is the integer 12. A decimal sign, not the value, decides between
    // the two kinds: "5.0" is wpcaNumber. Past this test at least one character is left, as
    // unit.front() needs.
    if (i >= s.size() || (s[i] != '%' && i + 1 == s.size())) {
        kind_ = decimals ? wpcaNumber : wpcaInteger;
        return;
    }
    const std::string_view unit = s.substr(i, 2);
    if (unit.front() == '%')
        kind_ = wpcaPercent;
    else if (unit == "in")
        kind_ = wpcaIn;
    else if (unit == "pt")
        kind_ = wpcaPt;
    else if (unit == "px")
        kind_ = wpcaPx;
    else if (unit == "mm")
        kind_ = wpcaMm;
    else if (unit == "cm")
        kind_ = wpcaCm;
    else if (unit == "em")
        kind_ = wpcaEm;
    else
        kind_ = wpcaNone;
}

// A twip is 1/1440 inch and 1/20 point; a pixel is taken as 1/96 inch, which makes 15 twips. 12pt
// gives 240, 10px 150, 2.54cm 1440, and 1.5em with an emTwips of 240 gives 360. Plain numbers and
// percentages give 0, which a caller can't tell from a length of zero, so the kind has to be
// checked before.
int32_t TWPCSSParserAtom::AsTwips(int32_t emTwips) const
{
    switch (kind_) {
    case wpcaPt:
        return RoundToInt(value_ * 20);
    case wpcaPx:
        return RoundToInt(value_ * 1440 / 96);
    case wpcaIn:
        return RoundToInt(value_ * 1440);
    case wpcaMm:
        return RoundToInt(value_ * 1440 / 25.4);
    case wpcaCm:
        return RoundToInt(value_ * 1440 / 2.54);
    case wpcaEm:
        return RoundToInt(value_ * emTwips);
    default:
        return 0;
    }
}

// Gives the number without converting its unit: "12pt" is 12. Kinds not listed, among them mm, cm,
// em and percent, throw, so the caller must know the kind.
int32_t TWPCSSParserAtom::AsInteger() const
{
    switch (kind_) {
    case wpcaPt:
    case wpcaPx:
    case wpcaIn:
    case wpcaInteger:
    case wpcaNumber:
        return RoundToInt(value_);
    default:
        throw Exception("Wrong value type " + std::to_string(kind_));
    }
}

// Lengths lose their unit and come out in twips, "12pt" as "240"; AsCSSText is the one that keeps
// the unit.
std::string TWPCSSParserAtom::AsString() const
{
    switch (kind_) {
    case wpcaPt:
    case wpcaPx:
    case wpcaIn:
    case wpcaMm:
    case wpcaCm:
    case wpcaEm:
        return std::to_string(AsTwips());
    case wpcaPercent:
        return NumberText(value_) + "%";
    case wpcaInteger:
        return NumberText(std::trunc(value_));
    case wpcaNumber:
        return NumberText(value_);
    case wpcaIdent:
    case wpcaString:
        return text_;
    case wpcaUrl:
        return "url(\"" + text_ + "\")";
    default:
        return {};
    }
}

std::string TWPCSSParserAtom::AsCSSText() const
{
    // Indexed by kind_, so wpcaPt to wpcaCm must keep the values 1 to 5 in this order.
    static const char* const kUnits[] = {"", "pt", "px", "in", "mm", "cm"};
    switch (kind_) {
    case wpcaPt:
    case wpcaPx:
    case wpcaIn:
    case wpcaMm:
    case wpcaCm:
        return NumberText(value_) + kUnits[kind_];
    case wpcaEm:
        return NumberText(value_) + "em";
    case wpcaPercent:
        // Percentages lose their decimals here, halves going to the even number: "12.5%" is
        // written as "12%".
        return std::to_string(RoundToInt(value_)) + "%";
    case wpcaInteger:
        return NumberText(std::trunc(value_));
    case wpcaNumber: {
        // A decimal point keeps the number a number with decimals when read again.
        std::string text = NumberText(value_);
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    case wpcaIdent:
        return text_;
    case wpcaString:
    case wpcaUrl: {
        // Doubled quotes are how the parser reads a quote inside a string back.
        std::string quoted = "\"";
        for (char c : text_) {
            if (c == '"') quoted.push_back('"');
            quoted.push_back(c);
        }
        quoted.push_back('"');
        return kind_ == wpcaUrl ? "url(" + quoted + ")" : quoted;
    }
    default:
        return {};
    }
}

uint32_t TWPCSSParserAtom::AsColor() const
{
    int64_t value = 0;
    switch (kind_) {
    case wpcaNumber:
    case wpcaInteger:
        // A plain number is the colour value itself, so 255 is pure red. RoundToInt holds huge
        // numbers to the int32_t limits, and the range test at the end turns these and negative
        // ones into no colour.
        value = RoundToInt(value_);
        break;
    case wpcaIdent:
    case wpcaString:
        return ColorFromWord(text_);
    default:
        return kCSSUndefinedColor;
    }
    return value >= 0 && value <= 0xFFFFFF ? uint32_t(value) : kCSSUndefinedColor;
}

// --- TWPCSSParserStyleElement ---

namespace {

// The atoms of a value. rgb() and url() are one atom each up to their ")", whatever they hold.
void SplitAtoms(std::string_view v, std::vector<TWPCSSParserAtom>& atoms)
{
    // A declaration without a value has no atoms.
    if (TrimBlanks(v).empty()) return;
    bool split = false;
    for (char c : v)
        if (c == ',' || IsBlank(c)) split = true;
    if (!split) {
        atoms.emplace_back(v);
        return;
    }
    size_t i = 0;
    while (i < v.size()) {
        // Every pass gets further: at a leading blank the token is empty, and the loop over
        // separators at the end moves i on.
        const size_t start = i;
        if (StartsWithNoCase(v.substr(i), "rgb(") || StartsWithNoCase(v.substr(i), "url(")) {
            const size_t close = v.find(')', i);
            i = close == std::string_view::npos ? v.size() : close + 1;
        } else if (IsQuote(v[i])) {
            const size_t close = v.find(v[i], i + 1);
            i = close == std::string_view::npos ? v.size() : close + 1;
        } else {
            while (i < v.size() && !IsBlank(v[i]) && v[i] != ',') ++i;
        }
        const std::string_view token = TrimBlanks(v.substr(start, i - start));
        if (!token.empty()) atoms.emplace_back(token);
        while (i < v.size() && (IsBlank(v[i]) || v[i] == ',')) ++i;
    }
}

// The names of a font list: split at the commas outside quotes, each without its quotes and
// with its blanks run together ("Lucida   Console" is one name of two words).
void SplitFamilies(std::string_view v, std::vector<std::string>& names)
{
    // Lucida   Console , "Courier, Bold",,serif gives three names: Lucida Console, then Courier,
    // Bold with its comma, then serif. The double comma adds nothing, as finish drops empty names.
    std::string name;
    char quote = 0;
    bool blank = false;
    auto finish = [&] {
        if (!name.empty()) names.push_back(std::move(name));
        // A moved-from string has unspecified contents, so it is emptied before the next name
        // starts.
        name.clear();
        blank = false;
    };
    for (const char c : v) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                name.push_back(c);
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == ',') {
            finish();
        } else if (IsBlank(c)) {
            // A blank outside quotes is only noted here and written with the next character, so
            // blanks at either end of a name vanish.
            blank = !name.empty();
        } else {
            if (blank) name.push_back(' ');
            blank = false;
            name.push_back(c);
        }
    }
    finish();
}

}  // namespace

// The first colon parts name and value; later ones, as in an address inside url(), stay in the
// value. An unknown name gives property 0 but its atoms are kept, and text without a colon leaves
// the element without atoms.
TWPCSSParserStyleElement::TWPCSSParserStyleElement(std::string_view declaration)
{
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) return;
    property_ = CSSPropertyNumber(declaration.substr(0, colon));
    SplitAtoms(declaration.substr(colon + 1), atoms_);
    // The atoms are cut at blanks, so an unquoted font name of three words is three of them;
    // families_ holds such a name whole.
    if (property_ == wpcss::FontFamily) SplitFamilies(declaration.substr(colon + 1), families_);
}

TWPCSSParserStyleElement TWPCSSParserStyleElement::Comment(std::string text)
{
    TWPCSSParserStyleElement element;
    element.isComment_ = true;
    element.commentText_ = std::move(text);
    return element;
}

// The value alone, without the property name. Atoms are joined by commas, which SplitAtoms treats
// like blanks when the text is read again: "1pt 2pt" comes out as "1pt,2pt".
std::string TWPCSSParserStyleElement::AsText() const
{
    if (isComment_) return "/* " + commentText_ + " */";
    std::string text;
    for (size_t i = 0; i < atoms_.size(); ++i) {
        if (i > 0) text.push_back(',');
        text += atoms_[i].AsCSSText();
    }
    return text;
}

std::string TWPCSSParserStyleElement::FirstText(const std::string& def) const
{
    return !atoms_.empty() && atoms_[0].HasWord() ? atoms_[0].Text() : def;
}

// index picks the atom. An index outside the list and an atom that is no length give def; AsTwips
// alone would turn a percentage into 0.
int32_t TWPCSSParserStyleElement::FirstTwips(int32_t index, int32_t def, int32_t emTwips) const
{
    if (index < 0 || size_t(index) >= atoms_.size() || !atoms_[size_t(index)].IsLength()) return def;
    return atoms_[size_t(index)].AsTwips(emTwips);
}

int32_t TWPCSSParserStyleElement::FirstFontSizeTwips(int32_t def, int32_t parentTwips) const
{
    // A percentage is a share of the parent's size, and so is an em, for which FirstTwips gets
    // parentTwips as emTwips: with a parent of 240 both "150%" and "1.5em" give 360.
    if (!atoms_.empty() && atoms_[0].Kind() == wpcaPercent) return RoundToInt(atoms_[0].Value() * parentTwips / 100);
    return FirstTwips(0, def, parentTwips);
}

// A word that names no colour gives def, so bad input leaves the caller's colour as it was.
uint32_t TWPCSSParserStyleElement::FirstColor(uint32_t def) const
{
    if (atoms_.empty()) return def;
    const uint32_t colour = atoms_[0].AsColor();
    return colour == kCSSUndefinedColor ? def : colour;
}

bool TWPCSSParserStyleElement::FirstIs(std::string_view word) const
{
    return !atoms_.empty() && atoms_[0].HasWord() && SameAscii(atoms_[0].Text(), word);
}

// Looks at all atoms, not just the first as FirstIs does, so "bold" is found in "italic bold
// 12pt".
bool TWPCSSParserStyleElement::HasIdentifier(std::string_view word) const
{
    for (const TWPCSSParserAtom& atom : atoms_)
        if (atom.HasWord() && SameAscii(atom.Text(), word)) return true;
    return false;
}

// --- TWPCSSParserStyle ---

void TWPCSSParserStyle::ParseDeclarations(std::string_view d)
{
    while (d.size() >= 2 && IsQuote(d.front()) && d.back() == d.front()) d = d.substr(1, d.size() - 2);
    // Starts over, so that a second call doesn't add to the elements of the first. Further on
    // Valid can only turn false.
    elements_.clear();
    Valid = true;
    size_t i = 0;
    for (;;) {
        while (i < d.size() && IsBlank(d[i])) ++i;
        // Fewer than two characters can't hold a declaration, so a lone ";" or "}" at the end is
        // dropped.
        if (i + 1 >= d.size()) break;
        // A comment between declarations becomes an element of its own, while one inside a
        // declaration is left out of its text further on. Without its end mark it runs to the end.
        if (d.compare(i, 2, "/*") == 0) {
            const size_t end = d.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? d.size() : end + 2;
            elements_.push_back(TWPCSSParserStyleElement::Comment(std::string(d.substr(i, stop - i))));
            i = stop;
            continue;
        }
        if (d.compare(i, 2, "//") == 0) {
            const size_t end = d.find('\n', i + 2);
            const size_t stop = end == std::string_view::npos ? d.size() : end;
            elements_.push_back(TWPCSSParserStyleElement::Comment(std::string(d.substr(i, stop - i))));
            i = stop;
            continue;
        }
        std::string text;
        char quote = 0;
        bool colonSeen = false;
        // Inside the parentheses of url() or rgb() "//" and ":" belong to the value
        // ("url(http://host/a.png)").
        int32_t parentheses = 0;
        while (i < d.size()) {
            const char c = d[i];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                } else if (c == '\n') {
                    // A string can't run past its line: the line end closes it and marks the rule
                    // as invalid, while the text goes on being collected.
                    quote = 0;
                    Valid = false;
                }
            } else if (IsQuote(c)) {
                quote = c;
            } else if (parentheses == 0 && d.compare(i, 2, "//") == 0) {
                const size_t end = d.find('\n', i + 2);
                i = end == std::string_view::npos ? d.size() : end + 1;
                continue;
            } else if (d.compare(i, 2, "/*") == 0) {
                const size_t end = d.find("*/", i + 2);
                i = end == std::string_view::npos ? d.size() : end + 2;
                continue;
            } else if (c == '}') {
                ++i;
                break;
            } else if (c == '(') {
                ++parentheses;
            } else if (c == ')' && parentheses > 0) {
                --parentheses;
            }
            if (c == ';') {
                ++i;
                break;
            }
            if (c == ':' && parentheses == 0) {
                // A second colon, as in "color: red margin: 0" with its ";" missing, marks the
                // rule as invalid. The declaration is still kept, with all that follows the first
                // colon as its value.
                if (colonSeen) Valid = false;
                colonSeen = true;
            }
            text.push_back(c);
            ++i;
        }
        // Also adds an element for text without a colon, such as the nothing between two ";"; it
        // has no atoms.
        elements_.emplace_back(text);
    }
    RuleParsed();
}

// --- TWPCSSParser ---

bool IsStyleSelector(std::string_view selector)
{
    // Accepts plain selectors made of a tag, class and id, such as "p.note" or "#top". Blanks,
    // commas, ":" and "*" refuse it, so lists, nested selectors and pseudo-classes are out, and so
    // is the empty one.
    if (selector.empty()) return false;
    for (const char c : selector)
        if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '#' && c != '-' && c != '_') return false;
    return true;
}

namespace {
std::unique_ptr<TWPCSSParserStyle> MakePlainRule()
{
    return std::make_unique<TWPCSSParserStyle>();
}
}  // namespace

// The sheet without its at-rules ("@media ... { ... }", "@import ...;"): their rules hold only
// under conditions (a narrow screen, printing) or name other files, and no style of a document
// carries them. Left out, they change nothing; read as rules, they changed other styles.
std::string WithoutAtRules(std::string_view sheet)
{
    std::string kept;
    kept.reserve(sheet.size());
    int32_t depth = 0;  // braces open in the kept text
    // No step in the loop head: each branch moves i itself, by a whole comment, one character or a
    // whole at-rule.
    for (size_t i = 0; i < sheet.size();) {
        if (sheet.compare(i, 2, "/*") == 0) {
            const size_t end = sheet.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? sheet.size() : end + 2;
            kept.append(sheet.substr(i, stop - i));
            i = stop;
            continue;
        }
        const char c = sheet[i];
        // An "@" counts only outside of blocks; within one it belongs to a declaration and is
        // kept.
        if (c != '@' || depth > 0) {
            if (c == '{') ++depth;
            // A surplus "}" must not take depth below 0, or the next "{" would bring it back to 0
            // and an "@" inside that block would be cut out.
            if (c == '}' && depth > 0) --depth;
            kept.push_back(c);
            ++i;
            continue;
        }
        // An at-rule ends at its ";" or with the block it opens; quotes and comments inside
        // hide their braces.
        int32_t inner = 0;
        char quote = 0;
        for (; i < sheet.size(); ++i) {
            const char d = sheet[i];
            if (quote != 0) {
                // A line end closes the quote, so that one left open can't hide the end of the
                // at-rule for the rest of the sheet.
                if (d == quote || d == '\n') quote = 0;
            } else if (d == '"' || d == '\'') {
                quote = d;
            } else if (sheet.compare(i, 2, "/*") == 0) {
                const size_t end = sheet.find("*/", i + 2);
                // Stops on the comment's last character, as the loop's ++i makes the step past it.
                i = end == std::string_view::npos ? sheet.size() - 1 : end + 1;
            } else if (d == ';' && inner == 0) {
                // Only a ";" outside of braces ends the rule, as after "@import"; those in a block
                // end declarations.
                ++i;
                break;
            } else if (d == '{') {
                ++inner;
            } else if (d == '}' && --inner <= 0) {
                // inner runs 1, 2, 1, 0 through "@media print { p { color: red } }", so the rule
                // ends at the outer brace. A "}" without any "{" ends it too. break skips the
                // loop's ++i, hence the step here.
                ++i;
                break;
            }
        }
    }
    return kept;
}

TWPCSSParser::TWPCSSParser(TWPCSSRuleFactory factory) : factory_(factory ? factory : &MakePlainRule)
{
}

// Replaces the rules of an earlier call. The sheet loses its at-rules first; then ScanRules hands
// the rules and comments it finds to the lambda, which has the factory make the object, fills it
// and appends it in the order of the calls. The result is the scanner's.
bool TWPCSSParser::Parse(std::string_view sheet)
{
    rules_.clear();
    const std::string withoutAtRules = WithoutAtRules(sheet);
    return DUDAZ::ScanRules(
        withoutAtRules, nullptr,
        [this](const std::string* selector, const std::string& text, bool isComment) {
            std::unique_ptr<TWPCSSParserStyle> rule = factory_();
            rule->RuleStarted();
            if (isComment || selector == nullptr) {
                rule->IsComment = true;
                rule->CommentText = text;
            } else {
                std::string_view s = *selector;
                while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
                // Selector keeps the pseudo-class, while the parts split off below come from the
                // text before the first ":".
                rule->Selector = std::string(s);
                // The pseudo-class follows the first ":"; the part before it holds the tag name,
                // class and id.
                const size_t colon = s.find(':');
                if (colon != std::string_view::npos) rule->Pseudo = std::string(s.substr(colon + 1));
                std::string unused;
                // Without a colon find gave npos, and substr takes the whole selector.
                // "p.note:hover" leaves "p.note" to split, with "hover" in Pseudo.
                DUDAZ::SplitSelector(s.substr(0, colon), unused, rule->ID, rule->Class, rule->Name);
                // Runs after the selector fields are set, so RuleParsed, which it calls last,
                // finds them filled.
                rule->ParseDeclarations(text);
            }
            rules_.push_back(std::move(rule));
        },
        true);
}

}  // namespace ov
