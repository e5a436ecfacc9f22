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

TWPRTFTagIndex::TWPRTFTagIndex()
{
    rows_.reserve(std::size(kTags));
    for (const TWPRTFTagParams& row : kTags) rows_.push_back(&row);
    // string_view compares bytes as unsigned characters, a prefix before the longer name.
    std::sort(rows_.begin(), rows_.end(),
              [](const TWPRTFTagParams* a, const TWPRTFTagParams* b) { return a->Name < b->Name; });
    lengths_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        lengths_.push_back(uint8_t(rows_[i]->Name.size()));
        const uint8_t first = uint8_t(rows_[i]->Name[0]);
        if (count_[first] == 0) first_[first] = int32_t(i);
        ++count_[first];
    }
}

const TWPRTFTagParams* TWPRTFTagIndex::Lookup(std::string_view word) const
{
    if (word.empty()) return nullptr;
    const uint8_t first = uint8_t(word[0]);
    const int32_t end = first_[first] + count_[first];
    for (int32_t i = first_[first]; i < end; ++i)
        if (lengths_[size_t(i)] == word.size() && rows_[size_t(i)]->Name == word) return rows_[size_t(i)];
    return nullptr;
}

}  // namespace ov
