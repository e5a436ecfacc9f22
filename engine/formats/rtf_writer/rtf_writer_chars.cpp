// TWPRTFWriter: character formatting as the difference from the look written before, and the
// characters themselves.
#include <charconv>
#include <string>

#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/formats/writer_output.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

constexpr const char* kUnderlineWords[] = {nullptr,        "\\ul",       "\\uld",       "\\uldash",     "\\uldashd",
                                           "\\uldashdd",   "\\uldb",     "\\ulhwave",   "\\ulldash",    "\\ulth",
                                           "\\ulthd",      "\\ulthdash", "\\ulthdashd", "\\ulthdashdd", "\\ulthldash",
                                           "\\ululdbwave", "\\ulw",      "\\ulwave",    "\\ulcurly"};

// Attributes that only "\plain" takes back without leaving a value behind.
constexpr int32_t kResettable[] = {WPAT::CharFont,      WPAT::CharColor,      WPAT::CharBGColor,
                                   WPAT::CharWidth,     WPAT::CharLevel,      WPAT::CharSpacing,
                                   WPAT::CharHighlight, WPAT::UnderlineColor, WPAT::TextLanguage};

// The values of a paragraph style's look that each run states again.
constexpr int32_t kStyleLook[] = {WPAT::CharFontSize,   WPAT::CharColor,     WPAT::CharBGColor,
                                  WPAT::CharWidth,      WPAT::CharSpacing,   WPAT::CharHighlight,
                                  WPAT::UnderlineMode,  WPAT::UnderlineColor, WPAT::TextLanguage};

}  // namespace

void TWPRTFWriter::Plain()
{
    // Other readers take a raised or lowered run that "\\plain" ends for the start of a broken
    // paragraph: the run is ended with its own word first.
    if (superActive_) Word("\\nosupersub");
    superActive_ = false;
    Word("\\plain");
    sizeSincePlain_ = false;
}

bool TWPRTFWriter::CharAttrChange(uint32_t attrIndex)
{
    if (SaveOptions & kNoCharFormat) return true;
    TWPRTFProps& props = *RTFProps();
    const uint32_t index = attrIndex & kCharIndexMask;
    props.AttrCache().GetRecord(index, current_);
    TParagraph* par = CurrentParagraph();
    TWPTextStyle* style = par != nullptr ? par->GetBaseStyle() : nullptr;
    // A font or size the look lacks comes from the paragraph's style or the default when the
    // look is written; a font written before that it lacks is taken back by "\plain".
    if (FirstRun && par != nullptr && style != nullptr) {
        previous_.Values[WPAT::CharStyleON - 1] = uint16_t(style->GetOwnAttrDef(WPAT::CharStyleON, 0));
        previous_.Values[WPAT::CharStyleMask - 1] = uint16_t(style->GetOwnAttrDef(WPAT::CharStyleMask, 0));
        previous_.Values[WPAT::UnderlineMode - 1] = uint16_t(style->GetOwnAttrDef(WPAT::UnderlineMode, 0));
    }
    FirstRun = false;
    // Other readers take a run's look from the run alone, not from its paragraph's style: the
    // style's own size, colours, underline and language are written with each run that does
    // not set them itself (its font and style bits come from the paragraph in WriteCharAttrs).
    // Our reader drops from the runs what equals their style's own values, so they read back
    // as they were; a base style's values would read back as the run's own.
    TWPCharAttrRecord look = current_;
    if (style != nullptr) {
        TWPCharAttrRecord styled;
        style->GetCharAttrRecord(styled, false, true);
        for (const int32_t id : kStyleLook)
            if (!look.Has(id) && styled.Has(id)) look.Set(id, styled.Value(id));
    }
    WriteCharAttrs(par, look, true, style != nullptr, false, int32_t(index), previous_);
    previous_ = look;
    writtenAttr_ = int64_t(index);
    return true;
}

