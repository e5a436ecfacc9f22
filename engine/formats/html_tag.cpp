// TWPCustomHTMLTag: one markup tag read from a reader's input, with its name, kind and
// attributes; and the character input it reads from.
#include "engine/formats/html_tag.h"

#include <limits>

#include "engine/model/engine_tables.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

bool IsTagBlank(char c)
{
    return uint8_t(c) >= 1 && uint8_t(c) <= 32;
}
bool IsTagLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsNameChar(char c)
{
    return IsTagLetter(c) || IsDigit(c) || c == '#' || c == '.' || c == ':' || c == '_';
}
bool IsTagQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string_view StripQuotes(std::string_view value, int32_t perEnd)
{
    for (int32_t i = 0; i < perEnd && !value.empty() && IsTagQuote(value.front()); ++i) value.remove_prefix(1);
    for (int32_t i = 0; i < perEnd && !value.empty() && IsTagQuote(value.back()); ++i) value.remove_suffix(1);
    return value;
}

bool ParseInt32(std::string_view text, int32_t& value)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t v = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return false;
    value = int32_t(v);
    return true;
}

// Reads a double-bracket value after its opening "[[" up to the matching "]]". Inner "[[" and
// "]]" nest and stay in the value; in a run of three or more "]" the last two close.
std::string ReadBracketValue(IWPTagInput& input)
{
    std::string value;
    int32_t depth = 1;
    char c;
    while (input.ReadChar(c)) {
        if (c != '[' && c != ']') {
            value += c;
            continue;
        }
        char next;
        if (!input.ReadChar(next)) {
            value += c;
            break;
        }
        if (next != c) {
            value += c;
            input.PutBack(1);
            continue;
        }
        if (c == '[') {
            ++depth;
            value += "[[";
            continue;
        }
        while (input.ReadChar(next)) {  // "]]]": the first one is text, the pair moves on
            if (next != ']') {
                input.PutBack(1);
                break;
            }
            value += ']';
        }
        if (--depth == 0) break;
        value += "]]";
    }
    return value;
}

// Appends one character code as UTF-16. Codes 128 to 159 are read as Windows-1252, as
// browsers read them; surrogates and codes beyond Unicode become U+FFFD.
void AppendCode(std::u16string& out, int32_t code)
{
    if (code >= 128 && code <= 159) {
        std::u16string wide;
        StringToWideCP(1252, std::string(1, char(code)), wide);
        out += wide;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        out.push_back(u'\xFFFD');
    } else if (code > 0xFFFF) {
        code -= 0x10000;
        out.push_back(char16_t(0xD800 + (code >> 10)));
        out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(char16_t(code));
    }
}

// A numeric reference whose value is zero ("#0", "#x00"): it stands for nothing.
bool IsZeroReference(std::string_view name)
{
    if (name.size() < 2 || name[0] != '#') return false;
    name.remove_prefix(1);
    if (name[0] == 'x' || name[0] == 'X') name.remove_prefix(1);
    if (name.empty()) return false;
    for (char c : name)
        if (c != '0') return false;
    return true;
}

constexpr size_t kMaxEntityName = 32;

}  // namespace

bool TWPStringTagInput::ReadChar(char& c)
{
    if (position_ >= text_.size()) return false;
    c = text_[position_++];
    return true;
}

bool IWPTagInput::ReadThrough(char end, std::string& out)
{
    char c;
    while (ReadChar(c)) {
        out += c;
        if (c == end) return true;
    }
    return false;
}

bool TWPStringTagInput::ReadThrough(char end, std::string& out)
{
    // Quoted values are most of a tag's bytes: taken at once, not a call per byte.
    const size_t found = text_.find(end, position_);
    const size_t stop = found == std::string_view::npos ? text_.size() : found + 1;
    out.append(text_.substr(position_, stop - position_));
    position_ = stop;
    return found != std::string_view::npos;
}

void TWPStringTagInput::PutBack(int32_t count)
{
    if (count <= 0) return;
    position_ = size_t(count) >= position_ ? 0 : position_ - size_t(count);
}

TWPCustomHTMLTag::TWPCustomHTMLTag(IWPTagInput& input)
{
    char c;
    if (!input.ReadChar(c)) return;  // "<" at the end of the input
    if (c == '!')
        ScanAfterBang(input);
    else
        ScanNameAndAttributes(input, c, 0);
}

