// The RTF control-word table and its lookup index.
#include "engine/formats/rtf_reader/rtf_control_words.h"

#include <algorithm>

namespace ov {

namespace {

constexpr TWPRTFTagParams kTags[] = {
#include "engine/formats/rtf_reader/rtf_control_words.inc"
};

}  // namespace

std::span<const TWPRTFTagParams> RTFTags()
{
    return kTags;
}

namespace {

// FNV-1a over the word's bytes.
uint32_t WordHash(std::string_view word)
{
    uint32_t hash = 2166136261u;
    for (char c : word) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

// Control words are a few letters long: compared in place, they cost less than a call to the
// library's comparison, and every word a reader reads is looked up.
bool SameBytes(const char* a, const char* b, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

TWPRTFTagIndex::TWPRTFTagIndex()
{
    // An open-addressed table at most a quarter full: a word is found in a probe or two.
    size_t size = 16;
    while (size < std::size(kTags) * 4) size *= 2;
    slots_.assign(size, nullptr);
    std::vector<const TWPRTFTagParams*> rows;
    rows.reserve(std::size(kTags));
    for (const TWPRTFTagParams& row : kTags) rows.push_back(&row);
    // A word listed twice keeps its first row.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TWPRTFTagParams* a, const TWPRTFTagParams* b) { return a->Name < b->Name; });
    for (const TWPRTFTagParams* row : rows) {
        if (row->Name.empty()) continue;
        size_t i = WordHash(row->Name) & (slots_.size() - 1);
        while (slots_[i] != nullptr && slots_[i]->Name != row->Name) i = (i + 1) & (slots_.size() - 1);
        if (slots_[i] == nullptr) slots_[i] = row;
    }
}

const TWPRTFTagParams* TWPRTFTagIndex::Lookup(std::string_view word) const
{
    if (word.empty()) return nullptr;
    for (size_t i = WordHash(word) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
        const TWPRTFTagParams* row = slots_[i];
        if (row == nullptr) return nullptr;
        if (row->Name.size() == word.size() && SameBytes(row->Name.data(), word.data(), word.size())) return row;
    }
}

}  // namespace ov
