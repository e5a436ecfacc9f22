// TWPCSSParserStyleWP: declarations applied to text styles, character records and style lines.
#include "engine/formats/css_style_wp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_style.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Turns the declarations of one parsed rule into the model's formatting, by three separate routes.
// For a text style or paragraph, ApplyToStyle hands each declaration to a StyleApplier, which
// writes attributes at once but collects border sides until its closing step. For a character
// record, ApplyToCharAttrs writes 16-bit values and style bits directly. GetValues writes
// "key=value" lines instead and changes no model object. Declarations run in sheet order, so a
// later one overrides an earlier one. The first two routes measure "em" with the rule's FontTwips
// and ParentFontTwips, which therefore have to be set beforehand.
struct Keyword {
    std::string_view word;
    // The number the model stores for the word. A negative number makes the word known without
    // storing anything, as "inherit" does among the border types.
    int32_t value;
};

// Searched in this order; the first the element holds wins. "groove" is read like "grooved".
constexpr std::array<Keyword, 11> kBorderTypes = {{{"none", 1},
                                                   {"hidden", 1},
                                                   {"dotted", 5},
                                                   {"dashed", 6},
                                                   {"double", 4},
                                                   {"grooved", 8},
                                                   {"groove", 8},
                                                   {"ridge", 12},
                                                   {"inset", 8},
                                                   {"outset", 12},
                                                   {"inherit", -1}}};

// Keywords in the model's numbering modes: 24 is the bullet ("disc"), 19 the circle.
constexpr std::array<Keyword, 10> kListModes = {{{"none", 0},
                                                 {"circle", 19},
                                                 {"disc", 24},
                                                 {"decimal", 1},
                                                 {"upper-roman", 2},
                                                 {"lower-roman", 3},
                                                 {"upper-alpha", 4},
                                                 {"lower-alpha", 5},
                                                 {"square", 15},
                                                 {"decimal-leading-zero", 23}}};

// Style bits of the character attributes.
constexpr uint32_t kBold = 1, kItalic = 2, kUnderline = 4, kAllCaps = 128, kSmallCaps = 256, kLowercase = 512;
// The page-break-before flag of ParFlags for targets that are no paragraph.
constexpr uint32_t kParFlagPageBreakBefore = 256;
// Border widths from this size on are no border widths (a style sheet's box sizes).
constexpr int32_t kMaxBorderWidth = 360;
// Raised to this before margins and paddings are stored; also what a value that is no length
// becomes where it must be stored.
constexpr int32_t kMinMargin = -36;
// Passed to FirstTwips as the default, so that a value that is no length can be told from a real
// 0. It lies far below kMinMargin, so Store turns it into -36 where a branch does not test for it
// first.
constexpr int32_t kNoLength = -1000000;
// More tab stops than this in one declaration are ignored: no ruler holds them.
constexpr int32_t kMaxTabsPerDeclaration = 256;

// The side attributes: type, colour, width and side bit, in the order left, top, right, bottom.
struct Side {
    uint8_t type, colour, width;
    // The four sides use separate bits, 1, 2, 4 and 8, which together make the 15 that the
    // declarations for all sides pass.
    int32_t bit;
};
constexpr Side kLeft {WPAT::BorderTypeL, WPAT::BorderColorL, WPAT::BorderWidthL, 1};
constexpr Side kTop {WPAT::BorderTypeT, WPAT::BorderColorT, WPAT::BorderWidthT, 2};
constexpr Side kRight {WPAT::BorderTypeR, WPAT::BorderColorR, WPAT::BorderWidthR, 4};
constexpr Side kBottom {WPAT::BorderTypeB, WPAT::BorderColorB, WPAT::BorderWidthB, 8};

// A point is 20 twips, so twips times 5 gives hundredths of a point: 240 twips become 1200. The
// parameter has 64 bits because a length near the 32-bit limit would overflow in the product.
int32_t FontSizeOfTwips(int64_t twips)
{
    // Points times 100; a size below nothing is none.
    return int32_t(std::clamp<int64_t>(twips * 5, 0, kAttrValueMax));
}

// The font name of "font-family": the first name of the list; "@" (vertical fonts) dropped,
// and the old screen font replaced by its usual stand-in.
std::string FontFamilyName(const TWPCSSParserStyleElement& element)
{
    if (element.FontFamilies().empty()) return {};
    std::string name = element.FontFamilies().front();
    // A name that was nothing but "@" is empty after this, and FamilyFont then reports no font.
    if (!name.empty() && name.front() == '@') name.erase(0, 1);
    // Compared after the "@" is gone, so the vertical form of the old name is replaced as well.
    if (SameAscii(name, "ms sans serif")) name = "Arial";
    return name;
}

