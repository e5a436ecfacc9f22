// TNumberFormat: parsing of format codes into tokens and rendering of numbers, dates and times.
#include "grid/core/number_format.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "grid/core/functions/serial_date.h"
#include "grid/core/grid_book.h"
#include "platform/core/c_numbers.h"

namespace ov::grid {

// Kinds of a format's parts (outside the anonymous namespace: the format's own token holds one).
enum class TNumberTokenKind { Literal, Digit, Point, Percent, Exponent, Slash, Text, Date, AmPm, General, DateSeparator };

namespace {

// The serial day of 9999-12-31, the last a date format shows.
constexpr double kLastSerialDay = 2958465;
// What a format shows for a value it cannot show (a date out of range, an overflow).
constexpr size_t kNoValueWidth = 8;
// Bounds both the digits read for a fixed denominator and the placeholders counted for a chosen
// one. A denominator therefore stays below 10^9, so std::stoll and the power loop in Format cannot
// overflow.
constexpr size_t kMaxDenominatorDigits = 9;

}  // namespace

// One unit of a parsed section. ParseSection creates the tokens in the order of the code, and the
// renderers walk them in that same order, so the position in the vector is the position in the
// output.
struct TNumberFormat::Token {
    TNumberTokenKind Kind = TNumberTokenKind::Literal;
    std::u16string Text;  // literal text; date code ("yyyy", "mm", "[h]"...); exponent sign
    char16_t Digit = 0;  // '0', '#', '?'
    bool Minute = false;  // an "m" code that means minutes
};

// One of the up to four parts that semicolons separate. ParseSection and ReadBracket fill it, and
// afterwards it is read through const references. The flags summarise the tokens, so that Format
// need not search them to choose a section.
struct TNumberFormat::Section {
    std::vector<Token> Tokens;
    // Palette index from 1 to kPaletteSize; 0 means that the section names no colour.
    int32_t Color = 0;
    bool HasCondition = false;
    // The second character stays 0 for a one-character operator, so "[>5]" is {'>', 0} and "[>=5]"
    // is {'>', '='}. Valid when HasCondition is set.
    char16_t CondOp[2] = {0, 0};
    double CondValue = 0;
    // Set by a comma between two placeholders before the point, as in "#,##0". The comma leaves no
    // token, so this flag is the sole trace of it.
    bool Grouping = false;
    bool IsDate = false;
    bool HasText = false;
    // The number of percent signs, since the value is multiplied by 100 once per sign.
    int32_t Percent = 0;
    int32_t Scale = 0;  // thousands dividers after the last digit
    int64_t Denominator = 0;  // a fraction's fixed denominator ("# ?/8"); 0 when it is chosen
};

namespace {

const char16_t* const kMonths[12] = {u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
                                     u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień"};
// Used when the section also shows a day number: "d mmmm" gives "5 maja", while "mmmm yyyy" takes
// the form "maj" from kMonths.
const char16_t* const kMonthsGenitive[12] = {u"stycznia", u"lutego",       u"marca",     u"kwietnia",
                                             u"maja",     u"czerwca",      u"lipca",     u"sierpnia",
                                             u"września", u"października", u"listopada", u"grudnia"};
const char16_t* const kMonthsShort[12] = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                          u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};
// Starts with Sunday, matching the weekday index that RenderDate computes, where 0 is a Sunday.
// The two must change together, and kDaysShort with them.
const char16_t* const kDays[7] = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                  u"czwartek",  u"piątek",       u"sobota"};
const char16_t* const kDaysShort[7] = {u"niedz.", u"pon.", u"wt.", u"śr.", u"czw.", u"pt.", u"sob."};

struct TNamedColor {
    const char16_t* Name;
    int32_t Index;
};
// Palette positions of the colour names a format may use.
constexpr TNamedColor kColors[] = {{u"black", 1}, {u"white", 2},  {u"red", 3},     {u"green", 4},
                                   {u"blue", 5},  {u"yellow", 6}, {u"magenta", 7}, {u"cyan", 8}};

// Folds A-Z and leaves other characters as they are, so the parsing of codes does not depend on
// the process locale.
char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

std::u16string LowerAscii(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out) c = Lower(c);
    return out;
}

TNumberFormat::Token Tok(TNumberTokenKind kind, std::u16string text = {}, char16_t digit = 0, bool minute = false)
{
    TNumberFormat::Token t;
    t.Kind = kind;
    t.Text = std::move(text);
    t.Digit = digit;
    t.Minute = minute;
    return t;
}

// Throws, so callers may go on to use an index or a position right after the check without a
// return. Thrown from the constructor, it means that no half-parsed format object comes into
// being.
[[noreturn]] void Invalid()
{
    throw EGridError(kInvalidNumberFormat);
}

// Widens char by char, which is right for ASCII text. The callers pass digits, points and minus
// signs made in this file.
std::u16string Ascii(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Reads the bracketed part at code[i] == '[' into the section; i ends after ']'.
void ReadBracket(std::u16string_view code, size_t& i, TNumberFormat::Section& s,
                 std::vector<TNumberFormat::Token>& toks)
{
    // The position is moved past ']' before the content is examined, so the successful returns
    // below leave i on the next unread character.
    size_t end = code.find(u']', i);
    if (end == std::u16string_view::npos) Invalid();
    const std::u16string_view raw = code.substr(i + 1, end - i - 1);
    // Keywords are compared in lower case, while raw keeps the case that a currency text needs
    // when it is shown.
    std::u16string inner = LowerAscii(raw);
    i = end + 1;
    if (inner.empty()) Invalid();
    if (inner[0] == u'<' || inner[0] == u'>' || inner[0] == u'=') {
        // p is where the number starts: 1 after a one-character operator, 2 after a longer one.
        // "[>=100]" gives the operator {'>', '='} and the number text "100".
        size_t p = 1;
        s.CondOp[0] = inner[0];
        if (p < inner.size() && (inner[p] == u'=' || inner[p] == u'>')) s.CondOp[1] = inner[p++];
        std::string num(inner.begin() + p, inner.end());
        // The conversion must consume the whole text. Without the test of stop, "[<5x]" would pass
        // as a comparison with 5.
        char* stop = nullptr;
        s.CondValue = CTextToDouble(num.c_str(), &stop);
        if (num.empty() || *stop != 0) Invalid();
        s.HasCondition = true;
        return;
    }
    // The brackets stay in the token's text, since IsElapsed and RenderDate tell elapsed time from
    // the time of day by them. Minutes are marked at once, because the later pass over "m" codes
    // looks for a first letter 'm' and here finds '['.
    if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s" || inner == u"ss") {
        toks.push_back(Tok(TNumberTokenKind::Date, u"[" + inner + u"]", 0, inner[0] == u'm'));
        s.IsDate = true;
        return;
    }
    for (const auto& c : kColors) {
        if (inner == c.Name) {
            s.Color = c.Index;
            return;
        }
    }
    if (inner.rfind(u"color", 0) == 0) {
        int32_t n = 0;
        for (size_t k = 5; k < inner.size(); ++k) {
            // The limit on n is tested before the next digit is added, so a long row of digits is
            // refused before it can overflow. "[Color12]" gives 12, and "[Color]" leaves n at 0,
            // which the range check below refuses.
            if (inner[k] < u'0' || inner[k] > u'9' || n > 100) Invalid();
            n = n * 10 + (inner[k] - u'0');
        }
        if (n < 1 || n > kPaletteSize) Invalid();
        s.Color = n;
        return;
    }
    // In "$zł-415" the dash is at 3, so two characters are taken from position 1. Without a dash,
    // npos - 1 is still a huge count, which substr cuts at the end of the text. "$-415" gives an
    // empty text and adds no token.
    if (inner[0] == u'$') {
        // A currency and locale tag "[$zł-415]": the currency text shows, the locale number
        // does not (the texts here are Polish anyway).
        const std::u16string_view text = raw.substr(1, raw.find(u'-', 1) - 1);
        if (!text.empty()) {
            if (!toks.empty() && toks.back().Kind == TNumberTokenKind::Literal)
                toks.back().Text += text;
            else
                toks.push_back(Tok(TNumberTokenKind::Literal, std::u16string(text)));
        }
        return;
    }
    Invalid();
}