TWPCustomHTMLTag::TWPCustomHTMLTag(std::string_view name, uint8_t kind)
    : name_(name), lowerName_(name), tagKind_(kind)
{
    // Made for most tags: lowered in place, without a call per byte.
    for (char& c : lowerName_)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

std::optional<TWPCustomHTMLTag> TWPCustomHTMLTag::ReadNameOnly(std::string_view text, size_t& taken)
{
    const bool end = !text.empty() && text[0] == '/';
    const size_t first = end ? 1 : 0;
    size_t i = first;
    while (i < text.size() && i - first <= size_t(kMaxNameLength) && IsNameChar(text[i])) ++i;
    const size_t length = i - first;
    if (length == 0 || length > size_t(kMaxNameLength) || i >= text.size() || text[i] != '>') return std::nullopt;
    taken = i + 1;
    // Made where the caller keeps it: a tag moved there would cost as much again.
    return std::optional<TWPCustomHTMLTag>(std::in_place, text.substr(first, length), end ? wptagEnd : wptagStart);
}

void TWPCustomHTMLTag::ScanAfterBang(IWPTagInput& input)
{
    char c2;
    if (!input.ReadChar(c2)) {
        input.PutBack(1);  // the "!" is text
        return;
    }
    if (c2 == '[') {
        ScanBracketSection(input);
        return;
    }
    char c3;
    const bool has3 = input.ReadChar(c3);
    if (c2 == '-' && has3 && c3 == '-') {
        ScanComment(input);
        return;
    }
    if (has3) input.PutBack(1);
    ScanNameAndAttributes(input, c2, 1);  // "<!DOCTYPE ...>" reads like a start tag
}

void TWPCustomHTMLTag::ScanNameAndAttributes(IWPTagInput& input, char first, int32_t prefixRead)
{
    // prefixRead: characters before first that go back to the input when this is no tag.
    int32_t putBack = prefixRead;
    char c = first;
    bool have = true;
    if (c == '/' || c == '?') {
        tagKind_ = c == '/' ? wptagEnd : wptagProcessing;
        ++putBack;
        have = input.ReadChar(c);
    } else {
        tagKind_ = wptagStart;
    }
    std::string name;
    while (have && IsNameChar(c)) {
        if (name.size() == size_t(kMaxNameLength)) {  // a 51st name character: not a tag
            tagKind_ = wptagNone;
            input.PutBack(int32_t(name.size()) + 1 + putBack);
            return;
        }
        name += c;
        have = input.ReadChar(c);
    }
    if (name.empty()) {
        tagKind_ = wptagNone;
        input.PutBack((have ? 1 : 0) + putBack);
        return;
    }
    name_ = name;
    lowerName_ = LowerAscii(name);
    if (!have) return;  // the end of the input ends the tag
    if (c == '/') {
        tagKind_ = wptagEmpty;
        if (!input.ReadChar(c)) return;
    }
    if (IsTagBlank(c)) ScanAttributes(input);
    // Otherwise the tag ends here; a ">" is simply consumed.
}

void TWPCustomHTMLTag::ScanAttributes(IWPTagInput& input)
{
    // Invariant at the top of the loop: c is the current character, already read.
    char c;
    bool have = input.ReadChar(c);
    auto addNamed = [&](const std::string& name) {
        if (!name.empty()) AddAttr(name, std::string_view());
    };
    while (have) {
        while (have && IsTagBlank(c)) have = input.ReadChar(c);
        if (!have || c == 0) return;
        std::string name;
        bool progressed = false;
        while (have && IsTagLetter(c)) {
            if (name.size() < size_t(kMaxNameLength)) name += c;
            progressed = true;
            have = input.ReadChar(c);
        }
        bool hasValue = false;
        while (have && (IsTagBlank(c) || c == '=')) {
            hasValue = hasValue || c == '=';
            progressed = true;
            have = input.ReadChar(c);
        }
        if (!have) {
            addNamed(name);
            return;
        }
        if (c == '/' || c == '?') {
            const char mark = c;
            char next;
            const bool more = input.ReadChar(next);
            if (more && next == '>') {
                addNamed(name);
                if (mark == '/') tagKind_ = wptagEmpty;
                return;
            }
            if (more) input.PutBack(1);
            // After "=" the mark starts an unquoted value (href=/index.html); otherwise the
            // character after it starts the next attribute.
            if (!hasValue) {
                addNamed(name);
                have = input.ReadChar(c);
                continue;
            }
        }
        if (c == '>') {
            addNamed(name);
            return;
        }
        if (c == '[') {
            char next;
            if (input.ReadChar(next)) {
                if (next == '[') {
                    std::string value = ReadBracketValue(input);
                    if (!value.empty()) AddAttr(name, value);
                    have = input.ReadChar(c);
                    continue;
                }
                input.PutBack(1);  // a single "[" is an ordinary character
            }
        }
        if (hasValue) {
            std::string value;
            if (IsTagQuote(c)) {
                value += c;
                have = input.ReadThrough(c, value);
                if (have) have = input.ReadChar(c);
            } else {
                while (have && !IsTagBlank(c) && c != '>' && c != 0) {
                    if (c == '/' || c == '?') {
                        char next;
                        const bool more = input.ReadChar(next);
                        if (more && next == '>') {  // "/>" ends the tag, the mark is no value
                            if (c == '/') tagKind_ = wptagEmpty;
                            c = '>';
                            break;
                        }
                        if (more) input.PutBack(1);
                    }
                    value += c;
                    have = input.ReadChar(c);
                }
            }
            if (!value.empty()) AddAttr(name, value);
            continue;
        }
        addNamed(name);
        if (!progressed) have = input.ReadChar(c);  // a character that starts nothing: skip it
    }
}

void TWPCustomHTMLTag::ScanBracketSection(IWPTagInput& input)
{
    tagKind_ = wptagComment;
    values_.emplace_back("[");
    char c;
    while (input.ReadChar(c) && c != '>')
        if (values_.size() < kMaxBracketLines) values_.emplace_back(1, c);
}

void TWPCustomHTMLTag::ScanComment(IWPTagInput& input)
{
    tagKind_ = wptagComment;
    std::string text;
    char c;
    while (input.ReadChar(c)) {
        if (c == '>' && text.size() >= 2 && text.compare(text.size() - 2, 2, "--") == 0) {
            text.resize(text.size() - 2);
            break;
        }
        text += c;
    }
    for (size_t at = 0; at < text.size(); at += kCommentLineLength)
        values_.push_back(text.substr(at, kCommentLineLength));
}

int32_t TWPCustomHTMLTag::IndexOfAttr(std::string_view name) const
{
    // The names are kept in lower case: comparing without case needs no lower-case copy. Names
    // asked for are mostly lower case too, and mostly of another length.
    for (size_t i = 0; i < attrNames_.size(); ++i) {
        const std::string& n = attrNames_[i];
        if (n.size() == name.size() && (n == name || SameAscii(n, name))) return int32_t(i);
    }
    return -1;
}

bool TWPCustomHTMLTag::HasAttr(std::string_view name) const
{
    return IndexOfAttr(name) >= 0;
}

bool TWPCustomHTMLTag::AttrName(int32_t index, std::string& name) const
{
    if (index < 0 || index >= AttrCount()) return false;
    name = attrNames_[size_t(index)];
    return true;
}

std::string TWPCustomHTMLTag::GetAttr(std::string_view name, std::string_view defaultValue) const
{
    return std::string(GetAttrView(name, defaultValue));
}

std::string_view TWPCustomHTMLTag::GetAttrView(std::string_view name, std::string_view defaultValue) const
{
    const int32_t i = IndexOfAttr(name);
    if (i < 0) return defaultValue;
    return StripQuotes(values_[size_t(i)], 1);
}

int32_t TWPCustomHTMLTag::GetIntAttrByIndex(int32_t index, int32_t defaultValue) const
{
    if (index < 0 || index >= AttrCount()) return defaultValue;
    int32_t value = defaultValue;
    return ParseInt32(StripQuotes(values_[size_t(index)], 2), value) ? value : defaultValue;
}

int32_t TWPCustomHTMLTag::GetIntAttr(std::string_view name, int32_t defaultValue) const
{
    return GetIntAttrByIndex(IndexOfAttr(name), defaultValue);
}

std::u16string TWPCustomHTMLTag::GetDecodedAttr(std::string_view name, std::u16string_view defaultValue,
                                                uint32_t codePage) const
{
    const int32_t i = IndexOfAttr(name);
    if (i < 0) return std::u16string(defaultValue);
    return DecodeHTMLAttrValue(StripQuotes(values_[size_t(i)], 1), codePage);
}

void TWPCustomHTMLTag::AddAttr(std::string_view name, std::string_view value)
{
    attrNames_.push_back(LowerAscii(name));
    values_.emplace_back(value);
}

std::u16string DecodeHTMLAttrValue(std::string_view value, uint32_t codePage)
{
    std::u16string out;
    std::string bytes;  // plain bytes waiting for conversion from the code page
    auto flush = [&] {
        if (bytes.empty()) return;
        std::u16string wide;
        StringToWideCP(codePage, bytes, wide);
        out += wide;
        bytes.clear();
    };
    const size_t n = value.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = value[i];
        if (c == '&') {
            const size_t semicolon = value.find(';', i + 1);
            if (semicolon != std::string_view::npos && semicolon > i + 1 && semicolon - i - 1 <= kMaxEntityName) {
                const std::string_view entity = value.substr(i + 1, semicolon - i - 1);
                const int32_t code = DecodeHTMLEntity(entity);
                if (code > 0 || IsZeroReference(entity)) {
                    flush();
                    if (code > 0) AppendCode(out, code);
                    i = semicolon;
                    continue;
                }
            }
            bytes += c;  // not a known entity: the "&" stays and scanning goes on after it
        } else if (c == '%' && i + 2 < n) {
            const int32_t high = HexDigitValue(value[i + 1]), low = HexDigitValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                if (high != 0 || low != 0) bytes += char(high * 16 + low);  // "%00", like "&#0;", is nothing
                i += 2;
            } else if (value[i + 1] == '%') {
                bytes += '%';
                ++i;
            }
            // "%" before another character is dropped; that character is copied next.
        } else {
            bytes += c;
        }
    }
    flush();
    return out;
}

}  // namespace ov