// The font of a "font-family" list, which keeps the names after the first as its fallbacks
// (a page saved again names them, the generic family last, as the page did); -1 for none.
int32_t FamilyFont(const TWPCSSParserStyleElement& element, TWPRTFProps& props)
{
    const std::string name = FontFamilyName(element);
    // With -1 the callers leave the font alone, so an empty list does not undo a font set by an
    // earlier declaration.
    if (name.empty()) return -1;
    const int32_t index = props.AddFontName(name);
    const std::vector<std::string>& names = element.FontFamilies();
    // The fallbacks are kept on the font entry in props, not on the target. A list of one name
    // leaves the entry's fallbacks as they are, while a longer list replaces them.
    if (TWPRTFFont* font = props.GetFont(index); font != nullptr && names.size() > 1)
        font->Fallbacks.assign(names.begin() + 1, names.end());
    return index;
}

// The first atom that is a colour; a border shorthand names its colour anywhere.
uint32_t FirstColourAtom(const TWPCSSParserStyleElement& element)
{
    for (int32_t i = 0; i < element.AtomCount(); ++i) {
        // The undefined colour marks an atom that is no colour, so "1px solid #FF0000" passes over
        // two atoms and returns the third.
        const uint32_t colour = element.Atom(i).AsColor();
        if (colour != kCSSUndefinedColor) return colour;
    }
    return kCSSUndefinedColor;
}

// A declaration that gives a number without unit where a length is due: CSS reads only 0 so,
// and drops the whole declaration ("margin: 0 2", "text-indent: 1") for any other number.
// Of the properties read here only these take plain numbers.
bool IsInvalidLengthDeclaration(const TWPCSSParserStyleElement& e)
{
    using namespace wpcss;
    // A weight such as 700 and a line height such as 1.5 are proper plain numbers, and the font
    // shorthand may hold both.
    if (e.Property() == Font || e.Property() == FontWeight || e.Property() == LineHeight) return false;
    // IsLength accepts a plain number only when it is 0, so "margin: 0 10pt" passes. Words,
    // colours and percentages are not numbers without unit and never make a declaration invalid
    // here.
    for (int32_t i = 0; i < e.AtomCount(); ++i)
        if (e.Atom(i).IsNumber() && !e.Atom(i).IsLength()) return true;
    return false;
}

// Serves one pass over one rule: Apply for each declaration in order, then Finish once. The order
// matters because the border sides gather in borderFlags_ across the calls and reach the target
// only in Finish; without it the types, colours and widths would be stored but not the flags.
class StyleApplier {
public:
    // Two font sizes are needed because "em" means the rule's own size in ordinary lengths but the
    // surrounding size in a font size. With 400 and 240 twips, "text-indent: 2em" gives 800 and
    // "font-size: 2em" gives 480.
    StyleApplier(TWPTextStyle& target, TWPRTFProps& props, bool characterRule, int32_t fontTwips,
                 int32_t parentFontTwips)
        : target_(target), props_(props), characterRule_(characterRule), em_(fontTwips), parentEm_(parentFontTwips)
    {
    }

