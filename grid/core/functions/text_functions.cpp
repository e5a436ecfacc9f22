// Text functions.
#include <algorithm>
#include <cmath>
#include <utility>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/serial_date.h"
#include "grid/core/functions/special_functions.h"
#include "grid/core/functions/value_compare.h"
#include "grid/core/grid_book.h"
#include "grid/core/number_format.h"
#include "platform/core/unicode.h"
#include "workbook/reader/formula_decoder.h"

namespace ov::grid::functions {

namespace {

// The longest text a cell holds.
constexpr size_t kMaxText = 32767;

// A negative count fails with #VALUE!. The cap at kMaxText is applied while the value is still a
// double, so a huge argument never reaches the cast to size_t out of range.
size_t Count(TArgs& a, size_t i, double fallback)
{
    const double n = a.Integer(i, fallback);
    if (n < 0) Fail(xls::errValue);
    return size_t(std::min(n, double(kMaxText)));
}

// Decodes one byte through the code page. Char uses it directly, and Code runs it over the upper
// half of the bytes to find the way back.
std::u16string CharOf(uint8_t code, uint32_t codePage)
{
    const uint8_t byte[] = {code};
    return xls::ByteStringToWide(std::span<const uint8_t>(byte, 1), codePage);
}

// A letter is whatever has two case forms. Digits, punctuation and caseless scripts are not
// letters here, so Proper puts a capital after them.
bool IsLetter(char16_t c)
{
    return ov::ToUpperChar(c) != ov::ToLowerChar(c);
}

// The number part of FIXED's and DOLLAR's format: decimals places, grouped or not.
std::u16string DigitsCode(int32_t decimals, bool grouped)
{
    // The code is written in the fixed notation, comma for grouping and point for decimals,
    // whatever the locale: 2 grouped places give "#,##0.00". The locale comes in when Formatted
    // passes the settings to Format.
    std::u16string code = grouped ? u"#,##0" : u"0";
    if (decimals > 0) code += u"." + std::u16string(size_t(decimals), u'0');
    return code;
}

// A literal of a format code.
std::u16string Quoted(std::u16string_view text)
{
    // An empty text adds nothing, so a pattern with no text on one side of the number leaves no
    // empty pair of quotes in the code.
    return text.empty() ? std::u16string() : u"\"" + std::u16string(text) + u"\"";
}

// The settings' currency format for an amount of decimals places: where the currency string
// stands, and how a negative amount is written.
std::u16string CurrencyCode(int32_t decimals, const ov::TFormatSettings& settings)
{
    const std::u16string n = DigitsCode(decimals, true), c = settings.CurrencyString;
    std::u16string positive;
    // The currency string goes before the number (0), after it (1), before it with a space (2), or
    // after it with a space (any other value).
    switch (settings.CurrencyFormat) {
    case 0:
        positive = Quoted(c) + n;
        break;
    case 1:
        positive = n + Quoted(c);
        break;
    case 2:
        positive = Quoted(c + u" ") + n;
        break;
    default:
        positive = n + Quoted(u" " + c);
        break;
    }
    // The negative forms, each as text before and after the number.
    static constexpr std::pair<const char16_t*, const char16_t*> kNegative[] = {
        {u"(C", u")"},  {u"-C", u""},    {u"C-", u""},   {u"C", u"-"},   {u"(", u"C)"},   {u"-", u"C"},
        {u"", u"-C"},   {u"", u"C-"},    {u"-", u" C"},  {u"-C ", u""},  {u"", u" C-"},   {u"C ", u"-"},
        {u"C -", u""},  {u"", u"- C"},   {u"(C ", u")"}, {u"(", u" C)"}};
    // NegCurrFormat is the index into the table; 16 and above take entry 8, a minus before the
    // number and the currency after a space.
    const auto& [before, after] = kNegative[settings.NegCurrFormat < 16 ? settings.NegCurrFormat : 8];
    auto fill = [&](std::u16string_view pattern) {
        std::u16string out;
        // Each C in the pattern becomes the whole currency string, and the result is quoted, so
        // signs, brackets and spaces are literals of the code.
        for (char16_t ch : pattern) out += ch == u'C' ? c : std::u16string(1, ch);
        return Quoted(out);
    };
    // The part after the semicolon formats negative amounts and must carry its own minus or
    // brackets. With "zł", 2 places, CurrencyFormat 3 and NegCurrFormat 8 the code is #,##0.00"
    // zł";"-"#,##0.00" zł".
    return positive + u";" + fill(before) + n + fill(after);
}

// The amount rounded to decimals places (left of the point when negative) and shown through
// code: what FIXED and DOLLAR give.
TFormulaValue Formatted(double x, int32_t decimals, const std::u16string& code, const ov::TFormatSettings& settings)
{
    // Rounding comes first because a format code cannot round left of the point: 1234 at -2 places
    // becomes 1200. It can also yield a negative zero, as for -0.004 at 2 places, which the next
    // line replaces by plain 0.
    double rounded = RoundHalfAway(x, decimals);
    if (rounded == 0) rounded = 0;  // no "-0,00"
    return TextResult(TNumberFormat(code).Format(rounded, settings));
}

int32_t Decimals(TArgs& a, size_t i, double fallback)
{
    // Clamping before the cast keeps any large argument within int32_t. A fractional count is
    // rounded, halves away from zero, so 2.5 means 3 places.
    return int32_t(std::clamp(std::round(a.Number(i, fallback)), -127.0, 127.0));
}

}  // namespace

TFormulaValue Fixed(TArgs& a)
{
    const double x = a.Number(0);
    const int32_t decimals = Decimals(a, 1, 2);
    // The third argument asks for no grouping, hence the negation; left out, the digits are
    // grouped.
    const bool grouped = !a.Boolean(2, false);
    // Negative places act only in the rounding; the code itself then shows whole numbers.
    return Formatted(x, decimals, DigitsCode(std::max(decimals, 0), grouped), a.Settings());
}

TFormulaValue Dollar(TArgs& a)
{
    const double x = a.Number(0);
    // The default number of places comes from the settings, where Fixed always takes 2.
    const int32_t decimals = Decimals(a, 1, a.Settings().CurrencyDecimals);
    return Formatted(x, decimals, CurrencyCode(std::max(decimals, 0), a.Settings()), a.Settings());
}

TFormulaValue Len(TArgs& a)
{
    // The length is in UTF-16 units, so a character stored as a surrogate pair counts as 2. Left,
    // Right, Mid and Replace count the same way.
    return NumberResult(double(a.Text(0).size()));
}

TFormulaValue Left(TArgs& a)
{
    const std::u16string text = a.Text(0);
    return TextResult(text.substr(0, Count(a, 1, 1)));
}

TFormulaValue Right(TArgs& a)
{
    const std::u16string text = a.Text(0);
    // The count must not exceed the length, or the unsigned subtraction below would wrap round and
    // substr would throw.
    const size_t n = std::min(Count(a, 1, 1), text.size());
    return TextResult(text.substr(text.size() - n));
}

TFormulaValue Mid(TArgs& a)
{
    const std::u16string text = a.Text(0);
    const double start = a.Integer(1);
    const size_t n = Count(a, 2, 0);
    // The start stays a double until both bounds are checked, so the cast and the step to a
    // zero-based index cannot wrap. A start past the end gives an empty text, not an error; "abcd"
    // from 2 for 2 gives "bc".
    if (start < 1) Fail(xls::errValue);
    if (start > double(text.size())) return TextResult({});
    return TextResult(text.substr(size_t(start) - 1, n));
}

TFormulaValue Rept(TArgs& a)
{
    const std::u16string text = a.Text(0);
    const double n = a.Integer(1);
    // The final length is checked as a double before anything is built: 3 characters repeated
    // 10922 times (32766) pass, 10923 times (32769) fail.
    if (n < 0 || double(text.size()) * n > double(kMaxText)) Fail(xls::errValue);
    std::u16string out;
    for (double i = 0; i < n; ++i) out += text;
    return TextResult(out);
}

TFormulaValue Value(TArgs& a)
{
    const TFormulaValue v = a.Value(0);
    if (v.Kind == xls::fvFloat) return v;
    if (v.Kind == xls::fvEmpty) return NumberResult(0);
    if (v.Kind != xls::fvString) Fail(xls::errValue);
    double x;
    // The text is tried as written first, as a number and then as a date or time. Only when both
    // fail are grouping characters removed, so that spaces inside a date and time are still there
    // for ParseDateTime.
    if (a.TextToNumber(v.String, x)) return NumberResult(x);
    if (ParseDateTime(v.String, a.Date1904(), x)) return NumberResult(x);
    // Grouped thousands and a currency sign as texts show them.
    std::u16string plain;
    for (char16_t c : v.String)
        if (c != a.Settings().ThousandSeparator && c != u'$' && c != u' ') plain += c;
    // With a comma as thousand separator "$1,234" is read as 1234. A text made only of removed
    // characters leaves nothing and ends as #VALUE!.
    if (!plain.empty() && a.TextToNumber(plain, x)) return NumberResult(x);
    Fail(xls::errValue);
}

TFormulaValue Text(TArgs& a)
{
    const TFormulaValue v = a.Value(0);
    const std::u16string code = a.Text(1);
    try {
        // The code is typed in the locale's notation and must be converted before TNumberFormat
        // reads it. An EGridError raised here or while formatting becomes #VALUE! in the cell.
        const TNumberFormat format(NumberFormatFromLocal(code, a.Settings()));
        double x = 0;
        bool number = v.Kind == xls::fvFloat || v.Kind == xls::fvEmpty || v.Kind == xls::fvBoolean;
        // A text that reads as a number or a date is formatted as that number; only other texts go
        // through FormatText.
        if (v.Kind == xls::fvString)
            number = a.TextToNumber(v.String, x) || ParseDateTime(v.String, a.Date1904(), x);
        else if (number)
            x = a.ToNumber(v);
        if (!number) return TextResult(format.FormatText(v.String));
        // A span of time counts from nothing; a date from the calendar's start.
        if (format.IsDateTime() && !format.IsElapsed()) x = SerialToGridDays(x, a.Date1904());
        return TextResult(format.Format(x, a.Settings()));
    } catch (const EGridError&) {
        Fail(xls::errValue);
    }
}

TFormulaValue Char(TArgs& a)
{
    const double n = a.Integer(0);
    // The range is checked before the cast to uint8_t, where 256 would turn into 0.
    if (n < 1 || n > 255) Fail(xls::errValue);
    return TextResult(CharOf(uint8_t(n), a.Settings().AnsiCodePage));
}

TFormulaValue Code(TArgs& a)
{
    const std::u16string text = a.Text(0);
    if (text.empty()) Fail(xls::errValue);
    const char16_t c = text[0];
    if (c < 128) return NumberResult(c);
    // Above 127 the code depends on the code page, so each upper byte is decoded until one gives
    // the character: "ą" is 185 in Windows-1250. A character the page lacks gives the code of "?",
    // 63.
    for (int code = 128; code < 256; ++code)
        if (CharOf(uint8_t(code), a.Settings().AnsiCodePage) == std::u16string(1, c)) return NumberResult(code);
    return NumberResult('?');
}

TFormulaValue Lower(TArgs& a)
{
    return TextResult(ov::ToLower(a.Text(0)));
}

TFormulaValue Upper(TArgs& a)
{
    return TextResult(ov::ToUpper(a.Text(0)));
}

TFormulaValue Proper(TArgs& a)
{
    std::u16string text = a.Text(0);
    bool afterLetter = false;
    for (char16_t& c : text) {
        // The flag still describes the previous character here and is updated afterwards.
        // "anna-maria 2nd" becomes "Anna-Maria 2Nd", since neither a hyphen nor a digit is a
        // letter.
        c = afterLetter ? ov::ToLowerChar(c) : ov::ToUpperChar(c);
        afterLetter = IsLetter(c);
    }
    return TextResult(text);
}

TFormulaValue Trim(TArgs& a)
{
    const std::u16string text = a.Text(0);
    std::u16string out;
    for (char16_t c : text) {
        // Skips leading spaces and every space after the first of a run, so at most one can remain
        // at the end for the check below. Only the plain space counts; a no-break space is kept.
        if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == u' ') out.pop_back();
    return TextResult(out);
}

TFormulaValue Clean(TArgs& a)
{
    std::u16string text = a.Text(0);
    std::erase_if(text, [](char16_t c) { return c < 32; });
    return TextResult(text);
}

TFormulaValue Replace(TArgs& a)
{
    std::u16string text = a.Text(0);
    const double start = a.Integer(1);
    const size_t n = Count(a, 2, 0);
    const std::u16string with = a.Text(3);
    if (start < 1) Fail(xls::errValue);
    // A start past the end is moved to the end, so the new text is appended: "abc" from 10 gives
    // position 3. Without the limit, replace would throw.
    const size_t at = std::min(size_t(std::min(start, double(kMaxText))) - 1, text.size());
    text.replace(at, std::min(n, text.size() - at), with);
    return TextResult(text);
}

TFormulaValue Substitute(TArgs& a)
{
    std::u16string text = a.Text(0);
    const std::u16string from = a.Text(1), to = a.Text(2);
    const double instance = a.Integer(3, 0);
    // Instance 0 stands for every occurrence, but only when the argument is left out; a 0 given
    // explicitly is an error.
    if (a.Has(3) && instance < 1) Fail(xls::errValue);
    // An empty search text would be found at the same position for ever, so the loop must not
    // start with it.
    if (from.empty()) return TextResult(text);
    std::u16string out;
    size_t pos = 0, found = 0;
    for (;;) {
        const size_t at = text.find(from, pos);
        if (at == std::u16string::npos) break;
        ++found;
        out.append(text, pos, at - pos);
        // Occurrences other than the chosen one are copied back unchanged: "aaa" with "a" to "b"
        // at instance 2 gives "aba". The search goes on in the source text, so inserted text is
        // never searched.
        out += instance == 0 || double(found) == instance ? to : from;
        pos = at + from.size();
    }
    out.append(text, pos);
    return TextResult(out);
}

TFormulaValue Search(TArgs& a)
{
    const std::u16string what = a.Text(0), within = a.Text(1);
    const double start = a.Integer(2, 1);
    // An empty search text may also start one place past the end, and is found wherever it starts.
    if (start < 1 || start > double(within.size()) + (what.empty() ? 1 : 0)) Fail(xls::errValue);
    if (what.empty()) return NumberResult(start);
    // WildcardMatch must cover the whole text, so the added star turns it into a test of how the
    // rest begins: "b?" in "abc" fails at 1 and matches at 2.
    const std::u16string pattern = what + u"*";
    for (size_t at = size_t(start) - 1; at < within.size(); ++at)
        if (WildcardMatch(pattern, std::u16string_view(within).substr(at))) return NumberResult(double(at + 1));
    Fail(xls::errValue);
}

TFormulaValue Exact(TArgs& a)
{
    // Compares the UTF-16 units themselves, so letter case counts, unlike in CompareTexts.
    return BooleanResult(a.Text(0) == a.Text(1));
}

TFormulaValue T(TArgs& a)
{
    const TFormulaValue v = a.Value(0);
    // A value that is not a text gives an empty text rather than an error.
    return TextResult(v.Kind == xls::fvString ? v.String : std::u16string());
}

TFormulaValue Phonetic(TArgs& a)
{
    // No phonetic guides are kept: the text itself.
    return TextResult(a.Text(0));
}

}  // namespace ov::grid::functions
