// TWPCSSParserStyleWP: a style-sheet rule that applies its declarations to the engine's
// formatting: a text style (paragraph, style or cell), a character attribute record, or the
// key=value lines of the older paragraph-style files.
#pragma once

#include <cstdint>

#include "engine/formats/css_parser.h"

namespace ov {

class TStringList;
class TWPRTFProps;
class TWPTextStyle;
struct TWPCharAttrRecord;

class TWPCSSParserStyleWP : public TWPCSSParserStyle {
public:
    static std::unique_ptr<TWPCSSParserStyle> Create() { return std::make_unique<TWPCSSParserStyleWP>(); }

    // Set by the caller when the rule formats characters (a span) rather than paragraphs: then
    // "background-color" is the characters' background.
    bool CharacterRule = false;
    // The font sizes relative lengths stand for, in twips: "em" of a length is the size of the
    // rule's own element, "em" and "%" of a font size the size of the font around it. CSS's
    // initial size unless the caller knows the page's.
    int32_t FontTwips = kCSSMediumTwips;
    int32_t ParentFontTwips = kCSSMediumTwips;

    // The font size the rule sets ("font-size", or the size of "font"), relative sizes taken
    // of parentTwips; false when it sets none.
    bool OwnFontSize(int32_t parentTwips, int32_t& twips) const;

    // Applies every declaration in order; a level above 0 becomes the NumberLevel.
    void ApplyToStyle(TWPTextStyle& target, TWPRTFProps& props, int32_t level) const;
    // Applies the character properties; each sets its attribute's presence bit.
    void ApplyToCharAttrs(TWPCharAttrRecord& record, TWPRTFProps& props) const;
    // Appends the values as "key=value" lines.
    void GetValues(TStringList& lines) const;
};

// Values of NumberMode for the list keywords, and of the border types for the border style
// keywords; -1 when the element names none (for borders also for "inherit").
int32_t CSSListStyleMode(const TWPCSSParserStyleElement& element);
int32_t CSSBorderType(const TWPCSSParserStyleElement& element);

}  // namespace ov