    void Apply(const TWPCSSParserStyleElement& e)
    {
        using namespace wpcss;
        // Tested before anything is written, so a bad value late in a shorthand cannot leave the
        // earlier ones applied.
        if (IsInvalidLengthDeclaration(e)) return;
        switch (e.Property()) {
        case Font:
            for (int32_t i = 0; i < e.AtomCount(); ++i) {
                const TWPCSSParserAtom& atom = e.Atom(i);
                if (atom.IsLength()) target_.SetAttr(WPAT::CharFontSize, FontSizeOfTwips(atom.AsTwips(parentEm_)));
                if (atom.Kind() == wpcaString) target_.SetAttr(WPAT::CharFont, props_.AddFontName(atom.Text()));
            }
            break;
        case FontFamily:
            if (const int32_t font = FamilyFont(e, props_); font >= 0) target_.SetAttr(WPAT::CharFont, font);
            break;
        case FontSize:
            // When the value gives no size, 220 twips stand in, so the declaration still stores
            // 1100, which is 11 pt. ApplyToCharAttrs and OwnFontSize use the same default, and the
            // three have to stay alike.
            target_.SetAttr(WPAT::CharFontSize, FontSizeOfTwips(e.FirstFontSizeTwips(220, parentEm_)));
            break;
        case FontStyle:
            Switch(e, "normal", {"italic", "oblique"}, kItalic);
            break;
        case FontVariant:
            // Switch takes two words that turn the bit on; a property with only one such word
            // names it twice.
            Switch(e, "normal", {"small-caps", "small-caps"}, kSmallCaps);
            break;
        case FontWeight:
            Switch(e, "normal", {"bold", "bolder"}, kBold);
            break;
        case TextDecoration:
            Switch(e, "none", {"underline", "underline"}, kUnderline);
            break;
        case LineHeight:
            // Atom throws for an index outside the list, so an empty declaration has to leave
            // before the first value is read.
            if (e.AtomCount() == 0) break;
            // A number without unit is a multiple of the font's size, as a percentage is.
            if (e.Atom(0).Kind() == wpcaPercent || e.Atom(0).IsNumber()) {
                // Stored in percent either way: "1.5" becomes 150 and "120%" becomes 120.
                const double percent = e.Atom(0).Kind() == wpcaPercent ? e.Atom(0).Value() : e.Atom(0).Value() * 100;
                target_.SetAttr(WPAT::LineHeight, std::clamp<int64_t>(std::llround(percent), 0, kAttrValueMax));
                // Relative and fixed spacing exclude each other. Each branch deletes the other's
                // attribute, so that of two line-height declarations only the later one remains in
                // the target.
                target_.DeleteAttr(WPAT::SpaceBetween);
            } else {
                target_.SetAttr(WPAT::SpaceBetween, e.Atom(0).AsTwips(em_));
                target_.DeleteAttr(WPAT::LineHeight);
            }
            break;
        case TextAlign:
            SetKeyword(e, WPAT::Alignment, {{{"left", 0}, {"center", 1}, {"right", 2}, {"justify", 3}}});
            break;
        case TextIndent:
            ApplyLength(e, WPAT::IndentFirst);
            break;
        case VerticalAlign:
            SetKeyword(e, WPAT::VertAlignment, {{{"top", 0}, {"middle", 1}, {"bottom", 2}, {"", -1}}});
            break;
        case BackgroundColor:
            // On a character rule the colour goes behind the text, otherwise behind the whole
            // paragraph. For the paragraph a real colour also sets the shading value to 100, while
            // an undefined one leaves the shading value untouched.
            if (characterRule_) {
                target_.SetColorAttr(WPAT::CharBGColor, e.FirstColor(kCSSUndefinedColor));
            } else {
                const uint32_t colour = e.FirstColor(kCSSUndefinedColor);
                target_.SetColorAttr(WPAT::BGColor, colour);
                if (colour != kCSSUndefinedColor) target_.SetAttr(WPAT::ShadingValue, 100);
            }
            break;
        case Color:
            target_.SetColorAttr(WPAT::CharColor, e.FirstColor(kCSSUndefinedColor));
            break;
        case BorderLeft:
            BorderSide(e, kLeft);
            break;
        case BorderTop:
            BorderSide(e, kTop);
            break;
        case BorderRight:
            BorderSide(e, kRight);
            break;
        case BorderBottom:
            BorderSide(e, kBottom);
            break;
        case BorderLeftStyle:
            BorderStyle(e, kLeft.type, kLeft.bit);
            break;
        case BorderTopStyle:
            BorderStyle(e, kTop.type, kTop.bit);
            break;
        case BorderRightStyle:
            BorderStyle(e, kRight.type, kRight.bit);
            break;
        case BorderBottomStyle:
            BorderStyle(e, kBottom.type, kBottom.bit);
            break;
        case BorderLeftColor:
            BorderColour(e.FirstColor(kCSSUndefinedColor), kLeft.colour);
            break;
        case BorderTopColor:
            BorderColour(e.FirstColor(kCSSUndefinedColor), kTop.colour);
            break;
        case BorderRightColor:
            BorderColour(e.FirstColor(kCSSUndefinedColor), kRight.colour);
            break;
        case BorderBottomColor:
            BorderColour(e.FirstColor(kCSSUndefinedColor), kBottom.colour);
            break;
        case BorderLeftWidth:
            BorderWidth(e, kLeft.width, kLeft.bit);
            break;
        case BorderTopWidth:
            BorderWidth(e, kTop.width, kTop.bit);
            break;
        case BorderRightWidth:
            BorderWidth(e, kRight.width, kRight.bit);
            break;
        case BorderBottomWidth:
            BorderWidth(e, kBottom.width, kBottom.bit);
            break;
        case wpcss::Border:
            // The shorthand of all four sides: style, colour and width in any order; "none"
            // (what writers put on every cell without a border) sets nothing.
            if (e.HasIdentifier("none") || e.HasIdentifier("hidden")) break;
            // The three helpers each search all the atoms for what they need, which is why the
            // order of the values does not matter. "1px solid red" stores type 0, the colour red
            // and a width of 15 twips, and marks all four sides.
            BorderStyle(e, WPAT::BorderType, 15);
            BorderColour(FirstColourAtom(e), WPAT::BorderColor);
            BorderWidth(e, WPAT::BorderWidth, 15);
            break;
        case wpcss::BorderStyle:
            BorderStyle(e, WPAT::BorderType, 15);
            break;
        case wpcss::BorderWidth:
            BorderWidth(e, WPAT::BorderWidth, 15);
            break;
        case wpcss::BorderColor:
            BorderColour(e.FirstColor(kCSSUndefinedColor), WPAT::BorderColor);
            break;
        case Margin:
            MarginShorthand(e);
            break;
        case MarginBottom:
            ApplyLength(e, WPAT::SpaceAfter);
            break;
        case MarginLeft:
            ApplyLength(e, WPAT::IndentLeft);
            break;
        case MarginRight:
            ApplyLength(e, WPAT::IndentRight);
            break;
        case MarginTop:
            ApplyLength(e, WPAT::SpaceBefore);
            break;
        case Padding:
            PaddingShorthand(e);
            break;
        case wpcss::PaddingBottom:
            ApplyLength(e, WPAT::PaddingBottom);
            break;
        case wpcss::PaddingLeft:
            ApplyLength(e, WPAT::PaddingLeft);
            break;
        case wpcss::PaddingRight:
            ApplyLength(e, WPAT::PaddingRight);
            break;
        case wpcss::PaddingTop:
            ApplyLength(e, WPAT::PaddingTop);
            break;
        case ListStyle: {
            const int32_t mode = CSSListStyleMode(e);
            // A mode of 0 is the real value for "none" and must be stored; only -1, no known
            // keyword, leaves the numbering as it was.
            if (mode >= 0) target_.SetAttr(WPAT::NumberMode, mode);
            break;
        }
        case Width:
            if (e.AtomCount() == 0) break;
            // Percentages are kept in hundredths, so "33.5%" is stored as 3350, with 10000 as the
            // limit. A length goes to a different attribute, negative ones as 0. A word such as
            // "auto" is neither and stores nothing.
            if (e.Atom(0).Kind() == wpcaPercent)
                target_.SetAttr(WPAT::COLWIDTH_PC,
                                std::clamp<int64_t>(std::llround(e.Atom(0).Value() * 100), 0, 10000));
            else if (e.Atom(0).IsLength())
                target_.SetAttr(WPAT::COLWIDTH, std::max(0, e.Atom(0).AsTwips(em_)));
            break;
        case Tabstop:
        case TabstopLeft:
            Tabs(e, tkLeft);
            break;
        case TabstopRight:
            Tabs(e, tkRight);
            break;
        case TabstopCenter:
            Tabs(e, tkCenter);
            break;
        case TabstopDecimal:
            Tabs(e, tkDecimal);
            break;
        case PageBreakBefore:
            if (!e.HasIdentifier("always")) break;
            // A paragraph records the break in its state, any other target in an attribute bit. A
            // cell without a parent keeps the break itself. Values other than "always" change
            // nothing, so they do not take back a break set before.
            if (auto* par = dynamic_cast<TParagraph*>(&target_)) {
                // In a table the break belongs to the row.
                TParagraph* holder = par->IsCell() && par->Parent() != nullptr ? par->Parent() : par;
                holder->IncludeState(wpps::PageBreak);
            } else {
                target_.SetAttrBits(WPAT::ParFlags, kParFlagPageBreakBefore);
            }
            break;
        case MsoStyleNext:
            StyleName(e, WPAT::NextStyleName);
            break;
        case MsoStyleParent:
            StyleName(e, WPAT::UnresolvedBaseStyle);
            break;
        default:
            break;
        }
    }