// Turns one section's code into tokens in a single pass, followed by a second one for the "m"
// codes. The order of the tests matters: several characters mean different things depending on the
// tokens already read and on whether a date code has been seen.
TNumberFormat::Section ParseSection(std::u16string_view code)
{
    TNumberFormat::Section s;
    auto& toks = s.Tokens;
    // Joins neighbouring literals into one token. Format counts the tokens of the last section to
    // recognise a text section, so "(a)" before "@" must count as one token and not three.
    auto literal = [&](std::u16string_view text) {
        if (!toks.empty() && toks.back().Kind == TNumberTokenKind::Literal)
            toks.back().Text += text;
        else
            toks.push_back(Tok(TNumberTokenKind::Literal, std::u16string(text)));
    };
    // Set at the decimal point. A later point in a number section is then literal text, and a
    // comma after that no longer asks for grouping.
    bool afterPoint = false;
    for (size_t i = 0; i < code.size();) {
        char16_t c = code[i];
        char16_t lc = Lower(c);
        if (c == u'"') {
            size_t end = code.find(u'"', i + 1);
            if (end == std::u16string_view::npos) Invalid();
            literal(code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == u'\\') {
            if (i + 1 >= code.size()) Invalid();
            literal(code.substr(i + 1, 1));
            i += 2;
        } else if (c == u'_') {
            // The character after '_' is replaced by one plain space, so "0_)" leaves room at the
            // right for the bracket that a negative section may show.
            if (i + 1 >= code.size()) Invalid();
            literal(u" ");
            i += 2;
        } else if (c == u'*') {
            // A fill character is dropped together with its star, since the result is a string
            // without a known width to fill.
            if (i + 1 >= code.size()) Invalid();
            i += 2;
        } else if (c == u'[') {
            ReadBracket(code, i, s, toks);
        } else if (c == u'0' || c == u'#' || c == u'?') {
            toks.push_back(Tok(TNumberTokenKind::Digit, {}, c));
            ++i;
        } else if (c == u'.') {
            // A point is decimal when a placeholder comes before it or right after it, so "0." and
            // ".00" both have one. In a date section it counts when a '0' follows, as in "ss.000";
            // the points of "dd.mm.yyyy" become literals.
            bool digitsNear =
                (i + 1 < code.size() && (code[i + 1] == u'0' || code[i + 1] == u'#' || code[i + 1] == u'?'));
            bool hasDigit = false;
            for (const auto& t : toks) hasDigit = hasDigit || t.Kind == TNumberTokenKind::Digit;
            if (!afterPoint && (hasDigit || digitsNear) && !s.IsDate) {
                toks.push_back(Tok(TNumberTokenKind::Point));
                afterPoint = true;
            } else if (s.IsDate && i + 1 < code.size() && code[i + 1] == u'0') {
                toks.push_back(Tok(TNumberTokenKind::Point));  // fractions of a second
            } else {
                literal(u".");
            }
            ++i;
        } else if (c == u',') {
            // A comma adds no token, so in "0,," the last token is still the digit at the second
            // comma and Scale becomes 2: 1234567 is then shown as 1. In "#,##0" the comma has a
            // placeholder on both sides and sets Grouping instead.
            bool before = !toks.empty() && toks.back().Kind == TNumberTokenKind::Digit;
            bool after = i + 1 < code.size() && (code[i + 1] == u'0' || code[i + 1] == u'#' || code[i + 1] == u'?');
            if (before && after && !afterPoint)
                s.Grouping = true;
            else if (before || (!toks.empty() && s.Scale > 0 && toks.back().Kind == TNumberTokenKind::Digit))
                ++s.Scale;
            else
                literal(u",");
            ++i;
        } else if (c == u'%') {
            toks.push_back(Tok(TNumberTokenKind::Percent));
            ++s.Percent;
            ++i;
        } else if ((c == u'E' || c == u'e') && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-') &&
                   std::any_of(toks.begin(), toks.end(), [](const TNumberFormat::Token& t) { return t.Kind == TNumberTokenKind::Digit; })) {
            // An exponent follows digits; a lone "e" is the year.
            toks.push_back(Tok(TNumberTokenKind::Exponent, std::u16string(1, code[i + 1])));
            i += 2;
        } else if (c == u'/' && !s.IsDate && !toks.empty() && toks.back().Kind == TNumberTokenKind::Digit) {
            // A slash is a fraction bar when it directly follows a placeholder outside a date.
            // Otherwise it falls through to the date separator or to the literals further down.
            toks.push_back(Tok(TNumberTokenKind::Slash));
            ++i;
            // Digits 1-9 right after the slash fix the denominator; it stands in one placeholder.
            size_t j = i;
            while (j < code.size() && code[j] >= u'0' && code[j] <= u'9' && j - i < kMaxDenominatorDigits) ++j;
            // "# ?/16" stores 16 and adds a single '0' placeholder, so that Format finds a slot in
            // which to write the denominator. A leading zero is left to the main loop, where
            // "0/00" gives two ordinary placeholders.
            if (j > i && code[i] != u'0') {
                s.Denominator = std::stoll(std::string(code.begin() + i, code.begin() + j));
                toks.push_back(Tok(TNumberTokenKind::Digit, {}, u'0'));
                i = j;
            }
        } else if (c == u'@') {
            toks.push_back(Tok(TNumberTokenKind::Text));
            s.HasText = true;
            ++i;
        } else if (lc == u'e') {
            // "e": the year in full, as "yyyy".
            while (i < code.size() && Lower(code[i]) == u'e') ++i;
            toks.push_back(Tok(TNumberTokenKind::Date, u"yyyy"));
            s.IsDate = true;
        } else if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u's') {
            // A run of one letter becomes one token, stored in lower case, so "YYYY" and "yyyy"
            // render alike. The length of the run later selects the form, such as a number, a
            // short name or a full name.
            size_t j = i;
            while (j < code.size() && Lower(code[j]) == lc) ++j;
            toks.push_back(Tok(TNumberTokenKind::Date, std::u16string(j - i, lc)));
            s.IsDate = true;
            i = j;
        } else if (lc == u'a' &&
                   (LowerAscii(code.substr(i, 5)) == u"am/pm" || LowerAscii(code.substr(i, 3)) == u"a/p")) {
            // The length is what RenderDate looks at later: five characters give AM or PM, three
            // give A or P. Near the end of the code substr returns a shorter text, which then does
            // not match.
            size_t n = LowerAscii(code.substr(i, 5)) == u"am/pm" ? 5 : 3;
            toks.push_back(Tok(TNumberTokenKind::AmPm, std::u16string(code.substr(i, n))));
            s.IsDate = true;
            i += n;
        } else if (lc == u'g' && LowerAscii(code.substr(i, 7)) == u"general") {
            toks.push_back(Tok(TNumberTokenKind::General));
            i += 7;
        } else if (c == u'/' && s.IsDate) {
            // Between date codes a bare slash stands for the locale's date separator.
            toks.push_back(Tok(TNumberTokenKind::DateSeparator));
            ++i;
        } else if (c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u' ' || c == u':' || c == u'/' ||
                   c == u'$' || c == u'^' || c == u'\'' || c == u'{' || c == u'}' || c == u'<' || c == u'>' ||
                   c == u'=' || c == u'!' || c == u'&' || c == u'~' || c >= 0x80) {
            // Punctuation and everything outside ASCII may stand unquoted. Other ASCII letters,
            // and digits 1-9 that are not part of a denominator, need quotes or a backslash, or
            // the code is refused.
            literal(code.substr(i, 1));
            ++i;
        } else {
            Invalid();
        }
    }
    // "m" next to hours or seconds means minutes.
    for (size_t k = 0; k < toks.size(); ++k) {
        // "mmm" and longer are month names whatever stands next to them, so one or two letters are
        // the ambiguous case.
        if (toks[k].Kind != TNumberTokenKind::Date || toks[k].Text[0] != u'm' || toks[k].Text.size() > 2) continue;
        // The nearest date code before this one decides, and the search stops there. In
        // "dd.mm.yyyy hh:mm" the first "mm" follows "dd" and stays a month, while the second
        // follows "hh" and becomes minutes.
        for (size_t b = k; b-- > 0;) {
            if (toks[b].Kind != TNumberTokenKind::Date) continue;
            // Hours of the day or elapsed ones ("[hh]").
            toks[k].Minute = toks[b].Text.find(u'h') != std::u16string::npos;
            break;
        }
        // Looks forward when the code before gave no hours, which makes the "mm" of "mm:ss"
        // minutes.
        for (size_t a = k + 1; a < toks.size() && !toks[k].Minute; ++a) {
            if (toks[a].Kind != TNumberTokenKind::Date) continue;
            toks[k].Minute = toks[a].Text.find(u's') != std::u16string::npos;
            break;
        }
    }
    return s;
}

