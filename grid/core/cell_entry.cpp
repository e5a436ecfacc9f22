// Typed input: numbers, percentages, currency, dates, times and Booleans in the locale's form.
#include "grid/core/cell_entry.h"

#include <cmath>
#include <optional>

#include "grid/core/grid_book.h"
#include "grid/core/number_format.h"
#include "platform/core/c_numbers.h"

namespace ov::grid {

namespace {

// Reads a typed text by trying one form after another and taking the first that fits: a leading
// apostrophe or equals sign, the fixed words, a date, a time, the two together, then a number with
// its sign and suffix. ParseCellEntry drives this and holds the typed text as the result until a
// form matches. The parsers answer an empty optional for "not this form", so a refusal just lets
// the next one try. They share no state, and a format they write counts only when they also return
// a value.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The no-break space counts too, so it may stand between a number and its percent sign or
// currency.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\t';
}

// The result is a view into the caller's text, empty when that is all blanks.
std::u16string_view Trim(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds a-z and ł, which covers the words and error values compared here; other letters must match
// exactly.
char16_t Upper(char16_t c)
{
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c == u'ł') return u'Ł';
    return c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// A plain decimal number with optional groups of three; grouped answers whether groups were used.
std::optional<double> ParsePlainNumber(std::u16string_view s, const ov::TFormatSettings& fs, bool& grouped)
{
    grouped = false;
    std::u16string digits;
    size_t i = 0;
    size_t groupLen = 0;
    bool inGroups = false;
    size_t lead = 0;
    // lead counts the digits before the first separator, groupLen those since the latest. "1 234
    // 567" has lead 1 and two groups of three.
    while (i < s.size() && (IsDigit(s[i]) || s[i] == fs.ThousandSeparator || s[i] == u' ' || s[i] == u'\u00A0')) {
        if (IsDigit(s[i])) {
            digits += s[i];
            if (inGroups)
                ++groupLen;
            else
                ++lead;
        } else {
            // Refuses a separator in front, one after an unfinished group ("1 23 456") and one
            // after more than three leading digits ("1234 567").
            if (digits.empty() || (inGroups && groupLen != 3) || (!inGroups && lead > 3)) return std::nullopt;
            inGroups = true;
            groupLen = 0;
        }
        ++i;
    }
    // No separator follows the last group, so its length is checked here: "12 34" fails.
    if (inGroups && groupLen != 3) return std::nullopt;
    grouped = inGroups;
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        // The locale's separator becomes a dot, the form handed to CTextToDouble below.
        digits += u'.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) digits += s[i++];
    }
    // A separator alone is no number, but ",5" and "5," both pass where the comma is the decimal
    // separator.
    if (digits.empty() || digits == u".") return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        digits += u'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) digits += s[i++];
        size_t start = i;
        while (i < s.size() && IsDigit(s[i])) digits += s[i++];
        // An exponent needs a digit: "1e" and "1e+" stay text.
        if (i == start) return std::nullopt;
    }
    // Whatever is left over refuses the whole text. A second sign never gets this far, since the
    // caller takes off one and "-5" has no leading digit.
    if (i != s.size()) return std::nullopt;
    std::string narrow(digits.begin(), digits.end());
    double v = CTextToDouble(narrow.c_str());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Splits s into numbers separated by sep; false unless there are 2..3 parts of digits only.
bool SplitInts(std::u16string_view s, char16_t sep, int32_t out[3], size_t& count, size_t lengths[3])
{
    count = 0;
    size_t start = 0;
    // Runs one step past the end so that the last part is closed like the others.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            // The count is tested before anything is stored, which keeps out within its three
            // places. Four digits at most keep v at 9999 or below.
            if (count == 3 || i == start || i - start > 4) return false;
            int32_t v = 0;
            for (size_t k = start; k < i; ++k) {
                if (!IsDigit(s[k])) return false;
                v = v * 10 + (s[k] - u'0');
            }
            // The value alone can't tell "05" from "5"; callers need the length to know a
            // four-digit year or two-digit minutes.
            lengths[count] = i - start;
            out[count++] = v;
            start = i + 1;
        }
    }
    return count >= 2;
}