    // To be called after the last Apply. A level of 0 or less leaves the target's numbering level
    // alone, and a rule without border declarations leaves its border flags alone. Otherwise the
    // flags are set as one value holding the sides this rule named.
    void Finish(int32_t level)
    {
        if (level > 0) target_.SetAttr(WPAT::NumberLevel, level);
        if (borderFlags_ != 0) target_.SetAttr(WPAT::BorderFlags, borderFlags_);
    }

private:
    // Looks at the first value only. A word that is neither the off word nor one of the two on
    // words leaves the bit as the target has it, so an unknown value does not switch anything off.
    void Switch(const TWPCSSParserStyleElement& e, std::string_view off, std::array<std::string_view, 2> on,
                uint32_t bit)
    {
        if (e.FirstIs(off))
            target_.ExcludeCharStyles(bit);
        else if (e.FirstIs(on[0]) || e.FirstIs(on[1]))
            target_.IncludeCharStyles(bit);
    }

    // The first word that matches decides, and a value outside the table keeps the attribute as it
    // was. The table has a fixed size of four, so a property with fewer words fills it up with an
    // empty one, which is passed over.
    void SetKeyword(const TWPCSSParserStyleElement& e, uint8_t attr, std::array<Keyword, 4> table)
    {
        for (const Keyword& k : table)
            if (!k.word.empty() && e.FirstIs(k.word)) {
                target_.SetAttr(attr, k.value);
                return;
            }
    }

    // The test for a length is needed because the default of 0 would otherwise be stored for a
    // word: "margin-left: auto" has to keep the present indent. No lower limit is applied here,
    // unlike in Store, so a hanging indent of "-18pt" is passed on as -360.
    void ApplyLength(const TWPCSSParserStyleElement& e, uint8_t attr)
    {
        if (e.AtomCount() > 0 && e.Atom(0).IsLength()) target_.SetAttr(attr, e.FirstTwips(0, 0, em_));
    }

    // A negative type, from "inherit", keeps the type already stored. The side's bit is noted in
    // either case and waits for Finish.
    void BorderStyle(const TWPCSSParserStyleElement& e, uint8_t typeAttr, int32_t bits)
    {
        const int32_t type = CSSBorderType(e);
        if (type >= 0) target_.SetAttr(typeAttr, type);
        borderFlags_ |= bits;
    }

