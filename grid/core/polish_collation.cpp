// Polish alphabetical order: a primary key per character, case as a tie-breaker.
#include "grid/core/polish_collation.h"

namespace ov::grid {

namespace {

// Lower case letters with diacritics that the Polish alphabet places after their base letter.
struct TPolishLetter {
    char16_t Lower;
    char16_t Upper;
    char16_t Base;
};
constexpr TPolishLetter kLetters[] = {{u'ą', u'Ą', u'a'}, {u'ć', u'Ć', u'c'}, {u'ę', u'Ę', u'e'},
                                      {u'ł', u'Ł', u'l'}, {u'ń', u'Ń', u'n'}, {u'ó', u'Ó', u'o'},
                                      {u'ś', u'Ś', u's'}, {u'ź', u'Ź', u'z'}, {u'ż', u'Ż', u'z'}};

// Primary weight: letters as base * 4 + 1 for ą..ś and ź, + 2 for ż; others by code.
uint32_t Primary(char16_t c)
{
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    if (c >= u'a' && c <= u'z') return 0x10000 + uint32_t(c - u'a') * 4;
    for (const auto& l : kLetters) {
        if (c == l.Lower || c == l.Upper)
            return 0x10000 + uint32_t(l.Base - u'a') * 4 + (c == u'ż' || c == u'Ż' ? 2 : 1);
    }
    if (c >= u'0' && c <= u'9') return 0x8000 + c;
    return c;  // punctuation and spaces first, other scripts by code beyond the Latin range
}

bool IsUpper(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return true;
    for (const auto& l : kLetters)
        if (c == l.Upper) return true;
    return false;
}

}  // namespace

int ComparePolish(std::u16string_view a, std::u16string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t pa = Primary(a[i]), pb = Primary(b[i]);
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        bool ua = IsUpper(a[i]), ub = IsUpper(b[i]);
        if (ua != ub) return ua ? 1 : -1;
    }
    return 0;
}

bool SamePolishIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Primary(a[i]) != Primary(b[i])) return false;
    return true;
}

}  // namespace ov::grid