// v >= 0 with decimals places, rounded half away from zero on its 15 significant digits (so
// that 1.005 shows as 1.01, as a spreadsheet user expects, and 2.5 as 3).
std::u16string FixedDigits(double v, int32_t decimals)
{
    decimals = std::clamp(decimals, 0, 30);
    // Rounding works on decimal text because the binary value of 1.005 lies slightly below it.
    // With 2 decimals, the digits "100500..." and exponent 0 keep three digits "100"; the next
    // digit is 5, so the result is "101", which is 1.01.
    const std::string text = CScientificText(v, 14);
    size_t e = text.find('e');
    int32_t exp10 = std::atoi(text.c_str() + e + 1);
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);  // 15 digits, d.ddd * 10^exp10
    // Digits before the point: exp10 + 1; keep exp10 + 1 + decimals of them.
    int32_t keep = exp10 + 1 + decimals;
    // The value is too small to reach even the digit that decides the rounding: 0.001 with one
    // decimal has keep = 0 - 3 + 1 + 1 = -1 and gives "0.0".
    if (keep < 0) return decimals ? u"0." + std::u16string(size_t(decimals), u'0') : u"0";
    std::string kept = digits.substr(0, std::min<size_t>(size_t(keep), digits.size()));
    // keep may be 0 here, and then the first digit alone decides. 0.05 with one decimal keeps
    // nothing, sees the 5, carries a '1' into the empty text and ends as "0.1".
    bool up = size_t(keep) < digits.size() && digits[size_t(keep)] >= '5';
    while (kept.size() < size_t(keep)) kept += '0';
    // The carry runs left through the nines. 9.996 with two decimals keeps "999", which turns into
    // "000" and gets a new leading '1': "1000", read as 10.00.
    if (up) {
        int32_t i = int32_t(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i) kept[size_t(i)] = '0';
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1'), ++exp10;
    }
    // kept holds the value times 10^decimals as an integer.
    while (kept.size() < size_t(decimals) + 1) kept.insert(kept.begin(), '0');
    std::string intPart = kept.substr(0, kept.size() - size_t(decimals));
    // Leading zeros are removed down to a single "0". Format relies on that exact text to notice
    // an empty whole part.
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    // The point here is a neutral mark whatever the locale: Format splits the text at it and
    // writes the separator from the settings itself.
    std::string out = decimals ? intPart + "." + kept.substr(kept.size() - size_t(decimals)) : intPart;
    return Ascii(out);
}

