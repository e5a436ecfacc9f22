// The query of the search in files on its own: how operators, phrases and letter case make the
// groups, and which texts match them.
#include <gtest/gtest.h>

#include <string>

#include "lirna/file_query.h"
#include "platform/core/unicode.h"

namespace ov::lirna {
namespace {

// The query's groups as text: "-" before the excluded terms, "|" between alternatives, and ";"
// after each group.
std::string QueryGroupsText(const std::string& query)
{
    const TFinderQuery parsed = ParseQuery(query);
    std::string text;
    for (size_t g = 0; g < parsed.Groups.size(); ++g) {
        if (g == 0 && parsed.Groups[0].empty()) continue;
        for (size_t t = 0; t < parsed.Groups[g].size(); ++t)
            text += (t > 0 ? "|" : (g == 0 ? "-" : "")) + Utf16ToUtf8(parsed.Groups[g][t]);
        text += ";";
    }
    return text;
}

TEST(LirnaFileQuery, OperatorsPhrasesAndCaseMakeTheGroups)
{
    const std::pair<const char*, const char*> cases[] = {
        {"kot", "KOT;"},
        {"a OR b c", "A|B;C;"},
        {"a b OR c OR d", "A;B|C|D;"},
        {"NOT x", "-X;"},
        // NOT holds until the next operator.
        {"NOT x y AND z", "-X|Y;Z;"},
        {"a NOT x OR b", "-X;A|B;"},
        {"kot and pies", "KOT;PIES;"},
        // OR with nothing before it starts the first group.
        {"OR kot", "KOT;"},
        {"\"cała fraza\" OR słowo", "CAŁA FRAZA|SŁOWO;"},
        {"żółw ŻÓŁW", "ŻÓŁW;ŻÓŁW;"},
        {"\"bez końca", "BEZ KOŃCA;"},
        {"\t kot\r\npies ", "KOT;PIES;"},
        {"\"\" OR", ""},
        {"  ", ""},
        {"AND OR NOT", ""},
    };
    for (const auto& [query, groups] : cases) {
        EXPECT_EQ(QueryGroupsText(query), groups) << query;
        EXPECT_EQ(ParseQuery(query).HasTerms(), *groups != '\0') << query;
    }
}

TEST(LirnaFileQuery, ATextMatchesEveryGroupAndNoExcludedTerm)
{
    struct Case {
        const char* query;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"a OR b c", "xx a cc", true},
        {"a OR b c", "b c", true},
        {"a OR b c", "a b", false},
        {"a OR b c", "c", false},
        {"NOT x", "abc", true},
        {"NOT x", "abx", false},
        {"NOT x", "", false},
        // A PDF of pictures gives only its page breaks.
        {"NOT x", "\f\n \f", false},
        // Terms are found inside longer words, whatever the letter case.
        {"kot", "Pies szczeka na KOTA", true},
        {"ŻÓŁW", "żółwie", true},
        {"\"cała fraza\"", "Cała  fraza", false},
        {"\"cała fraza\"", "to CAŁA FRAZA.", true},
        // Bytes that are no UTF-8 are no letter of a term, and hide none.
        {"kot", "\xff\xfek\xc3ot", false},
        {"kot", "\xff\xfekot", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseQuery(c.query).MatchesText(c.text), c.matches) << c.query << " / " << c.text;
        EXPECT_EQ(ParseQuery(c.query).Matches(ToUpper(Utf8ToUtf16(c.text))), c.matches) << c.query << " / " << c.text;
    }
}

}  // namespace
}  // namespace ov::lirna
