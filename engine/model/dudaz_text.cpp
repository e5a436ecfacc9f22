// The DUDAZ text of an attribute set: "key:value;" declarations keyed by the attribute
// names, written and parsed.
#include <algorithm>
#include <string>

#include "engine/model/attr_table.h"
#include "engine/model/colour_output.h"
#include "engine/model/colour_text.h"
#include "engine/model/rtf_props.h"
#include "engine/model/string_builder.h"
#include "engine/model/style_collection.h"
#include "engine/model/style_text_codec.h"
#include "engine/model/text_style.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Used for both writing and reading; the two must agree or characters above 127 would change on
// the way.
constexpr uint32_t kDudazCodePage = 1252;
// A numeric value that the old writers used for "no value".
constexpr int32_t kNoValue = -123456789;
// Indexed by TTabKind in both the writer and the parser, so the order must follow that
// enumeration.
constexpr const char* kTabKeyNames[5] = {"TabL", "TabR", "TabC", "TabD", "TabBar"};

// A text value in single quotes. Characters outside the code page become numeric
// references, and so does a single quote, so that the value always reads back whole.
void AppendQuoted(TWPStringBuilder& b, std::u16string_view text)
{
    b.AppendChar('\'');
    std::string bytes = EncodeStyleText(text, kDudazCodePage);
    // The parser ends a value at the next matching quote and decodes only afterwards, so a bare
    // quote would cut the text short: it's is written as 'it&#39;s'.
    for (char c : bytes) {
        if (c == '\'')
            b.Append("&#39;");
        else
            b.AppendChar(uint8_t(c));
    }
    b.AppendChar('\'');
}

void AppendQuotedUtf8(TWPStringBuilder& b, const std::string& text)
{
    AppendQuoted(b, Utf8ToUtf16(text));
}

// Palette index 0 (the automatic colour) is written as the number 0 so that it reads back
// as index 0 rather than as the black of another index.
void AppendColour(TWPStringBuilder& b, const TWPRTFProps* props, int32_t index)
{
    // Without props there is no palette to look in, so the raw index is written; the parser takes
    // a number as an index again.
    if (!props || index == 0)
        b.AppendInt(index);
    else
        b.Append(ColorToText(props->GetColor(index)));
}

// The id must be one that AttrInfo knows, since info is used unchecked; WriteDUDAZ sends only 1 to
// kLastAttrId. Without props, fonts and strings go out as their raw numbers.
void AppendEntry(TWPStringBuilder& b, const TWPRTFProps* props, uint8_t id, int32_t value, bool shortKeys)
{
    const TWPCodeNameRec* info = AttrInfo(id);
    // Tested first because this key is the same with short and full keys; TextValue looks for it
    // by that fixed name.
    if (id == WPAT::NumberTEXT && props) {
        b.Append("NumberTextW:");
        AppendQuoted(b, props->GetString(value));
        b.AppendChar(';');
        return;
    }
    b.Append(shortKeys ? info->key : info->name);
    b.AppendChar(':');
    // The value is a number in this props' font table, so the name is written and the reader can
    // add it to its own table.
    if (id == WPAT::CharFont && props) {
        AppendQuotedUtf8(b, props->GetFontName(value));
    } else if ((id == WPAT::NumberTEXTB || id == WPAT::NumberTEXTA || info->kind == wpakString) && props) {
        AppendQuoted(b, props->GetString(value));
    } else if (info->kind == wpakColor) {
        AppendColour(b, props, value);
    } else {
        b.AppendInt(value);
    }
    b.AppendChar(';');
}

}  // namespace