// Counts the digits left to the right of the current one and puts a separator where that count is
// a multiple of three: 1234567 gets one after the 1 and one after the 4.
std::u16string Group(const std::u16string& digits, char16_t sep)
{
    std::u16string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += sep;
    }
    return out;
}

// Best fraction with a denominator of at most maxDen (a continued-fraction walk).
void Fraction(double x, int64_t maxDen, int64_t& num, int64_t& den)
{
    // p1/q1 is the latest convergent and p0/q0 the one before it. For 3.14159 and a limit of 99
    // the walk gives 3/1 and 22/7, then stops, because the next term 15 exceeds (99 - 1) / 7 = 14.
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    for (int iter = 0; iter < 64; ++iter) {
        double a = std::floor(r);
        // Ends the walk before the cast to int64_t, which would be undefined for a value outside
        // its range.
        if (a > 1e15) break;
        int64_t ai = int64_t(a);
        // The next convergent's denominator passes the limit, or its numerator the integers.
        if (q1 > 0 && ai > (maxDen - q0) / q1) break;
        // Both limits are tested by division, so the test itself cannot overflow as the product ai
        // * p1 could.
        if (p1 > 0 && ai > (std::numeric_limits<int64_t>::max() - p0) / p1) break;
        int64_t q2 = q0 + ai * q1;
        int64_t p2 = p0 + ai * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        // The remainder is zero or rounding noise, so the fraction is exact to the precision of a
        // double. Going on would divide by almost nothing.
        if (r - a < 1e-12) break;
        r = 1.0 / (r - a);
    }
    // No step was completed, because the first whole part was already too large. 0/1 keeps the
    // denominator usable for the caller.
    if (q1 == 0) {
        num = 0;
        den = 1;
        return;
    }
    num = p1;
    den = q1;
    // The best semiconvergent below the limit may be closer than the last convergent.
    int64_t k = (maxDen - q0) / q1;
    // The multiplier is limited by the numerator as well, so that pn below stays inside 64 bits.
    if (p1 > 0) k = std::min(k, (std::numeric_limits<int64_t>::max() - p0) / p1);
    if (k > 0) {
        int64_t pn = p0 + k * p1, qn = q0 + k * q1;
        // In the example of 3.14159, k is 14 and gives (3 + 14 * 22) / (1 + 14 * 7) = 311/99,
        // which is nearer than 22/7. On a tie the convergent with the smaller denominator stays.
        if (std::fabs(double(pn) / double(qn) - x) < std::fabs(double(num) / double(den) - x)) num = pn, den = qn;
    }
}

// The width is a minimum and longer numbers are not cut: 125 with width 2 stays "125", which
// elapsed hours depend on.
std::u16string Pad(int64_t v, size_t width)
{
    std::u16string s = Ascii(std::to_string(v));
    while (s.size() < width) s.insert(s.begin(), u'0');
    return s;
}

}  // namespace

// The year is counted from March, which puts the leap day at its end and lets one formula give the
// month lengths. Serial 61 gives z = 693960, era 4, doe 109572, yoe 300 and doy 0, which is
// 1900-03-01.
void SerialToDate(int64_t serial, int32_t& year, int32_t& month, int32_t& day)
{
    // Days from 1970-01-01, then the civil-from-days algorithm.
    int64_t z = serial - 25569 + 719468;
    // Rounds down for negative z too, so that doe stays between 0 and 146096 and the divisions
    // below work on non-negative numbers.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = int32_t(doy - (153 * mp + 2) / 5 + 1);
    month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = int32_t(y + (month <= 2));
}

// The inverse of SerialToDate, using the same March-based year. The month must be 1 to 12. The day
// is simply added and not checked, so the 31st of April gives the same serial as the 1st of May.
int64_t DateToSerial(int32_t year, int32_t month, int32_t day)
{
    int64_t y = year - (month <= 2);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;
}

// Cuts the code at semicolons that are not quoted, escaped or inside brackets, then parses the
// pieces in order. An empty code still yields one empty section, so Format can take sections_[0]
// without a test. A bad code throws.
TNumberFormat::TNumberFormat(std::u16string_view code) : code_(code)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == u'"')
            quoted = !quoted;
        else if (!quoted && code[i] == u'\\')
            ++i;
        else if (!quoted && code[i] == u'[') {
            // Skips the whole bracket, so a quote or a semicolon in a currency tag neither opens a
            // text nor starts a new section.
            size_t end = code.find(u']', i);
            if (end == std::u16string_view::npos) Invalid();
            i = end;
        } else if (!quoted && code[i] == u';') {
            parts.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quoted) Invalid();
    parts.push_back(code.substr(start));
    if (parts.size() > 4) Invalid();
    for (auto p : parts) sections_.push_back(ParseSection(p));
}

// Defined here because Section is complete only in this file, and destroying or copying a vector
// of sections needs the complete type.
TNumberFormat::~TNumberFormat() = default;
TNumberFormat::TNumberFormat(const TNumberFormat&) = default;
TNumberFormat& TNumberFormat::operator=(const TNumberFormat&) = default;

// The first section alone decides, so a date code that stands in a later section does not make the
// format a date format.
bool TNumberFormat::IsDateTime() const
{
    return !sections_.empty() && sections_[0].IsDate;
}

bool TNumberFormat::IsElapsed() const
{
    if (sections_.empty()) return false;
    for (const auto& t : sections_[0].Tokens)
        if (t.Kind == TNumberTokenKind::Date && !t.Text.empty() && t.Text[0] == u'[') return true;
    return false;
}

// True when the date codes of the first section are hours, minutes or seconds of the day: "hh:mm"
// qualifies, while "dd hh:mm" and "[h]:mm" do not.
bool TNumberFormat::IsTimeOfDay() const
{
    if (!IsDateTime()) return false;
    for (const auto& t : sections_[0].Tokens) {
        if (t.Kind != TNumberTokenKind::Date) continue;
        if (t.Text[0] == u'[' || !(t.Text[0] == u'h' || t.Text[0] == u's' || t.Minute)) return false;
    }
    return true;
}