bool TWPRTFWriter::HasInheritedSize(TWPTextStyle* context)
{
    int32_t size = 0;
    if (context != nullptr && context->GetAttr(WPAT::CharFontSize, size)) return true;
    TParagraph* par = CurrentParagraph() != nullptr ? CurrentParagraph() : markOf_;
    if (par == nullptr) return false;
    if (TWPTextStyle* style = par->GetBaseStyle(); style != nullptr && style->GetAttr(WPAT::CharFontSize, size))
        return true;
    // A paragraph may name its style by number only.
    TWPRTFStyleElement* element = RTFProps()->ParStyles().FindStyleByNumber(par->StyleNumber());
    return element != nullptr && element->TextStyle().GetAttr(WPAT::CharFontSize, size);
}

void TWPRTFWriter::WriteCharAttrOrReset(std::string_view word, int32_t id, int32_t def, bool mapped,
                                        TWPTextStyle* context, const TWPCharAttrRecord& r, bool force, int32_t index,
                                        TWPCharAttrRecord& prev, std::string_view alsoAs)
{
    auto out = [&](int32_t v) { return mapped ? MapColor(v) : v; };
    auto write = [&](int32_t v) {
        Control(word, out(v));
        if (!alsoAs.empty()) Control(alsoAs, out(v));
    };
    if (r.Has(id)) {
        if (!force && prev.Has(id) && prev.Value(id) == r.Value(id)) return;
        write(r.Value(id));
        if (index < 0) prev.Set(id, r.Value(id));
        return;
    }
    // A value the look lacks is not filled in from the paragraph's style: the style reference
    // brings it, and written here it would read back as the run's own.
    (void)context;
    if (!(prev.Has(id) && prev.Value(id) != 0 && prev.Value(id) != def)) return;
    write(def);
    prev.Set(id, uint16_t(def));
}

