// TWPCSSParser: a style sheet read into rules of selectors and declarations, each declaration a
// property of a fixed table with its values as typed atoms that convert themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Kinds of a value atom.
enum TWPCSSAtomKind : uint8_t {
    wpcaNone = 0,  // nothing, or a number with an unknown unit ("12ex")
    wpcaPt = 1,
    wpcaPx = 2,
    wpcaIn = 3,
    wpcaMm = 4,
    wpcaCm = 5,
    wpcaPercent = 6,
    wpcaInteger = 7,  // a number without unit or decimal point
    wpcaNumber = 8,  // a number with a decimal point, without unit
    wpcaIdent = 9,  // also a "#" colour and an rgb() converted to one
    wpcaString = 10,  // a quoted string
    wpcaUrl = 11,
    wpcaEm = 12,  // a length in the font's size: whatever size the caller gives (AsTwips)
};

// CSS's initial font size, "medium" (16 px, 12 pt), in twips: what "1em" and "100%" stand for
// where the size of the font around is not known.
inline constexpr int32_t kCSSMediumTwips = 240;

// The property table: numbers 1 to 114, 0 for an unknown property.
inline constexpr int32_t kCSSPropertyCount = 114;
// The number of a property name (compared without regard to ASCII case; a name holding "."
// is tried again with its first "." as "-"); 0 when unknown.
uint8_t CSSPropertyNumber(std::string_view name);
// The name of a property number, empty for 0 and numbers outside the table.
std::string_view CSSPropertyName(uint8_t number);

// Property numbers that the mappings use by name.
namespace wpcss {
inline constexpr uint8_t Font = 2, FontFamily = 3, FontSize = 4, FontStyle = 5, FontVariant = 6, FontWeight = 7,
                         LineHeight = 16, TextAlign = 21, TextDecoration = 23, TextIndent = 24, TextTransform = 28,
                         VerticalAlign = 31, BackgroundColor = 38, Color = 44, Border = 45, BorderBottom = 46,
                         BorderBottomColor = 47, BorderBottomStyle = 48, BorderBottomWidth = 49, BorderColor = 51,
                         BorderLeft = 52, BorderLeftColor = 53, BorderLeftStyle = 54, BorderLeftWidth = 55,
                         BorderRight = 56, BorderRightColor = 57, BorderRightStyle = 58, BorderRightWidth = 59,
                         BorderStyle = 60, BorderTop = 61, BorderTopColor = 62, BorderTopStyle = 63,
                         BorderTopWidth = 64, BorderWidth = 65, Margin = 69, MarginBottom = 70, MarginLeft = 71,
                         MarginRight = 72, MarginTop = 73, Padding = 74, PaddingBottom = 75, PaddingLeft = 76,
                         PaddingRight = 77, PaddingTop = 78, ListStyle = 88, ListStyleType = 91, Width = 102,
                         Tabstop = 106, TabstopLeft = 107, TabstopRight = 108, TabstopCenter = 109,
                         TabstopDecimal = 110, PageBreakBefore = 111, MsoStyleNext = 113, MsoStyleParent = 114;
}  // namespace wpcss

// The undefined colour of the formats.
inline constexpr uint32_t kCSSUndefinedColor = 0x1FFFFFFF;

// One value: a number with its unit, an identifier, a quoted string or a url().
class TWPCSSParserAtom {
public:
    TWPCSSParserAtom() = default;
    explicit TWPCSSParserAtom(std::string_view text) { Parse(text); }

    void Parse(std::string_view text);
    void Clear();

    uint8_t Kind() const { return kind_; }
    double Value() const { return value_; }
    const std::string& Text() const { return text_; }
    // A number with a unit of length, or 0, the one length CSS lets go without a unit.
    bool IsLength() const
    {
        return (kind_ >= wpcaPt && kind_ <= wpcaCm) || kind_ == wpcaEm || (IsNumber() && value_ == 0);
    }
    // A number without unit; as a length it stands only for 0.
    bool IsNumber() const { return kind_ == wpcaInteger || kind_ == wpcaNumber; }
    // An identifier or a quoted string.
    bool HasWord() const { return kind_ == wpcaIdent || kind_ == wpcaString; }

