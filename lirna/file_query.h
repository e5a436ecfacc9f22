// The query of the search in files: words and phrases joined by AND, OR and NOT, and the rule by
// which a document's text matches it. No window here: the dialog, the fuzz target and the
// benchmark share it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov::lirna {

// The query: group 0 holds the terms none of which may occur; every further group holds terms
// of which at least one must occur. Terms are upper case and never empty.
struct TFinderQuery {
    std::vector<std::vector<std::u16string>> Groups {{}};

    bool HasTerms() const;
    // Whether the upper-case text matches; an empty text, or one of blanks and control
    // characters only, never does.
    bool Matches(std::u16string_view upperText) const;
    // The same for a document's text as UTF-8 in any case (invalid bytes are never a letter).
    bool MatchesText(std::string_view utf8Text) const;
};

// The query's upper-case tokens: split at blanks, a phrase in double quotes one token (without
// its quotes; an unclosed quote runs to the end).
std::vector<std::u16string> QueryTokens(std::string_view query);
// "AND", "OR" and "NOT" set the mode for the terms after them. In AND mode a term starts a new
// group; in OR mode it joins the last group, and the mode returns to AND; in NOT mode terms join
// group 0 until the next operator.
TFinderQuery ParseQuery(std::string_view query);

}  // namespace ov::lirna
