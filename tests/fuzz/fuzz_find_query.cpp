// Fuzz target: the query of the search in files. The bytes up to the first 0 are a query, the
// rest a document's text (without a 0 the bytes are both). The query is parsed and matched, and
// what the parse gives must hold up: no empty term or group, no operator as a term, terms in
// upper case, the query written back out parses to the same groups, a text made of one term of
// every group matches, and a text holding an excluded term never does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lirna/file_query.h"
#include "platform/core/unicode.h"

namespace {

using ov::lirna::TFinderQuery;

std::string Quoted(const std::u16string& term)
{
    return "\"" + ov::Utf16ToUtf8(term) + "\"";
}

// The query as a person would type it: the alternatives joined by OR, the groups by AND, the
// excluded terms after NOT; each term a phrase in quotes.
std::string WrittenOut(const TFinderQuery& query)
{
    std::string text;
    for (size_t g = 1; g < query.Groups.size(); ++g) {
        if (g > 1) text += " AND ";
        for (size_t t = 0; t < query.Groups[g].size(); ++t) text += (t > 0 ? " OR " : "") + Quoted(query.Groups[g][t]);
    }
    if (!query.Groups[0].empty()) text += " NOT";
    for (const std::u16string& term : query.Groups[0]) text += " " + Quoted(term);
    return text;
}

void Check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view queryText = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    const TFinderQuery query = ov::lirna::ParseQuery(queryText);
    Check(!query.Groups.empty());
    bool quoteInTerm = false;
    bool anyTerm = false;
    for (size_t g = 0; g < query.Groups.size(); ++g) {
        Check(g == 0 || !query.Groups[g].empty());
        for (const std::u16string& term : query.Groups[g]) {
            anyTerm = true;
            Check(!term.empty());
            Check(term != u"AND" && term != u"OR" && term != u"NOT");
            Check(ov::ToUpper(term) == term);
            quoteInTerm = quoteInTerm || term.find(u'"') != std::u16string::npos;
        }
    }
    Check(query.HasTerms() == anyTerm);

    (void)query.MatchesText(text);

    // A term holding a quote cannot be written back as a phrase.
    if (!quoteInTerm) Check(ov::lirna::ParseQuery(WrittenOut(query)).Groups == query.Groups);

    std::u16string wanted;
    for (size_t g = 1; g < query.Groups.size(); ++g) wanted += query.Groups[g].front() + u" ";
    bool visible = false;
    for (char16_t c : wanted) visible = visible || c > u' ';
    if (query.Groups[0].empty() && visible) Check(query.Matches(wanted));
    for (const std::u16string& excluded : query.Groups[0]) Check(!query.Matches(wanted + excluded));
    return 0;
}
