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