std::optional<double> ParseDate(std::u16string_view s, std::u16string& format)
{
    int32_t p[3];
    size_t n = 0, len[3];
    for (char16_t sep : {u'.', u'-', u'/'}) {
        if (!SplitInts(s, sep, p, n, len) || n != 3) continue;
        int32_t y, m, d;
        // Four digits in front mean year first, whichever separator is used; otherwise the day
        // comes first.
        if (len[0] == 4) {
            y = p[0], m = p[1], d = p[2];
            format = u"yyyy-mm-dd";
        } else {
            d = p[0], m = p[1], y = p[2];
            // "1.2.29" gives 2029 and "1.2.30" gives 1930; a three-digit year is refused.
            if (len[2] <= 2)
                y += y < 30 ? 2000 : 1900;
            else if (len[2] != 4)
                continue;
            format = u"dd.mm.yyyy";
        }
        if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) continue;
        int32_t yy, mm, dd;
        // The day has had no upper check yet. Converting to a serial and back finds a day the
        // month doesn't have, as it returns as a different date.
        int64_t serial = DateToSerial(y, m, d);
        SerialToDate(serial, yy, mm, dd);
        if (mm != m || dd != d) continue;  // 31.02 and the like
        return double(serial);
    }
    return std::nullopt;
}

std::optional<double> ParseTime(std::u16string_view s, const ov::TFormatSettings& fs, std::u16string& format)
{
    double fraction = 0;
    size_t comma = s.find(fs.DecimalSeparator);
    // Without a separator comma is npos, and substr then takes the whole text.
    std::u16string_view main = s.substr(0, comma);
    if (comma != std::u16string_view::npos) {
        std::u16string_view f = s.substr(comma + 1);
        if (f.empty() || f.size() > 9) return std::nullopt;
        double scale = 0.1;
        for (char16_t c : f) {
            if (!IsDigit(c)) return std::nullopt;
            // Each digit adds its decimal place: "25" gives 0.2 + 0.05 seconds.
            fraction += (c - u'0') * scale;
            scale /= 10;
        }
    }
    int32_t p[3];
    size_t n = 0, len[3];
    if (!SplitInts(main, u':', p, n, len)) return std::nullopt;
    if (len[1] != 2 || (n == 3 && len[2] != 2) || p[1] > 59 || (n == 3 && p[2] > 59)) return std::nullopt;
    // A fraction belongs to seconds, so "1:30:05,5" is read and "1:30,5" is not.
    if (comma != std::u16string_view::npos && n != 3) return std::nullopt;
    format = n == 3 ? u"hh:mm:ss" : u"hh:mm";
    // Hours have no limit but their four digits. "1:30" is 5400 seconds, or 0.0625 of a day.
    double seconds = p[0] * 3600.0 + p[1] * 60.0 + (n == 3 ? p[2] : 0) + fraction;
    return seconds / 86400.0;
}

}  // namespace