void TWPTextStyle::WriteDUDAZ(bool withNames, bool withCharAttrs, std::string& text, bool shortKeys,
                              bool withTabs) const
{
    TWPStringBuilder b(500, kDudazCodePage);
    std::u16string s;
    if (withNames) {
        if (!Name().empty()) {
            b.Append("Name:");
            AppendQuotedUtf8(b, Name());
            b.AppendChar(';');
        }
        TWPTextStyle* base = StyleByNumber(styleNumber_);
        std::string baseName;
        // A style that names itself as its base counts as having none.
        if (base && base != this) RTFProps()->ParStyles().GetStyleName(styleNumber_, baseName);
        if (!baseName.empty()) {
            b.Append("Style:");
            AppendQuotedUtf8(b, baseName);
            b.AppendChar(';');
        } else if (GetStringAttr(WPAT::UnresolvedBaseStyle, s) && !s.empty()) {
            b.Append("Style:");  // kept so that a later reading can still resolve it
            AppendQuoted(b, s);
            b.AppendChar(';');
        }
        if (GetStringAttr(WPAT::NextStyleName, s) && !s.empty()) {
            b.Append("Next:");
            AppendQuoted(b, s);
            b.AppendChar(';');
        }
    }
    for (uint32_t e : attrs_) {
        uint8_t id = AttrEntryId(e);
        int32_t value = AttrEntryValue(e);
        // These two belong to the "Style" and "Next" keys above, so they are left out altogether
        // when withNames is false.
        if (id == WPAT::NextStyleName || id == WPAT::UnresolvedBaseStyle) continue;
        // With withCharAttrs off, IDs 1 to 16 are not dropped but take the raw form: ID 5 with
        // value 3 becomes "P5:3;". NumericId reads that form back without any name look-up.
        if (id >= 1 && id <= kLastAttrId && (withCharAttrs || id > 16)) {
            AppendEntry(b, RTFProps(), id, value, shortKeys);
        } else {
            b.AppendChar('P');
            b.AppendInt(id);
            b.AppendChar(':');
            b.AppendInt(value);
            b.AppendChar(';');
        }
    }
    if (withTabs) {
        // Fill and colour are written only when they change, and both start at 0 as in
        // DudazParser. For fills 0, 2, 2, 0, "TabFill" comes before the second and the fourth tab.
        // They must precede the tab, because the parser applies them to the tabs that follow.
        int32_t lastFill = 0, lastColour = 0;
        for (int32_t i = 0; i < TabCount(); ++i) {
            int32_t position, colour, fill;
            TTabKind kind;
            GetTab(i, position, colour, fill, kind);
            if (fill != lastFill) b.AppendKeyInt("TabFill", fill);
            if (colour != lastColour) {
                b.Append("TabFillColor:");
                AppendColour(b, RTFProps(), colour);
                b.AppendChar(';');
            }
            lastFill = fill;
            lastColour = colour;
            // A kind past tkBarTab is written as "TabL".
            b.AppendKeyInt(kTabKeyNames[kind <= tkBarTab ? kind : 0], position);
        }
    }
    b.GetString(text);
}

void TWPTextStyle::GetBaseStyleDUDAZ(std::string& text) const
{
    TWPTextStyle* base = StyleByNumber(styleNumber_);
    if (base && base != this)
        base->GetDUDAZ(text);
    else
        text.clear();
}

namespace {

// Run cuts the text into keys and values and picks the handler by the first character of the
// value: a quote leads to TextValue, a digit or minus to NumberValue, anything else to
// ColourValue. fill_ and colour_ carry over from one declaration to the next. Nothing reports an
// error; an unknown key is skipped.
class DudazParser {
public:
    DudazParser(TWPTextStyle& style, TWPRTFStyleElement* element, bool shortKeys)
        : style_(style), props_(style.RTFProps()), element_(element), shortKeys_(shortKeys)
    {
    }

    void Run(std::string_view text)
    {
        size_t pos = 0;
        auto skip = [&] {
            while (pos < text.size() && uint8_t(text[pos]) < 33) ++pos;
        };
        for (;;) {
            skip();
            size_t colon = text.find(':', pos);
            // Remaining text without a colon is ignored.
            if (pos >= text.size() || colon == std::string_view::npos) break;
            std::string_view key = text.substr(pos, colon - pos);
            pos = colon + 1;
            skip();
            char c = pos < text.size() ? text[pos] : ';';
            if (c == '\'' || c == '"') {
                // Only the same quote character ends the value, so a ";" inside it is kept. An
                // unclosed quote takes the rest of the text.
                size_t end = text.find(c, pos + 1);
                if (end == std::string_view::npos) end = text.size();
                TextValue(key, DecodeStyleText(text.substr(pos + 1, end - pos - 1), kDudazCodePage));
                // Keeps pos within the text when the closing quote is absent or is the last
                // character.
                pos = std::min(end + 1, text.size());
            } else {
                size_t end = text.find(';', pos);
                if (end == std::string_view::npos) end = text.size();
                std::string_view value = text.substr(pos, end - pos);
                if ((c >= '0' && c <= '9') || c == '-')
                    NumberValue(key, value);
                else
                    ColourValue(key, value);
                pos = end;
            }
            skip();
            if (pos < text.size() && text[pos] == ';') ++pos;
        }
    }

private:
    // Short keys are tried first, then full names, so text with full names can also be read with
    // shortKeys set. 0 means not found.
    int32_t Lookup(std::string_view key) const
    {
        if (shortKeys_)
            if (int32_t id = AttrIdByKey(key)) return id;
        return AttrIdByName(key);
    }

