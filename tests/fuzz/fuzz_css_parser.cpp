// Fuzz target: any style sheet parses, and every rule applies to a text style, a character
// record and style-file lines without failing; a rule's declarations written out as CSS read
// back to the same properties and atom kinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/css_parser.h"
#include "engine/formats/css_style_wp.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_style.h"
#include "platform/core/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view sheet(reinterpret_cast<const char*>(data), size);
    ov::TWPCSSParser parser(&ov::TWPCSSParserStyleWP::Create);
    parser.Parse(sheet);
    ov::TWPRTFProps props;
    for (int32_t i = 0; i < parser.Count(); ++i) {
        auto& rule = static_cast<ov::TWPCSSParserStyleWP&>(parser.GetStyle(i));
        ov::TWPTextStyle style(&props);
        rule.ApplyToStyle(style, props, 1);
        rule.CharacterRule = true;
        rule.ApplyToStyle(style, props, 0);
        ov::TWPCharAttrRecord record;
        rule.ApplyToCharAttrs(record, props);
        ov::TStringList lines;
        rule.GetValues(lines);
        for (int32_t e = 0; e < rule.Count(); ++e) {
            const ov::TWPCSSParserStyleElement& element = rule.Element(e);
            for (int32_t a = 0; a < element.AtomCount(); ++a) {
                const ov::TWPCSSParserAtom& atom = element.Atom(a);
                atom.AsTwips();
                atom.AsColor();
                atom.AsString();
                atom.AsCSSText();
            }
        }
    }
    // Declarations as the parser writes them read back the same, for one plain declaration.
    ov::TWPCSSParserStyle inline_;
    inline_.ParseDeclarations(sheet);
    for (int32_t e = 0; e < inline_.Count(); ++e) {
        const ov::TWPCSSParserStyleElement& element = inline_.Element(e);
        if (element.IsComment() || element.Property() == 0) continue;
        const std::string written = std::string(ov::CSSPropertyName(element.Property())) + ":" + element.AsText();
        // Only values the writer can express unchanged: no kind-0 atoms, no quotes or
        // parentheses inside texts, numbers in plain range.
        bool plain = true;
        for (int32_t a = 0; a < element.AtomCount(); ++a) {
            const ov::TWPCSSParserAtom& atom = element.Atom(a);
            if (atom.Kind() == ov::wpcaNone || atom.Kind() == ov::wpcaPercent || atom.Kind() == ov::wpcaIdent)
                plain = false;
            if (atom.Text().find_first_of("\"'(),;:/*{} \t\r\n\\&<>") != std::string::npos) plain = false;
            if (atom.Text().empty() && atom.Kind() >= ov::wpcaString) plain = false;
        }
        if (!plain) continue;
        const ov::TWPCSSParserStyleElement again(written);
        if (again.Property() != element.Property() || again.AtomCount() != element.AtomCount()) std::abort();
        for (int32_t a = 0; a < element.AtomCount(); ++a)
            if (again.Atom(a).Kind() != element.Atom(a).Kind()) std::abort();
    }
    return 0;
}