void TWPRTFWriter::WriteCharAttrs(TWPTextStyle* context, TWPCharAttrRecord r, bool noDefaultSize, bool explicitOff,
                                  bool force, int32_t index, TWPCharAttrRecord& prev)
{
    TWPRTFProps& props = *RTFProps();
    // An attribute written before that this look lacks is taken back by "\plain" and the
    // look written whole: a reset to a default value would read back as that value set.
    if (!resetPending_)
        for (const int32_t id : kResettable)
            if (prev.Has(id) && !r.Has(id) && (id != WPAT::CharFontSize || !noDefaultSize)) {
                int32_t inherited = 0;
                if (context == nullptr || !context->GetAttr(id, inherited)) {
                    resetPending_ = true;
                    break;
                }
            }
    // A size written before that neither this look nor its style has: only "\\plain" takes it
    // back to the default size.
    if (!resetPending_ && prev.Has(WPAT::CharFontSize) && !r.Has(WPAT::CharFontSize)) {
        int32_t inherited = 0;
        if (context == nullptr || !context->GetAttr(WPAT::CharFontSize, inherited)) resetPending_ = true;
    }
    // A style bit switched on before that this look does not name at all: "\\b0" would read
    // back as an explicit "off", so "\\plain" takes it back.
    if (!resetPending_) {
        int32_t styleOn = 0;
        if (context != nullptr) context->GetAttr(WPAT::CharStyleON, styleOn);
        const uint32_t named = r.Has(WPAT::CharStyleMask) ? r.Value(WPAT::CharStyleMask) : 0;
        if (uint32_t(prev.Value(WPAT::CharStyleON)) & ~named & ~uint32_t(styleOn) & 0xFFFF) resetPending_ = true;
    }
    // 1. Reset.
    if (resetPending_) {
        // Its word leaves a blank pending; a "\\plain" written before is followed by whatever
        // came after it (a list text group ends in a brace), so no blank is owed: one would be
        // read as text.
        if (!plainWritten_) Plain();
        prev = TWPCharAttrRecord();
        force = !explicitOff;
        resetPending_ = false;
    }
    plainWritten_ = false;
    // 2. Character style.
    if (r.Has(WPAT::CharStyleSheet) && r.Value(WPAT::CharStyleSheet) != 0)
        if (TWPRTFStyleElement* cs = props.ParStyles().FindStyleByNumber(r.Value(WPAT::CharStyleSheet))) {
            if (!NoCharStyles && StyleOutputNumber(cs) > 0) Control("\\cs", StyleOutputNumber(cs));
            cs->TextStyle().MergeCharAttrsInto(r, true, true);
            resetPending_ = true;
            index = -1;
        }
    // 3. Font.
    int32_t f = -1;
    auto rowOf = [&](int32_t font, int32_t charset) { return FindFontIndex(props.GetFontName(font), charset); };
    if (r.Has(WPAT::CharFont) &&
        (r.Value(WPAT::CharFont) != prev.Value(WPAT::CharFont) || !prev.Has(WPAT::CharFont) || context != nullptr ||
         (r.Has(WPAT::CharCharset) && r.Value(WPAT::CharCharset) != prev.Value(WPAT::CharCharset)))) {
        if (index >= 0 && size_t(index) < fontMap_.size()) {
            f = fontMap_[size_t(index)];
            if (f < 0 && r.Value(WPAT::CharFont) == 0) f = 0;
        } else {
            f = rowOf(r.Value(WPAT::CharFont), r.Has(WPAT::CharCharset) ? r.Value(WPAT::CharCharset) : 1);
        }
    }
    int32_t contextFont = 0;
    if (context != nullptr && !(f >= 0 && index > 0) && !r.Has(WPAT::CharFont) &&
        context->GetAttr(WPAT::CharFont, contextFont)) {
        int32_t charset = 1;
        if (!context->GetAttr(WPAT::CharCharset, charset) || charset < 0) charset = 1;
        r.Set(WPAT::CharFont, uint16_t(contextFont));
        r.Set(WPAT::CharCharset, uint16_t(charset));
        const int32_t row = rowOf(contextFont, charset);
        if (row >= 0) f = row;
    }
    if (f < 0 && !r.Has(WPAT::CharFont) && r.Has(WPAT::CharCharset) && defaultFont_ >= 0 &&
        (r.Value(WPAT::CharCharset) != prev.Value(WPAT::CharCharset) || !prev.Has(WPAT::CharCharset))) {
        // Text in the default font with a charset of its own: the default font's row in that
        // charset, which reads back as the default font (no font of its own) and the charset.
        f = rowOf(defaultFont_, r.Value(WPAT::CharCharset));
        if (f >= 0) {
            Control("\\f", f);
            prev.Set(WPAT::CharCharset, r.Value(WPAT::CharCharset));
        }
        f = -1;
    }
    if (f >= 0) {
        Control("\\f", f);
        prev.Set(WPAT::CharFont, r.Value(WPAT::CharFont));
    }
    // 4. Size.
    int32_t size = 0;
    if (r.Has(WPAT::CharFontSize)) {
        size = r.Value(WPAT::CharFontSize);
    } else if (!noDefaultSize) {
        if (context == nullptr || !context->GetAttr(WPAT::CharFontSize, size)) size = defaultFontSize_;
        r.Set(WPAT::CharFontSize, uint16_t(size));
    }
    if (size > 0 && (force || !prev.Has(WPAT::CharFontSize) || size != prev.Value(WPAT::CharFontSize))) {
        Control("\\fs", size / 50);
        sizeSincePlain_ = true;
    } else if (size == 0 && index >= 0 && !sizeSincePlain_ && defaultFontSize_ != kRTFPlainSize &&
               !HasInheritedSize(context)) {
        // "plain" means 12 points to other readers: text without a size of its own or of its
        // style's is told the default size. This reader takes it back to no size of its own.
        Control("\\fs", defaultFontSize_ / 50);
        sizeSincePlain_ = true;
    }
    // 5. Colours and width.
    WriteCharAttrOrReset("\\cf", WPAT::CharColor, 0, true, context, r, force, index, prev);
    // Other programs take a character's background from "chcbpat" and pass over "cb"; both read
    // back as the same value here.
    WriteCharAttrOrReset("\\cb", WPAT::CharBGColor, 0, true, context, r, force, index, prev, "\\chcbpat");
    WriteCharAttrOrReset("\\charscalex", WPAT::CharWidth, 100, false, context, r, force, index, prev);
    // 6. Raised and lowered text.
    if (r.Has(WPAT::CharLevel)) {
        const int32_t v = r.Value(WPAT::CharLevel);
        if (force || !prev.Has(WPAT::CharLevel) || v != prev.Value(WPAT::CharLevel)) {
            if (v > 32768)
                Control("\\dn", v - 32768);
            else
                Control("\\up", v);
        }
    } else if (prev.Has(WPAT::CharLevel) && prev.Value(WPAT::CharLevel) != 0) {
        Word(prev.Value(WPAT::CharLevel) > 32768 ? "\\dn0" : "\\up0");
    }
    // 7. Letter spacing.
    if (r.Has(WPAT::CharSpacing)) {
        const int32_t v = r.Value(WPAT::CharSpacing);
        if (force || !prev.Has(WPAT::CharSpacing) || v != prev.Value(WPAT::CharSpacing)) {
            const int32_t twips = v < 32768 ? v : -(v - 32768);
            Control("\\expnd", twips / 5);
            Control("\\expndtw", twips);
        }
    } else if (prev.Has(WPAT::CharSpacing) && prev.Value(WPAT::CharSpacing) != 0) {
        Word("\\expnd0\\expndtw0");
    }
    // 8. Effects, which only "\plain" switches off.
    if (r.Has(WPAT::CharEffect) && (force || r.Value(WPAT::CharEffect) != prev.Value(WPAT::CharEffect))) {
        const int32_t e = r.Value(WPAT::CharEffect);
        if (e & 63) Control("\\wpcustcs", e & 63);
        if (e & 64) Word("\\shad1");
        if (e & 128) Word("\\embo1");
        if (e & 256) Word("\\impr1");
        if (e & 512) Word("\\outl");
        if ((e >> 11) & 7) Control("\\animtext", (e >> 11) & 7);
        resetPending_ = true;
    }
    // 9. Style bits.
    ulWritten_ = false;
    ulOff_ = false;
    uint32_t now = r.Has(WPAT::CharStyleON) ? r.Value(WPAT::CharStyleON) : 0;
    const uint32_t old = force ? ~now & 0xFFFF : prev.Value(WPAT::CharStyleON);
    uint32_t off = 0;
    int32_t v = 0;
    if (context != nullptr && context->GetAttr(WPAT::CharStyleON, v)) {
        now |= uint32_t(v) & ~uint32_t(r.Value(WPAT::CharStyleMask));
        if (explicitOff && v != 0 && r.Has(WPAT::CharStyleMask))
            off = uint32_t(r.Value(WPAT::CharStyleMask)) & ~uint32_t(r.Value(WPAT::CharStyleON));
    }
    // With force only the bits that are on need a word: the "\plain" before switched all off.
    const uint32_t changed = force ? now : (now ^ old);
    if (changed != 0 || off != 0) {
        auto bit = [&](uint32_t b, const char* on, const char* offWord) {
            if (off & b)
                Word(offWord);
            else if (changed & b)
                Word((now & b) ? on : offWord);
        };
        bit(1, "\\b", "\\b0");
        bit(2, "\\i", "\\i0");
        bit(8, "\\strike1", "\\strike0");
        bit(2048, "\\striked1", "\\striked0");
        if (off & 4) {
            Word("\\ulnone");
        } else if (changed & 4) {
            if (now & 4) {
                Word("\\ul");
                ulWritten_ = true;
            } else {
                ulOff_ = true;
            }
        }
        if (changed & 48) {
            Word((now & 16) ? "\\super" : (now & 32) ? "\\sub" : "\\nosupersub");
            superActive_ = (now & 48) != 0;
        }
        bit(64, "\\v1", "\\v0");
        bit(128, "\\caps1", "\\caps0");
        bit(256, "\\scaps1", "\\scaps0");
        bit(512, "\\lower1", "\\lower0");
        bit(4096, "\\wpbut1", "\\wpbut0");
        if (!NoAfsProtected) bit(8192, "\\wpprot1", "\\wpprot0");
        bit(16384, "\\wpuser1", "\\wpuser0");
    }
    prev.Set(WPAT::CharStyleON, uint16_t(now));
    // 10. Highlight.
    WriteCharAttrOrReset("\\wphigh", WPAT::CharHighlight, 0, false, context, r, force, index, prev);
    // 11. Underline kind.
    if (r.Has(WPAT::UnderlineMode)) {
        const int32_t mode = r.Value(WPAT::UnderlineMode);
        if (force || !prev.Has(WPAT::UnderlineMode) || mode != prev.Value(WPAT::UnderlineMode)) {
            ulOff_ = false;
            if (mode >= 2 && mode <= 18)
                Word(kUnderlineWords[mode]);
            else if (mode == 1 && !ulWritten_)
                Word("\\ul");
            else if (mode != 1 && !ulWritten_)
                ulOff_ = true;
        }
    } else if (!ulWritten_ && prev.Has(WPAT::UnderlineMode) && prev.Value(WPAT::UnderlineMode) != 0) {
        ulOff_ = true;
    }
    // 12. Underline off, or its colour.
    if (ulOff_)
        Word("\\ulnone");
    else
        WriteCharAttrOrReset("\\ulc", WPAT::UnderlineColor, 0, true, context, r, force, index, prev);
    // 13. Language.
    if (r.Has(WPAT::TextLanguage) && (force || r.Value(WPAT::TextLanguage) != prev.Value(WPAT::TextLanguage)))
        Control("\\lang", r.Value(WPAT::TextLanguage));
}

