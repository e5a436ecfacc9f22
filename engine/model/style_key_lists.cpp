// Key lists: style texts ("IL:720;SB:120;") as string lists of "key=value" lines.
#include "engine/model/style_key_lists.h"

#include "platform/core/unicode.h"

namespace ov {

namespace {

// A line without "=" is all key. The result points into line, so it must not outlive or survive a
// change of it.
std::string_view KeyOf(const std::string& line)
{
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, eq);
}

}  // namespace

void SetStringsFromDUDAZ(TStringList& strings, std::string_view text)
{
    std::string converted(text);
    for (char& c : converted)
        if (c == ':') c = '=';
    StringsFromSemicolonText(strings, converted);
}

// Quotes count only at the start of a part: there ";" is plain text and a doubled quote stands for
// one, so "a;b""c";d gives the lines a;b"c and d. The list is cleared first, so text must not
// point into its lines.
void StringsFromSemicolonText(TStringList& strings, std::string_view text)
{
    strings.Clear();
    size_t i = 0;
    while (i < text.size()) {
        std::string part;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"')
                    part.push_back(text[i]);
                else if (i + 1 < text.size() && text[i + 1] == '"')
                    part.push_back(text[++i]);
                else {
                    ++i;
                    break;
                }
            }
            while (i < text.size() && text[i] != ';') part.push_back(text[i++]);
        } else {
            while (i < text.size() && text[i] != ';') part.push_back(text[i++]);
        }
        // An empty part between semicolons is kept as an empty line: "a;;b" gives three lines.
        // Only an empty quoted part at the very end is dropped.
        bool last = i >= text.size();
        ++i;  // the ";"
        if (!(last && part.empty())) strings.Add(part);
    }
}

// Changes just the first line with the key; an empty value deletes that line, or adds nothing when
// the key is absent.
void StringsSetValue(TStringList& strings, const std::string& name, const std::string& value)
{
    for (int32_t i = 0; i < strings.Count(); ++i) {
        if (!SameAscii(KeyOf(strings.Get(i)), name)) continue;
        if (value.empty())
            strings.Delete(i);
        else
            strings.Put(i, name + "=" + value);
        return;
    }
    if (!value.empty()) strings.Add(name + "=" + value);
}

std::string StringsValueAt(const TStringList& strings, int32_t index)
{
    if (index < 0 || index >= strings.Count()) return std::string();
    const std::string& line = strings.Get(index);
    size_t eq = line.find('=');
    // Cuts at the first "=", so "A=b=c" gives "b=c".
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

}  // namespace ov
