// TWPStringBuilder: a growable 8-bit text buffer with a code page, read back as words or
// key:value pairs.
#include "engine/model/string_builder.h"

#include <algorithm>
#include <climits>

#include "engine/model/colour_text.h"
#include "engine/model/engine_tables.h"

namespace ov {

// Appends bytes to one string and reads them back through two separate positions, readPos_ for
// words and pairPos_ for pairs, so the two ways of reading do not disturb each other. Appending
// goes through Grow, which raises the capacity and sets the modified flag before the bytes go in.
// ReadPair leaves key, value, number and colour in members that hold until its next call, and
// StartPairs takes it back to the start. Blanks are bytes below 33, compared unsigned so that
// bytes from 128 up count as text.
bool TryParseInt32(std::string_view text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Rejects an empty text and a lone "-"; value stays untouched on failure.
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // One more than INT32_MAX has to pass here, since -2147483648 arrives as 2147483648 before
        // the sign is applied; the check after the loop rejects it when there is no sign. Checking
        // at each digit keeps v from overflowing on long input.
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = int32_t(v);
    return true;
}

TWPStringBuilder::TWPStringBuilder(int32_t capacity, uint32_t codePage)
    : codePage_(codePage), capacity_(capacity < 1 ? 255 : capacity)
{
    data_.reserve(size_t(capacity_));
}

void TWPStringBuilder::Grow(int32_t count)
{
    // The capacity stays above the length: with 250 bytes of 255, adding 5 reaches 255 and raises
    // it to 510.
    if (count > 0 && int64_t(data_.size()) + count >= capacity_) {
        capacity_ = int32_t(int64_t(data_.size()) + count + 255);
        data_.reserve(size_t(capacity_));
    }
    modified_ = true;
}

void TWPStringBuilder::Clear(uint32_t codePage)
{
    data_.clear();
    readPos_ = 0;
    pairPos_ = 0;
    modified_ = false;
    if (codePage != 0) codePage_ = codePage;
}

void TWPStringBuilder::GetTrimmedUnquoted(std::string& text) const
{
    std::string_view s = data_;
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    // Runs of quotes go, not just one pair: ""a"" gives a. Blanks inside the quotes stay.
    if (!s.empty() && s.front() == '"') {
        while (!s.empty() && s.front() == '"') s.remove_prefix(1);
        while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    }
    text = s;
}

void TWPStringBuilder::CopyText(int32_t start, int32_t count, std::string& text) const
{
    text.clear();
    // substr throws when start is past the end, so that is caught first; a count that is too large
    // is cut by substr itself.
    if (start < 0 || count <= 0 || size_t(start) >= data_.size()) return;
    text = data_.substr(size_t(start), size_t(count));
}

size_t TWPStringBuilder::SkipControl(size_t pos) const
{
    while (pos < data_.size() && uint8_t(data_[pos]) < 33) ++pos;
    return pos;
}

void TWPStringBuilder::GetFirstWord(std::string& text)
{
    size_t start = SkipControl(0);
    size_t end = start;
    while (end < data_.size() && uint8_t(data_[end]) >= 33) ++end;
    text = data_.substr(start, end - start);
    readPos_ = int32_t(end);
}

void TWPStringBuilder::ReadWord(std::string& text)
{
    size_t pos = SkipControl(size_t(readPos_));
    size_t start = pos, end;
    if (pos < data_.size() && data_[pos] == '"') {
        start = pos + 1;
        end = data_.find('"', start);
        if (end == std::string::npos) end = data_.size();
    } else {
        end = pos;
        while (end < data_.size() && uint8_t(data_[end]) >= 33) ++end;
    }
    text = data_.substr(start, end - start);
    // Steps over the closing quote or the blank that ended the word: with the data ab cd the first
    // word ends at 2 and the next read starts at 3. The min holds the position at the end of the
    // data.
    readPos_ = int32_t(std::min(end + 1, data_.size()));
}

void TWPStringBuilder::ReadQuoted(std::string& text)
{
    size_t pos = SkipControl(size_t(readPos_));
    // A run of quotes counts as one here, unlike in ReadWord: ""a"" gives a, and the position
    // moves behind the last quote.
    if (pos < data_.size() && data_[pos] == '"') {
        while (pos < data_.size() && data_[pos] == '"') ++pos;
        size_t end = data_.find('"', pos);
        if (end == std::string::npos) end = data_.size();
        text = data_.substr(pos, end - pos);
        while (end < data_.size() && data_[end] == '"') ++end;
        readPos_ = int32_t(end);
        return;
    }
    readPos_ = int32_t(pos);
    ReadWord(text);
}

void TWPStringBuilder::ReadRest(std::string& text)
{
    size_t pos = SkipControl(size_t(readPos_));
    text = data_.substr(std::min(pos, data_.size()));
    readPos_ = int32_t(data_.size());
}

bool TWPStringBuilder::StartPairs()
{
    pairPos_ = 0;
    return !data_.empty();
}

void TWPStringBuilder::ReadBracketed(size_t& pos)
{
    // pos is just behind the opening "[[". Nested "[[" ... "]]" stay part of the value.
    int32_t level = 1;
    while (pos < data_.size()) {
        if (data_.compare(pos, 2, "[[") == 0) {
            ++level;
            value_ += "[[";
            pos += 2;
        } else if (data_.compare(pos, 2, "]]") == 0) {
            if (pos + 2 < data_.size() && data_[pos + 2] == ']') {
                value_ += ']';  // of "]]]" the first bracket belongs to the value
                ++pos;
                continue;
            }
            pos += 2;
            if (--level == 0) return;
            // Only the outermost "]]" is dropped: x[[y]]z]] gives x[[y]]z.
            value_ += "]]";
        } else {
            value_ += data_[pos++];
        }
    }
}

TWPStringBuilder::TPairKind TWPStringBuilder::ReadPair()
{
    key_.clear();
    value_.clear();
    colour_ = 0;
    number_ = 0;
    size_t pos = SkipControl(size_t(pairPos_));
    // A pair leaves the position on its ";", which is taken here. For a:12; b:"x;y" the first call
    // stops at 4, and the second reads key b and the text x;y, as a ";" in quotes does not end the
    // value.
    if (pos < data_.size() && data_[pos] == ';') ++pos;
    pos = SkipControl(pos);
    size_t colon = data_.find(':', pos);
    if (colon == std::string::npos) {
        pairPos_ = int32_t(data_.size());
        return pkEnd;
    }
    key_ = data_.substr(pos, colon - pos);
    pos = SkipControl(colon + 1);
    TPairKind kind;
    // At the end of the data a ";" stands in, so a key with nothing behind its colon takes the
    // last branch and reports pkColor with an empty value.
    char c = pos < data_.size() ? data_[pos] : ';';
    if (c == '"' || c == '\'') {
        size_t end = data_.find(c, pos + 1);
        if (end == std::string::npos) end = data_.size();
        value_ = data_.substr(pos + 1, end - pos - 1);
        pos = std::min(end + 1, data_.size());
        kind = pkText;
    } else if (data_.compare(pos, 2, "[[") == 0) {
        pos += 2;
        ReadBracketed(pos);
        kind = pkText;
    } else {
        size_t end = data_.find(';', pos);
        if (end == std::string::npos) end = data_.size();
        size_t last = end;
        while (last > pos && uint8_t(data_[last - 1]) < 33) --last;  // blanks before the ";"
        value_ = data_.substr(pos, last - pos);
        pos = end;
        if ((c >= '0' && c <= '9') || c == '-') {
            if (!TryParseInt32(value_, number_)) number_ = 0;  // malformed: 0, as everywhere
            kind = pkNumber;
        } else {
            colour_ = ColorFromText(value_);
            kind = pkColor;
        }
    }
    pairPos_ = int32_t(pos);
    return kind;
}

void TWPStringBuilder::AppendChar(uint8_t byte)
{
    Grow(1);
    data_.push_back(char(byte));
}

void TWPStringBuilder::Append(std::string_view text)
{
    Grow(int32_t(text.size()));
    data_.append(text);
}

void TWPStringBuilder::AppendWide(std::u16string_view text)
{
    std::string bytes;
    WideToStringCP(codePage_, text, bytes);
    Append(bytes);
}

// Quotes are dropped because ReadPair knows no escape: a quote inside a quoted value would end it
// early.
void TWPStringBuilder::AppendNoDoubleQuotes(std::string_view text)
{
    for (char c : text)
        if (c != '"') AppendChar(uint8_t(c));
}

void TWPStringBuilder::AppendNoQuotes(std::string_view text)
{
    for (char c : text)
        if (c != '\'') AppendChar(uint8_t(c));
}

void TWPStringBuilder::AppendBracketSafe(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The look back is at the source text, not at the blanks just added: [[a]] becomes " [ [a]
        // ] ". ReadPair does not take these blanks out again.
        if ((c == '[' && (i == 0 || text[i - 1] == '[')) || (c == ']' && i > 0 && text[i - 1] == ']')) AppendChar(' ');
        AppendChar(uint8_t(c));
    }
    if (!text.empty() && text.back() == ']') AppendChar(' ');
}

void TWPStringBuilder::AppendInt(int64_t value)
{
    Append(std::to_string(value));
}

// ReadPair reads this back as pkNumber, but a value beyond 32 bits comes back as 0.
void TWPStringBuilder::AppendKeyInt(std::string_view key, int64_t value)
{
    Append(key);
    AppendChar(':');
    AppendInt(value);
    AppendChar(';');
}

}  // namespace ov
