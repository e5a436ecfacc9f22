/*
 * Turns a typed search line into groups of upper-case terms and tests document text against them.
 * ParseQuery takes its tokens from QueryTokens, which converts the line to upper case before
 * splitting it. Matches compares letter for letter, so its text must be upper case too;
 * MatchesText sees to that for UTF-8 input. A query starts with group 0 in place, which Matches
 * and ParseQuery index without a check.
 */
#include "lirna/file_query.h"

#include <algorithm>

#include "platform/core/unicode.h"

namespace ov::lirna {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool Contains(std::u16string_view text, const std::u16string& term)
{
    return text.find(term) != std::u16string_view::npos;
}

}  // namespace

// An excluding term counts as well: "NOT a" has terms.
bool TFinderQuery::HasTerms() const
{
    return std::any_of(Groups.begin(), Groups.end(), [](const auto& group) { return !group.empty(); });
}

bool TFinderQuery::Matches(std::u16string_view upperText) const
{
    // A text of blanks and page breaks (a PDF of pictures) is no text either.
    if (std::all_of(upperText.begin(), upperText.end(), [](char16_t c) { return c <= u' '; })) return false;
    // With excluded terms alone the loop over the further groups never runs, and any non-blank
    // text without those terms matches.
    for (const std::u16string& term : Groups[0])
        if (Contains(upperText, term)) return false;
    for (size_t g = 1; g < Groups.size(); ++g)
        if (std::none_of(Groups[g].begin(), Groups[g].end(), [&](const auto& term) { return Contains(upperText, term); }))
            return false;
    return true;
}

bool TFinderQuery::MatchesText(std::string_view utf8Text) const
{
    return Matches(ToUpper(Utf8ToUtf16(utf8Text)));
}

std::vector<std::u16string> QueryTokens(std::string_view query)
{
    const std::u16string text = ToUpper(Utf8ToUtf16(query));
    std::vector<std::u16string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end;
        std::u16string token;
        if (text[i] == u'"') {
            end = text.find(u'"', i + 1);
            if (end == std::u16string::npos) end = text.size();
            token = text.substr(i + 1, end - i - 1);
            // For an unclosed quote this passes the end and stops the loop: "ab with only its
            // opening quote has size 3, so end is 3 and i becomes 4.
            i = end + 1;
        } else {
            // A quote inside a word is an ordinary character here; it opens a phrase only at a
            // token's start.
            end = i;
            while (end < text.size() && !IsBlank(text[end])) ++end;
            token = text.substr(i, end - i);
            i = end;
        }
        // An empty phrase would be found in every text.
        if (!token.empty()) tokens.push_back(std::move(token));
    }
    return tokens;
}

TFinderQuery ParseQuery(std::string_view query)
{
    enum class Mode { And, Or, Not };
    TFinderQuery result;
    Mode mode = Mode::And;
    for (std::u16string& token : QueryTokens(query)) {
        // Tokens are upper case by now, so a typed "or" is an operator too.
        if (token == u"AND") {
            mode = Mode::And;
        } else if (token == u"OR") {
            mode = Mode::Or;
        } else if (token == u"NOT") {
            mode = Mode::Not;
        } else if (mode == Mode::Not) {
            result.Groups[0].push_back(std::move(token));
        } else if (mode == Mode::Or && result.Groups.size() > 1) {
            // OR binds the terms on either side of it: "a OR b c" wants c and one of a, b.
            result.Groups.back().push_back(std::move(token));
            mode = Mode::And;
        } else {
            // Also reached by OR before any wanted term, since group 0 must not take it. "a NOT b
            // OR c" gives group 0 {B} and group 1 {A, C}.
            result.Groups.push_back({std::move(token)});
            mode = Mode::And;
        }
    }
    return result;
}

}  // namespace ov::lirna