    // Lengths in twips, "em" in emTwips (the font size it stands for, CSS's initial one unless
    // the caller knows the page's); 0 for anything else (a number without unit too). Saturates.
    int32_t AsTwips(int32_t emTwips = kCSSMediumTwips) const;
    // The rounded number of points, pixels, inches and numbers without unit; Exception
    // "Wrong value type " and the kind for any other kind.
    int32_t AsInteger() const;
    std::string AsString() const;
    std::string AsCSSText() const;
    // A colour (red in the low byte) or kCSSUndefinedColor; never throws.
    uint32_t AsColor() const;

private:
    uint8_t kind_ = wpcaNone;
    double value_ = 0;
    std::string text_;
};

// One declaration (property and values), or a comment among the declarations.
class TWPCSSParserStyleElement {
public:
    TWPCSSParserStyleElement() = default;
    // A declaration "property:values"; without ":" no property and no atoms.
    explicit TWPCSSParserStyleElement(std::string_view declaration);
    static TWPCSSParserStyleElement Comment(std::string text);

    bool IsComment() const { return isComment_; }
    const std::string& CommentText() const { return commentText_; }
    uint8_t Property() const { return property_; }
    int32_t AtomCount() const { return int32_t(atoms_.size()); }
    const TWPCSSParserAtom& Atom(int32_t index) const { return atoms_.at(size_t(index)); }

    // The values as CSS text joined by ","; a comment as "/* text */".
    std::string AsText() const;
    std::string FirstText(const std::string& def = std::string()) const;
    // The atom at index as a length ("em" in emTwips, see AsTwips); def when it is none.
    int32_t FirstTwips(int32_t index, int32_t def, int32_t emTwips = kCSSMediumTwips) const;
    // The first atom as a font size in twips: a length, or "em" and a percentage of the size of
    // the font around (parentTwips, CSS's initial size unless the caller knows the page's).
    int32_t FirstFontSizeTwips(int32_t def, int32_t parentTwips = kCSSMediumTwips) const;
    // The names of a "font-family" list in order, without quotes ("Menlo", "Lucida Console",
    // "monospace" of "Menlo, 'Lucida Console', monospace"); empty for any other property.
    const std::vector<std::string>& FontFamilies() const { return families_; }
    uint32_t FirstColor(uint32_t def) const;
    bool FirstIs(std::string_view word) const;
    bool HasIdentifier(std::string_view word) const;

private:
    bool isComment_ = false;
    std::string commentText_;
    uint8_t property_ = 0;
    std::vector<TWPCSSParserAtom> atoms_;
    std::vector<std::string> families_;
};

// One rule: a selector split into its parts with its declarations, or a comment of the sheet.
class TWPCSSParserStyle {
public:
    TWPCSSParserStyle() = default;
    virtual ~TWPCSSParserStyle() = default;
    TWPCSSParserStyle(const TWPCSSParserStyle&) = delete;
    TWPCSSParserStyle& operator=(const TWPCSSParserStyle&) = delete;

    // Replaces the declarations by those of the text (a rule's block or a style attribute).
    void ParseDeclarations(std::string_view text);
    virtual void RuleStarted() { }
    virtual void RuleParsed() { }

    int32_t Count() const { return int32_t(elements_.size()); }
    const TWPCSSParserStyleElement& Element(int32_t index) const { return elements_.at(size_t(index)); }

    bool IsComment = false;
    std::string CommentText;
    std::string Selector;
    std::string Name;
    std::string Pseudo;
    std::string ID;
    std::string Class;
    // False when a quoted string was broken by a line end or a declaration held a second ":".
    bool Valid = true;

protected:
    std::vector<TWPCSSParserStyleElement> elements_;
};

// A selector a document's style can stand for: an element, classes and an id ("p", ".note",
// "h1.title", "p#first"). Others ("nav ul li", ".a b", "li > ol", "a:hover", "*") select by the
// page's structure or state, which no style carries.
bool IsStyleSelector(std::string_view selector);

// What the parser makes for each rule (the "rule class").
using TWPCSSRuleFactory = std::unique_ptr<TWPCSSParserStyle> (*)();

class TWPCSSParser {
public:
    explicit TWPCSSParser(TWPCSSRuleFactory factory = nullptr);

    // Replaces the rules by those of the sheet; the scanner's validity.
    bool Parse(std::string_view sheet);
    int32_t Count() const { return int32_t(rules_.size()); }
    TWPCSSParserStyle& GetStyle(int32_t index) const { return *rules_.at(size_t(index)); }

private:
    TWPCSSRuleFactory factory_;
    std::vector<std::unique_ptr<TWPCSSParserStyle>> rules_;
};

}  // namespace ov
