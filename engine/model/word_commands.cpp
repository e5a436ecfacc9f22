// TWPWordCommands: the command text of a field split into its words and switches.
#include "engine/model/word_commands.h"

#include "platform/core/unicode.h"

#include <charconv>

#include "engine/model/string_builder.h"

namespace ov {

namespace {

// Bytes below 33 are the space and the control characters. The cast matters where char is signed:
// without it, the bytes of a non-ASCII UTF-8 character would be negative and pass for separators.
size_t SkipControl(std::string_view s, size_t pos)
{
    while (pos < s.size() && uint8_t(s[pos]) < 33) ++pos;
    return pos;
}

size_t RunEnd(std::string_view s, size_t pos)
{
    while (pos < s.size() && uint8_t(s[pos]) >= 33) ++pos;
    return pos;
}

}  // namespace

// Each pass reads an optional switch name, then an optional value, and adds at most one line. The
// text \b "My Mark" \h gives "b=My Mark" and then "h", because nothing follows the second switch.
TWPWordCommands::TWPWordCommands(std::string_view text)
{
    size_t pos = SkipControl(text, 0);
    while (pos < text.size()) {
        std::string name, value;
        bool isSwitch = text[pos] == '\\';
        if (isSwitch) {
            size_t end = RunEnd(text, pos + 1);
            name = text.substr(pos + 1, end - pos - 1);
            pos = SkipControl(text, end);
        }
        // A switch directly followed by another switch has no value.
        if (pos < text.size() && !(isSwitch && text[pos] == '\\')) {
            if (text[pos] == '"') {
                size_t end = text.find('"', pos + 1);
                // A quote that is never closed takes the rest of the text. The position may then
                // end one past the size, which the "<" tests in the loops allow for.
                if (end == std::string_view::npos) end = text.size();
                value = text.substr(pos + 1, end - pos - 1);
                pos = end + 1;
            } else {
                size_t end = RunEnd(text, pos);
                value = text.substr(pos, end - pos);
                pos = end;
            }
        }
        if (!isSwitch) {
            if (!value.empty()) Add(value);
        } else if (!value.empty()) {
            Add(name + "=" + value);
        } else if (!name.empty()) {
            Add(name);
        }
        pos = SkipControl(text, pos);
    }
}

void TWPWordCommands::GetValue(const std::string& name, std::string& value) const
{
    value.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string& line = Get(i);
        size_t eq = line.find('=');
        // A lone backslash followed by a value is stored with an empty name, such as "=12", and is
        // passed over here.
        if (eq == std::string::npos || eq == 0) continue;
        if (SameAscii(std::string_view(line).substr(0, eq), name)) {
            value = line.substr(eq + 1);
            return;
        }
    }
}

double TWPWordCommands::GetFloatValue(const std::string& name) const
{
    std::string value;
    GetValue(name, value);
    double result = 0;
    const char* end = value.data() + value.size();
    // Does not depend on the locale. The whole value must be a plain decimal: "2.5" gives 2.5,
    // while "1e3" stops at the "e" and gives 0, as an empty value does.
    auto [ptr, ec] = std::from_chars(value.data(), end, result, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end) return 0;
    return result;
}

void TWPWordCommands::GetNumberParam(std::u16string& text) const
{
    text.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string& line = Get(i);
        int32_t code;
        if (line.find('=') != std::string::npos || !TryParseInt32(line, code) || code <= 0) continue;
        // Surrogate codes and codes beyond Unicode are no characters; the search goes on with the
        // next line.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
        if (code < 0x10000) {
            text.push_back(char16_t(code));
        } else {
            // Splits the code into a UTF-16 pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
            // 0xDE00.
            uint32_t v = uint32_t(code) - 0x10000;
            text.push_back(char16_t(0xD800 + (v >> 10)));
            text.push_back(char16_t(0xDC00 + (v & 0x3FF)));
        }
        return;
    }
}

}  // namespace ov
