// Letters, trimming and the sound code of words.
#include "lirna/spell/spell_check.h"

namespace ov::lirna {

namespace {

// The Polish letters of code page 1250 beyond A-Z, lower then upper case.
constexpr std::u16string_view kPolishLetters = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
// Each Polish letter's plain Latin letter, in the same order.
constexpr std::u16string_view kPlainLetters = u"acelnoszzACELNOSZZ";

// The plain lower-case letter a-z of a letter, or 0 for anything else.
char16_t PlainLetter(char16_t c)
{
    if (c >= u'a' && c <= u'z') return c;
    if (c >= u'A' && c <= u'Z') return char16_t(c - u'A' + u'a');
    const size_t at = kPolishLetters.find(c);
    if (at == std::u16string_view::npos) return 0;
    const char16_t plain = kPlainLetters[at];
    return plain >= u'a' ? plain : char16_t(plain - u'A' + u'a');
}

// The sound group of a plain letter: letters that Polish writers confuse share a group; 0 for
// the vowels and j, which only part groups.
int SoundGroup(char16_t plain)
{
    switch (plain) {
    case u'b': case u'p': case u'f': case u'w': case u'v': return 1;
    case u'c': case u's': case u'z': case u'x': return 2;
    case u'd': case u't': return 3;
    case u'l': return 4;
    case u'm': case u'n': return 5;
    case u'r': return 6;
    case u'g': case u'k': case u'q': return 7;
    case u'h': return 8;
    default: return 0;
    }
}

}  // namespace

bool IsSpellLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || kPolishLetters.find(c) != std::u16string_view::npos;
}

std::u16string TrimNonLetters(std::u16string_view text)
{
    size_t end = text.size();
    while (end > 0 && !IsSpellLetter(text[end - 1])) --end;
    return std::u16string(text.substr(0, end));
}

// The code: the first letter's number (1-26) followed by base-9 digits of the sound groups of the
// later letters, a group repeated next to itself counted once, padded with zeros. "rz" sounds as
// "ż" and "ch" as "h", so they count as "z" and "h"; "ó", "ą" and the other Polish letters count
// as their plain letters.
int32_t SoundexInt(std::u16string_view word, int32_t length)
{
    if (length < 1) length = 1;
    if (length > 8) length = 8;
    std::u16string plain;
    for (const char16_t c : word) {
        const char16_t p = PlainLetter(c);
        if (p == 0) continue;
        if (!plain.empty() && ((plain.back() == u'r' && p == u'z') || (plain.back() == u'c' && p == u'h'))) {
            plain.back() = p;
            continue;
        }
        plain += p;
    }
    if (plain.empty()) return 0;
    int32_t code = plain[0] - u'a' + 1;
    int previous = SoundGroup(plain[0]);
    int32_t digits = 0;
    for (size_t i = 1; i < plain.size() && digits < length - 1; ++i) {
        const int group = SoundGroup(plain[i]);
        if (group != 0 && group != previous) {
            code = code * 9 + group;
            ++digits;
        }
        previous = group;
    }
    for (; digits < length - 1; ++digits) code *= 9;
    return code;
}

}  // namespace ov::lirna