    // An undefined colour is not stored, so a shorthand that names no colour keeps the one set
    // before.
    void BorderColour(uint32_t colour, uint8_t colourAttr)
    {
        if (colour != kCSSUndefinedColor) target_.SetColorAttr(colourAttr, colour);
    }

    // Takes the first length below the limit of 360 twips and goes on searching past larger ones:
    // of "20pt 1pt" the 400 is skipped and 20 is stored. A negative width becomes 0. When no
    // length fits, neither the width nor the side's bit changes.
    void BorderWidth(const TWPCSSParserStyleElement& e, uint8_t widthAttr, int32_t bits)
    {
        for (int32_t i = 0; i < e.AtomCount(); ++i) {
            const TWPCSSParserAtom& atom = e.Atom(i);
            if (!atom.IsLength()) continue;
            const int32_t twips = atom.AsTwips(em_);
            if (twips >= kMaxBorderWidth) continue;
            target_.SetAttr(widthAttr, std::max(0, twips));
            borderFlags_ |= bits;
            return;
        }
    }

    // Unlike the shorthand for all four sides, "none" is not skipped here: it stores border type 1
    // for this side and marks its bit, so it can replace a type set earlier in the rule.
    void BorderSide(const TWPCSSParserStyleElement& e, const Side& side)
    {
        BorderStyle(e, side.type, side.bit);
        BorderColour(FirstColourAtom(e), side.colour);
        BorderWidth(e, side.width, side.bit);
    }

    void Store(uint8_t attr, int32_t value) { target_.SetAttr(attr, std::max(value, kMinMargin)); }

    // Follows the CSS order: one value for all sides, two for vertical and horizontal, three for
    // top, horizontal and bottom, four clockwise from the top. "6pt 12pt" stores 120 before and
    // after and 240 left and right. An empty declaration matches no branch and stores nothing.
    void MarginShorthand(const TWPCSSParserStyleElement& e)
    {
        const int32_t n = e.AtomCount();
        // All four are read at once; a place without a length yields kNoLength, and the number of
        // atoms decides below which of them count.
        const int32_t a = e.FirstTwips(0, kNoLength, em_), b = e.FirstTwips(1, kNoLength, em_),
                      c = e.FirstTwips(2, kNoLength, em_), d = e.FirstTwips(3, kNoLength, em_);
        if (n == 1) {
            if (a == kNoLength) return;
            for (uint8_t attr : {WPAT::SpaceBefore, WPAT::SpaceAfter, WPAT::IndentLeft, WPAT::IndentRight})
                Store(attr, a);
        } else if (n == 2) {
            // The comma joins both calls into one statement, so the condition governs the pair. In
            // "0 auto" the first pair is stored as 0 and the indents keep their values.
            if (a != kNoLength) Store(WPAT::SpaceBefore, a), Store(WPAT::SpaceAfter, a);
            if (b != kNoLength) Store(WPAT::IndentLeft, b), Store(WPAT::IndentRight, b);
        } else if (n == 3) {
            Store(WPAT::SpaceBefore, a);
            Store(WPAT::IndentLeft, b);
            Store(WPAT::IndentRight, b);
            if (c != kNoLength) Store(WPAT::SpaceAfter, c);
        } else if (n > 3) {
            Store(WPAT::SpaceBefore, a);
            Store(WPAT::IndentRight, b);
            Store(WPAT::SpaceAfter, c);
            Store(WPAT::IndentLeft, d);
        }
    }

    void PaddingShorthand(const TWPCSSParserStyleElement& e)
    {
        const int32_t n = e.AtomCount();
        const int32_t a = e.FirstTwips(0, kNoLength, em_), b = e.FirstTwips(1, kNoLength, em_),
                      c = e.FirstTwips(2, kNoLength, em_), d = e.FirstTwips(3, kNoLength, em_);
        // Has to come first, because the last branch is a plain else and would take an empty
        // declaration for one with four values.
        if (n == 0) return;
        if (n == 1) {
            for (uint8_t attr : {WPAT::PaddingTop, WPAT::PaddingBottom, WPAT::PaddingLeft, WPAT::PaddingRight})
                Store(attr, a);
        } else if (n == 2) {
            Store(WPAT::PaddingTop, a), Store(WPAT::PaddingBottom, a);
            Store(WPAT::PaddingLeft, b), Store(WPAT::PaddingRight, b);
        } else if (n == 3) {
            Store(WPAT::PaddingTop, a);
            Store(WPAT::PaddingLeft, b), Store(WPAT::PaddingRight, b);
            Store(WPAT::PaddingBottom, c);
        } else {
            Store(WPAT::PaddingTop, a);
            Store(WPAT::PaddingRight, b);
            Store(WPAT::PaddingBottom, c);
            Store(WPAT::PaddingLeft, d);
        }
    }

