// Variants of a misspelt word and the context menu's list of corrections.
#include "lirna/spell/spelling_variants.h"

#include "lirna/spell/letter_order.h"
#include "lirna/spell/spell_check.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <set>
#include <utility>

namespace ov::lirna {

namespace {

// Words this long are not guessed at: the variants grow with the length.
constexpr size_t kMaxGuessedLength = 30;

// Rows that share a fragment each give a variant of their own: "z" becomes Ż, Ź, S or RZ. A long
// fragment does not shut out a shorter one inside it, so "rz" is tried at the r and "z" again one
// place later. A fragment must be lower case, as the match is exact and runs on lower-cased text.
constexpr TSpellingReplacement kReplacements[] = {
    {u"a", u"Ą"},
    {u"ą", u"OM"},
    {u"b", u"P"},
    {u"c", u"Ć"},
    {u"c", u"DZ"},
    {u"co", u"CO "},
    {u"en", u"Ę"},
    {u"ć", u"DŹ"},
    {u"ch", u"H"},
    {u"d", u"T"},
    {u"do", u"DO "},
    {u"dużo", u"DUŻO "},
    {u"dź", u"Ć"},
    {u"e", u"Ę"},
    {u"f", u"W"},
    {u"g", u"K"},
    {u"h", u"CH"},
    {u"i", u"II"},
    {u"i", u"J"},
    {u"i", u"IE"},
    {u"ie", u"I"},
    {u"ii", u"I"},
    {u"j", u"I"},
    {u"l", u"Ł"},
    {u"mało", u"MAŁO "},
    {u"n", u"Ń"},
    {u"na", u"NA "},
    {u"ni", u"Ń"},
    {u"nie", u"NIE "},
    {u"ń", u"NI"},
    {u"o", u"Ó"},
    {u"o", u"U"},
    {u"o", u"O "},
    {u"om", u"Ą"},
    {u"on", u"Ą"},
    {u"ó", u"U"},
    {u"p", u"B"},
    {u"poza", u"POZA "},
    {u"rz", u"Ż"},
    {u"rz", u"SZ"},
    {u"s", u"Ś"},
    {u"sei", u"SIĘ"},
    {u"sz", u"RZ"},
    {u"sz", u"Ż"},
    {u"ś", u"SI"},
    {u"ś", u"Ź"},
    {u"t", u"D"},
    {u"u", u"Ó"},
    {u"w", u"W "},
    {u"ya", u"YJA"},
    {u"z", u"Ż"},
    {u"z", u"Ź"},
    {u"z", u"S"},
    {u"z", u"RZ"},
    {u"ż", u"RZ"},
    {u"ź", u"Ś"},
};

}  // namespace

std::span<const TSpellingReplacement> SpellingReplacements()
{
    return kReplacements;
}

std::vector<std::u16string> SpellingVariants(std::u16string_view word, size_t maxDepth)
{
    // A capital at the start of a sentence is the same letter to the table.
    const std::u16string start = ToLower(word);
    std::set<std::u16string> seen {start};
    // Searched breadth first, by index because the list grows during the loop. Depths in the list
    // never fall, so a text is first met by its shortest path and dropping later repeats loses
    // nothing. "moze" gives "moŻe" at depth 1, and from that "mÓŻe" at depth 2.
    std::vector<std::pair<std::u16string, size_t>> work {{start, 0}};
    for (size_t w = 0; w < work.size(); ++w) {
        if (work[w].second >= maxDepth) continue;
        // Copied: appending to the work list moves its entries.
        const std::u16string candidate = work[w].first;
        const size_t depth = work[w].second;
        for (size_t p = 0; p < candidate.size(); ++p) {
            for (const TSpellingReplacement& r : kReplacements) {
                // Near the end compare sees only the shorter tail, which cannot equal a longer
                // fragment.
                if (candidate.compare(p, r.fragment.size(), r.fragment) != 0) continue;
                std::u16string next = candidate.substr(0, p);
                next += r.replacement;
                next += candidate.substr(p + r.fragment.size());
                if (seen.insert(next).second) work.emplace_back(std::move(next), depth + 1);
            }
        }
    }
    return {seen.begin(), seen.end()};
}

std::vector<std::u16string> PopupSuggestions(TSpellCheck& spell, const std::u16string& word, bool& offerAdd)
{
    offerAdd = false;
    if (word.size() >= kMaxGuessedLength || spell.IsWordCorrect(word)) return {};
    offerAdd = true;

    std::vector<std::u16string> list;
    const std::u16string own = spell.Suggest(word);
    size_t at = 0;
    // "kot,koc" gives 0-3 and 4-7; then at is 8, past the size of 7, and the loop ends. Empty
    // items are skipped.
    while (at < own.size()) {
        size_t end = own.find(u',', at);
        if (end == std::u16string::npos) end = own.size();
        if (end > at) list.push_back(own.substr(at, end - at));
        at = end + 1;
    }
    for (const std::u16string& candidate : SpellingVariants(word)) {
        const size_t blank = candidate.find(u' ');
        if (blank == std::u16string::npos) {
            if (spell.IsWordCorrect(candidate)) list.push_back(ToLower(candidate));
            continue;
        }
        const std::u16string first = candidate.substr(0, blank);
        const std::u16string second = candidate.substr(blank + 1);
        // The checker accepts any text of at most one character, so without the size test "dom"
        // would yield "do m", and "do" would yield itself with a trailing blank. The first part
        // has no such test, which lets splits after "o" and "w" through.
        if (second.size() > 1 && spell.IsWordCorrect(first) && spell.IsWordCorrect(second))
            list.push_back(ToLower(candidate));
    }
    // Sorted in the dictionary's order; of the same word in two cases the first found stays.
    struct TKeyed {
        TWeightText weights;
        std::u16string lower;
        std::u16string text;
    };
    std::vector<TKeyed> keyed;
    // A braced list is evaluated left to right, so both keys are read from s before it is moved
    // away.
    for (std::u16string& s : list) keyed.push_back({WeightsOfText(s), ToLower(s), std::move(s)});
    // The sort must be stable: the checker's own suggestions were listed first, so they stay ahead
    // of variants with equal keys and survive the pass below.
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        return a.weights != b.weights ? a.weights < b.weights : a.lower < b.lower;
    });
    std::vector<std::u16string> unique;
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Only text has been moved out of the previous entry; its lower key is still intact to
        // compare with.
        if (i > 0 && keyed[i].lower == keyed[i - 1].lower) continue;
        unique.push_back(std::move(keyed[i].text));
    }
    return unique;
}

}  // namespace ov::lirna