// A fourth section takes the text whether or not it has "@"; otherwise the first section with "@"
// does. When neither exists the text comes back unchanged and the colour stays 0. Tokens other
// than text, General and literals are left out.
std::u16string TNumberFormat::FormatText(std::u16string_view text, int32_t* colorIndex) const
{
    if (colorIndex) *colorIndex = 0;
    const Section* s = nullptr;
    if (sections_.size() == 4) s = &sections_[3];
    for (const auto& sec : sections_)
        if (!s && sec.HasText) s = &sec;
    if (!s) return std::u16string(text);
    if (colorIndex) *colorIndex = s->Color;
    std::u16string out;
    for (const auto& t : s->Tokens) {
        // "General" in the text section shows the text as it is, as "@" does.
        if (t.Kind == TNumberTokenKind::Text || t.Kind == TNumberTokenKind::General)
            out += text;
        else if (t.Kind == TNumberTokenKind::Literal)
            out += t.Text;
    }
    return out;
}

namespace {

// The two-character operators come first, since "<" alone would also match "<=" and "<>". What
// remains is taken as equality.
bool Meets(const TNumberFormat::Section& s, double v)
{
    double c = s.CondValue;
    char16_t a = s.CondOp[0], b = s.CondOp[1];
    if (a == u'<' && b == u'=') return v <= c;
    if (a == u'>' && b == u'=') return v >= c;
    if (a == u'<' && b == u'>') return v != c;
    if (a == u'<') return v < c;
    if (a == u'>') return v > c;
    return v == c;
}

// Renders a date section from a serial value that Format has already checked to be in range. The
// value is rounded once, then split into day and time, and after that the tokens are written in
// order.
std::u16string RenderDate(const TNumberFormat::Section& s, double value, const ov::TFormatSettings& settings,
                          bool leapDay1900)
{
    // Seconds are rounded to the places the code shows, at most kSecondPlaces of them (more
    // show as zeros): the count of ticks of the latest date stays far inside 64 bits.
    constexpr int32_t kSecondPlaces = 6;
    int32_t shownDecimals = 0;
    for (size_t k = 0; k < s.Tokens.size(); ++k)
        if (s.Tokens[k].Kind == TNumberTokenKind::Point) {
            for (size_t j = k + 1; j < s.Tokens.size() && s.Tokens[j].Kind == TNumberTokenKind::Digit; ++j) ++shownDecimals;
        }
    const int32_t secDecimals = std::min(shownDecimals, kSecondPlaces);
    double scale = std::pow(10.0, secDecimals);
    // Rounding before the split lets a carry reach the larger units. 0.999999 is 86399.9136
    // seconds; without decimals it becomes 86400, which is 00:00:00 of the next day. Rounding the
    // seconds alone would show 60.
    double ticks = std::floor(value * 86400.0 * scale + 0.5);  // units of 10^-secDecimals s
    double whole = std::floor(ticks / scale);
    int64_t fracTicks = int64_t(ticks - whole * scale);
    int64_t totalSeconds = int64_t(whole);
    int64_t serial = totalSeconds >= 0 ? totalSeconds / 86400 : -((-totalSeconds + 86399) / 86400);
    int64_t secOfDay = totalSeconds - serial * 86400;
    int32_t y = 0, mo = 0, d = 0;
    SerialToDate(serial, y, mo, d);
    if (leapDay1900 && y == 1900 && mo == 3 && d == 1) {
        // The day files of the 1900 system keep before the 1st of March, a Wednesday to them.
        mo = 2;
        d = 29;
        --serial;
    }
    int64_t h = secOfDay / 3600, mi = secOfDay / 60 % 60, se = secOfDay % 60;
    bool ampm = false, hasDay = false;
    // A first look over the tokens, because a later one can change an earlier one: AM/PM at the
    // end turns the hours before it to the 12-hour clock, and a day number selects the genitive
    // month names.
    for (const auto& t : s.Tokens) {
        ampm = ampm || t.Kind == TNumberTokenKind::AmPm;
        hasDay = hasDay || (t.Kind == TNumberTokenKind::Date && t.Text[0] == u'd' && t.Text.size() <= 2);
    }
    int64_t weekday = ((serial % 7) + 7 + 6) % 7;  // serial 1 (1899-12-31) was a Sunday
    std::u16string out;
    for (size_t k = 0; k < s.Tokens.size(); ++k) {
        const auto& t = s.Tokens[k];
        if (t.Kind == TNumberTokenKind::Literal) {
            out += t.Text;
        } else if (t.Kind == TNumberTokenKind::DateSeparator) {
            out += settings.DateSeparator;
        } else if (t.Kind == TNumberTokenKind::AmPm) {
            bool pm = h >= 12;
            if (t.Text.size() == 5)
                out += pm ? u"PM" : u"AM";
            else
                out += pm ? u"P" : u"A";
        } else if (t.Kind == TNumberTokenKind::Point) {
            out += u',';
            // The padding keeps the leading zeros of the fraction: 7.045 seconds with three places
            // leaves 45 ticks, which must show as "045".
            out += Pad(fracTicks, size_t(secDecimals));
            out.append(size_t(shownDecimals - secDecimals), u'0');
            k += size_t(shownDecimals);
        } else if (t.Kind == TNumberTokenKind::Date) {
            const std::u16string& c = t.Text;
            size_t n = c.size();
            // The brackets are part of the length, so n - 2 is the number of letters and hence the
            // minimum width. Elapsed units are taken from the total and do not wrap: 1.5 days in
            // "[h]:mm" gives 36:00.
            if (c == u"[h]" || c == u"[hh]")
                out += Pad(totalSeconds / 3600, n - 2);
            else if (c == u"[m]" || c == u"[mm]")
                out += Pad(totalSeconds / 60, n - 2);
            else if (c == u"[s]" || c == u"[ss]")
                out += Pad(totalSeconds, n - 2);
            else if (c[0] == u'y')
                out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            else if (c[0] == u'd') {
                // One or two letters give the day number with that minimum width, three the short
                // weekday name, and more the full one.
                if (n <= 2)
                    out += Pad(d, n);
                else
                    out += n == 3 ? kDaysShort[weekday] : kDays[weekday];
            } else if (c[0] == u'h') {
                // On the 12-hour clock, hour 0 and hour 12 both show as 12, and hour 13 shows as
                // 1.
                int64_t hh = ampm ? (h % 12 == 0 ? 12 : h % 12) : h;
                out += Pad(hh, std::min<size_t>(n, 2));
            } else if (c[0] == u's')
                out += Pad(se, std::min<size_t>(n, 2));
            else if (t.Minute)
                out += Pad(mi, std::min<size_t>(n, 2));
            else if (n <= 2)
                out += Pad(mo, n);
            else if (n == 3)
                out += kMonthsShort[mo - 1];
            else if (n == 5)
                out += std::u16string(1, kMonths[mo - 1][0]);
            else
                out += hasDay ? kMonthsGenitive[mo - 1] : kMonths[mo - 1];
        }
    }
    return out;
}

}  // namespace

