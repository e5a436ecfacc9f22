// TWPRTFReader: character formatting, the font table and the colour table.
#include <algorithm>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Character property handler numbers.
namespace chw {
constexpr int32_t Red = 2, Green = 3, Blue = 4, Plain = 5, Bold = 6, Italic = 7, Underline = 8, UnderlineKind = 9,
                  UnderlineColor = 10, Font = 11, Charset = 12, FontSize = 13, Color = 14, BackColor = 15, Shadow = 16,
                  Protected = 17, Hidden = 18, NoSuperSub = 19, Super = 20, Sub = 21, Up = 22, Down = 23, Strike = 24,
                  DoubleStrike = 25, CharStyle = 501, Spacing = 569, Caps = 574, Lower = 583, SmallCaps = 584;
}  // namespace chw

// The shadow effect bit of CharEffect.
constexpr int32_t kShadowEffect = 64;
constexpr int32_t kUnderlineOff = 200;

std::u16string Trimmed(std::u16string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] <= u' ') ++a;
    while (b > a && s[b - 1] <= u' ') --b;
    return std::u16string(s.substr(a, b - a));
}

}  // namespace

void TWPRTFReader::SetCharAttr(int32_t id, int32_t value)
{
    if (TWPTextStyle* style = DefiningStyle()) {
        if (value < 0)
            style->DeleteAttr(id);
        else
            style->SetAttr(id, value);
        return;
    }
    chars_.SetAttr(id, value);
}

void TWPRTFReader::SetCharStyle(TOneWrtStyle style, int32_t value)
{
    if (TWPTextStyle* s = DefiningStyle()) {
        // Inside a style definition only a positive value switches a style on.
        if (value > 0)
            s->IncludeCharStyles(StyleBit(style));
        else
            s->ExcludeCharStyles(StyleBit(style));
        return;
    }
    if (value != 0)
        chars_.IncludeStyle(style);
    else
        chars_.ExcludeStyle(style);
}

void TWPRTFReader::Plain()
{
    // Inside a style definition only the default font is set, and on the current attributes,
    // not on the style (whose group ends before any text).
    const bool defining = DefiningStyle() != nullptr;
    if (!defining) chars_.SetRecord(startChars_);
    // The default font (the one the font table names as "deff"); the clean-up at the end drops
    // it again where the document's defaults say the same.
    if (!IgnoreFonts) {
        if (hasDefaultFont_) chars_.SetAttr(WPAT::CharFont, defaultFont_.Index);
        if (defaultCharsetKnown_) chars_.SetAttr(WPAT::CharCharset, defaultFont_.Charset);
        // The size is left to the paragraph's style and the document's default size: the
        // engine's writer relies on "plain" keeping a style's size.
    }
    if (!defining) codePage_ = hasDefaultFont_ ? defaultFont_.CodePage : 0;
}

void TWPRTFReader::SelectFont(int32_t number)
{
    // Font numbers are found through a map, so any number is fine (theme fonts are 31500 and up).
    if (IgnoreFonts || number < 0) return;
    auto it = fonts_.find(number);
    // A font number the table does not hold finds an empty entry.
    const TWPRTFReadFont font = it != fonts_.end() ? it->second : TWPRTFReadFont();
    SetCharAttr(WPAT::CharFont, font.Index);
    SetCharAttr(WPAT::CharCharset, font.Charset);
    if (DefiningStyle() == nullptr) codePage_ = font.CodePage;
}