TCellEntry ParseCellEntry(std::u16string_view text, const ov::TFormatSettings& fs)
{
    if (text.size() > kMaxCellText) throw EGridError(kStringTooLong);
    TCellEntry e;
    if (text.empty()) return e;
    if (text[0] == u'\'') {
        e.Kind = ECellKind::Text;
        e.Text = text.substr(1);
        return e;
    }
    // A lone "=" falls through and ends as text, as does an equals sign after a blank.
    if (text[0] == u'=' && text.size() > 1) {
        e.Kind = ECellKind::Formula;
        e.Text = text;
        return e;
    }
    std::u16string_view s = Trim(text);
    if (EqualsNoCase(s, u"PRAWDA") || EqualsNoCase(s, u"FAŁSZ")) {
        e.Kind = ECellKind::Boolean;
        e.Boolean = EqualsNoCase(s, u"PRAWDA");
        return e;
    }
    // The error values, as formulas give them: an error typed or read from a file stays one.
    for (const char16_t* error : {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"}) {
        if (EqualsNoCase(s, error)) {
            e.Kind = ECellKind::Error;
            e.Text = error;
            return e;
        }
    }
    // Text is the answer unless a form below matches. Each early return of e relies on this, and
    // each match must clear Text again.
    e.Kind = ECellKind::Text;
    e.Text = text;
    if (s.empty()) return e;

    // Date, time, or both.
    std::u16string fmt;
    if (auto d = ParseDate(s, fmt)) {
        e.Kind = ECellKind::Number, e.Number = *d, e.Format = fmt, e.Text.clear();
        return e;
    }
    if (auto t = ParseTime(s, fs, fmt)) {
        // A duration of a day or more (hours worked in a week) counts its hours on: as a time
        // of day it would show without its days and be typed back a day short.
        if (*t >= 1) fmt = fmt == u"hh:mm" ? u"[h]:mm" : u"[h]:mm:ss";
        e.Kind = ECellKind::Number, e.Number = *t, e.Format = fmt, e.Text.clear();
        return e;
    }
    // Only a plain space splits date from time; further blanks before the time are trimmed.
    size_t space = s.find(u' ');
    if (space != std::u16string_view::npos) {
        std::u16string dfmt, tfmt;
        auto d = ParseDate(s.substr(0, space), dfmt);
        auto t = d ? ParseTime(Trim(s.substr(space + 1)), fs, tfmt) : std::nullopt;
        if (d && t) {
            e.Kind = ECellKind::Number, e.Number = *d + *t, e.Format = dfmt + u" " + tfmt, e.Text.clear();
            return e;
        }
    }

    // Numbers: sign or parentheses, then a percent sign or the currency string at the end.
    bool negative = false;
    std::u16string_view n = s;
    // Parentheses come off first, then the sign, then the suffix. So "(5%)" is -0.05, while "(5)%"
    // and "-(5)" stay text.
    if (n.size() >= 2 && n.front() == u'(' && n.back() == u')') {
        negative = true;
        n = Trim(n.substr(1, n.size() - 2));
    }
    if (!n.empty() && (n.front() == u'-' || n.front() == u'+')) {
        // Parentheses already mean a negative, so "(-5)" is left as text.
        if (negative) return e;
        negative = n.front() == u'-';
        n = Trim(n.substr(1));
    }
    bool percent = false, currency = false;
    // Only one suffix is taken: "5%" followed by the currency still holds its percent sign when
    // parsed and is refused.
    if (!n.empty() && n.back() == u'%') {
        percent = true;
        n = Trim(n.substr(0, n.size() - 1));
    } else if (!fs.CurrencyString.empty() && n.size() > fs.CurrencyString.size() &&
               n.substr(n.size() - fs.CurrencyString.size()) == fs.CurrencyString) {
        currency = true;
        n = Trim(n.substr(0, n.size() - fs.CurrencyString.size()));
    }
    bool grouped = false;
    auto v = ParsePlainNumber(n, fs, grouped);
    if (!v) return e;
    double value = negative ? -*v : *v;
    // The typed decimals set the places of the format: "12,50%" gives 0.125 shown as "0.00%".
    size_t sep = n.find(fs.DecimalSeparator);
    size_t decimals = sep == std::u16string_view::npos ? 0 : n.size() - sep - 1;
    // In "1,5E3" the count above would be 3, taking the exponent for decimals.
    if (n.find_first_of(u"eE") != std::u16string_view::npos) decimals = 0;
    std::u16string places = decimals ? u"." + std::u16string(decimals, u'0') : u"";
    e.Kind = ECellKind::Number;
    e.Text.clear();
    if (percent) {
        e.Number = value / 100;
        e.Format = u"0" + places + u"%";
    } else if (currency) {
        e.Number = value;
        // The currency is quoted so that its letters aren't read as format codes; two places are
        // used however many were typed.
        e.Format = u"#,##0.00 \"" + fs.CurrencyString + u"\"";
    } else {
        e.Number = value;
        // An ungrouped number keeps an empty format, even with decimals.
        if (grouped) e.Format = u"#,##0" + places;
    }
    return e;
}

}  // namespace ov::grid
