// The replacement characters of a text read, noted by the reader and found again by the writer.
#include "engine/formats/text_replacements.h"

#include <string_view>

namespace ov {

namespace {

// Whether the characters before a replacement character now are those it had when it was read:
// the same, or more of them where text was typed before it. With none read, none are to be now.
bool SameBefore(const std::u16string& read, const std::u16string& now)
{
    if (read.empty()) return now.empty();
    return now.size() >= read.size() && std::u16string_view(now).substr(now.size() - read.size()) == read;
}

// The same for the characters after it: more of them where text was typed after it.
bool SameAfter(const std::u16string& read, const std::u16string& now)
{
    if (read.empty()) return now.empty();
    return std::u16string_view(now).substr(0, read.size()) == read;
}

// Whether it is the same replacement character by the characters around it; known, only by
// characters that are there: no characters on either side of many are alike.
bool SamePlace(const TTextReplacement& read, const TTextReplacement& now, bool known)
{
    const bool before = SameBefore(read.Before, now.Before) && (!known || !read.Before.empty());
    const bool after = SameAfter(read.After, now.After) && (!known || !read.After.empty());
    return before || after;
}

}  // namespace

void TReplacementScanner::LineStart()
{
    before_.clear();
    afterOpen_ = false;
}

void TReplacementScanner::Add(char16_t c)
{
    if (c == kReplacementChar) {
        places_.push_back({std::string(), before_, std::u16string()});
        before_.clear();
        afterOpen_ = true;
        return;
    }
    if (afterOpen_) {
        std::u16string& after = places_.back().After;
        after.push_back(c);
        afterOpen_ = after.size() < kReplacementContext;
    }
    if (before_.size() >= kReplacementContext) before_.erase(0, before_.size() - kReplacementContext + 1);
    before_.push_back(c);
}

std::vector<std::string> FindReplacedBytes(const std::vector<TTextReplacement>& read,
                                           const std::vector<TTextReplacement>& now)
{
    std::vector<std::string> bytes(now.size());
    size_t next = 0;
    for (size_t n = 0; n < now.size() && next < read.size(); ++n) {
        size_t found = next;
        if (!SamePlace(read[found], now[n], false)) {
            // Those deleted since are passed over, only to one known for sure.
            do {
                ++found;
            } while (found < read.size() && !SamePlace(read[found], now[n], true));
            if (found == read.size()) continue;
        }
        bytes[n] = read[found].Bytes;
        next = found + 1;
    }
    return bytes;
}

}  // namespace ov
