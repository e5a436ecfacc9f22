#include "rubrikant/number_format_locale.h"

#include <vector>

namespace ov::rubrikant {

namespace {

// How each character of a code reads: part of a literal (quoted, escaped, after "_" or "*",
// or inside brackets) or a code character of its own.
std::vector<bool> LiteralMask(std::u16string_view code)
{
    std::vector<bool> literal(code.size(), false);
    bool quoted = false, bracketed = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char16_t c = code[i];
        if (quoted) {
            literal[i] = true;
            if (c == u'"') quoted = false;
        } else if (bracketed) {
            literal[i] = true;
            if (c == u']') bracketed = false;
        } else if (c == u'"') {
            literal[i] = quoted = true;
        } else if (c == u'[') {
            literal[i] = bracketed = true;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            literal[i] = literal[i + 1] = true;
            ++i;
        }
    }
    return literal;
}

bool IsDateTimeCode(char16_t c)
{
    switch (c) {
    case u'd':
    case u'D':
    case u'm':
    case u'M':
    case u'y':
    case u'Y':
    case u'h':
    case u'H':
    case u's':
    case u'S':
        return true;
    default:
        return false;
    }
}

// In a time, "ss.00" shows fractions of a second: that point is a decimal separator.
bool IsSecondsFraction(std::u16string_view code, const std::vector<bool>& literal, size_t at)
{
    // After "s", or after elapsed seconds "[ss]".
    const bool afterSeconds =
        at > 0 && ((!literal[at - 1] && (code[at - 1] == u's' || code[at - 1] == u'S')) || code[at - 1] == u']');
    return afterSeconds && at + 1 < code.size() && !literal[at + 1] && code[at + 1] == u'0';
}

}  // namespace

std::u16string NumberFormatForLocale(std::u16string_view code, const ov::TFormatSettings& settings)
{
    const std::vector<bool> literal = LiteralMask(code);
    std::u16string out(code);
    size_t start = 0;
    while (start <= code.size()) {
        size_t end = start;
        while (end < code.size() && (literal[end] || code[end] != u';')) ++end;
        bool dateTime = false;
        for (size_t i = start; i < end && !dateTime; ++i) dateTime = !literal[i] && IsDateTimeCode(code[i]);
        for (size_t i = start; i < end; ++i) {
            if (literal[i]) continue;
            if (!dateTime) {
                if (code[i] == u'.')
                    out[i] = settings.DecimalSeparator;
                else if (code[i] == u',')
                    out[i] = settings.ThousandSeparator;
            } else if (code[i] == u'.' && IsSecondsFraction(code, literal, i)) {
                out[i] = settings.DecimalSeparator;
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace ov::rubrikant
