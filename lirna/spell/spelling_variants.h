// The usual misspellings of Polish words, and the variants of a word they give.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::lirna {

// A fragment (lower case) and what a writer may have meant by it (upper case, so that a replaced
// part is never replaced again; a trailing blank splits the word in two).
struct TSpellingReplacement {
    std::u16string_view fragment;
    std::u16string_view replacement;
};

// The 56 replacements, in the order they are tried.
std::span<const TSpellingReplacement> SpellingReplacements();

// The word (in lower case) and every text reached from it by up to maxDepth replacements, each
// once, sorted by their code units.
std::vector<std::u16string> SpellingVariants(std::u16string_view word, size_t maxDepth = 3);

}  // namespace ov::lirna