    // Each length becomes a stop of the given kind, so "36pt 72pt" asks for positions 720 and
    // 1440, held within the range a tab may have. Words in between are skipped, but they count
    // towards the limit, which is on atoms and not on stops.
    void Tabs(const TWPCSSParserStyleElement& e, TTabKind kind)
    {
        const int32_t count = std::min(e.AtomCount(), kMaxTabsPerDeclaration);
        for (int32_t i = 0; i < count; ++i) {
            const TWPCSSParserAtom& atom = e.Atom(i);
            if (!atom.IsLength()) continue;
            target_.AddTab(std::clamp(atom.AsTwips(em_), kTabPositionMin, kTabPositionMax), kind, 0, 0);
        }
    }

    void StyleName(const TWPCSSParserStyleElement& e, uint8_t attr)
    {
        // A style name has to be one atom; a list of several is ignored as a whole.
        if (e.AtomCount() != 1) return;
        const TWPCSSParserAtom& atom = e.Atom(0);
        // Relies on the order of the atom kinds: identifier, string and url lie next to each
        // other, with the plain numbers below and "em" above. A new kind placed between them would
        // be taken for a name.
        if (atom.Kind() < wpcaIdent || atom.Kind() > wpcaUrl) return;
        target_.SetStringAttr(attr, Utf8ToUtf16(atom.Text()));
    }

    // Held by reference and not owned, so both objects have to outlive the applier.
    TWPTextStyle& target_;
    TWPRTFProps& props_;
    // Matters only for the background colour; all other properties are applied alike for both
    // sorts of rule.
    bool characterRule_;
    int32_t em_, parentEm_;  // what "em" stands for in lengths and in font sizes
    // The sides named so far, in the bits of Side. Bits are only added, and 0 tells Finish that
    // there is nothing to write.
    int32_t borderFlags_ = 0;
};

// Values of a record have 16 bits. Clamping keeps a large one at the limit instead of letting it
// wrap: a size of 14000 twips gives 70000 and is stored as 65535, where a bare cast would leave
// 4464.
uint16_t RecordValue(int64_t value)
{
    return uint16_t(std::clamp<int64_t>(value, 0, 0xFFFF));
}

// All style bits share one value of the record, so it is read, changed in one bit and written
// back; setting it outright would lose the other styles.
void SetStyleBit(TWPCharAttrRecord& record, uint32_t bit, bool on)
{
    uint16_t bits = record.Value(WPAT::CharStyleON);
    bits = on ? uint16_t(bits | bit) : uint16_t(bits & ~bit);
    record.Set(WPAT::CharStyleON, bits);
}

// The counterpart of StyleApplier::Switch for a record, with the same rule that an unknown word
// changes nothing.
void SwitchBit(TWPCharAttrRecord& record, const TWPCSSParserStyleElement& e, std::string_view off, std::string_view on1,
               std::string_view on2, uint32_t bit)
{
    if (e.FirstIs(off))
        SetStyleBit(record, bit, false);
    else if (e.FirstIs(on1) || e.FirstIs(on2))
        SetStyleBit(record, bit, true);
}

// A record holds a colour as an index and not as the colour itself. Black, 0, takes the index
// props keeps for it instead of going through ColorToIndex.
int32_t ColourIndex(TWPRTFProps& props, uint32_t colour)
{
    return colour == 0 ? props.BlackIndex() : props.ColorToIndex(colour);
}

}  // namespace

// The order of the table decides, not that of the declaration: "square none" yields 0 because
// "none" is tried first. The result -1 means no keyword, which differs from 0 for "none".
int32_t CSSListStyleMode(const TWPCSSParserStyleElement& element)
{
    for (const Keyword& k : kListModes)
        if (element.HasIdentifier(k.word)) return k.value;
    return -1;
}

// "solid" is not in the table and gets its type from the final 0, as does a declaration without
// any border word. Only "inherit" gives -1, which tells BorderStyle to store no type.
int32_t CSSBorderType(const TWPCSSParserStyleElement& element)
{
    for (const Keyword& k : kBorderTypes)
        if (element.HasIdentifier(k.word)) return k.value;
    return 0;
}

// Finds the size the rule itself sets, the last one winning, and leaves twips untouched when it
// returns false. It skips the same invalid declarations as the applying methods, so that they
// agree on the size. With a parent of 240 twips, "150%" yields 360.
bool TWPCSSParserStyleWP::OwnFontSize(int32_t parentTwips, int32_t& twips) const
{
    bool found = false;
    for (const TWPCSSParserStyleElement& e : elements_) {
        if (e.IsComment() || IsInvalidLengthDeclaration(e)) continue;
        if (e.Property() == wpcss::FontSize) {
            twips = e.FirstFontSizeTwips(220, parentTwips);
            found = true;
        } else if (e.Property() == wpcss::Font) {
            for (int32_t i = 0; i < e.AtomCount(); ++i)
                if (e.Atom(i).IsLength()) twips = e.Atom(i).AsTwips(parentTwips), found = true;
        }
    }
    return found;
}

