// The RTF control-word table (TWPRTFTagParams rows, built once as constant data) and the
// per-parse lookup index that finds a scanned word in it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ov {

// Kinds of a row.
enum TWPRTFTagKind : uint8_t {
    wptkSpecialChar = 1,  // Id is the character that is inserted
    wptkDestination = 2,
    wptkProperty = 3,
};

// One control word: its name (lower case, no backslash), the value used without a parameter
// (always when Fixed), its kind and its handler number.
struct TWPRTFTagParams {
    std::string_view Name;
    int32_t Default;
    uint8_t Fixed;
    uint8_t Kind;
    int32_t Id;
};

// Every word the reader knows, in the order of the generated list.
std::span<const TWPRTFTagParams> RTFTags();

// The value a handler receives: the written parameter unless the row is fixed or none was
// written, then the row's default.
constexpr int32_t RTFTagValue(const TWPRTFTagParams& row, bool hasParam, int32_t param)
{
    return (!row.Fixed && hasParam) ? param : row.Default;
}

// The rows sorted by ordinal byte order (a prefix first), with the range of rows per first
// byte. Built at the start of each parse.
class TWPRTFTagIndex {
public:
    // The scanner never stores more letters than this.
    static constexpr int32_t kMaxWordLength = 61;

    TWPRTFTagIndex();
    // The row of a scanned word (lower-case letters), nil when the word is unknown or empty.
    const TWPRTFTagParams* Lookup(std::string_view word) const;

private:
    std::vector<const TWPRTFTagParams*> slots_;  // by the word's hash; nil: no word
};

}  // namespace ov