// Chooses a section, then takes one of four routes: date, General or plain text, fraction, or
// decimal with an optional exponent. From the third route on, the sign is kept apart from the
// absolute value and put in front at the end. colorIndex may be null.
std::u16string TNumberFormat::Format(double value, const ov::TFormatSettings& settings, int32_t* colorIndex,
                                     bool leapDay1900) const
{
    if (colorIndex) *colorIndex = 0;
    // A NaN fails ordinary comparisons and an infinity has no digits to place, so both bypass the
    // sections and keep colour 0.
    if (std::isnan(value) || std::isinf(value)) return ov::FloatToText(value, settings);
    // Choose the section: conditions first, else positive; negative; zero.
    const Section* s = &sections_[0];
    // Set when the chosen section expresses the sign by itself, so no minus is added: -5 in
    // "0;(0)" shows as "(5)".
    bool absolute = false;
    // The number of sections meant for numbers. In "0;@" the last one is for text, so the count is
    // 1, and -5 uses the first section with a minus instead of landing in the text section.
    size_t numeric = sections_.size() == 4 ||
            (sections_.size() > 1 && sections_.back().HasText && sections_.back().Tokens.size() <= 2)
        ? sections_.size() - 1
        : sections_.size();
    if (numeric == 0) numeric = 1;
    // Conditions are tried in order, the first that holds wins, and a second section without a
    // condition takes what the first refused. If nothing fits, s stays on the first section.
    if (sections_[0].HasCondition) {
        if (Meets(sections_[0], value))
            s = &sections_[0];
        else if (numeric > 1 && (sections_[1].HasCondition ? Meets(sections_[1], value) : true))
            s = &sections_[1], absolute = !sections_[1].HasCondition && value < 0;
        else if (numeric > 2)
            s = &sections_[2], absolute = value < 0;
        else
            absolute = false;
    } else if (value < 0 && numeric >= 2) {
        s = &sections_[1];
        absolute = true;
    } else if (value == 0 && numeric >= 3) {
        s = &sections_[2];
    }
    if (colorIndex) *colorIndex = s->Color;
    if (s->IsDate) {
        // Dates run from 1899-12-30 to 9999-12-31; a value outside them is no date.
        if (value < 0 || value >= kLastSerialDay + 1) return std::u16string(kNoValueWidth, u'#');
        return RenderDate(*s, value, settings, leapDay1900);
    }
    // Percent signs and trailing commas rescale the value before digits are made, so the rounding
    // applies to the number shown: 0.256 in "0%" becomes 25.6 and then 26%.
    bool negative = value < 0 && !absolute;
    double v = std::fabs(value);
    for (int32_t p = 0; p < s->Percent; ++p) v *= 100;
    for (int32_t p = 0; p < s->Scale; ++p) v /= 1000;
    // A percentage of a huge value may pass the largest number.
    if (!std::isfinite(v)) return std::u16string(kNoValueWidth, u'#');

    // Placeholders before and after the point; an exponent or a fraction changes the rest.
    std::vector<const Token*> intDigits, fracDigits;
    bool point = false, exponent = false, slash = false, general = false;
    // Digits after an exponent or a slash are not collected here, as they set the exponent width
    // or the denominator. The pointers refer to tokens of a const section, so they stay valid and
    // are compared by address below.
    for (const auto& t : s->Tokens) {
        if (t.Kind == TNumberTokenKind::Point)
            point = true;
        else if (t.Kind == TNumberTokenKind::Exponent)
            exponent = true;
        else if (t.Kind == TNumberTokenKind::Slash)
            slash = true;
        else if (t.Kind == TNumberTokenKind::General)
            general = true;
        else if (t.Kind == TNumberTokenKind::Digit && !exponent && !slash)
            (point ? fracDigits : intDigits).push_back(&t);
    }
    std::u16string out;
    // Without placeholders there is nothing to lay digits into, so the literals are copied and
    // General prints the number. A section of text alone therefore shows no value.
    if (general || (intDigits.empty() && fracDigits.empty())) {
        bool any = general;
        for (const auto& t : s->Tokens) {
            if (t.Kind == TNumberTokenKind::Literal)
                out += t.Text;
            else if (t.Kind == TNumberTokenKind::Percent)
                out += u'%';
            else if (t.Kind == TNumberTokenKind::General)
                out += ov::FloatToText(v, settings);
        }
        if (!any && s->Tokens.empty()) out = ov::FloatToText(v, settings);
        // The minus is added when a number was written; a section of plain text stays without a
        // sign.
        if (negative && (any || s->Tokens.empty())) out.insert(out.begin(), u'-');
        return out;
    }

    if (slash) {
        // "# ?/?": a whole part when the code has digits before the fraction's numerator.
        std::vector<const Token*> all, denDigits;
        bool afterSlash = false;
        for (const auto& t : s->Tokens) {
            if (t.Kind == TNumberTokenKind::Slash)
                afterSlash = true;
            else if (t.Kind == TNumberTokenKind::Digit)
                (afterSlash ? denDigits : all).push_back(&t);
        }
        size_t numDigits = 0;
        bool hasWhole = false;
        {
            // numerator placeholders: the digits right before the slash; a whole part before them
            // is separated by a literal.
            size_t k = 0;
            for (size_t i = 0; i < s->Tokens.size(); ++i) {
                if (s->Tokens[i].Kind == TNumberTokenKind::Slash) {
                    k = i;
                    break;
                }
            }
            size_t j = k;
            while (j > 0 && s->Tokens[j - 1].Kind == TNumberTokenKind::Digit) --j, ++numDigits;
            for (size_t i = 0; i < j; ++i) hasWhole = hasWhole || s->Tokens[i].Kind == TNumberTokenKind::Digit;
        }
        // Denominators of up to kMaxDenominatorDigits digits: more would pass the integers.
        int64_t maxDen = 1;
        for (size_t i = 0; i < std::min(denDigits.size(), kMaxDenominatorDigits); ++i) maxDen *= 10;
        --maxDen;
        // Without a whole part the complete value goes into the fraction, so 2.5 in "?/?" is 5/2.
        double whole = hasWhole ? std::floor(v) : 0;
        // A fraction alone of a value this large is no longer exact in its numerator.
        if (!hasWhole && v >= 1e15) return std::u16string(kNoValueWidth, u'#');
        int64_t num = 0, den = 1;
        if (s->Denominator > 0) {
            den = s->Denominator;
            // A fixed denominator is kept as written and the fraction is not reduced: 2.3 in "#
            // ?/8" has 0.3 * 8 = 2.4, rounded to 2, and shows "2 2/8".
            const double scaled = std::round((v - whole) * double(den));
            // A fraction alone of a value this large no longer has an exact numerator.
            if (scaled >= 1e15) return std::u16string(kNoValueWidth, u'#');
            num = int64_t(scaled);
        } else {
            // With no placeholder after the slash maxDen is 0, so it is raised to 1 to keep a
            // valid limit.
            Fraction(v - whole, std::max<int64_t>(maxDen, 1), num, den);
        }
        if (num == den) whole += 1, num = 0;
        std::u16string wholeText = FixedDigits(whole, 0);
        bool slashDone = false, wholeDone = false, numDone = false;
        size_t digitIndex = 0;
        // Placeholders are told apart by their index: those below wholeCount are the whole part,
        // the rest before the slash the numerator, and the first after it, at all.size(), takes
        // the complete denominator.
        size_t wholeCount = all.size() - numDigits;
        for (const auto& t : s->Tokens) {
            if (t.Kind == TNumberTokenKind::Literal) {
                // When a mixed number has no fraction left, the literal between the two parts goes
                // with it, so 3 in "# ?/?" shows as "3" without a trailing space.
                if (!(hasWhole && num == 0 && wholeDone && !numDone)) out += t.Text;
            } else if (t.Kind == TNumberTokenKind::Slash) {
                out += num == 0 && hasWhole ? u"" : u"/";
                slashDone = true;
            } else if (t.Kind == TNumberTokenKind::Digit) {
                if (!slashDone && digitIndex < wholeCount) {
                    // The whole part is written once, at its first placeholder. A zero is left out
                    // when a fraction follows, but the space after it remains: 0.5 in "# ?/?"
                    // gives " 1/2".
                    if (!wholeDone) out += (whole == 0 && num != 0) ? u"" : wholeText;
                    wholeDone = true;
                } else if (!slashDone) {
                    if (!numDone && !(hasWhole && num == 0)) out += Ascii(std::to_string(num));
                    numDone = true;
                } else if (!(hasWhole && num == 0) && digitIndex == all.size()) {
                    out += Ascii(std::to_string(den));
                }
                ++digitIndex;
            }
        }
        if (!hasWhole && num == 0 && v == 0)
            out = u"0" + out.substr(out.find(u'/') == std::u16string::npos ? out.size() : out.size());
        // No minus for a value that rounded to nothing: -0.01 in "# ?/4" shows "0".
        if (negative && (whole != 0 || num != 0)) out.insert(out.begin(), u'-');
        return out;
    }

    int32_t exp10 = 0;
    // Zero has no logarithm, so it skips this block and keeps exponent 0.
    if (exponent && v != 0) {
        // The mantissa has as many integer digits as the code shows (engineering style when #).
        int32_t intCount = std::max<int32_t>(1, int32_t(intDigits.size()));
        exp10 = int32_t(std::floor(std::log10(v)));
        // With several placeholders starting with '#', the exponent moves in steps of their count.
        // 12345 in "##0.0E+0" has step 3, so its exponent 4 is lowered to 3 and it shows as
        // 12.3E+3. Rounding down also for negative exponents turns 0.05 into 50E-3.
        int32_t step = (intCount > 1 && intDigits[0]->Digit == u'#') ? intCount : 1;
        exp10 = int32_t(std::floor(double(exp10) / step)) * step;
        // In two steps: 10 to the power of a subnormal value's exponent is no double.
        v = v / std::pow(10.0, exp10 / 2) / std::pow(10.0, exp10 - exp10 / 2);
        // A trial rounding, since it can add a digit: 9.996 in "0.00E+00" would show as 10.00. The
        // value is then divided once more and the exponent raised, giving 1.00E+01.
        std::u16string rounded = FixedDigits(v, int32_t(fracDigits.size()));
        size_t intLength = rounded.find(u'.') == std::u16string::npos ? rounded.size() : rounded.find(u'.');
        if (int32_t(intLength) > step) v /= std::pow(10.0, step), exp10 += step;
    }
    std::u16string fixed = FixedDigits(v, int32_t(fracDigits.size()));
    size_t dot = fixed.find(u'.');
    std::u16string intPart = fixed.substr(0, dot);
    std::u16string fracPart = dot == std::u16string::npos ? u"" : fixed.substr(dot + 1);
    // Trailing fraction digits for # go away, for ? become spaces.
    for (size_t k = fracPart.size(); k-- > 0;) {
        // Works from the right and stops at the first digit that is not zero or at a '0'
        // placeholder, which must show. 1.5 in "0.0##" has the fraction "500" and keeps "5".
        if (fracPart[k] != u'0' || fracDigits[k]->Digit == u'0') break;
        fracPart[k] = fracDigits[k]->Digit == u'?' ? u' ' : u'\0';
    }
    std::u16string frac;
    for (char16_t c : fracPart)
        if (c) frac += c;
    size_t zeros = 0;
    for (const auto* t : intDigits) zeros += t->Digit != u'#' ? 1 : 0;
    // Without a mandatory placeholder a zero whole part disappears, so 0.5 in "#.00" starts with
    // the separator. With "000" the padding turns 7 into "007".
    if (intPart == u"0" && zeros == 0) intPart.clear();
    while (intPart.size() < zeros) intPart.insert(intPart.begin(), u'0');
    // Grouping comes after the padding, so the added zeros are grouped as well: 7 in "0,000"
    // becomes a 0, a separator and 007.
    if (s->Grouping) intPart = Group(intPart, settings.ThousandSeparator);
    bool allZero = true;
    for (char16_t c : intPart + frac) allZero = allZero && (c == u'0' || c == u' ' || c == settings.ThousandSeparator);
    // A value that rounds to zero loses its minus, so -0.001 in "0.00" does not show as a negative
    // zero.
    if (negative && allZero && exp10 == 0) negative = false;

    // Integer digits fill their placeholders from the right; the first takes any extra digits.
    size_t intIndex = 0, fracIndex = 0;
    // A slot per placeholder lets literals stand between the digits: 123456 in "000-000" gives
    // "123-456". With 1234567 the first slot takes the extra digit, giving "1234-567".
    std::vector<std::u16string> intSlots(intDigits.size());
    if (!intDigits.empty()) {
        if (s->Grouping) {
            // A grouped number goes into the first slot as a whole, because its separators have no
            // placeholders of their own. The other slots stay empty.
            intSlots[0] = intPart;
        } else {
            std::u16string rest = intPart;
            for (size_t k = intDigits.size(); k-- > 1;) {
                if (rest.empty()) {
                    if (intDigits[k]->Digit == u'?') intSlots[k] = u" ";
                    continue;
                }
                intSlots[k] = rest.substr(rest.size() - 1);
                rest.pop_back();
            }
            intSlots[0] = rest.empty() && intDigits[0]->Digit == u'?' ? u" " : rest;
        }
    }
    bool afterExp = false;
    std::u16string expDigits;
    size_t expCount = 0;
    for (const auto& t : s->Tokens) {
        if (afterExp && t.Kind == TNumberTokenKind::Digit) ++expCount;
    }
    for (const auto& t : s->Tokens) {
        if (t.Kind == TNumberTokenKind::Literal) {
            out += t.Text;
        } else if (t.Kind == TNumberTokenKind::Percent) {
            out += u'%';
        } else if (t.Kind == TNumberTokenKind::Point) {
            if (!frac.empty() || fracDigits.empty() == false) out += settings.DecimalSeparator;
        } else if (t.Kind == TNumberTokenKind::Exponent) {
            afterExp = true;
            out += u'E';
            // "E+" shows a plus for exponents of zero or more, while "E-" marks the negative ones
            // alone.
            if (exp10 < 0)
                out += u'-';
            else if (t.Text == u"+")
                out += u'+';
            // Counts the placeholders after the exponent as its minimum width, so 5 in "E+00" is
            // written as "05".
            size_t width = 0;
            bool seen = false;
            for (const auto& u : s->Tokens) {
                if (&u == &t)
                    seen = true;
                else if (seen && u.Kind == TNumberTokenKind::Digit)
                    ++width;
            }
            out += Pad(std::abs(exp10), width);
        } else if (t.Kind == TNumberTokenKind::Digit && !afterExp) {
            // The address tells whether this token is the next fraction placeholder; otherwise it
            // is an integer one. frac can be shorter than the placeholders, because the zeros
            // dropped for '#' were at its end.
            if (fracIndex < fracDigits.size() && &t == fracDigits[fracIndex]) {
                if (fracIndex < frac.size()) out += frac[fracIndex];
                ++fracIndex;
            } else if (intIndex < intSlots.size()) {
                out += intSlots[intIndex++];
            }
        }
    }
    // A point with no digits after it stays only when the code shows decimals.
    if (!fracDigits.empty() && frac.empty()) {
        // 5 in "0.##" has been written with a separator and no digits, so the last separator is
        // removed and "5" remains. One directly followed by a digit is left in place.
        size_t p = out.rfind(settings.DecimalSeparator);
        if (p != std::u16string::npos && (p + 1 == out.size() || out[p + 1] < u'0' || out[p + 1] > u'9'))
            out.erase(p, 1);
    }
    // The minus goes before everything, literals included: -5 in "$0" gives "-$5".
    if (negative) out.insert(out.begin(), u'-');
    return out;
}