void TWPCSSParserStyleWP::ApplyToStyle(TWPTextStyle& target, TWPRTFProps& props, int32_t level) const
{
    StyleApplier applier(target, props, CharacterRule, FontTwips, ParentFontTwips);
    for (const TWPCSSParserStyleElement& e : elements_)
        if (!e.IsComment()) applier.Apply(e);
    applier.Finish(level);
}

// Handles only what a character can carry; margins, borders and the like fall through to the
// default. Values the rule does not mention stay in the record, so several rules can be laid over
// one another.
void TWPCSSParserStyleWP::ApplyToCharAttrs(TWPCharAttrRecord& record, TWPRTFProps& props) const
{
    using namespace wpcss;
    for (const TWPCSSParserStyleElement& e : elements_) {
        if (IsInvalidLengthDeclaration(e)) continue;
        switch (e.Property()) {
        case Font:
            for (int32_t i = 0; i < e.AtomCount(); ++i) {
                const TWPCSSParserAtom& atom = e.Atom(i);
                if (atom.IsLength())
                    record.Set(WPAT::CharFontSize, RecordValue(int64_t(atom.AsTwips(ParentFontTwips)) * 5));
                if (atom.Kind() == wpcaString) record.Set(WPAT::CharFont, RecordValue(props.AddFontName(atom.Text())));
            }
            break;
        case FontFamily:
            if (const int32_t font = FamilyFont(e, props); font >= 0) record.Set(WPAT::CharFont, RecordValue(font));
            break;
        case FontSize:
            record.Set(WPAT::CharFontSize, RecordValue(int64_t(e.FirstFontSizeTwips(220, ParentFontTwips)) * 5));
            break;
        case FontStyle:
            SwitchBit(record, e, "normal", "italic", "oblique", kItalic);
            break;
        case FontVariant:
            SwitchBit(record, e, "normal", "small-caps", "small-caps", kSmallCaps);
            break;
        case FontWeight:
            SwitchBit(record, e, "normal", "bold", "bolder", kBold);
            break;
        case TextDecoration:
            SwitchBit(record, e, "none", "underline", "underline", kUnderline);
            break;
        case TextTransform:
            // Capitals and lower case exclude each other; "none" clears both.
            if (e.FirstIs("none") || e.FirstIs("uppercase") || e.FirstIs("lowercase")) {
                // Both calls write their bit either way: "uppercase" sets 128 and clears 512,
                // whatever an earlier declaration left. Other words, such as "capitalize", do not
                // get here and keep both bits.
                SetStyleBit(record, kAllCaps, e.FirstIs("uppercase"));
                SetStyleBit(record, kLowercase, e.FirstIs("lowercase"));
            }
            break;
        case BackgroundColor:
            // The paragraph's background is no matter of the character record, so only a character
            // rule stores it. Without a readable colour the background falls back to white, and
            // the text colour below to black.
            if (CharacterRule) record.Set(WPAT::CharBGColor, RecordValue(ColourIndex(props, e.FirstColor(0xFFFFFF))));
            break;
        case Color:
            record.Set(WPAT::CharColor, RecordValue(ColourIndex(props, e.FirstColor(0))));
            break;
        default:
            break;
        }
    }
}

namespace {

void AddLine(TStringList& lines, std::string_view key, const std::string& value)
{
    lines.Add(std::string(key) + "=" + value);
}

// Only these four styles count as a line. Any other word gives 0, which the caller merges in with
// "or", so a later "none" does not take away a side found earlier.
int32_t BorderLineBits(const TWPCSSParserStyleElement& e, int32_t bits)
{
    for (std::string_view word : {"solid", "double", "dashed", "dotted"})
        if (e.HasIdentifier(word)) return bits;
    return 0;
}

// A keyword's number, or a single character up to "3" as it stands; empty for anything else.
std::string AlignValue(const std::string& v, std::array<std::string_view, 4> words)
{
    // The position in the list is the number written, so the order of the words has to match the
    // values StyleApplier stores: "justify" is 3 in both.
    for (size_t i = 0; i < words.size(); ++i)
        if (!words[i].empty() && SameAscii(v, words[i])) return std::to_string(i);
    if (v.size() == 1 && v[0] <= '3') return v;
    return {};
}

}  // namespace

