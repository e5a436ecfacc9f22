// The replacement characters a text's reader put in for bytes that were no letters of the file's
// encoding: noted while reading, and found again by a save, which writes those bytes back.
#pragma once

#include <string>
#include <vector>

#include "engine/model/text_file_form.h"

namespace ov {

inline constexpr char16_t kReplacementChar = 0xFFFD;

// The replacement characters of a text, line by line, each known by the characters around it in
// its line (TTextReplacement: Before and After). The reader and the writer each scan the text.
class TReplacementScanner {
public:
    void LineStart();
    // The next character of the line.
    void Add(char16_t c);
    // The replacement characters so far, in order; their Bytes are the reader's to set.
    std::vector<TTextReplacement>& Places() { return places_; }

private:
    std::u16string before_;
    bool afterOpen_ = false;  // the characters coming go after the last place
    std::vector<TTextReplacement> places_;
};

// The bytes each replacement character of a text stands for, in the text's order (empty: it
// stands for itself), given those noted when it was read and those it holds now. A text may have
// been edited since: a replacement character is known by the characters before or after it, in
// the order read, and those deleted since are passed over. One the text did not hold when it was
// read (typed, pasted), or whose characters on both sides were changed, matches none and stands
// for itself.
std::vector<std::string> FindReplacedBytes(const std::vector<TTextReplacement>& read,
                                           const std::vector<TTextReplacement>& now);

}  // namespace ov
