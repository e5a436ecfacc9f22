/*
 * Orders worksheet values and tests them against criteria. CompareValues settles values of
 * different kinds by rank and looks at contents only within one kind, leaving texts to
 * CompareTexts. A TCriterion is parsed once, in its constructor, into an operator and a number,
 * Boolean or text; Matches then only reads that state, so one criterion can be tested on many
 * cells. Its text tests use CompareTexts or WildcardMatch, so they ignore case as the ordering
 * does.
 */
#include "grid/core/functions/value_compare.h"

#include <vector>

#include "grid/core/polish_collation.h"
#include "platform/core/unicode.h"

namespace ov::grid::functions {

namespace {

int Rank(const TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvFloat:
        return 0;
    case xls::fvString:
        return 1;
    case xls::fvBoolean:
        return 2;
    case xls::fvError:
        return 3;
    // Empty values rank last, after errors.
    default:
        return 4;
    }
}

}  // namespace

int CompareTexts(std::u16string_view a, std::u16string_view b)
{
    // Texts of one length that differ only in case must come out as 0, so this is asked before
    // ComparePolish decides the order.
    if (a.size() == b.size() && SamePolishIgnoringCase(a, b)) return 0;
    return ComparePolish(a, b);
}

int CompareValues(const TFormulaValue& a, const TFormulaValue& b)
{
    const int ra = Rank(a), rb = Rank(b);
    // The kind alone decides here: the number 1000 sorts before the text "5".
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (a.Kind) {
    case xls::fvFloat:
        return a.Float < b.Float ? -1 : a.Float > b.Float ? 1 : 0;
    case xls::fvString:
        return CompareTexts(a.String, b.String);
    case xls::fvBoolean:
        return int(a.Boolean) - int(b.Boolean);
    case xls::fvError:
        return int(a.Error) - int(b.Error);
    default:
        return 0;
    }
}

bool HasWildcards(std::u16string_view pattern)
{
    // The tilde counts as well: "a~*" must go through WildcardMatch, which drops the tilde, or it
    // would be compared as written.
    return pattern.find_first_of(u"*?~") != std::u16string_view::npos;
}

bool WildcardMatch(std::u16string_view pattern, std::u16string_view text)
{
    // Iterative matching with one remembered star: no recursion on the pattern's length.
    const std::u16string p = ov::ToUpper(pattern), t = ov::ToUpper(text);
    size_t pi = 0, ti = 0, star = std::u16string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            // The star first stands for an empty run; star keeps its place in the pattern and mark
            // the text position where its run ends.
            star = pi++;
            mark = ti;
            continue;
        }
        if (pi < p.size()) {
            // A tilde takes the next pattern character literally and both are passed together; a
            // tilde at the very end stands for itself.
            bool literal = p[pi] == u'~' && pi + 1 < p.size();
            const char16_t c = literal ? p[pi + 1] : p[pi];
            if ((!literal && c == u'?') || c == t[ti]) {
                pi += literal ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (star == std::u16string::npos) return false;
        // On a mismatch the last star takes in one more character and matching resumes after it.
        // For "a*c" on "abcc" the star grows to "b", then to "bc", and the final "c" matches.
        // Earlier stars never need another try.
        pi = star + 1;
        ti = ++mark;
    }
    while (pi < p.size() && p[pi] == u'*') ++pi;
    // Anything but stars left in the pattern means the text ended too early.
    return pi == p.size();
}

TCriterion::TCriterion(TArgs& args, const TFormulaValue& criterion)
{
    switch (criterion.Kind) {
    case xls::fvFloat:
        numeric_ = true;
        number_ = criterion.Float;
        return;
    case xls::fvBoolean:
        boolean_ = true;
        number_ = criterion.Boolean;
        return;
    case xls::fvError:
        Fail(criterion.Error);
    case xls::fvEmpty:
        // An empty criterion cell matches what equals 0 in the other program's rules: nothing
        // but an empty text; its cells count as 0 only with a number.
        numeric_ = true;
        // Matches then tests for a number equal to 0; an empty cell is not a number and does not
        // match.
        number_ = 0;
        return;
    default:
        break;
    }
    std::u16string_view s(criterion.String);
    // The two-character operators must be tried first, or "<=5" would be read as "<" with the text
    // "=5". Without an operator op_ stays Equal.
    if (s.substr(0, 2) == u"<=")
        op_ = EOp::LessEqual, s.remove_prefix(2);
    else if (s.substr(0, 2) == u">=")
        op_ = EOp::GreaterEqual, s.remove_prefix(2);
    else if (s.substr(0, 2) == u"<>")
        op_ = EOp::NotEqual, s.remove_prefix(2);
    else if (s.substr(0, 1) == u"<")
        op_ = EOp::Less, s.remove_prefix(1);
    else if (s.substr(0, 1) == u">")
        op_ = EOp::Greater, s.remove_prefix(1);
    else if (s.substr(0, 1) == u"=")
        op_ = EOp::Equal, s.remove_prefix(1);
    text_ = std::u16string(s);
    double x;
    // ">=10" ends here as GreaterEqual with 10. A bare operator leaves an empty text, which
    // Matches treats as a test for emptiness.
    if (!text_.empty() && args.TextToNumber(text_, x)) {
        numeric_ = true;
        number_ = x;
        return;
    }
    const std::u16string upper = ov::ToUpper(text_);
    if (upper == u"TRUE" || upper == u"FALSE") {
        boolean_ = true;
        number_ = upper == u"TRUE";
        return;
    }
    // Wildcards work only with equality and inequality; "<a*" is compared as the plain text "a*".
    wildcards_ = (op_ == EOp::Equal || op_ == EOp::NotEqual) && HasWildcards(text_);
}

bool TCriterion::Matches(const TFormulaValue& value) const
{
    auto verdict = [&](int c) {
        switch (op_) {
        case EOp::Equal:
            return c == 0;
        case EOp::NotEqual:
            return c != 0;
        case EOp::Less:
            return c < 0;
        case EOp::LessEqual:
            return c <= 0;
        case EOp::Greater:
            return c > 0;
        case EOp::GreaterEqual:
            return c >= 0;
        }
        return false;
    };
    if (numeric_ || boolean_) {
        const bool kindFits = numeric_ ? value.Kind == xls::fvFloat : value.Kind == xls::fvBoolean;
        // A cell of another kind satisfies only "<>": the text "7" fails ">5" but passes "<>5".
        if (!kindFits) return op_ == EOp::NotEqual;
        const double x = numeric_ ? value.Float : double(value.Boolean);
        return verdict(x < number_ ? -1 : x > number_ ? 1 : 0);
    }
    // A text criterion.
    if (text_.empty()) {
        const bool empty = value.Kind == xls::fvEmpty || (value.Kind == xls::fvString && value.String.empty());
        // "=" alone takes empty cells and empty texts, "<>" alone takes the rest; the ordering
        // operators go on to the text comparison.
        if (op_ == EOp::Equal) return empty;
        if (op_ == EOp::NotEqual) return !empty;
    }
    if (value.Kind != xls::fvString) return op_ == EOp::NotEqual;
    // Equal needs a match and NotEqual needs none, so "<>a*" rejects "abc".
    if (wildcards_) return WildcardMatch(text_, value.String) == (op_ == EOp::Equal);
    return verdict(CompareTexts(value.String, text_));
}

}  // namespace ov::grid::functions