bool TWPRTFWriter::SoftHyphen()
{
    WriteString("\\-");
    delimiterPending_ = false;
    return true;
}

bool TWPRTFWriter::WriteChar(char16_t c)
{
    // Codes 0x80-0x9F stand for the Windows-1252 characters of bytes read (quotes, dashes, the
    // ellipsis, the euro): written as what they mean, not as control characters.
    if (c >= 0x80 && c <= 0x9F) c = Windows1252ToUnicode(uint8_t(c));
    switch (c) {
    case 0:
        if (delimiterPending_) WriteString(" ");
        delimiterPending_ = false;
        return true;
    case 9:
        Word("\\tab");
        return true;
    case 10:
        Word("\\line");
        return true;
    // Quotes by their own words, which every reader knows as characters. The dashes and the
    // bullet stay "\\uN": their words are read as character fields.
    case 0x2018:
        Word("\\lquote");
        return true;
    case 0x2019:
        Word("\\rquote");
        return true;
    case 0x201C:
        Word("\\ldblquote");
        return true;
    case 0x201D:
        Word("\\rdblquote");
        return true;
    default:
        break;
    }
    if (c >= 32 && c < 128 && c != u'\\' && c != u'{' && c != u'}') {
        if (delimiterPending_) {
            delimiterPending_ = false;
            const char two[2] = {' ', char(c)};
            return WriteString(std::string_view(two, 2));
        }
        return WriteByte(uint8_t(c));
    }
    delimiterPending_ = false;
    if (c == u'\\' || c == u'{' || c == u'}') {
        const char two[2] = {'\\', char(c)};
        return WriteString(std::string_view(two, 2));
    }
    if (c < 32) {
        std::string out;
        AppendRTFText(out, std::u16string_view(&c, 1));
        return WriteString(out);
    }
    // "\u", the signed 16-bit number and the fallback "?", without allocating.
    char buffer[16] = {'\\', 'u'};
    char* end = std::to_chars(buffer + 2, buffer + sizeof buffer - 1, int32_t(int16_t(c))).ptr;
    *end++ = '?';
    return WriteString(std::string_view(buffer, size_t(end - buffer)));
}

}  // namespace ov