// Replaces point and comma by the locale's separators outside quotes. With a decimal comma and a
// space for thousands, "#,##0.00" becomes "# ##0,00".
std::u16string NumberFormatToLocal(std::u16string_view code, const ov::TFormatSettings& settings)
{
    std::u16string out;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char16_t c = code[i];
        if (c == u'"') quoted = !quoted;
        // An escaped character is copied with its backslash, so a literal point is not exchanged
        // and an escaped quote does not change the quoted state.
        if (!quoted && c == u'\\' && i + 1 < code.size()) {
            out += c;
            out += code[++i];
            continue;
        }
        if (!quoted && c == u'.')
            out += settings.DecimalSeparator;
        else if (!quoted && c == u',')
            out += settings.ThousandSeparator;
        else
            out += c;
    }
    return out;
}

// Turns a code as the user types it back into the neutral form that the constructor reads. The
// locale's own separators are tested first, so with a point for thousands "#.##0,00" becomes
// "#,##0.00".
std::u16string NumberFormatFromLocal(std::u16string_view text, const ov::TFormatSettings& settings)
{
    std::u16string out;
    bool quoted = false;
    // Lets a plain space stand for the no-break space, so that a typed "# ##0" is still read as a
    // grouping code.
    bool spaceGroups = settings.ThousandSeparator == u'\u00A0' || settings.ThousandSeparator == u' ';
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'"') quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        // A space groups digits only between integer placeholders ("# ##0", not "# ?/?").
        bool intBefore = i > 0 && (text[i - 1] == u'#' || text[i - 1] == u'0');
        bool intAfter = i + 1 < text.size() && (text[i + 1] == u'#' || text[i + 1] == u'0');
        bool digitNear =
            intBefore || intAfter || (i > 0 && text[i - 1] == u'?') || (i + 1 < text.size() && text[i + 1] == u'?');
        if (!quoted && c == settings.DecimalSeparator)
            out += u'.';
        else if (!quoted && c == settings.ThousandSeparator)
            out += u',';
        else if (!quoted && spaceGroups && c == u' ' && intBefore && intAfter)
            out += u',';
        // A point or comma next to a placeholder would change the number: it stays a literal.
        else if (!quoted && c == u'.' && settings.DecimalSeparator != u'.' && digitNear)
            out += u"\\.";
        else if (!quoted && c == u',' && settings.ThousandSeparator != u',' && digitNear)
            out += u"\\,";
        else
            out += c;
    }
    return out;
}

// Converts a cell's number from the workbook's date system before formatting. Elapsed formats are
// left out, since a duration does not depend on the day counting starts from.
std::u16string FormatCellValue(const TNumberFormat& format, double value, const ov::TFormatSettings& settings,
                               bool date1904, int32_t* colorIndex)
{
    // A date counts days of the workbook's system: from 1904, or from 1900 with the 29th of
    // February 1900 (day 60) that files of that system have.
    bool leapDay = false;
    if (format.IsDateTime() && !format.IsElapsed()) {
        // Must run before the conversion below overwrites value, as day 60 is a number of the
        // workbook's own system. Rounding to whole seconds first lets a value just under 60 count
        // as that day.
        leapDay = !date1904 && std::floor(std::floor(value * 86400 + 0.5) / 86400) == 60;
        value = functions::SerialToGridDays(value, date1904);
    }
    return format.Format(value, settings, colorIndex, leapDay);
}

}  // namespace ov::grid