    // "P" followed by a digit 1-9 and digits: the attribute ID itself (1..255).
    static int32_t NumericId(std::string_view key)
    {
        // "P12" gives 12, while "P0", "P05" and "P300" give 0, and the key then goes on to the
        // ordinary names.
        if (key.size() < 2 || key[0] != 'P' || key[1] < '1' || key[1] > '9') return 0;
        int32_t id;
        if (!TryParseInt32(key.substr(1), id) || id > 255) return 0;
        return id;
    }

    int32_t PaletteIndex(uint32_t rgb) const
    {
        // Index 0 is the automatic colour, so it stands for an undefined colour, while real black
        // gets its own index.
        if (!props_ || rgb == kUndefinedColor) return 0;
        return rgb == 0 ? props_->BlackIndex() : props_->ColorToIndex(rgb);
    }

    void NumberValue(std::string_view key, std::string_view text)
    {
        int32_t value;
        if (!TryParseInt32(text, value) || value == kNoValue) return;
        if (int32_t id = NumericId(key)) {
            style_.SetAttr(id, value);
            return;
        }
        if (SameAscii(key, "TabFill")) {
            fill_ = value;
            return;
        }
        if (SameAscii(key, "TabFillColor")) {  // a palette index, as for attributes
            colour_ = value;
            return;
        }
        for (int32_t kind = 0; kind < 5; ++kind) {
            if (SameAscii(key, kTabKeyNames[kind])) {
                // The tab takes the fill and colour as they stand now: in
                // "TabFill:2;TabL:720;TabFill:0;TabR:1440" the first tab has fill 2 and the second
                // fill 0.
                style_.AddTab(value, TTabKind(kind), colour_, fill_);
                return;
            }
        }
        if (int32_t id = Lookup(key)) {
            style_.SetAttr(id, value);
            return;
        }
        // These keys can only switch a flag on: "Default:0" leaves the element as it was. Without
        // an element they have no effect.
        if (!element_ || value < 1) return;
        if (SameAscii(key, "Default"))
            element_->SetIsDefault(true);
        else if (SameAscii(key, "NoClear"))
            element_->Locked |= wpClearDoesNotDelete;
        else if (SameAscii(key, "NoOverride"))
            element_->Locked |= wpLoadDoesNotOverride;
    }

    void ColourValue(std::string_view key, std::string_view text)
    {
        if (SameAscii(key, "TabFillColor")) {
            colour_ = PaletteIndex(ColorFromText(text));
            return;
        }
        // An empty value, as in "key:;", also ends up here.
        if (int32_t id = Lookup(key)) style_.SetColorAttrByName(id, text);
    }

    void TextValue(std::string_view key, const std::u16string& value)
    {
        if (SameAscii(key, "name")) {
            // A style's name is kept by its element, which keeps its look-up keys in step.
            if (element_ && &element_->TextStyle() == &style_)
                element_->SetName(Utf16ToUtf8(value));
            else
                style_.SetName(Utf16ToUtf8(value));
            return;
        }
        if (SameAscii(key, "Style")) {
            int32_t number = props_ ? props_->ParStyles().FindStyleNumber(Utf16ToUtf8(value)) : 0;
            if (number > 0) {
                // If CheckBaseStyle does not return 0, the base is dropped, and its name is not
                // kept as unresolved either.
                if (props_->ParStyles().CheckBaseStyle(&style_, number) == 0) style_.SetStyleID(number);
            } else if (!value.empty()) {
                style_.SetStringAttr(WPAT::UnresolvedBaseStyle, value);  // resolved when the sheet is read
            }
            return;
        }
        if (SameAscii(key, "Next")) {
            if (!value.empty()) style_.SetStringAttr(WPAT::NextStyleName, value);
            return;
        }
        // Name, base and next style are handled above and do not need props; the font and string
        // attributes below are skipped without it.
        if (!props_) return;
        if (SameAscii(key, "CharFont") || SameAscii(key, "cF")) {
            style_.SetAttr(WPAT::CharFont, props_->AddFontName(Utf16ToUtf8(value)));
        } else if (SameAscii(key, "NumberTextW")) {
            style_.SetAttr(WPAT::NumberTEXT, style_.AddStringValue(value));
        } else if (int32_t id = Lookup(key)) {
            style_.SetAttr(id, style_.AddStringValue(value));
        }
    }

    TWPTextStyle& style_;
    TWPRTFProps* props_;
    TWPRTFStyleElement* element_;
    bool shortKeys_;
    int32_t fill_ = 0;
    int32_t colour_ = 0;
};

}  // namespace

// The style is cleared first, so the text replaces its attributes instead of adding to them. The
// element may be null; the name then goes to the style itself.
void TWPTextStyle::ParseDUDAZ(TWPRTFStyleElement* element, std::string_view text, bool shortKeys)
{
    Clear();
    DudazParser(*this, element, shortKeys).Run(text);
}

}  // namespace ov
