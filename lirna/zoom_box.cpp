/*
 * Turns a zoom box entry, chosen by index or typed as text, into a percentage or a negative
 * page-fitting code.
 */
#include "lirna/zoom_box.h"

#include <charconv>

namespace ov::lirna {

int32_t ZoomOfEntry(int index)
{
    static constexpr int32_t values[] = {500, 200, 150, 100, 75, 50, 25, 10, kZoomPageWidth, kZoomWholePage};
    if (index < 0 || index >= static_cast<int>(std::size(values))) return -1;
    return values[index];
}

int32_t ZoomOfText(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != '%') digits += c;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing must consume everything: "75%" gives 75, but "75 %" leaves a space and "12.5" a
    // fraction, so both give 100.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 100;
    if (value < 1 || value > 999) return 100;
    return value;
}

}  // namespace ov::lirna
