#include "engine/editor/page_list.h"

#include <algorithm>
#include <charconv>

namespace ov {

namespace {

bool IsBlank(char c)
{
    // What trimming drops: spaces and control characters.
    return uint8_t(c) <= ' ';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal number with an optional sign; nothing before or after it.
int32_t ToInteger(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        (digits.front() == '-' && text.front() == '+'))
        throw EConvertError("'" + std::string(text.substr(0, 64)) + "' is not a valid integer value");
    return value;
}

}  // namespace

bool TWPPageListReader::Next(int32_t& from, int32_t& to)
{
    while (pos_ < list_.size()) {
        size_t comma = list_.find(',', pos_);
        if (comma == std::string_view::npos) comma = list_.size();
        const std::string_view item = Trimmed(list_.substr(pos_, comma - pos_));
        pos_ = comma + 1;
        // An empty item ("1,,2" or a comma at the end) asks for nothing.
        if (item.empty()) continue;
        const size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const int32_t page = ToInteger(item);
            if (page <= 0) continue;
            from = to = page;
            return true;
        }
        // The text before the dash is taken as it stands: a space before the dash is an error.
        const int32_t a = ToInteger(item.substr(0, dash));
        const int32_t b = ToInteger(Trimmed(item.substr(dash + 1)));
        if (a <= 0 && b <= 0) continue;
        from = std::min(a, b);
        to = std::max(a, b);
        return true;
    }
    return false;
}

}  // namespace ov