// Each declaration adds its own line, so a property given twice yields its key twice, in sheet
// order. Lengths are read without the rule's font size, so "em" counts as CSS's initial 240 twips
// here: "margin-left: 2em" gives "IndentLeft=480".
void TWPCSSParserStyleWP::GetValues(TStringList& lines) const
{
    using namespace wpcss;
    int32_t borderLines = 0;
    for (const TWPCSSParserStyleElement& e : elements_) {
        const auto twips = [&](int32_t i) { return std::to_string(e.FirstTwips(i, 0)); };
        switch (e.Property()) {
        case Font:
            for (int32_t i = 0; i < e.AtomCount(); ++i) {
                const TWPCSSParserAtom& atom = e.Atom(i);
                // Rounded to whole points: "15px" is 225 twips or 11.25 pt and gives "Size=11".
                if (atom.IsLength()) AddLine(lines, "Size", std::to_string(std::lround(atom.AsTwips() / 20.0)));
                if (atom.Kind() == wpcaString) AddLine(lines, "Font", atom.Text());
            }
            break;
        case FontFamily:
            AddLine(lines, "Font", e.FirstText());
            break;
        case FontSize:
            // The default of 200 twips gives "Size=10" when the value is no size. The integer
            // division drops a fraction of a point.
            AddLine(lines, "Size", std::to_string(e.FirstFontSizeTwips(200) / 20));
            break;
        case FontStyle:
            if (e.FirstIs("italic") || e.FirstIs("oblique")) AddLine(lines, "Italic", "1");
            break;
        case FontWeight:
            if (e.FirstIs("bold") || e.FirstIs("bolder")) AddLine(lines, "Bold", "1");
            break;
        case TextDecoration:
            if (e.FirstIs("underline")) AddLine(lines, "Underline", "1");
            break;
        case LineHeight:
            AddLine(lines, "SpaceBetween", twips(0));
            break;
        case TextIndent:
            AddLine(lines, "IndentFirst", twips(0));
            break;
        case TextAlign: {
            // "justified" is an old spelling some files carry.
            std::string v = e.FirstText("left");
            if (SameAscii(v, "justified")) v = "justify";
            v = AlignValue(v, {"left", "center", "right", "justify"});
            if (!v.empty()) AddLine(lines, "Align", v);
            break;
        }
        case VerticalAlign: {
            // A value outside the list yields an empty text, and then no line is written at all.
            const std::string v = AlignValue(e.FirstText("top"), {"top", "middle", "bottom", ""});
            if (!v.empty()) AddLine(lines, "VertAlign", v);
            break;
        }
        case BackgroundColor:
            AddLine(lines, "Color", e.FirstText("white"));
            break;
        case Color:
            AddLine(lines, "FontColor", e.FirstText("black"));
            break;
        case Border:
        case BorderStyle:
            borderLines |= BorderLineBits(e, 15);
            break;
        case BorderBottom:
        case BorderBottomStyle:
            borderLines |= BorderLineBits(e, 8);
            break;
        case BorderLeft:
        case BorderLeftStyle:
            borderLines |= BorderLineBits(e, 1);
            break;
        case BorderRight:
        case BorderRightStyle:
            borderLines |= BorderLineBits(e, 4);
            break;
        case BorderTop:
        case BorderTopStyle:
            borderLines |= BorderLineBits(e, 2);
            break;
        case BorderWidth:
        case BorderLeftWidth:
        case BorderTopWidth:
        case BorderRightWidth:
        case BorderBottomWidth:
            // Converts twips to pixels, 1440 against 96 to the inch: 30 twips give 2, and 20 twips
            // give 1 as the fraction is dropped. The product is formed in 64 bits so that a very
            // large length does not overflow.
            if (e.AtomCount() > 0) AddLine(lines, "BrdWidth", std::to_string(int64_t(e.Atom(0).AsTwips()) * 96 / 1440));
            break;
        case Margin: {
            const int32_t n = e.AtomCount();
            // The shorthand writes the atoms as their own text, while the declarations for single
            // sides below write twips. The assignment of values to sides is that of
            // MarginShorthand.
            const auto at = [&](int32_t i) { return e.Atom(i).AsString(); };
            if (n == 1) {
                for (std::string_view key : {"SpaceBefore", "SpaceAfter", "IndentLeft", "IndentRight"})
                    AddLine(lines, key, at(0));
            } else if (n == 2) {
                AddLine(lines, "SpaceBefore", at(0));
                AddLine(lines, "SpaceAfter", at(0));
                AddLine(lines, "IndentLeft", at(1));
                AddLine(lines, "IndentRight", at(1));
            } else if (n == 3) {
                AddLine(lines, "SpaceBefore", at(0));
                AddLine(lines, "IndentLeft", at(1));
                AddLine(lines, "IndentRight", at(1));
                AddLine(lines, "SpaceAfter", at(2));
            } else if (n > 3) {
                AddLine(lines, "SpaceBefore", at(0));
                AddLine(lines, "IndentRight", at(1));
                AddLine(lines, "SpaceAfter", at(2));
                AddLine(lines, "IndentLeft", at(3));
            }
            break;
        }
        case MarginBottom:
            AddLine(lines, "SpaceAfter", twips(0));
            break;
        case MarginLeft:
            AddLine(lines, "IndentLeft", twips(0));
            break;
        case MarginRight:
            AddLine(lines, "IndentRight", twips(0));
            break;
        case MarginTop:
            AddLine(lines, "SpaceBefore", twips(0));
            break;
        default:
            break;
        }
    }
    // Written after the loop so that one line carries all the sides: a solid left and a solid
    // bottom border add up to "BrdLines=9". Without any side the key is left out.
    if (borderLines != 0) AddLine(lines, "BrdLines", std::to_string(borderLines));
}

}  // namespace ov
