// UTF-8 <-> UTF-16 conversion and locale-independent case mapping.
#include "platform/core/unicode.h"

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace ov {

namespace {

// Converts and case-maps text one code point at a time: a decoder takes a code point at pos and
// moves pos on, and an appender writes it in the wanted encoding. Both decoders turn malformed
// input into this replacement and consume at least one unit, so the loops over pos end. Case
// mapping handles ASCII by arithmetic and the rest through one shared locale; comparison decodes
// and maps both texts side by side without building new strings. The functions at the end work on
// ASCII alone and need neither decoder nor locale.
constexpr char32_t kReplacementCodePoint = 0xFFFD;

// Decodes one code point at text[pos], advancing pos. An invalid sequence yields U+FFFD
// and consumes its longest valid-looking prefix (at least one byte), so that a truncated
// sequence followed by good text loses only the truncated part.
char32_t DecodeUtf8(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // The caller guarantees pos < text.size(); nothing is checked here.
    const uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;  // overlong below U+0800
        if (b0 == 0xED) high = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;  // overlong below U+10000
        if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        ++pos;  // continuation byte, C0/C1 overlong lead, or F5..FF (5/6-byte forms)
        return kReplacementCodePoint;
    }
    ++pos;
    for (int i = 1; i < length; ++i) {
        if (pos >= text.size()) return kReplacementCodePoint;
        const uint8_t b = byte(pos);
        const uint8_t lo = i == 1 ? low : 0x80;
        const uint8_t hi = i == 1 ? high : 0xBF;
        // The offending byte is not consumed, so the next call starts with it: E2 82 41 gives
        // U+FFFD and then "A".
        if (b < lo || b > hi) return kReplacementCodePoint;
        // Each further byte adds six bits: E2 82 AC builds 0x2, 0x82 and then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // The 20 bits left are split in two halves: U+1F600 becomes 0xF600, whose upper bits 0x3D
        // give D83D and whose lower bits 0x200 give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Writes cp without checking it; the decoders never hand over a surrogate or a value above
// U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point of UTF-16 at text[pos], advancing pos; a lone surrogate gives U+FFFD.
char32_t DecodeUtf16(std::u16string_view text, size_t& pos)
{
    const char16_t c = text[pos++];
    if (c < 0xD800 || c > 0xDFFF) return c;
    // When no low surrogate follows, only the high one has been consumed, and the unit after it is
    // decoded on its own.
    if (c <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
        const char16_t low = text[pos++];
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacementCodePoint;
}

// The "C.UTF-8" locale, made once, so that case mapping does not follow the process locale.
locale_t CaseLocale()
{
    // Initialised once even when several threads come first together, and kept until the program
    // ends. The names are tried in order, and the first locale the system has is taken.
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            const locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (l != static_cast<locale_t>(nullptr)) return l;
        }
        return static_cast<locale_t>(nullptr);  // then only ASCII letters change case
    }();
    return locale;
}

char32_t MapCase(char32_t c, bool upper)
{
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z') return c - 32;
        if (!upper && c >= 'A' && c <= 'Z') return c + 32;
        return c;
    }
    // MapCase16 passes single UTF-16 units, so the halves of a pair arrive here and must come back
    // unchanged.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    const locale_t locale = CaseLocale();
    if (locale == static_cast<locale_t>(nullptr)) return c;
    // Maps one code point to one code point, so a letter whose other case takes several letters
    // cannot expand.
    const wint_t mapped =
        upper ? towupper_l(static_cast<wint_t>(c), locale) : towlower_l(static_cast<wint_t>(c), locale);
    // Stay in the same plane so that a UTF-16 string keeps its length.
    if ((c < 0x10000) != (mapped < 0x10000)) return c;
    return static_cast<char32_t>(mapped);
}

std::u16string MapCase16(std::u16string_view text, bool upper)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) out.push_back(static_cast<char16_t>(MapCase(c, upper)));
    return out;
}

std::string MapCase8(std::string_view utf8, bool upper)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        // Code points above U+FFFF keep their case, which matches MapCase16, where they are
        // surrogate pairs. Malformed bytes come out as U+FFFD, so the result can be longer than
        // the input.
        AppendUtf8(out, cp < 0x10000 ? MapCase(cp, upper) : cp);
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) AppendUtf16(out, DecodeUtf8(utf8, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Only an estimate, since a unit can take three bytes; the string grows when needed.
    out.reserve(utf16.size() * 3 / 2);
    size_t pos = 0;
    while (pos < utf16.size()) AppendUtf8(out, DecodeUtf16(utf16, pos));
    return out;
}

bool IsValidUtf8(std::string_view utf8)
{
    size_t pos = 0;
    while (pos < utf8.size()) {
        // The count of consumed bytes alone does not settle it: the cut-off F0 9F 98 also takes
        // three. A bad sequence led by EF stops after at most two, so three bytes led by EF are a
        // real U+FFFD.
        const size_t start = pos;
        const char32_t cp = DecodeUtf8(utf8, pos);
        // A real U+FFFD is three bytes EF BF BD; a replacement for a bad sequence is not.
        if (cp == kReplacementCodePoint && !(pos - start == 3 && static_cast<uint8_t>(utf8[start]) == 0xEF))
            return false;
    }
    return true;
}

char16_t ToUpperChar(char16_t c)
{
    return static_cast<char16_t>(MapCase(c, true));
}

char16_t ToLowerChar(char16_t c)
{
    return static_cast<char16_t>(MapCase(c, false));
}

std::u16string ToUpper(std::u16string_view text)
{
    return MapCase16(text, true);
}

std::u16string ToLower(std::u16string_view text)
{
    return MapCase16(text, false);
}

std::string ToUpperUtf8(std::string_view utf8)
{
    return MapCase8(utf8, true);
}

std::string ToLowerUtf8(std::string_view utf8)
{
    return MapCase8(utf8, false);
}

int CompareTextUtf8(std::string_view a, std::string_view b)
{
    // The positions move separately, because letters that differ only in case may differ in byte
    // length.
    size_t pa = 0, pb = 0;
    while (pa < a.size() && pb < b.size()) {
        char32_t ca = DecodeUtf8(a, pa);
        char32_t cb = DecodeUtf8(b, pb);
        if (ca != cb) {
            // Upper case decides the order too: "a" counts as 0x41 and so comes before "_", which
            // is 0x5F.
            if (ca < 0x10000) ca = MapCase(ca, true);
            if (cb < 0x10000) cb = MapCase(cb, true);
            if (ca != cb) return ca < cb ? -1 : 1;
        }
    }
    // One text has ended with all before it equal, so the longer one is greater.
    if (pa < a.size()) return 1;
    if (pb < b.size()) return -1;
    return 0;
}

bool SameTextUtf8(std::string_view a, std::string_view b)
{
    return CompareTextUtf8(a, b) == 0;
}

bool SameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // Bytes outside A..Z and a..z must match exactly, so accented letters that differ in case are
    // different.
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
    return true;
}

char LowerAsciiChar(char c)
{
    // Leaves bytes from 0x80 up alone, so UTF-8 text stays well formed.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = LowerAsciiChar(c);
    return result;
}

// Gives 0 to 15, or -1 for anything else: "C" is 2 + 10 = 12.
int32_t HexDigitValue(int32_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace ov