void TWPRTFReader::HandleCharWord(int32_t id, int32_t value, bool /*hasParam*/)
{
    const bool defining = DefiningStyle() != nullptr;
    if (Group().Dest == wprdFontTable) {
        if (id == chw::Font) {
            fontNumber_ = value;
            fontCharset_ = -1;
            fontName_.clear();
            return;
        }
        if (id == chw::Charset) {
            fontCharset_ = value;
            return;
        }
    }
    if (Group().Dest == wprdColorTable) {
        if (id == chw::Red) red_ = uint8_t(std::clamp(value, 0, 255));
        if (id == chw::Green) green_ = uint8_t(std::clamp(value, 0, 255));
        if (id == chw::Blue) {
            blue_ = uint8_t(std::clamp(value, 0, 255));
            ColorTableBlue();
        }
        return;
    }
    const bool ignoreStyle = IgnoreFontStyles && !defining;
    switch (id) {
    case chw::Plain:
        Plain();
        return;
    case chw::Bold:
        if (!ignoreStyle) SetCharStyle(afsBold, value);
        return;
    case chw::Italic:
        if (!ignoreStyle) SetCharStyle(afsItalic, value);
        return;
    case chw::Underline:
        if (ignoreStyle) return;
        if (value != 0) {
            SetCharStyle(afsUnderline, 1);
            SetCharAttr(WPAT::UnderlineMode, -1);
        } else {
            SetCharStyle(afsUnderline, 0);
            SetCharAttr(WPAT::UnderlineMode, kUnderlineOff);
            SetCharAttr(WPAT::UnderlineColor, -1);
        }
        return;
    case chw::UnderlineKind:
        if (ignoreStyle) return;
        SetCharStyle(afsUnderline, 1);
        SetCharAttr(WPAT::UnderlineMode, value);
        return;
    case chw::UnderlineColor: {
        const int32_t index = ColorIndex(value);
        SetCharAttr(WPAT::UnderlineColor, index == 0 ? -1 : index);
        return;
    }
    case chw::Font:
        SelectFont(value);
        return;
    case chw::FontSize:
        // Half points; sizes of 1000 points and more, and none at all, are not sizes.
        if (value <= 0 || value >= 2000 || IgnoreFontSize || (FormatOptions & kIgnoreFontSize)) return;
        // The default look's size is what text without a size of its own has, not RTF's 12
        // points (pasted text keeps the document's).
        if (Group().Dest == wprdDefaultChars) {
            if (!ClipboardOperation && !OnlyBody) defaultSize_ = value * 50;
            return;
        }
        SetCharAttr(WPAT::CharFontSize, value * 50);
        return;
    case chw::Color:
        SetCharAttr(WPAT::CharColor, ColorIndex(value));
        return;
    case chw::BackColor: {
        const int32_t index = ColorIndex(value);
        SetCharAttr(WPAT::CharBGColor, index == 0 ? RTFProps()->ColorToIndex(0) : index);
        return;
    }
    case chw::Shadow: {
        int32_t effect = 0;
        if (defining)
            DefiningStyle()->GetOwnAttr(WPAT::CharEffect, effect);
        else
            chars_.GetAttr(WPAT::CharEffect, effect);
        effect = value != 0 ? (effect | kShadowEffect) : (effect & ~kShadowEffect);
        SetCharAttr(WPAT::CharEffect, effect == 0 ? -1 : effect);
        return;
    }
    case chw::Protected:
        SetCharStyle(afsProtected, value);
        return;
    case chw::Hidden:
        SetCharStyle(afsHidden, value);
        return;
    case chw::NoSuperSub:
        SetCharStyle(afsSuper, 0);
        SetCharStyle(afsSub, 0);
        return;
    case chw::Super:
    case chw::Sub:
        SetCharStyle(id == chw::Super ? afsSuper : afsSub, value);
        if (value != 0 && !defining) SetCharStyle(id == chw::Super ? afsSub : afsSuper, 0);
        return;
    case chw::Up:
    case chw::Down:
        if (value < 0 || value >= 32768)
            SetCharAttr(WPAT::CharLevel, 0);
        else
            SetCharAttr(WPAT::CharLevel, id == chw::Up ? value : 32768 + value);
        return;
    case chw::Strike:
    case chw::DoubleStrike:
        SetCharStyle(id == chw::Strike ? afsStrikeOut : afsDoubleStrikeOut, value);
        if (!defining && value != 0) SetCharStyle(id == chw::Strike ? afsDoubleStrikeOut : afsStrikeOut, 0);
        if (!defining && value == 0) SetCharStyle(id == chw::Strike ? afsDoubleStrikeOut : afsStrikeOut, 0);
        return;
    case chw::Caps:
        SetCharStyle(afsUppercaseStyle, value);
        return;
    case chw::Lower:
        SetCharStyle(afsLowercaseStyle, value);
        return;
    case chw::SmallCaps:
        SetCharStyle(afsSmallCaps, value);
        return;
    case chw::Spacing: {
        // Twips; negative values compress and are stored above 32768.
        const int32_t v = value == 0 ? -1
            : value >= 32768         ? 32767
            : value < 0              ? 32768 - std::max(value, -32767)
                                     : value;
        SetCharAttr(WPAT::CharSpacing, v);
        return;
    }
    case chw::CharStyle:
        HandleStyleWord(id, value, true);
        return;
    default:
        return;
    }
}

// --- font table ---

void TWPRTFReader::FontTableByte(uint8_t b)
{
    if (b == ';' && !(fontName_.size() > 0 && fontName_.back() == u'$')) {
        FontTableEntryEnd();
        return;
    }
    if (fontName_.empty() && b == ' ') return;
    if (fontName_.size() >= 255) return;
    int32_t charset = 0;
    CollectByte(fontName_, b, CodePageOfCharset(fontCharset_, charset));
}

void TWPRTFReader::FontTableEntryEnd()
{
    const int32_t number = fontNumber_;
    std::u16string name = fontName_;
    fontName_.clear();
    fontNumber_ = -1;
    collectLead_ = 0;  // a first byte left alone at the end of a name pairs with nothing after it
    if (number < 0 || IgnoreFonts || (FormatOptions & kFontTableNotStored)) return;
    // "Name (alternative)" and "Name$..." carry the name before the mark.
    name = Trimmed(name.substr(0, name.find(u'(')));
    name = Trimmed(name.substr(0, name.find(u'$')));
    std::string utf8 = Utf16ToUtf8(name);
    if (utf8.size() > 3 && utf8.ends_with(" CE") && !(fontInstalled_ && fontInstalled_(utf8)))
        utf8 = Trimmed(name.substr(0, name.size() - 3)).empty() ? utf8
                                                                : Utf16ToUtf8(Trimmed(name.substr(0, name.size() - 3)));
    TWPRTFReadFont font;
    font.Index = utf8.empty() ? 0 : RTFProps()->AddFontName(utf8);
    font.CodePage = CodePageOfCharset(utf8 == "Free 3 of 9 Extended" ? 1 : fontCharset_, font.Charset);
    fonts_[number] = font;
    if (number == deff_) {
        defaultFont_ = font;
        hasDefaultFont_ = defaultCharsetKnown_ = true;
    }
}

// --- colour table ---

void TWPRTFReader::ColorTableBlue()
{
    if (colorCount_ > kMaxColors) return;
    const bool black = red_ == 0 && green_ == 0 && blue_ == 0;
    colors_[size_t(colorCount_)] =
        (black && colorCount_ > 0) ? RTFProps()->BlackIndex() : RTFProps()->AddRGB(red_, green_, blue_);
}

void TWPRTFReader::ColorTableSemicolon()
{
    ++colorCount_;
    red_ = green_ = blue_ = 0;
}

int32_t TWPRTFReader::ColorIndex(int32_t number) const
{
    // A colour number beyond the table finds the automatic colour of entry 0.
    if (number < 0 || number > kMaxColors) number = 0;
    return colors_[size_t(number)];
}

}  // namespace ov
